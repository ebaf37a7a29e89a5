using System;
using System.ComponentModel;
using System.Runtime.CompilerServices;
using VuzerAroved.Rendering;

namespace VuzerAroved
{
    // The base of every component that draws: its material slots, its own shader values (from a
    // property block), shadows, lightmaps, probes and 2D sorting. All state lives in the engine's
    // renderer. Main thread.
    public class Renderer : Component
    {
        // Whether the renderer draws.
        public extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Whether some camera saw it in the last frame.
        public extern bool isVisible
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // Slot 0 as this renderer's own copy, made on first access (" (Instance)" appended).
        // Declared again on BillboardAsset and Font: each class binds its own native calls, and
        // the API gives the classes no common base for these members.
        public extern Material material
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Slot 0 without copying; null without slots.
        public extern Material sharedMaterial
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Every slot as this renderer's own copy. Setting null raises "material array is null".
        public extern Material[] materials
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern Material[] sharedMaterials
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Copies the block's values: later changes of the block do not reach the renderer. Null
        // removes the renderer's own values.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetPropertyBlock(MaterialPropertyBlock properties);

        // The renderer's own values into dest, or dest cleared when it has none.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void GetPropertyBlock(MaterialPropertyBlock dest);

        // World-space box.
        // Declared again on Sprite: each class binds its own native calls, and the API gives the
        // classes no common base for these members.
        public Bounds bounds
        {
            get
            {
                Bounds value;
                INTERNAL_get_bounds(out value);
                return value;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_bounds(out Bounds value);

        public Matrix4x4 localToWorldMatrix
        {
            get
            {
                Matrix4x4 value;
                INTERNAL_get_localToWorldMatrix(out value);
                return value;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_localToWorldMatrix(out Matrix4x4 value);

        public Matrix4x4 worldToLocalMatrix
        {
            get
            {
                Matrix4x4 value;
                INTERNAL_get_worldToLocalMatrix(out value);
                return value;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_worldToLocalMatrix(out Matrix4x4 value);

        public extern ShadowCastingMode shadowCastingMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [Obsolete("Property castShadows has been deprecated. Use shadowCastingMode instead.")]
        [EditorBrowsable(EditorBrowsableState.Never)]
        public extern bool castShadows
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern bool receiveShadows
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern int lightmapIndex
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern int realtimeLightmapIndex
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public Vector4 lightmapScaleOffset
        {
            get
            {
                Vector4 value;
                INTERNAL_get_lightmapScaleOffset(out value);
                return value;
            }
            set { INTERNAL_set_lightmapScaleOffset(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_lightmapScaleOffset(out Vector4 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_lightmapScaleOffset(ref Vector4 value);

        public Vector4 realtimeLightmapScaleOffset
        {
            get
            {
                Vector4 value;
                INTERNAL_get_realtimeLightmapScaleOffset(out value);
                return value;
            }
            set { INTERNAL_set_realtimeLightmapScaleOffset(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_realtimeLightmapScaleOffset(out Vector4 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_realtimeLightmapScaleOffset(ref Vector4 value);

        public extern bool useLightProbes
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern Transform probeAnchor
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern ReflectionProbeUsage reflectionProbeUsage
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern string sortingLayerName
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern int sortingLayerID
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Kept as a signed 16-bit number: 40000 reads back -25536.
        public extern int sortingOrder
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern Transform staticBatchRootTransform
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern int staticBatchIndex
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern bool isPartOfStaticBatch
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // Maps a material slot to a submesh of the combined static-batch mesh.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetSubsetIndex(int index, int subSetIndexForMaterial);

        // Fills the list (cleared first) with the probes that light the renderer's reflections
        // and their blend weights, in the engine's order.
        public void GetClosestReflectionProbes(System.Collections.Generic.List<ReflectionProbeBlendInfo> result)
        {
            GetClosestReflectionProbesInternal(result);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void GetClosestReflectionProbesInternal(object result);
    }
}

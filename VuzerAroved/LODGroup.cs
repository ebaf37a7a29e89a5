using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // Up to eight levels of detail of one object, switched and cross-faded by screen size for
    // each camera. Main thread.
    public sealed class LODGroup : Component
    {
        public Vector3 localReferencePoint
        {
            get { Vector3 value; INTERNAL_get_localReferencePoint(out value); return value; }
            set { INTERNAL_set_localReferencePoint(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_localReferencePoint(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_localReferencePoint(ref Vector3 value);

        public extern float size
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern int lodCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern LODFadeMode fadeMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool animateCrossFading
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // Seconds an animated cross-fade takes; values that are not positive are refused.
        public static extern float crossFadeAnimationDuration
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // Reference point and size from the renderers' bounds.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void RecalculateBounds();

        // Shows one level for every camera; a negative index gives selection back.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void ForceLOD(int index);

        // A new array on every call, each level with a new array of its renderers.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern LOD[] GetLODs();

        // Eight levels at most (more are cut off with a warning); heights and fade widths are
        // clamped to 0..1, and a height not below the one before refuses the whole array.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetLODs(LOD[] lods);

        [Obsolete("Use SetLODs instead.")]
        public void SetLODS(LOD[] lods)
        {
            SetLODs(lods);
        }
    }
}

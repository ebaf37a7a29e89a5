using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using VuzerAroved.Rendering;

namespace VuzerAroved
{
    // Which parts of a terrain are drawn (the editor's render flags, kept for scripts).
    [Flags]
    public enum TerrainRenderFlags
    {
        heightmap = 1,
        trees = 2,
        details = 4,
        all = heightmap | trees | details
    }

    // The terrain component: puts a TerrainData into the scene. Every member forwards to the
    // engine's terrain; the settings are read by the next culling pass. Main thread.
    public sealed class Terrain : Behaviour
    {
        // The splat material sets a terrain can draw with; Custom uses materialTemplate.
        public enum MaterialType
        {
            BuiltInStandard = 0,
            BuiltInLegacyDiffuse = 1,
            BuiltInLegacySpecular = 2,
            Custom = 3
        }

        public extern TerrainRenderFlags editorRenderFlags
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern TerrainData terrainData
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float treeDistance
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float treeBillboardDistance
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float treeCrossFadeLength
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern int treeMaximumFullLODCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float detailObjectDistance
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // Clamped to 0 .. 1; a change reloads the detail patches.
        public extern float detailObjectDensity
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool collectDetailPatches
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float heightmapPixelError
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern int heightmapMaximumLOD
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float basemapDistance
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // Reads 65535 for no lightmap; -1 or 65534 set none.
        public extern int lightmapIndex
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern int realtimeLightmapIndex
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool castShadows
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern ReflectionProbeUsage reflectionProbeUsage
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern MaterialType materialType
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern Material materialTemplate
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float legacyShininess
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool drawHeightmap
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool drawTreesAndFoliage
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [Obsolete("use basemapDistance")]
        public float splatmapDistance
        {
            get { return basemapDistance; }
            set { basemapDistance = value; }
        }

        public Vector4 lightmapScaleOffset
        {
            get { Vector4 value; INTERNAL_get_lightmapScaleOffset(out value); return value; }
            set { INTERNAL_set_lightmapScaleOffset(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_lightmapScaleOffset(out Vector4 value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_lightmapScaleOffset(ref Vector4 value);

        public Vector4 realtimeLightmapScaleOffset
        {
            get { Vector4 value; INTERNAL_get_realtimeLightmapScaleOffset(out value); return value; }
            set { INTERNAL_set_realtimeLightmapScaleOffset(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_realtimeLightmapScaleOffset(out Vector4 value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_realtimeLightmapScaleOffset(ref Vector4 value);

        // Stored as bytes: reads back each channel rounded to a multiple of 1/255.
        public Color legacySpecular
        {
            get { Color value; INTERNAL_get_legacySpecular(out value); return value; }
            set { INTERNAL_set_legacySpecular(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_legacySpecular(out Color value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_legacySpecular(ref Color value);

        // Fills the list with the probes that light the terrain's reflections and their weights.
        public void GetClosestReflectionProbes(List<ReflectionProbeBlendInfo> result)
        {
            GetClosestReflectionProbesInternal(result);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void GetClosestReflectionProbesInternal(object result);

        // The height of the terrain's surface below a world position, in world units above the
        // terrain's own position; 0 without data.
        public float SampleHeight(Vector3 worldPosition)
        {
            return INTERNAL_CALL_SampleHeight(this, ref worldPosition);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float INTERNAL_CALL_SampleHeight(Terrain self, ref Vector3 worldPosition);

        // Computes the level-of-detail errors that SetHeightsDelayLOD left for later.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void ApplyDelayedHeightmapModification();

        public void AddTreeInstance(TreeInstance instance)
        {
            INTERNAL_CALL_AddTreeInstance(this, ref instance);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_AddTreeInstance(Terrain self, ref TreeInstance instance);

        // Links the borders of adjacent terrains so their levels of detail match; null unlinks.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetNeighbors(Terrain left, Terrain top, Terrain right, Terrain bottom);

        public Vector3 GetPosition()
        {
            Vector3 position = Vector3.zero;
            INTERNAL_CALL_GetPosition(this, ref position);
            return position;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_GetPosition(Terrain self, ref Vector3 position);

        // Applies the pending data changes now instead of at the next culling pass.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Flush();

        // Removes the trees of a prototype (-1: any) within the radius of a normalised position.
        public void RemoveTrees(Vector2 position, float radius, int prototypeIndex)
        {
            INTERNAL_CALL_RemoveTrees(this, ref position, radius, prototypeIndex);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_RemoveTrees(Terrain self, ref Vector2 position, float radius, int prototypeIndex);

        // The terrain the engine treats as the main one: the first enabled one; null for none.
        public static extern Terrain activeTerrain
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        // Every enabled terrain, in the order they were enabled; a new array each time.
        public static extern Terrain[] activeTerrains
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        // A new game object with a Terrain and a TerrainCollider over the data (null data is
        // allowed); null when the terrain module is not running.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern GameObject CreateTerrainGameObject(TerrainData assignTerrain);
    }
}

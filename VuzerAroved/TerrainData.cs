using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // A terrain's data asset: the heightmap, the detail layers and their prototypes, the trees
    // and the texture layers with their alphamaps. Every member reaches the engine's asset.
    public sealed class TerrainData : Object
    {
        public TerrainData()
        {
            Internal_Create(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_Create(TerrainData terrainData);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool HasUser(GameObject user);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void AddUser(GameObject user);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void RemoveUser(GameObject user);

        // ---- heightmap ----

        public extern int heightmapWidth { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern int heightmapHeight { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern int heightmapResolution
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public Vector3 heightmapScale
        {
            get { Vector3 value; INTERNAL_get_heightmapScale(out value); return value; }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_heightmapScale(out Vector3 value);

        // Declared again on ReflectionProbe: each class binds its own native calls, and the API
        // gives the classes no common base for these members.
        public Vector3 size
        {
            get { Vector3 value; INTERNAL_get_size(out value); return value; }
            set { INTERNAL_set_size(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_size(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_size(ref Vector3 value);

        public extern float thickness
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern float GetHeight(int x, int y);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern float GetInterpolatedHeight(float x, float y);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern float[,] GetHeights(int xBase, int yBase, int width, int height);

        // Normalised heights from (xBase, yBase); the array is [y, x].
        public void SetHeights(int xBase, int yBase, float[,] heights)
        {
            if (heights == null)
                throw new NullReferenceException();
            int width = heights.GetLength(1);
            int height = heights.GetLength(0);
            if (xBase + width > heightmapWidth || xBase + width < 0 || xBase < 0 || yBase < 0 || yBase + height < 0
                || yBase + height > heightmapHeight)
                throw new ArgumentException(DerudString.Format(
                    "X or Y base out of bounds. Setting up to {0}x{1} while map size is {2}x{3}",
                    xBase + width, yBase + height, heightmapWidth, heightmapHeight));
            Internal_SetHeights(xBase, yBase, width, height, heights);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_SetHeights(int xBase, int yBase, int width, int height, float[,] heights);

        // As SetHeights, with the levels of detail left to be computed later.
        public void SetHeightsDelayLOD(int xBase, int yBase, float[,] heights)
        {
            if (heights == null)
                throw new ArgumentNullException("heights");
            int width = heights.GetLength(1);
            int height = heights.GetLength(0);
            if (xBase < 0 || xBase + width < 0 || xBase + width > heightmapWidth)
                throw new ArgumentException(DerudString.Format("X out of bounds - trying to set {0}-{1} but the terrain ranges from 0-{2}",
                                                               xBase, xBase + width, heightmapWidth));
            if (yBase < 0 || yBase + height < 0 || yBase + height > heightmapHeight)
                throw new ArgumentException(DerudString.Format("Y out of bounds - trying to set {0}-{1} but the terrain ranges from 0-{2}",
                                                               yBase, yBase + height, heightmapHeight));
            Internal_SetHeightsDelayLOD(xBase, yBase, width, height, heights);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_SetHeightsDelayLOD(int xBase, int yBase, int width, int height, float[,] heights);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern float GetSteepness(float x, float y);

        public Vector3 GetInterpolatedNormal(float x, float y)
        {
            Vector3 value = Vector3.zero;
            INTERNAL_CALL_GetInterpolatedNormal(this, x, y, out value);
            return value;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_GetInterpolatedNormal(TerrainData self, float x, float y, out Vector3 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern int GetAdjustedSize(int size);

        // ---- details ----

        public extern float wavingGrassStrength
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float wavingGrassAmount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float wavingGrassSpeed
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public Color wavingGrassTint
        {
            get { Color value; INTERNAL_get_wavingGrassTint(out value); return value; }
            set { INTERNAL_set_wavingGrassTint(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_wavingGrassTint(out Color value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_wavingGrassTint(ref Color value);

        public extern int detailWidth { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern int detailHeight { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern int detailResolution { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        internal extern int detailResolutionPerPatch { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetDetailResolution(int detailResolution, int resolutionPerPatch);
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void ResetDirtyDetails();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void RefreshPrototypes();

        public extern DetailPrototype[] detailPrototypes
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern int[] GetSupportedLayers(int xBase, int yBase, int totalWidth, int totalHeight);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern int[,] GetDetailLayer(int xBase, int yBase, int width, int height, int layer);

        // The counts of one detail layer from (xBase, yBase); the array is [y, x].
        public void SetDetailLayer(int xBase, int yBase, int layer, int[,] details)
        {
            Internal_SetDetailLayer(xBase, yBase, details.GetLength(1), details.GetLength(0), layer, details);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_SetDetailLayer(int xBase, int yBase, int totalWidth, int totalHeight, int detailIndex, int[,] data);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void RemoveDetailPrototype(int index);

        // ---- trees ----

        public extern TreeInstance[] treeInstances
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public TreeInstance GetTreeInstance(int index)
        {
            TreeInstance value = new TreeInstance();
            INTERNAL_CALL_GetTreeInstance(this, index, out value);
            return value;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_GetTreeInstance(TerrainData self, int index, out TreeInstance value);

        public void SetTreeInstance(int index, TreeInstance instance)
        {
            INTERNAL_CALL_SetTreeInstance(this, index, ref instance);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetTreeInstance(TerrainData self, int index, ref TreeInstance instance);

        public extern int treeInstanceCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern TreePrototype[] treePrototypes
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void RemoveTreePrototype(int index);
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void RecalculateTreePositions();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern bool NeedUpgradeScaledTreePrototypes();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void UpgradeScaledTreePrototype();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void AddTree(ref TreeInstance tree);

        // Trees within the radius of the normalised position (x, z); prototype -1 takes all.
        internal int RemoveTrees(Vector2 position, float radius, int prototypeIndex)
        {
            return INTERNAL_CALL_RemoveTrees(this, ref position, radius, prototypeIndex);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_RemoveTrees(TerrainData self, ref Vector2 position, float radius, int prototypeIndex);

        // ---- alphamaps ----

        public extern int alphamapLayers { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern float[,,] GetAlphamaps(int x, int y, int width, int height);

        public extern int alphamapResolution
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern int alphamapWidth { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern int alphamapHeight { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern int baseMapResolution
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // The weights of every layer from (x, y); the array is [y, x, layer].
        public void SetAlphamaps(int x, int y, float[,,] map)
        {
            if (map.GetLength(2) != alphamapLayers)
                throw new Exception(DerudString.Format("Float array size wrong (layers should be {0})", alphamapLayers));
            Internal_SetAlphamaps(x, y, map.GetLength(1), map.GetLength(0), map);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_SetAlphamaps(int x, int y, int width, int height, float[,,] map);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void RecalculateBasemapIfDirty();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void SetBasemapDirty(bool dirty);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern Texture2D GetAlphamapTexture(int index);

        internal extern int alphamapTextureCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public Texture2D[] alphamapTextures
        {
            get
            {
                Texture2D[] textures = new Texture2D[alphamapTextureCount];
                for (int i = 0; i < textures.Length; i++)
                    textures[i] = GetAlphamapTexture(i);
                return textures;
            }
        }

        public extern SplatPrototype[] splatPrototypes
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}

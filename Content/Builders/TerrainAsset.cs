using DerudBuilding;
using VuzerAroved;

namespace DerudContent.Builders
{
    // A terrain data asset made through the terrain script API, saved as a resource of its own
    // (no scene shows it yet): 129 x 129 heights of gentle generated hills over 128 x 24 x 128 m,
    // two generated texture layers (grass below, rock on the heights and slopes), grass details
    // on the low ground and a grid of trees of one prototype. The generated textures, the
    // alphamaps the asset makes from its layers and the tree prefab (a capsule collider for the
    // trees' colliders; its look comes with the tree renderer) are resources beside it. The
    // engine demo's TerrainAssetProbe reads it back.
    public class TerrainAsset : IContentBuilder
    {
        public const string Folder = "Terrain/";
        public const string DataPath = Folder + "GeneratedTerrain";
        const int Resolution = 129;
        const int AlphamapResolution = 64;
        const int DetailResolution = 128;
        const int LayerTextureSize = 64;

        public int Order { get { return 0; } }

        public void Build()
        {
            TerrainData data = new TerrainData();
            data.name = "GeneratedTerrain";
            data.heightmapResolution = Resolution;
            data.size = new Vector3(128, 24, 128);
            float[,] heights = Heights();
            data.SetHeights(0, 0, heights);

            Texture2D grass = LayerTexture("Terrain Grass", new Color32(86, 128, 52, 255), new Color32(62, 104, 40, 255));
            Texture2D rock = LayerTexture("Terrain Rock", new Color32(130, 124, 116, 255), new Color32(98, 94, 90, 255));
            data.alphamapResolution = AlphamapResolution;
            data.splatPrototypes = new[] {
                new SplatPrototype { texture = grass, tileSize = new Vector2(8, 8) },
                new SplatPrototype { texture = rock, tileSize = new Vector2(12, 12) },
            };
            data.SetAlphamaps(0, 0, Alphamaps(heights));

            Texture2D blade = GrassTexture();
            data.detailPrototypes = new[] {
                new DetailPrototype { prototypeTexture = blade, renderMode = DetailRenderMode.GrassBillboard, minHeight = 0.4f, maxHeight = 0.8f },
            };
            data.SetDetailResolution(DetailResolution, 16);
            data.SetDetailLayer(0, 0, 0, GrassCounts(heights));

            GameObject tree = ContentBuild.CreateRoot("Terrain Tree");
            CapsuleCollider trunk = tree.AddComponent<CapsuleCollider>();
            trunk.radius = 0.3f;
            trunk.height = 4;
            trunk.center = new Vector3(0, 2, 0);
            data.treePrototypes = new[] { new TreePrototype { prefab = tree, bendFactor = 0.5f } };
            data.treeInstances = Trees();

            ContentBuild.AddResource(Folder + "GrassLayer", grass);
            ContentBuild.AddResource(Folder + "RockLayer", rock);
            ContentBuild.AddResource(Folder + "GrassBlade", blade);
            ContentBuild.AddResource(Folder + "Tree", tree);
            Texture2D[] alphamaps = data.alphamapTextures;
            for (int i = 0; i < alphamaps.Length; i++)
                ContentBuild.AddResource(Folder + "GeneratedTerrainAlphamap" + i, alphamaps[i]);
            ContentBuild.AddResource(DataPath, data);

            GameObject probe = ContentBuild.CreateRoot("TerrainAssetProbe");
            probe.AddComponent<TerrainAssetProbe>().dataPath = DataPath;
            ContentBuild.AddSceneRoot(EngineDemo.Scene, probe);
        }

        // Normalised heights [y, x]: two crossing waves and a hill, between 0.1 and 0.9.
        static float[,] Heights()
        {
            float[,] heights = new float[Resolution, Resolution];
            for (int y = 0; y < Resolution; y++)
                for (int x = 0; x < Resolution; x++)
                {
                    float u = x / (float)(Resolution - 1), v = y / (float)(Resolution - 1);
                    float du = u - 0.65f, dv = v - 0.4f;
                    float hill = Mathf.Exp(-(du * du + dv * dv) * 18f);
                    float waves = 0.5f + 0.25f * Mathf.Sin(u * 9.4f) * Mathf.Cos(v * 7.1f);
                    heights[y, x] = Mathf.Clamp(0.1f + 0.35f * waves + 0.45f * hill, 0.1f, 0.9f);
                }
            return heights;
        }

        // Rock where the ground is high or steep, grass elsewhere; the two weights sum to 1.
        static float[,,] Alphamaps(float[,] heights)
        {
            float[,,] map = new float[AlphamapResolution, AlphamapResolution, 2];
            float step = (Resolution - 1) / (float)(AlphamapResolution - 1);
            for (int y = 0; y < AlphamapResolution; y++)
                for (int x = 0; x < AlphamapResolution; x++)
                {
                    int hx = Mathf.Min(Resolution - 2, (int)(x * step)), hy = Mathf.Min(Resolution - 2, (int)(y * step));
                    float h = heights[hy, hx];
                    float slope = Mathf.Abs(heights[hy, hx + 1] - h) + Mathf.Abs(heights[hy + 1, hx] - h);
                    float rock = Mathf.Clamp01((h - 0.5f) * 4f + slope * 60f);
                    map[y, x, 0] = 1 - rock;
                    map[y, x, 1] = rock;
                }
            return map;
        }

        // Up to 6 blades a cell on the low ground, thinning out up the slopes.
        static int[,] GrassCounts(float[,] heights)
        {
            int[,] counts = new int[DetailResolution, DetailResolution];
            float step = (Resolution - 1) / (float)DetailResolution;
            for (int y = 0; y < DetailResolution; y++)
                for (int x = 0; x < DetailResolution; x++)
                {
                    float h = heights[(int)(y * step), (int)(x * step)];
                    counts[y, x] = Mathf.Clamp((int)((0.5f - h) * 20f), 0, 6);
                }
            return counts;
        }

        // A 10 x 10 grid of trees, jittered, of sizes that differ a little.
        static TreeInstance[] Trees()
        {
            TreeInstance[] trees = new TreeInstance[100];
            for (int i = 0; i < trees.Length; i++)
            {
                float jitterX = ((i * 37) % 11) / 11f - 0.5f, jitterZ = ((i * 53) % 13) / 13f - 0.5f;
                float x = (i % 10 + 0.5f + 0.5f * jitterX) / 10f, z = (i / 10 + 0.5f + 0.5f * jitterZ) / 10f;
                float scale = 0.8f + 0.4f * (((i * 29) % 7) / 6f);
                trees[i] = new TreeInstance {
                    position = new Vector3(x, 0, z), widthScale = scale, heightScale = scale,
                    color = new Color32(255, 255, 255, 255), lightmapColor = new Color32(255, 255, 255, 255), index = 0,
                };
            }
            return trees;
        }

        // A checker of two tones with a soft speckle, tiling seamlessly.
        static Texture2D LayerTexture(string name, Color32 light, Color32 dark)
        {
            Texture2D texture = new Texture2D(LayerTextureSize, LayerTextureSize, TextureFormat.RGBA32, false);
            texture.name = name;
            Color32[] pixels = new Color32[LayerTextureSize * LayerTextureSize];
            for (int y = 0; y < LayerTextureSize; y++)
                for (int x = 0; x < LayerTextureSize; x++)
                {
                    float t = 0.5f + 0.25f * Mathf.Sin(x * 0.59f) + 0.25f * Mathf.Cos(y * 0.39f + x * 0.2f);
                    pixels[y * LayerTextureSize + x] = Color32.Lerp(dark, light, t);
                }
            texture.SetPixels32(pixels);
            texture.Apply();
            return texture;
        }

        // Three blades on a clear ground, for the grass billboards.
        static Texture2D GrassTexture()
        {
            const int size = 32;
            Texture2D texture = new Texture2D(size, size, TextureFormat.RGBA32, false);
            texture.name = "Terrain Grass Blade";
            Color32[] pixels = new Color32[size * size];
            for (int y = 0; y < size; y++)
                for (int x = 0; x < size; x++)
                {
                    bool blade = false;
                    foreach (int root in new[] { 8, 16, 24 })
                    {
                        float lean = (root - 16) * 0.02f * y;
                        float halfWidth = 2.5f * (1 - y / (float)size);
                        blade |= Mathf.Abs(x - root - lean) <= halfWidth;
                    }
                    pixels[y * size + x] = blade ? new Color32(90, 150, 60, 255) : new Color32(90, 150, 60, 0);
                }
            texture.SetPixels32(pixels);
            texture.Apply();
            return texture;
        }
    }
}

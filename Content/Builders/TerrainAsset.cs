using System.Collections.Generic;
using DerudBuilding;
using VuzerAroved;

namespace DerudContent.Builders
{
    // A terrain data asset made through the terrain script API, saved as a resource of its own
    // (TerrainScene shows it): 129 x 129 heights of gentle generated hills over 128 x 24 x 128 m,
    // two generated texture layers (grass below, rock on the heights and slopes), grass details
    // on the low ground and a grid of trees of one prototype. The generated textures, the
    // alphamaps the asset makes from its layers and the tree prefab (a fir mesh on two
    // "Nature/Tree Soft Occlusion" materials, drawn as a mesh near the camera and as a billboard
    // far off, and a capsule collider for the trees' colliders) are resources beside it. The
    // engine demo's TerrainAssetProbe reads it back.
    public class TerrainAsset : IContentBuilder
    {
        public const string Folder = "Terrain/";
        public const string DataPath = Folder + "GeneratedTerrain";
        const int Resolution = 129;
        const int AlphamapResolution = 64;
        const int DetailResolution = 128;
        const int LayerTextureSize = 64;

        // The asset this build made, for the terrain scene's builder (which runs after it).
        public static TerrainData Data { get; private set; }

        public int Order { get { return 0; } }

        public void Build()
        {
            TerrainData data = new TerrainData();
            Data = data;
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

            Mesh treeMesh = TreeMesh();
            Material bark = TreeMaterial("Terrain Tree Bark", new Color(0.5f, 0.34f, 0.2f, 1));
            Material leaves = TreeMaterial("Terrain Tree Leaves", new Color(0.22f, 0.55f, 0.24f, 1));
            GameObject tree = ContentBuild.CreateRoot("Terrain Tree");
            tree.AddComponent<MeshFilter>().sharedMesh = treeMesh;
            tree.AddComponent<MeshRenderer>().sharedMaterials = new[] { bark, leaves };
            CapsuleCollider trunk = tree.AddComponent<CapsuleCollider>();
            trunk.radius = 0.3f;
            trunk.height = 4;
            trunk.center = new Vector3(0, 2, 0);
            data.treePrototypes = new[] { new TreePrototype { prefab = tree, bendFactor = 0.5f } };
            data.treeInstances = Trees(data);

            ContentBuild.AddResource(Folder + "GrassLayer", grass);
            ContentBuild.AddResource(Folder + "RockLayer", rock);
            ContentBuild.AddResource(Folder + "GrassBlade", blade);
            ContentBuild.AddResource(Folder + "TreeMesh", treeMesh);
            ContentBuild.AddResource(Folder + "TreeBark", bark);
            ContentBuild.AddResource(Folder + "TreeLeaves", leaves);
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

        // A 10 x 10 grid of trees, jittered, of sizes that differ a little, standing on the
        // ground (a tree's height is a fraction of the terrain's, like its x and z).
        static TreeInstance[] Trees(TerrainData data)
        {
            TreeInstance[] trees = new TreeInstance[100];
            for (int i = 0; i < trees.Length; i++)
            {
                float jitterX = ((i * 37) % 11) / 11f - 0.5f, jitterZ = ((i * 53) % 13) / 13f - 0.5f;
                float x = (i % 10 + 0.5f + 0.5f * jitterX) / 10f, z = (i / 10 + 0.5f + 0.5f * jitterZ) / 10f;
                float scale = 0.8f + 0.4f * (((i * 29) % 7) / 6f);
                float y = data.GetInterpolatedHeight(x, z) / data.size.y;
                trees[i] = new TreeInstance {
                    position = new Vector3(x, y, z), widthScale = scale, heightScale = scale,
                    color = new Color32(255, 255, 255, 255), lightmapColor = new Color32(255, 255, 255, 255), index = 0,
                };
            }
            return trees;
        }

        // A fir 6 m high: a square trunk (sub-mesh 0, the bark) under an eight-sided cone
        // (sub-mesh 1, the leaves). Every face has vertices of its own, so its normals stay flat
        // and the sun picks out each face.
        static Mesh TreeMesh()
        {
            var vertices = new List<Vector3>();
            var parts = new[] { new List<int>(), new List<int>() };
            System.Action<int, Vector3, Vector3, Vector3> face = (part, a, b, c) => {
                parts[part].Add(vertices.Count); vertices.Add(a);
                parts[part].Add(vertices.Count); vertices.Add(b);
                parts[part].Add(vertices.Count); vertices.Add(c);
            };
            const float t = 0.25f;
            Vector3[] corners = { new Vector3(-t, 0, -t), new Vector3(t, 0, -t), new Vector3(t, 0, t), new Vector3(-t, 0, t) };
            Vector3 up = new Vector3(0, 2, 0);
            for (int i = 0; i < 4; i++)
            {
                Vector3 a = corners[i], b = corners[(i + 1) % 4];
                face(0, a, b + up, b);
                face(0, a, a + up, b + up);
            }
            Vector3 tip = new Vector3(0, 6, 0), hub = new Vector3(0, 1.5f, 0);
            for (int i = 0; i < 8; i++)
            {
                float a0 = 2 * Mathf.PI * i / 8, a1 = 2 * Mathf.PI * (i + 1) / 8;
                Vector3 p0 = new Vector3(1.6f * Mathf.Cos(a0), 1.5f, 1.6f * Mathf.Sin(a0));
                Vector3 p1 = new Vector3(1.6f * Mathf.Cos(a1), 1.5f, 1.6f * Mathf.Sin(a1));
                face(1, p0, tip, p1);
                face(1, p0, p1, hub);
            }
            Mesh mesh = new Mesh();
            mesh.name = "Terrain Tree";
            mesh.vertices = vertices.ToArray();
            mesh.subMeshCount = 2;
            mesh.SetTriangles(parts[0].ToArray(), 0);
            mesh.SetTriangles(parts[1].ToArray(), 1);
            mesh.RecalculateNormals();
            mesh.RecalculateBounds();
            return mesh;
        }

        // The tree renderer draws mesh trees with this shader's per-tree bend, scale and tint,
        // and their billboards through its "BillboardShader" dependency.
        static Material TreeMaterial(string name, Color color)
        {
            Material material = new Material(Shader.Find("Nature/Tree Soft Occlusion"));
            material.name = name;
            material.color = color;
            return material;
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

using DerudBuilding;
using VuzerAroved;

namespace DerudContent.Builders
{
    // The flag's scene (build.json's scene 24), seen from the front right and below: a
    // checkered banner of 16 x 10 vertices (1.5 m wide, 0.9 m deep) hanging from a bar by its top
    // edge. Its mesh (a scene asset made here) is drawn by a SkinnedMeshRenderer with a Cloth;
    // FlagWind keeps the top row on its skinned place (maximum distance 0), leaves the rest free
    // and blows gusts through it, so the frames show it waving.
    public class FlagScene : IContentBuilder
    {
        public const int Scene = 24;
        public const int Columns = 16;
        public const int Rows = 10;
        const float Spacing = 0.1f;

        public int Order { get { return 0; } }

        public void Build()
        {
            SolidsScene.AddCamera(Scene, "Flag Camera", new Vector3(2.9f, 1.0f, -2.2f), new Vector3(0.6f, 1.5f, 0.25f),
                                  new Color(0.55f, 0.7f, 0.85f, 1));

            // The bar the flag hangs from and its post, drawn only.
            SolidsScene.AddSolid(Scene, "Bar", new Vector3(0.75f, 2.03f, 0), new Vector3(1.7f, 0.05f, 0.05f), new Color(0.35f, 0.3f, 0.25f, 1));
            SolidsScene.AddSolid(Scene, "Post", new Vector3(-0.1f, 1.0f, 0), new Vector3(0.06f, 2.1f, 0.06f), new Color(0.35f, 0.3f, 0.25f, 1));

            Mesh mesh = FlagMesh();
            ContentBuild.AddSceneAsset(Scene, mesh);
            Material material = new Material(Shader.Find("Hidden/Internal-Colored"));
            material.name = "Flag";
            ContentBuild.AddSceneAsset(Scene, material);

            GameObject flag = ContentBuild.CreateRoot("Flag");
            flag.transform.position = new Vector3(0, 2, 0);
            SkinnedMeshRenderer renderer = flag.AddComponent<SkinnedMeshRenderer>();
            renderer.sharedMesh = mesh;
            renderer.sharedMaterial = material;
            renderer.updateWhenOffscreen = true;
            Cloth cloth = flag.AddComponent<Cloth>();
            cloth.bendingStiffness = 0.5f;
            cloth.damping = 0.1f;
            // The coefficients exist once the player has made the cloth of the mesh: FlagWind
            // fixes the top row there.
            flag.AddComponent<FlagWind>().fixedVertices = Columns;
            ContentBuild.AddSceneRoot(Scene, flag);
        }

        // Rows go down from the top edge at y = 0; two-tone checks of 2 x 2 cells, so the folds
        // show without lights.
        static Mesh FlagMesh()
        {
            Vector3[] vertices = new Vector3[Columns * Rows];
            Color[] colors = new Color[vertices.Length];
            Color light = new Color(0.95f, 0.85f, 0.2f, 1), dark = new Color(0.75f, 0.15f, 0.15f, 1);
            for (int r = 0; r < Rows; ++r)
                for (int c = 0; c < Columns; ++c)
                {
                    vertices[r * Columns + c] = new Vector3(c * Spacing, -r * Spacing, 0);
                    colors[r * Columns + c] = ((r / 2 + c / 2) % 2 == 0) ? light : dark;
                }
            int[] triangles = new int[(Columns - 1) * (Rows - 1) * 6];
            int t = 0;
            for (int r = 0; r + 1 < Rows; ++r)
                for (int c = 0; c + 1 < Columns; ++c)
                {
                    int a = r * Columns + c, b = a + 1, d = a + Columns, e = d + 1;
                    triangles[t++] = a; triangles[t++] = d; triangles[t++] = b;
                    triangles[t++] = b; triangles[t++] = d; triangles[t++] = e;
                }
            Mesh mesh = new Mesh();
            mesh.name = "Flag";
            mesh.vertices = vertices;
            mesh.colors = colors;
            mesh.triangles = triangles;
            mesh.RecalculateNormals();
            mesh.RecalculateBounds();
            return mesh;
        }
    }
}

using VuzerAroved;

namespace DerudContent
{
    // Draws its game object as a unit box (scaled by the transform) in one colour, each face a
    // shade of it so the edges show without lights. The mesh and material are made at Awake
    // (ColoredMeshView).
    public class BoxView : RezuZarozuzer
    {
        public Color color = new Color(0.8f, 0.8f, 0.8f, 1);

        static readonly Vector3[] s_Normals =
        {
            new Vector3(0, 0, -1), new Vector3(0, 0, 1), new Vector3(0, 1, 0),
            new Vector3(0, -1, 0), new Vector3(-1, 0, 0), new Vector3(1, 0, 0),
        };
        static readonly float[] s_Shades = { 0.9f, 0.6f, 1.0f, 0.45f, 0.75f, 0.8f };

        void Awake()
        {
            MakeMesh(color);
        }

        void MakeMesh(Color color)
        {
            Vector3[] vertices = new Vector3[24];
            Color[] colors = new Color[24];
            int[] triangles = new int[36];
            float[,] corners = { { -1, -1 }, { 1, -1 }, { 1, 1 }, { -1, 1 } };
            int[] quad = { 0, 1, 2, 0, 2, 3 };
            for (int f = 0; f < 6; ++f)
            {
                Vector3 n = s_Normals[f];
                // Two axes across the face, so the corners run counter-clockwise seen from outside.
                Vector3 u = Mathf.Abs(n.y) > 0.5f ? new Vector3(1, 0, 0) : Vector3.Cross(new Vector3(0, 1, 0), n);
                Vector3 v = Vector3.Cross(n, u);
                Color shade = new Color(color.r * s_Shades[f], color.g * s_Shades[f], color.b * s_Shades[f], 1);
                for (int c = 0; c < 4; ++c)
                {
                    vertices[f * 4 + c] = (n + u * corners[c, 0] + v * corners[c, 1]) * 0.5f;
                    colors[f * 4 + c] = shade;
                }
                for (int k = 0; k < 6; ++k)
                    triangles[f * 6 + k] = f * 4 + quad[k];
            }
            ColoredMeshView.Show(this, vertices, colors, triangles);
        }
    }
}

using VuzerAroved;

namespace DerudContent
{
    // Draws its game object as a flat disc of `radius` in the plane z = 0, facing the camera at
    // negative z, in one colour with a darker wedge, so a turning wheel shows that it turns. The
    // mesh and material are made at Awake (ColoredMeshView).
    public class DiscView : RezuZarozuzer
    {
        public Color color = new Color(0.2f, 0.2f, 0.2f, 1);
        public float radius = 0.5f;

        const int Segments = 24;
        // The wedge: the first segments, darkened.
        const int WedgeSegments = 3;

        void Awake()
        {
            MakeMesh();
        }

        // One triangle per segment, each with its own three corners so the wedge keeps its colour.
        void MakeMesh()
        {
            Vector3[] vertices = new Vector3[Segments * 3];
            Color[] colors = new Color[Segments * 3];
            int[] triangles = new int[Segments * 3];
            Color dark = new Color(color.r * 0.4f, color.g * 0.4f, color.b * 0.4f, 1);
            for (int s = 0; s < Segments; ++s)
            {
                float a0 = 2 * Mathf.PI * s / Segments;
                float a1 = 2 * Mathf.PI * (s + 1) / Segments;
                // Clockwise seen from negative z: the face looks at the camera.
                vertices[s * 3] = Vector3.zero;
                vertices[s * 3 + 1] = new Vector3(Mathf.Cos(a1), Mathf.Sin(a1), 0) * radius;
                vertices[s * 3 + 2] = new Vector3(Mathf.Cos(a0), Mathf.Sin(a0), 0) * radius;
                Color shade = s < WedgeSegments ? dark : color;
                for (int k = 0; k < 3; ++k)
                {
                    colors[s * 3 + k] = shade;
                    triangles[s * 3 + k] = s * 3 + k;
                }
            }
            ColoredMeshView.Show(this, vertices, colors, triangles);
        }
    }
}

using System.Collections.Generic;
using VuzerAroved;

namespace DerudContent
{
    // Fills the canvas renderers below its game object at Start: each child's rect becomes a
    // coloured quad drawn with the canvas's default material, every second one over a generated
    // checker texture, through the canvas renderer's script API (the vertex streams and a mesh).
    public class OverlayQuads : RezuZarozuzer
    {
        static readonly Color32[] s_Colors =
        {
            new Color32(255, 90, 60, 255), new Color32(70, 190, 255, 255), new Color32(255, 220, 60, 255),
            new Color32(120, 230, 120, 200),
        };

        // Held here: the renderers keep only the texture's id and the meshes' data, so without a
        // script reference an unused-asset sweep could take them.
        Texture2D m_Checker;
        readonly List<Mesh> m_Meshes = new List<Mesh>();

        void Start()
        {
            Material material = Canvas.GetDefaultCanvasMaterial();
            if (material == null)
            {
                Debug.LogError("OverlayQuads: the canvas has no default material");
                return;
            }
            m_Checker = MakeChecker();
            CanvasRenderer[] renderers = GetComponentsInChildren<CanvasRenderer>();
            for (int i = 0; i < renderers.Length; i++)
            {
                RectTransform rect = renderers[i].GetComponent<RectTransform>();
                Mesh mesh = MakeQuad(rect.rect, s_Colors[i % s_Colors.Length]);
                m_Meshes.Add(mesh);
                renderers[i].SetMesh(mesh);
                renderers[i].SetMaterial(material, i % 2 == 1 ? m_Checker : Texture2D.whiteTexture);
            }
        }

        // The four corners as UI vertices, split into the mesh's streams.
        static Mesh MakeQuad(Rect r, Color32 color)
        {
            List<UIVertex> corners = new List<UIVertex>();
            Vector2[] at = { new Vector2(r.xMin, r.yMin), new Vector2(r.xMin, r.yMax), new Vector2(r.xMax, r.yMax), new Vector2(r.xMax, r.yMin) };
            Vector2[] uv = { new Vector2(0, 0), new Vector2(0, 1), new Vector2(1, 1), new Vector2(1, 0) };
            for (int i = 0; i < 4; i++)
            {
                UIVertex v = UIVertex.simpleVert;
                v.position = new Vector3(at[i].x, at[i].y, 0);
                v.color = color;
                v.uv0 = uv[i];
                corners.Add(v);
            }
            List<Vector3> positions = new List<Vector3>();
            List<Color32> colors = new List<Color32>();
            List<Vector2> uv0 = new List<Vector2>();
            List<Vector2> uv1 = new List<Vector2>();
            List<Vector3> normals = new List<Vector3>();
            List<Vector4> tangents = new List<Vector4>();
            List<int> unused = new List<int>();
            CanvasRenderer.SplitUIVertexStreams(corners, positions, colors, uv0, uv1, normals, tangents, unused);
            Mesh mesh = new Mesh();
            mesh.SetVertices(positions);
            mesh.SetColors(colors);
            mesh.SetUVs(0, uv0);
            mesh.SetNormals(normals);
            mesh.SetTriangles(new List<int> { 0, 1, 2, 2, 3, 0 }, 0);
            mesh.RecalculateBounds();
            return mesh;
        }

        static Texture2D MakeChecker()
        {
            Texture2D texture = new Texture2D(8, 8, TextureFormat.ARGB32, false);
            Color32[] pixels = new Color32[64];
            for (int i = 0; i < 64; i++)
                pixels[i] = ((i / 8 / 2 + i % 8 / 2) & 1) == 0 ? new Color32(255, 255, 255, 255) : new Color32(90, 90, 90, 255);
            texture.SetPixels32(pixels);
            texture.filterMode = FilterMode.Point;
            texture.Apply();
            return texture;
        }
    }
}

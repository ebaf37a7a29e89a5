using DerudTesting;
using VuzerAroved;

namespace WidgetsBenchmarks
{
    // A widget that fills one quad over its rectangle with a shared material.
    public class BenchQuad : UIWidget
    {
        public static Material shared;

        public override Material material { get { return shared; } set { } }

        public override void OnFill(BetterList<Vector3> verts, BetterList<Vector2> uvs, BetterList<Color32> cols)
        {
            Vector4 d = drawingDimensions;
            verts.Add(new Vector3(d.x, d.y));
            verts.Add(new Vector3(d.x, d.w));
            verts.Add(new Vector3(d.z, d.w));
            verts.Add(new Vector3(d.z, d.y));
            uvs.Add(new Vector2(0f, 0f));
            uvs.Add(new Vector2(0f, 1f));
            uvs.Add(new Vector2(1f, 1f));
            uvs.Add(new Vector2(1f, 0f));
            Color c = color;
            c.a = finalAlpha;
            Color32 c32 = c;
            for (int i = 0; i < 4; ++i)
                cols.Add(c32);
        }
    }

    // A fade frame: a panel of 1,000 quads changes its alpha, so every quad is refilled into one
    // draw call; beside a hand loop writing the same quads (same matrix, UVs and colours) into
    // arrays and one mesh.
    public static class FadeFrameBenchmarks
    {
        const int Quads = 1000;
        const int Columns = 40;
        const string PlaceholderPass = "Pass { Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } }";

#pragma warning disable 618 // a shader made from text: the benchmark has no shader assets
        internal static Material MakeMaterial()
        {
            return new Material("Shader \"Bench/Widget\" { SubShader { " + PlaceholderPass + " } }");
        }
#pragma warning restore 618

        public static BenchCase[] Cases()
        {
            Engine.StartGraphics(16, 16);
            Engine.EnsureApplicationManagers();
            Engine.EnsureScreen();
            Engine.SetScreenSize(1024, 768);
            BenchQuad.shared = MakeMaterial();
            UIPanel panel = BuildPanel();
            Step();
            Mesh mesh = new Mesh();
            mesh.MarkDynamic();
            Vector3[] vertices = new Vector3[Quads * 4];
            Vector2[] uvs = new Vector2[Quads * 4];
            Color32[] colors = new Color32[Quads * 4];
            int[] indices = UIDrawCall.GenerateCachedIndexBuffer(Quads * 4, Quads * 6);
            Matrix4x4 toPanel = Matrix4x4.identity;
            // Each side flips its own alpha: sharing one, the runner's alternation handed the
            // panel the alpha it already had, and the measured frames refilled nothing.
            float panelAlpha = 1f, handAlpha = 1f;
            return new[]
            {
                new BenchCase("panel of 1000 quads changes alpha, one frame", () =>
                              {
                                  panelAlpha = (panelAlpha == 1f) ? 0.5f : 1f;
                                  panel.alpha = panelAlpha;
                                  Step();
                              },
                              "hand loop writing 1000 quads into one mesh", () =>
                              {
                                  handAlpha = (handAlpha == 1f) ? 0.5f : 1f;
                                  FillByHand(toPanel, handAlpha, vertices, uvs, colors);
                                  mesh.vertices = vertices;
                                  mesh.uv = uvs;
                                  mesh.colors32 = colors;
                                  mesh.triangles = indices;
                                  mesh.RecalculateBounds();
                              }, 4.0),
            };
        }

        static UIPanel BuildPanel()
        {
            GameObject root = Engine.CreateGameObject("bench panel");
            BenchScenes.Enter(root);
            UIPanel panel = (UIPanel)Engine.AddScriptComponent(root, typeof(UIPanel));
            for (int i = 0; i < Quads; ++i)
            {
                GameObject go = Engine.CreateGameObject("quad " + i);
                go.transform.parent = root.transform;
                go.transform.localPosition = new Vector3((i % Columns) * 12f, (i / Columns) * 12f, 0f);
                BenchQuad quad = (BenchQuad)Engine.AddScriptComponent(go, typeof(BenchQuad));
                quad.SetDimensions(10, 10);
                quad.depth = i;
            }
            return panel;
        }

        static void Step()
        {
            Engine.StepTimeFrames(1, 0.02);
            Engine.RunScriptFrames(1, 0.02f);
        }

        static void FillByHand(Matrix4x4 toPanel, float alpha, Vector3[] vertices, Vector2[] uvs, Color32[] colors)
        {
            Color32 c = new Color(1f, 1f, 1f, alpha);
            for (int i = 0; i < Quads; ++i)
            {
                float x = (i % Columns) * 12f - 5f, y = (i / Columns) * 12f - 5f;
                int v = i * 4;
                vertices[v] = toPanel.MultiplyPoint3x4(new Vector3(x, y));
                vertices[v + 1] = toPanel.MultiplyPoint3x4(new Vector3(x, y + 10f));
                vertices[v + 2] = toPanel.MultiplyPoint3x4(new Vector3(x + 10f, y + 10f));
                vertices[v + 3] = toPanel.MultiplyPoint3x4(new Vector3(x + 10f, y));
                uvs[v] = new Vector2(0f, 0f);
                uvs[v + 1] = new Vector2(0f, 1f);
                uvs[v + 2] = new Vector2(1f, 1f);
                uvs[v + 3] = new Vector2(1f, 0f);
                colors[v] = c;
                colors[v + 1] = c;
                colors[v + 2] = c;
                colors[v + 3] = c;
            }
        }
    }
}

using System.Collections.Generic;
using DerudTesting;
using VuzerAroved;
using VuzerAroved.UI;

namespace VuzerArovedUIBenchmarks
{
    // A text of 1,000 characters changing, against the generator laying out the same string with
    // the same settings and the same mesh calls on its vertices. Run by the engine host's bench
    // mode (make bench), over the build's test fonts.
    public static class TextBenchmarks
    {
        const int Length = 1000;

        // Two strings of the same length, so that every run lays out anew and the atlas holds
        // every glyph after the warm-up.
        static string[] Strings()
        {
            const string words = "the quick brown fox jumps over the lazy dog ";
            char[] a = new char[Length], b = new char[Length];
            for (int i = 0; i < Length; i++)
            {
                a[i] = words[i % words.Length];
                b[i] = words[(i + 7) % words.Length];
            }
            return new[] { new string(a), new string(b) };
        }

        // The hand side: Populate, then the glyph quads into ready lists and one mesh.
        sealed class DirectText
        {
            readonly TextGenerator m_Generator = new TextGenerator(Length);
            readonly List<UIVertex> m_Verts = new List<UIVertex>();
            readonly List<Vector3> m_Positions = new List<Vector3>();
            readonly List<Color32> m_Colors = new List<Color32>();
            readonly List<Vector2> m_Uvs = new List<Vector2>();
            readonly List<int> m_Triangles = new List<int>();
            readonly Mesh m_Mesh = new Mesh();
            readonly CanvasRenderer m_Renderer;
            readonly TextGenerationSettings m_Settings;
            readonly string[] m_Strings;
            int m_Next;

            public DirectText(CanvasRenderer renderer, TextGenerationSettings settings, string[] strings)
            {
                m_Renderer = renderer;
                m_Settings = settings;
                m_Strings = strings;
            }

            public void Run()
            {
                m_Generator.Populate(m_Strings[m_Next], m_Settings);
                m_Next = 1 - m_Next;
                m_Generator.GetVertices(m_Verts);
                m_Positions.Clear();
                m_Colors.Clear();
                m_Uvs.Clear();
                m_Triangles.Clear();
                int count = m_Verts.Count - 4;
                for (int i = 0; i < count; i++)
                {
                    UIVertex v = m_Verts[i];
                    m_Positions.Add(v.position);
                    m_Colors.Add(v.color);
                    m_Uvs.Add(v.uv0);
                    if ((i & 3) == 3)
                    {
                        int start = i - 3;
                        m_Triangles.Add(start);
                        m_Triangles.Add(start + 1);
                        m_Triangles.Add(start + 2);
                        m_Triangles.Add(start + 2);
                        m_Triangles.Add(start + 3);
                        m_Triangles.Add(start);
                    }
                }
                m_Mesh.Clear();
                m_Mesh.SetVertices(m_Positions);
                m_Mesh.SetColors(m_Colors);
                m_Mesh.SetUVs(0, m_Uvs);
                m_Mesh.SetTriangles(m_Triangles, 0);
                m_Renderer.SetMesh(m_Mesh);
            }
        }

        public static BenchCase[] Cases()
        {
            Engine.EnsureScreen();
            if (!Engine.UseTestFonts())
            {
                Debug.LogError("Text benchmarks: the build's test font configuration cannot be read");
                return new BenchCase[0];
            }
            Font font = Font.CreateDynamicFontFromOSFont("Liberation Sans", 16);
            if (!font.HasCharacter('a'))
            {
                Debug.LogError("Text benchmarks: Liberation Sans is not among the test fonts");
                return new BenchCase[0];
            }

            GameObject root = new GameObject("Bench text canvas", typeof(RectTransform));
            Canvas canvas = root.AddComponent<Canvas>();
            canvas.renderMode = RenderMode.ScreenSpaceOverlay;
            string[] strings = Strings();
            Text text = MakeText(canvas, "Bench text", font);
            Text beside = MakeText(canvas, "Bench text by hand", font);
            text.text = strings[0];
            Canvas.ForceUpdateCanvases();
            // Without glyphs both sides would time an empty layout.
            int quads = (text.cachedTextGenerator.vertexCount - 4) / 4;
            if (quads < Length)
            {
                Debug.LogError("Text benchmarks: the text laid out " + quads + " glyph quads of " + Length);
                return new BenchCase[0];
            }
            DirectText direct = new DirectText(beside.canvasRenderer, text.GetGenerationSettings(text.rectTransform.rect.size), strings);
            int next = 1;

            return new[]
            {
                new BenchCase("text change on a 1,000-character Text",
                    () =>
                    {
                        text.text = strings[next];
                        next = 1 - next;
                        Canvas.ForceUpdateCanvases();
                    },
                    "Populate and the same mesh calls by hand", direct.Run, 2.0),
            };
        }

        static Text MakeText(Canvas canvas, string name, Font font)
        {
            GameObject gameObject = new GameObject(name, typeof(RectTransform));
            gameObject.transform.SetParent(canvas.transform, false);
            gameObject.AddComponent<CanvasRenderer>();
            Text text = gameObject.AddComponent<Text>();
            text.rectTransform.sizeDelta = new Vector2(800, 600);
            text.font = font;
            text.fontSize = 16;
            return text;
        }
    }
}

using System;
using System.Collections.Generic;
using System.Reflection;
using DerudTesting;
using VuzerAroved;

namespace ScriptGraphicsBenchmarks
{
    // A GUI frame of 300 on-screen GUILayout buttons (the layout event with its layout pass, then
    // the repaint) beside a hand loop drawing the same nine-slice backgrounds and the same text
    // as meshes built once; and a frame dragging a slider over the same screen (the layout event,
    // the drag and the repaint) beside the same hand loop. On the headless device, into a render
    // target, with the content's GUI shaders.
    public static class GUIFrameBenchmarks
    {
        const int Width = 1024;
        const int Height = 768;
        const int Columns = 15;
        const int Rows = 20;
        const int ButtonWidth = 64;
        const int ButtonHeight = 30;
        const int Border = 6;
        const int Owner = 5150;
        static readonly Rect s_Slider = new Rect(10, 700, 400, 20);

        static Action<int> s_Begin;
        static Action s_Layout;
        static GUIStyle s_Button;
        static GUIStyle s_Track;
        static GUIStyle s_Thumb;
        static string[] s_Labels;
        static float s_Value = 50f;

        public static BenchCase[] Cases()
        {
            List<BenchCase> cases = new List<BenchCase>();
            if (!Engine.StartGraphics(Width, Height) || !Start())
                return cases.ToArray();
            HandLoop hand = new HandLoop(s_Button);
            Action buttons = () => Buttons(false);
            cases.Add(new BenchCase("GUI frame of 300 GUILayout buttons (layout and repaint)", () => {
                                        Pass(EventType.Layout, Vector2.zero, buttons);
                                        Pass(EventType.Repaint, Vector2.zero, buttons);
                                    }, "the same sliced quads and prebuilt text meshes by hand", hand.Draw, 2.0));
            float thumbY = s_Slider.y + s_Slider.height / 2;
            Action withSlider = () => Buttons(true);
            Pass(EventType.Layout, Vector2.zero, withSlider);
            Pass(EventType.MouseDown, new Vector2(s_Slider.x + s_Slider.width / 2, thumbY), withSlider);
            bool right = true;
            cases.Add(new BenchCase("GUI slider-drag frame over the 300 buttons (layout, drag, repaint)", () => {
                                        right = !right;
                                        Pass(EventType.Layout, Vector2.zero, withSlider);
                                        Pass(EventType.MouseDrag, new Vector2(s_Slider.x + (right ? 300 : 100), thumbY), withSlider);
                                        Pass(EventType.Layout, Vector2.zero, withSlider);
                                        Pass(EventType.Repaint, Vector2.zero, withSlider);
                                    }, "the same sliced quads and prebuilt text meshes by hand", hand.Draw, 3.0));
            return cases.ToArray();
        }

        // The device, the GUI with the content's materials, a test font and the styles; false
        // (after an error) when a piece is missing.
        static bool Start()
        {
            Engine.EnsureScreen();
            Engine.EnsureApplicationManagers();
            Engine.SetScreenSize(Width, Height);
            string loaded = Engine.LoadShaders(Engine.ContentShadersFolder());
            Shader blend = Engine.LoadedShader("Hidden/Internal-GUITextureClip");
            Shader text = Engine.LoadedShader("Hidden/Internal-GUITextureClipText");
            if (loaded != "" || blend == null || text == null || !Engine.UseTestFonts())
            {
                Debug.LogError("GUI frame benchmarks: the content's GUI shaders or the test fonts are missing: " + loaded);
                return false;
            }
            Engine.UseGUIMaterials(new Material(blend), new Material(text));
            Engine.EnsureTextRendering();
            Engine.EnsureGUI();
            typeof(Event).GetMethod("Internal_MakeMasterEventCurrent", BindingFlags.Static | BindingFlags.NonPublic).Invoke(null, new object[] { 0 });
            s_Begin = (Action<int>)Delegate.CreateDelegate(typeof(Action<int>),
                typeof(GUILayoutUtility).GetMethod("Begin", BindingFlags.Static | BindingFlags.NonPublic, null, new[] { typeof(int) }, null));
            s_Layout = (Action)Delegate.CreateDelegate(typeof(Action),
                typeof(GUILayoutUtility).GetMethod("Layout", BindingFlags.Static | BindingFlags.NonPublic, null, Type.EmptyTypes, null));

            Font font = Font.CreateDynamicFontFromOSFont("Liberation Sans", 12);
            s_Button = new GUIStyle();
            s_Button.font = font;
            s_Button.normal.background = Background();
            s_Button.normal.textColor = Color.white;
            s_Button.border = new RectOffset(Border, Border, Border, Border);
            s_Button.alignment = TextAnchor.MiddleCenter;
            s_Button.fixedWidth = ButtonWidth - 4;
            s_Button.fixedHeight = ButtonHeight - 4;
            s_Button.margin = new RectOffset(2, 2, 2, 2);
            s_Track = new GUIStyle();
            s_Track.fixedHeight = s_Slider.height;
            s_Thumb = new GUIStyle();
            s_Thumb.fixedWidth = 12;
            s_Thumb.fixedHeight = s_Slider.height;
            s_Labels = new string[Columns * Rows];
            for (int i = 0; i < s_Labels.Length; ++i)
                s_Labels[i] = "Item " + i;
            return true;
        }

        // A rounded-looking frame: a dark border around a lighter inside, for nine slices.
        static Texture2D Background()
        {
            const int size = 16;
            Texture2D texture = new Texture2D(size, size, TextureFormat.RGBA32, false);
            Color32[] pixels = new Color32[size * size];
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                {
                    bool edge = x < 2 || y < 2 || x >= size - 2 || y >= size - 2;
                    pixels[y * size + x] = edge ? new Color32(40, 60, 120, 255) : new Color32(90, 130, 230, 255);
                }
            texture.SetPixels32(pixels);
            texture.Apply();
            return texture;
        }

        // One OnGUI call of the benchmark's behaviour; a repaint draws in GUI space (pixels, y
        // down), as the engine's GUI pass sets it up.
        static void Pass(EventType type, Vector2 mouse, Action gui)
        {
            if (type == EventType.Repaint)
                LoadGUIMatrix();
            Engine.BeginGUIPass((int)type, mouse.x, mouse.y);
            s_Begin(Owner);
            GUI.color = Color.white;
            GUI.contentColor = Color.white;
            GUI.backgroundColor = Color.white;
            gui();
            if (type == EventType.Layout)
                s_Layout();
            Engine.EndGUIPass();
        }

        static void LoadGUIMatrix()
        {
            GL.LoadPixelMatrix(0, Width, Height, 0);
        }

        static void Buttons(bool slider)
        {
            for (int row = 0; row < Rows; ++row)
            {
                GUILayout.BeginHorizontal();
                for (int column = 0; column < Columns; ++column)
                    GUILayout.Button(s_Labels[row * Columns + column], s_Button);
                GUILayout.EndHorizontal();
            }
            if (slider)
                s_Value = GUI.HorizontalSlider(s_Slider, s_Value, 0f, 100f, s_Track, s_Thumb);
        }

        // What the GUI's repaint draws, written by hand: each button's background through the
        // GUI's own nine-slice texture call and its label as a text mesh made once from the same
        // font, drawn with the font's texture.
        sealed class HandLoop
        {
            readonly Rect[] m_Rects = new Rect[Columns * Rows];
            readonly Mesh[] m_Texts = new Mesh[Columns * Rows];
            readonly Texture m_Background;
            readonly Material m_Blend;
            readonly Material m_Text;

            public HandLoop(GUIStyle style)
            {
                m_Background = style.normal.background;
                m_Blend = new Material(Engine.LoadedShader("Hidden/Internal-GUITextureClip"));
                m_Text = new Material(Engine.LoadedShader("Hidden/Internal-GUITextureClipText"));
                TextGenerator generator = new TextGenerator();
                for (int i = 0; i < m_Rects.Length; ++i)
                {
                    // Where the layout puts them: neighbouring margins collapse into one.
                    m_Rects[i] = new Rect((i % Columns) * (ButtonWidth - 2), (i / Columns) * (ButtonHeight - 2), ButtonWidth - 4, ButtonHeight - 4);
                    m_Texts[i] = TextMesh(generator, style, s_Labels[i], m_Rects[i]);
                }
                m_Text.mainTexture = style.font.material.mainTexture;
            }

            static Mesh TextMesh(TextGenerator generator, GUIStyle style, string text, Rect rect)
            {
                TextGenerationSettings settings = new TextGenerationSettings();
                settings.font = style.font;
                settings.color = Color.white;
                settings.fontSize = style.font.fontSize;
                settings.lineSpacing = 1f;
                settings.scaleFactor = 1f;
                settings.textAnchor = TextAnchor.MiddleCenter;
                settings.generationExtents = new Vector2(rect.width, rect.height);
                settings.pivot = new Vector2(0.5f, 0.5f);
                generator.Populate(text, settings);
                IList<UIVertex> vertices = generator.verts;
                Vector3[] positions = new Vector3[vertices.Count];
                Vector2[] uvs = new Vector2[vertices.Count];
                Color32[] colors = new Color32[vertices.Count];
                int[] triangles = new int[vertices.Count / 4 * 6];
                Vector3 centre = new Vector3(rect.center.x, rect.center.y, 0);
                for (int v = 0; v < vertices.Count; ++v)
                {
                    // Text space has y up; GUI space has y down.
                    Vector3 p = vertices[v].position;
                    positions[v] = centre + new Vector3(p.x, -p.y, 0);
                    uvs[v] = vertices[v].uv0;
                    colors[v] = vertices[v].color;
                }
                for (int q = 0; q < vertices.Count / 4; ++q)
                {
                    int[] quad = { 0, 1, 2, 2, 3, 0 };
                    for (int k = 0; k < 6; ++k)
                        triangles[q * 6 + k] = q * 4 + quad[k];
                }
                Mesh mesh = new Mesh();
                mesh.vertices = positions;
                mesh.uv = uvs;
                mesh.colors32 = colors;
                mesh.triangles = triangles;
                return mesh;
            }

            public void Draw()
            {
                LoadGUIMatrix();
                for (int i = 0; i < m_Rects.Length; ++i)
                    Graphics.DrawTexture(m_Rects[i], m_Background, Border, Border, Border, Border, m_Blend);
                m_Text.SetPass(0);
                for (int i = 0; i < m_Texts.Length; ++i)
                    Graphics.DrawMeshNow(m_Texts[i], Matrix4x4.identity);
            }
        }
    }
}

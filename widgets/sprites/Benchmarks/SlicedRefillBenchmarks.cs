using DerudTesting;
using VuzerAroved;

namespace WidgetsBenchmarks
{
    // A screen of 300 sliced atlas sprites whose colour changes, so every sprite refills its
    // nine quads into the panel's one draw call; beside a hand loop writing the same nine-slice
    // quads (positions, UVs and colours) into arrays and one mesh.
    public static class SlicedRefillBenchmarks
    {
        const int Sprites = 300;
        const int Columns = 20;
        const int Width = 40;
        const int Height = 30;
        const int Border = 8;
        const int Spacing = 44;
        const int AtlasSize = 64;
        const string PlaceholderPass = "Pass { Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } }";

#pragma warning disable 618 // a shader made from text: the benchmark has no shader assets
        static Material MakeMaterial()
        {
            return new Material("Shader \"Bench/Sliced\" { Properties { _MainTex (\"Base\", 2D) = \"white\" {} } SubShader { " +
                                PlaceholderPass + " } }");
        }
#pragma warning restore 618

        public static BenchCase[] Cases()
        {
            Engine.StartGraphics(16, 16);
            Engine.EnsureApplicationManagers();
            Engine.EnsureScreen();
            Engine.SetScreenSize(1024, 768);
            UIAtlas atlas = MakeAtlas();
            UISprite[] sprites = BuildScreen(atlas);
            Step();
            Mesh mesh = new Mesh();
            mesh.MarkDynamic();
            Vector3[] vertices = new Vector3[Sprites * 36];
            Vector2[] uvs = new Vector2[Sprites * 36];
            Color32[] colors = new Color32[Sprites * 36];
            int[] indices = UIDrawCall.GenerateCachedIndexBuffer(Sprites * 36, Sprites * 54);
            // Each side flips a colour of its own: sharing one, the runner's alternation handed the
            // sprites the colour they already had, and the measured frames refilled nothing.
            bool spritesRed = false, handRed = false;
            return new[]
            {
                new BenchCase("300 sliced sprites change colour, one frame", () =>
                              {
                                  spritesRed = !spritesRed;
                                  Color c = spritesRed ? Color.red : Color.white;
                                  for (int i = 0; i < Sprites; ++i)
                                      sprites[i].color = c;
                                  Step();
                              },
                              "hand loop writing 300 nine-slices into one mesh", () =>
                              {
                                  handRed = !handRed;
                                  FillByHand(handRed ? Color.red : Color.white, vertices, uvs, colors);
                                  mesh.vertices = vertices;
                                  mesh.uv = uvs;
                                  mesh.colors32 = colors;
                                  mesh.triangles = indices;
                                  mesh.RecalculateBounds();
                              }, 4.0),
            };
        }

        static UIAtlas MakeAtlas()
        {
            UIAtlas atlas = (UIAtlas)Engine.AddScriptComponent(Engine.CreateGameObject("bench atlas"), typeof(UIAtlas));
            Material material = MakeMaterial();
            material.mainTexture = new Texture2D(AtlasSize, AtlasSize, TextureFormat.ARGB32, false);
            atlas.spriteMaterial = material;
            UISpriteData frame = new UISpriteData();
            frame.name = "frame";
            frame.SetRect(0, 0, 32, 32);
            frame.SetBorder(Border, Border, Border, Border);
            atlas.spriteList.Add(frame);
            return atlas;
        }

        static UISprite[] BuildScreen(UIAtlas atlas)
        {
            GameObject root = Engine.CreateGameObject("bench screen");
            BenchScenes.Enter(root);
            Engine.AddScriptComponent(root, typeof(UIPanel));
            UISprite[] sprites = new UISprite[Sprites];
            for (int i = 0; i < Sprites; ++i)
            {
                GameObject go = Engine.CreateGameObject("sprite " + i);
                go.transform.parent = root.transform;
                go.transform.localPosition = new Vector3((i % Columns) * Spacing, (i / Columns) * Spacing, 0f);
                UISprite sprite = (UISprite)Engine.AddScriptComponent(go, typeof(UISprite));
                sprite.type = UIBasicSprite.Type.Sliced;
                sprite.atlas = atlas;
                sprite.spriteName = "frame";
                sprite.SetDimensions(Width, Height);
                sprite.depth = i;
                sprites[i] = sprite;
            }
            return sprites;
        }

        static void Step()
        {
            Engine.StepTimeFrames(1, 0.02);
            Engine.RunScriptFrames(1, 0.02f);
        }

        // The slice lines of one sprite (its rectangle around its centre, the 8-pixel border) and
        // of the atlas sprite's UVs, then nine quads column by column.
        static void FillByHand(Color colour, Vector3[] vertices, Vector2[] uvs, Color32[] colors)
        {
            Color32 c = colour;
            float[] us = { 0f, Border / (float)AtlasSize, (32 - Border) / (float)AtlasSize, 32f / AtlasSize };
            float[] vs = { 1f - 32f / AtlasSize, 1f - (32 - Border) / (float)AtlasSize, 1f - Border / (float)AtlasSize, 1f };
            float[] xs = new float[4];
            float[] ys = new float[4];
            int v = 0;
            for (int i = 0; i < Sprites; ++i)
            {
                float x = (i % Columns) * Spacing - Width / 2, y = (i / Columns) * Spacing - Height / 2;
                xs[0] = x; xs[1] = x + Border; xs[2] = x + Width - Border; xs[3] = x + Width;
                ys[0] = y; ys[1] = y + Border; ys[2] = y + Height - Border; ys[3] = y + Height;
                for (int col = 0; col < 3; ++col)
                    for (int row = 0; row < 3; ++row)
                    {
                        vertices[v] = new Vector3(xs[col], ys[row]);
                        vertices[v + 1] = new Vector3(xs[col], ys[row + 1]);
                        vertices[v + 2] = new Vector3(xs[col + 1], ys[row + 1]);
                        vertices[v + 3] = new Vector3(xs[col + 1], ys[row]);
                        uvs[v] = new Vector2(us[col], vs[row]);
                        uvs[v + 1] = new Vector2(us[col], vs[row + 1]);
                        uvs[v + 2] = new Vector2(us[col + 1], vs[row + 1]);
                        uvs[v + 3] = new Vector2(us[col + 1], vs[row]);
                        colors[v] = c;
                        colors[v + 1] = c;
                        colors[v + 2] = c;
                        colors[v + 3] = c;
                        v += 4;
                    }
            }
        }
    }
}

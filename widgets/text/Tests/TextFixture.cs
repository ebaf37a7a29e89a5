using System.Collections.Generic;
using System.Linq;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace WidgetsTextTests
{
    // Objects and assets a test makes are destroyed after it, and the text engine's shared
    // settings are put back to their defaults before each test.
    public abstract class TextFixture
    {
        const string PlaceholderPass = "Pass { Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } }";

        readonly List<GameObject> made = new List<GameObject>();
        readonly List<Object> assets = new List<Object>();

        [TestFixtureSetUp]
        public void StartDevice()
        {
            Assert.IsTrue(Engine.StartGraphics(16, 16), "the headless OpenGL ES device");
            Engine.EnsureApplicationManagers();
            Engine.EnsureScreen();
            Engine.SetScreenSize(1024, 768);
        }

        [SetUp]
        public void ResetTextEngine()
        {
            WidgetText.bitmapFont = null;
            WidgetText.dynamicFont = null;
            WidgetText.fontSize = 16;
            WidgetText.fontScale = 1f;
            WidgetText.pixelDensity = 1f;
            WidgetText.fontStyle = FontStyle.Normal;
            WidgetText.alignment = WidgetText.Alignment.Left;
            WidgetText.tint = Color.white;
            WidgetText.rectWidth = 1000000;
            WidgetText.rectHeight = 1000000;
            WidgetText.maxLineCount = 0;
            WidgetText.applyGradient = false;
            WidgetText.gradientBottom = Color.white;
            WidgetText.gradientTop = Color.white;
            WidgetText.supportEncoding = false;
            WidgetText.spacingX = 0f;
            WidgetText.spacingY = 0f;
            WidgetText.premultiply = false;
            WidgetText.symbolStyle = WidgetText.SymbolStyle.None;
        }

        [TearDown]
        public void DestroyMade()
        {
            WidgetText.bitmapFont = null;
            WidgetText.dynamicFont = null;
            foreach (GameObject gameObject in made)
                if (gameObject != null)
                    Engine.DestroyImmediate(gameObject.GetInstanceID());
            made.Clear();
            DestroyDrawCalls();
            foreach (Object asset in assets)
                if (asset != null)
                    Engine.DestroyImmediate(asset.GetInstanceID());
            assets.Clear();
        }

        // The batches panels made, pooled or in use, go with the panels.
        static void DestroyDrawCalls()
        {
            List<UIDrawCall> calls = new List<UIDrawCall>();
            foreach (UIDrawCall dc in UIDrawCall.activeList)
                calls.Add(dc);
            foreach (UIDrawCall dc in UIDrawCall.inactiveList)
                calls.Add(dc);
            UIDrawCall.ReleaseAll();
            foreach (UIDrawCall dc in calls)
                if (dc != null)
                    Engine.DestroyImmediate(dc.gameObject.GetInstanceID());
        }

        protected GameObject Make(string name)
        {
            GameObject gameObject = Engine.CreateGameObject(name);
            made.Add(gameObject);
            return gameObject;
        }

        protected T Add<T>(GameObject gameObject) where T : Component
        {
            return (T)Engine.AddScriptComponent(gameObject, typeof(T));
        }

        protected T Keep<T>(T asset) where T : Object
        {
            assets.Add(asset);
            return asset;
        }

#pragma warning disable 618 // a shader made from text: the suite has no shader assets
        protected Material MakeMaterial(string shaderName)
        {
            return Keep(new Material("Shader \"" + shaderName + "\" { Properties { _MainTex (\"Base\", 2D) = \"white\" { } } " +
                                     "SubShader { Tags { \"Queue\" = \"Transparent\" } " + PlaceholderPass + " } }"));
        }
#pragma warning restore 618

        protected Texture2D MakeTexture(int width, int height)
        {
            return Keep(new Texture2D(width, height, TextureFormat.ARGB32, false));
        }

        // Printable ASCII in glyphs `advance` wide and `size` high, placed on a 16-column grid of a
        // 256 x 256 texture, all at the pen and the line top.
        protected UIFont MakeBitmapFont(string name, int size, int advance)
        {
            UIFont font = Add<UIFont>(Make(name));
            BMFont table = font.bmFont;
            table.charSize = size;
            table.texWidth = 256;
            table.texHeight = 256;
            for (int c = 32; c < 127; ++c)
            {
                BMGlyph glyph = table.GetGlyph(c, true);
                int cell = c - 32;
                glyph.x = (cell % 16) * 16;
                glyph.y = (cell / 16) * 16;
                glyph.width = advance;
                glyph.height = size;
                glyph.advance = advance;
            }
            return font;
        }

        protected static void AddGlyphs(UIFont font, string characters, int advance)
        {
            foreach (char c in characters)
            {
                BMGlyph glyph = font.bmFont.GetGlyph(c, true);
                glyph.width = advance;
                glyph.height = font.bmFont.charSize;
                glyph.advance = advance;
            }
        }

        protected UIAtlas MakeAtlas(string name, int textureSize, params UISpriteData[] sprites)
        {
            UIAtlas atlas = Add<UIAtlas>(Make(name));
            Material material = MakeMaterial("Widget Colored");
            material.mainTexture = MakeTexture(textureSize, textureSize);
            atlas.spriteMaterial = material;
            foreach (UISpriteData sprite in sprites)
                atlas.spriteList.Add(sprite);
            atlas.MarkSpriteListAsChanged();
            return atlas;
        }

        protected static UISpriteData Sprite(string name, int x, int y, int width, int height)
        {
            UISpriteData sprite = new UISpriteData();
            sprite.name = name;
            sprite.SetRect(x, y, width, height);
            return sprite;
        }

        // The messages of the warnings and errors the facade logged, without its line prefix.
        protected static string[] TextErrors(System.Action body)
        {
            return Engine.LoggedDuring(body)
                .Where(line => line.Contains(" ERROR ") || line.Contains(" WARN "))
                .Select(line => line.Substring(line.IndexOf(FacadePrefix, System.StringComparison.Ordinal) + FacadePrefix.Length).TrimEnd('\n'))
                .ToArray();
        }

        const string FacadePrefix = "TolvarEngine.Debug - ";

        // The engine's text settings for the font, derived.
        protected static void Use(UIFont font)
        {
            WidgetText.bitmapFont = font;
            WidgetText.dynamicFont = null;
            WidgetText.fontSize = font.defaultSize;
            WidgetText.Update();
        }

        protected static BetterList<Vector3> Verts()
        {
            return new BetterList<Vector3>();
        }
    }
}

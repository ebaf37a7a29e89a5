using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace WidgetsSpritesTests
{
    // Sprites drawn by an orthographic camera (one unit a pixel) into a 64 x 64 target, read back
    // and compared with the PNGs in Goldens (llvmpipe, tolerance 2 per channel). The atlas is
    // drawn in code: "frame" (left 32 x 32) has a 4-pixel orange left border, an 8-pixel yellow
    // right one, 6-pixel grey top and bottom ones and a cyan centre; "corner" (right 32 x 32)
    // is red top-left, green top-right, blue bottom-left and white bottom-right.
    [TestFixture]
    public class RenderedSpriteTests : SpriteFixture
    {
        const int Size = 64;
        readonly List<Object> kept = new List<Object>();

        [TestFixtureSetUp]
        public void LoadWidgetShaders()
        {
            Assert.AreEqual("", Engine.LoadShaders("Shaders"));
        }

        [TearDown]
        public void DestroyKept()
        {
            RenderTexture.active = null;
            List<UIDrawCall> calls = new List<UIDrawCall>();
            foreach (UIDrawCall dc in UIDrawCall.activeList)
                calls.Add(dc);
            foreach (UIDrawCall dc in UIDrawCall.inactiveList)
                calls.Add(dc);
            UIDrawCall.ReleaseAll();
            foreach (UIDrawCall dc in calls)
                if (dc != null)
                    Engine.DestroyImmediate(dc.gameObject.GetInstanceID());
            for (int i = kept.Count - 1; i >= 0; --i)
                if (kept[i] != null)
                    Object.DestroyImmediate(kept[i]);
            kept.Clear();
        }

        T Hold<T>(T made) where T : Object
        {
            kept.Add(made);
            return made;
        }

        static readonly Color32 Orange = new Color32(255, 128, 0, 255);
        static readonly Color32 Yellow = new Color32(255, 230, 0, 255);
        static readonly Color32 Grey = new Color32(128, 128, 128, 255);
        static readonly Color32 Cyan = new Color32(0, 220, 220, 255);

        // Pixel (x, y) counted from the top-left of the atlas.
        static Color32 AtlasPixel(int x, int y)
        {
            if (x < 32)
            {
                if (y < 6 || y >= 26) return Grey;
                if (x < 4) return Orange;
                if (x >= 24) return Yellow;
                return Cyan;
            }
            bool left = x < 48;
            bool top = y < 16;
            if (top) return left ? new Color32(255, 0, 0, 255) : new Color32(0, 255, 0, 255);
            return left ? new Color32(0, 0, 255, 255) : new Color32(255, 255, 255, 255);
        }

        Texture2D AtlasTexture()
        {
            Texture2D texture = Hold(new Texture2D(64, 32, TextureFormat.ARGB32, false));
            texture.filterMode = FilterMode.Point;
            Color32[] pixels = new Color32[64 * 32];
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 64; ++x)
                    pixels[(31 - y) * 64 + x] = AtlasPixel(x, y);
            texture.SetPixels32(pixels);
            texture.Apply();
            return texture;
        }

        UIAtlas Atlas(string shaderName)
        {
            UIAtlas atlas = MakeAtlas("atlas");
            Shader shader = Shader.Find(shaderName);
            Assert.IsNotNull(shader, "Shader.Find sees the suite's shaders");
            Assert.AreSame(Engine.LoadedShader(shaderName), shader);
            Material material = Hold(new Material(shader));
            material.mainTexture = AtlasTexture();
            atlas.spriteMaterial = material;
            UISpriteData frame = new UISpriteData();
            frame.name = "frame";
            frame.SetRect(0, 0, 32, 32);
            frame.SetBorder(4, 6, 8, 6);
            UISpriteData corner = new UISpriteData();
            corner.name = "corner";
            corner.SetRect(32, 0, 32, 32);
            atlas.spriteList.Add(frame);
            atlas.spriteList.Add(corner);
            return atlas;
        }

        Camera MakeCamera(out RenderTexture target)
        {
            target = Hold(new RenderTexture(Size, Size, 24));
            return Engine.MakeTargetCamera(Make("camera"), new Vector3(0f, 0f, -10f), Size / 2, new Color(0.1f, 0.1f, 0.1f, 1f), target);
        }

        T Widget<T>(int width, int height) where T : UIWidget
        {
            GameObject panel = Make("panel");
            Add<UIPanel>(panel);
            GameObject child = Engine.CreateGameObject("widget");
            child.transform.parent = panel.transform;
            T widget = Add<T>(child);
            widget.SetDimensions(width, height);
            return widget;
        }

        void Compare(string golden)
        {
            RenderTexture target;
            Camera camera = MakeCamera(out target);
            Engine.StepTimeFrames(1, 0.02);
            Engine.RunScriptFrames(1, 0.02f);
            Color32[] pixels = Engine.RenderAndReadBack(camera, target, new Rect(0, 0, Size, Size));
            Assert.AreEqual("", Engine.CompareDrawnWithGolden(pixels, Size, Size, golden));
        }

        [TestCase("corner", UIBasicSprite.Type.Simple, UIBasicSprite.Flip.Nothing, 48, 48, "SpriteSimple.png")]
        [TestCase("corner", UIBasicSprite.Type.Simple, UIBasicSprite.Flip.Horizontally, 48, 48, "SpriteFlippedHorizontally.png")]
        [TestCase("corner", UIBasicSprite.Type.Simple, UIBasicSprite.Flip.Vertically, 48, 48, "SpriteFlippedVertically.png")]
        [TestCase("corner", UIBasicSprite.Type.Simple, UIBasicSprite.Flip.Both, 48, 48, "SpriteFlippedBoth.png")]
        [TestCase("frame", UIBasicSprite.Type.Sliced, UIBasicSprite.Flip.Nothing, 56, 40, "SpriteSliced.png")]
        [TestCase("frame", UIBasicSprite.Type.Sliced, UIBasicSprite.Flip.Horizontally, 56, 40, "SpriteSlicedFlipped.png")]
        [TestCase("corner", UIBasicSprite.Type.Tiled, UIBasicSprite.Flip.Nothing, 48, 48, "SpriteTiled.png")]
        [TestCase("corner", UIBasicSprite.Type.Filled, UIBasicSprite.Flip.Nothing, 48, 48, "SpriteRadialFill.png")]
        [TestCase("frame", UIBasicSprite.Type.Advanced, UIBasicSprite.Flip.Nothing, 56, 40, "SpriteAdvanced.png")]
        public void AtlasSpritesDrawTheirGeometry(string spriteName, UIBasicSprite.Type type, UIBasicSprite.Flip flip,
                                                  int width, int height, string golden)
        {
            UISprite sprite = Widget<UISprite>(width, height);
            sprite.atlas = Atlas("Widget Colored");
            sprite.spriteName = spriteName;
            sprite.type = type;
            sprite.flip = flip;
            sprite.fillAmount = 0.6f;
            sprite.centerType = (type == UIBasicSprite.Type.Advanced) ? UIBasicSprite.AdvancedType.Tiled : UIBasicSprite.AdvancedType.Sliced;
            sprite.topType = UIBasicSprite.AdvancedType.Invisible;
            Compare(golden);
        }

        // The clipped variants are found by name like the player's: the premultiplied one scales
        // all four channels by the soft edge, the texture one only the alpha.
        [TestCase("Widget Premultiplied Colored", "SpriteSoftClippedPremultiplied.png")]
        [TestCase("Widget Colored", "SpriteSoftClipped.png")]
        public void ASoftClippedPanelFadesItsSpritesEdges(string shaderName, string golden)
        {
            UISprite sprite = Widget<UISprite>(56, 56);
            sprite.atlas = Atlas(shaderName);
            sprite.spriteName = "corner";
            UIPanel panel = sprite.transform.parent.GetComponent<UIPanel>();
            panel.clipping = UIPanel.Clipping.SoftClip;
            panel.baseClipRegion = new Vector4(4f, -4f, 40f, 40f);
            panel.clipSoftness = new Vector2(8f, 8f);
            Compare(golden);
            Assert.AreEqual("Hidden/" + shaderName + " 1", panel.drawCalls[0].dynamicMaterial.shader.name);
        }

        // The atlas is loaded through the data loader, as the app's sprites load theirs, and
        // nothing but the sprite holds it: the unload of unused assets must keep its material
        // and texture while the sprite is on screen, and the next frame draws it the same.
        [Test]
        public void ASpriteOfARunTimeLoadedAtlasStillDrawsAfterUnusedAssetsAreUnloaded()
        {
            FrameLoader loader = Add<FrameLoader>(Make("loader"));
            Data.RegisterDataLoader(loader);
            // Held here only on this method's stack, which the unload does not see.
            GameObject atlasObject = Engine.CreateGameObject("loaded atlas");
            Material material = new Material(Shader.Find("Widget Colored"));
            Texture2D texture = AtlasTexture();
            kept.Remove(texture);
            try
            {
                UIAtlas atlas = Add<UIAtlas>(atlasObject);
                material.mainTexture = texture;
                atlas.spriteMaterial = material;
                UISpriteData corner = new UISpriteData();
                corner.name = "corner";
                corner.SetRect(32, 0, 32, 32);
                atlas.spriteList.Add(corner);
                RData reference = RegisterAtlas("sweep/Atlases/HD", "Loaded", atlas);

                UISprite sprite = Widget<UISprite>(48, 48);
                sprite.atlasReference = reference;
                sprite.spriteName = "corner";
                Assert.IsNull(sprite.atlas, "the load has begun");
                for (int i = 0; i < 10 && sprite.IsAtlasLoading(); ++i)
                {
                    Engine.StepTimeFrames(1, 0.02);
                    Engine.RunScriptFrames(1, 0.02f);
                }
                Assert.IsFalse(sprite.IsAtlasLoading(), "the load ends");
                Compare("SpriteSimple.png");

                Engine.UnloadUnusedAssetsNow(true);
                Assert.IsTrue(texture != null && material != null, "the atlas's material and texture are kept");
                Compare("SpriteSimple.png");
            }
            finally
            {
                Data.UnRegisterDataLoader(loader);
                Engine.ClearResources();
                Engine.DestroyImmediate(atlasObject.GetInstanceID());
                if (material != null)
                    Object.DestroyImmediate(material);
                if (texture != null)
                    Object.DestroyImmediate(texture);
                // The suite's shaders are found by name only, which keeps nothing: the unload
                // took those no material used, and the next tests find them again.
                Assert.AreEqual("", Engine.LoadShaders("Shaders"));
            }
        }

        [Test]
        public void APremultipliedAtlasBlendsItsHalfAlphaSprite()
        {
            UISprite sprite = Widget<UISprite>(48, 48);
            sprite.atlas = Atlas("Widget Premultiplied Colored");
            sprite.spriteName = "corner";
            sprite.alpha = 0.5f;
            Assert.IsTrue(sprite.premultipliedAlpha);
            Compare("SpritePremultiplied.png");
        }

        [Test]
        public void ATextureDrawsItsUVRectangleWithTheDefaultTextureShader()
        {
            UITexture texture = Widget<UITexture>(48, 24);
            texture.mainTexture = AtlasTexture();
            texture.uvRect = new Rect(0.5f, 0.5f, 0.5f, 0.5f);
            Assert.AreEqual("Widget Texture", texture.shader.name);
            Compare("TextureUVRect.png");
        }

        [Test]
        public void AnEngineSpriteDrawsItsRectangleFlipped()
        {
            UI2DSprite sprite = Widget<UI2DSprite>(48, 48);
            sprite.sprite2D = Hold(Sprite.Create(AtlasTexture(), new Rect(32f, 0f, 32f, 32f), new Vector2(0.5f, 0.5f), 100f, 0, SpriteMeshType.FullRect));
            sprite.flip = UIBasicSprite.Flip.Both;
            Compare("EngineSpriteFlipped.png");
        }
    }
}

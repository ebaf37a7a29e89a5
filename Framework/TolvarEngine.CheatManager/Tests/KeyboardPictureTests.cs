using System.IO;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;
using Text = VuzerAroved.UI.Text;

namespace TolvarEngineCheatManagerTests
{
    // The number keyboard as its prefab lays it out, drawn by the canvas overlay on the headless
    // device, against its reference picture.
    [TestFixture]
    public class KeyboardPictureTests : CanvasFixture
    {
        const int Size = 256;

        [Test]
        public void TheNumberKeyboardLooksAsItsReference()
        {
            Assert.IsTrue(Engine.StartGraphics(Size, Size), "the EGL surfaceless platform (Mesa llvmpipe) is required");
            Assert.AreEqual("", Engine.LoadShaders(Engine.ContentShadersFolder()));
            Assert.IsTrue(Engine.UseTestFonts());
            Engine.EnsureTextRendering();
            Engine.SetScreenSize(Size, Size);
            Engine.SetCanvasScreenSize(Size, Size);
            try
            {
                GameObject root = Keep(UGuiFactory.CreateBaseCanvas("keyboard canvas", 0));
                Texture2D white = Keep(new Texture2D(1, 1, TextureFormat.RGBA32, false));
                white.SetPixel(0, 0, Color.white);
                white.Apply();
                Sprite sprite = Keep(Sprite.Create(white, new Rect(0f, 0f, 1f, 1f), Vector2.zero));
                CheatNumKeyboard keyboard = CheatKeyboardBuilder.CreateNumKeyboard("numbers", root.transform.GetChild(0), sprite, null);
                Font font = Keep(Font.CreateDynamicFontFromOSFont("Liberation Sans", 16));
                foreach (Text text in keyboard.GetComponentsInChildren<Text>(true))
                    text.font = font;
                keyboard.RequestInput(t => { }, null, "-12");
                RenderTexture.active = null;
                Engine.ClearBackBuffer(0.1f, 0.1f, 0.1f, 1f);
                Engine.UpdateCanvases();
                Engine.RenderCanvasOverlays(0);
                Color32[] pixels = new Color32[Size * Size];
                Assert.IsTrue(Engine.ReadBackBuffer(0, 0, Size, Size, pixels));
                string result = Engine.CompareWithGolden(pixels, Size, Size, "number_keyboard.png");
                if (result != "")
                    Engine.WritePixelsPNG(pixels, Size, Size, Path.Combine(Path.GetTempPath(), "actual-number_keyboard.png"));
                Assert.AreEqual("", result);
            }
            finally
            {
                Engine.SetCanvasScreenSize(1024, 768);
            }
        }
    }
}

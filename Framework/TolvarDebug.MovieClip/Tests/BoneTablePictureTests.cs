using System.IO;
using DerudTesting;
using NUnit.Framework;
using TolvarDebug;
using TolvarEngine.MovieClip;
using VuzerAroved;

namespace TolvarDebugMovieClipTests
{
    // The bone table with its swatches and alpha bars, drawn by the immediate-mode GUI on the
    // headless device, against its reference picture.
    [TestFixture]
    public class BoneTablePictureTests : ClipFixture
    {
        const int Width = 560, Height = 96;

        [Test]
        public void TheBoneTableLooksAsItsReference()
        {
            Assert.IsTrue(Engine.StartGraphics(Width, Height), "the EGL surfaceless platform (Mesa llvmpipe) is required");
            Engine.EnsureScreen();
            Engine.SetScreenSize(Width, Height);
            Engine.SetScreenDpi(96f);
            Assert.AreEqual("", Engine.LoadShaders(Engine.ContentShadersFolder()));
            Shader blend = Engine.LoadedShader("Hidden/Internal-GUITextureClip");
            Shader text = Engine.LoadedShader("Hidden/Internal-GUITextureClipText");
            Assert.IsNotNull(blend);
            Assert.IsNotNull(text);
            Engine.UseGUIMaterials(Keep(new Material(blend)), Keep(new Material(text)));
            Engine.PrepareGUIPasses();
            Font font = Keep(Font.CreateDynamicFontFromOSFont("Liberation Sans", 12));

            RuntimeMovieClip clip = Clip(Library(), typeof(MovieClipDebugInfo));
            Frames(15);
            MovieClipDebugInfo info = clip.GetComponent<MovieClipDebugInfo>();
            info.showPanel = false;
            info.rightMargin = 0;
            Pass(info, new Vector2(-500, -500));
            Font saved = MovieClipDebugInfo.labelStyle.font;
            MovieClipDebugInfo.labelStyle.font = font;
            try
            {
                RenderTexture.active = null;
                Engine.ClearBackBuffer(0.1f, 0.1f, 0.2f, 1f);
                CallOnGUI(info, EventType.Layout, new Vector2(-500, -500));
                GL.LoadPixelMatrix(0, Width, Height, 0);
                CallOnGUI(info, EventType.Repaint, new Vector2(-500, -500));
                Color32[] pixels = new Color32[Width * Height];
                Assert.IsTrue(Engine.ReadBackBuffer(0, 0, Width, Height, pixels));
                string result = Engine.CompareWithGolden(pixels, Width, Height, "bone_table.png");
                if (result != "")
                    Engine.WritePixelsPNG(pixels, Width, Height, Path.Combine(Path.GetTempPath(), "actual-bone_table.png"));
                Assert.AreEqual("", result);
            }
            finally
            {
                MovieClipDebugInfo.labelStyle.font = saved;
            }
        }
    }
}

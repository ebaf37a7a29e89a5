using System.Globalization;
using System.Threading;
using DerudTesting;
using NUnit.Framework;
using TolvarDebug;
using VuzerAroved;

namespace TolvarDebugUITests
{
    [TestFixture]
    public class FpsMeterTests
    {
        CultureInfo saved;

        [SetUp]
        public void Invariant()
        {
            saved = Thread.CurrentThread.CurrentCulture;
            Thread.CurrentThread.CurrentCulture = CultureInfo.InvariantCulture;
        }

        [TearDown]
        public void Restore() { Thread.CurrentThread.CurrentCulture = saved; }

        [TestCase(6, 0.1f, "60")]
        [TestCase(1, 8f, "0.12")]  // 12.5 hundredths: to the even 12
        [TestCase(3, 8f, "0.38")]  // 37.5 hundredths: to the even 38
        [TestCase(0, 1f, "0")]
        public void TheRateIsRoundedToTwoDecimalsHalvesToEven(int frames, float seconds, string shown)
        {
            Assert.AreEqual(shown + DebugUITexts.FpsSuffix, FpsMeter.Format(frames, seconds, "old"));
        }

        [TestCase(0f)]
        [TestCase(-0.5f)]
        [TestCase(float.NaN)]
        public void AWindowOfNoRealTimeKeepsTheText(float seconds)
        {
            Assert.AreEqual("old", FpsMeter.Format(5, seconds, "old"));
        }

        [Test]
        public void TheValueFollowsTheCurrentCulture()
        {
            Thread.CurrentThread.CurrentCulture = new CultureInfo("de-DE");
            Assert.AreEqual("0,38" + DebugUITexts.FpsSuffix, FpsMeter.Format(3, 8f, "old"));
        }

        // Frames of a steady 60 per second on the manual clock: time first, then the scripts.
        static void Frames(int count)
        {
            for (int i = 0; i < count; i++)
            {
                Engine.StepTimeFrames(1, 1.0 / 60.0);
                Engine.RunScriptFrames(1, Time.timeScale / 60f);
            }
        }

        [Test]
        public void ASteadySixtyReadsSixtyAndATimeScaleOfZeroFreezesIt()
        {
            Engine.EnsureApplicationManagers();
            GameObject holder = Engine.CreateGameObject("meter");
            try
            {
                FpsMeter meter = (FpsMeter)Engine.AddScriptComponent(holder, typeof(FpsMeter));
                Frames(30);
                StringAssert.EndsWith(DebugUITexts.FpsSuffix, meter.Label.text);
                float shown = float.Parse(meter.Label.text.Replace(DebugUITexts.FpsSuffix, ""), CultureInfo.InvariantCulture);
                Assert.AreEqual(60f, shown, 1f, meter.Label.text);
                Time.timeScale = 0f;
                meter.Label.text = "frozen";
                Frames(30);
                Assert.AreEqual("frozen", meter.Label.text);
            }
            finally
            {
                Time.timeScale = 1f;
                Engine.ClearDelayedCalls();
                Engine.DestroyImmediate(holder.GetInstanceID());
            }
        }

        [Test]
        public void TheMeterLooksAsItsReference()
        {
            const int Size = 128;
            Assert.IsTrue(Engine.StartGraphics(Size, Size), "the EGL surfaceless platform (Mesa llvmpipe) is required");
            Assert.AreEqual("", Engine.LoadShaders(Engine.ContentShadersFolder()));
            Assert.IsTrue(Engine.UseTestFonts());
            Engine.EnsureTextRendering();
            Engine.EnsureApplicationManagers();
            Engine.SetScreenSize(Size, Size);
            Engine.SetCanvasScreenSize(Size, Size);
            GameObject holder = Engine.CreateGameObject("meter");
            Font font = Font.CreateDynamicFontFromOSFont("Liberation Sans", 16);
            try
            {
                FpsMeter meter = (FpsMeter)Engine.AddScriptComponent(holder, typeof(FpsMeter));
                Frames(1);
                meter.Label.font = font;
                Frames(29);
                RenderTexture.active = null;
                Engine.ClearBackBuffer(0.8f, 0.8f, 0.8f, 1f);
                Engine.UpdateCanvases();
                Engine.RenderCanvasOverlays(0);
                Color32[] pixels = new Color32[Size * Size];
                Assert.IsTrue(Engine.ReadBackBuffer(0, 0, Size, Size, pixels));
                string result = Engine.CompareWithGolden(pixels, Size, Size, "meter.png");
                if (result != "")
                    Engine.WritePixelsPNG(pixels, Size, Size, System.IO.Path.Combine(System.IO.Path.GetTempPath(), "actual-meter.png"));
                Assert.AreEqual("", result, meter.Label.text);
            }
            finally
            {
                Engine.SetCanvasScreenSize(1024, 768);
                Engine.ClearDelayedCalls();
                Engine.DestroyImmediate(holder.GetInstanceID());
                VuzerAroved.Object.DestroyImmediate(font);
            }
        }

        [Test]
        public void TheMeterBuildsItsOverlayAndShowsARate()
        {
            Engine.EnsureApplicationManagers();
            GameObject holder = Engine.CreateGameObject("meter");
            try
            {
                FpsMeter meter = (FpsMeter)Engine.AddScriptComponent(holder, typeof(FpsMeter));
                for (int i = 0; i < 30 && (meter.Label == null || string.IsNullOrEmpty(meter.Label.text)); i++)
                {
                    Engine.StepTimeFrames(1, 1.0 / 60.0);
                    Engine.RunScriptFrames(1, 1f / 60f);
                }
                Assert.IsNotNull(holder.GetComponent<Canvas>());
                Assert.AreEqual(RenderMode.ScreenSpaceOverlay, holder.GetComponent<Canvas>().renderMode);
                Assert.IsTrue(holder.GetComponent<Canvas>().pixelPerfect);
                StringAssert.EndsWith(DebugUITexts.FpsSuffix, meter.Label.text);
            }
            finally
            {
                Engine.ClearDelayedCalls();
                Engine.DestroyImmediate(holder.GetInstanceID());
            }
        }
    }
}

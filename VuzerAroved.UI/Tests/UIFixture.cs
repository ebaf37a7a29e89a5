using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace VuzerArovedUITests
{
    // Objects made per test on the headless screen and the manual clock, destroyed after it
    // (newest first), with the delayed calls and coroutines they left.
    public abstract class UIFixture
    {
        readonly List<Object> m_Made = new List<Object>();

        [SetUp]
        public void BeginUITest()
        {
            Engine.EnsureScreen();
            Engine.EnsureApplicationManagers();
        }

        [TearDown]
        public void EndUITest()
        {
            Engine.ClearDelayedCalls();
            for (int i = m_Made.Count - 1; i >= 0; i--)
            {
                if (m_Made[i] != null)
                    Object.DestroyImmediate(m_Made[i]);
            }
            m_Made.Clear();
            Time.timeScale = 1;
        }

        // The canvas default material needs the content's shaders on a started device.
        protected static void LoadContentShaders()
        {
            NUnit.Framework.Assert.IsTrue(Engine.StartGraphics(64, 64), "the EGL surfaceless platform (Mesa llvmpipe) is required");
            NUnit.Framework.Assert.AreEqual("", Engine.LoadShaders(Engine.ContentShadersFolder()));
        }

        // The overlay canvases drawn over a cleared size x size back buffer, against the PNG
        // `golden` (the actual frame is written to the temp folder when it differs).
        protected static void CompareOverlays(int size, string golden)
        {
            Color32[] pixels = DrawOverlays(size);
            string result = Engine.CompareWithGolden(pixels, size, size, golden);
            if (result != "")
                Engine.WritePixelsPNG(pixels, size, size, System.IO.Path.Combine(System.IO.Path.GetTempPath(), "actual-" + golden));
            NUnit.Framework.Assert.AreEqual("", result);
        }

        // The overlay canvases drawn over a cleared size x size back buffer, read back (rows bottom-up).
        protected static Color32[] DrawOverlays(int size)
        {
            RenderTexture.active = null;
            Engine.ClearBackBuffer(0.1f, 0.1f, 0.1f, 1f);
            Engine.UpdateCanvases();
            Engine.RenderCanvasOverlays(0);
            Color32[] pixels = new Color32[size * size];
            NUnit.Framework.Assert.IsTrue(Engine.ReadBackBuffer(0, 0, size, size, pixels));
            return pixels;
        }

        protected T Keep<T>(T made) where T : Object
        {
            m_Made.Add(made);
            return made;
        }

        protected GameObject MakeObject(string name, Transform parent = null)
        {
            GameObject gameObject = Keep(new GameObject(name, typeof(RectTransform)));
            if (parent != null)
                gameObject.transform.SetParent(parent, false);
            return gameObject;
        }

        // One frame of `seconds` on the manual clock: time, then the scripts and coroutines.
        protected static void Frame(float seconds)
        {
            Engine.StepTimeFrames(1, seconds);
            Engine.RunScriptFrames(1, seconds);
        }

        // Asks the font for every printable character at growing sizes until its atlas is
        // rebuilt; answers how many rebuilds it announced.
        protected static int ForceAtlasRebuild(Font font)
        {
            int rebuilds = 0;
            System.Action<Font> counter = rebuilt => { if (rebuilt == font) rebuilds++; };
            Font.textureRebuilt += counter;
            try
            {
                string many = "";
                for (char c = '!'; c <= '~'; c++)
                    many += c;
                for (int size = 60; size <= 300 && rebuilds == 0; size += 60)
                    font.RequestCharactersInTexture(many, size);
            }
            finally
            {
                Font.textureRebuilt -= counter;
            }
            return rebuilds;
        }

        // The messages logged while the action ran.
        protected static string[] Logged(System.Action action)
        {
            return Engine.LoggedDuring(action);
        }

        protected static bool AnyContains(string[] messages, string fragment)
        {
            foreach (string message in messages)
            {
                if (message.Contains(fragment))
                    return true;
            }
            return false;
        }
    }
}

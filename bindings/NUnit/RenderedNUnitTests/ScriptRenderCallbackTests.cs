using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

namespace DerudTests.RenderedApi
{
    // What a camera's render calls on script components: OnRenderObject on every enabled script
    // that has it, and OnRenderImage of the scripts beside the camera as the camera's image
    // filter, each after the script's Start. Read back from the camera's 64 x 64 target.
    [TestFixture]
    public class ScriptRenderCallbackTests
    {
        const int kSize = 64;
        static readonly Color kBackground = new Color(0.1f, 0.1f, 0.1f, 1f);
        readonly List<Object> m_Made = new List<Object>();
        internal static readonly List<string> Calls = new List<string>();

        [TestFixtureSetUp]
        public void StartDevice()
        {
            NAssert.IsTrue(Engine.StartGraphics(kSize, kSize), "the EGL surfaceless platform (Mesa llvmpipe) is required");
        }

        [SetUp]
        public void ClearCalls()
        {
            Calls.Clear();
        }

        [TearDown]
        public void DestroyMade()
        {
            RenderTexture.active = null;
            for (int i = m_Made.Count - 1; i >= 0; --i)
            {
                if (m_Made[i] != null)
                    Object.DestroyImmediate(m_Made[i]);
            }
            m_Made.Clear();
            Calls.Clear();
        }

        T Keep<T>(T made) where T : Object
        {
            m_Made.Add(made);
            return made;
        }

        Camera MakeCamera(out RenderTexture target)
        {
            target = Keep(new RenderTexture(kSize, kSize, 24));
            GameObject holder = Keep(new GameObject("camera"));
            Camera camera = holder.AddComponent<Camera>();
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.backgroundColor = kBackground;
            camera.targetTexture = target;
            return camera;
        }

        Color32 CentrePixel(RenderTexture target)
        {
            RenderTexture.active = target;
            Texture2D texture = Keep(new Texture2D(kSize, kSize, TextureFormat.ARGB32, false));
            texture.ReadPixels(new Rect(0, 0, kSize, kSize), 0, 0);
            texture.Apply();
            RenderTexture.active = null;
            return texture.GetPixel(kSize / 2, kSize / 2);
        }

        static void AreColour(Color expected, Color32 actual, string what)
        {
            Color32 e = expected;
            NAssert.LessOrEqual(System.Math.Abs(e.r - actual.r), 2, what + " red");
            NAssert.LessOrEqual(System.Math.Abs(e.g - actual.g), 2, what + " green");
            NAssert.LessOrEqual(System.Math.Abs(e.b - actual.b), 2, what + " blue");
        }

        [Test]
        public void OnRenderObjectRunsAfterStartOncePerRenderWhileEnabled()
        {
            RenderTexture target;
            Camera camera = MakeCamera(out target);
            RenderObjectProbe probe = Keep(new GameObject("probe")).AddComponent<RenderObjectProbe>();
            camera.Render();
            camera.Render();
            CollectionAssert.AreEqual(new[] { "Start", "OnRenderObject", "OnRenderObject" }, Calls);

            Calls.Clear();
            probe.enabled = false;
            camera.Render();
            CollectionAssert.IsEmpty(Calls, "a disabled script leaves the receivers");
            probe.enabled = true;
            camera.Render();
            CollectionAssert.AreEqual(new[] { "OnRenderObject" }, Calls);
        }

        [Test]
        public void OnRenderImageOfAScriptBesideTheCameraWritesTheCamerasPicture()
        {
            RenderTexture target;
            Camera camera = MakeCamera(out target);
            GreenImageFilter filter = camera.gameObject.AddComponent<GreenImageFilter>();
            camera.Render();
            CollectionAssert.AreEqual(new[] { "Start", "OnRenderImage" }, Calls);
            NAssert.IsTrue(filter.sourceWasAnotherTexture, "the camera drew into a texture of the chain");
            NAssert.IsTrue(filter.destinationWasTarget, "the last filter writes the camera's target");
            AreColour(Color.green, CentrePixel(target), "filtered");

            Calls.Clear();
            filter.enabled = false;
            camera.Render();
            CollectionAssert.IsEmpty(Calls, "a disabled script is no filter");
            AreColour(kBackground, CentrePixel(target), "unfiltered");
        }

        [Test]
        public void OnRenderImageOfAScriptWithoutACameraIsNeverCalled()
        {
            RenderTexture target;
            Camera camera = MakeCamera(out target);
            Keep(new GameObject("elsewhere")).AddComponent<GreenImageFilter>();
            camera.Render();
            CollectionAssert.DoesNotContain(Calls, "OnRenderImage");
            AreColour(kBackground, CentrePixel(target), "unfiltered");
        }
    }

    public class RenderObjectProbe : RezuZarozuzer
    {
        void Start()
        {
            ScriptRenderCallbackTests.Calls.Add("Start");
        }

        void OnRenderObject()
        {
            ScriptRenderCallbackTests.Calls.Add("OnRenderObject");
        }
    }

    public class GreenImageFilter : RezuZarozuzer
    {
        public bool sourceWasAnotherTexture;
        public bool destinationWasTarget;

        void Start()
        {
            ScriptRenderCallbackTests.Calls.Add("Start");
        }

        void OnRenderImage(RenderTexture source, RenderTexture destination)
        {
            ScriptRenderCallbackTests.Calls.Add("OnRenderImage");
            Camera camera = GetComponent<Camera>();
            destinationWasTarget = destination == camera.targetTexture;
            sourceWasAnotherTexture = source != null && source != destination;
            RenderTexture.active = destination;
            GL.Clear(false, true, Color.green);
        }
    }
}

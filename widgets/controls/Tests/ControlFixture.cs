using System;
using System.Collections.Generic;
using System.Linq;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace WidgetsControlsTests
{
    // Records the calls it is handed as "name.method".
    public class CallLog : RezuZarozuzer
    {
        public static List<string> calls = new List<string>();

        public void Hit() { calls.Add(name + ".Hit"); }
        public void Heard(GameObject sender) { calls.Add(name + ".Heard " + sender.name); }
        public void Throw() { calls.Add(name + ".Throw"); throw new InvalidOperationException(name + " fails"); }
    }

    // Objects a test makes are destroyed after it, with the draw calls their panels made. The
    // screen is 1024 x 768; the camera of ControlFixture.MakeCamera maps one pixel to one unit,
    // the screen's centre to the world origin.
    public abstract class ControlFixture
    {
        protected const float FrameSeconds = 0.02f;
        protected const int ScreenWidth = 1024;
        protected const int ScreenHeight = 768;

        readonly List<GameObject> made = new List<GameObject>();

        [TestFixtureSetUp]
        public void StartDevice()
        {
            Assert.IsTrue(Engine.StartGraphics(16, 16), "the headless OpenGL ES device");
            Engine.EnsureApplicationManagers();
            Engine.EnsureScreen();
            Engine.SetScreenSize(ScreenWidth, ScreenHeight);
            Engine.EnsurePhysicsManager();
            Engine.EnsurePhysics2D();
        }

        [SetUp]
        public void ForgetCalls()
        {
            CallLog.calls.Clear();
        }

        [TearDown]
        public void DestroyMade()
        {
            foreach (GameObject go in made)
                if (go != null)
                    Engine.DestroyImmediate(go.GetInstanceID());
            made.Clear();
            // Interfaces made on demand (a root with its camera) are not among the made objects.
            foreach (UIRoot root in UIRoot.list.ToArray())
                if (root != null)
                    Engine.DestroyImmediate(root.gameObject.GetInstanceID());
            List<UIDrawCall> calls = new List<UIDrawCall>();
            foreach (UIDrawCall dc in UIDrawCall.activeList)
                calls.Add(dc);
            foreach (UIDrawCall dc in UIDrawCall.inactiveList)
                calls.Add(dc);
            UIDrawCall.ReleaseAll();
            foreach (UIDrawCall dc in calls)
                if (dc != null)
                    Engine.DestroyImmediate(dc.gameObject.GetInstanceID());
            UICamera.currentTouch = null;
            UICamera.currentCamera = null;
            Frames(1);
        }

        protected GameObject Make(string name)
        {
            GameObject go = Engine.CreateGameObject(name);
            made.Add(go);
            return go;
        }

        protected static GameObject Child(GameObject parent, string name)
        {
            GameObject child = Engine.CreateGameObject(name);
            child.transform.parent = parent.transform;
            child.transform.localPosition = Vector3.zero;
            child.transform.localScale = Vector3.one;
            child.layer = parent.layer;
            return child;
        }

        protected static T Add<T>(GameObject go) where T : Component
        {
            return (T)Engine.AddScriptComponent(go, typeof(T));
        }

        protected static UIWidget MakeWidget(GameObject parent, string name, int width, int height)
        {
            UIWidget w = Add<UIWidget>(Child(parent, name));
            w.SetDimensions(width, height);
            return w;
        }

        // Orthographic, looking down +z from z -10: screen (512 + x, 384 + y) is world (x, y).
        protected Camera MakeCamera()
        {
            Camera cam = Make("camera").AddComponent<Camera>();
            cam.orthographic = true;
            cam.orthographicSize = ScreenHeight * 0.5f;
            cam.nearClipPlane = 0.1f;
            cam.farClipPlane = 100f;
            cam.transform.position = new Vector3(0f, 0f, -10f);
            return cam;
        }

        // An event camera, which applies selection changes at the end of the frame.
        protected UICamera MakeEventCamera()
        {
            Camera engineCamera = Make("events").AddComponent<Camera>();
            return engineCamera.gameObject.AddComponent<UICamera>();
        }

        protected static Vector2 ScreenOf(float x, float y)
        {
            return new Vector2(ScreenWidth * 0.5f + x, ScreenHeight * 0.5f + y);
        }

        protected static void Frames(int count)
        {
            for (int i = 0; i < count; ++i)
            {
                Engine.StepTimeFrames(1, FrameSeconds);
                Engine.RunScriptFrames(1, FrameSeconds);
            }
        }

        protected static string[] Errors(Action body)
        {
            const string prefix = "TolvarEngine.Debug - ";
            return Engine.LoggedDuring(body)
                .Where(line => line.Contains(" ERROR ") || line.Contains(" WARN "))
                .Select(line => line.Substring(line.IndexOf(prefix, StringComparison.Ordinal) + prefix.Length).TrimEnd('\n'))
                .ToArray();
        }
    }
}

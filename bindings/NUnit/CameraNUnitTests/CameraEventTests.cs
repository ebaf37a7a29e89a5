using System;
using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace CameraNUnitTests
{
    // Renders its own camera from the camera's OnPreCull message.
    public class RendersItsCameraOnPreCull : RezuZarozuzer
    {
        void OnPreCull() { GetComponent<Camera>().Render(); }
    }

    // Camera.onPreCull, onPreRender and onPostRender as the engine raises them.
    [TestFixture]
    public class CameraEventTests : CameraFixture
    {
        readonly List<string> m_Calls = new List<string>();

        [SetUp]
        public void ClearCalls()
        {
            m_Calls.Clear();
        }

        Camera.CameraCallback Record(string name)
        {
            return c => m_Calls.Add(name + ":" + c.name);
        }

        [Test]
        public void WithoutHandlersTheEngineCallsDoNothing()
        {
            Camera camera = MakeCamera("c");
            Engine.BeginLogCapture();
            Engine.CullCamera(camera);
            Engine.EndLogCapture();
            Assert.AreEqual(0, Engine.LogEntryCount());
        }

        [Test]
        public void CombinedHandlersRunOncePerEventInCombinationOrder()
        {
            Camera camera = MakeCamera("c");
            Camera.onPreCull += Record("first");
            Camera.onPreCull += Record("second");
            Engine.CullCamera(camera);
            CollectionAssert.AreEqual(new[] { "first:c", "second:c" }, m_Calls);
            Engine.CullCamera(camera);
            Assert.AreEqual(4, m_Calls.Count);
        }

        [Test]
        public void AHandlerChangingTheFieldTakesEffectAtTheNextEvent()
        {
            Camera camera = MakeCamera("c");
            Camera.CameraCallback late = Record("late");
            Camera.onPreCull += c => { m_Calls.Add("adder"); Camera.onPreCull += late; };
            Engine.CullCamera(camera);
            CollectionAssert.AreEqual(new[] { "adder" }, m_Calls);
            m_Calls.Clear();
            Camera.onPreCull -= late;
            Camera.onPreCull = late;
            Engine.CullCamera(camera);
            CollectionAssert.AreEqual(new[] { "late:c" }, m_Calls);
        }

        [Test]
        public void AThrowingHandlerStopsTheEventAndIsLoggedWhileCullingGoesOn()
        {
            Camera camera = MakeCamera("c");
            Camera.onPreCull += Record("before");
            Camera.onPreCull += c => { throw new InvalidOperationException("handler failed"); };
            Camera.onPreCull += Record("after");
            Engine.BeginLogCapture();
            Engine.CullCamera(camera);
            Engine.CullCamera(camera);
            Engine.EndLogCapture();
            CollectionAssert.AreEqual(new[] { "before:c", "before:c" }, m_Calls, "later handlers never run");
            Assert.AreEqual(2, Engine.LogEntryCount(), "one logged exception per event");
            StringAssert.Contains("handler failed", Engine.LogEntryMessage(0));
            StringAssert.Contains("CameraEventTests", Engine.LogEntryStackTrace(0), "logged with its trace");
        }

        [Test]
        public void ARenderRaisesTheThreeEventsInOrderWithTheCamera()
        {
            Assert.IsTrue(Engine.StartGraphics(64, 64), "the headless OpenGL ES device");
            Camera camera = MakeCamera("c");
            Camera.onPreCull += Record("cull");
            Camera.onPreRender += Record("render");
            Camera.onPostRender += Record("post");
            camera.Render();
            CollectionAssert.AreEqual(new[] { "cull:c", "render:c", "post:c" }, m_Calls);
        }

        // A camera rendered again from inside its own pre-cull (the event or the message): the
        // inner cull is refused with one error on the camera and its render draws nothing; the
        // outer render goes on to its end.
        [TestCase(true)]
        [TestCase(false)]
        public void RenderingTheCameraFromItsOwnPreCullIsRefusedOnce(bool fromEvent)
        {
            Assert.IsTrue(Engine.StartGraphics(64, 64), "the headless OpenGL ES device");
            Camera camera = MakeCamera("c");
            if (fromEvent)
                Camera.onPreCull += c => c.Render();
            else
                camera.gameObject.AddComponent<RendersItsCameraOnPreCull>();
            Camera.onPreRender += Record("render");
            Camera.onPostRender += Record("post");
            Engine.BeginLogCapture();
            camera.Render();
            Engine.EndLogCapture();
            CollectionAssert.AreEqual(new[] { "render:c", "post:c" }, m_Calls, "only the outer render drew");
            Assert.AreEqual(1, Engine.LogEntryCount());
            Assert.AreEqual("Recursive culling with the same camera is not possible.", Engine.LogEntryMessage(0));
            Assert.AreEqual(camera.GetInstanceID(), Engine.LogEntryInstanceID(0), "logged on the camera");
        }

        [Test]
        public void AThrowingPreRenderHandlerIsLoggedAndTheRenderGoesOn()
        {
            Assert.IsTrue(Engine.StartGraphics(64, 64), "the headless OpenGL ES device");
            Camera camera = MakeCamera("c");
            Camera.onPreRender += c => { throw new InvalidOperationException("pre-render failed"); };
            Camera.onPostRender += Record("post");
            Engine.BeginLogCapture();
            camera.Render();
            Engine.EndLogCapture();
            CollectionAssert.AreEqual(new[] { "post:c" }, m_Calls, "the render reached its end");
            Assert.AreEqual(1, Engine.LogEntryCount());
            StringAssert.Contains("pre-render failed", Engine.LogEntryMessage(0));
        }
    }
}

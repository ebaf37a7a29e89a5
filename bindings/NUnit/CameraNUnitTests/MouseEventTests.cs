using System;
using System.Collections.Generic;
using System.Reflection;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace CameraNUnitTests
{
    // Records every mouse message it receives as "<object>:<message>" in one journal.
    public class MouseProbe : RezuZarozuzer
    {
        public static readonly List<string> journal = new List<string>();

        void OnMouseDown() { journal.Add(name + ":Down"); }
        void OnMouseDrag() { journal.Add(name + ":Drag"); }
        void OnMouseUp() { journal.Add(name + ":Up"); }
        void OnMouseUpAsButton() { journal.Add(name + ":Click"); }
        void OnMouseEnter() { journal.Add(name + ":Enter"); }
        void OnMouseOver() { journal.Add(name + ":Over"); }
        void OnMouseExit() { journal.Add(name + ":Exit"); }
    }

    // SendMouseEvents.DoSendMouseEvents frame by frame: the injected mouse, cameras on the
    // headless screen and stand-in ray casts keyed on the ray's origin.
    [TestFixture]
    public class MouseEventTests : CameraFixture
    {
        static readonly Type kSendMouseEvents = typeof(Camera).Assembly.GetType("VuzerAroved.SendMouseEvents");

        static void Invoke(string method, params object[] arguments)
        {
            kSendMouseEvents.GetMethod(method, BindingFlags.Static | BindingFlags.NonPublic).Invoke(null, arguments);
        }

        // One frame: the pointer, the button change (null: none), the dispatch, the frame's end.
        static void Frame(float x, float y, bool? button = null)
        {
            Engine.SetMousePosition(x, y);
            if (button.HasValue)
                Engine.SetKey((int)KeyCode.Mouse0, button.Value);
            Invoke("DoSendMouseEvents", 1);
            Engine.EndInputFrame();
        }

        [SetUp]
        public void ForgetEarlierHits()
        {
            Engine.SetKey((int)KeyCode.Mouse0, false);
            Engine.EndInputFrame();
            Frame(-1.0f, -1.0f);
            Engine.InstallFakeRaycasts(true);
            MouseProbe.journal.Clear();
        }

        GameObject MakeTarget(string name, float originX, int dimension = 3)
        {
            GameObject target = MakeObject(name);
            target.AddComponent<MouseProbe>();
            Engine.AddRaycastTarget(dimension, target, originX);
            return target;
        }

        // An orthographic camera over the whole screen: pointer x 256 casts from x -3.33, 768 from 3.33.
        Camera MakeOrthographicCamera(string name, float x = 0.0f, float depth = 0.0f)
        {
            Camera camera = MakeCamera(name, x, depth);
            camera.orthographic = true;
            camera.orthographicSize = 5.0f;
            camera.clearFlags = CameraClearFlags.SolidColor;
            return camera;
        }

        // (x, y, inside) on the pixel rect (256, 192, 512, 384): left and bottom edges inside,
        // right and top outside.
        [TestCase(256.0f, 192.0f, true)]
        [TestCase(767.9f, 575.9f, true)]
        [TestCase(768.0f, 300.0f, false)]
        [TestCase(300.0f, 576.0f, false)]
        [TestCase(255.9f, 300.0f, false)]
        public void PointerOnThePixelRectEdges(float x, float y, bool inside)
        {
            Camera camera = MakeCamera("c");
            camera.rect = new Rect(0.25f, 0.25f, 0.5f, 0.5f);
            Frame(x, y);
            Assert.AreEqual(inside ? 1 : 0, Engine.RaycastCount(3));
            Assert.AreEqual(inside ? 1 : 0, Engine.RaycastCount(2));
        }

        [Test]
        public void ACameraWithoutEventMaskNeverCasts()
        {
            Camera camera = MakeCamera("c");
            camera.eventMask = 0;
            MakeTarget("a", 0.0f);
            Frame(512.0f, 384.0f);
            Assert.AreEqual(0, Engine.RaycastCount(3));
            CollectionAssert.IsEmpty(MouseProbe.journal);
        }

        [Test]
        public void TheCastSpansTheClipRangeAlongTheRayAndIsInfiniteParallelToTheScreen()
        {
            Camera camera = MakeCamera("c");
            camera.nearClipPlane = 0.5f;
            camera.farClipPlane = 100.5f;
            Frame(512.0f, 384.0f);
            Assert.AreEqual(100.0f, Engine.LastRaycastDistance(3), 1e-3f);
            Assert.AreEqual(camera.cullingMask & camera.eventMask & ~4, Engine.LastRaycastMask(3));

            // An orthographic camera looking exactly along +x: its rays have z 0.
            camera.orthographic = true;
            Matrix4x4 alongX = Matrix4x4.identity;
            alongX.SetRow(0, new Vector4(0, 0, 1, 0));
            alongX.SetRow(2, new Vector4(-1, 0, 0, 0));
            camera.worldToCameraMatrix = alongX;
            Frame(512.0f, 384.0f);
            Assert.IsTrue(float.IsPositiveInfinity(Engine.LastRaycastDistance(3)));
        }

        // (clear flags of the second camera, first camera's hit kept)
        [TestCase(CameraClearFlags.SolidColor, false)]
        [TestCase(CameraClearFlags.Skybox, false)]
        [TestCase(CameraClearFlags.Depth, true)]
        [TestCase(CameraClearFlags.Nothing, true)]
        public void ALaterCameraThatClearsWithoutHittingEmptiesTheChannel(CameraClearFlags flags, bool kept)
        {
            MakeCamera("first", 0.0f, 0.0f);
            Camera second = MakeCamera("second", 10.0f, 1.0f);
            second.clearFlags = flags;
            MakeTarget("a", 0.0f);
            Frame(512.0f, 384.0f);
            if (kept)
                CollectionAssert.AreEqual(new[] { "a:Enter", "a:Over" }, MouseProbe.journal);
            else
                CollectionAssert.IsEmpty(MouseProbe.journal);
        }

        [Test]
        public void PressAndReleaseOverTheSameObjectClicks()
        {
            MakeOrthographicCamera("c");
            MakeTarget("a", -3.33f);
            Frame(256.0f, 384.0f, true);
            Frame(256.0f, 384.0f, false);
            CollectionAssert.AreEqual(new[] { "a:Down", "a:Enter", "a:Over", "a:Click", "a:Up", "a:Over" }, MouseProbe.journal);
        }

        [Test]
        public void PressOverOneObjectReleaseOverAnother()
        {
            MakeOrthographicCamera("c");
            MakeTarget("a", -3.33f);
            MakeTarget("b", 3.33f);
            Frame(256.0f, 384.0f, true);
            Frame(256.0f, 384.0f);
            Frame(768.0f, 384.0f);
            Frame(768.0f, 384.0f, false);
            CollectionAssert.AreEqual(new[] {
                "a:Down", "a:Enter", "a:Over",
                "a:Drag", "a:Over",
                "a:Drag", "a:Exit", "b:Enter", "b:Over",
                "a:Up", "b:Over" }, MouseProbe.journal);
        }

        [Test]
        public void TwoDimensionalHitsHaveTheirOwnChannel()
        {
            MakeOrthographicCamera("c");
            MakeTarget("a", -3.33f, 3);
            MakeTarget("flat", -3.33f, 2);
            Frame(256.0f, 384.0f);
            CollectionAssert.AreEqual(new[] { "a:Enter", "a:Over", "flat:Enter", "flat:Over" }, MouseProbe.journal);
        }

        [Test]
        public void SetMouseMovedSkipsOneFrameOfHitDetection()
        {
            MakeOrthographicCamera("c");
            MakeTarget("a", -3.33f);
            Frame(256.0f, 384.0f, true);
            MouseProbe.journal.Clear();
            Invoke("SetMouseMoved");
            Frame(256.0f, 384.0f, false);
            CollectionAssert.AreEqual(new[] { "a:Up", "a:Exit" }, MouseProbe.journal, "released without the click, then left");
            MouseProbe.journal.Clear();
            Frame(256.0f, 384.0f);
            CollectionAssert.AreEqual(new[] { "a:Enter", "a:Over" }, MouseProbe.journal, "detection is back the next frame");
        }

        [Test]
        public void ADestroyedPressedObjectGetsNoMoreMessages()
        {
            MakeOrthographicCamera("c");
            GameObject a = MakeTarget("a", -3.33f);
            Frame(256.0f, 384.0f, true);
            VuzerAroved.Object.DestroyImmediate(a);
            MouseProbe.journal.Clear();
            Frame(256.0f, 384.0f);
            Frame(256.0f, 384.0f, false);
            CollectionAssert.IsEmpty(MouseProbe.journal);
        }
    }
}

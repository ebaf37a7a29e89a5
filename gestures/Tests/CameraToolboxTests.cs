using GestureKitScripts;
using NUnit.Framework;
using VuzerAroved;

namespace GestureKitTests
{
    // The pinch-zoom and drag-view cameras, fed their gestures as the recognizers' messages.
    [TestFixture]
    public class CameraToolboxTests : GestureFixture
    {
        Camera MakeCamera<TRecognizer>(bool withRecognizer) where TRecognizer : GestureRecognizer
        {
            MakeKit();
            GameObject host = Make("Camera");
            Camera camera = host.AddComponent<Camera>();
            if (withRecognizer)
                AddRecognizer<TRecognizer>(host);
            return camera;
        }

        static PinchGesture Pinch(float delta)
        {
            PinchGesture gesture = new PinchGesture();
            gesture.Delta = delta;
            return gesture;
        }

        [Test]
        public void WithoutItsRecognizerACameraDisablesItself()
        {
            TBPinchZoom zoom = Add<TBPinchZoom>(MakeCamera<PinchRecognizer>(false).gameObject);
            TBDragView view = Add<TBDragView>(Make("Other Camera"));
            Frame();
            Assert.IsFalse(zoom.enabled);
            Assert.IsFalse(view.enabled);
        }

        // (method, orthographic, zoom): the dolly moves along the forward axis; the lens never
        // goes below 0.1.
        [TestCase(TBPinchZoom.ZoomMethod.Dolly, false, 3f, 3f)]
        [TestCase(TBPinchZoom.ZoomMethod.FieldOfView, false, 20f, 40f)]
        [TestCase(TBPinchZoom.ZoomMethod.FieldOfView, false, 70f, 0.1f)]
        [TestCase(TBPinchZoom.ZoomMethod.FieldOfView, true, 4.5f, 0.5f)]
        [TestCase(TBPinchZoom.ZoomMethod.FieldOfView, true, 30f, 0.1f)]
        public void ZoomAmounts(TBPinchZoom.ZoomMethod method, bool orthographic, float amount, float expected)
        {
            Camera camera = MakeCamera<PinchRecognizer>(true);
            camera.fieldOfView = 60f;
            camera.orthographic = orthographic;
            camera.orthographicSize = 5f;
            TBPinchZoom zoom = Add<TBPinchZoom>(camera.gameObject);
            zoom.method = method;
            zoom.maxZoomAmount = 100f;
            Frame();
            zoom.ZoomAmount = amount;
            float lens = orthographic ? camera.orthographicSize : camera.fieldOfView;
            float measured = method == TBPinchZoom.ZoomMethod.Dolly ? camera.transform.position.z : lens;
            Assert.AreEqual(expected, measured, 1e-3f);
        }

        [Test]
        public void APinchSetsTheIdealZoomInCentimetresAndClamps()
        {
            Camera camera = MakeCamera<PinchRecognizer>(true);
            TBPinchZoom zoom = Add<TBPinchZoom>(camera.gameObject);
            Frame();
            camera.gameObject.SendMessage("OnPinch", Pinch(128.34646f));
            Assert.AreEqual(5f, zoom.IdealZoomAmount, 1e-3f, "1 cm at 326 dpi times 5");
            camera.gameObject.SendMessage("OnPinch", Pinch(-1000f));
            Assert.AreEqual(0f, zoom.IdealZoomAmount, "clamped at the minimum");
            zoom.ZoomAmount = 80f;
            Assert.AreEqual(50f, zoom.ZoomAmount);
            Assert.AreEqual(1f, zoom.ZoomPercent);
        }

        [Test]
        public void WithoutSmoothingSpeedTheZoomNeverMoves()
        {
            Camera camera = MakeCamera<PinchRecognizer>(true);
            TBPinchZoom zoom = Add<TBPinchZoom>(camera.gameObject);
            zoom.smoothSpeed = 0f;
            Frame();
            zoom.IdealZoomAmount = 10f;
            Frames(10);
            Assert.AreEqual(0f, zoom.ZoomAmount);
            zoom.smoothSpeed = 4f;
            Frames(10);
            Assert.Greater(zoom.ZoomAmount, 0f);
        }

        [TestCase(350f, -10f)]
        [TestCase(180f, 180f)]
        [TestCase(30f, 30f)]
        public void PitchesAboveHalfATurnAreNegative(float angle, float expected)
        {
            Assert.AreEqual(expected, TBDragView.NormalizePitch(angle));
        }

        [Test]
        public void ADragViewDriftsAfterTheDragUntilLookAt()
        {
            Camera camera = MakeCamera<DragRecognizer>(true);
            TBDragView view = Add<TBDragView>(camera.gameObject);
            Down(0, 100f, 300f);
            Frame();
            for (int i = 1; i <= 6; ++i)
            {
                Move(0, 100f + 20f * i, 300f);
                Frame();
            }
            Assert.IsTrue(view.Dragging);
            Assert.IsTrue(view.useAngularVelocity);
            Up(0);
            Frame();
            Assert.IsFalse(view.Dragging);
            float speed = view.angularVelocity.magnitude;
            float yaw = camera.transform.eulerAngles.y;
            Frame();
            Assert.Less(view.angularVelocity.magnitude, speed, "it slows down");
            Assert.AreNotEqual(yaw, camera.transform.eulerAngles.y, "and keeps drifting");
            Assert.IsTrue(view.useAngularVelocity);
            view.LookAt(camera.transform.position + Vector3.forward);
            Assert.IsFalse(view.useAngularVelocity);
        }
    }
}

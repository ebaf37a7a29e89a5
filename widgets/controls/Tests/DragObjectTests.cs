using NUnit.Framework;
using VuzerAroved;

namespace WidgetsControlsTests
{
    [TestFixture]
    public class DragObjectTests : ControlFixture
    {
        UICamera.MouseOrTouch touch;
        UIPanel panel;
        UIWidget window;
        UIDragObject drag;

        // A 40 x 40 window in a 300 x 200 sharp-edged region, dragged by its own collider.
        [SetUp]
        public void MakeWindow()
        {
            UICamera.currentCamera = MakeCamera();
            touch = new UICamera.MouseOrTouch();
            UICamera.currentTouch = touch;
            UICamera.currentTouchID = 1;
            panel = Add<UIPanel>(Make("panel"));
            panel.clipping = UIPanel.Clipping.SoftClip;
            panel.baseClipRegion = new Vector4(0f, 0f, 300f, 200f);
            panel.clipSoftness = Vector2.zero;
            window = MakeWidget(panel.gameObject, "window", 40, 40);
            drag = Add<UIDragObject>(window.gameObject);
            drag.target = window.cachedTransform;
            Frames(1);
        }

        void PressAt(float x, float y)
        {
            touch.pos = ScreenOf(x, y);
            UICamera.lastWorldPosition = new Vector3(x, y, 0f);
            window.gameObject.SendMessage("OnPress", true);
        }

        void DragTo(float x, float y)
        {
            touch.pos = ScreenOf(x, y);
            window.gameObject.SendMessage("OnDrag", Vector2.zero);
        }

        Vector3 at { get { return window.cachedTransform.localPosition; } }

        [Test]
        public void TheFirstStepOfAPressNeverMovesAndLaterOnesLandOnWholeUnits()
        {
            drag.restrictToBounds = true;
            PressAt(0f, 0f);
            DragTo(30.4f, 10.2f);
            Assert.AreEqual(Vector3.zero, at);
            DragTo(40.7f, 20.2f);
            Assert.AreEqual(new Vector3(10f, 10f, 0f), at, "whole units under a panel");
        }

        [Test]
        public void ScaleOneZeroZeroMovesAlongXOnly()
        {
            drag.dragMovement = new Vector3(1f, 0f, 0f);
            PressAt(0f, 0f);
            DragTo(0f, 0f);
            DragTo(25f, 30f);
            Assert.AreEqual(new Vector3(25f, 0f, 0f), at);
        }

        [Test]
        public void WithASpringTheWindowLeavesTheRegionWhileDraggedAndSpringsBack()
        {
            drag.restrictToBounds = true;
            PressAt(0f, 0f);
            DragTo(0f, 0f);
            DragTo(200f, 0f);
            Assert.AreEqual(200f, at.x, "no limit while pressed");
            window.gameObject.SendMessage("OnPress", false);
            SpringPosition spring = window.GetComponent<SpringPosition>();
            Assert.IsNotNull(spring);
            Assert.AreEqual(new Vector3(130f, 0f, 0f), spring.target);
        }

        [Test]
        public void WithPlainMomentumTheWindowStopsAtTheEdge()
        {
            drag.restrictToBounds = true;
            drag.dragEffect = UIDragObject.DragEffect.Momentum;
            PressAt(0f, 0f);
            DragTo(0f, 0f);
            DragTo(200f, 0f);
            Assert.AreEqual(130f, at.x);
        }

        [Test]
        public void ASecondFingerCannotDragTheWindow()
        {
            PressAt(0f, 0f);
            DragTo(0f, 0f);
            UICamera.currentTouchID = 2;
            DragTo(50f, 0f);
            Assert.AreEqual(Vector3.zero, at);
        }
    }

    [TestFixture]
    public class DraggableCameraTests : ControlFixture
    {
        [Test]
        public void WithoutItsContentTheCameraSaysSoAndSwitchesOff()
        {
            GameObject go = Make("viewer");
            go.AddComponent<Camera>();
            UIDraggableCamera dc = Add<UIDraggableCamera>(go);
            string[] errors = Errors(() => Frames(1));
            Assert.AreEqual(new[] { "viewer: a draggable camera needs the root of the content it moves over (boundsRoot); it is switched off" }, errors);
            Assert.IsFalse(dc.enabled);
        }

        [Test]
        public void TheFirstDragAfterAPressNeverMovesTheCamera()
        {
            GameObject content = Make("content");
            MakeWidget(content, "page", 2000, 2000);
            Camera cam = MakeCamera();
            UIDraggableCamera dc = Add<UIDraggableCamera>(cam.gameObject);
            dc.boundsRoot = content.transform;
            UICamera.currentTouch = new UICamera.MouseOrTouch();
            Frames(1);
            Vector3 start = cam.transform.localPosition;
            dc.Press(true);
            dc.Drag(new Vector2(30f, 0f));
            Assert.AreEqual(start, cam.transform.localPosition);
            dc.Drag(new Vector2(30f, 10f));
            Assert.AreEqual(start + new Vector3(-30f, -10f, 0f), cam.transform.localPosition, "the view follows the finger the other way");
        }
    }
}

using NUnit.Framework;
using VuzerAroved;

namespace WidgetsControlsTests
{
    [TestFixture]
    public class DragResizeTests : ControlFixture
    {
        UIWidget target;
        GameObject handle;
        UICamera.MouseOrTouch touch;

        // A 200 x 200 widget centred on the origin and a bottom-right handle.
        [SetUp]
        public void MakeWidget()
        {
            target = MakeWidget(Make("window"), "body", 200, 200);
            handle = Make("handle");
            UIDragResize resize = Add<UIDragResize>(handle);
            resize.target = target;
            UICamera.currentCamera = MakeCamera();
            touch = new UICamera.MouseOrTouch();
            UICamera.currentTouch = touch;
        }

        void DragFromCornerTo(float x, float y)
        {
            touch.pos = ScreenOf(100f, -100f);
            handle.SendMessage("OnDragStart");
            touch.pos = ScreenOf(x, y);
            handle.SendMessage("OnDrag", Vector2.zero);
            handle.SendMessage("OnDragEnd");
        }

        Vector3 TopLeft { get { return target.worldCorners[1]; } }

        [TestCase(160f, -140f, 260, 240)]
        [TestCase(-100f, 100f, 100, 100)]
        public void TheTopLeftCornerStaysAndTheMinimumHolds(float x, float y, int width, int height)
        {
            Vector3 topLeft = TopLeft;
            DragFromCornerTo(x, y);
            Assert.AreEqual(new[] { width, height }, new[] { target.width, target.height });
            Assert.AreEqual(topLeft.x, TopLeft.x, 1e-3f);
            Assert.AreEqual(topLeft.y, TopLeft.y, 1e-3f);
        }

        [Test]
        public void EachStepResizesFromTheStartNotFromTheLastStep()
        {
            touch.pos = ScreenOf(100f, -100f);
            handle.SendMessage("OnDragStart");
            touch.pos = ScreenOf(120f, -100f);
            handle.SendMessage("OnDrag", Vector2.zero);
            handle.SendMessage("OnDrag", Vector2.zero);
            Assert.AreEqual(220, target.width);
        }
    }
}

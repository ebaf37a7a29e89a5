using NUnit.Framework;
using VuzerAroved;

namespace WidgetsControlsTests
{
    [TestFixture]
    public class CenterOnChildTests : ControlFixture
    {
        UIScrollView view;
        GameObject items;

        // A 300-unit window over five items 100 apart, at x 0 to 400 or y 0 to -400.
        void MakeList(UIScrollView.Movement movement)
        {
            GameObject go = Make("list");
            go.SetActive(false);
            UIPanel panel = Add<UIPanel>(go);
            panel.clipping = UIPanel.Clipping.SoftClip;
            panel.baseClipRegion = new Vector4(0f, 0f, 300f, 300f);
            view = Add<UIScrollView>(go);
            view.movement = movement;
            items = Child(go, "items");
            for (int i = 0; i < 5; ++i)
                Child(items, "item" + i).transform.localPosition = (movement == UIScrollView.Movement.Vertical)
                    ? new Vector3(0f, i * -100f, 0f) : new Vector3(i * 100f, 0f, 0f);
            go.SetActive(true);
            Frames(1);
        }

        UICenterOnChild AddCenter()
        {
            UICenterOnChild center = Add<UICenterOnChild>(items);
            Frames(1);
            return center;
        }

        SpringPanel Spring { get { return view.GetComponent<SpringPanel>(); } }

        [Test]
        public void TheNearestChildIsCentredOnItsAxisOnly()
        {
            MakeList(UIScrollView.Movement.Horizontal);
            view.transform.localPosition = new Vector3(-140f, 0f, 0f);
            view.panel.clipOffset = new Vector2(140f, 0f);
            UICenterOnChild center = AddCenter();
            Assert.AreEqual("item1", center.centeredObject.name);
            Assert.AreEqual(new Vector3(-100f, 0f, 0f), Spring.target, "y never changes on a horizontal list");
            Assert.AreEqual(8f, Spring.strength);
        }

        [Test]
        public void AFlickCentresWhereTheMomentumWouldHaveCarriedTheContent()
        {
            MakeList(UIScrollView.Movement.Horizontal);
            UICenterOnChild center = AddCenter();
            Assert.AreEqual("item0", center.centeredObject.name);
            view.currentMomentum = new Vector3(-10f, 0f, 0f);
            center.Recenter();
            Assert.AreNotEqual("item0", center.centeredObject.name, "a leftward flick looks ahead to the right");
            Assert.AreEqual(Vector3.zero, view.currentMomentum, "the momentum is spent on the decision");
        }

        [TestCase(-150f, "item3")]
        [TestCase(150f, "item1")]
        [TestCase(50f, "item2")]
        public void ALongSwipePagesToTheNeighbour(float swipe, string centred)
        {
            MakeList(UIScrollView.Movement.Horizontal);
            view.transform.localPosition = new Vector3(-200f, 0f, 0f);
            view.panel.clipOffset = new Vector2(200f, 0f);
            UICenterOnChild center = AddCenter();
            center.pageThreshold = 100f;
            Assert.AreEqual("item2", center.centeredObject.name);
            UICamera.currentTouch = new UICamera.MouseOrTouch();
            UICamera.currentTouch.totalDelta = new Vector2(swipe, 0f);
            center.Recenter();
            Assert.AreEqual(centred, center.centeredObject.name);
        }

        [Test]
        public void InactiveChildrenAreNeverNearestAndWithNoneActiveNothingMoves()
        {
            MakeList(UIScrollView.Movement.Horizontal);
            items.transform.GetChild(0).gameObject.SetActive(false);
            GameObject reported = items;
            UICenterOnChild center = AddCenter();
            center.onCenter = go => reported = go;
            center.Recenter();
            Assert.AreEqual("item1", center.centeredObject.name);
            for (int i = 1; i < 5; ++i)
                items.transform.GetChild(i).gameObject.SetActive(false);
            center.Recenter();
            Assert.IsNull(center.centeredObject);
            Assert.IsNull(reported);
        }

        [Test]
        public void WithoutAScrollViewAboveItWarnsAndSwitchesOff()
        {
            GameObject go = Make("alone");
            UICenterOnChild center = null;
            string[] errors = Errors(() => center = Add<UICenterOnChild>(go));
            Assert.AreEqual(new[] { "UICenterOnChild needs a UIScrollView among its parents to centre on a child; it is switched off" }, errors);
            Assert.IsFalse(center.enabled);
        }

        [Test]
        public void AClickWithoutACentringComponentSpringsTheClippingPanel()
        {
            MakeList(UIScrollView.Movement.Vertical);
            GameObject item = items.transform.GetChild(3).gameObject;
            Add<UICenterOnClick>(item);
            item.SendMessage("OnClick");
            Assert.IsNotNull(Spring);
            Assert.AreEqual(6f, Spring.strength);
            Assert.AreEqual(new Vector3(0f, 300f, 0f), Spring.target, "x stays on a vertical list");
        }

        [Test]
        public void AClickUnderADisabledCentringComponentDoesNothing()
        {
            MakeList(UIScrollView.Movement.Horizontal);
            UICenterOnChild center = AddCenter();
            center.enabled = false;
            Spring.enabled = false;
            GameObject item = items.transform.GetChild(3).gameObject;
            Add<UICenterOnClick>(item);
            item.SendMessage("OnClick");
            Assert.IsFalse(Spring.enabled);
        }
    }
}

using System.Linq;
using NUnit.Framework;
using VuzerAroved;

namespace WidgetsControlsTests
{
    [TestFixture]
    public class WrapContentTests : ControlFixture
    {
        UIScrollView view;
        UIWrapContent wrap;

        // Five items 100 apart under a 300-unit window whose centre sits on the middle item.
        void MakeList(UIScrollView.Movement movement, int itemSize)
        {
            GameObject go = Make("list");
            go.SetActive(false);
            UIPanel panel = Add<UIPanel>(go);
            panel.clipping = UIPanel.Clipping.SoftClip;
            panel.clipSoftness = Vector2.zero;
            bool vertical = movement == UIScrollView.Movement.Vertical;
            panel.baseClipRegion = vertical ? new Vector4(0f, -200f, 100f, 300f) : new Vector4(200f, 0f, 300f, 100f);
            view = Add<UIScrollView>(go);
            view.movement = movement;
            GameObject content = Child(go, "content");
            wrap = Add<UIWrapContent>(content);
            wrap.itemSize = itemSize;
            wrap.cullItems = false;
            for (int i = 0; i < 5; ++i)
                Child(content, "item" + i).transform.localPosition = vertical ? new Vector3(0f, -i, 0f) : new Vector3(i, 0f, 0f);
            go.SetActive(true);
        }

        string[] Names()
        {
            Transform t = wrap.transform;
            return Enumerable.Range(0, t.childCount).Select(i => t.GetChild(i).name).OrderBy(n => n).ToArray();
        }

        [Test]
        public void AVerticalWrapperStopsAtItsLimitsAndThenRestrictsTheView()
        {
            MakeList(UIScrollView.Movement.Vertical, 100);
            wrap.minRealIndex = -9;
            wrap.maxRealIndex = 0;
            int[] initialised = new int[5];
            wrap.onInitializeItem = (go, wrapIndex, realIndex) => ++initialised[wrapIndex];
            Frames(1);
            Assert.AreEqual(new[] { 1, 1, 1, 1, 1 }, initialised, "the first wrap fills every item");
            Assert.IsFalse(view.restrictToBounds);
            view.MoveRelative(new Vector3(0f, 200f, 0f));
            Assert.AreEqual(new[] { "-5", "-6", "item2", "item3", "item4" }, Names());
            Assert.IsFalse(view.restrictToBounds, "every move was allowed");
            view.MoveRelative(new Vector3(0f, 500f, 0f));
            Assert.AreEqual(new[] { "-5", "-6", "-7", "-8", "-9" }, Names());
            Assert.IsTrue(view.restrictToBounds, "two items had to stay");
        }

        // Neither axis is the wrapper's: the items stay where they were put and the view keeps
        // its restriction as it moves.
        [Test]
        public void UnderAViewScrollingBothWaysTheWrapperLeavesItemsAndRestrictionAlone()
        {
            MakeList(UIScrollView.Movement.Both, 100);
            view.restrictToBounds = true;
            Frames(1);
            view.MoveRelative(new Vector3(0f, 500f, 0f));
            Assert.IsTrue(view.restrictToBounds);
            Assert.AreEqual(new[] { "item0", "item1", "item2", "item3", "item4" }, Names());
        }

        [Test]
        public void AWrapperUnderAPanelWithoutAScrollViewDoesNothing()
        {
            GameObject go = Make("bare");
            go.SetActive(false);
            Add<UIPanel>(go);
            GameObject content = Child(go, "content");
            wrap = Add<UIWrapContent>(content);
            Child(content, "item0").transform.localPosition = new Vector3(0f, -7f, 0f);
            string[] errors = Errors(() =>
            {
                go.SetActive(true);
                Frames(1);
            });
            Assert.IsEmpty(errors);
            Assert.DoesNotThrow(() => wrap.WrapContent());
            Assert.AreEqual(new Vector3(0f, -7f, 0f), content.transform.GetChild(0).localPosition);
        }

        [Test]
        public void AHorizontalWrapperStopsAtItsLimitsWithoutTouchingTheRestriction()
        {
            MakeList(UIScrollView.Movement.Horizontal, 100);
            wrap.minRealIndex = 0;
            wrap.maxRealIndex = 5;
            Frames(1);
            view.restrictToBounds = false;
            view.MoveRelative(new Vector3(-700f, 0f, 0f));
            Assert.AreEqual(new[] { "5", "item1", "item2", "item3", "item4" }, Names());
            Assert.IsFalse(view.restrictToBounds);
        }

        // With the window centred on the first item, the last two can move nowhere inside the
        // limits: they stay below the window and are switched off, unless a finger holds one.
        [Test]
        public void ItemsFarOutsideTheWindowAreSwitchedOffUnlessPressed()
        {
            MakeList(UIScrollView.Movement.Vertical, 100);
            view.panel.baseClipRegion = new Vector4(0f, 0f, 100f, 300f);
            wrap.minRealIndex = -9;
            wrap.maxRealIndex = 0;
            wrap.cullItems = true;
            GameObject held = wrap.transform.Find("item4").gameObject;
            UICamera.GetMouse(0).pressed = held;
            try
            {
                Frames(1);
            }
            finally
            {
                UICamera.GetMouse(0).pressed = null;
            }
            bool[] active = Enumerable.Range(0, 5).Select(i => wrap.transform.Find("item" + i).gameObject.activeSelf).ToArray();
            Assert.AreEqual(new[] { true, true, true, false, true }, active);
        }

        [Test]
        public void AnItemSizeOfZeroWrapsNothingAndSaysSoOnce()
        {
            MakeList(UIScrollView.Movement.Vertical, 0);
            string[] errors = Errors(() =>
            {
                Frames(1);
                view.MoveRelative(new Vector3(0f, 700f, 0f));
            });
            Assert.AreEqual(new[] { "Items of list/content cannot wrap: their size is 0, and it must be above 0" }, errors);
            Assert.AreEqual(new[] { "item0", "item1", "item2", "item3", "item4" }, Names());
        }
    }
}

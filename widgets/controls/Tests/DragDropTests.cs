using System.Linq;
using NUnit.Framework;
using VuzerAroved;

namespace WidgetsControlsTests
{
    [TestFixture]
    public class DragDropTests : ControlFixture
    {
        UICamera.MouseOrTouch touch;
        Transform list;
        Transform flight;
        Transform box;
        UIDragDropItem item;

        // A list of two items, a drag root above everything and a container with a child slot.
        [SetUp]
        public void MakeScene()
        {
            touch = new UICamera.MouseOrTouch();
            UICamera.currentTouch = touch;
            UICamera.currentTouchID = 1;
            UICamera.hoveredObject = null;
            list = Make("list").transform;
            flight = Make("flight").transform;
            Add<UIDragDropRoot>(flight.gameObject);
            box = Make("box").transform;
            Add<UIDragDropContainer>(box.gameObject);
            Child(box.gameObject, "slot");
            item = MakeItem("item");
            MakeItem("other");
            Frames(1);
        }

        UIDragDropItem MakeItem(string name)
        {
            GameObject go = Child(list.gameObject, name);
            go.AddComponent<BoxCollider>();
            return Add<UIDragDropItem>(go);
        }

        void Press(UIDragDropItem target)
        {
            target.gameObject.SendMessage("OnPress", true);
        }

        void StartDrag(UIDragDropItem target, Vector2 totalDelta)
        {
            touch.totalDelta = totalDelta;
            touch.dragged = target.gameObject;
            target.gameObject.SendMessage("OnDragStart");
        }

        void DropOn(GameObject target, GameObject surface)
        {
            UICamera.hoveredObject = surface;
            target.SendMessage("OnDragEnd");
        }

        [Test]
        public void AnItemFliesUnderTheDragRootAndSettlesInTheContainer()
        {
            Press(item);
            StartDrag(item, new Vector2(12f, 0f));
            Assert.AreSame(flight, item.transform.parent);
            Assert.IsFalse(item.GetComponent<Collider>().enabled, "it lets touches through while carried");
            item.gameObject.SendMessage("OnDrag", new Vector2(5f, 3f));
            Assert.AreEqual(new Vector3(5f, 3f, 0f), item.transform.localPosition);
            DropOn(item.gameObject, box.Find("slot").gameObject);
            Assert.AreSame(box, item.transform.parent, "the search goes up from the slot");
            Assert.IsTrue(item.GetComponent<Collider>().enabled);
        }

        [Test]
        public void ADropOutsideAnyContainerReturnsTheItem()
        {
            Press(item);
            StartDrag(item, new Vector2(12f, 0f));
            DropOn(item.gameObject, null);
            Assert.AreSame(list, item.transform.parent);
        }

        [TestCase(UIDragDropItem.Restriction.Horizontal, 3f, 12f, false)]
        [TestCase(UIDragDropItem.Restriction.Horizontal, 12f, 12f, true)]
        [TestCase(UIDragDropItem.Restriction.Vertical, 12f, 3f, false)]
        [TestCase(UIDragDropItem.Restriction.None, 0f, 12f, true)]
        public void TheRestrictionDecidesWhetherASwipeLiftsTheItem(UIDragDropItem.Restriction restriction, float x, float y, bool lifts)
        {
            item.restriction = restriction;
            Press(item);
            StartDrag(item, new Vector2(x, y));
            Assert.AreEqual(lifts ? flight : list, item.transform.parent);
        }

        [TestCase(25, false)]
        [TestCase(51, true)]
        public void PressAndHoldLiftsOnlyAfterTheDelay(int frames, bool lifts)
        {
            item.restriction = UIDragDropItem.Restriction.PressAndHold;
            Press(item);
            Frames(frames);
            StartDrag(item, new Vector2(12f, 0f));
            Assert.AreEqual(lifts ? flight : list, item.transform.parent, "held " + frames * FrameSeconds + " s");
        }

        [Test]
        public void ACopyIsCarriedAndGoesAwayOnRelease()
        {
            item.cloneWhenDragged = true;
            Press(item);
            StartDrag(item, new Vector2(12f, 0f));
            GameObject copy = touch.dragged;
            Assert.AreNotSame(item.gameObject, copy);
            Assert.AreSame(flight, copy.transform.parent);
            Assert.AreSame(list, item.transform.parent, "the item stays in its list");
            DropOn(copy, box.gameObject);
            Frames(1);
            Assert.IsTrue(copy == null, "the copy is destroyed");
            Assert.AreEqual(new[] { "item", "other" }, Enumerable.Range(0, list.childCount).Select(i => list.GetChild(i).name).ToArray());
        }

        [Test]
        public void ASecondFingerCannotMoveOrDropTheItem()
        {
            Press(item);
            StartDrag(item, new Vector2(12f, 0f));
            UICamera.currentTouchID = 2;
            item.gameObject.SendMessage("OnDrag", new Vector2(5f, 3f));
            DropOn(item.gameObject, box.gameObject);
            Assert.AreEqual(Vector3.zero, item.transform.localPosition);
            Assert.AreSame(flight, item.transform.parent);
        }

        [Test]
        public void TheGridItLandsInLaysOutAgain()
        {
            UIGrid grid = Add<UIGrid>(box.gameObject);
            Frames(1);
            Assert.IsFalse(grid.enabled);
            Press(item);
            StartDrag(item, new Vector2(12f, 0f));
            DropOn(item.gameObject, box.gameObject);
            Assert.IsTrue(grid.enabled, "asked to reposition");
            Frames(1);
            Assert.AreEqual(new Vector3(200f, 0f, 0f), item.transform.localPosition, "after the slot");
        }
    }
}

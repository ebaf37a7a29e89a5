using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace WidgetsControlsTests
{
    [TestFixture]
    public class KeyNavigationTests : ControlFixture
    {
        [SetUp]
        public void MakeCameraForSelections()
        {
            MakeEventCamera();
        }

        UIKeyNavigation MakeKey(string name, float x, float y)
        {
            GameObject go = Make(name);
            go.transform.position = new Vector3(x, y, 0f);
            return Add<UIKeyNavigation>(go);
        }

        static GameObject Pressing(UIKeyNavigation from, KeyCode key)
        {
            UICamera.selectedObject = null;
            from.SendMessage("OnKey", key);
            Frames(1);
            return UICamera.selectedObject;
        }

        [TearDown]
        public void Deselect()
        {
            UICamera.selectedObject = null;
            Frames(1);
        }

        [Test]
        public void TheRightArrowSkipsADisabledButton()
        {
            UIKeyNavigation left = MakeKey("left", 0f, 0f);
            UIKeyNavigation middle = MakeKey("middle", 100f, 0f);
            MakeKey("right", 200f, 0f);
            Assert.AreEqual("middle", left.GetRight().name);
            middle.gameObject.AddComponent<BoxCollider>().enabled = false;
            Add<UIButton>(middle.gameObject);
            Assert.AreEqual("right", left.GetRight().name);
        }

        [TestCase(100f, 100f, "diagonal")]
        [TestCase(100f, 104f, null)]
        public void ACandidateMustLieWithin45Degrees(float x, float y, string found)
        {
            UIKeyNavigation from = MakeKey("from", 0f, 0f);
            MakeKey("diagonal", x, y);
            GameObject right = from.GetRight();
            Assert.AreEqual(found, right == null ? null : right.name);
        }

        [Test]
        public void OnEqualDistancesTheLaterEnabledWins()
        {
            UIKeyNavigation from = MakeKey("from", 0f, 0f);
            MakeKey("above", 100f, 10f);
            MakeKey("below", 100f, -10f);
            Assert.AreEqual("below", from.GetRight().name);
        }

        [Test]
        public void AnExplicitNavigationWithAnInactiveNeighbourFindsNothing()
        {
            UIKeyNavigation from = MakeKey("from", 0f, 0f);
            MakeKey("near", -100f, 0f);
            from.constraint = UIKeyNavigation.Constraint.Explicit;
            from.onLeft = Make("gone");
            from.onLeft.SetActive(false);
            Assert.IsNull(Pressing(from, KeyCode.LeftArrow));
        }

        [Test]
        public void TabWalksRightThenDownAndShiftTabLeftFirst()
        {
            UIKeyNavigation from = MakeKey("from", 0f, 0f);
            MakeKey("down", 0f, -100f);
            MakeKey("left", -100f, 0f);
            Assert.AreEqual("down", Pressing(from, KeyCode.Tab).name, "nothing on the right");
            Engine.SetKey((int)KeyCode.LeftShift, true);
            Frames(1);
            try
            {
                Assert.AreEqual("left", Pressing(from, KeyCode.Tab).name);
            }
            finally
            {
                Engine.SetKey((int)KeyCode.LeftShift, false);
            }
        }

        [Test]
        public void OlderNeighbourReferencesMoveIntoTheNavigationOnce()
        {
            GameObject go = Make("old");
            go.SetActive(false);
            UIButtonKeys keys = Add<UIButtonKeys>(go);
            UIButtonKeys next = Add<UIButtonKeys>(Make("next"));
            keys.selectOnRight = next;
            go.SetActive(true);
            Assert.AreSame(next.gameObject, keys.onRight);
            Assert.IsNull(keys.selectOnRight);
        }
    }
}

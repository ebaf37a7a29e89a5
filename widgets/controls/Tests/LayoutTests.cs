using System.Globalization;
using System.Linq;
using System.Threading;
using NUnit.Framework;
using VuzerAroved;

namespace WidgetsControlsTests
{
    [TestFixture]
    public class LayoutTests : ControlFixture
    {
        CultureInfo culture;

        // Name sorting follows the culture: the tests fix it.
        [SetUp]
        public void FixCulture()
        {
            culture = Thread.CurrentThread.CurrentCulture;
            Thread.CurrentThread.CurrentCulture = CultureInfo.InvariantCulture;
        }

        [TearDown]
        public void RestoreCulture()
        {
            Thread.CurrentThread.CurrentCulture = culture;
        }

        UIGrid MakeGrid(UIGrid.Arrangement arrangement, int lineLength, UIWidget.Pivot pivot, params string[] names)
        {
            GameObject go = Make("grid");
            go.SetActive(false);
            UIGrid grid = Add<UIGrid>(go);
            grid.arrangement = arrangement;
            grid.lineLength = lineLength;
            grid.cellWidth = 100f;
            grid.cellHeight = 50f;
            grid.pivot = pivot;
            foreach (string name in names)
                Child(go, name).transform.localPosition = new Vector3(7f, 7f, 3f);
            go.SetActive(true);
            return grid;
        }

        static Vector2[] Positions(Component layout)
        {
            Transform t = layout.transform;
            return Enumerable.Range(0, t.childCount).Select(i => (Vector2)t.GetChild(i).localPosition).ToArray();
        }

        static readonly string[] Five = { "a", "b", "c", "d", "e" };

        public static object[] GridCases =
        {
            new object[] { UIGrid.Arrangement.Horizontal, 2, UIWidget.Pivot.TopLeft, new[] { 0f, 0f, 100f, 0f, 0f, -50f, 100f, -50f, 0f, -100f } },
            new object[] { UIGrid.Arrangement.Horizontal, 2, UIWidget.Pivot.Center, new[] { -50f, 50f, 50f, 50f, -50f, 0f, 50f, 0f, -50f, -50f } },
            new object[] { UIGrid.Arrangement.Horizontal, 0, UIWidget.Pivot.TopLeft, new[] { 0f, 0f, 100f, 0f, 200f, 0f, 300f, 0f, 400f, 0f } },
            new object[] { UIGrid.Arrangement.Vertical, 2, UIWidget.Pivot.TopLeft, new[] { 0f, 0f, 0f, -50f, 100f, 0f, 100f, -50f, 200f, 0f } },
            new object[] { UIGrid.Arrangement.Vertical, 2, UIWidget.Pivot.BottomRight, new[] { -200f, 50f, -200f, 0f, -100f, 50f, -100f, 0f, 0f, 50f } },
        };

        [TestCaseSource("GridCases")]
        public void AGridPutsFiveChildrenInItsCells(UIGrid.Arrangement arrangement, int lineLength, UIWidget.Pivot pivot, float[] xy)
        {
            UIGrid grid = MakeGrid(arrangement, lineLength, pivot, Five);
            Frames(1);
            Vector2[] expected = Enumerable.Range(0, 5).Select(i => new Vector2(xy[2 * i], xy[2 * i + 1])).ToArray();
            Assert.AreEqual(expected, Positions(grid));
            Assert.AreEqual(3f, grid.transform.GetChild(0).localPosition.z, "the depth stays");
            Assert.IsFalse(grid.enabled, "a grid switches off after its layout");
        }

        [Test]
        public void GetChildAnswersNullOutsideTheChildList()
        {
            UIGrid grid = MakeGrid(UIGrid.Arrangement.Horizontal, 0, UIWidget.Pivot.TopLeft, "b", "a");
            grid.sorting = UIGrid.Sorting.ByName;
            Assert.AreEqual("a", grid.GetChild(0).name);
            Assert.AreEqual("b", grid.GetChild(1).name);
            foreach (int index in new[] { -1, int.MinValue, 2, int.MaxValue })
                Assert.IsNull(grid.GetChild(index), "index " + index);
        }

        [Test]
        public void NameSortingComparesText()
        {
            UIGrid grid = MakeGrid(UIGrid.Arrangement.Horizontal, 0, UIWidget.Pivot.TopLeft, "item2", "item10", "item1");
            grid.sorting = UIGrid.Sorting.ByName;
            Assert.AreEqual(new[] { "item1", "item10", "item2" }, grid.GetChildList().Select(t => t.name).ToArray());
            Frames(1);
            Assert.AreEqual(100f, grid.transform.Find("item10").localPosition.x);
        }

        [Test]
        public void InactiveChildrenAreLeftOutButShiftedWithTheBlock()
        {
            UIGrid grid = MakeGrid(UIGrid.Arrangement.Horizontal, 0, UIWidget.Pivot.Center, "a", "b", "c");
            grid.transform.Find("b").gameObject.SetActive(false);
            Frames(1);
            Assert.AreEqual(new[] { "a", "c" }, grid.GetChildList().Select(t => t.name).ToArray());
            Assert.AreEqual(100f - 50f, grid.transform.Find("c").localPosition.x);
            Assert.AreEqual(7f - 50f, grid.transform.Find("b").localPosition.x, "left out of the layout, moved by the pivot");
        }

        [Test]
        public void TheFirstLayoutNeverAnimatesButAddingAChildDoes()
        {
            UIGrid grid = MakeGrid(UIGrid.Arrangement.Horizontal, 0, UIWidget.Pivot.TopLeft, "a", "b");
            grid.animateMoves = true;
            Frames(1);
            Assert.AreEqual(new[] { new Vector2(0f, 0f), new Vector2(100f, 0f) }, Positions(grid));
            Assert.IsNull(grid.transform.Find("b").GetComponent<SpringPosition>());
            GameObject c = Make("c");
            grid.AddChild(c.transform);
            Assert.AreSame(grid.transform, c.transform.parent);
            SpringPosition spring = c.GetComponent<SpringPosition>();
            Assert.IsNotNull(spring, "a spring carries the new child");
            Assert.AreEqual(new Vector3(200f, 0f, 0f), spring.target);
            Assert.AreEqual(15f, spring.strength);
            Assert.IsTrue(spring.ignoreTimeScale);
        }

        [Test]
        public void RemovingAChildClosesTheGapAndLeavesItsParent()
        {
            UIGrid grid = MakeGrid(UIGrid.Arrangement.Horizontal, 0, UIWidget.Pivot.TopLeft, "a", "b", "c");
            Frames(1);
            Transform b = grid.transform.Find("b");
            Assert.IsTrue(grid.RemoveChild(b));
            Assert.AreEqual(100f, grid.transform.Find("c").localPosition.x);
            Assert.AreSame(grid.transform, b.parent);
            Assert.IsFalse(grid.RemoveChild(Make("stranger").transform));
            Assert.AreEqual(1, grid.GetIndex(b), "still a child, it is back in the next layout");
        }

        [Test]
        public void ARepositionRequestLaysOutInTheNextFrame()
        {
            UIGrid grid = MakeGrid(UIGrid.Arrangement.Horizontal, 0, UIWidget.Pivot.TopLeft, "a");
            int layouts = 0;
            grid.onReposition = () => ++layouts;
            Frames(1);
            Child(grid.gameObject, "b");
            grid.repositionNow = true;
            Assert.IsTrue(grid.enabled);
            Frames(1);
            Assert.AreEqual(100f, grid.transform.Find("b").localPosition.x);
            Assert.AreEqual(2, layouts);
        }

        [Test]
        public void ATableAlignsAColumnsLeftmostExtentAtThePadding()
        {
            GameObject go = Make("table");
            go.SetActive(false);
            UITable table = Add<UITable>(go);
            table.columns = 1;
            table.cellPadding = new Vector2(5f, 5f);
            MakeWidget(Child(go, "narrow"), "w", 50, 20);
            MakeWidget(Child(go, "wide"), "w", 80, 30);
            go.SetActive(true);
            Frames(1);
            Assert.AreEqual(45f, go.transform.Find("narrow").localPosition.x);
            Assert.AreEqual(45f, go.transform.Find("wide").localPosition.x);
            Assert.AreEqual(-15f, go.transform.Find("narrow").localPosition.y, "centred in its row below the top padding");
            Assert.AreEqual(-(5f + 20f + 5f) - 5f - 15f, go.transform.Find("wide").localPosition.y, "below the first row and its padding");
        }
    }
}

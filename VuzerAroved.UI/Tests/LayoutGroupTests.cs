using System.Collections.Generic;
using NUnit.Framework;
using VuzerAroved;
using VuzerAroved.UI;
using NAssert = NUnit.Framework.Assert;

namespace VuzerArovedUITests
{
    // Rows, columns and grids laid out by the immediate layout pass; positions are read as the
    // child's inset from the group's left and top edges.
    [TestFixture]
    public class LayoutGroupTests : UIFixture
    {
        RectTransform Group<T>(Vector2 size) where T : LayoutGroup
        {
            GameObject gameObject = MakeObject(typeof(T).Name);
            gameObject.AddComponent<T>();
            RectTransform rect = (RectTransform)gameObject.transform;
            rect.sizeDelta = size;
            return rect;
        }

        RectTransform Child(RectTransform group, float min, float preferred, float flexible = -1)
        {
            GameObject gameObject = MakeObject("child" + group.childCount, group);
            LayoutElement element = gameObject.AddComponent<LayoutElement>();
            element.minWidth = min;
            element.preferredWidth = preferred;
            element.flexibleWidth = flexible;
            element.minHeight = min;
            element.preferredHeight = preferred;
            element.flexibleHeight = flexible;
            return (RectTransform)gameObject.transform;
        }

        static float Left(RectTransform child)
        {
            RectTransform parent = (RectTransform)child.parent;
            return child.localPosition.x + child.rect.xMin - parent.rect.xMin;
        }

        static float Top(RectTransform child)
        {
            RectTransform parent = (RectTransform)child.parent;
            return parent.rect.yMax - (child.localPosition.y + child.rect.yMax);
        }

        static void Layout(RectTransform group)
        {
            LayoutRebuilder.ForceRebuildLayoutImmediate(group);
        }

        // Width 300, two children of min 50 and preferred 100, centred: each child's start and width.
        [TestCase(300f, false, TextAnchor.MiddleCenter, 50f, 100f, 150f, 100f, TestName = "surplus aligned: the pair starts at 50")]
        [TestCase(300f, false, TextAnchor.UpperRight, 100f, 100f, 200f, 100f)]
        [TestCase(300f, true, TextAnchor.MiddleCenter, 0f, 150f, 150f, 150f, TestName = "force expand shares the surplus")]
        [TestCase(150f, false, TextAnchor.MiddleCenter, 0f, 75f, 75f, 75f, TestName = "short space: halfway from preferred to min")]
        [TestCase(60f, false, TextAnchor.UpperLeft, 0f, 50f, 50f, 50f, TestName = "below the minimums the run overflows")]
        public void ARowSharesItsWidth(float width, bool forceExpand, TextAnchor alignment, float left0, float width0, float left1, float width1)
        {
            RectTransform group = Group<HorizontalLayoutGroup>(new Vector2(width, 40));
            HorizontalLayoutGroup row = group.GetComponent<HorizontalLayoutGroup>();
            row.childForceExpandWidth = forceExpand;
            row.childForceExpandHeight = false;
            row.childAlignment = alignment;
            RectTransform a = Child(group, 50, 100);
            RectTransform b = Child(group, 50, 100);
            Layout(group);
            NAssert.AreEqual(left0, Left(a), 1e-3f);
            NAssert.AreEqual(width0, a.rect.width, 1e-3f);
            NAssert.AreEqual(left1, Left(b), 1e-3f);
            NAssert.AreEqual(width1, b.rect.width, 1e-3f);
            NAssert.AreEqual(100, row.minWidth, 1e-3f);
            NAssert.AreEqual(200, row.preferredWidth, 1e-3f);
        }

        // Padding and spacing on the main axis, the cross axis aligned child by child.
        [Test]
        public void OnlyAGroupWithoutAGroupAboveIsARoot()
        {
            RectTransform outer = Group<HorizontalLayoutGroup>(new Vector2(100, 100));
            GameObject inner = MakeObject("inner", outer);
            VerticalLayoutGroup column = inner.AddComponent<VerticalLayoutGroup>();
            GameObject plain = MakeObject("plain", inner.transform);
            GameObject below = MakeObject("below", plain.transform);
            GridLayoutGroup grid = below.AddComponent<GridLayoutGroup>();
            NAssert.IsTrue(outer.GetComponent<HorizontalLayoutGroup>().isRootLayoutGroup);
            NAssert.IsFalse(column.isRootLayoutGroup);
            NAssert.IsTrue(grid.isRootLayoutGroup, "its parent holds no group");
        }

        [Test]
        public void AColumnAddsPaddingAndSpacing()
        {
            RectTransform group = Group<VerticalLayoutGroup>(new Vector2(100, 300));
            VerticalLayoutGroup column = group.GetComponent<VerticalLayoutGroup>();
            column.padding = new RectOffset(4, 6, 10, 20);
            column.spacing = 5;
            column.childForceExpandHeight = false;
            column.childForceExpandWidth = false;
            column.childAlignment = TextAnchor.UpperCenter;
            RectTransform a = Child(group, 20, 40);
            RectTransform b = Child(group, 20, 60);
            Layout(group);
            NAssert.AreEqual(10, Top(a), 1e-3f);
            NAssert.AreEqual(40, a.rect.height, 1e-3f);
            NAssert.AreEqual(55, Top(b), 1e-3f);
            NAssert.AreEqual(60, b.rect.height, 1e-3f);
            NAssert.AreEqual(4 + (90 - 40) * 0.5f, Left(a), 1e-3f, "centred in the padded width");
            NAssert.AreEqual(40, a.rect.width, 1e-3f);
            NAssert.AreEqual(10 + 20 + 40 + 5 + 60, column.preferredHeight, 1e-3f);
            NAssert.AreEqual(70, column.preferredWidth, 1e-3f, "the widest child and the padding");
        }

        // Inactive children and those only ignoring elements speak for take no space.
        [Test]
        public void IgnoredAndInactiveChildrenTakeNoSpace()
        {
            RectTransform group = Group<HorizontalLayoutGroup>(new Vector2(300, 40));
            HorizontalLayoutGroup row = group.GetComponent<HorizontalLayoutGroup>();
            row.childForceExpandWidth = false;
            RectTransform ignored = Child(group, 50, 100);
            LayoutElement ignoring = ignored.GetComponent<LayoutElement>();
            ignoring.ignoreLayout = true;
            ignoring.enabled = false;
            ignored.sizeDelta = new Vector2(7, 7);
            RectTransform inactive = Child(group, 50, 100);
            inactive.gameObject.SetActive(false);
            RectTransform mixed = Child(group, 50, 100);
            mixed.GetComponent<LayoutElement>().ignoreLayout = true;
            mixed.gameObject.AddComponent<LayoutElement>();
            RectTransform plain = Child(group, 50, 100);
            Layout(group);
            NAssert.AreEqual(new Vector2(7, 7), ignored.sizeDelta, "left alone");
            NAssert.AreEqual(0, Left(mixed), 1e-3f, "one element that does not ignore is enough");
            NAssert.AreEqual(100, Left(plain), 1e-3f);
            NAssert.AreEqual(200, row.preferredWidth, 1e-3f, "two children counted");
        }

        // 7 cells of 100 in 300 x 300: 3 x 3 with one in the last line. Cell (column, row) per child.
        [TestCase(GridLayoutGroup.Corner.UpperLeft, GridLayoutGroup.Axis.Horizontal, new[] { 0, 0, 1, 0, 2, 0, 0, 1, 1, 1, 2, 1, 0, 2 })]
        [TestCase(GridLayoutGroup.Corner.LowerRight, GridLayoutGroup.Axis.Horizontal, new[] { 2, 2, 1, 2, 0, 2, 2, 1, 1, 1, 0, 1, 2, 0 }, TestName = "from the lower right child 0 is bottom right")]
        [TestCase(GridLayoutGroup.Corner.UpperLeft, GridLayoutGroup.Axis.Vertical, new[] { 0, 0, 0, 1, 0, 2, 1, 0, 1, 1, 1, 2, 2, 0 })]
        public void AFlexibleGridFillsFromItsCorner(GridLayoutGroup.Corner corner, GridLayoutGroup.Axis axis, int[] cells)
        {
            RectTransform group = Group<GridLayoutGroup>(new Vector2(300, 300));
            GridLayoutGroup grid = group.GetComponent<GridLayoutGroup>();
            grid.startCorner = corner;
            grid.startAxis = axis;
            List<RectTransform> children = new List<RectTransform>();
            for (int i = 0; i < 7; i++)
                children.Add((RectTransform)MakeObject("cell" + i, group).transform);
            Layout(group);
            for (int i = 0; i < 7; i++)
            {
                NAssert.AreEqual(new Vector2(100, 100), children[i].rect.size);
                NAssert.AreEqual(100 * cells[2 * i], Left(children[i]), 1e-3f, "column of child " + i);
                NAssert.AreEqual(100 * cells[2 * i + 1], Top(children[i]), 1e-3f, "row of child " + i);
            }
            NAssert.AreEqual(300, grid.preferredWidth, 1e-3f, "ceil(sqrt(7)) columns");
            NAssert.AreEqual(300, grid.minHeight, 1e-3f, "three rows at the current width");
        }

        // Exact fits make no extra line: 6 in 3 columns are 2 rows; 6 in 3 rows are 2 columns.
        [TestCase(GridLayoutGroup.Constraint.FixedColumnCount, 300f, 200f)]
        [TestCase(GridLayoutGroup.Constraint.FixedRowCount, 200f, 300f)]
        public void AFixedGridCountsItsLines(GridLayoutGroup.Constraint constraint, float width, float height)
        {
            RectTransform group = Group<GridLayoutGroup>(new Vector2(600, 600));
            GridLayoutGroup grid = group.GetComponent<GridLayoutGroup>();
            grid.constraint = constraint;
            grid.constraintCount = 3;
            List<RectTransform> children = new List<RectTransform>();
            for (int i = 0; i < 6; i++)
                children.Add((RectTransform)MakeObject("cell" + i, group).transform);
            Layout(group);
            NAssert.AreEqual(width, grid.preferredWidth, 1e-3f);
            NAssert.AreEqual(height, grid.preferredHeight, 1e-3f);
            float right = 0, bottom = 0;
            foreach (RectTransform child in children)
            {
                right = Mathf.Max(right, Left(child) + 100);
                bottom = Mathf.Max(bottom, Top(child) + 100);
            }
            NAssert.AreEqual(width, right, 1e-3f, "placed as counted");
            NAssert.AreEqual(height, bottom, 1e-3f);
        }

        [TestCase(0, 1)]
        [TestCase(-5, 1)]
        [TestCase(4, 4)]
        public void AConstraintCountIsAtLeastOne(int set, int stored)
        {
            GridLayoutGroup grid = Group<GridLayoutGroup>(new Vector2(100, 100)).GetComponent<GridLayoutGroup>();
            grid.constraintCount = set;
            NAssert.AreEqual(stored, grid.constraintCount);
        }

        // A cell plus spacing of zero or less fits every cell in one row, for the height the grid
        // asks for as for its placement; nothing divides by the step.
        [TestCase(0f, 0f)]
        [TestCase(10f, -10f)]
        [TestCase(10f, -30f)]
        public void AGridStepOfZeroOrLessIsOneRow(float cellWidth, float spacingX)
        {
            RectTransform group = Group<GridLayoutGroup>(new Vector2(300, 300));
            GridLayoutGroup grid = group.GetComponent<GridLayoutGroup>();
            grid.cellSize = new Vector2(cellWidth, 50);
            grid.spacing = new Vector2(spacingX, 0);
            for (int i = 0; i < 5; i++)
                MakeObject("cell" + i, group);
            Layout(group);
            NAssert.AreEqual(50, grid.minHeight, 1e-3f, "one row of cells");
            NAssert.AreEqual(50, grid.preferredHeight, 1e-3f);
            for (int i = 0; i < 5; i++)
                NAssert.AreEqual(0, Top((RectTransform)group.GetChild(i)), 1e-3f, "child " + i + " in the first row");
        }

        // A group drives its children until it is disabled, then marks its layout once more.
        [Test]
        public void DisablingReleasesTheChildren()
        {
            RectTransform group = Group<HorizontalLayoutGroup>(new Vector2(300, 40));
            RectTransform child = Child(group, 50, 100);
            Layout(group);
            NAssert.AreEqual(300, child.rect.width, 1e-3f, "force expand by default");
            group.GetComponent<HorizontalLayoutGroup>().enabled = false;
            Layout(group);
            child.sizeDelta = new Vector2(20, 20);
            Layout(group);
            NAssert.AreEqual(20, child.rect.width, 1e-3f, "no longer driven");
        }
    }
}

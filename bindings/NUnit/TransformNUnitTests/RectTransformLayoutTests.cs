using System;
using System.Collections.Generic;
using NUnit.Framework;
using VuzerAroved;

namespace DerudTesting.Transforms
{
    // The script-side layout of rect transforms (offsets, corners, insets, sizes, the parent
    // rectangle), the flips and plane projections of RectTransformUtility, and the engine's
    // reapply-driven-properties event.
    [TestFixture]
    public class RectTransformLayoutTests : TransformFixture
    {
        RectTransform MakeLaidOut(string name, Vector2 pivot)
        {
            RectTransform rect = MakeRect(name);
            rect.anchorMin = new Vector2(0.25f, 0.25f);
            rect.anchorMax = new Vector2(0.75f, 0.75f);
            rect.anchoredPosition = new Vector2(10.0f, -4.0f);
            rect.sizeDelta = new Vector2(40.0f, 30.0f);
            rect.pivot = pivot;
            return rect;
        }

        [TestCase(0.0f, 0.0f)]
        [TestCase(0.5f, 0.5f)]
        [TestCase(1.0f, 0.25f)]
        public void OffsetsAreTheCornersRelativeToTheAnchors(float pivotX, float pivotY)
        {
            RectTransform rect = MakeLaidOut("ui", new Vector2(pivotX, pivotY));
            Vector2 p = new Vector2(pivotX, pivotY);
            AreNear(new Vector2(10.0f, -4.0f) - Vector2.Scale(new Vector2(40.0f, 30.0f), p), rect.offsetMin, "offsetMin");
            AreNear(new Vector2(10.0f, -4.0f) + Vector2.Scale(new Vector2(40.0f, 30.0f), Vector2.one - p), rect.offsetMax, "offsetMax");
        }

        [Test]
        public void SettingAnOffsetToItsValueChangesNothing()
        {
            RectTransform rect = MakeLaidOut("ui", new Vector2(0.3f, 0.6f));
            rect.offsetMin = rect.offsetMin;
            rect.offsetMax = rect.offsetMax;
            AreNear(new Vector2(10.0f, -4.0f), rect.anchoredPosition, "anchoredPosition");
            AreNear(new Vector2(40.0f, 30.0f), rect.sizeDelta, "sizeDelta");
        }

        [Test]
        public void WithPivotZeroOffsetMinMovesThePositionAndShrinksTheSize()
        {
            RectTransform rect = MakeLaidOut("ui", Vector2.zero);
            Vector2 change = new Vector2(5.0f, -2.0f);
            Vector2 offsetMax = rect.offsetMax;
            rect.offsetMin = rect.offsetMin + change;
            AreNear(new Vector2(15.0f, -6.0f), rect.anchoredPosition, "anchoredPosition");
            AreNear(new Vector2(35.0f, 32.0f), rect.sizeDelta, "sizeDelta");
            AreNear(offsetMax, rect.offsetMax, "the other corner stays");
        }

        [Test]
        public void OffsetMaxMovesOnlyTheUpperCorner()
        {
            RectTransform rect = MakeLaidOut("ui", new Vector2(0.5f, 0.5f));
            Vector2 offsetMin = rect.offsetMin;
            rect.offsetMax = rect.offsetMax + new Vector2(8.0f, 6.0f);
            AreNear(new Vector2(48.0f, 36.0f), rect.sizeDelta, "sizeDelta");
            AreNear(new Vector2(14.0f, -1.0f), rect.anchoredPosition, "anchoredPosition");
            AreNear(offsetMin, rect.offsetMin, "the other corner stays");
        }

        [Test]
        public void AnchoredPosition3DCarriesTheLocalDepth()
        {
            RectTransform rect = MakeLaidOut("ui", Vector2.zero);
            rect.anchoredPosition3D = new Vector3(3.0f, 4.0f, -7.0f);
            AreNear(new Vector2(3.0f, 4.0f), rect.anchoredPosition, "anchoredPosition");
            Assert.AreEqual(-7.0f, rect.localPosition.z, kTolerance);
            AreNear(new Vector3(3.0f, 4.0f, -7.0f), rect.anchoredPosition3D, "read back");
        }

        [Test]
        public void CornersGoLowerLeftUpperLeftUpperRightLowerRight()
        {
            RectTransform rect = MakeRect("ui");
            rect.sizeDelta = new Vector2(100.0f, 50.0f);
            rect.pivot = new Vector2(0.5f, 0.5f);
            rect.position = new Vector3(1000.0f, 0.0f, 5.0f);
            Vector3[] corners = new Vector3[5];
            corners[4] = new Vector3(9, 9, 9);
            rect.GetLocalCorners(corners);
            AreNear(new Vector3(-50, -25, 0), corners[0], "local 0");
            AreNear(new Vector3(-50, 25, 0), corners[1], "local 1");
            AreNear(new Vector3(50, 25, 0), corners[2], "local 2");
            AreNear(new Vector3(50, -25, 0), corners[3], "local 3");
            AreNear(new Vector3(9, 9, 9), corners[4], "the fifth is left alone");
            rect.GetWorldCorners(corners);
            AreNear(new Vector3(950, -25, 5), corners[0], "world 0");
            AreNear(new Vector3(1050, 25, 5), corners[2], "world 2");
        }

        // (array length): null and short arrays log and write nothing.
        [TestCase(-1)]
        [TestCase(3)]
        public void ShortCornerArraysAreRefused(int length)
        {
            RectTransform rect = MakeRect("ui");
            rect.sizeDelta = new Vector2(10.0f, 10.0f);
            Vector3[] corners = length < 0 ? null : new Vector3[length];
            Engine.BeginLogCapture();
            rect.GetLocalCorners(corners);
            rect.GetWorldCorners(corners);
            Engine.EndLogCapture();
            Assert.AreEqual(2, Engine.LogEntryCount());
            StringAssert.Contains("GetLocalCorners", Engine.LogEntryMessage(0));
            StringAssert.Contains("GetWorldCorners", Engine.LogEntryMessage(1));
            if (corners != null)
                CollectionAssert.AreEqual(new Vector3[length], corners);
        }

        // (edge, anchor x or y, sizeDelta, anchoredPosition) with inset 10, size 100, pivot 0.5;
        // an edge outside 0..3 acts as left.
        [TestCase(RectTransform.Edge.Right, 0, 1.0f, -60.0f)]
        [TestCase(RectTransform.Edge.Left, 0, 0.0f, 60.0f)]
        [TestCase(RectTransform.Edge.Top, 1, 1.0f, -60.0f)]
        [TestCase(RectTransform.Edge.Bottom, 1, 0.0f, 60.0f)]
        [TestCase((RectTransform.Edge)7, 0, 0.0f, 60.0f)]
        public void InsetAndSizeFromAParentEdge(RectTransform.Edge edge, int axis, float anchor, float position)
        {
            RectTransform rect = MakeLaidOut("ui", new Vector2(0.5f, 0.5f));
            rect.SetInsetAndSizeFromParentEdge(edge, 10.0f, 100.0f);
            Assert.AreEqual(anchor, rect.anchorMin[axis], "anchorMin");
            Assert.AreEqual(anchor, rect.anchorMax[axis], "anchorMax");
            Assert.AreEqual(100.0f, rect.sizeDelta[axis], kTolerance, "sizeDelta");
            Assert.AreEqual(position, rect.anchoredPosition[axis], kTolerance, "anchoredPosition");
            int other = 1 - axis;
            Assert.AreEqual(0.25f, rect.anchorMin[other], "the other axis keeps its anchors");
            Assert.AreEqual(other == 0 ? 40.0f : 30.0f, rect.sizeDelta[other], "and its size");
        }

        [Test]
        public void SizeWithCurrentAnchorsSubtractsTheAnchoredShareOfTheParent()
        {
            RectTransform parent = MakeRect("parent");
            parent.anchorMin = Vector2.zero;
            parent.anchorMax = Vector2.zero;
            parent.sizeDelta = new Vector2(200.0f, 80.0f);
            RectTransform child = MakeRect("child");
            child.SetParent(parent, false);
            child.anchorMin = new Vector2(0.25f, 0.0f);
            child.anchorMax = new Vector2(0.75f, 1.0f);
            child.sizeDelta = new Vector2(1.0f, 2.0f);
            child.SetSizeWithCurrentAnchors(RectTransform.Axis.Horizontal, 50.0f);
            AreNear(new Vector2(-50.0f, 2.0f), child.sizeDelta, "under a 200 wide parent");

            RectTransform root = MakeRect("root");
            root.anchorMin = new Vector2(0.25f, 0.0f);
            root.anchorMax = new Vector2(0.75f, 1.0f);
            root.SetSizeWithCurrentAnchors(RectTransform.Axis.Horizontal, 50.0f);
            Assert.AreEqual(50.0f, root.sizeDelta.x, "no parent rectangle");
            Assert.Throws<IndexOutOfRangeException>(() => root.SetSizeWithCurrentAnchors((RectTransform.Axis)2, 1.0f));
        }

        [Test]
        public void FlipOnAnAxisKeepingPositionsTurnsOnlyThePivot()
        {
            RectTransform rect = MakeLaidOut("ui", new Vector2(0.25f, 0.5f));
            RectTransformUtility.FlipLayoutOnAxis(rect, 0, true, false);
            AreNear(new Vector2(0.75f, 0.5f), rect.pivot, "pivot");
            AreNear(new Vector2(0.25f, 0.25f), rect.anchorMin, "anchorMin");
            AreNear(new Vector2(10.0f, -4.0f), rect.anchoredPosition, "anchoredPosition");
        }

        [Test]
        public void FlipOnAnAxisMirrorsPivotPositionAndAnchors()
        {
            RectTransform rect = MakeRect("ui");
            rect.pivot = new Vector2(0.25f, 0.5f);
            rect.anchorMin = new Vector2(0.0f, 0.0f);
            rect.anchorMax = new Vector2(0.5f, 1.0f);
            rect.anchoredPosition = new Vector2(10.0f, 5.0f);
            RectTransformUtility.FlipLayoutOnAxis(rect, 0, false, false);
            AreNear(new Vector2(0.75f, 0.5f), rect.pivot, "pivot");
            AreNear(new Vector2(0.5f, 0.0f), rect.anchorMin, "anchorMin");
            AreNear(new Vector2(1.0f, 1.0f), rect.anchorMax, "anchorMax");
            AreNear(new Vector2(-10.0f, 5.0f), rect.anchoredPosition, "anchoredPosition");
            Assert.Throws<IndexOutOfRangeException>(() => RectTransformUtility.FlipLayoutOnAxis(rect, 2, true, false));
        }

        [Test]
        public void RecursiveFlipsMoveChildrenAlways()
        {
            RectTransform parent = MakeLaidOut("parent", new Vector2(0.25f, 0.5f));
            RectTransform child = MakeLaidOut("child", new Vector2(0.25f, 0.5f));
            child.SetParent(parent, false);
            RectTransformUtility.FlipLayoutOnAxis(parent, 0, true, true);
            AreNear(new Vector2(-10.0f, -4.0f), child.anchoredPosition, "children flip without keeping positions");
            AreNear(new Vector2(10.0f, -4.0f), parent.anchoredPosition, "the root keeps its position");

            RectTransformUtility.FlipLayoutAxes(parent, true, true);
            AreNear(new Vector2(-4.0f, -10.0f), child.anchoredPosition, "child axes swapped");
            AreNear(new Vector2(30.0f, 40.0f), parent.sizeDelta, "root size swapped");
            AreNear(new Vector2(10.0f, -4.0f), parent.anchoredPosition, "root position kept");
        }

        [Test]
        public void FlipAxesKeepingPositionsSwapsOnlyPivotAndSize()
        {
            RectTransform rect = MakeLaidOut("ui", new Vector2(0.1f, 0.9f));
            rect.anchorMax = new Vector2(0.75f, 0.5f);
            RectTransformUtility.FlipLayoutAxes(rect, true, false);
            AreNear(new Vector2(0.9f, 0.1f), rect.pivot, "pivot");
            AreNear(new Vector2(30.0f, 40.0f), rect.sizeDelta, "sizeDelta");
            AreNear(new Vector2(10.0f, -4.0f), rect.anchoredPosition, "anchoredPosition");
            AreNear(new Vector2(0.75f, 0.5f), rect.anchorMax, "anchorMax");
            RectTransformUtility.FlipLayoutAxes(rect, false, false);
            AreNear(new Vector2(-4.0f, 10.0f), rect.anchoredPosition, "anchoredPosition swapped");
            AreNear(new Vector2(0.5f, 0.75f), rect.anchorMax, "anchorMax swapped");
            RectTransformUtility.FlipLayoutAxes(null, false, true);
        }

        // (rectangle z, hit): the camera-less ray starts at z -100 along +z, and only a plane
        // in front of its origin is met.
        [TestCase(0.0f, true)]
        [TestCase(50.0f, true)]
        [TestCase(-100.0f, false)]
        [TestCase(-150.0f, false)]
        public void ScreenPointsProjectOntoTheRectanglePlane(float z, bool hit)
        {
            RectTransform rect = MakeRect("ui");
            rect.position = new Vector3(0.0f, 0.0f, z);
            Vector2 local;
            Assert.AreEqual(hit, RectTransformUtility.ScreenPointToLocalPointInRectangle(rect, new Vector2(30.0f, -12.0f), null, out local));
            AreNear(hit ? new Vector2(30.0f, -12.0f) : Vector2.zero, local, "local point");
        }

        [Test]
        public void BoundsOfATransformWithoutRectanglesAreEmptyAtZero()
        {
            Transform plain = Make("plain");
            Bounds bounds = RectTransformUtility.CalculateRelativeRectTransformBounds(plain);
            AreNear(Vector3.zero, bounds.center, "center");
            AreNear(Vector3.zero, bounds.size, "size");
        }

        [Test]
        public void BoundsCoverTheChildRectanglesInTheRootSpace()
        {
            RectTransform root = MakeRect("root");
            root.sizeDelta = new Vector2(10.0f, 10.0f);
            root.position = new Vector3(100.0f, 0.0f, 0.0f);
            RectTransform child = MakeRect("child");
            child.SetParent(root, false);
            child.sizeDelta = new Vector2(40.0f, 20.0f);
            child.anchoredPosition = new Vector2(30.0f, 0.0f);
            Bounds bounds = RectTransformUtility.CalculateRelativeRectTransformBounds(root);
            AreNear(new Vector3(22.5f, 0.0f, 0.0f), bounds.center, "center");
            AreNear(new Vector3(55.0f, 20.0f, 0.0f), bounds.size, "size: the root and its child");
        }

        [Test]
        public void DeactivatingARectTransformAsksToReapplyDrivenProperties()
        {
            RectTransform rect = MakeRect("ui");
            List<RectTransform> heard = new List<RectTransform>();
            RectTransform.ReapplyDrivenProperties handler = r => heard.Add(r);
            RectTransform.reapplyDrivenProperties += handler;
            try
            {
                rect.gameObject.SetActive(false);
            }
            finally
            {
                RectTransform.reapplyDrivenProperties -= handler;
            }
            CollectionAssert.AreEqual(new[] { rect }, heard);
        }
    }
}

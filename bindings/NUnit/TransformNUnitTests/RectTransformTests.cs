using System;
using System.Reflection;
using NUnit.Framework;
using VuzerAroved;

namespace DerudTesting.Transforms
{
    // The layout values of rect transforms, their rectangle, and the parent property's warning.
    [TestFixture]
    public class RectTransformTests : TransformFixture
    {
        const string kWarningFragment = "SetParent(parent, false)";

        [Test]
        public void AGameObjectWithARectTransformWrapsAsRectTransform()
        {
            RectTransform rect = MakeRect("ui");
            Assert.IsInstanceOf<RectTransform>(Engine.TransformOfGameObject(Engine.GameObjectOfTransform(rect)));
        }

        [Test]
        public void LayoutValuesReadBackAsSet()
        {
            RectTransform rect = MakeRect("ui");
            rect.anchorMin = new Vector2(0.1f, 0.2f);
            rect.anchorMax = new Vector2(0.7f, 0.9f);
            rect.anchoredPosition = new Vector2(12, -3);
            rect.sizeDelta = new Vector2(40, 20);
            rect.pivot = new Vector2(0, 1);
            AreNear(new Vector2(0.1f, 0.2f), rect.anchorMin, "anchorMin");
            AreNear(new Vector2(0.7f, 0.9f), rect.anchorMax, "anchorMax");
            AreNear(new Vector2(12, -3), rect.anchoredPosition, "anchoredPosition");
            AreNear(new Vector2(40, 20), rect.sizeDelta, "sizeDelta");
            AreNear(new Vector2(0, 1), rect.pivot, "pivot");
        }

        [TestCase(0.5f, 0.5f, -50f, -25f)]
        [TestCase(0f, 0f, 0f, 0f)]
        [TestCase(1f, 0f, -100f, 0f)]
        public void TheRectangleIsTheSizeAroundThePivot(float pivotX, float pivotY, float x, float y)
        {
            RectTransform rect = MakeRect("ui");
            // A root has no parent rectangle: the size delta alone is the size.
            rect.anchorMin = Vector2.zero;
            rect.anchorMax = Vector2.zero;
            rect.sizeDelta = new Vector2(100, 50);
            rect.pivot = new Vector2(pivotX, pivotY);
            Rect r = rect.rect;
            Assert.AreEqual(x, r.x, kTolerance, "x");
            Assert.AreEqual(y, r.y, kTolerance, "y");
            Assert.AreEqual(100, r.width, kTolerance, "width");
            Assert.AreEqual(50, r.height, kTolerance, "height");
        }

        [Test]
        public void AnchoredPositionMovesTheLocalPositionUnderAParentRectangle()
        {
            RectTransform parent = MakeRect("panel");
            parent.sizeDelta = new Vector2(200, 100);
            RectTransform child = MakeRect("button");
            child.SetParent(parent, false);
            child.anchorMin = new Vector2(0.5f, 0.5f);
            child.anchorMax = new Vector2(0.5f, 0.5f);
            child.anchoredPosition = new Vector2(10, 5);
            AreNear(new Vector3(10, 5, 0), child.localPosition, "pivot placed at the anchors plus the offset");
        }

        // The player keeps no driven values; a tracker records nothing and raises nothing, even
        // for null arguments.
        [Test]
        public void DrivenValuesAreNotStoredInThePlayer()
        {
            RectTransform rect = MakeRect("ui");
            rect.drivenByObject = Make("driver");
            rect.drivenProperties = DrivenTransformProperties.AnchoredPosition | DrivenTransformProperties.SizeDelta;
            Assert.IsNull(rect.drivenByObject);
            Assert.AreEqual(DrivenTransformProperties.None, rect.drivenProperties);
            rect.drivenByObject = null;

            DrivenRectTransformTracker tracker = new DrivenRectTransformTracker();
            tracker.Add(rect, rect, (DrivenTransformProperties)0x3F06);
            tracker.Add(null, null, DrivenTransformProperties.All);
            tracker.Clear();
            Assert.AreEqual(DrivenTransformProperties.None, rect.drivenProperties);
        }

        [Test]
        public void SettingParentOnARectTransformWarnsEveryTimeAndStillReparents()
        {
            RectTransform parent = MakeRect("panel");
            RectTransform child = MakeRect("button");
            Engine.StartTransformLogRecord();
            child.parent = parent;
            Assert.AreEqual(parent, child.parent);
            child.parent = null;
            Assert.IsNull(child.parent);
            Assert.AreEqual(2, Engine.TransformLogCount(kWarningFragment), "one warning per assignment");

            child.SetParent(parent, false);
            Make("plain").parent = parent;
            Assert.AreEqual(2, Engine.TransformLogCount(kWarningFragment), "SetParent and plain transforms do not warn");
        }

        [Test]
        public void ADestroyedRectTransformRaisesAnEmptyNullReference()
        {
            RectTransform rect = MakeRect("ui");
            Destroy(rect);
            Action[] members =
            {
                () => rect.anchorMin = Vector2.one,
                () => rect.anchorMax.GetHashCode(),
                () => rect.rect.GetHashCode(),
                () => rect.pivot = Vector2.one,
                () => rect.sizeDelta.GetHashCode(),
                () => rect.anchoredPosition = Vector2.zero,
                () => rect.position.GetHashCode(),
            };
            foreach (Action member in members)
                Assert.AreEqual("", Assert.Throws<NullReferenceException>(() => member()).Message);
        }
    }
}

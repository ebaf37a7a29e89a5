using System.Collections.Generic;
using NUnit.Framework;
using VuzerAroved;
using VuzerAroved.UI;
using NAssert = NUnit.Framework.Assert;

namespace VuzerArovedUITests
{
    // Layout components that journal what the layout pass asks of them.
    public abstract class JournalingBehaviour : UIBehaviour
    {
        public static readonly List<string> journal = new List<string>();

        protected void Note(string what)
        {
            journal.Add(name + ":" + what);
        }
    }

    public class TestGroup : JournalingBehaviour, ILayoutGroup, ILayoutElement
    {
        public void SetLayoutHorizontal() { Note("set h"); }
        public void SetLayoutVertical() { Note("set v"); }
        public void CalculateLayoutInputHorizontal() { Note("calc h"); }
        public void CalculateLayoutInputVertical() { Note("calc v"); }
        public float minWidth { get { return -1; } }
        public float preferredWidth { get { return -1; } }
        public float flexibleWidth { get { return -1; } }
        public float minHeight { get { return -1; } }
        public float preferredHeight { get { return -1; } }
        public float flexibleHeight { get { return -1; } }
        public int layoutPriority { get { return 0; } }
    }

    public class TestFitter : JournalingBehaviour, ILayoutSelfController
    {
        public void SetLayoutHorizontal() { Note("fit h"); }
        public void SetLayoutVertical() { Note("fit v"); }
    }

    // A layout element of priority 0 with set sizes.
    public class TestSizes : UIBehaviour, ILayoutElement
    {
        public float min = -1;
        public float preferred = -1;

        public void CalculateLayoutInputHorizontal() { }
        public void CalculateLayoutInputVertical() { }
        public float minWidth { get { return min; } }
        public float preferredWidth { get { return preferred; } }
        public float flexibleWidth { get { return -1; } }
        public float minHeight { get { return min; } }
        public float preferredHeight { get { return preferred; } }
        public float flexibleHeight { get { return -1; } }
        public int layoutPriority { get { return 0; } }
    }

    [TestFixture]
    public class LayoutTests : UIFixture
    {
        [SetUp]
        public void ClearJournal()
        {
            JournalingBehaviour.journal.Clear();
        }

        static RectTransform Rect(GameObject gameObject)
        {
            return (RectTransform)gameObject.transform;
        }

        [Test]
        public void NestedGroupsQueueTheOuterRootOnce()
        {
            GameObject outer = MakeObject("outer");
            outer.AddComponent<TestGroup>();
            GameObject inner = MakeObject("inner", outer.transform);
            inner.AddComponent<TestGroup>();
            GameObject leaf = MakeObject("leaf", inner.transform);
            Canvas.ForceUpdateCanvases();
            JournalingBehaviour.journal.Clear();

            LayoutRebuilder.MarkLayoutForRebuild(Rect(leaf));
            LayoutRebuilder.MarkLayoutForRebuild(Rect(leaf));
            LayoutRebuilder.MarkLayoutForRebuild(Rect(inner));
            Canvas.ForceUpdateCanvases();
            CollectionAssert.AreEqual(new[] { "inner:calc h", "outer:calc h", "outer:set h", "inner:set h",
                                              "inner:calc v", "outer:calc v", "outer:set v", "inner:set v" },
                                      JournalingBehaviour.journal, "one rebuild of the outer root, children first bottom-up");
        }

        [Test]
        public void NoControllerQueuesNothing()
        {
            GameObject lone = MakeObject("lone");
            GameObject child = MakeObject("child", lone.transform);
            child.AddComponent<TestGroup>();
            Canvas.ForceUpdateCanvases();
            JournalingBehaviour.journal.Clear();
            LayoutRebuilder.MarkLayoutForRebuild(Rect(lone));
            Canvas.ForceUpdateCanvases();
            CollectionAssert.IsEmpty(JournalingBehaviour.journal);
        }

        [Test]
        public void TheBottomUpWalkStopsWithoutAnElementAndSelfControllersGoFirst()
        {
            GameObject root = MakeObject("root");
            root.AddComponent<TestGroup>();
            root.AddComponent<TestFitter>();
            GameObject plain = MakeObject("plain", root.transform);
            GameObject below = MakeObject("below", plain.transform);
            below.AddComponent<TestGroup>();
            JournalingBehaviour.journal.Clear();
            LayoutRebuilder.ForceRebuildLayoutImmediate(Rect(root));
            CollectionAssert.AreEqual(new[] { "root:calc h", "root:fit h", "root:set h", "root:calc v", "root:fit v", "root:set v" },
                                      JournalingBehaviour.journal);
        }

        [Test]
        public void ForcingTheLayoutOfNoRootDoesNothing()
        {
            NAssert.DoesNotThrow(() => LayoutRebuilder.ForceRebuildLayoutImmediate(null));
        }

        [Test]
        public void PrioritiesAndPreferredNeverBelowMin()
        {
            GameObject sized = MakeObject("sized");
            LayoutElement element = sized.AddComponent<LayoutElement>();
            TestSizes low = sized.AddComponent<TestSizes>();
            low.preferred = 30;
            low.min = 50;
            NAssert.AreEqual(1, element.layoutPriority);
            NAssert.AreEqual(-1, element.preferredWidth, "a new element has no opinion");
            NAssert.AreEqual(-1, element.minHeight);
            NAssert.AreEqual(-1, element.flexibleWidth);
            NAssert.AreEqual(30, LayoutUtility.GetLayoutProperty(Rect(sized), e => e.preferredWidth, 0), "priority 1 says -1: priority 0 counts");
            NAssert.AreEqual(50, LayoutUtility.GetPreferredWidth(Rect(sized)), "never below min");
            element.preferredWidth = 20;
            NAssert.AreEqual(20, LayoutUtility.GetLayoutProperty(Rect(sized), e => e.preferredWidth, 0), "the higher priority wins");
            element.enabled = false;
            NAssert.AreEqual(30, LayoutUtility.GetLayoutProperty(Rect(sized), e => e.preferredWidth, 0), "disabled ones do not count");
            NAssert.AreEqual(0, LayoutUtility.GetFlexibleHeight(Rect(sized)), "nobody has an opinion");
            NAssert.AreEqual(0, LayoutUtility.GetMinWidth(null));
        }
    }
}

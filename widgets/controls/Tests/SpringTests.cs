using NUnit.Framework;
using VuzerAroved;

namespace WidgetsControlsTests
{
    // Counts the scroll-bar refreshes that recalculate the bounds.
    public class CountingScrollView : UIScrollView
    {
        public int refreshes;

        public override void UpdateScrollbars(bool recalculateBounds)
        {
            if (recalculateBounds)
                ++refreshes;
            base.UpdateScrollbars(recalculateBounds);
        }
    }

    [TestFixture]
    public class SpringTests : MotionFixture
    {
        [Test]
        public void ALocalSpringFromAHundredUnitsSnapsTheLastThirdOfAUnit()
        {
            GameObject go = Make("spring");
            SpringPosition spring = SpringPosition.Begin(go, new Vector3(100f, 0f, 0f), 10f);
            int arrivals = 0;
            object reported = null;
            spring.onFinished = () => { ++arrivals; reported = SpringPosition.current; };
            float closest = float.MaxValue;
            FramesUntil(() =>
            {
                if (spring.enabled)
                    closest = Mathf.Min(closest, 100f - go.transform.localPosition.x);
                return !spring.enabled;
            }, 2000, 0.02f, "the spring's arrival");
            Assert.AreEqual(100f, go.transform.localPosition.x, "the rest is snapped exactly");
            Assert.Greater(closest, 0.3162f, "no frame stops inside the threshold without snapping");
            Assert.AreEqual(1, arrivals);
            Assert.AreSame(spring, reported);
            Assert.IsNull(SpringPosition.current);
        }

        [Test]
        public void RetargetingAMovingSpringKeepsItsThreshold()
        {
            GameObject go = Make("spring");
            SpringPosition spring = SpringPosition.Begin(go, new Vector3(100f, 0f, 0f), 10f);
            Frames(3, 0.02f);
            Vector3 near = go.transform.localPosition + new Vector3(1f, 0f, 0f);
            SpringPosition.Begin(go, near, 10f);
            // The old threshold (0.32 units) is reached in a few frames; one measured from 1
            // unit away (0.0032 units) would take about thirty.
            int frames = FramesUntil(() => !spring.enabled, 60, 0.02f, "the arrival at the new target");
            Assert.Less(frames, 10);
            Assert.AreEqual(near, go.transform.localPosition);
        }

        [Test]
        public void ASpringAlreadyAtItsTargetArrivesOnTheFirstFrame()
        {
            GameObject go = Make("spring");
            go.transform.position = new Vector3(5f, 5f, 0f);
            SpringPosition spring = SpringPosition.Begin(go, new Vector3(5f, 5f, 0f), 10f);
            spring.worldSpace = true;
            Frame(0.02f);
            Assert.IsFalse(spring.enabled);
        }

        [Test]
        public void AThrowingArrivalHandlerLeavesNoCurrentAndStopsTheSpring()
        {
            GameObject go = Make("spring");
            SpringPosition spring = SpringPosition.Begin(go, Vector3.zero, 10f);
            FinishCounter counter = new FinishCounter { throwNext = true };
            spring.onFinished = counter.Heard;
            Errors(() => Frames(2, 0.02f));
            Assert.AreEqual(1, counter.calls, "reported once");
            Assert.IsNull(SpringPosition.current);
            Assert.IsFalse(spring.enabled);
        }
    
        [Test]
        public void ASpringInsideAScrollViewRefreshesItsBarsEveryFrameItMoves()
        {
            GameObject viewObject = Make("view");
            Add<UIPanel>(viewObject);
            CountingScrollView view = Add<CountingScrollView>(viewObject);
            GameObject item = Child(viewObject, "item");
            SpringPosition spring = SpringPosition.Begin(item, new Vector3(0f, 50f, 0f), 10f);
            spring.updateScrollView = true;
            Frame(0.02f);
            int before = view.refreshes;
            int frames = FramesUntil(() => !spring.enabled, 500, 0.02f, "the spring's arrival");
            Assert.AreEqual(before + frames, view.refreshes, "once a frame, the arrival frame included");
            Frames(2, 0.02f);
            Assert.AreEqual(before + frames, view.refreshes, "nothing after the arrival");
        }

        // A handler that moves or resizes the content on arrival is shown by the bars: the
        // arrival frame's refresh comes after it.
        [Test]
        public void TheArrivalFramesRefreshFollowsTheArrivalHandler()
        {
            GameObject viewObject = Make("view");
            Add<UIPanel>(viewObject);
            CountingScrollView view = Add<CountingScrollView>(viewObject);
            GameObject item = Child(viewObject, "item");
            SpringPosition spring = SpringPosition.Begin(item, new Vector3(0f, 50f, 0f), 10f);
            spring.updateScrollView = true;
            int seenByHandler = -1;
            spring.onFinished = () => seenByHandler = view.refreshes;
            FramesUntil(() => !spring.enabled, 500, 0.02f, "the spring's arrival");
            Assert.AreEqual(seenByHandler + 1, view.refreshes);
        }
    }
}

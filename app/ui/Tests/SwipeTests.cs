using System.Collections.Generic;
using AppUI;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace AppUiTests
{
    // Steps a swipe gesture with each frame's touches, as the gate screen does, and keeps the
    // first decided outcome.
    public class GestureDriver : RezuZarozuzer
    {
        public SwipeGesture gesture = new SwipeGesture();
        public ESwipeOutcome outcome;

        void Update()
        {
            if (outcome == ESwipeOutcome.Pending)
                outcome = gesture.Step(Input.touches, Time.time, Screen.height);
        }
    }

    // A screen 1000 pixels high, so a fraction of the height is a thousandth of the travel;
    // frames of 0.1 s on the manual clock.
    [TestFixture]
    public class SwipeTests
    {
        const float Frame = 0.1f;
        GameObject host;
        GestureDriver driver;

        [TestFixtureSetUp]
        public void StartEngine()
        {
            Engine.EnsureApplicationManagers();
            Engine.EnsureScreen();
            Engine.EnsureScriptAsset(typeof(GestureDriver));
            Engine.EnsureScriptAsset(typeof(SwipeDetector));
        }

        [SetUp]
        public void Make()
        {
            Engine.SetScreenSize(1600, 1000);
            host = Engine.CreateGameObject("gate");
            driver = (GestureDriver)Engine.AddScriptComponent(host, typeof(GestureDriver));
        }

        [TearDown]
        public void Destroy()
        {
            Engine.ClearTouches();
            Engine.DestroyImmediate(host.GetInstanceID());
            Engine.SetScreenSize(1024, 768);
        }

        struct T
        {
            public int id;
            public float x, y;
            public TouchPhase phase;
            public T(int id, float x, float y, TouchPhase phase) { this.id = id; this.x = x; this.y = y; this.phase = phase; }
        }

        static void Touches(params T[] touches)
        {
            Engine.ClearTouches();
            foreach (T touch in touches)
                Engine.AddTouch(touch.id, touch.x, touch.y, (int)touch.phase, 1);
            Engine.StepTimeFrames(1, Frame);
            Engine.RunScriptFrames(1, Frame);
            Engine.ClearTouches();
        }

        void Require(int fingers, ESwipeDirection direction)
        {
            driver.gesture.requiredFingerCount = fingers;
            driver.gesture.requiredDirection = direction;
        }

        [Test]
        public void OneFingerLeftByMoreThanTheMinimumPassesWhileStillMoving()
        {
            Require(1, ESwipeDirection.Left);
            Touches(new T(1, 800f, 500f, TouchPhase.Began));
            Assert.AreEqual(ESwipeOutcome.Pending, driver.outcome);
            Touches(new T(1, 490f, 500f, TouchPhase.Moved));
            Assert.AreEqual(ESwipeOutcome.Success, driver.outcome);
            CollectionAssert.IsEmpty(driver.gesture.TrackedFingers, "a decided attempt clears its records");
        }

        [Test]
        public void ASecondFingerFailsTheAttemptAtItsTouchDown()
        {
            Require(1, ESwipeDirection.Left);
            Touches(new T(1, 800f, 500f, TouchPhase.Began));
            Touches(new T(1, 790f, 500f, TouchPhase.Moved), new T(2, 300f, 500f, TouchPhase.Began));
            Assert.AreEqual(ESwipeOutcome.Failure, driver.outcome);
        }

        [Test]
        public void TwoOfThreeRequiredFingersTimeOut()
        {
            Require(3, ESwipeDirection.Left);
            Touches(new T(1, 800f, 500f, TouchPhase.Began), new T(2, 800f, 600f, TouchPhase.Began));
            int frames = 0;
            while (driver.outcome == ESwipeOutcome.Pending && frames < 20)
            {
                Touches(new T(1, 400f, 500f, TouchPhase.Moved), new T(2, 400f, 600f, TouchPhase.Moved));
                frames++;
            }
            Assert.AreEqual(ESwipeOutcome.Failure, driver.outcome);
            Assert.That(frames, Is.InRange(9, 11), "the records time out one second after their touch-down");
        }

        // Exactly the minimum travel is no swipe; the finger then only times out.
        [TestCase(1, 800f, 500f, 500f, 500f, ESwipeDirection.Left, ESwipeOutcome.Pending)]
        [TestCase(2, 800f, 500f, 489f, 500f, ESwipeDirection.Left, ESwipeOutcome.Success)]
        [TestCase(3, 800f, 500f, 1150f, 500f, ESwipeDirection.Left, ESwipeOutcome.Failure)]
        [TestCase(4, 500f, 300f, 850f, 650f, ESwipeDirection.Up, ESwipeOutcome.Success)]
        [TestCase(5, 500f, 650f, 850f, 300f, ESwipeDirection.Down, ESwipeOutcome.Success)]
        public void OneFingerMoveIsJudged(int row, float x0, float y0, float x1, float y1, ESwipeDirection required, ESwipeOutcome expected)
        {
            Require(1, required);
            Touches(new T(1, x0, y0, TouchPhase.Began));
            Touches(new T(1, x1, y1, TouchPhase.Moved));
            Assert.AreEqual(expected, driver.outcome, "row " + row);
        }

        [TestCase(0f, 0f, ESwipeDirection.None)]
        [TestCase(1f, 0f, ESwipeDirection.Right)]
        [TestCase(-1f, 0f, ESwipeDirection.Left)]
        [TestCase(0f, 1f, ESwipeDirection.Up)]
        [TestCase(0f, -1f, ESwipeDirection.Down)]
        public void AnAxisVectorNamesItsDirection(float x, float y, ESwipeDirection expected)
        {
            Assert.AreEqual(expected, SwipeGesture.GetSwipeDirectionFromNormalizedV2(x, y));
        }

        // The detector: 300 pixels in 0.2 s is 1500 pixels a second; at 80 degrees it is up,
        // at 45 degrees between the tolerances, and 200 pixels is too short.
        [TestCase(300f, 80f, "up")]
        [TestCase(300f, 45f, "")]
        [TestCase(200f, 80f, "")]
        [TestCase(300f, -5f, "right")]
        public void TheDetectorRaisesAxisSwipesOnly(float distance, float degrees, string expected)
        {
            SwipeDetector detector = (SwipeDetector)Engine.AddScriptComponent(host, typeof(SwipeDetector));
            List<string> heard = new List<string>();
            detector.SwipedUp += () => heard.Add("up");
            detector.SwipedDown += () => heard.Add("down");
            detector.SwipedLeft += () => heard.Add("left");
            detector.SwipedRight += () => heard.Add("right");
            float radians = degrees * Mathf.Deg2Rad;
            Touches(new T(1, 500f, 300f, TouchPhase.Began));
            Touches(new T(1, 500f, 300f, TouchPhase.Moved));
            Touches(new T(1, 500f + distance * Mathf.Cos(radians), 300f + distance * Mathf.Sin(radians), TouchPhase.Ended));
            Assert.AreEqual(expected, string.Join(",", heard.ToArray()));
        }
    }
}

using App;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace AppUtilsTests
{
    [TestFixture]
    public class TimerUtilTests
    {
        GameObject holder;
        GameObject labelHolder;

        [SetUp]
        public void Managers() { Engine.EnsureApplicationManagers(); }

        [TearDown]
        public void DestroyHolder()
        {
            foreach (GameObject made in new[] { holder, labelHolder })
                if (made != null)
                    Engine.DestroyImmediate(made.GetInstanceID());
            holder = labelHolder = null;
        }

        // The engine's clock and the script components, a frame of `seconds` at a time.
        static void Frames(int count, float seconds)
        {
            for (int i = 0; i < count; i++)
            {
                Engine.StepTimeFrames(1, seconds);
                Engine.RunScriptFrames(1, seconds);
            }
        }

        TimerUtil MakeTimer(bool withLabel)
        {
            holder = Engine.CreateGameObject("timer");
            TimerUtil timer = (TimerUtil)Engine.AddScriptComponent(holder, typeof(TimerUtil));
            if (withLabel)
            {
                labelHolder = Engine.CreateGameObject("timer label");
                timer.label = (UILabel)Engine.AddScriptComponent(labelHolder, typeof(UILabel));
            }
            return timer;
        }

        // Frame times exact in binary, so the sums compare exactly (and below the engine's longest
        // frame, which it cuts a longer one to).
        [Test]
        public void ARunningTimerAddsEachFramesTimeAndShowsItsTotal()
        {
            TimerUtil timer = MakeTimer(true);
            timer.label.text = "idle";
            Frames(2, 0.25f);
            Assert.AreEqual(0f, timer.ElapsedTime, "a timer not started counts nothing");
            Assert.AreEqual("idle", timer.label.text);

            timer.StartTimer();
            Frames(3, 0.25f);
            Assert.IsTrue(timer.isRunning);
            Assert.AreEqual(0.75f, timer.ElapsedTime);
            Assert.AreEqual(0.75f.ToString(), timer.label.text);

            timer.StopTimer();
            Frames(2, 0.25f);
            Assert.IsFalse(timer.isRunning);
            Assert.AreEqual(0.75f, timer.ElapsedTime, "stopping keeps the total");
            Assert.AreEqual(0.75f.ToString(), timer.label.text);

            timer.StartTimer();
            Assert.AreEqual(0f, timer.ElapsedTime, "starting again begins at zero");
            Frames(1, 0.125f);
            Assert.AreEqual(0.125f, timer.ElapsedTime);
            Assert.AreEqual(0.125f.ToString(), timer.label.text);
        }

        [Test]
        public void ATimerWithoutItsLabelStillCounts()
        {
            TimerUtil timer = MakeTimer(false);
            timer.StartTimer();
            Frames(4, 0.125f);
            Assert.AreEqual(0.5f, timer.ElapsedTime);
        }
    }
}

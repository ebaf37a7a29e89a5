using System.Collections.Generic;
using AppMovie;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace AppMovieTests
{
    // The saving animation's timing on the host's game clock, stepped by hand.
    [TestFixture]
    public class SaveAnimationTests
    {
        const float Step = 0.05f;
        GameObject host;
        SaveManager saves;
        readonly List<string> events = new List<string>();
        float start;

        [SetUp]
        public void StartSaveManager()
        {
            events.Clear();
            Engine.EnsureApplicationManagers();
            host = Engine.CreateGameObject("save manager");
            saves = (SaveManager)Engine.AddScriptComponent(host, typeof(SaveManager));
            saves.AnimationShown += () => events.Add("shown " + Since());
            saves.AnimationHidden += () => events.Add("hidden " + Since());
            Frame();
            start = Time.time;
        }

        [TearDown]
        public void StopSaveManager()
        {
            Engine.DestroyImmediate(host.GetInstanceID());
        }

        // Seconds since the test's start, to the step.
        string Since() { return (Mathf.Round((Time.time - start) / Step) * Step).ToString("0.00", System.Globalization.CultureInfo.InvariantCulture); }

        // One frame of Step seconds of game time.
        static void Frame()
        {
            Engine.StepTimeFrames(1, Step);
            Engine.RunScriptFrames(1, Step);
        }

        static void RunFor(float seconds)
        {
            for (int frame = 0; frame < Mathf.RoundToInt(seconds / Step); ++frame)
                Frame();
        }

        void RunUntilHidden()
        {
            for (int frame = 0; frame < 400 && saves.IsShown; ++frame)
                Frame();
            Assert.IsFalse(saves.IsShown, "the animation goes within 400 frames");
        }

        [Test]
        public void AHideHalfASecondAfterTheShowEndsTwoSecondsAfterIt()
        {
            SaveManager.ShowSaveAnimation();
            RunFor(0.5f);
            SaveManager.HideSaveAnimation();
            SaveManager.HideSaveAnimation();
            RunUntilHidden();
            CollectionAssert.AreEqual(new[] { "shown 0.00", "hidden 2.00" }, events);
        }

        // The pending hide waits for two seconds after the second show; the screen shows once.
        [Test]
        public void AShowDuringAPendingHideMovesItsEnd()
        {
            SaveManager.ShowSaveAnimation();
            SaveManager.HideSaveAnimation();
            RunFor(1.5f);
            SaveManager.ShowSaveAnimation();
            Assert.IsTrue(saves.IsHiding);
            RunUntilHidden();
            CollectionAssert.AreEqual(new[] { "shown 0.00", "hidden 3.50" }, events);
            Assert.IsFalse(saves.IsHiding);
        }

        // A hide that would end before its show delivered waits for it instead of leaving the
        // screen up for good.
        [Test]
        public void AHideWaitsForTheShowItEnds()
        {
            saves.MinimumDisplayTime = 0;
            SaveManager.ShowSaveAnimation();
            SaveManager.HideSaveAnimation();
            Assert.IsFalse(saves.IsDelivered);
            RunUntilHidden();
            Assert.AreEqual(2, events.Count);
            Assert.IsTrue(saves.IsDelivered);
        }

        // The screen turns through its steps in a loop: the step after the last is the first.
        [Test]
        public void TheSavingScreenStartsItsFirstStepAgainAfterTheLast()
        {
            Engine.EnsureScriptAsset(typeof(SavingAnimationScreen));
            Engine.EnsureScriptAsset(typeof(TweenRotation));
            GameObject screenObject = Engine.CreateGameObject("saving screen");
            GameObject turning = Engine.CreateGameObject("turning");
            try
            {
                SavingAnimationScreen screen = (SavingAnimationScreen)Engine.AddScriptComponent(screenObject, typeof(SavingAnimationScreen));
                screen.RotatingObject = turning;
                screen.Steps = new List<AnimationStep>
                {
                    new AnimationStep { Duration = 0.5f, Rotation = new Vector3(0f, 0f, 90f) },
                    new AnimationStep { Duration = 0.5f, Rotation = new Vector3(0f, 0f, 180f) },
                };
                screen.ProcessCurrentAnimationStep();
                var reached = new List<string>();
                for (int i = 0; i < 3; ++i)
                {
                    screen.OnAnimationStepFinished();
                    reached.Add(screen.CurrentStep + ":" + Mathf.RoundToInt(screen.CurrentTween.to.z));
                }
                CollectionAssert.AreEqual(new[] { "1:180", "0:90", "1:180" }, reached);
            }
            finally
            {
                Engine.DestroyImmediate(screenObject.GetInstanceID());
                Engine.DestroyImmediate(turning.GetInstanceID());
            }
        }
    }
}

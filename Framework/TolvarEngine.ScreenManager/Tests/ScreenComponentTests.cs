using System.Collections.Generic;
using System.Linq;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;

namespace TolvarEngineScreenManagerTests
{
    // Screen components: intros and outros over their animation components.
    [TestFixture]
    public class ScreenComponentTests : ScreenFixture
    {
        TestScreen Standalone(string name, params float[] intros)
        {
            GameObject gameObject = Make(name);
            TestScreen screen = Add<TestScreen>(gameObject);
            foreach (float seconds in intros)
                Add<WaitAnimation>(gameObject).m_Intro = seconds;
            return screen;
        }

        [Test]
        public void AllIntrosStartTogetherAndTheLongestEndsThem()
        {
            TestScreen screen = Standalone("two clips", 0.5f, 1.5f);
            Coroutine intro = screen.StartIntro();
            Assert.IsNotNull(intro);
            int frames = FramesUntil(() => TestScreen.Done.Count > 0);
            Assert.AreEqual(new[] { "intro two clips" }, TestScreen.Done.ToArray());
            Assert.That(frames, Is.InRange(15, 16), "1.5 s of game time in frames of 0.1 s: the longest, not the sum");
        }

        [Test]
        public void AScreenWithoutAnimationsStillEndsItsIntroAndReportsIt()
        {
            TestScreen screen = Standalone("bare");
            Assert.IsNotNull(screen.StartIntro());
            Assert.IsNotNull(screen.StartOutro());
            FramesUntil(() => TestScreen.Done.Count == 2, 3);
            Assert.AreEqual(new[] { "intro bare", "outro bare" }, TestScreen.Done.ToArray());
        }

        [Test]
        public void AnInactiveScreenStartsNothing()
        {
            TestScreen screen = Standalone("asleep", 1f);
            Engine.ActivateGameObject(screen.gameObject, false);
            Assert.IsNull(screen.StartIntro());
            Assert.IsNull(screen.StartOutro());
            Frames(3);
            Assert.AreEqual(0, TestScreen.Done.Count);
        }

        [Test]
        public void ARegisteredScreenDestroyedDirectlyLosesItsRecord()
        {
            RData popup = Prefab("popup", outro: 0.3f, layer: Popup);
            manager.ShowScreen(popup);
            FramesUntil(() => events.Contains("in popup"));
            UIScreen screen = manager.GetScreen(popup);
            Engine.DestroyImmediate(screen.gameObject.GetInstanceID());
            FramesUntil(() => events.Contains("destroyed popup"), 5);
            Assert.AreEqual(new[] { "loaded popup", "in popup", "out popup", "destroyed popup" }, events.ToArray());
            Assert.IsFalse(manager.ContainsScreen(popup));
            Assert.IsFalse(manager.IsLayerActive(Popup));
        }
    }
}

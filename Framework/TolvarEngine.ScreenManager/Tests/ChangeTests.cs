using System;
using System.Collections.Generic;
using System.Linq;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;

namespace TolvarEngineScreenManagerTests
{
    // Queued screen changes and the direct shows and hides, as the event record sees them.
    [TestFixture]
    public class ChangeTests : ScreenFixture
    {
        HandleWatcher watcher;

        [SetUp]
        public void MakeWatcher()
        {
            watcher = Add<HandleWatcher>(Make("watcher"));
        }

        // Shows `name` on the main layer through a first change and forgets its events.
        RData Start(string name, float intro = 0f, float outro = 0f)
        {
            RData screen = Prefab(name, 1, intro, outro);
            manager.ChangeScreen(screen);
            Idle();
            events.Clear();
            return screen;
        }

        [Test]
        public void AChangeRaisesItsEventsInTheirOrder()
        {
            Start("A", outro: 0.3f);
            RData b = Prefab("B", 1, intro: 0.3f);
            RData t = Prefab("T", 1, intro: 0.1f, outro: 0.1f);
            manager.ChangeScreenWithTransition(b, t);
            Idle();
            Assert.AreEqual(new[] { "begin A>B", "out A", "loaded T", "in T", "destroyed A", "loaded B", "out T", "destroyed T", "in B", "end A>B" },
                            EventsWithout("request"), Events());
            Assert.AreEqual("request B", events[0]);
            Assert.AreEqual(new[] { "B" }, Screens(Main));
            Assert.AreEqual(new string[0], Screens(TransitionLayer));
            Assert.IsTrue(manager.GetScreen(b).m_Cameras[0].enabled);
            Assert.AreEqual(new[] { "A" }, manager.History.Select(h => ((ScreenInfos)h).m_ScreenData.name).ToArray());
        }

        [Test]
        public void AnIdleManagerStartsARequestOnALaterFrame()
        {
            RData a = Prefab("A");
            manager.ChangeScreen(a);
            Assert.AreEqual(new[] { "request A" }, events.ToArray(), "only the request event inside the call");
            Assert.IsFalse(manager.IsChanging);
            Assert.AreEqual(1, manager.PendingRequestCount);
            Frames(1);
            Assert.AreEqual("begin null>A", events[2], Events());
            Assert.IsTrue(manager.IsChanging);
            Idle();
            Assert.AreEqual("end null>A", events.Last());
            Assert.AreEqual(0, manager.History.Count, "an empty main layer leaves no place behind");
        }

        [Test]
        public void TwoRequestsInOneFrameRunOneAfterTheOther()
        {
            RData a = Prefab("A", 1, intro: 0.2f, outro: 0.2f);
            RData b = Prefab("B", 1, intro: 0.2f);
            manager.ChangeScreen(a);
            manager.ChangeScreen(b);
            Assert.AreEqual(new[] { "request A", "request B" }, events.ToArray());
            Idle();
            string[] order = EventsWithout("request");
            Assert.AreEqual(Array.IndexOf(order, "end null>A") + 1, Array.IndexOf(order, "begin A>B"), Events());
            Assert.IsTrue(order.Contains("destroyed A"), "the second change removes the first one's screen");
            Assert.AreEqual(new[] { "B" }, Screens(Main));
        }

        [Test]
        public void TheSameScreenTwiceIsMadeAnewFromItsPrefab()
        {
            RData a = Start("A");
            UIScreen first = manager.GetScreen(a);
            manager.ChangeScreen(a);
            Idle();
            UIScreen second = manager.GetScreen(a);
            Assert.IsTrue(first == null, "the first instance is destroyed");
            Assert.IsNotNull(second);
            Assert.AreEqual(new[] { "A" }, Screens(Main));
        }

        [Test]
        public void ChangeAndGetScreenHoldsTheNewScreenOnceItsHandleEnds()
        {
            RData a = Prefab("A", 1, intro: 0.2f);
            List<UIScreen> loaded = new List<UIScreen>();
            Coroutine<UIScreen> change = manager.ChangeAndGetScreen(a, "hello", s => loaded.Add(s));
            Func<bool> ended = watcher.Watch(change.coroutine);
            FramesUntil(ended);
            UIScreen screen = manager.GetScreen(a);
            Assert.IsNotNull(screen);
            Assert.AreSame(screen, change.Value);
            Assert.AreEqual(new[] { screen }, loaded.ToArray());
            Assert.AreEqual("hello", ((TestScreen)screen).m_Received);
            Assert.AreEqual("A", screen.name);
        }

        [Test]
        public void AnInstantChangeShowsTheNewScreenWhileTheOldOneLeaves()
        {
            Start("A", outro: 0.3f);
            RData b = Prefab("B", 1, intro: 0.1f);
            manager.ChangeScreenInstant(b);
            FramesUntil(() => events.Contains("in B"));
            Assert.AreEqual(new[] { "A", "B" }, Screens(Main), "both screens during the outro");
            Idle();
            Assert.AreEqual(new[] { "begin A>B", "out A", "loaded B", "in B", "destroyed A", "end A>B" }, EventsWithout("request"), Events());
            Assert.AreEqual(new[] { "B" }, Screens(Main));
        }

        [Test]
        public void AChangeWhileAnotherSceneIsLoadedReloadsTheScreensSceneBetweenTheScreens()
        {
            Start("A", outro: 0.2f);
            RData b = Prefab("B");
            Activate("Elsewhere");
            loader.OnLevelLoaded = level => events.Add("scene " + level);
            manager.ChangeScreen(b);
            Idle();
            Assert.AreEqual(new[] { "begin A>B", "out A", "scene Screens", "destroyed A", "loaded B", "in B", "end A>B" }, EventsWithout("request"), Events());
        }

        [Test]
        public void APopupShownDuringAChangeIsNotDelayed()
        {
            Start("A", outro: 1f);
            RData popup = Prefab("popup", layer: Popup);
            manager.ChangeScreen(Prefab("B"));
            Frames(2);
            manager.ShowScreen(popup);
            FramesUntil(() => events.Contains("in popup"));
            Assert.IsTrue(manager.IsChanging, "the change is still in the old screen's outro");
            Assert.AreEqual(new[] { "popup" }, Screens(Popup));
        }

        [Test]
        public void HidingALayerThatNeverHeldAScreenGivesNothingAndAnEmptyOneEndsAtOnce()
        {
            Assert.IsNull(manager.HideScreenLayer(Popup));
            Assert.Throws<NullReferenceException>(() => manager.HideScreenLayer(null));
            RData popup = Prefab("popup", layer: Popup);
            manager.ShowScreen(popup);
            FramesUntil(() => events.Contains("in popup"));
            Coroutine hidden = manager.HideScreenLayer(Popup);
            FramesUntil(watcher.Watch(hidden), 4);
            Assert.AreEqual(new string[0], Screens(Popup));
            Func<bool> empty = watcher.Watch(manager.HideScreenLayer(Popup));
            Frames(1);
            Assert.IsTrue(empty());
            Assert.IsNull(manager.HideScreen(popup));
            Assert.IsNull(manager.HideScreen(popup, new Layer(6)));
        }

        [Test]
        public void AShownScreenGoesOnTheLayerItNamesWhenTheRequestNamesNone()
        {
            RData popup = Prefab("own layer", layer: Popup);
            Coroutine<UIScreen> shown = manager.ShowAndGetScreen(popup);
            FramesUntil(() => shown.Value != null);
            Assert.AreEqual(new[] { "own layer" }, Screens(Popup));
            RData placed = Prefab("placed", layer: Popup);
            manager.ShowScreen(placed, Main);
            FramesUntil(() => manager.GetScreen(placed) != null);
            Assert.AreEqual(0, manager.GetScreen(placed).m_Layer.m_LayerId, "the request's layer becomes the screen's own");
        }

        [Test]
        public void HideAndShowReplacesOneScreenByAnother()
        {
            RData popup = Prefab("first popup", outro: 0.2f, layer: Popup);
            RData next = Prefab("next popup", layer: Popup);
            manager.ShowScreen(popup);
            FramesUntil(() => events.Contains("in first popup"));
            events.Clear();
            manager.HideAndShowScreen(popup, next);
            FramesUntil(() => events.Contains("in next popup"));
            Assert.AreEqual(new[] { "out first popup", "destroyed first popup", "loaded next popup", "in next popup" }, events.ToArray());
            Assert.AreEqual(true, ((TestScreen)manager.GetScreen(next)).m_Received);
        }

        // A change whose new screen cannot be made ends all the same; the next one runs.
        [TestCase("missing", TestName = "AChangeToAReferenceThatLoadsNothingEndsAndTheQueueGoesOn")]
        [TestCase("plain", TestName = "AChangeToAPrefabWithoutAScreenEndsAndTheQueueGoesOn")]
        [TestCase("empty", TestName = "AChangeToAnEmptyReferenceEndsAndTheQueueGoesOn")]
        public void ChangesThatMakeNoScreen(string kind)
        {
            Start("A");
            RData broken = Reference(kind);
            if (kind == "plain")
                loader.Assets["plain"] = Make("plain prefab");
            if (kind == "empty")
                broken = new RData("Screens", "unknown", typeof(GameObject));
            RData b = Prefab("B");
            string[] errors = Logged(LogType.Error, () =>
            {
                manager.ChangeScreen(broken);
                manager.ChangeScreen(b);
                Idle();
            });
            string[] order = EventsWithout("request");
            Assert.Contains("end A>" + broken.name, order, Events());
            Assert.AreEqual("end null>B", order.Last(), Events());
            Assert.AreEqual(new[] { "B" }, Screens(Main));
            Assert.IsFalse(manager.IsChanging);
            Assert.IsTrue(errors.Any(e => e.Contains(broken.name)), string.Join("\n", errors));
        }

        [Test]
        public void EachChangeHidesTheTransitionItWasRequestedWith()
        {
            Start("A", outro: 0.2f);
            RData b = Prefab("B", 1, intro: 0.2f);
            RData c = Prefab("C", 1, intro: 0.2f);
            RData t1 = Prefab("T1", 1, intro: 0.1f, outro: 0.1f);
            RData t2 = Prefab("T2", 1, intro: 0.1f, outro: 0.1f);
            manager.ChangeScreenWithTransition(b, t1);
            manager.ChangeScreenWithTransition(c, t2);
            Idle();
            string[] order = EventsWithout("request");
            Assert.AreEqual(new[] { "loaded T1", "destroyed T1", "loaded T2", "destroyed T2" },
                            order.Where(e => e.StartsWith("loaded T") || e.StartsWith("destroyed T")).ToArray(), Events());
            Assert.Less(Array.IndexOf(order, "destroyed T1"), Array.IndexOf(order, "end A>B"));
            Assert.AreEqual(new string[0], Screens(TransitionLayer), "no transition screen is left on top");
            Assert.AreEqual(new[] { "C" }, Screens(Main));
        }

        [Test]
        public void ANullRequestRaisesBeforeAnythingStarts()
        {
            Assert.Throws<NullReferenceException>(() => manager.ChangeScreen(null));
            Assert.Throws<NullReferenceException>(() => manager.ChangeAndGetScreenInstant(null));
            Assert.AreEqual(0, manager.PendingRequestCount);
            Assert.AreEqual(0, events.Count);
        }

        [Test]
        public void TheCurrentScreenKeepsItsInputUntilItsOutroEnds()
        {
            Start("A", outro: 0.5f);
            manager.ChangeScreen(Prefab("B"));
            FramesUntil(() => events.Contains("out A"));
            Frames(2);
            ScreenInfos record = manager.GetLayerScreens(Main)[0];
            Assert.IsTrue(record.m_InputEnabled);
            Assert.IsTrue(record.m_Screen.m_Cameras[0].enabled);
        }

        [Test]
        public void AChangeWithoutATransitionToShowLeavesTheTransitionLayerAlone()
        {
            GameObject overlay = Make("overlay");
            TestScreen overlayScreen = Add<TestScreen>(overlay);
            manager.AddCamera(overlayScreen, TransitionLayer);
            manager.m_UseTransition = true;
            manager.m_DefaultTransition = null;
            RData a = Prefab("A");
            string[] errors = Logged(LogType.Error, () =>
            {
                manager.ChangeScreen(a);
                Idle();
            });
            Assert.AreEqual(new[] { "A" }, Screens(Main));
            Assert.IsTrue(manager.ContainsScreen(overlayScreen), "a screen registered without data is no transition screen");
            Assert.AreEqual(1, errors.Count(e => e.Contains(ScreenManagerTexts.EmptyScreenDataPrefix)), string.Join("\n", errors));
        }

        [Test]
        public void HideAndShowOfAScreenNotShownStillShowsTheNewOne()
        {
            RData next = Prefab("lonely popup", layer: Popup);
            manager.HideAndShowScreen(Reference("never shown"), next);
            Assert.AreEqual(0, events.Count);
            FramesUntil(() => events.Contains("in lonely popup"), 6);
            Assert.AreEqual(new[] { "loaded lonely popup", "in lonely popup" }, events.ToArray());
            Assert.AreEqual(new[] { "lonely popup" }, Screens(Popup));
        }
    }
}
using System;
using System.Collections.Generic;
using System.Linq;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;

namespace TolvarEngineScreenManagerTests
{
    // Level changes, the navigation history and the back navigation.
    [TestFixture]
    public class HistoryTests : ScreenFixture
    {
        string[] History()
        {
            return manager.History.Select(h => h is ScreenInfos ? ((ScreenInfos)h).m_ScreenData.name : "level " + ((RData)h).name).ToArray();
        }

        void Change(RData screen)
        {
            manager.ChangeScreen(screen);
            Idle();
        }

        [Test]
        public void BackNavigationWalksTheHistoryBackToNothing()
        {
            RData a = Prefab("A"), b = Prefab("B"), c = Prefab("C");
            Change(a);
            Change(b);
            Change(c);
            Assert.AreEqual(new[] { "A", "B" }, History());
            events.Clear();
            manager.LoadPrevious();
            Idle();
            Assert.AreEqual(new[] { "B" }, Screens(Main));
            Assert.AreEqual(new[] { "A" }, History());
            Assert.IsFalse(events.Any(e => e.StartsWith("request") || e.StartsWith("begin") || e.StartsWith("end")), "a back navigation raises no change events: " + Events());
            manager.LoadPrevious();
            Idle();
            Assert.AreEqual(new[] { "A" }, Screens(Main));
            Assert.AreEqual(new string[0], History());
            manager.LoadPrevious();
            Idle();
            Assert.AreEqual(new[] { "A" }, Screens(Main), "an empty history changes nothing");
            Assert.IsFalse(manager.IsChanging);
        }

        [Test]
        public void ReturningToAPlaceCutsTheHistoryBackToIt()
        {
            RData a = Prefab("A"), b = Prefab("B"), c = Prefab("C"), d = Prefab("D");
            Change(a);
            Change(b);
            Change(c);
            Change(a);
            Assert.AreEqual(new[] { "A", "B", "C" }, History());
            Change(d);
            Assert.AreEqual(new[] { "A" }, History());
        }

        [Test]
        public void LevelsJoinTheHistoryAndTheScreensSceneComesBack()
        {
            RData a = Prefab("A", 1, outro: 0.2f);
            Change(a);
            events.Clear();
            manager.ChangeLevel("L1");
            Idle();
            Assert.AreEqual(new[] { "level L1", "out A", "destroyed A", "level done L1" }, events.ToArray());
            Assert.IsFalse(manager.ScreensActive);
            manager.ChangeLevel("L2");
            Idle();
            Assert.AreEqual(new[] { "A", "level L1" }, History());
            Assert.AreEqual(new[] { "L1", "L2" }, loader.Levels.ToArray(), "one level replacing another hides nothing and loads");
            manager.LoadPrevious();
            Idle();
            Assert.AreEqual("L1", loader.Levels.Last());
            Assert.AreEqual(new[] { "A" }, History());
            manager.LoadPrevious();
            Idle();
            Assert.AreEqual(new[] { "L1", "L2", "L1", ScreensScene }, loader.Levels.ToArray());
            Assert.AreEqual(new[] { "A" }, Screens(Main));
            Assert.IsTrue(manager.ScreensActive);
            Assert.AreEqual(new string[0], History());
        }

        [Test]
        public void ALevelLeftByNameOrByReferenceIsOnePlace()
        {
            Change(Prefab("A"));
            manager.ChangeLevel("L1");
            Idle();
            manager.ChangeLevel("L2");
            Idle();
            RData byReference = new RData("Elsewhere", "L1", typeof(VuzerAroved.Object));
            byReference.RDataGUID = "some level";
            manager.ChangeLevel(byReference);
            Idle();
            manager.ChangeLevel("L3");
            Idle();
            Assert.AreEqual(new[] { "A", "level L1" }, History());
        }

        [Test]
        public void ALevelChangeWaitsForTheScreenChangeRequestedBeforeIt()
        {
            RData a = Prefab("A", 1, intro: 0.3f);
            manager.ChangeScreen(a);
            manager.ChangeLevel("L1");
            Idle();
            string[] order = EventsWithout("request");
            Assert.AreEqual(Array.IndexOf(order, "end null>A") + 1, Array.IndexOf(order, "level L1"), Events());
            Assert.AreEqual("level done L1", order.Last());
        }

        [Test]
        public void AScreenChangeFromALevelStartsFromTheLoadedScene()
        {
            Change(Prefab("A"));
            manager.ChangeLevel("L1");
            Idle();
            events.Clear();
            manager.ChangeScreen(Prefab("B"));
            Idle();
            Assert.AreEqual("begin L1>B", EventsWithout("request")[0], Events());
            Assert.AreEqual(new[] { "A", "level L1" }, History());
        }

        [Test]
        public void ALevelChangeWithATransitionCoversTheLoad()
        {
            Change(Prefab("A", 1, outro: 0.2f));
            RData t = Prefab("T", 1, intro: 0.1f, outro: 0.1f);
            loader.OnLevelLoaded = level => events.Add("scene " + level);
            events.Clear();
            manager.ChangeLevelWithTransition("L1", t);
            Idle();
            Assert.AreEqual(new[] { "level L1", "out A", "loaded T", "in T", "destroyed A", "scene L1", "out T", "destroyed T", "level done L1" }, events.ToArray());
        }

        [Test]
        public void ALevelChangeWithAMissingTransitionPassesOverIt()
        {
            Change(Prefab("A"));
            events.Clear();
            string[] errors = Logged(LogType.Error, () =>
            {
                manager.ChangeLevelWithTransition("L1", null);
                Idle();
            });
            Assert.AreEqual(new[] { "level L1", "out A", "destroyed A", "level done L1" }, events.ToArray());
            Assert.AreEqual(0, errors.Length, string.Join("\n", errors));
            Assert.Throws<NullReferenceException>(() => manager.ChangeLevel((string)null));
            Assert.Throws<NullReferenceException>(() => manager.ChangeLevel((RData)null));
        }
    }

    // Loading screens between two places.
    [TestFixture]
    public class LoadingTests : ScreenFixture
    {
        UIScreenLoading shown;
        readonly List<double> shownAt = new List<double>();

        [SetUp]
        public void WatchLoading()
        {
            shown = null;
            shownAt.Clear();
            ScreenManager.OnLoadingScreenLoaded += Shown;
        }

        [TearDown]
        public void StopWatching()
        {
            ScreenManager.OnLoadingScreenLoaded -= Shown;
        }

        void Shown(UIScreenLoading loading)
        {
            shown = loading;
            shownAt.Add(Engine.ScriptFrameTime());
        }

        RData Loading(string name, bool manualEnd, float intro = 0f, float outro = 0f)
        {
            RData data = Prefab(name, 1, intro, outro, typeof(TestLoadingScreen), LoadingLayer);
            ((UIScreenLoading)((GameObject)loader.Assets[name]).GetComponent<UIScreen>()).m_ManualEnd = manualEnd;
            return data;
        }

        RData StartOn(string name)
        {
            RData screen = Prefab(name);
            manager.ChangeScreen(screen);
            Idle();
            events.Clear();
            return screen;
        }

        [Test]
        public void AnAutomaticLoadingScreenEndsTwoSecondsAfterItsIntro()
        {
            RData a = StartOn("A");
            RData loading = Loading("loading", false, intro: 0.3f);
            double outAt = 0;
            Action<RData, UIScreen> outBegin = (d, s) => { if (d == loading) outAt = Engine.ScriptFrameTime(); };
            ScreenManager.OnScreenAnimationOutBegin += outBegin;
            try
            {
                manager.LoadingScreen_SetLoading(loading);
                manager.ChangeScreen(Prefab("B"));
                Idle();
            }
            finally
            {
                ScreenManager.OnScreenAnimationOutBegin -= outBegin;
            }
            Assert.AreEqual(1, shownAt.Count);
            Assert.That(outAt - shownAt[0], Is.InRange(1.95, 2.25), "the default delay of 2.0 s of game time");
            Assert.AreEqual(new[] { "begin A>B", "out A", "destroyed A", "loaded loading", "in loading", "loading shown loading", "out loading", "destroyed loading", "loaded B", "in B", "end A>B" },
                            EventsWithout("request"), Events());
            Assert.AreEqual(new string[0], Screens(LoadingLayer));
            Assert.AreEqual(a, shown.From, "the loading screen knows where the change comes from");
        }

        [Test]
        public void BreakAndGoToRedirectsTheChange()
        {
            StartOn("A");
            RData b = Prefab("B");
            RData loading = Loading("loading", true);
            List<UIScreen> loaded = new List<UIScreen>();
            manager.LoadingScreen_SetLoading(loading);
            manager.ChangeScreen(Prefab("C"));
            FramesUntil(() => shown != null);
            Assert.AreEqual("C", shown.To.name);
            Frames(5);
            Assert.IsTrue(manager.IsChanging, "a manual loading screen waits");
            shown.BreakAndGoTo(b, "redirected", s => loaded.Add(s));
            shown.EndLoading();
            Idle();
            Assert.AreEqual("end A>B", events.Last(), Events());
            Assert.AreEqual(new[] { "B" }, Screens(Main));
            Assert.AreEqual("redirected", ((TestScreen)manager.GetScreen(b)).m_Received);
            Assert.AreEqual(1, loaded.Count);
        }

        [Test]
        public void OnlyTheFirstEndCounts()
        {
            StartOn("A");
            RData loading = Loading("loading", true);
            manager.LoadingScreen_SetLoading(loading);
            manager.ChangeScreen(Prefab("C"));
            FramesUntil(() => shown != null);
            shown.EndLoading();
            shown.EndLoading();
            shown.BreakAndGoTo(Prefab("B"), null, null);
            Idle();
            Assert.AreEqual("end A>C", events.Last(), Events());
            Assert.AreEqual(new[] { "C" }, Screens(Main));
        }

        [Test]
        public void ALoadingScreenAppliesToTheNextRequestOnly()
        {
            StartOn("A");
            RData loading = Loading("loading", false);
            manager.LoadingScreen_SetLoading(loading);
            manager.ChangeScreen(Prefab("B"));
            manager.ChangeScreen(Prefab("C"));
            Idle();
            Assert.AreEqual(1, shownAt.Count);
            Assert.AreEqual(1, events.Count(e => e == "loaded loading"));
            Assert.AreEqual(new[] { "C" }, Screens(Main));
        }

        // A loading screen set after a request took its own (here while the request waits for
        // its turn) is not taken by that loading screen's change: it plays for the next request.
        [Test]
        public void ALoadingScreenSetWhileARequestWaitsGoesToTheNextRequest()
        {
            StartOn("A");
            RData first = Loading("first", false), second = Loading("second", false);
            Func<string[]> played = () => events.Where(e => e == "loaded first" || e == "loaded second").ToArray();
            manager.LoadingScreen_SetLoading(first);
            manager.ChangeScreen(Prefab("B"));
            manager.LoadingScreen_SetLoading(second);
            Idle();
            Assert.AreEqual(new[] { "loaded first" }, played(), Events());
            Assert.AreEqual(new[] { "B" }, Screens(Main));
            manager.ChangeScreen(Prefab("C"));
            Idle();
            Assert.AreEqual(new[] { "loaded first", "loaded second" }, played(), Events());
            Assert.AreEqual(new[] { "C" }, Screens(Main));
            Assert.AreEqual(new string[0], Screens(LoadingLayer));
        }

        [Test]
        public void ALevelChangeRemovesItsLoadingScreenBeforeTheLoad()
        {
            StartOn("A");
            RData loading = Loading("loading", false);
            loader.OnLevelLoaded = level => events.Add("scene " + level);
            manager.LoadingScreen_SetLoading(loading);
            manager.ChangeLevel("L1");
            Idle();
            string[] order = EventsWithout("request");
            Assert.Less(Array.IndexOf(order, "destroyed loading"), Array.IndexOf(order, "scene L1"), Events());
            Assert.AreEqual("level done L1", order.Last());
        }

        // A loading prefab whose screen is no UIScreenLoading could never end the wait.
        [Test]
        public void ALoadingScreenWithoutItsComponentEndsTheLoadingWithoutRedirect()
        {
            StartOn("A");
            RData notLoading = Prefab("not loading", layer: LoadingLayer);
            string[] errors = Logged(LogType.Error, () =>
            {
                manager.LoadingScreen_SetLoading(notLoading);
                manager.ChangeScreen(Prefab("C"));
                Idle();
            });
            Assert.IsTrue(errors.Any(e => e.Contains(string.Format(ScreenManagerTexts.LoadingWithoutComponent, notLoading))), string.Join("\n", errors));
            Assert.AreEqual("end A>C", events.Last(), Events());
            Assert.AreEqual(new[] { "C" }, Screens(Main));
            Assert.AreEqual(new string[0], Screens(LoadingLayer));
            manager.ChangeScreen(Prefab("D"));
            Idle();
            Assert.AreEqual(new[] { "D" }, Screens(Main), "the queue goes on");
        }
    }
}

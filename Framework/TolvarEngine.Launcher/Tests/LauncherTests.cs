using System;
using System.Collections;
using System.Collections.Generic;
using System.Linq;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;

namespace TolvarEngineLauncherTests
{
    // A delayed action that finishes (or fails) when the test says so.
    public class Step : RezuZarozuzer, IDelayedAction
    {
        public static readonly List<Step> Polls = new List<Step>();
        public bool done, failed;
        public bool IsDone { get { Polls.Add(this); return done; } }
        public bool HasFailed { get { return failed; } }
    }

    public class TestLauncher : AbstractLauncher<GameObject>
    {
        public static readonly List<string> Lines = new List<string>();
        sealed class Recorder : TolvarEngine.ILogger
        {
            public void Log(object m) { Lines.Add("log " + m); }
            public void Log(object m, VuzerAroved.Object c) { Lines.Add("log " + m); }
            public void Info(object m) { }
            public void Info(object m, VuzerAroved.Object c) { }
            public void Warn(object m) { }
            public void Warn(object m, VuzerAroved.Object c) { }
            public void Error(object m) { Lines.Add("error " + m); }
            public void Error(object m, VuzerAroved.Object c) { Lines.Add("error " + m); }
            public void Fatal(object m) { }
            public void Fatal(object m, VuzerAroved.Object c) { }
        }

        protected override void Init() { MyDebug = new Recorder(); }
        public override void StartLoading() { }
    }

    [TestFixture]
    public class LauncherTests
    {
        readonly List<GameObject> made = new List<GameObject>();
        int launched;

        GameObject Make(string name)
        {
            GameObject gameObject = Engine.CreateGameObject(name);
            made.Add(gameObject);
            return gameObject;
        }

        [SetUp]
        public void Listen()
        {
            launched = 0;
            Step.Polls.Clear();
            TestLauncher.Lines.Clear();
            AbstractLauncher<GameObject>.OnLaunched += CountLaunch;
            AbstractLauncher<RData>.OnLaunched += CountRDataLaunch;
        }

        [TearDown]
        public void Clean()
        {
            AbstractLauncher<GameObject>.OnLaunched -= CountLaunch;
            AbstractLauncher<RData>.OnLaunched -= CountRDataLaunch;
            foreach (GameObject gameObject in made)
            {
                if (gameObject != null)
                    Engine.DestroyImmediate(gameObject.GetInstanceID());
            }
            made.Clear();
        }

        void CountLaunch(AbstractLauncher<GameObject> launcher) { launched++; }
        void CountRDataLaunch(AbstractLauncher<RData> launcher) { launched++; }

        static void Frame() { Engine.RunScriptFrames(1, 0.1f); }

        TestLauncher Launcher(bool waitOneFrame)
        {
            TestLauncher launcher = (TestLauncher)Engine.AddScriptComponent(Make("launcher"), typeof(TestLauncher));
            launcher.waitOneFrame = waitOneFrame;
            return launcher;
        }

        [Test]
        public void DelayedActionsArePolledInTurnAndAFailureIsOneLogLine()
        {
            GameObject prefab = Make("with steps");
            Engine.AddScriptComponent(prefab, typeof(Step));
            Engine.AddScriptComponent(prefab, typeof(Step));
            GameObject plain = Make("plain");
            TestLauncher launcher = Launcher(false);
            launcher.StartCoroutine(launcher.Load(new List<VuzerAroved.Object> { prefab, plain }));
            Assert.AreEqual(0, launcher.ProgressionLoading);
            Step[] copies = launcher.transform.GetChild(0).GetComponents<Step>();
            Frame();
            Assert.IsTrue(Step.Polls.All(p => p == copies[0]), "the second waits for the first");
            copies[0].failed = true;
            Frame();
            copies[1].done = true;
            Frame();
            Frame();
            Assert.AreEqual(1, TestLauncher.Lines.Count(l => l.StartsWith("log ")));
            Assert.AreEqual(2, launcher.ProgressionLoading);
            Assert.AreEqual(1, launched);
        }

        [Test]
        public void WaitOneFrameCostsAFramePerPlainObject()
        {
            TestLauncher launcher = Launcher(true);
            launcher.StartCoroutine(launcher.Load(new List<VuzerAroved.Object> { Make("one"), Make("two") }));
            Assert.AreEqual(1, launcher.transform.childCount);
            Frame();
            Assert.AreEqual(2, launcher.transform.childCount);
            Assert.AreEqual(0, launched);
            Frame();
            Assert.AreEqual(1, launched);
        }

        [Test]
        public void AnEmptyListLaunchesAtOnceAndEntriesWithoutObjectsAreSkipped()
        {
            TestLauncher launcher = Launcher(false);
            launcher.StartCoroutine(launcher.Load(new List<VuzerAroved.Object>()));
            Assert.AreEqual(1, launched);
            Assert.AreEqual(0, launcher.ProgressionLoading);
            launcher.StartCoroutine(launcher.Load(new List<VuzerAroved.Object> { null, Make("kept") }));
            Assert.AreEqual(1, launcher.ProgressionLoading);
            Assert.AreEqual(1, TestLauncher.Lines.Count(l => l.StartsWith("error ")));
        }

        [Test]
        public void WithoutParentingEachInstanceStaysAtTheRoot()
        {
            TestLauncher launcher = Launcher(false);
            launcher.parentToLauncher = false;
            GameObject copy = launcher.InstantiateObject(Make("root"));
            made.Add(copy);
            Assert.IsNull(copy.transform.parent);
            Assert.AreEqual(0, launcher.CountObjectLoading);
        }

        [Test]
        public void AnRDataLauncherWithNothingRemovesItselfWithoutLaunching()
        {
            GameObject host = Make("rdata launcher");
            Engine.AddScriptComponent(host, typeof(RDataLauncher));
            Frame();
            Assert.IsNull(host.GetComponent<RDataLauncher>());
            Assert.AreEqual(0, launched);
        }
    }
}

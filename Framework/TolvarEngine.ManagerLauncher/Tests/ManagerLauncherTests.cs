using System;
using System.Collections;
using System.Collections.Generic;
using System.Linq;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;

#pragma warning disable 618
namespace TolvarEngineManagerLauncherTests
{
    // Ends each load after the frames its GUID is given; hands out the prefab registered for it.
    public class FrameLoader : RezuZarozuzer, IDataLoader
    {
        public static readonly Dictionary<string, int> Frames = new Dictionary<string, int>();
        public static readonly Dictionary<string, VuzerAroved.Object> Prefabs = new Dictionary<string, VuzerAroved.Object>();

        public RezuZarozuzer GetInstance() { return this; }

        public IEnumerator LoadResources(RData rdata)
        {
            for (int i = 0; i < Frames[rdata.GUID]; i++)
                yield return null;
            VuzerAroved.Object prefab;
            if (Prefabs.TryGetValue(rdata.GUID, out prefab))
                yield return prefab;
        }

        public IEnumerator LoadLevel(RData rdata) { yield return null; }

        public VuzerAroved.Object GetResources(RData rdata)
        {
            VuzerAroved.Object prefab;
            return Prefabs.TryGetValue(rdata.GUID, out prefab) ? prefab : null;
        }

        public bool IsAvailable(RData rdata, out string message)
        {
            message = string.IsNullOrEmpty(rdata.GUID) ? "no guid" : null;
            return message == null;
        }
    }

    // Records the frame its object woke in.
    public class ManagerProbe : RezuZarozuzer
    {
        public static readonly List<string> Woke = new List<string>();
        public static int CurrentFrame;
        void Awake() { Woke.Add(gameObject.name.Replace("(Clone)", "") + "@" + CurrentFrame); }
    }

    [TestFixture]
    public class ManagerLauncherTests
    {
        readonly List<GameObject> made = new List<GameObject>();
        GameObject loaderHost;
        FrameLoader loader;
        int frame;
        int launchedAt;
        int launches;

        GameObject Prefab(string guid, int loadFrames, Vector3 position)
        {
            GameObject prefab = Engine.CreateGameObject(guid);
            made.Add(prefab);
            prefab.transform.position = position;
            Engine.AddScriptComponent(prefab, typeof(ManagerProbe));
            FrameLoader.Frames[guid] = loadFrames;
            FrameLoader.Prefabs[guid] = prefab;
            return prefab;
        }

        [SetUp]
        public void Register()
        {
            loaderHost = Engine.CreateGameObject("loader");
            made.Add(loaderHost);
            loader = (FrameLoader)Engine.AddScriptComponent(loaderHost, typeof(FrameLoader));
            Data.RegisterDataLoader(loader);
            frame = 0;
            launchedAt = -1;
            launches = 0;
            ManagerLauncher.OnManagersLaunched += Launched;
        }

        [TearDown]
        public void Clean()
        {
            ManagerLauncher.OnManagersLaunched -= Launched;
            Data.UnRegisterDataLoader(loader);
            FrameLoader.Frames.Clear();
            FrameLoader.Prefabs.Clear();
            ManagerProbe.Woke.Clear();
            foreach (GameObject gameObject in made)
            {
                if (gameObject != null)
                    Engine.DestroyImmediate(gameObject.GetInstanceID());
            }
            made.Clear();
        }

        void Launched()
        {
            launchedAt = frame;
            launches++;
        }

        void Frame()
        {
            frame++;
            ManagerProbe.CurrentFrame = frame;
            Engine.RunScriptFrames(1, 0.1f);
        }

        ManagerLauncher Launcher(params string[] guids)
        {
            GameObject host = Engine.CreateGameObject("ManagerLauncher");
            made.Add(host);
            Engine.ActivateGameObject(host, false);
            ManagerLauncher launcher = (ManagerLauncher)Engine.AddScriptComponent(host, typeof(ManagerLauncher));
            launcher.managers = guids.Select(g => new RData(g)).ToList();
            ManagerProbe.Woke.Clear();
            ManagerProbe.CurrentFrame = 0;
            Engine.ActivateGameObject(host, true);
            return launcher;
        }

        static int WokeAt(string name) { return int.Parse(ManagerProbe.Woke.Single(w => w.StartsWith(name + "@")).Split('@')[1]); }

        [Test]
        public void ManagersComeOnePerFrameAfterEveryLoadAndTheEventTwoFramesAfterTheLast()
        {
            Prefab("A", 3, new Vector3(1f, 2f, 3f));
            Prefab("B", 1, new Vector3(4f, 5f, 6f));
            ManagerLauncher launcher = Launcher("A", "B");
            for (int i = 0; i < 12 && launches == 0; i++)
                Frame();
            int a = WokeAt("A"), b = WokeAt("B");
            Assert.GreaterOrEqual(a, 3, "nothing before the longest load ended");
            Assert.AreEqual(a + 1, b);
            Assert.AreEqual(a + 3, launchedAt);
            Assert.AreEqual(1, launches);
            Assert.IsTrue(launcher.IsInit);
            Assert.AreEqual(new[] { "A@" + a, "B@" + b }, ManagerProbe.Woke.ToArray(), "A woke before B existed");
            Transform[] children = Enumerable.Range(0, launcher.transform.childCount).Select(i => launcher.transform.GetChild(i)).ToArray();
            Assert.AreEqual(new Vector3(1f, 2f, 3f), children[0].position, "world positions kept");
            Assert.AreEqual(new Vector3(4f, 5f, 6f), children[1].position);
            Assert.IsFalse(RDataDictionary.IsCached(new RData("A")), "the references were released");
            Frame();
            Assert.AreEqual(1, launches, "raised once");
        }

        [Test]
        public void AnEmptyListLaunchesTwoFramesAfterInitAndLateListenersAreNeverCalled()
        {
            ManagerLauncher launcher = Launcher();
            Frame();
            Assert.IsFalse(launcher.IsInit);
            Frame();
            Assert.IsTrue(launcher.IsInit);
            Assert.AreEqual(2, launchedAt);
            int late = 0;
            Action lateListener = () => late++;
            ManagerLauncher.OnManagersLaunched += lateListener;
            Frame();
            ManagerLauncher.OnManagersLaunched -= lateListener;
            Assert.AreEqual(0, late);
        }

        [Test]
        public void AnEntryWithoutAnObjectIsSkippedWithAnErrorAndTheLaunchCompletes()
        {
            Prefab("A", 1, Vector3.zero);
            FrameLoader.Frames["missing"] = 1;
            Engine.BeginLogCapture();
            try
            {
                Launcher("missing", "A");
                for (int i = 0; i < 10 && launches == 0; i++)
                    Frame();
            }
            finally
            {
                Engine.EndLogCapture();
            }
            Assert.AreEqual(1, launches);
            Assert.AreEqual(1, ManagerProbe.Woke.Count);
            string[] errors = Enumerable.Range(0, Engine.LogEntryCount()).Where(i => Engine.LogEntryType(i) == (int)LogType.Error).Select(Engine.LogEntryMessage).ToArray();
            Assert.IsTrue(errors.Any(e => e.Contains("gave no object")), string.Join("\n", errors));
        }

        // An entry whose object is no game object makes no manager: it is reported as an
        // error, never as created, and the launch goes on.
        [Test]
        public void AnEntryThatIsNoGameObjectIsReportedNotCreated()
        {
            Prefab("A", 1, Vector3.zero);
            TextAsset text = Engine.CreateTextAsset("plain text", new byte[0]);
            FrameLoader.Frames["text"] = 1;
            FrameLoader.Prefabs["text"] = text;
            ManagerLauncher launcher;
            string[] lines;
            Engine.BeginLogCapture();
            try
            {
                launcher = Launcher("text", "A");
                for (int i = 0; i < 10 && launches == 0; i++)
                    Frame();
            }
            finally
            {
                Engine.EndLogCapture();
                lines = Enumerable.Range(0, Engine.LogEntryCount()).Select(i => Engine.LogEntryType(i) + " " + Engine.LogEntryMessage(i)).ToArray();
                Engine.DestroyImmediate(text.GetInstanceID());
            }
            string log = string.Join("\n", lines);
            Assert.AreEqual(1, launches);
            Assert.AreEqual(new[] { "A@" + WokeAt("A") }, ManagerProbe.Woke.ToArray());
            Assert.AreEqual(1, launcher.transform.childCount);
            Assert.IsTrue(lines.Any(l => l.StartsWith((int)LogType.Error + " ") && l.Contains(string.Format(ManagerLauncherTexts.NotAGameObject, "plain text"))), log);
            Assert.IsFalse(lines.Any(l => l.Contains(string.Format(ManagerLauncherTexts.Created, "plain text"))), log);
            Assert.IsTrue(lines.Any(l => l.Contains(string.Format(ManagerLauncherTexts.Created, "A"))), log);
        }

        [Test]
        public void TheObsoleteNoteNamesTheReplacement()
        {
            ObsoleteAttribute note = (ObsoleteAttribute)Attribute.GetCustomAttribute(typeof(ManagerLauncher), typeof(ObsoleteAttribute));
            Assert.AreEqual("use class RDataLauncher", note.Message);
        }

        [Test]
        public void TheLauncherCarriesNoMarker()
        {
            Assert.AreEqual(new object[0], typeof(ManagerLauncher).GetCustomAttributes(typeof(TolvarManagerLauncher), false));
            Assert.AreEqual(new object[0], typeof(ManagerLauncher).GetCustomAttributes(typeof(TolvarManager), false));
        }
    }
}
#pragma warning restore 618

using System;
using System.Collections;
using System.Collections.Generic;
using System.Linq;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;
using VuzerAroved.SceneManagement;

namespace TolvarEngineScreenManagerTests
{
    // A screen animation that waits a given game time: the app's tween animations end the same way.
    public class WaitAnimation : RezuZarozuzer, IUIScreenAnimation
    {
        public float m_Intro;
        public float m_Outro;

        public IEnumerator PlayIntro() { return Wait(m_Intro); }
        public IEnumerator PlayOutro() { return Wait(m_Outro); }

        static IEnumerator Wait(float seconds)
        {
            if (seconds > 0f)
                yield return new WaitForSeconds(seconds);
        }
    }

    // Reports its animation ends and keeps what InitInfos gave it.
    public class TestScreen : UIScreen
    {
        public static readonly List<string> Done = new List<string>();
        public object m_Received;

        public override void InitInfos(object infos) { m_Received = infos; }

        public override void OnAnimationDoneCall(bool intro)
        {
            Done.Add((intro ? "intro " : "outro ") + name);
        }
    }

    public class TestLoadingScreen : UIScreenLoading
    {
    }

    // Counts every input switch it is asked for.
    public class CountingScreenManager : ScreenManager
    {
        public int Switches;

        public override void ChangeScreenInput(ScreenInfos record, bool enable)
        {
            base.ChangeScreenInput(record, enable);
            Switches++;
        }
    }

    // Prefabs by GUID, each load ending a frame later; levels become the active scene.
    public class PrefabLoader : RezuZarozuzer, IDataLoader
    {
        public readonly Dictionary<string, VuzerAroved.Object> Assets = new Dictionary<string, VuzerAroved.Object>();
        public readonly List<string> Levels = new List<string>();
        public Action<string> OnLevelLoaded;

        public RezuZarozuzer GetInstance() { return this; }

        public IEnumerator LoadResources(RData rdata)
        {
            yield return null;
            VuzerAroved.Object asset;
            if (Assets.TryGetValue(rdata.GUID, out asset))
                yield return asset;
        }

        public IEnumerator LoadLevel(RData rdata)
        {
            yield return null;
            ScreenFixture.Activate(rdata.name);
            Levels.Add(rdata.name);
            if (OnLevelLoaded != null)
                OnLevelLoaded(rdata.name);
        }

        public VuzerAroved.Object GetResources(RData rdata)
        {
            VuzerAroved.Object asset;
            return Assets.TryGetValue(rdata.GUID, out asset) ? asset : null;
        }

        public bool IsAvailable(RData rdata, out string message)
        {
            message = RData.IsNullOrEmpty(rdata) ? "nothing to load" : null;
            return message == null;
        }
    }

    // Every test gets its own manager over the layer table [Main 0, Popup 1, Transition 2,
    // Loading 3] (all rows single-input and blocking unless a test installs another table),
    // a loader of prefabs made by the test, the screens' scene loaded, and a record of the
    // manager's events in the order they came.
    public abstract class ScreenFixture
    {
        public const string ScreensScene = "Screens";
        protected static readonly Layer Main = new Layer(0);
        protected static readonly Layer Popup = new Layer(1);
        protected static readonly Layer TransitionLayer = new Layer(2);
        protected static readonly Layer LoadingLayer = new Layer(3);

        protected readonly List<GameObject> made = new List<GameObject>();
        protected readonly List<string> events = new List<string>();
        protected PrefabLoader loader;
        protected ScreenManager manager;
        readonly List<Action> unsubscribe = new List<Action>();

        public static void Activate(string sceneName)
        {
            Scene scene = SceneManager.GetSceneByName(sceneName);
            if (!scene.IsValid())
                scene = SceneManager.CreateScene(sceneName);
            SceneManager.SetActiveScene(scene);
        }

        protected static LayerInfos Row(int id, string name, bool singleInput = true, bool blockLower = true)
        {
            return new LayerInfos(id, name, singleInput, blockLower);
        }

        protected static LayerSettings Settings(params LayerInfos[] rows)
        {
            LayerSettings settings = ScriptableObject.CreateInstance<LayerSettings>();
            settings.m_Layers = rows.ToList();
            return settings;
        }

        protected virtual LayerSettings MakeSettings()
        {
            return Settings(Row(0, "Main"), Row(1, "Popup"), Row(2, "Transition"), Row(3, "Loading"));
        }

        protected GameObject Make(string name)
        {
            GameObject gameObject = Engine.CreateGameObject(name);
            made.Add(gameObject);
            return gameObject;
        }

        protected static T Add<T>(GameObject gameObject) where T : Component
        {
            return (T)Engine.AddScriptComponent(gameObject, typeof(T));
        }

        static string Name(RData data) { return (object)data == null ? "null" : data.name; }

        static string Name(UIScreen screen) { return screen == null ? "none" : screen.name; }

        void Record<T>(Action<T> add, Action<T> remove, T handler)
        {
            add(handler);
            unsubscribe.Add(() => remove(handler));
        }

        [SetUp]
        public void MakeManager()
        {
            foreach (Type type in new[] { typeof(TestScreen), typeof(TestLoadingScreen), typeof(UIScreen), typeof(UIScreenAnimation), typeof(WaitAnimation), typeof(PrefabLoader), typeof(CountingScreenManager) })
                Engine.EnsureScriptAsset(type);
            Engine.ClearResources();
            LayerSettings settings = MakeSettings();
            if (settings != null)
                Engine.AddResource("NimbaltConfig/LayerSettings", settings);
            Activate(ScreensScene);
            events.Clear();
            TestScreen.Done.Clear();
            loader = Add<PrefabLoader>(Make("loader"));
            Data.RegisterDataLoader(loader);
            Record<Action<RData>>(h => ScreenManager.OnScreenChangeRequest += h, h => ScreenManager.OnScreenChangeRequest -= h, t => events.Add("request " + Name(t)));
            Record<Action<RData, RData>>(h => ScreenManager.OnScreenChangeBegin += h, h => ScreenManager.OnScreenChangeBegin -= h, (f, t) => events.Add("begin " + Name(f) + ">" + Name(t)));
            Record<Action<RData, RData>>(h => ScreenManager.OnScreenChangeEnd += h, h => ScreenManager.OnScreenChangeEnd -= h, (f, t) => events.Add("end " + Name(f) + ">" + Name(t)));
            Record<Action<RData, UIScreen>>(h => ScreenManager.OnScreenLoaded += h, h => ScreenManager.OnScreenLoaded -= h, (d, s) => events.Add("loaded " + Name(d)));
            Record<Action<RData, UIScreen>>(h => ScreenManager.OnScreenAnimationInDone += h, h => ScreenManager.OnScreenAnimationInDone -= h, (d, s) => events.Add("in " + Name(d)));
            Record<Action<RData, UIScreen>>(h => ScreenManager.OnScreenAnimationOutBegin += h, h => ScreenManager.OnScreenAnimationOutBegin -= h, (d, s) => events.Add("out " + Name(d)));
            Record<Action<RData, UIScreen>>(h => ScreenManager.OnScreenDestroyed += h, h => ScreenManager.OnScreenDestroyed -= h, (d, s) => events.Add("destroyed " + Name(d)));
            Record<Action<string>>(h => ScreenManager.OnLevelChange += h, h => ScreenManager.OnLevelChange -= h, l => events.Add("level " + l));
            Record<Action<string>>(h => ScreenManager.OnLevelChanged += h, h => ScreenManager.OnLevelChanged -= h, l => events.Add("level done " + l));
            Record<Action<UIScreenLoading>>(h => ScreenManager.OnLoadingScreenLoaded += h, h => ScreenManager.OnLoadingScreenLoaded -= h, s => events.Add("loading shown " + Name(s)));
            GameObject host = Make("ScreenManager");
            manager = (ScreenManager)Engine.AddScriptComponent(host, ManagerType);
            manager.m_ScreensLevel = Reference(ScreensScene);
            manager.m_MainLayer = Main;
            manager.m_TransitionLayer = TransitionLayer;
            manager.m_LoadingLayer = LoadingLayer;
        }

        protected virtual Type ManagerType { get { return typeof(ScreenManager); } }

        [TearDown]
        public void DestroyManager()
        {
            foreach (Action action in unsubscribe)
                action();
            unsubscribe.Clear();
            Data.UnRegisterDataLoader(loader);
            foreach (GameObject gameObject in made)
            {
                if (gameObject != null)
                    Engine.DestroyImmediate(gameObject.GetInstanceID());
            }
            made.Clear();
            Engine.ClearDelayedCalls();
            Engine.ClearResources();
        }

        protected static RData Reference(string name)
        {
            RData data = new RData("Screens", name, typeof(GameObject));
            data.RDataGUID = name;
            return data;
        }

        // A screen prefab: the screen component on the root, `cameras` cameras on children, and
        // a wait animation when an intro or outro time is given. Inactive prefabs are copied
        // inactive, as an inactive prefab asset would be.
        protected RData Prefab(string name, int cameras = 1, float intro = 0f, float outro = 0f, Type screenType = null, Layer layer = null)
        {
            GameObject prefab = Make(name + " prefab");
            UIScreen screen = (UIScreen)Engine.AddScriptComponent(prefab, screenType ?? typeof(TestScreen));
            if (screen != null && layer != null)
                screen.m_Layer = layer;
            for (int i = 0; i < cameras; i++)
            {
                GameObject child = new GameObject(name + " camera " + i);
                Engine.SetParentOfGameObject(child, prefab);
                Camera camera = child.AddComponent<Camera>();
                if (screen != null)
                    screen.m_Cameras.Add(camera);
            }
            if (intro > 0f || outro > 0f)
            {
                WaitAnimation animation = Add<WaitAnimation>(prefab);
                animation.m_Intro = intro;
                animation.m_Outro = outro;
            }
            loader.Assets[name] = prefab;
            return Reference(name);
        }

        protected static void Frames(int count) { Engine.RunScriptFrames(count, 0.1f); }

        // Steps frames of 0.1 s until the condition holds; fails after `limit` frames.
        protected static int FramesUntil(Func<bool> condition, int limit = 200)
        {
            for (int frames = 0; frames < limit; frames++)
            {
                if (condition())
                    return frames;
                Engine.RunScriptFrames(1, 0.1f);
            }
            Assert.Fail("the condition did not hold within " + limit + " frames");
            return limit;
        }

        protected void Idle()
        {
            FramesUntil(() => !manager.IsChanging && manager.PendingRequestCount == 0);
            Frames(2);
        }

        protected string[] Screens(Layer layer)
        {
            IList<ScreenInfos> list = manager.GetLayerScreens(layer);
            return list == null ? new string[0] : list.Select(r => (object)r.m_ScreenData == null ? r.m_Screen.name : r.m_ScreenData.name).ToArray();
        }

        protected static string[] Logged(LogType type, Action body)
        {
            Engine.BeginLogCapture();
            try { body(); }
            finally { Engine.EndLogCapture(); }
            return Enumerable.Range(0, Engine.LogEntryCount()).Where(i => Engine.LogEntryType(i) == (int)type).Select(Engine.LogEntryMessage).ToArray();
        }

        protected string Events() { return string.Join(" | ", events.ToArray()); }

        // The events without the repeated change requests of the waits.
        protected string[] EventsWithout(string prefix)
        {
            return events.Where(e => !e.StartsWith(prefix, StringComparison.Ordinal)).ToArray();
        }
    }
}

namespace TolvarEngineScreenManagerTests
{
    // Tells when an engine coroutine handle has ended.
    public class HandleWatcher : RezuZarozuzer
    {
        public System.Func<bool> Watch(Coroutine handle)
        {
            bool ended = false;
            StartCoroutine(Wait(handle, () => ended = true));
            return () => ended;
        }

        static System.Collections.IEnumerator Wait(Coroutine handle, System.Action done)
        {
            yield return handle;
            done();
        }
    }
}

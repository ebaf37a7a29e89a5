using System;
using System.Collections;
using System.Collections.Generic;
using System.Linq;
using App;
using AppUI;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;
using VuzerAroved.SceneManagement;

namespace AppUiTests
{
    // Screen prefabs made by a test, by GUID; each load ends a frame later.
    public class KitPrefabLoader : RezuZarozuzer, IDataLoader
    {
        public readonly Dictionary<string, VuzerAroved.Object> Assets = new Dictionary<string, VuzerAroved.Object>();

        public RezuZarozuzer GetInstance() { return this; }

        public IEnumerator LoadResources(RData rdata)
        {
            yield return null;
            VuzerAroved.Object asset;
            if (Assets.TryGetValue(rdata.GUID, out asset))
                yield return asset;
        }

        public IEnumerator LoadLevel(RData rdata) { yield return null; }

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

    // A screen that counts its set-up hook.
    public class CountingScreen : ZELScreen
    {
        public int setUps;
        protected override void InitializeWidgetComponents() { setUps++; }
    }

    // A menu that records its back chain instead of leaving.
    public class RecordingMenu : MenuBase
    {
        public readonly List<string> calls = new List<string>();
        public override void OnSilentBackClicked() { calls.Add("back"); }
    }

    // Every test gets the app's screen manager over the layers the screens table names (Main 0,
    // Popup 1), the navigation and popup managers, a loader of prefabs made by the test and
    // frames of 0.1 s on the engine host's manual clock.
    public abstract class UiKitFixture
    {
        public const float FrameSeconds = 0.1f;
        protected readonly List<GameObject> made = new List<GameObject>();
        protected KitPrefabLoader loader;
        protected WidgetScreenManager screens;
        protected PopupManager popups;
        protected NavigationManager navigation;
        protected readonly List<bool> navigating = new List<bool>();
        protected int deviceBacks;

        void HeardNavigating(bool value) { navigating.Add(value); }
        void HeardDeviceBack() { deviceBacks++; }

        [TestFixtureSetUp]
        public void StartEngine()
        {
            Engine.EnsureApplicationManagers();
            Engine.EnsureScreen();
        }

        [SetUp]
        public void MakeManagers()
        {
            foreach (Type type in new[] { typeof(KitPrefabLoader), typeof(WidgetScreenManager), typeof(PopupManager), typeof(NavigationManager), typeof(CountingScreen), typeof(RecordingMenu), typeof(UIScreen), typeof(UICamera) })
                Engine.EnsureScriptAsset(type);
            Engine.ClearResources();
            LayerSettings settings = ScriptableObject.CreateInstance<LayerSettings>();
            settings.m_Layers = new List<LayerInfos> { new LayerInfos(0, "Main", true, true), new LayerInfos(1, "Popup", true, true) };
            Engine.AddResource("NimbaltConfig/LayerSettings", settings);
            Scene scene = SceneManager.GetSceneByName("Screens");
            if (!scene.IsValid())
                scene = SceneManager.CreateScene("Screens");
            SceneManager.SetActiveScene(scene);
            navigating.Clear();
            deviceBacks = 0;
            Messenger.AddListener<bool>(EBroadcastMessage.NavigationInProgress.ToString(), HeardNavigating);
            Messenger.AddListener(EBroadcastMessage.DeviceBack.ToString(), HeardDeviceBack);
            loader = Add<KitPrefabLoader>(Make("loader"));
            Data.RegisterDataLoader(loader);
            screens = Add<WidgetScreenManager>(Make("ScreenManager"));
            screens.m_ScreensLevel = Reference("Screens");
            screens.m_MainLayer = new Layer(0);
            popups = Add<PopupManager>(Make("PopupManager"));
            popups.defaultPopupPrefab = Prefab("DefaultPopup", typeof(UIScreen));
            navigation = Add<NavigationManager>(Make("NavigationManager"));
        }

        [TearDown]
        public void DestroyManagers()
        {
            Messenger.RemoveListener<bool>(EBroadcastMessage.NavigationInProgress.ToString(), HeardNavigating);
            Messenger.RemoveListener(EBroadcastMessage.DeviceBack.ToString(), HeardDeviceBack);
            Data.UnRegisterDataLoader(loader);
            Engine.SetKey(NavigationManager.BackKeyCode, false);
            Engine.EndInputFrame();
            foreach (GameObject gameObject in made)
            {
                if (gameObject != null)
                    Engine.DestroyImmediate(gameObject.GetInstanceID());
            }
            made.Clear();
            Engine.ClearDelayedCalls();
            Engine.ClearResources();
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

        protected static RData Reference(string name, Type type = null)
        {
            RData data = new RData("Screens", name, type ?? typeof(GameObject));
            data.RDataGUID = name;
            return data;
        }

        // A screen prefab with one camera. The screen manager copies it as it is, so it stays active
        // (its own Start runs too: a menu prefab also hears the messages, as a second menu would).
        protected RData Prefab(string name, Type screenType)
        {
            GameObject prefab = Make(name + " prefab");
            UIScreen screen = (UIScreen)Engine.AddScriptComponent(prefab, screenType);
            GameObject child = new GameObject(name + " camera");
            Engine.SetParentOfGameObject(child, prefab);
            screen.m_Cameras.Add(child.AddComponent<Camera>());
            loader.Assets[name] = prefab;
            return Reference(name);
        }

        protected static void Frames(int count)
        {
            for (int i = 0; i < count; i++)
            {
                Engine.StepTimeFrames(1, FrameSeconds);
                Engine.RunScriptFrames(1, FrameSeconds);
                Engine.EndInputFrame();
            }
        }

        protected static int FramesUntil(Func<bool> condition, string what, int limit = 200)
        {
            for (int frames = 0; frames < limit; frames++)
            {
                if (condition())
                    return frames;
                Frames(1);
            }
            Assert.Fail(what + " did not happen within " + limit + " frames");
            return limit;
        }

        protected void Idle()
        {
            FramesUntil(() => !screens.IsChanging && screens.PendingRequestCount == 0, "the screen changes' end");
            Frames(2);
        }

        protected string Current()
        {
            IList<ScreenInfos> list = screens.GetLayerScreens(new Layer(0));
            return list == null || list.Count == 0 ? "none" : list.Last().m_ScreenData.name;
        }

        protected string[] HistoryNames()
        {
            return navigation.History.Select(entry => entry.name).ToArray();
        }

        protected static string[] Logged(string level, Action body)
        {
            return Engine.LoggedDuring(body).Where(line => line.Contains(" " + level + " ")).Select(line => line.TrimEnd('\n')).ToArray();
        }

        protected void ReleaseEscape()
        {
            Engine.SetKey(NavigationManager.BackKeyCode, true);
            Frames(1);
            Engine.SetKey(NavigationManager.BackKeyCode, false);
            Frames(1);
        }
    }
}

using System;
using System.Collections;
using System.Collections.Generic;
using AppEdit;
using AppUI;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;
using VuzerAroved.SceneManagement;
using Object = VuzerAroved.Object;

namespace AppEditTests
{
    // Prefabs made by a test, by GUID.
    public class RecordingLoader : RezuZarozuzer, IDataLoader
    {
        public readonly Dictionary<string, Object> Assets = new Dictionary<string, Object>();

        public RezuZarozuzer GetInstance() { return this; }

        public IEnumerator LoadResources(RData rdata)
        {
            yield return null;
            Object asset;
            if (Assets.TryGetValue(rdata.GUID, out asset))
                yield return asset;
        }

        public IEnumerator LoadLevel(RData rdata) { yield return null; }

        public Object GetResources(RData rdata)
        {
            Object asset;
            return Assets.TryGetValue(rdata.GUID, out asset) ? asset : null;
        }

        public bool IsAvailable(RData rdata, out string message)
        {
            message = RData.IsNullOrEmpty(rdata) ? "nothing to load" : null;
            return message == null;
        }
    }

    // The editors' managers on top of the project's: the screen, popup and navigation managers
    // of the UI kit and the text-field manager, with a loader of the test's own prefabs.
    public abstract class ScreenFixture : EditFixture
    {
        protected RecordingLoader loader;
        protected WidgetScreenManager screens;
        protected PopupManager popups;
        protected NavigationManager navigation;
        protected TextFieldManager texts;
        GameObject kit;
        Scene previousScene;

        [SetUp]
        public void MakeKit()
        {
            foreach (Type type in new[] { typeof(RecordingLoader), typeof(WidgetScreenManager), typeof(PopupManager), typeof(NavigationManager), typeof(TextFieldManager), typeof(TextField), typeof(UILabel), typeof(UIScreen), typeof(UICamera) })
                Engine.EnsureScriptAsset(type);
            LayerSettings settings = ScriptableObject.CreateInstance<LayerSettings>();
            settings.m_Layers = new List<LayerInfos> { new LayerInfos(0, "Main", true, true), new LayerInfos(1, "Popup", true, true) };
            Engine.AddResource("NimbaltConfig/LayerSettings", settings);
            previousScene = SceneManager.GetActiveScene();
            Scene scene = SceneManager.GetSceneByName("Screens");
            if (!scene.IsValid())
                scene = SceneManager.CreateScene("Screens");
            SceneManager.SetActiveScene(scene);
            kit = Make("kit");
            loader = Add<RecordingLoader>(kit);
            Data.RegisterDataLoader(loader);
            screens = Add<WidgetScreenManager>(Make("ScreenManager"));
            screens.m_ScreensLevel = Reference("Screens");
            screens.m_MainLayer = new Layer(0);
            popups = Add<PopupManager>(Make("PopupManager"));
            navigation = Add<NavigationManager>(Make("NavigationManager"));
            texts = Add<TextFieldManager>(Make("TextFieldManager"));
        }

        [TearDown]
        public void DestroyKit()
        {
            Data.UnRegisterDataLoader(loader);
            foreach (Component manager in new Component[] { texts, navigation, popups, screens })
                if (manager != null)
                    Object.DestroyImmediate(manager.gameObject);
            Engine.ClearDelayedCalls();
            if (previousScene.IsValid())
                SceneManager.SetActiveScene(previousScene);
        }

        // The picture screens' import state is static: a test leaves none of it to the next.
        protected static void ForgetImport()
        {
            AbstractImagePickerMenu.ImportedImagePath = string.Empty;
            AbstractImagePickerMenu.zoomFactor = 1f;
            AbstractImagePickerMenu.rotationAngle = 0f;
            AbstractImagePickerMenu.imagePosition = Vector3.zero;
        }

        protected static RData Reference(string name, Type type = null)
        {
            RData data = new RData("Tests", name, type ?? typeof(GameObject));
            data.RDataGUID = name;
            return data;
        }

        // An inactive prefab, so that its copies wake where they are put.
        protected RData Prefab(string name, GameObject prefab)
        {
            Engine.ActivateGameObject(prefab, false);
            loader.Assets[name] = prefab;
            return Reference(name);
        }

        // Pictures and photos are read on the download threads: a wait is a generous count of
        // frames, never a time. Past the first thousand frames each frame also gives the CPU
        // away, so that on a loaded machine the spinning main thread does not starve the thread
        // it waits for.
        protected static void FramesUntil(Func<bool> condition, string what, int limit = 100000)
        {
            Assert.IsTrue(Engine.FramesUntil(condition, () => Frames(1), limit), what + " within " + limit + " frames");
        }
    }
}

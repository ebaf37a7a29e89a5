using System.Collections.Generic;
using System.IO;
using AppCaptureTests;
using AppEdit;
using AppMovie;
using AppUI;
using DerudTesting;
using TolvarEngine;
using VuzerAroved;
using VuzerAroved.SceneManagement;

namespace AppEditBenchmarks
{
    // What the editor benchmarks stand on: the graphics device with the editors' test shaders, the
    // project's managers under one host object, the screen, popup, navigation and text-field
    // managers, and a loader for the prefabs each benchmark dresses.
    public sealed class EditorBench
    {
        public const float FrameTime = 0.02f;
        // The draws go to targets of their own: the surface itself only has to exist.
        const int SurfaceWidth = 128;
        const int SurfaceHeight = 72;
        const int FramesAtMost = 100000;
        const string Shaders = "../../app/edit/Tests/Shaders";
        // Saves never stop for want of room.
        const long FreeDiskSpace = 1L << 40;

        public GameObject host;
        public PrefabLoader loader;
        public FilterEffectController filters;

        public static T Add<T>(GameObject gameObject) where T : Component { return (T)Engine.AddScriptComponent(gameObject, typeof(T)); }

        public static GameObject Child(string name, GameObject parent)
        {
            GameObject child = new GameObject(name);
            child.transform.parent = parent.transform;
            return child;
        }

        public static void Frame()
        {
            Engine.StepTimeFrames(1, FrameTime);
            Engine.RunScriptFrames(1, FrameTime);
            Engine.EndInputFrame();
        }

        public static void FramesUntil(System.Func<bool> condition, string what)
        {
            for (int frame = 0; frame < FramesAtMost && !condition(); ++frame)
                Frame();
            if (!condition())
                Fail(what + " within " + FramesAtMost + " frames");
        }

        public static void Fail(string what) { throw new System.InvalidOperationException(what); }

        // `scripts`: the script classes the benchmark makes components of. A screen size, when
        // given, is set before the device starts. `hostName` names the host object, `scratch` the
        // profiles' scratch folder.
        public static EditorBench StartManagers(System.Type[] scripts, string hostName, string scratch, int screenWidth = 0, int screenHeight = 0)
        {
            foreach (System.Type type in scripts)
                Engine.EnsureScriptAsset(type);
            Engine.EnsureApplicationManagers();
            Engine.EnsureScreen();
            if (screenWidth > 0)
                Engine.SetScreenSize(screenWidth, screenHeight);
            if (!Engine.StartGraphics(SurfaceWidth, SurfaceHeight))
                Fail("the EGL surfaceless platform (Mesa llvmpipe) is required");
            string refused = Engine.LoadShaders(Path.GetFullPath(Path.Combine(Engine.ContentShadersFolder(), Shaders)));
            if (refused != "")
                Fail(refused);
            Engine.SetFreeDiskSpace(FreeDiskSpace);
            LayerSettings layers = ScriptableObject.CreateInstance<LayerSettings>();
            layers.m_Layers = new List<LayerInfos> { new LayerInfos(0, "Main", true, true), new LayerInfos(1, "Popup", true, true) };
            Engine.AddResource("NimbaltConfig/LayerSettings", layers);
            Scene scene = SceneManager.GetSceneByName("Screens");
            if (!scene.IsValid())
                scene = SceneManager.CreateScene("Screens");
            SceneManager.SetActiveScene(scene);

            EditorBench bench = new EditorBench();
            bench.host = Engine.CreateGameObject(hostName);
            bench.loader = Add<PrefabLoader>(Child("loader", bench.host));
            Data.RegisterDataLoader(bench.loader);
            ProfileManager profiles = Add<ProfileManager>(bench.host);
            profiles.SetFolders(BenchScratch.NewFolder(scratch));
            profiles.LoadOwnFile();
            Add<SaveManager>(bench.host);
            Add<SettingsManager>(bench.host);
            Add<ProjectManager>(bench.host);
            Add<MovieManager>(bench.host);
            Add<FrameManager>(bench.host);
            Add<AdjustEffectController>(bench.host);
            bench.filters = Add<FilterEffectController>(bench.host);
            WidgetScreenManager screens = Add<WidgetScreenManager>(Child("ScreenManager", bench.host));
            RData level = new RData("Bench", "Screens", typeof(GameObject));
            level.RDataGUID = "Screens";
            screens.m_ScreensLevel = level;
            screens.m_MainLayer = new Layer(0);
            Add<PopupManager>(Child("PopupManager", bench.host));
            Add<NavigationManager>(Child("NavigationManager", bench.host));
            Add<TextFieldManager>(Child("TextFieldManager", bench.host));
            return bench;
        }
    }
}

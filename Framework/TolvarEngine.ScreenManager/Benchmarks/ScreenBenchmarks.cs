using System;
using System.Collections.Generic;
using DerudTesting;
using LoggingFramework;
using TolvarEngine;
using VuzerAroved;
using VuzerAroved.SceneManagement;

namespace TolvarScreenManagerBenchmarks
{
    // The screen manager's main-thread costs beside the engine work they stand on. Run by the
    // engine host's bench mode (make bench).
    public static class ScreenBenchmarks
    {
        const int DepthRounds = 1000;
        const int Changes = 50;
        const string ScreensScene = "Screens";

        static ScreenManager MakeManager()
        {
            LayerSettings settings = ScriptableObject.CreateInstance<LayerSettings>();
            settings.m_Layers.Add(new LayerInfos(0, "Main", true, true));
            settings.m_Layers.Add(new LayerInfos(1, "Popup", true, true));
            Engine.AddResource("NimbaltConfig/LayerSettings", settings);
            ScreenManager manager = (ScreenManager)Engine.AddScriptComponent(Engine.CreateGameObject("ScreenManager"), typeof(ScreenManager));
            // The screens' scene is the loaded one, as in the app: a change then loads no scene
            // (with the host's unnamed scene every change asked for a scene load, which failed
            // and logged an error).
            SceneManager.SetActiveScene(SceneManager.CreateScene(ScreensScene));
            RData scene = new RData("Levels", ScreensScene, typeof(VuzerAroved.Object));
            scene.RDataGUID = "screens scene";
            manager.m_ScreensLevel = scene;
            return manager;
        }

        static UIScreen MakeScreen(string name, int cameras)
        {
            GameObject root = Engine.CreateGameObject(name);
            UIScreen screen = (UIScreen)Engine.AddScriptComponent(root, typeof(UIScreen));
            for (int i = 0; i < cameras; i++)
            {
                GameObject child = Engine.CreateGameObject(name + " camera " + i);
                Engine.SetParentOfGameObject(child, root);
                Camera camera = child.AddComponent<Camera>();
                camera.enabled = false;
                screen.m_Cameras.Add(camera);
            }
            return screen;
        }

        public static BenchCase[] Cases()
        {
            List<BenchCase> cases = new List<BenchCase>();
            ScreenManager manager = MakeManager();

            // Depths and places of 50 screens of 2 cameras against setting the 100 depths alone.
            List<Camera> cameras = new List<Camera>();
            for (int i = 0; i < 50; i++)
            {
                UIScreen screen = MakeScreen("depth screen " + i, 2);
                RData data = new RData("Screens", "depth screen " + i, typeof(GameObject));
                data.RDataGUID = "depth " + i;
                manager.InsertScreen(new ScreenInfos(data, new Layer(i % 2), screen, 0, false, null, null));
                cameras.AddRange(screen.m_Cameras);
            }
            cases.Add(new BenchCase("UpdateScreensDepth 50 screens x2 cameras, 10^3", () => { for (int r = 0; r < DepthRounds; r++) manager.UpdateScreensDepth(); },
                                    "Camera.depth x100, 10^3", () =>
                                    {
                                        for (int r = 0; r < DepthRounds; r++)
                                        {
                                            float depth = 10f;
                                            foreach (Camera camera in cameras)
                                                camera.depth = depth++;
                                        }
                                    }, 2.0));

            // A change without animations, from its request to its end (every frame it takes),
            // against instantiating and destroying the prefab it shows.
            GameObject prefab = MakeScreen("bench screen", 1).gameObject;
            Engine.AddResource("Screens/bench screen", prefab);
            RData target = new RData("Screens", "bench screen", typeof(GameObject));
            target.RDataGUID = "bench screen";
            ScreenManager changer = manager;
            Action changes = () =>
            {
                for (int i = 0; i < Changes; i++)
                {
                    changer.ChangeScreenWithoutTransition(target);
                    do
                        Engine.RunScriptFrames(1, 0.02f);
                    while (changer.IsChanging || changer.PendingRequestCount > 0);
                }
            };
            Action instances = () =>
            {
                for (int i = 0; i < Changes; i++)
                    VuzerAroved.Object.DestroyImmediate(VuzerAroved.Object.Instantiate(prefab));
            };
            cases.Add(new BenchCase("ChangeScreenWithoutTransition to its end, x50", changes,
                                    "Instantiate and DestroyImmediate of the prefab, x50", instances, 1.5));
            // The same changes with the debug lines dropped by the repository's threshold: a
            // change logs four of them, and the default set-up writes each to the engine console
            // (with its script stack trace) and to the on-screen console (with its location), so
            // the case above is mostly the logging's cost; this one is the manager's own.
            Hierarchy repository = LogManager.GetHierarchy(typeof(ScreenManager).Assembly);
            cases.Add(new BenchCase("the same, debug lines off (threshold INFO), x50", () =>
                                    {
                                        Level threshold = repository.Threshold;
                                        repository.Threshold = Level.Info;
                                        try
                                        {
                                            changes();
                                        }
                                        finally
                                        {
                                            repository.Threshold = threshold;
                                        }
                                    },
                                    "Instantiate and DestroyImmediate of the prefab, x50", instances, 1.5));
            return cases.ToArray();
        }
    }
}

using System.Collections.Generic;
using DerudBuilding;
using TolvarEngine;
using VuzerAroved;

namespace DerudContent.Builders
{
    // The engine's demo scene (build.json's "Scenes/EngineDemo.json"): the managers as prefabs
    // under "Managers/", the scene's launcher of them with the probe that waits for the launch, a
    // probe that logs the script side's displays, one that saves one presented frame and one that
    // snapshots the camera. The app's first
    // scene (level0) holds none of it.
    public class EngineDemo : IContentBuilder
    {
        // The demo's index in build.json's "scenes"; its test (Tools/SceneRuns) starts it with -first-scene 4.
        public const int Scene = 4;

        static readonly string[] managerPaths = { "Managers/PoolManager", "Managers/ProbeManagerA", "Managers/ProbeManagerB" };

        public int Order { get { return 0; } }

        public void Build()
        {
            AddManager<PoolManager>(managerPaths[0]);
            AddManager<ProbeManagerA>(managerPaths[1]);
            AddManager<ProbeManagerB>(managerPaths[2]);

            GameObject launcherObject = ContentBuild.CreateRoot("ManagerLauncher");
#pragma warning disable 618
            ManagerLauncher launcher = launcherObject.AddComponent<ManagerLauncher>();
#pragma warning restore 618
            launcher.managers = new List<RData>();
            foreach (string path in managerPaths)
                launcher.managers.Add(ContentBuild.Reference(path, typeof(GameObject)));
            ContentBuild.AddSceneRoot(Scene, launcherObject);

            GameObject probe = ContentBuild.CreateRoot("LaunchProbe");
            probe.AddComponent<LaunchProbe>();
            ContentBuild.AddSceneRoot(Scene, probe);

            GameObject displays = ContentBuild.CreateRoot("DisplayListLog");
            displays.AddComponent<DisplayListLog>();
            ContentBuild.AddSceneRoot(Scene, displays);

            GameObject capture = ContentBuild.CreateRoot("FrameCaptureProbe");
            capture.AddComponent<FrameCaptureProbe>();
            ContentBuild.AddSceneRoot(Scene, capture);

            GameObject snapshot = ContentBuild.CreateRoot("WebCamSnapshotProbe");
            snapshot.AddComponent<WebCamSnapshotProbe>();
            ContentBuild.AddSceneRoot(Scene, snapshot);
        }

        static void AddManager<T>(string path) where T : RezuZarozuzer
        {
            GameObject root = ContentBuild.CreateRoot(path.Substring(path.LastIndexOf('/') + 1));
            root.AddComponent<T>();
            ContentBuild.AddResource(path, root);
        }
    }
}

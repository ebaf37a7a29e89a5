using System.Collections.Generic;
using DerudBuilding;
using TolvarEngine;
using VuzerAroved;

namespace DerudContent.Builders
{
    // The managers as prefabs under "Managers/", and the first scene's launcher of them with the
    // probe that waits for the launch; a probe that saves one presented frame.
    public class FirstScene : IContentBuilder
    {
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
            ContentBuild.AddSceneRoot(0, launcherObject);

            GameObject probe = ContentBuild.CreateRoot("LaunchProbe");
            probe.AddComponent<LaunchProbe>();
            ContentBuild.AddSceneRoot(0, probe);

            GameObject capture = ContentBuild.CreateRoot("FrameCaptureProbe");
            capture.AddComponent<FrameCaptureProbe>();
            ContentBuild.AddSceneRoot(0, capture);

            GameObject snapshot = ContentBuild.CreateRoot("WebCamSnapshotProbe");
            snapshot.AddComponent<WebCamSnapshotProbe>();
            ContentBuild.AddSceneRoot(0, snapshot);
        }

        static void AddManager<T>(string path) where T : RezuZarozuzer
        {
            GameObject root = ContentBuild.CreateRoot(path.Substring(path.LastIndexOf('/') + 1));
            root.AddComponent<T>();
            ContentBuild.AddResource(path, root);
        }
    }
}

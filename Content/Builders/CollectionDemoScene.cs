using System.Collections.Generic;
using DerudBuilding;
using TolvarEngine;
using VuzerAroved;

namespace DerudContent.Builders
{
    // The collection demo (build.json's scene 15): a launcher starting the profile and save
    // managers, then the catalogue, collection and metrics managers, the app's screen, popup and
    // navigation managers, and the demo that opens the collection screen, which
    // `TouchScripts/collection.txt` taps (plus, minus, wish list, the owned filter).
    public class CollectionDemoScene : IContentBuilder
    {
        public const int Scene = 15;
        static readonly Color Backdrop = new Color(0.1f, 0.14f, 0.22f, 1f);

        public int Order { get { return 4; } }

        public void Build()
        {
            GameObject launcherObject = ContentBuild.CreateRoot("ManagerLauncher");
#pragma warning disable 618
            ManagerLauncher launcher = launcherObject.AddComponent<ManagerLauncher>();
#pragma warning restore 618
            launcher.managers = new List<RData>();
            foreach (string path in new[] { MovieDemoScene.ProfileManagerPath, MovieManagers.ManagerPaths[0], CollectionScreens.CatalogManagerPath,
                                            CollectionScreens.CollectionManagerPath, CollectionScreens.MetricsManagerPath })
                launcher.managers.Add(ContentBuild.Reference(path, typeof(GameObject)));
            ContentBuild.AddSceneRoot(Scene, launcherObject);

            WidgetParts.AddScreenScene(Scene, "CollectionDemo", Backdrop);

            GameObject popups = ContentBuild.CreateRoot("PopupManager");
            AppUI.PopupManager popupManager = popups.AddComponent<AppUI.PopupManager>();
            popupManager.defaultPopupPrefab = ContentBuild.Reference(UiKitScreens.PopupScreenPath, typeof(GameObject));
            ContentBuild.AddSceneRoot(Scene, popups);
            GameObject navigation = ContentBuild.CreateRoot("NavigationManager");
            navigation.AddComponent<AppUI.NavigationManager>();
            ContentBuild.AddSceneRoot(Scene, navigation);

            GameObject demo = ContentBuild.CreateRoot("CollectionDemo");
            CollectionDemo shown = demo.AddComponent<CollectionDemo>();
            shown.launcher = launcher;
            shown.menu = ContentBuild.Reference(CollectionScreens.CollectionMenuPath, typeof(GameObject));
            ContentBuild.AddSceneRoot(Scene, demo);
        }
    }
}

using System.Collections.Generic;
using AppNative;
using AppScreens;
using AppSound;
using AppUI;
using DerudBuilding;
using TolvarEngine;
using VuzerAroved;

namespace DerudContent.Builders
{
    // The app's own first scene (build.json's scene 16, after the engine's and the kits' demos):
    // the launcher of the profile, project, recorded-sound, audio, popup and navigation managers,
    // the movie editors' effect and text-field managers and the catalogue, collection, metrics and
    // native interaction managers, the start-up component, the localization loader taking the
    // device's language, the engine-log copy and the object kept across scene loads, the app's
    // cheat manager, over the app's screen manager; and the
    // main menu ("Screens/Menus/MainMenu", the screens table's MAIN_MENU): the title and its
    // three buttons, the options and the collection in the corners, with the language button of
    // development builds; and the gesture kit, whose swipes page the tutorial.
    public class AppScene : IContentBuilder
    {
        public const int Scene = 16;
        public const string MainMenuPath = "Screens/Menus/MainMenu";
        public const string CustomSoundManagerPath = "Managers/CustomSoundManager";
        public const string NativeInteractionManagerPath = "Managers/NativeInteractionManager";
        static readonly Color Backdrop = new Color(0.16f, 0.22f, 0.3f, 1f);

        public int Order { get { return 4; } }

        public void Build()
        {
            AddMainMenu();
            GameObject sounds = ContentBuild.CreateRoot("CustomSoundManager");
            sounds.AddComponent<CustomSoundManager>();
            ContentBuild.AddResource(CustomSoundManagerPath, sounds);
            // The native plug-ins answer the object of this name.
            MovieManagers.Add<NativeInteractionManager>(NativeInteractionManagerPath);

            List<string> managers = new List<string> { CustomSoundManagerPath, SoundBanks.ManagerPath, UiKitScreens.PopupManagerPath, UiKitScreens.NavigationManagerPath };
            // The music and franchise-sound screens read their banks' item tables through it.
            managers.Add(SoundsDemoScene.AudioManagerPath);
            managers.AddRange(MovieEditors.ManagerPaths);
            // The catalogue comes before the collection, which merges its figures in.
            managers.AddRange(new[] { CollectionScreens.CatalogManagerPath, CollectionScreens.CollectionManagerPath, CollectionScreens.MetricsManagerPath,
                                      NativeInteractionManagerPath });
            MovieDemoScene.AddLauncher(Scene, managers.ToArray());

            GameObject application = ContentBuild.CreateRoot("ApplicationManager");
            application.AddComponent<ApplicationManager>();
            // The sound kit places every sound at the listener and plays none without one; on the
            // object kept across scene loads it hears every screen.
            application.AddComponent<AudioListener>();
            ContentBuild.CreateChild(application, "Starter").AddComponent<Starter>();
            // The texts follow the device's language from the first frame, and again each time the
            // app comes back to the foreground; it lives on the object kept across scene loads.
            application.AddComponent<global::App.LocalizationLoader>();
            // The engine's log is copied into the persistent folder from the first frame to the
            // last, so a parent's report of what went wrong can come with it.
            application.AddComponent<AppDebug.UnEngDbgListener>();
            ContentBuild.AddSceneRoot(Scene, application);

            // The cheat console over every loaded assembly, opened by its key chord.
            GameObject cheats = ContentBuild.CreateRoot("CheatManager");
            AppDebug.CheatManager cheatManager = cheats.AddComponent<AppDebug.CheatManager>();
            cheatManager.consolePrefab = DebugTools.CanvasConsole;
            cheatManager.initShortCut = true;
            ContentBuild.AddSceneRoot(Scene, cheats);

            // The tutorial's swipes come from the scene's gesture kit.
            ContentBuild.AddSceneRoot(Scene, GestureScene.Kit());

            WidgetParts.AddScreenScene(Scene, "App", Backdrop);
        }

        static void AddMainMenu()
        {
            GameObject root = WidgetParts.ScreenRoot("MainMenu");
            MainMenu menu = root.AddComponent<MainMenu>();
            menu.m_Layer = new Layer(FrameworkScreens.MainLayer);
            Camera camera = WidgetParts.UICameraOf(root, "Camera", 1f);
            menu.m_Cameras = new List<Camera> { camera };
            WidgetParts.Localised(WidgetParts.Label(root, "Title", new Vector3(0f, 240f), 700, 80, 56, 2), "APP_TITLE");
            Button(root, menu, "Create Movie", "MAIN_MENU_NEW_MOVIE", new Vector3(0f, 60f), "OnCreateMovieClicked");
            Button(root, menu, "Movie Gallery", "MAIN_MENU_GALLERY", new Vector3(0f, -60f), "OnMovieGalleryClicked");
            Button(root, menu, "Tutorial", "MAIN_MENU_TUTORIAL", new Vector3(0f, -180f), "OnTutorialClicked");
            // Only development builds show the language button.
            menu.testButton = Button(root, menu, "Test", "MAIN_MENU_LANGUAGE", new Vector3(480f, -300f), "OnTestClicked");
            WidgetParts.Button(root, menu, "Options", "MAIN_MENU_OPTIONS", new Vector3(-480f, -300f), 240, 80, "OnOptionsClicked");
            WidgetParts.Button(root, menu, "Collection", "MAIN_MENU_COLLECTION", new Vector3(480f, 300f), 240, 80, "OnCollectionClicked");
            menu.collectionMenu = ContentBuild.Reference(CollectionScreens.CollectionMenuPath, typeof(GameObject));
            ContentBuild.AddResource(MainMenuPath, root);
            // The screens table asks for it by path: the reference enters the dictionary that
            // gives such a request its GUID.
            ContentBuild.Reference(MainMenuPath, typeof(GameObject));
        }

        static GameObject Button(GameObject root, MainMenu menu, string name, string key, Vector3 position, string handler)
        {
            GameObject button = WidgetParts.Sprite(root, name, "button", position, 320, 90, 1).gameObject;
            WidgetTools.AddWidgetCollider(button, true);
            button.AddComponent<UIButton>().onClick.Add(new EventDelegate(menu, handler));
            WidgetParts.Localised(WidgetParts.Label(button, "Label", Vector3.zero, 300, 60, 34, 2), key);
            return button;
        }
    }
}

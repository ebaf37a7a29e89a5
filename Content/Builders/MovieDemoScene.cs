using System.Collections.Generic;
using AppMovie;
using AppUI;
using DerudBuilding;
using TolvarEngine;
using VuzerAroved;

namespace DerudContent.Builders
{
    // The saving animation screen ("Screens/SavingAnimationScreen", the screens table's
    // SAVING_ANIMATION on the notification layer): a sliced bar turning a quarter at a time
    // beside a "Saving" label. And the movie demo scene (build.json's scene 9): the launcher of
    // the profile and movie managers, the app's screen manager, the resolution definitions and a
    // backdrop camera, with the demo that makes a movie of built-in and drawn pictures and saves
    // it, or reads back the movie a first run saved.
    public class MovieDemoScene : IContentBuilder
    {
        public const int Scene = 9;
        public const string ScreenPath = "Screens/SavingAnimationScreen";
        public const string ProfileManagerPath = "Managers/ProfileManager";
        static readonly Color Backdrop = new Color(0.12f, 0.14f, 0.2f, 1f);

        public int Order { get { return 3; } }

        public void Build()
        {
            AddSavingScreen();

            GameObject profiles = ContentBuild.CreateRoot("ProfileManager");
            profiles.AddComponent<ProfileManager>();
            ContentBuild.AddResource(ProfileManagerPath, profiles);
#pragma warning disable 618
            ManagerLauncher launcher = AddLauncher(Scene);
#pragma warning restore 618

            WidgetParts.AddScreenScene(Scene, "MovieDemo", Backdrop);

            GameObject demo = ContentBuild.CreateRoot("MovieDemo");
            MovieDemo script = demo.AddComponent<MovieDemo>();
            script.launcher = launcher;
            script.textCards = ContentBuild.Reference(MovieEditors.TextFieldManagerPath, typeof(GameObject));
            ContentBuild.AddSceneRoot(Scene, demo);
        }

        // A scene's launcher of the profile manager, the movie project's managers and `more`, in
        // that order.
#pragma warning disable 618
        public static ManagerLauncher AddLauncher(int scene, params string[] more)
        {
            GameObject launcherObject = ContentBuild.CreateRoot("ManagerLauncher");
            ManagerLauncher launcher = launcherObject.AddComponent<ManagerLauncher>();
            List<string> paths = new List<string> { ProfileManagerPath };
            paths.AddRange(MovieManagers.ManagerPaths);
            paths.AddRange(more);
            launcher.managers = paths.ConvertAll(path => ContentBuild.Reference(path, typeof(GameObject)));
            ContentBuild.AddSceneRoot(scene, launcherObject);
            return launcher;
        }
#pragma warning restore 618

        // The saving screen's spinner and label, in the 1280 x 720 layout.
        static readonly Vector3 SpinnerCentre = new Vector3(0f, 326f, 0f);

        // Four quarter turns of 0.4 s each, eased, then round again.
        static void AddSavingScreen()
        {
            GameObject root = WidgetParts.ScreenRoot("SavingAnimationScreen");
            SavingAnimationScreen screen = root.AddComponent<SavingAnimationScreen>();
            screen.m_Layer = new Layer(FrameworkScreens.NotificationLayer);
            Camera camera = WidgetParts.UICameraOf(root, "Camera", 5f);
            screen.m_Cameras = new List<Camera> { camera };

            // Small, in the middle of the top edge: the band every screen keeps for its title
            // between its corner buttons, so it never draws over a control a child can press (the
            // screen's centre holds the main menu's buttons, the progress bars and the popups).
            screen.RotatingObject = WidgetParts.TurningSprite(root, "Turning Bar", SpinnerCentre + new Vector3(-56f, 0f, 0f), 52, 16, screen, "OnAnimationStepFinished");
            screen.Steps.AddRange(WidgetParts.QuarterTurns(0.4f));

            WidgetParts.Localised(WidgetParts.Label(root, "Label", SpinnerCentre + new Vector3(30f, 0f, 0f), 110, 36, 26, 2), "SAVING");
            ContentBuild.AddResource(ScreenPath, root);
            // The screens table asks for it by path: the reference enters the dictionary that
            // gives such a request its GUID.
            ContentBuild.Reference(ScreenPath, typeof(GameObject));
        }
    }
}

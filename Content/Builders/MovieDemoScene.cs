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
    // over a "Saving" label. And the movie demo scene (build.json's scene 9): the launcher of
    // the profile and movie managers, the app's screen manager, the resolution definitions and a
    // backdrop camera, with the demo that makes a movie of built-in and drawn pictures and saves
    // it, or reads back the movie a first run saved.
    public class MovieDemoScene : IContentBuilder
    {
        public const int Scene = 9;
        public const string ScreenPath = "Screens/SavingAnimationScreen";
        const string ProfileManagerPath = "Managers/ProfileManager";
        const int UILayer = 5;
        const int DesignHeight = 720;
        static readonly Color Backdrop = new Color(0.12f, 0.14f, 0.2f, 1f);

        public int Order { get { return 3; } }

        public void Build()
        {
            AddSavingScreen();

            GameObject profiles = ContentBuild.CreateRoot("ProfileManager");
            profiles.AddComponent<ProfileManager>();
            ContentBuild.AddResource(ProfileManagerPath, profiles);
            GameObject launcherObject = ContentBuild.CreateRoot("ManagerLauncher");
#pragma warning disable 618
            ManagerLauncher launcher = launcherObject.AddComponent<ManagerLauncher>();
#pragma warning restore 618
            launcher.managers = new List<RData> { ContentBuild.Reference(ProfileManagerPath, typeof(GameObject)) };
            foreach (string path in MovieManagers.ManagerPaths)
                launcher.managers.Add(ContentBuild.Reference(path, typeof(GameObject)));
            ContentBuild.AddSceneRoot(Scene, launcherObject);

            GameObject retina = ContentBuild.CreateRoot("WidgetRetinaManager");
            retina.AddComponent<WidgetRetinaManager>();
            ContentBuild.AddSceneRoot(Scene, retina);

            GameObject screens = ContentBuild.CreateRoot("ScreenManager");
            WidgetScreenManager manager = screens.AddComponent<WidgetScreenManager>();
            manager.m_ScreensLevel = ContentBuild.LevelReference("MovieDemo");
            manager.m_MainLayer = new Layer(FrameworkScreens.MainLayer);
            ContentBuild.AddSceneRoot(Scene, screens);

            GameObject backdrop = ContentBuild.CreateRoot("Backdrop Camera");
            Camera camera = backdrop.AddComponent<Camera>();
            camera.cullingMask = 0;
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.backgroundColor = Backdrop;
            ContentBuild.AddSceneRoot(Scene, backdrop);

            GameObject demo = ContentBuild.CreateRoot("MovieDemo");
            demo.AddComponent<MovieDemo>().launcher = launcher;
            ContentBuild.AddSceneRoot(Scene, demo);
        }

        // Four quarter turns of 0.4 s each, eased, then round again.
        static void AddSavingScreen()
        {
            GameObject root = ContentBuild.CreateRoot("SavingAnimationScreen");
            root.layer = UILayer;
            UIRoot uiRoot = root.AddComponent<UIRoot>();
            uiRoot.scalingStyle = UIRoot.Scaling.FixedHeight;
            uiRoot.manualHeight = DesignHeight;
            root.AddComponent<UIPanel>();
            SavingAnimationScreen screen = root.AddComponent<SavingAnimationScreen>();
            screen.m_Layer = new Layer(FrameworkScreens.NotificationLayer);
            GameObject cameraObject = ContentBuild.CreateChild(root, "Camera");
            cameraObject.layer = UILayer;
            Camera camera = cameraObject.AddComponent<Camera>();
            camera.orthographic = true;
            camera.orthographicSize = 1f;
            camera.nearClipPlane = -10f;
            camera.farClipPlane = 10f;
            camera.cullingMask = 1 << UILayer;
            camera.clearFlags = CameraClearFlags.Depth;
            camera.depth = 5f;
            screen.m_Cameras = new List<Camera> { camera };

            GameObject bar = ContentBuild.CreateChild(root, "Turning Bar");
            bar.layer = UILayer;
            bar.transform.localPosition = new Vector3(0f, 40f, 0f);
            UISprite sprite = bar.AddComponent<UISprite>();
            sprite.atlasReference = ContentBuild.Reference(WidgetAtlases.Folder + "HD/" + WidgetAtlases.Controls, typeof(GameObject));
            sprite.spriteName = "button";
            sprite.type = UIBasicSprite.Type.Sliced;
            sprite.SetDimensions(220, 70);
            sprite.depth = 1;
            TweenRotation tween = bar.AddComponent<TweenRotation>();
            tween.enabled = false;
            tween.onFinished.Add(new EventDelegate(screen, "OnAnimationStepFinished"));
            screen.RotatingObject = bar;
            for (int quarter = 1; quarter <= 4; ++quarter)
                screen.Steps.Add(new AnimationStep { Duration = 0.4f, Rotation = new Vector3(0f, 0f, 90f * quarter), Curve = AnimationCurve.EaseInOut(0f, 0f, 1f, 1f) });

            GameObject labelObject = ContentBuild.CreateChild(root, "Label");
            labelObject.layer = UILayer;
            labelObject.transform.localPosition = new Vector3(0f, -120f, 0f);
            UILabel label = labelObject.AddComponent<UILabel>();
            label.fontReference = ContentBuild.Reference(WidgetFonts.Folder + "HD/" + WidgetFonts.Body, typeof(GameObject));
            label.text = "Saving";
            label.fontSize = 32;
            label.SetDimensions(300, 50);
            label.depth = 2;
            ContentBuild.AddResource(ScreenPath, root);
            // The screens table asks for it by path: the reference enters the dictionary that
            // gives such a request its GUID.
            ContentBuild.Reference(ScreenPath, typeof(GameObject));
        }
    }
}

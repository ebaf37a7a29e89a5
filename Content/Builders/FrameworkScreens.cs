using System.Collections.Generic;
using AppScreens;
using DerudBuilding;
using TolvarEngine;
using VuzerAroved;
using VuzerAroved.UI;

namespace DerudContent.Builders
{
    // The screen manager's data: the layer table, screen prefabs with 1 and 2 cameras (the app's build-version overlay among them), a
    // transition and a loading screen, the manager in the screens scene with the two levels
    // beside it; the resolution variants; the quality levels (one per engine level, by name) in
    // a quality manager prefab ("Managers/QualityManager") with its tester prefab. A probe in the engine demo reads them back.
    // The screens scene also holds a demo that shows the main screen, the popup over it, a
    // change to the second screen and one to the list screen (FrameworkLists); the manager is
    // the canvas one, which switches the main screen's raycaster off under the popup; the screens' cameras clear their viewports in colours of
    // their own, so frames of it show which camera drew last.
    public class FrameworkScreens : IContentBuilder
    {
        public const int MainLayer = 0;
        public const int PopupLayer = 1;
        public const int NotificationLayer = 2;
        public const int BuildVersionLayer = 3;
        public const int ScreensScene = 1;
        static readonly string[] levelNames = { "Screens", "Level1", "Level2" };
        // The engine's quality levels, cheapest first.
        static readonly string[] qualityNames = { "Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic" };

        public int Order { get { return 1; } }

        public void Build()
        {
            AddLayerSettings();
            List<RData> screens = new List<RData>
            {
                AddScreen("Screens/MainScreen", typeof(UIScreen), MainLayer, new CameraLook(new Color(0.15f, 0.35f, 0.75f, 1f), FullScreen)),
                AddScreen("Screens/SecondScreen", typeof(UIScreen), MainLayer, new CameraLook(new Color(0.2f, 0.6f, 0.3f, 1f), FullScreen),
                          new CameraLook(new Color(0.95f, 0.95f, 0.95f, 1f), new Rect(0.05f, 0.05f, 0.25f, 0.25f))),
                AddScreen("Screens/PopupScreen", typeof(UIScreen), PopupLayer, new CameraLook(new Color(0.95f, 0.6f, 0.15f, 1f), new Rect(0.25f, 0.25f, 0.5f, 0.5f))),
                AddBuildVersionScreen(),
                AddScreen("Screens/Transition", typeof(UIScreen), NotificationLayer, new CameraLook(Color.black, FullScreen)),
                AddScreen("Screens/Loading", typeof(UIScreenLoading), NotificationLayer, new CameraLook(Color.black, FullScreen)),
            };
            List<RData> levels = new List<RData>();
            foreach (string level in levelNames)
                levels.Add(ContentBuild.LevelReference(level));
            AddMainScreenIntro();
            AddMainScreenCanvas();
            AddSecondScreenIntro();
            AddScreenManager(levels[0]);
            AddScreensDemo(screens[0], screens[2], screens[1], ContentBuild.Reference(FrameworkLists.ScreenPath, typeof(GameObject)));
            AddResolutions();
            RData quality = AddQuality();

            GameObject probe = ContentBuild.CreateRoot("FrameworkDataProbe");
            FrameworkDataProbe reader = probe.AddComponent<FrameworkDataProbe>();
            reader.screens = screens;
            reader.levels = levels;
            reader.qualityManager = quality;
            ContentBuild.AddSceneRoot(EngineDemo.Scene, probe);
        }

        static string ResourcePathOf(NimbaltPath path)
        {
            return path.ResourcesRelative().RemoveExtension().CurrentPath;
        }

        static void AddLayerSettings()
        {
            LayerSettings settings = ScriptableObject.CreateInstance<LayerSettings>();
            settings.name = "LayerSettings";
            settings.m_Layers.Add(new LayerInfos(MainLayer, "Main", true, true));
            settings.m_Layers.Add(new LayerInfos(PopupLayer, "Popup", true, true));
            settings.m_Layers.Add(new LayerInfos(NotificationLayer, "Notification", false, false));
            settings.m_Layers.Add(new LayerInfos(BuildVersionLayer, "BuildVersion", false, false));
            ContentBuild.AddResource(ResourcePathOf(NimbaltPath.LayerSettingsPath), settings);
        }

        static readonly Rect FullScreen = new Rect(0f, 0f, 1f, 1f);

        // How one screen camera draws: it clears its viewport to its colour (the screens have
        // nothing else to draw).
        struct CameraLook
        {
            public readonly Color background;
            public readonly Rect viewport;

            public CameraLook(Color background, Rect viewport)
            {
                this.background = background;
                this.viewport = viewport;
            }
        }

        // The screen prefabs' roots by path, for the builders of their animations.
        static readonly Dictionary<string, GameObject> s_ScreenRoots = new Dictionary<string, GameObject>();

        // A screen prefab: the screen component on the root and each camera on a child of its
        // own, inactive as screen prefabs are kept until the manager shows them.
        static RData AddScreen(string path, System.Type screenType, int layer, params CameraLook[] cameras)
        {
            GameObject root = ContentBuild.CreateRoot(path.Substring(path.LastIndexOf('/') + 1));
            UIScreen screen = (UIScreen)root.AddComponent(screenType);
            screen.m_Layer = new Layer(layer);
            screen.m_Cameras = new List<Camera>();
            for (int i = 0; i < cameras.Length; ++i)
            {
                GameObject child = ContentBuild.CreateChild(root, "Camera" + i);
                Camera camera = child.AddComponent<Camera>();
                camera.depth = i;
                camera.clearFlags = CameraClearFlags.SolidColor;
                camera.backgroundColor = cameras[i].background;
                camera.rect = cameras[i].viewport;
                camera.cullingMask = 0;
                screen.m_Cameras.Add(camera);
            }
            s_ScreenRoots[path] = root;
            ContentBuild.AddResource(path, root);
            return ContentBuild.Reference(path, typeof(GameObject));
        }

        // The app's build-version overlay, on its own layer above the others: the bundle version in
        // the bottom right corner, over whatever screen is shown. Its pivot is set before it is
        // placed, since a pivot change moves the widget to keep its rectangle.
        static RData AddBuildVersionScreen()
        {
            const string path = "Screens/BuildVersionScreen";
            GameObject root = WidgetParts.ScreenRoot("BuildVersionScreen");
            BuildVersionScreen screen = root.AddComponent<BuildVersionScreen>();
            screen.m_Layer = new Layer(BuildVersionLayer);
            screen.m_Cameras = new List<Camera> { WidgetParts.UICameraOf(root, "Camera", 1f) };
            UILabel label = WidgetParts.Label(root, "Version", Vector3.zero, 300, 36, 24, 1);
            label.pivot = UIWidget.Pivot.BottomRight;
            label.alignment = WidgetText.Alignment.Right;
            label.transform.localPosition = new Vector3(620f, -350f);
            screen.versionLabel = label;
            s_ScreenRoots[path] = root;
            ContentBuild.AddResource(path, root);
            return ContentBuild.Reference(path, typeof(GameObject));
        }

        // The main screen's intro slides a badge in from the left and its outro drops it, played
        // by the screen's animator through a UIScreenAnimator: its controller's states Idle (the
        // badge at rest), Intro and Outro each play the clip of their name.
        static void AddMainScreenIntro()
        {
            GameObject root = s_ScreenRoots["Screens/MainScreen"];
            GameObject badge = AddScreenFigure(root, "Badge", MainFigureLayer, new Color(0.95f, 0.8f, 0.25f, 1f));
            Vector3 rest = badge.transform.localPosition;
            AnimationClip idle = BadgeClip("Idle", rest, rest, 1f);
            AnimationClip intro = BadgeClip("Intro", rest + new Vector3(-6f, 0f, 0f), rest, IntroSeconds);
            AnimationClip outro = BadgeClip("Outro", rest, rest + new Vector3(0f, -3f, 0f), OutroSeconds);
            RuntimeAnimatorController controller = ContentBuild.MakeAnimatorController(
                "MainScreen", new[] { "Idle", "Intro", "Outro" }, new[] { idle, intro, outro }, 0f);
            Animator animator = root.AddComponent<Animator>();
            animator.runtimeAnimatorController = controller;
            UIScreenAnimator screenAnimator = root.AddComponent<UIScreenAnimator>();
            screenAnimator.m_Animator = animator;
            screenAnimator.m_IntroState = "Intro";
            screenAnimator.m_OutroState = "Outro";
            foreach (Object asset in new Object[] { idle, intro, outro, controller })
                ContentBuild.AddSceneAsset(ScreensScene, asset);
        }

        // The second screen's intro raises a banner from below on its legacy animation through a
        // UIScreenAnimation, and its outro plays the same clip backward.
        static void AddSecondScreenIntro()
        {
            GameObject root = s_ScreenRoots["Screens/SecondScreen"];
            GameObject banner = AddScreenFigure(root, "Banner", SecondFigureLayer, new Color(0.9f, 0.3f, 0.55f, 1f));
            Vector3 rest = banner.transform.localPosition;
            AnimationClip rise = new AnimationClip();
            rise.name = "BannerRise";
            rise.legacy = true;
            // Held at its end after the intro, at its start after the outro.
            rise.wrapMode = WrapMode.ClampForever;
            SetPositionCurves(rise, "Banner", rest + new Vector3(0f, -3f, 0f), rest, IntroSeconds);
            Animation animation = root.AddComponent<Animation>();
            animation.AddClip(rise, rise.name);
            animation.playAutomatically = false;
            UIScreenAnimation screenAnimation = root.AddComponent<UIScreenAnimation>();
            screenAnimation.m_IntroAnimations = new List<UIScreenAnimationInfos> { new UIScreenAnimationInfos { m_Animation = animation, m_ClipName = rise.name } };
            screenAnimation.m_OutroAnimations = new List<UIScreenAnimationInfos> { new UIScreenAnimationInfos { m_Animation = animation, m_ClipName = rise.name, m_Direction = 1 } };
            ContentBuild.AddSceneAsset(ScreensScene, rise);
        }

        // Short enough that each step of ScreensDemo ends before the frame the content builder's test keeps of it.
        const float IntroSeconds = 0.15f;
        const float OutroSeconds = 0.1f;
        // Each figure is drawn by its screen's first camera alone: the screen cameras see only
        // the layer of their own screen's figure.
        const int MainFigureLayer = 8;
        const int SecondFigureLayer = 9;

        static GameObject AddScreenFigure(GameObject root, string name, int layer, Color color)
        {
            GameObject figure = ContentBuild.CreateChild(root, name);
            figure.layer = layer;
            figure.transform.localPosition = new Vector3(3.2f, -2f, 6f);
            figure.transform.localScale = new Vector3(1.6f, 0.8f, 0.4f);
            figure.AddComponent<BoxView>().color = color;
            root.GetComponent<UIScreen>().m_Cameras[0].cullingMask = 1 << layer;
            return figure;
        }

        static AnimationClip BadgeClip(string name, Vector3 from, Vector3 to, float seconds)
        {
            AnimationClip clip = new AnimationClip();
            clip.name = name;
            // Script code gives curves to legacy clips only: the clip is one while they are set.
            clip.legacy = true;
            SetPositionCurves(clip, "Badge", from, to, seconds);
            clip.legacy = false;
            return clip;
        }

        static void SetPositionCurves(AnimationClip clip, string path, Vector3 from, Vector3 to, float seconds)
        {
            string[] axes = { "x", "y", "z" };
            for (int axis = 0; axis < 3; ++axis)
                clip.SetCurve(path, typeof(Transform), "localPosition." + axes[axis], AnimationCurve.EaseInOut(0f, from[axis], seconds, to[axis]));
        }

        // An empty overlay canvas whose raycaster the canvas screen manager switches with the
        // main screen's input (it draws nothing, so the screen's frames are unchanged).
        static void AddMainScreenCanvas()
        {
            GameObject canvasObject = ContentBuild.CreateChild(s_ScreenRoots["Screens/MainScreen"], "Canvas");
            canvasObject.AddComponent<RectTransform>();
            canvasObject.AddComponent<Canvas>().renderMode = RenderMode.ScreenSpaceOverlay;
            canvasObject.AddComponent<GraphicRaycaster>();
        }

        static void AddScreensDemo(RData mainScreen, RData popupScreen, RData secondScreen, RData listScreen)
        {
            GameObject root = ContentBuild.CreateRoot("ScreensDemo");
            ScreensDemo demo = root.AddComponent<ScreensDemo>();
            demo.mainScreen = mainScreen;
            demo.popupScreen = popupScreen;
            demo.secondScreen = secondScreen;
            demo.listScreen = listScreen;
            ContentBuild.AddSceneRoot(ScreensScene, root);
        }

        static void AddScreenManager(RData screensLevel)
        {
            GameObject root = ContentBuild.CreateRoot("ScreenManager");
            ScreenManager manager = root.AddComponent<DerudScreenManager>();
            manager.m_ScreensLevel = screensLevel;
            manager.m_MainLayer = new Layer(MainLayer);
            manager.m_UseTransition = true;
            manager.m_DefaultTransition = ContentBuild.Reference("Screens/Transition", typeof(GameObject));
            manager.m_TransitionLayer = new Layer(NotificationLayer);
            manager.m_LoadingLayer = new Layer(NotificationLayer);
            ContentBuild.AddSceneRoot(ScreensScene, root);
        }

        // Variants by screen height, the main one (Index 0) first.
        static void AddResolutions()
        {
            ResolutionNimbaltConfig config = ScriptableObject.CreateInstance<ResolutionNimbaltConfig>();
            config.name = "ResolutionConfig";
            config.EnumName = "EResolution";
            config.m_ResolutionData.Add(new ResolutionData { Index = 0, Name = "HD", MinHeight = 641, MaxHeight = 1200, Reference = 750 });
            config.m_ResolutionData.Add(new ResolutionData { Index = 1, Name = "SD", MinHeight = 0, MaxHeight = 640, Reference = 375 });
            config.m_ResolutionData.Add(new ResolutionData { Index = 2, Name = "UHD", MinHeight = 1201, MaxHeight = 4320, Reference = 1500 });
            ContentBuild.AddResource(ResourcePathOf(NimbaltPath.ResolutionConfigPath), config);
        }

        static RData AddQuality()
        {
            GameObject tester = ContentBuild.CreateRoot("QualityTester");
            tester.AddComponent<QualityTesterProbe>();
            ContentBuild.AddResource("Quality/QualityTester", tester);
            RData testerReference = ContentBuild.Reference("Quality/QualityTester", typeof(GameObject));

            GameObject root = ContentBuild.CreateRoot("QualityManager");
            QualityManager manager = root.AddComponent<QualityManager>();
            manager.qualityLevels = new List<TolvarEngine.QualitySettings>();
            for (int i = 0; i < qualityNames.Length; ++i)
            {
                TolvarEngine.QualitySettings level = ScriptableObject.CreateInstance<TolvarEngine.QualitySettings>();
                level.name = qualityNames[i];
                level.engineQualityName = qualityNames[i];
                level.shaderLOD = 100 + 100 * i;
                // With the assets of the scene whose probe reads them, read before that scene:
                // a prefab's script field holding an asset its load has not read yet reads as null.
                ContentBuild.AddSceneAsset(EngineDemo.Scene, level);
                manager.qualityLevels.Add(level);
            }
            manager.defaultQuality = 3;
            manager.startQuality = 3;
            manager.calibrationTesterRData = testerReference;
            manager.saturationTesterRData = testerReference;
            ContentBuild.AddResource("Managers/QualityManager", root);
            return ContentBuild.Reference("Managers/QualityManager", typeof(GameObject));
        }
    }
}

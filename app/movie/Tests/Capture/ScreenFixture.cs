using System;
using System.Collections.Generic;
using AppMovie;
using AppUI;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;
using VuzerAroved.SceneManagement;
using Object = VuzerAroved.Object;

namespace AppCaptureTests
{
    // The capture screen as its prefab wires it, built by the test over the live camera and the
    // guide lines' manager, with a screen manager whose change requests are recorded, a file
    // camera that focuses at a point, and the shutter's animator (idle, shutter, done).
    public abstract class ScreenFixture : CaptureFixture
    {
        protected TakePictureMenu menu;
        protected SplineManager lines;
        protected ScreenManager screenManager;
        protected readonly List<RData> requested = new List<RData>();
        protected int movieId;

        void Requested(RData screenData) { requested.Add(screenData); }

        protected virtual int FramesOfMovie { get { return 2; } }
        protected virtual int FocusModes { get { return 7; } }
        protected int systemSleepTimeout;
        protected PopupManager popups;

        [SetUp]
        public void MakeScreen()
        {
            foreach (Type type in new[] { typeof(TakePictureMenu), typeof(MultiStateButton), typeof(MenuPanel), typeof(UISlider), typeof(UILabel), typeof(UIToggle),
                                          typeof(UIScrollView), typeof(PendingScrollView), typeof(UIPanel), typeof(FocusFeedback), typeof(ScreenManager), typeof(PopupManager) })
                Engine.EnsureScriptAsset(type);
            Engine.UseFocusCamera(FocusModes, FocusModes == 7);
            Engine.EnsureScreen();
            Screen.sleepTimeout = SleepTimeout.SystemSetting;
            systemSleepTimeout = Screen.sleepTimeout;
            movieId = MovieWithShotFrames(FramesOfMovie);
            lines = MakeManager();
            MakeScreenManager();
            menu = Build();
        }

        void MakeScreenManager()
        {
            LayerSettings settings = ScriptableObject.CreateInstance<LayerSettings>();
            settings.m_Layers = new List<LayerInfos> { new LayerInfos(0, "Main", true, true), new LayerInfos(1, "Popup", true, true) };
            Engine.AddResource("NimbaltConfig/LayerSettings", settings);
            Scene scene = SceneManager.GetSceneByName("Screens");
            if (!scene.IsValid())
                scene = SceneManager.CreateScene("Screens");
            SceneManager.SetActiveScene(scene);
            GameObject holder = new GameObject("ScreenManager");
            holder.transform.parent = screen.transform;
            screenManager = Add<ScreenManager>(holder);
            ScreenManager.OnScreenChangeRequest += Requested;
            GameObject popupHolder = new GameObject("PopupManager");
            popupHolder.transform.parent = screen.transform;
            popups = Add<PopupManager>(popupHolder);
        }

        [TearDown]
        public void DestroyScreen()
        {
            ScreenManager.OnScreenChangeRequest -= Requested;
            requested.Clear();
            Engine.UseNoFocusCamera();
            Engine.ClearResources();
        }

        protected GameObject Child(string name)
        {
            GameObject child = new GameObject(name);
            child.transform.parent = screen.transform;
            return child;
        }

        protected T Widget<T>(string name) where T : Component { return Add<T>(Child(name)); }

        MultiStateButton Button(string name, int states)
        {
            MultiStateButton button = Widget<MultiStateButton>(name);
            button.gameObject.AddComponent<BoxCollider>();
            for (int i = 0; i < states; ++i)
            {
                GameObject look = Child(name + " look " + i);
                Add<UITexture>(look);
                button.states.Add(new VisualState { stateObject = look });
            }
            button.ChangeState(0);
            return button;
        }

        MenuPanel Panel(string name)
        {
            MenuPanel panel = Widget<MenuPanel>(name);
            panel.openedAnchor = Child(name + " opened").transform;
            panel.closedAnchor = Child(name + " closed").transform;
            panel.closedAnchor.position = new Vector3(0f, -5f, 0f);
            return panel;
        }

        TakePictureMenu Build()
        {
            TakePictureMenu built = Widget<TakePictureMenu>("TakePictureMenu");
            built.cameraController = controller;
            built.onionSkinPanel = Panel("onion skin panel");
            built.onionSkinButton = Button("onion skin button", 3);
            built.opacitySlider = Widget<UISlider>("opacity");
            built.timerButton = Button("timer", 3);
            built.countdownLabel = Widget<UILabel>("countdown");
            built.countdownBackground = Widget<UITexture>("countdown background");
            built.timerIconA = Child("timer A");
            built.timerIconB = Child("timer B");
            built.splinePanel = Panel("guide-line panel");
            built.splineButton = Button("guide-line button", 3);
            GameObject scroll = Child("guide-line scroll");
            Add<UIPanel>(scroll);
            built.splineScrollView = Add<PendingScrollView>(scroll);
            built.colourContainer = Widget<UITexture>("colours");
            for (int i = 0; i < 8; ++i)
            {
                built.colourSwatches.Add(Widget<UITexture>("swatch " + i));
                built.colourToggles.Add(Widget<UIToggle>("colour toggle " + i));
            }
            built.speedAccelerationPanel = new[] { Widget<UITexture>("speed").gameObject, Child("acceleration"), Child("options label") };
            built.captureControls = Child("capture controls");
            built.shootHint = Widget<UILabel>("shoot hint");
            built.focusButton = Button("focus button", 3);
            built.focusHint = Child("focus hint");
            built.focusModeOverlay = Child("focus overlay");
            built.focusText = Widget<UILabel>("focus text");
            built.focusFeedbackParent = Child("focus indicators").transform;
            GameObject indicator = Child("focus indicator prefab");
            Add<FocusFeedback>(indicator);
            built.focusFeedbackPrefab = Prefab("focus", indicator);
            built.replaceHidden = Child("replace hidden");
            built.shutterAnimator = Child("shutter").AddComponent<Animator>();
            built.shutterAnimator.runtimeAnimatorController = Engine.MakeAnimatorController("Shutter", new[] { "Idle", CaptureTexts.ShutterTrigger, CaptureTexts.SnapshotDoneTrigger },
                new[] { Clip("Idle", 1f), Clip(CaptureTexts.ShutterTrigger, 0.5f), Clip(CaptureTexts.SnapshotDoneTrigger, 0.5f) });
            return built;
        }

        static AnimationClip Clip(string name, float seconds)
        {
            AnimationClip clip = new AnimationClip();
            clip.name = name;
            clip.legacy = true;
            clip.SetCurve("", typeof(Transform), "localPosition.x", AnimationCurve.Linear(0f, 0f, seconds, 1f));
            clip.legacy = false;
            return clip;
        }

        protected static bool IsRequest(RData data, EScreen screenId) { return data == screenId.ToRData(); }
    }

    // A scroll view that shows the scroll it was given and has not moved by yet.
    public class PendingScrollView : UIScrollView
    {
        public float PendingScroll { get { return wheelScroll; } }
    }
}

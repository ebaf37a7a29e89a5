using System.Collections.Generic;
using AppMovie;
using AppUI;
using DerudBuilding;
using TolvarEngine;
using VuzerAroved;

namespace DerudContent.Builders
{
    // The capture screen's prefab ("Screens/Menus/TakePictureMenu/TakePictureMenu", the screens
    // table's TAKE_PICTURE_MENU on the main layer): the live view in a panel of its own layer,
    // which the disabled render camera draws into a 1280 x 720 target for each shot, the onion
    // skin over it, the guide lines' manager with its line and dash prefabs and eight colours,
    // and the buttons, panels and labels of the screen, tinted sprites of the controls atlas.
    // And the capture scene (build.json's scene 14): the launcher of the profile, movie, UI kit
    // and audio managers, the app's screen manager, the resolution definitions, a backdrop camera and
    // the demo that opens the screen over a new movie, with the scene's audio listener.
    public class CaptureScreen : IContentBuilder
    {
        public const int Scene = 14;
        public const string Folder = "Screens/Menus/TakePictureMenu/";
        public const string ScreenPath = Folder + "TakePictureMenu";
        const int UILayer = 5;
        const int ViewLayer = 8;
        const int LinesLayer = 9;
        const int OnionLayer = 10;
        static readonly Color Backdrop = new Color(0.1f, 0.1f, 0.12f, 1f);
        static readonly Color Grey = new Color(0.3984375f, 0.3984375f, 0.3984375f, 1f);
        static readonly Color Accent = new Color(1f, 0.78f, 0.2f, 1f);
        static readonly Color Light = new Color(0.85f, 0.85f, 0.85f, 1f);
        static readonly Color Dark = new Color(0.13f, 0.13f, 0.15f, 0.85f);
        // The round sprite drawn smooth for the screen's discs, which show several times the
        // size of the atlas's small disc.
        const string Round = "round";
        // The screen's texts, looked up in the localisation table in the chosen language.
        public const string ShootHintKey = "CAPTURE_SHOOT_HINT";
        public const string FocusHintKey = "CAPTURE_FOCUS";
        public const string FocusTextKey = "CAPTURE_FOCUS_TEXT";
        public const string SpeedKey = "CAPTURE_SPEED";
        // Colour 0 stands for none and is not offered.
        static readonly Color[] LineColours =
        {
            Color.white, new Color(0.93f, 0.2f, 0.2f), new Color(1f, 0.55f, 0.1f), new Color(1f, 0.9f, 0.15f), new Color(0.3f, 0.85f, 0.3f),
            new Color(0.2f, 0.85f, 0.9f), new Color(0.25f, 0.4f, 1f), new Color(0.6f, 0.3f, 0.9f), new Color(1f, 0.45f, 0.75f),
        };

        static RData s_Controls;
        static RData s_Font;

        public int Order { get { return 3; } }

        public void Build()
        {
            s_Controls = ContentBuild.Reference(WidgetAtlases.Folder + "HD/" + WidgetAtlases.Controls, typeof(GameObject));
            s_Font = ContentBuild.Reference(WidgetFonts.Folder + "HD/" + WidgetFonts.Body, typeof(GameObject));
            ContentBuild.AddResource(ScreenPath, MakeScreen());
            // The screens table asks for it by path: the reference enters the dictionary that
            // gives such a request its GUID.
            ContentBuild.Reference(ScreenPath, typeof(GameObject));
            BuildScene();
        }

        static void BuildScene()
        {
            GameObject launcherObject = ContentBuild.CreateRoot("ManagerLauncher");
#pragma warning disable 618
            ManagerLauncher launcher = launcherObject.AddComponent<ManagerLauncher>();
#pragma warning restore 618
            launcher.managers = new List<RData> { ContentBuild.Reference("Managers/ProfileManager", typeof(GameObject)) };
            foreach (string path in MovieManagers.ManagerPaths)
                launcher.managers.Add(ContentBuild.Reference(path, typeof(GameObject)));
            launcher.managers.Add(ContentBuild.Reference(UiKitScreens.PopupManagerPath, typeof(GameObject)));
            launcher.managers.Add(ContentBuild.Reference(UiKitScreens.NavigationManagerPath, typeof(GameObject)));
            launcher.managers.Add(ContentBuild.Reference(SoundBanks.ManagerPath, typeof(GameObject)));
            ContentBuild.AddSceneRoot(Scene, launcherObject);

            WidgetParts.AddScreenScene(Scene, "Capture", Backdrop);

            GameObject demo = ContentBuild.CreateRoot("CaptureDemo");
            demo.AddComponent<CaptureDemo>().launcher = launcher;
            // The screen's texts in the device's language, as the app shows them.
            demo.AddComponent<global::App.LocalizationLoader>();
            // The sound kit places every sound at the listener and plays none without one.
            demo.AddComponent<AudioListener>();
            ContentBuild.AddSceneRoot(Scene, demo);
        }

        static GameObject Child(GameObject parent, string name, Vector3 position, int layer = UILayer)
        {
            GameObject go = ContentBuild.CreateChild(parent, name);
            go.layer = layer;
            go.transform.localPosition = position;
            return go;
        }

        static UISprite Sprite(GameObject parent, string name, string sprite, Vector3 position, int width, int height, int depth, Color colour)
        {
            UISprite widget = Child(parent, name, position).AddComponent<UISprite>();
            widget.atlasReference = s_Controls;
            widget.spriteName = sprite;
            widget.type = sprite == "button" ? UIBasicSprite.Type.Sliced : UIBasicSprite.Type.Simple;
            widget.SetDimensions(width, height);
            widget.depth = depth;
            widget.color = colour;
            return widget;
        }

        // A label showing the table's text of `key`, following a change of language while it
        // shows; with an empty key, one the screen fills.
        static UILabel Label(GameObject parent, string name, string key, Vector3 position, int size, int depth)
        {
            UILabel label = Child(parent, name, position).AddComponent<UILabel>();
            label.fontReference = s_Font;
            label.fontSize = size;
            label.SetDimensions(400, size + 12);
            label.depth = depth;
            if (!string.IsNullOrEmpty(key))
                WidgetParts.Localised(label, key);
            return label;
        }

        // What a button does, drawn over it.
        static UISprite Icon(GameObject button, string icon, int size, Color colour)
        {
            return Sprite(button, "Icon", icon, Vector3.zero, size, size, 11, colour);
        }

        static T Button<T>(GameObject parent, string name, string sprite, Vector3 position, int size, Color colour, TakePictureMenu menu, string handler)
            where T : UIButton
        {
            GameObject go = Child(parent, name, position);
            UISprite background = go.AddComponent<UISprite>();
            background.atlasReference = s_Controls;
            background.spriteName = sprite;
            background.type = sprite == "button" ? UIBasicSprite.Type.Sliced : UIBasicSprite.Type.Simple;
            background.SetDimensions(size, size);
            background.depth = 10;
            background.color = colour;
            WidgetTools.AddWidgetCollider(go, true);
            T button = go.AddComponent<T>();
            if (handler != null)
                button.onClick.Add(new EventDelegate(menu, handler));
            return button;
        }

        // A dark disc with the button's icon in three looks: the normal one a light grey icon, the
        // second and third a disc in the accent or in white under the icon in dark, so that a mode
        // switched on shows at a glance.
        static MultiStateButton StateButton(GameObject parent, string name, string icon, Vector3 position, TakePictureMenu menu, string handler)
        {
            MultiStateButton button = Button<MultiStateButton>(parent, name, Round, position, 96, Dark, menu, handler);
            Color[] looks = { Light, Accent, Color.white };
            for (int i = 0; i < looks.Length; ++i)
            {
                UISprite mark = i == 0 ? Sprite(button.gameObject, "State " + i, icon, Vector3.zero, 60, 60, 11, looks[i])
                                       : Sprite(button.gameObject, "State " + i, Round, Vector3.zero, 84, 84, 11, looks[i]);
                if (i > 0)
                    Sprite(mark.gameObject, "Icon", icon, Vector3.zero, 60, 60, 12, Dark).color = new Color(Dark.r, Dark.g, Dark.b, 1f);
                button.states.Add(new VisualState { normalColor = looks[i], hoverColor = looks[i], pressedColor = Color.white, disabledColor = Grey, stateObject = mark.gameObject });
            }
            return button;
        }

        static MenuPanel Panel(GameObject root, string name, Vector3 opened, Vector3 closed)
        {
            GameObject go = Child(root, name, closed);
            MenuPanel panel = go.AddComponent<MenuPanel>();
            panel.openedAnchor = Child(root, name + " Opened", opened).transform;
            panel.closedAnchor = Child(root, name + " Closed", closed).transform;
            return panel;
        }

        static GameObject MakeScreen()
        {
            GameObject root = WidgetParts.ScreenRoot("TakePictureMenu");
            TakePictureMenu menu = root.AddComponent<TakePictureMenu>();
            menu.m_Layer = new Layer(FrameworkScreens.MainLayer);
            // From the back: the live view with the onion skin, the guide lines (ten units ahead
            // of their camera), then the buttons and panels, each camera clearing depth only.
            Camera viewCamera = AddCamera(root, "View Camera", (1 << ViewLayer) | (1 << OnionLayer), 0.5f);
            viewCamera.clearFlags = CameraClearFlags.Depth;
            Camera linesCamera = AddCamera(root, "Lines Camera", 1 << LinesLayer, 0.7f);
            linesCamera.clearFlags = CameraClearFlags.Depth;
            linesCamera.farClipPlane = 20f;
            Camera uiCamera = AddCamera(root, "Camera", 1 << UILayer, 1f);
            uiCamera.clearFlags = CameraClearFlags.Depth;
            uiCamera.gameObject.AddComponent<UICamera>().eventType = UICamera.EventType.UI3D;
            menu.m_Cameras = new List<Camera> { viewCamera, linesCamera, uiCamera };

            RenderedCameraController controller = AddLiveView(root);
            menu.cameraController = controller;
            AddLines(root, linesCamera);
            AddZone(root, menu, controller);
            AddControls(root, menu);
            AddOnionSkinPanel(root, menu);
            AddSplinePanel(root, menu);
            AddFocus(root, menu);
            AddShutter(root, menu);
            AddPeakDetector(root, menu);
            return root;
        }

        // The microphone's peak detector beside the screen, which listens to its event: a tenth
        // of a second's mean beyond a fifth of full scale is a peak, then a second of rest.
        static void AddPeakDetector(GameObject root, TakePictureMenu menu)
        {
            GameObject listener = ContentBuild.CreateChild(root, "Peak Detector");
            listener.AddComponent<AppSound.MicrophoneInfo>();
            AudioSource source = listener.AddComponent<AudioSource>();
            source.playOnAwake = false;
            AppSound.AudioPeakDetector detector = listener.AddComponent<AppSound.AudioPeakDetector>();
            detector.WindowLength = 0.1f;
            detector.Threshold = 0.2f;
            detector.CooldownTime = 1f;
            detector.ShowDebugLabel = false;
            menu.peakDetector = detector;
        }

        // The shutter's two blades close over the view and open again with a flash as the
        // picture is taken; when the snapshot is done a disc swells and fades over the shutter
        // button. Over every other widget, on the screen's layer: the shot itself holds only the
        // live view.
        const string TopBlade = "Top Blade";
        const string BottomBlade = "Bottom Blade";
        const string Flash = "Flash";
        const string Stored = "Stored";
        const float BladeOpen = 560f;
        const float BladeShut = 200f;
        static readonly Vector3 ShutterButton = new Vector3(560f, 0f);

        static void AddShutter(GameObject root, TakePictureMenu menu)
        {
            GameObject shutter = Child(root, "Shutter Animator", Vector3.zero);
            Sprite(shutter, TopBlade, "white", new Vector3(0f, BladeOpen), 1600, 400, 40, Color.black);
            Sprite(shutter, BottomBlade, "white", new Vector3(0f, -BladeOpen), 1600, 400, 40, Color.black);
            Sprite(shutter, Flash, "white", Vector3.zero, 1600, 900, 41, Color.white).gameObject.AddComponent<AnimatedAlpha>().alpha = 0f;
            Sprite(shutter, Stored, Round, ShutterButton, 140, 140, 41, Color.white).gameObject.AddComponent<AnimatedAlpha>().alpha = 0f;
            menu.shutterAnimator = shutter.AddComponent<Animator>();
            menu.shutterAnimator.runtimeAnimatorController = ShutterController();
        }

        // Idle holds everything hidden; the shutter (0.3 s) and the snapshot's done (0.3 s) each
        // run on their trigger and return to idle at their end. Every clip animates every value, so
        // whichever state plays leaves nothing behind.
        static RuntimeAnimatorController ShutterController()
        {
            string idle = CaptureTexts.IdleState.Substring(CaptureTexts.IdleState.LastIndexOf('.') + 1);
            string[] states = { idle, CaptureTexts.ShutterTrigger, CaptureTexts.SnapshotDoneTrigger };
            AnimationClip[] clips = new AnimationClip[states.Length];
            for (int i = 0; i < states.Length; ++i)
            {
                AnimationClip clip = new AnimationClip();
                clip.name = "Shutter " + states[i];
                // Script code gives curves to legacy clips only: the clip is one while it is set.
                clip.legacy = true;
                bool shutting = states[i] == CaptureTexts.ShutterTrigger;
                bool done = states[i] == CaptureTexts.SnapshotDoneTrigger;
                float end = shutting || done ? 0.3f : 1f;
                AnimationCurve blade = shutting ? WidgetParts.LinearCurve(0f, BladeOpen, 0.1f, BladeShut, 0.25f, BladeOpen, end, BladeOpen) : WidgetParts.LinearCurve(0f, BladeOpen, end, BladeOpen);
                clip.SetCurve(TopBlade, typeof(Transform), "localPosition.y", blade);
                clip.SetCurve(BottomBlade, typeof(Transform), "localPosition.y", Negated(blade));
                clip.SetCurve(Flash, typeof(AnimatedAlpha), "alpha", shutting ? WidgetParts.LinearCurve(0f, 0f, 0.1f, 0f, 0.12f, 0.9f, end, 0f) : WidgetParts.LinearCurve(0f, 0f, end, 0f));
                clip.SetCurve(Stored, typeof(AnimatedAlpha), "alpha", done ? WidgetParts.LinearCurve(0f, 0.8f, end, 0f) : WidgetParts.LinearCurve(0f, 0f, end, 0f));
                AnimationCurve swell = done ? WidgetParts.LinearCurve(0f, 1f, end, 1.6f) : WidgetParts.LinearCurve(0f, 1f, end, 1f);
                clip.SetCurve(Stored, typeof(Transform), "localScale.x", swell);
                clip.SetCurve(Stored, typeof(Transform), "localScale.y", swell);
                clip.legacy = false;
                clips[i] = Resource(clip, clip.name);
            }
            return Resource(ContentBuild.MakeAnimatorController("Shutter", states, clips, 0f), "ShutterController");
        }

        static AnimationCurve Negated(AnimationCurve curve)
        {
            Keyframe[] keys = curve.keys;
            for (int i = 0; i < keys.Length; ++i)
                keys[i] = new Keyframe(keys[i].time, -keys[i].value, -keys[i].inTangent, -keys[i].outTangent);
            return new AnimationCurve(keys);
        }

        static Camera AddCamera(GameObject root, string name, int mask, float depth)
        {
            GameObject go = Child(root, name, Vector3.zero);
            Camera camera = go.AddComponent<Camera>();
            camera.orthographic = true;
            camera.orthographicSize = 1f;
            camera.nearClipPlane = -10f;
            camera.farClipPlane = 10f;
            camera.cullingMask = mask;
            camera.depth = depth;
            return camera;
        }

        // The view's own panel is on a layer the render camera alone draws besides the screen's
        // camera: a shot holds the camera's picture, not the screen's buttons or lines.
        static RenderedCameraController AddLiveView(GameObject root)
        {
            GameObject viewPanel = Child(root, "Live View", Vector3.zero, ViewLayer);
            viewPanel.AddComponent<UIPanel>().depth = -1;
            UITexture view = Child(viewPanel, "Camera View", Vector3.zero, ViewLayer).AddComponent<UITexture>();
            view.SetDimensions(RenderedCameraController.SnapshotWidth, RenderedCameraController.SnapshotHeight);
            view.shader = Shader.Find("Widget Colored");
            view.depth = 0;
            GameObject onionPanel = Child(root, "Onion Skin Layer", Vector3.zero, OnionLayer);
            onionPanel.AddComponent<UIPanel>().depth = 0;
            UITexture onion = Child(onionPanel, "Onion Skin", Vector3.zero, OnionLayer).AddComponent<UITexture>();
            onion.SetDimensions(RenderedCameraController.SnapshotWidth, RenderedCameraController.SnapshotHeight);
            onion.shader = Shader.Find("Widget Colored");
            onion.depth = 1;
            onion.gameObject.SetActive(false);

            RenderTexture target = Resource(new RenderTexture(RenderedCameraController.SnapshotWidth, RenderedCameraController.SnapshotHeight, 0), "CaptureTarget");
            Camera render = AddCamera(root, "Render Camera", 1 << ViewLayer, -1f);
            render.clearFlags = CameraClearFlags.SolidColor;
            render.backgroundColor = Color.black;
            render.targetTexture = target;
            render.enabled = false;

            RenderedCameraController controller = root.AddComponent<RenderedCameraController>();
            controller.renderCamera = render;
            controller.renderTexture = target;
            controller.cameraView = view;
            controller.onionSkinView = onion;
            return controller;
        }

        static void AddLines(GameObject root, Camera viewCamera)
        {
            Shader unlit = Shader.Find("Unlit/Color");
            GameObject dash = ContentBuild.CreateRoot("Dash");
            dash.layer = LinesLayer;
            dash.AddComponent<MeshFilter>();
            dash.AddComponent<MeshRenderer>();
            ContentBuild.AddResource(Folder + "Dash", dash);

            GameObject line = ContentBuild.CreateRoot("Spline");
            line.layer = LinesLayer;
            LineRenderer renderer = line.AddComponent<LineRenderer>();
            renderer.sharedMaterial = Resource(new Material(unlit), "LineMaterial");
            Spline spline = line.AddComponent<Spline>();
            spline.lineRenderer = renderer;
            spline.dashPrefab = ContentBuild.Reference(Folder + "Dash", typeof(GameObject));
            ContentBuild.AddResource(Folder + "Spline", line);

            SplineManager manager = Child(root, "Guide Lines", Vector3.zero, LinesLayer).AddComponent<SplineManager>();
            manager.viewCamera = viewCamera;
            manager.splinePrefab = ContentBuild.Reference(Folder + "Spline", typeof(GameObject));
            // A dash faces the camera or away from it depending on where its line lies about the
            // origin: the dashes' material draws both faces.
            manager.baseMaterial = Resource(new Material(Shader.Find("Hidden/Internal-Colored")), "DashMaterial");
            manager.colours = new List<Color>(LineColours);
        }

        static T Resource<T>(T asset, string name) where T : VuzerAroved.Object
        {
            asset.name = name;
            ContentBuild.AddResource(Folder + name, asset);
            return asset;
        }

        // Under every button: drags draw, taps shoot or focus.
        static void AddZone(GameObject root, TakePictureMenu menu, RenderedCameraController controller)
        {
            GameObject go = Child(root, "Draw Zone", Vector3.zero);
            UIWidget zone = go.AddComponent<UIWidget>();
            zone.SetDimensions(RenderedCameraController.SnapshotWidth, RenderedCameraController.SnapshotHeight);
            zone.depth = 2;
            WidgetTools.AddWidgetCollider(go, true);
            SplineDrawZone draw = go.AddComponent<SplineDrawZone>();
            draw.menu = menu;
            draw.cameraView = controller.cameraView;
        }

        static void AddControls(GameObject root, TakePictureMenu menu)
        {
            GameObject controls = Child(root, "Capture Controls", Vector3.zero);
            menu.captureControls = controls;
            UIButton shutter = Button<UIButton>(controls, "Shutter", Round, new Vector3(560f, 0f), 140, Color.white, menu, "TakePicture");
            Sprite(shutter.gameObject, "Lens", Round, Vector3.zero, 112, 112, 11, new Color(0.9f, 0.25f, 0.25f));
            menu.timerButton = StateButton(controls, "Timer", WidgetAtlasImages.IconTimer, new Vector3(560f, 200f), menu, "OnRemoteTriggerClicked");
            menu.onionSkinButton = StateButton(controls, "Onion Skin Button", WidgetAtlasImages.IconOnion, new Vector3(560f, -200f), menu, "OnOnionSkinClicked");
            menu.timerIconA = Label(menu.timerButton.gameObject, "Timer A", "CAPTURE_TIMER_SHORT", new Vector3(0f, -70f), 28, 12).gameObject;
            menu.timerIconB = Label(menu.timerButton.gameObject, "Timer B", "CAPTURE_TIMER_LONG", new Vector3(0f, -70f), 28, 12).gameObject;
            menu.timerIconA.SetActive(false);
            menu.timerIconB.SetActive(false);
            menu.splineButton = StateButton(root, "Guide Line Button", WidgetAtlasImages.IconLines, new Vector3(-560f, -40f), menu, "OnSplinesClicked");
            menu.focusButton = StateButton(root, "Focus Button", WidgetAtlasImages.IconFocus, new Vector3(-560f, 120f), menu, "OnFocusClicked");
            GameObject leave = Child(root, "Leave", Vector3.zero);
            menu.replaceHidden = Child(leave, "Replace Hidden", Vector3.zero);
            Icon(Button<UIButton>(leave, "Back", "button", new Vector3(-560f, 280f), 90, Grey, menu, "OnBackClicked").gameObject, WidgetAtlasImages.IconBack, 64, Color.white);
            Icon(Button<UIButton>(menu.replaceHidden, "Preview", "button", new Vector3(-560f, -200f), 90, Grey, menu, "OnPreviewClicked").gameObject, WidgetAtlasImages.IconPreview, 64, Color.white);
            Icon(Button<UIButton>(menu.replaceHidden, "Done", "button", new Vector3(-560f, -300f), 90, new Color(0.3f, 0.75f, 0.35f), menu, "OnDoneClicked").gameObject, WidgetAtlasImages.IconDone, 64, Color.white);
            UILabel hint = Label(root, "Shoot Hint", ShootHintKey, new Vector3(0f, -320f), 32, 12);
            menu.shootHint = hint;
            menu.countdownBackground = Sprite(root, "Countdown Background", Round, Vector3.zero, 220, 220, 20, new Color(0f, 0f, 0f, 0.6f));
            menu.countdownLabel = Label(root, "Countdown", "", Vector3.zero, 120, 21);
            menu.countdownLabel.SetDimensions(220, 140);
            menu.countdownBackground.gameObject.SetActive(false);
            menu.countdownLabel.gameObject.SetActive(false);
        }

        static void AddOnionSkinPanel(GameObject root, TakePictureMenu menu)
        {
            MenuPanel panel = Panel(root, "Onion Skin Panel", new Vector3(0f, -260f), new Vector3(0f, -520f));
            menu.onionSkinPanel = panel;
            GameObject go = panel.gameObject;
            UISprite track = Sprite(go, "Track", "button", Vector3.zero, 600, 40, 12, Grey);
            // Centred on the track: the slider reads a touch against the fill's own corners.
            UISprite fill = Sprite(track.gameObject, "Fill", "white", Vector3.zero, 600, 24, 13, Accent);
            WidgetTools.AddWidgetCollider(track.gameObject, true);
            UISlider slider = track.gameObject.AddComponent<UISlider>();
            slider.foregroundWidget = fill;
            slider.backgroundWidget = track;
            slider.onChange.Add(new EventDelegate(menu, "OnOpacityChanged"));
            menu.opacitySlider = slider;
        }

        static UIToggle Toggle(GameObject parent, string name, Vector3 position, Color colour, int value, TakePictureMenu menu, string handler, int group)
        {
            GameObject go = Child(parent, name, position);
            UISprite swatch = go.AddComponent<UISprite>();
            swatch.atlasReference = s_Controls;
            swatch.spriteName = Round;
            swatch.SetDimensions(64, 64);
            swatch.depth = 14;
            swatch.color = colour;
            WidgetTools.AddWidgetCollider(go, true);
            UIToggle toggle = go.AddComponent<UIToggle>();
            toggle.group = group;
            toggle.optionCanBeNone = true;
            UISprite mark = Sprite(go, "Mark", "check", Vector3.zero, 40, 40, 15, Color.white);
            toggle.activeSprite = mark;
            SplineToggleData data = go.AddComponent<SplineToggleData>();
            data.value = value;
            EventDelegate call = new EventDelegate(menu, handler);
            call.parameters[0] = new EventDelegate.Parameter(toggle, "value");
            call.parameters[1] = new EventDelegate.Parameter(data, "value");
            toggle.onChange.Add(call);
            return toggle;
        }

        // The panel across the top: the colours, then speed and acceleration while a colour is
        // chosen, and the buttons that delete and close.
        static void AddSplinePanel(GameObject root, TakePictureMenu menu)
        {
            MenuPanel panel = Panel(root, "Guide Line Panel", new Vector3(0f, 290f), new Vector3(0f, 560f));
            menu.splinePanel = panel;
            GameObject scroll = Child(panel.gameObject, "Scroll", Vector3.zero);
            UIPanel clip = scroll.AddComponent<UIPanel>();
            clip.depth = 2;
            clip.clipping = UIPanel.Clipping.SoftClip;
            clip.baseClipRegion = new Vector4(0f, 0f, 1000f, 110f);
            menu.splineScrollView = scroll.AddComponent<UIScrollView>();
            menu.splineScrollView.movement = UIScrollView.Movement.Horizontal;
            UIWidget colours = Child(scroll, "Colours", new Vector3(-470f, 0f)).AddComponent<UIWidget>();
            colours.pivot = UIWidget.Pivot.Left;
            colours.SetDimensions(8 * 72, 80);
            menu.colourContainer = colours;
            for (int i = 0; i < 8; ++i)
            {
                UIToggle toggle = Toggle(colours.gameObject, "Colour " + (i + 1), new Vector3(36f + 72f * i, 0f), LineColours[i + 1], i + 1, menu, "OnColorChanged", 0);
                menu.colourToggles.Add(toggle);
                menu.colourSwatches.Add(toggle.GetComponent<UIWidget>());
            }
            UIWidget speeds = Child(scroll, "Speeds", new Vector3(160f, 0f)).AddComponent<UIWidget>();
            speeds.pivot = UIWidget.Pivot.Left;
            speeds.SetDimensions(3 * 72, 80);
            GameObject accelerations = Child(scroll, "Accelerations", new Vector3(400f, 0f));
            for (int i = 0; i < 3; ++i)
            {
                Toggle(speeds.gameObject, "Speed " + i, new Vector3(36f + 72f * i, 0f), Color.Lerp(Grey, Color.white, i / 2f), i, menu, "OnSpeedChanged", 31).startsActive = i == 0;
                Toggle(accelerations, "Acceleration " + i, new Vector3(72f * i, 0f), Color.Lerp(Grey, Accent, i / 2f), i, menu, "OnAccelerationChanged", 32).startsActive = i == 0;
            }
            GameObject options = Label(scroll, "Options", SpeedKey, new Vector3(160f, -60f), 24, 16).gameObject;
            menu.speedAccelerationPanel = new[] { speeds.gameObject, accelerations, options };
            foreach (GameObject part in menu.speedAccelerationPanel)
                part.SetActive(false);
            // Below the panel's row, where the hidden capture controls leave room.
            Icon(Button<UIButton>(panel.gameObject, "Delete Lines", "button", new Vector3(440f, -90f), 70, new Color(0.8f, 0.3f, 0.3f), menu, "OnDeleteSplinesClicked").gameObject, WidgetAtlasImages.IconDelete, 50, Color.white);
            Icon(Button<UIButton>(panel.gameObject, "Close Lines", "button", new Vector3(560f, -90f), 70, Grey, menu, "OnCloseSplinesClicked").gameObject, WidgetAtlasImages.IconClose, 50, Color.white);
        }

        // The mark closes in on the tapped point as it lights up and takes the accent colour,
        // flashes white once it has, and fades out a moment later. The alpha tweens sit on the
        // root and the colour tweens on the mark, whose colour would otherwise hold the alpha.
        static GameObject FocusIndicator()
        {
            GameObject indicator = ContentBuild.CreateRoot("FocusFeedback");
            indicator.layer = UILayer;
            UIWidget fade = indicator.AddComponent<UIWidget>();
            fade.SetDimensions(110, 110);
            fade.depth = 25;
            fade.alpha = 0f;
            UISprite mark = Sprite(indicator, "Mark", "padded", Vector3.zero, 110, 110, 25, Accent);
            FocusFeedback feedback = indicator.AddComponent<FocusFeedback>();
            TweenScale closing = FocusTween<TweenScale>(indicator, 0f, 0.3f);
            closing.from = new Vector3(1.6f, 1.6f, 1f);
            closing.to = Vector3.one;
            closing.method = UITweener.Method.EaseOut;
            TweenAlpha lighting = FocusTween<TweenAlpha>(indicator, 0f, 0.3f);
            lighting.from = 0f;
            lighting.to = 1f;
            lighting.onFinished.Add(new EventDelegate(feedback, "OnAlphaTweenFinished"));
            TweenColor tinting = FocusTween<TweenColor>(mark.gameObject, 0f, 0.3f);
            tinting.from = Color.white;
            tinting.to = Accent;
            tinting.onFinished.Add(new EventDelegate(feedback, "OnColorTweenFinished"));
            feedback.startTweens = new UITweener[] { closing, lighting, tinting };
            TweenAlpha fading = FocusTween<TweenAlpha>(indicator, 1.2f, 0.5f);
            fading.from = 1f;
            fading.to = 0f;
            feedback.alphaFollowUpTween = fading;
            TweenColor flashing = FocusTween<TweenColor>(mark.gameObject, 0f, 0.25f);
            flashing.from = Color.white;
            flashing.to = Accent;
            feedback.colorFollowUpTween = flashing;
            return indicator;
        }

        // A tween that waits for the indicator to play it.
        static T FocusTween<T>(GameObject target, float delay, float duration) where T : UITweener
        {
            T tween = target.AddComponent<T>();
            tween.delay = delay;
            tween.duration = duration;
            tween.enabled = false;
            return tween;
        }

        static void AddFocus(GameObject root, TakePictureMenu menu)
        {
            GameObject overlay = Child(root, "Focus Overlay", Vector3.zero);
            Sprite(overlay, "Frame", "button", Vector3.zero, 1100, 660, 3, new Color(1f, 1f, 1f, 0.25f));
            menu.focusModeOverlay = overlay;
            menu.focusText = Label(overlay, "Focus Text", FocusTextKey, new Vector3(0f, 300f), 32, 12);
            overlay.SetActive(false);
            menu.focusHint = Label(root, "Focus Hint", FocusHintKey, new Vector3(-560f, 60f), 24, 12).gameObject;
            menu.focusFeedbackParent = Child(root, "Focus Indicators", Vector3.zero).transform;
            ContentBuild.AddResource(Folder + "FocusFeedback", FocusIndicator());
            menu.focusFeedbackPrefab = ContentBuild.Reference(Folder + "FocusFeedback", typeof(GameObject));
        }
    }
}

using System.Collections.Generic;
using AppScreens;
using AppUI;
using DerudBuilding;
using TolvarEngine;
using VuzerAroved;

namespace DerudContent.Builders
{
    // The UI kit's data: the popup and navigation managers' prefabs ("Managers/PopupManager",
    // "Managers/NavigationManager"), the popup screen with three button slots in a row
    // ("Screens/Popups/PopupScreen", drawn from the widget atlas and font), the swipe gate
    // ("Screens/Popups/SwipeGate", with its animator's answer to a swipe), the demo
    // extraction popup ("Screens/DemoExtractionScreen") and the policy popup with its label and
    // the legal documents ("Screens/Popups/PolicyPopupScreen", "Legal/<name>_<language>") on the
    // popup layer. The framework's own
    // demo screens are left as they are.
    public class UiKitScreens : IContentBuilder
    {
        public const string PopupManagerPath = "Managers/PopupManager";
        public const string NavigationManagerPath = "Managers/NavigationManager";
        public const string PopupScreenPath = "Screens/Popups/PopupScreen";
        public const string GatePath = "Screens/Popups/SwipeGate";
        public const string DemoExtractionPath = "Screens/DemoExtractionScreen";
        public const string PolicyPopupPath = "Screens/Popups/PolicyPopupScreen";
        public const string PolicyLabelPath = "Screens/Popups/PolicyLabel";
        // The legal documents' sources, "<name>_<language>.json", each written as the text asset
        // "Legal/<name>_<language>" the policy popup loads.
        public const string LegalFolder = "Legal";
        static readonly string[] LegalDocuments = { "Policy", "LicenseEULA", "LicenseAttributions", "Fonts" };
        static readonly string[] LegalLanguages = { "English", "French", "German" };
        const string PolicyFonts = "Screens/Popups/Policy";
        const int PolicyFontSize = 36;

        public int Order { get { return 2; } }

        public void Build()
        {
            RData popup = AddPopupScreen(PopupScreenPath, typeof(PopupScreen), 3);
            RData gate = AddPopupScreen(GatePath, typeof(PopupScreen_ShopGate), 1, AddGateReaction);
            RData demo = AddPopupScreen(DemoExtractionPath, typeof(DemoExtractionScreen), 1, AddDemoExtraction);
            AddLegalDocuments();
            RData policy = AddPopupScreen(PolicyPopupPath, typeof(PolicyPopupScreen), 2, AddPolicyContent);

            GameObject popups = ContentBuild.CreateRoot("PopupManager");
            PopupManager manager = popups.AddComponent<PopupManager>();
            manager.defaultPopupPrefab = popup;
            manager.gatePopupPrefab = gate;
            manager.demoExtractionPopupPrefab = demo;
            manager.policyPopupPrefab = policy;
            ContentBuild.AddResource(PopupManagerPath, popups);

            GameObject navigation = ContentBuild.CreateRoot("NavigationManager");
            navigation.AddComponent<NavigationManager>();
            ContentBuild.AddResource(NavigationManagerPath, navigation);
        }


        // The demo popup unpacks with its own loader while a square turns a quarter at a time.
        static void AddDemoExtraction(GameObject root, PopupScreen popup)
        {
            DemoExtractionScreen screen = (DemoExtractionScreen)popup;
            screen.zipLoader = root.AddComponent<ZipFileLoader>();
            screen.rotatingObject = WidgetParts.TurningSprite(root, "Turning Square", new Vector3(0f, -100f, 0f), 80, 80, screen, "OnAnimationStepFinished");
            screen.animationSteps = WidgetParts.QuarterTurns(0.3f);
        }

        // The gate's answer to a swipe, played by its animator in the second before the chosen
        // command runs: a passed swipe tints the panel green; a failed one tints it red and
        // shakes the whole popup sideways. Idle holds both tints clear and everything at rest;
        // every clip drives every value, so whichever state plays leaves nothing behind. The
        // answers last a little longer than the gate's wait, so the popup closes on them.
        const string GateReactionFolder = "Screens/Popups/SwipeGateReaction/";
        const string PassedTint = "Passed";
        const string FailedTint = "Failed";
        const float GateAnswerSeconds = PopupScreen_ShopGate.OutcomeDelay + 0.2f;
        const float GateTintSeconds = 0.1f;
        const float GateTintAlpha = 0.85f;
        const float GateShakeSeconds = 0.4f;
        const float GateShakeReach = 24f;

        static void AddGateReaction(GameObject root, PopupScreen popup)
        {
            PopupScreen_ShopGate gate = (PopupScreen_ShopGate)popup;
            // The tints lie over the panel, inside its rounded corners, and under the button,
            // which stays readable; plain white, so they show their own colours. They are drawn
            // from a white texture of their own that clamps at its edges: the atlas's small white
            // sprite, stretched this far, fades into the clear pixels around it over a tenth of
            // the panel, and the tint would show soft edges.
            Texture2D white = GateTintTexture();
            GateTint(root, PassedTint, white, new Color(0.2f, 0.72f, 0.32f, 1f));
            GateTint(root, FailedTint, white, new Color(0.86f, 0.22f, 0.2f, 1f));
            foreach (UIButton button in gate.buttons)
                button.GetComponent<UISprite>().depth = 2;

            List<Transform> shaken = new List<Transform>();
            foreach (Transform child in root.transform)
                if (child.GetComponent<Camera>() == null)
                    shaken.Add(child);

            string[] states = { "Idle", AppUiTexts.GateSuccessTrigger, AppUiTexts.GateFailureTrigger };
            AnimationClip[] clips = new AnimationClip[states.Length];
            for (int i = 0; i < states.Length; ++i)
            {
                AnimationClip clip = new AnimationClip();
                clip.name = "SwipeGate " + states[i];
                // Script code gives curves to legacy clips only: the clip is one while it is set.
                clip.legacy = true;
                bool pass = states[i] == AppUiTexts.GateSuccessTrigger;
                bool fail = states[i] == AppUiTexts.GateFailureTrigger;
                float end = pass || fail ? GateAnswerSeconds : 1f;
                clip.SetCurve(PassedTint, typeof(AnimatedAlpha), "alpha", Tint(pass, end));
                clip.SetCurve(FailedTint, typeof(AnimatedAlpha), "alpha", Tint(fail, end));
                foreach (Transform child in shaken)
                {
                    Vector3 rest = child.localPosition;
                    float r = GateShakeReach, t = GateShakeSeconds / 5f;
                    clip.SetCurve(child.name, typeof(Transform), "localPosition.x", fail
                        ? WidgetParts.LinearCurve(0f, rest.x, t, rest.x - r, 2f * t, rest.x + r, 3f * t, rest.x - r / 2f, 4f * t, rest.x + r / 2f, 5f * t, rest.x, end, rest.x)
                        : WidgetParts.LinearCurve(0f, rest.x, end, rest.x));
                    clip.SetCurve(child.name, typeof(Transform), "localPosition.y", WidgetParts.LinearCurve(0f, rest.y, end, rest.y));
                    clip.SetCurve(child.name, typeof(Transform), "localPosition.z", WidgetParts.LinearCurve(0f, rest.z, end, rest.z));
                }
                clip.legacy = false;
                ContentBuild.AddResource(GateReactionFolder + states[i], clip);
                clips[i] = clip;
            }
            RuntimeAnimatorController controller = ContentBuild.MakeAnimatorController("SwipeGate", states, clips, 0f);
            controller.name = "SwipeGateController";
            ContentBuild.AddResource(GateReactionFolder + "Controller", controller);
            gate.animator = root.AddComponent<Animator>();
            gate.animator.runtimeAnimatorController = controller;
        }

        const string GateTintTexturePath = GateReactionFolder + "Tint";

        static Texture2D GateTintTexture()
        {
            Texture2D texture = new Texture2D(4, 4, TextureFormat.RGBA32, false);
            texture.name = "SwipeGateTint";
            Color32[] pixels = new Color32[16];
            for (int i = 0; i < pixels.Length; ++i)
                pixels[i] = new Color32(255, 255, 255, 255);
            texture.SetPixels32(pixels);
            texture.Apply();
            texture.wrapMode = TextureWrapMode.Clamp;
            ContentBuild.AddResource(GateTintTexturePath, texture);
            return texture;
        }

        static UITexture GateTint(GameObject root, string name, Texture2D white, Color color)
        {
            GameObject go = ContentBuild.CreateChild(root, name);
            go.layer = WidgetParts.UILayer;
            UITexture tint = go.AddComponent<UITexture>();
            tint.mainTexture = white;
            tint.SetDimensions(672, 332);
            tint.depth = 1;
            tint.color = color;
            go.AddComponent<AnimatedAlpha>().alpha = 0f;
            return tint;
        }

        static AnimationCurve Tint(bool shown, float end)
        {
            return shown ? WidgetParts.LinearCurve(0f, 0f, GateTintSeconds, GateTintAlpha, end, GateTintAlpha) : WidgetParts.LinearCurve(0f, 0f, end, 0f);
        }

        static void AddLegalDocuments()
        {
            foreach (string document in LegalDocuments)
                foreach (string language in LegalLanguages)
                {
                    string name = document + "_" + language;
                    string source = System.IO.Path.Combine(System.IO.Path.Combine(ContentBuild.ContentFolder, LegalFolder), name + ".json");
                    if (!System.IO.File.Exists(source))
                        throw new ContentBuildException("legal document " + source + " is missing");
                    ContentBuild.AddResource(LegalFolder + "/" + name, ContentBuild.CreateTextAsset(name, System.IO.File.ReadAllBytes(source)));
                }
        }

        // The policy popup: a taller panel whose middle is a clipped, vertically scrolling column
        // of the documents' labels, over the title, the description and the two commands.
        static void AddPolicyContent(GameObject root, PopupScreen popup)
        {
            PolicyPopupScreen screen = (PolicyPopupScreen)popup;
            root.transform.Find("Panel").GetComponent<UISprite>().SetDimensions(1040, 660);
            screen.titleLabel.transform.localPosition = new Vector3(0f, 285f);
            screen.descriptionLabel.transform.localPosition = new Vector3(0f, 225f);
            screen.descriptionLabel.SetDimensions(960, 50);
            screen.buttonGrid.transform.localPosition = new Vector3(0f, -275f);
            // The column's text is cut at the scroll view's edges: the fonts draw with the text
            // shader that clipping panels cut.
            screen.regularFont = WidgetFonts.AddEngineFont(PolicyFonts + "Regular", WidgetFonts.Body, "Policy Regular", PolicyFontSize, WidgetFonts.ClippedTextShaderName);
            screen.boldFont = WidgetFonts.AddEngineFont(PolicyFonts + "Bold", WidgetFonts.Body + " Bold", "Policy Bold", PolicyFontSize, WidgetFonts.ClippedTextShaderName);

            GameObject scroll = ContentBuild.CreateChild(root, "Scroll View");
            scroll.layer = WidgetParts.UILayer;
            scroll.transform.localPosition = new Vector3(0f, -20f);
            UIPanel clip = scroll.AddComponent<UIPanel>();
            clip.depth = 11;
            clip.clipping = UIPanel.Clipping.SoftClip;
            clip.baseClipRegion = new Vector4(0f, 0f, 960f, 400f);
            clip.clipSoftness = new Vector2(4f, 8f);
            screen.scrollView = scroll.AddComponent<UIScrollView>();
            screen.scrollView.movement = UIScrollView.Movement.Vertical;
            screen.scrollView.dragEffect = UIScrollView.DragEffect.MomentumAndSpring;
            // A drag anywhere over the column scrolls it, between the labels too.
            UIWidget area = ContentBuild.CreateChild(root, "Scroll Area").AddComponent<UIWidget>();
            area.gameObject.layer = WidgetParts.UILayer;
            area.transform.localPosition = scroll.transform.localPosition;
            area.SetDimensions(960, 400);
            WidgetTools.AddWidgetCollider(area.gameObject, true);
            area.gameObject.AddComponent<UIDragScrollView>().scrollView = screen.scrollView;

            GameObject label = ContentBuild.CreateRoot("PolicyLabel");
            label.layer = WidgetParts.UILayer;
            UILabel text = label.AddComponent<UILabel>();
            text.trueTypeFont = screen.regularFont;
            text.fontSize = PolicyFontSize;
            text.color = Color.white;
            text.SetDimensions(960, 40);
            text.depth = 12;
            ContentBuild.AddResource(PolicyLabelPath, label);
            screen.labelPrefab = ContentBuild.Reference(PolicyLabelPath, typeof(GameObject));
        }

        // A dark panel with a title, a description and `slots` buttons in a centred row, drawn by
        // the popup's own camera over the screens below; each slot wired to its OnButtonNClicked.
        static RData AddPopupScreen(string path, System.Type type, int slots, System.Action<GameObject, PopupScreen> extra = null)
        {
            GameObject root = WidgetParts.ScreenRoot(path.Substring(path.LastIndexOf('/') + 1));
            root.GetComponent<UIPanel>().depth = 10;
            PopupScreen screen = (PopupScreen)root.AddComponent(type);
            screen.m_Layer = new Layer(FrameworkScreens.PopupLayer);
            Camera camera = WidgetParts.UICameraOf(root, "Camera", 3f);
            screen.m_Cameras = new List<Camera> { camera };
            UISprite panel = WidgetParts.Sprite(root, "Panel", "button", new Vector3(0f, 0f), 680, 340, 0);
            // Opaque: the screen behind never shows through the popup's text.
            panel.color = new Color(0.1f, 0.12f, 0.2f, 1f);
            screen.titleLabel = WidgetParts.Label(root, "Title", new Vector3(0f, 110f), 620, 56, 32, 2);
            screen.descriptionLabel = WidgetParts.Label(root, "Description", new Vector3(0f, 20f), 620, 100, 24, 2);
            GameObject grid = ContentBuild.CreateChild(root, "Buttons");
            grid.layer = WidgetParts.UILayer;
            grid.transform.localPosition = new Vector3(0f, -100f, 0f);
            screen.buttonGrid = grid.AddComponent<UIGrid>();
            screen.buttonGrid.cellWidth = 220f;
            screen.buttonGrid.pivot = UIWidget.Pivot.Center;
            string[] handlers = { "OnButton1Clicked", "OnButton2Clicked", "OnButton3Clicked" };
            for (int i = 0; i < slots; i++)
            {
                UISprite buttonSprite = WidgetParts.Sprite(grid, "Button" + (i + 1), "button", Vector3.zero, 200, 64, 1);
                GameObject buttonObject = buttonSprite.gameObject;
                WidgetTools.AddWidgetCollider(buttonObject, true);
                UIButton button = buttonObject.AddComponent<UIButton>();
                button.onClick.Add(new EventDelegate(screen, handlers[i]));
                screen.buttons.Add(button);
                screen.buttonLabels.Add(WidgetParts.Label(buttonObject, "Label", Vector3.zero, 190, 40, 26, 3));
            }
            if (extra != null)
                extra(root, screen);
            ContentBuild.AddResource(path, root);
            return ContentBuild.Reference(path, typeof(GameObject));
        }

    }
}

using System.Collections.Generic;
using AppMovie;
using AppUI;
using DerudBuilding;
using TolvarEngine;
using VuzerAroved;

namespace DerudContent.Builders
{
    // The widget pieces the app's screens are built from: a screen root scaling 720 units to the
    // screen's height with its panel, a UI camera drawing the UI layer over what is below it, and
    // sprites of the controls atlas and labels in the body font of the default definition (each
    // loads the chosen definition's variant at its first use).
    public static class WidgetParts
    {
        public const int UILayer = 5;
        public const int DesignHeight = 720;

        // What a scene of the app's screens holds first: the resolution-definition manager, the
        // app's screen manager over the scene's level, and a backdrop camera under every screen.
        public static void AddScreenScene(int scene, string level, Color backdrop)
        {
            GameObject retina = ContentBuild.CreateRoot("WidgetRetinaManager");
            retina.AddComponent<WidgetRetinaManager>();
            ContentBuild.AddSceneRoot(scene, retina);

            GameObject screens = ContentBuild.CreateRoot("ScreenManager");
            WidgetScreenManager manager = screens.AddComponent<WidgetScreenManager>();
            manager.m_ScreensLevel = ContentBuild.LevelReference(level);
            manager.m_MainLayer = new Layer(FrameworkScreens.MainLayer);
            ContentBuild.AddSceneRoot(scene, screens);

            GameObject backdropObject = ContentBuild.CreateRoot("Backdrop Camera");
            Camera camera = backdropObject.AddComponent<Camera>();
            camera.cullingMask = 0;
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.backgroundColor = backdrop;
            ContentBuild.AddSceneRoot(scene, backdropObject);
        }

        // The root is stored at the scale its fixed height gives it on any screen: a screen is
        // made in a coroutine step, so its viewports fit their cameras in that frame's late update,
        // before the root's own start scales it, and its lists lay themselves out over those
        // viewports right after.
        public static GameObject ScreenRoot(string name)
        {
            GameObject root = ContentBuild.CreateRoot(name);
            root.layer = UILayer;
            UIRoot uiRoot = root.AddComponent<UIRoot>();
            uiRoot.scalingStyle = UIRoot.Scaling.FixedHeight;
            uiRoot.manualHeight = DesignHeight;
            float scale = 2f / DesignHeight;
            root.transform.localScale = new Vector3(scale, scale, scale);
            root.AddComponent<UIPanel>();
            return root;
        }

        // An orthographic camera over the UI layer that clears only depth, with its event camera.
        public static Camera UICameraOf(GameObject parent, string name, float depth)
        {
            GameObject child = ContentBuild.CreateChild(parent, name);
            child.layer = UILayer;
            Camera camera = child.AddComponent<Camera>();
            camera.orthographic = true;
            camera.orthographicSize = 1f;
            camera.nearClipPlane = -10f;
            camera.farClipPlane = 10f;
            camera.cullingMask = 1 << UILayer;
            camera.clearFlags = CameraClearFlags.Depth;
            camera.depth = depth;
            child.AddComponent<UICamera>().eventType = UICamera.EventType.UI3D;
            return camera;
        }

        public static UISprite Sprite(GameObject parent, string name, string spriteName, Vector3 position, int width, int height, int depth)
        {
            GameObject go = ContentBuild.CreateChild(parent, name);
            go.layer = UILayer;
            go.transform.localPosition = position;
            UISprite sprite = go.AddComponent<UISprite>();
            sprite.atlasReference = ContentBuild.Reference(WidgetAtlases.Folder + "HD/" + WidgetAtlases.Controls, typeof(GameObject));
            sprite.spriteName = spriteName;
            sprite.type = UIBasicSprite.Type.Sliced;
            sprite.SetDimensions(width, height);
            sprite.depth = depth;
            return sprite;
        }

        // A bar on a rounded track whose fill grows from the track's left end, ten units inside it:
        // the fill's pivot is set before it is placed there, since a pivot change moves the
        // widget to keep its rectangle.
        public static UIProgressBar ProgressBar(GameObject parent, Vector3 position, int width, int height, Color fillColor)
        {
            UISprite track = Sprite(parent, "Progress", "button", position, width, height, 1);
            UISprite fill = Sprite(track.gameObject, "Fill", "white", Vector3.zero, width - 20, height - 20, 2);
            fill.pivot = UIWidget.Pivot.Left;
            fill.transform.localPosition = new Vector3(-(width - 20) / 2f, 0f);
            fill.color = fillColor;
            UIProgressBar bar = track.gameObject.AddComponent<UIProgressBar>();
            bar.foregroundWidget = fill;
            bar.backgroundWidget = track;
            return bar;
        }

        // A sprite whose rotation tween reports each finished step to `receiver`'s handler, and
        // the four eased quarter turns of one loop of that animation.
        public static GameObject TurningSprite(GameObject parent, string name, Vector3 position, int width, int height, RezuZarozuzer receiver, string handler)
        {
            GameObject turning = Sprite(parent, name, "button", position, width, height, 1).gameObject;
            TweenRotation tween = turning.AddComponent<TweenRotation>();
            tween.enabled = false;
            tween.onFinished.Add(new EventDelegate(receiver, handler));
            return turning;
        }

        public static List<AnimationStep> QuarterTurns(float seconds)
        {
            List<AnimationStep> steps = new List<AnimationStep>();
            for (int quarter = 1; quarter <= 4; ++quarter)
                steps.Add(new AnimationStep { Duration = seconds, Rotation = new Vector3(0f, 0f, 90f * quarter), Curve = AnimationCurve.EaseInOut(0f, 0f, 1f, 1f) });
            return steps;
        }

        // Straight lines between (time, value) pairs.
        public static AnimationCurve LinearCurve(params float[] pairs)
        {
            Keyframe[] keys = new Keyframe[pairs.Length / 2];
            for (int i = 0; i < keys.Length; ++i)
                keys[i] = new Keyframe(pairs[2 * i], pairs[2 * i + 1]);
            for (int i = 0; i < keys.Length; ++i)
            {
                float before = i > 0 ? (keys[i].value - keys[i - 1].value) / (keys[i].time - keys[i - 1].time) : 0f;
                float after = i + 1 < keys.Length ? (keys[i + 1].value - keys[i].value) / (keys[i + 1].time - keys[i].time) : 0f;
                keys[i].inTangent = i > 0 ? before : after;
                keys[i].outTangent = i + 1 < keys.Length ? after : before;
            }
            return new AnimationCurve(keys);
        }

        public static UILabel Label(GameObject parent, string name, Vector3 position, int width, int height, int fontSize, int depth)
        {
            GameObject go = ContentBuild.CreateChild(parent, name);
            go.layer = UILayer;
            go.transform.localPosition = position;
            UILabel label = go.AddComponent<UILabel>();
            label.fontReference = ContentBuild.Reference(WidgetFonts.Folder + "HD/" + WidgetFonts.Body, typeof(GameObject));
            label.fontSize = fontSize;
            label.SetDimensions(width, height);
            label.depth = depth;
            return label;
        }

        // `label` shows the table's text for `key` in the chosen language and follows a change of
        // language while it shows; it stores the table's first-language text, which it shows
        // before the table is read. A screen's words are never written here: a key the table
        // lacks stops the build.
        public static UILabel Localised(UILabel label, string key)
        {
            label.text = FirstLanguageText(key);
            label.gameObject.AddComponent<UILocalize>().key = key;
            return label;
        }

        // The translation table the player reads, read once per build: key to the text of its
        // first language column.
        static Dictionary<string, string> s_FirstLanguage;
        const string TablePath = "Texts/Localization.csv";

        public static string FirstLanguageText(string key)
        {
            if (s_FirstLanguage == null)
            {
                Dictionary<string, string> texts = new Dictionary<string, string>();
                ByteReader reader = new ByteReader(System.IO.File.ReadAllBytes(System.IO.Path.Combine(ContentBuild.ContentFolder, TablePath)));
                bool header = true;
                for (BetterList<string> record = reader.ReadCSV(); record != null; record = reader.ReadCSV())
                {
                    if (!header && record.size >= 2 && !texts.ContainsKey(record[0]))
                        texts.Add(record[0], record[1]);
                    header = false;
                }
                s_FirstLanguage = texts;
            }
            string text;
            if (key == null || !s_FirstLanguage.TryGetValue(key, out text))
                throw new System.ArgumentException("The translation table " + TablePath + " has no key \"" + key + "\" for a screen's label");
            return text;
        }

        // The same for the label a button carries.
        public static T Localised<T>(T button, string key) where T : Component
        {
            Localised(button.transform.Find("Label").GetComponent<UILabel>(), key);
            return button;
        }

        // A menu screen on the main layer: its root and the UI camera it lists.
        public static T MenuScreen<T>(string name, out GameObject root, out Camera camera) where T : MenuBase
        {
            root = ScreenRoot(name);
            T menu = root.AddComponent<T>();
            menu.m_Layer = new Layer(FrameworkScreens.MainLayer);
            camera = UICameraOf(root, "Camera", 1f);
            menu.m_Cameras = new List<Camera> { camera };
            return menu;
        }

        // A sliced button over its label (the table's text of `key`) that calls `target`'s handler
        // when clicked and dims while disabled.
        public static UIButton Button(GameObject parent, RezuZarozuzer target, string name, string key, Vector3 position, int width, int height, string handler)
        {
            GameObject button = Sprite(parent, name, "button", position, width, height, 1).gameObject;
            WidgetTools.AddWidgetCollider(button, true);
            UIButton component = button.AddComponent<UIButton>();
            component.tweenTarget = button;
            if (handler != null)
                component.onClick.Add(new EventDelegate(target, handler));
            Localised(Label(button, "Label", Vector3.zero, width - 20, height - 30, 34, 2), key);
            return component;
        }

        // A screen's prefab at its screens table path: the reference enters the dictionary that
        // gives such a request its GUID.
        public static void SaveScreen(string path, GameObject root)
        {
            ContentBuild.AddResource(path, root);
            ContentBuild.Reference(path, typeof(GameObject));
        }

        // A list seen through the screen between two corners, by a camera over its far-off host.
        public static UIScrollList ScrollListWindow(GameObject root, Camera screenCamera, string name, Vector3 origin, Vector3 topLeft, Vector3 bottomRight, bool vertical, float depth)
        {
            return ScrollListWindow<UIScrollList>(root, screenCamera, name, origin, topLeft, bottomRight, vertical, depth);
        }

        public static T ScrollListWindow<T>(GameObject root, Camera screenCamera, string name, Vector3 origin, Vector3 topLeft, Vector3 bottomRight, bool vertical, float depth)
            where T : UIScrollList
        {
            GameObject host = ContentBuild.CreateChild(root, name + " Host");
            host.layer = UILayer;
            host.transform.localPosition = origin;
            Camera listCamera = UICameraOf(host, name + " Camera", depth);
            UIDraggableScrollCamera drag = listCamera.gameObject.AddComponent<UIDraggableScrollCamera>();
            drag.scale = vertical ? new Vector2(0f, 1f) : new Vector2(1f, 0f);
            UIViewport viewport = listCamera.gameObject.AddComponent<UIViewport>();
            viewport.sourceCamera = screenCamera;
            viewport.topLeft = Marker(root, name + " Top Left", topLeft);
            viewport.bottomRight = Marker(root, name + " Bottom Right", bottomRight);
            GameObject listObject = ContentBuild.CreateChild(host, name);
            listObject.layer = UILayer;
            T list = listObject.AddComponent<T>();
            list.m_ScrollCamera = listCamera;
            list.m_Vertical = vertical;
            list.m_Alignment = ScrollAlignment.Center;
            return list;
        }

        // A list window's empty parts: a drag there scrolls the list too. The area rides on the
        // list's camera, behind the entries, so only that camera sees it and an entry under the
        // finger takes the touch first.
        public static UIWidget ListDragArea(UIScrollList list, string name, int width, int height)
        {
            GameObject go = ContentBuild.CreateChild(list.m_ScrollCamera.gameObject, name);
            go.layer = UILayer;
            UIWidget area = go.AddComponent<UIWidget>();
            area.SetDimensions(width, height);
            area.depth = -10;
            WidgetTools.AddWidgetCollider(go, true);
            go.AddComponent<UIDragScrollCamera>().draggableCamera = list.m_ScrollCamera.GetComponent<UIDraggableScrollCamera>();
            return area;
        }

        public static Transform Marker(GameObject parent, string name, Vector3 position)
        {
            GameObject go = ContentBuild.CreateChild(parent, name);
            go.transform.localPosition = position;
            return go.transform;
        }
    }
}

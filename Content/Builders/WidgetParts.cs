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

        public static GameObject ScreenRoot(string name)
        {
            GameObject root = ContentBuild.CreateRoot(name);
            root.layer = UILayer;
            UIRoot uiRoot = root.AddComponent<UIRoot>();
            uiRoot.scalingStyle = UIRoot.Scaling.FixedHeight;
            uiRoot.manualHeight = DesignHeight;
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
    }
}

using System.Collections.Generic;
using AppUI;
using DerudBuilding;
using TolvarEngine;
using VuzerAroved;

namespace DerudContent.Builders
{
    // A screen's intro and outro as a slide of its widgets: on the way in they rise from below
    // into place, on the way out they sink a little. The widgets move together under one
    // "Content" child of the root (the cameras stay where they are), so the screen's layout is
    // the same once the intro has ended. The screen manager waits for both before it ends the
    // change, and the screens take no touch until then.
    public static class ScreenSlides
    {
        public const float IntroSeconds = 0.3f;
        public const float OutroSeconds = 0.15f;
        // In root units: how far below its place the content starts, and sinks on the way out.
        public const float IntroDrop = 140f;
        public const float OutroDrop = 60f;
        public const string IntroName = "Intro";
        public const string OutroName = "Outro";

        // The slide as two widget tweeners (the screen's WidgetScreenTween).
        public static void AddWidgetSlide(GameObject root)
        {
            GameObject content = GatherContent(root);
            WidgetScreenTween slides = root.AddComponent<WidgetScreenTween>();
            slides.introTweens.Add(new WidgetScreenTweenInfos { tweener = Slide(content, new Vector3(0f, -IntroDrop), Vector3.zero, IntroSeconds) });
            slides.outroTweens.Add(new WidgetScreenTweenInfos { tweener = Slide(content, Vector3.zero, new Vector3(0f, -OutroDrop), OutroSeconds) });
        }

        // The slide as two named tweens of the screen's tween component (its UIScreenTolvarTween),
        // timed in seconds.
        public static void AddNamedSlide(GameObject root)
        {
            GameObject content = GatherContent(root);
            TolvarTween tween = root.AddComponent<TolvarTween>();
            tween.Tweens.Add(Named(IntroName, content.transform, new Vector3(0f, -IntroDrop), Vector3.zero, IntroSeconds));
            tween.Tweens.Add(Named(OutroName, content.transform, Vector3.zero, new Vector3(0f, -OutroDrop), OutroSeconds));
            UIScreenTolvarTween slides = root.AddComponent<UIScreenTolvarTween>();
            slides.tween = tween;
            slides.introTweenNames.Add(IntroName);
            slides.outroTweenNames.Add(OutroName);
        }

        static GameObject GatherContent(GameObject root)
        {
            List<Transform> widgets = new List<Transform>();
            foreach (Transform child in root.transform)
                if (child.GetComponent<Camera>() == null)
                    widgets.Add(child);
            GameObject content = ContentBuild.CreateChild(root, "Content");
            content.layer = WidgetParts.UILayer;
            foreach (Transform widget in widgets)
                widget.parent = content.transform;
            return content;
        }

        static TweenPosition Slide(GameObject content, Vector3 from, Vector3 to, float seconds)
        {
            TweenPosition slide = content.AddComponent<TweenPosition>();
            slide.from = from;
            slide.to = to;
            slide.duration = seconds;
            slide.method = UITweener.Method.EaseOut;
            // Played only by the screen's intro and outro.
            slide.enabled = false;
            return slide;
        }

        static TweenInfos Named(string name, Transform content, Vector3 from, Vector3 to, float seconds)
        {
            TweenInfos tween = new TweenInfos { Name = name, Duration = seconds, BasedOnDelta = false };
            tween.Values.Add(new TweenValue
            {
                Target = content,
                VariableToChange = "localPosition",
                From = Text(from),
                To = Text(to),
                Curve = AnimationCurve.EaseInOut(0f, 0f, 1f, 1f),
            });
            return tween;
        }

        static string Text(Vector3 v)
        {
            return string.Format(System.Globalization.CultureInfo.InvariantCulture, "({0},{1},{2})", v.x, v.y, v.z);
        }
    }
}

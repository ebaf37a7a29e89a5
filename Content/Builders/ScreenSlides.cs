using System.Collections.Generic;
using AppUI;
using DerudBuilding;
using TolvarEngine;
using VuzerAroved;

namespace DerudContent.Builders
{
    // A screen's intro and outro as a slide of its widgets: on the way in they rise from below
    // into place, on the way out they sink back the way they came. The widgets move together
    // under one "Content" child of the root (the cameras stay where they are), so the screen's
    // layout is the same once the intro has ended. The screen manager waits for both before it ends the
    // change, and the screens take no touch until then.
    public static class ScreenSlides
    {
        public const float Seconds = 0.3f;
        // In root units: how far below its place the content starts, and sinks on the way out.
        public const float Drop = 140f;
        public const string IntroName = "Intro";
        public const string OutroName = "Outro";

        // The slide as one widget tweener of the screen's WidgetScreenTween: the intro plays it
        // forward, the outro plays it back from its end.
        public static void AddWidgetSlide(GameObject root)
        {
            TweenPosition slide = Slide(GatherContent(root));
            WidgetScreenTween slides = root.AddComponent<WidgetScreenTween>();
            slides.introTweens.Add(new WidgetScreenTweenInfos { tweener = slide });
            slides.outroTweens.Add(new WidgetScreenTweenInfos { tweener = slide, playForward = false });
        }

        // The slide as two named tweens of the screen's tween component (its UIScreenTolvarTween),
        // timed in seconds.
        public static void AddNamedSlide(GameObject root)
        {
            GameObject content = GatherContent(root);
            TolvarTween tween = root.AddComponent<TolvarTween>();
            tween.Tweens.Add(Named(IntroName, content.transform, new Vector3(0f, -Drop), Vector3.zero));
            tween.Tweens.Add(Named(OutroName, content.transform, Vector3.zero, new Vector3(0f, -Drop)));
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

        static TweenPosition Slide(GameObject content)
        {
            TweenPosition slide = content.AddComponent<TweenPosition>();
            slide.from = new Vector3(0f, -Drop);
            slide.to = Vector3.zero;
            slide.duration = Seconds;
            slide.method = UITweener.Method.EaseOut;
            // Played only by the screen's intro and outro.
            slide.enabled = false;
            return slide;
        }

        static TweenInfos Named(string name, Transform content, Vector3 from, Vector3 to)
        {
            TweenInfos tween = new TweenInfos { Name = name, Duration = Seconds, BasedOnDelta = false };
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

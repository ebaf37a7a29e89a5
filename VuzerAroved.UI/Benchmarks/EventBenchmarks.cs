using System.Collections.Generic;
using DerudTesting;
using VuzerAroved;
using VuzerAroved.EventSystems;
using VuzerAroved.UI;

namespace VuzerArovedUIBenchmarks
{
    // A pointer frame of the standalone module over 1,000 graphics against the rectangle tests
    // alone, and a scroll view's glide frame against moving its content by hand.
    public static class EventBenchmarks
    {
        const int Graphics = 1000;
        const int Rows = 100;
        const float FrameTime = 1f / 60f;

        static Canvas MakeCanvas(string name)
        {
            Canvas canvas = new GameObject(name, typeof(RectTransform)).AddComponent<Canvas>();
            canvas.renderMode = RenderMode.ScreenSpaceOverlay;
            canvas.gameObject.AddComponent<GraphicRaycaster>();
            return canvas;
        }

        static Image MakeImage(Transform parent, Vector2 size, Vector2 position)
        {
            GameObject gameObject = new GameObject("Image", typeof(RectTransform));
            gameObject.transform.SetParent(parent, false);
            gameObject.AddComponent<CanvasRenderer>();
            Image image = gameObject.AddComponent<Image>();
            image.rectTransform.sizeDelta = size;
            image.rectTransform.anchoredPosition = position;
            return image;
        }

        static long AllocatedPerFrame(System.Action frame)
        {
            for (int i = 0; i < 5; i++)
                frame();
            long before = System.GC.GetAllocatedBytesForCurrentThread();
            for (int i = 0; i < 10; i++)
                frame();
            return (System.GC.GetAllocatedBytesForCurrentThread() - before) / 10;
        }

        public static BenchCase[] Cases()
        {
            Engine.EnsureScreen();
            Engine.EnsureApplicationManagers();
            Engine.SetScreenSize(800, 600);
            Engine.SetCanvasScreenSize(800, 600);
            GameObject systemObject = new GameObject("Bench event system");
            systemObject.AddComponent<EventSystem>();
            StandaloneInputModule module = systemObject.AddComponent<StandaloneInputModule>();

            Canvas canvas = MakeCanvas("Bench pointer canvas");
            RectTransform[] rects = new RectTransform[Graphics];
            for (int i = 0; i < Graphics; i++)
                rects[i] = MakeImage(canvas.transform, new Vector2(40, 40), new Vector2((i % 40) * 10 - 200, (i / 40) * 10 - 125)).rectTransform;
            // The canvas update gives the graphics their depths: until then none is hit.
            Engine.UpdateCanvases();

            float x = 400;
            int hits = 0;
            Vector2 point = new Vector2(400, 300);

            List<BenchCase> cases = new List<BenchCase>();
            cases.Add(new BenchCase("pointer frame over 1,000 graphics (touch moving)",
                () =>
                {
                    x = x > 420 ? 380 : x + 1;
                    Engine.ClearTouches();
                    Engine.AddTouch(0, x, 300, (int)TouchPhase.Moved, 1);
                    module.Process();
                },
                "RectangleContainsScreenPoint over the 1,000 rects",
                () =>
                {
                    for (int i = 0; i < rects.Length; i++)
                    {
                        if (RectTransformUtility.RectangleContainsScreenPoint(rects[i], point, null))
                            hits++;
                    }
                }, 3.0));

            // The glide: a view over 100 rows, the content moving 2 units a frame.
            Canvas scrollCanvas = MakeCanvas("Bench scroll canvas");
            GameObject view = new GameObject("Bench scroll view", typeof(RectTransform));
            view.transform.SetParent(scrollCanvas.transform, false);
            ((RectTransform)view.transform).sizeDelta = new Vector2(300, 400);
            ScrollRect scroll = view.AddComponent<ScrollRect>();
            RectTransform content = (RectTransform)new GameObject("Content", typeof(RectTransform)).transform;
            content.SetParent(view.transform, false);
            content.anchorMin = content.anchorMax = content.pivot = new Vector2(0.5f, 1);
            content.sizeDelta = new Vector2(300, Rows * 30);
            for (int i = 0; i < Rows; i++)
                MakeImage(content, new Vector2(280, 26), new Vector2(0, -15 - 30 * i));
            scroll.content = content;
            scroll.movementType = ScrollRect.MovementType.Unrestricted;
            scroll.decelerationRate = 1;
            scroll.horizontal = false;
            Canvas.ForceUpdateCanvases();
            // The anchor: the same rows on a canvas of their own, their content moved by hand.
            // Both sides run one script frame and one canvas update; in the anchor's the view
            // stands still.
            Canvas plainCanvas = MakeCanvas("Bench plain canvas");
            RectTransform plainContent = (RectTransform)new GameObject("Plain content", typeof(RectTransform)).transform;
            plainContent.SetParent(plainCanvas.transform, false);
            plainContent.sizeDelta = new Vector2(300, Rows * 30);
            for (int i = 0; i < Rows; i++)
                MakeImage(plainContent, new Vector2(280, 26), new Vector2(0, -15 - 30 * i));
            Canvas.ForceUpdateCanvases();
            System.Action glide = () =>
            {
                scroll.velocity = new Vector2(0, 2 / FrameTime);
                Engine.StepTimeFrames(1, FrameTime);
                Engine.RunScriptFrames(1, FrameTime);
                Canvas.ForceUpdateCanvases();
            };
            System.Action byHand = () =>
            {
                scroll.velocity = Vector2.zero;
                plainContent.anchoredPosition += new Vector2(0, 2);
                Engine.StepTimeFrames(1, FrameTime);
                Engine.RunScriptFrames(1, FrameTime);
                Canvas.ForceUpdateCanvases();
            };
            System.Console.WriteLine("{0,-48} {1,10} bytes a frame (0 expected)", "glide frame of a scroll view over 100 rows", AllocatedPerFrame(glide));
            System.Console.WriteLine("{0,-48} {1,10} bytes a frame", "the same frame moved by hand", AllocatedPerFrame(byHand));
            cases.Add(new BenchCase("glide frame of a scroll view over 100 rows", glide,
                "content moved by hand, same frame and canvas update", byHand, 1.3));
            return cases.ToArray();
        }
    }
}

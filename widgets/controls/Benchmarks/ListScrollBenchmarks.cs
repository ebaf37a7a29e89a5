using DerudTesting;
using VuzerAroved;

namespace WidgetsBenchmarks
{
    // A list scroll frame: one drag step on a vertical view of 200 items plus the panel's update;
    // beside the same frame in which a hand loop sets the content position and clip offset the
    // drag step arrives at before the panel's update. Both lists live through both cases, so each
    // frame also carries the other list's idle panel update.
    public static class ListScrollBenchmarks
    {
        const int Items = 200;
        const float ItemHeight = 12f;
        const float Step = 3f;

        public static BenchCase[] Cases()
        {
            Engine.StartGraphics(16, 16);
            Engine.EnsureApplicationManagers();
            Engine.EnsureScreen();
            Engine.SetScreenSize(1024, 768);
            if (BenchQuad.shared == null)
                BenchQuad.shared = FadeFrameBenchmarks.MakeMaterial();
            UIScrollView view = BuildList("bench list");
            Transform hand = BuildList("bench hand list").transform;
            UIPanel handPanel = hand.GetComponent<UIPanel>();
            hand.GetComponent<UIScrollView>().enabled = false;
            Frame();
            Camera cam = BuildCamera();
            UICamera.MouseOrTouch touch = new UICamera.MouseOrTouch();
            Press(view, cam, touch);
            float down = 0f;
            return new[]
            {
                new BenchCase("drag step on a list of 200 items, one frame", () =>
                              {
                                  down = (down == 0f) ? -Step : 0f;
                                  touch.pos = new Vector2(512f, 384f + down);
                                  view.Drag();
                                  Frame();
                              },
                              "hand loop setting the same content position and clip offset, one frame", () =>
                              {
                                  down = (down == 0f) ? -Step : 0f;
                                  hand.localPosition = new Vector3(0f, down, 0f);
                                  handPanel.clipOffset = new Vector2(0f, -down);
                                  Frame();
                              }, 2.0),
            };
        }

        // The finger goes down at the screen's centre (the world origin) and stays down: the
        // steps move it between there and three pixels lower.
        static void Press(UIScrollView view, Camera cam, UICamera.MouseOrTouch touch)
        {
            UICamera.currentCamera = cam;
            UICamera.currentTouch = touch;
            UICamera.currentTouchID = 1;
            UICamera.lastWorldPosition = Vector3.zero;
            touch.pos = new Vector2(512f, 384f);
            view.Press(true);
        }

        static UIScrollView BuildList(string name)
        {
            GameObject root = Engine.CreateGameObject(name);
            root.SetActive(false);
            UIPanel panel = (UIPanel)Engine.AddScriptComponent(root, typeof(UIPanel));
            panel.clipping = UIPanel.Clipping.SoftClip;
            panel.baseClipRegion = new Vector4(0f, 0f, 300f, 600f);
            UIScrollView view = (UIScrollView)Engine.AddScriptComponent(root, typeof(UIScrollView));
            view.movement = UIScrollView.Movement.Vertical;
            view.smoothStart = false;
            view.restrictToBounds = false;
            for (int i = 0; i < Items; ++i)
            {
                GameObject go = Engine.CreateGameObject("item " + i);
                go.transform.parent = root.transform;
                // The content overlaps the window at both ends, so no step is constrained.
                go.transform.localPosition = new Vector3(0f, 395f - i * ItemHeight, 0f);
                BenchQuad quad = (BenchQuad)Engine.AddScriptComponent(go, typeof(BenchQuad));
                quad.SetDimensions(280, 10);
                quad.depth = i;
            }
            root.SetActive(true);
            return view;
        }

        // Orthographic over the screen, one unit a pixel, the screen's centre at the origin.
        static Camera BuildCamera()
        {
            Camera cam = Engine.CreateGameObject("bench camera").AddComponent<Camera>();
            cam.orthographic = true;
            cam.orthographicSize = 384f;
            cam.transform.position = new Vector3(0f, 0f, -10f);
            return cam;
        }

        static void Frame()
        {
            Engine.StepTimeFrames(1, 0.02);
            Engine.RunScriptFrames(1, 0.02f);
        }
    }
}

using DerudTesting;
using VuzerAroved;

namespace WidgetsBenchmarks
{
    public class BenchPlate : UIWidget
    {
    }

    // A tap's hit test: the event camera's raycast over 200 widget colliders, three stacked under
    // the point, beside the bare 2D overlap query of the same point (a flat event camera; one
    // world unit is one pixel).
    public static class TapHitTestBenchmarks
    {
        const int Widgets = 200;
        const int Taps = 1000;
        const int Layer = 8;

        public static BenchCase[] Cases()
        {
            Engine.EnsureApplicationManagers();
            Engine.EnsureScreen();
            Engine.SetScreenSize(1024, 768);
            Engine.EnsurePhysics2D();
            BuildCamera();
            BuildPanel();
            Engine.StepTimeFrames(1, 0.02);
            Engine.RunScriptFrames(1, 0.02f);
            Vector3 tap = new Vector3(512f, 384f, 0f);
            Vector2 point = Vector2.zero;
            int mask = 1 << Layer;
            return new[]
            {
                new BenchCase("UICamera.Raycast, 200 widgets, 3 under the tap, 10^3", () =>
                              {
                                  for (int i = 0; i < Taps; ++i)
                                      UICamera.Raycast(tap);
                              },
                              "Physics2D.OverlapPointAll of the point, 10^3", () =>
                              {
                                  for (int i = 0; i < Taps; ++i)
                                      Physics2D.OverlapPointAll(point, mask);
                              }, 3.0),
            };
        }

        static void BuildCamera()
        {
            GameObject go = Engine.CreateGameObject("bench camera");
            Camera camera = go.AddComponent<Camera>();
            camera.orthographic = true;
            camera.orthographicSize = 384f;
            camera.cullingMask = 1 << Layer;
            camera.transform.position = new Vector3(0f, 0f, -10f);
            UICamera uic = go.AddComponent<UICamera>();
            uic.eventType = UICamera.EventType.UI2D;
        }

        // Three plates stacked at the centre, the rest in a grid away from it.
        static void BuildPanel()
        {
            GameObject root = Engine.CreateGameObject("bench panel");
            root.layer = Layer;
            Engine.AddScriptComponent(root, typeof(UIPanel));
            for (int i = 0; i < Widgets; ++i)
            {
                Vector3 pos = (i < 3) ? Vector3.zero : new Vector3(-480f + (i % 20) * 48f, 200f + (i / 20) * 16f, 0f);
                GameObject go = Engine.CreateGameObject("plate " + i);
                go.transform.parent = root.transform;
                go.transform.localPosition = pos;
                go.layer = Layer;
                BenchPlate plate = (BenchPlate)Engine.AddScriptComponent(go, typeof(BenchPlate));
                plate.SetDimensions(40, 12);
                plate.depth = i;
                BoxCollider2D box = go.AddComponent<BoxCollider2D>();
                box.size = new Vector2(40f, 12f);
                box.isTrigger = true;
            }
        }
    }
}

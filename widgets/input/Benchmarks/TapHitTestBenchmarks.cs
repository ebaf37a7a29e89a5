using DerudTesting;
using VuzerAroved;

namespace WidgetsBenchmarks
{
    public class BenchPlate : UIWidget
    {
    }

    // A tap's hit test: the event camera's raycast over 200 widget colliders, three stacked under
    // the point, beside the bare physics query of all hits along the same ray (one world unit is
    // one pixel).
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
            Engine.EnsurePhysicsManager();
            Camera camera = BuildCamera();
            BuildPanel();
            Engine.StepTimeFrames(1, 0.02);
            Engine.RunScriptFrames(1, 0.02f);
            Vector3 tap = new Vector3(512f, 384f, 0f);
            Ray ray = camera.ScreenPointToRay(tap);
            float distance = camera.farClipPlane - camera.nearClipPlane;
            int mask = 1 << Layer;
            return new[]
            {
                new BenchCase("UICamera.Raycast, 200 widgets, 3 under the tap, 10^3", () =>
                              {
                                  for (int i = 0; i < Taps; ++i)
                                      UICamera.Raycast(tap);
                              },
                              "Physics.RaycastAll of the same ray, 10^3", () =>
                              {
                                  for (int i = 0; i < Taps; ++i)
                                      Physics.RaycastAll(ray, distance, mask);
                              }, 3.0),
            };
        }

        static Camera BuildCamera()
        {
            GameObject go = Engine.CreateGameObject("bench camera");
            Camera camera = go.AddComponent<Camera>();
            camera.orthographic = true;
            camera.orthographicSize = 384f;
            camera.cullingMask = 1 << Layer;
            camera.transform.position = new Vector3(0f, 0f, -10f);
            go.AddComponent<UICamera>();
            return camera;
        }

        // Three plates stacked at the centre, the rest in a grid away from it.
        static void BuildPanel()
        {
            GameObject root = Engine.CreateGameObject("bench panel");
            BenchScenes.Enter(root);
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
                BoxCollider box = go.AddComponent<BoxCollider>();
                box.size = new Vector3(40f, 12f, 0f);
                box.isTrigger = true;
            }
        }
    }
}

using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace WidgetsInputTests
{
    public class Plate : UIWidget
    {
    }

    // Flat event cameras find widgets among 2D colliders; one world unit is one pixel.
    [TestFixture]
    public class UICameraRaycastTests : InputFixture
    {
        const int NearLayer = 8;
        const int FarLayer = 9;
        static readonly Vector3 Centre = new Vector3(512f, 384f, 0f);

        [TestFixtureSetUp]
        public void StartManagers()
        {
            Engine.EnsureApplicationManagers();
            Engine.EnsureScreen();
            Engine.SetScreenSize(1024, 768);
            Engine.EnsurePhysics2D();
            Engine.EnsurePhysicsManager();
        }

        [SetUp]
        public void Forget()
        {
            UICamera.ResetState();
        }

        UICamera FlatCamera(string name, float depth, int layer)
        {
            Camera camera = Make<Recorder>(name).gameObject.AddComponent<Camera>();
            camera.orthographic = true;
            camera.orthographicSize = 384f;
            camera.depth = depth;
            camera.cullingMask = 1 << layer;
            camera.transform.position = new Vector3(0f, 0f, -10f);
            UICamera uic = camera.gameObject.AddComponent<UICamera>();
            uic.eventType = UICamera.EventType.UI2D;
            return uic;
        }

        UIPanel Panel(string name, int layer)
        {
            UIPanel panel = Make<UIPanel>(name);
            panel.gameObject.layer = layer;
            return panel;
        }

        static Plate PlateOn(UIPanel panel, string name, int depth)
        {
            GameObject go = Engine.CreateGameObject(name);
            go.transform.parent = panel.transform;
            go.transform.localPosition = Vector3.zero;
            go.layer = panel.gameObject.layer;
            Plate plate = (Plate)Engine.AddScriptComponent(go, typeof(Plate));
            plate.depth = depth;
            BoxCollider2D box = go.AddComponent<BoxCollider2D>();
            box.size = new Vector2(100f, 100f);
            box.isTrigger = true;
            return plate;
        }

        static void Frame()
        {
            Engine.StepTimeFrames(1, 0.02);
            Engine.RunScriptFrames(1, 0.02f);
        }

        [Test]
        public void TheHighestRaycastDepthUnderThePointWins()
        {
            FlatCamera("camera", 0f, NearLayer);
            UIPanel panel = Panel("panel", NearLayer);
            PlateOn(panel, "one", 1);
            Plate top = PlateOn(panel, "five", 5);
            PlateOn(panel, "three", 3);
            Frame();
            Assert.IsTrue(UICamera.Raycast(Centre));
            Assert.AreSame(top.gameObject, UICamera.hoveredObject);
            top.alpha = 0f;
            Frame();
            Assert.IsTrue(UICamera.Raycast(Centre));
            Assert.AreEqual("three", UICamera.hoveredObject.name, "an invisible widget is not hit");
        }

        [Test]
        public void AHigherCameraShadowsTheOneBeneath()
        {
            UICamera high = FlatCamera("high", 5f, NearLayer);
            FlatCamera("low", 0f, FarLayer);
            Plate near = PlateOn(Panel("near", NearLayer), "near plate", 0);
            Plate far = PlateOn(Panel("far", FarLayer), "far plate", 10);
            Frame();
            Assert.IsTrue(UICamera.Raycast(Centre));
            Assert.AreSame(near.gameObject, UICamera.hoveredObject);
            high.enabled = false;
            Assert.IsTrue(UICamera.Raycast(Centre));
            Assert.AreSame(far.gameObject, UICamera.hoveredObject);
            Assert.IsFalse(UICamera.Raycast(new Vector3(900f, 700f, 0f)), "nothing there");
        }

        [TestCase(0.0009f, false)]
        [TestCase(0.001f, true)]
        public void AColliderWithoutAWidgetIsHitWhileItsRectangleIsVisible(float alpha, bool hit)
        {
            FlatCamera("camera", 0f, NearLayer);
            UIPanel panel = Panel("panel", NearLayer);
            GameObject bare = Engine.CreateGameObject("bare");
            bare.transform.parent = panel.transform;
            bare.layer = NearLayer;
            BoxCollider2D box = bare.AddComponent<BoxCollider2D>();
            box.size = new Vector2(50f, 50f);
            Frame();
            panel.finalAlpha = alpha;
            UICamera.hoveredObject = null;
            Assert.AreEqual(hit, UICamera.Raycast(Centre));
            Assert.AreEqual(hit, UICamera.hoveredObject == bare);
        }

        [Test]
        public void AHitClippedAwayByItsPanelLetsTheNextOneWin()
        {
            FlatCamera("camera", 0f, NearLayer);
            UIPanel back = Panel("back", NearLayer);
            Plate under = PlateOn(back, "under", 1);
            UIPanel clipper = Panel("clipper", NearLayer);
            clipper.depth = 1;
            clipper.clipping = UIPanel.Clipping.SoftClip;
            clipper.baseClipRegion = new Vector4(200f, 0f, 100f, 100f);
            PlateOn(clipper, "clipped", 9);
            Frame();
            Assert.IsTrue(UICamera.Raycast(Centre));
            Assert.AreSame(under.gameObject, UICamera.hoveredObject);
        }
    
        static Plate BoxPlateOn(UIPanel panel, string name, int depth, float z)
        {
            GameObject go = Engine.CreateGameObject(name);
            go.transform.parent = panel.transform;
            go.transform.localPosition = new Vector3(0f, 0f, z);
            go.layer = panel.gameObject.layer;
            Plate plate = (Plate)Engine.AddScriptComponent(go, typeof(Plate));
            plate.depth = depth;
            BoxCollider box = go.AddComponent<BoxCollider>();
            box.size = new Vector3(100f, 100f, 0f);
            box.isTrigger = true;
            return plate;
        }

        // The deepest widget wins even when it is the farthest from the camera.
        [Test]
        public void ThreeDimensionalCamerasPickTheDeepestOfAllRayHits()
        {
            UICamera cam = FlatCamera("camera", 0f, NearLayer);
            cam.eventType = UICamera.EventType.UI3D;
            UIPanel panel = Panel("panel", NearLayer);
            BoxPlateOn(panel, "near", 1, -5f);
            Plate deep = BoxPlateOn(panel, "deep", 7, 5f);
            BoxPlateOn(panel, "middle", 3, 0f);
            Frame();
            Assert.IsTrue(UICamera.Raycast(Centre));
            Assert.AreSame(deep.gameObject, UICamera.hoveredObject);
            Assert.AreEqual(5f, UICamera.lastWorldPosition.z, 1e-3f);
            cam.eventType = UICamera.EventType.World3D;
            Assert.IsTrue(UICamera.Raycast(Centre));
            Assert.AreEqual("near", UICamera.hoveredObject.name, "one ray: the nearest collider");
        }

        // A miss leaves what the last hit found, on every 3D event type.
        [TestCase(UICamera.EventType.World3D)]
        [TestCase(UICamera.EventType.UI3D)]
        public void AMissedRayLeavesTheLastHit(UICamera.EventType type)
        {
            UICamera cam = FlatCamera("camera", 0f, NearLayer);
            cam.eventType = type;
            Plate plate = BoxPlateOn(Panel("panel", NearLayer), "plate", 1, 0f);
            Frame();
            Assert.IsTrue(UICamera.Raycast(Centre));
            Assert.IsFalse(UICamera.Raycast(new Vector3(900f, 700f, 0f)), "nothing there");
            Assert.IsTrue(UICamera.lastHit.collider == plate.GetComponent<Collider>());
            Assert.AreSame(plate.gameObject, UICamera.hoveredObject);
        }
    }
}

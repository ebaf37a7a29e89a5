using DerudTesting;
using GestureKitScripts;
using NUnit.Framework;
using VuzerAroved;

namespace GestureKitTests
{
    // Picking through the 2D physics query of orthographic cameras and the 3D ray or sphere
    // cast of every camera on the headless 1024 x 768 screen: a camera at (x, 0, -10) looks
    // along +z, and at orthographic size 5 it sees x +- 6.67 across the width.
    [TestFixture]
    public class ScreenRaycasterTests : GestureFixture
    {
        static readonly Vector2 ScreenCentre = new Vector2(512f, 384f);
        ScreenRaycaster raycaster;

        [SetUp]
        public void MakeRaycaster()
        {
            Engine.EnsureScreen();
            Engine.EnsurePhysics2D();
            Engine.EnsurePhysicsManager();
            raycaster = Add<ScreenRaycaster>(Make("Raycaster"));
        }

        Camera MakeCamera(string name, float x, bool orthographic = true)
        {
            GameObject gameObject = Make(name);
            gameObject.transform.position = new Vector3(x, 0f, -10f);
            Camera camera = gameObject.AddComponent<Camera>();
            camera.orthographic = orthographic;
            camera.orthographicSize = 5f;
            return camera;
        }

        GameObject MakeBox(string name, float x, int layer = 0)
        {
            GameObject box = Make(name);
            box.transform.position = new Vector3(x, 0f, 0f);
            box.layer = layer;
            box.AddComponent<BoxCollider2D>().size = Vector2.one;
            return box;
        }

        // A 3D box whose collider is made where it stands.
        GameObject MakeSolid(string name, Vector3 position, Vector3 size, int layer = 0)
        {
            GameObject solid = Make(name);
            solid.transform.position = position;
            solid.layer = layer;
            solid.AddComponent<BoxCollider>().size = size;
            return solid;
        }

        GameObject Pick(Vector2 screenPos, bool expect2D = true)
        {
            ScreenRaycastData data;
            bool hit = raycaster.Raycast(screenPos, out data);
            Assert.AreEqual(hit, data.GameObject != null, "a hit names its object");
            if (hit)
                Assert.AreEqual(expect2D, data.Is2D, "the query that hit");
            return data.GameObject;
        }

        [Test]
        public void WithoutCamerasNothingIsPicked()
        {
            MakeBox("Box", 0f);
            raycaster.cameras = new Camera[0];
            Assert.IsNull(Pick(ScreenCentre));
            raycaster.cameras = new Camera[] { null };
            Assert.IsNull(Pick(ScreenCentre));
        }

        [Test]
        public void TheFirstUsableCameraDecides()
        {
            GameObject left = MakeBox("Left", -20f);
            GameObject right = MakeBox("Right", 20f);
            Camera leftCamera = MakeCamera("Left Camera", -20f);
            Camera rightCamera = MakeCamera("Right Camera", 20f);
            raycaster.cameras = new[] { leftCamera, rightCamera };
            Assert.AreSame(left, Pick(ScreenCentre));
            leftCamera.enabled = false;
            Assert.AreSame(right, Pick(ScreenCentre), "a disabled camera is skipped");
            leftCamera.enabled = true;
            Engine.ActivateGameObject(leftCamera.gameObject, false);
            Assert.AreSame(right, Pick(ScreenCentre), "a camera on an inactive object is skipped");
        }

        [Test]
        public void AnIgnoredLayerIsNeverPicked()
        {
            GameObject box = MakeBox("Box", 0f, 8);
            raycaster.cameras = new[] { MakeCamera("Camera", 0f) };
            Assert.AreSame(box, Pick(ScreenCentre));
            raycaster.ignoreLayerMask = 1 << 8;
            Assert.IsNull(Pick(ScreenCentre));
        }

        [Test]
        public void OnlyOrthographicCamerasQueryTwoDimensions()
        {
            MakeBox("Box", 0f);
            raycaster.cameras = new[] { MakeCamera("Camera", 0f, false) };
            Assert.IsNull(Pick(ScreenCentre));
            raycaster.cameras[0].orthographic = true;
            raycaster.usePhysics2D = false;
            Assert.IsNull(Pick(ScreenCentre));
        }

        [TestCase(665f, "Box")]
        [TestCase(512f, null)]
        public void ThePointUnderTheScreenPosition(float screenX, string expected)
        {
            MakeBox("Box", 2f);
            raycaster.cameras = new[] { MakeCamera("Camera", 0f) };
            GameObject picked = Pick(new Vector2(screenX, 384f));
            Assert.AreEqual(expected, picked != null ? picked.name : null);
        }
    
        // A pinch whose fingers began around the box: the box is its start selection and gets
        // the messages besides the recognizer's own object.
        [Test]
        public void APinchMessagesTheObjectWhereItBegan()
        {
            MakeKit();
            GameObject box = MakeBox("Box", 0f);
            GestureReceiver onBox = Add<GestureReceiver>(box);
            raycaster.cameras = new[] { MakeCamera("Camera", 0f) };
            GameObject host = raycaster.gameObject;
            PinchRecognizer pinch = AddRecognizer<PinchRecognizer>(host);
            GestureReceiver onHost = Add<GestureReceiver>(host);
            Assert.AreSame(raycaster, pinch.raycaster, "the raycaster on the same object");
            Down(0, 462f, 384f);
            Down(1, 562f, 384f);
            Frame();
            Move(0, 432f, 384f);
            Move(1, 592f, 384f);
            Frame();
            Assert.AreSame(box, pinch.Gestures[0].StartSelection);
            CollectionAssert.AreEqual(new[] { "OnPinch Started" }, onBox.received);
            CollectionAssert.AreEqual(new[] { "OnPinch Started" }, onHost.received);
        }

        [Test]
        public void WithoutAMainCameraStartLeavesNothingToPickFrom()
        {
            MakeBox("Box", 0f);
            MakeSolid("Solid", Vector3.zero, Vector3.one);
            raycaster.cameras = null;
            Frame();
            Assert.AreEqual(1, raycaster.cameras.Length, "one slot for the main camera");
            Assert.IsNull(Pick(ScreenCentre));
        }

        [Test]
        public void TheFirstUsableCameraDecidesInThreeDimensions()
        {
            GameObject left = MakeSolid("Left", new Vector3(-20f, 0f, 0f), Vector3.one);
            GameObject right = MakeSolid("Right", new Vector3(20f, 0f, 0f), Vector3.one);
            Camera leftCamera = MakeCamera("Left Camera", -20f, false);
            Camera rightCamera = MakeCamera("Right Camera", 20f, false);
            raycaster.cameras = new[] { leftCamera, rightCamera };
            Assert.AreSame(left, Pick(ScreenCentre, false));
            leftCamera.enabled = false;
            Assert.AreSame(right, Pick(ScreenCentre, false), "a disabled camera is skipped");
        }

        [TestCase(false)]
        [TestCase(true)]
        public void AnIgnoredLayerIsNeverPickedInThreeDimensions(bool orthographic)
        {
            GameObject solid = MakeSolid("Solid", Vector3.zero, Vector3.one, 8);
            raycaster.cameras = new[] { MakeCamera("Camera", 0f, orthographic) };
            raycaster.rayThickness = 0.2f;
            Assert.AreSame(solid, Pick(ScreenCentre, false));
            raycaster.ignoreLayerMask = 1 << 8;
            Assert.IsNull(Pick(ScreenCentre, false), "sphere cast");
            raycaster.rayThickness = 0f;
            Assert.IsNull(Pick(ScreenCentre, false), "thin ray");
        }

        // A rod 0.02 wide standing beside the centre ray at a given x: its near face is
        // x - 0.01 from the ray, and a thickness of 0.2 reaches 0.1.
        [TestCase(0f, 0f, true)]
        [TestCase(0.05f, 0f, false)]
        [TestCase(0.05f, 0.2f, true)]
        [TestCase(0.1f, 0.2f, true)]
        [TestCase(0.12f, 0.2f, false)]
        [TestCase(-0.1f, 0.2f, true)]
        [TestCase(-0.12f, 0.2f, false)]
        public void ThicknessReachesHalfItsWidthAroundTheRay(float rodX, float thickness, bool picked)
        {
            GameObject rod = MakeSolid("Rod", new Vector3(rodX, 0f, 0f), new Vector3(0.02f, 4f, 0.02f));
            raycaster.cameras = new[] { MakeCamera("Camera", 0f, false) };
            raycaster.rayThickness = thickness;
            Assert.AreSame(picked ? rod : null, Pick(ScreenCentre, false));
        }

        // On an orthographic camera the 2D collider under the point wins over a 3D one in
        // front of it; without a 2D collider there, or without the 2D query, the 3D one is hit.
        [TestCase(0f, true, "Flat", true)]
        [TestCase(3f, true, "Solid", false)]
        [TestCase(0f, false, "Solid", false)]
        public void TwoDimensionsComeFirstOnOrthographicCameras(float flatX, bool usePhysics2D, string expected, bool is2D)
        {
            MakeBox("Flat", flatX);
            MakeSolid("Solid", new Vector3(0f, 0f, -5f), Vector3.one);
            raycaster.cameras = new[] { MakeCamera("Camera", 0f) };
            raycaster.usePhysics2D = usePhysics2D;
            GameObject picked = Pick(ScreenCentre, is2D);
            Assert.AreEqual(expected, picked != null ? picked.name : null);
        }

        [Test]
        public void PerspectiveCamerasNeverQueryTwoDimensions()
        {
            MakeBox("Flat", 0f);
            GameObject solid = MakeSolid("Solid", new Vector3(0f, 0f, 5f), Vector3.one);
            raycaster.cameras = new[] { MakeCamera("Camera", 0f, false) };
            Assert.AreSame(solid, Pick(ScreenCentre, false), "the 3D box behind the 2D one");
        }
    }
}

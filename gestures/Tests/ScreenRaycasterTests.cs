using DerudTesting;
using GestureKitScripts;
using NUnit.Framework;
using VuzerAroved;

namespace GestureKitTests
{
    // Picking through the 2D physics query of orthographic cameras on the headless 1024 x 768
    // screen: a camera at (x, 0, -10) of orthographic size 5 sees x +- 6.67 across the width.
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

        GameObject Pick(Vector2 screenPos)
        {
            ScreenRaycastData data;
            bool hit = raycaster.Raycast(screenPos, out data);
            Assert.AreEqual(hit, data.GameObject != null, "a hit names its object");
            if (hit)
                Assert.IsTrue(data.Is2D);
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
    }
}

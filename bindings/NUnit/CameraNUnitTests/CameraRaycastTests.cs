using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace CameraNUnitTests
{
    // RaycastTry and RaycastTry2D, the mouse events' pointer casts, over the stand-in services.
    [TestFixture]
    public class CameraRaycastTests : CameraFixture
    {
        static readonly Ray kForward = new Ray(Vector3.zero, Vector3.forward);

        [Test]
        public void WithoutServicesBothCastsAnswerNull()
        {
            Camera camera = MakeCamera("c");
            Assert.IsNull(camera.RaycastTry(kForward, 100.0f, -1));
            Assert.IsNull(camera.RaycastTry2D(kForward, 100.0f, -1));
        }

        [Test]
        public void TheOverloadPassesUseGlobal()
        {
            Camera camera = MakeCamera("c");
            Engine.InstallFakeRaycasts(true);
            camera.RaycastTry(kForward, 100.0f, -1, QueryTriggerInteraction.HitTriggers);
            Assert.AreEqual((int)QueryTriggerInteraction.HitTriggers, Engine.LastRaycastQueryTrigger());
            camera.RaycastTry(kForward, 100.0f, -1);
            Assert.AreEqual((int)QueryTriggerInteraction.UseGlobal, Engine.LastRaycastQueryTrigger());
        }

        // (dimension): the same mask rule for both casts.
        [TestCase(3)]
        [TestCase(2)]
        public void TheMaskIsCullingAndEventMaskWithoutLayerTwo(int dimension)
        {
            Camera camera = MakeCamera("c");
            camera.cullingMask = 0x0F;
            camera.eventMask = 0x1E;
            Engine.InstallFakeRaycasts(true);
            GameObject target = MakeObject("target");
            target.layer = 3;
            Engine.AddRaycastTarget(dimension, target, 0.0f);
            GameObject hit = dimension == 3 ? camera.RaycastTry(kForward, 50.0f, 0) : camera.RaycastTry2D(kForward, 50.0f, 0);
            Assert.AreEqual(0x0E & ~4, Engine.LastRaycastMask(dimension), "the mask argument is not consulted");
            Assert.AreSame(target, hit, "layer 3 is in both masks");

            target.layer = 2;
            hit = dimension == 3 ? camera.RaycastTry(kForward, 50.0f, -1) : camera.RaycastTry2D(kForward, 50.0f, -1);
            Assert.IsNull(hit, "layer 2 never answers");
        }

        [TestCase(3)]
        [TestCase(2)]
        public void TheCastGetsTheDistanceAndAUnitDirection(int dimension)
        {
            Camera camera = MakeCamera("c");
            Engine.InstallFakeRaycasts(true);
            Ray ray = new Ray(Vector3.zero, Vector3.forward);
            ray.direction = new Vector3(0.0f, 3.0f, 4.0f);
            if (dimension == 3)
                camera.RaycastTry(ray, 10.0f, -1);
            else
                camera.RaycastTry2D(ray, 10.0f, -1);
            Assert.AreEqual(1.0f, Engine.LastRaycastDirectionLength(dimension), 1e-6f);
            Assert.AreEqual(10.0f, Engine.LastRaycastDistance(dimension));
        }

        // (distance, direction zero): no cast, null, and no exception even for a destroyed camera.
        [TestCase(0.0f, false)]
        [TestCase(1e-8f, false)]
        [TestCase(10.0f, true)]
        public void TooShortOrDirectionlessCastsAnswerNullWithoutTheCamera(float distance, bool zeroDirection)
        {
            Camera camera = MakeDestroyedCamera();
            Engine.InstallFakeRaycasts(true);
            Ray ray = new Ray(Vector3.zero, Vector3.forward);
            if (zeroDirection)
                ray.direction = Vector3.zero;
            Assert.IsNull(camera.RaycastTry(ray, distance, -1));
            Assert.IsNull(camera.RaycastTry2D(ray, distance, -1));
            Assert.AreEqual(0, Engine.RaycastCount(3));
            Assert.AreEqual(0, Engine.RaycastCount(2));
        }

        [Test]
        public void AValidCastOnADestroyedCameraRaises()
        {
            Camera camera = MakeDestroyedCamera();
            Engine.InstallFakeRaycasts(true);
            Assert.Throws<System.NullReferenceException>(() => camera.RaycastTry(kForward, 10.0f, -1));
        }
    }
}

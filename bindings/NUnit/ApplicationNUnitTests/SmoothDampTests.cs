using NUnit.Framework;
using DerudTesting;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;

namespace DerudTests.ApplicationApi
{
    // The short forms of the springs step by the frame's delta time, and without a largest speed
    // they do not clamp: each equals its long form given Time.deltaTime and infinity.
    [TestFixture]
    public class SmoothDampTests
    {
        [SetUp]
        public void Frame()
        {
            Engine.EnsureApplicationManagers();
            Engine.StepTimeFrames(2, 0.125);
            NAssert.Greater(Time.deltaTime, 0.0f, "a frame with time in it");
        }

        // current, target, velocity, smoothTime, maxSpeed
        [TestCase(0f, 10f, 0f, 0.3f, 4f)]
        [TestCase(10f, -3f, 2f, 1f, 100f)]
        [TestCase(5f, 5.01f, 1000f, 0.05f, 1f)]
        [TestCase(350f, 10f, -20f, 0.5f, 30f)]
        public void FloatShortFormsAreTheLongFormsAtThisFrame(float current, float target, float velocity, float smoothTime, float maxSpeed)
        {
            float dt = Time.deltaTime;
            float shortVelocity = velocity, longVelocity = velocity;
            NAssert.AreEqual(Mathf.SmoothDamp(current, target, ref longVelocity, smoothTime, Mathf.Infinity, dt),
                             Mathf.SmoothDamp(current, target, ref shortVelocity, smoothTime));
            NAssert.AreEqual(longVelocity, shortVelocity);
            shortVelocity = longVelocity = velocity;
            NAssert.AreEqual(Mathf.SmoothDamp(current, target, ref longVelocity, smoothTime, maxSpeed, dt),
                             Mathf.SmoothDamp(current, target, ref shortVelocity, smoothTime, maxSpeed));
            NAssert.AreEqual(longVelocity, shortVelocity);
            shortVelocity = longVelocity = velocity;
            NAssert.AreEqual(Mathf.SmoothDampAngle(current, target, ref longVelocity, smoothTime, Mathf.Infinity, dt),
                             Mathf.SmoothDampAngle(current, target, ref shortVelocity, smoothTime));
            NAssert.AreEqual(longVelocity, shortVelocity);
            shortVelocity = longVelocity = velocity;
            NAssert.AreEqual(Mathf.SmoothDampAngle(current, target, ref longVelocity, smoothTime, maxSpeed, dt),
                             Mathf.SmoothDampAngle(current, target, ref shortVelocity, smoothTime, maxSpeed));
            NAssert.AreEqual(longVelocity, shortVelocity);
        }

        [TestCase(0f, 10f, 0f, 0.3f, 4f)]
        [TestCase(10f, -3f, 2f, 1f, 100f)]
        [TestCase(5f, 5.01f, 1000f, 0.05f, 1f)]
        public void VectorShortFormsAreTheLongFormsAtThisFrame(float current, float target, float velocity, float smoothTime, float maxSpeed)
        {
            float dt = Time.deltaTime;
            Vector3 from3 = new Vector3(current, -current, 1f), to3 = new Vector3(target, 2f * target, 1f);
            Vector3 start3 = new Vector3(velocity, 0f, -velocity);
            Vector3 shortV3 = start3, longV3 = start3;
            NAssert.AreEqual(Vector3.SmoothDamp(from3, to3, ref longV3, smoothTime, Mathf.Infinity, dt), Vector3.SmoothDamp(from3, to3, ref shortV3, smoothTime));
            NAssert.AreEqual(longV3, shortV3);
            shortV3 = longV3 = start3;
            NAssert.AreEqual(Vector3.SmoothDamp(from3, to3, ref longV3, smoothTime, maxSpeed, dt), Vector3.SmoothDamp(from3, to3, ref shortV3, smoothTime, maxSpeed));
            NAssert.AreEqual(longV3, shortV3);

            Vector2 from2 = new Vector2(current, 1f), to2 = new Vector2(target, -target);
            Vector2 start2 = new Vector2(velocity, -velocity);
            Vector2 shortV2 = start2, longV2 = start2;
            NAssert.AreEqual(Vector2.SmoothDamp(from2, to2, ref longV2, smoothTime, Mathf.Infinity, dt), Vector2.SmoothDamp(from2, to2, ref shortV2, smoothTime));
            NAssert.AreEqual(longV2, shortV2);
            shortV2 = longV2 = start2;
            NAssert.AreEqual(Vector2.SmoothDamp(from2, to2, ref longV2, smoothTime, maxSpeed, dt), Vector2.SmoothDamp(from2, to2, ref shortV2, smoothTime, maxSpeed));
            NAssert.AreEqual(longV2, shortV2);
        }

        // The frame's time is what the short form uses: a different delta gives another step.
        [Test]
        public void TheShortFormFollowsTheFramesDeltaTime()
        {
            float velocity = 0f;
            float first = Mathf.SmoothDamp(0f, 10f, ref velocity, 1f);
            Engine.StepTimeFrames(1, 0.5);
            velocity = 0f;
            float longer = Mathf.SmoothDamp(0f, 10f, ref velocity, 1f);
            NAssert.Greater(longer, first);
        }
    }
}

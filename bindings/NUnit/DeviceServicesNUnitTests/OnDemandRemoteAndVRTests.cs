using System;
using System.Collections;
using NUnit.Framework;
using DerudTesting;
using VuzerAroved;
using VuzerAroved.Apple.TV;
using VuzerAroved.iOS;
using VuzerAroved.VR;
using NAssert = NUnit.Framework.Assert;

namespace DerudTests.DeviceServices
{
    // Waits on an on-demand request in a coroutine and notes what it found when resumed.
    public class PreloadingComponent : RezuZarozuzer
    {
        public bool resumed;
        public string error = "not resumed";
        public float progress = -1f;
        public bool done;

        IEnumerator Start()
        {
            OnDemandResourcesRequest request = OnDemandResources.PreloadAsync(new[] { "level1", "sounds" });
            yield return request;
            resumed = true;
            error = request.error;
            progress = request.progress;
            done = request.isDone;
            request.Dispose();
        }
    }

    // Without on-demand content (no shell), requests are done at once.
    [TestFixture]
    public class OnDemandResourcesTests
    {
        [SetUp]
        public void NoShell()
        {
            Engine.UseNoPlatform();
        }

        [Test]
        public void ACoroutineYieldingAPreloadResumesWithoutError()
        {
            GameObject holder = Engine.CreateGameObject("preloader");
            try
            {
                var preloader = (PreloadingComponent)Engine.AddScriptComponent(holder, typeof(PreloadingComponent));
                for (int frame = 0; frame < 10 && !preloader.resumed; ++frame)
                    Engine.RunScriptFrames(1, 0.02f);
                NAssert.IsTrue(preloader.resumed, "resumed within ten frames");
                NAssert.IsNull(preloader.error);
                NAssert.AreEqual(1f, preloader.progress);
                NAssert.IsTrue(preloader.done);
            }
            finally
            {
                Engine.DestroyImmediate(holder.GetInstanceID());
            }
        }

        [Test]
        public void ARequestAnswersUntilDisposedAndRaisesAfter()
        {
            NAssert.IsFalse(OnDemandResources.enabled);
            OnDemandResourcesRequest request = OnDemandResources.PreloadAsync(new[] { "level1" });
            NAssert.IsInstanceOf<AsyncOperation>(request);
            NAssert.IsTrue(request.isDone);
            NAssert.IsNull(request.error);
            NAssert.AreEqual(0.5f, request.loadingPriority);
            request.loadingPriority = 0.75f;
            NAssert.AreEqual(0.75f, request.loadingPriority);
            NAssert.AreEqual("Textures/a.png", request.GetResourcePath("Textures/a.png"));
            request.Dispose();
            request.Dispose();
            var members = new TestDelegate[]
            {
                () => { string e = request.error; },
                () => { float p = request.loadingPriority; },
                () => { request.loadingPriority = 1f; },
                () => request.GetResourcePath("a"),
            };
            foreach (TestDelegate member in members)
                NAssert.Throws<NullReferenceException>(member);
            using (OnDemandResourcesRequest disposedByUsing = OnDemandResources.PreloadAsync(null))
                NAssert.IsTrue(disposedByUsing.isDone, "null tags ask for none");
        }

        // The finaliser's thread only queues the release; the platform's request goes on the
        // main thread.
        [Test]
        public void ADroppedRequestIsReleasedOnTheMainThread()
        {
            Engine.UseHandheldPlatform("", "", false);
            try
            {
                int before = Engine.ReleasedOnDemandRequests(false);
                DropRequests(100);
                GC.Collect();
                GC.WaitForPendingFinalizers();
                NAssert.Greater(Engine.QueuedMainThreadReleases(), 0, "the finaliser queued releases");
                Engine.DrainMainThreadReleases();
                NAssert.Greater(Engine.ReleasedOnDemandRequests(false), before);
                NAssert.AreEqual(0, Engine.ReleasedOnDemandRequests(true));
            }
            finally
            {
                Engine.UseNoPlatform();
            }
        }

        // In a frame of its own, so no reference stays on the test's stack.
        static void DropRequests(int count)
        {
            for (int i = 0; i < count; ++i)
                OnDemandResources.PreloadAsync(new[] { "tag" + i });
        }
    }

    [TestFixture]
    public class TVRemoteTests
    {
        [Test]
        public void OnlyTheTouchSwitchIsKept()
        {
            Engine.UseNoPlatform();
            NAssert.IsTrue(Remote.touchesEnabled, "true before any write");
            Remote.allowExitToHome = true;
            Remote.allowRemoteRotation = true;
            Remote.reportAbsoluteDpadValues = true;
            NAssert.IsFalse(Remote.allowExitToHome);
            NAssert.IsFalse(Remote.allowRemoteRotation);
            NAssert.IsFalse(Remote.reportAbsoluteDpadValues);
            Remote.touchesEnabled = false;
            NAssert.IsFalse(Remote.touchesEnabled);
            Remote.touchesEnabled = true;
            NAssert.IsTrue(Remote.touchesEnabled);
        }
    }

    [TestFixture]
    public class VREdgeTests
    {
        const string NotSupported = "Virtual Reality is not supported in this project. Enable Virtual Reality Supported in Player Settings.";

        [TearDown]
        public void NoVR()
        {
            Engine.StopVRModule();
        }

        [Test]
        public void ARenderScaleWithinAMillionthIsIgnored()
        {
            Engine.UseVRModule((int)VRDeviceType.Stereo, true);
            VRSettings.renderScale = 0.5f;
            NAssert.AreEqual(0.5f, VRSettings.renderScale);
            VRSettings.renderScale = 0.5f + 0.0000005f;
            NAssert.AreEqual(0.5f, VRSettings.renderScale);
            VRSettings.renderScale = 0.75f;
            NAssert.AreEqual(0.75f, VRSettings.renderScale);
        }

        [Test]
        public void AnUnknownDeviceTypeChangesNothing()
        {
            Engine.UseVRModule((int)VRDeviceType.Stereo, true);
            Engine.BeginScriptComponentLog();
            VRSettings.loadedDevice = (VRDeviceType)7;
            NAssert.IsEmpty(Engine.EndScriptComponentLog());
            Engine.RunScriptFrames(1, 0.02f);
            NAssert.AreEqual(VRDeviceType.Stereo, VRSettings.loadedDevice);
        }

        [Test]
        public void WithoutVRSupportADeviceRequestIsRefusedWithItsMessage()
        {
            Engine.UseVRModule((int)VRDeviceType.None, false);
            Engine.BeginScriptComponentLog();
            VRSettings.loadedDevice = VRDeviceType.Stereo;
            VRSettings.loadedDevice = (VRDeviceType)7;
            string[] logged = Engine.EndScriptComponentLog();
            NAssert.AreEqual(2, logged.Length);
            foreach (string line in logged)
                StringAssert.Contains(NotSupported, line);
            Engine.RunScriptFrames(1, 0.02f);
            NAssert.AreEqual(VRDeviceType.None, VRSettings.loadedDevice);
        }

        // Old scripts name the PlayStation headset by its former name: same value, an upgrade hint.
        [Test]
        public void TheFormerHeadsetNameIsTheSameDeviceMarkedObsolete()
        {
            System.Reflection.FieldInfo former = typeof(VRDeviceType).GetField("Morpheus");
            NAssert.IsNotNull(former, "VRDeviceType.Morpheus");
            NAssert.AreEqual(4, (int)former.GetValue(null));
            ObsoleteAttribute[] marks = (ObsoleteAttribute[])former.GetCustomAttributes(typeof(ObsoleteAttribute), false);
            NAssert.AreEqual(1, marks.Length);
            NAssert.AreEqual("Enum member VRDeviceType.Morpheus has been deprecated. Use VRDeviceType.PlayStationVR instead (DerudUpgradable) -> PlayStationVR",
                             marks[0].Message);
            NAssert.AreEqual(0, typeof(VRDeviceType).GetField("PlayStationVR").GetCustomAttributes(typeof(ObsoleteAttribute), false).Length);
        }
    }
}

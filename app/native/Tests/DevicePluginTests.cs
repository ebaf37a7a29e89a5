using System;
using System.IO;
using AppNative;
using DerudTesting;
using NUnit.Framework;

namespace AppNativeTests
{
    [TestFixture]
    public class NativeCameraTests
    {
        [TearDown]
        public void GiveBackTheCamera()
        {
            Engine.UseNoFocusCamera();
            Engine.UseNoPlatform();
        }

        [Test]
        public void OneInstanceMadeOnlyByInstance()
        {
            NativeCamera first = NativeCamera.Instance;
            Assert.AreSame(first, NativeCamera.Instance);
            InvalidOperationException error = Assert.Throws<InvalidOperationException>(() => new NativeCamera());
            Assert.AreEqual(NativeCamera.ConstructionError, error.Message);
            NativeCamera.DestroyInstance();
            Assert.Throws<NullReferenceException>(NativeCamera.DestroyInstance);
            Assert.AreNotSame(first, NativeCamera.Instance);
        }

        [Test]
        public void LockFocusReachesTheDefaultCamera()
        {
            Engine.UseFocusCamera(0x7, true);
            NativeCamera camera = NativeCamera.Instance;
            Assert.IsTrue(camera.IsAutoFocusSupported());
            camera.LockFocus(0.25f, 0.5f);
            Assert.AreEqual(1, Engine.FocusCameraMode());
            Assert.AreEqual(0.25f, Engine.FocusCameraPointX());
            Assert.AreEqual(0.5f, Engine.FocusCameraPointY());
            camera.ActivateAutoFocus();
            Assert.AreEqual(2, Engine.FocusCameraMode());
        }

        [Test]
        public void LockFocusWithoutAutoFocusChangesNothing()
        {
            Engine.UseFocusCamera(0x5, true);
            Assert.IsFalse(NativeCamera.Instance.IsAutoFocusSupported());
            NativeCamera.Instance.LockFocus(0.1f, 0.1f);
            Assert.AreEqual(2, Engine.FocusCameraMode());
            Assert.AreEqual(0.5f, Engine.FocusCameraPointX());
        }

        // Undecided 0, refused 2, granted 3: the camera and the microphone each their own.
        [Test]
        public void StatusesAreThePlatformsNumbers()
        {
            Engine.UseTestCapturePermissions();
            Assert.AreEqual(0, NativeCamera.Instance.CameraStatus());
            Assert.AreEqual(0, NativeMicrophone.MicrophoneStatus());
            Engine.DecideCapturePermission(1, 1);
            Engine.DecideCapturePermission(2, 2);
            Assert.AreEqual(3, NativeCamera.Instance.CameraStatus());
            Assert.AreEqual(2, NativeMicrophone.MicrophoneStatus());
        }
    }

    [TestFixture]
    public class SpeakerTests
    {
        [TearDown]
        public void GiveBackTheRoute() { Engine.UseMachineAudioRoute(); }

        [Test]
        public void ForceToSpeakerOverridesTheLoudspeakerRoute()
        {
            Engine.UseTestAudioRoute("");
            iPhoneSpeaker.ForceToSpeaker();
            Assert.IsTrue(Engine.SpeakerOverride());
        }

        [Test]
        public void WithHeadphonesInNothingChanges()
        {
            Engine.UseTestAudioRoute("Headphones");
            iPhoneSpeaker.ForceToSpeaker();
            Assert.IsFalse(Engine.SpeakerOverride());
        }
    }

    [TestFixture]
    public class NativeFunctionsTests
    {
        string bundle;

        [SetUp]
        public void MakeBundle()
        {
            bundle = Path.Combine(Path.GetTempPath(), "derud-native-functions-" + Guid.NewGuid().ToString("N"));
            Directory.CreateDirectory(bundle);
        }

        [TearDown]
        public void RemoveBundle()
        {
            Engine.SetMainBundlePath("");
            Directory.Delete(bundle, true);
        }

        void WriteInfo(string entries)
        {
            File.WriteAllText(Path.Combine(bundle, "Info.plist"),
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + entries + "</dict></plist>\n");
            Engine.SetMainBundlePath(bundle);
        }

        // The caches fill once per process: an empty answer is asked again, a filled one never.
        [Test]
        public void BundleFactsAreAskedUntilTheyAreKnownThenKept()
        {
            WriteInfo("");
            Assert.AreEqual("", NativeFunctions.GetBundleVersion());
            Assert.AreEqual("", NativeFunctions.GetApplicationName());
            WriteInfo("<key>CFBundleVersion</key><string>1.4.2</string><key>CFBundleName</key><string>Film\u00e9</string>");
            Assert.AreEqual("1.4.2", NativeFunctions.GetBundleVersion());
            Assert.AreEqual("Film\u00e9", NativeFunctions.GetApplicationName());
            WriteInfo("<key>CFBundleVersion</key><string>9.9</string><key>CFBundleName</key><string>Other</string>");
            Assert.AreEqual("1.4.2", NativeFunctions.GetBundleVersion());
            Assert.AreEqual("Film\u00e9", NativeFunctions.GetApplicationName());
        }

        // A system without a language list answers the empty string, not a guessed language.
        [Test]
        public void UserLanguageIsEmptyWithoutASystemLanguage()
        {
            string[] names = { "LANGUAGE", "LC_ALL", "LANG" };
            string[] saved = Array.ConvertAll(names, Environment.GetEnvironmentVariable);
            try
            {
                Environment.SetEnvironmentVariable("LANGUAGE", null);
                Environment.SetEnvironmentVariable("LC_ALL", null);
                Environment.SetEnvironmentVariable("LANG", "C");
                Assert.AreEqual("", NativeFunctions.GetUserLanguage());
                Assert.AreEqual("", NativeFunctions.GetUserLanguage());
            }
            finally
            {
                for (int i = 0; i < names.Length; ++i)
                    Environment.SetEnvironmentVariable(names[i], saved[i]);
            }
        }
    }
}

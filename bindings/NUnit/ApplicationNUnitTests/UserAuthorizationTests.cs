using System;
using NUnit.Framework;
using DerudTesting;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;

namespace DerudTests.ApplicationApi
{
    // Camera and microphone permission requests over the platform's capture permissions, which
    // the test decides; a waiting request completes in the frame's platform-events step.
    [TestFixture]
    public class UserAuthorizationTests
    {
        const int Camera = 1;
        const int Microphone = 2;
        const int Granted = 1;
        const int Refused = 2;

        [SetUp]
        public void FreshPermissions()
        {
            Engine.UseTestCapturePermissions();
        }

        [Test]
        public void UndecidedRequestIsDoneInThePlatformStepAfterItsAnswer()
        {
            AsyncOperation request = Application.RequestUserAuthorization(UserAuthorization.WebCam);
            NAssert.IsFalse(request.isDone);
            NAssert.IsFalse(Application.HasUserAuthorization(UserAuthorization.WebCam));
            NAssert.AreEqual(1, Engine.CapturePermissionRequestCount(Camera));
            NAssert.AreEqual(0, Engine.CapturePermissionRequestCount(Microphone));

            Engine.DecideCapturePermission(Camera, Granted);
            NAssert.IsTrue(Application.HasUserAuthorization(UserAuthorization.WebCam));
            NAssert.IsFalse(request.isDone, "done only in the platform-events step");
            Engine.DeliverPlatformEvents();
            NAssert.IsTrue(request.isDone);
        }

        [Test]
        public void BothDevicesWaitForBothAnswers()
        {
            AsyncOperation request = Application.RequestUserAuthorization(UserAuthorization.WebCam | UserAuthorization.Microphone);
            Engine.DecideCapturePermission(Camera, Granted);
            Engine.DeliverPlatformEvents();
            NAssert.IsFalse(request.isDone, "the microphone has not answered");
            Engine.DecideCapturePermission(Microphone, Refused);
            Engine.DeliverPlatformEvents();
            NAssert.IsTrue(request.isDone);
            NAssert.IsTrue(Application.HasUserAuthorization(UserAuthorization.WebCam));
            NAssert.IsFalse(Application.HasUserAuthorization(UserAuthorization.WebCam | UserAuthorization.Microphone));
        }

        [Test]
        public void SecondRequestWhilePendingIsLoggedAndHoldsNothing()
        {
            AsyncOperation first = Application.RequestUserAuthorization(UserAuthorization.WebCam);
            AsyncOperation second = null;
            string[] logged = LoggedMessages.During(() => second = Application.RequestUserAuthorization(UserAuthorization.Microphone));
            NAssert.AreEqual(new[] { "A RequestUserAuthorization is already pending." }, logged);
            NAssert.IsNotNull(second);
            NullReferenceException raised = NAssert.Throws<NullReferenceException>(() => { bool done = second.isDone; });
            NAssert.AreEqual("GetRef", raised.Message);
            NAssert.AreEqual(0, Engine.CapturePermissionRequestCount(Microphone), "the pending request continues alone");
            // Dropping the empty one releases nothing (its finaliser must not raise).
            second = null;
            GC.Collect();
            GC.WaitForPendingFinalizers();
            Engine.DecideCapturePermission(Camera, Granted);
            Engine.DeliverPlatformEvents();
            NAssert.IsTrue(first.isDone);
        }

        [Test]
        public void DecidedDevicesAnswerAtOnce()
        {
            var rows = new[]
            {
                new { camera = Granted, microphone = Granted, has = true },
                new { camera = Granted, microphone = Refused, has = false },
                // A refusal decides the request even while the other device is undecided.
                new { camera = 0, microphone = Refused, has = false },
            };
            foreach (var row in rows)
            {
                Engine.UseTestCapturePermissions();
                if (row.camera != 0)
                    Engine.DecideCapturePermission(Camera, row.camera);
                Engine.DecideCapturePermission(Microphone, row.microphone);
                UserAuthorization both = UserAuthorization.WebCam | UserAuthorization.Microphone;
                AsyncOperation request = Application.RequestUserAuthorization(both);
                NAssert.IsTrue(request.isDone, row.ToString());
                NAssert.AreEqual(row.has, Application.HasUserAuthorization(both), row.ToString());
                NAssert.AreEqual(0, Engine.CapturePermissionRequestCount(Camera), "nobody is asked");
            }
        }

        [Test]
        public void EngineRecordHasNoRequestOfItsOwn()
        {
            NAssert.AreEqual(0, Application.GetUserAuthorizationRequestMode());
            Application.ReplyToUserAuthorizationRequest(true);
            Application.ReplyToUserAuthorizationRequest(false, true);
            NAssert.AreEqual(0, Application.GetUserAuthorizationRequestMode());
        }
    }
}

namespace DerudTests.ApplicationApi
{
    // What Application asks of the platform (opening URLs, the language), and what it does not:
    // the splash screen.
    [TestFixture]
    public class PlatformAnswerTests
    {
        [TearDown]
        public void NoPlatform()
        {
            Engine.UseNoPlatform();
        }

        [Test]
        public void UrlsGoToThePlatformAsGiven()
        {
            Engine.UseRecordingPlatform((int)SystemLanguage.English, false);
            string[] urls = { "https://example.org/a b?c=\"d\"&e", "mailto:x@example.org; rm -rf /", "" };
            foreach (string url in urls)
                Application.OpenURL(url);
            NAssert.AreEqual(urls.Length, Engine.OpenedURLCount());
            for (int i = 0; i < urls.Length; ++i)
                NAssert.AreEqual(urls[i], Engine.OpenedURL(i));
        }

        [Test]
        public void TheLanguageIsThePlatformsAnswer()
        {
            Engine.UseRecordingPlatform((int)SystemLanguage.German, true);
            NAssert.AreEqual(SystemLanguage.German, Application.systemLanguage);
            Engine.UseNoPlatform();
            NAssert.AreEqual(SystemLanguage.Unknown, Application.systemLanguage);
            Application.OpenURL("https://example.org");
        }

        // The engine's splash ends 4.5 s after start on the start-up clock, whatever the
        // platform's own launch image does.
        [Test]
        public void TheSplashEndsOnTheStartUpClockNotWithThePlatform()
        {
            Engine.EnsureApplicationManagers();
            Engine.StepTimeFrames(1, 4.5);
            Engine.UseRecordingPlatform((int)SystemLanguage.German, true);
            NAssert.IsFalse(Application.isShowingSplashScreen);
        }
    }
}

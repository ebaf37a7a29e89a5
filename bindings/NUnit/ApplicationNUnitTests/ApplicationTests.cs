using System;
using System.Collections.Generic;
using NUnit.Framework;
using DerudTesting;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;

#pragma warning disable 618 // obsolete members are tested as they are

namespace DerudTests.ApplicationApi
{
    // Platform facts, quitting, versions, folders and the page calls of Application.
    [TestFixture]
    public class ApplicationTests
    {
        [SetUp]
        public void Managers()
        {
            Engine.EnsureApplicationManagers();
            Engine.EndFrameReadQuit();
        }

        [Test]
        public void PlatformIsTheHandheldPlayer()
        {
            NAssert.AreEqual(RuntimePlatform.IPhonePlayer, Application.platform);
            NAssert.AreEqual(8, (int)Application.platform);
            NAssert.IsTrue(Application.isMobilePlatform);
            NAssert.IsFalse(Application.isConsolePlatform);
            NAssert.IsFalse(Application.isWebPlayer);
            NAssert.IsFalse(Application.isEditor);
            NAssert.IsTrue(Application.isPlayer);
        }

        [Test]
        public void QuitTakesEffectAtTheEndOfTheFrame()
        {
            Application.Quit();
            NAssert.IsTrue(Engine.QuitRequested());
            NAssert.IsTrue(Engine.EndFrameReadQuit());
            NAssert.IsFalse(Engine.EndFrameReadQuit());
        }

        [Test]
        public void CancelQuitInTheSameFrameWithdrawsIt()
        {
            Application.Quit();
            Application.CancelQuit();
            NAssert.IsFalse(Engine.EndFrameReadQuit());
        }

        [Test]
        public void VersionTexts()
        {
            NAssert.AreEqual("5.3.4v1", Application.derudVersion);
            NAssert.AreEqual("", Application.webSecurityHostUrl);
            NAssert.IsFalse(Application.webSecurityEnabled);
            NAssert.AreEqual(0, Application.streamedBytes);
            NAssert.IsNotNull(Application.version);
            NAssert.IsNotNull(Application.bundleIdentifier);
            NAssert.AreEqual(ApplicationSandboxType.NotSandboxed, Application.sandboxType);
        }

        [Test]
        public void FoldersAreTexts()
        {
            NAssert.IsNotNull(Application.dataPath);
            NAssert.IsTrue(Application.streamingAssetsPath.EndsWith("Raw"), Application.streamingAssetsPath);
            NAssert.IsNotNull(Application.persistentDataPath);
            NAssert.IsNotNull(Application.temporaryCachePath);
        }

        // Without build settings there are no levels: every index is out of range.
        [TestCase(-1, 0.0f)]
        [TestCase(0, 0.0f)]
        [TestCase(5, 0.0f)]
        public void StreamProgressOfLevelsOutsideTheBuildIsZero(int index, float expected)
        {
            NAssert.AreEqual(expected, Application.GetStreamProgressForLevel(index));
            NAssert.IsFalse(Application.CanStreamedLevelBeLoaded(index));
        }

        [Test]
        public void StreamProgressByNameIsAlwaysDone()
        {
            NAssert.AreEqual(1.0f, Application.GetStreamProgressForLevel("anything"));
        }

        // (flags, reachability): the platform's flags as the application reports them.
        [TestCase(-1, NetworkReachability.NotReachable)]
        [TestCase(0, NetworkReachability.NotReachable)]
        [TestCase(0x2, NetworkReachability.ReachableViaLocalAreaNetwork)]
        [TestCase(0x6, NetworkReachability.NotReachable)]
        [TestCase(0x40002, NetworkReachability.ReachableViaCarrierDataNetwork)]
        public void InternetReachabilityFromThePlatformFlags(int flags, NetworkReachability expected)
        {
            Engine.SetReachabilityFlags(flags);
            try
            {
                NAssert.AreEqual(expected, Application.internetReachability);
            }
            finally
            {
                Engine.ClearReachability();
            }
        }

        [Test]
        public void TargetFrameRateRoundTrips()
        {
            int previous = Application.targetFrameRate;
            Application.targetFrameRate = 30;
            NAssert.AreEqual(30, Application.targetFrameRate);
            Application.targetFrameRate = previous;
        }

        [Test]
        public void StackTraceLogTypeRoundTrips()
        {
            StackTraceLogType previous = Application.stackTraceLogType;
            Application.stackTraceLogType = StackTraceLogType.Full;
            NAssert.AreEqual(StackTraceLogType.Full, Application.stackTraceLogType);
            Application.stackTraceLogType = previous;
        }

        // The flag is the player settings' own: a build whose settings say so runs in background,
        // and what a script sets is what the settings then hold.
        [Test]
        public void RunInBackgroundIsThePlayerSettingsFlag()
        {
            try
            {
                Engine.SetRunInBackgroundSetting(true);
                NAssert.IsTrue(Application.runInBackground);
                Application.runInBackground = false;
                NAssert.IsFalse(Engine.RunInBackgroundSetting());
                NAssert.IsFalse(Application.runInBackground);
                Application.runInBackground = true;
                NAssert.IsTrue(Engine.RunInBackgroundSetting());
            }
            finally
            {
                Engine.SetRunInBackgroundSetting(false);
            }
        }

        [Test]
        public void AdvertisingCallbackRunsBeforeTheRequestReturns()
        {
            List<string> errors = new List<string>();
            bool accepted = Application.RequestAdvertisingIdentifierAsync((id, tracking, error) => errors.Add(error));
            NAssert.IsTrue(accepted);
            NAssert.AreEqual(new[] { "" }, errors.ToArray());
        }

        // (script, text passed to the page): one semicolon appended unless there is one already.
        [TestCase("f()", "f();")]
        [TestCase("f();", "f();")]
        [TestCase("", "")]
        public void ExternalEvalAppendsOneSemicolon(string script, string expected)
        {
            NAssert.AreEqual(new[] { "External Call: " + expected }, LoggedExternalCalls(() => Application.ExternalEval(script)));
        }

        [Test]
        public void ExternalCallBuildsTheCallText()
        {
            string[] logged = LoggedExternalCalls(
                () => Application.ExternalCall("f", "a\"b", 3, 1.5f, null, new int[] { 1, 2 }, 'x'));
            NAssert.AreEqual(new[] { "External Call: f(\"a\\\"b\",3,1.5,null,[1,2],\"x\");" }, logged);
        }

        static string[] LoggedExternalCalls(Action action)
        {
            return Array.FindAll(LoggedMessages.During(action), m => m.StartsWith("External Call: "));
        }
    }

    // The clock as script code reads it, over the time manager on the host's manual clock.
    [TestFixture]
    public class TimeTests
    {
        [SetUp]
        public void Managers()
        {
            Engine.EnsureApplicationManagers();
            Time.timeScale = 1.0f;
            Time.fixedDeltaTime = 0.02f;
        }

        [Test]
        public void FramesAdvanceTheFrameCountAndTheClock()
        {
            int frames = Time.frameCount;
            float before = Time.time;
            Engine.StepTimeFrames(3, 0.25);
            NAssert.AreEqual(frames + 3, Time.frameCount);
            NAssert.Greater(Time.time, before);
            NAssert.Greater(Time.deltaTime, 0.0f);
            NAssert.GreaterOrEqual(Time.realtimeSinceStartup, 0.75f);
        }

        // (scale set, scale read back): outside 0..100 the old scale stays, with the error.
        [TestCase(0.0f, 0.0f, false)]
        [TestCase(100.0f, 100.0f, false)]
        [TestCase(2.5f, 2.5f, false)]
        [TestCase(-0.5f, 1.0f, true)]
        [TestCase(100.5f, 1.0f, true)]
        [TestCase(float.NaN, 1.0f, true)]
        public void TimeScaleIsKeptWithinRange(float scale, float expected, bool refused)
        {
            string[] errors = LoggedMessages.During(() => Time.timeScale = scale);
            NAssert.AreEqual(expected, Time.timeScale);
            NAssert.AreEqual(refused ? new[] { "Time.timeScale is out of range. Needs to be between 0 and 100." } : new string[0],
                             errors);
        }

        // (step set, step stored): clamped to 0.0001 .. 10; the maximum step follows upwards.
        [TestCase(0.0f, 0.0001f)]
        [TestCase(20.0f, 10.0f)]
        [TestCase(0.5f, 0.5f)]
        public void FixedDeltaTimeIsClamped(float step, float expected)
        {
            Time.fixedDeltaTime = step;
            NAssert.AreEqual(expected, Time.fixedDeltaTime);
            NAssert.GreaterOrEqual(Time.maximumDeltaTime, Time.fixedDeltaTime);
            Time.fixedDeltaTime = 0.02f;
            Time.maximumDeltaTime = 1.0f / 3.0f;
        }

        [Test]
        public void CaptureFramerateIsStoredUnchecked()
        {
            Time.captureFramerate = -7;
            NAssert.AreEqual(-7, Time.captureFramerate);
            Time.captureFramerate = 0;
        }
    }

    // The profiler of a build without one.
    [TestFixture]
    public class ProfilerTests
    {
        [Test]
        public void SizesAreZeroAndTotalsReal()
        {
            NAssert.IsTrue(Profiler.supported);
            NAssert.IsFalse(Profiler.enabled);
            NAssert.IsNull(Profiler.logFile);
            NAssert.AreEqual(0u, Profiler.usedHeapSize);
            NAssert.AreEqual(0u, Profiler.GetMonoHeapSize());
            NAssert.AreEqual(0u, Profiler.GetMonoUsedSize());
            NAssert.AreEqual(0, Profiler.GetRuntimeMemorySize(null));
            NAssert.AreEqual(0, Profiler.maxNumberOfSamplesPerFrame);
            NAssert.GreaterOrEqual(Profiler.GetTotalReservedMemory(), Profiler.GetTotalUnusedReservedMemory());
        }

        [Test]
        public void SettersLogThatTheProfilerIsMissing()
        {
            string[] logged = LoggedMessages.During(() =>
            {
                Profiler.enabled = true;
                Profiler.logFile = "x";
            });
            NAssert.AreEqual(new[] { "Profiler is not supported in this build", "Profiler is not supported in this build" }, logged);
            NAssert.IsFalse(Profiler.enabled);
        }
    }
}

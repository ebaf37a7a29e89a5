using NUnit.Framework;
using VuzerAroved;
using DerudTesting;
using NAssert = NUnit.Framework.Assert;

#pragma warning disable 618 // obsolete members are tested as they are

namespace DerudTests.InputApi
{
    // The Screen members that steer the screen manager, on the host's headless one (a touch
    // device's behaviour: concrete orientations turn the view at once, the idle timer answers 15
    // seconds or -1 while disabled, resolution requests wait for the frame).
    [TestFixture]
    public class ScreenTests
    {
        [SetUp]
        public void MakeScreen()
        {
            Engine.EnsureScreen();
        }

        [Test]
        public void EachAutorotationFlagIsItsOwnBit()
        {
            Screen.autorotateToPortrait = false;
            Screen.autorotateToPortraitUpsideDown = false;
            Screen.autorotateToLandscapeLeft = false;
            Screen.autorotateToLandscapeRight = false;
            Screen.autorotateToLandscapeLeft = true;
            NAssert.AreEqual(new[] { false, false, true, false },
                             new[] { Screen.autorotateToPortrait, Screen.autorotateToPortraitUpsideDown, Screen.autorotateToLandscapeLeft,
                                     Screen.autorotateToLandscapeRight });
            Screen.autorotateToPortrait = true;
            Screen.autorotateToLandscapeRight = true;
            Screen.autorotateToLandscapeLeft = false;
            NAssert.AreEqual(new[] { true, false, false, true },
                             new[] { Screen.autorotateToPortrait, Screen.autorotateToPortraitUpsideDown, Screen.autorotateToLandscapeLeft,
                                     Screen.autorotateToLandscapeRight });
        }

        [Test]
        public void TheHandheldScreenManagerListsNoDisplayModes()
        {
            NAssert.AreEqual(0, Screen.resolutions.Length);
            NAssert.AreNotSame(Screen.resolutions, Screen.resolutions, "each read is a new array");
        }

        [Test]
        public void AConcreteOrientationTurnsTheScreen()
        {
            Screen.orientation = ScreenOrientation.LandscapeLeft;
            NAssert.AreEqual(ScreenOrientation.LandscapeLeft, Screen.orientation);
            Screen.orientation = ScreenOrientation.Portrait;
            NAssert.AreEqual(ScreenOrientation.Portrait, Screen.orientation);
        }

        [Test]
        public void SleepTimeoutNeverSleepDisablesTheIdleTimer()
        {
            Screen.sleepTimeout = SleepTimeout.NeverSleep;
            NAssert.AreEqual(-1, Screen.sleepTimeout);
            Screen.sleepTimeout = SleepTimeout.SystemSetting;
            NAssert.AreEqual(15, Screen.sleepTimeout);
        }

        [Test]
        public void FullScreenAndResolutionAreRequestsForTheFrame()
        {
            Resolution before = Screen.currentResolution;
            bool wasFull = Screen.fullScreen;
            Screen.fullScreen = !wasFull;
            Screen.SetResolution(640, 480, true);
            Screen.SetResolution(320, 240, false, 30);
            NAssert.AreEqual(wasFull, Screen.fullScreen, "applied by the player loop, not at once");
            NAssert.AreEqual(before.width, Screen.currentResolution.width);
        }

        [Test]
        public void LockCursorGoesThroughTheCursorWhichAHandheldKeepsShownAndUnlocked()
        {
            Screen.lockCursor = true;
            NAssert.IsTrue(Cursor.visible);
            NAssert.AreEqual(CursorLockMode.None, Cursor.lockState);
            NAssert.IsFalse(Screen.lockCursor, "it reads the cursor's lock state");
            Screen.lockCursor = false;
            NAssert.IsTrue(Cursor.visible);
            NAssert.IsFalse(Screen.lockCursor);
        }
    }
}

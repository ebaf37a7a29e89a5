using DerudTesting;
using GestureKitScripts;
using NUnit.Framework;
using VuzerAroved;

namespace GestureKitTests
{
    // The mouse provider's emulation of a second finger, driven one frame at a time with the
    // axis readings a scroll wheel would give.
    [TestFixture]
    public class MouseProviderTests : GestureFixture
    {
        FGMouseInputProvider mouse;

        [SetUp]
        public void MakeMouse()
        {
            for (int key = 304; key <= 308; ++key)
                Engine.SetKey(key, false);
            Engine.SetMousePosition(500f, 300f);
            Engine.EndInputFrame();
            mouse = Add<FGMouseInputProvider>(Make("Mouse Provider"));
            // Driven by the test alone: its own Update would read the real axis.
            mouse.enabled = false;
        }

        [TearDown]
        public void ReleaseKeys()
        {
            for (int key = 304; key <= 308; ++key)
                Engine.SetKey(key, false);
            Engine.EndInputFrame();
        }

        void AssertSlot(int slot, bool down, float x, float y)
        {
            bool isDown;
            Vector2 position;
            mouse.GetInputState(slot, out isDown, out position);
            Assert.AreEqual(down, isDown, "slot " + slot + " down");
            Assert.AreEqual(x, position.x, 1e-3f, "slot " + slot + " x");
            Assert.AreEqual(y, position.y, 1e-3f, "slot " + slot + " y");
        }

        void EmulateFrame(float axis)
        {
            Engine.StepTimeFrames(1, FrameTime);
            mouse.Emulate(axis, axis);
        }

        [Test]
        public void AScrollStepPinchesUntilItLapses()
        {
            AssertSlot(0, false, 500f, 300f);
            EmulateFrame(0.1f);
            AssertSlot(0, true, 420f, 300f);
            AssertSlot(1, true, 580f, 300f);
            AssertSlot(2, false, 500f, 300f);
            for (int i = 0; i < 9; ++i)
                EmulateFrame(0f);
            AssertSlot(1, true, 580f, 300f);
            EmulateFrame(0f);
            AssertSlot(0, false, 500f, 300f);
        }

        [Test]
        public void LeftCtrlTwistsAHundredDegreesPerUnit()
        {
            Engine.SetKey((int)KeyCode.LeftControl, true);
            EmulateFrame(0.9f);
            AssertSlot(0, true, 500f, 225f);
            AssertSlot(1, true, 500f, 375f);
        }

        [Test]
        public void LeftAltPivotsOnlyPastFiftyPixels()
        {
            Engine.SetKey((int)KeyCode.LeftAlt, true);
            EmulateFrame(0f);
            Engine.EndInputFrame();
            Engine.SetMousePosition(540f, 300f);
            EmulateFrame(0f);
            AssertSlot(0, false, 540f, 300f);
            AssertSlot(1, false, 540f, 300f);
            Engine.SetMousePosition(560f, 300f);
            EmulateFrame(0f);
            AssertSlot(0, true, 500f, 300f);
            AssertSlot(1, true, 560f, 300f);
            Engine.SetKey((int)KeyCode.LeftAlt, false);
            EmulateFrame(0f);
            Assert.IsFalse(mouse.pivoting);
        }

        [Test]
        public void TheSelectionMessageSwapsTheTemplate()
        {
            GameObject kitObject = Make("Gesture Kit");
            Engine.ActivateGameObject(kitObject, false);
            GestureKit desktopKit = Add<GestureKit>(kitObject);
            desktopKit.makePersistent = false;
            desktopKit.touchProviderPrefab = MakeTouchTemplate(5, 0);
            Add<ProviderChooser>(kitObject).template = mouse;
            Engine.ActivateGameObject(kitObject, true);
            Assert.IsInstanceOf<FGMouseInputProvider>(desktopKit.InputProvider);
            Assert.AreEqual(3, desktopKit.MaxFingers);
            Assert.AreEqual(mouse.name, desktopKit.InputProvider.name);
        }
    }
}

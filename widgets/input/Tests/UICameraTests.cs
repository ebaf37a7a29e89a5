using System.Collections.Generic;
using System.Linq;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace WidgetsInputTests
{
    // Writes every notification it receives as "name: notification [argument]".
    public class NotificationLog : RezuZarozuzer
    {
        public static List<string> heard = new List<string>();

        void Write(string text) { heard.Add(name + ": " + text); }
        void OnHover(bool state) { Write("OnHover " + state); }
        void OnPress(bool state) { Write("OnPress " + state); }
        void OnSelect(bool state) { Write("OnSelect " + state); }
        void OnClick() { Write("OnClick"); }
        void OnDoubleClick() { Write("OnDoubleClick"); }
        void OnDragStart() { Write("OnDragStart"); }
        void OnDrag(Vector2 delta) { Write("OnDrag " + delta.x); }
        void OnDragOver(GameObject go) { Write("OnDragOver " + go.name); }
        void OnDragOut(GameObject go) { Write("OnDragOut " + go.name); }
        void OnDragEnd() { Write("OnDragEnd"); }
        void OnDrop(GameObject go) { Write("OnDrop " + go.name); }
        void OnKey(KeyCode key) { Write("OnKey " + (int)key); }
    }

    // Notifies again from inside a notification.
    public class Renotifier : RezuZarozuzer
    {
        public GameObject other;
        void OnClick() { UICamera.Notify(other, "OnClick", null); }
    }

    [TestFixture]
    public class UICameraTests : InputFixture
    {
        const float FrameSeconds = 0.05f;
        UICamera cam;

        [TestFixtureSetUp]
        public void StartManagers()
        {
            Engine.EnsureApplicationManagers();
            Engine.EnsureScreen();
            Engine.SetScreenSize(1024, 768);
        }

        [SetUp]
        public void MakeCamera()
        {
            UICamera.ResetState();
            NotificationLog.heard.Clear();
            cam = MakeEventCamera("camera", 0f);
        }

        [TearDown]
        public void ForgetInput()
        {
            Engine.ClearTouches();
            Engine.SetKey((int)KeyCode.Mouse0, false);
            Frame();
            UICamera.ResetState();
            UIInput.selection = null;
        }

        UICamera MakeEventCamera(string name, float depth)
        {
            Camera engineCamera = Make<Recorder>(name).gameObject.AddComponent<Camera>();
            engineCamera.depth = depth;
            UICamera result = engineCamera.gameObject.AddComponent<UICamera>();
            result.useMouse = true;
            result.useTouch = true;
            return result;
        }

        GameObject Receiver(string name)
        {
            return Make<NotificationLog>(name).gameObject;
        }

        static void Frame()
        {
            Engine.StepTimeFrames(1, FrameSeconds);
            Engine.RunScriptFrames(1, FrameSeconds);
            Engine.EndInputFrame();
        }

        static void TouchFrame(float x, float y, TouchPhase phase, int tapCount)
        {
            Engine.ClearTouches();
            Engine.AddTouch(7, x, y, (int)phase, tapCount);
            Frame();
            Engine.ClearTouches();
        }

        static string[] Heard()
        {
            string[] heard = NotificationLog.heard.ToArray();
            NotificationLog.heard.Clear();
            return heard;
        }

        [Test]
        public void TheHighestCameraHandlesEventsAndEqualDepthsKeepTheirOrder()
        {
            UICamera high = MakeEventCamera("high", 5f);
            Assert.AreSame(high, UICamera.list[0]);
            Assert.AreSame(high, UICamera.eventHandler);
            high.enabled = false;
            Assert.AreSame(cam, UICamera.eventHandler);
            Assert.AreSame(cam, UICamera.list[0], "a disabled camera leaves the list");
            cam.AllowInputs = true;
            cam.AllowInputs = true;
            Assert.AreEqual(1, UICamera.list.size);
        }

        [TestCase(3f, true, false)]
        [TestCase(9f, true, true)]
        [TestCase(11f, false, true)]
        public void AMouseClickDependsOnTheMovement(float move, bool clicks, bool drags)
        {
            cam.useTouch = false;
            GameObject button = Receiver("button");
            UICamera.fallThrough = button;
            Engine.SetMousePosition(100f, 100f);
            Frame();
            Heard();
            Engine.SetKey((int)KeyCode.Mouse0, true);
            Frame();
            Assert.AreEqual(new[] { "button: OnPress True", "button: OnSelect True" }, Heard(), "the selection at the end of the frame");
            Engine.SetMousePosition(100f + move, 100f);
            Frame();
            string[] moved = Heard();
            Assert.AreEqual(drags, moved.Contains("button: OnDragStart"));
            Engine.SetKey((int)KeyCode.Mouse0, false);
            Frame();
            string[] released = Heard();
            Assert.AreEqual(clicks, released.Contains("button: OnClick"));
            Assert.Contains("button: OnPress False", released);
            Assert.Contains("button: OnHover True", released);
            Assert.AreEqual(drags, released.Contains("button: OnDragEnd"));
            Assert.AreSame(button, UICamera.selectedObject, "the object stays selected");
        }

        [TestCase(39f, true, false)]
        [TestCase(41f, false, true)]
        public void ATouchClicksWithinItsThreshold(float move, bool clicks, bool drags)
        {
            GameObject button = Receiver("button");
            UICamera.fallThrough = button;
            TouchFrame(200f, 200f, TouchPhase.Began, 1);
            Heard();
            TouchFrame(200f + move, 200f, TouchPhase.Moved, 1);
            string[] moved = Heard();
            Assert.AreEqual(drags, moved.Contains("button: OnDragStart"));
            if (drags)
                Assert.Contains("button: OnDrag " + move, moved, "the whole movement as the first delta");
            TouchFrame(200f + move, 200f, TouchPhase.Ended, 1);
            string[] released = Heard();
            Assert.AreEqual(clicks, released.Contains("button: OnClick"));
            Assert.IsFalse(released.Contains("button: OnHover True"), "a touch does not hover");
        }

        static void MouseClick()
        {
            Engine.SetKey((int)KeyCode.Mouse0, true);
            Frame();
            Engine.SetKey((int)KeyCode.Mouse0, false);
            Frame();
        }

        // Mouse records live for the whole run; a touch's record goes when it lifts, so two
        // taps double-click only through the engine's tap count.
        [TestCase(0.3f, true)]
        [TestCase(0.4f, false)]
        public void ASecondClickSoonAfterIsADoubleClick(float apart, bool doubles)
        {
            cam.useTouch = false;
            GameObject button = Receiver("button");
            UICamera.fallThrough = button;
            MouseClick();
            Engine.StepTimeFrames(1, apart - 2 * FrameSeconds);
            Heard();
            MouseClick();
            string[] second = Heard();
            Assert.Contains("button: OnClick", second);
            Assert.AreEqual(doubles, second.Contains("button: OnDoubleClick"));
        }

        [Test]
        public void ATapCountOfTwoIsADoubleClick()
        {
            GameObject button = Receiver("button");
            UICamera.fallThrough = button;
            TouchFrame(10f, 10f, TouchPhase.Began, 2);
            TouchFrame(10f, 10f, TouchPhase.Ended, 2);
            string[] heard = Heard();
            Assert.Contains("button: OnClick", heard);
            Assert.Contains("button: OnDoubleClick", heard);
        }

        [Test]
        public void ATouchBeganAndEndedInOneStepPressesAndReleases()
        {
            GameObject button = Receiver("button");
            UICamera.fallThrough = button;
            TouchFrame(10f, 10f, TouchPhase.Ended, 1);
            string[] heard = Heard();
            Assert.AreEqual("button: OnPress True", heard[0]);
            Assert.Contains("button: OnPress False", heard);
            Assert.Contains("button: OnClick", heard);
            Assert.IsFalse(heard.Contains("button: OnSelect False"), "the end of the frame does not undo the selection");
            Assert.AreSame(button, UICamera.selectedObject);
        }

        // A tap on another object within one frame moves the selection at once: the old object
        // hears it lose the selection before the new one hears it gain it, and the text focus
        // follows the new one.
        [TestCase(true, false, TestName = "a tap away from a text input takes its focus")]
        [TestCase(false, true, TestName = "a tap on a text input gives it the focus")]
        public void AOneFrameTapOnAnotherObjectDeselectsTheOldOne(bool oldIsInput, bool newIsInput)
        {
            GameObject old = Receiver("old");
            if (oldIsInput)
                Engine.AddScriptComponent(old, typeof(UIInput));
            UICamera.selectedObject = old;
            Frame();
            Assert.AreEqual(oldIsInput, UICamera.inputHasFocus);
            Heard();

            GameObject tapped = Receiver("tapped");
            if (newIsInput)
                Engine.AddScriptComponent(tapped, typeof(UIInput));
            UICamera.fallThrough = tapped;
            TouchFrame(10f, 10f, TouchPhase.Ended, 1);
            Assert.AreEqual(new[] { "old: OnSelect False", "tapped: OnSelect True" },
                            Heard().Where(h => h.Contains("OnSelect")).ToArray());
            Assert.AreSame(tapped, UICamera.selectedObject);
            Assert.AreEqual(newIsInput, UICamera.inputHasFocus);
            Assert.IsTrue(UIInput.selection == (newIsInput ? tapped.GetComponent<UIInput>() : null));
        }

        [Test]
        public void ATouchSlidingFromAToBDragsWithoutDropOrClick()
        {
            GameObject a = Receiver("A");
            GameObject b = Receiver("B");
            UICamera.fallThrough = a;
            TouchFrame(10f, 10f, TouchPhase.Began, 1);
            Heard();
            UICamera.fallThrough = b;
            TouchFrame(15f, 10f, TouchPhase.Moved, 1);
            Assert.AreEqual(new[] { "A: OnDragStart", "A: OnDragOver A", "A: OnDragOut A", "B: OnDragOver A", "A: OnDrag 5" }, Heard());
            TouchFrame(15f, 10f, TouchPhase.Ended, 1);
            string[] released = Heard();
            Assert.AreEqual(new[] { "B: OnDragOut A", "A: OnDragEnd", "A: OnPress False" }, released.Take(3).ToArray());
            Assert.IsFalse(released.Any(h => h.Contains("OnDrop") || h.Contains("OnClick")));
        }

        [Test]
        public void TheMouseDropsOnBWhatItDraggedFromA()
        {
            cam.useTouch = false;
            GameObject a = Receiver("A");
            GameObject b = Receiver("B");
            UICamera.fallThrough = a;
            Engine.SetMousePosition(10f, 10f);
            Frame();
            Engine.SetKey((int)KeyCode.Mouse0, true);
            Frame();
            UICamera.fallThrough = b;
            Engine.SetMousePosition(15f, 10f);
            Frame();
            Heard();
            Engine.SetKey((int)KeyCode.Mouse0, false);
            Frame();
            string[] released = Heard();
            Assert.Contains("B: OnDrop A", released);
            Assert.IsFalse(released.Contains("A: OnClick"));
        }

        [Test]
        public void ANotificationFromInsideAReceiverIsDroppedAndTheGenericHandlerGetsCopies()
        {
            GameObject outer = Receiver("outer");
            GameObject inner = Receiver("inner");
            outer.AddComponent<Renotifier>().other = inner;
            GameObject generic = Receiver("generic");
            UICamera.genericEventHandler = generic;
            UICamera.Notify(outer, "OnClick", null);
            Assert.AreEqual(new[] { "outer: OnClick", "generic: OnClick" }, Heard());
            UICamera.Notify(generic, "OnClick", null);
            Assert.AreEqual(new[] { "generic: OnClick" }, Heard(), "no copy to itself");
            outer.SetActive(false);
            UICamera.Notify(outer, "OnClick", null);
            Assert.IsEmpty(Heard());
        }

        [Test]
        public void PointerRecordsAreFoundByTheirIdentifiers()
        {
            Assert.AreSame(UICamera.GetMouse(0), UICamera.GetTouch(-1));
            Assert.AreSame(UICamera.GetMouse(2), UICamera.GetTouch(-3));
            Assert.AreSame(UICamera.controller, UICamera.GetTouch(UICamera.ControllerTouchID), "not past the mouse records");
            Assert.AreSame(UICamera.controller, UICamera.GetTouch(-4));
            UICamera.MouseOrTouch touch = UICamera.GetTouch(5);
            Assert.IsTrue(touch.touchBegan);
            Assert.AreSame(touch, UICamera.GetTouch(5));
            UICamera.RemoveTouch(5);
            Assert.AreNotSame(touch, UICamera.GetTouch(5));
        }

        [Test]
        public void ThrowingCustomInputDoesNotLeaveTheCameraCurrent()
        {
            UICamera.onCustomInput = () => { throw new System.InvalidOperationException("thrown on purpose"); };
            try
            {
                Engine.LoggedDuring(Frame);
                Assert.IsNull(UICamera.current);
            }
            finally
            {
                UICamera.onCustomInput = null;
            }
        }

        [Test]
        public void RaycastSkipsPointsOutsideTheViewportAndNonFinitePoints()
        {
            Assert.IsFalse(UICamera.Raycast(new Vector3(float.NaN, 10f, 0f)));
            Assert.IsFalse(UICamera.Raycast(new Vector3(-5f, 10f, 0f)));
        }
    
        GameObject Selected(string name)
        {
            GameObject go = Receiver(name);
            UICamera.selectedObject = go;
            Frame();
            Heard();
            return go;
        }

        static void KeyFrame(KeyCode key, bool down)
        {
            Engine.SetKey((int)key, down);
            Frame();
        }

        [Test]
        public void ReturnPressesAndClicksTheSelectedObject()
        {
            Selected("button");
            KeyFrame(KeyCode.Return, true);
            KeyFrame(KeyCode.Return, false);
            Assert.AreEqual(new[] { "button: OnPress True", "button: OnPress False", "button: OnClick" }, Heard());
            KeyFrame(KeyCode.Return, true);
            KeyFrame(KeyCode.Return, false);
            Assert.Contains("button: OnDoubleClick", Heard(), "two presses within 0.35 s");
        }

        [Test]
        public void KeysReachTheSelectedObjectAsOnKey()
        {
            Selected("list");
            cam.useKeyboard = true;
            KeyFrame(KeyCode.W, true);
            KeyFrame(KeyCode.W, false);
            KeyFrame(KeyCode.LeftArrow, true);
            KeyFrame(KeyCode.LeftArrow, false);
            KeyFrame(KeyCode.Tab, true);
            KeyFrame(KeyCode.Tab, false);
            KeyFrame(KeyCode.JoystickButton1, true);
            KeyFrame(KeyCode.JoystickButton1, false);
            Assert.AreEqual(new[] { "list: OnKey 273", "list: OnKey 276", "list: OnKey 9", "list: OnKey 27", "list: OnSelect False" }, Heard(),
                            "a cancel key is reported as Escape, then clears the selection at the end of the frame");
        }

        // Letters typed into a focused text input must not also step the selection: W, A, S and D
        // count as directions only while no input has the focus; the arrows always do.
        [TestCase(false, new[] { "field: OnKey 273", "field: OnKey 276", "field: OnKey 274", "field: OnKey 275",
                                 "field: OnKey 273", "field: OnKey 276" }, TestName = "letters and arrows step an unfocused object")]
        [TestCase(true, new[] { "field: OnKey 273", "field: OnKey 276" }, TestName = "only the arrows step a focused text input")]
        public void LetterKeysStepOnlyWhileNoTextInputHasTheFocus(bool focused, string[] expected)
        {
            Selected("field");
            cam.useKeyboard = true;
            UICamera.inputHasFocus = focused;
            foreach (KeyCode key in new[] { KeyCode.W, KeyCode.A, KeyCode.S, KeyCode.D, KeyCode.UpArrow, KeyCode.LeftArrow })
            {
                KeyFrame(key, true);
                KeyFrame(key, false);
            }
            Assert.AreEqual(expected, Heard());
        }

        // The default "Horizontal" joystick axis has a dead zone of 0.19 below which it reads 0,
        // the rest scaled to 0..1: the stick is held where the axis reads `value`.
        static void HoldHorizontalStick(float value)
        {
            const float dead = 0.19f;
            Engine.SetJoystickAxis(1, 0, value == 0f ? 0f : Mathf.Sign(value) * (dead + Mathf.Abs(value) * (1f - dead)));
            Assert.AreEqual(value, Input.GetAxis("Horizontal"), 1e-5f);
        }

        // Frames of 0.1 s keep every repeat clear of the 0.25 s boundary: the steps come at once,
        // then in the frames 0.3, 0.6 and 0.9 s later.
        [TestCase(0.8f, 4)]
        [TestCase(-0.8f, 4)]
        [TestCase(0.7f, 0)]
        public void AHeldStickRepeatsItsStepEveryQuarterSecond(float value, int steps)
        {
            Selected("list");
            cam.useController = true;
            try
            {
                HoldHorizontalStick(value);
                for (int i = 0; i < 10; ++i)
                {
                    Engine.StepTimeFrames(1, 0.1);
                    Engine.RunScriptFrames(1, 0.1f);
                    Engine.EndInputFrame();
                }
            }
            finally
            {
                HoldHorizontalStick(0f);
            }
            string key = "list: OnKey " + (int)(value > 0f ? KeyCode.RightArrow : KeyCode.LeftArrow);
            Assert.AreEqual(Enumerable.Repeat(key, steps).ToArray(), Heard());
        }

        [Test]
        public void KeysWithoutASelectionPressNothing()
        {
            Receiver("button");
            KeyFrame(KeyCode.Return, true);
            KeyFrame(KeyCode.Return, false);
            Assert.IsEmpty(Heard());
        }

        [Test]
        public void EscapeClearsTheSelectionAtTheEndOfTheFrame()
        {
            cam.useTouch = false;
            GameObject selected = Selected("field");
            KeyFrame(KeyCode.Escape, true);
            Assert.IsNull(UICamera.selectedObject);
            Assert.Contains("field: OnSelect False", Heard());
            Engine.SetKey((int)KeyCode.Escape, false);
            Assert.IsNotNull(selected);
        }

        [Test]
        public void AScreenSizeChangeIsReportedOnce()
        {
            int calls = 0;
            UICamera.onScreenResize = () => ++calls;
            try
            {
                Frame();
                Assert.AreEqual(0, calls);
                Engine.SetScreenSize(768, 1024);
                Frame();
                Frame();
                Assert.AreEqual(1, calls);
                Engine.SetScreenSize(1024, 768);
                Frame();
                Assert.AreEqual(2, calls);
            }
            finally
            {
                UICamera.onScreenResize = null;
            }
        }

        [Test]
        public void PausingEndsADragWithoutAClick()
        {
            GameObject item = Receiver("item");
            UICamera.fallThrough = item;
            TouchFrame(10f, 10f, TouchPhase.Began, 1);
            Engine.ClearTouches();
            Engine.AddTouch(7, 60f, 10f, (int)TouchPhase.Moved, 1);
            Frame();
            Heard();
            cam.gameObject.SendMessage("OnApplicationPause", true);
            string[] released = Heard();
            Assert.Contains("item: OnDragEnd", released);
            Assert.Contains("item: OnPress False", released);
            Assert.IsFalse(released.Contains("item: OnClick"));
            Assert.IsTrue(UICamera.GetTouch(1).touchBegan, "the next touch starts a fresh record");
        }
    }
}

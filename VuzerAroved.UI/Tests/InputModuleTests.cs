using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using VuzerAroved.EventSystems;
using VuzerAroved.UI;
using NAssert = NUnit.Framework.Assert;

namespace VuzerArovedUITests
{
    // A component that only takes clicks.
    public class ClickOnly : RezuZarozuzer, IPointerClickHandler
    {
        public EventLog log;

        public void OnPointerClick(PointerEventData eventData)
        {
            log.Add(this, "click" + eventData.clickCount);
        }
    }

    // The pointer module's shared steps and the standalone module over the host's scripted
    // touches, keys and mouse, on the manual clock and a 64 x 64 overlay canvas.
    [TestFixture]
    public class InputModuleTests : UIFixture
    {
        const int kSize = 64;
        const int kReturn = 13;
        const int kEscape = 27;
        const int kRightArrow = 275;
        const int kMouse0 = 323;

        EventSystem m_System;
        StandaloneInputModule m_Module;
        Canvas m_Canvas;
        EventLog m_Log;

        [TestFixtureSetUp]
        public void StartDevice()
        {
            LoadContentShaders();
        }

        [SetUp]
        public void MakeSystem()
        {
            ReleaseInput();
            Engine.SetScreenSize(kSize, kSize);
            Engine.SetCanvasScreenSize(kSize, kSize);
            m_Log = new EventLog();
            m_Canvas = MakeObject("canvas").AddComponent<Canvas>();
            m_Canvas.renderMode = RenderMode.ScreenSpaceOverlay;
            m_Canvas.gameObject.AddComponent<GraphicRaycaster>();
            m_System = MakeObject("system").AddComponent<EventSystem>();
            m_Module = m_System.gameObject.AddComponent<StandaloneInputModule>();
            m_Module.forceModuleActive = true;
            Step(0.125f);
            NAssert.AreSame(m_Module, m_System.currentInputModule);
        }

        [TearDown]
        public void ReleaseInput()
        {
            foreach (int key in new[] { kReturn, kEscape, kRightArrow, kMouse0 })
                Engine.SetKey(key, false);
            HoldRight(false);
            Engine.ClearTouches();
            Engine.SetMousePosition(0, 0);
            Engine.EndInputFrame();
            EventSystem.current = null;
            Engine.SetCanvasScreenSize(1024, 768);
        }

        // The default "Horizontal" axis reads joystick 1's axis 0.
        static void HoldRight(bool held)
        {
            Engine.SetJoystickAxis(1, 0, held ? 1f : 0f);
        }

        // One frame with the input set so far, whose downs and ups are then forgotten.
        void Step(float seconds)
        {
            Engine.UpdateCanvases();
            Frame(seconds);
            Engine.EndInputFrame();
            Engine.ClearTouches();
        }

        void Touch(float x, float y, TouchPhase phase, float seconds = 0.125f)
        {
            Engine.AddTouch(3, x, y, (int)phase, 1);
            Step(seconds);
        }

        RecordingHandler Box(string name, Vector2 position, Vector2 size, Transform parent = null)
        {
            GameObject gameObject = MakeObject(name, parent ?? m_Canvas.transform);
            gameObject.AddComponent<CanvasRenderer>();
            TestGraphic graphic = gameObject.AddComponent<TestGraphic>();
            graphic.rectTransform.sizeDelta = size;
            graphic.rectTransform.anchoredPosition = position;
            RecordingHandler handler = gameObject.AddComponent<RecordingHandler>();
            handler.log = m_Log;
            return handler;
        }

        [TestCase(0.4f, 0.4f, MoveDirection.None)]
        [TestCase(0.5f, -0.5f, MoveDirection.Down)]
        [TestCase(-0.7f, 0.2f, MoveDirection.Left)]
        [TestCase(0.7f, 0.2f, MoveDirection.Right)]
        [TestCase(0.2f, 0.7f, MoveDirection.Up)]
        public void MoveDirectionHasADeadZoneAndTiesGoVertical(float x, float y, MoveDirection expected)
        {
            NAssert.AreEqual(expected, TestModule.Direction(x, y, 0.6f));
        }

        [Test]
        public void EnterAndExitFollowTheCommonRoot()
        {
            TestModule module = MakeObject("module host").AddComponent<TestModule>();
            RecordingHandler root = Box("root", Vector2.zero, Vector2.one);
            RecordingHandler parent = Box("parent", Vector2.zero, Vector2.one, root.transform);
            RecordingHandler child = Box("child", Vector2.zero, Vector2.one, parent.transform);
            RecordingHandler other = Box("other", Vector2.zero, Vector2.one);
            PointerEventData data = new PointerEventData(m_System);

            module.ExitAndEnter(data, child.gameObject);
            NAssert.AreEqual("child:enter parent:enter root:enter", m_Log.Joined(), "up to the scene root (the canvas has no handler)");
            m_Log.entries.Clear();
            module.ExitAndEnter(data, parent.gameObject);
            NAssert.AreEqual("child:exit", m_Log.Joined(), "the parent is the common root");
            NAssert.Contains(parent.gameObject, data.enteredObjects);
            m_Log.entries.Clear();
            module.ExitAndEnter(data, other.gameObject);
            NAssert.AreEqual("parent:exit root:exit other:enter", m_Log.Joined(), "the canvas is the common root");
            NAssert.AreSame(m_Canvas.gameObject, TestModule.CommonRoot(child.gameObject, other.gameObject));

            m_Log.entries.Clear();
            Object.DestroyImmediate(other.gameObject);
            module.ExitAndEnter(data, child.gameObject);
            NAssert.AreEqual("child:enter parent:enter root:enter", m_Log.Joined(), "a destroyed enter target rebuilds the chain");
            NAssert.AreEqual(new[] { child.gameObject, parent.gameObject, root.gameObject, m_Canvas.gameObject }, data.enteredObjects.ToArray());
        }

        [TestCase(4f, false)]
        [TestCase(5f, true)]
        public void ADragWaitsForTheThreshold(float moved, bool begins)
        {
            Box("box", Vector2.zero, new Vector2(40, 40));
            NAssert.AreEqual(5, m_System.pixelDragThreshold);
            Touch(32, 32, TouchPhase.Began);
            Touch(32 + moved, 32, TouchPhase.Moved);
            NAssert.AreEqual(begins, m_Log.entries.Contains("box:begin"), m_Log.Joined());
        }

        [Test]
        public void WithoutTheThresholdADragBeginsOnTheFirstMove()
        {
            RecordingHandler box = Box("box", Vector2.zero, new Vector2(40, 40));
            box.clearDragThreshold = true;
            Touch(32, 32, TouchPhase.Began);
            NAssert.IsFalse(m_Log.entries.Contains("box:begin"), "no drag in a frame without movement");
            Touch(33, 32, TouchPhase.Moved);
            NAssert.AreEqual("box:enter box:down box:init box:begin box:drag", m_Log.Joined());
        }

        [Test]
        public void ATouchThatBeginsAndEndsInOneFrameClicksAndIsForgotten()
        {
            Box("box", Vector2.zero, new Vector2(40, 40));
            Touch(32, 32, TouchPhase.Ended);
            NAssert.AreEqual("box:enter box:down box:init box:up box:click1 box:exit", m_Log.Joined());
            NAssert.IsFalse(m_System.IsPointerOverGameObject(3), "the record is gone");
        }

        // A touch loses its record when it ends, so presses in a row are counted on the mouse:
        // pressed, released a frame later, pressed again `apart` after the first press. The module
        // reads the clock as a float, whose steps grow with the time earlier suites ran: the gap
        // gets two of those steps on top, so it is never read shorter than `apart`.
        [TestCase(0.25f, 2)]
        [TestCase(0.3f, 1)]
        [TestCase(0.375f, 1)]
        public void PressesInARowWithinAThirdOfASecondCountUp(float apart, int secondCount)
        {
            Box("box", Vector2.zero, new Vector2(40, 40));
            Engine.SetMousePosition(32, 32);
            Step(0.125f);
            Engine.SetKey(kMouse0, true);
            Step(0.125f);
            Engine.SetKey(kMouse0, false);
            Step(apart - 0.125f + (Time.unscaledTime + 1f) * 2.5e-7f);
            Engine.SetKey(kMouse0, true);
            Step(0.125f);
            Engine.SetKey(kMouse0, false);
            Step(0.125f);
            NAssert.AreEqual("box:enter box:down box:init box:up box:click1 box:down box:init box:up box:click" + secondCount, m_Log.Joined());
        }

        [Test]
        public void AClickOnlyHandlerBecomesThePressTarget()
        {
            GameObject go = MakeObject("clickable", m_Canvas.transform);
            go.AddComponent<CanvasRenderer>();
            go.AddComponent<TestGraphic>().rectTransform.sizeDelta = new Vector2(40, 40);
            go.AddComponent<ClickOnly>().log = m_Log;
            Touch(32, 32, TouchPhase.Began);
            Touch(32, 32, TouchPhase.Ended);
            NAssert.AreEqual("clickable:click1", m_Log.Joined());
        }

        [Test]
        public void AReleaseElsewhereAfterADragDropsThereAndNeverClicks()
        {
            Box("source", new Vector2(-16, 0), new Vector2(20, 20));
            Box("target", new Vector2(16, 0), new Vector2(20, 20));
            Touch(16, 32, TouchPhase.Began);
            Touch(30, 32, TouchPhase.Moved);
            Touch(48, 32, TouchPhase.Moved);
            m_Log.entries.Clear();
            Touch(48, 32, TouchPhase.Ended);
            NAssert.AreEqual("source:up target:drop source:end target:exit", m_Log.Joined());
        }

        [Test]
        public void AMoveRepeatsAfterTheDelayThenAtTheRateWithStrictBoundaries()
        {
            RecordingHandler selected = Box("selected", new Vector2(100, 100), Vector2.one);
            m_Module.inputActionsPerSecond = 8;
            m_System.SetSelectedGameObject(selected.gameObject);
            m_Log.entries.Clear();
            List<int> movedAt = new List<int>();
            HoldRight(true);
            for (int frame = 0; frame <= 8; frame++)
            {
                int before = m_Log.entries.Count;
                Step(0.125f);
                if (m_Log.entries.Contains("selected:moveRight") && m_Log.entries.Count > before && m_Log.entries[m_Log.entries.Count - 1] == "selected:moveRight")
                    movedAt.Add(frame);
            }
            // Frames 0.125 s apart: the first move at once, none on the 0.5 s and 0.125 s
            // boundaries (frames 4 and 6), then one every other frame.
            NAssert.AreEqual(new[] { 0, 5, 7 }, movedAt.ToArray(), m_Log.Joined());
        }

        [Test]
        public void SubmitComesBeforeCancelAndNavigationCanBeSwitchedOff()
        {
            RecordingHandler selected = Box("selected", new Vector2(100, 100), Vector2.one);
            m_System.SetSelectedGameObject(selected.gameObject);
            m_Log.entries.Clear();
            Engine.SetKey(kReturn, true);
            Engine.SetKey(kEscape, true);
            Step(0.125f);
            NAssert.AreEqual("selected:update selected:submit selected:cancel", m_Log.Joined());

            Engine.SetKey(kReturn, false);
            Engine.SetKey(kEscape, false);
            Step(0.125f);
            m_System.sendNavigationEvents = false;
            m_Log.entries.Clear();
            Engine.SetKey(kReturn, true);
            HoldRight(true);
            Step(0.125f);
            NAssert.AreEqual("selected:update", m_Log.Joined());
        }

        [Test]
        public void AFrameWithTouchesSkipsTheMouse()
        {
            Box("left", new Vector2(-16, 0), new Vector2(20, 20));
            Box("right", new Vector2(16, 0), new Vector2(20, 20));
            Engine.SetMousePosition(48, 32);
            Engine.AddTouch(3, 16, 32, (int)TouchPhase.Began, 1);
            Step(0.125f);
            NAssert.AreEqual("left:enter left:down left:init", m_Log.Joined());
            Engine.SetMousePosition(48, 33);
            Step(0.125f);
            NAssert.IsTrue(m_Log.entries.Contains("right:enter"), "the mouse again without touches: " + m_Log.Joined());
        }

        // The older touch-only module takes the frame's touches like the standalone one: a
        // touch that begins and ends in one frame enters, presses, clicks and leaves.
        [Test]
        public void TheTouchModuleClicksWhatATouchPressedAndReleased()
        {
            Box("box", Vector2.zero, new Vector2(40, 40));
            m_Module.enabled = false;
            TouchPressModule touchModule = m_System.gameObject.AddComponent<TouchPressModule>();
            touchModule.forceModuleActive = true;
            Step(0.125f);
            NAssert.AreSame(touchModule, m_System.currentInputModule);
            m_Log.entries.Clear();
            Touch(32, 32, TouchPhase.Ended);
            NAssert.AreEqual("box:enter box:down box:init box:up box:click1 box:exit", m_Log.Joined());
            StringAssert.Contains("Input: Touch", touchModule.ToString());
        }

        // A script's own touch module presses and releases a record of its making through the
        // shared touch press step.
        [Test]
        public void ATouchModuleOfAScriptPressesThroughTheSharedStep()
        {
            Box("box", Vector2.zero, new Vector2(40, 40));
            TouchPressModule touchModule = m_System.gameObject.AddComponent<TouchPressModule>();
            Engine.UpdateCanvases();
            PointerEventData data = new PointerEventData(m_System) { position = new Vector2(32, 32) };
            List<RaycastResult> hits = new List<RaycastResult>();
            m_System.RaycastAll(data, hits);
            data.pointerCurrentRaycast = hits[0];
            m_Log.entries.Clear();
            touchModule.PressAndRelease(data);
            NAssert.AreEqual("box:enter box:down box:init box:up box:click1 box:exit", m_Log.Joined());
            NAssert.IsNull(data.pointerEnter, "a touch leaves its object on release");
            NAssert.AreEqual("box", data.lastPress.name);
        }

        [Test]
        public void TheMouseClicksWhatItPressedAndReleased()
        {
            Box("box", Vector2.zero, new Vector2(40, 40));
            Engine.SetMousePosition(32, 32);
            Step(0.125f);
            Engine.SetKey(kMouse0, true);
            Step(0.125f);
            Engine.SetKey(kMouse0, false);
            Step(0.125f);
            NAssert.AreEqual("box:enter box:down box:init box:up box:click1", m_Log.Joined());
        }
    }
}

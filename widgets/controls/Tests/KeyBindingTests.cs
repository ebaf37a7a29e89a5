using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace WidgetsControlsTests
{
    // Writes the press and click notifications it receives.
    public class PressLog : RezuZarozuzer
    {
        public static List<string> heard = new List<string>();

        void OnPress(bool down) { heard.Add("OnPress " + down); }
        void OnClick() { heard.Add("OnClick"); }
    }

    [TestFixture]
    public class KeyBindingTests : ControlFixture
    {
        [SetUp]
        public void ForgetPresses()
        {
            PressLog.heard.Clear();
            UICamera.ResetState();
            MakeEventCamera();
        }

        [TearDown]
        public void ReleaseKeys()
        {
            Engine.SetKey((int)KeyCode.Return, false);
            KeyFrame();
            UICamera.ResetState();
        }

        static void KeyFrame()
        {
            Engine.StepTimeFrames(1, FrameSeconds);
            Engine.RunScriptFrames(1, FrameSeconds);
            Engine.EndInputFrame();
        }

        static void Tap(KeyCode key)
        {
            Engine.SetKey((int)key, true);
            KeyFrame();
            Engine.SetKey((int)key, false);
            KeyFrame();
        }

        UIKeyBinding Bind(GameObject go, KeyCode key, UIKeyBinding.Action action)
        {
            UIKeyBinding binding = Add<UIKeyBinding>(go);
            binding.keyCode = key;
            binding.action = action;
            KeyFrame();
            return binding;
        }

        [Test]
        public void AKeyPressesAndClicksItsObject()
        {
            GameObject go = Make("button");
            Add<PressLog>(go);
            Bind(go, KeyCode.Return, UIKeyBinding.Action.PressAndClick);
            Tap(KeyCode.Return);
            Assert.AreEqual(new[] { "OnPress True", "OnPress False", "OnClick" }, PressLog.heard.ToArray());
            Assert.AreSame(UICamera.controller, UICamera.currentTouch);
            Assert.IsNull(UICamera.controller.current);
        }

        [Test]
        public void NoKeyDoesNothingAndATypingFieldKeepsTheKeys()
        {
            GameObject go = Make("button");
            Add<PressLog>(go);
            Bind(go, KeyCode.None, UIKeyBinding.Action.PressAndClick);
            Tap(KeyCode.Return);
            Assert.IsEmpty(PressLog.heard);
            UIKeyBinding bound = Bind(Make("other"), KeyCode.Return, UIKeyBinding.Action.PressAndClick);
            Add<PressLog>(bound.gameObject);
            GameObject field = Make("field");
            Add<UIInput>(field);
            UICamera.selectedObject = field;
            KeyFrame();
            Tap(KeyCode.Return);
            Assert.IsEmpty(PressLog.heard, "nothing while a text input is selected");
        }

        [Test]
        public void ASelectKeySelectsItsObjectOnRelease()
        {
            GameObject go = Make("target");
            Bind(go, KeyCode.Return, UIKeyBinding.Action.Select);
            Tap(KeyCode.Return);
            Assert.AreSame(go, UICamera.selectedObject);
        }

        [Test]
        public void TheKeyThatSubmitsAFieldDoesNotSelectItAgain()
        {
            GameObject go = Make("field");
            UIInput input = Add<UIInput>(go);
            Bind(go, KeyCode.Return, UIKeyBinding.Action.Select);
            UICamera.currentKey = KeyCode.Return;
            EventDelegate.Execute(input.submitCallbacks);
            Tap(KeyCode.Return);
            Assert.IsNull(UICamera.selectedObject);
            Tap(KeyCode.Return);
            Assert.AreSame(go, UICamera.selectedObject, "the next release selects it");
        }

        [Test]
        public void SelectingATextInputGivesItTheKeys()
        {
            GameObject field = Make("field");
            Add<UIInput>(field);
            UICamera.selectedObject = field;
            KeyFrame();
            Assert.IsTrue(UICamera.inputHasFocus);
            UICamera.selectedObject = Make("plain");
            KeyFrame();
            Assert.IsFalse(UICamera.inputHasFocus);
        }
    }
}

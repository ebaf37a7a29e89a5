using System;
using NUnit.Framework;
using VuzerAroved;

namespace WidgetsControlsTests
{
    // Opens the handlers the event camera calls by name.
    public class ProbeButton : UIButton
    {
        public void Hover(bool over) { OnHover(over); }
        public void Press(bool down) { OnPress(down); }
        public void Click() { OnClick(); }
    }

    [TestFixture]
    public class ButtonTests : ControlFixture
    {
        UICamera.MouseOrTouch touch;

        [SetUp]
        public void MakeTouch()
        {
            touch = new UICamera.MouseOrTouch();
            UICamera.currentTouch = touch;
            UICamera.currentScheme = UICamera.ControlScheme.Touch;
            UICamera.hoveredObject = null;
        }

        ProbeButton MakeButton(string name)
        {
            GameObject go = Make(name);
            Add<UIWidget>(go).color = Color.white;
            go.AddComponent<BoxCollider>();
            return Add<ProbeButton>(go);
        }

        // Long enough for any colour tween of the button to end.
        static void Settle() { Frames(20); }

        static Color ColourOf(UIButton button) { return button.GetComponent<UIWidget>().color; }

        [Test]
        public void EachLookTweensToItsColour()
        {
            ProbeButton button = MakeButton("button");
            Frames(1);
            button.Hover(true);
            Settle();
            Assert.AreEqual(button.hover, ColourOf(button));
            button.Press(true);
            Settle();
            Assert.AreEqual(button.pressed, ColourOf(button));
            touch.current = button.gameObject;
            button.Press(false);
            Settle();
            Assert.AreEqual(Color.white, ColourOf(button), "a touch released over the button does not hover");
            button.isEnabled = false;
            Settle();
            Assert.AreEqual(button.disabled, ColourOf(button));
            Assert.AreEqual(UIButtonColor.State.Disabled, button.state);
        }

        [TestCase(UIButtonColor.State.Normal, true)]
        [TestCase(UIButtonColor.State.Hover, false)]
        [TestCase(UIButtonColor.State.Disabled, false)]
        public void ANewDefaultColourShowsOnlyInTheNormalLook(UIButtonColor.State state, bool shows)
        {
            ProbeButton button = MakeButton("button");
            Frames(1);
            if (state == UIButtonColor.State.Hover)
                button.Hover(true);
            if (state == UIButtonColor.State.Disabled)
                button.isEnabled = false;
            Settle();
            Color before = ColourOf(button);
            button.defaultColor = Color.red;
            Settle();
            Assert.AreEqual(shows ? Color.red : before, ColourOf(button));
            Assert.AreEqual(state, button.state);
        }

        // Without a collider the button reads as disabled, so only switching it on goes
        // through isEnabled; switching the component off shows the normal colour at once.
        // A light target: its colour is the normal look, and each look tints the light.
        [Test]
        public void ALightTargetIsTintedThroughItsLooks()
        {
            GameObject go = Make("lamp");
            Light lamp = go.AddComponent<Light>();
            lamp.color = new Color(0.5f, 0.5f, 0.5f, 1f);
            ProbeButton button = Add<ProbeButton>(go);
            Frames(1);
            Assert.AreEqual(new Color(0.5f, 0.5f, 0.5f, 1f), button.defaultColor);
            button.SetState(UIButtonColor.State.Hover, true);
            Assert.AreEqual(button.hover, lamp.color);
            button.SetState(UIButtonColor.State.Normal, true);
            Assert.AreEqual(new Color(0.5f, 0.5f, 0.5f, 1f), lamp.color);
        }

        [Test]
        public void WithoutAColliderTheComponentIsTheSwitch()
        {
            GameObject go = Make("bare");
            Add<UIWidget>(go).color = Color.white;
            ProbeButton button = Add<ProbeButton>(go);
            Frames(1);
            Assert.IsFalse(button.isEnabled, "no collider, no clicks");
            button.SetState(UIButtonColor.State.Hover, true);
            Assert.AreEqual(button.hover, ColourOf(button));
            button.enabled = false;
            Assert.AreEqual(Color.white, ColourOf(button));
            Assert.AreEqual(UIButtonColor.State.Normal, button.state);
            button.isEnabled = true;
            Assert.IsTrue(button.enabled);
        }

        // The engine keeps one kind of collider on an object, so a 3D and a 2D one never meet.
        [TestCase(false, true, true)]
        [TestCase(false, false, false)]
        [TestCase(true, true, true)]
        [TestCase(true, false, false)]
        public void TheCollidersFlagIsTheButtonsState(bool threeD, bool colliderOn, bool enabled)
        {
            GameObject go = Make("button");
            Add<UIWidget>(go);
            if (threeD)
                go.AddComponent<BoxCollider>().enabled = colliderOn;
            else
                go.AddComponent<BoxCollider2D>().enabled = colliderOn;
            ProbeButton button = Add<ProbeButton>(go);
            Assert.AreEqual(enabled, button.isEnabled);
            button.isEnabled = !enabled;
            Assert.AreEqual(!enabled, threeD ? go.GetComponent<Collider>().enabled : go.GetComponent<Collider2D>().enabled);
            Assert.IsTrue(button.enabled, "the component itself stays on");
        }

        [Test]
        public void AClickFromInsideAClickIsIgnored()
        {
            ProbeButton outer = MakeButton("outer");
            ProbeButton inner = MakeButton("inner");
            CallLog log = Add<CallLog>(Make("log"));
            EventDelegate.Add(inner.onClick, log.Hit);
            EventDelegate.Add(outer.onClick, () =>
            {
                Assert.AreSame(outer, UIButton.current);
                inner.Click();
            });
            outer.Click();
            Assert.IsEmpty(CallLog.calls);
            Assert.IsNull(UIButton.current);
            inner.Click();
            Assert.AreEqual(new[] { "log.Hit" }, CallLog.calls);
        }

        [Test]
        public void AThrowingClickDelegateLeavesNoButtonCurrent()
        {
            ProbeButton first = MakeButton("first");
            ProbeButton second = MakeButton("second");
            CallLog log = Add<CallLog>(Make("log"));
            EventDelegate.Add(first.onClick, log.Throw);
            EventDelegate.Add(second.onClick, log.Hit);
            Assert.Throws<InvalidOperationException>(first.Click);
            Assert.IsNull(UIButton.current);
            second.Click();
            Assert.AreEqual(new[] { "log.Throw", "log.Hit" }, CallLog.calls);
        }

        UISprite MakeSprite(GameObject go)
        {
            UIAtlas atlas = Add<UIAtlas>(Make("atlas"));
            foreach (string name in new[] { "up", "over", "down", "off", "up2" })
            {
                UISpriteData sd = new UISpriteData();
                sd.name = name;
                atlas.spriteList.Add(sd);
            }
            UISprite sprite = Add<UISprite>(go);
            sprite.atlas = atlas;
            sprite.spriteName = "up";
            return sprite;
        }

        [Test]
        public void AButtonSwapsItsSpritePerLookAndANewNormalSpriteWaitsForTheNormalLook()
        {
            GameObject go = Make("sprited");
            UISprite sprite = MakeSprite(go);
            go.AddComponent<BoxCollider>();
            ProbeButton button = Add<ProbeButton>(go);
            button.hoverSprite = "over";
            button.pressedSprite = "down";
            Frames(1);
            button.Hover(true);
            Assert.AreEqual("over", sprite.spriteName);
            button.normalSprite = "up2";
            Assert.AreEqual("over", sprite.spriteName, "the hover sprite stays");
            button.Press(true);
            Assert.AreEqual("down", sprite.spriteName);
            touch.current = null;
            button.Press(false);
            Assert.AreEqual("up2", sprite.spriteName);
            button.isEnabled = false;
            Assert.AreEqual("up2", sprite.spriteName, "an empty name keeps the sprite");
        }

        [Test]
        public void AnImageButtonShowsOnlySpritesItsAtlasHolds()
        {
            GameObject go = Make("image");
            go.AddComponent<BoxCollider>();
            UISprite sprite = MakeSprite(Child(go, "face"));
            UIImageButton button = Add<UIImageButton>(go);
            button.normalSprite = "up";
            button.hoverSprite = "over";
            button.pressedSprite = "missing";
            button.disabledSprite = "off";
            button.pixelSnap = false;
            Assert.AreSame(sprite, button.target, "found among the children");
            go.SendMessage("OnHover", true);
            Assert.AreEqual("over", sprite.spriteName);
            go.SendMessage("OnPress", true);
            Assert.AreEqual("over", sprite.spriteName, "a name the atlas lacks changes nothing");
            go.SendMessage("OnPress", false);
            Assert.AreEqual("up", sprite.spriteName);
            button.isEnabled = false;
            Assert.AreEqual("off", sprite.spriteName);
        }

        [Test]
        public void AScaleEffectGrowsOnHoverAndPressAndSnapsBackWhenDisabled()
        {
            GameObject go = Make("scaled");
            UIButtonScale scale = Add<UIButtonScale>(go);
            Frames(1);
            go.SendMessage("OnHover", true);
            Settle();
            Assert.AreEqual(new Vector3(1.1f, 1.1f, 1.1f), go.transform.localScale);
            Assert.AreEqual(UITweener.Method.EaseInOut, go.GetComponent<TweenScale>().method);
            go.SendMessage("OnPress", true);
            Settle();
            Assert.AreEqual(new Vector3(1.05f, 1.05f, 1.05f), go.transform.localScale);
            scale.enabled = false;
            Assert.AreEqual(Vector3.one, go.transform.localScale);
        }

        [Test]
        public void AMessageWithChildrenAlsoReachesTheTarget()
        {
            GameObject target = Make("target");
            Add<CallLog>(target);
            Add<CallLog>(Child(target, "child"));
            GameObject go = Make("sender");
            UIButtonMessage message = Add<UIButtonMessage>(go);
            message.target = target;
            message.functionName = "Heard";
            message.includeChildren = true;
            go.SendMessage("OnClick");
            Assert.AreEqual(new[] { "target.Heard sender", "child.Heard sender" }, CallLog.calls);
        }
    }
}

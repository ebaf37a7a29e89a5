using System;
using System.Reflection;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;

namespace DerudTests.IMGUIApi
{
    // The GUI's controls in single OnGUI calls on display 0, driven by the events of each case.
    [TestFixture]
    public class GUIControlTests
    {
        static readonly Rect kRect = new Rect(10, 10, 50, 20);
        static readonly Vector2 kInside = new Vector2(20, 20);
        static readonly Vector2 kOutside = new Vector2(200, 200);

        [TestFixtureSetUp]
        public void StartGUI()
        {
            Engine.EnsureGUI();
            typeof(Event).GetMethod("Internal_MakeMasterEventCurrent", BindingFlags.Static | BindingFlags.NonPublic)
                .Invoke(null, new object[] { 0 });
        }

        [TearDown]
        public void EndPass()
        {
            Engine.EndGUIPass();
            GUIUtility.hotControl = 0;
        }

        static void Pass(EventType type, Vector2 mouse)
        {
            Engine.EndGUIPass();
            Engine.BeginGUIPass((int)type, mouse.x, mouse.y);
        }

        [Test]
        public void ControlsNeedAPass()
        {
            NAssert.Throws<ArgumentException>(() => GUI.Label(kRect, "outside", GUIStyle.none));
        }

        [Test]
        public void ARepeatButtonAnswersWhileHeldOverItAndOnTheRelease()
        {
            GUIStyle style = new GUIStyle();
            var steps = new[] {
                new { type = EventType.MouseDown, mouse = kInside, expected = false },
                new { type = EventType.Repaint, mouse = kInside, expected = true },
                new { type = EventType.Repaint, mouse = kOutside, expected = false },
                new { type = EventType.Repaint, mouse = kInside, expected = true },
                new { type = EventType.MouseUp, mouse = kInside, expected = true },
                new { type = EventType.Repaint, mouse = kInside, expected = false },
            };
            foreach (var step in steps)
            {
                Pass(step.type, step.mouse);
                NAssert.AreEqual(step.expected, GUI.RepeatButton(kRect, "hold", style), step.type + " at " + step.mouse);
            }
        }

        [Test]
        public void AButtonClicksOnReleaseOverItAndMarksTheGUIChanged()
        {
            GUIStyle style = new GUIStyle();
            Pass(EventType.MouseDown, kInside);
            NAssert.IsFalse(GUI.Button(kRect, "ok", style));
            NAssert.AreEqual(EventType.Used, Event.current.type);
            Pass(EventType.MouseUp, kInside);
            GUI.changed = false;
            NAssert.IsTrue(GUI.Button(kRect, "ok", style));
            NAssert.IsTrue(GUI.changed);
            Pass(EventType.MouseUp, kInside);
            NAssert.IsFalse(GUI.Button(kRect, "ok", style), "not pressed first");
        }

        [Test]
        public void AToggleFlipsOnAClick()
        {
            GUIStyle style = new GUIStyle();
            bool value = false;
            Pass(EventType.MouseDown, kInside);
            value = GUI.Toggle(kRect, value, "on", style);
            Pass(EventType.MouseUp, kInside);
            value = GUI.Toggle(kRect, value, "on", style);
            NAssert.IsTrue(value);
        }

        [Test]
        public void ALabelsTooltipShowsUnderTheMouse()
        {
            Pass(EventType.Repaint, kInside);
            GUI.Label(kRect, new GUIContent("label", "the tip"), new GUIStyle());
            NAssert.AreEqual("the tip", GUI.tooltip);
            Pass(EventType.Repaint, kOutside);
            GUI.Label(kRect, new GUIContent("label", "the tip"), new GUIStyle());
            NAssert.AreEqual("", GUI.tooltip);
        }

        [Test]
        public void TheSkinIsNeverNullAndTintsStartWhite()
        {
            Pass(EventType.Layout, kOutside);
            GUI.skin = null;
            NAssert.IsNotNull(GUI.skin);
            NAssert.IsNotNull(GUI.skin.label);
            NAssert.AreEqual(Color.white, GUI.color);
            NAssert.AreEqual(Color.white, GUI.contentColor);
            NAssert.IsTrue(GUI.enabled);
        }

        [Test]
        public void TexturesFitOrCropIntoTheirRectangle()
        {
            MethodInfo calculate = typeof(GUI).GetMethod("CalculateScaledTextureRects", BindingFlags.Static | BindingFlags.NonPublic);
            var cases = new[] {
                new { mode = ScaleMode.ScaleToFit, screen = new Rect(0, 25, 100, 50), source = new Rect(0, 0, 1, 1) },
                new { mode = ScaleMode.ScaleAndCrop, screen = new Rect(0, 0, 100, 100), source = new Rect(0.25f, 0, 0.5f, 1) },
                new { mode = ScaleMode.StretchToFill, screen = new Rect(0, 0, 100, 100), source = new Rect(0, 0, 1, 1) },
            };
            foreach (var c in cases)
            {
                object[] arguments = { new Rect(0, 0, 100, 100), c.mode, 2f, new Rect(), new Rect() };
                NAssert.IsTrue((bool)calculate.Invoke(null, arguments), c.mode.ToString());
                NAssert.AreEqual(c.screen, arguments[3], c.mode + " screen");
                NAssert.AreEqual(c.source, arguments[4], c.mode + " source");
            }
            object[] other = { new Rect(0, 0, 100, 100), (ScaleMode)7, 2f, new Rect(), new Rect() };
            NAssert.IsFalse((bool)calculate.Invoke(null, other));
        }

        [Test]
        public void AnEditorDrawsTheNewTextAndKeepsItsOwn()
        {
            Pass(EventType.Repaint, kOutside);
            GUI.skin = null; // as every pass begins
            TextEditor editor = new TextEditor();
            editor.text = "kept";
            editor.scrollOffset = new Vector2(3, 0);
            GUIStyle style = new GUIStyle();
            style.contentOffset = new Vector2(1, 2);
            editor.style = style;
            editor.DrawCursor("drawn");
            NAssert.AreEqual("kept", editor.text);
            NAssert.AreEqual(new Vector2(1, 2), style.contentOffset, "the scroll is undone after drawing");
            NAssert.AreEqual(Vector2.zero, style.clipOffset);
        }

        [Test]
        public void ABoxTakesAnIdOnEveryEventSoLaterIdsStayInStep()
        {
            GUIStyle style = new GUIStyle();
            Pass(EventType.Layout, kOutside);
            GUI.Box(kRect, "box", style);
            int afterBoxInLayout = GUIUtility.GetControlID(FocusType.Passive);
            Pass(EventType.MouseDown, kOutside);
            GUI.Box(kRect, "box", style);
            NAssert.AreEqual(afterBoxInLayout, GUIUtility.GetControlID(FocusType.Passive));
        }
    }
}

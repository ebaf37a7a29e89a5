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
            GUIPasses.Start();
        }

        [TearDown]
        public void EndPass()
        {
            Engine.EndGUIPass();
            GUIUtility.hotControl = 0;
        }

        static void Pass(EventType type, Vector2 mouse)
        {
            GUIPasses.Begin(type, mouse);
        }

        [Test]
        public void ControlsNeedAPass()
        {
            NAssert.Throws<ArgumentException>(() => GUI.Label(kRect, "outside", GUIStyle.none));
        }

        // The forms without a style read the skin through GUI.skin, which asks for a pass first:
        // before any pass made a skin they still answer the pass error, not a missing skin.
        [Test]
        public void ControlsWithTheSkinsStylesNeedAPassBeforeAnySkinExists()
        {
            FieldInfo skinField = typeof(GUI).GetField("s_Skin", BindingFlags.Static | BindingFlags.NonPublic);
            object kept = skinField.GetValue(null);
            skinField.SetValue(null, null);
            try
            {
                var controls = new Action[] {
                    () => GUI.Label(kRect, "outside"),
                    () => GUI.Box(kRect, "outside"),
                    () => GUI.Button(kRect, "outside"),
                    () => GUI.RepeatButton(kRect, "outside"),
                    () => GUI.Toggle(kRect, false, "outside"),
                    () => GUI.Toolbar(kRect, 0, new[] { "a", "b" }),
                    () => GUI.SelectionGrid(kRect, 0, new[] { "a", "b" }, 2),
                };
                for (int i = 0; i < controls.Length; ++i)
                    NAssert.Throws<ArgumentException>(() => controls[i](), "control " + i);
            }
            finally
            {
                skinField.SetValue(null, kept);
            }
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

        // A toggle given a script boolean of another byte than 1 takes it as true, and hands back
        // true when nothing changes it.
        [Test]
        public void AToggleTakesAnyNonZeroByteAsTrue()
        {
            GUIStyle style = new GUIStyle();
            foreach (EventType type in new[] { EventType.Layout, EventType.Repaint })
            {
                Pass(type, kOutside);
                NAssert.AreEqual(1, Engine.ByteOfBoolean(GUI.Toggle(kRect, Engine.BooleanOfByte(2), "on", style)), type.ToString());
            }
        }

        // A prefix label draws like the control-id form of Draw: its tooltip shows under the mouse.
        [Test]
        public void APrefixLabelDrawsWithItsOwnTemporaryContent()
        {
            MethodInfo prefix = typeof(GUIStyle).GetMethod("Internal_DrawPrefixLabel", BindingFlags.Static | BindingFlags.NonPublic);
            NAssert.IsNotNull(prefix);
            FieldInfo pointer = typeof(GUIStyle).GetField("m_Ptr", BindingFlags.Instance | BindingFlags.NonPublic);
            GUIStyle style = new GUIStyle();
            foreach (var c in new[] { new { mouse = kInside, tip = "the tip" }, new { mouse = kOutside, tip = "" } })
            {
                Pass(EventType.Repaint, c.mouse);
                prefix.Invoke(null, new object[] { pointer.GetValue(style), kRect, new GUIContent("prefix", "the tip"),
                                                   GUIUtility.GetControlID(FocusType.Passive), false });
                NAssert.AreEqual(c.tip, GUI.tooltip, "mouse at " + c.mouse);
            }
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
        public void AScriptsTooltipIsReadBackUntilTheCallEnds()
        {
            Pass(EventType.Layout, kOutside);
            NAssert.AreEqual("", GUI.tooltip);
            foreach (var c in new[] { new { set = "set by script", read = "set by script" }, new { set = "", read = "" },
                                      new { set = (string)null, read = "" } })
            {
                GUI.tooltip = "before";
                GUI.tooltip = c.set;
                NAssert.AreEqual(c.read, GUI.tooltip, "set " + (c.set ?? "null"));
            }
            GUI.tooltip = "kept in the call only";
            Pass(EventType.Layout, kOutside);
            NAssert.AreEqual("", GUI.tooltip, "cleared at the end of the call");
        }

        [Test]
        public void AGridsHoveredButtonGivesItsTooltip()
        {
            Pass(EventType.Layout, kOutside);
            GUI.skin = null; // the toolbar looks its end styles up in the default skin
            GUIStyle style = new GUIStyle();
            Rect position = new Rect(0, 0, 100, 20);
            GUIContent[] contents = { new GUIContent("a", "first tip"), new GUIContent("b", "second tip") };
            var cases = new[] { new { mouse = new Vector2(75, 10), tip = "second tip" }, new { mouse = new Vector2(25, 10), tip = "first tip" },
                                new { mouse = kOutside, tip = "" } };
            foreach (var c in cases)
            {
                Pass(EventType.Repaint, c.mouse);
                GUI.Toolbar(position, 0, contents, style);
                NAssert.AreEqual(c.tip, GUI.tooltip, "toolbar, mouse at " + c.mouse);
                Pass(EventType.Repaint, c.mouse);
                GUI.SelectionGrid(position, 0, contents, 2, style);
                NAssert.AreEqual(c.tip, GUI.tooltip, "selection grid, mouse at " + c.mouse);
            }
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

        static GUIStyle Thumb(float width)
        {
            GUIStyle thumb = new GUIStyle();
            thumb.fixedWidth = width;
            return thumb;
        }

        static float Slide(EventType type, float mouseX, float value, float size, GUIStyle thumb, float width = 110)
        {
            Pass(type, new Vector2(mouseX, 5));
            int id = 777;
            return GUI.Slider(new Rect(0, 0, width, 10), value, size, 0, 100, new GUIStyle(), thumb, true, id);
        }

        [Test]
        public void ASliderJumpsUnderTheMouseAndFollowsTheDrag()
        {
            GUIStyle thumb = Thumb(10);
            float value = Slide(EventType.MouseDown, 60, 0, 0, thumb);
            NAssert.AreEqual(55, value, "one value per pixel: the thumb's centre under the mouse");
            value = Slide(EventType.MouseDrag, 70, value, 0, thumb);
            NAssert.AreEqual(65, value);
            Slide(EventType.MouseUp, 70, value, 0, thumb);
            NAssert.AreEqual(0, GUIUtility.hotControl);
        }

        [Test]
        public void AThinThumbIsGrabbedWithinTwelvePixels()
        {
            GUIStyle thumb = Thumb(4);
            // 106 pixels for 100 values: the thumb of 50 starts at 53.
            NAssert.AreEqual(50, Slide(EventType.MouseDown, 50, 50, 0, thumb), "inside the widened thumb: no jump");
            Slide(EventType.MouseUp, 50, 50, 0, thumb);
            NAssert.AreNotEqual(50, Slide(EventType.MouseDown, 47, 50, 0, thumb), "outside it the thumb jumps");
            Slide(EventType.MouseUp, 47, 50, 0, thumb);
        }

        [Test]
        public void ATrackNoLongerThanTheThumbKeepsTheValue()
        {
            GUIStyle thumb = Thumb(10);
            float value = Slide(EventType.MouseDown, 5, 30, 0, thumb, 10);
            NAssert.AreEqual(30, value);
            NAssert.AreEqual(30, Slide(EventType.MouseDrag, 8, value, 0, thumb, 10));
            Slide(EventType.MouseUp, 8, value, 0, thumb, 10);
        }

        [Test]
        public void AHeldTroughPagesAfterAQuarterSecondThenEveryThirtyMilliseconds()
        {
            FieldInfo clock = typeof(GUI).GetField("s_Now", BindingFlags.Static | BindingFlags.NonPublic);
            object realClock = clock.GetValue(null);
            DateTime now = new DateTime(2026, 1, 1, 12, 0, 0);
            clock.SetValue(null, (Func<DateTime>)(() => now));
            try
            {
                GUIStyle thumb = Thumb(10);
                float value = Slide(EventType.MouseDown, 80, 0, 10, thumb);
                NAssert.AreEqual(9, value, "one page of 0.9 x the thumb's extent");
                now = now.AddMilliseconds(200);
                value = Slide(EventType.Repaint, 80, value, 10, thumb);
                NAssert.AreEqual(9, value, "before a quarter second nothing repeats");
                now = now.AddMilliseconds(60);
                value = Slide(EventType.Repaint, 80, value, 10, thumb);
                NAssert.AreEqual(18, value);
                now = now.AddMilliseconds(20);
                value = Slide(EventType.Repaint, 80, value, 10, thumb);
                NAssert.AreEqual(18, value, "30 ms between steps");
                now = now.AddMilliseconds(20);
                value = Slide(EventType.Repaint, 80, value, 10, thumb);
                NAssert.AreEqual(27, value);
                Slide(EventType.MouseUp, 80, value, 10, thumb);
            }
            finally
            {
                clock.SetValue(null, realClock);
            }
        }

        static Rect[] GridRects(Rect position, int count, int xCount, float width, float height, GUIStyle style)
        {
            MethodInfo calc = typeof(GUI).GetMethod("CalcMouseRects", BindingFlags.Static | BindingFlags.NonPublic);
            return (Rect[])calc.Invoke(null, new object[] { position, count, xCount, width, height, style, style, style, style, false });
        }

        [Test]
        public void GridButtonsAreLaidOutInRowsAndRoundedHalvesToEven()
        {
            GUIStyle style = new GUIStyle();
            Rect[] five = GridRects(new Rect(0, 0, 100, 60), 5, 2, 50, 20, style);
            NAssert.AreEqual(new Rect(0, 40, 50, 20), five[4], "three rows, the last one at the left");
            Rect[] two = GridRects(new Rect(0, 0, 101, 20), 2, 2, 50.5f, 20, style);
            NAssert.AreEqual(new Rect(0, 0, 50, 20), two[0]);
            NAssert.AreEqual(new Rect(50, 0, 51, 20), two[1]);
        }

        [Test]
        public void AGridSelectsTheButtonReleasedOverOrNearest()
        {
            GUIStyle style = new GUIStyle();
            style.margin = new RectOffset(10, 10, 0, 0);
            Rect position = new Rect(0, 0, 110, 20); // two buttons of 50 with a gap of 10
            string[] texts = { "a", "b" };
            Pass(EventType.MouseDown, new Vector2(56, 10));
            NAssert.AreEqual(0, GUI.SelectionGrid(position, 0, texts, 2, style));
            NAssert.AreEqual(EventType.Used, Event.current.type, "a press between the buttons still takes the grid");
            Pass(EventType.MouseUp, new Vector2(56, 10));
            GUI.changed = false;
            NAssert.AreEqual(1, GUI.SelectionGrid(position, 0, texts, 2, style), "the nearer button");
            NAssert.IsTrue(GUI.changed);
            Pass(EventType.MouseDown, new Vector2(55, 10));
            GUI.SelectionGrid(position, 1, texts, 2, style);
            Pass(EventType.MouseUp, new Vector2(55, 10));
            NAssert.AreEqual(0, GUI.SelectionGrid(position, 1, texts, 2, style), "a tie goes to the lower index");
            Pass(EventType.Repaint, new Vector2(5, 5));
            NAssert.AreEqual(7, GUI.SelectionGrid(position, 7, texts, 2, style), "an index outside the grid stays");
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

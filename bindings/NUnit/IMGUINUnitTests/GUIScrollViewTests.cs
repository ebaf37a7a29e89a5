using System;
using System.Reflection;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;

namespace DerudTests.IMGUIApi
{
    // Scroll views: bringing a rectangle into sight, the wheel, and a scrollbar's held arrows.
    [TestFixture]
    public class GUIScrollViewTests
    {
        [TestFixtureSetUp]
        public void StartGUI()
        {
            GUIPasses.Start();
        }

        [TearDown]
        public void EndPass()
        {
            DerudTesting.Engine.EndGUIPass();
            GUIUtility.hotControl = 0;
        }

        [Test]
        public void ScrollingToARectangleStopsAtTheContentsEnd()
        {
            ScrollViewState state = new ScrollViewState();
            state.visibleRect = new Rect(0, 0, 100, 100);
            state.viewRect = new Rect(0, 0, 100, 300);
            state.ScrollTo(new Rect(0, 250, 10, 10));
            NAssert.AreEqual(new Vector2(0, 160), state.scrollPosition);
            NAssert.IsTrue(state.apply);
            state.ScrollTo(new Rect(0, 500, 10, 10));
            NAssert.AreEqual(new Vector2(0, 200), state.scrollPosition);
            NAssert.IsTrue(state.ScrollTowards(new Rect(0, 0, 10, 10), 0), "a needed move answers true");
            NAssert.AreEqual(new Vector2(0, 200), state.scrollPosition, "maxDelta 0 moves nothing");
            NAssert.IsFalse(state.ScrollTowards(new Rect(0, 250, 10, 10), 5), "already visible");
        }

        [Test]
        public void TheWheelScrollsTwentyUnitsPerStepOnTheNextPass()
        {
            Rect position = new Rect(0, 0, 100, 100);
            Rect view = new Rect(0, 0, 100, 300);
            Vector2 scroll = Vector2.zero;
            GUIPasses.Begin(EventType.ScrollWheel, new Vector2(50, 50));
            Event.current.delta = new Vector2(0, 2);
            scroll = GUI.BeginScrollView(position, scroll, view, false, false, GUIStyle.none, GUIStyle.none, GUIStyle.none);
            GUI.EndScrollView();
            NAssert.AreEqual(EventType.Used, Event.current.type);
            GUIPasses.Begin(EventType.Repaint, new Vector2(50, 50));
            scroll = GUI.BeginScrollView(position, scroll, view, false, false, GUIStyle.none, GUIStyle.none, GUIStyle.none);
            GUI.EndScrollView();
            NAssert.AreEqual(new Vector2(0, 40), scroll);
        }

        [Test]
        public void AHeldArrowStepsAtOnceThenAfterAQuarterSecondThenEveryThirtyMilliseconds()
        {
            FieldInfo clock = typeof(GUI).GetField("s_Now", BindingFlags.Static | BindingFlags.NonPublic);
            object realClock = clock.GetValue(null);
            DateTime now = new DateTime(2026, 1, 1, 12, 0, 0);
            clock.SetValue(null, (Func<DateTime>)(() => now));
            MethodInfo scroller = typeof(GUI).GetMethod("Scroller", BindingFlags.Static | BindingFlags.NonPublic);
            GUIStyle button = new GUIStyle();
            button.fixedWidth = 10;
            GUIStyle thumb = new GUIStyle();
            thumb.fixedWidth = 10;
            Rect bar = new Rect(0, 0, 120, 10); // the right arrow covers x 110..120
            Vector2 onRightArrow = new Vector2(115, 5);
            float value = 0;
            Func<EventType, float> step = type => {
                GUIPasses.Begin(type, onRightArrow);
                return (float)scroller.Invoke(null, new object[] { bar, value, 10f, 0f, 100f, new GUIStyle(), thumb, button, button, true });
            };
            try
            {
                value = step(EventType.MouseDown);
                NAssert.AreEqual(0, value);
                value = step(EventType.Repaint);
                NAssert.AreEqual(10, value, "the first repaint after the press");
                now = now.AddMilliseconds(100);
                value = step(EventType.Repaint);
                NAssert.AreEqual(10, value);
                now = now.AddMilliseconds(160);
                value = step(EventType.Repaint);
                NAssert.AreEqual(20, value, "after a quarter second");
                now = now.AddMilliseconds(10);
                value = step(EventType.Repaint);
                NAssert.AreEqual(20, value);
                now = now.AddMilliseconds(25);
                value = step(EventType.Repaint);
                NAssert.AreEqual(30, value, "30 ms later");
                step(EventType.MouseUp);
            }
            finally
            {
                clock.SetValue(null, realClock);
            }
        }

        // Without a style a scrollbar draws with the skin's own four scrollbar styles, whatever
        // custom styles share their names. The custom thumb here is 99 wide: a press 60 points
        // into the bar would grab it; the skin's thumb is 20 long, so the press pages by 0.9 of
        // the size instead.
        [Test]
        public void AScrollbarWithoutAStyleTakesTheSkinsOwnParts()
        {
            GUISkin skin = ScriptableObject.CreateInstance<GUISkin>();
            try
            {
                var rows = new[]
                {
                    new { horizontal = true, name = "HorizontalScrollbarThumb", mouse = new Vector2(60, 10) },
                    new { horizontal = false, name = "VerticalScrollbarThumb", mouse = new Vector2(10, 60) },
                };
                foreach (var row in rows)
                {
                    GUIStyle custom = new GUIStyle();
                    custom.name = row.name;
                    custom.fixedWidth = 99;
                    custom.fixedHeight = 99;
                    skin.customStyles = new GUIStyle[] { custom };
                    GUIPasses.Begin(EventType.MouseDown, row.mouse);
                    GUI.skin = skin;
                    float value = row.horizontal ? GUI.HorizontalScrollbar(new Rect(0, 0, 200, 20), 0, 10, 0, 100)
                                                 : GUI.VerticalScrollbar(new Rect(0, 0, 20, 200), 0, 10, 0, 100);
                    NAssert.AreEqual(9, value, 1e-4f, row.name);
                    GUIUtility.hotControl = 0;
                }
            }
            finally
            {
                VuzerAroved.Object.DestroyImmediate(skin);
            }
        }
    }
}

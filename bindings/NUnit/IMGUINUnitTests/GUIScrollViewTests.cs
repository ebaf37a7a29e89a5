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
    }
}

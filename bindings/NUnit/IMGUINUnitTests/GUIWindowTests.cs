using System;
using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;

namespace DerudTests.IMGUIApi
{
    // Windows declared inside single OnGUI calls on display 0 and run by the script-side window
    // pass (GUI.BeginWindows before the declarations, GUI.EndWindows after), as a behaviour that
    // hosts its own windows does. Every test uses window ids of its own, and its last layout pass
    // declares nothing, so no window outlives it.
    [TestFixture]
    public class GUIWindowTests
    {
        [TestFixtureSetUp]
        public void StartGUI()
        {
            GUIPasses.Start();
        }

        [TearDown]
        public void EndPass()
        {
            Engine.EndGUIPass();
            // A layout pass without declarations destroys what is left.
            Pass(EventType.Layout, () => { });
        }

        static void Pass(EventType type, Action declare)
        {
            Pass(type, new Vector2(500, 500), declare);
        }

        // The windows receive the event (BeginWindows) before the declarations.
        static void Pass(EventType type, Vector2 mouse, Action declare)
        {
            GUIPasses.Begin(type, mouse);
            GUI.BeginWindows();
            declare();
            GUI.EndWindows();
            Engine.EndGUIPass();
        }

        static string[] Errors(Action action)
        {
            List<string> errors = new List<string>();
            foreach (string message in Engine.LoggedDuring(action))
                errors.Add(message);
            return errors.ToArray();
        }

        [Test]
        public void TheFunctionRunsWithItsIdInTheLayoutPassAndCombinedFunctionsRunInOrder()
        {
            List<string> calls = new List<string>();
            GUI.WindowFunction func = id => calls.Add("first " + id);
            func += id => calls.Add("second " + id);
            Rect result = new Rect(0, 0, 0, 0);
            Pass(EventType.Layout, () => result = GUI.Window(31, new Rect(10, 20, 200, 100), func, "title"));
            NAssert.AreEqual(new Rect(10, 20, 200, 100), result);
            CollectionAssert.AreEqual(new[] { "first 31", "second 31" }, calls);

            calls.Clear();
            Pass(EventType.Repaint, () => GUI.Window(31, new Rect(10, 20, 200, 100), func, "title"));
            CollectionAssert.AreEqual(new[] { "first 31", "second 31" }, calls, "painted after the behaviour");
        }

        [Test]
        public void AForcedRectangleSizesTheWindowsLayoutGroupExactly()
        {
            Rect placed = new Rect(0, 0, 0, 0);
            GUI.WindowFunction func = id =>
            {
                Rect r = GUILayoutUtility.GetRect(10, 10, GUILayout.ExpandWidth(true), GUILayout.ExpandHeight(true));
                if (Event.current.type == EventType.Repaint)
                    placed = r;
            };
            GUIStyle plain = new GUIStyle();
            Pass(EventType.Layout, () => GUI.Window(32, new Rect(0, 0, 150, 80), func, "", plain));
            Pass(EventType.Repaint, () => GUI.Window(32, new Rect(0, 0, 150, 80), func, "", plain));
            NAssert.AreEqual(new Rect(0, 0, 150, 80), placed);
        }

        // An input event as the engine sends it: the layout pass first (the declarations hand the
        // windows their functions for the event), then the event itself.
        static void Frame(EventType type, Vector2 mouse, Action declare)
        {
            Pass(EventType.Layout, mouse, declare);
            Pass(type, mouse, declare);
        }

        [Test]
        public void AWindowDraggedByItsWholeAreaFollowsTheMouse()
        {
            Rect rect = new Rect(400, 450, 200, 100);
            GUI.WindowFunction func = id => GUI.DragWindow();
            EventType seen = EventType.Ignore;
            Action declare = () =>
            {
                seen = Event.current.type;
                rect = GUI.Window(33, rect, func, "");
            };
            Frame(EventType.MouseDown, new Vector2(500, 500), declare);
            NAssert.AreEqual(EventType.Used, seen, "the press is the window's");
            Frame(EventType.MouseDrag, new Vector2(530, 540), declare);
            NAssert.AreEqual(new Rect(430, 490, 200, 100), rect, "moved by the mouse, size kept");
            Frame(EventType.MouseUp, new Vector2(530, 540), declare);
            NAssert.AreEqual(0, GUIUtility.hotControl);
        }

        // Windows run inside a group are drawn where the group puts them, and a press there is theirs.
        [Test]
        public void AWindowRunInAGroupTakesThePressWhereItIsDrawn()
        {
            List<Vector2> presses = new List<Vector2>();
            GUI.WindowFunction func = id =>
            {
                if (Event.current.type == EventType.MouseDown)
                    presses.Add(Event.current.mousePosition);
            };
            foreach (Vector2 mouse in new[] { new Vector2(50, 50), new Vector2(250, 250) })
            {
                foreach (EventType type in new[] { EventType.Layout, EventType.MouseDown })
                {
                    GUIPasses.Begin(type, mouse);
                    GUI.BeginGroup(new Rect(200, 200, 400, 400));
                    GUI.BeginWindows();
                    GUI.Window(37, new Rect(10, 10, 100, 100), func, "");
                    GUI.EndWindows();
                    GUI.EndGroup();
                    Engine.EndGUIPass();
                }
            }
            // Only the press on the window's place on the screen, seen in the window's own corner.
            CollectionAssert.AreEqual(new[] { new Vector2(40, 40) }, presses);
        }

        [Test]
        public void MisplacedCallsAreReportedAndChangeNothing()
        {
            string[] errors = Errors(() =>
            {
                GUIPasses.Begin(EventType.Repaint, new Vector2(500, 500));
                GUI.DragWindow();
                Engine.EndGUIPass();
            });
            CollectionAssert.Contains(errors, "Dragwindow can only be called within a window callback");

            Rect inner = new Rect(1, 1, 1, 1);
            GUI.WindowFunction nests = id => inner = GUI.Window(35, new Rect(5, 5, 5, 5), i => { }, "");
            errors = Errors(() => Pass(EventType.Layout, () => GUI.Window(34, new Rect(0, 0, 50, 50), nests, "")));
            CollectionAssert.Contains(errors,
                "GUI Error: You called GUI.Window inside a another window's function. Ensure to call it in a OnGUI code path.");
            NAssert.AreEqual(new Rect(0, 0, 0, 0), inner);
        }

        [Test]
        public void OutsideAGUIPassAWindowIsRefused()
        {
            NAssert.Throws<ArgumentException>(() => GUI.Window(36, new Rect(0, 0, 10, 10), id => { }, ""));
        }

        [Test]
        public void AThrowingFunctionIsLoggedAndTheOtherWindowsStillRun()
        {
            bool otherRan = false;
            string[] errors = Errors(() => Pass(EventType.Layout, () =>
            {
                GUI.Window(37, new Rect(0, 0, 10, 10), id => { throw new InvalidOperationException("window failed"); }, "");
                GUI.Window(38, new Rect(20, 0, 10, 10), id => otherRan = true, "");
            }));
            NAssert.IsTrue(otherRan);
            NAssert.IsTrue(Array.Exists(errors, e => e.Contains("window failed")), string.Join("\n", errors));
        }
    }
}

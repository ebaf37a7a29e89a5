using System;
using System.Reflection;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

namespace DerudTests.IMGUIApi
{
    // Automatic layout over two OnGUI calls on display 0, a layout event and the event after it,
    // as the engine runs them for a behaviour.
    [TestFixture]
    public class GUILayoutTests
    {
        const int kOwner = 4242;

        [TestFixtureSetUp]
        public void StartGUI()
        {
            GUIPasses.Start();
        }

        [TearDown]
        public void EndPass()
        {
            Engine.EndGUIPass();
        }

        static void Call(string method, params object[] arguments)
        {
            MethodInfo found = null;
            foreach (MethodInfo m in typeof(GUILayoutUtility).GetMethods(BindingFlags.Static | BindingFlags.NonPublic))
            {
                if (m.Name == method && m.GetParameters().Length == arguments.Length)
                    found = m;
            }
            found.Invoke(null, arguments);
        }

        // One OnGUI call of the owner over an event of the type, running `gui`; a layout event
        // also lays the tree out afterwards.
        static void Pass(EventType type, Action gui)
        {
            GUIPasses.Begin(type, new Vector2(500, 500));
            Call("Begin", kOwner);
            gui();
            if (type == EventType.Layout)
                Call("Layout");
            Engine.EndGUIPass();
        }

        static GUIStyle Sized(float width, float height)
        {
            GUIStyle style = new GUIStyle();
            style.fixedWidth = width;
            style.fixedHeight = height;
            return style;
        }

        [Test]
        public void TheLayoutEventHandsOutDummiesAndTheNextEventThePlacedRectangles()
        {
            GUIStyle a = Sized(50, 20), b = Sized(70, 30);
            Rect first = new Rect(), second = new Rect();
            Action gui = () => {
                first = GUILayoutUtility.GetRect(GUIContent.none, a);
                second = GUILayoutUtility.GetRect(GUIContent.none, b);
            };
            Pass(EventType.Layout, gui);
            NAssert.AreEqual(new Rect(0, 0, 1, 1), first);
            NAssert.AreEqual(new Rect(0, 0, 1, 1), second);
            Pass(EventType.Repaint, gui);
            NAssert.AreEqual(new Rect(0, 0, 50, 20), first);
            NAssert.AreEqual(new Rect(0, 20, 70, 30), second);
        }

        [Test]
        public void ARowPlacesItsChildrenSideBySide()
        {
            GUIStyle a = Sized(50, 20), b = Sized(70, 20);
            Rect left = new Rect(), right = new Rect();
            Action gui = () => {
                GUILayout.BeginHorizontal();
                left = GUILayoutUtility.GetRect(GUIContent.none, a);
                GUILayout.Space(10);
                right = GUILayoutUtility.GetRect(GUIContent.none, b);
                GUILayout.EndHorizontal();
            };
            Pass(EventType.Layout, gui);
            Pass(EventType.Repaint, gui);
            NAssert.AreEqual(new Rect(0, 0, 50, 20), left);
            NAssert.AreEqual(new Rect(60, 0, 70, 20), right);
        }

        [Test]
        public void TheRootIsTheSmallerOfTheScreenAndItsContent()
        {
            GUIStyle stretching = new GUIStyle();
            Rect placed = new Rect();
            Action gui = () => { placed = GUILayoutUtility.GetRect(300, 300, 10, 10, stretching); };
            Pass(EventType.Layout, gui);
            Pass(EventType.Repaint, gui);
            NAssert.AreEqual(Mathf.Min(300, Screen.width), placed.width);

            Action wide = () => { placed = GUILayoutUtility.GetRect(100, 100000, 10, 10, stretching); };
            Pass(EventType.Layout, wide);
            Pass(EventType.Repaint, wide);
            NAssert.AreEqual((float)Screen.width, placed.width, "a root wider than the screen is cut to it");
        }

        [Test]
        public void TheRootIsCutToAScreenSetToAnotherSize()
        {
            GUIStyle stretching = new GUIStyle();
            Rect placed = new Rect();
            Engine.SetScreenSize(512, 384);
            GameObject viewer = new GameObject("Viewer");
            try
            {
                Camera camera = viewer.AddComponent<Camera>();
                NAssert.AreEqual(512, Screen.width);
                NAssert.AreEqual(new Vector2(512, 384), new Vector2(camera.pixelWidth, camera.pixelHeight),
                                 "what cameras and the GUI's drawing measure against has the screen's size");
                Action narrow = () => { placed = GUILayoutUtility.GetRect(300, 300, 10, 10, stretching); };
                Pass(EventType.Layout, narrow);
                Pass(EventType.Repaint, narrow);
                NAssert.AreEqual(300, placed.width);
                Action wide = () => { placed = GUILayoutUtility.GetRect(100, 100000, 10, 10, stretching); };
                Pass(EventType.Layout, wide);
                Pass(EventType.Repaint, wide);
                NAssert.AreEqual(512, placed.width, "a root wider than the screen is cut to it");
            }
            finally
            {
                Object.DestroyImmediate(viewer);
                Engine.SetScreenSize(1024, 768);
            }
        }

        [Test]
        public void UsedEventsConsumeNothingAndAskingTooMuchIsAnError()
        {
            GUIStyle a = Sized(50, 20);
            Pass(EventType.Layout, () => GUILayoutUtility.GetRect(GUIContent.none, a));
            Rect used = new Rect();
            Pass(EventType.Used, () => {
                used = GUILayoutUtility.GetRect(GUIContent.none, a);
                NAssert.AreEqual(new Rect(0, 0, 1, 1), GUILayoutUtility.GetLastRect());
            });
            NAssert.AreEqual(new Rect(0, 0, 1, 1), used);

            NAssert.Throws<ArgumentException>(() => Pass(EventType.Repaint, () => {
                GUILayoutUtility.GetRect(GUIContent.none, a);
                GUILayoutUtility.GetRect(GUIContent.none, a);
            }));
            Pass(EventType.Repaint, () => {});
        }

        [Test]
        public void TheLastRectRightAfterAGroupBeganIsAnError()
        {
            GUIStyle a = Sized(50, 20);
            Action gui = () => {
                GUILayout.BeginHorizontal();
                GUILayoutUtility.GetRect(GUIContent.none, a);
                GUILayout.EndHorizontal();
            };
            Pass(EventType.Layout, gui);
            Rect last = new Rect();
            int logged = 0;
            Engine.BeginLogCapture();
            try
            {
                Pass(EventType.Repaint, () => {
                    GUILayout.BeginHorizontal();
                    last = GUILayoutUtility.GetLastRect();
                    GUILayoutUtility.GetRect(GUIContent.none, a);
                    GUILayout.EndHorizontal();
                });
                logged = Engine.LogEntryCount();
            }
            finally
            {
                Engine.EndLogCapture();
            }
            NAssert.AreEqual(new Rect(0, 0, 1, 1), last);
            NAssert.AreEqual(1, logged);
        }

        [Test]
        public void WordWrappingContentGetsItsHeightAtThePlacedWidth()
        {
            GUIStyle wrapping = new GUIStyle();
            wrapping.wordWrap = true;
            wrapping.padding = new RectOffset(2, 2, 3, 3);
            GUIContent content = new GUIContent("some words to wrap");
            Rect placed = new Rect();
            float expected = -1;
            Action gui = () => {
                placed = GUILayoutUtility.GetRect(content, wrapping, GUILayout.Width(120));
                expected = wrapping.CalcHeight(content, 120);
            };
            Pass(EventType.Layout, gui);
            Pass(EventType.Repaint, gui);
            NAssert.AreEqual(120, placed.width);
            NAssert.AreEqual(expected, placed.height, "the style's height at the placed width");
            NAssert.GreaterOrEqual(placed.height, 6f, "at least the padding");
        }

        [Test]
        public void AnAspectRectTakesItsHeightFromItsWidth()
        {
            Rect plain = new Rect(), styled = new Rect();
            GUIStyle ignored = Sized(999, 999);
            Action gui = () => {
                plain = GUILayoutUtility.GetAspectRect(2, GUILayout.Width(300));
                styled = GUILayoutUtility.GetAspectRect(2, ignored, GUILayout.Width(300));
            };
            Pass(EventType.Layout, gui);
            Pass(EventType.Repaint, gui);
            NAssert.AreEqual(new Rect(0, 0, 300, 150), plain);
            NAssert.AreEqual(new Rect(0, 150, 300, 150), styled, "the style changes nothing");
        }

        [Test]
        public void AnAreaLaysItsContentsOutFromItsOwnCorner()
        {
            GUIStyle a = Sized(50, 20);
            Rect inside = new Rect(), outside = new Rect();
            Action gui = () => {
                outside = GUILayoutUtility.GetRect(GUIContent.none, a);
                GUILayout.BeginArea(new Rect(100, 200, 300, 100));
                inside = GUILayoutUtility.GetRect(GUIContent.none, a);
                GUILayout.EndArea();
            };
            Pass(EventType.Layout, gui);
            Pass(EventType.Repaint, gui);
            NAssert.AreEqual(new Rect(0, 0, 50, 20), outside);
            NAssert.AreEqual(new Rect(0, 0, 50, 20), inside, "in the area's own coordinates");
        }

        [Test]
        public void TreesAreKeptPerOwner()
        {
            GUIStyle a = Sized(50, 20);
            Pass(EventType.Layout, () => GUILayoutUtility.GetRect(GUIContent.none, a));
            // Another owner lays out nothing; the first owner's tree is untouched by it.
            Engine.BeginGUIPass((int)EventType.Layout, 0, 0);
            Call("Begin", kOwner + 1);
            Call("Layout");
            Engine.EndGUIPass();
            Rect placed = new Rect();
            Pass(EventType.Repaint, () => { placed = GUILayoutUtility.GetRect(GUIContent.none, a); });
            NAssert.AreEqual(new Rect(0, 0, 50, 20), placed);
        }
    }
}

using System;
using System.Reflection;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;

namespace DerudTests.IMGUIApi
{
    // The laid-out button grids, scroll views and windows: a layout event and the repaint after it
    // on display 0, as the engine runs them for a behaviour; the scroll group's arithmetic on the
    // group itself.
    [TestFixture]
    public class GUILayoutGridAndScrollTests
    {
        const int kOwner = 4343;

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
            foreach (MethodInfo m in typeof(GUILayoutUtility).GetMethods(BindingFlags.Static | BindingFlags.NonPublic))
            {
                if (m.Name == method && m.GetParameters().Length == arguments.Length)
                {
                    m.Invoke(null, arguments);
                    return;
                }
            }
            NAssert.Fail("no " + method);
        }

        static void Pass(EventType type, Action gui)
        {
            GUIPasses.Begin(type, new Vector2(-100, -100));
            Call("Begin", kOwner);
            gui();
            if (type == EventType.Layout)
                Call("Layout");
            Engine.EndGUIPass();
        }

        // The rectangle the last control of `gui` got in the repaint after a layout event.
        static Rect Placed(Action gui)
        {
            Pass(EventType.Layout, gui);
            Rect last = new Rect();
            Pass(EventType.Repaint, () => {
                gui();
                last = GUILayoutUtility.GetLastRect();
            });
            return last;
        }

        static GUIStyle Button(int left, int right, int top, int bottom, float fixedWidth, float fixedHeight)
        {
            GUIStyle style = new GUIStyle();
            style.margin = new RectOffset(left, right, top, bottom);
            style.fixedWidth = fixedWidth;
            style.fixedHeight = fixedHeight;
            return style;
        }

        [Test]
        public void AGridSizesItsCellsFromTheStyleTheOptionsOrItsContents()
        {
            GUIContent[] five = { GUIContent.none, GUIContent.none, GUIContent.none, GUIContent.none, GUIContent.none };
            // Cells of 40 x 20, margins 4/6/2/3: spacing 6 across and 3 down, 3 rows of 2.
            GUIStyle cells = Button(4, 6, 2, 3, 40, 20);
            Rect grid = Placed(() => GUILayout.SelectionGrid(0, five, 2, cells));
            NAssert.AreEqual(86, grid.width);
            NAssert.AreEqual(66, grid.height);

            // A width given by the options: (100 - 4) / 2 = 48 per button, so the grid is 100 wide.
            GUIStyle spaced = Button(4, 4, 0, 0, 0, 20);
            Rect given = Placed(() => GUILayout.SelectionGrid(0, five, 2, spaced, GUILayout.Width(100)));
            NAssert.AreEqual(100, given.width);
            NAssert.AreEqual(60, given.height);

            // No contents: only the options size it.
            Rect empty = Placed(() => GUILayout.SelectionGrid(0, new GUIContent[0], 2, spaced, GUILayout.Width(30), GUILayout.Height(12)));
            NAssert.AreEqual(new Vector2(30, 12), new Vector2(empty.width, empty.height));
        }

        [Test]
        public void AToolbarIsItsWidestButtonTimesTheCountPlusTheMargins()
        {
            GUIStyle buttons = Button(3, 5, 0, 0, 0, 0);
            buttons.padding = new RectOffset(0, 0, 0, 0);
            buttons.stretchWidth = false;
            GUIContent[] four = { GUIContent.none, GUIContent.none, GUIContent.none, GUIContent.none };
            Rect bar = Placed(() => GUILayout.Toolbar(0, four, buttons, GUILayout.Height(10)));
            // Every button measures 0 wide; the margins: 3 on the left, max(5, 3) three times, 5 on the right.
            NAssert.AreEqual(3 + 3 * 5 + 5, bar.width);
        }

        static Type ScrollGroupType()
        {
            return typeof(GUILayout).Assembly.GetType("VuzerAroved.GUIScrollGroup");
        }

        static object Field(object target, string name)
        {
            return target.GetType().GetField(name).GetValue(target);
        }

        static void SetField(object target, string name, object value)
        {
            target.GetType().GetField(name).SetValue(target, value);
        }

        static GUILayoutGroup ScrollGroupOver(float contentWidth, float contentHeight, bool showVertical)
        {
            GUILayoutGroup g = (GUILayoutGroup)Activator.CreateInstance(ScrollGroupType());
            GUIStyle horizontal = new GUIStyle();
            horizontal.fixedHeight = 15;
            horizontal.margin = new RectOffset(0, 0, 2, 0);
            GUIStyle vertical = new GUIStyle();
            vertical.fixedWidth = 12;
            vertical.margin = new RectOffset(3, 0, 0, 0);
            SetField(g, "horizontalScrollbar", horizontal);
            SetField(g, "verticalScrollbar", vertical);
            SetField(g, "needsVerticalScrollbar", showVertical);
            g.Add(new GUILayoutEntry(contentWidth, contentWidth, contentHeight, contentHeight, new GUIStyle()));
            return g;
        }

        [Test]
        public void AScrollGroupShrinksToThirtyTwoAndPlacesItsContentAtItsOwnSize()
        {
            var cases = new[] {
                new { offered = 200f, showVertical = false, client = 500f, needsHorizontal = true },
                new { offered = 600f, showVertical = false, client = 600f, needsHorizontal = false },
                new { offered = 600f, showVertical = true, client = 600f - 12 - 3, needsHorizontal = false },
            };
            foreach (var c in cases)
            {
                string label = "offered " + c.offered + (c.showVertical ? " with a vertical bar" : "");
                GUILayoutGroup g = ScrollGroupOver(500, 10, c.showVertical);
                g.CalcWidth();
                NAssert.AreEqual(32, g.minWidth, label);
                g.SetHorizontal(0, c.offered);
                NAssert.AreEqual(c.client, (float)Field(g, "clientWidth"), label);
                NAssert.AreEqual(c.needsHorizontal, (bool)Field(g, "needsHorizontalScrollbar"), label);
                NAssert.AreEqual(c.offered, g.rect.width, label + ": the group keeps the offered width");
            }
        }

        [Test]
        public void ContentTooTallGivesTheVerticalBarItsRoomFromTheContentsWidth()
        {
            GUILayoutGroup g = ScrollGroupOver(100, 300, false);
            GUILayoutEntry content = g.entries[0];
            content.maxWidth = 1000;
            content.stretchWidth = 1;
            g.CalcWidth();
            g.SetHorizontal(0, 200);
            NAssert.AreEqual(200, content.rect.width);
            g.CalcHeight();
            g.SetVertical(0, 100);
            NAssert.AreEqual(200 - 12 - 3, content.rect.width, "laid out again beside the vertical bar");
            NAssert.AreEqual(300, (float)Field(g, "clientHeight"));
            NAssert.AreEqual(300, content.rect.height);
            NAssert.AreEqual(new Vector2(200, 100), new Vector2(g.rect.width, g.rect.height), "the group keeps the offered size");
        }

        [Test]
        public void ALaidOutScrollViewReportsItsContentSize()
        {
            GUIStyle big = new GUIStyle();
            big.fixedWidth = 500;
            big.fixedHeight = 40;
            Rect view = new Rect();
            Action gui = () => {
                GUILayout.BeginScrollView(new Vector2(0, 0), new GUIStyle(), GUILayout.Width(200), GUILayout.Height(100));
                GUILayoutUtility.GetRect(GUIContent.none, big);
                GUILayout.EndScrollView();
                view = GUILayoutUtility.GetLastRect();
            };
            Pass(EventType.Layout, gui);
            Pass(EventType.Repaint, gui);
            NAssert.AreEqual(new Vector2(200, 100), new Vector2(view.width, view.height));
        }

        [Test]
        public void LayingOutAtAFixedWidthAnswersTheHeightTheTreeNeeds()
        {
            GUIStyle stretching = new GUIStyle();
            Rect first = new Rect();
            Action gui = () => {
                first = GUILayoutUtility.GetRect(10, 1000, 20, 20, stretching);
                GUILayoutUtility.GetRect(10, 10, 30, 30, stretching);
            };
            GUIPasses.Begin(EventType.Layout, new Vector2(-100, -100));
            Call("Begin", kOwner);
            gui();
            MethodInfo layout = typeof(GUILayoutUtility).GetMethod("LayoutFromInspector", BindingFlags.Static | BindingFlags.NonPublic);
            NAssert.AreEqual(50f, (float)layout.Invoke(null, new object[] { 240f }));
            Engine.EndGUIPass();
            Pass(EventType.Repaint, gui);
            NAssert.AreEqual(240, first.width, "placed at the given width");
        }

        [Test]
        public void ALaidOutWindowGrowsToItsContent()
        {
            GUIStyle content = new GUIStyle();
            content.fixedWidth = 400;
            content.fixedHeight = 350;
            GUIStyle plain = new GUIStyle();
            Rect result = new Rect();
            GUI.WindowFunction func = id => GUILayoutUtility.GetRect(GUIContent.none, content);
            Action declare = () => {
                GUI.BeginWindows();
                result = GUILayout.Window(41, new Rect(10, 20, 300, 300), func, "", plain);
                GUI.EndWindows();
            };
            Pass(EventType.Layout, declare);
            Pass(EventType.Layout, declare);
            NAssert.AreEqual(new Rect(10, 20, 400, 350), result, "grown by the layout to its content");
            Pass(EventType.Layout, () => { GUI.BeginWindows(); GUI.EndWindows(); });
        }
    }
}

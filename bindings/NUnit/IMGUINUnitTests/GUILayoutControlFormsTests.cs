using System;
using System.Reflection;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;

namespace DerudTests.IMGUIApi
{
    // The laid-out controls of every form (repeat buttons, scrollbars, the image forms of boxes,
    // toggles, groups and areas): each takes its place in the tree and runs its control there.
    [TestFixture]
    public class GUILayoutControlFormsTests
    {
        const int kOwner = 4343;
        static readonly Vector2 kFarAway = new Vector2(-100, -100);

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

        // One OnGUI call of the owner over an event of the type with the mouse there; a layout
        // event also lays the tree out afterwards.
        static void Pass(EventType type, Vector2 mouse, Action gui)
        {
            GUIPasses.Begin(type, mouse);
            Call("Begin", kOwner);
            gui();
            if (type == EventType.Layout)
                Call("Layout");
            Engine.EndGUIPass();
        }

        // The event after a layout event, as the engine sends them.
        static void LaidOutPass(EventType type, Vector2 mouse, Action gui)
        {
            Pass(EventType.Layout, mouse, gui);
            Pass(type, mouse, gui);
        }

        static GUIStyle Sized(float width, float height)
        {
            GUIStyle style = new GUIStyle();
            style.fixedWidth = width;
            style.fixedHeight = height;
            return style;
        }

        [Test]
        public void ALaidOutRepeatButtonAnswersWhileHeldOverItsPlace()
        {
            GUIStyle style = Sized(40, 20);
            Vector2 inside = new Vector2(10, 10);
            var steps = new[] {
                new { type = EventType.MouseDown, mouse = inside, expected = false },
                new { type = EventType.Repaint, mouse = inside, expected = true },
                new { type = EventType.Repaint, mouse = new Vector2(60, 10), expected = false },
                new { type = EventType.MouseUp, mouse = inside, expected = true },
                new { type = EventType.Repaint, mouse = inside, expected = false },
            };
            foreach (var step in steps)
            {
                bool answer = true;
                Rect placed = new Rect();
                LaidOutPass(step.type, step.mouse, () => {
                    answer = GUILayout.RepeatButton("hold", style);
                    if (Event.current.type != EventType.Layout && Event.current.type != EventType.Used)
                        placed = GUILayoutUtility.GetLastRect();
                });
                NAssert.AreEqual(step.expected, answer, step.type + " at " + step.mouse);
                if (step.type == EventType.Repaint)
                    NAssert.AreEqual(new Rect(0, 0, 40, 20), placed);
            }
        }

        [Test]
        public void LaidOutScrollbarsTakeTheirPlaceAndClampTheirValue()
        {
            float horizontal = 0, vertical = 0;
            Rect horizontalRect = new Rect(), verticalRect = new Rect();
            LaidOutPass(EventType.Repaint, kFarAway, () => {
                GUI.skin = null; // the default skin, as every pass begins
                horizontal = GUILayout.HorizontalScrollbar(150, 10, 0, 100, GUILayout.Width(200), GUILayout.Height(15));
                if (Event.current.type == EventType.Repaint)
                    horizontalRect = GUILayoutUtility.GetLastRect();
                vertical = GUILayout.VerticalScrollbar(-5, 10, 0, 100, GUI.skin.verticalScrollbar, GUILayout.Width(15),
                                                       GUILayout.Height(120));
                if (Event.current.type == EventType.Repaint)
                    verticalRect = GUILayoutUtility.GetLastRect();
            });
            NAssert.AreEqual(90, horizontal, "at most the right end less the thumb");
            NAssert.AreEqual(0, vertical, "at least the top end");
            NAssert.AreEqual(new Vector2(200, 15), horizontalRect.size);
            NAssert.AreEqual(new Vector2(15, 120), verticalRect.size);
            NAssert.Less(horizontalRect.yMax, verticalRect.y + 0.5f, "the second bar is placed below the first");
        }

        [Test]
        public void TheImageFormsTakeTheirPlacesLikeTheTextForms()
        {
            Texture2D image = new Texture2D(4, 4);
            try
            {
                GUIStyle box = Sized(40, 20), toggle = Sized(30, 10), cell = Sized(50, 20);
                Rect boxRect = new Rect(), toggleRect = new Rect(), rowRect = new Rect(), columnRect = new Rect(),
                     inArea = new Rect(), inStyledArea = new Rect();
                bool toggled = true;
                LaidOutPass(EventType.Repaint, kFarAway, () => {
                    bool repaint = Event.current.type == EventType.Repaint;
                    GUILayout.Box(image, box);
                    if (repaint)
                        boxRect = GUILayoutUtility.GetLastRect();
                    toggled = GUILayout.Toggle(false, image, toggle);
                    if (repaint)
                        toggleRect = GUILayoutUtility.GetLastRect();
                    GUILayout.BeginHorizontal(image, GUIStyle.none);
                    GUILayoutUtility.GetRect(GUIContent.none, cell);
                    GUILayout.EndHorizontal();
                    if (repaint)
                        rowRect = GUILayoutUtility.GetLastRect();
                    GUILayout.BeginVertical(image, GUIStyle.none);
                    GUILayoutUtility.GetRect(GUIContent.none, cell);
                    GUILayout.EndVertical();
                    if (repaint)
                        columnRect = GUILayoutUtility.GetLastRect();
                    GUILayout.BeginArea(new Rect(100, 200, 300, 100), image);
                    inArea = GUILayoutUtility.GetRect(GUIContent.none, cell);
                    GUILayout.EndArea();
                    GUILayout.BeginArea(new Rect(100, 300, 300, 100), image, GUIStyle.none);
                    inStyledArea = GUILayoutUtility.GetRect(GUIContent.none, cell);
                    GUILayout.EndArea();
                });
                NAssert.AreEqual(new Rect(0, 0, 40, 20), boxRect);
                NAssert.AreEqual(new Rect(0, 20, 30, 10), toggleRect);
                NAssert.IsFalse(toggled, "not clicked: the value comes back");
                // The groups stretch across the root; along it they follow one another.
                NAssert.AreEqual(new Vector2(30, 20), new Vector2(rowRect.y, rowRect.height));
                NAssert.AreEqual(new Vector2(50, 20), new Vector2(columnRect.y, columnRect.height));
                NAssert.AreEqual(new Rect(0, 0, 50, 20), inArea, "in the area's own coordinates");
                NAssert.AreEqual(new Rect(0, 0, 50, 20), inStyledArea);
            }
            finally
            {
                VuzerAroved.Object.DestroyImmediate(image);
            }
        }

        [Test]
        public void NamedGroupsOfThePassesChangeNothing()
        {
            GUIStyle a = Sized(50, 20), b = Sized(70, 30);
            Rect first = new Rect(), second = new Rect();
            LaidOutPass(EventType.Repaint, kFarAway, () => {
                Call("BeginGroup", "named");
                first = GUILayoutUtility.GetRect(GUIContent.none, a);
                Call("EndGroup", "named");
                second = GUILayoutUtility.GetRect(GUIContent.none, b);
            });
            NAssert.AreEqual(new Rect(0, 0, 50, 20), first);
            NAssert.AreEqual(new Rect(0, 20, 70, 30), second);
        }
    }
}

using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using TolvarEngine.Extension;
using VuzerAroved;

namespace TolvarEngineCoreTests
{
    [TestFixture]
    public class GUILayoutSectionTests
    {
        const int Owner = 8101;

        [SetUp]
        public void Prepare()
        {
            Engine.EnsureScreen();
            Engine.SetScreenSize(800, 600);
            Engine.PrepareGUIPasses();
        }

        [Test]
        public void NestedSectionsCloseInReverseOrderAndLayOut()
        {
            Vector2 scroll = Vector2.zero;
            List<Rect> rects = new List<Rect>();
            System.Action gui = () =>
            {
                using (TolvarGUILayout.Area(new Rect(10, 20, 300, 200)))
                using (TolvarGUILayout.ScrollView(ref scroll))
                using (TolvarGUILayout.Vertical())
                {
                    GUILayout.Label("inside");
                    if (Event.current.type == EventType.Repaint)
                        rects.Add(GUILayoutUtility.GetLastRect());
                }
                // After the area closed, the top level takes controls again: unbalanced groups
                // would raise on the next control or on the layout pass.
                GUILayout.Label("after");
            };
            Engine.RunGUIPass(Owner, EventType.Layout, Vector2.zero, gui);
            Engine.RunGUIPass(Owner, EventType.Repaint, Vector2.zero, gui);
            Assert.AreEqual(1, rects.Count);
            Assert.Greater(rects[0].height, 0f);
        }

        [Test]
        public void AColourSectionRestoresTheColourOfItsMakingWhateverTheScopeSet()
        {
            Color before = new Color(0.2f, 0.3f, 0.4f, 1f);
            GUI.color = before;
            GUI.contentColor = before;
            GUI.backgroundColor = before;
            using (TolvarGUILayout.Color(Color.red))
            {
                Assert.AreEqual(Color.red, GUI.color);
                GUI.color = Color.green;
            }
            using (TolvarGUILayout.ContentColor(Color.blue))
                GUI.contentColor = Color.yellow;
            using (TolvarGUILayout.BackgroundColor(Color.black))
            {
                using (TolvarGUILayout.BackgroundColor(Color.white))
                    Assert.AreEqual(Color.white, GUI.backgroundColor);
                Assert.AreEqual(Color.black, GUI.backgroundColor);
            }
            Assert.AreEqual(before, GUI.color);
            Assert.AreEqual(before, GUI.contentColor);
            Assert.AreEqual(before, GUI.backgroundColor);
        }

        [Test]
        public void TheCallersScrollPositionHoldsWhatTheEngineReturned()
        {
            // Content of 50 rows in a 100-pixel view: a position far past the end comes back
            // clamped to the content's end.
            Vector2 scroll = new Vector2(0f, 1e6f);
            System.Action gui = () =>
            {
                using (TolvarGUILayout.Area(new Rect(0, 0, 200, 100)))
                using (TolvarGUILayout.ScrollView(ref scroll, GUILayout.Width(200), GUILayout.Height(100)))
                {
                    for (int i = 0; i < 50; i++)
                        GUILayout.Label("row " + i);
                }
            };
            Engine.RunGUIPass(Owner, EventType.Layout, Vector2.zero, gui);
            Engine.RunGUIPass(Owner, EventType.Repaint, Vector2.zero, gui);
            Assert.Less(scroll.y, 1e6f, "clamped by the engine");
            Assert.Greater(scroll.y, 0f, "at the content's end");
        }

        [Test]
        public void ResizeFixesOnlyTheHeightToWhatTheStyleNeeds()
        {
            GUIStyle style = new GUIStyle();
            style.fixedWidth = 77f;
            style.padding = new RectOffset(0, 0, 5, 7);
            GUIStyle returned = style.ResizeExt("text");
            Assert.AreSame(style, returned);
            Assert.AreEqual(77f, style.fixedWidth);
            Assert.AreEqual(style.CalcSize(new GUIContent("text")).y, style.fixedHeight);
            Assert.GreaterOrEqual(style.fixedHeight, 12f, "the padding counts");
        }
    }
}

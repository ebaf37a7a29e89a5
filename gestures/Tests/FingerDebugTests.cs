using System.Collections.Generic;
using System.Reflection;
using DerudTesting;
using GestureKitScripts;
using NUnit.Framework;
using VuzerAroved;

namespace GestureKitTests
{
    // The finger debug display over a five-slot kit: its markers follow the fingers down and
    // its panel's lines name what the kit and the default cluster manager hold.
    [TestFixture]
    public class FingerDebugTests : GestureFixture
    {
        static readonly Rect MarkerInset = new Rect(0f, 0f, 20f, 30f);

        FingerDebug MakeDebug()
        {
            GameObject template = Make("Marker");
            GUITexture marker = template.AddComponent<GUITexture>();
            marker.pixelInset = MarkerInset;
            FingerDebug debug = Add<FingerDebug>(Make("Finger Debug"));
            debug.fingerMarkerPrefab = marker;
            return debug;
        }

        [Test]
        public void WithoutAKitItDisablesItself()
        {
            FingerDebug debug = MakeDebug();
            Frame();
            Assert.IsFalse(debug.enabled);
            Assert.IsNull(debug.markers, "no markers are made");
        }

        [Test]
        public void ItMakesOneHiddenMarkerPerSlotAndHidesTheTemplate()
        {
            MakeKit(5);
            FingerDebug debug = MakeDebug();
            Frame();
            Assert.AreEqual(5, debug.markers.Length);
            foreach (GUITexture marker in debug.markers)
            {
                Assert.AreNotSame(debug.fingerMarkerPrefab, marker, "a copy");
                Assert.AreSame(debug.transform, marker.transform.parent);
                Assert.IsFalse(marker.enabled);
            }
            Assert.IsFalse(debug.fingerMarkerPrefab.enabled);
            Assert.AreEqual(-1f, debug.twoFingerDistance);
        }

        [Test]
        public void MarkersAreCentredOnTheFingersDownInOrder()
        {
            MakeKit(5);
            FingerDebug debug = MakeDebug();
            Down(0, 100f, 200f);
            Down(3, 400f, 600f);
            Frame();
            Assert.AreEqual(new Rect(90f, 185f, 20f, 30f), debug.markers[0].pixelInset);
            Assert.AreEqual(new Rect(390f, 585f, 20f, 30f), debug.markers[1].pixelInset, "the second finger down, whatever its slot");
            CollectionAssert.AreEqual(new[] { true, true, false, false, false }, Shown(debug));
            Assert.AreEqual(500f, debug.twoFingerDistance, 1e-3f);
            Up(0);
            Frame();
            Assert.AreEqual(new Rect(390f, 585f, 20f, 30f), debug.markers[0].pixelInset, "the first marker follows the finger left");
            CollectionAssert.AreEqual(new[] { true, false, false, false, false }, Shown(debug));
            Assert.AreEqual(-1f, debug.twoFingerDistance, "fewer than two fingers");
        }

        static bool[] Shown(FingerDebug debug)
        {
            bool[] shown = new bool[debug.markers.Length];
            for (int i = 0; i < shown.Length; ++i)
                shown[i] = debug.markers[i].enabled;
            return shown;
        }

        [Test]
        public void ThePanelNamesTheTouchesTheDistanceAndTheClusters()
        {
            MakeKit(5);
            FingerDebug debug = MakeDebug();
            Down(0, 100f, 200f);
            Down(1, 100f, 300f);
            Frame();
            Move(1, 100f, 330f);
            Frame();
            CollectionAssert.AreEqual(new[] {
                "Raw touches: 2",
                "Fingers down: 2",
                "Finger0 moving: False",
                "Finger1 moving: True",
                "Distance between the first two fingers: 130.0 px",
            }, debug.TouchLines());
            List<string> clusters = FingerDebug.ClusterLines(GestureKit.DefaultClusterManager);
            Assert.AreEqual(2, clusters.Count, string.Join("\n", clusters.ToArray()));
            StringAssert.StartsWith("Clusters: 1 live", clusters[0]);
            StringAssert.EndsWith(": 2 fingers", clusters[1]);
        }

        [Test]
        public void ARecognizerHoldingAFingerIsListedUnderIt()
        {
            MakeKit(5);
            FingerDebug debug = MakeDebug();
            PinchRecognizer pinch = AddRecognizer<PinchRecognizer>(Make("Pinch"));
            Down(0, 462f, 384f);
            Down(1, 562f, 384f);
            Frame();
            Move(0, 432f, 384f);
            Move(1, 592f, 384f);
            Frame();
            Assert.AreEqual(GestureRecognitionState.InProgress, pinch.Gestures[0].State, "the pinch holds both fingers");
            CollectionAssert.Contains(debug.TouchLines(), "Finger0 -> " + pinch);
            CollectionAssert.Contains(debug.TouchLines(), "Finger1 -> " + pinch);
        }

        [Test]
        public void WithoutAClusterManagerThereAreNoClusterLines()
        {
            CollectionAssert.IsEmpty(FingerDebug.ClusterLines(null));
        }

        static void CallLayoutUtility(string method, params object[] arguments)
        {
            foreach (MethodInfo m in typeof(GUILayoutUtility).GetMethods(BindingFlags.Static | BindingFlags.NonPublic))
            {
                if (m.Name == method && m.GetParameters().Length == arguments.Length)
                {
                    m.Invoke(null, arguments);
                    return;
                }
            }
            Assert.Fail("GUILayoutUtility." + method + " is missing");
        }

        // One OnGUI call of the display as the engine makes it: a layout event, then a repaint
        // over the laid-out tree. Unbalanced groups or areas would throw here.
        static void GUIPass(FingerDebug debug, EventType type)
        {
            Engine.BeginGUIPass((int)type, 0f, 0f);
            try
            {
                GUI.skin = null; // as every pass begins: the default skin
                CallLayoutUtility("Begin", debug.GetInstanceID());
                typeof(FingerDebug).GetMethod("OnGUI", BindingFlags.Instance | BindingFlags.NonPublic).Invoke(debug, null);
                if (type == EventType.Layout)
                    CallLayoutUtility("Layout");
            }
            finally
            {
                Engine.EndGUIPass();
            }
        }

        [Test]
        public void ThePanelLaysOutInItsArea()
        {
            Engine.EnsureGUI();
            typeof(Event).GetMethod("Internal_MakeMasterEventCurrent", BindingFlags.Static | BindingFlags.NonPublic).Invoke(null, new object[] { 0 });
            MakeKit(5);
            FingerDebug debug = MakeDebug();
            debug.showDebugInfo = true;
            Down(0, 100f, 200f);
            Down(1, 100f, 300f);
            Frame();
            GUIPass(debug, EventType.Layout);
            GUIPass(debug, EventType.Repaint);

            // The laid-out tree: the area at the panel's rectangle, holding one column of the
            // touch lines, the gap and the cluster lines, top to bottom inside the area (the
            // host has no font, so the lines themselves measure no text).
            object cache = typeof(GUILayoutUtility).GetField("current", BindingFlags.Static | BindingFlags.NonPublic).GetValue(null);
            GUILayoutGroup areas = (GUILayoutGroup)cache.GetType().GetField("windows", BindingFlags.Instance | BindingFlags.NonPublic).GetValue(cache);
            Assert.AreEqual(1, areas.entries.Count, "one area");
            GUILayoutGroup area = (GUILayoutGroup)areas.entries[0];
            Assert.AreEqual(debug.infoArea, area.rect);
            Assert.AreEqual(1, area.entries.Count, "one column");
            List<GUILayoutEntry> rows = ((GUILayoutGroup)area.entries[0]).entries;
            int touchLines = debug.TouchLines().Count;
            int clusterLines = FingerDebug.ClusterLines(GestureKit.DefaultClusterManager).Count;
            Assert.AreEqual(5, touchLines, "two fingers, their states and their distance");
            Assert.AreEqual(touchLines + 1 + clusterLines, rows.Count, "the lines and the gap");
            Assert.AreEqual(5f, rows[touchLines].rect.height, "the gap");
            float below = 0f;
            for (int i = 0; i < rows.Count; ++i)
            {
                Rect r = rows[i].rect;
                Assert.GreaterOrEqual(r.y, below, "row " + i + " lies below the one before");
                Assert.GreaterOrEqual(r.x, 0f, "row " + i);
                Assert.LessOrEqual(r.xMax, debug.infoArea.width, "row " + i + " within the area");
                Assert.LessOrEqual(r.yMax, debug.infoArea.height, "row " + i + " within the area");
                below = r.yMax;
            }
        }
    }
}

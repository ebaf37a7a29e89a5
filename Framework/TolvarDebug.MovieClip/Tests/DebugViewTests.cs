using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using TolvarDebug;
using TolvarEngine.MovieClip;
using VuzerAroved;

namespace TolvarDebugMovieClipTests
{
    [TestFixture]
    public class DebugViewTests : ClipFixture
    {
        static readonly Vector2 Away = new Vector2(-500, -500);

        [SetUp]
        public void Screen()
        {
            Engine.EnsureScreen();
            Engine.SetScreenSize(800, 600);
            Engine.PrepareGUIPasses();
        }

        [Test]
        public void ElevenEventLinesKeepTheNewestTenAtTheNextPass()
        {
            RuntimeMovieClip clip = Clip(Library(), typeof(MovieClipDebugEvents));
            MovieClipDebugEvents events = clip.GetComponent<MovieClipDebugEvents>();
            events.lines.Clear();
            for (int i = 0; i < 10; i++)
                events.Event("e" + i, MovieClipDebugTexts.PlaybackTag);
            MovieClipSkeleton.OnFrameEvent(clip, "step");
            Assert.AreEqual(11, events.lines.Count);
            StringAssert.Contains("step", events.lines[10]);
            StringAssert.Contains(MovieClipDebugTexts.FrameTag, events.lines[10], "a frame event has its own tag");
            Pass(events, Away);
            Assert.AreEqual(10, events.lines.Count);
            StringAssert.Contains("e1", events.lines[0], "the oldest line is gone");
            MovieClipSkeleton.OnCompleted(clip, "");
            StringAssert.Contains(MovieClipDebugTexts.Completed, events.lines[10]);
            StringAssert.Contains(MovieClipDebugTexts.PlaybackTag, events.lines[10]);
        }

        // The mouse over the row of a bone: scanned down the list, a bounded walk.
        static Vector2 OverRow(MovieClipDebugInfo info, int bone)
        {
            for (float y = 0; y < 400; y += 2)
            {
                Vector2 mouse = new Vector2(40, y);
                Pass(info, mouse);
                if (info.selectedBone == bone)
                    return mouse;
            }
            Assert.Fail("no row of bone " + bone);
            return Away;
        }

        static void Click(MovieClipDebugInfo info, Vector2 mouse)
        {
            CallOnGUI(info, EventType.Layout, mouse);
            CallOnGUI(info, EventType.MouseUp, mouse);
            Pass(info, mouse);
        }

        [Test]
        public void HoverSelectsAClickPinsAndTheNextClickAnywhereUnpins()
        {
            RuntimeMovieClip clip = Clip(Library(), typeof(MovieClipDebugInfo), typeof(MovieClipShowBonesDebug));
            MovieClipDebugInfo info = clip.GetComponent<MovieClipDebugInfo>();
            MovieClipShowBonesDebug bones = clip.GetComponent<MovieClipShowBonesDebug>();
            Assert.AreSame(bones, info.bonesDebug);
            Assert.AreSame(info, info.panel.info);
            Assert.AreEqual((HideFlags)61, info.panel.hideFlags);

            Pass(info, Away);
            Assert.AreEqual(-1, info.selectedBone, "nothing under the mouse after the first repaint");
            Assert.AreEqual(-1, bones.highlightedBone);
            Assert.IsFalse(info.pinned);
            Assert.Greater(info.listWidth, 0f);

            Vector2 row = OverRow(info, 1);
            Assert.AreEqual(1, bones.highlightedBone);
            Assert.IsFalse(info.pinned, "hovering alone does not pin");
            Pass(info, Away);
            Assert.AreEqual(-1, info.selectedBone);

            Click(info, row);
            Assert.IsTrue(info.pinned);
            Assert.AreEqual(1, info.selectedBone);
            Pass(info, Away);
            Assert.AreEqual(1, info.selectedBone, "a pinned bone stays when the mouse leaves");
            Pass(info, OverRow(info, 1) + new Vector2(0, 40));
            Assert.AreEqual(1, info.selectedBone, "nor does another row take it over");

            Click(info, Away);
            Assert.IsFalse(info.pinned);
            Assert.AreEqual(-1, info.selectedBone);
            Assert.IsFalse(info.clicked, "the click is spent at the repaint");
        }

        [Test]
        public void ABoneMissingFromTheNameTableShowsItsIndex()
        {
            MovieClipLibrary library = Library();
            RuntimeMovieClip clip = Clip(library, typeof(MovieClipDebugInfo));
            MovieClipDebugInfo info = clip.GetComponent<MovieClipDebugInfo>();
            library.skeletonData.armatures[0].boneIds.Remove("arm");
            Assert.AreEqual("root", MovieClipDebugInfo.BoneName(0, library.skeletonData.armatures[0].boneIds));
            Assert.AreEqual(string.Format(MovieClipDebugTexts.MissingBone, 1), MovieClipDebugInfo.BoneName(1, library.skeletonData.armatures[0].boneIds));
            Assert.DoesNotThrow(() => Pass(info, Away));
            info.selectedBone = 1;
            Assert.DoesNotThrow(() => Pass(info.panel, Away), "the panel names the bone the same way");
        }

        [Test]
        public void VisualNamesComeFromTheAtlasOrTellWhyNot()
        {
            MovieClipLibrary library = Library();
            RuntimeMovieClip clip = Clip(library);
            Slot slot = system.GetSlots(clip.skeletonId)[2];
            slot.displayIndex = 0;
            Assert.AreEqual(SequenceController.CellNames[2], MovieClipDebugInfo.VisualName(slot, system));
            slot.displayIndex = -1;
            Assert.AreEqual(MovieClipDebugTexts.NoVisual, MovieClipDebugInfo.VisualName(slot, system));
            slot.displayIndex = 0;
            library.atlas.regionIds = null;
            Assert.AreEqual(MovieClipDebugTexts.NoAtlasNames, MovieClipDebugInfo.VisualName(slot, system));
        }

        [TestCase(0f, 0f)]
        [TestCase(0.5f, 0.5f)]
        [TestCase(1f, 1f)]
        public void TheAlphaBarBlendsFromBlackToWhite(float alpha, float grey)
        {
            Color bar = MovieClipDebugInfo.AlphaGrey(new Color(0.2f, 0.4f, 0.6f, alpha));
            Assert.AreEqual(grey, bar.r, 1e-6f);
            Assert.AreEqual(grey, bar.g, 1e-6f);
            Assert.AreEqual(grey, bar.b, 1e-6f);
            Assert.AreEqual(1f, bar.a, 1e-6f);
        }

        [Test]
        public void HoveringASwatchShowsItsComponentsBelowIt()
        {
            RuntimeMovieClip clip = Clip(Library(), typeof(MovieClipDebugInfo));
            MovieClipDebugInfo info = clip.GetComponent<MovieClipDebugInfo>();
            Pass(info, Away);
            Color colour = new Color(0.25f, 0.5f, 0.75f, 0f);
            Engine.RunGUIPass(Owner, EventType.Repaint, new Vector2(105, 55), () => info.DrawColor(new Rect(100, 50, 300, 12), colour));
            Assert.IsTrue(info.showTooltip);
            Assert.AreEqual(string.Format(MovieClipDebugTexts.ColorTip, 0.25f, 0.5f, 0.75f, 0f), info.tooltipText);
            Assert.AreEqual(new Rect(100, 64, 200, 22), info.tooltipRect);
            info.showTooltip = false;
            Engine.RunGUIPass(Owner, EventType.Repaint, new Vector2(125, 55), () => info.DrawColor(new Rect(100, 50, 300, 12), colour));
            Assert.IsFalse(info.showTooltip, "past the 20-unit hover area");
        }

        struct Shape
        {
            public int kind;
            public Vector3 from, to;
            public float radius;
            public Color color;
        }

        static List<Shape> Shapes()
        {
            List<Shape> shapes = new List<Shape>();
            for (int i = 0; i < Engine.GizmoShapeCount(); i++)
            {
                Shape s;
                Assert.IsTrue(Engine.GizmoShape(i, out s.kind, out s.from, out s.to, out s.radius, out s.color));
                shapes.Add(s);
            }
            return shapes;
        }

        [Test]
        public void BoneGizmosAreSpheresAndParentLinesWithTheSelectedBoneGreen()
        {
            RuntimeMovieClip clip = Clip(Library(), typeof(MovieClipShowBonesDebug));
            MovieClipShowBonesDebug gizmos = clip.GetComponent<MovieClipShowBonesDebug>();
            clip.transform.position = new Vector3(1, 2, 3);
            Bone[] bones = system.GetBones(clip.skeletonId);
            gizmos.highlightedBone = 1;
            Engine.WatchGizmoShapes(true);
            try
            {
                gizmos.OnDrawGizmos();
                List<Shape> shapes = Shapes();
                Assert.AreEqual(5, shapes.Count, "three spheres, two lines");
                for (int i = 0; i < 3; i++)
                {
                    Assert.AreEqual(1, shapes[i].kind, "sphere " + i);
                    Assert.AreEqual(i == 1 ? 0.15f : 0.075f, shapes[i].radius, 1e-6f, "sphere " + i);
                    Assert.AreEqual(i == 1 ? Color.green : Color.red, shapes[i].color, "sphere " + i);
                    Vector3 expected = new Vector3(1 + bones[i].global.x / 100f, 2 - bones[i].global.y / 100f, 3);
                    Assert.AreEqual(expected, shapes[i].from, "sphere " + i);
                    Assert.AreEqual(expected, gizmos.positions[i]);
                }
                Assert.AreEqual(0, shapes[3].kind);
                Assert.AreEqual(Color.green, shapes[3].color, "the selected arm's line to the root");
                Assert.AreEqual(gizmos.positions[1], shapes[3].from);
                Assert.AreEqual(gizmos.positions[0], shapes[3].to);
                Assert.AreEqual(Color.blue, shapes[4].color, "the head's line to the arm");
                Assert.AreEqual(gizmos.positions[2], shapes[4].from);
                Assert.AreEqual(gizmos.positions[1], shapes[4].to);

                Engine.WatchGizmoShapes(true);
                gizmos.highlightedBone = -1;
                gizmos.OnDrawGizmos();
                foreach (Shape s in Shapes())
                    Assert.AreNotEqual(Color.green, s.color, "no bone selected, nothing green");
                Engine.WatchGizmoShapes(true);
                gizmos.enabled = false;
                gizmos.OnDrawGizmos();
                Assert.AreEqual(0, Engine.GizmoShapeCount(), "a disabled view draws nothing");
            }
            finally
            {
                Engine.WatchGizmoShapes(false);
            }
            Assert.AreEqual(Color.white, Gizmos.color, "scripts still read white");
        }

        // A clip run by a system of its own (a preview's, a test's) while another is the
        // published instance: its gizmos are its own bones, not the instance's skeleton of the
        // same id.
        [Test]
        public void BoneGizmosComeFromTheClipsOwnSystem()
        {
            RuntimeMovieClip clip = Clip(Library(), typeof(MovieClipShowBonesDebug));
            MovieClipShowBonesDebug gizmos = clip.GetComponent<MovieClipShowBonesDebug>();
            Bone[] bones = system.GetBones(clip.skeletonId);
            MovieClipSystem.instance = null;
            MovieClipSystem other = (MovieClipSystem)Engine.AddScriptComponent(Keep(Engine.CreateGameObject("other system")), typeof(MovieClipSystem));
            other.Setup();
            MovieClipSystem.instance = other;
            Engine.WatchGizmoShapes(true);
            try
            {
                gizmos.OnDrawGizmos();
                List<Shape> shapes = Shapes();
                Assert.AreEqual(5, shapes.Count, "three spheres, two lines");
                for (int i = 0; i < 3; i++)
                    Assert.AreEqual(new Vector3(bones[i].global.x / 100f, -bones[i].global.y / 100f, 0), shapes[i].from, "sphere " + i);
            }
            finally
            {
                Engine.WatchGizmoShapes(false);
            }
        }
    }
}

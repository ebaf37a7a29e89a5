using System;
using System.Collections.Generic;
using System.Text;
using NUnit.Framework;
using TolvarEngine.MovieClip;
using VuzerAroved;
// The movie clip's joint, not the physics joint of the engine API.
using Joint = TolvarEngine.MovieClip.Joint;

namespace TolvarEngineMovieClipTests
{
    // One result whatever the worker count: 300 frames of 200 heroes (each with a nested pet,
    // a coloured bone and frame actions) hash to the same joints, bones, slots, orders, flags
    // and uploaded vertices, and raise the same event sequence, for 0 to 7 workers.
    [TestFixture]
    public class DeterminismTests : SkeletonFixture
    {
        const int Skeletons = 200;
        const int Frames = 300;

        ulong hash;

        void Mix(uint value)
        {
            unchecked
            {
                hash ^= value;
                hash *= 1099511628211UL;
            }
        }

        [System.Runtime.InteropServices.StructLayout(System.Runtime.InteropServices.LayoutKind.Explicit)]
        struct Bits
        {
            [System.Runtime.InteropServices.FieldOffset(0)] public float f;
            [System.Runtime.InteropServices.FieldOffset(0)] public uint u;
        }

        void Mix(float value) { Mix(new Bits { f = value }.u); }

        void Mix(Transform2D t) { Mix(t.x); Mix(t.y); Mix(t.skewX); Mix(t.skewY); Mix(t.scaleX); Mix(t.scaleY); }

        void Mix(ColorTransform c)
        {
            Mix(c.offset.r); Mix(c.offset.g); Mix(c.offset.b); Mix(c.offset.a);
            Mix(c.multiplier.x); Mix(c.multiplier.y); Mix(c.multiplier.z); Mix(c.multiplier.w);
        }

        void MixSkeleton(ushort id)
        {
            Mix((uint)system.GetFlags(id));
            foreach (Joint j in system.GetJoints(id)) { Mix(j.transform); Mix(j.color); Mix(j.pivot.x); Mix(j.pivot.y); }
            foreach (Bone b in system.GetBones(id)) { Mix(b.global); }
            foreach (Slot s in system.GetSlots(id))
            {
                Mix(s.matrix.a); Mix(s.matrix.b); Mix(s.matrix.c); Mix(s.matrix.d); Mix(s.matrix.tx); Mix(s.matrix.ty);
                Mix(s.color); Mix((uint)s.zOrder); Mix((uint)s.displayIndex); Mix(s.vertexCount);
            }
            foreach (BoneFlag f in system.GetBoneFlags(id)) Mix((uint)f);
            foreach (ushort o in system.GetOrder(id)) Mix(o);
            if (!system.IsNested(id))
            {
                Vector3[] vertices = system.GetVisual(id).vertices;
                if (vertices != null)
                    foreach (Vector3 v in vertices) { Mix(v.x); Mix(v.y); }
            }
        }

        string Run(int workers, out ulong result)
        {
            NewSystem(workers);
            hash = 14695981039346656037UL;
            StringBuilder events = new StringBuilder();
            MovieClipLibrary library = HeroLibrary();
            List<MovieClipSkeleton> heroes = new List<MovieClipSkeleton>();
            for (int i = 0; i < Skeletons; i++)
            {
                MovieClipSkeleton hero = Create(library);
                heroes.Add(hero);
                foreach (MovieClipSkeleton c in new[] { hero, system.GetMovieClip(hero.children[0]) })
                {
                    c.Started += s => events.Append(s.skeletonId).Append(" started\n");
                    c.Completed += s => events.Append(s.skeletonId).Append(" completed\n");
                    c.LoopCompleted += s => events.Append(s.skeletonId).Append(" loop\n");
                    c.FrameEvent += (s, n) => events.Append(s.skeletonId).Append(' ').Append(n).Append('\n');
                }
                hero.GotoAndPlay((byte)(i % 2), i % 3 == 0 ? 0.2f : 0, -1, (short)(i % 4));
                if (i % 5 == 1)
                    hero.timeScale = -0.75f;
                else if (i % 5 == 2)
                    hero.timeScale = 1.5f;
            }
            for (int frame = 0; frame < Frames; frame++)
            {
                system.FrameUpdate(1 / 30f);
                for (ushort id = 0; id < system.SkeletonCount; id++)
                    if (system.GetMovieClip(id) != null)
                        MixSkeleton(id);
            }
            Assert.AreEqual(0, system.failuresLogged);
            Assert.AreEqual(workers, system.WorkerCount);
            result = hash;
            return events.ToString();
        }

        [Test]
        public void EveryWorkerCountGivesTheSameFramesAndEvents()
        {
            ulong expected;
            string expectedEvents = Run(0, out expected);
            StringAssert.Contains(" step\n", expectedEvents);
            StringAssert.Contains(" loop\n", expectedEvents);
            StringAssert.Contains(" completed\n", expectedEvents);
            for (int workers = 1; workers <= 7; workers++)
            {
                ulong actual;
                string actualEvents = Run(workers, out actual);
                Assert.AreEqual(expected, actual, "state hash with " + workers + " workers");
                Assert.AreEqual(expectedEvents, actualEvents, "events with " + workers + " workers");
            }
        }

        // A machine of many cores: more workers than a single wait can hold (64 handles).
        [TestCase(65)]
        [TestCase(70)]
        public void ManyWorkersGiveTheSameFramesAndEvents(int workers)
        {
            ulong expected;
            string expectedEvents = Run(0, out expected);
            ulong actual;
            string actualEvents = Run(workers, out actual);
            Assert.AreEqual(expected, actual, "state hash with " + workers + " workers");
            Assert.AreEqual(expectedEvents, actualEvents, "events with " + workers + " workers");
        }
    }
}

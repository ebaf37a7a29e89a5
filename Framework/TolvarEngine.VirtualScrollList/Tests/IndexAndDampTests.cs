using System.Collections.Generic;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;

namespace TolvarEngineVirtualScrollListTests
{
    // The small types every list part shares: index windows, circular runs, layout records and
    // the closed-form glides.
    [TestFixture]
    public class IndexAndDampTests
    {
        // count, display count, centre (-1: none set) -> Begin, End.
        [TestCase(5, 10, -1, 0, 5)]
        [TestCase(15, 10, 14, 5, 15)]
        [TestCase(100, 10, 3, 0, 10)]
        [TestCase(100, 10, 50, 45, 55)]
        [TestCase(100, 10, 99, 90, 100)]
        [TestCase(11, 10, 6, 1, 11)]
        public void TheWindowStaysInsideTheList(int count, int display, int mid, int begin, int end)
        {
            VirtualScrollIndexBounds window = new VirtualScrollIndexBounds(display);
            window.SetMaxEnd(count);
            if (mid >= 0)
                window.SetMid(mid);
            Assert.AreEqual(begin, window.Begin, "Begin");
            Assert.AreEqual(end, window.End, "End");
            Assert.AreEqual(System.Math.Min(count, display), window.MaxCount);
            Assert.IsTrue(window.NeedUpdate);
        }

        [Test]
        public void AShortListKeepsTheWholeDisplayCountAndARepeatedCountChangesNothing()
        {
            VirtualScrollIndexBounds window = new VirtualScrollIndexBounds(10);
            window.SetMaxEnd(5);
            Assert.IsTrue(window.Contains(7), "a list of 5 with a display count of 10 still contains 7");
            Assert.IsFalse(window.Contains(10));
            window.Updated();
            window.SetMaxEnd(5);
            Assert.IsFalse(window.NeedUpdate, "the count already stored leaves NeedUpdate as it was");
            window.SetMid(2);
            Assert.IsTrue(window.MidIndexChanged);
            window.Updated();
            Assert.AreEqual(2, window.PreviousMid);
            Assert.IsFalse(window.MidIndexChanged);
        }

        static int[] Run(VirtualScrollListIndex run)
        {
            List<int> seen = new List<int>();
            foreach (int i in run)
            {
                seen.Add(i);
                Assert.Less(seen.Count, 100, "the run ends");
            }
            return seen.ToArray();
        }

        [Test]
        public void ACircularRunWrapsOnceAndIndexesBothWays()
        {
            VirtualScrollListIndex run = new VirtualScrollListIndex(4, 3);
            Assert.AreEqual(new[] { 3, 4, 0, 1, 2 }, Run(run));
            run.Reset();
            Assert.AreEqual(new[] { 3, 4, 0, 1, 2 }, Run(run), "Reset starts the run again");
            Assert.AreEqual(5, run.Count);
            // The indexer counts from the start: 0 is the start, -1 the index before it.
            Assert.AreEqual(new[] { 3, 4, 0, 1, 2, 2, 1 }, new[] { run[0], run[1], run[2], run[3], run[4], run[-1], run[-2] });
            run.New(-5, 2, 0);
            Assert.AreEqual(0, run.Min, "New clamps to 0");
            Assert.AreEqual(new[] { 0, 1, 2 }, Run(run));
        }

        [Test]
        public void ALayoutRecordRaisesOnlyRealChanges()
        {
            VirtualScrollItemMetaData record = new VirtualScrollItemMetaData();
            VirtualScrollEntry entry = new VirtualScrollEntry(null, "payload");
            List<string> seen = new List<string>();
            record.StateChanged += r => seen.Add("state " + r.State);
            record.SizeChanged += i => seen.Add("size " + i);
            record.OnTargetSet += r => seen.Add("target");
            record.Init(100f, 40f, entry, 3);
            record.ChangeState(0);
            record.ChangeState(1);
            record.ChangeState(1);
            record.SetTarget(null);
            record.SetPosition(10f, -20f);
            Assert.AreEqual(new[] { "size 3", "state 1" }, seen.ToArray());
            Assert.AreEqual(new[] { -40f, 60f, 0f, -40f }, new[] { record.Left, record.Right, record.Top, record.Bottom });
            Assert.AreEqual("payload", record.Data);
            record.Destroy();
            record.ChangeState(0);
            Assert.AreEqual("state 0", seen[seen.Count - 1], "Destroy keeps the StateChanged subscribers");
            Assert.IsNull(record.Entry);
        }

        // Start (200, 500) from 0: the end is 20; at 0.1 s 200·0.1 − 500·0.01 = 15; at 0.2 s the
        // displacement is 20 and still rising; at 0.21 s it falls, so the glide ends on 20.
        [TestCase(0.1f, false, 15f)]
        [TestCase(0.2f, false, 20f)]
        [TestCase(0.21f, true, 20f)]
        public void AGlideDeceleratesToItsEnd(float time, bool finished, float expected)
        {
            DampFloat glide = DampFloat.Start(200f, 500f, 0f, 0f);
            float position;
            bool done = false;
            foreach (float t in new[] { 0.1f, 0.2f, 0.21f })
            {
                if (t > time)
                    break;
                done = glide.Update(t, out position);
                if (t == time)
                {
                    Assert.AreEqual(finished, done);
                    Assert.AreEqual(expected, position, 1e-4f);
                }
            }
            Assert.AreEqual(finished, done);
        }

        [Test]
        public void GlideEdges()
        {
            Assert.AreEqual(-10f, DampFloat.Start(-200f, 500f, 0f, 10f).EndPositionValue, 1e-4f, "the deceleration's sign follows the velocity");
            Assert.IsNull(DampFloat.StartWithEndPosition(0.0005f, 0f, 0f, 5f));
            Assert.IsNull(DampVector2.Start(new Vector2(0.0006f, 0.0007f), 0f, Vector2.zero, Vector2.one), "magnitude below 0.001");
            float position;
            DampFloat still = DampFloat.StartWithEndPosition(50f, 0f, 7f, 7f);
            Assert.IsTrue(still.Update(0.1f, out position), "an end equal to the start finishes at once");
            Assert.AreEqual(7f, position);

            DampVector2 both = DampVector2.Start(new Vector2(100f, 200f), new Vector2(500f, 500f), 0f, Vector2.zero);
            Vector2 q;
            Assert.IsFalse(both.Update(0.1f, out q));
            // x (end 5, apex at 0.1 s) has passed its apex: it reports its end once, then 0.
            Assert.IsFalse(both.Update(0.15f, out q));
            Assert.AreEqual(5f, q.x, 1e-4f);
            Assert.IsFalse(both.Update(0.16f, out q));
            Assert.AreEqual(0f, q.x, "a finished axis reports 0");
            Assert.Greater(q.y, 0f);
            Assert.IsTrue(both.Update(0.5f, out q));
            Assert.AreEqual(20f, q.y, 1e-4f);
        }
    }
}

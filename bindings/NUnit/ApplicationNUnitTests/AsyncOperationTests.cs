using System;
using NUnit.Framework;
using DerudTesting;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;

namespace DerudTests.ApplicationApi
{
    // The script side of engine operations: a zero pointer, and releases from the finaliser thread.
    [TestFixture]
    public class AsyncOperationTests
    {
        static void CollectEverything()
        {
            GC.Collect();
            GC.WaitForPendingFinalizers();
            GC.Collect();
        }

        [Test]
        public void OperationWithoutANativeOperationRaisesGetRefAndFinalisesQuietly()
        {
            AsyncOperation empty = new AsyncOperation();
            NullReferenceException raised = NAssert.Throws<NullReferenceException>(() => { bool done = empty.isDone; });
            NAssert.AreEqual("GetRef", raised.Message);
            empty = null;
            // The finaliser's release of a zero pointer does nothing (a raise there would end the
            // process): the run goes on.
            CollectEverything();
            NAssert.IsTrue(Resources.LoadAsync("nothing/here").isDone);
        }

        [Test]
        public void FinaliserReleaseIsAppliedOnTheMainThread()
        {
            // The collector scans stacks conservatively, so not every dropped request need be
            // finalised; with many, some are.
            MakeAndDropRequests(50);
            CollectEverything();
            NAssert.Greater(Engine.PendingOperationReleaseCount(), 0, "queued by the finaliser thread");
            Resources.LoadAsync("nothing/here");
            NAssert.AreEqual(0, Engine.PendingOperationReleaseCount(), "applied by the next operation call");
        }

        // In a method of its own, so that no local of the caller keeps the requests alive.
        static void MakeAndDropRequests(int count)
        {
            for (int i = 0; i < count; i++)
                Resources.LoadAsync("nothing/here");
        }
    }
}

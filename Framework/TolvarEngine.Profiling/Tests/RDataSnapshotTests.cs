using System.IO;
using System.Linq;
using DerudTesting;
using LoggingFramework;
using NUnit.Framework;
using TolvarEngine;

namespace TolvarEngineProfilingTests
{
    [TestFixture]
    public class RDataSnapshotTests
    {
        [Test]
        public void TheMonitorTakesTheCacheAtOnceOrAtTheFirstRead()
        {
            RData reference = new RData("monitor-guid");
            RDataDictionary.AddToCache(reference);
            try
            {
                RDataSnapshot now = MemoryMonitor.GetRDataSnapshot(SnapshotFlags.ItemDetails, false);
                RDataSnapshot later = MemoryMonitor.GetRDataSnapshot(SnapshotFlags.ItemDetails | SnapshotFlags.Summary, true);
                Assert.IsTrue(now.Initialized);
                Assert.IsFalse(later.Initialized);
                Assert.AreEqual(SnapshotFlags.ItemDetails | SnapshotFlags.Summary, later.Flags);
                RDataDictionary.AddToCache(reference);
                Assert.AreEqual(1, now.RDataDetails.Single(d => d.GUID == "monitor-guid").Count, "taken before the second use");
                Assert.AreEqual(2, later.RDataDetails.Single(d => d.GUID == "monitor-guid").Count, "taken at its first read");
                Assert.AreEqual(now.RefCountTotal + 1, later.RefCountTotal);
                Assert.IsTrue(later.Initialized);
            }
            finally
            {
                RDataDictionary.DisposeCache(reference);
                RDataDictionary.DisposeCache(reference);
            }
        }

        [Test]
        public void TheCacheIsCountedAndMeasuredOnlyWhenAsked()
        {
            RData held = new RData("snapshot-guid-held");
            RData loading = new RData("snapshot-guid-loading");
            RDataDictionary.AddToCache(held);
            RDataDictionary.AddToCache(held);
            RDataDictionary.AddToCache(loading);
            VuzerAroved.TextAsset asset = Engine.CreateTextAsset("held", new byte[4]);
            RDataDictionary.UpdateCacheInstance(held, asset);
            try
            {
                RDataSnapshot deferred = new RDataSnapshot(SnapshotFlags.ItemDetails);
                RDataSnapshot counted = new RDataSnapshot(SnapshotFlags.ItemDetails);
                Assert.IsFalse(deferred.Initialized);
                int before = counted.RefCountTotal;
                RDataDictionary.AddToCache(loading);
                Assert.AreEqual(before, counted.RefCountTotal, "taken once");
                Assert.AreEqual(before + 1, deferred.RefCountTotal, "taken at its first read");
                RDataDetails heldDetails = deferred.RDataDetails.Single(d => d.GUID == "snapshot-guid-held");
                Assert.AreEqual(2, heldDetails.Count);
                Assert.IsTrue(heldDetails.Loaded);
                Assert.IsFalse(heldDetails.Memory.HasValue, "nothing measured without Summary or ItemMemory");
                Assert.IsFalse(deferred.RDataDetails.Single(d => d.GUID == "snapshot-guid-loading").Loaded);
                Assert.AreEqual(0, deferred.TotalRDataMemory);

                RDataSnapshot measured = new RDataSnapshot(SnapshotFlags.Summary | SnapshotFlags.ItemDetails | SnapshotFlags.ItemMemory);
                Assert.AreEqual(0, measured.RDataDetails.Single(d => d.GUID == "snapshot-guid-loading").Memory, "a null asset measures 0");
                StringWriter writer = new StringWriter();
                new RDataSnapshotCsvRenderer().RenderObject(new RendererMap(), measured, writer);
                string[] lines = writer.ToString().Replace("\r\n", "\n").Split('\n');
                Assert.AreEqual("Snapshot Summary, ItemDetails, ItemMemory", lines[0]);
                Assert.AreEqual("RefCountTotal;" + measured.RefCountTotal, lines[1]);
                Assert.AreEqual("TotalRDataMemory;" + measured.TotalRDataMemory, lines[2]);
                Assert.AreEqual("", lines[3]);
                Assert.AreEqual("Type;Name;Path;Count;Memory;Loaded", lines[4]);
                Assert.IsFalse(writer.ToString().Contains("snapshot-guid"), "GUIDs are never written");
            }
            finally
            {
                RDataDictionary.DisposeCache(held);
                RDataDictionary.DisposeCache(held);
                RDataDictionary.DisposeCache(loading);
                RDataDictionary.DisposeCache(loading);
                Engine.DestroyImmediate(asset.GetInstanceID());
            }
        }
    }
}

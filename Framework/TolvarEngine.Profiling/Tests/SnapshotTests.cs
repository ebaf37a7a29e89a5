using System;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using DerudTesting;
using LoggingFramework;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;

namespace TolvarEngineProfilingTests
{
    // Components only this suite makes, so the engine's lists hold exactly the test's objects.
    public class Probe : RezuZarozuzer { }
    public class OtherProbe : RezuZarozuzer { }

    [TestFixture]
    public class SnapshotTests
    {
        readonly List<GameObject> made = new List<GameObject>();
        static readonly List<Type> Both = new List<Type> { typeof(Probe), typeof(OtherProbe) };
        const SnapshotFlags Details = SnapshotFlags.ItemDetails | SnapshotFlags.ItemMemory;

        Component Make(string name, Type type)
        {
            GameObject gameObject = Engine.CreateGameObject(name);
            made.Add(gameObject);
            return Engine.AddScriptComponent(gameObject, type);
        }

        [TearDown]
        public void Destroy()
        {
            foreach (GameObject gameObject in made)
            {
                if (gameObject != null)
                    Engine.DestroyImmediate(gameObject.GetInstanceID());
            }
            made.Clear();
        }

        [Test]
        public void ADeferredSnapshotIsTakenAtItsFirstReadAndOnlyOnce()
        {
            MemorySnapshot snapshot = MemoryMonitor.GetMemorySnapshot(new List<Type> { typeof(Probe) }, Details, true);
            Make("before read", typeof(Probe));
            Assert.IsFalse(snapshot.Initialized);
            Assert.AreEqual(1, snapshot.ClassDetails.Single().Count, "taken at the read, after the object was made");
            Make("after read", typeof(Probe));
            Assert.AreEqual(1, snapshot.ClassDetails.Single().Count);
            Assert.AreEqual(2, MemoryMonitor.GetMemorySnapshot(new List<Type> { typeof(Probe) }, Details, false).ClassDetails.Single().Count, "an immediate snapshot sees both");
        }

        [Test]
        public void TheDifferenceListsOnlyNewObjectsTellingSameNamesApartById()
        {
            Make("twin", typeof(Probe));
            Make("other", typeof(OtherProbe));
            MemorySnapshot before = MemoryMonitor.GetMemorySnapshot(new List<Type>(Both), Details | SnapshotFlags.Summary, false);
            Component twin = Make("twin", typeof(Probe));
            MemorySnapshot after = MemoryMonitor.GetMemorySnapshot(new List<Type> { typeof(OtherProbe), typeof(Probe) }, Details | SnapshotFlags.Summary, false);
            MemorySnapshot difference = after - before;
            Assert.AreEqual(Details | SnapshotFlags.Summary | SnapshotFlags.Difference, difference.Flags);
            ClassDetails gained = difference.ClassDetails.Single();
            Assert.AreEqual(typeof(Probe), gained.Type);
            Assert.AreEqual(1, gained.Count);
            Assert.AreEqual(twin.GetInstanceID(), gained.Instances.Single().InstanceId);
            Assert.AreEqual("twin", gained.Instances.Single().Name);
            Assert.AreEqual(0, gained.Memory, "profiler sizes are 0 here");
            Assert.IsTrue(difference.MonoUsedSize.HasValue);
        }

        [Test]
        public void MismatchedFlagsOrTypesOrAnUntakenSecondGiveAnEmptyTakenSnapshot()
        {
            MemorySnapshot a = MemoryMonitor.GetMemorySnapshot(new List<Type>(Both), Details, false);
            foreach (MemorySnapshot b in new[]
            {
                MemoryMonitor.GetMemorySnapshot(new List<Type>(Both), SnapshotFlags.ItemDetails, false),
                MemoryMonitor.GetMemorySnapshot(new List<Type> { typeof(Probe), typeof(GameObject) }, Details, false),
                MemoryMonitor.GetMemorySnapshot(new List<Type>(Both), Details, true),
            })
            {
                MemorySnapshot difference = a - b;
                Assert.IsTrue(difference.Initialized);
                Assert.AreEqual(0, difference.ClassDetails.Count);
                Assert.AreEqual((SnapshotFlags)0, difference.Flags);
                Assert.AreEqual(0, difference.Types.Count);
            }
        }

        [Test]
        public void WithoutItemMemoryNothingIsMeasured()
        {
            Make("p", typeof(Probe));
            MemorySnapshot snapshot = MemoryMonitor.GetMemorySnapshot(new List<Type> { typeof(Probe) }, SnapshotFlags.ItemDetails, false);
            ClassDetails record = snapshot.ClassDetails.Single();
            Assert.IsFalse(record.Memory.HasValue);
            Assert.IsFalse(record.Instances.Single().Memory.HasValue);
            Assert.IsNull(MemoryMonitor.GetMemorySnapshot(new List<Type> { typeof(Probe) }, SnapshotFlags.ItemMemory, false).ClassDetails.Single().Instances, "memory alone lists nothing");
            Assert.IsFalse(snapshot.MonoHeapSize.HasValue);
        }

        [TestCase(3, 4, false, false)]
        [TestCase(3, 1, true, true)]
        [TestCase(6, 3, false, true)]
        public void FlagTests(int flags, int wanted, bool all, bool one)
        {
            Assert.AreEqual(all, ((SnapshotFlags)flags).HasAllFlags((SnapshotFlags)wanted));
            Assert.AreEqual(one, ((SnapshotFlags)flags).HasOneFlag((SnapshotFlags)wanted));
        }

        [Test]
        public void SameTypesIgnoresOrder()
        {
            Assert.IsTrue(MemorySnapshot.SameTypes(new[] { typeof(int), typeof(string) }, new[] { typeof(string), typeof(int) }));
            Assert.IsFalse(MemorySnapshot.SameTypes(new[] { typeof(int) }, new[] { typeof(int), typeof(string) }));
            Assert.IsFalse(MemorySnapshot.SameTypes(new[] { typeof(int) }, new[] { typeof(long) }));
        }

        static string Table(MemorySnapshot snapshot)
        {
            StringWriter writer = new StringWriter();
            new MemorySnapshotCsvRenderer().RenderObject(new RendererMap(), snapshot, writer);
            return writer.ToString().Replace("\r\n", "\n");
        }

        [Test]
        public void TablesMatchTheirFixtures()
        {
            Component first = Make("first", typeof(Probe));
            Component second = Make("second", typeof(OtherProbe));
            MemorySnapshot withMemory = MemoryMonitor.GetMemorySnapshot(new List<Type>(Both), Details, false);
            string expected =
                "Snapshot ItemDetails, ItemMemory\n" +
                "Type;Count;Memory\n" +
                "TolvarEngineProfilingTests.Probe;1;0\n" +
                "TolvarEngineProfilingTests.OtherProbe;1;0\n" +
                "\n" +
                "Class;Type;Name;InstanceId;Memory\n" +
                "TolvarEngineProfilingTests.Probe;TolvarEngineProfilingTests.Probe;first;" + first.GetInstanceID() + ";0\n" +
                "TolvarEngineProfilingTests.OtherProbe;TolvarEngineProfilingTests.OtherProbe;second;" + second.GetInstanceID() + ";0\n";
            Assert.AreEqual(expected, Table(withMemory));
            MemorySnapshot plain = MemoryMonitor.GetMemorySnapshot(new List<Type> { typeof(Probe) }, SnapshotFlags.ItemDetails, false);
            Assert.AreEqual(
                "Snapshot ItemDetails\n" +
                "Type;Count\n" +
                "TolvarEngineProfilingTests.Probe;1\n" +
                "\n" +
                "Class;Type;Name;InstanceId\n" +
                "TolvarEngineProfilingTests.Probe;TolvarEngineProfilingTests.Probe;first;" + first.GetInstanceID() + "\n", Table(plain));
        }

        // A line per class, then a line per object it lists; the only blank line ends the summary.
        [Test]
        public void TheTextFormHasALinePerClassAndObjectAndABlankOnlyAfterTheSummary()
        {
            Component first = Make("first", typeof(Probe));
            Component second = Make("second", typeof(OtherProbe));
            MemorySnapshot listed = MemoryMonitor.GetMemorySnapshot(new List<Type>(Both), Details, false);
            Assert.AreEqual(
                "Snapshot ItemDetails, ItemMemory\n" +
                "TolvarEngineProfilingTests.Probe: 1 objects, 0 bytes\n" +
                "    TolvarEngineProfilingTests.Probe \"first\" id " + first.GetInstanceID() + ": 0 bytes\n" +
                "TolvarEngineProfilingTests.OtherProbe: 1 objects, 0 bytes\n" +
                "    TolvarEngineProfilingTests.OtherProbe \"second\" id " + second.GetInstanceID() + ": 0 bytes\n",
                listed.ToString().Replace("\r\n", "\n"));
            MemorySnapshot counted = MemoryMonitor.GetMemorySnapshot(new List<Type>(Both), SnapshotFlags.Summary, false);
            Assert.AreEqual(
                "Snapshot Summary\n" +
                "Managed heap used: " + counted.MonoUsedSize + "\n" +
                "Managed heap total: " + counted.MonoHeapSize + "\n" +
                "\n" +
                "TolvarEngineProfilingTests.Probe: 1 objects\n" +
                "TolvarEngineProfilingTests.OtherProbe: 1 objects\n",
                counted.ToString().Replace("\r\n", "\n"));
        }

        [Test]
        public void TheRendererTakesExactlyItsSnapshotClass()
        {
            MemorySnapshotCsvRenderer renderer = new MemorySnapshotCsvRenderer();
            Assert.IsTrue(renderer.ValidateRenderedType(new MemorySnapshot()));
            Assert.IsFalse(renderer.ValidateRenderedType(new DerivedSnapshot()));
            Assert.IsFalse(renderer.ValidateRenderedType("text"));
        }

        class DerivedSnapshot : MemorySnapshot { }

        [Test]
        public void TextFormsAndCopies()
        {
            ObjectDetails item = new ObjectDetails { Type = typeof(Probe), Name = "n", InstanceId = -4, Memory = 12 };
            Assert.AreEqual(string.Format(SnapshotTexts.ObjectWithMemory, typeof(Probe), "n", -4, 12), item.ToString());
            item.Memory = null;
            Assert.AreEqual(string.Format(SnapshotTexts.ObjectWithoutMemory, typeof(Probe), "n", -4), item.ToString());
            Assert.Throws<NullReferenceException>(() => new ClassDetails(new ClassDetails { Type = typeof(Probe) }));
            ClassDetails withList = new ClassDetails { Type = typeof(Probe), Count = 1, _Instances = new List<ObjectDetails> { item } };
            ClassDetails copy = new ClassDetails(withList);
            Assert.AreNotSame(withList.Instances[0], copy.Instances[0]);
            Assert.AreEqual(-4, copy.Instances[0].InstanceId);
        }
    }
}

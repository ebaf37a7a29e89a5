using System;
using System.Collections.Generic;
using System.Linq;
using DerudTesting;
using NUnit.Framework;
using TolvarTools;

namespace TolvarToolsTests
{
    // The marked classes CurrentDevice finds in this assembly. Declaration order is walk order.
    [Implementation]
    public class StorageFirst : IStorageCheck
    {
        public long GetFreeSpace() { return 5000000000L; }
        public bool HasFreeSpace(int bytes) { return GetFreeSpace() > bytes; }
    }

    [Implementation]
    public class StorageSecond : IStorageCheck
    {
        public long GetFreeSpace() { return 1; }
        public bool HasFreeSpace(int bytes) { return false; }
    }

    public class StorageUnmarked : IStorageCheck
    {
        public long GetFreeSpace() { return 2; }
        public bool HasFreeSpace(int bytes) { return false; }
    }

    [Implementation]
    public class MarkedNeither
    {
    }

    // Implements both: it may only ever be the storage check.
    [Implementation]
    public class BothServices : IStorageCheck, ICloudBackup
    {
        public long GetFreeSpace() { return 3; }
        public bool HasFreeSpace(int bytes) { return false; }
        public void ResetNoBackupFlag(string path) { }
        public void SetNoBackupFlag(string path) { }
    }

    [Implementation]
    public class RecordingBackup : ICloudBackup
    {
        public static readonly List<string> Calls = new List<string>();
        public void ResetNoBackupFlag(string path) { Calls.Add("reset " + path); }
        public void SetNoBackupFlag(string path) { Calls.Add("set " + path); }
    }

    // Marked only through its base: the inherited marker counts.
    [Implementation]
    public abstract class MarkedBase
    {
    }

    public class BackupThroughBase : MarkedBase, ICloudBackup
    {
        public void ResetNoBackupFlag(string path) { }
        public void SetNoBackupFlag(string path) { }
    }

    // Never discovered (no marker); handed to the helper directly.
    public class StorageWithoutDefaultConstructor : IStorageCheck
    {
        public StorageWithoutDefaultConstructor(int unused) { }
        public long GetFreeSpace() { return 0; }
        public bool HasFreeSpace(int bytes) { return false; }
    }

    public class StorageWhoseConstructorFails : IStorageCheck
    {
        public StorageWhoseConstructorFails() { throw new NotSupportedException("no storage here"); }
        public long GetFreeSpace() { return 0; }
        public bool HasFreeSpace(int bytes) { return false; }
    }

    [TestFixture]
    public class DeviceTests
    {
        static string[] discoveryWarnings;

        // Discovery runs once per process, on the first touch: capture what it logs then.
        [TestFixtureSetUp]
        public void DiscoverOnce()
        {
            Engine.BeginLogCapture();
            try
            {
                CurrentDevice.Init();
            }
            finally
            {
                Engine.EndLogCapture();
            }
            discoveryWarnings = Enumerable.Range(0, Engine.LogEntryCount())
                .Where(i => Engine.LogEntryType(i) == (int)VuzerAroved.LogType.Warning)
                .Select(i => Engine.LogEntryMessage(i)).ToArray();
        }

        [Test]
        public void TheFirstMarkedClassOfEachInterfaceIsInstalledAndEachLaterOneWarnedAbout()
        {
            Assert.AreEqual(5000000000L, CurrentDevice.GetStorageFreeSpace());
            // StorageSecond and BothServices come later (storage); BackupThroughBase after
            // RecordingBackup (backup). Each warning names the interface, the winner, the loser.
            string[] expected =
            {
                string.Format(TolvarToolsTexts.DeviceImplementationDuplicate, typeof(IStorageCheck).FullName, typeof(StorageFirst).FullName, typeof(StorageSecond).FullName),
                string.Format(TolvarToolsTexts.DeviceImplementationDuplicate, typeof(IStorageCheck).FullName, typeof(StorageFirst).FullName, typeof(BothServices).FullName),
                string.Format(TolvarToolsTexts.DeviceImplementationDuplicate, typeof(ICloudBackup).FullName, typeof(RecordingBackup).FullName, typeof(BackupThroughBase).FullName),
            };
            CollectionAssert.AreEquivalent(expected, discoveryWarnings);
        }

        [Test]
        public void TheForwardersReachTheInstalledServices()
        {
            Assert.IsTrue(CurrentDevice.HasStorageFreeSpace(int.MaxValue), "64-bit free space above any 32-bit count");
            RecordingBackup.Calls.Clear();
            CurrentDevice.SetNoCloudBackupFlag("a.save");
            CurrentDevice.ResetNoCloudBackupFlag("b.save");
            Assert.AreEqual(new[] { "set a.save", "reset b.save" }, RecordingBackup.Calls.ToArray());
            Assert.AreEqual(Environment.MachineName, CurrentDevice.GetMachineName());
        }

        [Test]
        public void InitAnswersTrueAndNeverWalksAgain()
        {
            Engine.BeginLogCapture();
            try
            {
                Assert.IsTrue(CurrentDevice.Init());
                Assert.IsTrue(CurrentDevice.Init());
            }
            finally
            {
                Engine.EndLogCapture();
            }
            Assert.AreEqual(0, Engine.LogEntryCount(), "a second walk would warn about the duplicates again");
        }

        [Test]
        public void OnlyAssembliesThatReferenceTheServicesAreWalked()
        {
            List<System.Reflection.Assembly> walked = CurrentDevice.CandidateAssemblies();
            CollectionAssert.Contains(walked, typeof(CurrentDevice).Assembly);
            CollectionAssert.Contains(walked, typeof(DeviceTests).Assembly);
            CollectionAssert.DoesNotContain(walked, typeof(object).Assembly);
            CollectionAssert.DoesNotContain(walked, typeof(VuzerAroved.Object).Assembly);
        }

        [TestCase(typeof(StorageFirst), true)]
        [TestCase(typeof(StorageUnmarked), false)]
        [TestCase(typeof(MarkedNeither), false)]
        [TestCase(typeof(BothServices), true)]
        [TestCase(typeof(RecordingBackup), false)]
        [TestCase(null, false)]
        public void ACandidateImplementsTheInterfaceAndCarriesTheMarker(Type type, bool valid)
        {
            Assert.AreEqual(valid, CurrentDevice.IsValidImplementationClass<IStorageCheck>(type));
        }

        [Test]
        public void AnInheritedMarkerCounts()
        {
            Assert.IsTrue(CurrentDevice.IsValidImplementationClass<ICloudBackup>(typeof(BackupThroughBase)));
            Assert.AreEqual(1, CurrentDevice.GetCustomAttributes<ImplementationAttribute>(typeof(BackupThroughBase), true).Length);
            Assert.AreEqual(0, CurrentDevice.GetCustomAttributes<ImplementationAttribute>(typeof(BackupThroughBase), false).Length);
        }

        [Test]
        public void AClassThatCannotBeConstructedFailsNamingIt()
        {
            IStorageCheck slot = null;
            InvalidOperationException e = Assert.Throws<InvalidOperationException>(
                () => CurrentDevice.InstanciateImplementation(typeof(StorageWithoutDefaultConstructor), ref slot));
            StringAssert.Contains(typeof(StorageWithoutDefaultConstructor).FullName, e.Message);
            Assert.IsNull(slot);
            e = Assert.Throws<InvalidOperationException>(
                () => CurrentDevice.InstanciateImplementation(typeof(StorageWhoseConstructorFails), ref slot));
            StringAssert.Contains(typeof(StorageWhoseConstructorFails).FullName, e.Message);
            Assert.IsInstanceOf<NotSupportedException>(e.InnerException);
            Assert.IsNull(slot);
        }

        [Test]
        public void AFilledSlotIsKept()
        {
            IStorageCheck slot = new StorageSecond();
            IStorageCheck before = slot;
            Engine.BeginLogCapture();
            try
            {
                CurrentDevice.InstanciateImplementation(typeof(StorageFirst), ref slot);
            }
            finally
            {
                Engine.EndLogCapture();
            }
            Assert.AreSame(before, slot);
            Assert.AreEqual(1, Engine.LogEntryCount());
        }

        [TestCase(typeof(IStorageCheck))]
        [TestCase(typeof(ICloudBackup))]
        public void AMissingServiceRaisesNamingItsInterface(Type service)
        {
            InvalidOperationException e = service == typeof(IStorageCheck)
                ? Assert.Throws<InvalidOperationException>(() => CurrentDevice.Require<IStorageCheck>(null))
                : Assert.Throws<InvalidOperationException>(() => CurrentDevice.Require<ICloudBackup>(null));
            StringAssert.Contains(service.FullName, e.Message);
        }
    }
}

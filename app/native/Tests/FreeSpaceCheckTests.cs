using System.Collections.Generic;
using App;
using AppNative;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using TolvarTools;

namespace AppNativeTests
{
    [TestFixture]
    public class FreeSpaceCheckTests
    {
        readonly List<ulong> heard = new List<ulong>();
        string diskFull;

        void Heard(ulong bytes) { heard.Add(bytes); }

        [SetUp]
        public void Listen()
        {
            diskFull = EBroadcastMessage.DiskFull.ToString();
            heard.Clear();
            Messenger.AddListener<ulong>(diskFull, Heard);
        }

        [TearDown]
        public void StopListening()
        {
            Messenger.RemoveListener<ulong>(diskFull, Heard);
            Engine.UseDocumentsDiskSpace();
        }

        [Test]
        public void TheDiskFullMessageIsSeven() { Assert.AreEqual(7, (int)EBroadcastMessage.DiskFull); }

        // The broadcast carries the threshold, not the free count.
        [Test]
        public void ThresholdPassesAndOneByteLessBroadcastsTheThreshold()
        {
            Engine.SetFreeDiskSpace(20971520);
            Assert.IsTrue(DeviceManager.CheckFreeSpace());
            CollectionAssert.IsEmpty(heard);
            Engine.SetFreeDiskSpace(20971519);
            Assert.IsFalse(DeviceManager.CheckFreeSpace());
            CollectionAssert.AreEqual(new ulong[] { 20971520 }, heard);
        }

        [Test]
        public void EveryFailingCallBroadcastsAgain()
        {
            Engine.SetFreeDiskSpace(0);
            Assert.IsFalse(DeviceManager.CheckFreeSpace());
            Assert.IsFalse(DeviceManager.CheckFreeSpace());
            CollectionAssert.AreEqual(new ulong[] { 20971520, 20971520 }, heard);
        }

        // Free counts past 4 GiB and past 2^31 bytes stay exact through the signed 64-bit path.
        [Test]
        public void StorageCheckAnswersTheNativeCountAsSigned()
        {
            StorageCheck check = new StorageCheck();
            long[] counts = { 0, 20971519, 2147483648L, 5L << 40 };
            foreach (long count in counts)
            {
                Engine.SetFreeDiskSpace(count);
                Assert.AreEqual(count, check.GetFreeSpace());
                Assert.AreEqual(count, CurrentDevice.GetStorageFreeSpace());
            }
        }

        [Test]
        public void HasFreeSpaceWantsStrictlyMore()
        {
            StorageCheck check = new StorageCheck();
            Engine.SetFreeDiskSpace(1000);
            Assert.IsFalse(check.HasFreeSpace(1000));
            Assert.IsTrue(check.HasFreeSpace(999));
            Assert.IsTrue(check.HasFreeSpace(-1));
            Engine.SetFreeDiskSpace(3L << 31);
            Assert.IsTrue(check.HasFreeSpace(int.MaxValue));
        }

        // The documents folder's real file system answers something, and the app's classes are
        // the ones the framework found.
        [Test]
        public void TheFrameworkFindsTheAppsImplementations()
        {
            Engine.UseDocumentsDiskSpace();
            Assert.GreaterOrEqual(CurrentDevice.GetStorageFreeSpace(), 0);
            Assert.DoesNotThrow(() => CurrentDevice.SetNoCloudBackupFlag("/nonexistent/derud/file"));
            Assert.DoesNotThrow(() => CurrentDevice.ResetNoCloudBackupFlag("/nonexistent/derud/file"));
        }
    }
}

using System;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using NUnit.Framework;
using TolvarEngine;
using TolvarEngine.Serialization;
using VuzerAroved;

namespace TolvarEngineResourcesLoaderTests
{
    [TestFixture]
    public class BundleRecordTests
    {
        static byte[] Write(AssetBundleData data)
        {
            using (MemoryStream stream = new MemoryStream())
            {
                BinaryWriter writer = new BinaryWriter(stream);
                VadaSerializerClass<AssetBundleData>.Write(writer, data);
                writer.Flush();
                return stream.ToArray();
            }
        }

        [Test]
        public void AConfigurationRoundTripsWithItsEntriesAndReferences()
        {
            RData reference = new RData("Bundled", "Hat", typeof(GameObject)) { RDataGUID = "guid-hat" };
            BundleInfos entry = new BundleInfos("hats.assets.bundle", 4, 10, "aa", true, 7, "bb", new List<BundleData> { new BundleData(reference, "extra") });
            entry.Valid = true;
            AssetBundleData data = new AssetBundleData { m_Version = 9, m_RequiredVersion = 2, m_BundleInfos = { entry }, m_BundlesToRemove = { "old.assets" } };
            data.ComputeSize();
            AssetBundleData back = AssetBundleData.FromBytes(Write(data));
            Assert.AreEqual(17, back.m_TotalSize);
            Assert.AreEqual(new object[] { 9, 2 }, new object[] { back.m_Version, back.m_RequiredVersion });
            Assert.AreEqual(new[] { "old.assets" }, back.m_BundlesToRemove.ToArray());
            BundleInfos read = back.m_BundleInfos.Single();
            Assert.AreEqual(new object[] { "hats.assets.bundle", 4, 10, "aa", true, 7, "bb", true },
                            new object[] { read.m_Name, read.m_Version, read.m_Size, read.m_Hash, read.m_HasSceneBundle, read.m_SceneBundleSize, read.m_SceneBundleHash, read.Valid });
            Assert.AreEqual("guid-hat", read.m_BundleDatas.Single().m_RData.GUID);
            Assert.AreEqual("extra", read.m_BundleDatas.Single().m_Extra);
        }

        [Test]
        public void AVersion0ConfigurationLeavesTheRemovalListEmpty()
        {
            AssetBundleData data = new AssetBundleData { m_BundlesToRemove = { "kept" } };
            using (MemoryStream stream = new MemoryStream())
            {
                BinaryWriter writer = new BinaryWriter(stream);
                writer.Write(5);
                VadaSerializerClass<List<BundleInfos>, BundleInfos>.Write(writer, new List<BundleInfos>());
                writer.Write(1);
                writer.Write(2);
                writer.Flush();
                stream.Position = 0;
                data.ReadBinary(new BinaryReader(stream), 0);
            }
            Assert.AreEqual(0, data.m_BundlesToRemove.Count);
            Assert.AreEqual(new[] { 5, 1, 2 }, new[] { data.m_TotalSize, data.m_RequiredVersion, data.m_Version });
        }

        [TestCase("a.b.c", "a.b")]
        [TestCase("a.", "a")]
        [TestCase(".a", "")]
        [TestCase("a..b", "a.")]
        [TestCase("plain", "")]
        public void TheKeyIsTheNameWithoutItsLastPart(string name, string key)
        {
            Assert.AreEqual(key, new BundleInfos { m_Name = name }.GetKeyName());
        }

        [Test]
        public void SetBundleDataListKeepsTheReferencesInOrderWithoutNulls()
        {
            BundleData a = new BundleData(), b = new BundleData();
            BundleInfos entry = new BundleInfos("x.y", 1, 0, "", false, 0, "", new List<BundleData> { null, a, null, b });
            Assert.AreEqual(new[] { a, b }, entry.m_BundleDatas.ToArray());
            Assert.Throws<ArgumentNullException>(() => entry.SetBundleDataList(null));
        }

        [Test]
        public void ComputeSizeCountsTheSceneSizeWithoutTheSceneFlag()
        {
            AssetBundleData data = new AssetBundleData { m_BundleInfos = { new BundleInfos("a.b", 1, 3, "", false, 7, "") } };
            data.ComputeSize();
            Assert.AreEqual(10, data.m_TotalSize);
        }

        [TestCase("", false)]
        [TestCase(".", false)]
        [TestCase("..", false)]
        [TestCase("a\0.b", false)]
        [TestCase("nokey", false)]
        [TestCase("folder/menu.assets.bundle", true)]
        public void ConfigurationNamesMustBeSafeForPaths(string name, bool valid)
        {
            AssetBundleData data = new AssetBundleData { m_BundleInfos = { new BundleInfos(name, 1, 1, "", false, 0, "") } };
            Assert.AreEqual(valid, data.Validate() == null, data.Validate());
        }

        [Test]
        public void NegativeSizesVersionsAndRepeatedKeysAreRefused()
        {
            Assert.IsNotNull(new AssetBundleData { m_BundleInfos = { new BundleInfos("a.b", 1, -1, "", false, 0, "") } }.Validate());
            Assert.IsNotNull(new AssetBundleData { m_BundleInfos = { new BundleInfos("a.b", -1, 1, "", false, 0, "") } }.Validate());
            Assert.IsNotNull(new AssetBundleData { m_BundleInfos = { new BundleInfos("a.b", 1, 1, "", true, -4, "") } }.Validate());
            Assert.IsNotNull(new AssetBundleData { m_Version = -2 }.Validate());
            Assert.IsNotNull(new AssetBundleData { m_BundleInfos = { new BundleInfos("a.b", 1, 1, "", false, 0, ""), new BundleInfos("a.c", 1, 1, "", false, 0, "") } }.Validate());
        }

        [Test]
        public void FromBytesOfGarbageRaisesAndOfATruncatedRecordToo()
        {
            Assert.Throws<EndOfStreamException>(() => AssetBundleData.FromBytes(new byte[] { 1, 0 }));
            byte[] whole = Write(new AssetBundleData { m_BundleInfos = { new BundleInfos("a.b", 1, 1, "", false, 0, "") } });
            Assert.That(() => AssetBundleData.FromBytes(whole.Take(whole.Length - 3).ToArray()), Throws.InstanceOf<Exception>());
        }

        [Test]
        public void TheWriterMakesFoldersMovesOverAndDeletesQuietly()
        {
            string folder = Path.Combine(Path.GetTempPath(), "derud-writer-" + Guid.NewGuid().ToString("N"));
            try
            {
                AssetBundleWriter writer = new AssetBundleWriter();
                string a = Path.Combine(folder, "t", "a"), b = Path.Combine(folder, "b", "a");
                writer.WriteOnDisk(a, new byte[] { 1, 2 });
                writer.WriteOnDisk(b, new byte[] { 9 });
                writer.Move(a, b);
                Assert.AreEqual(new byte[] { 1, 2 }, System.IO.File.ReadAllBytes(b));
                Assert.IsTrue(TestCloudBackup.Excluded.Contains(b));
                Assert.IsFalse(System.IO.File.Exists(a));
                writer.Delete(a);
                writer.Delete(b);
                Assert.IsFalse(System.IO.File.Exists(b));
                Assert.Throws<FileNotFoundException>(() => writer.Move(a, b));
            }
            finally
            {
                if (System.IO.Directory.Exists(folder))
                    System.IO.Directory.Delete(folder, true);
            }
        }

        [Test]
        public void ProgressCountsBothFilesOfAnEntryAndIsOneWithoutATotal()
        {
            BundleDownloadProgress progress = new BundleDownloadProgress();
            Assert.AreEqual(1f, progress.Ratio);
            progress.Init(new List<BundleInfos> { new BundleInfos("a.b", 1, 100, "", false, 0, ""), new BundleInfos("c.d", 1, 50, "", true, 20, "") });
            Assert.AreEqual(170, progress.TotalDownload);
            progress.Init(new List<BundleInfos> { new BundleInfos("a.b", 1, 10, "", false, 0, "") });
            Assert.AreEqual(180, progress.TotalDownload, "a second Init adds");
            int updates = 0;
            Action count = () => updates++;
            progress.Update += count;
            progress.SetProgression(90);
            progress.Update -= count;
            progress.SetProgression(45);
            Assert.AreEqual(1, updates);
            Assert.AreEqual(0.25f, progress.Ratio);
            progress.Init(new List<BundleInfos>());
            Assert.AreEqual(0, progress.TotalDownload);
        }

        [Test]
        public void TheDeprecatedFormsCarryTheirNotes()
        {
            Dictionary<string, string> notes = typeof(ResourcesLoader).GetMethods()
                .Where(m => m.GetCustomAttributes(typeof(ObsoleteAttribute), false).Length > 0)
                .ToDictionary(m => m.Name, m => ((ObsoleteAttribute)m.GetCustomAttributes(typeof(ObsoleteAttribute), false)[0]).Message);
            Assert.AreEqual("This method has been moved to an internal class. Use ResourcesLoader.Instance instead", notes["GetInstance"]);
            Assert.AreEqual("This method has been moved to an internal class. Use Rdata.Load instead", notes["LoadResources"]);
            Assert.AreEqual("This method has been moved to an internal class and should not be used anymore.", notes["LoadLevel"]);
            Assert.AreEqual("This method has been moved to an internal class. Use Rdata.target instead", notes["GetResources"]);
            Assert.AreEqual("This method has been moved to an internal class. Use RData.IsAvailable instead", notes["IsAvailable"]);
        }
    }
}

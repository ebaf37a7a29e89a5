using System;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;

namespace TolvarEngineResourcesLoaderTests
{
    // The local table, configuration checks and queued updates against a server folder.
    [TestFixture]
    public class BundleUpdateTests : BundleFixture
    {
        static readonly RData Hat = Reference("Hat", "guid-hat"), Cap = Reference("Cap", "guid-cap"), Old = Reference("Old", "guid-old");

        Dictionary<string, string> contents = new Dictionary<string, string>
        {
            { "hats.assets.bundle", "hat bundle" }, { "hats.scenes.bundle", "hat scenes" }, { "caps.assets.bundle", "cap bundle" },
        };

        AssetBundleData Published()
        {
            AssetBundleData configuration = Configuration(7, Entry("hats.assets.bundle", 2, "hat bundle", "hat scenes", Hat), Entry("caps.assets.bundle", 1, "cap bundle", null, Cap));
            configuration.m_BundlesToRemove = new List<string> { "old.assets" };
            Publish(configuration, contents);
            return configuration;
        }

        // An installed bundle the next configuration removes.
        void InstallOld()
        {
            BundleInfos old = Entry("old.assets.bundle", 1, "old", null, Old);
            old.Valid = true;
            loader.m_LocalBundles["old.assets"] = old;
            loader.m_RDataBundles[Old] = "old.assets";
            WriteFile(loader.GetAssetBundleDiskPosition("old.assets.bundle"), "old");
        }

        [Test]
        public void AFirstLoadOfTheTableResetsBothMaps()
        {
            loader.m_LocalBundles["x"] = new BundleInfos();
            loader.LoadConfig();
            Assert.IsTrue(loader.m_ConfigLoaded);
            Assert.IsFalse(loader.LocalConfigExist);
            Assert.IsFalse(loader.AssetBundleReady);
            Assert.AreEqual(0f, loader.DownloadProgress, "no pending update");
        }

        [Test]
        public void AnUpdateWithNothingToFetchIsComplete()
        {
            loader.m_UpdateContent = new AssetbundleUpdateContent();
            Assert.AreEqual(1f, loader.DownloadProgress);
            loader.m_UpdateContent.m_TotalSize = 8;
            loader.m_UpdateContent.m_DownloadedSize = 2;
            Assert.AreEqual(0.25f, loader.DownloadProgress);
        }

        [Test]
        public void ACheckBeforeLoadConfigIsCode8AndStillEnds()
        {
            RunUntilEvent("done", () => loader.CheckForUpdates());
            Assert.AreEqual(1, Errors.Length);
            StringAssert.StartsWith("error 8 ", Errors[0]);
        }

        [Test]
        public void AFullUpdateInstallsRemovesSetsTheVersionAndSavesTheTable()
        {
            Published();
            InstallOld();
            LoadConfigAndCheck();
            InstallOld();
            Assert.AreEqual(contents.Values.Sum(c => c.Length), loader.UpdateSize);
            Update();
            Assert.AreEqual(new[] { "done", "begin", "end" }, events.ToArray());
            Assert.AreEqual(1f, loader.DownloadProgress);
            Assert.IsTrue(loader.IsBundleAvailable("hats.assets", "caps.assets", "hats.assets" + ResourcesLoaderTexts.SceneKeySuffix));
            Assert.AreEqual("hat bundle", System.IO.File.ReadAllText(loader.GetAssetBundleDiskPosition("hats.assets.bundle")));
            Assert.AreEqual("hat scenes", System.IO.File.ReadAllText(loader.GetAssetBundleDiskPosition("hats.scenes.bundle")));
            Assert.AreEqual("cap bundle", System.IO.File.ReadAllText(loader.GetAssetBundleDiskPosition("caps.assets.bundle")));
            Assert.IsFalse(loader.m_LocalBundles.ContainsKey("old.assets"));
            Assert.IsFalse(loader.m_RDataBundles.ContainsKey(Old));
            Assert.IsFalse(System.IO.File.Exists(loader.GetAssetBundleDiskPosition("old.assets.bundle")), "the removed bundle's file is deleted");
            Assert.AreEqual("hats.assets", loader.m_RDataBundles[Hat]);
            Assert.AreEqual(7, loader.AssetBundleVersion);

            // The saved table reads back.
            loader.BundleReset();
            loader.m_AssetBundleVersion = 0;
            loader.LoadConfig();
            Assert.AreEqual(7, loader.AssetBundleVersion);
            Assert.IsTrue(loader.IsBundleAvailable("hats.assets", "caps.assets"));
            Assert.AreEqual("caps.assets", loader.m_RDataBundles[Cap]);
            Assert.AreEqual(settings.m_ServerUrl, loader.m_LastServerUrl);
        }

        [Test]
        public void AFileWhoseMD5DiffersInstallsNothingAndIsDeleted()
        {
            Published();
            WriteFile(Path.Combine(server, "game", "bundles", "1", "caps.assets.bundle"), "tampered!!");
            LoadConfigAndCheck();
            Update();
            Assert.AreEqual(1, Errors.Length, string.Join("\n", Errors));
            StringAssert.StartsWith("error 0 ", Errors[0]);
            StringAssert.Contains(ResourcesLoaderTexts.HashMismatch, Errors[0]);
            Assert.IsFalse(loader.IsBundleAvailable("hats.assets"), "the run installs nothing");
            Assert.IsFalse(System.IO.File.Exists(loader.GetAssetBundleTempDiskPosition("caps.assets.bundle")));
            Assert.IsTrue(System.IO.File.Exists(loader.GetAssetBundleTempDiskPosition("hats.assets.bundle")), "good downloads stay for a later attempt");
            Assert.AreEqual(0, loader.AssetBundleVersion);
        }

        [Test]
        public void ACompleteTemporaryFileIsNotDownloadedAgain()
        {
            Published();
            WriteFile(loader.GetAssetBundleTempDiskPosition("caps.assets.bundle"), "cap bundle");
            System.IO.File.Delete(Path.Combine(server, "game", "bundles", "1", "caps.assets.bundle"));
            LoadConfigAndCheck();
            Update();
            Assert.AreEqual(0, Errors.Length, string.Join("\n", Errors));
            Assert.AreEqual("cap bundle", System.IO.File.ReadAllText(loader.GetAssetBundleDiskPosition("caps.assets.bundle")));
        }

        // A settings reference made from a path, without a GUID, still gives its settings.
        [Test]
        public void ASettingsReferenceWithoutAGuidGivesItsTarget()
        {
            Published();
            loader.LoadConfig();
            Engine.AddResource("BundleSettings/Settings", settings);
            RData reference = new RData("BundleSettings", "Settings", typeof(AssetBundleSettings));
            Assert.IsEmpty(reference.GUID);
            loader.m_Settings = null;
            Engine.BeginLogCapture();
            try
            {
                RunUntilEvent("done", () => loader.CheckForUpdates(reference));
            }
            finally
            {
                Engine.EndLogCapture();
                Engine.ClearResources();
            }
            Assert.AreSame(settings, loader.m_Settings);
            Assert.AreEqual(0, Errors.Length, string.Join("\n", Errors));
            Assert.AreEqual(contents.Values.Sum(c => c.Length), loader.UpdateSize, "the check ran against the settings' server");
        }

        [Test]
        public void WithoutAlwaysCheckTheSameServerIsNotAskedAgain()
        {
            Published();
            loader.m_AlwaysCheck = false;
            LoadConfigAndCheck();
            System.IO.File.Delete(Path.Combine(server, "game", "ios", ResourcesLoaderTexts.DefaultConfigFileName));
            RunUntilEvent("done", () => loader.CheckForUpdates());
            Assert.AreEqual(0, Errors.Length, "no request was made: " + string.Join("\n", Errors));
            loader.m_AlwaysCheck = true;
            RunUntilEvent("done", () => loader.CheckForUpdates());
            StringAssert.StartsWith("error 0 ", Errors.Single());
        }

        [Test]
        public void ATooNewConfigurationIsCode5AndChangesNothing()
        {
            AssetBundleData configuration = Published();
            configuration.m_RequiredVersion = 4;
            Publish(configuration, contents);
            LoadConfigAndCheck();
            StringAssert.StartsWith("error 5 " + settings.m_ServerUrl + ResourcesLoaderTexts.DefaultConfigFileName + " | ", Errors.Single(), "named by the address fetched");
            Assert.AreEqual(0, loader.UpdateSize);
            Assert.IsNull(loader.UpdateAllBundle());
        }

        // A configuration that cannot be read, or whose entries could not be used safely, is
        // code 1, ends the check with its event and applies nothing.
        [TestCase("garbage")]
        [TestCase("negative")]
        [TestCase("dotdot")]
        public void AnUnusableConfigurationIsCode1(string kind)
        {
            if (kind == "garbage")
                System.IO.File.WriteAllBytes(Path.Combine(server, "game", "ios", ResourcesLoaderTexts.DefaultConfigFileName), new byte[] { 1, 0, 0, 0, 200, 1, 2 });
            else
                Publish(Configuration(1, kind == "negative" ? new BundleInfos("a.b", 1, -5, "", false, 0, "") : new BundleInfos("..", 1, 5, "", false, 0, "")),
                        new Dictionary<string, string>());
            loader.LoadConfig();
            RunUntilEvent("done", () => loader.UpdateRData());
            StringAssert.StartsWith("error 1 ", Errors.Single());
            Assert.AreEqual(0, loader.m_LocalBundles.Count);
            Assert.AreEqual(string.Empty, loader.m_LastServerUrl);
        }

        [Test]
        public void TheApplyingModeWritesEntriesNotValidAndLoadBundleFetchesThem()
        {
            Published();
            InstallOld();
            loader.LoadConfig();
            InstallOld();
            RunUntilEvent("done", () => loader.UpdateRData());
            Assert.IsTrue(loader.m_LocalBundles.ContainsKey("hats.assets"));
            Assert.IsFalse(loader.IsBundleAvailable("hats.assets"));
            Assert.IsFalse(loader.m_LocalBundles.ContainsKey("old.assets"));
            Assert.AreEqual(0, loader.AssetBundleVersion, "the applying mode keeps the version");
            loader.m_AssetBundleVersion = 6;
            string message;
            Assert.IsFalse(loader.m_InternalLoader.IsAvailable(Hat, out message));
            StringAssert.Contains("hats.assets", message);

            RunUntilEvent("end", () => loader.LoadBundle(Hat));
            Assert.IsTrue(loader.IsBundleAvailable("hats.assets", "hats.assets" + ResourcesLoaderTexts.SceneKeySuffix));
            Assert.IsFalse(loader.IsBundleAvailable("caps.assets"), "only the asked bundle");
            Assert.IsTrue(loader.m_InternalLoader.IsAvailable(Hat, out message));
            Assert.IsNull(message);
            Assert.AreEqual(6, loader.AssetBundleVersion, "an update of LoadBundle keeps the version");

            // A reference whose bundle is already valid: an update with nothing to fetch.
            events.Clear();
            RunUntilEvent("end", () => loader.LoadBundle(Hat));
            Assert.AreEqual(new[] { "begin", "end" }, events.ToArray());
        }

        [Test]
        public void TwoUpdatesStartedInOneFrameRunInStartOrder()
        {
            Published();
            LoadConfigAndCheck();
            List<string> order = new List<string>();
            Action begin = () => order.Add("begin"), end = () => order.Add("end");
            ResourcesLoader.OnBundleUpdateBegin += begin;
            ResourcesLoader.OnBundleUpdateEnd += end;
            try
            {
                loader.UpdateAllBundle();
                loader.LoadBundle(Cap);
                RunUntil(() => order.Count == 4, "two updates");
            }
            finally
            {
                ResourcesLoader.OnBundleUpdateBegin -= begin;
                ResourcesLoader.OnBundleUpdateEnd -= end;
            }
            Assert.AreEqual(new[] { "begin", "end", "begin", "end" }, order.ToArray());
            Assert.AreEqual(0, loader.m_PendingUpdates.Count);
            Assert.IsNull(loader.m_RunningUpdate);
        }

        // A writer whose moves fail as a full or broken disk makes them fail.
        sealed class FailingMoves : IAssetBundleWriter
        {
            readonly IAssetBundleWriter m_Inner;
            public FailingMoves(IAssetBundleWriter inner) { m_Inner = inner; }
            public void WriteOnDisk(string path, byte[] bytes) { m_Inner.WriteOnDisk(path, bytes); }
            public void Move(string source, string destination) { throw new IOException("no space left on the device"); }
            public void Delete(string path) { m_Inner.Delete(path); }
        }

        // An update that raises while it installs still ends with its event and frees the
        // service: the next update gets its turn and installs what arrived.
        [Test]
        public void AnUpdateThatRaisesStillEndsAndTheNextOneRuns()
        {
            Published();
            LoadConfigAndCheck();
            IAssetBundleWriter writer = loader.m_FileWriter;
            loader.m_FileWriter = new FailingMoves(writer);
            Engine.BeginLogCapture();
            string[] logged;
            try
            {
                Update();
            }
            finally
            {
                Engine.EndLogCapture();
                logged = Enumerable.Range(0, Engine.LogEntryCount()).Select(i => Engine.LogEntryMessage(i)).ToArray();
            }
            Assert.That(logged.Any(m => m.Contains("no space left on the device")), "the error reaches the log: " + string.Join(" | ", logged));
            Assert.IsNull(loader.m_RunningUpdate);
            loader.m_FileWriter = writer;
            events.Clear();
            Update();
            Assert.AreEqual(new[] { "begin", "end" }, events.ToArray());
            Assert.IsTrue(loader.IsBundleAvailable("hats.assets", "caps.assets"));
        }

        [Test]
        public void NotEnoughStorageIsCode2AndDownloadsNothing()
        {
            Published();
            LoadConfigAndCheck();
            TestStorage.Free = 3;
            Update();
            StringAssert.StartsWith("error 2 7 ", Errors.Single());
            Assert.IsFalse(System.IO.Directory.Exists(loader.m_TempFolder));
        }

        // Picking: (local version, local hash, local valid, remote version, remote hash, scene?) -> picked.
        [TestCase(false, 1, "h", 1, "h", false, true, TestName = "AnEntryNotInstalledIsPicked")]
        [TestCase(true, 1, "h", 2, "h", false, true, TestName = "ANewerRemoteVersionIsPicked")]
        [TestCase(true, 3, "h", 2, "h", false, false, TestName = "AHigherLocalVersionIsNotPicked")]
        [TestCase(true, 2, "h", 2, "g", false, true, TestName = "EqualVersionsWithADifferentHashArePicked")]
        [TestCase(true, 2, "h", 2, "", false, false, TestName = "AnEmptyRemoteHashWithoutASceneBundleIsNotPicked")]
        [TestCase(true, 3, "h", 2, "h", true, true, TestName = "AHigherLocalVersionIsPickedForAMissingSceneEntry")]
        public void Picking(bool installed, int localVersion, string localHash, int remoteVersion, string remoteHash, bool scene, bool picked)
        {
            if (installed)
                loader.m_LocalBundles["a.b"] = new BundleInfos("a.b.c", localVersion, 1, localHash, false, 0, "") { Valid = true };
            Assert.AreEqual(picked, loader.ShouldWeUpdateThisBundle("a.b", new BundleInfos("a.b.c", remoteVersion, 1, remoteHash, scene, 1, "s")));
        }

        [Test]
        public void FiltersSearchAnywhereInTheKeyAndNoneWantsAll()
        {
            Assert.IsTrue(loader.ShouldWeGetThisBundle("anything"));
            settings.m_BundleFilters = new List<string> { "^cars", "hat" };
            Assert.IsTrue(loader.ShouldWeGetThisBundle("red.hats"));
            Assert.IsTrue(loader.ShouldWeGetThisBundle("cars.red"));
            Assert.IsFalse(loader.ShouldWeGetThisBundle("red.cars"));
        }

        [Test]
        public void ReferencesFollowTheirEntryAndStaleOnesLeaveTheMap()
        {
            loader.UpdateResourcesInfos("a", Entry("a.x", 1, "", null, Hat, Cap));
            loader.UpdateResourcesInfos("b", Entry("b.x", 1, "", null, Cap));
            Assert.AreEqual("b", loader.m_RDataBundles[Cap], "moved, not removed");
            loader.UpdateResourcesInfos("a", Entry("a.x", 2, "", null));
            Assert.IsFalse(loader.m_RDataBundles.ContainsKey(Hat));
            Assert.AreEqual("b", loader.m_RDataBundles[Cap]);
        }

        [Test]
        public void AvailabilityOfNoKeysIsTrueAndOfAnInvalidEntryFalse()
        {
            Assert.IsTrue(loader.IsBundleAvailable());
            loader.m_LocalBundles["a"] = new BundleInfos();
            Assert.IsFalse(loader.IsBundleAvailable("a"));
            loader.m_LocalBundles["a"].Valid = true;
            Assert.IsTrue(loader.IsBundleAvailable("a"));
            Assert.IsFalse(loader.IsBundleAvailable("a", "missing"));
        }

        [Test]
        public void ThePreloadMapsEveryReferenceOnceAndReportsDuplicates()
        {
            loader.m_LocalBundles["a"] = Entry("a.x", 1, "", null, Hat);
            loader.m_LocalBundles["b"] = Entry("b.x", 1, "", null, Hat, Cap);
            Engine.BeginLogCapture();
            try
            {
                loader.PreLoadAllBundle();
            }
            finally
            {
                Engine.EndLogCapture();
            }
            Assert.AreEqual("a", loader.m_RDataBundles[Hat]);
            Assert.AreEqual("b", loader.m_RDataBundles[Cap]);
            Assert.AreEqual(1, Enumerable.Range(0, Engine.LogEntryCount()).Count(i => Engine.LogEntryType(i) == (int)LogType.Error));
            Assert.AreEqual("loaded", events.Last());
        }

        [Test]
        public void AStoredTableOfAnOlderOrUnknownVersionKeepsWhatItLacks()
        {
            loader.m_AssetBundleVersion = 4;
            loader.m_LastServerUrl = "kept";
            byte[] saved;
            using (MemoryStream stream = new MemoryStream())
            {
                BinaryWriter writer = new BinaryWriter(stream);
                writer.Write(9);
                TolvarEngine.Serialization.VadaSerializerClassValue<Dictionary<string, BundleInfos>, string, BundleInfos>.Write(writer, new Dictionary<string, BundleInfos>());
                TolvarEngine.Serialization.VadaSerializerClassKey<Dictionary<RData, string>, RData, string>.Write(writer, new Dictionary<RData, string>());
                writer.Flush();
                saved = stream.ToArray();
            }
            loader.BundleLoad(new BinaryReader(new MemoryStream(saved)), 0);
            Assert.AreEqual(9, loader.AssetBundleVersion);
            Assert.AreEqual("kept", loader.m_LastServerUrl);
            loader.BundleLoad(new BinaryReader(new MemoryStream(saved.Skip(4).ToArray())), 5);
            Assert.AreEqual(9, loader.AssetBundleVersion);
        }
    }

    // Server failures over a loopback server: 404, a cut body and a stall (time-out 1 s).
    [TestFixture]
    public class BundleServerFailureTests : BundleFixture
    {
        [TestCase("404")]
        [TestCase("cut")]
        [TestCase("stall")]
        public void AFailedConfigurationDownloadIsCode0(string mode)
        {
            using (LoopbackServer http = new LoopbackServer())
            {
                InternalWebClient.s_Timeout = 1;
                settings.m_ServerUrl = http.Address + "/" + mode + "/game/";
                LoadConfigAndCheck();
                StringAssert.StartsWith("error 0 " + settings.m_ServerUrl + ResourcesLoaderTexts.DefaultConfigFileName, Errors.Single());
                Assert.AreEqual(1, http.Requests);
            }
        }

        [Test]
        public void AFailedFileDownloadStillTriesTheSceneBundleAndInstallsNothing()
        {
            using (LoopbackServer http = new LoopbackServer())
            {
                settings.m_ServerUrl = http.Address + "/404/game/ios/";
                loader.LoadConfig();
                loader.ReadNewConfig(Configuration(2, Entry("hats.assets.bundle", 1, "main", "scene")), true);
                Update();
                Assert.AreEqual(2, Errors.Length, string.Join("\n", Errors));
                Assert.AreEqual(2, http.Requests);
                Assert.IsFalse(loader.m_LocalBundles.ContainsKey("hats.assets"));
                Assert.AreEqual(0, loader.AssetBundleVersion);
            }
        }
    }
}

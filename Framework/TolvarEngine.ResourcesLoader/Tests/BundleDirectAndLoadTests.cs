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
    // Direct downloads with progress, and the integrity check of installed files.
    [TestFixture]
    public class BundleDirectDownloadTests : BundleFixture
    {
        static readonly RData Hat = Reference("Hat", "guid-dhat");

        BundleInfos a, b;

        [SetUp]
        public void PublishTwo()
        {
            a = Entry("one.assets.bundle", 1, new string('a', 100), null, Hat);
            b = Entry("two.assets.bundle", 1, new string('b', 50), null);
            Publish(Configuration(3, a, b), new Dictionary<string, string> { { a.m_Name, new string('a', 100) }, { b.m_Name, new string('b', 50) } });
            loader.LoadConfig();
        }

        [Test]
        public void TwoEntriesCount150AndInstallTogether()
        {
            BundleDownloadProgress progress = new BundleDownloadProgress();
            List<int> seen = new List<int>();
            progress.Update += () => seen.Add(progress.CurrentProgress);
            bool ended = false;
            loader.StartCoroutine(Wait(loader.DownloadBundles(new List<BundleInfos> { a, b }, progress), () => ended = true));
            RunUntil(() => ended, "the direct download");
            Assert.AreEqual(150, progress.TotalDownload);
            Assert.AreEqual(150, progress.CurrentProgress);
            Assert.AreEqual(seen.OrderBy(v => v).ToArray(), seen.ToArray(), "progress never goes back");
            Assert.IsTrue(loader.IsBundleAvailable("one.assets", "two.assets"));
            Assert.AreEqual("one.assets", loader.m_RDataBundles[Hat]);
            Assert.AreEqual(0, loader.AssetBundleVersion, "a direct download keeps the version");
            Assert.AreEqual(0, Errors.Length);
        }

        static System.Collections.IEnumerator Wait(Coroutine routine, Action done)
        {
            yield return routine;
            done();
        }

        [Test]
        public void AFailureInTheSecondEntryInstallsNeither()
        {
            System.IO.File.Delete(Path.Combine(server, "game", "bundles", "1", b.m_Name));
            bool ended = false;
            loader.StartCoroutine(Wait(loader.DownloadBundles(new List<BundleInfos> { a, b }), () => ended = true));
            RunUntil(() => ended, "the direct download");
            StringAssert.StartsWith("error 0 ", Errors.Single());
            Assert.IsFalse(loader.m_LocalBundles.ContainsKey("one.assets"));
            Assert.IsTrue(System.IO.File.Exists(loader.GetAssetBundleTempDiskPosition(a.m_Name)), "the first download stays for later");
        }

        [Test]
        public void AMatchingTemporaryFileIsUsedAndAWrongDownloadIsRefused()
        {
            WriteFile(loader.GetAssetBundleTempDiskPosition(a.m_Name), new string('a', 100));
            System.IO.File.Delete(Path.Combine(server, "game", "bundles", "1", a.m_Name));
            WriteFile(Path.Combine(server, "game", "bundles", "1", b.m_Name), new string('x', 50));
            bool ended = false;
            loader.StartCoroutine(Wait(loader.DownloadBundles(new List<BundleInfos> { a, b }), () => ended = true));
            RunUntil(() => ended, "the direct download");
            Assert.AreEqual(1, Errors.Length, "the local copy made no request: " + string.Join("\n", Errors));
            StringAssert.Contains(ResourcesLoaderTexts.HashMismatch, Errors[0]);
            Assert.IsFalse(loader.IsBundleAvailable("one.assets"));
            Assert.IsFalse(System.IO.File.Exists(loader.GetAssetBundleTempDiskPosition(b.m_Name)));
        }

        [Test]
        public void TheIntegrityCheckListsDifferingFilesAndSkipsOtherVersionsMainFiles()
        {
            BundleInfos scenes = Entry("three.assets.bundle", 2, "main", "scene");
            Publish(Configuration(3, a, b, scenes), new Dictionary<string, string>());
            loader.m_LocalBundles["one.assets"] = a;
            loader.m_LocalBundles["two.assets"] = b;
            loader.m_LocalBundles["three.assets"] = Entry("three.assets.bundle", 1, "main", "scene");
            WriteFile(loader.GetAssetBundleDiskPosition(a.m_Name), new string('a', 100));
            WriteFile(loader.GetAssetBundleDiskPosition(b.m_Name), "changed");
            Coroutine<List<BundleInfos>> check = loader.CheckFileIntegrity();
            RunUntil(() => check.isDone, "the integrity check");
            // two: differs; three: another version, so only its (missing) scene bundle counts.
            Assert.AreEqual(new[] { "two.assets.bundle", "three.assets.bundle" }, check.Value.Select(e => e.m_Name).ToArray());

            loader.m_LocalBundles["three.assets"] = scenes;
            check = loader.CheckFileIntegrity();
            RunUntil(() => check.isDone, "the integrity check");
            Assert.AreEqual(new[] { "two.assets.bundle", "three.assets.bundle", "three.assets.bundle" }, check.Value.Select(e => e.m_Name).ToArray(),
                            "both files of three differ: listed twice");
        }

        // A check that could compare nothing is code 9 naming the configuration's address, not
        // an empty list that would tell every installed file matches.
        [TestCase("missing", TestName = "AnIntegrityCheckWithoutAConfigurationIsCode9")]
        [TestCase("refused", TestName = "AnIntegrityCheckOfARefusedConfigurationIsCode9")]
        [TestCase("garbage", TestName = "AnIntegrityCheckOfAnUnreadableConfigurationIsCode9")]
        public void IntegrityChecksThatCompareNothingAreCode9(string kind)
        {
            string file = Path.Combine(server, "game", "ios", ResourcesLoaderTexts.DefaultConfigFileName);
            loader.m_LocalBundles["one.assets"] = a;
            WriteFile(loader.GetAssetBundleDiskPosition(a.m_Name), "changed");
            if (kind == "missing")
                System.IO.File.Delete(file);
            else if (kind == "refused")
                Publish(Configuration(3, a, new BundleInfos("..", 1, 5, "", false, 0, "")), new Dictionary<string, string>());
            else
                System.IO.File.WriteAllBytes(file, new byte[] { 1, 0, 0, 0, 200, 1, 2 });
            Coroutine<List<BundleInfos>> check = loader.CheckFileIntegrity();
            RunUntil(() => check.isDone, "the integrity check");
            Assert.AreEqual(0, check.Value.Count);
            StringAssert.StartsWith("error 9 " + settings.m_ServerUrl + ResourcesLoaderTexts.DefaultConfigFileName + " | ", Errors.Single());
        }
    }

    // Assets and scenes from installed bundles through the registered loader, and the open
    // bundles' uses and keep-open timers on the host's manual clock.
    [TestFixture]
    public class BundleLoadingTests : BundleFixture
    {
        static readonly RData Hat = Reference("Hat", "guid-lhat"), Cap = Reference("Cap", "guid-lcap"), Plain = Reference("Plain", "guid-plain");

        [SetUp]
        public void InstallOne()
        {
            Engine.EnsureApplicationManagers();
            BundleInfos entry = Entry("hats.assets.bundle", 1, "bytes", null, Hat, Cap);
            entry.Valid = true;
            loader.m_LocalBundles["hats.assets"] = entry;
            loader.m_RDataBundles[Hat] = "hats.assets";
            loader.m_RDataBundles[Cap] = "hats.assets";
            WriteFile(loader.GetAssetBundleDiskPosition(entry.m_Name), "bytes");
        }

        // One frame of 0.1 s on both clocks.
        void Frames(int count)
        {
            for (int i = 0; i < count; ++i)
            {
                Engine.StepTimeFrames(1, 0.1);
                Engine.RunScriptFrames(1, 0.1f);
            }
        }

        // Frames until the condition holds, letting the engine's download threads read the
        // installed file (an open is the engine's download of it, done when the file was read).
        int FramesUntil(Func<bool> condition, string what)
        {
            int frames = 0;
            for (; !condition(); ++frames)
            {
                Assert.Less(frames, 20000, "never happened: " + what);
                Frames(1);
                if (!condition())
                    System.Threading.Thread.Sleep(1);
            }
            return frames;
        }

        [Test]
        public void TheRegisteredLoaderIsTheService()
        {
            Assert.AreSame(loader.m_InternalLoader, Data.Loader);
            string message;
            Assert.IsTrue(Data.IsAvailable(Plain, out message));
            Assert.IsNull(message);
        }

        [Test]
        public void TwoLoadsOfOneBundleOpenItOnceAndItClosesTenSecondsAfterTheLast()
        {
            Coroutine<VuzerAroved.Object> first = loader.m_InternalLoader.StartCoroutine<VuzerAroved.Object>(loader.m_InternalLoader.LoadResources(Hat));
            FramesUntil(() => first.isDone, "the first load");
            Coroutine<VuzerAroved.Object> second = loader.m_InternalLoader.StartCoroutine<VuzerAroved.Object>(loader.m_InternalLoader.LoadResources(Cap));
            int secondFrames = FramesUntil(() => second.isDone, "the second load");
            Assert.Less(secondFrames, 3, "the open bundle serves the second asset at once");
            Assert.AreEqual("Hat", first.Value.name);
            Assert.AreEqual("Cap", second.Value.name);
            Assert.AreEqual(1, FakeBundle.Opened);
            Assert.IsTrue(loader.m_OpenedBundles.ContainsKey("hats.assets"));
            // Counted from the start of the last load; the timer's half-second steps need not line
            // up with it, so the bundle closes within half a second of the 10 s.
            int frames = secondFrames;
            while (loader.m_OpenedBundles.ContainsKey("hats.assets"))
            {
                Frames(1);
                Assert.Less(++frames, 200);
            }
            Assert.That(frames * 0.1, Is.InRange(9.45, 10.6), "closed about 10 s after the last load");
            Assert.AreEqual(1, FakeBundle.Unloaded);
            Assert.AreEqual(0, loader.m_TimedBundles.Count);
        }

        [Test]
        public void AKeepOpenTimeOnlyGrows()
        {
            loader.OpenBundleForTime("hats.assets", 8f);
            loader.OpenBundleForTime("hats.assets", 5f);
            Assert.AreEqual(8f, loader.m_TimedBundles["hats.assets"]);
            loader.OpenBundleForTime("hats.assets", 12f);
            Assert.AreEqual(12f, loader.m_TimedBundles["hats.assets"]);
            Assert.AreEqual(3, loader.m_OpenedBundles["hats.assets"].m_RefCount);
        }

        [Test]
        public void ABundleWithoutATimerClosesAtItsLastUse()
        {
            BundleRequest request = loader.OpenBundle("hats.assets");
            FramesUntil(() => request.isDone, "the open");
            Assert.IsNotNull(request.assetBundle);
            loader.OpenBundle("hats.assets");
            loader.CloseBundle("hats.assets");
            loader.TryCloseBundle("hats.assets");
            Assert.IsTrue(loader.m_OpenedBundles.ContainsKey("hats.assets"), "one use left");
            loader.CloseBundle("hats.assets");
            Assert.IsFalse(loader.m_OpenedBundles.ContainsKey("hats.assets"));
            Assert.AreEqual(1, FakeBundle.Unloaded);
            loader.CloseBundle("hats.assets");
        }

        [Test]
        public void ASynchronousLoadNeedsAnOpenBundle()
        {
            Engine.BeginLogCapture();
            try
            {
                Assert.IsNull(loader.m_InternalLoader.GetResources(Hat));
            }
            finally
            {
                Engine.EndLogCapture();
            }
            Assert.AreEqual(1, Enumerable.Range(0, Engine.LogEntryCount()).Count(i => Engine.LogEntryType(i) == (int)LogType.Error));
            BundleRequest request = loader.OpenBundle("hats.assets");
            FramesUntil(() => request.isDone, "the open");
            Assert.AreEqual("Hat", loader.m_InternalLoader.GetResources(Hat).name);
            Assert.AreEqual(1, loader.m_OpenedBundles["hats.assets"].m_RefCount, "the synchronous load released its use");
        }

        [Test]
        public void ABundleNotInstalledIsUnavailableAndLoadsNothing()
        {
            loader.m_LocalBundles["hats.assets"].Valid = false;
            string message;
            Assert.IsFalse(loader.m_InternalLoader.IsAvailable(Hat, out message));
            StringAssert.Contains("hats.assets", message);
            Coroutine<VuzerAroved.Object> load = null;
            Engine.BeginLogCapture();
            try
            {
                load = loader.m_InternalLoader.StartCoroutine<VuzerAroved.Object>(loader.m_InternalLoader.LoadResources(Hat));
                Frames(2);
            }
            finally
            {
                Engine.EndLogCapture();
            }
            Assert.IsTrue(load.isDone);
            Assert.IsNull(load.Value);
            Assert.AreEqual(0, FakeBundle.Opened);
        }

        [Test]
        public void ALevelWhoseSceneBundleIsMissingLoadsNothingAndLogs()
        {
            bool ended = false;
            Engine.BeginLogCapture();
            try
            {
                loader.StartCoroutine(Ended(loader.LoadStreamedLevel(Hat), () => ended = true));
                Frames(2);
            }
            finally
            {
                Engine.EndLogCapture();
            }
            Assert.IsTrue(ended);
            Assert.AreEqual(1, Enumerable.Range(0, Engine.LogEntryCount()).Count(i => Engine.LogEntryType(i) == (int)LogType.Error));
            Assert.AreEqual(0, loader.m_OpenedBundles.Count);
        }

        [Test]
        public void ASceneBundleThatDoesNotOpenLoadsNoSceneAndReleasesItsUse()
        {
            BundleInfos scene = Entry("hats.scenes.bundle", 1, "scene bytes", null);
            scene.Valid = true;
            loader.m_LocalBundles["hats.assets" + ResourcesLoaderTexts.SceneKeySuffix] = scene;
            WriteFile(loader.GetAssetBundleDiskPosition(scene.m_Name), "scene bytes");
            loader.m_BundleOpener = (bytes, url) => null;
            // Each failing load says why, the same one again included.
            for (int attempt = 1; attempt <= 2; attempt++)
            {
                bool ended = false;
                Engine.BeginLogCapture();
                string[] errors;
                try
                {
                    loader.StartCoroutine(Ended(loader.LoadStreamedLevel(Hat), () => ended = true));
                    FramesUntil(() => ended, "the level load");
                }
                finally
                {
                    Engine.EndLogCapture();
                    errors = Enumerable.Range(0, Engine.LogEntryCount()).Where(i => Engine.LogEntryType(i) == (int)LogType.Error)
                                       .Select(i => Engine.LogEntryMessage(i)).ToArray();
                }
                Assert.AreEqual(1, errors.Length, "attempt " + attempt + ", no scene load is tried: " + string.Join(" | ", errors));
                StringAssert.Contains("does not open", errors[0]);
                Assert.AreEqual(0, loader.m_OpenedBundles.Count, "attempt " + attempt + ": the use is released");
            }
        }

        static System.Collections.IEnumerator Ended(System.Collections.IEnumerator routine, Action done)
        {
            while (routine.MoveNext())
                yield return routine.Current;
            done();
        }
    }
}

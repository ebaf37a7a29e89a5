using System;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using System.Threading;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using TolvarTools;
using VuzerAroved;

namespace TolvarEngineResourcesLoaderTests
{
    // Bundles as the player opens them, over the engine's asset bundles and its download cache:
    // downloaded from a loopback server, opened, served again from the cache without a download,
    // and damaged ones giving nothing.
    [TestFixture]
    public class BundleEngineTests : BundleFixture
    {
        static string s_Services;
        LoopbackServer m_Server;
        string m_Name;
        RData m_Hat;

        [TestFixtureSetUp]
        public void StartBundleServices()
        {
            s_Services = Path.Combine(Path.GetTempPath(), "derud-engine-bundles-" + System.Diagnostics.Process.GetCurrentProcess().Id);
            System.IO.Directory.CreateDirectory(s_Services);
            Engine.StartBundleServices(s_Services);
        }

        [TestFixtureTearDown]
        public void RemoveBundleServicesFolder()
        {
            if (System.IO.Directory.Exists(s_Services))
                System.IO.Directory.Delete(s_Services, true);
        }

        [SetUp]
        public void OpenWithTheEngine()
        {
            Engine.EnsureApplicationManagers();
            loader.m_BundleOpener = null;
            m_Server = new LoopbackServer(server);
            settings.m_ServerUrl = m_Server.Address + "/game/ios/";
            NewBundleName();
        }

        // The cache knows a bundle by its file name and version: a name of its own per bundle.
        void NewBundleName()
        {
            m_Name = "hats-" + Guid.NewGuid().ToString("N") + ".assets.bundle";
            m_Hat = new RData("Bundled", "Hat", typeof(TextAsset)) { RDataGUID = "guid-" + m_Name };
        }

        [TearDown]
        public void StopServer()
        {
            m_Server.Dispose();
            Engine.ClearResources();
        }

        string Key { get { return m_Name.Substring(0, m_Name.LastIndexOf('.')); } }

        // A bundle holding one text asset named "Hat", as the data builder writes bundles.
        byte[] HatBundle(string text)
        {
            string path = Path.Combine(root, "made-" + m_Name);
            Assert.AreNotEqual(0u, Engine.WriteTextBundle(path, "CAB-" + Guid.NewGuid().ToString("N"), new[] { "Assets/Hats/Hat.txt" }, new[] { text }));
            return System.IO.File.ReadAllBytes(path);
        }

        // The configuration naming one bundle of these bytes, and the bytes, on the server.
        void PublishBundle(byte[] bytes)
        {
            BundleInfos entry = new BundleInfos(m_Name, 1, bytes.Length, MD5Hash.GetHash(bytes), false, 0, string.Empty,
                                                new List<BundleData> { new BundleData(m_Hat) });
            Publish(Configuration(3, entry), new Dictionary<string, string>());
            string path = Path.Combine(server, "game", "bundles", "1", m_Name);
            System.IO.Directory.CreateDirectory(Path.GetDirectoryName(path));
            System.IO.File.WriteAllBytes(path, bytes);
        }

        void Install(byte[] bytes)
        {
            PublishBundle(bytes);
            LoadConfigAndCheck();
            Update();
            Assert.IsTrue(loader.IsBundleAvailable(Key), string.Join(", ", events));
        }

        // Frames until the request is done (the cache's loads run on the engine's threads).
        void Finish(BundleRequest request)
        {
            RunUntil(() =>
            {
                Engine.PumpBundleLoads();
                return request.isDone;
            }, "the request of " + request.url);
        }

        VuzerAroved.Object Load(RData rdata)
        {
            Coroutine<VuzerAroved.Object> load = loader.m_InternalLoader.StartCoroutine<VuzerAroved.Object>(loader.m_InternalLoader.LoadResources(rdata));
            RunUntil(() =>
            {
                Engine.PumpBundleLoads();
                return load.isDone;
            }, "the load of " + rdata);
            return load.Value;
        }

        // Lets the keep-open timer go, so the next load opens the bundle again.
        void CloseNow(string key)
        {
            loader.m_TimedBundles.Remove(key);
            loader.TryCloseBundle(key);
        }

        static string TextOf(VuzerAroved.Object asset)
        {
            TextAsset text = asset as TextAsset;
            return text == null ? null : text.text;
        }

        [Test]
        public void ADownloadedBundleOpensInThePlayerAndThenOpensFromTheCacheAlone()
        {
            Install(HatBundle("a hat from the server"));
            Assert.AreEqual("a hat from the server", TextOf(Load(m_Hat)));
            string installed = loader.GetAssetBundleDiskPosition(m_Name);
            Assert.IsTrue(Caching.IsVersionCached(ResourcesLoaderTexts.FileAddressPrefix + installed, 1));
            CloseNow(Key);

            // Without its installed file the bundle can only come from the cache.
            System.IO.File.Delete(installed);
            Assert.AreEqual("a hat from the server", TextOf(Load(m_Hat)));
            CloseNow(Key);
            Assert.AreEqual(0, Errors.Length, string.Join(", ", events));
        }

        [Test]
        public void ASecondRequestOfACachedVersionDownloadsNothing()
        {
            PublishBundle(HatBundle("a cached hat"));
            string address = m_Server.Address + "/game/bundles/1/" + m_Name;
            foreach (int pass in new[] { 1, 2 })
            {
                using (BundleRequest request = BundleRequest.GetCached(address, 1))
                {
                    Finish(request);
                    Assert.IsNull(request.error, "pass " + pass);
                    IBundleHandle bundle = request.assetBundle;
                    Assert.IsNotNull(bundle, "pass " + pass);
                    Assert.AreEqual("a cached hat", TextOf(bundle.LoadAsset("Hat", typeof(TextAsset))), "pass " + pass);
                    bundle.Unload(false);
                }
                Assert.AreEqual(1, m_Server.Requests, "pass " + pass + ": one download in all");
            }
            Assert.IsTrue(Caching.IsVersionCached(address, 1));
            Assert.IsFalse(Caching.IsVersionCached(address, 2));
            // The one download was the engine's own, as the player makes it: it names the engine.
            Assert.AreEqual(1, m_Server.HeaderLines.Count(line => line.StartsWith("X-Derud-Version: ", StringComparison.OrdinalIgnoreCase)),
                            string.Join(" | ", m_Server.HeaderLines));
        }

        // A plain request (the direct downloads') is the engine's download too: its bytes come from
        // the server and open as a bundle, and nothing goes into the cache.
        [Test]
        public void APlainRequestIsTheEnginesDownloadAndOpensItsBytes()
        {
            byte[] published = HatBundle("a plain hat");
            PublishBundle(published);
            string address = m_Server.Address + "/game/bundles/1/" + m_Name;
            using (BundleRequest request = BundleRequest.Get(address))
            {
                Finish(request);
                Assert.IsNull(request.error);
                CollectionAssert.AreEqual(published, request.bytes);
                IBundleHandle bundle = request.assetBundle;
                Assert.IsNotNull(bundle);
                Assert.AreEqual("a plain hat", TextOf(bundle.LoadAsset("Hat", typeof(TextAsset))));
                bundle.Unload(false);
            }
            Assert.AreEqual(1, m_Server.Requests);
            Assert.AreEqual(1, m_Server.HeaderLines.Count(line => line.StartsWith("X-Derud-Version: ", StringComparison.OrdinalIgnoreCase)));
            Assert.IsFalse(Caching.IsVersionCached(address, 1));
            using (BundleRequest missing = BundleRequest.Get(m_Server.Address + "/404/" + m_Name))
            {
                Finish(missing);
                Assert.IsNotNull(missing.error, "a missing file is the request's error");
                Assert.IsNull(missing.bytes);
                Assert.IsNull(missing.assetBundle);
            }
        }

        [Test]
        public void ADamagedBundleGivesNothingEvenWithABuiltInCopyAndSaysWhyOnce()
        {
            var damaged = new[]
            {
                new { name = "not an archive", bytes = Bytes("these bytes are no asset bundle at all") },
                new { name = "cut", bytes = CutInHalf(HatBundle("a hat cut short")) },
            };
            Engine.AddResource("Bundled/Hat", Engine.CreateTextAsset("Hat", Bytes("the built-in hat")));
            foreach (var d in damaged)
            {
                NewBundleName();
                Install(d.bytes);
                Engine.BeginLogCapture();
                try
                {
                    Assert.IsNull(Load(m_Hat), d.name);
                    CloseNow(Key);
                    Assert.IsNull(Load(m_Hat), d.name + ", again");
                    Assert.IsNull(loader.m_InternalLoader.GetResources(m_Hat), d.name + ", at once");
                }
                finally
                {
                    Engine.EndLogCapture();
                }
                string[] reasons = Enumerable.Range(0, Engine.LogEntryCount()).Select(i => Engine.LogEntryMessage(i))
                                             .Where(m => m.Contains("does not open")).ToArray();
                Assert.AreEqual(1, reasons.Length, d.name + ": " + string.Join(" | ", reasons));
                StringAssert.Contains(Key, reasons[0], d.name);
                Assert.IsTrue(loader.DidNotOpen(Key), d.name);
            }
        }

        static byte[] CutInHalf(byte[] bytes) { return bytes.Take(bytes.Length / 2).ToArray(); }
    }
}

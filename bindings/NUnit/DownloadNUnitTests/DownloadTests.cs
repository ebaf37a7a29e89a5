using System;
using System.Collections.Generic;
using System.IO;
using System.Text;
using NUnit.Framework;
using DerudTesting;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;

namespace DerudTests.Downloads
{
    // WWW over downloads served from memory, and Caching over the download cache.
    [TestFixture]
    public class DownloadTests
    {
        const string Url = "http://example.test/hello.txt";
        static string s_Folder;

        [TestFixtureSetUp]
        public void Services()
        {
            s_Folder = Path.Combine(Path.GetTempPath(), "download-nunit-" + System.Diagnostics.Process.GetCurrentProcess().Id);
            // Process ids come round again: a folder left by an earlier run would hold its cache.
            if (Directory.Exists(s_Folder))
                Directory.Delete(s_Folder, true);
            Directory.CreateDirectory(s_Folder);
            Engine.StartBundleServices(s_Folder);
            var clock = System.Diagnostics.Stopwatch.StartNew();
            while (!Caching.ready && clock.Elapsed.TotalSeconds < 60)
                System.Threading.Thread.Sleep(1);
        }

        [SetUp]
        public void Serve()
        {
            Engine.UseMemoryDownloads(true);
            Engine.ServeDownload(Url, Encoding.UTF8.GetBytes("hello download"));
        }

        [TearDown]
        public void StopServing()
        {
            Engine.UseMemoryDownloads(false);
        }

        static string CaptureFirstLog(Action action)
        {
            Engine.BeginLogCapture();
            try
            {
                action();
                return Engine.LogEntryCount() > 0 ? Engine.LogEntryMessage(0) : "";
            }
            finally
            {
                Engine.EndLogCapture();
            }
        }

        [Test]
        public void AFinishedDownloadGivesItsBodyUrlAndHeaders()
        {
            using (WWW www = new WWW(Url))
            {
                NAssert.IsTrue(www.isDone);
                NAssert.IsFalse(www.keepWaiting);
                NAssert.IsNull(www.error);
                NAssert.AreEqual("hello download", www.text);
                NAssert.AreEqual(14, www.size);
                NAssert.AreEqual(14, www.bytesDownloaded);
                NAssert.AreEqual(Url, www.url);
                NAssert.AreEqual(1.0f, www.progress);
                NAssert.AreEqual("application/octet-stream", www.responseHeaders["CONTENT-TYPE"]);
            }
        }

        // While a download runs its body is not handed out, even as bytes arrive: only the whole
        // body once it is done.
        [Test]
        public void ARunningDownloadGivesNoBodyUntilItIsDone()
        {
            Engine.HoldDownload(Url, true);
            using (WWW www = new WWW(Url))
            {
                NAssert.IsFalse(www.isDone);
                NAssert.IsTrue(www.keepWaiting);
                NAssert.AreEqual(0, www.bytes.Length);
                NAssert.AreEqual(0, www.size);
                NAssert.AreEqual(0.0f, www.progress);
                Engine.HoldDownload(Url, false);
                NAssert.IsTrue(www.isDone);
                NAssert.AreEqual("hello download", Encoding.UTF8.GetString(www.bytes));
            }
        }

        [Test]
        public void HeadersPairsAndPostBodiesAsSent()
        {
            Dictionary<string, string> headers = new Dictionary<string, string> { { "Accept", "text/plain" }, { "X-Probe", "1" } };
            using (new WWW(Url, null, headers))
            {
                NAssert.AreEqual("Accept: text/plain\r\nX-Derud-Version: 5.3.4v1\r\nX-Probe: 1\r\n", Engine.LastDownloadHeaders());
                NAssert.AreEqual(-1L, Engine.LastDownloadPostLength());
            }
            using (new WWW(Url, new byte[0]))
                NAssert.AreEqual(0L, Engine.LastDownloadPostLength());
            using (new WWW("file:///tmp/local.txt", new byte[] { 1, 2, 3 }))
            {
                NAssert.AreEqual("", Engine.LastDownloadHeaders());
                NAssert.AreEqual(3L, Engine.LastDownloadPostLength());
            }
        }

        [Test]
        public void AHeaderValueCannotAddAHeaderOfItsOwn()
        {
            Dictionary<string, string> headers = new Dictionary<string, string> {
                { "Accept", "text/plain" }, { "X-Probe", "1\r\nEvil: 1" }, { "X-Line", "a\nEvil: 2" }, { "Bad Name", "1" } };
            string log = CaptureFirstLog(() => {
                using (new WWW(Url, null, headers))
                    NAssert.AreEqual("Accept: text/plain\r\nX-Derud-Version: 5.3.4v1\r\n", Engine.LastDownloadHeaders());
            });
            StringAssert.Contains("Bad Name", log, "the first refused header is named");
        }

        [Test]
        public void AFailedDownloadHasItsErrorAndAnEmptyBody()
        {
            using (WWW www = new WWW("http://example.test/missing"))
            {
                NAssert.AreEqual("404 Not Found", www.error);
                NAssert.AreEqual(0, www.bytes.Length);
            }
        }

        [Test]
        public void DisposedDownloadsRaiseAndADoubleDisposeDoesNothing()
        {
            int live = Engine.LiveDownloads();
            WWW www = new WWW(Url);
            NAssert.AreEqual(live + 1, Engine.LiveDownloads());
            www.Dispose();
            www.Dispose();
            NAssert.AreEqual(live, Engine.LiveDownloads());
            NullReferenceException raised = NAssert.Throws<NullReferenceException>(() => { bool done = www.isDone; });
            NAssert.AreEqual("WWW class has already been disposed.", raised.Message);

            Engine.UseNoDownloads(true);
            try
            {
                WWW none = new WWW(Url);
                NAssert.Throws<NullReferenceException>(() => { string text = none.text; });
            }
            finally
            {
                Engine.UseNoDownloads(false);
            }
        }

        // Memory downloads stand in for a while: switched off, the platform's downloads the suite
        // had before are back (over the loopback server), and switching off twice changes nothing.
        [Test]
        public void SwitchingMemoryDownloadsOffPutsBackThePlatformsDownloads()
        {
            Engine.UseMemoryDownloads(false);
            int server = Engine.StartHttpServer(false);
            try
            {
                Engine.ServeHttp(server, "/real.txt", 200, "Content-Type: text/plain", Encoding.UTF8.GetBytes("from the server"));
                string url = Engine.HttpServerBaseUrl(server) + "/real.txt";
                Engine.UseMemoryDownloads(true);
                using (WWW www = new WWW(url))
                    NAssert.AreEqual("404 Not Found", www.error, "memory downloads serve nothing under that name");
                Engine.UseMemoryDownloads(false);
                Engine.UseMemoryDownloads(false);
                using (WWW www = new WWW(url))
                {
                    var clock = System.Diagnostics.Stopwatch.StartNew();
                    while (!www.isDone && clock.Elapsed.TotalSeconds < 60)
                        System.Threading.Thread.Sleep(1);
                    NAssert.IsTrue(www.isDone, "the loopback download never ended");
                    NAssert.IsNull(www.error);
                    NAssert.AreEqual("from the server", www.text);
                }
                NAssert.AreEqual(1, Engine.HttpRequestCount(server, "/real.txt"));
            }
            finally
            {
                Engine.StopHttpServer(server);
            }
        }

        [Test]
        public void ADownloadedPngBecomesATexture()
        {
            Texture2D source = new Texture2D(4, 2, TextureFormat.RGBA32, false);
            Engine.ServeDownload("http://example.test/image.png", source.EncodeToPNG());
            using (WWW www = new WWW("http://example.test/image.png"))
            {
                Texture2D texture = www.texture;
                NAssert.AreEqual(4, texture.width);
                NAssert.AreEqual(2, texture.height);
                Texture2D target = new Texture2D(1, 1);
                www.LoadImageIntoTexture(target);
                NAssert.AreEqual(4, target.width);
                VuzerAroved.Object.DestroyImmediate(texture);
                VuzerAroved.Object.DestroyImmediate(target);
            }
            VuzerAroved.Object.DestroyImmediate(source);
        }

        [Test]
        public void ACachedDownloadGivesItsBundleAndRefusesItsBytes()
        {
            const string bundleUrl = "http://example.test/bundles/texts.bundle";
            string path = Path.Combine(s_Folder, "cached-texts.bundle");
            NAssert.AreNotEqual(0u, Engine.WriteTextBundle(path, "CAB-ffeeddccbbaa99887766554433221100", new[] { "Assets/Hi.txt" }, new[] { "hi from the cache" }));
            Engine.ServeDownload(bundleUrl, File.ReadAllBytes(path));
            NAssert.IsFalse(Caching.IsVersionCached(bundleUrl, 3));
            using (WWW www = WWW.LoadFromCacheOrDownload(bundleUrl, 3))
            {
                // By the clock: the load threads may wait long on a busy machine.
                var clock = System.Diagnostics.Stopwatch.StartNew();
                while (!www.isDone && clock.Elapsed.TotalSeconds < 60)
                {
                    Engine.PumpBundleLoads();
                    System.Threading.Thread.Sleep(1);
                }
                NAssert.IsTrue(www.isDone);
                NAssert.IsNull(www.error);
                AssetBundle bundle = www.assetBundle;
                NAssert.IsNotNull(bundle);
                NAssert.AreEqual("hi from the cache", bundle.LoadAsset<TextAsset>("hi").text);
                byte[] refused = null;
                NAssert.AreEqual("WWWCached data can only be accessed using the assetBundle property!",
                                 CaptureFirstLog(() => refused = www.bytes));
                NAssert.IsNull(refused);
                bundle.Unload(true);
            }
            NAssert.IsTrue(Caching.IsVersionCached(bundleUrl, 3));
            NAssert.IsTrue(Caching.IsVersionCached(bundleUrl, new Hash128(0, 0, 0, 3)));
            NAssert.IsFalse(Caching.IsVersionCached(bundleUrl, 4));
            NAssert.IsTrue(Caching.MarkAsUsed(bundleUrl, 3));
            NAssert.Greater(Caching.spaceOccupied, 0L);
        }

        [Test]
        public void CachingSettingsAndTheObsoleteAnswers()
        {
#pragma warning disable 618
            NAssert.AreEqual(-1, Caching.GetVersionFromCache(Url));
            NAssert.IsFalse(Caching.DeleteFromCache(Url));
            NAssert.IsNull(Caching.index);
            NAssert.AreEqual(Caching.spaceFree, Caching.spaceAvailable);
            NAssert.AreEqual(Caching.spaceOccupied, Caching.spaceUsed);
#pragma warning restore 618
            NAssert.IsTrue(Caching.ready);

            long limit = Caching.maximumAvailableDiskSpace;
            Caching.maximumAvailableDiskSpace = 5L << 32;
            NAssert.AreEqual(5L << 32, Caching.maximumAvailableDiskSpace);
            Caching.maximumAvailableDiskSpace = limit;

            int delay = Caching.expirationDelay;
            Caching.expirationDelay = 3600;
            NAssert.AreEqual(3600, Caching.expirationDelay);
            // Too long a delay is reported and cut to the largest.
            StringAssert.Contains("Cache expiration may not be higher then 12960000", CaptureFirstLog(() => Caching.expirationDelay = 12960001));
            NAssert.AreEqual(12960000, Caching.expirationDelay);
            Caching.expirationDelay = delay;

            Caching.enabled = false;
            NAssert.IsFalse(Caching.enabled);
            Caching.enabled = true;
            Caching.compressionEnabled = false;
            NAssert.IsFalse(Caching.compressionEnabled);
            Caching.compressionEnabled = true;
        }
    }
}

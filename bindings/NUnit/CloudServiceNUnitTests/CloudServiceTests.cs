using System;
using System.Collections.Generic;
using System.IO;
using System.Reflection;
using System.Runtime.CompilerServices;
using NUnit.Framework;
using DerudTesting;
using VuzerAroved.Cloud.Service;
using NAssert = NUnit.Framework.Assert;

namespace DerudTests.CloudServices
{
    // CloudService over the engine's cloud services manager, as the global managers bring it.
    // Every test takes a project id of its own, so its service folder is new.
    [TestFixture]
    public class CloudServiceTests
    {
        const string Destroyed = "CloudServiceHandler has already been destroyed";
        string project;
        readonly List<CloudService> made = new List<CloudService>();

        [SetUp]
        public void Manager()
        {
            Engine.UseCloudServiceManager(true);
            project = "test-" + Guid.NewGuid().ToString("N");
        }

        [TearDown]
        public void NoManager()
        {
            foreach (CloudService service in made)
                service.Dispose();
            made.Clear();
            Engine.UseMemoryDownloads(false);
            Engine.UseCloudServiceManager(false);
        }

        CloudService Make(CloudServiceType type)
        {
            CloudService service = new CloudService(type);
            made.Add(service);
            return service;
        }

        static void ExpectNullReference(string message, TestDelegate call)
        {
            NullReferenceException e = NAssert.Throws<NullReferenceException>(call);
            NAssert.AreEqual(message, e.Message);
        }

        static void ExpectDestroyed(CloudService service)
        {
            var calls = new Dictionary<string, TestDelegate>
            {
                { "Initialize", () => service.Initialize("p") },
                { "StartEventHandler", () => service.StartEventHandler("{}", 1, 0) },
                { "PauseEventHandler", () => service.PauseEventHandler(true) },
                { "StopEventHandler", () => service.StopEventHandler() },
                { "StartEventDispatcher", () => service.StartEventDispatcher(new CloudServiceConfig(), null) },
                { "PauseEventDispatcher", () => service.PauseEventDispatcher() },
                { "StopEventDispatcher", () => service.StopEventDispatcher() },
                { "ResetNetworkRetryIndex", () => service.ResetNetworkRetryIndex() },
                { "QueueEvent", () => service.QueueEvent("{}", CloudEventFlags.None) },
                { "SaveFileFromServer", () => service.SaveFileFromServer("f", "http://127.0.0.1/", null, null, null) },
                { "SaveFile", () => service.SaveFile("f", "x") },
                { "RestoreFile", () => service.RestoreFile("f") },
                { "serviceFolderName", () => { var unused = service.serviceFolderName; } },
            };
            foreach (KeyValuePair<string, TestDelegate> call in calls)
            {
                NullReferenceException e = NAssert.Throws<NullReferenceException>(call.Value, call.Key);
                NAssert.AreEqual(Destroyed, e.Message, call.Key);
            }
        }

        [Test]
        public void TypesWithoutAHandlerLogOnceAndAreDestroyed()
        {
            foreach (CloudServiceType type in new[] { CloudServiceType.Unknown, (CloudServiceType)3 })
            {
                Engine.BeginLogCapture();
                CloudService service = Make(type);
                int errors = 0;
                for (int i = 0; i < Engine.LogEntryCount(); ++i)
                    if (Engine.LogEntryMessage(i) == "Unable to initialize CloudServiceHandler")
                        ++errors;
                Engine.EndLogCapture();
                NAssert.AreEqual(1, errors, type.ToString());
                ExpectDestroyed(service);
                service.Dispose();  // gives back nothing, raises nothing
            }
        }

        [Test]
        public void TwoObjectsShareOneHandlerAndDisposeGivesBackOnlyItsReference()
        {
            CloudService first = Make(CloudServiceType.Analytics);
            CloudService second = Make(CloudServiceType.Analytics);
            NAssert.AreEqual(3, Engine.CloudServiceReferenceCount(1), "the manager's and two scripts'");
            NAssert.IsTrue(first.Initialize(project));
            NAssert.IsFalse(second.Initialize(project), "the same handler, already initialized");
            NAssert.AreEqual(first.serviceFolderName, second.serviceFolderName);
            first.Dispose();
            NAssert.AreEqual(2, Engine.CloudServiceReferenceCount(1));
            ExpectDestroyed(first);
            NAssert.IsTrue(second.SaveFile("kept", "still open"), "disposing does not close the service");
            NAssert.AreEqual("still open", second.RestoreFile("kept"));
        }

        [MethodImpl(MethodImplOptions.NoInlining)]
        static void DropUndisposed(int count)
        {
            for (int i = 0; i < count; ++i)
                new CloudService(CloudServiceType.Analytics);
        }

        [MethodImpl(MethodImplOptions.NoInlining)]
        static void DisposeAndDrop(int count)
        {
            for (int i = 0; i < count; ++i)
                new CloudService(CloudServiceType.Analytics).Dispose();
        }

        [Test]
        public void DisposedObjectsGiveBackOnceAndCollectedOnesThroughTheirFinalizer()
        {
            Make(CloudServiceType.Analytics);
            DisposeAndDrop(10);
            NAssert.AreEqual(2, Engine.CloudServiceReferenceCount(1));
            for (int round = 0; round < 20; ++round)
            {
                GC.Collect();
                GC.WaitForPendingFinalizers();
            }
            NAssert.AreEqual(2, Engine.CloudServiceReferenceCount(1), "no disposed object gave its reference back twice");
            DropUndisposed(10);
            for (int round = 0; round < 100 && Engine.CloudServiceReferenceCount(1) > 2; ++round)
            {
                GC.Collect();
                GC.WaitForPendingFinalizers();
                Engine.DrainMainThreadReleases();   // as the player loop does once a frame
            }
            // The conservative stack scan may keep one alive; none may go below the live ones.
            NAssert.LessOrEqual(Engine.CloudServiceReferenceCount(1), 3);
            NAssert.GreaterOrEqual(Engine.CloudServiceReferenceCount(1), 2);
        }

        // Once the manager has let go of its handler, a collected script object holds the last
        // reference: its finaliser queues the release for the main thread instead of tearing the
        // handler down on the runtime's finaliser thread.
        [Test]
        public void AServiceCollectedAfterItsManagerIsGoneGivesItsHandlerBackOnTheMainThread()
        {
            DropUndisposed(10);
            Engine.UseCloudServiceManager(false);
            Engine.DrainMainThreadReleases();
            int queued = 0;
            for (int round = 0; round < 100 && queued == 0; ++round)
            {
                GC.Collect();
                GC.WaitForPendingFinalizers();
                queued = Engine.QueuedMainThreadReleases();
            }
            NAssert.Greater(queued, 0, "the finaliser thread queued the handler's release");
            Engine.DrainMainThreadReleases();
            NAssert.AreEqual(0, Engine.QueuedMainThreadReleases(), "the main thread applied it");
        }

        [Test]
        public void NullArgumentsRaiseTheirMessageBeforeAnythingElse()
        {
            CloudService service = Make(CloudServiceType.Analytics);
            ExpectNullReference("ProjectId is null", () => service.Initialize(null));
            NAssert.IsTrue(service.Initialize(project), "nothing was initialized by the refused call");
            ExpectNullReference("sessionInfo is null", () => service.StartEventHandler(null, 1, 0));
            ExpectNullReference("serviceConfig is null", () => service.StartEventDispatcher(null, null));
            ExpectNullReference("eventData is null", () => service.QueueEvent(null, CloudEventFlags.None));
            ExpectNullReference("fileName is null", () => service.SaveFileFromServer(null, null, null, null, null));
            ExpectNullReference("url is null", () => service.SaveFileFromServer("f", null, null, null, null));
            ExpectNullReference("fileName is null", () => service.SaveFile(null, null));
            ExpectNullReference("data is null", () => service.SaveFile("f", null));
            ExpectNullReference("fileName is null", () => service.RestoreFile(null));
            NAssert.IsNull(service.RestoreFile("f"), "the refused save wrote nothing");

            // The configuration is checked before the handler, so even a destroyed service says so.
            CloudService none = Make(CloudServiceType.Unknown);
            ExpectNullReference("serviceConfig is null", () => none.StartEventDispatcher(null, null));
        }

        [Test]
        public void FilesSaveAndRestoreAsTextsInTheServiceFolder()
        {
            CloudService service = Make(CloudServiceType.Analytics);
            NAssert.IsFalse(service.SaveFile("a", "x"), "not initialized");
            NAssert.IsNull(service.RestoreFile("a"));
            NAssert.IsTrue(service.Initialize(project));
            string folder = service.serviceFolderName;
            StringAssert.EndsWith("/Derud/" + project + "/Analytics", folder);
            NAssert.IsTrue(Directory.Exists(Path.Combine(folder, "ArchivedEvents")));

            NAssert.IsTrue(service.SaveFile("config.json", "a longer text at first"));
            NAssert.IsTrue(service.SaveFile("config.json", "h\u00e9llo \u263a"));
            NAssert.AreEqual("h\u00e9llo \u263a", service.RestoreFile("config.json"));
            NAssert.AreEqual("h\u00e9llo \u263a", File.ReadAllText(Path.Combine(folder, "config.json")));
            NAssert.IsTrue(service.SaveFile("empty", ""));
            NAssert.IsNull(service.RestoreFile("empty"), "an empty file restores as null");
            NAssert.IsNull(service.RestoreFile("missing"));
            foreach (string name in new[] { "../escape", "/tmp/escape", "a/../../escape" })
            {
                NAssert.IsFalse(service.SaveFile(name, "x"), name);
                NAssert.IsNull(service.RestoreFile(name), name);
                NAssert.IsFalse(service.SaveFileFromServer(name, "http://127.0.0.1/", null, null, null), name);
            }
            NAssert.IsFalse(File.Exists(Path.Combine(Path.GetDirectoryName(folder), "escape")));
        }

        [Test]
        public void FlattenedHeadersKeepTheDictionaryOrder()
        {
            NAssert.IsNull(CloudService.FlattenedHeadersFrom(null));
            var headers = new Dictionary<string, string> { { "X-B", "2" }, { "X-A", "1" } };
            NAssert.AreEqual(new[] { "X-B", "2", "X-A", "1" }, CloudService.FlattenedHeadersFrom(headers));
            NAssert.AreEqual(new string[0], CloudService.FlattenedHeadersFrom(new Dictionary<string, string>()));
            NAssert.Throws<NullReferenceException>(() => CloudService.FlattenedHeadersFrom(new Dictionary<string, string> { { "X", null } }));
        }

        [Test]
        public void TheEventPipelineStartsFromScriptAndIsTicked()
        {
            CloudService service = Make(CloudServiceType.Analytics);
            NAssert.AreEqual(0, Engine.CloudServiceTickedCount());
            NAssert.IsFalse(service.StartEventHandler("{}", 1, 0), "closed before Initialize");
            NAssert.IsTrue(service.Initialize(project));
            NAssert.AreEqual(1, Engine.CloudServiceTickedCount());
            NAssert.IsTrue(service.StartEventHandler("{\"s\":1}", 10, 0));
            var config = new CloudServiceConfig { maxNumberOfEventInGroup = 10, eventsHeaderName = "events", eventsEndPoint = "http://127.0.0.1:9/" };
            NAssert.IsTrue(service.StartEventDispatcher(config, new Dictionary<string, string> { { "X-Test", "1" } }));
            NAssert.IsTrue(service.QueueEvent("{\"e\":1}", CloudEventFlags.None));
            NAssert.IsTrue(service.PauseEventDispatcher());
            NAssert.IsTrue(service.PauseEventHandler(true));
            NAssert.IsTrue(service.StopEventHandler());
            NAssert.IsTrue(service.StopEventDispatcher());
            service.ResetNetworkRetryIndex();
            Engine.TickCloudServices();
        }

        // The flat header array as the internal call takes it: pairs in order, a later equal name
        // replacing the value, a trailing unpaired element ignored.
        [Test]
        public void HeaderArraysBecomeTheDownloadsRequestHeaders()
        {
            Engine.UseMemoryDownloads(true);
            Engine.ServeDownload("http://cloud.test/h", new byte[] { 1 });
            CloudService service = Make(CloudServiceType.Analytics);
            NAssert.IsTrue(service.Initialize(project));
            MethodInfo call = typeof(CloudService).GetMethod("InternalSaveFileFromServer", BindingFlags.Instance | BindingFlags.NonPublic);
            var rows = new[]
            {
                new { headers = new[] { "X-A", "1", "X-A", "2", "X-B" }, present = new[] { "X-A: 2" }, absent = new[] { "X-A: 1", "X-B" } },
                new { headers = new[] { "X-C" }, present = new string[0], absent = new[] { "X-C" } },
                new { headers = (string[])null, present = new string[0], absent = new[] { "X-A", "X-C" } },
            };
            foreach (var row in rows)
            {
                NAssert.IsTrue((bool)call.Invoke(service, new object[] { "h", "http://cloud.test/h", row.headers, null, "" }));
                string sent = Engine.LastDownloadHeaders();
                foreach (string header in row.present)
                    StringAssert.Contains(header, sent);
                foreach (string header in row.absent)
                    StringAssert.DoesNotContain(header, sent);
                NAssert.IsTrue(Engine.FramesUntil(() => Engine.LiveDownloads() == 0, Engine.TickCloudServices, 1000));
            }
        }

        class DownloadRecorder
        {
            public readonly List<string> calls = new List<string>();

            public void Done(string fileName, string etag, bool changed, int status)
            {
                calls.Add(fileName + " " + etag + " " + changed + " " + status);
            }
        }

        // Over the loopback server and the platform's downloads: the entity tag and the outcome
        // as the server answered, one download after the other.
        [Test]
        public void DownloadsOverHttpReportTheServersAnswer()
        {
            int server = Engine.StartHttpServer(false);
            Engine.UsePlatformDownloads();
            try
            {
                string baseUrl = Engine.HttpServerBaseUrl(server);
                Engine.ServeHttp(server, "/config", 200, "ETag: \"v2\"", new byte[] { (byte)'{', (byte)'}' });
                Engine.ServeHttp(server, "/same", 304, "ETag: \"v1\"", new byte[0]);
                Engine.ServeHttp(server, "/empty", 200, "ETag: \"v3\"", new byte[0]);
                CloudService service = Make(CloudServiceType.Analytics);
                NAssert.IsTrue(service.Initialize(project));
                NAssert.IsTrue(service.SaveFile("same", "kept"));
                NAssert.IsTrue(service.SaveFile("empty", "stale"));
                var recorder = new DownloadRecorder();
                NAssert.IsTrue(service.SaveFileFromServer("config", baseUrl + "/config", null, recorder, "Done"));
                NAssert.IsTrue(service.SaveFileFromServer("same", baseUrl + "/same", new Dictionary<string, string> { { "If-None-Match", "\"v1\"" } }, recorder, "Done"));
                NAssert.IsTrue(service.SaveFileFromServer("gone", baseUrl + "/gone", null, recorder, "Done"));
                NAssert.IsTrue(service.SaveFileFromServer("empty", baseUrl + "/empty", null, recorder, "Done"));
                NAssert.IsTrue(Engine.FramesUntil(() => recorder.calls.Count == 4, Engine.TickCloudServices), string.Join("; ", recorder.calls.ToArray()));
                // The transport's header lines end in a carriage return, which the entity tag keeps
                // (the REST client's rule), so only what comes before it is compared here.
                NAssert.AreEqual(4, recorder.calls.Count);
                StringAssert.StartsWith("config \"v2\"", recorder.calls[0]);
                StringAssert.EndsWith(" True 200", recorder.calls[0]);
                // Not modified: a failure, so the file keeps what it held (this transport gives
                // its status line as a header, which the client reads).
                StringAssert.StartsWith("same \"v1\"", recorder.calls[1]);
                StringAssert.EndsWith(" 304", recorder.calls[1]);
                NAssert.AreEqual("kept", service.RestoreFile("same"));
                // A failure leaves the file made for it empty, so it restores as nothing.
                StringAssert.StartsWith("gone  True ", recorder.calls[2]);
                NAssert.IsNull(service.RestoreFile("gone"));
                NAssert.AreEqual("{}", service.RestoreFile("config"));
                NAssert.AreEqual(1, Engine.HttpRequestCount(server, "/gone"));
                // An empty success: the file holds exactly the empty body.
                StringAssert.StartsWith("empty \"v3\"", recorder.calls[3]);
                StringAssert.EndsWith(" True 200", recorder.calls[3]);
                NAssert.IsNull(service.RestoreFile("empty"));
            }
            finally
            {
                Engine.StopHttpServer(server);
            }
        }

        [Test]
        public void DownloadsCallBackInTurnWithNameETagChangedAndStatus()
        {
            Engine.UseMemoryDownloads(true);
            Engine.ServeDownload("http://cloud.test/a", new byte[] { (byte)'A' });
            Engine.ServeDownload("http://cloud.test/b", new byte[] { (byte)'B', (byte)'B' });
            CloudService service = Make(CloudServiceType.Analytics);
            NAssert.IsTrue(service.Initialize(project));
            var recorder = new DownloadRecorder();
            NAssert.IsTrue(service.SaveFileFromServer("a", "http://cloud.test/a", new Dictionary<string, string> { { "X-One", "1" } }, recorder, "Done"));
            NAssert.IsTrue(service.SaveFileFromServer("b", "http://cloud.test/b", null, recorder, "Done"));
            NAssert.IsTrue(service.SaveFileFromServer("c", "http://cloud.test/missing", null, recorder, "Done"));
            NAssert.IsTrue(service.SaveFileFromServer("d", "http://cloud.test/a", null, recorder, null), "no method: no call");
            NAssert.AreEqual(1, Engine.DownloadsStarted(), "one download at a time");
            StringAssert.Contains("X-One: 1", Engine.LastDownloadHeaders());
            NAssert.IsTrue(Engine.FramesUntil(() => Engine.LiveDownloads() == 0 && Engine.DownloadsStarted() == 4, Engine.TickCloudServices, 1000));
            NAssert.AreEqual(3, recorder.calls.Count, string.Join("; ", recorder.calls.ToArray()));
            StringAssert.StartsWith("a  True ", recorder.calls[0]);
            StringAssert.StartsWith("b  True ", recorder.calls[1]);
            StringAssert.StartsWith("c ", recorder.calls[2]);
            NAssert.AreEqual("A", service.RestoreFile("a"));
            NAssert.AreEqual("BB", service.RestoreFile("b"));
        }
    }
}

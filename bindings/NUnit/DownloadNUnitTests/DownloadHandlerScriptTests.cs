using System;
using System.Collections.Generic;
using System.IO;
using System.Net;
using System.Net.Sockets;
using System.Runtime.CompilerServices;
using System.Text;
using System.Threading;
using NUnit.Framework;
using DerudTesting;
using VuzerAroved.Experimental.Networking;
using NAssert = NUnit.Framework.Assert;

namespace DerudTests.Downloads
{
    // Script download handlers over a request to a loopback server of the test's own: the
    // pieces of the preallocated array, the order of the callbacks, a handler that stops, and the
    // progress the script reports.
    [TestFixture]
    public class DownloadHandlerScriptTests
    {
        // Answers one request with the body, then closes.
        sealed class OneShotServer : IDisposable
        {
            readonly TcpListener m_Listener = new TcpListener(IPAddress.Loopback, 0);
            readonly Thread m_Thread;

            public OneShotServer(byte[] body)
            {
                m_Listener.Start();
                m_Thread = new Thread(() => Serve(body));
                m_Thread.Start();
            }

            public string Url
            {
                get { return "http://127.0.0.1:" + ((IPEndPoint)m_Listener.LocalEndpoint).Port + "/body"; }
            }

            void Serve(byte[] body)
            {
                try
                {
                    using (TcpClient client = m_Listener.AcceptTcpClient())
                    using (NetworkStream stream = client.GetStream())
                    {
                        string header = "";
                        while (!header.EndsWith("\r\n\r\n"))
                        {
                            int b = stream.ReadByte();
                            if (b < 0)
                                return;
                            header += (char)b;
                        }
                        byte[] head = Encoding.ASCII.GetBytes("HTTP/1.1 200 OK\r\nContent-Length: " + body.Length + "\r\nConnection: close\r\n\r\n");
                        stream.Write(head, 0, head.Length);
                        stream.Write(body, 0, body.Length);
                    }
                }
                catch (Exception)
                {
                    // The request went away: nothing to answer.
                }
            }

            public void Dispose()
            {
                m_Listener.Stop();
                m_Thread.Join();
            }
        }

        class Collector : DownloadHandlerScript
        {
            public readonly List<string> calls = new List<string>();
            public readonly MemoryStream bytes = new MemoryStream();
            public bool stopAtOnce;
            public float progress = 1.5f;

            public Collector() { }
            public Collector(byte[] buffer) : base(buffer) { }

            protected override bool ReceiveData(byte[] data, int dataLength)
            {
                calls.Add("data " + dataLength);
                bytes.Write(data, 0, dataLength);
                return !stopAtOnce;
            }

            protected override void ReceiveContentLength(int contentLength)
            {
                calls.Add("length " + contentLength);
            }

            protected override void CompleteContent()
            {
                calls.Add("complete");
            }

            protected override float GetProgress()
            {
                return progress;
            }
        }

        // Overrides the callbacks; the subclass below hides ReceiveData with a method of its own
        // that overrides nothing, which must never be taken for the callback.
        class Overriding : DownloadHandlerScript
        {
            public readonly MemoryStream bytes = new MemoryStream();
            public bool completed;

            protected override bool ReceiveData(byte[] data, int dataLength)
            {
                bytes.Write(data, 0, dataLength);
                return true;
            }

            protected override void CompleteContent()
            {
                completed = true;
            }
        }

        class Hiding : Overriding
        {
            public int hiddenCalls;

            protected new bool ReceiveData(byte[] data, int dataLength)
            {
                hiddenCalls++;
                return false;
            }
        }

        [TestFixtureSetUp]
        public void StartWebRequests()
        {
            Engine.StartWebRequests();
        }

        [TestFixtureTearDown]
        public void StopWebRequests()
        {
            Engine.StopWebRequests();
        }

        // Pumps the deliveries, as the player loop does each frame, until `done`.
        static void PumpUntil(Func<bool> done)
        {
            var clock = System.Diagnostics.Stopwatch.StartNew();
            while (!done() && clock.Elapsed.TotalSeconds < 60)
            {
                Engine.PumpWebRequests();
                Thread.Sleep(1);
            }
            NAssert.IsTrue(done(), "not done within 60 seconds");
        }

        [Test]
        public void APreallocatedArrayCarriesEveryPieceInOrderThenTheCompletion()
        {
            byte[] body = Encoding.ASCII.GetBytes("0123456789");
            using (OneShotServer server = new OneShotServer(body))
            {
                Collector collector = new Collector(new byte[3]);
                using (DerudWebRequest request = new DerudWebRequest(server.Url, "GET", collector, null))
                {
                    request.Send();
                    PumpUntil(() => request.isDone && collector.calls.Contains("complete"));
                    NAssert.IsFalse(request.isError, request.error);
                    NAssert.AreEqual(200L, request.responseCode);
                    NAssert.AreEqual(body, collector.bytes.ToArray());
                    List<string> data = collector.calls.FindAll(c => c.StartsWith("data"));
                    NAssert.AreEqual(new[] { "data 3", "data 3", "data 3", "data 1" }, data.ToArray());
                    NAssert.AreEqual("length 10", collector.calls[0]);
                    NAssert.AreEqual("complete", collector.calls[collector.calls.Count - 1]);
                    NAssert.AreEqual(10UL, request.downloadedBytes);
                    NAssert.AreEqual(1.0f, request.downloadProgress, "1.5 is held to 1");
                    collector.progress = float.NaN;
                    NAssert.AreEqual(0.0f, request.downloadProgress);
                    collector.progress = -0.2f;
                    NAssert.AreEqual(0.0f, request.downloadProgress);
                }
            }
        }

        [Test]
        public void FalseStopsTheHandlerAndTheRequestStillEnds()
        {
            byte[] body = new byte[200000];
            using (OneShotServer server = new OneShotServer(body))
            {
                Collector collector = new Collector { stopAtOnce = true };
                using (DerudWebRequest request = new DerudWebRequest(server.Url, "GET", collector, null))
                {
                    request.Send();
                    PumpUntil(() => request.isDone);
                    for (int i = 0; i < 5; ++i)
                        Engine.PumpWebRequests();
                    NAssert.AreEqual(1, collector.calls.FindAll(c => c.StartsWith("data")).Count);
                    NAssert.IsFalse(collector.calls.Contains("complete"));
                }
            }
        }

        [Test]
        public void TheCallbacksAreTheOverridesOfTheHandlerClassNotMethodsThatHideThem()
        {
            byte[] body = Encoding.ASCII.GetBytes("hidden methods are no callbacks");
            using (OneShotServer server = new OneShotServer(body))
            {
                Hiding handler = new Hiding();
                using (DerudWebRequest request = new DerudWebRequest(server.Url, "GET", handler, null))
                {
                    request.Send();
                    PumpUntil(() => request.isDone && handler.completed);
                    NAssert.IsFalse(request.isError, request.error);
                    NAssert.AreEqual(0, handler.hiddenCalls);
                    NAssert.AreEqual(body, handler.bytes.ToArray());
                }
            }
        }

        [MethodImpl(MethodImplOptions.NoInlining)]
        static void DropHandlers(int count)
        {
            for (int i = 0; i < count; ++i)
                new Collector();
        }

        // A handler dropped without Dispose is unbound by its finaliser, on the runtime's own
        // thread: the unbinding waits for the main thread, which alone walks the handlers and
        // reads their data. WaitForPendingFinalizers returns once every finaliser that became due
        // has run (a conservative scan may keep some handlers alive, so not all eight need be
        // queued).
        [Test]
        public void AHandlerDroppedWithoutDisposeIsUnboundOnTheMainThread()
        {
            Engine.DrainMainThreadReleases();
            DropHandlers(8);
            GC.Collect();
            GC.WaitForPendingFinalizers();
            NAssert.That(Engine.QueuedMainThreadReleases(), Is.GreaterThan(0), "no finaliser handed its unbinding over");
            Engine.PumpWebRequests();
            Engine.DrainMainThreadReleases();
            NAssert.AreEqual(0, Engine.QueuedMainThreadReleases());
            Engine.PumpWebRequests();
        }

        [Test]
        public void AnEmptyPreallocatedArrayIsRefused()
        {
            NAssert.Throws<ArgumentException>(() => new Collector(new byte[0]));
            NAssert.Throws<ArgumentException>(() => new Collector(null));
        }
    }
}

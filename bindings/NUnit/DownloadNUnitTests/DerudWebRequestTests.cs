using System;
using System.Collections.Generic;
using System.Text;
using NUnit.Framework;
using DerudTesting;
using VuzerAroved;
using VuzerAroved.Experimental.Networking;
using NAssert = NUnit.Framework.Assert;

namespace DerudTests.Downloads
{
    // DerudWebRequest's script side: defaults, the settings and their refusals before and after
    // sending, header checks, redirect limits, the handlers and the form bodies. The one request
    // that is sent goes to a closed loopback port, so nothing leaves the machine.
    [TestFixture]
    public class DerudWebRequestTests
    {
        const string ClosedPort = "http://127.0.0.1:9/";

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

        static void WaitDone(DerudWebRequest request)
        {
            var clock = System.Diagnostics.Stopwatch.StartNew();
            while (!request.isDone && clock.Elapsed.TotalSeconds < 60)
                System.Threading.Thread.Sleep(1);
            NAssert.IsTrue(request.isDone, "the request did not end within 60 seconds");
        }

        [Test]
        public void ANewRequestHasItsDefaults()
        {
            using (DerudWebRequest request = new DerudWebRequest())
            {
                NAssert.IsTrue(request.isModifiable);
                NAssert.IsFalse(request.isDone);
                NAssert.IsFalse(request.isError);
                NAssert.AreEqual(-1L, request.responseCode);
                NAssert.AreEqual(-1.0f, request.uploadProgress);
                NAssert.AreEqual(-1.0f, request.downloadProgress);
                NAssert.AreEqual(32, request.redirectLimit);
                NAssert.IsTrue(request.chunkedTransfer);
                NAssert.IsTrue(request.useHttpContinue);
                NAssert.AreEqual("GET", request.method);
                NAssert.AreEqual("", request.url);
                NAssert.IsNull(request.uploadHandler);
                NAssert.IsNull(request.downloadHandler);
                NAssert.IsNull(request.error);
                NAssert.IsNull(request.GetResponseHeaders());
                NAssert.IsTrue(request.disposeDownloadHandlerOnDispose);
                NAssert.IsTrue(request.disposeUploadHandlerOnDispose);
            }
        }

        [Test]
        public void MethodsAreStoredInCapitalsAndTheStandardOnesAsCodes()
        {
            using (DerudWebRequest request = new DerudWebRequest("http://localhost/a", "post"))
            {
                NAssert.AreEqual("POST", request.method);
                request.method = "patch";
                NAssert.AreEqual("PATCH", request.method);
                request.method = "head";
                NAssert.AreEqual("HEAD", request.method);
                // The name of the custom method set before goes with it.
                var customMethod = typeof(DerudWebRequest).GetMethod("InternalGetCustomMethod",
                    System.Reflection.BindingFlags.Instance | System.Reflection.BindingFlags.NonPublic);
                NAssert.AreEqual("", customMethod.Invoke(request, null));
                NAssert.Throws<ArgumentException>(() => request.method = "");
                NAssert.Throws<ArgumentException>(() => request.method = null);
                // The name goes into the request line: only a token is taken.
                InvalidOperationException refused = NAssert.Throws<InvalidOperationException>(() => request.method = "GET /x HTTP/1.1\r\nEvil: 1\r\n\r\nGET");
                NAssert.AreEqual("Invalid HTTP Method", refused.Message);
                NAssert.AreEqual("HEAD", request.method);
            }
            using (DerudWebRequest delete = DerudWebRequest.Delete("http://localhost/x"))
                NAssert.AreEqual("DELETE", delete.method);
        }

        [Test]
        public void UrlsAreMadeAbsolute()
        {
            string[][] cases =
            {
                new[] { "http://example.test/a?b=1", "http://example.test/a?b=1" },
                new[] { "//example.test/a", "http://example.test/a" },
                new[] { "/path/here", "http://localhost/path/here" },
                new[] { "example.test:8080/x", "http://example.test:8080/x" },
                new[] { "https://Example.TEST", "https://example.test/" },
            };
            using (DerudWebRequest request = new DerudWebRequest())
            {
                foreach (string[] entry in cases)
                {
                    request.url = entry[0];
                    NAssert.AreEqual(entry[1], request.url, entry[0]);
                }
                NAssert.Throws<NullReferenceException>(() => request.url = null);
            }
        }

        [Test]
        public void RedirectLimitsUpTo128AndMinusOneMeaningNoBound()
        {
            using (DerudWebRequest request = new DerudWebRequest())
            {
                ArgumentException raised = NAssert.Throws<ArgumentException>(() => request.redirectLimit = 129);
                NAssert.AreEqual("Cannot set a redirect limit higher than 128 redirects", raised.Message);
                request.redirectLimit = 128;
                NAssert.AreEqual(128, request.redirectLimit);
                request.redirectLimit = -1;
                NAssert.AreEqual(-1, request.redirectLimit);
                request.redirectLimit = 0;
                NAssert.AreEqual(0, request.redirectLimit);
            }
        }

        [Test]
        public void HeadersAreCheckedOnBothSides()
        {
            using (DerudWebRequest request = new DerudWebRequest())
            {
                request.SetRequestHeader("X-Probe", "1");
                NAssert.AreEqual("1", request.GetRequestHeader("x-probe"));
                // Script-side refusals.
                NAssert.Throws<ArgumentException>(() => request.SetRequestHeader("", "v"));
                NAssert.Throws<ArgumentException>(() => request.SetRequestHeader("X-A", ""));
                NAssert.Throws<ArgumentException>(() => request.SetRequestHeader("X-A", "line\nbreak"));
                NAssert.Throws<ArgumentException>(() => request.SetRequestHeader("X-A", "tab\there"));
                NAssert.Throws<ArgumentException>(() => request.SetRequestHeader("Host", "h"));
                NAssert.Throws<ArgumentException>(() => request.SetRequestHeader("X-DERUD-VERSION", "9"));
                NAssert.Throws<ArgumentException>(() => request.SetRequestHeader("Sec-Thing", "1"));
                NAssert.Throws<ArgumentException>(() => request.SetRequestHeader("Proxy-Thing", "1"));
                NAssert.Throws<ArgumentException>(() => request.SetRequestHeader("Bad Name", "1"));
                // Passes the script side, refused natively.
                InvalidOperationException native = NAssert.Throws<InvalidOperationException>(() => request.SetRequestHeader("Bad:Name", "1"));
                NAssert.AreEqual("Header name contains invalid characters", native.Message);
                NAssert.IsNull(request.GetRequestHeader("Bad:Name"));
            }
        }

        [Test]
        public void ASentRequestRefusesEveryChangeAndASecondSend()
        {
            DownloadHandlerBuffer buffer = new DownloadHandlerBuffer();
            using (DerudWebRequest request = new DerudWebRequest(ClosedPort, "GET", buffer, null))
            {
                AsyncOperation operation = request.Send();
                NAssert.IsNotNull(operation);
                NAssert.IsFalse(request.isModifiable);
                Dictionary<string, TestDelegate> setters = new Dictionary<string, TestDelegate>
                {
                    { "DerudWebRequest has already been sent; cannot begin sending the request again", () => request.Send() },
                    { "DerudWebRequest has already been sent and its request method can no longer be altered", () => request.method = "PUT" },
                    { "DerudWebRequest has already been sent and its URL cannot be altered", () => request.url = "http://localhost/b" },
                    { "DerudWebRequest has already been sent and its redirect limit cannot be altered", () => request.redirectLimit = 3 },
                    { "DerudWebRequest has already been sent and its request headers cannot be altered", () => request.SetRequestHeader("X-A", "1") },
                    { "DerudWebRequest has already been sent and its 100-Continue setting cannot be altered", () => request.useHttpContinue = false },
                    { "DerudWebRequest has already been sent and its chunked transfer encoding setting cannot be altered", () => request.chunkedTransfer = false },
                    { "DerudWebRequest has already been sent; cannot modify the download handler", () => request.downloadHandler = null },
                    { "DerudWebRequest has already been sent; cannot modify the upload handler", () => request.uploadHandler = null },
                };
                foreach (KeyValuePair<string, TestDelegate> setter in setters)
                {
                    InvalidOperationException raised = NAssert.Throws<InvalidOperationException>(setter.Value, setter.Key);
                    NAssert.AreEqual(setter.Key, raised.Message);
                }
                WaitDone(request);
                NAssert.IsTrue(operation.isDone);
                // A refused connection is a failure with its own code, not an answer.
                NAssert.IsTrue(request.isError);
                NAssert.AreEqual("Cannot connect to destination host", request.error);
                NAssert.AreEqual(0L, request.responseCode);
                NAssert.AreSame(buffer, request.downloadHandler);
                NAssert.AreEqual(0, buffer.data.Length);
                NAssert.AreEqual("", buffer.text);
                InvalidOperationException checkedError = NAssert.Throws<InvalidOperationException>(() => DownloadHandlerBuffer.GetContent(request));
                NAssert.AreEqual(request.error, checkedError.Message);
            }
            NullReferenceException destroyed = NAssert.Throws<NullReferenceException>(() => { bool done = buffer.isDone; });
            NAssert.AreEqual("DownloadHandler has already been destroyed", destroyed.Message);
        }

        [Test]
        public void ADisposedRequestAndItsDisposedHandlersRaise()
        {
            DerudWebRequest request = DerudWebRequest.Get("http://localhost/a");
            DownloadHandler handler = request.downloadHandler;
            NAssert.IsInstanceOf<DownloadHandlerBuffer>(handler);
            handler.Dispose();
            NullReferenceException gone = NAssert.Throws<NullReferenceException>(() => { DownloadHandler h = request.downloadHandler; });
            NAssert.AreEqual("DownloadHandler has already been destroyed", gone.Message);
            request.disposeDownloadHandlerOnDispose = false;
            request.Dispose();
            request.Dispose();
            NullReferenceException raised = NAssert.Throws<NullReferenceException>(() => { bool done = request.isDone; });
            NAssert.AreEqual("DerudWebRequest has already been destroyed", raised.Message);
        }

        [Test]
        public void UploadHandlersHoldTheirBodyAndAnyContentType()
        {
            UploadHandlerRaw none = new UploadHandlerRaw(null);
            NAssert.AreEqual(0, none.data.Length);
            NAssert.AreEqual(1.0f, none.progress);
            none.Dispose();
            ArgumentException empty = NAssert.Throws<ArgumentException>(() => new UploadHandlerRaw(new byte[0]));
            NAssert.AreEqual("Cannot create a data handler without payload data", empty.Message);
            using (UploadHandlerRaw raw = new UploadHandlerRaw(new byte[] { 1, 2, 3 }))
            {
                NAssert.AreEqual(new byte[] { 1, 2, 3 }, raw.data);
                NAssert.AreEqual("", raw.contentType);
                raw.contentType = "text/(odd)";
                NAssert.AreEqual("text/(odd)", raw.contentType);
                NAssert.AreEqual(0.0f, raw.progress);
            }
        }

        [Test]
        public void DownloadHandlersOfTheOtherKinds()
        {
            using (DownloadHandlerTexture texture = new DownloadHandlerTexture(true))
            {
                InvalidOperationException early = NAssert.Throws<InvalidOperationException>(() => { Texture2D t = texture.texture; });
                NAssert.AreEqual("Texture has not yet finished downloading", early.Message);
                NAssert.AreEqual(0, texture.data.Length);
            }
            using (DownloadHandlerAssetBundle bundle = new DownloadHandlerAssetBundle("http://localhost/b", 0))
            {
                NAssert.Throws<NotSupportedException>(() => { string t = bundle.text; });
                NAssert.Throws<NotSupportedException>(() => { byte[] d = bundle.data; });
                NAssert.IsNull(bundle.assetBundle);
                NAssert.IsFalse(bundle.isDone);
            }
        }

        [Test]
        public void FormBodies()
        {
            byte[] boundary = DerudWebRequest.GenerateBoundary();
            NAssert.AreEqual(40, boundary.Length);
            foreach (byte b in boundary)
                NAssert.IsTrue(b >= '0' && b <= '9' || b >= 'A' && b <= 'Z' || b >= 'a' && b <= 'z');

            byte[] fixedBoundary = Encoding.ASCII.GetBytes("BOUNDARY");
            // Each body as a server reads it: "--" and the boundary open every part, a line break
            // ends its data, and "--BOUNDARY--" closes the body.
            object[,] bodies =
            {
                { new List<IMultipartFormSection> { new MultipartFormDataSection("field", Encoding.UTF8.GetBytes("value")) },
                  "--BOUNDARY\r\nContent-Disposition: form-data; name=\"field\"\r\n\r\nvalue\r\n--BOUNDARY--\r\n" },
                { new List<IMultipartFormSection> { new MultipartFormFileSection("f", Encoding.UTF8.GetBytes("x"), null, null) },
                  "--BOUNDARY\r\nContent-Disposition: form-data; name=\"f\"; filename=\"file.dat\"\r\nContent-Type: application/octet-stream\r\n\r\nx\r\n--BOUNDARY--\r\n" },
                { new List<IMultipartFormSection> { new MultipartFormDataSection("a", Encoding.UTF8.GetBytes("1")),
                                                    new MultipartFormDataSection("b", Encoding.UTF8.GetBytes("2"), "text/plain") },
                  "--BOUNDARY\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n" +
                  "--BOUNDARY\r\nContent-Disposition: form-data; name=\"b\"\r\nContent-Type: text/plain\r\n\r\n2\r\n--BOUNDARY--\r\n" },
                // A quote or a line break in a name cannot end the parameter or the part's header.
                { new List<IMultipartFormSection> { new MultipartFormFileSection("n\"; x=\"1", Encoding.UTF8.GetBytes("x"), "a\r\nEvil: 1.txt", "text/plain") },
                  "--BOUNDARY\r\nContent-Disposition: form-data; name=\"n%22; x=%221\"; filename=\"a%0D%0AEvil: 1.txt\"\r\nContent-Type: text/plain\r\n\r\nx\r\n--BOUNDARY--\r\n" },
            };
            for (int i = 0; i < bodies.GetLength(0); i++)
                NAssert.AreEqual((string)bodies[i, 1],
                                 Encoding.UTF8.GetString(DerudWebRequest.SerializeFormSections((List<IMultipartFormSection>)bodies[i, 0], fixedBoundary)),
                                 "body " + i);

            // The boundary the request announces is the one that delimits its body's parts.
            List<IMultipartFormSection> one = new List<IMultipartFormSection> { new MultipartFormDataSection("k", Encoding.UTF8.GetBytes("v")) };
            using (DerudWebRequest post = DerudWebRequest.Post("http://localhost/p", one))
            {
                string contentType = post.uploadHandler.contentType;
                StringAssert.StartsWith("multipart/form-data; boundary=", contentType);
                string announced = contentType.Substring("multipart/form-data; boundary=".Length);
                string body = Encoding.UTF8.GetString(post.uploadHandler.data);
                NAssert.AreEqual("--" + announced + "\r\nContent-Disposition: form-data; name=\"k\"\r\n\r\nv\r\n--" + announced + "--\r\n", body);
            }

            // A content type is a header value written as it stands: one with a line break would
            // add headers or a body of its own, so the form is refused; a quoted parameter is kept.
            foreach (string badType in new[] { "text/plain\r\nX-Evil: 1", "text/plain\nX: 1", "a\rb", "a\u0000b" })
            {
                List<IMultipartFormSection> bad = new List<IMultipartFormSection> { new MultipartFormFileSection("f", Encoding.UTF8.GetBytes("x"), "f.txt", badType) };
                NAssert.Throws<ArgumentException>(() => DerudWebRequest.SerializeFormSections(bad, fixedBoundary), badType);
                NAssert.Throws<ArgumentException>(() => DerudWebRequest.Post("http://localhost/p", bad), badType);
            }
            NAssert.AreEqual("--BOUNDARY\r\nContent-Disposition: form-data; name=\"t\"\r\nContent-Type: text/plain; charset=\"utf-8\"\r\n\r\nx\r\n--BOUNDARY--\r\n",
                             Encoding.UTF8.GetString(DerudWebRequest.SerializeFormSections(
                                 new List<IMultipartFormSection> { new MultipartFormDataSection("t", Encoding.UTF8.GetBytes("x"), "text/plain; charset=\"utf-8\"") }, fixedBoundary)));

            NAssert.AreEqual(0, DerudWebRequest.SerializeSimpleForm(new Dictionary<string, string>()).Length);
            NAssert.AreEqual("a=b%20c", Encoding.UTF8.GetString(DerudWebRequest.SerializeSimpleForm(new Dictionary<string, string> { { "a", "b c" } })));
            NAssert.Throws<ArgumentException>(() => new MultipartFormDataSection("n", new byte[0]));
            NAssert.AreEqual("text/plain; charset=utf-8", new MultipartFormDataSection("n", "text").contentType);

            using (DerudWebRequest post = DerudWebRequest.Post("http://localhost/p", new Dictionary<string, string> { { "k", "v" } }))
            {
                NAssert.AreEqual("POST", post.method);
                NAssert.AreEqual("application/x-www-form-urlencoded", post.uploadHandler.contentType);
                NAssert.AreEqual("k=v", Encoding.UTF8.GetString(post.uploadHandler.data));
                NAssert.IsInstanceOf<DownloadHandlerBuffer>(post.downloadHandler);
            }
            WWWForm form = new WWWForm();
            form.AddField("a", "1");
            using (DerudWebRequest post = DerudWebRequest.Post("http://localhost/p", form))
                NAssert.AreEqual("application/x-www-form-urlencoded", post.GetRequestHeader("Content-Type"));
        }
    }
}

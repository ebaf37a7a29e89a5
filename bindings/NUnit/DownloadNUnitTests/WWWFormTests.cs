using System;
using System.Collections.Generic;
using System.Reflection;
using System.Text;
using NUnit.Framework;
using DerudTesting;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;

namespace DerudTests.Downloads
{
    // The form bodies, the URL and quoted-printable transcoder, the escapes, the charset rule and
    // the header text parser of WWW.
    [TestFixture]
    public class WWWFormTests
    {
        static string Ascii(byte[] bytes)
        {
            return Encoding.ASCII.GetString(bytes);
        }

        static T CallInternal<T>(string name, params object[] arguments)
        {
            MethodInfo method = typeof(WWW).GetMethod(name, BindingFlags.NonPublic | BindingFlags.Static);
            return (T)method.Invoke(null, arguments);
        }

        static string BoundaryOf(WWWForm form)
        {
            string type = form.headers["Content-Type"];
            int start = type.IndexOf("boundary=\"") + "boundary=\"".Length;
            return type.Substring(start, type.Length - start - 1);
        }

        [Test]
        public void TextFieldsMakeAnUrlEncodedBody()
        {
            WWWForm form = new WWWForm();
            form.AddField("a", "1");
            form.AddField("b c", "2");
            form.AddField("n", 42);
            NAssert.AreEqual("a=1&b+c=2&n=42", Ascii(form.data));
            NAssert.AreEqual("application/x-www-form-urlencoded", form.headers["Content-Type"]);
            NAssert.AreEqual(1, form.headers.Count);
        }

        [Test]
        public void OneFileTurnsEveryFieldIntoAMultipartBodyWithOneBoundary()
        {
            WWWForm form = new WWWForm();
            form.AddField("a", "1");
            byte[] png = { 0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00 };
            form.AddBinaryData("f", png);
            form.AddBinaryData("g", new byte[] { 0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A });
            form.AddBinaryData("h", new byte[] { 1 }, "given.bin", "application/x-given");
            string boundary = BoundaryOf(form);
            NAssert.AreEqual(40, boundary.Length);
            NAssert.AreEqual(boundary, BoundaryOf(form), "the boundary stays between reads");
            string body = Encoding.UTF8.GetString(form.data);
            NAssert.AreEqual(body, Encoding.UTF8.GetString(form.data));
            string expected =
                "\r\n--" + boundary + "\r\nContent-Type: text/plain; charset=\"utf-8\"\r\nContent-disposition: form-data; name=\"a\"\r\n\r\n1" +
                "\r\n--" + boundary + "\r\nContent-Type: image/png\r\nContent-disposition: form-data; name=\"f\"; filename=\"f.png\"\r\n\r\n" +
                Encoding.UTF8.GetString(png) +
                "\r\n--" + boundary + "\r\nContent-Type: application/octet-stream\r\nContent-disposition: form-data; name=\"g\"; filename=\"g.dat\"\r\n\r\n" +
                Encoding.UTF8.GetString(new byte[] { 0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A }) +
                "\r\n--" + boundary + "\r\nContent-Type: application/x-given\r\nContent-disposition: form-data; name=\"h\"; filename=\"given.bin\"\r\n\r\n\u0001" +
                "\r\n--" + boundary + "--\r\n";
            NAssert.AreEqual(expected, body);
        }

        [Test]
        public void NamesThatAreNotPlainAsciiAreEncodedWords()
        {
            WWWForm form = new WWWForm();
            form.AddBinaryData("plain", new byte[] { 1 }, "bild\u00e4.png", "image/png");
            form.AddBinaryData("=?x", new byte[] { 2 }, "f", "image/png");
            string body = Encoding.UTF8.GetString(form.data);
            StringAssert.Contains("name=\"plain\"; filename=\"=?utf-8?Q?bild=C3=A4.png?=\"", body);
            StringAssert.Contains("name=\"=?utf-8?Q?=3D=3Fx?=\"", body);
        }

        [Test]
        public void NamesCannotBreakTheirContentDisposition()
        {
            WWWForm form = new WWWForm();
            form.AddBinaryData("a\"; filename=\"evil", new byte[] { 1 }, "f\r\nEvil: 1", "image/png");
            form.AddBinaryData("b\\", new byte[] { 2 }, "g.png", "image/png");
            string body = Encoding.UTF8.GetString(form.data);
            StringAssert.Contains("name=\"=?utf-8?Q?a=22=3B_filename=3D=22evil?=\"; filename=\"=?utf-8?Q?f=0D=0AEvil:_1?=\"", body);
            StringAssert.Contains("name=\"=?utf-8?Q?b\\?=\"", body);
            StringAssert.DoesNotContain("\r\nEvil", body);
        }

        [Test]
        public void ContentTypesWithLineBreaksAreRefusedAndTheFormKept()
        {
            WWWForm form = new WWWForm();
            form.AddField("a", "1");
            foreach (string badType in new[] { "image/png\r\nX-Evil: 1", "image/png\n\r\nbody", "a\rb", "a\u007fb" })
                NAssert.Throws<ArgumentException>(() => form.AddBinaryData("f", new byte[] { 1 }, "f.png", badType), badType);
            // The refused files left nothing behind: the form is still the URL-encoded one field.
            NAssert.AreEqual("application/x-www-form-urlencoded", form.headers["Content-Type"]);
            NAssert.AreEqual("a=1", Ascii(form.data));
            form.AddBinaryData("g", new byte[] { 2 }, "g.txt", "text/plain; charset=\"utf-8\"");
            StringAssert.Contains("Content-Type: text/plain; charset=\"utf-8\"\r\n", Encoding.UTF8.GetString(form.data));
        }

        [Test]
        public void NullContentsRaiseButStillMakeTheFormMultipart()
        {
            WWWForm form = new WWWForm();
            NAssert.Throws<NullReferenceException>(() => form.AddBinaryData("f", null));
            StringAssert.StartsWith("multipart/form-data", form.headers["Content-Type"]);
        }

        [Test]
        public void BoundariesAreLettersAndDigitsOnly()
        {
            for (int i = 0; i < 50; i++)
            {
                foreach (char c in BoundaryOf(MultipartForm()))
                    NAssert.IsTrue(c >= '0' && c <= '9' || c >= 'A' && c <= 'Z' || c >= 'a' && c <= 'z', "boundary character " + (int)c);
            }
        }

        static WWWForm MultipartForm()
        {
            WWWForm form = new WWWForm();
            form.AddBinaryData("f", new byte[] { 1 });
            return form;
        }

        [Test]
        public void TheTranscoderEncodesAndDecodes()
        {
            NAssert.AreEqual("+%0a", Ascii(WWWTranscoder.URLEncode(new byte[] { 0x20, 0x0A })));
            NAssert.AreEqual("%c3%a4%7f", Ascii(WWWTranscoder.URLEncode(new byte[] { 0xC3, 0xA4, 0x7F })));
            NAssert.AreEqual("a%26b%3dc", WWWTranscoder.URLEncode("a&b=c"));
            NAssert.AreEqual("a_=3D_=C3=A4", WWWTranscoder.QPEncode("a = \u00e4"));
            NAssert.AreEqual("%4", WWWTranscoder.URLDecode("%4"));
            NAssert.AreEqual("A", WWWTranscoder.URLDecode("%41"));
            NAssert.AreEqual("?", WWWTranscoder.URLDecode("%G1"));
            NAssert.AreEqual("a b", WWWTranscoder.QPDecode("a_b"));
            NAssert.AreEqual("\u00e4", WWWTranscoder.URLDecode("%c3%A4"));
            NAssert.IsFalse(WWWTranscoder.SevenBitClean("a\tb"));
            NAssert.IsTrue(WWWTranscoder.SevenBitClean(""));
            NAssert.IsTrue(WWWTranscoder.SevenBitClean("plain ~ text"));
            NAssert.IsFalse(WWWTranscoder.SevenBitClean("\u00e4"));
        }

        [Test]
        public void EscapesKeepNullEmptyAndPlainTexts()
        {
            NAssert.IsNull(WWW.EscapeURL(null));
            NAssert.AreEqual("", WWW.EscapeURL(""));
            NAssert.IsNull(WWW.EscapeURL("x", null));
            NAssert.AreEqual("a+b%2fc", WWW.EscapeURL("a b/c"));
            NAssert.IsNull(WWW.UnEscapeURL(null));
            string plain = "no-escapes_here";
            NAssert.AreSame(plain, WWW.UnEscapeURL(plain));
            NAssert.AreEqual("a b", WWW.UnEscapeURL("a+b"));
            NAssert.AreEqual("a b/c", WWW.UnEscapeURL(WWW.EscapeURL("a b/c")));
        }

        [Test]
        public void TheTextCharsetComesFromTheContentType()
        {
            string[][] cases =
            {
                new[] { "text/plain; charset=ISO-8859-1", "iso-8859-1" },
                new[] { "text/plain; CHARSET='utf-16'", "utf-16" },
                new[] { "text/plain", "utf-8" },
                new[] { "text/plain; charset", "utf-8" },
                new[] { "text/plain; charset = \"windows-1252\"", "windows-1252" },
                // The closing quote stays in the name: unknown, so UTF-8 (logged).
                new[] { "text/plain; charset=\"utf-8\"; format=flowed", "utf-8" },
            };
            foreach (string[] entry in cases)
            {
                Encoding encoding = CallInternal<Encoding>("EncodingOfContentType", entry[0]);
                NAssert.AreEqual(entry[1], encoding.WebName.ToLowerInvariant(), entry[0]);
            }
        }

        [Test]
        public void HeaderTextSplitsOnColonSpaceWithTheStatusLineKept()
        {
            Dictionary<string, string> parsed = CallInternal<Dictionary<string, string>>(
                "ParseHTTPHeaderString", "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\ncontent-type: a\r\nX: 1\r\nno separator\r\nTime: 12:30\r\n");
            NAssert.AreEqual("HTTP/1.1 200 OK", parsed["STATUS"]);
            NAssert.AreEqual("a", parsed["CONTENT-TYPE"]);
            NAssert.AreEqual("1", parsed["X"]);
            NAssert.AreEqual("12:30", parsed["TIME"], "only \": \" separates a name");
            NAssert.AreEqual(4, parsed.Count);
            NAssert.Throws<TargetInvocationException>(() => CallInternal<Dictionary<string, string>>("ParseHTTPHeaderString", new object[] { null }));
        }

        [Test]
        public void AFormPostSendsItsBodyAndContentType()
        {
            const string url = "http://example.test/form";
            Engine.UseMemoryDownloads(true);
            try
            {
                Engine.ServeDownload(url, Encoding.UTF8.GetBytes("ok"));
                WWWForm form = new WWWForm();
                form.AddField("name", "Ada Lovelace");
                using (WWW www = new WWW(url, form))
                {
                    NAssert.AreEqual("Content-Type: application/x-www-form-urlencoded\r\nX-Derud-Version: 5.3.4v1\r\n", Engine.LastDownloadHeaders());
                    NAssert.AreEqual((long)"name=Ada+Lovelace".Length, Engine.LastDownloadPostLength());
                    NAssert.AreEqual("ok", www.text);
                }
                NAssert.Throws<NullReferenceException>(() => new WWW(url, (WWWForm)null));
            }
            finally
            {
                Engine.UseMemoryDownloads(false);
            }
        }
    }
}

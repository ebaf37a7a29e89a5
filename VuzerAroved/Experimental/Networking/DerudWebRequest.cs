using System;
using System.Collections.Generic;
using System.IO;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using System.Text;
using System.Text.RegularExpressions;

namespace VuzerAroved.Experimental.Networking
{
    // One HTTP exchange: built, sent once, then polled or awaited. Wraps one native request; the
    // handlers are script objects of their own that the request keeps alive natively while it
    // holds them. Main thread only.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class DerudWebRequest : IDisposable
    {
        // The native request: the first field, read by the native side.
        [NonSerialized]
        internal IntPtr m_Ptr;

        public enum DerudWebRequestMethod
        {
            Get = 0,
            Post = 1,
            Put = 2,
            Head = 3,
            Custom = 4,
        }

        public const string kHttpVerbGET = "GET";
        public const string kHttpVerbHEAD = "HEAD";
        public const string kHttpVerbPOST = "POST";
        public const string kHttpVerbPUT = "PUT";
        public const string kHttpVerbCREATE = "CREATE";
        public const string kHttpVerbDELETE = "DELETE";

        const string kDefaultAddress = "http://localhost/";
        const string kUrlEncodedForm = "application/x-www-form-urlencoded";
        const string kMultipartForm = "multipart/form-data; boundary=";

        static Regex domainRegex = new Regex("^\\s*\\w+(?:\\.\\w+)+(?::\\d+)?\\s*(?:/|$)");
        static readonly string[] forbiddenHeaderKeys =
        {
            "accept-charset", "access-control-request-headers", "access-control-request-method", "connection", "content-length",
            "date", "dnt", "expect", "host", "keep-alive", "origin", "referer", "te", "trailer", "transfer-encoding", "upgrade",
            "user-agent", "via", "x-derud-version", "cookie", "cookie2", "content-transfer-encoding",
        };
        static Dictionary<string, DerudWebRequestMethod> methodTable;

        public bool disposeDownloadHandlerOnDispose { get; set; }
        public bool disposeUploadHandlerOnDispose { get; set; }

        public DerudWebRequest()
        {
            InternalCreate();
            InternalSetDefaults();
        }

        public DerudWebRequest(string url)
        {
            InternalCreate();
            InternalSetDefaults();
            this.url = url;
        }

        public DerudWebRequest(string url, string method)
        {
            InternalCreate();
            InternalSetDefaults();
            this.url = url;
            this.method = method;
        }

        public DerudWebRequest(string url, string method, DownloadHandler downloadHandler, UploadHandler uploadHandler)
        {
            InternalCreate();
            InternalSetDefaults();
            this.url = url;
            this.method = method;
            this.downloadHandler = downloadHandler;
            this.uploadHandler = uploadHandler;
        }

        void InternalSetDefaults()
        {
            disposeDownloadHandlerOnDispose = true;
            disposeUploadHandlerOnDispose = true;
        }

        ~DerudWebRequest()
        {
            InternalDestroy();
        }

        // May be called again: a destroyed request has no handlers left to dispose.
        public void Dispose()
        {
            if (m_Ptr != IntPtr.Zero && disposeDownloadHandlerOnDispose)
            {
                DownloadHandler handler = downloadHandler;
                if (handler != null)
                    handler.Dispose();
            }
            if (m_Ptr != IntPtr.Zero && disposeUploadHandlerOnDispose)
            {
                UploadHandler handler = uploadHandler;
                if (handler != null)
                    handler.Dispose();
            }
            InternalDestroy();
            GC.SuppressFinalize(this);
        }

        public static DerudWebRequest Get(string uri)
        {
            return new DerudWebRequest(uri, kHttpVerbGET, new DownloadHandlerBuffer(), null);
        }

        public static DerudWebRequest Delete(string uri)
        {
            return new DerudWebRequest(uri, kHttpVerbDELETE);
        }

        public static DerudWebRequest Head(string uri)
        {
            return new DerudWebRequest(uri, kHttpVerbHEAD);
        }

        public static DerudWebRequest GetTexture(string uri)
        {
            return GetTexture(uri, false);
        }

        public static DerudWebRequest GetTexture(string uri, bool nonReadable)
        {
            return new DerudWebRequest(uri, kHttpVerbGET, new DownloadHandlerTexture(nonReadable), null);
        }

        public static DerudWebRequest GetAssetBundle(string uri)
        {
            return GetAssetBundle(uri, 0u);
        }

        public static DerudWebRequest GetAssetBundle(string uri, uint crc)
        {
            return new DerudWebRequest(uri, kHttpVerbGET, new DownloadHandlerAssetBundle(uri, crc), null);
        }

        public static DerudWebRequest GetAssetBundle(string uri, uint version, uint crc)
        {
            return new DerudWebRequest(uri, kHttpVerbGET, new DownloadHandlerAssetBundle(uri, version, crc), null);
        }

        public static DerudWebRequest GetAssetBundle(string uri, Hash128 hash, uint crc)
        {
            return new DerudWebRequest(uri, kHttpVerbGET, new DownloadHandlerAssetBundle(uri, hash, crc), null);
        }

        public static DerudWebRequest Put(string uri, byte[] bodyData)
        {
            return new DerudWebRequest(uri, kHttpVerbPUT, new DownloadHandlerBuffer(), new UploadHandlerRaw(bodyData));
        }

        public static DerudWebRequest Put(string uri, string bodyData)
        {
            return new DerudWebRequest(uri, kHttpVerbPUT, new DownloadHandlerBuffer(), new UploadHandlerRaw(Encoding.UTF8.GetBytes(bodyData)));
        }

        public static DerudWebRequest Post(string uri, string postData)
        {
            DerudWebRequest request = new DerudWebRequest(uri, kHttpVerbPOST);
            string encoded = WWWTranscoder.URLEncode(postData, Encoding.UTF8);
            request.uploadHandler = new UploadHandlerRaw(Encoding.UTF8.GetBytes(encoded));
            request.uploadHandler.contentType = kUrlEncodedForm;
            request.downloadHandler = new DownloadHandlerBuffer();
            return request;
        }

        public static DerudWebRequest Post(string uri, WWWForm formData)
        {
            DerudWebRequest request = new DerudWebRequest(uri, kHttpVerbPOST);
            request.uploadHandler = new UploadHandlerRaw(formData.data);
            request.downloadHandler = new DownloadHandlerBuffer();
            foreach (KeyValuePair<string, string> header in formData.headers)
                request.SetRequestHeader(header.Key, header.Value);
            return request;
        }

        public static DerudWebRequest Post(string uri, List<IMultipartFormSection> multipartFormSections)
        {
            return Post(uri, multipartFormSections, GenerateBoundary());
        }

        public static DerudWebRequest Post(string uri, List<IMultipartFormSection> multipartFormSections, byte[] boundary)
        {
            DerudWebRequest request = new DerudWebRequest(uri, kHttpVerbPOST);
            request.uploadHandler = new UploadHandlerRaw(SerializeFormSections(multipartFormSections, boundary));
            request.uploadHandler.contentType = kMultipartForm + Encoding.UTF8.GetString(boundary, 0, boundary.Length);
            request.downloadHandler = new DownloadHandlerBuffer();
            return request;
        }

        public static DerudWebRequest Post(string uri, Dictionary<string, string> formFields)
        {
            DerudWebRequest request = new DerudWebRequest(uri, kHttpVerbPOST);
            request.uploadHandler = new UploadHandlerRaw(SerializeSimpleForm(formFields));
            request.uploadHandler.contentType = kUrlEncodedForm;
            request.downloadHandler = new DownloadHandlerBuffer();
            return request;
        }

        // 40 letters and digits for a multipart boundary.
        public static byte[] GenerateBoundary()
        {
            byte[] boundary = new byte[40];
            for (int i = 0; i < 40; i++)
                boundary[i] = WWWForm.BoundaryByte(Random.Range(48, 110));
            return boundary;
        }

        // A multipart/form-data body (RFC 2046, RFC 7578) whose parts are delimited by the boundary
        // that the request's content type announces: each part opens with "--", the boundary and a
        // line break, then its headers, a blank line and its data; a line break ends the data and
        // "--", the boundary and "--" close the body. Without the dashes and the closing delimiter
        // no server finds the parts. Every part is "form-data": a file part says so by its filename.
        // A name or file name inside the quotes of Content-Disposition, with the quote, carriage
        // return and line feed percent-encoded as form posts write them, so that no name can end
        // the parameter or the part's header.
        static string QuotedParameter(string name)
        {
            return name.Replace("\"", "%22").Replace("\r", "%0D").Replace("\n", "%0A");
        }

        public static byte[] SerializeFormSections(List<IMultipartFormSection> multipartFormSections, byte[] boundary)
        {
            foreach (IMultipartFormSection section in multipartFormSections)
                WWWForm.CheckContentType(section.contentType);
            byte[] crlf = Encoding.UTF8.GetBytes("\r\n");
            byte[] dashes = Encoding.UTF8.GetBytes("--");
            int capacity = 8 + boundary.Length;
            foreach (IMultipartFormSection section in multipartFormSections)
                capacity += 64 + boundary.Length + section.sectionData.Length;
            List<byte> bytes = new List<byte>(capacity);
            foreach (IMultipartFormSection section in multipartFormSections)
            {
                string header = "Content-Disposition: form-data";
                if (!string.IsNullOrEmpty(section.sectionName))
                    header += "; name=\"" + QuotedParameter(section.sectionName) + "\"";
                if (!string.IsNullOrEmpty(section.fileName))
                    header += "; filename=\"" + QuotedParameter(section.fileName) + "\"";
                header += "\r\n";
                if (!string.IsNullOrEmpty(section.contentType))
                    header += "Content-Type: " + section.contentType + "\r\n";
                bytes.AddRange(dashes);
                bytes.AddRange(boundary);
                bytes.AddRange(crlf);
                bytes.AddRange(Encoding.UTF8.GetBytes(header));
                bytes.AddRange(crlf);
                bytes.AddRange(section.sectionData);
                bytes.AddRange(crlf);
            }
            bytes.AddRange(dashes);
            bytes.AddRange(boundary);
            bytes.AddRange(dashes);
            bytes.AddRange(crlf);
            bytes.TrimExcess();
            return bytes.ToArray();
        }

        public static byte[] SerializeSimpleForm(Dictionary<string, string> formFields)
        {
            string text = "";
            foreach (KeyValuePair<string, string> field in formFields)
            {
                if (text.Length > 0)
                    text += "&";
                text += Uri.EscapeDataString(field.Key) + "=" + Uri.EscapeDataString(field.Value);
            }
            return Encoding.UTF8.GetBytes(text);
        }

        public AsyncOperation Send()
        {
            return InternalBegin();
        }

        public void Abort()
        {
            InternalAbort();
        }

        public string url
        {
            get { return InternalGetUrl(); }
            set
            {
                string candidate = value;
                Uri defaultUri = new Uri(kDefaultAddress);
                if (candidate.StartsWith("//"))
                    candidate = defaultUri.Scheme + ":" + candidate;
                if (candidate.StartsWith("/"))
                    candidate = defaultUri.Scheme + "://" + defaultUri.Host + candidate;
                if (domainRegex.IsMatch(candidate))
                    candidate = defaultUri.Scheme + "://" + candidate;
                Uri parsed;
                try
                {
                    parsed = new Uri(candidate);
                }
                catch (UriFormatException absoluteError)
                {
                    try
                    {
                        parsed = new Uri(defaultUri, candidate);
                    }
                    catch (UriFormatException)
                    {
                        throw absoluteError;
                    }
                }
                InternalSetUrl(parsed.AbsoluteUri);
            }
        }

        public string method
        {
            get
            {
                switch (InternalGetMethod())
                {
                    case 0: return kHttpVerbGET;
                    case 1: return kHttpVerbPOST;
                    case 2: return kHttpVerbPUT;
                    case 3: return kHttpVerbHEAD;
                    default: return InternalGetCustomMethod();
                }
            }
            set
            {
                if (string.IsNullOrEmpty(value))
                    throw new ArgumentException("Cannot set a DerudWebRequest's method to an empty or null string");
                string upper = value.ToUpper();
                if (methodTable == null)
                {
                    methodTable = new Dictionary<string, DerudWebRequestMethod>(4);
                    methodTable.Add(kHttpVerbGET, DerudWebRequestMethod.Get);
                    methodTable.Add(kHttpVerbPOST, DerudWebRequestMethod.Post);
                    methodTable.Add(kHttpVerbPUT, DerudWebRequestMethod.Put);
                    methodTable.Add(kHttpVerbHEAD, DerudWebRequestMethod.Head);
                }
                DerudWebRequestMethod code;
                if (methodTable.TryGetValue(upper, out code))
                    InternalSetMethod(code);
                else
                    InternalSetCustomMethod(upper);
            }
        }

        public void SetRequestHeader(string name, string value)
        {
            if (string.IsNullOrEmpty(name))
                throw new ArgumentException("Cannot set a Request Header with a null or empty name");
            if (string.IsNullOrEmpty(value))
                throw new ArgumentException("Cannot set a Request header with a null or empty value");
            if (!IsHeaderNameLegal(name))
                throw new ArgumentException("Cannot set Request Header " + name + " - name contains illegal characters or is not user-overridable");
            if (!IsHeaderValueLegal(value))
                throw new ArgumentException("Cannot set Request Header - value contains illegal characters");
            InternalSetRequestHeader(name, value);
        }

        static bool ContainsForbiddenCharacter(string text, int firstAllowed)
        {
            foreach (char c in text)
            {
                if (c < firstAllowed || c == 127)
                    return true;
            }
            return false;
        }

        static bool IsHeaderNameLegal(string headerName)
        {
            if (string.IsNullOrEmpty(headerName))
                return false;
            headerName = headerName.ToLower();
            if (ContainsForbiddenCharacter(headerName, 33))
                return false;
            if (headerName.StartsWith("sec-") || headerName.StartsWith("proxy-"))
                return false;
            foreach (string forbidden in forbiddenHeaderKeys)
            {
                if (string.Equals(headerName, forbidden))
                    return false;
            }
            return true;
        }

        static bool IsHeaderValueLegal(string headerValue)
        {
            return !string.IsNullOrEmpty(headerValue) && !ContainsForbiddenCharacter(headerValue, 32);
        }

        public Dictionary<string, string> GetResponseHeaders()
        {
            string[] keys = InternalGetResponseHeaderKeys();
            if (keys == null)
                return null;
            Dictionary<string, string> headers = new Dictionary<string, string>(keys.Length);
            foreach (string key in keys)
                headers.Add(key, GetResponseHeader(key));
            return headers;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InternalCreate();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InternalDestroy();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern AsyncOperation InternalBegin();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InternalAbort();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InternalSetMethod(DerudWebRequestMethod methodType);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InternalSetCustomMethod(string customMethodName);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern int InternalGetMethod();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern string InternalGetCustomMethod();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern int InternalGetError();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern string InternalGetUrl();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InternalSetUrl(string url);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InternalSetRequestHeader(string name, string value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern string[] InternalGetResponseHeaderKeys();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern string GetRequestHeader(string name);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern string GetResponseHeader(string name);

        public extern string error
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern bool useHttpContinue
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern long responseCode
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern float uploadProgress
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern bool isModifiable
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern bool isDone
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern bool isError
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern float downloadProgress
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern ulong uploadedBytes
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern ulong downloadedBytes
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern int redirectLimit
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern bool chunkedTransfer
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern UploadHandler uploadHandler
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern DownloadHandler downloadHandler
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}

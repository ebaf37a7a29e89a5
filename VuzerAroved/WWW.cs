using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using System.Text;

namespace VuzerAroved
{
    // A download of one URL (the web-request layer's transport; the download cache's for
    // LoadFromCacheOrDownload). Yield it in a coroutine to wait until it is done. The object owns
    // one reference to its native download, dropped by Dispose or the finaliser; every member of a
    // disposed download raises. Main thread only.
    [RequiredByNativeCode]
    public sealed class WWW : CustomYieldInstruction, IDisposable
    {
        // The native download: the first field, read by the native side.
        internal IntPtr m_Ptr;

        public WWW(string url)
        {
            InitWWW(url, null, null);
        }

        public WWW(string url, byte[] postData)
        {
            InitWWW(url, postData, null);
        }

        public WWW(string url, byte[] postData, Dictionary<string, string> headers)
        {
            InitWWW(url, postData, FlattenedHeadersFrom(headers));
        }

        public WWW(string url, WWWForm form)
        {
            string[] flattened = FlattenedHeadersFrom(form.headers);
            InitWWW(url, form.data, flattened);
        }

        [Obsolete("This overload is deprecated. Use VuzerAroved.WWW.WWW(string, byte[], System.Collections.Generic.Dictionary<string, string>) instead.")]
        public WWW(string url, byte[] postData, System.Collections.Hashtable headers)
        {
            Debug.LogError("This overload is deprecated. Use VuzerAroved.WWW.WWW(string, byte[], System.Collections.Generic.Dictionary<string, string>) instead.");
        }

        // The encoding of the escaped forms and of the form encoders' digits.
        internal static Encoding DefaultEncoding
        {
            get { return Encoding.ASCII; }
        }

        public static string EscapeURL(string s)
        {
            return EscapeURL(s, Encoding.UTF8);
        }

        public static string EscapeURL(string s, Encoding e)
        {
            if (s == null)
                return null;
            if (s == string.Empty)
                return string.Empty;
            if (e == null)
                return null;
            return WWWTranscoder.URLEncode(s, e);
        }

        public static string UnEscapeURL(string s)
        {
            return UnEscapeURL(s, Encoding.UTF8);
        }

        public static string UnEscapeURL(string s, Encoding e)
        {
            if (s == null)
                return s;
            if (s.IndexOf('%') == -1 && s.IndexOf('+') == -1)
                return s;
            return WWWTranscoder.URLDecode(s, e);
        }

        internal WWW(string url, Hash128 hash, uint crc)
        {
            INTERNAL_CALL_WWW(this, url, ref hash, crc);
        }

        public static WWW LoadFromCacheOrDownload(string url, int version)
        {
            return LoadFromCacheOrDownload(url, version, 0);
        }

        public static WWW LoadFromCacheOrDownload(string url, int version, uint crc)
        {
            return LoadFromCacheOrDownload(url, new Hash128(0, 0, 0, (uint)version), crc);
        }

        public static WWW LoadFromCacheOrDownload(string url, Hash128 hash)
        {
            return LoadFromCacheOrDownload(url, hash, 0);
        }

        public static WWW LoadFromCacheOrDownload(string url, Hash128 hash, uint crc)
        {
            return new WWW(url, hash, crc);
        }

        // Name, value, name, value ...: the form the native side reads. A null name or value raises.
        internal static string[] FlattenedHeadersFrom(Dictionary<string, string> headers)
        {
            if (headers == null)
                return null;
            string[] flat = new string[headers.Count * 2];
            int i = 0;
            foreach (KeyValuePair<string, string> entry in headers)
            {
                flat[i++] = entry.Key.ToString();
                flat[i++] = entry.Value.ToString();
            }
            return flat;
        }

        // "Name: value" lines (the native header text) into upper-cased names; a first line that
        // is a status line is kept whole under "STATUS"; a line without ": " is skipped.
        internal static Dictionary<string, string> ParseHTTPHeaderString(string input)
        {
            if (input == null)
                throw new ArgumentException("input was null to ParseHTTPHeaderString");
            Dictionary<string, string> result = new Dictionary<string, string>();
            System.IO.StringReader reader = new System.IO.StringReader(input);
            int count = 0;
            while (true)
            {
                string line = reader.ReadLine();
                if (line == null)
                    break;
                if (count++ == 0 && line.StartsWith("HTTP"))
                {
                    result["STATUS"] = line;
                    continue;
                }
                int index = line.IndexOf(": ");
                if (index == -1)
                    continue;
                string key = line.Substring(0, index).ToUpper();
                string value = line.Substring(index + 2);
                result[key] = value;
            }
            return result;
        }

        public void Dispose()
        {
            DestroyWWW(true);
        }

        ~WWW()
        {
            DestroyWWW(false);
        }

        public override bool keepWaiting
        {
            get { return !isDone; }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InitWWW(string url, byte[] postData, string[] iHeaders);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_WWW(WWW self, string url, ref Hash128 hash, uint crc);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void DestroyWWW(bool cancel);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern bool enforceWebSecurityRestrictions();

        // Declared again on AsyncOperation: each class binds its own native calls, and the API
        // gives the classes no common base for these members.
        public extern bool isDone
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern float progress
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern float uploadProgress
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern string url
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern ThreadPriority threadPriority
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Null when there is none.
        public extern string error
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        extern string responseHeadersString
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // The response's header lines, names in upper case (the status line under "STATUS").
        // Raises while the download runs.
        public Dictionary<string, string> responseHeaders
        {
            get
            {
                if (!isDone)
                    throw new DerudException(NotFinished);
                return ParseHTTPHeaderString(responseHeadersString);
            }
        }

        const string NotFinished = "WWW is not finished downloading yet";

        public extern int size
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern int bytesDownloaded
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern byte[] bytes
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // The body decoded in the response's charset (UTF-8 when none or an unknown one is given).
        // Raises while the download runs.
        public string text
        {
            get
            {
                if (!isDone)
                    throw new DerudException(NotFinished);
                byte[] body = bytes;
                return body == null ? null : GetTextEncoder().GetString(body, 0, body.Length);
            }
        }

        [Obsolete("Please use WWW.text instead")]
        public string data
        {
            get { return text; }
        }

        Encoding GetTextEncoder()
        {
            string contentType;
            if (!responseHeaders.TryGetValue("CONTENT-TYPE", out contentType))
                return Encoding.UTF8;
            return EncodingOfContentType(contentType);
        }

        // The charset parameter of a content type, trimmed of blanks and quotes and cut at ';'.
        internal static Encoding EncodingOfContentType(string contentType)
        {
            int charset = contentType.IndexOf("charset", StringComparison.OrdinalIgnoreCase);
            if (charset == -1)
                return Encoding.UTF8;
            int equals = contentType.IndexOf('=', charset);
            if (equals == -1)
                return Encoding.UTF8;
            string name = contentType.Substring(equals + 1).Trim().Trim(new[] { '\'', '"' }).Trim();
            int semicolon = name.IndexOf(';');
            if (semicolon > -1)
                name = name.Substring(0, semicolon);
            try
            {
                return Encoding.GetEncoding(name);
            }
            catch (Exception)
            {
                Debug.Log("Unsupported encoding: '" + name + "'");
                return Encoding.UTF8;
            }
        }

        public Texture2D texture
        {
            get { return GetTexture(false); }
        }

        public Texture2D textureNonReadable
        {
            get { return GetTexture(true); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern Texture2D GetTexture(bool markNonReadable);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void LoadImageIntoTexture(Texture2D tex);

        public AudioClip audioClip
        {
            get { return GetAudioClip(true); }
        }

        [Obsolete("Property WWW.oggVorbis has been deprecated. Use WWW.audioClip instead (DerudUpgradable).")]
        public Object oggVorbis
        {
            get { return null; }
        }

        [Obsolete("LoadDerudWeb is no longer supported. Please use javascript to reload the web player on a different url instead")]
        public void LoadDerudWeb()
        {
        }

        [Obsolete("All blocking WWW functions have been deprecated, please use one of the asynchronous functions instead.")]
        public static Texture2D GetTextureFromURL(string url)
        {
            return new WWW(url).texture;
        }

        public AudioClip GetAudioClip(bool threeD)
        {
            return GetAudioClip(threeD, false);
        }

        public AudioClip GetAudioClip(bool threeD, bool stream)
        {
            return GetAudioClip(threeD, stream, AudioType.UNKNOWN);
        }

        public AudioClip GetAudioClip(bool threeD, bool stream, AudioType audioType)
        {
            return GetAudioClipInternal(threeD, stream, false, audioType);
        }

        public AudioClip GetAudioClipCompressed()
        {
            return GetAudioClipCompressed(true);
        }

        public AudioClip GetAudioClipCompressed(bool threeD)
        {
            return GetAudioClipCompressed(threeD, AudioType.UNKNOWN);
        }

        public AudioClip GetAudioClipCompressed(bool threeD, AudioType audioType)
        {
            return GetAudioClipInternal(threeD, false, true, audioType);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern AudioClip GetAudioClipInternal(bool threeD, bool stream, bool compressed, AudioType audioType);

        public extern AssetBundle assetBundle
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // The body of a URL fetched at once, as text ("" when it has not arrived).
        [Obsolete("All blocking WWW functions have been deprecated, please use one of the asynchronous functions instead.")]
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string GetURL(string url);
    }
}

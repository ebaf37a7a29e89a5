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

        // Name, value, name, value ...: the form the native side reads.
        static string[] FlattenedHeadersFrom(Dictionary<string, string> headers)
        {
            if (headers == null)
                return null;
            string[] flat = new string[headers.Count * 2];
            int i = 0;
            foreach (KeyValuePair<string, string> entry in headers)
            {
                flat[i++] = entry.Key;
                flat[i++] = entry.Value;
            }
            return flat;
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

        // The response's header lines ("Name: value"), names in upper case; the status line as
        // "STATUS".
        public Dictionary<string, string> responseHeaders
        {
            get
            {
                Dictionary<string, string> headers = new Dictionary<string, string>();
                string text = responseHeadersString ?? string.Empty;
                foreach (string line in text.Split(new[] { "\r\n", "\n" }, StringSplitOptions.RemoveEmptyEntries))
                {
                    int colon = line.IndexOf(':');
                    if (colon < 0)
                    {
                        if (line.StartsWith("HTTP", StringComparison.Ordinal))
                            headers["STATUS"] = line;
                        continue;
                    }
                    headers[line.Substring(0, colon).Trim().ToUpperInvariant()] = line.Substring(colon + 1).Trim();
                }
                return headers;
            }
        }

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

        // The body as UTF-8 text; empty while nothing has arrived.
        public string text
        {
            get
            {
                byte[] body = bytes;
                return body == null ? null : Encoding.UTF8.GetString(body, 0, body.Length);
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
            return GetAudioClipCompressed(false);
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
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern string GetURL(string url);
    }
}

using System;
using System.ComponentModel;
using System.IO;
using System.Net;
using System.Runtime.CompilerServices;
using VuzerAroved;

namespace TolvarEngine
{
    // A bundle opened from its bytes: the engine's asset bundle (EngineBundle), or a test's own.
    public interface IBundleHandle
    {
        VuzerAroved.Object LoadAsset(string name, Type type);
        void Unload(bool unloadAllLoadedObjects);
    }

    // One download of the bundle service with the members of the engine's web request (url,
    // isDone, progress, error, bytes, assetBundle, Dispose). Until the engine's WWW downloads,
    // "file://" addresses are read from the disk and other addresses through InternalWebClient.
    // A cached request (GetCached) is served from the engine's download cache when that holds
    // its version, without reading anything; otherwise its bytes, once here, go into the cache
    // and the bundle opens from there, so the next request of that version is served from it.
    // A plain request opens its bytes with AssetBundle.LoadFromMemory. Bytes that are no bundle
    // (cut, not an archive) make the request's error, with the reason.
    // Main thread, apart from the client's notifications, which store one field each.
    public class BundleRequest : IDisposable
    {
        // Tests' stand-in for the engine's bundles: makes a bundle from a request's bytes; null
        // in the player, where the engine opens them (and caches them).
        public static Func<byte[], string, IBundleHandle> s_Opener;

        readonly string m_Url;
        readonly int m_Version;
        readonly bool m_UseCache;
        volatile bool m_Done;
        volatile string m_Error;
        volatile byte[] m_Bytes;
        volatile float m_Progress;
        InternalWebClient m_Client;
        IBundleHandle m_Bundle;
        bool m_BundleMade;
        // The engine's cached request, once the cache holds the version; then every answer is its.
        WWW m_Cached;
        bool m_Settled;

        public static BundleRequest Get(string address) { return new BundleRequest(address, 0, false); }

        public static BundleRequest GetCached(string address, int version) { return new BundleRequest(address, version, true); }

        // Puts a downloaded bundle into the engine's download cache under the address and version
        // (as the engine's cached download does with what it receives): "" when it is there,
        // else why not.
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string StoreInCache(string url, int version, byte[] bytes);

        bool UsesEngineCache { get { return m_UseCache && s_Opener == null && Caching.enabled; } }

        BundleRequest(string address, int version, bool useCache)
        {
            m_Url = address;
            m_Version = version;
            m_UseCache = useCache;
            if (UsesEngineCache && Caching.IsVersionCached(address, version))
            {
                m_Cached = WWW.LoadFromCacheOrDownload(address, version);
                m_Settled = true;
                return;
            }
            if (address.StartsWith(ResourcesLoaderTexts.FileAddressPrefix, StringComparison.Ordinal))
            {
                try
                {
                    m_Bytes = System.IO.File.ReadAllBytes(address.Substring(ResourcesLoaderTexts.FileAddressPrefix.Length));
                    m_Progress = 1f;
                }
                catch (Exception e)
                {
                    m_Error = e.Message;
                }
                m_Done = true;
                return;
            }
            try
            {
                m_Client = new InternalWebClient();
                m_Client.DownloadProgressChanged += OnProgress;
                m_Client.DownloadDataCompleted += OnCompleted;
                m_Client.DownloadDataAsync(new Uri(address));
            }
            catch (Exception e)
            {
                m_Error = e.Message;
                m_Done = true;
            }
        }

        void OnProgress(object sender, DownloadProgressChangedEventArgs e)
        {
            if (e.TotalBytesToReceive > 0)
                m_Progress = (float)e.BytesReceived / e.TotalBytesToReceive;
        }

        void OnCompleted(object sender, DownloadDataCompletedEventArgs e)
        {
            string shortBody = ResourcesLoader.ShortBody((WebClient)sender, e);
            if (e.Error != null)
                m_Error = ResourcesLoader.ErrorText(e.Error);
            else if (shortBody != null)
                m_Error = shortBody;
            else if (e.Cancelled)
                m_Error = "cancelled";
            else
            {
                m_Bytes = e.Result;
                m_Progress = 1f;
            }
            m_Done = true;
        }

        // Once the bytes are here: a cached request hands them to the download cache and opens
        // the cached copy; bytes the cache refuses are no bundle, and the refusal is the error.
        void Settle()
        {
            if (m_Settled || !m_Done)
                return;
            m_Settled = true;
            if (!UsesEngineCache || m_Error != null || m_Bytes == null)
                return;
            string refused = StoreInCache(m_Url, m_Version, m_Bytes);
            if (string.IsNullOrEmpty(refused))
                m_Cached = WWW.LoadFromCacheOrDownload(m_Url, m_Version);
            else
                m_Error = refused;
        }

        public string url { get { return m_Url; } }

        public bool isDone
        {
            get
            {
                Settle();
                return m_Cached != null ? m_Cached.isDone : m_Done;
            }
        }

        public float progress { get { return m_Cached != null ? m_Cached.progress : m_Progress; } }

        public string error
        {
            get
            {
                Settle();
                if (m_Cached != null)
                    return m_Cached.isDone ? m_Cached.error : null;
                return m_Error;
            }
        }

        // The downloaded bytes; none for a request served from the cache.
        public byte[] bytes { get { return m_Bytes; } }

        // Made on first access; none when the content gives no bundle.
        public IBundleHandle assetBundle
        {
            get
            {
                Settle();
                if (m_BundleMade)
                    return m_Bundle;
                if (m_Cached != null)
                {
                    if (!m_Cached.isDone || !string.IsNullOrEmpty(m_Cached.error))
                        return null;
                    m_BundleMade = true;
                    AssetBundle cached = m_Cached.assetBundle;
                    m_Bundle = cached != null ? new EngineBundle(cached) : null;
                    return m_Bundle;
                }
                if (m_Done && m_Error == null && m_Bytes != null)
                {
                    m_BundleMade = true;
                    m_Bundle = s_Opener != null ? s_Opener(m_Bytes, m_Url) : Open(m_Bytes);
                }
                return m_Bundle;
            }
        }

        static IBundleHandle Open(byte[] bytes)
        {
            AssetBundle bundle = AssetBundle.LoadFromMemory(bytes);
            return bundle != null ? new EngineBundle(bundle) : null;
        }

        public void Dispose()
        {
            if (m_Client != null)
            {
                m_Client.DownloadProgressChanged -= OnProgress;
                m_Client.DownloadDataCompleted -= OnCompleted;
                if (!m_Done)
                    m_Client.CancelAsync();
                m_Client.Dispose();
                m_Client = null;
            }
            m_Bytes = null;
            if (m_Cached != null)
            {
                m_Cached.Dispose();
                m_Cached = null;
            }
        }
    }
}

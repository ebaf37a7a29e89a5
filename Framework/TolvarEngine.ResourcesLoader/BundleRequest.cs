using System;
using VuzerAroved;

namespace TolvarEngine
{
    // A bundle opened from its bytes: the engine's asset bundle (EngineBundle), or a test's own.
    public interface IBundleHandle
    {
        VuzerAroved.Object LoadAsset(string name, Type type);
        void Unload(bool unloadAllLoadedObjects);
    }

    // One download of the bundle service over the engine's web request, with its members (url,
    // isDone, progress, error, bytes, assetBundle, Dispose). A cached request (GetCached) is the
    // engine's cached download: a version the download cache holds opens from it without
    // reading anything, any other is downloaded into the cache and opens from there, so the next
    // request of that version is served from it. A plain request is a plain engine download
    // whose bytes open with AssetBundle.LoadFromMemory. Bytes that are no bundle (cut, not an
    // archive) make the request's error, with the reason. Main thread only.
    public class BundleRequest : IDisposable
    {
        readonly string m_Url;
        // Makes the bundle from the request's bytes in place of the engine (a test's bundles);
        // null in the player, where the engine opens them (and caches them).
        readonly Func<byte[], string, IBundleHandle> m_Opener;
        readonly bool m_UsesEngineCache;
        WWW m_WWW;
        // Why the engine made no download at all (none to make it with, an address it refuses).
        string m_StartError;
        IBundleHandle m_Bundle;
        bool m_BundleMade;

        public static BundleRequest Get(string address, Func<byte[], string, IBundleHandle> opener = null)
        {
            return new BundleRequest(address, 0, false, opener);
        }

        // A request with an opener of its own does not use the engine's download cache.
        public static BundleRequest GetCached(string address, int version, Func<byte[], string, IBundleHandle> opener = null)
        {
            return new BundleRequest(address, version, true, opener);
        }

        BundleRequest(string address, int version, bool useCache, Func<byte[], string, IBundleHandle> opener)
        {
            m_Url = address;
            m_Opener = opener;
            m_UsesEngineCache = useCache && opener == null && Caching.enabled;
            try
            {
                m_WWW = m_UsesEngineCache ? WWW.LoadFromCacheOrDownload(address, version) : new WWW(address);
                // A request without a native download raises on its first member.
                Probe(m_WWW.isDone);
            }
            catch (Exception e)
            {
                m_StartError = string.IsNullOrEmpty(e.Message) ? ResourcesLoaderTexts.NoDownload : e.Message;
                m_WWW = null;
            }
        }

        static void Probe(bool value) { }

        public string url { get { return m_Url; } }

        public bool isDone { get { return m_WWW == null || m_WWW.isDone; } }

        public float progress { get { return m_WWW != null ? m_WWW.progress : 0f; } }

        public string error
        {
            get
            {
                if (m_WWW == null)
                    return m_StartError;
                if (!m_WWW.isDone)
                    return null;
                string text = m_WWW.error;
                return string.IsNullOrEmpty(text) ? null : text;
            }
        }

        bool Succeeded { get { return m_WWW != null && m_WWW.isDone && error == null; } }

        // The downloaded bytes; none for a request of the download cache, whose bytes are the
        // cache's, and none before the download succeeded.
        public byte[] bytes { get { return !m_UsesEngineCache && Succeeded ? m_WWW.bytes : null; } }

        // Made on first access once the download succeeded; none when the content gives no bundle.
        public IBundleHandle assetBundle
        {
            get
            {
                if (m_BundleMade || !Succeeded)
                    return m_Bundle;
                m_BundleMade = true;
                if (m_UsesEngineCache)
                {
                    AssetBundle cached = m_WWW.assetBundle;
                    m_Bundle = cached != null ? new EngineBundle(cached) : null;
                }
                else
                {
                    byte[] body = m_WWW.bytes;
                    if (body != null)
                        m_Bundle = m_Opener != null ? m_Opener(body, m_Url) : Open(body);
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
            if (m_WWW != null)
            {
                m_WWW.Dispose();
                m_WWW = null;
            }
        }
    }
}

using System;
using System.ComponentModel;
using System.IO;
using System.Net;
using VuzerAroved;

namespace TolvarEngine
{
    // A bundle opened from its bytes: the engine's asset bundle once the script API has one.
    public interface IBundleHandle
    {
        VuzerAroved.Object LoadAsset(string name, Type type);
        void Unload(bool unloadAllLoadedObjects);
    }

    // One download of the bundle service with the members of the engine's web request (url,
    // isDone, progress, error, bytes, assetBundle, Dispose). Until the engine has web requests
    // and asset bundles, "file://" addresses are read from the disk, other addresses through
    // InternalWebClient (no cache), and a bundle is made from the bytes by the registered
    // opener. Main thread, apart from the client's notifications, which store one field each.
    public class BundleRequest : IDisposable
    {
        // Makes a bundle from a request's bytes; null while the engine has no asset bundles.
        public static Func<byte[], string, IBundleHandle> s_Opener;

        readonly string m_Url;
        volatile bool m_Done;
        volatile string m_Error;
        volatile byte[] m_Bytes;
        volatile float m_Progress;
        InternalWebClient m_Client;
        IBundleHandle m_Bundle;
        bool m_BundleMade;

        public static BundleRequest Get(string address) { return new BundleRequest(address); }

        // The engine's cache keeps a version per address; this stand-in downloads every time.
        public static BundleRequest GetCached(string address, int version) { return new BundleRequest(address); }

        BundleRequest(string address)
        {
            m_Url = address;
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

        public string url { get { return m_Url; } }
        public bool isDone { get { return m_Done; } }
        public float progress { get { return m_Progress; } }
        public string error { get { return m_Error; } }
        public byte[] bytes { get { return m_Bytes; } }

        // Made on first access; none when the content gives no bundle.
        public IBundleHandle assetBundle
        {
            get
            {
                if (!m_BundleMade && m_Done && m_Error == null && m_Bytes != null)
                {
                    m_BundleMade = true;
                    m_Bundle = s_Opener != null ? s_Opener(m_Bytes, m_Url) : null;
                }
                return m_Bundle;
            }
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
        }
    }
}

using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using VuzerAroved;

namespace TolvarEngine
{
    // Open bundles with their uses and keep-open timers, and the loads from them.
    public partial class ResourcesLoader
    {
        [Obsolete(ResourcesLoaderTexts.ObsoleteGetInstance)]
        public RezuZarozuzer GetInstance() { return m_InternalLoader; }

        [Obsolete(ResourcesLoaderTexts.ObsoleteLoadResources)]
        public IEnumerator LoadResources(RData rdata) { return m_InternalLoader.LoadResources(rdata); }

        [Obsolete(ResourcesLoaderTexts.ObsoleteLoadLevel)]
        public IEnumerator LoadLevel(RData rdata) { return m_InternalLoader.LoadLevel(rdata); }

        [Obsolete(ResourcesLoaderTexts.ObsoleteGetResources)]
        public VuzerAroved.Object GetResources(RData rdata) { return m_InternalLoader.GetResources(rdata); }

        [Obsolete(ResourcesLoaderTexts.ObsoleteIsAvailable)]
        public bool IsAvailable(RData rdata, out string message) { return m_InternalLoader.IsAvailable(rdata, out message); }

        public BundleRequest OpenBundle(string key, int version)
        {
            OpenedBundle opened;
            if (m_OpenedBundles.TryGetValue(key, out opened))
            {
                opened.m_RefCount++;
                return opened.m_WWW;
            }
            BundleInfos entry;
            if (!m_LocalBundles.TryGetValue(key, out entry) || !entry.Valid)
            {
                s_Log.Error(ResourcesLoaderTexts.OpenNotInstalled1 + key + ResourcesLoaderTexts.OpenNotInstalled2);
                return null;
            }
            string address = Application.isWebPlayer
                ? m_Settings.m_ServerUrl + ResourcesLoaderTexts.ServerPathLiteral + version.ToString(CultureInfo.InvariantCulture) + ResourcesLoaderTexts.PathSeparator + entry.m_Name
                : ResourcesLoaderTexts.FileAddressPrefix + GetAssetBundleDiskPosition(entry.m_Name);
            BundleRequest request = BundleRequest.GetCached(address, version, m_BundleOpener);
            m_OpenedBundles.Add(key, new OpenedBundle(request));
            return request;
        }

        public BundleRequest OpenBundle(string key)
        {
            BundleInfos entry;
            if (m_LocalBundles.TryGetValue(key, out entry))
                return OpenBundle(key, entry.m_Version);
            s_Log.Error(ResourcesLoaderTexts.OpenUnknown + key);
            return null;
        }

        public void CloseBundle(string key)
        {
            OpenedBundle opened;
            if (!m_OpenedBundles.TryGetValue(key, out opened))
                return;
            int before = opened.m_RefCount;
            opened.m_RefCount--;
            if (before > 1)
                return;
            opened.m_RefCount = 0;
            if (m_TimedBundles.ContainsKey(key))
                return;
            opened.CloseBundle();
            m_OpenedBundles.Remove(key);
        }

        public void TryCloseBundle(string key)
        {
            OpenedBundle opened = m_OpenedBundles[key];
            if (opened.m_RefCount > 0)
                return;
            opened.CloseBundle();
            m_OpenedBundles.Remove(key);
        }

        public BundleRequest OpenBundleForTime(string key, float seconds)
        {
            BundleInfos entry;
            BundleRequest request = m_LocalBundles.TryGetValue(key, out entry) ? OpenBundle(key, entry.m_Version) : OpenBundle(key);
            if (request == null)
                return null;
            float remaining;
            if (m_TimedBundles.TryGetValue(key, out remaining))
            {
                if (seconds > remaining)
                    m_TimedBundles[key] = seconds;
            }
            else
            {
                m_TimedBundles.Add(key, seconds);
                if (m_TimedBundles.Count == 1)
                    StartCoroutine(CloseBundleForTime());
            }
            return request;
        }

        public IEnumerator CloseBundleForTime()
        {
            while (m_TimedBundles.Count > 0)
            {
                float noted = Time.realtimeSinceStartup;
                yield return new WaitForSeconds(0.5f);
                float elapsed = Time.realtimeSinceStartup - noted;
                foreach (string key in new List<string>(m_TimedBundles.Keys))
                {
                    float remaining = m_TimedBundles[key] - elapsed;
                    if (remaining > 0f)
                    {
                        m_TimedBundles[key] = remaining;
                        continue;
                    }
                    m_TimedBundles.Remove(key);
                    if (m_OpenedBundles.ContainsKey(key))
                        TryCloseBundle(key);
                }
            }
        }

        // Yields the bundle's request (while it loads), then the asset when there is one.
        public IEnumerator LoadDataFromBundle(RData rdata)
        {
            string key = m_RDataBundles[rdata];
            BundleRequest request = OpenBundleForTime(key, m_KeepOpenTime);
            if (request == null)
                yield break;
            while (!request.isDone)
                yield return null;
            IBundleHandle bundle = OpenedBundleOf(key, request, false);
            if (bundle != null)
                yield return bundle.LoadAsset(rdata.AssetBundleName, rdata.type);
            CloseBundle(key);
        }

        // Whether the installed file of the key's bundle failed to open at its last attempt.
        public bool DidNotOpen(string key) { return m_UnopenedBundles.ContainsKey(key); }

        // The bundle of a finished request; none, with the reason logged, when the file did not
        // open. Asset loads log it once per version (every asset of a damaged bundle fails the
        // same way); a scene load, one request of its own, logs every failure.
        IBundleHandle OpenedBundleOf(string key, BundleRequest request, bool logEveryFailure)
        {
            IBundleHandle bundle = string.IsNullOrEmpty(request.error) ? request.assetBundle : null;
            BundleInfos entry;
            int version = m_LocalBundles.TryGetValue(key, out entry) ? entry.m_Version : 0;
            if (bundle != null)
            {
                m_UnopenedBundles.Remove(key);
                return bundle;
            }
            int failed;
            if (logEveryFailure || !m_UnopenedBundles.TryGetValue(key, out failed) || failed != version)
                s_Log.Error(string.Format(CultureInfo.InvariantCulture, ResourcesLoaderTexts.UnopenedFormat, key, version,
                                          string.IsNullOrEmpty(request.error) ? ResourcesLoaderTexts.NoBundle : request.error));
            m_UnopenedBundles[key] = version;
            return null;
        }

        public VuzerAroved.Object GetDataFromBundle(RData rdata)
        {
            string key = m_RDataBundles[rdata];
            if (m_OpenedBundles.ContainsKey(key))
            {
                BundleInfos entry;
                BundleRequest request = OpenBundle(key, m_LocalBundles.TryGetValue(key, out entry) ? entry.m_Version : 0);
                if (request != null && request.isDone && string.IsNullOrEmpty(request.error) && request.assetBundle != null)
                {
                    VuzerAroved.Object asset = request.assetBundle.LoadAsset(rdata.AssetBundleName, rdata.type);
                    CloseBundle(key);
                    return asset;
                }
                CloseBundle(key);
            }
            s_Log.Error(ResourcesLoaderTexts.GetNotOpen1 + rdata + ResourcesLoaderTexts.GetNotOpen2 + key);
            return null;
        }

        public IEnumerator LoadStreamedLevel(RData rdata)
        {
            string key = m_RDataBundles[rdata];
            string sceneKey = SceneKey(key);
            BundleInfos entry;
            BundleRequest request = OpenBundle(sceneKey, m_LocalBundles.TryGetValue(key, out entry) ? entry.m_Version : 0);
            if (request == null)
                yield break;
            while (!request.isDone)
                yield return null;
            // A scene bundle that does not open loads no scene: the reason is logged and the use
            // released.
            if (OpenedBundleOf(sceneKey, request, true) != null)
                yield return VuzerAroved.SceneManagement.SceneManager.LoadSceneAsync(rdata.name);
            CloseBundle(sceneKey);
        }
    }
}

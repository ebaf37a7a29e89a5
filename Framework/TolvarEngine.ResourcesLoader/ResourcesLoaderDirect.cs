using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using TolvarTools;
using VuzerAroved;

namespace TolvarEngine
{
    // Downloads outside the update queue, and the check of installed files against the server.
    public partial class ResourcesLoader
    {
        public Coroutine DownloadBundles(List<BundleInfos> entries, BundleDownloadProgress progress)
        {
            progress.Init(entries);
            return StartCoroutine(DownloadBundles_Internal(entries, progress));
        }

        public Coroutine DownloadBundles(List<BundleInfos> entries)
        {
            return StartCoroutine(DownloadBundles_Internal(entries, new BundleDownloadProgress()));
        }

        BundleRequest Request(string address, int version)
        {
            return Application.isWebPlayer ? BundleRequest.GetCached(address, version, m_BundleOpener) : BundleRequest.Get(address, m_BundleOpener);
        }

        // Whether a download of the list failed; the steps below set it (an iterator takes no ref).
        sealed class DownloadOutcome
        {
            public bool failed;
        }

        IEnumerator DownloadBundles_Internal(List<BundleInfos> entries, BundleDownloadProgress progress)
        {
            if (entries == null || entries.Count == 0)
                yield break;
            DownloadOutcome outcome = new DownloadOutcome();
            foreach (BundleInfos entry in entries)
            {
                // The steps run inline, not as coroutines of their own, so that no frame is added
                // between them.
                string temp = GetAssetBundleTempDiskPosition(entry.m_Name);
                IEnumerator step = DownloadMainBundle(entry, temp, progress, outcome);
                while (step.MoveNext())
                    yield return step.Current;
                if (entry.m_HasSceneBundle)
                {
                    step = DownloadSceneBundle(entry, ScenePath(temp), progress, outcome);
                    while (step.MoveNext())
                        yield return step.Current;
                }
                if (outcome.failed)
                    break;
            }
            if (!outcome.failed)
                FinalizeUpdate(entries);
        }

        // Moves the progress through the request's share while it runs (with stopOnError, until
        // it fails too), then to its whole size.
        static IEnumerator FollowProgress(BundleRequest request, int size, BundleDownloadProgress progress, bool stopOnError)
        {
            int offset = progress.CurrentProgress;
            while (!request.isDone && !(stopOnError && !string.IsNullOrEmpty(request.error)))
            {
                progress.SetProgression((int)Math.Ceiling(offset + request.progress * (float)size));
                yield return null;
            }
            progress.SetProgression((int)Math.Ceiling((float)(offset + size)));
        }

        // The entry's bundle: the complete copy left by an earlier download, else the server's,
        // checked against its hash and saved beside the others.
        IEnumerator DownloadMainBundle(BundleInfos entry, string temp, BundleDownloadProgress progress, DownloadOutcome outcome)
        {
            BundleRequest request = null;
            bool local = false;
            if (HasCompleteCopy(temp, entry.m_Hash))
            {
                request = BundleRequest.Get(ResourcesLoaderTexts.FileAddressPrefix + temp, m_BundleOpener);
                local = true;
            }
            else if (!string.IsNullOrEmpty(entry.m_Hash))
            {
                request = Request(MainAddress(entry), entry.m_Version);
            }
            if (request == null)
                yield break;
            IEnumerator waiting = FollowProgress(request, entry.m_Size, progress, true);
            while (waiting.MoveNext())
                yield return waiting.Current;
            if (!string.IsNullOrEmpty(request.error))
            {
                LogAssetBundleError(AssetBundleError.DownloadFailed, request.url, request.error);
                outcome.failed = true;
            }
            else if (!local && !Application.isWebPlayer && !string.Equals(MD5Hash.GetHash(request.bytes ?? new byte[0]), entry.m_Hash, StringComparison.Ordinal))
            {
                LogAssetBundleError(AssetBundleError.DownloadFailed, request.url, ResourcesLoaderTexts.HashMismatch);
                m_FileWriter.Delete(temp);
                outcome.failed = true;
            }
            else if (request.isDone)
            {
                IBundleHandle bundle = request.assetBundle;
                if (!outcome.failed)
                {
                    if (local || SaveBundleOnDisk(request, temp))
                    {
                        if (bundle != null)
                            bundle.Unload(false);
                    }
                    else
                    {
                        s_Log.Warn(ResourcesLoaderTexts.SaveFailed + entry.GetKeyName());
                        outcome.failed = true;
                    }
                }
            }
            request.Dispose();
        }

        // The entry's scene bundle, the same way: a matching copy on disk, else the server's.
        IEnumerator DownloadSceneBundle(BundleInfos entry, string sceneTemp, BundleDownloadProgress progress, DownloadOutcome outcome)
        {
            bool sceneLocal = false;
            BundleRequest scene;
            if (!Application.isWebPlayer && TolvarTools.File.Exists(sceneTemp)
                && string.Equals(MD5Hash.GetHash(System.IO.File.ReadAllBytes(sceneTemp)), entry.m_SceneBundleHash, StringComparison.Ordinal))
            {
                scene = BundleRequest.Get(ResourcesLoaderTexts.FileAddressPrefix + sceneTemp, m_BundleOpener);
                sceneLocal = true;
            }
            else
            {
                scene = Request(SceneAddress(entry), entry.m_Version);
            }
            IEnumerator waiting = FollowProgress(scene, entry.m_SceneBundleSize, progress, false);
            while (waiting.MoveNext())
                yield return waiting.Current;
            if (!string.IsNullOrEmpty(scene.error))
            {
                LogAssetBundleError(AssetBundleError.DownloadFailed, scene.url, scene.error);
                outcome.failed = true;
            }
            else if (!sceneLocal && !Application.isWebPlayer)
            {
                if (!string.Equals(MD5Hash.GetHash(scene.bytes ?? new byte[0]), entry.m_SceneBundleHash, StringComparison.Ordinal))
                {
                    LogAssetBundleError(AssetBundleError.DownloadFailed, scene.url, ResourcesLoaderTexts.HashMismatch);
                    m_FileWriter.Delete(sceneTemp);
                    outcome.failed = true;
                }
                else if (!SaveWWWOnDisk(scene.bytes, scene.url, sceneTemp))
                {
                    s_Log.Warn(ResourcesLoaderTexts.SaveFailed + entry.GetKeyName());
                    outcome.failed = true;
                }
            }
            scene.Dispose();
        }

        // Installs a downloaded list: unlike the queued update's final step it passes over no
        // entry, removes nothing and keeps AssetBundleVersion.
        public void FinalizeUpdate(List<BundleInfos> entries)
        {
            foreach (BundleInfos entry in entries)
                Install(entry.GetKeyName(), entry);
            SaveConfig();
        }

        public Coroutine<List<BundleInfos>> CheckFileIntegrity()
        {
            List<BundleInfos> result = new List<BundleInfos>();
            return this.StartCoroutine<List<BundleInfos>>(CheckFileIntegrity_Internal(result));
        }

        // A missing or unreadable installed file counts as differing.
        static bool FileDiffers(string path, string hash)
        {
            try
            {
                return !TolvarTools.File.Exists(path) || !MD5Hash.CompareHashToFile(hash ?? string.Empty, path);
            }
            catch (System.IO.IOException)
            {
                return true;
            }
        }

        IEnumerator CheckFileIntegrity_Internal(List<BundleInfos> result)
        {
            if (m_Settings == null)
            {
                LogAssetBundleError(AssetBundleError.IntegrityDownloadFailed, ResourcesLoaderTexts.ConfigNotLoadedName, ResourcesLoaderTexts.NoSettings);
                yield return result;
                yield break;
            }
            BundleRequest request = BundleRequest.Get(ConfigAddress(), m_BundleOpener);
            while (!request.isDone)
                yield return null;
            if (string.IsNullOrEmpty(request.error) && request.bytes != null && request.bytes.Length > 0)
            {
                // A configuration the check cannot use checked nothing: an empty list would tell
                // the caller that every installed file matches, so it is the check's failure.
                AssetBundleData configuration;
                string problem = ConfigProblem(request.bytes, out configuration);
                if (problem != null)
                    LogAssetBundleError(AssetBundleError.IntegrityDownloadFailed, request.url, problem);
                else
                    CompareInstalledFiles(configuration, result);
            }
            else
            {
                LogAssetBundleError(AssetBundleError.IntegrityDownloadFailed, request.url, request.error ?? ResourcesLoaderTexts.NoData);
            }
            request.Dispose();
            yield return result;
        }

        void CompareInstalledFiles(AssetBundleData configuration, List<BundleInfos> result)
        {
            foreach (BundleInfos entry in configuration.m_BundleInfos)
            {
                string key = entry.GetKeyName();
                BundleInfos local;
                if (!ShouldWeGetThisBundle(key) || !m_LocalBundles.TryGetValue(key, out local))
                    continue;
                if (Application.isWebPlayer)
                    continue;
                string path = GetAssetBundleDiskPosition(entry.m_Name);
                if (local.m_Version == entry.m_Version && !string.IsNullOrEmpty(entry.m_Hash) && FileDiffers(path, entry.m_Hash))
                    result.Add(entry);
                if (entry.m_HasSceneBundle && FileDiffers(ScenePath(path), entry.m_SceneBundleHash))
                    result.Add(entry);
            }
        }
    }
}

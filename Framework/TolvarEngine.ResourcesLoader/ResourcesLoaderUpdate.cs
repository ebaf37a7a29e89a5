using System;
using System.Collections;
using System.Collections.Generic;
using System.ComponentModel;
using System.Globalization;
using System.IO;
using System.Net;
using System.Text.RegularExpressions;
using TolvarTools;
using VuzerAroved;

namespace TolvarEngine
{
    // Bringing the local table up to date with the server: configuration checks (collecting or
    // applying) and queued updates that download one file at a time, check each against its
    // MD5 and install them together.
    public partial class ResourcesLoader
    {
        // Ids of queued updates; a counter, so two updates started in one frame never share one.
        static int s_NextUpdateId;

        // A reference without a GUID (one made from a path) still names an asset: its target
        // decides, as for any other. One that names nothing (an unset field) has none to give.
        AssetBundleSettings SettingsOf(RData settings)
        {
            if ((object)settings == null || string.IsNullOrEmpty(settings.name))
                return null;
            return settings.target as AssetBundleSettings;
        }

        public Coroutine CheckForUpdates(RData settings)
        {
            m_Settings = SettingsOf(settings);
            return CheckForUpdates();
        }

        public Coroutine CheckForUpdates(AssetBundleSettings settings)
        {
            m_Settings = settings;
            return CheckForUpdates();
        }

        public Coroutine CheckForUpdates()
        {
            if (m_Settings == null)
                m_Settings = SettingsOf(m_SettingsRData);
            return StartCoroutine(CheckConfiguration(false));
        }

        public Coroutine UpdateRData(RData settings)
        {
            m_Settings = SettingsOf(settings);
            return UpdateRData();
        }

        public Coroutine UpdateRData(AssetBundleSettings settings)
        {
            m_Settings = settings;
            return UpdateRData();
        }

        public Coroutine UpdateRData()
        {
            return StartCoroutine(CheckConfiguration(true));
        }

        void StoreDownloadResult(object sender, AsyncCompletedEventArgs result) { m_DownloadResult = result; }

        // Every path ends with OnCheckForUpdatesDone, a configuration that cannot be read too.
        IEnumerator CheckConfiguration(bool apply)
        {
            if (!m_ConfigLoaded)
            {
                LogAssetBundleError(AssetBundleError.ConfigNotLoaded, ResourcesLoaderTexts.ConfigNotLoadedName, ResourcesLoaderTexts.ConfigNotLoaded);
            }
            else if (m_Settings == null)
            {
                LogAssetBundleError(AssetBundleError.InvalidConfig, ResourcesLoaderTexts.ConfigNotLoadedName, ResourcesLoaderTexts.NoSettings);
            }
            else if (m_AlwaysCheck || !string.Equals(m_LastServerUrl, m_Settings.m_ServerUrl, StringComparison.Ordinal))
            {
                string address = ConfigAddress();
                m_DownloadResult = null;
                m_ConfigClient = new InternalWebClient();
                m_ConfigClient.DownloadDataCompleted += StoreDownloadResult;
                StartConfigDownload(address);
                while (m_DownloadResult == null)
                    yield return null;
                FinishConfigDownload(address, apply);
            }
            Raise(OnCheckForUpdatesDone);
        }

        // The runtime's client ends a body that the server cut off early as if it were whole;
        // the announced length tells. Null when the body is whole or had no announced length.
        public static string ShortBody(WebClient client, AsyncCompletedEventArgs result)
        {
            if (result.Error != null || result.Cancelled)
                return null;
            long announced;
            string header = client.ResponseHeaders != null ? client.ResponseHeaders["Content-Length"] : null;
            if (header == null || !long.TryParse(header, NumberStyles.None, CultureInfo.InvariantCulture, out announced))
                return null;
            DownloadDataCompletedEventArgs data = result as DownloadDataCompletedEventArgs;
            long received = data != null ? (data.Result != null ? data.Result.LongLength : 0) : -1;
            if (received < 0 || received == announced)
                return null;
            return string.Format(CultureInfo.InvariantCulture, ResourcesLoaderTexts.ShortBodyFormat, received, announced);
        }

        // Whatever goes wrong after the download, the check still ends with its event.
        void FinishConfigDownload(string address, bool apply)
        {
            AsyncCompletedEventArgs result = m_DownloadResult;
            try
            {
                string shortBody = ShortBody(m_ConfigClient, result);
                m_ConfigClient.DownloadDataCompleted -= StoreDownloadResult;
                m_ConfigClient.Dispose();
                m_ConfigClient = null;
                byte[] data = result.Error == null && !result.Cancelled && result is DownloadDataCompletedEventArgs ? ((DownloadDataCompletedEventArgs)result).Result : null;
                if (result.Error != null)
                    LogAssetBundleError(AssetBundleError.DownloadFailed, address, ErrorText(result.Error));
                else if (shortBody != null)
                    LogAssetBundleError(AssetBundleError.DownloadFailed, address, shortBody);
                else if (data == null || data.Length == 0)
                    LogAssetBundleError(AssetBundleError.DownloadFailed, address, ResourcesLoaderTexts.NoData);
                else
                    ReadDownloadedConfig(address, data, apply);
            }
            catch (Exception e)
            {
                LogAssetBundleError(AssetBundleError.DownloadFailed, address, ErrorText(e));
            }
        }

        // A refused address completes at once with its error.
        void StartConfigDownload(string address)
        {
            try
            {
                m_ConfigClient.DownloadDataAsync(new Uri(address));
            }
            catch (Exception e)
            {
                m_DownloadResult = new AsyncCompletedEventArgs(e, false, null);
            }
        }

        // A configuration that throws while it is read, or whose names or numbers could not be
        // used safely, is code 1 and changes nothing.
        void ReadDownloadedConfig(string address, byte[] bytes, bool apply)
        {
            AssetBundleData configuration;
            string problem = ConfigProblem(bytes, out configuration);
            if (problem != null)
            {
                LogAssetBundleError(AssetBundleError.InvalidConfig, address, problem);
                return;
            }
            m_LastServerUrl = m_Settings.m_ServerUrl;
            ReadNewConfig(configuration, !apply);
        }

        // Null with the configuration when the downloaded bytes give a usable one; otherwise why
        // not (no record, an error while reading, or names and numbers that are not safe to use).
        static string ConfigProblem(byte[] bytes, out AssetBundleData configuration)
        {
            string problem;
            try
            {
                configuration = AssetBundleData.FromBytes(bytes);
                if (configuration == null)
                    return ResourcesLoaderTexts.InvalidConfig;
                problem = configuration.Validate();
            }
            catch (Exception e)
            {
                configuration = null;
                problem = e.Message;
            }
            if (problem == null)
                return null;
            configuration = null;
            return string.Format(ResourcesLoaderTexts.ConfigRejectedFormat, problem);
        }

        public void ReadNewConfig(AssetBundleData configuration, bool collect)
        {
            if (m_Settings.m_Version < configuration.m_RequiredVersion)
            {
                LogAssetBundleError(AssetBundleError.ConfigTooNew, ConfigAddress(),
                                    ResourcesLoaderTexts.ConfigTooNew1 + configuration.m_RequiredVersion + ResourcesLoaderTexts.ConfigTooNew2 + m_Settings.m_Version);
                return;
            }
            if (collect)
                m_UpdateContent = new AssetbundleUpdateContent { m_TotalSize = 0, m_Version = configuration.m_Version, m_BundlesToRemove = configuration.m_BundlesToRemove };
            foreach (BundleInfos entry in configuration.m_BundleInfos)
            {
                string key = entry.GetKeyName();
                if (!ShouldWeGetThisBundle(key) || !ShouldWeUpdateThisBundle(key, entry))
                    continue;
                if (collect)
                    AddBundleToUpdate(key, entry);
                else
                    UpdateBundleInfos(key, entry);
            }
            if (collect)
                return;
            RemoveBundles(configuration.m_BundlesToRemove);
            SaveConfig();
        }

        public bool ShouldWeGetThisBundle(string key)
        {
            List<string> filters = m_Settings != null ? m_Settings.m_BundleFilters : null;
            if (filters == null || filters.Count == 0)
                return true;
            foreach (string filter in filters)
                if (Regex.IsMatch(key, filter))
                    return true;
            return false;
        }

        public bool ShouldWeUpdateThisBundle(string key, BundleInfos remote)
        {
            if (!IsBundleAvailable(key))
                return true;
            BundleInfos local = m_LocalBundles[key];
            if (local.m_Version < remote.m_Version)
                return true;
            if (!Application.isWebPlayer && local.m_Version == remote.m_Version && !string.IsNullOrEmpty(remote.m_Hash))
                return !string.Equals(local.m_Hash, remote.m_Hash, StringComparison.Ordinal);
            if (!remote.m_HasSceneBundle)
                return false;
            BundleInfos scene;
            if (!m_LocalBundles.TryGetValue(SceneKey(key), out scene))
                return true;
            if (Application.isWebPlayer)
                return false;
            return !string.Equals(remote.m_SceneBundleHash, scene.m_Hash, StringComparison.Ordinal);
        }

        public void AddBundleToUpdate(string key, BundleInfos entry)
        {
            m_UpdateContent.m_BundlesToUpdate.Add(key, entry);
            m_UpdateContent.m_TotalSize += entry.m_Size + entry.m_SceneBundleSize;
        }

        static BundleInfos SceneEntry(BundleInfos entry)
        {
            return new BundleInfos(entry.SceneBundleName, entry.m_Version, entry.m_SceneBundleSize, entry.m_SceneBundleHash, false, 0, string.Empty);
        }

        public void UpdateBundleInfos(string key, BundleInfos entry)
        {
            UpdateResourcesInfos(key, entry);
            if (entry.m_HasSceneBundle)
                m_LocalBundles[SceneKey(key)] = SceneEntry(entry);
            BundleInfos local;
            if (!m_LocalBundles.TryGetValue(key, out local) || local.m_Version < entry.m_Version)
                entry.Valid = false;
            m_LocalBundles[key] = entry;
        }

        public Coroutine UpdateAllBundle()
        {
            if (m_UpdateContent == null)
                return null;
            m_UpdateContent.m_DownloadedSize = 0;
            return StartUpdateAllBundle_Internal(m_UpdateContent);
        }

        public Coroutine StartUpdateAllBundle_Internal(AssetbundleUpdateContent content)
        {
            int id = ++s_NextUpdateId;
            // The first step runs inside this call, before the append: it only waits.
            Coroutine routine = this.StartCoroutineAdvanced(UpdateAllBundle_Internal(id, content));
            m_PendingUpdates.Enqueue(new PendingRoutine(routine, id));
            return routine;
        }

        public Coroutine LoadBundle(params RData[] references) { return LoadBundle((IEnumerable<RData>)references); }

        public Coroutine LoadBundle(IEnumerable<RData> references)
        {
            // Such an update installs bundles of the configuration already read: it keeps the
            // table's version instead of setting it back to 0.
            if (m_UpdateContent == null)
                m_UpdateContent = new AssetbundleUpdateContent { m_Version = m_AssetBundleVersion };
            foreach (RData rdata in references)
            {
                string key;
                if (rdata == null || !m_RDataBundles.TryGetValue(rdata, out key))
                    continue;
                if (key.EndsWith(ResourcesLoaderTexts.SceneKeySuffix, StringComparison.Ordinal))
                    key = key.Substring(0, key.Length - ResourcesLoaderTexts.SceneKeySuffix.Length);
                BundleInfos local;
                if (!m_LocalBundles.TryGetValue(key, out local) || local.Valid)
                    continue;
                if (!m_UpdateContent.m_BundlesToUpdate.ContainsKey(key))
                    AddBundleToUpdate(key, local);
            }
            return StartUpdateAllBundle_Internal(m_UpdateContent);
        }

        public InternalWebClient CreateAndStartDownloadClient(string address, string path, Action<DownloadProgressChangedEventArgs> onProgress)
        {
            string folder = Path.GetDirectoryName(path);
            if (!string.IsNullOrEmpty(folder) && !TolvarTools.Directory.Exists(folder))
                TolvarTools.Directory.CreateDirectory(folder);
            s_Log.DebugFormat(ResourcesLoaderTexts.DownloadFormat, address);
            InternalWebClient client = new InternalWebClient();
            m_DownloadResult = null;
            client.DownloadFileCompleted += StoreDownloadResult;
            client.DownloadProgressChanged += (sender, e) => onProgress(e);
            client.DownloadFileAsync(new Uri(address), path);
            return client;
        }

        // The root of the main files' addresses: the server address without its last two parts.
        static string RootAddress(string serverUrl)
        {
            string root = serverUrl;
            for (int i = 0; i < 2; ++i)
            {
                int cut = root.LastIndexOf(ResourcesLoaderTexts.PathSeparatorChar);
                if (cut >= 0)
                    root = root.Substring(0, cut);
            }
            return root;
        }

        // An entry with a scene bundle keeps its own name here too: the main file is the one its
        // hash is of and that the direct download fetches by that name; the scene bundle has an
        // address of its own (SceneAddress). Naming the scene bundle here would download it in
        // the main file's place, and the hash check would then refuse every such update.
        string MainAddress(BundleInfos entry)
        {
            return RootAddress(m_Settings.m_ServerUrl) + ResourcesLoaderTexts.RootPathLiteral + entry.m_Version.ToString(CultureInfo.InvariantCulture)
                   + ResourcesLoaderTexts.PathSeparator + entry.m_Name;
        }

        string SceneAddress(BundleInfos entry)
        {
            return m_Settings.m_ServerUrl + ResourcesLoaderTexts.ServerPathLiteral + entry.m_Version.ToString(CultureInfo.InvariantCulture)
                   + ResourcesLoaderTexts.PathSeparator + entry.SceneBundleName;
        }

        // A copy that cannot be read is not complete: it is downloaded again.
        static bool HasCompleteCopy(string path, string hash)
        {
            return !Application.isWebPlayer && MatchesHash(path, hash);
        }

        bool IsInstalled(string key)
        {
            BundleInfos local;
            return m_LocalBundles.TryGetValue(key, out local) && local.Valid;
        }

        // One queued update: waits for its turn, downloads what is due one file at a time,
        // installs everything only when every file arrived whole. Whatever raises on the way (a
        // file that cannot be moved into the bundle folder, a handler), the update still ends
        // with its event and frees the service for the next one; the error goes on to the
        // engine's log.
        IEnumerator UpdateAllBundle_Internal(int id, AssetbundleUpdateContent content)
        {
            while (m_RunningUpdate != null || m_PendingUpdates.Count == 0 || m_PendingUpdates.Peek().m_Id != id)
                yield return null;
            m_RunningUpdate = m_PendingUpdates.Dequeue().m_Routine;
            try
            {
                Raise(OnBundleUpdateBegin);
                foreach (object wait in RunUpdate(content))
                    yield return wait;
            }
            finally
            {
                EndRunningUpdate();
            }
        }

        IEnumerable RunUpdate(AssetbundleUpdateContent content)
        {
            string noSpace = StorageProblem(content.m_TotalSize);
            if (noSpace != null)
            {
                LogAssetBundleError(AssetBundleError.NotEnoughSpace, content.m_Version.ToString(CultureInfo.InvariantCulture), noSpace);
                yield break;
            }
            bool failed = false;
            foreach (KeyValuePair<string, BundleInfos> pair in content.m_BundlesToUpdate)
            {
                string key = pair.Key;
                BundleInfos entry = pair.Value;
                bool mainDue = !string.IsNullOrEmpty(entry.m_Hash) && !IsInstalled(key);
                bool sceneDue = entry.m_HasSceneBundle && !IsInstalled(SceneKey(key));
                if (!mainDue && !sceneDue)
                    continue;
                string temp = GetAssetBundleTempDiskPosition(entry.m_Name);
                if (!string.IsNullOrEmpty(entry.m_Hash) && !HasCompleteCopy(temp, entry.m_Hash))
                {
                    DownloadStep step = new DownloadStep(MainAddress(entry), temp, entry.m_Hash, content.m_DownloadedSize, entry.m_Size);
                    foreach (object wait in DownloadFile(step, content))
                        yield return wait;
                    failed |= step.Failed;
                }
                if (entry.m_HasSceneBundle)
                {
                    string sceneTemp = ScenePath(temp);
                    if (!HasCompleteCopy(sceneTemp, entry.m_SceneBundleHash))
                    {
                        DownloadStep step = new DownloadStep(SceneAddress(entry), sceneTemp, entry.m_SceneBundleHash, content.m_DownloadedSize, entry.m_SceneBundleSize);
                        foreach (object wait in DownloadFile(step, content))
                            yield return wait;
                        failed |= step.Failed;
                    }
                }
                if (failed)
                    break;
            }
            if (!failed)
                FinalizeUpdate(content);
        }

        // Null when the device has room; a device service that is missing counts as no room, so
        // the update still ends with its event and frees the queue.
        static string StorageProblem(int bytes)
        {
            try
            {
                return CurrentDevice.HasStorageFreeSpace(bytes) ? null : ResourcesLoaderTexts.NotEnoughSpace;
            }
            catch (InvalidOperationException e)
            {
                return e.Message;
            }
        }

        // The running update is the routine that calls this, and it ends right after; a handler
        // that raises does not keep the service held.
        void EndRunningUpdate()
        {
            try
            {
                Raise(OnBundleUpdateEnd);
            }
            finally
            {
                m_RunningUpdate = null;
            }
        }

        sealed class DownloadStep
        {
            public readonly string Address, Path, Hash;
            public readonly int Offset, Size;
            public bool Failed;
            // Set under the step's lock when its download has ended: the web client raises its
            // progress events on pool threads, and one can arrive after the end (it set the
            // update's progress back to this step's start once the whole update was done).
            public bool Ended;

            public DownloadStep(string address, string path, string hash, int offset, int size)
            {
                Address = address;
                Path = path;
                Hash = hash;
                Offset = offset;
                Size = size;
            }
        }

        // Downloads one file into its temporary path; a download error or a file whose MD5 is
        // not the entry's is code 0 and sets the step's failure (a wrong file is deleted, so
        // that it is never installed nor taken for a complete copy).
        IEnumerable DownloadFile(DownloadStep step, AssetbundleUpdateContent content)
        {
            InternalWebClient client = TryStartDownload(step, content);
            if (client == null)
                yield break;
            while (m_DownloadResult == null)
                yield return null;
            AsyncCompletedEventArgs result = m_DownloadResult;
            lock (step)
            {
                step.Ended = true;
                content.m_DownloadedSize = step.Offset + step.Size;
            }
            if (result.Error != null)
            {
                LogAssetBundleError(AssetBundleError.DownloadFailed, step.Address, ErrorText(result.Error));
                step.Failed = true;
            }
            else if (!Application.isWebPlayer && !MatchesHash(step.Path, step.Hash))
            {
                LogAssetBundleError(AssetBundleError.DownloadFailed, step.Address, ResourcesLoaderTexts.HashMismatch);
                m_FileWriter.Delete(step.Path);
                step.Failed = true;
            }
            client.DownloadFileCompleted -= StoreDownloadResult;
            client.Dispose();
        }

        // The web client wraps the cause (time-out, refused connection, HTTP status) in a
        // general message: both are reported.
        public static string ErrorText(Exception error)
        {
            string text = error.Message;
            for (Exception inner = error.InnerException; inner != null; inner = inner.InnerException)
                text += ResourcesLoaderTexts.CauseSeparator + inner.Message;
            return text;
        }

        // An address the client refuses (or a folder that cannot be made) fails the step like a
        // download error, so the update still ends with its event.
        InternalWebClient TryStartDownload(DownloadStep step, AssetbundleUpdateContent content)
        {
            try
            {
                return CreateAndStartDownloadClient(step.Address, step.Path, e =>
                {
                    lock (step)
                    {
                        if (!step.Ended)
                            content.m_DownloadedSize = (int)Math.Ceiling((float)(step.Offset + e.BytesReceived));
                    }
                });
            }
            catch (Exception e)
            {
                LogAssetBundleError(AssetBundleError.DownloadFailed, step.Address, e.Message);
                step.Failed = true;
                content.m_DownloadedSize = step.Offset + step.Size;
                return null;
            }
        }

        static bool MatchesHash(string path, string hash)
        {
            try
            {
                return TolvarTools.File.Exists(path) && MD5Hash.CompareHashToFile(hash ?? string.Empty, path);
            }
            catch (IOException)
            {
                return false;
            }
            catch (UnauthorizedAccessException)
            {
                return false;
            }
        }

        public void FinalizeUpdate(AssetbundleUpdateContent content)
        {
            foreach (KeyValuePair<string, BundleInfos> pair in content.m_BundlesToUpdate)
            {
                if (IsInstalled(pair.Key))
                    continue;
                Install(pair.Key, pair.Value);
            }
            RemoveBundles(content.m_BundlesToRemove);
            m_AssetBundleVersion = content.m_Version;
            SaveConfig();
        }

        // Moves an entry's downloaded files into the bundle folder and records it as valid.
        void Install(string key, BundleInfos entry)
        {
            UpdateResourcesInfos(key, entry);
            string temp = GetAssetBundleTempDiskPosition(entry.m_Name);
            string final = GetAssetBundleDiskPosition(entry.m_Name);
            if (!string.IsNullOrEmpty(entry.m_Hash))
                m_FileWriter.Move(temp, final);
            if (entry.m_HasSceneBundle)
            {
                m_FileWriter.Move(ScenePath(temp), ScenePath(final));
                BundleInfos scene = SceneEntry(entry);
                scene.Valid = true;
                m_LocalBundles[SceneKey(key)] = scene;
            }
            entry.Valid = true;
            m_LocalBundles[key] = entry;
        }
    }
}

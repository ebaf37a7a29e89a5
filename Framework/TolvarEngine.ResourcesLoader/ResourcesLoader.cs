using System;
using System.Collections;
using System.Collections.Generic;
using System.ComponentModel;
using System.IO;
using System.Text;
using VuzerAroved;

namespace TolvarEngine
{
    // The asset-bundle service: the local table of downloaded bundles (a save record), the map
    // from asset references to the bundle carrying each, the data loader that serves them, and
    // the checks and downloads against a server. Main thread; the web clients' notifications
    // only store one field each, polled once per frame.
    [TolvarManager]
    public partial class ResourcesLoader : MonoSingleton<ResourcesLoader>
    {
        public float m_KeepOpenTime = 10f;
        public RData m_SettingsRData;
        public AssetBundleSettings m_Settings;
        public string m_BundleFolder = string.Empty;
        public string m_TempFolder = string.Empty;
        // Makes the bundles from downloaded bytes in place of the engine (a test's bundles);
        // null in the player, where the engine opens and caches them.
        [System.NonSerialized] public Func<byte[], string, IBundleHandle> m_BundleOpener;
        public int m_AssetBundleVersion;
        public string m_LastServerUrl = string.Empty;
        public Dictionary<string, BundleInfos> m_LocalBundles = new Dictionary<string, BundleInfos>();
        public Dictionary<RData, string> m_RDataBundles = new Dictionary<RData, string>();
        public Dictionary<string, OpenedBundle> m_OpenedBundles = new Dictionary<string, OpenedBundle>();
        public Dictionary<string, float> m_TimedBundles = new Dictionary<string, float>();
        // Bundles whose installed file did not open, by key: the version that failed. Nothing
        // loads from them; the reason is logged once per version.
        public Dictionary<string, int> m_UnopenedBundles = new Dictionary<string, int>();
        public InternalWebClient m_ConfigClient;
        // Written by the web client's thread, read by the main thread.
        volatile AsyncCompletedEventArgs m_DownloadResult;
        public InternalLoader m_InternalLoader;
        public AssetbundleUpdateContent m_UpdateContent;
        public IAssetBundleWriter m_FileWriter;
        public bool m_AlwaysCheck = true;
        public Coroutine m_RunningUpdate;
        public Queue<PendingRoutine> m_PendingUpdates = new Queue<PendingRoutine>();
        public bool m_ConfigLoaded;

        public static DefaultLogWrapper s_Log;

        public static event Action<AssetBundleError, string, string> OnAssetBundleError;
        public static event Action OnCheckForUpdatesDone;
        public static event Action OnBundleUpdateBegin;
        public static event Action OnBundleUpdateEnd;
        public static event Action OnBundleLoadEnd;

        static void Raise(Action handlers)
        {
            if (handlers != null)
                handlers();
        }

        // The id of the local table record (one file per id, global).
        public static string RecordName { get { return typeof(ResourcesLoader).Name; } }

        protected override void Init()
        {
            s_Log = Debug.GetInternalLogger(Debug.GenerateLoggerName(typeof(ResourcesLoader), ResourcesLoaderTexts.LoggerSuffix));
            m_InternalLoader = gameObject.AddComponent<InternalLoader>();
            m_InternalLoader.Init(this);
            Data.RegisterDataLoader(m_InternalLoader);
            InitFileWriter();
            ProfileManager.InstanceQuick.Register(RecordName, BundleLoad, BundleSave, BundleReset, 1, false, false);
        }

        public virtual void InitFileWriter()
        {
            m_FileWriter = Application.isWebPlayer ? (IAssetBundleWriter)new AssetBundleWebWriter() : new AssetBundleWriter();
            m_BundleFolder = string.Format(ResourcesLoaderTexts.BundleFolderFormat, Application.persistentDataPath);
            m_TempFolder = string.Format(ResourcesLoaderTexts.TempFolderFormat, Application.persistentDataPath);
        }

        protected new void OnDestroy()
        {
            ProfileManager.InstanceQuick.Unregister(RecordName, false);
            if (!ReferenceEquals(m_InternalLoader, null))
                Data.UnRegisterDataLoader(m_InternalLoader);
            base.OnDestroy();
        }

        // Loads the local table (its result is not examined: a first start resets it).
        public bool LoadConfig()
        {
            ProfileManager.InstanceQuick.LoadDataFromFile(RecordName, false);
            m_ConfigLoaded = true;
            return true;
        }

        public ESaveResult SaveConfig()
        {
            return ProfileManager.InstanceQuick.SaveDataToFile(RecordName, false);
        }

        public void BundleSave(BinaryWriter writer)
        {
            TolvarEngine.Serialization.VadaSerializer<int>.Write(writer, m_AssetBundleVersion);
            TolvarEngine.Serialization.VadaSerializer<string>.Write(writer, m_LastServerUrl);
            TolvarEngine.Serialization.VadaSerializerClassValue<Dictionary<string, BundleInfos>, string, BundleInfos>.Write(writer, m_LocalBundles);
            TolvarEngine.Serialization.VadaSerializerClassKey<Dictionary<RData, string>, RData, string>.Write(writer, m_RDataBundles);
        }

        public void BundleLoad(BinaryReader reader, int version)
        {
            if (version == 0 || version == 1)
                TolvarEngine.Serialization.VadaSerializer<int>.Read(reader, out m_AssetBundleVersion);
            if (version == 1)
                TolvarEngine.Serialization.VadaSerializer<string>.Read(reader, out m_LastServerUrl);
            Dictionary<string, BundleInfos> local;
            Dictionary<RData, string> map;
            TolvarEngine.Serialization.VadaSerializerClassValue<Dictionary<string, BundleInfos>, string, BundleInfos>.Read(reader, out local);
            TolvarEngine.Serialization.VadaSerializerClassKey<Dictionary<RData, string>, RData, string>.Read(reader, out map);
            m_LocalBundles = local;
            m_RDataBundles = map;
            SortedSet<string> missing = new SortedSet<string>(StringComparer.Ordinal);
            foreach (RData rdata in m_RDataBundles.Keys)
            {
                if (rdata.TypeExists())
                    RDataDictionary.AddValue(rdata.GUID, new RDataValue(rdata));
                else
                    missing.Add(rdata.TypeName);
            }
            if (missing.Count > 0)
                s_Log.DebugFormat(ResourcesLoaderTexts.MissingTypesFormat, string.Join(ResourcesLoaderTexts.MissingTypesSeparator, missing));
        }

        public void BundleReset()
        {
            m_LocalBundles = new Dictionary<string, BundleInfos>();
            m_RDataBundles = new Dictionary<RData, string>();
        }

        // Paths.
        static string Flatten(string name) { return name.Replace(ResourcesLoaderTexts.PathSeparatorChar, ResourcesLoaderTexts.Filler); }

        public static string ScenePath(string path) { return path.Replace(ResourcesLoaderTexts.SceneNamePattern, ResourcesLoaderTexts.SceneNameReplacement); }

        public static string SceneKey(string key) { return key + ResourcesLoaderTexts.SceneKeySuffix; }

        public virtual string GetAssetBundleDiskPosition(string name)
        {
            return string.Format(ResourcesLoaderTexts.BundlePathFormat, m_BundleFolder, Flatten(name));
        }

        public virtual string GetAssetBundleTempDiskPosition(string name)
        {
            return string.Format(ResourcesLoaderTexts.BundlePathFormat, m_TempFolder, Flatten(name));
        }

        public virtual bool SaveWWWOnDisk(byte[] bytes, string address, string path)
        {
            m_FileWriter.WriteOnDisk(path, bytes);
            return true;
        }

        public bool SaveBundleOnDisk(BundleRequest request, string path)
        {
            if (Application.isWebPlayer)
                return true;
            return SaveWWWOnDisk(request.bytes, request.url, path);
        }

        // Deletes the installed main file and scene bundle of a bundle name; missing files are
        // passed over.
        public virtual void RemoveBundleFromDisk(string name)
        {
            string path = GetAssetBundleDiskPosition(name);
            m_FileWriter.Delete(path);
            m_FileWriter.Delete(ScenePath(path));
        }

        // Asset map maintenance.
        public void UpdateResourcesInfos(string key, BundleInfos entry)
        {
            // A new file of the key is tried again, whatever the last one did.
            m_UnopenedBundles.Remove(key);
            HashSet<RData> stale = new HashSet<RData>();
            foreach (KeyValuePair<RData, string> pair in m_RDataBundles)
                if (pair.Value == key)
                    stale.Add(pair.Key);
            List<string> missing = new List<string>();
            foreach (BundleData data in entry.m_BundleDatas)
            {
                RData rdata = data.m_RData;
                if (m_RDataBundles.ContainsKey(rdata))
                {
                    m_RDataBundles[rdata] = key;
                }
                else
                {
                    m_RDataBundles.Add(rdata, key);
                    if (rdata.TypeExists())
                    {
                        if (RDataDictionary.AddValue(rdata.GUID, new RDataValue(rdata)) == RDataAddResult.Failed)
                            LogAssetBundleError(AssetBundleError.RDataRegistrationFailed, ConfigAddress(),
                                                string.Format(ResourcesLoaderTexts.RegistrationFailedFormat, rdata));
                    }
                    else
                    {
                        missing.Add(rdata.TypeName);
                    }
                }
                stale.Remove(rdata);
            }
            if (missing.Count > 0)
                s_Log.DebugFormat(ResourcesLoaderTexts.MissingTypesFormat, string.Join(ResourcesLoaderTexts.MissingTypesSeparatorUpdate, missing));
            foreach (RData rdata in stale)
                m_RDataBundles.Remove(rdata);
        }

        public void RemoveBundles(params string[] keys) { RemoveBundles((IEnumerable<string>)keys); }

        // Each removed entry takes its scene entry, its references and its installed files with
        // it: the files lie under the entry's name, which only the entry still knows.
        public void RemoveBundles(IEnumerable<string> keys)
        {
            if (keys == null)
                return;
            foreach (string key in keys)
            {
                BundleInfos entry;
                bool known = m_LocalBundles.TryGetValue(key, out entry);
                m_LocalBundles.Remove(key);
                m_LocalBundles.Remove(SceneKey(key));
                List<RData> mapped = new List<RData>();
                foreach (KeyValuePair<RData, string> pair in m_RDataBundles)
                    if (pair.Value == key)
                        mapped.Add(pair.Key);
                foreach (RData rdata in mapped)
                    m_RDataBundles.Remove(rdata);
                if (known)
                    RemoveBundleFromDisk(entry.m_Name);
            }
        }

        public Coroutine PreLoadAllBundle()
        {
            return StartCoroutine(PreLoadAllBundle_Internal());
        }

        public IEnumerator PreLoadAllBundle_Internal()
        {
            m_RDataBundles.Clear();
            foreach (KeyValuePair<string, BundleInfos> entry in m_LocalBundles)
            {
                foreach (BundleData data in entry.Value.m_BundleDatas)
                {
                    string held;
                    if (!m_RDataBundles.TryGetValue(data.m_RData, out held))
                        m_RDataBundles.Add(data.m_RData, entry.Key);
                    else if (held != entry.Key)
                        s_Log.Error(ResourcesLoaderTexts.Duplicate1 + data.m_RData + ResourcesLoaderTexts.Duplicate2 + held + ResourcesLoaderTexts.Duplicate3 + entry.Key);
                }
            }
            Raise(OnBundleLoadEnd);
            yield break;
        }

        // Queries.
        public bool LocalConfigExist { get { return m_LocalBundles.Count > 0; } }
        public bool AssetBundleReady { get { return m_RDataBundles.Count > 0; } }
        public int UpdateSize { get { return m_UpdateContent != null ? m_UpdateContent.m_TotalSize : 0; } }
        public int AssetBundleVersion { get { return m_AssetBundleVersion; } }

        // An update with nothing to fetch is complete (1), not a division by zero.
        public float DownloadProgress
        {
            get
            {
                if (m_UpdateContent == null)
                    return 0f;
                if (m_UpdateContent.m_TotalSize == 0)
                    return 1f;
                return (float)m_UpdateContent.m_DownloadedSize / m_UpdateContent.m_TotalSize;
            }
        }

        public bool IsBundleAvailable(params string[] keys) { return IsBundleAvailable((IEnumerable<string>)keys); }

        public bool IsBundleAvailable(IEnumerable<string> keys)
        {
            foreach (string key in keys)
            {
                BundleInfos entry;
                if (!m_LocalBundles.TryGetValue(key, out entry) || !entry.Valid)
                    return false;
            }
            return true;
        }

        // The configuration's address as it is fetched: the server address and the file name
        // with nothing between them.
        string ConfigAddress()
        {
            AssetBundleSettings settings = m_Settings;
            return settings != null ? settings.m_ServerUrl + settings.m_ConfigFileName : string.Empty;
        }

        public static void LogAssetBundleError(AssetBundleError code, string name, string detail)
        {
            Action<AssetBundleError, string, string> handlers = OnAssetBundleError;
            if (handlers != null)
            {
                handlers(code, name, detail);
                return;
            }
            if (s_Log != null)
                s_Log.Error(ResourcesLoaderTexts.ErrorText1 + code + ResourcesLoaderTexts.ErrorText2 + name + ResourcesLoaderTexts.ErrorText3 + detail + ResourcesLoaderTexts.ErrorText4);
        }
    }

    // One open bundle and its uses.
    public class OpenedBundle
    {
        public BundleRequest m_WWW;
        public int m_RefCount = 1;

        public OpenedBundle(BundleRequest request) { m_WWW = request; }

        public void CloseBundle()
        {
            if (m_WWW == null)
                return;
            if (m_WWW.isDone && string.IsNullOrEmpty(m_WWW.error) && m_WWW.assetBundle != null)
                m_WWW.assetBundle.Unload(false);
            m_WWW.Dispose();
        }
    }

    // One queued update.
    public class PendingRoutine
    {
        public Coroutine m_Routine;
        public int m_Id;

        public PendingRoutine(Coroutine routine, int id)
        {
            m_Routine = routine;
            m_Id = id;
        }
    }
}

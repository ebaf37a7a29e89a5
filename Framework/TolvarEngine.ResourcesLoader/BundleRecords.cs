using System;
using System.Collections.Generic;
using System.IO;
using TolvarEngine.Serialization;
using VuzerAroved;

namespace TolvarEngine
{
    // The server's configuration file: exactly one of these as a class record.
    public class AssetBundleData : IVadaSerializable
    {
        public List<BundleInfos> m_BundleInfos = new List<BundleInfos>();
        public int m_RequiredVersion;
        public int m_TotalSize;
        public int m_Version;
        public List<string> m_BundlesToRemove = new List<string>();

        public int CurVersion { get { return 1; } }

        // The stream and its reader are closed whatever happens; a read failure reaches the caller.
        public static AssetBundleData FromBytes(byte[] bytes)
        {
            using (MemoryStream stream = new MemoryStream(bytes))
            using (BinaryReader reader = new BinaryReader(stream))
                return FromStream(reader);
        }

        public static AssetBundleData FromStream(BinaryReader reader)
        {
            AssetBundleData data;
            return VadaSerializerClass<AssetBundleData>.Read(reader, out data);
        }

        public void ComputeSize()
        {
            m_TotalSize = 0;
            foreach (BundleInfos entry in m_BundleInfos)
                m_TotalSize += entry.m_Size + entry.m_SceneBundleSize;
        }

        // Null when the service may apply the configuration; otherwise what is wrong with it.
        // Names reach file paths and addresses: none may flatten to nothing, "." or "..", hold
        // NUL, or lack a key; sizes and versions are never negative; keys are unique.
        public string Validate()
        {
            if (m_TotalSize < 0 || m_Version < 0 || m_RequiredVersion < 0)
                return ResourcesLoaderTexts.NegativeConfigNumber;
            HashSet<string> keys = new HashSet<string>(StringComparer.Ordinal);
            foreach (BundleInfos entry in m_BundleInfos)
            {
                if (entry == null)
                    return ResourcesLoaderTexts.NullEntry;
                if (!BundleInfos.IsSafeName(entry.m_Name))
                    return ResourcesLoaderTexts.BadEntryName;
                if (entry.m_Size < 0 || entry.m_SceneBundleSize < 0 || entry.m_Version < 0)
                    return ResourcesLoaderTexts.NegativeNumber;
                if (!keys.Add(entry.GetKeyName()))
                    return ResourcesLoaderTexts.DuplicateKey + entry.GetKeyName();
            }
            return null;
        }

        public object ReadBinary(BinaryReader reader, int version)
        {
            VadaSerializer<int>.Read(reader, out m_TotalSize);
            VadaSerializerClass<List<BundleInfos>, BundleInfos>.Read(reader, out m_BundleInfos);
            VadaSerializer<int>.Read(reader, out m_RequiredVersion);
            VadaSerializer<int>.Read(reader, out m_Version);
            if (version >= 1)
                VadaSerializer<List<string>, string>.Read(reader, out m_BundlesToRemove);
            else
                m_BundlesToRemove = new List<string>();
            return this;
        }

        public void WriteBinary(BinaryWriter writer)
        {
            VadaSerializer<int>.Write(writer, m_TotalSize);
            VadaSerializerClass<List<BundleInfos>, BundleInfos>.Write(writer, m_BundleInfos);
            VadaSerializer<int>.Write(writer, m_RequiredVersion);
            VadaSerializer<int>.Write(writer, m_Version);
            VadaSerializer<List<string>, string>.Write(writer, m_BundlesToRemove);
        }
    }

    // One bundle entry: its main file, its optional scene bundle, and the references it carries.
    public class BundleInfos : IVadaSerializable
    {
        public string m_Name = string.Empty;
        public int m_Version;
        public int m_Size;
        public string m_Hash = string.Empty;
        public bool m_HasSceneBundle;
        public int m_SceneBundleSize;
        public string m_SceneBundleHash = string.Empty;
        public List<BundleData> m_BundleDatas = new List<BundleData>();
        bool m_Valid;

        public BundleInfos() { }

        public BundleInfos(string name, int version, int size, string hash, bool hasSceneBundle, int sceneBundleSize, string sceneBundleHash)
        {
            m_Name = name;
            m_Version = version;
            m_Size = size;
            m_Hash = hash;
            m_HasSceneBundle = hasSceneBundle;
            m_SceneBundleSize = sceneBundleSize;
            m_SceneBundleHash = sceneBundleHash;
        }

        public BundleInfos(string name, int version, int size, string hash, bool hasSceneBundle, int sceneBundleSize, string sceneBundleHash, List<BundleData> datas)
            : this(name, version, size, hash, hasSceneBundle, sceneBundleSize, sceneBundleHash)
        {
            SetBundleDataList(datas);
        }

        public bool Valid { get { return m_Valid; } set { m_Valid = value; } }

        public int CurVersion { get { return 0; } }

        public void SetBundleDataList(List<BundleData> list)
        {
            if (list == null)
                throw new ArgumentNullException("list");
            m_BundleDatas.Clear();
            foreach (BundleData data in list)
                if (data != null)
                    m_BundleDatas.Add(data);
        }

        // All parts but the last; a name without the separator has none (empty), which the
        // configuration check refuses before it reaches the service.
        public string GetKeyName()
        {
            string[] parts = (m_Name ?? string.Empty).Split(new[] { ResourcesLoaderTexts.KeySeparator }, StringSplitOptions.None);
            return string.Join(ResourcesLoaderTexts.KeySeparator, parts, 0, parts.Length - 1);
        }

        public string SceneBundleName { get { return m_Name.Replace(ResourcesLoaderTexts.SceneNamePattern, ResourcesLoaderTexts.SceneNameReplacement); } }

        // A name is safe for a path when its flattened form is a plain file name and it has a key.
        public static bool IsSafeName(string name)
        {
            if (string.IsNullOrEmpty(name) || name.IndexOf('\0') >= 0 || name.IndexOf(ResourcesLoaderTexts.KeySeparator, StringComparison.Ordinal) < 0)
                return false;
            string flat = name.Replace(ResourcesLoaderTexts.PathSeparatorChar, ResourcesLoaderTexts.Filler).Replace('\\', ResourcesLoaderTexts.Filler);
            string scene = flat.Replace(ResourcesLoaderTexts.SceneNamePattern, ResourcesLoaderTexts.SceneNameReplacement);
            return flat.Trim().Length > 0 && flat != "." && flat != ".." && scene != "." && scene != "..";
        }

        public object ReadBinary(BinaryReader reader, int version)
        {
            VadaSerializer<string>.Read(reader, out m_Name);
            VadaSerializer<int>.Read(reader, out m_Version);
            VadaSerializer<int>.Read(reader, out m_Size);
            VadaSerializer<string>.Read(reader, out m_Hash);
            VadaSerializer<bool>.Read(reader, out m_HasSceneBundle);
            VadaSerializer<bool>.Read(reader, out m_Valid);
            VadaSerializer<int>.Read(reader, out m_SceneBundleSize);
            VadaSerializer<string>.Read(reader, out m_SceneBundleHash);
            VadaSerializerClass<List<BundleData>, BundleData>.Read(reader, out m_BundleDatas);
            return this;
        }

        public void WriteBinary(BinaryWriter writer)
        {
            VadaSerializer<string>.Write(writer, m_Name);
            VadaSerializer<int>.Write(writer, m_Version);
            VadaSerializer<int>.Write(writer, m_Size);
            VadaSerializer<string>.Write(writer, m_Hash);
            VadaSerializer<bool>.Write(writer, m_HasSceneBundle);
            VadaSerializer<bool>.Write(writer, m_Valid);
            VadaSerializer<int>.Write(writer, m_SceneBundleSize);
            VadaSerializer<string>.Write(writer, m_SceneBundleHash);
            VadaSerializerClass<List<BundleData>, BundleData>.Write(writer, m_BundleDatas);
        }
    }

    // One asset reference a bundle carries, with a text the service never reads.
    public class BundleData : IVadaSerializable
    {
        public RData m_RData = new RData();
        public string m_Extra = string.Empty;

        public BundleData() { }
        public BundleData(RData rdata) { m_RData = rdata; }
        public BundleData(RData rdata, string extra) { m_RData = rdata; m_Extra = extra ?? string.Empty; }

        public int CurVersion { get { return 0; } }

        public object ReadBinary(BinaryReader reader, int version)
        {
            VadaSerializerClass<RData>.Read(reader, out m_RData);
            VadaSerializer<string>.Read(reader, out m_Extra);
            return this;
        }

        public void WriteBinary(BinaryWriter writer)
        {
            VadaSerializerClass<RData>.Write(writer, m_RData);
            VadaSerializer<string>.Write(writer, m_Extra);
        }
    }

    // Where the client finds the server's configuration and which bundles it wants.
    public class AssetBundleSettings : ScriptableObject
    {
        public int m_Version;
        public string m_ServerUrl = string.Empty;
        public string m_ConfigFileName = ResourcesLoaderTexts.DefaultConfigFileName;
        public List<string> m_BundleFilters = new List<string>();
    }

    // A pending update built from one configuration (memory only).
    public class AssetbundleUpdateContent
    {
        public OrderedBundles m_BundlesToUpdate = new OrderedBundles();
        public int m_Version;
        public List<string> m_BundlesToRemove = new List<string>();
        public int m_DownloadedSize;
        public int m_TotalSize;
    }

    // Bundle key to entry, enumerated in insertion order.
    public class OrderedBundles : IEnumerable<KeyValuePair<string, BundleInfos>>
    {
        readonly List<KeyValuePair<string, BundleInfos>> m_Order = new List<KeyValuePair<string, BundleInfos>>();
        readonly Dictionary<string, BundleInfos> m_ByKey = new Dictionary<string, BundleInfos>(StringComparer.Ordinal);

        public int Count { get { return m_Order.Count; } }
        public bool ContainsKey(string key) { return m_ByKey.ContainsKey(key); }

        // A key already present is a caller error, as in a dictionary.
        public void Add(string key, BundleInfos entry)
        {
            m_ByKey.Add(key, entry);
            m_Order.Add(new KeyValuePair<string, BundleInfos>(key, entry));
        }

        public IEnumerator<KeyValuePair<string, BundleInfos>> GetEnumerator() { return m_Order.GetEnumerator(); }
        System.Collections.IEnumerator System.Collections.IEnumerable.GetEnumerator() { return GetEnumerator(); }
    }

    // How downloaded files reach the disk.
    public interface IAssetBundleWriter
    {
        void WriteOnDisk(string path, byte[] bytes);
        void Move(string source, string destination);
        void Delete(string path);
    }

    public class AssetBundleWriter : IAssetBundleWriter
    {
        static void EnsureFolder(string path)
        {
            string folder = Path.GetDirectoryName(path);
            if (!string.IsNullOrEmpty(folder) && !TolvarTools.Directory.Exists(folder))
                TolvarTools.Directory.CreateDirectory(folder);
        }

        public void WriteOnDisk(string path, byte[] bytes)
        {
            EnsureFolder(path);
            TolvarTools.File.CreateAndWriteAllBytes(path, bytes);
            if (Application.platform == RuntimePlatform.IPhonePlayer)
                TolvarTools.CurrentDevice.SetNoCloudBackupFlag(path);
        }

        public void Move(string source, string destination)
        {
            EnsureFolder(destination);
            TolvarTools.File.Move(source, destination);
            TolvarTools.CurrentDevice.SetNoCloudBackupFlag(destination);
        }

        public void Delete(string path)
        {
            if (TolvarTools.File.Exists(path))
                TolvarTools.File.Delete(path);
        }
    }

    // A web player keeps no files.
    public class AssetBundleWebWriter : IAssetBundleWriter
    {
        public void WriteOnDisk(string path, byte[] bytes) { }
        public void Move(string source, string destination) { }
        public void Delete(string path) { }
    }
}

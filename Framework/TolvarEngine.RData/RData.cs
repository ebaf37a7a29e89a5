using System;
using System.Collections;
using System.Globalization;
using System.IO;
using TolvarEngine.Serialization;
using TolvarTools;

namespace TolvarEngine
{
    // A reference to a loadable asset: a GUID plus an address. Identity is the GUID (ordinal):
    // references of one GUID are equal, hash alike and share one cache entry. Main thread only.
    [Serializable]
    public class RData : IVadaSerializable, IEquatable<RData>
    {
        [NonSerialized] DefaultLogWrapper m_Log;
        [VuzerAroved.SerializeField] public string RDataGUID;
        [VuzerAroved.SerializeField] bool m_WarnOnSyncLoad;
        [NonSerialized] Type m_Type;
        // A lookup that found nothing is kept too: the name is not looked up again.
        [NonSerialized] bool m_TypeResolved;
        [VuzerAroved.SerializeField] RDataValue m_Data;
        [NonSerialized] string m_ErrorMessage;

        public RData() { RDataGUID = string.Empty; }

        public RData(string guid)
        {
            RDataGUID = guid;
            m_Data = RDataDictionary.GetRDataValue(guid);
        }

        public RData(string path, string name, string typeName)
        {
            m_Data = new RDataValue(path, name, typeName, RDataValueType.None);
            RDataGUID = RDataDictionary.FindGUID(m_Data);
        }

        public RData(string path, string name, Type type) : this(path, name, type.AssemblyQualifiedName) { }

        public static RData FromPath(string fullPath, Type type)
        {
            string[] parts = (fullPath ?? string.Empty).Split(new[] { RDataTexts.PathSeparatorChar }, StringSplitOptions.RemoveEmptyEntries);
            if (parts.Length == 0)
                throw new ArgumentException(RDataTexts.PathWithoutParts, "fullPath");
            string folder = string.Join(RDataTexts.PathSeparator, parts, 0, parts.Length - 1);
            return new RData(folder, parts[parts.Length - 1], type);
        }

        internal DefaultLogWrapper Log
        {
            get { return m_Log ?? (m_Log = Debug.GetInternalLogger(Debug.GenerateLoggerName(typeof(RData), string.Empty))); }
        }

        public bool WarnOnSyncLoad { get { return m_WarnOnSyncLoad; } set { m_WarnOnSyncLoad = value; } }
        public string ErrorMessage { get { return m_ErrorMessage; } }

        public string GUID
        {
            get
            {
                if (!string.IsNullOrEmpty(RDataGUID))
                    return RDataGUID;
                RDataGUID = RDataDictionary.FindGUID(m_Data);
                return RDataGUID;
            }
        }

        // On a device a reference keeps its own address; in the editor the dictionary wins.
        public RDataValue Data
        {
            get
            {
                if (ApplicationInfo.isEditor)
                {
                    RDataValue known = RDataDictionary.GetRDataValue(RDataGUID);
                    if (!RDataValue.IsNullOrEmpty(known))
                        m_Data = known;
                    else if ((object)m_Data == null)
                        m_Data = new RDataValue();
                    return m_Data;
                }
                if (RDataValue.IsNullOrEmpty(m_Data))
                    m_Data = RDataDictionary.GetRDataValue(RDataGUID);
                return m_Data;
            }
        }

        public string name { get { return Data.m_Name; } }
        public string path { get { return Data.m_Path; } }
        public string AssetBundleName { get { return name; } }

        public Type type
        {
            get
            {
                if (!m_TypeResolved)
                {
                    m_Type = ResolveType(Data.m_TypeName);
                    m_TypeResolved = true;
                }
                return m_Type;
            }
        }

        public string TypeName { get { return Data.GetCompactTypeName(); } }

        public string ResourcesName { get { return string.IsNullOrEmpty(path) ? name : path + RDataTexts.PathSeparator + name; } }

        public bool TypeExists(string typeName = null)
        {
            m_Type = ResolveType(typeName ?? Data.m_TypeName);
            m_TypeResolved = true;
            return m_Type != null;
        }

        // A name without an assembly part: this assembly first, then the bare name.
        static Type ResolveType(string typeName)
        {
            if (string.IsNullOrEmpty(typeName))
                return null;
            try
            {
                if (typeName.IndexOf(RDataTexts.TypeAssemblySeparator, StringComparison.Ordinal) < 0)
                    return typeof(RData).Assembly.GetType(typeName, false) ?? Type.GetType(typeName, false);
                return Type.GetType(typeName, false);
            }
            catch (Exception)
            {
                return null;
            }
        }

        public static bool IsNullOrEmpty(RData r) { return (object)r == null || string.IsNullOrEmpty(r.GUID) || string.IsNullOrEmpty(r.name); }

        public static bool ContainsData(RData r)
        {
            return (object)r != null && !string.IsNullOrEmpty(r.path) && !string.IsNullOrEmpty(r.name) && r.type != null;
        }

        public bool IsLoaded
        {
            get { return RDataDictionary.IsCacheLoaded(this) && RDataDictionary.GetRDataInstance(this) != null; }
        }

        public void Dispose() { RDataDictionary.DisposeCache(this); }

        public bool IsAvailable { get { return TolvarEngine.Data.IsAvailable(this, out m_ErrorMessage); } }

        // Starts a reference-counted load; null for a reference the loader refuses (logged) or
        // one without a GUID. Each successful Load is balanced by one Dispose.
        public VuzerAroved.Coroutine Load()
        {
            if (!TolvarEngine.Data.IsAvailable(this, out m_ErrorMessage))
            {
                Log.ErrorFormat(m_ErrorMessage, new object[0]);
                return null;
            }
            if (string.IsNullOrEmpty(GUID))
                return null;
            return TolvarEngine.Data.LoadResources(this);
        }

        // The cached instance after a finished Load; else a synchronous load each time.
        public VuzerAroved.Object target
        {
            get
            {
                if (!TolvarEngine.Data.IsAvailable(this, out m_ErrorMessage))
                {
                    Log.ErrorFormat(m_ErrorMessage, new object[0]);
                    return null;
                }
                if (string.IsNullOrEmpty(GUID))
                    Log.Warn(ToString() + RDataTexts.NoGuidSuffix);
                VuzerAroved.Object instance = RDataDictionary.GetRDataInstance(this);
                if (instance != null)
                    return instance;
                if (m_WarnOnSyncLoad)
                    Log.Warn(RDataTexts.SyncLoadPrefix + ToString() + RDataTexts.SyncLoadSuffix);
                Type resolved = type;
                if (resolved != null && TolvarEngine.Data.s_FallbackLoad != null && TolvarEngine.Data.IsFallbackType(resolved))
                    return TolvarEngine.Data.s_FallbackLoad(this);
                return TolvarEngine.Data.GetResources(this);
            }
        }

        public bool Equals(RData other) { return (object)other != null && string.Equals(GUID, other.GUID, StringComparison.Ordinal); }

        public override bool Equals(object obj) { return Equals(obj as RData); }

        public static bool operator ==(RData a, RData b)
        {
            if ((object)a == null || (object)b == null)
                return (object)a == (object)b;
            return a.Equals(b);
        }

        public static bool operator !=(RData a, RData b) { return !(a == b); }

        public override int GetHashCode() { return (GUID ?? string.Empty).GetHashCode(); }

        public override string ToString()
        {
            RDataValue value = Data;
            return string.Format(CultureInfo.InvariantCulture, RDataTexts.RDataFormat, value.m_Path, value.m_Name, value.m_TypeName, RDataGUID);
        }

        public int CurVersion { get { return 0; } }

        public object ReadBinary(BinaryReader reader, int version)
        {
            VadaSerializer<string>.Read(reader, out RDataGUID);
            VadaSerializerClass<RDataValue>.Read(reader, out m_Data);
            return this;
        }

        public void WriteBinary(BinaryWriter writer)
        {
            VadaSerializer<string>.Write(writer, RDataGUID);
            VadaSerializerClass<RDataValue>.Write(writer, Data);
        }
    }

    // Ties an asset reference to a value of an enumeration.
    [Serializable]
    public class RDataAndEnum<T>
    {
        public RData first;
        public T second;
    }

    // An enumeration member naming an asset.
    [AttributeUsage(AttributeTargets.Field)]
    public class ERDataAttribute : Attribute
    {
        readonly RData data;

        public ERDataAttribute(string path, string name, Type type) { data = new RData(path, name, type); }

        public RData Data { get { return data; } }
    }

    public static class ERDataUtil
    {
        // Read on every call: the attribute helpers keep no cache, and neither does this.
        public static RData ToRData(this Enum value)
        {
            ERDataAttribute attribute = EnumExtensions.GetAttribute<ERDataAttribute>(value);
            return attribute != null ? attribute.Data : null;
        }
    }
}

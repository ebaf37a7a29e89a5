using System.Collections.Generic;
using TolvarTools;

namespace TolvarEngine
{
    public enum RDataAddResult
    {
        Nothing = 0,
        Added = 1,
        Replaced = 2,
        Failed = 3,
    }

    // One cache entry: the loaded asset, the outstanding uses, whether a load finished.
    public class InstanceCount
    {
        public VuzerAroved.Object Instance;
        public int Count = 1;
        public bool Loaded;

        public void Update(VuzerAroved.Object instance)
        {
            Instance = instance;
            Loaded = true;
        }
    }

    // GUIDs and addresses (loaded once from the RDataConfig asset; the first entry wins each
    // conflict) and the instance cache counting each loaded asset's uses. Main thread only.
    public static class RDataDictionary
    {
        static DefaultLogWrapper s_Log;
        static Dictionary<string, RDataValue> s_GuidToValue;
        static Dictionary<RDataValue, string> s_ValueToGuid;
        static readonly Dictionary<RData, InstanceCount> s_Instances;
        static bool m_DictionaryLoaded;

        public static readonly ReadOnlyDictionary<RData, InstanceCount> ReadOnlyRDataInstances;

        static RDataDictionary()
        {
            s_GuidToValue = new Dictionary<string, RDataValue>();
            s_ValueToGuid = new Dictionary<RDataValue, string>();
            s_Instances = new Dictionary<RData, InstanceCount>();
            if (!m_DictionaryLoaded)
            {
                Load();
                m_DictionaryLoaded = true;
            }
            ReadOnlyRDataInstances = new ReadOnlyDictionary<RData, InstanceCount>(s_Instances);
        }

        static DefaultLogWrapper Log
        {
            get { return s_Log ?? (s_Log = Debug.GetInternalLogger(Debug.GenerateLoggerName(typeof(RDataDictionary), string.Empty))); }
        }

        static void Load()
        {
            Log.Info(RDataTexts.DictionaryLoading);
            RDataConfig config = NimbaltPath.LoadResource<RDataConfig>(NimbaltPath.RDataConfigPath);
            if (config == null)
            {
                Log.Warn(RDataTexts.DictionaryMissing);
                return;
            }
            s_GuidToValue = new Dictionary<string, RDataValue>(config.m_Infos.Count);
            s_ValueToGuid = new Dictionary<RDataValue, string>(config.m_Infos.Count);
            foreach (RDataInfos entry in config.m_Infos)
            {
                if (entry == null)
                    continue;
                if (string.IsNullOrEmpty(entry.m_GUID))
                {
                    Log.Error(RDataTexts.EntryWithoutGuid + entry.m_Value);
                    continue;
                }
                if (entry.m_Value == null || s_GuidToValue.ContainsKey(entry.m_GUID) || s_ValueToGuid.ContainsKey(entry.m_Value))
                    continue;
                s_GuidToValue.Add(entry.m_GUID, entry.m_Value);
                s_ValueToGuid.Add(entry.m_Value, entry.m_GUID);
            }
        }

        public static int Count { get { return s_GuidToValue.Count; } }

        public static RDataValue GetRDataValue(string guid)
        {
            RDataValue value;
            if (string.IsNullOrEmpty(guid) || !s_GuidToValue.TryGetValue(guid, out value))
                return new RDataValue();
            return value;
        }

        public static string FindGUID(RDataValue value)
        {
            string guid;
            if ((object)value == null || !s_ValueToGuid.TryGetValue(value, out guid))
                return string.Empty;
            return guid;
        }

        public static RDataAddResult AddValue(string guid, RDataValue value)
        {
            if (string.IsNullOrEmpty(guid))
            {
                Log.Error(RDataTexts.AddWithoutGuid + value);
                return RDataAddResult.Failed;
            }
            RDataAddResult result = RDataAddResult.Added;
            string known;
            if (s_ValueToGuid.TryGetValue(value, out known))
            {
                if (!string.IsNullOrEmpty(known))
                    return RDataAddResult.Nothing;
                s_ValueToGuid.Remove(value);
                s_GuidToValue.Remove(known);
                result = RDataAddResult.Replaced;
            }
            if (s_GuidToValue.ContainsKey(guid))
                guid = value.m_Name + value.GetHashCode().ToString(System.Globalization.CultureInfo.InvariantCulture);
            s_GuidToValue.Add(guid, value);
            s_ValueToGuid.Add(value, guid);
            return result;
        }

        public static bool AddToCache(RData rdata)
        {
            InstanceCount entry;
            if (s_Instances.TryGetValue(rdata, out entry))
            {
                entry.Count++;
                return false;
            }
            s_Instances.Add(rdata, new InstanceCount());
            return true;
        }

        public static bool UpdateCacheInstance(RData rdata, VuzerAroved.Object instance)
        {
            InstanceCount entry;
            if (!s_Instances.TryGetValue(rdata, out entry))
                return false;
            entry.Update(instance);
            return true;
        }

        public static bool IsCached(RData rdata) { return s_Instances.ContainsKey(rdata); }

        public static bool IsCacheLoaded(RData rdata)
        {
            InstanceCount entry;
            return s_Instances.TryGetValue(rdata, out entry) && entry.Loaded;
        }

        public static VuzerAroved.Object GetRDataInstance(RData rdata)
        {
            InstanceCount entry;
            return s_Instances.TryGetValue(rdata, out entry) ? entry.Instance : null;
        }

        // Nothing is destroyed: the engine reclaims assets nothing references.
        public static RDataAddResult DisposeCache(RData rdata)
        {
            InstanceCount entry;
            if (!s_Instances.TryGetValue(rdata, out entry))
                return RDataAddResult.Failed;
            entry.Count--;
            if (entry.Count <= 0)
            {
                entry.Instance = null;
                s_Instances.Remove(rdata);
            }
            return RDataAddResult.Nothing;
        }
    }
}

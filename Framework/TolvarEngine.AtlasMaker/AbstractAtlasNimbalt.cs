using System;
using System.Collections.Generic;
using VuzerAroved;

namespace TolvarEngine
{
    public interface IAtlasNimbalt
    {
        RData GetEntry(int resolution);
        AtlasData GetAtlasData(int resolution);
        AtlasData GetMainAtlasData();
        List<RData> AllAtlasRData { get; }
        string name { get; }
    }

    // An atlas asset: one atlas data reference per resolution key. The game fixes T (an int or
    // an enumeration over one).
    public abstract class AbstractAtlasNimbalt<T> : ScriptableObject, IAtlasNimbalt, ISerializationCallbackReceiver
    {
        [SerializeField] protected List<T> m_Resolutions = new List<T>();
        [SerializeField] protected List<RData> m_AtlasDatas = new List<RData>();
        [NonSerialized] Dictionary<T, RData> m_Entries;

        public RData this[T key] { get { return Entries[key]; } }

        Dictionary<T, RData> Entries
        {
            get
            {
                if (m_Entries == null)
                    Rebuild();
                return m_Entries;
            }
        }

        public RData GetEntry(int resolution)
        {
            T key = (T)(typeof(T).IsEnum ? Enum.ToObject(typeof(T), resolution) : Convert.ChangeType(resolution, typeof(T)));
            RData entry;
            return Entries.TryGetValue(key, out entry) ? entry : null;
        }

        public AtlasData GetAtlasData(int resolution)
        {
            RData entry = GetEntry(resolution);
            if ((object)entry == null || !entry.IsAvailable)
                return null;
            VuzerAroved.Object target = entry.target;
            if (target != null && !(target is AtlasData))
                throw new InvalidCastException(target.GetType().Name);
            return (AtlasData)target;
        }

        public AtlasData GetMainAtlasData() { return GetAtlasData(0); }

        public List<RData> AllAtlasRData { get { return new List<RData>(m_AtlasDatas ?? new List<RData>()); } }

        // A repeated resolution keeps its first entry and is reported with the asset's name.
        public void Rebuild()
        {
            int count = Math.Min(m_Resolutions == null ? 0 : m_Resolutions.Count, m_AtlasDatas == null ? 0 : m_AtlasDatas.Count);
            Dictionary<T, RData> entries = new Dictionary<T, RData>(count);
            for (int i = 0; i < count; i++)
            {
                if (entries.ContainsKey(m_Resolutions[i]))
                    AtlasMakerCache.Logger.ErrorFormat(AtlasMakerTexts.DuplicateResolution, name, m_Resolutions[i]);
                else
                    entries.Add(m_Resolutions[i], m_AtlasDatas[i]);
            }
            m_Entries = entries;
        }

        public void OnBeforeSerialize() { }

        public void OnAfterDeserialize() { Rebuild(); }

        // Builders and tests fill the lists in code.
        public void SetEntries(IList<T> resolutions, IList<RData> atlasDatas)
        {
            m_Resolutions = new List<T>(resolutions);
            m_AtlasDatas = new List<RData>(atlasDatas);
            Rebuild();
        }
    }
}

using System;
using System.Collections.Generic;
using VuzerAroved;

namespace TolvarEngine
{
    public static class EnumMapperTexts
    {
        // {0}: the enumeration type.
        public const string NotAnEnum = "EnumMapper: {0} is not an enumeration.";
        // {0}: the key, {1}: the asset's name.
        public const string RepeatedKey = "EnumMapper: the key {0} is listed twice in the asset \"{1}\".";
    }

    // Maps every member of TEnum to a TValue. The serialised lists follow the enumeration after
    // each load; the map is rebuilt from them. Main thread (engine serialisation callbacks).
    public class EnumMapper<TEnum, TValue> : ScriptableObject, ISerializationCallbackReceiver where TEnum : struct
    {
        [SerializeField]
        protected List<TEnum> m_SerializedT;
        [SerializeField]
        protected List<TValue> m_SerializedU;
        Dictionary<TEnum, TValue> map;

        static EnumMapper()
        {
            if (!typeof(TEnum).IsEnum)
                throw new ArgumentException(string.Format(EnumMapperTexts.NotAnEnum, typeof(TEnum).FullName));
        }

        public EnumMapper()
        {
            m_SerializedT = new List<TEnum>();
            m_SerializedU = new List<TValue>();
            map = new Dictionary<TEnum, TValue>();
        }

        // The key-not-found error for a key that is not mapped.
        public TValue this[TEnum key] { get { return map[key]; } }

        public void UpdateFromEnum()
        {
            TEnum[] members = (TEnum[])Enum.GetValues(typeof(TEnum));
            foreach (TEnum key in new List<TEnum>(m_SerializedT))
            {
                if (Array.IndexOf(members, key) < 0)
                {
                    int index = m_SerializedT.IndexOf(key);
                    m_SerializedT.RemoveAt(index);
                    if (index < m_SerializedU.Count)
                        m_SerializedU.RemoveAt(index);
                }
            }
            for (int i = 0; i < members.Length; i++)
            {
                if (m_SerializedT.Contains(members[i]))
                    continue;
                int at = Math.Min(i, m_SerializedT.Count);
                m_SerializedT.Insert(at, members[i]);
                if (at < m_SerializedU.Count)
                    m_SerializedU.Insert(at, default(TValue));
                else
                    m_SerializedU.Add(default(TValue));
            }
            while (m_SerializedU.Count < m_SerializedT.Count)
                m_SerializedU.Add(default(TValue));
            if (m_SerializedU.Count > m_SerializedT.Count)
                m_SerializedU.RemoveRange(m_SerializedT.Count, m_SerializedU.Count - m_SerializedT.Count);
        }

        public void OnBeforeSerialize()
        {
        }

        // A key listed twice is an error naming the key and the asset; the map is then left
        // as it was.
        public void OnAfterDeserialize()
        {
            UpdateFromEnum();
            if (m_SerializedT == null)
                return;
            Dictionary<TEnum, TValue> built = new Dictionary<TEnum, TValue>(m_SerializedT.Count);
            for (int i = 0; i < m_SerializedT.Count; i++)
            {
                TEnum key = m_SerializedT[i];
                if (built.ContainsKey(key))
                    throw new ArgumentException(string.Format(EnumMapperTexts.RepeatedKey, key, name));
                built.Add(key, m_SerializedU[i]);
            }
            map = built;
        }
    }
}

using System.Collections.Generic;
using VuzerAroved;

namespace TolvarEngine
{
    // The resolution variants, in priority order, read once from the app's resources. The
    // statics answer for the loaded asset. Main thread only.
    public class ResolutionNimbaltConfig : ScriptableObject
    {
        static ResolutionNimbaltConfig s_Instance;

        // Names the app's enumeration of variants for its authoring tools; read by no run-time code.
        [SerializeField]
        [HideInInspector]
        string m_EnumName;
        public int m_CurrentResolution;

        public string EnumName { get { return m_EnumName; } set { m_EnumName = value; } }
        public List<ResolutionData> m_ResolutionData = new List<ResolutionData>();

        // Null only when the asset cannot be loaded; validated once when it is.
        public static ResolutionNimbaltConfig Instance
        {
            get
            {
                if (s_Instance == null)
                {
                    ResolutionNimbaltConfig loaded = NimbaltPath.LoadResource<ResolutionNimbaltConfig>(NimbaltPath.ResolutionConfigPath);
                    if (loaded != null)
                    {
                        s_Instance = loaded;
                        s_Instance.ValidateResolutions();
                    }
                }
                return s_Instance;
            }
        }

        // Always a valid position in ResolutionData while the list holds an entry: the chosen
        // entry's Index when that names a position, else the entry's own position (an entry
        // whose Index disagrees with its place, or the default entry of Index -1).
        public static int CurrentResolution
        {
            get
            {
                if (Application.isEditor)
                    return Application.isPlaying ? Instance.m_CurrentResolution : 0;
                ResolutionData best = ResolutionManager.BestResolution;
                List<ResolutionData> list = Instance.m_ResolutionData;
                if (best.Index >= 0 && best.Index < list.Count && list[best.Index] == best)
                    return best.Index;
                int position = list.IndexOf(best);
                return position >= 0 ? position : 0;
            }
        }

        public static List<ResolutionData> ResolutionData
        {
            get { return Instance.m_ResolutionData; }
        }

        public static ResolutionData CurrentResolutionData
        {
            get
            {
                List<ResolutionData> list = ResolutionData;
                return list.Count == 0 ? null : list[CurrentResolution];
            }
        }

        public static ResolutionData GetResolutionData(int index)
        {
            foreach (ResolutionData data in ResolutionData)
            {
                if (data != null && data.Index == index)
                    return data;
            }
            return null;
        }

        public static List<ResolutionData> GetResolutionDataClone()
        {
            List<ResolutionData> copy = new List<ResolutionData>();
            foreach (ResolutionData data in ResolutionData)
                copy.Add(data == null ? null : data.Clone());
            return copy;
        }

        public void ValidateResolutions()
        {
            if (m_ResolutionData == null)
                m_ResolutionData = new List<ResolutionData>();
            if (m_ResolutionData.Count == 0)
                m_ResolutionData.Add(new ResolutionData());
            foreach (ResolutionData data in m_ResolutionData)
            {
                if (data != null && data.Index == m_CurrentResolution)
                    return;
            }
            m_CurrentResolution = 0;
        }

        public void ClearResolutions()
        {
            if (m_ResolutionData != null)
                m_ResolutionData.Clear();
        }

        // A reference is a size in pixels: zero or below would give a scale of zero, a negative
        // one (sprites drawn mirrored) or a division by zero.
        public bool IsDataValid()
        {
            if (m_ResolutionData == null || m_ResolutionData.Count == 0)
                return false;
            foreach (ResolutionData data in m_ResolutionData)
            {
                if (data == null || data.Reference <= 0)
                    return false;
            }
            return true;
        }

        // Forgets the loaded asset (tests only; the player keeps it for the run).
        internal static void Forget()
        {
            s_Instance = null;
        }
    }
}

using System;
using System.Collections.Generic;

namespace TolvarEngine.MultiSprites
{
    public class AnimInfoCount
    {
        public AnimInfo info;
        public int count = 1;
    }

    // One loaded animation per reference, shared with a use count: every get is paired with one
    // release, and the last release unloads it. A reference that fails to load caches nothing.
    // Main thread only.
    public class AnimInfoManager
    {
        const string KeyFormat = "{0}/{1}";
        static AnimInfoManager s_Instance;

        readonly ResolutionRedirect m_Redirect = new ResolutionRedirect("/{0}/Anims", "/Anims", 2);
        readonly Dictionary<string, RData> m_ResolvedRDataCache = new Dictionary<string, RData>();
        readonly Dictionary<RData, AnimInfoCount> m_AnimInfos = new Dictionary<RData, AnimInfoCount>();

        public static AnimInfoManager Instance { get { return s_Instance ?? (s_Instance = new AnimInfoManager()); } }

        public int Count { get { return m_AnimInfos.Count; } }

        public int UseCount(RData anim)
        {
            AnimInfoCount entry;
            return anim != null && m_AnimInfos.TryGetValue(anim, out entry) ? entry.count : 0;
        }

        public AnimInfo GetAnimInfo(RData anim, out RData loaded)
        {
            if (MultiSprite.UseMultiSpriteResolution())
                anim = GetRDataWithCurrentResolution(anim.path, anim.name, anim.type);
            loaded = anim;
            AnimInfoCount entry;
            if (m_AnimInfos.TryGetValue(anim, out entry))
            {
                entry.count++;
                return entry.info;
            }
            AnimInfo info = new AnimInfo();
            info.Load(anim);
            m_AnimInfos.Add(anim, new AnimInfoCount { info = info });
            return info;
        }

        public void ReleaseAnimInfo(RData anim)
        {
            AnimInfoCount entry;
            if (anim == null || !m_AnimInfos.TryGetValue(anim, out entry))
                return;
            entry.count--;
            if (entry.count > 0)
                return;
            entry.info.Unload();
            m_AnimInfos.Remove(anim);
        }

        public void ReleaseAnimInfo(AnimInfo info)
        {
            foreach (KeyValuePair<RData, AnimInfoCount> pair in m_AnimInfos)
            {
                if (ReferenceEquals(pair.Value.info, info))
                {
                    ReleaseAnimInfo(pair.Key);
                    return;
                }
            }
        }

        public void Reset()
        {
            foreach (AnimInfoCount entry in m_AnimInfos.Values)
                entry.info.Unload();
            m_AnimInfos.Clear();
        }

        public RData GetRDataWithCurrentResolution(string folder, string name, Type type)
        {
            return m_Redirect.Redirect(m_ResolvedRDataCache, string.Format(KeyFormat, folder, name), folder, name, type);
        }

        public string GetPathWithCurrentResolution(string folder) { return m_Redirect.GetPathWithCurrentResolution(folder); }

        public bool EndsWithExistingResolution(string folder) { return m_Redirect.EndsWithExistingResolution(folder); }

        // Tests only: a fresh cache per case.
        internal static void Forget()
        {
            if (s_Instance != null)
                s_Instance.Reset();
            s_Instance = null;
        }
    }
}

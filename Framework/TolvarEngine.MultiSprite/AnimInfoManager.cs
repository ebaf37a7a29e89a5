using System;
using System.Collections.Generic;

namespace TolvarEngine.MultiSprites
{
    // One loaded animation per reference, shared with a use count: every get is paired with one
    // release, and the last release unloads it. A reference that fails to load caches nothing.
    // Main thread only.
    public class AnimInfoManager
    {
        const string KeyFormat = "{0}/{1}";
        static AnimInfoManager s_Instance;

        readonly ResolutionRedirect m_Redirect = new ResolutionRedirect("/{0}/Anims", "/Anims", 2);
        readonly Dictionary<string, RData> m_ResolvedRDataCache = new Dictionary<string, RData>();
        readonly CountedCache<RData, AnimInfo> m_AnimInfos = new CountedCache<RData, AnimInfo>();

        public static AnimInfoManager Instance { get { return s_Instance ?? (s_Instance = new AnimInfoManager()); } }

        public int Count { get { return m_AnimInfos.Count; } }

        public int UseCount(RData anim) { return m_AnimInfos.UseCount(anim); }

        public AnimInfo GetAnimInfo(RData anim, out RData loaded)
        {
            if (MultiSprite.UseMultiSpriteResolution())
                anim = GetRDataWithCurrentResolution(anim.path, anim.name, anim.type);
            loaded = anim;
            AnimInfo info;
            if (m_AnimInfos.TryTake(anim, out info))
                return info;
            info = new AnimInfo();
            info.Load(anim);
            m_AnimInfos.Add(anim, info);
            return info;
        }

        public void ReleaseAnimInfo(RData anim)
        {
            AnimInfo last;
            if (m_AnimInfos.Release(anim, out last))
                last.Unload();
        }

        public void ReleaseAnimInfo(AnimInfo info)
        {
            RData anim;
            if (m_AnimInfos.TryFindKey(info, out anim))
                ReleaseAnimInfo(anim);
        }

        public void Reset()
        {
            foreach (AnimInfo info in m_AnimInfos.Clear())
                info.Unload();
        }

        public RData GetRDataWithCurrentResolution(string folder, string name, Type type)
        {
            return m_Redirect.Redirect(m_ResolvedRDataCache, string.Format(KeyFormat, folder, name), folder, name, type);
        }

        // Also on TextureAtlasManager: two public singletons of their own; the redirect both hand
        // over to is ResolutionRedirect.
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

using System;
using System.Collections;
using System.Collections.Generic;
using VuzerAroved;

namespace TolvarEngine.MultiSprites
{
    // Loads atlases and animations ahead of their figures and holds one use of each in the
    // caches until told to unload or destroyed. Main thread; the preloads run as coroutines
    // of this component.
    [TolvarManager]
    public class MultiSpriteManager : MonoSingleton<MultiSpriteManager>
    {
        Dictionary<Texture2D, TextureAtlas> m_TextureAtlases;
        Dictionary<RData, AnimInfo> m_AnimInfos;

        protected override void Init()
        {
            m_TextureAtlases = new Dictionary<Texture2D, TextureAtlas>();
            m_AnimInfos = new Dictionary<RData, AnimInfo>();
        }

        public int HeldAtlasCount { get { return m_TextureAtlases == null ? 0 : m_TextureAtlases.Count; } }
        public int HeldAnimInfoCount { get { return m_AnimInfos == null ? 0 : m_AnimInfos.Count; } }

        public bool HoldsAnimInfo(RData anim) { return m_AnimInfos != null && anim != null && m_AnimInfos.ContainsKey(anim); }

        public Coroutine PreloadTextureAtlas(RData atlas, RData texture, Action done)
        {
            return StartCoroutine(PreloadTextureAtlas_Internal(atlas, texture, done));
        }

        public Coroutine PreloadTextureAtlas(RData atlas, RData texture)
        {
            return PreloadTextureAtlas(atlas, texture, null);
        }

        public Coroutine PreloadAnimInfo(RData anim, Action done)
        {
            return StartCoroutine(PreloadAnimInfo_Internal(anim, done));
        }

        public Coroutine PreloadAnimInfo(RData anim)
        {
            return PreloadAnimInfo(anim, null);
        }

        IEnumerator PreloadTextureAtlas_Internal(RData atlas, RData texture, Action done)
        {
            yield return atlas.Load();
            yield return texture.Load();
            TextureAtlas loaded;
            try
            {
                loaded = TextureAtlasManager.Instance.GetTextureAtlas(atlas, texture, false);
            }
            finally
            {
                atlas.Dispose();
                texture.Dispose();
            }
            // One use per item: a second preload of a held atlas gives its own use back, as the
            // one entry would be released once.
            if (loaded != null && m_TextureAtlases != null && loaded.texture != null && m_TextureAtlases.ContainsKey(loaded.texture))
                TextureAtlasManager.Instance.ReleaseTextureAtlas(loaded);
            else
                AddTextureAtlasToDictionary(loaded);
            if (done != null)
                done();
        }

        IEnumerator PreloadAnimInfo_Internal(RData anim, Action done)
        {
            yield return anim.Load();
            RData loadedRData;
            AnimInfo info;
            try
            {
                info = AnimInfoManager.Instance.GetAnimInfo(anim, out loadedRData);
            }
            finally
            {
                anim.Dispose();
            }
            if (info != null && m_AnimInfos != null && loadedRData != null && m_AnimInfos.ContainsKey(loadedRData))
                AnimInfoManager.Instance.ReleaseAnimInfo(loadedRData);
            else
                AddAnimInfoToDictionary(loadedRData, info);
            if (done != null)
                done();
        }

        // The atlas reference is not needed: atlases are held by their texture.
        public void UnloadTextureAtlas(RData atlas, RData texture)
        {
            TextureAtlasManager.Instance.ReleaseTextureAtlas(texture);
            RemoveTextureAtlasFromDictionary(texture);
        }

        public void UnloadAnimInfo(RData anim)
        {
            AnimInfoManager.Instance.ReleaseAnimInfo(anim);
            RemoveAnimInfoFromDictionary(anim);
        }

        public void AddTextureAtlasToDictionary(TextureAtlas atlas)
        {
            if (m_TextureAtlases != null && atlas != null && atlas.texture != null && !m_TextureAtlases.ContainsKey(atlas.texture))
                m_TextureAtlases.Add(atlas.texture, atlas);
        }

        public void AddAnimInfoToDictionary(RData anim, AnimInfo info)
        {
            if (m_AnimInfos != null && anim != null && !m_AnimInfos.ContainsKey(anim))
                m_AnimInfos.Add(anim, info);
        }

        public void RemoveTextureAtlasFromDictionary(RData texture)
        {
            Texture2D loaded = texture == null ? null : texture.target as Texture2D;
            if (m_TextureAtlases != null && loaded != null)
                m_TextureAtlases.Remove(loaded);
        }

        public void RemoveAnimInfoFromDictionary(RData anim)
        {
            if (m_AnimInfos != null && anim != null)
                m_AnimInfos.Remove(anim);
        }

        void UnloadAllTextureAtlas()
        {
            foreach (TextureAtlas atlas in m_TextureAtlases.Values)
                TextureAtlasManager.Instance.ReleaseTextureAtlas(atlas);
            m_TextureAtlases.Clear();
        }

        void UnloadAllAnimInfos()
        {
            foreach (RData anim in m_AnimInfos.Keys)
                AnimInfoManager.Instance.ReleaseAnimInfo(anim);
            m_AnimInfos.Clear();
        }

        new void OnDestroy()
        {
            if (m_TextureAtlases != null)
            {
                UnloadAllTextureAtlas();
                m_TextureAtlases = null;
            }
            if (m_AnimInfos != null)
            {
                UnloadAllAnimInfos();
                m_AnimInfos = null;
            }
            base.OnDestroy();
        }
    }
}

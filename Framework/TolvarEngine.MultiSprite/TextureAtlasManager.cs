using System;
using System.Collections.Generic;
using VuzerAroved;

namespace TolvarEngine.MultiSprites
{
    // One loaded atlas per texture, shared with a use count: every get is paired with one
    // release, and the last release unloads it. Redirected references are cached by folder
    // alone, so a folder holds one atlas file and one atlas texture. Main thread only.
    public class TextureAtlasManager
    {
        static TextureAtlasManager s_Instance;

        readonly ResolutionRedirect m_Redirect = new ResolutionRedirect("/{0}_atlas", "_atlas", 1);
        readonly Dictionary<string, RData> m_TextureRDataCache = new Dictionary<string, RData>();
        readonly Dictionary<string, RData> m_AtlasRDataCache = new Dictionary<string, RData>();
        readonly CountedCache<Texture2D, TextureAtlas> m_TextureAtlases = new CountedCache<Texture2D, TextureAtlas>();

        public static TextureAtlasManager Instance { get { return s_Instance ?? (s_Instance = new TextureAtlasManager()); } }

        public int Count { get { return m_TextureAtlases.Count; } }

        public int UseCount(Texture2D texture) { return m_TextureAtlases.UseCount(texture); }

        public TextureAtlas GetTextureAtlas(RData atlas, RData texture, bool keepReferences)
        {
            if (!keepReferences && MultiSprite.UseMultiSpriteResolution())
            {
                atlas = GetAtlasRDataWithCurrentResolution(atlas);
                texture = GetTextureRDataWithCurrentResolution(texture);
            }
            Texture2D loaded = texture == null ? null : texture.target as Texture2D;
            TextureAtlas cached;
            if (loaded != null && m_TextureAtlases.TryTake(loaded, out cached))
                return cached;
            TextureAtlas made = new TextureAtlas();
            made.Load(atlas, texture);
            m_TextureAtlases.Add(made.texture, made);
            return made;
        }

        public TextureAtlas GetTextureAtlas(TextureAtlas atlas)
        {
            TextureAtlas cached;
            if (m_TextureAtlases.TryTake(atlas.texture, out cached))
                return cached;
            m_TextureAtlases.Add(atlas.texture, atlas);
            return atlas;
        }

        public void ReleaseTextureAtlas(Texture2D texture)
        {
            // Removed before the texture is unloaded: an unloaded texture is no key any more.
            TextureAtlas last;
            if ((object)texture != null && m_TextureAtlases.Release(texture, out last))
                last.Unload();
        }

        public void ReleaseTextureAtlas(TextureAtlas atlas)
        {
            if (atlas != null)
                ReleaseTextureAtlas(atlas.texture);
        }

        public void ReleaseTextureAtlas(RData texture)
        {
            if (texture != null)
                ReleaseTextureAtlas(texture.target as Texture2D);
        }

        public void Reset()
        {
            foreach (TextureAtlas atlas in m_TextureAtlases.Clear())
                atlas.Unload();
        }

        public RData GetAtlasRDataWithCurrentResolution(RData atlas)
        {
            return m_Redirect.Redirect(m_AtlasRDataCache, atlas.path, atlas.path, atlas.name, atlas.type);
        }

        public RData GetTextureRDataWithCurrentResolution(RData texture)
        {
            return m_Redirect.Redirect(m_TextureRDataCache, texture.path, texture.path, texture.name, texture.type);
        }

        // Also on AnimInfoManager: two public singletons of their own; the redirect both hand over
        // to is ResolutionRedirect.
        public string GetPathWithCurrentResolution(string folder) { return m_Redirect.GetPathWithCurrentResolution(folder); }

        public bool EndsWithExistingResolution(string folder) { return m_Redirect.EndsWithExistingResolution(folder); }

        internal static void Forget()
        {
            if (s_Instance != null)
                s_Instance.Reset();
            s_Instance = null;
        }
    }
}

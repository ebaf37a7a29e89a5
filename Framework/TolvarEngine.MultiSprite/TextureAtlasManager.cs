using System;
using System.Collections.Generic;
using VuzerAroved;

namespace TolvarEngine.MultiSprites
{
    public class TextureAtlasCount
    {
        public TextureAtlas atlas;
        public int count = 1;
    }

    // One loaded atlas per texture, shared with a use count: every get is paired with one
    // release, and the last release unloads it. Redirected references are cached by folder
    // alone, so a folder holds one atlas file and one atlas texture. Main thread only.
    public class TextureAtlasManager
    {
        static TextureAtlasManager s_Instance;

        readonly ResolutionRedirect m_Redirect = new ResolutionRedirect("/{0}_atlas", "_atlas", 1);
        readonly Dictionary<string, RData> m_TextureRDataCache = new Dictionary<string, RData>();
        readonly Dictionary<string, RData> m_AtlasRDataCache = new Dictionary<string, RData>();
        readonly Dictionary<Texture2D, TextureAtlasCount> m_TextureAtlases = new Dictionary<Texture2D, TextureAtlasCount>();

        public static TextureAtlasManager Instance { get { return s_Instance ?? (s_Instance = new TextureAtlasManager()); } }

        public int Count { get { return m_TextureAtlases.Count; } }

        public int UseCount(Texture2D texture)
        {
            TextureAtlasCount entry;
            return texture != null && m_TextureAtlases.TryGetValue(texture, out entry) ? entry.count : 0;
        }

        public TextureAtlas GetTextureAtlas(RData atlas, RData texture, bool keepReferences)
        {
            if (!keepReferences && MultiSprite.UseMultiSpriteResolution())
            {
                atlas = GetAtlasRDataWithCurrentResolution(atlas);
                texture = GetTextureRDataWithCurrentResolution(texture);
            }
            Texture2D loaded = texture == null ? null : texture.target as Texture2D;
            TextureAtlasCount entry;
            if (loaded != null && m_TextureAtlases.TryGetValue(loaded, out entry))
            {
                entry.count++;
                return entry.atlas;
            }
            TextureAtlas made = new TextureAtlas();
            made.Load(atlas, texture);
            m_TextureAtlases.Add(made.texture, new TextureAtlasCount { atlas = made });
            return made;
        }

        public TextureAtlas GetTextureAtlas(TextureAtlas atlas)
        {
            TextureAtlasCount entry;
            if (m_TextureAtlases.TryGetValue(atlas.texture, out entry))
            {
                entry.count++;
                return entry.atlas;
            }
            m_TextureAtlases.Add(atlas.texture, new TextureAtlasCount { atlas = atlas });
            return atlas;
        }

        public void ReleaseTextureAtlas(Texture2D texture)
        {
            TextureAtlasCount entry;
            if ((object)texture == null || !m_TextureAtlases.TryGetValue(texture, out entry))
                return;
            entry.count--;
            if (entry.count > 0)
                return;
            // Removed before the texture is unloaded: an unloaded texture is no key any more.
            m_TextureAtlases.Remove(texture);
            entry.atlas.Unload();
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
            List<TextureAtlasCount> entries = new List<TextureAtlasCount>(m_TextureAtlases.Values);
            m_TextureAtlases.Clear();
            foreach (TextureAtlasCount entry in entries)
                entry.atlas.Unload();
        }

        public RData GetAtlasRDataWithCurrentResolution(RData atlas)
        {
            return m_Redirect.Redirect(m_AtlasRDataCache, atlas.path, atlas.path, atlas.name, atlas.type);
        }

        public RData GetTextureRDataWithCurrentResolution(RData texture)
        {
            return m_Redirect.Redirect(m_TextureRDataCache, texture.path, texture.path, texture.name, texture.type);
        }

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

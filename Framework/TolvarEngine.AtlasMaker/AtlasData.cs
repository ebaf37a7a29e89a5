using System;
using System.Collections.Generic;
using VuzerAroved;

namespace TolvarEngine
{
    // One atlas texture and its sprite records. The name index is built on the first look-up
    // outside the editor and never rebuilt.
    public class AtlasData : ScriptableObject
    {
        public RData textureRData;
        public int pixelsPerUnit = 100;
        public string textureName = string.Empty;
        public string sourceFolder = string.Empty;
        public Vector2 packedSize;
        public List<SpriteData> sprites = new List<SpriteData>();

        [NonSerialized] Dictionary<string, SpriteData> m_Index;

        public SpriteData FindSpriteData(string name)
        {
            if (name == null)
                return null;
            if (Application.isEditor)
            {
                foreach (SpriteData data in sprites)
                {
                    if (data != null && string.Equals(data.name, name, StringComparison.Ordinal))
                        return data;
                }
                return null;
            }
            if (m_Index == null)
                m_Index = BuildIndex();
            SpriteData found;
            return m_Index.TryGetValue(name, out found) ? found : null;
        }

        // A repeated name would make every look-up of the atlas fail: the first record keeps the
        // name and the repeat is reported, as the editor's linear search would have chosen.
        Dictionary<string, SpriteData> BuildIndex()
        {
            Dictionary<string, SpriteData> index = new Dictionary<string, SpriteData>(sprites == null ? 0 : sprites.Count, StringComparer.Ordinal);
            if (sprites == null)
                return index;
            foreach (SpriteData data in sprites)
            {
                if (data == null || data.name == null)
                    continue;
                if (index.ContainsKey(data.name))
                    AtlasMakerCache.Logger.ErrorFormat(AtlasMakerTexts.DuplicateSpriteName, name, data.name);
                else
                    index.Add(data.name, data);
            }
            return index;
        }

        public Vector2 GetSize()
        {
            if ((object)textureRData != null && textureRData.IsAvailable)
            {
                Texture texture = textureRData.target as Texture;
                if (texture != null)
                    return new Vector2(texture.width, texture.height);
            }
            return Vector2.zero;
        }
    }
}

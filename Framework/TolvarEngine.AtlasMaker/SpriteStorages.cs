using System.Collections.Generic;
using System.Text;
using VuzerAroved;

namespace TolvarEngine
{
    // The sprite handles of one record: which variants share one engine sprite.
    public interface ICacheSpriteHandleStorage
    {
        void Add(AbstractCacheSpriteHandle handle);
        AbstractCacheSpriteHandle Find(bool flipHorizontal, bool flipVertical, Vector2 pivot);
        void ReleaseAll();
        void DebugPrintInfos(StringBuilder builder);
    }

    // Flips of an unbordered sprite are mirrored in the mesh: one sprite for all of them.
    public class NoBorderSpriteStorage : ICacheSpriteHandleStorage
    {
        AtlasMakerCacheSpriteHandle m_Handle;

        public void Add(AbstractCacheSpriteHandle handle) { m_Handle = (AtlasMakerCacheSpriteHandle)handle; }

        public AbstractCacheSpriteHandle Find(bool flipHorizontal, bool flipVertical, Vector2 pivot) { return m_Handle; }

        public void ReleaseAll()
        {
            if (m_Handle == null)
                return;
            m_Handle.Release();
            m_Handle = null;
        }

        public void DebugPrintInfos(StringBuilder builder)
        {
            if (m_Handle != null)
                builder.AppendLine(string.Format(AtlasMakerTexts.NoBorderLine, m_Handle.FlipHorizontal, m_Handle.FlipVertical, m_Handle.Count));
        }
    }

    // A flip swaps a 9-slice border: one sprite per flip combination.
    public class WithBorderSpriteStorage : ICacheSpriteHandleStorage
    {
        readonly AtlasMakerCacheSpriteHandle[] m_Handles = new AtlasMakerCacheSpriteHandle[4];

        static int Index(bool flipHorizontal, bool flipVertical) { return (flipHorizontal ? 1 : 0) + (flipVertical ? 2 : 0); }

        public void Add(AbstractCacheSpriteHandle handle)
        {
            AtlasMakerCacheSpriteHandle sprite = (AtlasMakerCacheSpriteHandle)handle;
            m_Handles[Index(sprite.FlipHorizontal, sprite.FlipVertical)] = sprite;
        }

        public AbstractCacheSpriteHandle Find(bool flipHorizontal, bool flipVertical, Vector2 pivot) { return m_Handles[Index(flipHorizontal, flipVertical)]; }

        public void ReleaseAll()
        {
            for (int i = 0; i < m_Handles.Length; i++)
            {
                if (m_Handles[i] != null)
                    m_Handles[i].Release();
                m_Handles[i] = null;
            }
        }

        public void DebugPrintInfos(StringBuilder builder)
        {
            for (int i = 0; i < m_Handles.Length; i++)
            {
                if (m_Handles[i] != null)
                    builder.AppendLine(string.Format(AtlasMakerTexts.WithBorderLine, i, m_Handles[i].FlipHorizontal, m_Handles[i].FlipVertical, m_Handles[i].Count));
            }
        }
    }

    // Sprite-renderer sprites: one per distinct pivot, compared exactly.
    public class PivotOverrideSpriteStorage : ICacheSpriteHandleStorage
    {
        readonly List<SpriteRendererCacheSpriteHandle> m_Handles = new List<SpriteRendererCacheSpriteHandle>();

        public void Add(AbstractCacheSpriteHandle handle) { m_Handles.Add((SpriteRendererCacheSpriteHandle)handle); }

        public AbstractCacheSpriteHandle Find(bool flipHorizontal, bool flipVertical, Vector2 pivot)
        {
            foreach (SpriteRendererCacheSpriteHandle handle in m_Handles)
            {
                if (handle.Pivot.x == pivot.x && handle.Pivot.y == pivot.y)
                    return handle;
            }
            return null;
        }

        public void ReleaseAll()
        {
            foreach (SpriteRendererCacheSpriteHandle handle in m_Handles)
                handle.Release();
            m_Handles.Clear();
        }

        public void DebugPrintInfos(StringBuilder builder)
        {
            foreach (SpriteRendererCacheSpriteHandle handle in m_Handles)
                builder.AppendLine(string.Format(AtlasMakerTexts.PivotLine, handle.Pivot, handle.Count));
        }
    }
}

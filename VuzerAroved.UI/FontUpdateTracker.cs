using System.Collections.Generic;
using VuzerAroved;

namespace VuzerAroved.UI
{
    // Every enabled text under its font, so that a glyph-atlas rebuild regenerates them. It
    // listens to the engine's rebuild event exactly while it tracks a font.
    public static class FontUpdateTracker
    {
        // Keyed by reference: engine equality calls a destroyed font equal to nothing, not even
        // itself, and its entry could never be found again.
        sealed class SameFont : IEqualityComparer<Font>
        {
            public bool Equals(Font a, Font b)
            {
                return ReferenceEquals(a, b);
            }

            public int GetHashCode(Font font)
            {
                return System.Runtime.CompilerServices.RuntimeHelpers.GetHashCode(font);
            }
        }

        static readonly Dictionary<Font, List<Text>> m_Tracked = new Dictionary<Font, List<Text>>(new SameFont());

        public static void TrackText(Text t)
        {
            if (t.font == null)
                return;
            List<Text> exists;
            if (!m_Tracked.TryGetValue(t.font, out exists))
            {
                if (m_Tracked.Count == 0)
                    Font.textureRebuilt += RebuildForFont;
                exists = new List<Text>();
                m_Tracked.Add(t.font, exists);
            }
            if (!exists.Contains(t))
                exists.Add(t);
        }

        // The walk goes over a copy, in the order the texts were tracked: a text destroyed or
        // disabled on the way (by another text's rebuild) removes itself from the list, which
        // would move the next live text into the slot already passed and leave it with glyphs
        // of the old atlas.
        static void RebuildForFont(Font f)
        {
            List<Text> texts;
            if (!m_Tracked.TryGetValue(f, out texts))
                return;
            List<Text> walk = ListPool<Text>.Get();
            walk.AddRange(texts);
            try
            {
                for (int i = 0; i < walk.Count; i++)
                    walk[i].FontTextureChanged();
            }
            finally
            {
                ListPool<Text>.Release(walk);
            }
        }

        // A text may outlive its font (scene teardown destroys in any order): it still leaves
        // the entry kept under the destroyed font.
        public static void UntrackText(Text t)
        {
            if (ReferenceEquals(t.font, null))
                return;
            List<Text> texts;
            if (!m_Tracked.TryGetValue(t.font, out texts))
                return;
            texts.Remove(t);
            if (texts.Count == 0)
            {
                m_Tracked.Remove(t.font);
                if (m_Tracked.Count == 0)
                    Font.textureRebuilt -= RebuildForFont;
            }
        }

        // Fonts with tracked texts (0 when the rebuild event is not listened to).
        internal static int trackedFontCount
        {
            get { return m_Tracked.Count; }
        }
    }
}

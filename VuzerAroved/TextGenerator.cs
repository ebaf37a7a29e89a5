using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VuzerAroved
{
    // Lays a text out with a native generator and remembers the last text and settings: asking
    // again with equal ones returns the last result without native work. The vertex, character
    // and line lists are filled from the native generator on first read after a generation.
    // Main thread only, except the finaliser, whose release the engine defers to the main thread.
    [StructLayout(LayoutKind.Sequential)]
    [UsedByNativeCode]
    public sealed class TextGenerator : IDisposable
    {
        // The native generator; zero once disposed.
        internal IntPtr m_Ptr;

        string m_LastString;
        TextGenerationSettings m_LastSettings;
        bool m_HasGenerated;
        bool m_LastValid;
        readonly List<UIVertex> m_Verts;
        readonly List<UICharInfo> m_Characters;
        readonly List<UILineInfo> m_Lines;
        bool m_CachedVerts;
        bool m_CachedCharacters;
        bool m_CachedLines;

        const string kSizeAndStyleWarning = "Font size and style overrides are only supported for dynamic fonts.";
        const string kBestFitWarning = "BestFit is only supported for dynamic fonts.";

        public TextGenerator() : this(50)
        {
        }

        // Room for a text of initialCapacity characters: four vertices a character plus the four
        // the generator closes with.
        public TextGenerator(int initialCapacity)
        {
            m_Verts = new List<UIVertex>((initialCapacity + 1) * 4);
            m_Characters = new List<UICharInfo>(initialCapacity + 1);
            m_Lines = new List<UILineInfo>(20);
            Init();
        }

        // The compiler wraps this in try / finally, so the base finaliser runs whatever Dispose
        // does.
        ~TextGenerator()
        {
            ((IDisposable)this).Dispose();
        }

        void IDisposable.Dispose()
        {
            Dispose_cpp();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Init();

        // Releases the native generator once; a second call does nothing.
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Dispose_cpp();

        public void Invalidate()
        {
            m_HasGenerated = false;
        }

        public bool Populate(string str, TextGenerationSettings settings)
        {
            if (m_HasGenerated && str == m_LastString && settings.Equals(m_LastSettings))
                return m_LastValid;
            m_LastValid = PopulateAlways(str, settings);
            return m_LastValid;
        }

        public float GetPreferredWidth(string str, TextGenerationSettings settings)
        {
            settings.horizontalOverflow = HorizontalWrapMode.Overflow;
            settings.verticalOverflow = VerticalWrapMode.Overflow;
            settings.updateBounds = true;
            Populate(str, settings);
            return rectExtents.width;
        }

        // The width still wraps at the extents.
        public float GetPreferredHeight(string str, TextGenerationSettings settings)
        {
            settings.verticalOverflow = VerticalWrapMode.Overflow;
            settings.updateBounds = true;
            Populate(str, settings);
            return rectExtents.height;
        }

        bool PopulateAlways(string str, TextGenerationSettings settings)
        {
            m_LastString = str;
            m_HasGenerated = true;
            m_CachedVerts = false;
            m_CachedCharacters = false;
            m_CachedLines = false;
            m_LastSettings = settings;
            TextGenerationSettings valid = ValidatedSettings(settings);
            return Populate_Internal(str, valid.font, valid.color, valid.fontSize, valid.scaleFactor, valid.lineSpacing,
                valid.fontStyle, valid.richText, valid.resizeTextForBestFit, valid.resizeTextMinSize,
                valid.resizeTextMaxSize, valid.verticalOverflow, valid.horizontalOverflow, valid.updateBounds,
                valid.textAnchor, valid.generationExtents, valid.pivot, valid.generateOutOfBounds,
                valid.alignByGeometry);
        }

        // Size, style and best fit are a dynamic font's: a bitmap font (or none) lays out
        // without them, with one warning per regeneration.
        TextGenerationSettings ValidatedSettings(TextGenerationSettings settings)
        {
            if (settings.font != null && settings.font.dynamic)
                return settings;
            if (settings.fontSize != 0 || settings.fontStyle != FontStyle.Normal)
            {
                Debug.LogWarning(kSizeAndStyleWarning);
                settings.fontSize = 0;
                settings.fontStyle = FontStyle.Normal;
            }
            if (settings.resizeTextForBestFit)
            {
                Debug.LogWarning(kBestFitWarning);
                settings.resizeTextForBestFit = false;
            }
            return settings;
        }

        bool Populate_Internal(string str, Font font, Color color, int fontSize, float scaleFactor, float lineSpacing,
            FontStyle style, bool richText, bool resizeTextForBestFit, int resizeTextMinSize, int resizeTextMaxSize,
            VerticalWrapMode verticalOverFlow, HorizontalWrapMode horizontalOverflow, bool updateBounds,
            TextAnchor anchor, Vector2 extents, Vector2 pivot, bool generateOutOfBounds, bool alignByGeometry)
        {
            return INTERNAL_CALL_Populate_Internal_cpp(this, str, font, ref color, fontSize, scaleFactor, lineSpacing,
                style, richText, resizeTextForBestFit, resizeTextMinSize, resizeTextMaxSize, (int)verticalOverFlow,
                (int)horizontalOverflow, updateBounds, anchor, extents.x, extents.y, pivot.x, pivot.y,
                generateOutOfBounds, alignByGeometry);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_Populate_Internal_cpp(TextGenerator self, string str, Font font, ref Color color,
            int fontSize, float scaleFactor, float lineSpacing, FontStyle style, bool richText,
            bool resizeTextForBestFit, int resizeTextMinSize, int resizeTextMaxSize, int verticalOverFlow,
            int horizontalOverflow, bool updateBounds, TextAnchor anchor, float extentsX, float extentsY,
            float pivotX, float pivotY, bool generateOutOfBounds, bool alignByGeometry);

        public IList<UIVertex> verts
        {
            get
            {
                if (!m_CachedVerts)
                {
                    GetVertices(m_Verts);
                    m_CachedVerts = true;
                }
                return m_Verts;
            }
        }

        public IList<UICharInfo> characters
        {
            get
            {
                if (!m_CachedCharacters)
                {
                    GetCharacters(m_Characters);
                    m_CachedCharacters = true;
                }
                return m_Characters;
            }
        }

        public IList<UILineInfo> lines
        {
            get
            {
                if (!m_CachedLines)
                {
                    GetLines(m_Lines);
                    m_CachedLines = true;
                }
                return m_Lines;
            }
        }

        public void GetVertices(List<UIVertex> vertices)
        {
            GetVerticesInternal(vertices);
        }

        public void GetCharacters(List<UICharInfo> characters)
        {
            GetCharactersInternal(characters);
        }

        public void GetLines(List<UILineInfo> lines)
        {
            GetLinesInternal(lines);
        }

        // Fill a List<T> in place (its array replaced when short); a null list raises
        // ArgumentException.
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void GetVerticesInternal(object vertices);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void GetCharactersInternal(object characters);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void GetLinesInternal(object lines);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern UIVertex[] GetVerticesArray();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern UICharInfo[] GetCharactersArray();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern UILineInfo[] GetLinesArray();

        public Rect rectExtents
        {
            get
            {
                Rect value;
                INTERNAL_get_rectExtents(out value);
                return value;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_rectExtents(out Rect value);

        public extern int vertexCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern int characterCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // The native generator writes four vertices a character plus four more.
        public int characterCountVisible
        {
            get
            {
                if (string.IsNullOrEmpty(m_LastString))
                    return 0;
                return Mathf.Min(m_LastString.Length, Mathf.Max(0, (vertexCount - 4) / 4));
            }
        }

        public extern int lineCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern int fontSizeUsedForBestFit
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }
    }
}

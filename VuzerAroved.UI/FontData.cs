using System;
using VuzerAroved;
using VuzerAroved.Serialization;

namespace VuzerAroved.UI
{
    // The font settings of a text, stored apart from it.
    [Serializable]
    public class FontData : ISerializationCallbackReceiver
    {
        [SerializeField] [FormerlySerializedAs("font")] Font m_Font;
        [SerializeField] [FormerlySerializedAs("fontSize")] int m_FontSize;
        [SerializeField] [FormerlySerializedAs("fontStyle")] FontStyle m_FontStyle;
        [SerializeField] bool m_BestFit;
        [SerializeField] int m_MinSize;
        [SerializeField] int m_MaxSize;
        [SerializeField] [FormerlySerializedAs("alignment")] TextAnchor m_Alignment;
        [SerializeField] bool m_AlignByGeometry;
        [SerializeField] [FormerlySerializedAs("richText")] bool m_RichText;
        [SerializeField] HorizontalWrapMode m_HorizontalOverflow;
        [SerializeField] VerticalWrapMode m_VerticalOverflow;
        [SerializeField] float m_LineSpacing;

        // A new record each call: callers never share one.
        public static FontData defaultFontData
        {
            get
            {
                return new FontData
                {
                    m_FontSize = 14,
                    m_LineSpacing = 1f,
                    m_FontStyle = FontStyle.Normal,
                    m_BestFit = false,
                    m_MinSize = 10,
                    m_MaxSize = 40,
                    m_Alignment = TextAnchor.UpperLeft,
                    m_HorizontalOverflow = HorizontalWrapMode.Wrap,
                    m_VerticalOverflow = VerticalWrapMode.Truncate,
                    m_RichText = true,
                    m_AlignByGeometry = false
                };
            }
        }

        public Font font { get { return m_Font; } set { m_Font = value; } }
        public int fontSize { get { return m_FontSize; } set { m_FontSize = value; } }
        public FontStyle fontStyle { get { return m_FontStyle; } set { m_FontStyle = value; } }
        public bool bestFit { get { return m_BestFit; } set { m_BestFit = value; } }
        public int minSize { get { return m_MinSize; } set { m_MinSize = value; } }
        public int maxSize { get { return m_MaxSize; } set { m_MaxSize = value; } }
        public TextAnchor alignment { get { return m_Alignment; } set { m_Alignment = value; } }
        public bool alignByGeometry { get { return m_AlignByGeometry; } set { m_AlignByGeometry = value; } }
        public bool richText { get { return m_RichText; } set { m_RichText = value; } }
        public HorizontalWrapMode horizontalOverflow { get { return m_HorizontalOverflow; } set { m_HorizontalOverflow = value; } }
        public VerticalWrapMode verticalOverflow { get { return m_VerticalOverflow; } set { m_VerticalOverflow = value; } }
        public float lineSpacing { get { return m_LineSpacing; } set { m_LineSpacing = value; } }

        void ISerializationCallbackReceiver.OnBeforeSerialize()
        {
        }

        // Stored sizes may be anything: they are brought into 0 .. 300, min below max.
        void ISerializationCallbackReceiver.OnAfterDeserialize()
        {
            m_FontSize = Mathf.Clamp(m_FontSize, 0, 300);
            m_MinSize = Mathf.Clamp(m_MinSize, 0, m_FontSize);
            m_MaxSize = Mathf.Clamp(m_MaxSize, m_FontSize, 300);
        }
    }
}

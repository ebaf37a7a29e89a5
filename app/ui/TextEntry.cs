namespace AppUI
{
    // One entry of a legal document and the formatting its type gives it.
    public class TextEntry
    {
        public EEntryType EntryType { get; set; }
        public string Content { get; set; }
        public bool IsBold { get; set; }
        public int FontSize { get; set; }
        public float TopSpacing { get; set; }
        public float BottomSpacing { get; set; }
        public WidgetText.Alignment Alignment { get; set; }
        public UILabel Label { get; set; }

        public bool IsTitle { get { return (int)EntryType >= 1 && (int)EntryType <= 4; } }

        public TextEntry() { }

        // Another type value leaves the formatting at zero.
        public TextEntry(EEntryType type, string content)
        {
            EntryType = type;
            Content = content;
            switch (type)
            {
                case EEntryType.Title: Format(true, 80, 60f, 10f, WidgetText.Alignment.Center); break;
                case EEntryType.Subtitle: Format(true, 46, 30f, 10f, WidgetText.Alignment.Center); break;
                case EEntryType.Heading: Format(true, 46, 30f, 10f, WidgetText.Alignment.Left); break;
                case EEntryType.Subheading: Format(true, 40, 20f, 10f, WidgetText.Alignment.Left); break;
                case EEntryType.Paragraph: Format(false, 36, 50f, 0f, WidgetText.Alignment.Left); break;
                case EEntryType.Line: Format(false, 36, 0f, 0f, WidgetText.Alignment.Left); break;
            }
        }

        void Format(bool bold, int size, float top, float bottom, WidgetText.Alignment alignment)
        {
            IsBold = bold;
            FontSize = size;
            TopSpacing = top;
            BottomSpacing = bottom;
            Alignment = alignment;
        }
    }
}

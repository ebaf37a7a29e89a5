namespace AppUI
{
    // The kind of a legal-text entry; 1 to 4 are titles. The documents name them (any case).
    public enum EEntryType
    {
        Title = 1,
        Subtitle = 2,
        Heading = 3,
        Subheading = 4,
        Paragraph = 5,
        Line = 6,
    }
}

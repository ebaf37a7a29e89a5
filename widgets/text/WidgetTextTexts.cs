// The fixed texts of the text topic: markup tags, shader-name markers, the texts requested from a
// dynamic font and the label's resource conventions.
public static class WidgetTextTexts
{
    // Style tags, in the order of their numbers: bold 0, italic 1, underline 2, strike 3.
    // Openings are three characters, closings four; the parser relies on those lengths.
    public static readonly string[] OpeningStyleTags = { "[b]", "[i]", "[u]", "[s]" };
    public static readonly string[] ClosingStyleTags = { "[/b]", "[/i]", "[/u]", "[/s]" };
    // Subscript then superscript (modes 1 and 2), five characters.
    public static readonly string[] OpeningScriptTags = { "[sub]", "[sup]" };
    // Closing subscript, closing superscript, closing link: six characters.
    public static readonly string[] SixCharacterTags = { "[/sub]", "[/sup]", "[/url]" };
    public const string LinkOpening = "[url=";

    // Each holds the character whose glyph places the baseline: ')' first, then 'A'.
    public const string BaselineReference = ")_-";
    public const string BaselineFallbackReference = "A";
    // Wrapped, positioned or caret-printed in place of an empty text.
    public const string EmptyTextPlaceholder = " ";

    // Shader names containing this are packed-font shaders, which read each glyph from the one
    // colour channel the vertex colour lifts above one half.
    public const string PackedFontMarker = "Packed";

    public const string FontSizeWarning = "The bitmap font {0} has size {1}: its glyphs are not scaled to the label's size";
}

using System.Text;
using VuzerAroved;

// The toolkit's text engine, static and shared: a caller copies its settings in, calls Update,
// runs its operations and clears bitmapFont and dynamicFont again. Main thread only, and no
// operation runs inside another (they share the settings, the glyph record and the scratch
// lists). Coordinates are the label's local pixels from the top-left of the text area, y going
// down as negative values.
public static partial class WidgetText
{
    public enum Alignment
    {
        Automatic,
        Left,
        Center,
        Right,
        Justified,
    }

    public enum SymbolStyle
    {
        None,
        Normal,
        Colored,
    }

    // The last font of its replacement chain, or none with a dynamic font. Which kind is set is
    // noted when it is set, so the per-character glyph lookups test a plain reference instead of
    // asking the engine whether its object is alive.
    public static UIFont bitmapFont
    {
        get { return mBitmapFont; }
        set
        {
            mBitmapFont = value;
            mGlyphTable = value != null ? value.bmFont : null;
        }
    }

    public static Font dynamicFont
    {
        get { return mDynamicFont; }
        set
        {
            mDynamicFont = value;
            mHasDynamicFont = value != null;
        }
    }

    static UIFont mBitmapFont;
    static BMFont mGlyphTable;
    static Font mDynamicFont;
    static bool mHasDynamicFont;
    public static int fontSize = 16;
    public static float fontScale = 1f;
    // Local units per screen pixel: a dynamic font renders at fontSize / pixelDensity.
    public static float pixelDensity = 1f;
    public static FontStyle fontStyle = FontStyle.Normal;
    public static Alignment alignment = Alignment.Left;
    public static Color tint = Color.white;
    public static int rectWidth = 1000000;
    public static int rectHeight = 1000000;
    public static int maxLineCount = 0;
    public static bool applyGradient = false;
    public static Color gradientBottom = Color.white;
    public static Color gradientTop = Color.white;
    public static bool supportEncoding = false;
    public static float spacingX = 0f;
    public static float spacingY = 0f;
    public static bool premultiply = false;
    public static SymbolStyle symbolStyle = SymbolStyle.None;

    public static int finalSize = 0;
    public static float finalSpacingX = 0f;
    public static float finalLineHeight = 0f;
    public static float baseline = 0f;
    public static bool useSymbols = false;

    static Color invisibleColor = new Color(0f, 0f, 0f, 0f);
    static BetterList<Color> colorStack = new BetterList<Color>();
    static float markupAlpha = 1f;
    static CharacterInfo tempCharInfo;
    static BetterList<float> glyphWidths = new BetterList<float>();
    static Color32 gradientColor0;
    static Color32 gradientColor1;
    // Four (x, y) passes, a quarter unit left, right, down and up, that thicken a glyph in place.
    static float[] boldOffsets = { -0.25f, 0f, 0.25f, 0f, 0f, -0.25f, 0f, 0.25f };
    static GlyphInfo sharedGlyph = new GlyphInfo();
    // Reused by every wrap; its text is copied out before the wrap returns.
    static StringBuilder wrapBuilder = new StringBuilder();

    public static void Update()
    {
        Update(true);
    }

    public static void Update(bool request)
    {
        finalSize = Mathf.RoundToInt((float)fontSize / pixelDensity);
        finalSpacingX = spacingX * fontScale;
        finalLineHeight = (fontSize + spacingY) * fontScale;
        if (mBitmapFont != null)
            mGlyphTable = mBitmapFont.bmFont;
        useSymbols = mGlyphTable != null && mBitmapFont.hasSymbols && supportEncoding && symbolStyle != SymbolStyle.None;
        if (mHasDynamicFont && request)
            MeasureBaseline();
    }

    // Puts the reference glyph's vertical centre at the centre of a finalSize line.
    static void MeasureBaseline()
    {
        dynamicFont.RequestCharactersInTexture(WidgetTextTexts.BaselineReference, finalSize, fontStyle);
        if (!dynamicFont.GetCharacterInfo(')', out tempCharInfo, finalSize, fontStyle))
        {
            dynamicFont.RequestCharactersInTexture(WidgetTextTexts.BaselineFallbackReference, finalSize, fontStyle);
            if (!dynamicFont.GetCharacterInfo('A', out tempCharInfo, finalSize, fontStyle))
            {
                baseline = 0f;
                return;
            }
        }
        float top = tempCharInfo.maxY;
        float bottom = tempCharInfo.minY;
        baseline = Mathf.Round(top + (finalSize - top + bottom) * 0.5f);
    }

    public static void Prepare(string text)
    {
        if (mHasDynamicFont)
            mDynamicFont.RequestCharactersInTexture(text, finalSize, fontStyle);
    }

    public static BMSymbol GetSymbol(string text, int index, int textLength)
    {
        return mGlyphTable != null ? mBitmapFont.MatchSymbol(text, index, textLength) : null;
    }

    public static bool IsSpace(int ch)
    {
        return ch == ' ' || ch == 0x200a || ch == 0x200b;
    }

    // The symbol at i, when symbols are on; its width then stands for the whole sequence.
    static BMSymbol SymbolAt(string text, int i, int textLength)
    {
        return useSymbols ? GetSymbol(text, i, textLength) : null;
    }

    static float SymbolAdvance(BMSymbol symbol)
    {
        return symbol.advance * fontScale;
    }
}

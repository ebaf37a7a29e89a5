/*
 * Lays out a string as quads, four vertices per character, and sorts their indices into one list
 * per material. Setup scales the tag sizes, requests the glyphs and sizes the arrays, and has to
 * run before ProcessString, which walks the text with a pen that starts each line at x 0. Quad
 * number and character index stay equal throughout, so tags, spaces and line breaks get quads too,
 * though no indices. Vertices are first placed relative to the top of the line; once a line ends,
 * it is aligned sideways and moved down by its ascent, because only then is its tallest character
 * known.
 */
#include "Runtime/TextRendering/TextGenerator.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/Utilities/Word.h"

namespace TextRenderingPrivate
{
const char* const kTooManyMaterialsMessage = "Only %d materials are allowed per TextMesh.";
const char* const kStringTooLongMessage = "String too long for TextMeshGenerator. Cutting off characters.";

namespace
{
// Truncation towards zero of a size computed in float, held inside int (tag values come from
// text and may be anything).
int TruncateToInt(float v)
{
    // NaN is the one value that differs from itself. The limits below are the largest floats
    // inside the int range, and converting anything beyond that range would be undefined.
    if (!(v == v))
        return 0;
    if (v >= 2147483520.0f)
        return INT_MAX;
    if (v <= -2147483520.0f)
        return INT_MIN;
    return (int)v;
}

// Restores the previous immediate-destruction setting when the glyph requests are done.
class ScopedDisableImmediateDestruction
{
public:
    ScopedDisableImmediateDestruction() : m_Previous(GetDisableImmediateDestruction()) { SetDisableImmediateDestruction(true); }
    ~ScopedDisableImmediateDestruction() { SetDisableImmediateDestruction(m_Previous); }

private:
    bool m_Previous;
};
}

// The effective size is the requested one, or the font's own when that is 0, times the ratio and
// rounded half up: 13 at ratio 1.5 is 19.5 and becomes 20. m_Formats is built from it, so
// m_EffectiveFontSize must be declared earlier in the class.
NativeTextGenerator::NativeTextGenerator(const UTF16String& text, Font* font, ColorRGBA32 color, int fontSize,
                                         float sizeTagScale, const Vector2f& extents, bool richText, int fontStyle,
                                         float lineSpacing, int alignment, int tabSize, bool pixelCorrect,
                                         float pixelsPerUnit, float sizeRatio, bool continuePastHeight,
                                         bool alignByGeometry, dynamic_array<UI::UIVertex>* vertices)
    : m_Text(text), m_Font(font), m_Color(color),
      m_EffectiveFontSize(TruncateToInt(std::floor((float)(fontSize != 0 ? fontSize : font->GetFontSize()) * sizeRatio + 0.5f))),
      m_SizeTagScale(sizeTagScale), m_Extents(extents), m_RichText(richText), m_FontStyle(fontStyle),
      m_LineSpacingFactor(lineSpacing), m_Alignment(alignment), m_TabSize(tabSize), m_PixelCorrect(pixelCorrect),
      m_PixelsPerUnit(pixelsPerUnit), m_SizeRatio(sizeRatio), m_ContinuePastHeight(continuePastHeight),
      m_AlignByGeometry(alignByGeometry), m_Vertices(vertices),
      m_Formats(color, m_EffectiveFontSize, fontStyle), m_Pen(0, 0, 0)
{
    for (dynamic_array<uint16_t>& list : m_Indices)
        list.set_label(kMemTempAlloc);
}

void NativeTextGenerator::SetFirstIndexBuffer(uint16_t* buffer, size_t capacity)
{
    // Material 0 writes into the caller's buffer. Setting the length to 0 makes AddQuadIndices
    // append from its start, so this call belongs before ProcessString; indices already collected
    // would be lost.
    m_Indices[0].assign_external(buffer, capacity);
    m_Indices[0].resize_uninitialized(0);
}

float NativeTextGenerator::Snap(float v) const
{
    if (!m_PixelCorrect)
        return v;
    // Rounds to the nearest pixel while staying in text units: at 2 pixels per unit, 3.3 becomes 7
    // pixels, which is 3.5. m_PixelsPerUnit must not be 0 when pixel correction is on.
    return std::floor(v * m_PixelsPerUnit + 0.5f) / m_PixelsPerUnit;
}

float NativeTextGenerator::LineHeightForSize(int size) const
{
    const int fontSize = m_Font->GetFontSize();
    // Line spacing belongs to the font's own size and grows in proportion: spacing 18 at size 16
    // gives 36 at size 32. A size of 0 on either side gives the plain spacing, which also avoids
    // dividing by 0.
    if (size != 0 && fontSize != 0)
        return m_Font->GetLineSpacing() * (float)std::min(size, kMaxFontSize) / (float)fontSize;
    return m_Font->GetLineSpacing();
}

float NativeTextGenerator::AscentForLineHeight(float height) const
{
    const float spacing = m_Font->GetLineSpacing();
    if (spacing == 0.0f)
        return 0.0f;
    return Snap(height / spacing * m_Font->GetAscent());
}

bool NativeTextGenerator::Setup()
{
    if (m_RichText)
        GetFormatString(m_Text, m_Changes);
    m_MaterialCount = 1;
    for (TextFormatChange& change : m_Changes)
    {
        // This has to come before the glyph requests, which receive m_Changes and need the final
        // sizes. A tag size of 20 at tag scale 1 and ratio 2 becomes 40. Size 0 stands for the
        // base size, which already contains the ratio, so it is not applied again.
        if (change.flags & kFormatSize)
        {
            if (change.size != 0)
                change.size = TruncateToInt((float)change.size * m_SizeTagScale * m_SizeRatio);
            else
                change.size = TruncateToInt((float)m_EffectiveFontSize * m_SizeTagScale);
        }
        if (change.flags & (kFormatMaterial | kFormatImage))
        {
            if (change.material < 0 || change.material >= kMaxTextMaterials)
            {
                DebugStringToFile(Format(kTooManyMaterialsMessage, kMaxTextMaterials).c_str(), 0, "", 0,
                                  kLogModeWarning);
                change.material = 0;
            }
            m_MaterialCount = std::max(m_MaterialCount, change.material + 1);
        }
    }
    {
        ScopedDisableImmediateDestruction noDestruction;
        // The space is requested on its own in the base format, because its advance is needed for
        // the tab width even when the text contains no space.
        const uint16_t space = ' ';
        m_Font->CacheFontForText(&space, 1, m_EffectiveFontSize, m_PixelsPerUnit, (unsigned)m_FontStyle,
                                 std::vector<TextFormatChange>());
        m_Font->CacheFontForText(m_Text.GetData(), m_Text.GetLength(), m_EffectiveFontSize, m_PixelsPerUnit,
                                 (unsigned)m_FontStyle, m_Changes);
    }
    // A tab is at least one pixel wide: tab stops are found by dividing by it.
    float spaceAdvance = m_Font->GetCharacterAdvance(' ', m_EffectiveFontSize, (unsigned)m_FontStyle);
    // A font that reports no advance for the space gets 4 units instead, so a tab size of 4 gives
    // stops 16 apart.
    if (spaceAdvance == 0.0f)
        spaceAdvance = 4.0f;
    m_TabWidth = (float)std::max(1, TruncateToInt((float)m_TabSize * spaceAdvance));

    m_BaseLineHeight = m_CurrentLineHeight = LineHeightForSize(m_EffectiveFontSize);
    // The extra distance between lines: a base height of 18 with factor 1.5 gives 9, factor 1
    // gives 0, and a factor below 1 pulls lines together.
    m_LineGap = m_BaseLineHeight * (m_LineSpacingFactor - 1.0f);
    m_Pen = Vector3f(0, 0, 0);

    // One quad is held back for the end of the text, where InsertLineBreak writes too: 44 vertices
    // leave room for 10 characters. Even an empty text writes quad 0, so the buffer must hold at
    // least four vertices.
    const int capacity = std::max(0, ((int)m_Vertices->size() - 4) / 4);
    m_CharacterCount = std::min(m_Text.GetLength(), capacity);
    // Indices are 16 bits wide, so characters plus the end quad must stay below 65536 vertices.
    // With 16382 characters the total is 65532; one more would reach 65536.
    if (4 + 4 * (int64_t)m_CharacterCount >= 65536)
    {
        ErrorString(kStringTooLongMessage);
        m_CharacterCount = 16382;
    }
    // The extra entry is for the position after the last character, which ProcessString and
    // InsertLineBreak fill at the end.
    m_Positions.assign((size_t)m_CharacterCount + 1, Vector2f(0, 0));
    m_Advances.assign((size_t)m_CharacterCount + 1, 0.0f);
    m_LineHeights.assign((size_t)m_CharacterCount + 1, 0.0f);
    m_QuadCount = 0;
    m_Fits = Snap(m_BaseLineHeight) <= m_Extents.y;
    return m_Fits;
}

void NativeTextGenerator::SetLineHeight(int index, float height)
{
    if (index >= 0 && index < (int)m_LineHeights.size())
        m_LineHeights[(size_t)index] = height;
}

void NativeTextGenerator::WriteDegenerateQuad(int index)
{
    // All four corners sit on the pen and no indices are added, so nothing is drawn, yet the
    // following characters keep their quad numbers.
    UI::UIVertex* v = Quad(index);
    for (int k = 0; k < 4; ++k)
        v[k].position = m_Pen;
    m_QuadCount = std::max(m_QuadCount, index + 1);
}

void NativeTextGenerator::AddQuadIndices(int index, int material)
{
    dynamic_array<uint16_t>& list = m_Indices[std::clamp(material, 0, kMaxTextMaterials - 1)];
    const uint16_t base = (uint16_t)(4 * index);
    // Two triangles share corners 0 and 2. Quad 3 starts at vertex 12 and gives 13, 14, 12 and 14,
    // 15, 12.
    const uint16_t quad[6] = {(uint16_t)(base + 1), (uint16_t)(base + 2), base, (uint16_t)(base + 2), (uint16_t)(base + 3), base};
    list.insert(list.end(), quad, quad + 6);
}

void NativeTextGenerator::MoveVerticesDown(int first, int last, float offset)
{
    // Both ends are included, and a last below first moves nothing. Only vertices move;
    // m_Positions keeps the top of the line.
    for (int c = first; c <= last; ++c)
    {
        UI::UIVertex* v = Quad(c);
        for (int k = 0; k < 4; ++k)
            v[k].position.y += offset;
    }
}

void NativeTextGenerator::Truncate(int k)
{
    // Keeps k characters and one quad more, the same surplus a completed text has for its end
    // quad.
    m_QuadCount = k + 1;
    m_Positions.resize((size_t)k);
    m_Advances.resize((size_t)k);
    m_LineHeights.resize((size_t)k);
}

bool NativeTextGenerator::ProcessString()
{
    // The loop also visits the position after the last character, so that tags ending there are
    // applied and the final line is closed.
    for (m_Index = 0; m_Index <= m_CharacterCount; ++m_Index)
    {
        if (!ProcessFormatForPosition())
            return false;
        // Read only after the format step, which moves m_Index past any tags that start here.
        const int i = m_Index;
        if (i > m_CharacterCount)
            break;
        m_Positions[(size_t)i] = Vector2f(m_Pen.x, m_Pen.y);
        if (i == m_CharacterCount)
        {
            InsertLineBreak();   // a failing break at the end of the text keeps fits
            return m_Fits;
        }
        const UTF16 c = m_Text[i];
        if (c == '\t')
        {
            if (!InsertTab())
                return false;
        }
        else if (c == ' ')
            InsertSpace();
        else if (c == '\n')
        {
            if (!InsertLineBreak())
            {
                m_Fits = false;
                return m_Fits;
            }
        }
        else if (!InsertCharacter(c))
            return false;
    }
    return m_Fits;
}

bool NativeTextGenerator::ProcessFormatForPosition()
{
    // Tags that touch are handled in one visit: after a bold tag at 0 to 2, m_Index is 3, where an
    // italic tag may start, and the character after that one is placed with both in effect.
    while (m_NextChange < m_Changes.size() && m_Changes[m_NextChange].start <= m_Index)
    {
        const TextFormatChange& change = m_Changes[m_NextChange];
        const int tagEnd = change.start + change.length;
        m_Formats.PushFormat(change);
        // The image takes the slot of the tag's first character, so it needs an index below the
        // character limit. The rest of the tag is hidden further down.
        if (change.OpensImage() && m_Index < m_CharacterCount)
        {
            const int i = m_Index;
            const TextFormat& top = m_Formats.Top();
            // The image is as tall as the current size, or the font's size when that is 0, or the
            // ascent when the font has no size either.
            float S = Snap((float)top.size);
            if (S == 0.0f)
                S = m_Font->GetFontSize() != 0 ? Snap((float)m_Font->GetFontSize()) : Snap(m_Font->GetAscent());
            // The image bottom lies this far below the baseline, by the part of the font size that
            // the ascent does not cover.
            const float B = Snap((float)m_Font->GetFontSize() - m_Font->GetAscent());
            // The width keeps the proportions of the image's rectangle: height 16 with a rectangle
            // 2 wide and 1 high gives 32. A rectangle of height 0 gives width 0 instead of a
            // division by 0.
            const float W = change.imageHeight != 0.0f ? Snap(S * change.imageWidth / change.imageHeight) : 0.0f;
            UI::UIVertex* v = Quad(i);
            const float x = m_Pen.x, y = m_Pen.y, z = m_Pen.z;
            const float rx = change.imageX, ry = change.imageY, rw = change.imageWidth, rh = change.imageHeight;
            v[0].position = Vector3f(x, y + B - S, z);
            v[0].uv0 = Vector2f(rx, ry + rh);
            v[1].position = Vector3f(x + W, y + B - S, z);
            v[1].uv0 = Vector2f(rx + rw, ry + rh);
            v[2].position = Vector3f(x + W, y + B, z);
            v[2].uv0 = Vector2f(rx + rw, ry);
            v[3].position = Vector3f(x, y + B, z);
            v[3].uv0 = Vector2f(rx, ry);
            for (int k = 0; k < 4; ++k)
                v[k].color = top.color;
            AddQuadIndices(i, top.material);
            m_QuadCount = std::max(m_QuadCount, i + 1);
            const float imageLineHeight = LineHeightForSize(TruncateToInt(S));
            if (imageLineHeight > m_CurrentLineHeight)
                m_CurrentLineHeight = imageLineHeight;
            SetLineHeight(i, imageLineHeight);
            m_Advances[(size_t)i] = W;
            m_Positions[(size_t)i] = Vector2f(m_Pen.x, m_Pen.y);
            // After a run of spaces the image opens a new word, which gives WordWrap a place to
            // break in front of it.
            if (m_SpaceRun >= 1)
            {
                m_SpaceRun = 0;
                m_WordStart = i;
                m_WordStartX = m_Pen.x;
            }
            if (m_Extents.x > 0.0f && m_Pen.x + W > m_Extents.x && !WordWrap())
                return false;
            m_WordWidth += W;
            m_Pen.x += W;
            m_LineWidth += W;
            // The next character is not kerned against the letter that stood before the image.
            m_PreviousCharacter = 0;
            // Steps past the image's own quad, so that the loop below does not overwrite it.
            m_Index += 1;
        }
        // The tag's own characters take no space and draw nothing.
        const int end = std::min(tagEnd, m_CharacterCount);
        while (m_Index < end)
        {
            WriteDegenerateQuad(m_Index);
            SetLineHeight(m_Index, 0.0f);
            m_Positions[(size_t)m_Index] = Vector2f(m_Pen.x, m_Pen.y);
            m_Advances[(size_t)m_Index] = 0.0f;
            m_Index += 1;
        }
        ++m_NextChange;
    }
    // Stores the height for the character about to be placed; InsertCharacter reads it back to
    // raise the line height, and WordWrap uses it to measure lines again.
    SetLineHeight(m_Index, LineHeightForSize(m_Formats.Top().size));
    return true;
}

bool NativeTextGenerator::InsertCharacter(unsigned c)
{
    const int i = m_Index;
    const TextFormat& top = m_Formats.Top();
    Rectf vert, uv;
    bool flipped = false;
    m_Font->GetCharacterRenderInfo(c, top.size, (unsigned)top.style, vert, uv, flipped);
    const float advance = Snap(m_Font->GetCharacterAdvance(c, top.size, (unsigned)top.style));
    m_Advances[(size_t)i] = advance;
    float w = vert.width, h = vert.height;
    // A glyph without an image gets a flat quad as wide as its advance, so alignment by geometry
    // still finds a right edge.
    if (w == 0.0f)
    {
        w = advance;
        h = 0.0f;
    }
    // Glyph rectangles count y upwards while the pen counts downwards, hence the sign change: y 12
    // with height -12 gives a top of -12 and a bottom of 0 relative to the baseline.
    const float left = Snap(vert.x), right = Snap(vert.x + w), topY = Snap(-vert.y), bottom = Snap(-(vert.y + h));

    const Font::KerningValues& kerning = m_Font->GetKerningValues();
    if (!kerning.empty() && m_PreviousCharacter != -1)
    {
        auto it = kerning.find(Font::KerningPair((uint16_t)m_PreviousCharacter, (uint16_t)c));
        if (it != kerning.end())
        {
            const int fontSize = m_Font->GetFontSize();
            if (m_EffectiveFontSize != 0 && fontSize != 0)
            {
                const float k = Snap(it->second * (float)(top.size / fontSize));
                // Kerning moves the pen before the quad is placed, so it shifts this character.
                // Line and word widths take the same amount, or wrapping would leave them out of
                // step with the pen.
                m_Pen.x += k;
                m_LineWidth += k;
                m_WordWidth += k;
            }
        }
    }

    UI::UIVertex* v = Quad(i);
    const float x = m_Pen.x, y = m_Pen.y, z = m_Pen.z;
    v[0].position = Vector3f(x + left, y + topY, z);
    v[1].position = Vector3f(x + right, y + topY, z);
    v[2].position = Vector3f(x + right, y + bottom, z);
    v[3].position = Vector3f(x + left, y + bottom, z);
    const float ua = uv.x, ub = uv.x + uv.width, va = uv.y, vb = uv.y + uv.height;
    if (!flipped)
    {
        v[0].uv0 = Vector2f(ua, vb);
        v[1].uv0 = Vector2f(ub, vb);
        v[2].uv0 = Vector2f(ub, va);
        v[3].uv0 = Vector2f(ua, va);
    }
    else
    {
        // A flipped glyph lies turned by a quarter in the atlas: the quad's top edge, corners 0 to
        // 1, runs along v here instead of along u.
        v[0].uv0 = Vector2f(ub, va);
        v[1].uv0 = Vector2f(ub, vb);
        v[2].uv0 = Vector2f(ua, vb);
        v[3].uv0 = Vector2f(ua, va);
    }
    for (int k = 0; k < 4; ++k)
        v[k].color = top.color;
    AddQuadIndices(i, top.material);
    m_QuadCount = std::max(m_QuadCount, i + 1);

    m_CurrentLineHeight = std::max(m_CurrentLineHeight, m_LineHeights[(size_t)i]);
    if (m_SpaceRun >= 1)
    {
        m_SpaceRun = 0;
        m_WordStart = i;
        m_WordStartX = m_Pen.x;
    }
    // The quad, advance and line height of this character must already be stored, since WordWrap
    // moves and measures it, but the pen must not have passed it yet. With a width of 100, pen 95
    // and advance 8, the sum of 103 wraps. A width of 0 or less turns wrapping off.
    if (m_Extents.x > 0.0f && m_Pen.x + advance > m_Extents.x && !WordWrap())
        return false;
    m_WordWidth += advance;
    m_Pen.x += advance;
    m_LineWidth += advance;
    m_PreviousCharacter = (int)c;
    return true;
}

void NativeTextGenerator::InsertSpace()
{
    const int i = m_Index;
    const TextFormat& top = m_Formats.Top();
    const float advance = Snap(m_Font->GetCharacterAdvance(' ', top.size, (unsigned)top.style));
    UI::UIVertex* v = Quad(i);
    v[0].position = m_Pen;
    v[3].position = m_Pen;
    v[1].position = Vector3f(m_Pen.x + advance, m_Pen.y, m_Pen.z);
    v[2].position = v[1].position;
    m_QuadCount = std::max(m_QuadCount, i + 1);
    m_Advances[(size_t)i] = advance;
    // Marks the last character before the run, so spaces at the end of a wrapped line do not
    // affect its alignment: in "ab  cd" it stays at 1 for both spaces.
    if (m_SpaceRun == 0)
        m_LineLast = i - 1;
    m_SpaceRun += 1;
    m_LineWidth += advance;
    m_WordWidth = 0.0f;
    // A space does not wrap by itself; the pen may pass the right edge, and the next visible
    // character then breaks the line.
    m_Pen.x += advance;
}

bool NativeTextGenerator::InsertTab()
{
    const int i = m_Index;
    if (m_SpaceRun == 0)
        m_LineLast = i;
    m_SpaceRun += 1;
    // Moves to the next stop strictly to the right: with stops 16 apart, pen 20 goes to 32, and a
    // pen exactly at 16 also goes to 32.
    const float n = std::floor(m_Pen.x / m_TabWidth);
    const float stop = m_TabWidth * (n + 1.0f);
    const float x = Snap(stop);
    m_Advances[(size_t)i] = x - m_Pen.x;
    m_Pen.x = x;
    m_LineWidth = x;
    WriteDegenerateQuad(i);
    m_WordWidth = 0.0f;
    if (m_Extents.x > 0.0f && stop > m_Extents.x)
        return WordWrap();
    return true;
}

bool NativeTextGenerator::InsertLineBreak()
{
    const int i = m_Index;
    WriteDegenerateQuad(i);
    m_Advances[(size_t)i] = 0.0f;
    // Alignment is measured up to the character before the break, but the shift includes the break
    // itself, so its position follows the line. An empty line has last below first and is left
    // alone.
    FixLineHorizontalOffset(m_LineStart, i - 1, i);
    MoveVerticesDown(m_LineStart, i, AscentForLineHeight(m_CurrentLineHeight));
    m_Lines.push_back(LineInfo{m_LineStart, TruncateToInt(m_CurrentLineHeight), m_Pen.y});
    m_WidestLine = std::max(m_WidestLine, m_LineWidth);
    if (m_Pen.y + Snap(m_CurrentLineHeight) > m_Extents.y && !m_ContinuePastHeight)
    {
        // A line that reaches below the area is dropped whole, from its first character on.
        Truncate(m_LineStart);
        return false;
    }
    m_Pen.y += Snap(m_CurrentLineHeight) + Snap(m_LineGap);
    m_CurrentLineHeight = m_BaseLineHeight;
    m_Pen.x = 0.0f;
    m_LineWidth = 0.0f;
    m_SpaceRun = 0;
    // An equal word start and line start tells WordWrap that this line has no earlier place to
    // break.
    m_LineLast = m_WordStart = m_LineStart = i + 1;
    return true;
}

bool NativeTextGenerator::WordWrap()
{
    const int i = m_Index;
    // The word fills the whole line, so it is split in front of the current character and the text
    // is reported as not fitting, although the layout goes on.
    if (m_WordStart == m_LineStart)
    {
        m_WordStart = i;
        m_WordWidth = 0.0f;
        m_WordStartX = m_Pen.x;
        m_LineLast = i - 1;
        m_Fits = false;
    }
    // Measured again without the word that moves down, since m_CurrentLineHeight may come from
    // that word. If a 36 high word leaves a line of 18 high characters, the old line goes back to
    // 18 and the new one starts at 36.
    float h = m_LineHeights[(size_t)m_LineStart];
    for (int c = m_LineStart + 1; c < m_WordStart; ++c)
        h = std::max(h, m_LineHeights[(size_t)c]);
    float newLineHeight = m_BaseLineHeight;
    for (int c = m_WordStart; c <= i; ++c)
        newLineHeight = std::max(newLineHeight, m_LineHeights[(size_t)c]);

    MoveVerticesDown(m_LineStart, m_WordStart - 1, AscentForLineHeight(h));
    m_Lines.push_back(LineInfo{m_LineStart, TruncateToInt(h), m_Pen.y});
    // Aligned by the last character before the trailing spaces, while the shift reaches every
    // character that stays on the line.
    FixLineHorizontalOffset(m_LineStart, m_LineLast, m_WordStart - 1);
    m_WidestLine = std::max(m_WidestLine, m_WordStartX);
    m_Pen.y += Snap(h) + Snap(m_LineGap);
    m_CurrentLineHeight = newLineHeight;
    if (m_Pen.y + Snap(newLineHeight) > m_Extents.y)
    {
        m_Fits = false;
        if (!m_ContinuePastHeight)
        {
            // The moved word has no line to go to. The arrays shrink here, so this must return
            // before the word is shifted.
            Truncate(m_WordStart);
            return false;
        }
    }
    const int count = i - m_WordStart + 1;
    OffsetCharacters(Vector2f(-m_WordStartX, Snap(h) + Snap(m_LineGap)), Quad(m_WordStart),
                     m_Positions.data() + m_WordStart, count);
    m_Pen.x -= m_WordStartX;
    // The word's width so far, without the current character; the caller adds that advance after
    // this returns.
    m_LineWidth = m_WordWidth;
    m_LineStart = m_WordStart;
    m_WordStartX = 0.0f;
    m_LineLast = m_WordStart;
    return true;
}

// Lines are aligned around x 0: one from 0 to 60 moves by -30 when centred and by -60 when right
// aligned. Edges come from the drawn quads or from pen positions and advances, depending on
// m_AlignByGeometry. Any other alignment value moves nothing.
void NativeTextGenerator::FixLineHorizontalOffset(int first, int last, int end)
{
    if (last < first)
        return;
    float left, right;
    if (m_AlignByGeometry)
    {
        left = Quad(first)[0].position.x;
        right = Quad(last)[1].position.x;
    }
    else
    {
        left = m_Positions[(size_t)first].x;
        right = m_Positions[(size_t)last].x + m_Advances[(size_t)last];
    }
    float offset;
    switch (m_Alignment)
    {
    case 0: offset = -Snap(left); break;
    case 1: offset = -Snap((left + right) * 0.5f); break;
    case 2: offset = -Snap(right); break;
    default: return;
    }
    OffsetCharacters(Vector2f(offset, 0.0f), Quad(first), m_Positions.data() + first, end - first + 1);
}

// The count is in characters, so four times as many vertices move. Positions take the same offset
// to stay with their quads, unless the caller passes null.
void NativeTextGenerator::OffsetCharacters(const Vector2f& offset, UI::UIVertex* vertices, Vector2f* positions, int count)
{
    for (int k = 0; k < 4 * count; ++k)
    {
        vertices[k].position.x += offset.x;
        vertices[k].position.y += offset.y;
    }
    if (positions == nullptr)
        return;
    for (int k = 0; k < count; ++k)
    {
        positions[k].x += offset.x;
        positions[k].y += offset.y;
    }
}

RectT<float> NativeTextGenerator::GetBounds() const
{
    // Each finished line adds the gap below itself, so the last one is taken off again: two lines
    // of 18 with a gap of 9 leave the pen at 54 and give a height of 45.
    const float height = m_Pen.y - Snap(m_LineGap);
    const float W = Snap(m_WidestLine);
    switch (m_Alignment)
    {
    case 0: return RectT<float>(0, 0, W, height);
    // The left edge matches the shift made by FixLineHorizontalOffset, so the rectangle lies
    // around the text as aligned: a widest line of 60 starts at -30 here and at -60 when right
    // aligned.
    case 1: return RectT<float>(-Snap(m_WidestLine * 0.5f), 0, W, height);
    case 2: return RectT<float>(-W, 0, W, height);
    default: return RectT<float>(0, 0, 0, height);
    }
}
}

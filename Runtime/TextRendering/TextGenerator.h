#pragma once

#include <vector>

#include "Runtime/Containers/UTF16String.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/TextRendering/TextFormat.h"
#include "Runtime/TextRendering/UIVertex.h"

namespace TextRenderingPrivate
{
class Font;
class TextMeshGenerator;

// One laid-out line: its first character, its height (truncated) and its top's y.
struct LineInfo
{
    int startCharIdx;
    int height;
    float topY;
};
static_assert(sizeof(LineInfo) == 12, "the script side's UILineInfo is 12 bytes");

// One laid-out character: the pen before it and its advance.
struct CharInfo
{
    Vector2f cursorPos;
    float charWidth;
};
static_assert(sizeof(CharInfo) == 12, "the script side's UICharInfo is 12 bytes");

constexpr int kMaxTextMaterials = 8;

// Lays out one UTF-16 string in one font, in one pass: rich-text formats, a quad per glyph,
// line breaks at newlines and by word wrap, line alignment, per-character pen positions and
// advances, per-line records. Layout coordinates: x right, y down from the first line's top,
// one unit per font pixel, lines aligned around x = 0.
//
// Every character owns four vertices (slots 4i .. 4i+3) of the caller's vertex array, which
// must hold 4 x (characters + 1); the last written quad closes the text and is not part of it.
// Only position, colour and the first texture coordinate are written.
//
// Short-lived: build, Setup, ProcessString, read the results, destroy. Main thread only (the
// glyph requests may rebuild the font's atlas and call back into scripts).
class NativeTextGenerator
{
public:
    NativeTextGenerator(const UTF16String& text, Font* font, ColorRGBA32 color, int fontSize, float sizeTagScale,
                        const Vector2f& extents, bool richText, int fontStyle, float lineSpacing, int alignment,
                        int tabSize, bool pixelCorrect, float pixelsPerUnit, float sizeRatio, bool continuePastHeight,
                        bool alignByGeometry, dynamic_array<UI::UIVertex>* vertices);

    // Parses the formats, requests the glyphs, computes the metrics; whether the first line fits.
    bool Setup();
    // Lays out every character; whether the text fits the extents.
    bool ProcessString();
    RectT<float> GetBounds() const;
    void SetMeshData(TextMeshGenerator& generator);

    // Material 0's index list may be handed a buffer the caller owns (6 indices a character).
    void SetFirstIndexBuffer(uint16_t* buffer, size_t capacity);

    // ---- results ----
    int GetCharacterCount() const { return m_CharacterCount; }
    // Vertices written: 4 per character processed plus the closing quad (fewer after truncation).
    int GetVertexCount() const { return 4 * m_QuadCount; }
    int GetMaterialCount() const { return m_MaterialCount; }
    const std::vector<Vector2f>& GetCursorPositions() const { return m_Positions; }
    const std::vector<float>& GetAdvances() const { return m_Advances; }
    const std::vector<LineInfo>& GetLines() const { return m_Lines; }
    const dynamic_array<uint16_t>& GetIndices(int material) const { return m_Indices[material]; }
    float GetCurrentLineHeight() const { return m_CurrentLineHeight; }
    int GetEffectiveFontSize() const { return m_EffectiveFontSize; }

private:
    float Snap(float v) const;
    float LineHeightForSize(int size) const;
    float AscentForLineHeight(float height) const;
    UI::UIVertex* Quad(int index) { return m_Vertices->data() + 4 * (size_t)index; }
    void WriteDegenerateQuad(int index);
    void AddQuadIndices(int index, int material);
    void SetLineHeight(int index, float height);
    void MoveVerticesDown(int first, int last, float offset);
    void Truncate(int k);

    bool ProcessFormatForPosition();
    bool InsertCharacter(unsigned c);
    void InsertSpace();
    bool InsertTab();
    bool InsertLineBreak();
    bool WordWrap();
    void FixLineHorizontalOffset(int first, int last, int end);
    void OffsetCharacters(const Vector2f& offset, UI::UIVertex* vertices, Vector2f* positions, int count);

    UTF16String m_Text;
    Font* m_Font;
    ColorRGBA32 m_Color;
    int m_EffectiveFontSize;
    float m_SizeTagScale;
    Vector2f m_Extents;
    bool m_RichText;
    int m_FontStyle;
    float m_LineSpacingFactor;
    int m_Alignment;
    int m_TabSize;
    bool m_PixelCorrect;
    float m_PixelsPerUnit;
    float m_SizeRatio;
    bool m_ContinuePastHeight;
    bool m_AlignByGeometry;
    dynamic_array<UI::UIVertex>* m_Vertices;
    FormatStack m_Formats;

    std::vector<TextFormatChange> m_Changes;
    size_t m_NextChange = 0;
    int m_Index = 0;
    int m_PreviousCharacter = -1;
    int m_LineStart = 0;
    int m_WordStart = 0;
    int m_LineLast = 0;
    int m_SpaceRun = 0;
    Vector3f m_Pen;
    float m_CurrentLineHeight = 0.0f;
    float m_BaseLineHeight = 0.0f;
    float m_LineGap = 0.0f;
    float m_LineWidth = 0.0f;
    float m_WordWidth = 0.0f;
    float m_WordStartX = 0.0f;
    float m_WidestLine = 0.0f;
    float m_TabWidth = 0.0f;
    bool m_Fits = false;
    int m_MaterialCount = 1;
    int m_CharacterCount = 0;
    int m_QuadCount = 0;

    std::vector<Vector2f> m_Positions;
    std::vector<float> m_Advances;
    std::vector<float> m_LineHeights;
    std::vector<LineInfo> m_Lines;
    dynamic_array<uint16_t> m_Indices[kMaxTextMaterials];
};

// Messages of the layout.
extern const char* const kTooManyMaterialsMessage;   // "Only %d materials are allowed per TextMesh."
extern const char* const kStringTooLongMessage;      // "String too long for TextMeshGenerator. ..."
}

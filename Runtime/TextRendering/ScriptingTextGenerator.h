#pragma once

#include <string>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/TextRendering/TextGenerator.h"
#include "Runtime/TextRendering/UIVertex.h"

namespace TextRenderingPrivate
{
class Font;

// The native object behind the script class TextGenerator: lays a text out in a rectangle with
// sizes and extents scaled, overflow chosen per axis, the largest fitting size searched when
// best fit is on, the block placed by anchor and pivot and flipped to y up. The script side
// reads the vertices, character and line records through the internal calls.
//
// Threading: main thread only (each pass may rebuild the font's atlas and call into scripts).
class ScriptingTextGenerator
{
public:
    enum VerticalWrapMode { kVerticalTruncate = 0, kVerticalOverflow = 1 };
    enum HorizontalWrapMode { kHorizontalWrap = 0, kHorizontalOverflow = 1 };

    ScriptingTextGenerator();

    static void GetStringRenderInfo(ScriptingTextGenerator& generator, const std::string& text, Font* font,
                                    ColorRGBA32 color, int fontSize, float scaleFactor, float lineSpacing, int fontStyle,
                                    bool richText, bool bestFit, int minSize, int maxSize, int verticalOverflow,
                                    int horizontalOverflow, bool boundsFromText, int anchor, const Vector2f& extents,
                                    const Vector2f& pivot, bool continuePastHeight, bool alignByGeometry);
    static Vector3f GetTextOffset(const Vector2f& extents, float freeHeight, int anchor, const Vector2f& pivot, bool round);
    void InitCharAndLineInfo(int characterCount, int lineCount);

    dynamic_array<UI::UIVertex>& GetVertices() { return m_Vertices; }
    dynamic_array<CharInfo>& GetCharacters() { return m_Characters; }
    dynamic_array<LineInfo>& GetLines() { return m_Lines; }
    bool IsValid() const { return m_Valid; }
    const Vector2f& GetRectExtents() const { return m_RectExtents; }
    int GetVertexCount() const { return m_Valid ? m_VertexCount : 0; }
    int GetCharacterCount() const { return m_Valid ? (int)m_Characters.size() : 0; }
    int GetLineCount() const { return m_Valid ? (int)m_Lines.size() : 0; }
    int GetFontSizeUsedForBestFit() const { return m_FontSizeUsedForBestFit; }
    // Every pass's size in order (tests of the best-fit search read it).
    const std::vector<int>& GetPassSizes() const { return m_PassSizes; }

private:
    dynamic_array<UI::UIVertex> m_Vertices;
    dynamic_array<CharInfo> m_Characters;
    dynamic_array<LineInfo> m_Lines;
    bool m_Valid = false;
    Vector2f m_RectExtents;
    int m_VertexCount = 0;
    int m_FontSizeUsedForBestFit = 0;
    std::vector<int> m_PassSizes;
};

// The vertex given to vertices the array grows by.
UI::UIVertex DefaultUIVertex();
}

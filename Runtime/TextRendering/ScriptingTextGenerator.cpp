/*
 * Runs one or more layout passes of NativeTextGenerator over a text and turns the last pass into
 * vertex, character and line records. The passes write straight into the generator's own vertex
 * array, while cursor positions, advances and lines are copied out of the pass at the end. Layout
 * works with y down, so one offset from GetTextOffset is added to every position before its y is
 * negated. The valid flag goes down first and comes up last, and the count getters answer 0 in
 * between.
 */
#include "Runtime/TextRendering/ScriptingTextGenerator.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>

#include "Runtime/TextRendering/Font.h"

namespace TextRenderingPrivate
{
// White, facing -z, with the tangent along +x and both texture coordinates at zero.
UI::UIVertex DefaultUIVertex()
{
    UI::UIVertex v;
    v.position = Vector3f(0, 0, 0);
    v.normal = Vector3f(0, 0, -1);
    v.color = ColorRGBA32(255, 255, 255, 255);
    v.uv0 = Vector2f(0, 0);
    v.uv1 = Vector2f(0, 0);
    v.tangent = Vector4f(1, 0, 0, -1);
    return v;
}

namespace
{
// floor(size x scale) held to 0 .. the largest size: script sizes may be anything.
int ScaledSize(int size, float scale)
{
    // The negated comparison also sends NaN to 0, and the minimum is taken before the cast so that
    // a huge product stays within int.
    const float v = std::floor((float)size * scale);
    if (!(v > 0.0f))
        return 0;
    return (int)std::min(v, (float)kMaxFontSize);
}
}

ScriptingTextGenerator::ScriptingTextGenerator()
    : m_Vertices(kMemDynamicArray), m_Characters(kMemDynamicArray), m_Lines(kMemDynamicArray), m_RectExtents(0, 0)
{
}

void ScriptingTextGenerator::InitCharAndLineInfo(int characterCount, int lineCount)
{
    // The records are left uninitialized, so the caller must fill every one it asks for; negative
    // counts become 0.
    m_Lines.resize_uninitialized((size_t)std::max(lineCount, 0));
    m_Characters.resize_uninitialized((size_t)std::max(characterCount, 0));
}

Vector3f ScriptingTextGenerator::GetTextOffset(const Vector2f& extents, float freeHeight, int anchor, const Vector2f& pivot,
                                               bool round)
{
    float x = 0.0f, y = 0.0f;
    if (anchor >= 0 && anchor <= 8)
    {
        // Anchors run row by row from upper left: 5 is column 2, row 1. With extents 200 x 100,
        // free height 60, anchor 4 and a centred pivot, x is 100 - 100 = 0 and y is 30 - 50 = -20.
        const int column = anchor % 3, row = anchor / 3;
        x = column == 0 ? 0.0f : column == 1 ? extents.x * 0.5f : extents.x;
        y = row == 0 ? 0.0f : row == 1 ? freeHeight * 0.5f : freeHeight;
        if (round)
        {
            x = std::floor(x + 0.5f);
            y = std::floor(y + 0.5f);
        }
    }
    // Applied after the rounding, so a pivot's fraction of a pixel survives. The pivot counts y
    // from the bottom, hence 1 - pivot.y.
    x -= extents.x * pivot.x;
    y -= (1.0f - pivot.y) * extents.y;
    return Vector3f(x, y, 0.0f);
}

void ScriptingTextGenerator::GetStringRenderInfo(ScriptingTextGenerator& generator, const std::string& text, Font* font,
                                                 ColorRGBA32 color, int fontSize, float scaleFactor, float lineSpacing,
                                                 int fontStyle, bool richText, bool bestFit, int minSize, int maxSize,
                                                 int verticalOverflow, int horizontalOverflow, bool boundsFromText,
                                                 int anchor, const Vector2f& extents, const Vector2f& pivot,
                                                 bool continuePastHeight, bool alignByGeometry)
{
    generator.m_Valid = false;
    generator.m_PassSizes.clear();
    // A generation that fails hands out no records: the lists script code reads would otherwise
    // still be those of the generation before.
    if (font == nullptr)
    {
        generator.m_Vertices.resize_uninitialized(0);
        generator.InitCharAndLineInfo(0, 0);
        generator.m_VertexCount = 0;
        return;
    }
    maxSize = std::max(minSize, maxSize);
    const int column = anchor >= 0 && anchor <= 8 ? anchor % 3 : 0;
    const int alignment = column;

    const float width = extents.x * scaleFactor + 0.0001f;
    const float height = extents.y * scaleFactor + 0.0001f;
    const bool overflowX = horizontalOverflow == kHorizontalOverflow;
    const bool overflowY = verticalOverflow == kVerticalOverflow;
    const Vector2f layoutExtents(overflowX ? FLT_MAX : width, overflowY ? FLT_MAX : height);

    // With both axes overflowing no size can fail to fit, so there is nothing to search.
    const bool searching = bestFit && (!overflowX || !overflowY);
    const int s0 = ScaledSize(fontSize, scaleFactor);
    const int sMin = ScaledSize(minSize, scaleFactor);
    const int sMax = ScaledSize(maxSize, scaleFactor);
    int startSize = s0;
    if (searching)
        startSize = s0 < sMin ? sMin : std::min(s0, sMax);
    int lo = sMin, hi = sMax, current = startSize;

    const UTF16String utf16(text.c_str());
    std::unique_ptr<NativeTextGenerator> pass;
    bool ok = false;
    for (;;)
    {
        // Room for a quad per byte plus one more: "Hello" needs 24 vertices. UTF-8 bytes are at
        // least as many as the UTF-16 units laid out.
        const size_t wanted = 4 + 4 * text.size();
        if (generator.m_Vertices.size() < wanted)
            generator.m_Vertices.resize_initialized(wanted, DefaultUIVertex());
        // Passes keep startSize and reach other sizes through this ratio; a start size of 0 would
        // divide by zero.
        const float ratio = startSize != 0 ? (float)current / (float)startSize : 1.0f;
        generator.m_PassSizes.push_back(current);
        pass = std::make_unique<NativeTextGenerator>(utf16, font, color, startSize, scaleFactor, layoutExtents, richText,
                                                     fontStyle, lineSpacing, alignment, 4, true, 1.0f, ratio,
                                                     continuePastHeight, alignByGeometry, &generator.m_Vertices);
        ok = pass->Setup();
        if (ok)
            ok = pass->ProcessString();
        if (!(searching && lo < hi))
            break;
        if (ok)
            lo = current;
        else
            hi = current - 1;
        // Rounding up is what ends the search: at lo 21, hi 22 the middle would otherwise stay 21
        // for good. From 10 to 40 starting at 14, with 22 the largest fit, the passes run at 14,
        // 27, 20, 23, 21, 22, 22; the last leaves its result in the array. If even the smallest
        // size tried fails, hi drops below lo and a pass at 0 follows.
        current = hi < lo ? 0 : lo + (hi - lo + 1) / 2;
    }

    generator.m_FontSizeUsedForBestFit = current;
    // A line taller than the rectangle moves to the top row of its column (7 becomes 1), since
    // negative free height would push it above the top edge.
    if (!overflowY && pass->GetCurrentLineHeight() > layoutExtents.y && anchor >= 3 && anchor <= 8)
        anchor = anchor % 3;
    const RectT<float> bounds = pass->GetBounds();
    const Vector2f rectExtents(overflowX && boundsFromText ? bounds.width : width,
                               overflowY && boundsFromText ? bounds.height : height);
    generator.m_RectExtents = rectExtents;
    const Vector3f offset = GetTextOffset(rectExtents, rectExtents.y - bounds.height, anchor, pivot, true);
    for (UI::UIVertex& v : generator.m_Vertices)
    {
        v.position.x += offset.x;
        // With offset -20, a layout y of 12 becomes 8.
        v.position.y = -(v.position.y + offset.y);
        v.position.z += offset.z;
    }
    // A pass whose first line did not fit laid nothing out: it gives no character records, so
    // none carries values no step computed.
    const bool laidOut = pass->GetVertexCount() > 0;
    const std::vector<Vector2f>& positions = pass->GetCursorPositions();
    const std::vector<float>& advances = pass->GetAdvances();
    const std::vector<LineInfo>& lines = pass->GetLines();
    generator.InitCharAndLineInfo(laidOut ? (int)positions.size() : 0, (int)lines.size());
    for (size_t j = 0; j < generator.m_Characters.size(); ++j)
    {
        generator.m_Characters[j].cursorPos = Vector2f(positions[j].x + offset.x, -(positions[j].y + offset.y));
        generator.m_Characters[j].charWidth = advances[j];
    }
    for (size_t j = 0; j < lines.size(); ++j)
    {
        generator.m_Lines[j].startCharIdx = lines[j].startCharIdx;
        generator.m_Lines[j].height = lines[j].height;
        generator.m_Lines[j].topY = -(lines[j].topY + offset.y);
    }
    generator.m_VertexCount = pass->GetVertexCount();
    // Cut only now, after the loop above has moved the whole array, spare vertices included.
    generator.m_Vertices.resize_uninitialized((size_t)generator.m_VertexCount);
    generator.m_Valid = true;
}
}

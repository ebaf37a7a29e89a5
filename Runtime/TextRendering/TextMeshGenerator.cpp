/*
 * Builds text meshes on demand and keeps them in a process-wide list, along with the caret queries
 * that read the stored pen positions. Get normalises the settings, searches the list and, on a
 * miss, runs Generate, which drives a temporary NativeTextGenerator through Setup, ProcessString
 * and SetMeshData. That last step fills the entry's mesh and copies the pen positions, so the
 * entry no longer needs the layout object. A hit refreshes the entry's frame stamp, which
 * GarbageCollect uses to decide what to destroy, while Flush empties the whole list.
 */
#include "Runtime/TextRendering/TextMeshGenerator.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Mesh/VertexData/VertexData.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Resources/BuiltinResourceManager.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextGenerator.h"

namespace TextRenderingPrivate
{
const char* const kFontOverridesOnStaticFontWarning = "Font size and style overrides are only supported for dynamic fonts.";

namespace
{
// The list owns its entries. A function-local static is constructed on first use, so it does not
// depend on the initialisation order of other globals.
std::vector<TextMeshGenerator*>& Generators()
{
    static std::vector<TextMeshGenerator*> s_Generators;
    return s_Generators;
}

PPtr<Font> gDefaultFont;
bool gDefaultFontLoaded = false;

// Indexed by anchor, giving its column: anchor 5, middle right, maps to 2, right-aligned.
constexpr int kTextAnchorToAlignment[9] = {0, 1, 2, 0, 1, 2, 0, 1, 2};
// Entries last used this many frames ago survive a collection; one more and they go.
constexpr int kFramesKept = 5;


// The length test comes first, so memcmp reads no more than both texts hold and is skipped for
// empty ones, whose pointers may be null.
bool SameText(const UTF16String& a, const UTF16String& b)
{
    return a.length == b.length && (a.length == 0 || std::memcmp(a.text, b.text, sizeof(UTF16) * (size_t)a.length) == 0);
}

// Scales the font's line spacing to the requested size: spacing 18 at font size 16 becomes 36 for
// size 32. If either size is 0, the font's own spacing is used, which also avoids a division by
// zero.
float LineHeightForSize(const Font& font, int size)
{
    if (size != 0 && font.GetFontSize() != 0)
        return font.GetLineSpacing() * (float)std::min(size, kMaxFontSize) / (float)font.GetFontSize();
    return font.GetLineSpacing();
}
}

Font* GetDefaultFont()
{
    if (!gDefaultFontLoaded)
    {
        gDefaultFont = static_cast<Font*>(GetBuiltinResourceManager().GetResource(CLASS_Font, "Arial.ttf"));
        // The flag is set only when a font was found, so a failed lookup is tried again on the
        // next call.
        gDefaultFontLoaded = gDefaultFont.GetInstanceID() != 0;
    }
    return gDefaultFont;
}

void ResetDefaultFont()
{
    gDefaultFont = PPtr<Font>();
    gDefaultFontLoaded = false;
}

TextMeshGenerator::~TextMeshGenerator()
{
    if (Object* mesh = Object::IDToPointer(m_MeshID))
        DestroySingleObject(mesh);
    m_MeshID = 0;
}

Mesh* TextMeshGenerator::GetMesh() const
{
    return static_cast<Mesh*>(Object::IDToPointer(m_MeshID));
}

// Records the id without destroying a mesh held before; from here on the destructor destroys the
// recorded one.
void TextMeshGenerator::SetMesh(Mesh* mesh)
{
    m_MeshID = mesh != nullptr ? mesh->GetInstanceID() : 0;
}

Font* TextMeshGenerator::GetFont() const
{
    return m_Font;
}

size_t TextMeshGenerator::GetCacheSize()
{
    return Generators().size();
}

// Expects arguments already normalised by Get, because the stored fields hold the normalised
// values. Floats are compared exactly, so a tiny difference in wrap width makes a separate entry.
bool TextMeshGenerator::Matches(int fontID, TextAnchor anchor, TextAlignment alignment, float wrapWidth, float tabSize,
                                float lineSpacing, const UTF16String& text, int fontSize, float pixelsPerUnit,
                                int fontStyle, bool richText, bool pixelCorrect, ColorRGBA32 color) const
{
    // Cheap comparisons first, the text last.
    if (m_Font.GetInstanceID() != fontID)
        return false;
    // Anchor 9 skips the alignment comparison as well as the anchor, so the entry found may have a
    // different alignment from the one requested.
    if (anchor != 9 && (m_Anchor != anchor || m_Alignment != alignment))
        return false;
    if (m_WrapWidth != wrapWidth || m_TabSize != tabSize || m_LineSpacing != lineSpacing)
        return false;
    if (m_FontSize != fontSize || m_PixelsPerUnit != pixelsPerUnit || m_FontStyle != fontStyle)
        return false;
    if (m_RichText != richText || m_PixelCorrect != pixelCorrect)
        return false;
    if (m_Color.r != color.r || m_Color.g != color.g || m_Color.b != color.b || m_Color.a != color.a)
        return false;
    return SameText(m_Text, text);
}

TextMeshGenerator* TextMeshGenerator::Get(const UTF16String& text, Font* font, TextAnchor anchor, TextAlignment alignment,
                                          float wrapWidth, float tabSize, float lineSpacing, bool richText,
                                          bool pixelCorrect, ColorRGBA32 color, float pixelsPerUnit, int fontSize,
                                          int fontStyle)
{
    if (font == nullptr)
        font = GetDefaultFont();
    bool warnOverrides = false;
    if (font != nullptr && !font->IsDynamic())
    {
        // Overrides are cleared before the search, so requests that differ only in them share one
        // entry on a static font.
        warnOverrides = fontSize != 0 || fontStyle != 0;
        fontSize = 0;
        fontStyle = 0;
    }
    fontSize = std::min(fontSize, kMaxFontSize);
    // Alignment 3 is resolved before the search, so it shares an entry with the same alignment
    // given explicitly.
    if (anchor >= 0 && anchor <= 8 && alignment == 3)
        alignment = kTextAnchorToAlignment[anchor];

    // Taken after the default font was substituted, so a null font and the default font passed
    // explicitly find the same entry.
    const int fontID = font != nullptr ? font->GetInstanceID() : 0;
    const int frame = CurrentFrameCount();
    for (TextMeshGenerator* entry : Generators())
    {
        if (entry->Matches(fontID, anchor, alignment, wrapWidth, tabSize, lineSpacing, text, fontSize, pixelsPerUnit,
                           fontStyle, richText, pixelCorrect, color))
        {
            entry->m_LastUsedFrame = frame;
            return entry;
        }
    }
    // Reached on a cache miss only, so text redrawn from the cache does not repeat the warning
    // each frame.
    if (warnOverrides)
        WarningString(kFontOverridesOnStaticFontWarning);
    TextMeshGenerator* entry = DERUD_NEW(TextMeshGenerator, kMemFont)();
    entry->m_Font = font;
    entry->m_Anchor = anchor == 9 ? 0 : anchor;
    entry->m_Alignment = alignment;
    entry->m_WrapWidth = wrapWidth;
    entry->m_TabSize = tabSize;
    entry->m_LineSpacing = lineSpacing;
    entry->m_RichText = richText;
    entry->m_PixelCorrect = pixelCorrect;
    entry->m_Color = color;
    entry->m_PixelsPerUnit = pixelsPerUnit;
    entry->m_FontSize = fontSize;
    entry->m_FontStyle = fontStyle;
    entry->m_Text.CopyString(text);
    // Without any font the entry is still cached, but with no mesh and no pen positions.
    if (font != nullptr)
        entry->Generate();
    entry->m_LastUsedFrame = frame;
    // The entry joins the list once it is complete. Glyph requests during Generate can call back
    // into scripts, and a flush made there cannot delete an entry that is not listed yet.
    Generators().push_back(entry);
    return entry;
}

void TextMeshGenerator::Generate()
{
    Font* font = m_Font;
    dynamic_array<UI::UIVertex> vertices(kMemTempAlloc);
    // Four vertices per character plus the closing quad: a text of 2 characters gets 12.
    vertices.resize_initialized(4 + 4 * (size_t)m_Text.GetLength(), UI::UIVertex());
    // The unlimited height means that only the wrap width can constrain the layout. The tab size
    // loses its fraction here.
    NativeTextGenerator layout(m_Text, font, m_Color, m_FontSize, 1.0f, Vector2f(m_WrapWidth, FLT_MAX), m_RichText,
                               m_FontStyle, m_LineSpacing, m_Alignment, (int)m_TabSize, m_PixelCorrect, m_PixelsPerUnit,
                               1.0f, false, false, &vertices);
    // Must run before ProcessString, and comes before the character count is read to size the
    // index buffer.
    layout.Setup();
    // Material 0's indices: 6 a character, on the stack for short texts.
    const size_t indexCount = 6 * (size_t)layout.GetCharacterCount();
    uint16_t stackIndices[1000];
    dynamic_array<uint16_t> heapIndices(kMemTempAlloc);
    // Each character takes 12 bytes of 16-bit indices. The test passes up to 165 characters
    // (1995), which need 990 of the 1000 stack slots; 166 gives 2007 and goes to the heap. The
    // layout borrows either buffer, so both must last until SetMeshData has read the indices.
    if (12 * (size_t)layout.GetCharacterCount() + 15 < 2000)
        layout.SetFirstIndexBuffer(stackIndices, std::min(indexCount, sizeof(stackIndices) / sizeof(stackIndices[0])));
    else
    {
        heapIndices.resize_uninitialized(indexCount);
        layout.SetFirstIndexBuffer(heapIndices.data(), indexCount);
    }
    layout.ProcessString();
    m_Rect = layout.GetBounds();
    layout.SetMeshData(*this);
}

void TextMeshGenerator::GarbageCollect()
{
    std::vector<TextMeshGenerator*>& generators = Generators();
    const int frame = CurrentFrameCount();
    // Walks backwards, so an erase shifts only elements already visited. At frame 100 an entry
    // last used in frame 95 stays and one from 94 is destroyed.
    for (size_t i = generators.size(); i-- > 0;)
    {
        if (generators[i]->m_LastUsedFrame < frame - kFramesKept)
        {
            DERUD_DELETE(generators[i], kMemFont);
            generators.erase(generators.begin() + (std::ptrdiff_t)i);
        }
    }
}

void TextMeshGenerator::Flush()
{
    std::vector<TextMeshGenerator*> generators;
    // The list is emptied before any entry is destroyed, so code running during the deletions
    // cannot find a dying entry. Pointers obtained from Get earlier are invalid afterwards.
    generators.swap(Generators());
    for (TextMeshGenerator* entry : generators)
        DERUD_DELETE(entry, kMemFont);
}

Vector2f TextMeshGenerator::GetTextOffset(const RectT<float>& rect) const
{
    if (m_Anchor < 0 || m_Anchor > 8)
        return Vector2f(0, 0);
    // Anchor 5 splits into column 2 and row 1.
    const int column = m_Anchor % 3, row = m_Anchor / 3;
    // No block width is subtracted, unlike the height below, because lines are laid out around x =
    // 0 and the alignment already places them relative to this point. In a rectangle at (10, 10)
    // of 200 by 100, a block 20 high with anchor 4 gets (110, 50).
    float x = column == 0 ? rect.x : column == 1 ? rect.x + rect.width * 0.5f : rect.x + rect.width;
    float y = row == 0 ? rect.y : row == 1 ? rect.y + (rect.height - m_Rect.height) * 0.5f : rect.y + rect.height - m_Rect.height;
    if (m_PixelCorrect)
    {
        x = std::floor(x + 0.5f);
        y = std::floor(y + 0.5f);
    }
    return Vector2f(x, y);
}

Vector2f TextMeshGenerator::GetCursorPosition(const RectT<float>& rect, int index) const
{
    // An index equal to the length is valid: it is the caret behind the last character.
    index = std::clamp(index, 0, m_Text.GetLength());
    // Keeps the caret within the 16-bit vertex range: 16382 gives 65532 and passes, 16383 gives
    // 65536 and is pulled back. The 64-bit product cannot overflow.
    if (4 + 4 * (int64_t)index >= 65536)
        index = 16382;
    if (m_CursorPositions.empty())
        return GetTextOffset(rect);
    // The layout may have stored fewer positions than the text has characters.
    index = std::min(index, (int)m_CursorPositions.size() - 1);
    const Vector2f offset = GetTextOffset(rect);
    return Vector2f(m_CursorPositions[(size_t)index].x + offset.x, m_CursorPositions[(size_t)index].y + offset.y);
}

// Binary search over the pen positions, which must be ordered by line and then by x. A position
// matches when the point lies within one line height below its y and between the midpoints to its
// neighbours. With pens at 0, 10 and 30 on one line, position 1 covers x from 5 to 20.
int TextMeshGenerator::GetCursorIndexAtPosition(const RectT<float>& rect, const Vector2f& point) const
{
    const Vector2f offset = GetTextOffset(rect);
    const Vector2f p(point.x - offset.x, point.y - offset.y);
    Font* font = m_Font;
    float h = font != nullptr ? LineHeightForSize(*font, m_FontSize) : 0.0f;
    if (m_PixelCorrect)
        h = std::floor(h + 0.5f);
    const std::vector<Vector2f>& positions = m_CursorPositions;
    int lo = 0, hi = (int)positions.size() - 1;
    while (lo <= hi)
    {
        const int mid = (int)std::floor((lo + hi) / 2.0);
        const Vector2f c = positions[(size_t)mid];
        if (c.y <= p.y - h)
        {
            lo = mid + 1;
            continue;
        }
        if (c.y > p.y)
        {
            hi = mid - 1;
            continue;
        }
        const Vector2f& next = mid + 1 < (int)positions.size() ? positions[(size_t)mid + 1] : c;
        // A neighbour on another line is replaced by a far-off x, so the last position of a line
        // also takes points well to its right; the first one does the same on the left below.
        const float n = next.y == c.y ? next.x : 10000.0f;
        const float right = (c.x + (mid + 1 < (int)positions.size() ? n : c.x)) / 2.0f;
        if (right < p.x)
        {
            lo = mid + 1;
            continue;
        }
        const Vector2f& previous = mid > 0 ? positions[(size_t)mid - 1] : c;
        const float q = previous.y == c.y ? previous.x : -10000.0f;
        const float left = (c.x + (mid > 0 ? q : c.x)) / 2.0f;
        if (left > p.x)
        {
            hi = mid - 1;
            continue;
        }
        return mid;
    }
    // With no match, hi is the last position before the point. Past the end that is the final
    // caret; before the start, or with no positions, it is -1 and becomes 0.
    return std::max(hi, 0);
}

// ---- the layout's mesh ----

void NativeTextGenerator::SetMeshData(TextMeshGenerator& generator)
{
    // An existing mesh is cleared and refilled, so its instance id stays the same; a new one is
    // recorded in the entry, which then owns it.
    Mesh* mesh = generator.GetMesh();
    if (mesh == nullptr)
    {
        mesh = static_cast<Mesh*>(Mesh::PRODUCE(kMemBaseObject, kObjectCreateAndRegister));
        Object::AllocateAndAssignInstanceID(mesh);
        mesh->Reset();
        mesh->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        mesh->SetHideFlags(61);
        mesh->SetInternalBufferLabel(true);
        generator.SetMesh(mesh);
    }
    else
        mesh->Clear(false);

    // 65532 is a multiple of four, so no quad is split, and every remaining vertex can be
    // addressed by a 16-bit index.
    const int n = std::min(GetVertexCount(), 65532);
    const uint32_t channels = (1u << kVertexChannelPosition) | (1u << kVertexChannelColor) | (1u << kVertexChannelTexCoord0);
    mesh->ResizeVertices((uint32_t)n, channels);
    std::vector<Vector3f> positions((size_t)n);
    std::vector<ColorRGBA32> colors((size_t)n);
    std::vector<Vector2f> uvs((size_t)n);
    const UI::UIVertex* v = m_Vertices->data();
    for (int k = 0; k < n; ++k)
    {
        positions[(size_t)k] = v[k].position;
        colors[(size_t)k] = v[k].color;
        uvs[(size_t)k] = v[k].uv0;
    }
    mesh->SetVertices(positions.data(), positions.size());
    mesh->SetColors(colors.data(), colors.size());
    mesh->SetUv(0, uvs.data(), uvs.size());
    // One submesh per material, created before the loop assigns indices to them. A material
    // without indices keeps its submesh, so the numbering still matches the materials.
    mesh->SetSubMeshCount((uint32_t)m_MaterialCount, false);
    for (int m = 0; m < m_MaterialCount; ++m)
    {
        if (!m_Indices[m].empty())
            mesh->SetIndices(m_Indices[m].data(), (uint32_t)m_Indices[m].size(), (uint32_t)m, kPrimitiveTriangles);
    }
    const RectT<float> r = GetBounds();
    // The box takes a centre and half sizes: x = -50 with width 100 gives centre 0 and half size
    // 50. Its depth is zero.
    mesh->SetBounds(AABB(Vector3f(r.x + r.width / 2, r.y + r.height / 2, 0), Vector3f(r.width / 2, r.height / 2, 0)));
    mesh->SetChannelsDirty(channels, false);
    // Copied because the layout is destroyed when Generate returns, while caret queries come
    // later.
    generator.GetCursorPositionsForWriting() = m_Positions;
}
}

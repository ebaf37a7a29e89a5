/*
 * Packs rendered glyph bitmaps into a dynamic font's Alpha8 atlas texture and rebuilds that atlas
 * when it runs out of room. CacheFontForText walks the requested text; a character without an
 * entry is rendered, placed by PackGlyph, uploaded and recorded with its texture coordinates. When
 * packing fails, the characters used in this frame are collected, the atlas may grow,
 * ResetCachedTexture empties it and the walk starts again over the collected list. The atlas is
 * split into blocks filled one after another, and the packing members describe the current block
 * alone. After a rebuild the text meshes are reapplied before the rebuilt event is raised.
 */
#include "Runtime/TextRendering/FontAtlas.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
// NextPowerOfTwo gives 1 for 0 where the block rule names 0: the block size is at least 1 either way.
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextMesh.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"
#include "Runtime/Utilities/Word.h"

namespace TextRenderingPrivate
{
namespace
{
FontTextureRebuiltCallback s_RebuiltCallback = nullptr;
// Created by the first glyph added and reused by later ones. ReleaseGlyphScratch sets it back to
// null, so a glyph added afterwards simply creates it again.
dynamic_array<uint8_t>* s_GlyphScratch = nullptr;

// Requests re-enter CacheFontForText (text meshes reapplied after a rebuild, script listeners):
// only the outermost request raises the rebuilt event. Main thread only.
int s_RecursionDepth = 0;

// The atlas side limit: the device's, at most 4096.
unsigned MaxAtlasSize()
{
    // A device reporting 16384 still gives 4096, and one reporting 0 gives 1, so the cast to
    // unsigned never meets a negative value.
    const int device = GetGraphicsCaps().maxTextureSize;
    return (unsigned)std::clamp(device, 1, 4096);
}

// For these renderers ResetCachedTexture initializes the texture again even when its size has not
// changed.
bool ForcesTextureRecreation(GfxDeviceRenderer renderer)
{
    return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x || renderer == (GfxDeviceRenderer)16 ||
           renderer == (GfxDeviceRenderer)17;
}

// The characters a rebuild keeps: the request's own (size and style -1: from the format stack)
// and every entry stamped in this frame. Owned here, so every way out releases them.
struct CollectedCharacters
{
    // The three arrays run in parallel: index i names one character with its size and style.
    std::vector<uint16_t> chars;
    std::vector<int> sizes;
    std::vector<unsigned> styles;
    // Set at the first failure of a request. A later failure in the same request then grows the
    // atlas instead of collecting again.
    bool collected = false;
};
}

void SetFontTextureRebuiltCallback(FontTextureRebuiltCallback callback)
{
    s_RebuiltCallback = callback;
}

FontTextureRebuiltCallback GetFontTextureRebuiltCallback()
{
    return s_RebuiltCallback;
}

void ReleaseGlyphScratch()
{
    if (s_GlyphScratch != nullptr)
        DERUD_DELETE(s_GlyphScratch, kMemFont);
    s_GlyphScratch = nullptr;
}

void ApplyToMeshes()
{
    // The generator's cache goes first, so that reapplying the components cannot pick up a mesh
    // with the old texture coordinates.
    TextMeshGenerator::Flush();
    ApplyToAllTextMeshes();
}

void Font::InvokeFontTextureRebuiltCallback()
{
    if (s_RebuiltCallback != nullptr)
        s_RebuiltCallback(*this);
}

// Starts an empty block whose one candidate corner is (0, 0). The occupancy side of 0 differs from
// the block size, which makes the next SyncPackOccupancy allocate and zero the bitmap before
// anything is tested against it.
void Font::ResetPackingData()
{
    m_PackPositions.clear();
    m_PackPositions.insert(TexturePosition{0, 0});
    m_PackCursor = 0;
    m_PackedRects.clear();
    m_PackOccupancy.clear();
    m_PackOccupancySide = 0;
    m_PackOccupancyRects = 0;
}

namespace
{
// Bits [x, x + width) of one occupancy row; width at least 1.
uint64_t FirstWordMask(int x)
{
    // Keeps the bits from x upwards: x = 70 gives 70 & 63 = 6, so bits 6 to 63 of the word remain.
    return ~0ull << (x & 63);
}

uint64_t LastWordMask(int end)
{
    // The end is exclusive. Working from end - 1 keeps the shift within 0 to 63: end = 128 shifts
    // by 0 and keeps the full word, end = 65 shifts by 63 and keeps bit 0.
    return ~0ull >> (63 - ((end - 1) & 63));
}

// Tests the partial first word, the whole words between and the partial last word. With x = 60 and
// width = 10 these are bits 60 to 63 of word 0 and bits 0 to 5 of word 1.
bool AnyBitSet(const uint64_t* row, int x, int width)
{
    const int end = x + width;
    const int first = x >> 6, last = (end - 1) >> 6;
    // A run inside one word needs both masks at once; applied one after the other they would also
    // report bits of neighbours in the same word.
    if (first == last)
        return (row[first] & FirstWordMask(x) & LastWordMask(end)) != 0;
    if ((row[first] & FirstWordMask(x)) != 0)
        return true;
    for (int i = first + 1; i < last; ++i)
    {
        if (row[i] != 0)
            return true;
    }
    return (row[last] & LastWordMask(end)) != 0;
}

void SetBits(uint64_t* row, int x, int width)
{
    const int end = x + width;
    const int first = x >> 6, last = (end - 1) >> 6;
    if (first == last)
    {
        row[first] |= FirstWordMask(x) & LastWordMask(end);
        return;
    }
    row[first] |= FirstWordMask(x);
    // The words between the two ends are covered completely by the run, so they can be overwritten
    // without reading them.
    for (int i = first + 1; i < last; ++i)
        row[i] = ~0ull;
    row[last] |= LastWordMask(end);
}

// The least x' in [floor, x] with bits [x', x) of the row all clear.
int ClearRunStart(const uint64_t* row, int x, int floor)
{
    // Walks left a word at a time instead of a bit at a time. LastWordMask(x) hides the bits at x
    // and beyond, and FirstWordMask hides those before floor once its word is reached.
    while (x > floor)
    {
        const int word = (x - 1) >> 6;
        uint64_t bits = row[word] & LastWordMask(x);
        if ((floor >> 6) == word)
            bits &= FirstWordMask(floor);
        // The highest remaining bit is the nearest obstacle, and the run starts just right of it:
        // in word 0 with bit 9 highest, the count of leading zeros is 54 and 64 - 54 = 10. The
        // test for 0 must come first because __builtin_clzll is undefined for 0.
        if (bits != 0)
            return (word << 6) + 64 - __builtin_clzll(bits);
        // The whole word was clear, so go on from its first bit. If that lies at or before floor
        // the loop ends and floor is the answer.
        x = word << 6;
    }
    return floor;
}

// The part of r inside a block of side `side` (empty when none).
bool ClipToBlock(const Font::IntRect& r, int side, Font::IntRect& out)
{
    const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    const int x1 = std::min(r.x + r.width, side), y1 = std::min(r.y + r.height, side);
    // A rectangle of zero width or height also ends here, so it marks no bits although it is still
    // listed in m_PackedRects.
    if (x1 <= x0 || y1 <= y0)
        return false;
    out = Font::IntRect{x0, y0, x1 - x0, y1 - y0};
    return true;
}
}

// Brings the bitmap up to date with m_PackedRects. The block side and the number of rectangles
// drawn act as its version: when both match, nothing is done, otherwise it is redrawn from the
// list.
void Font::SyncPackOccupancy()
{
    if (m_PackOccupancySide == m_PackBlockSize && m_PackOccupancyRects == m_PackedRects.size())
        return;
    const int side = (int)m_PackBlockSize;
    m_PackOccupancySide = m_PackBlockSize;
    // Rows are rounded up to whole words: a side of 256 takes 4 words, a side of 1 still takes
    // one.
    m_PackOccupancyStride = ((size_t)side + 63) / 64;
    m_PackOccupancy.assign(m_PackOccupancyStride * (size_t)side, 0);
    m_PackOccupancyRects = 0;
    for (const IntRect& q : m_PackedRects)
    {
        IntRect c;
        if (ClipToBlock(q, side, c))
        {
            for (int y = c.y; y < c.y + c.height; ++y)
                SetBits(&m_PackOccupancy[(size_t)y * m_PackOccupancyStride], c.x, c.width);
        }
        // Counted even when nothing of it lies inside the block; otherwise the count would never
        // reach the list's size and every call would redraw the bitmap.
        ++m_PackOccupancyRects;
    }
}

bool Font::IsRectFree(const IntRect& r) const
{
    // Touching the block's border is allowed: in a block of 256, x = 200 with width 56 still fits.
    const int block = (int)m_PackBlockSize;
    if (r.x < 0 || r.y < 0 || r.x + r.width > block || r.y + r.height > block)
        return false;
    // Empty rectangles take the comparisons: one inside a packed rectangle counts as overlapping.
    if (r.width > 0 && r.height > 0 && m_PackOccupancySide == m_PackBlockSize && m_PackOccupancyRects == m_PackedRects.size())
    {
        for (int y = r.y; y < r.y + r.height; ++y)
        {
            if (AnyBitSet(&m_PackOccupancy[(size_t)y * m_PackOccupancyStride], r.x, r.width))
                return false;
        }
        return true;
    }
    // Newest first: a candidate corner lies on the frontier of the rectangles placed last, so an
    // overlap is found after a few comparisons instead of after the whole block's list.
    for (auto q = m_PackedRects.rbegin(); q != m_PackedRects.rend(); ++q)
    {
        // The comparisons are strict, so rectangles sharing an edge do not overlap: one ending at
        // x = 10 leaves room for another that starts at 10.
        if (r.x < q->x + q->width && r.y < q->y + q->height && q->x < r.x + r.width && q->y < r.y + r.height)
            return false;
    }
    return true;
}

// Doubles one side per call, so 256 x 256 becomes 256 x 512 and then 512 x 512. The size limit is
// not tested here: ResetCachedTexture does that, and must follow before anything is packed.
void Font::GrowTexture(int maxSize)
{
    if (m_AtlasWidth < m_AtlasHeight)
        m_AtlasWidth *= 2;
    else
        m_AtlasHeight *= 2;
    // Blocks also grow with the largest requested size: 40 gives 160, rounded up to 256. A maxSize
    // of 0, which means only the font's own size was asked for, leaves the earlier block size
    // standing. The atlas width caps the result.
    m_PackBlockSize = std::min(m_AtlasWidth, std::max(m_PackBlockSize, NextPowerOfTwo((unsigned)std::max(maxSize, 0) * 4u)));
}

void Font::UploadToAtlas(const uint8_t* bytes, int byteCount, int x, int y, int width, int height)
{
    Texture2D* texture = dynamic_pptr_cast<Texture2D>(m_Texture.Resolve());
    GfxDevice* device = GetUncheckedGfxDevice();
    // A glyph without pixels ends here quietly; its character entry does not depend on the upload.
    if (texture == nullptr || device == nullptr || width <= 0 || height <= 0)
        return;
    // Never outside the texture's own size, whatever the atlas numbers say.
    if (x < 0 || y < 0 || x + width > texture->GetDataWidth() || y + height > texture->GetDataHeight())
        return;
    // Only with active color space 1 is the texture's stored color space passed on; in every other
    // case the bytes go up as linear.
    const TextureColorSpace space = GetActiveColorSpace() == 1 ? texture->GetStoredColorSpace() : kTexColorSpaceLinear;
    device->UploadTextureSubData2D(texture->GetTextureID(), bytes, byteCount, 0, x, y, width, height, kTexFormatAlpha8,
                                   space);
}

// Forgets all character entries, gives the texture the atlas size, clears it and starts packing
// again at block 0. Returns false when the atlas is over the limit or the texture cannot be had.
// Afterwards the characters must be requested again.
bool Font::ResetCachedTexture()
{
    if (!IsDynamic())
        return true;
    m_CharacterRects.clear();
    CacheRects();
    const unsigned max = MaxAtlasSize();
    if (m_AtlasWidth > max || m_AtlasHeight > max)
    {
        FontError(Format("Failed to update dynamic font (%s) texture; all the needed characters do not fit onto a single "
                         "texture (max size %i). Try using less text or a smaller font size.",
                         GetName(), (int)max).c_str(),
                  GetInstanceID());
        // With a limit of 4096, growing 4096 x 4096 gives 4096 x 8192, which is refused and put
        // back to 4096 x 4096. The next reset therefore passes the size test and can try the
        // largest atlas.
        m_AtlasWidth = max;
        m_AtlasHeight = max;
        // The texture keeps its old size: nothing is packed against numbers it does not have.
        m_AtlasPackingSuspended = true;
        return false;
    }
    Texture2D* texture = dynamic_pptr_cast<Texture2D>(m_Texture.Resolve());
    if (texture == nullptr)
        return false;
    texture->SetIsUnreloadable(true);
    GfxDevice* device = GetUncheckedGfxDevice();
    // A texture that is uploaded and already has the right size is kept, so on most renderers such
    // a reset only clears its contents.
    const bool recreate = texture->GetDataWidth() != (int)m_AtlasWidth || texture->GetDataHeight() != (int)m_AtlasHeight ||
                          !texture->IsUploaded() || (device != nullptr && ForcesTextureRecreation(device->GetRenderer()));
    if (recreate)
    {
        if (!texture->InitTexture((int)m_AtlasWidth, (int)m_AtlasHeight, kTexFormatAlpha8, 0, 1, -1, 0))
            return false;
        texture->UpdateImageData();
    }
    // Zeros go over the whole atlas, because padding and spacing are not written when a glyph is
    // uploaded and would otherwise show remains of earlier glyphs.
    const size_t bytes = (size_t)m_AtlasWidth * (size_t)m_AtlasHeight;
    dynamic_array<uint8_t> zeros(kMemTempAlloc);
    zeros.resize_initialized(bytes, 0);
    UploadToAtlas(zeros.data(), (int)bytes, 0, 0, (int)m_AtlasWidth, (int)m_AtlasHeight);
    ResetPackingData();
    m_PackBlockIndex = 0;
    // A font size of 20 gives 160, rounded up to 256, capped by the atlas width. A larger block
    // chosen by GrowTexture is kept.
    m_PackBlockSize = std::min(m_AtlasWidth, std::max(m_PackBlockSize, NextPowerOfTwo((unsigned)m_FontSize * 8u)));
    m_AtlasPackingSuspended = false;
    return true;
}

// Places a rectangle at the first candidate corner where it is free, looking from the cursor
// onwards and then from the start. When the current block has no such corner it moves on to the
// next one. False means that the last block is full too, and placed is then left untouched.
bool Font::PackGlyph(int width, int height, IntRect& placed)
{
    IntRect candidate{0, 0, width, height};
    for (;;)
    {
        SyncPackOccupancy();
        constexpr size_t kNone = (size_t)-1;
        const size_t start = m_PackCursor;
        size_t found = kNone;
        for (size_t i = start; i < m_PackPositions.size(); ++i)
        {
            candidate.x = m_PackPositions[i].x;
            candidate.y = m_PackPositions[i].y;
            if (IsRectFree(candidate))
            {
                found = i;
                break;
            }
        }
        // Corners before the cursor were passed over or added for rectangles of other sizes, so
        // this one may still fit there. A search that already began at 0 has seen them all.
        if (found == kNone && start != 0)
        {
            m_PackCursor = 0;
            for (size_t i = 0; i < m_PackPositions.size(); ++i)
            {
                candidate.x = m_PackPositions[i].x;
                candidate.y = m_PackPositions[i].y;
                if (IsRectFree(candidate))
                {
                    found = i;
                    break;
                }
            }
        }
        if (found != kNone)
        {
            // Settle towards the block corner, never onto row or column 0.
            IntRect moved = candidate;
            if (width > 0 && height > 0)
            {
                // The found place is free and inside the block (the bitmap is current): one step
                // left is free when the column beside it is clear, one step up when the row above
                // it is, so the slide reads those bits, with the stops of whole-rectangle tests.
                if (moved.x > 1)
                {
                    // x collects the leftmost position at which all rows read so far are free. If
                    // one row is clear back to 5 and another back to 9, the result is 9. The loop
                    // stops early once an obstacle directly beside the rectangle rules out any
                    // slide.
                    int x = 1;
                    for (int y = moved.y; y < moved.y + height && x < moved.x; ++y)
                        x = ClearRunStart(&m_PackOccupancy[(size_t)y * m_PackOccupancyStride], moved.x, x);
                    moved.x = x;
                }
                // Runs after the slide left, because the row above has to be tested at the final
                // x. The rows below it are the rectangle's own place and already known to be free.
                while (moved.y > 1 &&
                       !AnyBitSet(&m_PackOccupancy[(size_t)(moved.y - 1) * m_PackOccupancyStride], moved.x, width))
                    moved.y -= 1;
            }
            else
            {
                // A glyph without pixels yields an empty rectangle when padding and spacing are 0.
                // The bit helpers need a width of at least 1, so this case moves one pixel at a
                // time with IsRectFree.
                for (;;)
                {
                    IntRect left = moved;
                    left.x -= 1;
                    if (left.x < 1 || !IsRectFree(left))
                        break;
                    moved = left;
                }
                for (;;)
                {
                    IntRect up = moved;
                    up.y -= 1;
                    if (up.y < 1 || !IsRectFree(up))
                        break;
                    moved = up;
                }
            }
            m_PackedRects.push_back(moved);
            // Drawing the new rectangle into the bitmap and raising the count keeps the two in
            // step, so the next SyncPackOccupancy has nothing to redraw.
            IntRect covered;
            if (ClipToBlock(moved, (int)m_PackBlockSize, covered))
            {
                for (int y = covered.y; y < covered.y + covered.height; ++y)
                    SetBits(&m_PackOccupancy[(size_t)y * m_PackOccupancyStride], covered.x, covered.width);
            }
            m_PackOccupancyRects = m_PackedRects.size();
            // The cursor stays on the position after the used one: it takes the used one's index,
            // and moves on past every new position inserted before it.
            m_PackPositions.erase(found);
            m_PackCursor = found;
            // The new corners are to the right of the rectangle and below it: 10 x 20 placed at
            // (1, 1) adds (11, 1) and (1, 21).
            for (const TexturePosition& p : {TexturePosition{moved.x + width, moved.y}, TexturePosition{moved.x, moved.y + height}})
            {
                const int at = m_PackPositions.insert(p);
                if (at >= 0 && (size_t)at <= m_PackCursor)
                    ++m_PackCursor;
            }
            placed = moved;
            return true;
        }
        // An atlas of 512 x 1024 with blocks of 256 has 2 * 4 = 8 blocks, with indexes 0 to 7.
        const unsigned blocks = (m_AtlasWidth / m_PackBlockSize) * (m_AtlasHeight / m_PackBlockSize);
        if (m_PackBlockIndex + 1 >= blocks)
            return false;
        // Leaving a block is final until the next reset, since its remaining corners are dropped
        // with the rest of the packing data.
        m_PackBlockIndex += 1;
        ResetPackingData();
    }
}

// Renders one character, packs it and records its entry; false means that it found no room. A
// character without a bitmap is packed and recorded all the same, which keeps its advance
// available.
bool Font::AddCharacterToTexture(unsigned ch, int size, float scale, unsigned style)
{
    if (m_AtlasPackingSuspended)
        return false;
    // These zeros stand when GetCharacterBitmap returns null before measuring; the character then
    // takes up just padding and spacing.
    unsigned width = 0, height = 0, pitch = 0;
    Rectf vert;
    float advance = 0.0f;
    const uint8_t* bitmap = GetCharacterBitmap(width, height, pitch, vert, advance, ch, size, scale, style | m_DefaultStyle);

    // Tight rows, rotated when wider than tall (fewer, taller rectangles pack better). One
    // buffer for every glyph (main thread only), so rendering a glyph allocates nothing.
    if (s_GlyphScratch == nullptr)
        s_GlyphScratch = DERUD_NEW(dynamic_array<uint8_t>, kMemFont)(kMemFont);
    dynamic_array<uint8_t>& stored = *s_GlyphScratch;
    bool flipped = false;
    if (bitmap != nullptr)
    {
        if (width > height)
        {
            stored.resize_uninitialized((size_t)width * height);
            for (unsigned y = 0; y < height; ++y)
            {
                // Row and column are exchanged and both reversed, with height as the new row
                // length. For a 3 x 2 bitmap the first pixel goes to 2 * 2 + 1 = 5, the last
                // place, and pixel (2, 1) goes to 0.
                for (unsigned x = 0; x < width; ++x)
                    stored[(size_t)(width - 1 - x) * height + (height - 1 - y)] = bitmap[(size_t)y * pitch + x];
            }
            std::swap(width, height);
            pitch = width;
            flipped = true;
        }
        else
        {
            stored.resize_uninitialized((size_t)width * height);
            // Source rows may be longer than the glyph is wide, so they are copied one by one and
            // the surplus is dropped.
            for (unsigned y = 0; y < height; ++y)
                std::memcpy(stored.data() + (size_t)y * width, bitmap + (size_t)y * pitch, width);
            pitch = width;
        }
    }
    else if (width > height)
    {
        // Even without pixels the size is turned, 4 x 0 becoming 0 x 4, so that the rectangle
        // agrees with the flipped flag.
        std::swap(width, height);
        flipped = true;
    }
    const int p = m_CharacterPadding;
    const int s = m_CharacterSpacing;
    // The quad grows by the padding on each side. Its height is negative, counted down from the
    // top edge, hence the opposite signs: with p = 1, (2, 10, 8, -10) becomes (1, 11, 10, -12).
    vert.x -= (float)p;
    vert.y += (float)p;
    vert.width += (float)(2 * p);
    vert.height -= (float)(2 * p);

    IntRect placed{};
    // Padding counts on both sides, spacing once: width 10 with padding 1 and spacing 2 packs as
    // 14. The texture coordinates below leave the spacing out, so it stays as a gap to the
    // neighbours.
    if (!PackGlyph((int)width + s + 2 * p, (int)height + s + 2 * p, placed))
        return false;
    const unsigned S = m_PackBlockSize;
    // Blocks are numbered along a row, then downwards. Block 3 of size 256 in an atlas 512 wide
    // has blockStart = 768, hence column 768 % 512 = 256 and row 256 * (768 / 512) = 256.
    const unsigned blockStart = S * m_PackBlockIndex;
    const int X = placed.x + (int)(blockStart % m_AtlasWidth);
    const int Y = placed.y + (int)(S * (blockStart / m_AtlasWidth));
    if (bitmap != nullptr)
        UploadToAtlas(stored.data(), (int)(pitch * height), X + p, Y + p, (int)pitch, (int)height);
    // Starts at the far edge in v with a negative height, matching the negative height of vert.
    const Rectf uv((float)X / (float)m_AtlasWidth, (float)(Y + (int)height + 2 * p) / (float)m_AtlasHeight,
                   (float)((int)width + 2 * p) / (float)m_AtlasWidth, -(float)((int)height + 2 * p) / (float)m_AtlasHeight);
    // Recorded under the requested style, without m_DefaultStyle, because CacheFontForText looks
    // it up by the requested one.
    AddCharacterInfoEntry(uv, vert, advance, (int)ch, flipped, size, style);
    return true;
}

// Returns the request's characters followed by the cached ones stamped in this frame, and raises
// count to the total. The caller must free all three arrays with kMemTempAlloc. Duplicates are
// left in: the walk in CacheFontForText skips a character that already has its entry.
uint16_t* Font::CollectAllUsedCharacters(uint16_t* chars, int& count, int*& sizes, unsigned*& styles)
{
    const int frame = CurrentFrameCount();
    int n = 0;
    // Slots of the table never filled (index all ones) are no glyphs, whatever their stamp.
    auto used = [frame](const CharacterInfo& info) { return info.lastUsedFrame == frame && info.index != 0xFFFFFFFFu; };
    for (const CharacterInfo& info : m_AsciiCache)
        n += used(info) ? 1 : 0;
    for (const CharacterInfo& info : m_SortedCache)
        n += used(info) ? 1 : 0;
    const int total = count + n;
    uint16_t* outChars = static_cast<uint16_t*>(DERUD_MALLOC(kMemTempAlloc, sizeof(uint16_t) * (size_t)std::max(total, 1)));
    int* outSizes = static_cast<int*>(DERUD_MALLOC(kMemTempAlloc, sizeof(int) * (size_t)std::max(total, 1)));
    unsigned* outStyles = static_cast<unsigned*>(DERUD_MALLOC(kMemTempAlloc, sizeof(unsigned) * (size_t)std::max(total, 1)));
    for (int i = 0; i < count; ++i)
    {
        outChars[i] = chars[i];
        // -1 tells the walk to take size and style from the format stack, as these characters come
        // from the text itself.
        outSizes[i] = -1;
        outStyles[i] = (unsigned)-1;
    }
    int at = count;
    for (const std::vector<CharacterInfo>* cache : {&m_AsciiCache, &m_SortedCache})
    {
        for (const CharacterInfo& info : *cache)
        {
            if (!used(info))
                continue;
            outChars[at] = (uint16_t)info.index;
            outSizes[at] = info.size;
            outStyles[at] = info.style;
            ++at;
        }
    }
    count = total;
    sizes = outSizes;
    styles = outStyles;
    return outChars;
}

bool Font::CacheFontForText(const uint16_t* chars, int count, int size, float scale, unsigned style,
                            const std::vector<TextFormatChange>& changes)
{
    // A font that is not dynamic has no glyphs to add, so the request counts as met.
    if (!IsDynamic())
        return true;
    if (!m_Texture.IsValid() && !ResetCachedTexture())
        return false;

    CollectedCharacters collected;
    const uint16_t* list = chars;
    int listCount = count;
    int maxSize = 0;
    bool changed = false;
    bool restart = true;
    while (restart)
    {
        restart = false;
        // Built afresh on each restart. The collected list begins with the request's own
        // characters at their old indexes, so the format changes still meet the right places.
        FormatStack formats(ColorRGBA32(255, 255, 255, 255), size, (int)style);
        size_t j = 0;
        for (int i = 0; i < listCount; ++i)
        {
            // The characters covered by a change are markup and get no glyph: start 3 with length
            // 3 moves i from 3 to 6. Changes that follow directly are taken in the same loop,
            // which relies on their being sorted by start.
            while (j < changes.size() && changes[j].start <= i)
            {
                formats.PushFormat(changes[j]);
                i += changes[j].length;
                ++j;
            }
            // Markup at the very end moves i past the last character.
            if (i >= listCount)
                break;
            int s = formats.Top().size;
            unsigned t = (unsigned)formats.Top().style;
            if (collected.collected && collected.sizes[(size_t)i] != -1)
            {
                s = collected.sizes[(size_t)i];
                t = collected.styles[(size_t)i];
            }
            // The font's own size is stored as 0, so that asking for it by number or by 0 finds
            // the same entry. GetCharacterBitmap turns 0 back into m_FontSize.
            if (s == m_FontSize)
                s = 0;
            if (s > kMaxFontSize)
                s = kMaxFontSize;
            maxSize = std::max(maxSize, s);
            const unsigned c = list[i];
            // Characters the font cannot supply are passed over and do not make the request fail.
            if (!HasCharacterDynamic(c) || HasCharacterInTexture(c, s, t))
                continue;
            if (AddCharacterToTexture(c, s, scale, t))
            {
                changed = true;
                continue;
            }
            // The atlas is full: keep what this frame uses, perhaps grow, and start again.
            if (!collected.collected)
            {
                // Read before ResetCachedTexture empties the entries; it is the measure of how
                // full the old atlas was.
                const size_t entries = m_CharacterRects.size();
                int* sizes = nullptr;
                unsigned* styles = nullptr;
                int newCount = listCount;
                uint16_t* all = CollectAllUsedCharacters(const_cast<uint16_t*>(list), newCount, sizes, styles);
                collected.chars.assign(all, all + newCount);
                collected.sizes.assign(sizes, sizes + newCount);
                collected.styles.assign(styles, styles + newCount);
                DERUD_FREE(kMemTempAlloc, all);
                DERUD_FREE(kMemTempAlloc, sizes);
                DERUD_FREE(kMemTempAlloc, styles);
                collected.collected = true;
                // The walk now reads the owned copy, which is not changed again during this
                // request, so the pointer stays valid.
                list = collected.chars.data();
                listCount = newCount;
                // After a reset refused at the size limit the atlas numbers already are the
                // limit: the first rebuild tries them before growing past it again.
                if ((double)newCount > 0.8 * (double)entries && !m_AtlasPackingSuspended)
                    GrowTexture(maxSize);
            }
            else
                GrowTexture(maxSize);
            // All entries are gone now, so the walk must start from the first character. Each
            // further failure doubles one side until the limit makes this return false, which also
            // bounds the number of restarts.
            if (!ResetCachedTexture())
                return false;
            restart = true;
            break;
        }
    }
    (void)changed;   // the image path (UpdateImageData after packing) is not used by these devices
    if (collected.collected)
    {
        ++s_RecursionDepth;
        ApplyToMeshes();
        --s_RecursionDepth;
        // The depth is back at its old value before the callback runs, so a request made inside
        // the callback can raise the event for its own rebuild.
        if (s_RecursionDepth == 0)
            InvokeFontTextureRebuiltCallback();
    }
    return true;
}

int Font::GetNumCharactersThatFitWithinWidth(const UTF16String& text, float width, int size, unsigned style)
{
    CacheFontForText(text.GetData(), text.GetLength(), 0, 1.0f, 0, std::vector<TextFormatChange>());
    if (text.GetLength() == 0)
        return 0;
    float sum = 0.0f;
    for (int i = 0; i < text.GetLength(); ++i)
    {
        const float a = GetCharacterAdvance(text[i], size, style);
        // One character with an advance of 0 makes the whole answer -1, which a caller must tell
        // apart from a count.
        if (a == 0.0f)
            return -1;
        sum += a;
        // With advances of 5, 5, 5 and a width of 12 the sum passes the width at index 2, so 2
        // characters fit. A sum equal to the width still fits.
        if (sum > width)
            return i;
    }
    return text.GetLength();
}

void Font::LoadAllFonts()
{
    dynamic_array<Object*> fonts(kMemTempAlloc);
    Object::FindObjectsOfType(CLASS_Font, fonts);
    for (Object* object : fonts)
        static_cast<Font*>(object)->ResetCachedTexture();
    // Once for all fonts, after the last reset, since a mesh applied earlier could still hold
    // coordinates of an atlas about to be emptied.
    ApplyToMeshes();
}
}

/*
 * Rasterizes single lines of text with FreeType, using one lazily opened face shared by measuring
 * and drawing. Each operation first obtains the face at the wanted size and gives up quietly when
 * there is none. Text is then walked code point by code point, adding up glyph advances in
 * FreeType's 1/64 pixel units. Measuring and drawing must treat characters alike, or widths would
 * not fit the drawn line.
 */
#include "Host/TextDrawing/TextRasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

#include "Host/SystemFonts/SystemFonts.h"

namespace host
{
// Owns the FreeType handles and also cleans up a half-finished opening, where the library exists
// but the face does not. The face must go first, since closing the library destroys its faces too.
// A size of 0 means none has been set.
struct TextRasterizer::Face
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    int size = 0;

    ~Face()
    {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
};

namespace
{
// The next code point of well-formed UTF-8 from `i`; 0 (and one byte on) for a malformed byte.
uint32_t NextCodePoint(const std::string& s, size_t& i)
{
    const unsigned char b = (unsigned char)s[i];
    const int length = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    // The length is checked before any continuation byte is read; `i` itself must be inside the
    // string.
    if (length == 0 || i + (size_t)length > s.size())
    {
        ++i;
        return 0;
    }
    // Keeps the payload bits of the lead byte. For C3 A9 that is 3, and the loop makes it (3 << 6)
    // | 0x29 = 0xE9.
    uint32_t code = length == 1 ? b : length == 2 ? (b & 0x1Fu) : length == 3 ? (b & 0x0Fu) : (b & 0x07u);
    for (int k = 1; k < length; ++k)
    {
        const unsigned char c = (unsigned char)s[i + (size_t)k];
        if ((c & 0xC0) != 0x80)
        {
            // Only the lead byte is consumed, so the byte that broke the sequence is read again as
            // a possible start.
            ++i;
            return 0;
        }
        code = (code << 6) | (c & 0x3Fu);
    }
    i += (size_t)length;
    return code;
}
}

TextRasterizer& TextRasterizer::Shared()
{
    static TextRasterizer rasterizer;
    return rasterizer;
}

// Defined here because destroying the unique_ptr needs the complete Face type.
TextRasterizer::~TextRasterizer() = default;

void TextRasterizer::Reset()
{
    m_Face.reset();
    m_Tried = false;
}

TextRasterizer::Face* TextRasterizer::GetFace(int pixelSize)
{
    if (!m_Tried)
    {
        // Set before the attempt, so a failed lookup is not repeated on each call; only Reset
        // allows another.
        m_Tried = true;
        const SystemFonts::FontDescription font = SystemFonts::GetDefaultFont();
        auto face = std::make_unique<Face>();
        if (!font.path.empty() && FT_Init_FreeType(&face->library) == 0 &&
            FT_New_Face(face->library, font.path.c_str(), font.faceIndex, &face->face) == 0)
            m_Face = std::move(face);
    }
    if (!m_Face || pixelSize <= 0)
        return nullptr;
    // The face holds one size at a time, so callers must ask again whenever they need another one.
    if (m_Face->size != pixelSize)
    {
        if (FT_Set_Pixel_Sizes(m_Face->face, 0, (FT_UInt)pixelSize) != 0)
            return nullptr;
        m_Face->size = pixelSize;
    }
    return m_Face.get();
}

bool TextRasterizer::IsAvailable() { return GetFace(16) != nullptr; }

int TextRasterizer::LineHeight(int pixelSize)
{
    Face* f = GetFace(pixelSize);
    if (!f)
        return 0;
    const FT_Size_Metrics& m = f->face->size->metrics;
    // The descender is negative below the baseline, so subtracting it adds. Adding 63 rounds up to
    // whole pixels: a sum of 2689 units (just over 42) gives 43.
    return (int)((m.ascender - m.descender + 63) >> 6);
}

int TextRasterizer::MeasureLine(const std::string& utf8, int pixelSize)
{
    Face* f = GetFace(pixelSize);
    if (!f)
        return 0;
    long advance = 0;
    for (size_t i = 0; i < utf8.size();)
    {
        const uint32_t code = NextCodePoint(utf8, i);
        // A character the font lacks loads its missing-glyph shape and still counts towards the
        // width.
        if (code != 0 && FT_Load_Char(f->face, code, FT_LOAD_DEFAULT) == 0)
            advance += f->face->glyph->advance.x;
    }
    return (int)((advance + 63) >> 6);
}

void TextRasterizer::DrawLine(Image& target, int x, int y, const std::string& utf8, int pixelSize, const uint8_t rgba[4],
                              const PixelRect& clip)
{
    Face* f = GetFace(pixelSize);
    if (!f || target.Empty())
        return;
    // The drawable area is the clip cut to the image; if they do not overlap, every pixel fails
    // the tests below.
    const int x0 = std::max(0, clip.x), y0 = std::max(0, clip.y);
    const int x1 = std::min(target.width, clip.x + clip.width), y1 = std::min(target.height, clip.y + clip.height);
    const int baseline = y + (int)(f->face->size->metrics.ascender >> 6);
    long penX = (long)x << 6;
    for (size_t i = 0; i < utf8.size();)
    {
        const uint32_t code = NextCodePoint(utf8, i);
        if (code == 0 || FT_Load_Char(f->face, code, FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot g = f->face->glyph;
        const FT_Bitmap& bitmap = g->bitmap;
        const int left = (int)(penX >> 6) + g->bitmap_left;
        // bitmap_top counts upwards from the baseline while image rows count downwards.
        const int top = baseline - g->bitmap_top;
        for (unsigned row = 0; row < bitmap.rows; ++row)
        {
            const int ty = top + (int)row;
            if (ty < y0 || ty >= y1)
                continue;
            // Rows are stepped by pitch, as a bitmap row may be longer than its visible width.
            const unsigned char* coverage = bitmap.buffer + (ptrdiff_t)row * bitmap.pitch;
            for (unsigned col = 0; col < bitmap.width; ++col)
            {
                const int tx = left + (int)col;
                if (tx < x0 || tx >= x1)
                    continue;
                // Coverage is scaled by the colour's alpha: 128 with alpha 128 gives 64, and black
                // over white then leaves (255 * 191) / 255 = 191.
                const unsigned a = (unsigned)coverage[col] * rgba[3] / 255;
                uint8_t* d = &target.rgba[((size_t)ty * (size_t)target.width + (size_t)tx) * 4];
                for (int c = 0; c < 3; ++c)
                    d[c] = (uint8_t)((rgba[c] * a + d[c] * (255 - a)) / 255);
                // Alpha never falls, so an opaque image stays opaque under the text.
                d[3] = (uint8_t)std::max<unsigned>(d[3], a);
            }
        }
        // The pen moves on for clipped glyphs and blank ones too, so clipping does not shift the
        // rest of the line.
        penX += g->advance.x;
    }
}
}

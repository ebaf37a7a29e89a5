/*
 * Turns one font face into a square sheet of glyph coverage, plus the metrics and kerning needed
 * to lay out text from it, using FreeType. RenderGlyphSheet gathers the code points, rasterises
 * each into its own buffer, packs the buffers with PlaceOnShelves, then copies them into the sheet
 * and collects kerning for the glyphs that made it. The pixel size must be set on the face before
 * glyphs are loaded or kerning is read, since both come back scaled to it. GlyphSheetTable then
 * writes the finished metrics as text, without the coverage.
 */
#include "Tools/DataBuilder/GlyphSheet.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace
{
// The range's error message in RenderGlyphSheet spells these numbers out, so the two change
// together.
constexpr int kMinSize = 4;
constexpr int kMaxSize = 256;
// Doubling from 64 lands exactly on 2048, giving at most six packing attempts.
constexpr int kFirstSheetEdge = 64;
constexpr int kMaxSheetEdge = 2048;
// Glyphs lie this far apart, so bilinear sampling never bleeds one into its neighbour.
constexpr int kGap = 1;

struct FaceDeleter
{
    void operator()(FT_FaceRec_* face) const { FT_Done_Face(face); }
};
struct LibraryDeleter
{
    void operator()(FT_LibraryRec_* library) const { FT_Done_FreeType(library); }
};

// The code points of UTF-8 text; false at a malformed or overlong sequence.
bool DecodeUTF8(const std::string& text, std::vector<unsigned>& codes)
{
    for (size_t i = 0; i < text.size();)
    {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        int extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : -1;
        // Catches a stray continuation byte as lead and a sequence cut off by the end of the text,
        // so the loop below cannot read past it.
        if (extra < 0 || i + size_t(extra) + 1 > text.size())
            return false;
        // The mask keeps the lead's payload: five, four or three bits for one, two or three extra
        // bytes. C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
        unsigned code = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k)
        {
            const unsigned char next = static_cast<unsigned char>(text[i + size_t(k)]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        const unsigned least[] = {0, 0x80, 0x800, 0x10000};
        if (code < least[extra] || code > 0x10FFFF)
            return false;
        codes.push_back(code);
        i += size_t(extra) + 1;
    }
    return true;
}

struct RenderedGlyph
{
    SheetGlyph glyph;
    std::vector<uint8_t> pixels;
};

// FreeType reuses the face's one glyph slot on the next load, so metrics and pixels are copied out
// here.
bool RenderGlyph(FT_Face face, unsigned code, int baseline, RenderedGlyph& out)
{
    if (FT_Load_Char(face, code, FT_LOAD_RENDER) != 0)
        return false;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    out.glyph.code = code;
    out.glyph.width = int(bitmap.width);
    out.glyph.height = int(bitmap.rows);
    out.glyph.offsetX = slot->bitmap_left;
    // Rows from the top of the line down to the bitmap: baseline 26 and a bitmap top of 20 give 6.
    // A glyph rising above the line's top gets a negative offset.
    out.glyph.offsetY = baseline - slot->bitmap_top;
    // The advance is in 64ths of a pixel; adding 32 rounds to the nearest, so 600 becomes 632 >> 6
    // = 9.
    out.glyph.advance = int((slot->advance.x + 32) >> 6);
    out.pixels.resize(size_t(bitmap.width) * bitmap.rows);
    // Pitch is the byte step between rows and can exceed the width, so rows are copied singly into
    // a tightly packed buffer.
    for (unsigned row = 0; row < bitmap.rows; ++row)
        std::copy_n(bitmap.buffer + std::ptrdiff_t(row) * bitmap.pitch, bitmap.width, out.pixels.begin() + std::ptrdiff_t(row * bitmap.width));
    return true;
}

// Shelves from the top-left, tallest glyphs first so the shelves stay full; false when the
// glyphs do not fit the edge.
bool PlaceOnShelves(std::vector<RenderedGlyph*>& byHeight, int edge)
{
    int x = 0, y = 0, shelf = 0;
    for (RenderedGlyph* rendered : byHeight)
    {
        SheetGlyph& g = rendered->glyph;
        // Blank glyphs such as the space take no room but keep their advance.
        if (g.width == 0 || g.height == 0)
        {
            g.x = g.y = 0;
            continue;
        }
        // With edge 64, widths 30, 30 and 10 start at 0 and 31, then x is 62 and the third opens a
        // new shelf.
        if (x + g.width > edge)
        {
            x = 0;
            y += shelf + kGap;
            shelf = 0;
        }
        if (g.width > edge || y + g.height > edge)
            return false;
        g.x = x;
        g.y = y;
        x += g.width + kGap;
        shelf = std::max(shelf, g.height);
    }
    return true;
}

void CollectKerning(FT_Face face, const std::vector<unsigned>& codes, std::vector<SheetKerning>& kerning)
{
    if (!FT_HAS_KERNING(face))
        return;
    // Tries every ordered pair, so the cost grows with the square of the glyph count; zero amounts
    // are left out.
    for (unsigned previous : codes)
        for (unsigned code : codes)
        {
            FT_Vector delta;
            if (FT_Get_Kerning(face, FT_Get_Char_Index(face, previous), FT_Get_Char_Index(face, code), FT_KERNING_DEFAULT, &delta) != 0)
                continue;
            const int amount = int(std::lround(delta.x / 64.0));
            if (amount != 0)
                kerning.push_back({previous, code, amount});
        }
}
}  // namespace

bool RenderGlyphSheet(const std::string& fontFile, int size, const std::string& extraCharacters, GlyphSheet& sheet,
                      std::string& error)
{
    if (size < kMinSize || size > kMaxSize)
        return error = "a font size must lie in 4..256, not " + std::to_string(size), false;
    std::vector<unsigned> codes;
    for (unsigned c = 32; c < 127; ++c)
        codes.push_back(c);
    if (!DecodeUTF8(extraCharacters, codes))
        return error = "the extra characters are not UTF-8", false;
    // Keeps the first occurrence, so extras repeating ASCII or each other add no second glyph.
    std::vector<unsigned> unique;
    for (unsigned c : codes)
        if (std::find(unique.begin(), unique.end(), c) == unique.end())
            unique.push_back(c);

    FT_Library rawLibrary = nullptr;
    if (FT_Init_FreeType(&rawLibrary) != 0)
        return error = "FreeType cannot start", false;
    std::unique_ptr<FT_LibraryRec_, LibraryDeleter> library(rawLibrary);
    FT_Face rawFace = nullptr;
    if (FT_New_Face(library.get(), fontFile.c_str(), 0, &rawFace) != 0)
        return error = fontFile + ": not a font file FreeType can read", false;
    // Declared after the library so it is destroyed first: FT_Done_FreeType also frees the
    // library's remaining faces, and a later FT_Done_Face would touch freed memory.
    std::unique_ptr<FT_FaceRec_, FaceDeleter> face(rawFace);
    if (FT_Set_Pixel_Sizes(face.get(), 0, FT_UInt(size)) != 0)
        return error = fontFile + ": cannot be set to " + std::to_string(size) + " pixels", false;
    const double height = double(face->ascender) - double(face->descender);
    // Splits the size by the ascender's share, the descender normally being negative: size 32 with
    // 1600 and -400 gives 25.6, so 26.
    const int baseline = height > 0 ? int(std::lround(size * face->ascender / height)) : size;

    std::vector<RenderedGlyph> rendered;
    for (unsigned code : unique)
    {
        // Index 0 is the font's missing-glyph box; such characters are left out rather than drawn
        // as boxes.
        if (FT_Get_Char_Index(face.get(), code) == 0)
            continue;
        RenderedGlyph glyph;
        if (RenderGlyph(face.get(), code, baseline, glyph))
            rendered.push_back(std::move(glyph));
    }
    // These pointers stay valid only while rendered no longer grows. Sorting them leaves rendered
    // in code order for the output, and the stable sort makes the layout repeatable.
    std::vector<RenderedGlyph*> byHeight;
    for (RenderedGlyph& glyph : rendered)
        byHeight.push_back(&glyph);
    std::stable_sort(byHeight.begin(), byHeight.end(),
                     [](const RenderedGlyph* a, const RenderedGlyph* b) { return a->glyph.height > b->glyph.height; });
    int edge = kFirstSheetEdge;
    // A failed attempt leaves some positions set, but the next one starts over and assigns them
    // all again.
    while (!PlaceOnShelves(byHeight, edge))
    {
        edge *= 2;
        if (edge > kMaxSheetEdge)
            return error = fontFile + ": the glyphs at " + std::to_string(size) + " pixels do not fit a 2048-pixel sheet", false;
    }

    // The caller's sheet is first touched here, so every failure above leaves it as it was.
    sheet = GlyphSheet();
    sheet.size = size;
    sheet.width = sheet.height = edge;
    sheet.coverage.assign(size_t(edge) * size_t(edge), 0);
    std::vector<unsigned> present;
    for (const RenderedGlyph& glyph : rendered)
    {
        const SheetGlyph& g = glyph.glyph;
        for (int row = 0; row < g.height; ++row)
            std::copy_n(glyph.pixels.begin() + std::ptrdiff_t(row) * g.width, g.width,
                        sheet.coverage.begin() + std::ptrdiff_t(g.y + row) * edge + g.x);
        sheet.glyphs.push_back(g);
        present.push_back(g.code);
    }
    CollectKerning(face.get(), present, sheet.kerning);
    return true;
}

// Line order matches the sheet's vectors; a kerning line reads left code, right code, pixels, as
// in "kerning 65 86 -1".
std::string GlyphSheetTable(const GlyphSheet& sheet)
{
    std::string text = "size " + std::to_string(sheet.size) + "\n";
    text += "sheet " + std::to_string(sheet.width) + " " + std::to_string(sheet.height) + "\n";
    for (const SheetGlyph& g : sheet.glyphs)
        text += "glyph " + std::to_string(g.code) + " " + std::to_string(g.x) + " " + std::to_string(g.y) + " " +
                std::to_string(g.width) + " " + std::to_string(g.height) + " " + std::to_string(g.offsetX) + " " +
                std::to_string(g.offsetY) + " " + std::to_string(g.advance) + "\n";
    for (const SheetKerning& k : sheet.kerning)
        text += "kerning " + std::to_string(k.previous) + " " + std::to_string(k.code) + " " + std::to_string(k.amount) + "\n";
    return text;
}

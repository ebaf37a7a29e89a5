#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A bitmap font's glyph sheet rendered from a font file by FreeType at one pixel size: every
// requested character's coverage on shelves of a power-of-two sheet (one pixel apart), and its
// glyph table in the widget toolkit's terms (BMFont / BMGlyph): rectangles in sheet pixels with
// rows from the top, offsets from the pen and from the line top, advances, and the kerning pairs
// FreeType reads from the face (FT_Get_Kerning).
//
// Lines are `size` pixels tall; the baseline sits at size x ascender / (ascender - descender),
// so a line holds the face's whole height.
struct SheetGlyph
{
    unsigned code = 0;
    int x = 0, y = 0, width = 0, height = 0;
    int offsetX = 0, offsetY = 0, advance = 0;
};

struct SheetKerning
{
    unsigned previous = 0, code = 0;
    int amount = 0;
};

struct GlyphSheet
{
    int size = 0;
    int width = 0, height = 0;
    std::vector<uint8_t> coverage;  // width x height, rows from the top
    std::vector<SheetGlyph> glyphs;  // in the order of the characters, each code once
    std::vector<SheetKerning> kerning;
};

// Printable ASCII (32 to 126) and the extra characters (UTF-8). False with a message when the
// file cannot be read as a face, the size is outside 4..256, the extra text is not UTF-8, or the
// glyphs do not fit a 2048-pixel sheet.
bool RenderGlyphSheet(const std::string& fontFile, int size, const std::string& extraCharacters, GlyphSheet& sheet,
                      std::string& error);

// The table as the content builder reads it, one record a line:
//   size <pixels> / sheet <width> <height> / glyph <code> <x> <y> <width> <height> <offsetX>
//   <offsetY> <advance> / kerning <previous> <code> <amount>
std::string GlyphSheetTable(const GlyphSheet& sheet);

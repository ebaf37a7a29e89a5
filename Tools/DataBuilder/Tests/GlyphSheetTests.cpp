/*
 * Renders sheets from an installed Liberation Sans and checks the glyph rectangles, the pixels
 * under them, the text table made from a sheet, and the refusals. The helpers look a glyph up by
 * its code, add up its pixels and compare two rectangles. RenderGlyphSheet reports failure by its
 * return value and an error text, which the tests print when a render they need does not succeed.
 */
#include "Tools/DataBuilder/GlyphSheet.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace
{
// An absolute path: the font has to be installed here on the machine that runs the tests, or the
// renders that should succeed fail.
const char* const kLiberationSans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

// Gives null when the sheet has no such code. The pointer goes into the sheet's own list, so it
// holds only while that list is unchanged.
const SheetGlyph* Find(const GlyphSheet& sheet, unsigned code)
{
    for (const SheetGlyph& g : sheet.glyphs)
        if (g.code == code)
            return &g;
    return nullptr;
}

// Sums the row-major coverage under the glyph's rectangle, which must lie inside the sheet. A
// rectangle without width gives 0, so a space has no ink by this measure.
int Coverage(const GlyphSheet& sheet, const SheetGlyph& g)
{
    int sum = 0;
    for (int y = g.y; y < g.y + g.height; ++y)
        for (int x = g.x; x < g.x + g.width; ++x)
            sum += sheet.coverage[size_t(y) * size_t(sheet.width) + size_t(x)];
    return sum;
}

// Edges that only touch do not overlap: a glyph at x = 0 with width 8 and one at x = 8 are apart,
// since 8 < 8 is false. An empty rectangle inside another would still count, so the caller leaves
// out glyphs without width.
bool Overlap(const SheetGlyph& a, const SheetGlyph& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}
}  // namespace

// At both sizes the content uses: every printable ASCII glyph and the extra letters, each once,
// inside the sheet, apart from each other, drawn where they have ink, within their line.
TEST(GlyphSheetTests, BothSizesHoldEveryGlyphApartInsideTheSheet)
{
    for (int size : {16, 32})
    {
        GlyphSheet sheet;
        std::string error;
        // The extra text is UTF-8 with one letter twice: C3 A9 is U+00E9 and C3 A4 is U+00E4, the
        // codes looked up below.
        ASSERT_TRUE(RenderGlyphSheet(kLiberationSans, size, "\xC3\xA9\xC3\xA4\xC3\xA9", sheet, error)) << error;
        EXPECT_EQ(size, sheet.size);
        EXPECT_EQ(95u + 2u, sheet.glyphs.size()) << "printable ASCII and two letters, the repeated one once";
        for (const SheetGlyph& g : sheet.glyphs)
        {
            EXPECT_LE(g.x + g.width, sheet.width);
            EXPECT_LE(g.y + g.height, sheet.height);
            EXPECT_GT(g.advance, 0) << g.code;
            // One pixel of room above and below the line allows for rounding: at size 16 a glyph
            // may reach from -1 to 17.
            EXPECT_GE(g.offsetY, -1) << "glyph " << g.code << " starts below the line top";
            EXPECT_LE(g.offsetY + g.height, size + 1) << "glyph " << g.code << " ends below its line";
            if (g.code != ' ')
                EXPECT_GT(Coverage(sheet, g), 0) << g.code;
        }
        for (size_t i = 0; i < sheet.glyphs.size(); ++i)
            for (size_t j = i + 1; j < sheet.glyphs.size(); ++j)
                if (sheet.glyphs[i].width > 0 && sheet.glyphs[j].width > 0)
                    EXPECT_FALSE(Overlap(sheet.glyphs[i], sheet.glyphs[j])) << sheet.glyphs[i].code << " " << sheet.glyphs[j].code;
        const SheetGlyph* space = Find(sheet, ' ');
        ASSERT_NE(nullptr, space);
        EXPECT_EQ(0, space->width);
        ASSERT_NE(nullptr, Find(sheet, 0xE9));
        ASSERT_NE(nullptr, Find(sheet, 0xE4));
        const SheetGlyph* m = Find(sheet, 'M');
        const SheetGlyph* i = Find(sheet, 'i');
        EXPECT_GT(m->advance, i->advance);
        // Advances are whole pixels, hence the wide tolerance: at size 16 both 11 (0.6875) and 12
        // (0.75) pass, while 10 (0.625) does not.
        EXPECT_NEAR(double(Find(sheet, 'H')->advance) / size, 0.72, 0.06) << "Liberation Sans's H is 0.722 em wide";
    }
}

// Counts the table's lines by their first word and compares the counts with the sheet the table
// was made from.
TEST(GlyphSheetTests, TheTableListsEveryGlyphAndKerningPairAsItsRecords)
{
    GlyphSheet sheet;
    std::string error;
    ASSERT_TRUE(RenderGlyphSheet(kLiberationSans, 20, "", sheet, error)) << error;
    std::istringstream table(GlyphSheetTable(sheet));
    std::string word;
    std::map<std::string, int> records;
    std::string line;
    while (std::getline(table, line))
    {
        std::istringstream fields(line);
        fields >> word;
        ++records[word];
    }
    // A kind that never occurred reads as 0 here, because the map adds a missing key with that
    // value.
    EXPECT_EQ(1, records["size"]);
    EXPECT_EQ(1, records["sheet"]);
    EXPECT_EQ(int(sheet.glyphs.size()), records["glyph"]);
    EXPECT_EQ(int(sheet.kerning.size()), records["kerning"]);
    bool av = false;
    for (const SheetKerning& k : sheet.kerning)
    {
        EXPECT_NE(0, k.amount);
        av |= k.previous == 'A' && k.code == 'V' && k.amount < 0;
    }
    EXPECT_TRUE(av) << "V moves towards a preceding A";
    // The sheet does hold a comma glyph, so this also means that glyphs are listed by number and
    // not as characters.
    EXPECT_EQ(std::string::npos, GlyphSheetTable(sheet).find(',')) << "numbers are written without the locale";
}

// Each refusal names its cause; nothing is half made.
TEST(GlyphSheetTests, BadSourcesSizesAndTextsAreRefused)
{
    struct Case
    {
        std::string file;
        int size;
        std::string extra;
        std::string message;
    };
    // mkdtemp writes the final name over the six X's, so this has to be a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/glyphsheetXXXXXX";
    ASSERT_NE(nullptr, mkdtemp(folder));
    const std::string notAFont = std::string(folder) + "/not-a-font.ttf";
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the renderer opens the file.
    std::ofstream(notAFont) << "plain text";
    // The sizes lie just outside 4 to 256. The texts are a lead byte with nothing after it, an
    // overlong form of zero, and a surrogate followed by a byte that UTF-8 never uses.
    const Case cases[] = {
        {"/nonexistent/font.ttf", 16, "", "not a font file"},
        {notAFont, 16, "", "not a font file"},
        {kLiberationSans, 3, "", "4..256"},
        {kLiberationSans, 257, "", "4..256"},
        {kLiberationSans, 16, "\xC3", "not UTF-8"},
        {kLiberationSans, 16, "\xC0\x80", "not UTF-8"},
        {kLiberationSans, 16, "\xED\xA0\x80\xFF", "not UTF-8"},
    };
    for (const Case& c : cases)
    {
        GlyphSheet sheet;
        std::string error;
        EXPECT_FALSE(RenderGlyphSheet(c.file, c.size, c.extra, sheet, error)) << c.file << " " << c.size;
        EXPECT_NE(std::string::npos, error.find(c.message)) << error;
        EXPECT_TRUE(sheet.glyphs.empty());
    }
    // rmdir removes only an empty folder, so the file goes first.
    std::remove(notAFont.c_str());
    rmdir(folder);
}

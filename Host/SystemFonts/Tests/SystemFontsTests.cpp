/*
 * Checks font lookup against a fixed test configuration instead of the machine's own fonts, so
 * exact file names and counts can be expected. The suite installs that configuration once, and the
 * tests then only query it. The last test tries to replace it with a missing file and relies on
 * the failure leaving it in force, so the tests do not depend on their order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Host/SystemFonts/SystemFonts.h"

namespace
{
class SystemFontsTest : public ::testing::Test
{
protected:
    // The configuration is process-wide, so loading it once serves every test of the suite.
    static void SetUpTestSuite() { ASSERT_TRUE(SystemFonts::UseConfigurationFile(DERUD_TEST_FONTS_CONF)); }
};

// Compares files without their folder, which depends on where the test fonts are; a path without a
// slash comes back whole.
std::string FileName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

TEST_F(SystemFontsTest, FamiliesResolveToTheirOwnOrTheirAliasedFaces)
{
    struct Case
    {
        const char* family;
        bool bold, italic;
        const char* file;   // empty: no match
        const char* resolvedFamily;
    };
    const Case cases[] = {
        {"Liberation Sans", false, false, "LiberationSans-Regular.ttf", "Liberation Sans"},
        {"Liberation Sans", true, false, "LiberationSans-Bold.ttf", "Liberation Sans"},
        {"Liberation Sans", false, true, "LiberationSans-Italic.ttf", "Liberation Sans"},
        {"Liberation Sans", true, true, "LiberationSans-BoldItalic.ttf", "Liberation Sans"},
        {"liberation sans", false, false, "LiberationSans-Regular.ttf", "Liberation Sans"},
        {"Arial", false, false, "LiberationSans-Regular.ttf", "Liberation Sans"},
        {"Arial", true, true, "LiberationSans-BoldItalic.ttf", "Liberation Sans"},
        {"Helvetica", true, false, "LiberationSans-Bold.ttf", "Liberation Sans"},
        {"DejaVu Sans", false, false, "DejaVuSans.ttf", "DejaVu Sans"},
        // Known family, missing style: the closest face of that family.
        {"DejaVu Sans", true, false, "DejaVuSans.ttf", "DejaVu Sans"},
        // Unknown families: fontconfig would answer its default family, which is refused.
        {"Heiti TC", false, false, "", ""},
        {"LastResort", false, false, "", ""},
        {"", false, false, "", ""},
    };
    for (const Case& c : cases)
    {
        const SystemFonts::FontDescription d = SystemFonts::ResolveFontByFamilyName(c.family, c.bold, c.italic);
        // One side is a std::string, so this compares the text and not the pointers. An empty
        // expected file stands for an empty description.
        EXPECT_EQ(c.file, FileName(d.path)) << c.family << " " << c.bold << c.italic;
        EXPECT_EQ(c.resolvedFamily, d.familyName) << c.family;
        if (d.path.empty())
            continue;
        EXPECT_EQ(0, d.faceIndex) << c.family;
        // The expected traits come from the file found, not from the request: DejaVu Sans asked
        // for in bold yields DejaVuSans.ttf, which must report bold as false.
        const bool faceBold = std::string(c.file).find("Bold") != std::string::npos;
        const bool faceItalic = std::string(c.file).find("Italic") != std::string::npos;
        EXPECT_EQ(faceBold, d.bold) << c.family;
        EXPECT_EQ(faceItalic, d.italic) << c.family;
    }
}

// The default face is the configuration's sans-serif preference, which no family lookup gives.
TEST_F(SystemFontsTest, TheDefaultFaceIsThePreferredSansSerif)
{
    EXPECT_EQ("DejaVuSans.ttf", FileName(SystemFonts::GetDefaultFont().path));
    // The match is a DejaVu Sans face, whose name differs from "sans-serif", so the lookup by
    // family refuses it.
    EXPECT_EQ("", SystemFonts::ResolveFontByFamilyName("sans-serif", false, false).path);
}

TEST_F(SystemFontsTest, TheListHoldsEveryScalableFaceWithItsTraits)
{
    const std::vector<SystemFonts::FontDescription> all = SystemFonts::GetAllFontDescriptions();
    ASSERT_EQ(5u, all.size());
    std::vector<std::string> names;
    for (const SystemFonts::FontDescription& d : all)
    {
        // The flags print as digits, so a bold upright face ends in "10".
        names.push_back(d.familyName + "|" + d.styleName + "|" + std::to_string(d.bold) + std::to_string(d.italic));
        EXPECT_FALSE(d.path.empty());
        EXPECT_EQ(0, d.faceIndex);
    }
    // Sorting removes the dependence on fontconfig's order. A space sorts before '|', which puts
    // "Bold Italic" ahead of "Bold" in the expected list.
    std::sort(names.begin(), names.end());
    const std::vector<std::string> expected = {
        "DejaVu Sans|Book|00",
        "Liberation Sans|Bold Italic|11",
        "Liberation Sans|Bold|10",
        "Liberation Sans|Italic|01",
        "Liberation Sans|Regular|00",
    };
    EXPECT_EQ(expected, names);
}

TEST_F(SystemFontsTest, AMissingConfigurationLeavesTheCurrentOneInPlace)
{
    EXPECT_FALSE(SystemFonts::UseConfigurationFile("/nonexistent/fonts.conf"));
    // Arial still resolving through its alias shows that the test configuration survived the
    // failed load.
    EXPECT_EQ("LiberationSans-Regular.ttf", FileName(SystemFonts::ResolveFontByFamilyName("Arial", false, false).path));
}
}

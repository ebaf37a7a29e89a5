/*
 * Checks how rich text tags become a list of format changes, and how a format stack applies that
 * list. Parse collects the changes of one string and Describe turns them into short text, so that
 * a table of strings can state the expected result and a failure prints readably. The stack test
 * feeds parsed changes in text order, since a closing change undoes the opening one before it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/TextRendering/TextFormat.h"

using namespace TextRenderingPrivate;

namespace
{
std::vector<TextFormatChange> Parse(const char* text)
{
    std::vector<TextFormatChange> changes;
    GetFormatString(UTF16String(text), changes);
    return changes;
}

std::string Describe(const TextFormatChange& c)
{
    char buffer[160];
    // Start, length, flags in hex, colour as rrggbbaa, size, material and image rectangle: "@10+3
    // f1 ..." is a three-character tag at index 10 with flag 1.
    std::snprintf(buffer, sizeof(buffer), "@%d+%d f%x c%02x%02x%02x%02x s%d m%d r(%g,%g,%g,%g)", c.start, c.length, c.flags,
                  c.color.r, c.color.g, c.color.b, c.color.a, c.size, c.material, c.imageX, c.imageY, c.imageWidth,
                  c.imageHeight);
    return buffer;
}

std::vector<std::string> Describe(const std::vector<TextFormatChange>& changes)
{
    std::vector<std::string> out;
    for (const TextFormatChange& c : changes)
        out.push_back(Describe(c));
    return out;
}

TEST(RichText, TagsGiveTheirChangesOrNothingAtAll)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> changes;
    };
    // A closing change carries its opening flags plus 8000 in hex, so f8 closes as f8008, and its
    // other values are defaults. Flags add up: the quad's f38 includes 8 for size and 10 for
    // material. As a quad has no closing tag, its closing change has length 0. A size too large
    // for an int stops at 2147483647.
    const Case cases[] = {
        {"<color=#ff000080>red</color>",
         {"@0+17 f4 cff000080 s0 m0 r(0,0,1,1)", "@20+8 f8004 cffffffff s0 m0 r(0,0,1,1)"}},
        {"<COLOR=Red>x</Color>", {"@0+11 f4 cff0000ff s0 m0 r(0,0,1,1)", "@12+8 f8004 cffffffff s0 m0 r(0,0,1,1)"}},
        {"<size=20>a<b>b</b></size>",
         {"@0+9 f8 cffffffff s20 m0 r(0,0,1,1)", "@10+3 f1 cffffffff s0 m0 r(0,0,1,1)",
          "@14+4 f8001 cffffffff s0 m0 r(0,0,1,1)", "@18+7 f8008 cffffffff s0 m0 r(0,0,1,1)"}},
        {"<quad material=1 size=40 x=0.5 y=0 width=0.5 height=1>",
         {"@0+54 f38 cffffffff s40 m1 r(0.5,0,0.5,1)", "@0+0 f8038 cffffffff s40 m1 r(0.5,0,0.5,1)"}},
        {"<color='blue'>x</color>", {"@0+14 f4 c0000ffff s0 m0 r(0,0,1,1)", "@15+8 f8004 cffffffff s0 m0 r(0,0,1,1)"}},
        {"<color=nonsense>x</color>", {"@0+16 f4 cffffffff s0 m0 r(0,0,1,1)", "@17+8 f8004 cffffffff s0 m0 r(0,0,1,1)"}},
        // "b" takes no value: the tag spans "<b=" and the rest stays visible text.
        {"<b=red>x</b>", {"@0+3 f1 cffffffff s0 m0 r(0,0,1,1)", "@8+4 f8001 cffffffff s0 m0 r(0,0,1,1)"}},
        {"<material=3>x</material>", {"@0+12 f10 cffffffff s0 m3 r(0,0,1,1)", "@13+11 f8010 cffffffff s0 m0 r(0,0,1,1)"}},
        {"<size=99999999999>x</size>", {"@0+18 f8 cffffffff s2147483647 m0 r(0,0,1,1)", "@19+7 f8008 cffffffff s0 m0 r(0,0,1,1)"}},
        // Badly nested, unclosed or unknown: no changes at all.
        {"<b>a</i>", {}},
        {"<b>a", {}},
        {"<i><b>x</i></b>", {}},
        {"<quad></quad>", {}},
        {"<x=1>", {}},
        {"<bold>x</bold>", {}},
        {"<img>", {}},
        {"a < b", {}},
        {"<", {}},
        {"text ends with <", {}},
        {"<b", {}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.changes, Describe(Parse(c.text))) << c.text;
}

TEST(RichText, TheFormatStackAppliesAndUndoesChanges)
{
    const std::vector<TextFormatChange> changes = Parse("<size=20>a<b>b</b></size>");
    ASSERT_EQ(4u, changes.size());
    FormatStack stack(ColorRGBA32(1, 2, 3, 4), 16, 0);
    stack.PushFormat(changes[0]);
    stack.PushFormat(changes[1]);
    // The bold change itself holds size 0 and white, yet size 20 and alpha 4 remain: only the
    // fields its flags name are applied over the format below.
    EXPECT_EQ(20, stack.Top().size);
    EXPECT_EQ(1, stack.Top().style);
    EXPECT_EQ(4, stack.Top().color.a);
    stack.PushFormat(changes[2]);
    EXPECT_EQ(0, stack.Top().style);
    stack.PushFormat(changes[3]);
    EXPECT_EQ(16, stack.Top().size);
    // A stray closing change never pops the base format.
    stack.PushFormat(changes[3]);
    // Depth 1 is the base format alone.
    EXPECT_EQ(1u, stack.Depth());
    EXPECT_EQ(16, stack.Top().size);
}
}

/*
 * Runs the path helpers over tables of literal inputs and expected results, with '/' as the
 * separator. Most tests walk a table and print the failing input, so one bad row does not hide the
 * others. The tables pin down the edges where such helpers differ: empty strings, leading,
 * trailing and doubled separators, and dots in folder names. Several helpers come in more than one
 * form, and those forms are checked side by side on the same input.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
struct TwoInOneOut
{
    const char* a;
    const char* b;
    const char* expected;
};

struct OneInOneOut
{
    const char* input;
    const char* expected;
};

TEST(PathNameUtility, AppendPathNameJoinsWithExactlyOneSeparator)
{
    // A separator at the joint is added when neither side has one and dropped when both do. An
    // empty side takes part in no join, so "" with "b" stays "b" and does not turn into the rooted
    // "/b".
    const TwoInOneOut cases[] = {
        {"a", "b", "a/b"},
        {"a/", "b", "a/b"},
        {"a", "/b", "a/b"},
        {"a/", "/b", "a/b"},
        {"", "b", "b"},
        {"a", "", "a"},
        {"", "", ""},
        {"/", "b", "/b"},
        {"a/b", "c/d.txt", "a/b/c/d.txt"},
        // Only one separator is dropped when both sides carry one; runs inside a side stay.
        {"a//", "/b", "a//b"},
        {"", "/b", "/b"},
    };
    for (const TwoInOneOut& c : cases)
        EXPECT_EQ(c.expected, AppendPathName(c.a, c.b)) << "'" << c.a << "' + '" << c.b << "'";
}

TEST(PathNameUtility, AppendPathNameExtension)
{
    EXPECT_EQ("file.txt", AppendPathNameExtension("file", "txt"));
    // An empty extension adds no dot, while an empty name still gets one, as the ".tmp" case below
    // shows.
    EXPECT_EQ("file", AppendPathNameExtension("file", ""));
    EXPECT_EQ("a.b.bak", AppendPathNameExtension("a.b", "bak"));
    EXPECT_EQ(".tmp", AppendPathNameExtension("", "tmp"));
}

TEST(PathNameUtility, GetPathNameExtensionLooksOnlyAtTheLastComponent)
{
    // The dot in "dir.old/file" belongs to the folder, so the result is empty. A leading dot
    // counts like any other, which makes "bashrc" the extension of ".bashrc".
    const OneInOneOut cases[] = {
        {"a/b.tar.gz", "gz"},
        {"dir.old/file", ""},
        {"file", ""},
        {"file.", ""},
        {"a.b/c.d", "d"},
        {".bashrc", "bashrc"},
        {"", ""},
        {"dir.x/", ""},
    };
    for (const OneInOneOut& c : cases)
        EXPECT_EQ(c.expected, GetPathNameExtension(c.input)) << c.input;
}

TEST(PathNameUtility, DeletePathNameExtensionLooksOnlyAtTheLastComponent)
{
    // One extension goes per call, so "b.tar.gz" keeps ".tar". "file." loses its bare dot even
    // though its extension is empty.
    const OneInOneOut cases[] = {
        {"a/b.tar.gz", "a/b.tar"},
        {"a.b/c", "a.b/c"},
        {"file.txt", "file"},
        {"file", "file"},
        {"file.", "file"},
        {"", ""},
    };
    for (const OneInOneOut& c : cases)
        EXPECT_EQ(c.expected, DeletePathNameExtension(c.input)) << c.input;
}

TEST(PathNameUtility, GetLastPathNameComponent)
{
    const OneInOneOut cases[] = {
        {"a/b/c.txt", "c.txt"},
        {"c.txt", "c.txt"},
        {"a/b/", ""},
        {"/a", "a"},
        {"", ""},
    };
    for (const OneInOneOut& c : cases)
    {
        EXPECT_EQ(c.expected, GetLastPathNameComponent(std::string(c.input))) << c.input;
        // The pointer form returns an address inside its input, so the text needs a named string
        // that outlives the checks below.
        const std::string input = c.input;
        const char* inside = GetLastPathNameComponent(input.c_str(), input.size());
        // Wrapped in a string because EXPECT_EQ on two char pointers would compare addresses
        // instead of text.
        EXPECT_EQ(c.expected, std::string(inside)) << c.input;
        EXPECT_GE(inside, input.c_str());
        // The upper bound is inclusive: for "a/b/" the last component is empty and the pointer
        // lands on the terminator, four characters in.
        EXPECT_LE(inside, input.c_str() + input.size());
    }
}

TEST(PathNameUtility, GetLastPathNameComponentPointerFormHonoursTheLength)
{
    // Only the first `length` characters count: the '/' past them is not seen.
    const char* text = "ab/cd/ef";
    // Here the address itself is the expected value. Five characters give "ab/cd", whose last '/'
    // is at index 2, so the component starts at index 3.
    EXPECT_EQ(text + 3, GetLastPathNameComponent(text, 5));
    EXPECT_EQ(text, GetLastPathNameComponent(text, 2));
}

TEST(PathNameUtility, DeleteFirstPathNameComponent)
{
    // A leading '/' ends an empty first component, so "/a/b" loses just that slash. Without a '/'
    // the whole text is the first component and nothing remains.
    const OneInOneOut cases[] = {
        {"a/b/c", "b/c"},
        {"/a/b", "a/b"},
        {"a", ""},
        {"a/", ""},
        {"", ""},
    };
    for (const OneInOneOut& c : cases)
        EXPECT_EQ(c.expected, DeleteFirstPathNameComponent(c.input)) << c.input;
}

TEST(PathNameUtility, DeleteLastPathNameComponentGivesTheParent)
{
    // Separators next to the removed component go with it, so "a//b" and "a/b//" both give "a".
    // The root is the exception: "/a", "//a" and "/" all end as "/", never as an empty relative
    // path.
    const OneInOneOut cases[] = {
        {"/a", "/"},
        {"a/b//", "a"},
        {"a", ""},
        {"a/b/c", "a/b"},
        {"a//b", "a"},
        {"/a/b", "/a"},
        {"/", "/"},
        {"//a", "/"},
        {"a/", ""},
        {"", ""},
    };
    for (const OneInOneOut& c : cases)
    {
        EXPECT_EQ(c.expected, DeleteLastPathNameComponent(c.input)) << c.input;
        // The table holds forward slashes alone, and for those both functions must agree.
        EXPECT_EQ(c.expected, DeleteLastPathNameComponentWithAnySlash(c.input)) << c.input;
    }
}

TEST(PathNameUtility, FindSeparatedPathComponentsSkipsEmptyPieces)
{
    using Parts = std::vector<std::string>;
    // The extra parentheses keep the commas inside the braces from being read as macro argument
    // separators.
    EXPECT_EQ((Parts{"a", "b"}), FindSeparatedPathComponents("/a//b/", '/'));
    EXPECT_EQ((Parts{"a", "b", "c"}), FindSeparatedPathComponents("a/b/c", '/'));
    EXPECT_EQ((Parts{}), FindSeparatedPathComponents("///", '/'));
    EXPECT_EQ((Parts{}), FindSeparatedPathComponents("", '/'));
    EXPECT_EQ((Parts{"a/b", "c"}), FindSeparatedPathComponents("a/b:c", ':'));
    // The length bounds the text: "b" past it is not read.
    EXPECT_EQ((Parts{"a"}), FindSeparatedPathComponents("a/b", 2, '/'));
}

TEST(PathNameUtility, StandardizePathNameDropsOnlyASingleLeadingSeparator)
{
    // Two leading slashes mark a network-style path and stay. A lone "/" also stays, since
    // dropping it would leave an empty name. Trailing slashes are not touched.
    const OneInOneOut cases[] = {
        {"/a", "a"},
        {"//server/share", "//server/share"},
        {"/", "/"},
        {"a/b", "a/b"},
        {"/a/b/", "a/b/"},
        {"", ""},
    };
    for (const OneInOneOut& c : cases)
        EXPECT_EQ(c.expected, StandardizePathName(c.input)) << c.input;
}

TEST(PathNameUtility, ConvertSeparatorsToDerudReplacesBackslashesInPlace)
{
    // The replacement is one character for one, so a doubled backslash becomes "//" and the length
    // does not change.
    std::string path = "a\\b\\\\c/d";
    ConvertSeparatorsToDerud(path);
    EXPECT_EQ("a/b//c/d", path);

    // An array and not a pointer to a literal, because the function writes into the buffer.
    char buffer[] = "\\x\\y";
    ConvertSeparatorsToDerud(buffer);
    EXPECT_STREQ("/x/y", buffer);
}

TEST(PathNameUtility, SkipPathPrefix)
{
    struct Case
    {
        const char* path;
        const char* prefix;
        bool anchored;
        const char* expected;
    };
    // With anchored false the prefix may match at a later component, so "Other/Assets/x" gives
    // "x". Without a match the path comes back whole, even when it is shorter than the prefix.
    // Separators after the match are skipped as a run, and an empty prefix still skips the leading
    // one.
    const Case cases[] = {
        {"Assets/Textures/a.png", "Assets", true, "Textures/a.png"},
        {"Assets//Textures", "Assets", true, "Textures"},
        {"Other/Assets/x", "Assets", true, "Other/Assets/x"},
        {"Other/Assets/x", "Assets", false, "x"},
        {"Other/x", "Assets", false, "Other/x"},
        {"/abs/path", "", true, "abs/path"},
        {"Ass", "Assets", true, "Ass"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.expected, SkipPathPrefix(c.path, c.prefix, std::string(c.prefix).size(), c.anchored))
            << c.path << " / " << c.prefix << " / " << c.anchored;
    }
}

TEST(PathNameUtility, StartsWithPathMatchesWholeComponentsIgnoringCase)
{
    struct Case
    {
        const char* path;
        const char* prefix;
        bool expected;
    };
    // A match must end where a component ends: "AssetsX" begins with the prefix text but continues
    // the same name, so it fails. A trailing '/' on the prefix changes nothing, and an empty
    // prefix matches even an empty path.
    const Case cases[] = {
        {"Assets/Textures", "assets", true},
        {"AssetsX", "Assets", false},
        {"Assets", "ASSETS", true},
        {"Assets/Textures", "Assets/", true},
        {"Assets/Textures", "", true},
        {"Assets", "Assets/Textures", false},
        {"Assets/TexturesX", "assets/textures", false},
        {"Assets/Textures/a", "assets/textures", true},
        {"", "", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, StartsWithPath(c.path, c.prefix)) << c.path << " / " << c.prefix;
}
}

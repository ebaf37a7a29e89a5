/*
 * Checks a block of NUL-terminated strings laid end to end, and the hash table that finds them by
 * text. The hand-written list of texts and offsets drives both halves: one test walks the block
 * with it, another looks up copies of the same texts through the table. Offsets count bytes from
 * BufferBegin, so changing the length of one string shifts all the strings after it. The fixture
 * builds a fresh table for each of its tests, while the last test works on the process-wide table
 * and removes it again if it was the one to create it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "Runtime/Containers/CommonString.h"
#include "Runtime/Containers/CommonStringTable.h"

namespace
{
// One row of the expected layout: the characters, and the distance in bytes from BufferBegin to
// the first of them.
struct ExpectedString
{
    const char* text;
    uint32_t offset;
};

// The serialized file format stores these offsets: the table is written out by hand, not
// derived from the block.
const ExpectedString kExpected[] = {
        {"AABB", 0},
        {"AnimationClip", 5},
        {"AnimationCurve", 19},
        {"AnimationState", 34},
        {"Array", 49},
        {"Base", 55},
        {"BitField", 60},
        {"bitset", 69},
        {"bool", 76},
        {"char", 81},
        {"ColorRGBA", 86},
        {"Component", 96},
        {"data", 106},
        {"deque", 111},
        {"double", 117},
        {"dynamic_array", 124},
        {"FastPropertyName", 138},
        {"first", 155},
        {"float", 161},
        {"Font", 167},
        {"GameObject", 172},
        {"Generic Mono", 183},
        {"GradientNEW", 196},
        {"GUID", 208},
        {"GUIStyle", 213},
        {"int", 222},
        {"list", 226},
        {"long long", 231},
        {"map", 241},
        {"Matrix4x4f", 245},
        {"MdFour", 256},
        {"RezuZarozuzer", 263},
        {"MonoScript", 277},
        {"m_ByteSize", 288},
        {"m_Curve", 299},
        {"m_EditorClassIdentifier", 307},
        {"m_EditorHideFlags", 331},
        {"m_Enabled", 349},
        {"m_ExtensionPtr", 359},
        {"m_GameObject", 374},
        {"m_Index", 387},
        {"m_IsArray", 395},
        {"m_IsStatic", 405},
        {"m_MetaFlag", 416},
        {"m_Name", 427},
        {"m_ObjectHideFlags", 434},
        {"m_PrefabInternal", 452},
        {"m_PrefabParentObject", 469},
        {"m_Script", 490},
        {"m_StaticEditorFlags", 499},
        {"m_Type", 519},
        {"m_Version", 526},
        {"Object", 536},
        {"pair", 543},
        {"PPtr<Component>", 548},
        {"PPtr<GameObject>", 564},
        {"PPtr<Material>", 581},
        {"PPtr<RezuZarozuzer>", 596},
        {"PPtr<MonoScript>", 616},
        {"PPtr<Object>", 633},
        {"PPtr<Prefab>", 646},
        {"PPtr<Sprite>", 659},
        {"PPtr<TextAsset>", 672},
        {"PPtr<Texture>", 688},
        {"PPtr<Texture2D>", 702},
        {"PPtr<Transform>", 718},
        {"Prefab", 734},
        {"Quaternionf", 741},
        {"Rectf", 753},
        {"RectInt", 759},
        {"RectOffset", 767},
        {"second", 778},
        {"set", 785},
        {"short", 789},
        {"size", 795},
        {"SInt16", 800},
        {"SInt32", 807},
        {"SInt64", 814},
        {"SInt8", 821},
        {"staticvector", 827},
        {"string", 840},
        {"TextAsset", 847},
        {"TextMesh", 857},
        {"Texture", 866},
        {"Texture2D", 874},
        {"Transform", 884},
        {"TypelessData", 894},
        {"UInt16", 907},
        {"UInt32", 914},
        {"UInt64", 921},
        {"UInt8", 928},
        {"unsigned int", 934},
        {"unsigned long long", 947},
        {"unsigned short", 966},
        {"vector", 981},
        {"Vector2f", 988},
        {"Vector3f", 997},
        {"Vector4f", 1006},
        {"m_ScriptingClassIdentifier", 1015},
};

// Builds a private table per test, so these tests depend neither on the global table nor on the
// order in which tests run.
class CommonStringTableTest : public ::testing::Test
{
protected:
    // Build has to run before any bucket or lookup is examined, since it is what fills the table.
    void SetUp() override { m_Table.Build(); }
    CommonStringTable m_Table;
};
}

// Walks the block in file order and proves that the strings are packed without gaps, each one
// starting right after the previous terminator.
TEST(CommonString, BlockHoldsEveryStringAtItsFileFormatOffset)
{
    // Stops the test at once when a row was added or lost, because the totals checked below hold
    // for exactly 99 strings.
    ASSERT_EQ(99u, sizeof(kExpected) / sizeof(kExpected[0]));
    // The 99 strings with their terminators take 1042 bytes, and the empty string at the end adds
    // one more terminator.
    EXPECT_EQ(1043u, Derud::CommonString::kBufferSize);
    uint32_t running = 0;
    for (const ExpectedString& e : kExpected)
    {
        EXPECT_EQ(running, e.offset) << e.text; // the hand-written table is consistent
        EXPECT_STREQ(e.text, Derud::CommonString::BufferBegin + e.offset) << e.offset;
        // The terminator counts too: "AABB" has 4 characters, so the next string starts at 0 + 4 +
        // 1 = 5.
        running += (uint32_t)std::strlen(e.text) + 1;
    }
    // The last string starts at 1015 and has 26 characters, so the sum ends at 1015 + 26 + 1 =
    // 1042, which is where the empty string sits.
    EXPECT_EQ(1042u, running);
    EXPECT_EQ(1042u, Derud::CommonString::GetOffset(gLiteralEmpty));
    EXPECT_STREQ("", gLiteralEmpty);
}

// Ties the named literals to the block: each must be a pointer into it, because GetOffset works on
// the address and not on the characters. The rows include names whose spelling differs from the
// text, where a space or an angle bracket became an underscore or was dropped.
TEST(CommonString, TellingOffsetsAndNamedLiterals)
{
    struct Case
    {
        const char* literal;
        const char* text;
        uint32_t offset;
    };
    const Case cases[] = {
        {gLiteral_AABB, "AABB", 0},
        {gLiteral_Array, "Array", 49},
        {gLiteral_Base, "Base", 55},
        {gLiteral_int, "int", 222},
        {gLiteral_m_Name, "m_Name", 427},
        {gLiteral_PPtr_Object, "PPtr<Object>", 633},
        {gLiteral_string, "string", 840},
        {gLiteral_vector, "vector", 981},
        {gLiteral_m_ScriptingClassIdentifier, "m_ScriptingClassIdentifier", 1015},
        {gLiteral_Generic_Mono, "Generic Mono", 183},
        {gLiteral_unsigned_long_long, "unsigned long long", 947},
    };
    for (const Case& c : cases)
    {
        EXPECT_STREQ(c.text, c.literal);
        EXPECT_EQ(c.offset, Derud::CommonString::GetOffset(c.literal)) << c.text;
    }
}

// Membership is decided by address over a half-open range: the start and the last byte belong to
// the block, BufferEnd does not.
TEST(CommonString, IsInBufferCoversTheWholeBlockOnly)
{
    EXPECT_TRUE(Derud::CommonString::IsInBuffer(Derud::CommonString::BufferBegin));
    // A pointer into the middle of a string counts as well, here to the "ame" of "m_Name".
    EXPECT_TRUE(Derud::CommonString::IsInBuffer(gLiteral_m_Name + 3));
    EXPECT_TRUE(Derud::CommonString::IsInBuffer(gLiteralEmpty));
    EXPECT_FALSE(Derud::CommonString::IsInBuffer(Derud::CommonString::BufferEnd));
    // Equal characters in other memory must not pass for a block string.
    std::string copy = "m_Name";
    EXPECT_FALSE(Derud::CommonString::IsInBuffer(copy.c_str()));
    EXPECT_FALSE(Derud::CommonString::IsInBuffer(nullptr));
}

// Pins the hash values, signed-byte handling included, so that a rewrite of the function cannot
// change them unnoticed.
TEST(CommonStringHash, ClassicElfHashWithSignedBytes)
{
    EXPECT_EQ(0u, CommonStringTable::Hash(""));
    EXPECT_EQ(0x077905A6u, CommonStringTable::Hash("printf")); // the textbook value
    // Each step shifts the hash left by 4 bits and adds the byte: 0x41, 0x451, 0x4552, 0x45562.
    // The text is too short to reach the top four bits, so no folding takes place.
    EXPECT_EQ(0x00045562u, CommonStringTable::Hash("AABB"));
    // Bytes >= 0x80 are sign-extended before the add: "\xC3\xA9t\xC3\xA9" ("été").
    EXPECT_EQ(0x0F23FE29u, CommonStringTable::Hash("\xC3\xA9t\xC3\xA9"));
}

// Visits all buckets and checks that together they hold each non-empty block string once, with its
// stored hash matching both the text and the bucket index.
TEST_F(CommonStringTableTest, EveryBlockStringIsInItsBucketOnce)
{
    size_t total = 0;
    // The set orders by address, so it detects the same block string stored twice, even in two
    // different buckets.
    std::set<const char*> seen;
    for (uint32_t b = 0; b < CommonStringTable::kBucketCount; ++b)
    {
        const dynamic_array<CommonStringTable::Entry>& bucket = m_Table.GetBucket(b);
        EXPECT_EQ(bucket.size(), bucket.capacity()); // shrunk to fit
        EXPECT_EQ(kMemString, bucket.get_label());
        for (const CommonStringTable::Entry& e : bucket)
        {
            EXPECT_EQ(b, e.hash % CommonStringTable::kBucketCount);
            EXPECT_EQ(CommonStringTable::Hash(e.string), e.hash);
            EXPECT_TRUE(seen.insert(e.string).second);
        }
        total += bucket.size();
    }
    // Together with the uniqueness check above, this total shows that none is missing and none is
    // repeated.
    EXPECT_EQ(99u, total); // not the final empty string
    EXPECT_EQ(0u, seen.count(gLiteralEmpty));
}

// Lookup by text must return the block's own pointer, so that callers can afterwards compare or
// store addresses and offsets.
TEST_F(CommonStringTableTest, FindCommonString)
{
    EXPECT_EQ(nullptr, m_Table.FindCommonString(nullptr));
    for (const ExpectedString& e : kExpected)
    {
        // The copy lies outside the block, so the lookup has to go through hash and comparison and
        // cannot succeed by address alone.
        std::string copy = e.text; // same characters, other memory
        EXPECT_EQ(Derud::CommonString::BufferBegin + e.offset, m_Table.FindCommonString(copy.c_str())) << e.text;
    }
    EXPECT_EQ(nullptr, m_Table.FindCommonString("m_name"));      // case matters
    EXPECT_EQ(nullptr, m_Table.FindCommonString("m_NameX"));
    EXPECT_EQ(nullptr, m_Table.FindCommonString(std::string().c_str())); // the empty string is not looked up
    // A pointer into the block comes back unchanged, even from the middle of a string.
    EXPECT_EQ(gLiteral_m_Name + 2, m_Table.FindCommonString(gLiteral_m_Name + 2));
}

// Covers creation and removal of the global table, and leaves the process in the state it found.
TEST(CommonStringTableGlobal, CreatedByRuntimeInitializationFunctions)
{
    // Another test may already have created the table and still count on it, so it is removed
    // below only if it was absent here.
    bool existed = GetCommonStringTable() != nullptr;
    InitializeCommonStringTable();
    ASSERT_NE(nullptr, GetCommonStringTable());
    // The temporary string lives until the end of this full expression, and the result points into
    // the block, not into the temporary.
    EXPECT_EQ(gLiteral_Transform, GetCommonStringTable()->FindCommonString(std::string("Transform").c_str()));
    if (!existed)
    {
        CleanupCommonStringTable();
        EXPECT_EQ(nullptr, GetCommonStringTable());
    }
}

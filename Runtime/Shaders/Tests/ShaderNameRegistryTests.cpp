/*
 * Checks the process-wide registries of property names, keywords and tags, and the ordered list of
 * shader errors. The registries keep their contents from one test to the next, so tests either
 * measure relative to the current count or use texts of their own. Two tests change that shared
 * state heavily: one restarts the property-name registry, the other fills the keyword registry to
 * its limit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Utilities/CRC.h"

using namespace DuvoraDod;

namespace
{
TEST(FastPropertyName, OrdinaryIdsAreDenseAndStable)
{
    // Ids are compared with the next free one, since earlier registrations shift the numbers.
    // Neither text may have been registered before, or the +1 and +2 would not hold.
    int32_t next = CommonPropertyNames::GetNextOrdinaryIndex();
    FastPropertyName a, b, again;
    a.Init("_RegistryTestFirst");
    b.Init("_RegistryTestSecond");
    again.Init("_RegistryTestFirst");
    EXPECT_EQ(next, a.index);
    EXPECT_EQ(next + 1, b.index);
    EXPECT_EQ(a, again);
    EXPECT_STREQ("_RegistryTestFirst", a.GetName());
    EXPECT_EQ(next + 2, CommonPropertyNames::GetNextOrdinaryIndex());
}

// Declared for the whole process: queued at static construction, before the registry exists.
PersistentFastPropertyName g_DeclaredForTheProcess("_DeclaredForTheProcess");
FastPropertyName g_InitialisedWhileRunning;

// A persistent name always has the id of its text in the running registry: given at every
// start, none between a shut-down and the next start; a plain Init keeps the id of its run.
TEST(FastPropertyName, PersistentNamesFollowEveryStartOfTheRegistry)
{
    g_InitialisedWhileRunning.InitPersistent("_InitialisedWhileRunning");
    FastPropertyName plain;
    plain.Init("_InitialisedOnce");
    const struct
    {
        const FastPropertyName* name;
        const char* text;
    } persistent[] = {{&g_DeclaredForTheProcess, "_DeclaredForTheProcess"}, {&g_InitialisedWhileRunning, "_InitialisedWhileRunning"}};
    // Run 0 checks the registry as it stands; runs 1 and 2 check it after a clean-up and a new
    // start.
    for (int run = 0; run < 3; ++run)
    {
        if (run > 0)
        {
            CommonPropertyNames::StaticCleanup();
            for (const auto& p : persistent)
                EXPECT_EQ(FastPropertyName::kNotInitialized, p.name->index) << p.text;
            CommonPropertyNames::StaticInitialize();
            // The temporaries vanish but their texts stay registered, taking ids that a name from
            // before the restart may still hold.
            for (int i = 0; i < 10; ++i)
                FastPropertyName().Init(("_RegisteredAfterStart" + std::to_string(run) + "_" + std::to_string(i)).c_str());
        }
        for (const auto& p : persistent)
        {
            EXPECT_EQ(GetFastPropertyIndexByName(p.text), p.name->index) << p.text << " run " << run;
            EXPECT_STREQ(p.text, p.name->GetName()) << " run " << run;
        }
    }
    // The plain name still carries its number from before the restarts, which now belongs to
    // another text or to none.
    EXPECT_STRNE("_InitialisedOnce", plain.GetName());
}

TEST(FastPropertyName, IdsThatNoTableHoldsAreNoninit)
{
    // Ids also come from script code as plain integers: none of these may index anything.
    const int32_t ids[] = {-1, 0x3FFFFFFF, 0x40000000 | 0x3FFFFFFF, (int32_t)0x80000000u | 5000, (int32_t)0xC0000000u | 77, 0x7FFFFFFF};
    // The numbers come with and without the top two bits set, so a range check has to hold
    // whatever those bits are.
    for (int32_t id : ids)
        EXPECT_STREQ("<noninit>", FastPropertyName(id).GetName()) << id;
    EXPECT_FALSE(IsValidBuiltinVector(FastPropertyName(0x40000000 | 1000)));
    EXPECT_FALSE(IsValidBuiltinMatrix(FastPropertyName(0x40000000)));
    EXPECT_FALSE(IsValidBuiltinTexEnv(FastPropertyName(-1)));
}

TEST(FastPropertyName, TwentyEightBitHashIsCrcWithoutTopBits)
{
    const char* const names[] = {"", "_MainTex", "_Color", "derud_LightColor0", "a somewhat longer property name"};
    for (const char* name : names)
    {
        uint32_t hash = GenerateFastPropertyName28BitHash(name);
        EXPECT_EQ(ComputeCRC32(name, std::strlen(name)) & 0x0FFFFFFFu, hash) << name;
        EXPECT_EQ(0u, hash & 0xF0000000u);
    }
    // The CRC-32 of no bytes is 0, so the empty name hashes to 0.
    EXPECT_EQ(0u, GenerateFastPropertyName28BitHash(""));
    // Published CRC-32 of "123456789" is 0xCBF43926.
    EXPECT_EQ(0x0BF43926u, GenerateFastPropertyName28BitHash("123456789"));

    FastPropertyName known;
    known.Init("_HashLookupName");
    FastPropertyName found;
    found.InitBy28BitHash(GenerateFastPropertyName28BitHash("_HashLookupName"));
    EXPECT_EQ(known, found);
    // Starts at 5 so that -1 proves a failed lookup overwrites the index instead of leaving it
    // alone.
    FastPropertyName missing(5);
    missing.InitBy28BitHash(GenerateFastPropertyName28BitHash("_NeverRegisteredName"));
    EXPECT_EQ(-1, missing.index);
}

TEST(ShaderKeywords, BuiltinIndexesAreFixed)
{
    EXPECT_EQ(0, keywords::Create("SPOT"));
    EXPECT_EQ(11, keywords::Create("SHADOWS_NATIVE"));
    EXPECT_EQ(31, keywords::Create("ETC1_EXTERNAL_ALPHA"));
    EXPECT_STREQ("FOG_EXP", keywords::GetKeywordName(21));
    // An index past the 128-keyword limit gives an empty string, not null.
    EXPECT_STREQ("", keywords::GetKeywordName(500));
}

TEST(ShaderKeywords, StringsAndSets)
{
    ShaderKeywordSet set;
    // Leading, doubled and trailing spaces must not yield empty keywords, hence a count of exactly
    // 2.
    keywords::StringToKeywordSet(DerudStr("  FOG_EXP  _EMISSION "), set);
    EXPECT_EQ(2, set.CountEnabled());
    EXPECT_TRUE(set.IsEnabled(21));
    EXPECT_TRUE(set.IsEnabled(23));

    // The set still holds two keywords here, so this also shows that parsing replaces the contents
    // rather than adding to them.
    keywords::StringToKeywordSet(DerudStr(""), set);
    EXPECT_TRUE(set.IsEmpty());

    int before = keywords::GetKeywordCount();
    // Only a space separates keywords: the tab stays inside one name, which takes the next free
    // index.
    keywords::StringToKeywordSet(DerudStr("A\tB"), set);
    EXPECT_EQ(before + 1, keywords::GetKeywordCount());
    EXPECT_EQ(1, set.CountEnabled());
    EXPECT_EQ(keywords::Create("A\tB"), before);

    ShaderKeywordSet three;
    three.Enable(keywords::Create("FOG_EXP"));
    three.Enable(keywords::Create("DIRECTIONAL"));
    three.Enable(keywords::Create("_EMISSION"));
    DerudStr text;
    keywords::KeywordSetToString(three, text);
    // Names come out in byte order, not in the order enabled; '_' sorts after the capital letters.
    EXPECT_EQ("DIRECTIONAL FOG_EXP _EMISSION", std::string(text.c_str()));

    // Covers the first and last index and both sides of a 32-bit boundary.
    ShaderKeywordSet bits;
    bits.Enable(0);
    bits.Enable(31);
    bits.Enable(32);
    bits.Enable(127);
    EXPECT_EQ(4, bits.CountEnabled());
    // The text still holds the previous result, so an empty answer shows that it is overwritten,
    // not appended to.
    keywords::KeywordSetToString(ShaderKeywordSet(), text);
    EXPECT_EQ("", std::string(text.c_str()));
}

// Runs last in this suite (gtest keeps file order): fills the registry to its limit.
// An overflowing keyword is not registered and shares index 127 with the 128th keyword.
TEST(ShaderKeywords, ZOverflowSharesTheLastIndexAndLogsOnce)
{
    // Filling starts at the current count, so the test works however many keywords earlier tests
    // registered.
    int count = keywords::GetKeywordCount();
    for (int i = count; i < 128; ++i)
        EXPECT_EQ(i, keywords::Create(("FILL_" + std::to_string(i)).c_str()));
    // A full registry must still find a name it already holds.
    EXPECT_EQ(127, keywords::Create("FILL_127"));
    // Capture starts after the filling, so the log holds only what the overflow writes.
    ScopedLogCapture log;
    EXPECT_EQ(127, keywords::Create("ONE_TOO_MANY"));
    EXPECT_EQ(127, keywords::Create("ONE_TOO_MANY"));
    EXPECT_STREQ("FILL_127", keywords::GetKeywordName(127));

    // In a set an overflowing name stands for the 128th keyword.
    struct Case
    {
        const char* text;
        const char* names;
    };
    // In the second case both names set bit 127, so one name is printed. In the third, FILL_127
    // precedes SPOT although its index is 127 and SPOT's is 0, because output is sorted by name.
    const Case cases[] = {{"ONE_TOO_MANY", "FILL_127"}, {"ONE_TOO_MANY FILL_127", "FILL_127"}, {"SPOT ONE_TOO_MANY", "FILL_127 SPOT"}};
    for (const Case& c : cases)
    {
        ShaderKeywordSet parsed;
        keywords::StringToKeywordSet(DerudStr(c.text), parsed);
        DerudStr parsedText;
        keywords::KeywordSetToString(parsed, parsedText);
        EXPECT_EQ(c.names, std::string(parsedText.c_str())) << c.text;
    }
    // One entry has to cover both Create calls and the three parsed texts above.
    ASSERT_EQ(1u, log.Entries().size());
    const std::string& text = log.Entries()[0].text;
    EXPECT_NE(std::string::npos, text.find("Maximum number (128) of shader keywords exceeded, keyword ONE_TOO_MANY will be ignored.\nYou will have to delete some shaders or make them use less keywords.\nKeywords used in project now: "));
    // The message ends with every registered name, in byte order (the log adds its own lines).
    std::vector<std::string> names;
    for (int i = 0; i < 128; ++i)
        names.push_back(keywords::GetKeywordName(i));
    std::sort(names.begin(), names.end());
    std::string listed = "Keywords used in project now:";
    for (const std::string& name : names)
        listed += " " + name;
    // The newline after the last name proves that nothing follows the list on that line.
    EXPECT_NE(std::string::npos, text.find(listed + "\n")) << text;
    EXPECT_EQ(128, keywords::GetKeywordCount());
    EXPECT_EQ(LogType_Error, log.Entries()[0].type);
}

TEST(ShaderTags, CaseInsensitiveWithFixedIds)
{
    EXPECT_EQ(7, shadertag::GetShaderTagID("Queue"));
    EXPECT_EQ(7, shadertag::GetShaderTagID("queue"));
    EXPECT_EQ(7, shadertag::GetShaderTagID("QUEUE"));
    // The spelling is that of the fixed table, which was registered first, not of the lookups
    // above.
    EXPECT_STREQ("QUEUE", shadertag::GetShaderTagName(7));
    EXPECT_EQ(6, shadertag::GetShaderTagID("True"));
    EXPECT_STREQ("true", shadertag::GetShaderTagName(6));
    EXPECT_EQ(0, shadertag::GetShaderTagID("LightMode"));
    int id = shadertag::GetShaderTagID("SomeTagNeverSeenBefore");
    // Ids 0 to 11 belong to the fixed tags.
    EXPECT_GE(id, 12);
    EXPECT_EQ(id, shadertag::GetShaderTagID("SOMETAGNEVERSEENBEFORE"));
    EXPECT_STREQ("SomeTagNeverSeenBefore", shadertag::GetShaderTagName(id));
    EXPECT_STREQ("<unknown tag>", shadertag::GetShaderTagName(100000));
    EXPECT_STREQ("<unknown tag>", shadertag::GetShaderTagName(-1));
}

// Ids stay those first given while the table grows past several sizes; only ASCII letters fold
// ("_" and "\x7F" differ, as do bytes above 127 in either case).
TEST(ShaderTags, ManyTagsKeepTheirIds)
{
    std::vector<int> ids;
    // With these tags the slot table doubles from 64 up to 8192.
    for (int i = 0; i < 3000; ++i)
        ids.push_back(shadertag::GetShaderTagID(("GrowthTag_" + std::to_string(i)).c_str()));
    for (int i = 0; i < 3000; ++i)
    {
        // A lookup that missed would register the lower-case text under a new id, so a lost entry
        // shows up as a different number.
        EXPECT_EQ(ids[i], shadertag::GetShaderTagID(("growthtag_" + std::to_string(i)).c_str()));
        EXPECT_EQ("GrowthTag_" + std::to_string(i), std::string(shadertag::GetShaderTagName(ids[i])));
    }
    // New texts get consecutive ids, which requires that no GrowthTag text was registered earlier.
    for (int i = 1; i < 3000; ++i)
        EXPECT_EQ(ids[i - 1] + 1, ids[i]);
    // '_' is 0x5F and 0x7F lies 32 above it, the same distance as between upper and lower case, so
    // folding without a letter check would merge them.
    EXPECT_NE(shadertag::GetShaderTagID("Under_score"), shadertag::GetShaderTagID("Under\x7Fscore"));
    // The UTF-8 bytes 0xA9 and 0x89 are also 32 apart; the t and T do fold, so only the accented
    // letters keep the two texts distinct.
    EXPECT_NE(shadertag::GetShaderTagID("\xC3\xA9t\xC3\xA9"), shadertag::GetShaderTagID("\xC3\x89T\xC3\x89"));
    EXPECT_EQ(shadertag::GetShaderTagID("MiXeD"), shadertag::GetShaderTagID("mixed"));
}

TEST(ShaderErrors, OrderedWithoutDuplicates)
{
    ShaderErrors errors;
    errors.AddShaderError("w", 1, true);
    errors.AddShaderError("b", 5, false);
    errors.AddShaderError("a", 5, false, true);
    errors.AddShaderError("b", 5, false, true); // same entry: dropped with its flag
    errors.AddShaderError("b", 2, false);
    std::vector<std::string> order;
    for (const ShaderErrors::ShaderError& e : errors.GetErrors())
        order.push_back(std::string(e.message.c_str()) + std::to_string(e.line));
    // Errors precede warnings, then line and message decide: w1 comes last despite the lowest
    // line. The extra parentheses keep the commas in the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((std::vector<std::string>{"b2", "a5", "b5", "w1"}), order);
    EXPECT_TRUE(errors.HasErrors());
    errors.ClearNonProgramErrors();
    ASSERT_EQ(1u, errors.size());
    EXPECT_EQ("a", std::string(errors.GetErrors().begin()->message.c_str()));

    ShaderErrors warnings;
    warnings.AddShaderError("only", 3, true);
    EXPECT_FALSE(warnings.HasErrors());
}
} // namespace

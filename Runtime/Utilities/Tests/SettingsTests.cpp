/*
 * Covers three small services: named preferences, the copy buffer and the split time value. The
 * preference functions work through a store installed by pointer, so the fixture puts in an
 * in-memory one and the tests look at both the functions and the store behind them. The copy
 * buffer is shared by the whole process, which is why its tests leave it empty. The time tests
 * check that a 64-bit count of seconds survives being cut into a 16-bit and a 32-bit part.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <time.h>
#include <vector>

#include "Runtime/Utilities/CopyBuffer.h"
#include "Runtime/Utilities/DateTime.h"
#include "Runtime/Utilities/GlobalPreferences.h"
#include "Runtime/Utilities/InMemoryPreferencesStore.h"

namespace
{
// Each test works on its own store so that nothing leaks between tests.
class GlobalPreferencesTest : public ::testing::Test
{
protected:
    void SetUp() override { SetGlobalPreferencesStore(&m_Store); }
    // TearDown runs before the fixture's members are destroyed, so the global pointer is reset
    // while the store is still alive.
    void TearDown() override { SetGlobalPreferencesStore(nullptr); }

    InMemoryPreferencesStore m_Store;
};

TEST_F(GlobalPreferencesTest, StringsRoundTripAndAbsentKeysAreEmpty)
{
    EXPECT_EQ("", GetGlobalPreference("missing"));
    SetGlobalPreference("key", "value");
    EXPECT_EQ("value", GetGlobalPreference("key"));
    SetGlobalPreference("key", "");
    EXPECT_EQ("", GetGlobalPreference("key"));
    // An absent key and a stored empty string both read as "", so HasKey is what tells them apart.
    EXPECT_TRUE(m_Store.HasKey("key"));
}

TEST_F(GlobalPreferencesTest, BoolsAreExactlyYesOrNo)
{
    SetGlobalBoolPreference("on", true);
    SetGlobalBoolPreference("off", false);
    EXPECT_EQ("yes", GetGlobalPreference("on"));
    EXPECT_EQ("no", GetGlobalPreference("off"));

    struct Case
    {
        const char* stored;
        bool defaultValue;
        bool expected;
    };
    // The match is exact and case-sensitive; other text counts as no answer and yields the
    // default. "YES" appears with both defaults to show that it is read neither as true nor as
    // false.
    const Case cases[] = {
        {"yes", false, true},
        {"no", true, false},
        {"YES", false, false},
        {"YES", true, true},
        {"No", true, true},
        {"1", false, false},
        {"true", false, false},
        {"", true, true},
    };
    for (const Case& c : cases)
    {
        SetGlobalPreference("b", c.stored);
        EXPECT_EQ(c.expected, GetGlobalBoolPreference("b", c.defaultValue)) << c.stored << " / " << c.defaultValue;
    }
    EXPECT_TRUE(GetGlobalBoolPreference("never-set", true));
    EXPECT_FALSE(GetGlobalBoolPreference("never-set", false));
}

// Keys that differ only by "@" against "_" name one preference, kept under the "_" form, as
// the lasting store keeps them: each operation under one spelling acts on the other's value.
TEST_F(GlobalPreferencesTest, AnAtSignInAKeyNamesTheSamePreferenceAsAnUnderscore)
{
    // Written under one spelling and read under another below. "best_@score" is kept as
    // "best__score", so "best@_score" finds it too.
    m_Store.SetInt("player@one", 12);
    m_Store.SetString("best_@score", "high");
    m_Store.SetFloat("x@@y", 0.5f);
    int32_t i = 0;
    std::string text;
    float f = 0.0f;
    EXPECT_TRUE(m_Store.TryGetInt("player_one", i));
    EXPECT_EQ(12, i);
    EXPECT_TRUE(m_Store.TryGetString("best@_score", text));
    EXPECT_EQ("high", text);
    EXPECT_TRUE(m_Store.TryGetFloat("x__y", f));
    EXPECT_EQ(0.5f, f);
    EXPECT_TRUE(m_Store.HasKey("x_@y"));
    // The keys are compared in iteration order, so this also expects the entries to come out
    // sorted by name.
    EXPECT_EQ((std::vector<std::string>{"best__score", "player_one", "x__y"}), [this] {
        std::vector<std::string> keys;
        for (const auto& entry : m_Store.GetEntries())
            keys.push_back(entry.first);
        return keys;
    }());

    m_Store.DeleteKey("player_one");
    EXPECT_FALSE(m_Store.HasKey("player@one"));
    m_Store.SetInt("x__y", 3);
    // Three entries less the deleted one leaves two. Setting an int under a name that held a float
    // must change the type of that entry and add none.
    EXPECT_EQ(2u, m_Store.GetEntries().size()) << "the float was replaced, not joined by a second key";
}

TEST_F(GlobalPreferencesTest, InstalledStoreReceivesTheCalls)
{
    SetGlobalPreference("a", "1");
    EXPECT_EQ("1", m_Store.GetString("a"));

    InMemoryPreferencesStore other;
    SetGlobalPreferencesStore(&other);
    EXPECT_EQ("", GetGlobalPreference("a"));
    SetGlobalPreference("a", "2");
    EXPECT_EQ("1", m_Store.GetString("a"));
    EXPECT_EQ(&other, &GetGlobalPreferencesStore());
    // The local store dies at the end of this test, so the global pointer has to leave it first.
    SetGlobalPreferencesStore(&m_Store);
}

TEST(CopyBuffer, StartsEmptyAndReplacesItsText)
{
    // Holds only while earlier tests in the same process leave the buffer empty, hence the
    // clearing at the end of both tests.
    EXPECT_EQ("", GetCopyBuffer());
    // The last two bytes are one UTF-8 character, which must come back byte for byte.
    SetCopyBuffer("caf\xC3\xA9");
    EXPECT_EQ("caf\xC3\xA9", GetCopyBuffer());
    SetCopyBuffer("");
    EXPECT_EQ("", GetCopyBuffer());
}

TEST(CopyBuffer, ReadersNeverSeeATornValue)
{
    // The two texts differ in length and in content, so a mix of old and new would equal neither.
    const std::string a(1000, 'a');
    const std::string b(2000, 'b');
    // Set before the thread starts, so that even the first read finds one of the two texts.
    SetCopyBuffer(a);
    std::thread writer([&] {
        for (int i = 0; i < 2000; ++i)
            SetCopyBuffer((i & 1) ? a : b);
    });
    for (int i = 0; i < 2000; ++i)
    {
        const std::string seen = GetCopyBuffer();
        ASSERT_TRUE(seen == a || seen == b);
    }
    // Joined before the clearing, or a late write could put text back; the thread also refers to
    // the local strings.
    writer.join();
    SetCopyBuffer("");
}

TEST(DateTime, SplitsSecondsIntoHighAndLowParts)
{
    struct Case
    {
        int64_t seconds;
        uint16_t high;
        uint32_t low;
    };
    // The count is cut at bit 32: 0x100000005 gives high 1 and low 5. The high part is 16 bits
    // wide, so 0x7FFFFFFFFFFF is the largest positive count that fits.
    const Case cases[] = {
        {0, 0x0000, 0x00000000u},
        {1700000000, 0x0000, 1700000000u},
        {0x7FFFFFFF, 0x0000, 0x7FFFFFFFu},
        // Past 2038 and 2106: a 32-bit count would wrap here.
        {0x80000000ll, 0x0000, 0x80000000u},
        {0x100000005ll, 0x0001, 0x00000005u},
        {0x7FFFFFFFFFFFll, 0x7FFF, 0xFFFFFFFFu},
        // Before 1970: the high part is the sign extension.
        {-1, 0xFFFF, 0xFFFFFFFFu},
        {-86400, 0xFFFF, static_cast<uint32_t>(-86400)},
    };
    for (const Case& c : cases)
    {
        DateTime dateTime;
        // Starts non-zero so that the zero expected below proves the conversion writes this field.
        dateTime.fraction = 0x1234;
        UnixTimeToDerudTime(c.seconds, dateTime);
        EXPECT_EQ(c.high, dateTime.highSeconds) << c.seconds;
        EXPECT_EQ(0, dateTime.fraction) << c.seconds;
        EXPECT_EQ(c.low, dateTime.lowSeconds) << c.seconds;
        // Joining the parts must restore the sign as well: 0xFFFF over 0xFFFFFFFF is -1 and not a
        // large positive count.
        EXPECT_EQ(c.seconds, dateTime.GetSeconds()) << c.seconds;
    }
}

TEST(DateTime, CurrentTimeIsTheWallClock)
{
    // Bracketed by the same clock: time() reads the coarse clock, which may lag the precise one
    // by a tick, so a second boundary between the two could put "after" before "now".
    const auto wallSeconds = [] {
        timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        return static_cast<int64_t>(now.tv_sec);
    };
    const int64_t before = wallSeconds();
    const DateTime now = GetCurrentTimeAsDateTime();
    const int64_t after = wallSeconds();
    // The value holds whole seconds, so equality with either bound is normal and both comparisons
    // are inclusive.
    EXPECT_GE(now.GetSeconds(), before);
    EXPECT_LE(now.GetSeconds(), after);
    EXPECT_EQ(0, now.fraction);
}
}

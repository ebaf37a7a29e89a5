/*
 * Tests a string handle that points either into the shared block of common strings or at a
 * reference-counted heap block. Construction from text consults the global table first, which is
 * why the fixture creates it; text not found there is copied behind a 32-bit word that packs the
 * count and the memory label. Copies of a handle share the pointer and raise the count, and
 * destruction or reassignment lowers it. The later tests stress the limits of that scheme:
 * self-assignment, a full count and concurrent use.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Containers/CommonStringTable.h"
#include "Runtime/Containers/ConstantString.h"
#include "Runtime/Containers/dynamic_array.h"

namespace
{
// Makes sure the global table exists before each test. There is no teardown, so the table stays
// for later tests and the initialisation call is repeated on an existing one.
class ConstantStringTest : public ::testing::Test
{
protected:
    void SetUp() override { InitializeCommonStringTable(); }
};
}

TEST_F(ConstantStringTest, DefaultIsTheBlocksEmptyString)
{
    ConstantString s;
    EXPECT_EQ(gLiteralEmpty, s.c_str());
    EXPECT_TRUE(s.empty());
    EXPECT_TRUE(s.is_common());
}

// The text is passed from a separate std::string, so the handle can reach the block's pointer only
// by looking the characters up.
TEST_F(ConstantStringTest, CommonTextPointsIntoTheBlockWithoutCount)
{
    std::string text = "m_Name";
    ConstantString s(text.c_str(), kMemDefault);
    EXPECT_EQ(gLiteral_m_Name, s.c_str());
    EXPECT_TRUE(s.is_common());
    // Block strings are not counted, so zero here means that nothing has to be released.
    EXPECT_EQ(0u, s.get_ref_count());

    ConstantString copy(s);
    EXPECT_EQ(gLiteral_m_Name, copy.c_str());
}

TEST_F(ConstantStringTest, OtherTextGetsCountedHeapBlockUnderItsLabel)
{
    ConstantString s("not a common string", kMemFile);
    EXPECT_FALSE(s.is_common());
    EXPECT_STREQ("not a common string", s.c_str());
    EXPECT_EQ(1u, s.get_ref_count());
    EXPECT_EQ(kMemFile, s.get_label());
    // The count word sits just before the characters: count low, label high.
    uint32_t word;
    // Copies the word out bytewise, which avoids reading character memory through a pointer of
    // another type.
    std::memcpy(&word, s.c_str() - 4, 4);
    EXPECT_EQ(((uint32_t)kMemFile << 16) | 1u, word);
    // The alignment applies to the start of the allocation, the count word; the characters
    // therefore begin 4 bytes past a 16-byte boundary.
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(s.c_str() - 4) % 16);
}

// One owner, plus a copy-constructed and an assigned one, gives 3; leaving the inner scope
// destroys two of them and brings the count back to 1.
TEST_F(ConstantStringTest, CopiesShareAndCountDownToRelease)
{
    ConstantString a("shared text", kMemString);
    {
        ConstantString b(a);
        ConstantString c;
        c = b;
        EXPECT_EQ(a.c_str(), b.c_str());
        EXPECT_EQ(a.c_str(), c.c_str());
        EXPECT_EQ(3u, a.get_ref_count());
    }
    EXPECT_EQ(1u, a.get_ref_count());
    a.create_empty();
    EXPECT_EQ(gLiteralEmpty, a.c_str());
}

// After cleanup the handle must still read as an empty string, so callers need no null check.
TEST_F(ConstantStringTest, CleanupLeavesNullButReadableString)
{
    ConstantString a("temporary text", kMemDefault);
    a.cleanup();
    EXPECT_STREQ("", a.c_str());
    EXPECT_TRUE(a.empty());
    a.cleanup(); // twice is harmless
}

TEST_F(ConstantStringTest, AssignFromOwnCharacters)
{
    ConstantString a("abcdef not common", kMemString);
    // The new characters have to be copied before the old block is released, or they would be read
    // from freed memory. Skipping 3 characters leaves "def not common".
    a.assign(a.c_str() + 3, kMemString); // the source is the block being released
    EXPECT_STREQ("def not common", a.c_str());
    EXPECT_EQ(1u, a.get_ref_count());
    a.assign(a.c_str(), kMemFile); // same pointer: unchanged
    EXPECT_STREQ("def not common", a.c_str());
    // Self-assignment must neither release the last reference nor count the same owner twice.
    a = a;
    EXPECT_EQ(1u, a.get_ref_count());
}

// The two heap strings have equal text but separate blocks and labels, so comparing pointers would
// call them different.
TEST_F(ConstantStringTest, EqualityAndOrderingCompareCharacters)
{
    ConstantString heap1("zeta text", kMemString);
    ConstantString heap2("zeta text", kMemFile);
    ConstantString common("Array", kMemString);
    EXPECT_NE(heap1.c_str(), heap2.c_str());
    EXPECT_TRUE(heap1 == heap2);
    EXPECT_TRUE(common == "Array");
    EXPECT_TRUE(common < heap1);
    EXPECT_FALSE(heap1 < heap2);

    std::map<ConstantString, int> byName;
    byName[heap1] = 1;
    // Compares equal to the key already present, so it overwrites that value and the map ends with
    // two entries.
    byName[heap2] = 2;
    byName[common] = 3;
    EXPECT_EQ(2u, byName.size());
    EXPECT_EQ("Array", std::string(byName.begin()->first.c_str()));
}

// 65535 sharers fill the 16-bit count; sharing once more would carry into the label bits and
// free the block under a wrong label later. The next copy gets its own block instead.
TEST_F(ConstantStringTest, CountNeverCarriesIntoLabel)
{
    ConstantString original("a string shared very widely", kMemFile);
    dynamic_array<ConstantString> copies;
    // Room for all copies is reserved first, so the array does not relocate handles while the
    // count is climbing.
    copies.reserve(70000);
    // Starting at 1 makes 65534 copies, which with the original gives 65535, the largest value 16
    // bits can hold.
    for (int i = 1; i < 65535; ++i)
        copies.emplace_back(original);
    EXPECT_EQ(65535u, original.get_ref_count());
    EXPECT_EQ(kMemFile, original.get_label());

    ConstantString extra(original);
    EXPECT_NE(original.c_str(), extra.c_str());
    EXPECT_STREQ(original.c_str(), extra.c_str());
    EXPECT_EQ(1u, extra.get_ref_count());
    EXPECT_EQ(kMemFile, extra.get_label());
    EXPECT_EQ(65535u, original.get_ref_count());
    EXPECT_EQ(kMemFile, original.get_label());

    // Releases 65534 owners; the extra handle has its own block, so just the original remains
    // counted here.
    copies.clear();
    EXPECT_EQ(1u, original.get_ref_count());
    EXPECT_EQ(kMemFile, original.get_label());
}

// Each round adds two owners and drops them again, 16000 increments and as many decrements over
// the four threads. A lost update would leave a final count other than 1 or free the block early.
TEST_F(ConstantStringTest, CopiesReleasedOnManyThreadsKeepCountExact)
{
    ConstantString original("shared across threads", kMemString);
    const int kThreads = 4;
    const int kRounds = 2000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&original]() {
            for (int i = 0; i < kRounds; ++i)
            {
                ConstantString a(original);
                ConstantString b;
                b = a;
            }
        });
    }
    // The threads use the original by reference, so they must have ended before the count is read
    // and before it is destroyed.
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(1u, original.get_ref_count());
}

// Uses no fixture, so the test itself creates no table; its result is the same whether or not an
// earlier test left one behind.
TEST(ConstantStringWithoutTable, BlockPointersAreStillShared)
{
    // Works before run-time initialisation too: a pointer into the block is recognised by its
    // address, so no table is needed.
    ConstantString s(gLiteral_Transform, kMemString);
    EXPECT_EQ(gLiteral_Transform, s.c_str());
}

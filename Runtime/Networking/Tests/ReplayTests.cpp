#include <gtest/gtest.h>

#include "Runtime/Networking/ZUVEReplay.h"

using namespace ZUVE;

TEST(NetworkingReplay, WrapAroundOrder)
{
    EXPECT_TRUE(ZuveGtrThen16(1, 65535));
    EXPECT_FALSE(ZuveGtrThen16(65535, 1));
    EXPECT_TRUE(ZuveGtrThen8(0, 200));
    EXPECT_FALSE(ZuveGtrThen8(200, 0));
    EXPECT_TRUE(ZuveGtrThen8(1, 255));
    EXPECT_FALSE(ZuveGtrThen8(5, 5));
    EXPECT_TRUE(ZuveGtrThen32(0, 0xFFFFFFFFu));
    EXPECT_TRUE(ZuveGtrThen32(0x7FFFFFFFu, 0));
    EXPECT_FALSE(ZuveGtrThen32(0x80000000u, 0));
}

TEST(NetworkingReplay, Filter)
{
    ReplayProtector filter;
    EXPECT_FALSE(filter.Check(500).replay); // not started
    filter.Start(65530, false); // started by a packet not yet checked
    struct Step
    {
        uint16_t id;
        bool replay;
        uint16_t lost;
    };
    const Step steps[] = {
        {65530, false, 0}, // the id that started the filter
        {65531, false, 0},
        {65531, true, 0},  // the newest again: a duplicate
        {65530, true, 0},  // the packet that started the filter, a second time
        {65530, true, 0},  // older, seen
        {2, false, 6},     // across the wrap: 65532..65535, 0, 1 lost
        {65535, false, 0}, // late, not seen
        {65535, true, 0},  // its second copy
        {static_cast<uint16_t>(2 - 40), false, 0}, // far older: not a replay
    };
    for (const Step& s : steps)
    {
        const ReplayProtector::Result r = filter.Check(s.id);
        EXPECT_EQ(s.replay, r.replay) << s.id;
        EXPECT_EQ(s.lost, r.lost) << s.id;
    }
}

TEST(NetworkingReplay, JumpPastTheWindow)
{
    ReplayProtector filter;
    filter.Start(100);
    const ReplayProtector::Result r = filter.Check(100 + 40);
    EXPECT_FALSE(r.replay);
    EXPECT_EQ(39, r.lost);
    EXPECT_EQ(140, filter.Newest());
    EXPECT_FALSE(filter.Check(139).replay); // only bit 0 is set after the jump
    EXPECT_TRUE(filter.Check(139).replay);
    // Exactly 32 ahead shifts every old flag out.
    filter.Start(0);
    EXPECT_EQ(31, filter.Check(32).lost);
    EXPECT_FALSE(filter.Check(1).replay);
    EXPECT_TRUE(filter.Check(1).replay);
}

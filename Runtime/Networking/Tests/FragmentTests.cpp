/*
 * Checks how a long message is cut into numbered fragments and put together again by
 * FragmentedMessageContext. Accept takes a group, an index, a count and a piece, and answers
 * Stored, Dropped or Complete; CopyOut then joins the pieces. Each piece passed in is given back
 * through the release callback, whether dropped, abandoned or copied out, and the Releases counter
 * follows that.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Networking/ZUVEFragments.h"

using namespace ZUVE;

namespace
{
// Counts releases so that every fragment is seen to be given back exactly once.
struct Releases
{
    int count = 0;
    // The user pointer given to the context comes back here as the counter, so the tests declare
    // their Releases before the context that holds its address.
    static void Release(void*, void* user) { ++static_cast<Releases*>(user)->count; }
};

FragmentPiece Piece(const std::vector<uint8_t>& bytes)
{
    FragmentPiece piece;
    // The piece only borrows the vector's bytes, so the vector has to outlive the context. Buffer
    // is the pointer that gets released and payload the bytes to copy; they coincide here because
    // no packet header comes first.
    piece.buffer = const_cast<uint8_t*>(bytes.data());
    piece.payload = bytes.data();
    piece.length = static_cast<uint16_t>(bytes.size());
    return piece;
}
} // namespace

TEST(NetworkingFragments, FragmentCounts)
{
    EXPECT_EQ(3, FragmentCountFor(1200, 500)); // 500, 500, 200
    EXPECT_EQ(128, FragmentCountFor(64000, 500));
    EXPECT_EQ(0, FragmentCountFor(64001, 500)); // 129 fragments are refused
    EXPECT_EQ(1, FragmentCountFor(500, 500));
    // A fragment size of 0 yields the refusal value 0 instead of a division by zero.
    EXPECT_EQ(0, FragmentCountFor(10, 0));
}

TEST(NetworkingFragments, OutgoingGroupsSkipZero)
{
    FragmentedMessageContext context(254, nullptr, nullptr);
    // Counting on from 254 gives 255, then wraps past 0 to 1. Zero is kept free because
    // GroupBeingAssembled uses it for "none".
    EXPECT_EQ(255, context.NextOutgoingGroup());
    EXPECT_EQ(1, context.NextOutgoingGroup());
}

TEST(NetworkingFragments, ReassemblesOutOfOrderAndDropsDuplicates)
{
    Releases releases;
    const std::vector<uint8_t> a(500, 'a'), b(500, 'b'), c(200, 'c');
    {
        FragmentedMessageContext context(1, &Releases::Release, &releases);
        EXPECT_EQ(FragmentedMessageContext::Result::Stored, context.Accept(7, 2, 3, Piece(c)));
        EXPECT_EQ(FragmentedMessageContext::Result::Stored, context.Accept(7, 0, 3, Piece(a)));
        EXPECT_EQ(FragmentedMessageContext::Result::Dropped, context.Accept(7, 0, 3, Piece(a)));
        EXPECT_EQ(1, releases.count);
        EXPECT_EQ(FragmentedMessageContext::Result::Complete, context.Accept(7, 1, 3, Piece(b)));
        ASSERT_EQ(1200u, context.CompleteLength());
        std::vector<uint8_t> small(1199);
        EXPECT_FALSE(context.CopyOut(small.data(), small.size())); // stays for the next read
        std::vector<uint8_t> out(1200);
        ASSERT_TRUE(context.CopyOut(out.data(), out.size()));
        EXPECT_EQ('a', out[0]);
        // Offset 500 is the first byte of fragment 1, which arrived last, so the order comes from
        // the index and not from arrival.
        EXPECT_EQ('b', out[500]);
        EXPECT_EQ('c', out[1199]);
        // One release for the duplicate and three for the pieces copied out; the check after the
        // scope shows that the destructor releases none of them again.
        EXPECT_EQ(4, releases.count);
        EXPECT_EQ(0, context.GroupBeingAssembled());
    }
    EXPECT_EQ(4, releases.count);
}

TEST(NetworkingFragments, NewerGroupAbandonsOlderAcrossTheWrap)
{
    Releases releases;
    const std::vector<uint8_t> bytes(10, 'x');
    FragmentedMessageContext context(1, &Releases::Release, &releases);
    EXPECT_EQ(FragmentedMessageContext::Result::Stored, context.Accept(255, 0, 2, Piece(bytes)));
    // Group numbers are compared across the 8-bit wrap, so 1 counts as newer than 255 although it
    // is the smaller number.
    EXPECT_EQ(FragmentedMessageContext::Result::Stored, context.Accept(1, 0, 2, Piece(bytes)));
    EXPECT_EQ(1, releases.count); // group 255 abandoned
    EXPECT_EQ(1, context.GroupBeingAssembled());
    EXPECT_EQ(FragmentedMessageContext::Result::Dropped, context.Accept(255, 1, 2, Piece(bytes))); // older
    EXPECT_EQ(2, releases.count);
    EXPECT_EQ(FragmentedMessageContext::Result::Complete, context.Accept(1, 1, 2, Piece(bytes)));
}

TEST(NetworkingFragments, FieldsThatDoNotFitAreDropped)
{
    Releases releases;
    const std::vector<uint8_t> bytes(4, 'x');
    FragmentedMessageContext context(1, &Releases::Release, &releases);
    struct Case
    {
        uint8_t group, index, count;
    };
    const Case bad[] = {
        {3, 5, 5},     // index at its count
        {3, 200, 129}, // count above 128
        {3, 0, 0},     // count of 0
        {0, 0, 1},     // group 0 is never sent
    };
    for (const Case& c : bad)
        EXPECT_EQ(FragmentedMessageContext::Result::Dropped, context.Accept(c.group, c.index, c.count, Piece(bytes)));
    EXPECT_EQ(4, releases.count);
    // A count changing within a group.
    EXPECT_EQ(FragmentedMessageContext::Result::Stored, context.Accept(4, 0, 3, Piece(bytes)));
    EXPECT_EQ(FragmentedMessageContext::Result::Dropped, context.Accept(4, 100, 128, Piece(bytes)));
    // Index 1 would fit both counts, so this piece is refused purely because its count of 2
    // contradicts the 3 that the group started with.
    EXPECT_EQ(FragmentedMessageContext::Result::Dropped, context.Accept(4, 1, 2, Piece(bytes)));
    EXPECT_EQ(6, releases.count);
    // The refused pieces left the group intact, so it still takes its second fragment.
    EXPECT_EQ(FragmentedMessageContext::Result::Stored, context.Accept(4, 1, 3, Piece(bytes)));
}

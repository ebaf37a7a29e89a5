#include <gtest/gtest.h>

#include "External/PeerNetwork/BitStream.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Network/NetworkViewIDAllocator.h"

using PeerNetwork::BitStream;

namespace
{
NetworkViewID Scene(std::uint32_t id, std::uint32_t prefix)
{
    NetworkViewID v;
    v.SetSceneID(id);
    v.ReplaceLevelPrefix(prefix);
    return v;
}
NetworkViewID Allocated(std::uint32_t id)
{
    NetworkViewID v;
    v.SetAllocatedID(id);
    return v;
}
} // namespace

TEST(NetworkViewID, CompactFormSizesAndRoundTrip)
{
    struct Case
    {
        NetworkViewID id;
        std::size_t bits;
    };
    const Case cases[] = {
        {Scene(5, 3), 16},         {Scene(5, 16), 32},         {Scene(1024, 0), 32},
        {Scene(1023, 15), 16},     {Scene(16383, 32767), 32},  {Allocated(16383), 16},
        {Allocated(16384), 32},    {Allocated((1u << 29) - 1), 32}, {Allocated(1u << 29), 0},
        {Scene(16384, 0), 0},      {Scene(0, 32768), 0},
    };
    for (const Case& c : cases)
    {
        BitStream s;
        c.id.Write(s);
        EXPECT_EQ(s.GetNumberOfBitsUsed(), c.bits) << c.id.ToString();
        if (c.bits == 0)
            continue;
        s.Write(std::uint8_t{0xA5}); // what follows is read exactly where the id ends
        NetworkViewID back;
        ASSERT_TRUE(back.Read(s));
        EXPECT_EQ(back, c.id) << c.id.ToString();
        std::uint8_t tail = 0;
        ASSERT_TRUE(s.Read(tail));
        EXPECT_EQ(tail, 0xA5);
    }
}

TEST(NetworkViewID, ShortOrReservedStreams)
{
    BitStream fifteen;
    fifteen.WriteBits(0x7FFF, 15);
    NetworkViewID id = Allocated(9);
    EXPECT_FALSE(id.Read(fifteen));
    EXPECT_EQ(id, NetworkViewID::Unassigned());

    // A 32-bit form cut after its first 16 bits.
    BitStream wide;
    Allocated(20000).Write(wide);
    const std::uint8_t* data = wide.GetData();
    BitStream cut(data, 2);
    EXPECT_FALSE(id.Read(cut));
    EXPECT_EQ(id, NetworkViewID::Unassigned());

    // The reserved 64-bit form reads only its type bit.
    BitStream reserved;
    reserved.WriteBits(0b110, 3);
    reserved.WriteBits(0, 61);
    ASSERT_TRUE(id.Read(reserved));
    EXPECT_EQ(id, (NetworkViewID{0, 0, 1}));
    EXPECT_EQ(reserved.GetReadOffset(), 3u);
}

TEST(NetworkViewID, TextAndComparison)
{
    EXPECT_EQ(Scene(7, 2).ToString(), "SceneID: 7 Level Prefix: 2");
    EXPECT_EQ(Allocated(51).ToString(), "AllocatedID: 51");
    EXPECT_NE(Scene(7, 2), Scene(7, 3));
    EXPECT_NE(Scene(7, 0), Allocated(7));
    EXPECT_EQ(Scene(7, 2), (NetworkViewID{2, 7, 1}));
}

TEST(NetworkViewIDAllocator, ServerBatchesSkipZeroAndRunInOrder)
{
    NetworkViewIDAllocator server;
    server.Clear(50, 100, 0, -1);
    EXPECT_EQ(server.AllocateViewID(), NetworkViewID::Unassigned());
    EXPECT_EQ(server.AllocateBatch(0), 0u);
    EXPECT_EQ(server.AllocateBatch(0), 1u);
    server.FeedAvailableBatchOnServer(0);
    server.FeedAvailableBatchOnServer(1);
    for (std::uint32_t expected = 1; expected < 100; ++expected)
        ASSERT_EQ(server.AllocateViewID(), Allocated(expected));
    EXPECT_EQ(server.AllocateViewID(), NetworkViewID::Unassigned());
}

// Batches end where their IDs would pass the largest one a view can be sent with: the batch
// that would is neither handed out nor taken, and its owner is not recorded.
TEST(NetworkViewIDAllocator, BatchesEndAtTheLargestSendableID)
{
    NetworkViewIDAllocator server;
    server.Clear(1 << 27, 100, 0, -1);
    for (std::uint32_t batch = 0; batch < 4; ++batch)
        ASSERT_EQ(server.AllocateBatch(2), batch);
    EXPECT_EQ(server.AllocateBatch(2), NetworkViewIDAllocator::kNoBatch);
    EXPECT_EQ(server.CountBatchesOwnedBy(2), 4);
    server.FeedAvailableBatchOnServer(NetworkViewIDAllocator::kNoBatch);
    server.FeedAvailableBatchOnServer(4);
    EXPECT_EQ(server.AllocateViewID(), NetworkViewID::Unassigned());
    server.FeedAvailableBatchOnServer(3);
    EXPECT_EQ(server.AllocateViewID(), Allocated(3u << 27));

    NetworkViewIDAllocator client;
    client.Clear(50, 100, 0, 3);
    client.FeedAvailableBatchOnClient(NetworkViewIDAllocator::kNoBatch);
    EXPECT_EQ(client.AllocateViewID(), NetworkViewID::Unassigned());
    const std::uint32_t last = NetworkViewID::kMaxAllocatedID / 50 - 1;
    EXPECT_TRUE(client.BatchFits(last));
    EXPECT_FALSE(client.BatchFits(last + 1));
}

TEST(NetworkViewIDAllocator, RequestCount)
{
    NetworkViewIDAllocator client;
    client.Clear(50, 100, 0, 3);
    EXPECT_EQ(client.ShouldRequestMoreBatches(), 2);
    client.FeedAvailableBatchOnClient(4);
    for (int i = 0; i < 20; ++i)
        client.AllocateViewID();
    client.AddOutstandingRequests(1); // 30 free plus one batch on its way: 80
    EXPECT_EQ(client.ShouldRequestMoreBatches(), 1);
    client.AddOutstandingRequests(1);
    EXPECT_EQ(client.ShouldRequestMoreBatches(), 0);
    client.Clear(50, 100, 0, 3);
    EXPECT_EQ(client.GetOutstandingRequests(), 0);
}

TEST(NetworkViewIDAllocator, Owners)
{
    NetworkViewIDAllocator server;
    server.AllocateBatch(0);
    server.AllocateBatch(7);
    EXPECT_EQ(server.FindOwner(Allocated(60)), 7);
    EXPECT_EQ(server.FindOwner(Allocated(10)), 0);
    EXPECT_EQ(server.FindOwner(Allocated(150)), -1);
    EXPECT_EQ(server.FindOwner(Scene(150, 1)), 0);

    NetworkViewIDAllocator client;
    client.Clear(50, 100, 0, 5);
    client.FeedAvailableBatchOnClient(2);
    EXPECT_EQ(client.FindOwner(Allocated(120)), 5);
    EXPECT_EQ(client.FindOwner(Allocated(60)), 0);
    EXPECT_EQ(client.FindOwner(Scene(120, 0)), 0);
}

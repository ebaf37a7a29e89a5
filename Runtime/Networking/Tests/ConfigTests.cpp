/*
 * Pins down how connection settings behave from the calls that fill them in to the working copies
 * made from them. A ZUVEConnectionConfig is filled through AddChannel, SetAcks, SetPacketSize and
 * its profile, then copied into a ZUVE::ConnectionConfig that carries the derived checksum,
 * channel count and longest timeout. ZUVEHostTopology joins a default configuration with special
 * ones, and ZUVE::HostTopology reduces them to totals that CheckTopology holds against the global
 * limits. Refused input shows in return values and in the log, so a ScopedLogCapture is set up
 * before the call expected to complain.
 */
#include <gtest/gtest.h>

#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Networking/ZUVEConfig.h"
#include "Runtime/Utilities/CRC.h"

TEST(NetworkingConfig, QosTable)
{
    struct Row
    {
        uint8_t qos, flags, header;
    };
    // Each row's first number is also its position, so 0 to 8 are the known types and 9, tried
    // after the loop, is the first value past them.
    const Row rows[] = {{0, 0x00, 3}, {1, 0x02, 6}, {2, 0x08, 4}, {3, 0x01, 5}, {4, 0x03, 8},
                        {5, 0x09, 6}, {6, 0x04, 4}, {7, 0x05, 6}, {8, 0x11, 5}};
    for (const Row& row : rows)
    {
        EXPECT_EQ(row.flags, ZUVE::convert_qos(row.qos).flags) << int(row.qos);
        EXPECT_EQ(row.header, ZUVE::convert_qos(row.qos).headerSize) << int(row.qos);
    }
    ScopedLogCapture capture;
    // An unknown type falls back to the values of type 0, flags 0x00 and 3 header bytes, and is
    // logged instead of failing.
    EXPECT_EQ(0, ZUVE::convert_qos(9).flags);
    EXPECT_EQ(3, ZUVE::convert_qos(9).headerSize);
    EXPECT_TRUE(capture.Contains("Error: wrong qos type: {9} Unreliable will use instead"));
}

TEST(NetworkingConfig, AckTypeFollowsReliableChannels)
{
    struct Case
    {
        bool longAcks;
        std::vector<uint8_t> channels;
        uint32_t ackType;
    };
    const Case cases[] = {
        {false, {kQosUnreliable, kQosStateUpdateType, kQosUnreliableSequenced}, 0},
        {true, {kQosUnreliable}, 0},
        {false, {kQosUnreliable, kQosReliableType}, 1},
        {true, {kQosUnreliable, kQosReliableType}, 2},
        {true, {kQosAllCostDelivery}, 2},
    };
    for (const Case& c : cases)
    {
        ZUVEConnectionConfig config;
        // Acknowledgement length is set before the channels here, so AddChannel has to derive the
        // type; the lines after the loop try the opposite order. Without a reliable channel the
        // type stays 0 even when long acknowledgements were asked for.
        config.SetAcks(c.longAcks);
        for (uint8_t qos : c.channels)
            config.AddChannel(qos);
        EXPECT_EQ(c.ackType, config.Profile.AckType);
    }
    // Long acknowledgements asked for after a reliable channel raise the type; never lower it.
    ZUVEConnectionConfig config;
    config.AddChannel(kQosReliableType);
    EXPECT_EQ(1u, config.Profile.AckType);
    config.SetAcks(true);
    EXPECT_EQ(2u, config.Profile.AckType);
    config.SetAcks(false);
    EXPECT_EQ(2u, config.Profile.AckType);
}

TEST(NetworkingConfig, ChannelLimitAndLookup)
{
    ScopedLogCapture capture;
    ZUVEConnectionConfig config;
    for (int i = 0; i < 254; ++i)
        config.AddChannel(kQosUnreliable);
    EXPECT_EQ(254, config.AddChannel(kQosReliableType)); // the 255th is still accepted
    // A refused add returns 0, which is also the index of the first channel, so the return value
    // alone does not reveal the failure; the count stuck at 255 and the log line do.
    EXPECT_EQ(0, config.AddChannel(kQosReliableType));
    EXPECT_EQ(255, config.ChannelCount());
    EXPECT_TRUE(capture.Contains("exceeded channel limit, maximum allowed channels is 255"));
    EXPECT_EQ(kQosReliableType, config.GetChannel(254));
    EXPECT_EQ(0, config.GetChannel(255));
    EXPECT_TRUE(capture.Contains("Channel num out of range max channel {254} requested channel {255}"));
}

TEST(NetworkingConfig, PacketSizeBelowHeaderKeepsOldSize)
{
    ScopedLogCapture capture;
    ZUVEConnectionConfig config;
    // The refused 27 leaves the default of 1500 in place instead of being raised to the minimum;
    // 28 itself is accepted.
    EXPECT_FALSE(config.SetPacketSize(27));
    EXPECT_EQ(1500, config.Profile.PacketSize);
    EXPECT_TRUE(capture.Contains("Packet size {27} is too small, min MTU {28}"));
    EXPECT_TRUE(config.SetPacketSize(28));
    EXPECT_EQ(28, config.Profile.PacketSize);
}

TEST(NetworkingConfig, ChecksumMatchesHandBuiltBytes)
{
    ZUVEConnectionConfig config;
    config.AddChannel(kQosReliableType);
    config.AddChannel(kQosUnreliable);
    const ZUVE::ConnectionConfig working(config);
    // Numbers are laid out high byte first, so 0x05, 0xDC is 5 * 256 + 220 = 1500, and channels
    // take one byte each in the order they were added. Moving or resizing a hashed field changes
    // the checksum and this table with it.
    const uint8_t bytes[] = {
        3, 0,                   // channels
        0x05, 0xDC, 0x01, 0xF4, // 1500, 500
        0, 0, 0x04, 0xB0,       // 1200
        0, 0, 0x07, 0xD0,       // 2000
        0, 0, 0x07, 0xD0,       // 2000
        0, 0, 0, 10,            // 10
        0, 0, 0x01, 0xF4,       // 500
        0, 0, 0, 100,           // 100
        0, 0, 0x13, 0x88,       // 5000
        0, 0, 0x13, 0x88,       // 5000
        0, 0, 0, 20,            // 20
        1, 0, 0,                // AckType, IsAcksLong, platform protocols
    };
    // The stored checksum is the CRC with its four bytes reversed, so the CRC is swapped before
    // comparing.
    EXPECT_EQ(__builtin_bswap32(ComputeCRC32(bytes, sizeof(bytes))), working.ConfigChecksum);
    EXPECT_EQ(2u, working.ChannelCount);
    EXPECT_EQ(10u + 5000u, working.MaxTimeout);
}

TEST(NetworkingConfig, ChecksumEqualityCases)
{
    // Each call starts from a fresh configuration and runs the change after both channels are in,
    // so the case that swaps Channels[0] and Channels[1] has two entries to exchange.
    auto checksum = [](auto change) {
        ZUVEConnectionConfig config;
        config.AddChannel(kQosReliableType);
        config.AddChannel(kQosUnreliable);
        change(config);
        return ZUVE::ConnectionConfig(config).ConfigChecksum;
    };
    const uint32_t base = checksum([](ZUVEConnectionConfig&) {});
    // These three settings stay outside the checksum, so configurations differing in them still
    // match. The ping timeout, channel order and acknowledgement length below must agree.
    EXPECT_EQ(base, checksum([](ZUVEConnectionConfig& c) { c.Profile.AckDelay = 99; }));
    EXPECT_EQ(base, checksum([](ZUVEConnectionConfig& c) { c.Profile.NetworkDropThreshold = 1; }));
    EXPECT_EQ(base, checksum([](ZUVEConnectionConfig& c) { c.Profile.MaxSentMessageQueueSize = 7; }));
    EXPECT_NE(base, checksum([](ZUVEConnectionConfig& c) { c.Profile.ReducedPingTimeout = 101; }));
    EXPECT_NE(base, checksum([](ZUVEConnectionConfig& c) { std::swap(c.Channels[0], c.Channels[1]); }));
    EXPECT_NE(base, checksum([](ZUVEConnectionConfig& c) { c.SetAcks(true); }));
}

TEST(NetworkingConfig, ZeroMinUpdateTimeoutBecomesTenOnCopy)
{
    ScopedLogCapture capture;
    ZUVEConnectionConfig config;
    config.Profile.MinUpdateTimeout = 0;
    const ZUVE::ConnectionConfig working(config);
    EXPECT_EQ(10u, working.Profile.MinUpdateTimeout);
    EXPECT_TRUE(capture.Contains("MinUpdateTimeout should be >0. Default value 10ms will be used instead."));
}

TEST(NetworkingConfig, TopologyTotals)
{
    ZUVEConnectionConfig defaults;
    defaults.AddChannel(kQosReliableType);
    defaults.AddChannel(kQosUnreliable);
    defaults.Profile.MinUpdateTimeout = 30;
    ZUVEHostTopology topology(defaults, 4);
    ZUVEConnectionConfig special;
    special.AddChannel(kQosUnreliable);
    special.Profile.PacketSize = 1800;
    special.Profile.MinUpdateTimeout = 15;
    special.Profile.DisconnectTimeout = 9000;
    EXPECT_EQ(1, topology.AddSpecialConnectionConfig(special));
    EXPECT_EQ(2, topology.AddSpecialConnectionConfig(special));

    const ZUVE::HostTopology working(topology);
    EXPECT_EQ(2, working.SpecialConfigCount);
    // Four default and two special connections plus one extra slot make 7. For channels, the
    // two-channel default configuration counts 4 + 1 times and each special one adds its single
    // channel: 10 + 1 + 1 = 12.
    EXPECT_EQ(4 + 2 + 1, working.ConnectionSlotCount);
    EXPECT_EQ((4u + 1u) * 2u + 1u + 1u, working.ChannelSlotCount);
    // The smallest update timeout of all configurations wins (30 against 15), while for packet
    // size the largest does (1500 against 1800).
    EXPECT_EQ(15, working.MinUpdateTimeoutAll);
    EXPECT_EQ(1800, working.MaxPacketSizeAll);
    EXPECT_EQ(15u + 9000u, working.MaxTimeout);
    EXPECT_EQ(1024, working.ReceivedMessagePoolSize);

    ZUVE::GlobalConfig global;
    EXPECT_EQ(2000, global.MaxPacketSize);
    EXPECT_EQ(10u, global.ThreadAwakeTimeout);
    EXPECT_TRUE(ZUVE::CheckTopology(working, global));
    // One byte less than the largest packet size, 1800, is enough for refusal.
    global.MaxPacketSize = 1799;
    ScopedLogCapture capture;
    EXPECT_FALSE(ZUVE::CheckTopology(working, global));
    EXPECT_TRUE(capture.Contains("exceeds the maximum packet size {1799}"));
}

TEST(NetworkingConfig, NativeDefaults)
{
    const ZUVEConnectionProfile p;
    EXPECT_EQ(1500, p.PacketSize);
    EXPECT_EQ(500, p.FragmentSize);
    EXPECT_EQ(5000u, p.RelayRegisterInterval);
    EXPECT_EQ(5000u, p.RelayKeepAliveInterval);
    EXPECT_EQ(1024, p.MaxSentMessageQueueSize);
    const ZUVEHostTopology t;
    EXPECT_EQ(1024, t.SentMessagePoolSize);
    EXPECT_FLOAT_EQ(0.75f, t.MessagePoolSizeGrowthFactor);
}

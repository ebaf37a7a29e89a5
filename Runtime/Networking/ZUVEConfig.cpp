/*
 * Builds connection and host settings and turns them into the form the networking code runs on.
 * Callers fill a ZUVEConnectionConfig and a ZUVEHostTopology, which ConnectionConfig and
 * HostTopology then copy while working out the checksum, timeouts and slot counts. Those derived
 * values are computed once, in the constructors, so later changes to the source settings don't
 * reach them. CheckTopology comes last, as it needs the finished HostTopology. Bad values are
 * reported through ErrorString and then replaced or refused, without exceptions.
 */
#include "Runtime/Networking/ZUVEConfig.h"

#include <algorithm>
#include <cstdio>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Networking/ZUVEWire.h"
#include "Runtime/Utilities/CRC.h"

namespace
{
// Formats with one placeholder may leave out b: printf-style functions ignore surplus arguments.
// Text beyond the 256-byte buffer is cut off.
void LogError(const char* format, int a, int b = 0)
{
    char text[256];
    std::snprintf(text, sizeof(text), format, a, b);
    ErrorString(text);
}

bool HasReliableChannel(const std::vector<uint8_t>& channels)
{
    for (uint8_t qos : channels)
        if (ZUVE::convert_qos(qos).flags & kQosReliable)
            return true;
    return false;
}
} // namespace

ZUVEConnectionConfig::ZUVEConnectionConfig(const ZUVEConnectionConfig& other)
    : Profile(ZUVE::CopyProfile(other.Profile)), Channels(other.Channels)
{
    // Runs after the channels are copied, because SetAcks looks through them for a reliable one.
    SetAcks(Profile.IsAcksLong != 0);
}

ZUVEConnectionConfig& ZUVEConnectionConfig::operator=(const ZUVEConnectionConfig& other)
{
    if (this != &other)
    {
        Profile = ZUVE::CopyProfile(other.Profile);
        Channels = other.Channels;
        SetAcks(Profile.IsAcksLong != 0);
    }
    return *this;
}

// A refused size leaves the old one in place. The upper bound is checked later, in CheckTopology,
// against the global maximum.
bool ZUVEConnectionConfig::SetPacketSize(uint16_t size)
{
    if (size < kZuveMaxHeaderSize)
    {
        LogError("Packet size {%d} is too small, min MTU {%d}", size, kZuveMaxHeaderSize);
        return false;
    }
    Profile.PacketSize = size;
    return true;
}

void ZUVEConnectionConfig::SetAcks(bool isLong)
{
    Profile.IsAcksLong = isLong ? 1 : 0;
    // Long acknowledgements alone don't change AckType; a reliable channel is needed too. If one
    // is added later, AddChannel makes the same choice.
    if (isLong && HasReliableChannel(Channels))
        Profile.AckType = 2;
}

uint8_t ZUVEConnectionConfig::AddChannel(uint8_t qos)
{
    // The cap keeps ids within 0 to 254, so none equals kNotificationChannel (255), and lets the
    // count fit the uint8_t in ConnectionConfig.
    if (Channels.size() >= 255)
    {
        ErrorString("exceeded channel limit, maximum allowed channels is 255");
        // 0 is also the id of the first channel, so the return value alone doesn't reveal a
        // failure.
        return 0;
    }
    Channels.push_back(qos);
    if (ZUVE::convert_qos(qos).flags & kQosReliable)
        Profile.AckType = Profile.IsAcksLong ? 2 : 1;
    return static_cast<uint8_t>(Channels.size() - 1);
}

// An id out of range logs an error and yields 0, which is a valid qos value as well.
uint8_t ZUVEConnectionConfig::GetChannel(uint8_t id) const
{
    if (id < Channels.size())
        return Channels[id];
    LogError("Channel num out of range max channel {%d} requested channel {%d}", static_cast<int>(Channels.size()) - 1,
             id);
    return 0;
}

ZUVEHostTopology::ZUVEHostTopology(const ZUVEConnectionConfig& defaultConfig, uint16_t maxDefaultConnections)
    : MaxDefaultConnections(maxDefaultConnections), DefaultConfig(defaultConfig)
{
}

uint16_t ZUVEHostTopology::AddSpecialConnectionConfig(const ZUVEConnectionConfig& config)
{
    if (SpecialConfigs.size() >= 65535)
    {
        ErrorString("exceeded special config limit, maximum allowed channels is 65535");
        return 0;
    }
    SpecialConfigs.push_back(config);
    // The size after the push is returned, so ids start at 1 and 0 is left for failure. The first
    // config added gets 1 and sits at index 0.
    return static_cast<uint16_t>(SpecialConfigs.size());
}

namespace ZUVE
{
QosInfo convert_qos(uint8_t qos)
{
    // Indexed by the qos number, so the order of the entries matters. Each holds the flags and the
    // message header size: entry 0 has no flags and a 3-byte header.
    static const QosInfo kTable[kQosTypeCount] = {
        {0x00, 3}, {0x02, 6}, {0x08, 4}, {0x01, 5}, {0x03, 8}, {0x09, 6}, {0x04, 4}, {0x05, 6}, {0x11, 5},
    };
    if (qos >= kQosTypeCount)
    {
        LogError("Error: wrong qos type: {%d} Unreliable will use instead", qos);
        return kTable[0];
    }
    return kTable[qos];
}

// Only the copy gets the 10 ms default. The source keeps its 0, so each further copy of it logs
// the error again.
ZUVEConnectionProfile CopyProfile(const ZUVEConnectionProfile& profile)
{
    ZUVEConnectionProfile copy = profile;
    if (copy.MinUpdateTimeout == 0)
    {
        ErrorString("MinUpdateTimeout should be >0. Default value 10ms will be used instead.");
        copy.MinUpdateTimeout = 10;
    }
    return copy;
}

// Both peers must feed the same bytes in the same order to get equal checksums. Fields are written
// one by one, high byte first, so struct padding and the machine's byte order play no part: a
// PacketSize of 1500 becomes 05 DC. The channels come first, in their order, so swapping two
// different ones changes the input. The total is count + 4 + 36 + 3 bytes, or 45 for two channels.
uint32_t ComputeConfigChecksum(const ZUVEConnectionProfile& p, const uint8_t* channels, size_t count)
{
    std::vector<uint8_t> bytes(channels, channels + count);
    auto put16 = [&](uint16_t v) {
        bytes.push_back(static_cast<uint8_t>(v >> 8));
        bytes.push_back(static_cast<uint8_t>(v));
    };
    auto put32 = [&](uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<uint8_t>(v >> shift));
    };
    put16(p.PacketSize);
    put16(p.FragmentSize);
    for (uint32_t v : {p.ResendTimeout, p.DisconnectTimeout, p.ConnectTimeout, p.MinUpdateTimeout, p.PingTimeout,
                       p.ReducedPingTimeout, p.RelayRegisterInterval, p.RelayKeepAliveInterval, p.AllCostTimeout})
        put32(v);
    bytes.push_back(static_cast<uint8_t>(p.AckType));
    bytes.push_back(p.IsAcksLong);
    bytes.push_back(p.UsePlatformSpecificProtocols);
    // The swap turns 0x11223344 into 0x44332211. The connect request writes the checksum high byte
    // first, so the CRC's low byte travels first.
    return __builtin_bswap32(ComputeCRC32(bytes.data(), bytes.size()));
}

uint32_t ComputeMaxTimeout(const ZUVEConnectionProfile& p)
{
    const uint32_t largest = std::max({p.ResendTimeout, p.ConnectTimeout, p.PingTimeout, p.ReducedPingTimeout,
                                       p.RelayRegisterInterval, p.RelayKeepAliveInterval, p.AllCostTimeout,
                                       p.DisconnectTimeout});
    // One update interval is added to the longest timeout: 10 ms and 2000 ms give 2010.
    return p.MinUpdateTimeout + largest;
}

ConnectionConfig::ConnectionConfig(const ZUVEConnectionConfig& source)
    : Profile(CopyProfile(source.Profile)), Channels(source.Channels),
      ChannelCount(static_cast<uint8_t>(source.Channels.size()))
{
    // Uses this object's Profile, not the source's, so a MinUpdateTimeout corrected by CopyProfile
    // is what gets hashed.
    ConfigChecksum = ComputeConfigChecksum(Profile, Channels.data(), Channels.size());
    MaxTimeout = ComputeMaxTimeout(Profile);
}

HostTopology::HostTopology(const ZUVEHostTopology& source)
    : MaxDefaultConnections(source.MaxDefaultConnections), ReceivedMessagePoolSize(source.ReceivedMessagePoolSize),
      SentMessagePoolSize(source.SentMessagePoolSize), MessagePoolSizeGrowthFactor(source.MessagePoolSizeGrowthFactor),
      DefaultConfig(source.DefaultConfig), SpecialConfigCount(static_cast<uint16_t>(source.SpecialConfigs.size()))
{
    SpecialConfigs.reserve(source.SpecialConfigs.size());
    for (const ZUVEConnectionConfig& special : source.SpecialConfigs)
        SpecialConfigs.emplace_back(special);

    uint32_t minUpdate = DefaultConfig.Profile.MinUpdateTimeout;
    MaxTimeout = DefaultConfig.MaxTimeout;
    MaxPacketSizeAll = DefaultConfig.Profile.PacketSize;
    // The default config counts one connection more than its maximum, as ConnectionSlotCount does
    // below. With 10 default connections of 3 channels and one special of 2, this comes to 11 * 3
    // + 2 = 35 channel slots and 10 + 1 + 1 = 12 connection slots.
    ChannelSlotCount = (static_cast<uint32_t>(MaxDefaultConnections) + 1) * DefaultConfig.ChannelCount;
    for (const ConnectionConfig& special : SpecialConfigs)
    {
        minUpdate = std::min(minUpdate, special.Profile.MinUpdateTimeout);
        MaxTimeout = std::max(MaxTimeout, special.MaxTimeout);
        MaxPacketSizeAll = std::max(MaxPacketSizeAll, special.Profile.PacketSize);
        ChannelSlotCount += special.ChannelCount;
    }
    MinUpdateTimeoutAll = static_cast<uint16_t>(minUpdate);
    ConnectionSlotCount = static_cast<uint16_t>(MaxDefaultConnections + SpecialConfigCount + 1);
}

namespace
{
// A fragment that can never fit a packet (relayed, with the longest acknowledgement field) would
// wait in the send queue for ever while every send reported success.
bool FragmentsFit(const ConnectionConfig& config)
{
    const ZUVEConnectionProfile& p = config.Profile;
    const size_t relayPrefix = 4;
    for (uint8_t qos : config.Channels)
    {
        const QosInfo info = convert_qos(qos);
        if ((info.flags & kQosFragmented) == 0)
            continue;
        // Adds up the largest packet a single fragment can need, relay prefix included even if no
        // relay is used. With AckType 2 and an 8-byte message header, a fragment of 1472 bytes
        // gives 16 + 4 + 8 + 1472 = 1500 and just fits a packet size of 1500; 1473 is refused.
        if (DataHeaderSize(p.AckType) + relayPrefix + info.headerSize + p.FragmentSize > p.PacketSize)
        {
            LogError("Fragment size {%d} does not fit the packet size {%d}", p.FragmentSize, p.PacketSize);
            return false;
        }
    }
    return true;
}
} // namespace

// Stops at the first problem, so one call logs at most one error of its own. MaxPacketSizeAll
// already covers the special configs, but fragment sizes have to be checked config by config.
bool CheckTopology(const HostTopology& topology, const GlobalConfig& global)
{
    if (topology.MaxPacketSizeAll > global.MaxPacketSize)
    {
        LogError("Packet size {%d} of the host topology exceeds the maximum packet size {%d}",
                 topology.MaxPacketSizeAll, global.MaxPacketSize);
        return false;
    }
    if (!FragmentsFit(topology.DefaultConfig))
        return false;
    for (const ConnectionConfig& special : topology.SpecialConfigs)
        if (!FragmentsFit(special))
            return false;
    return true;
}
} // namespace ZUVE

#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Configuration of the UDP transport. The script wrappers fill in the plain records
// (`ZUVEConnectionConfig`, `ZUVEHostTopology`, `ZUVEGlobalProfile`); the transport builds its
// working copies (`ZUVE::...`) from them, which add the values both peers compare on connect.

enum QosFlags : uint8_t
{
    kQosReliable = 0x01,
    kQosFragmented = 0x02,
    kQosStateUpdate = 0x04,
    kQosSequenced = 0x08,
    kQosAllCost = 0x10,
};

enum QosType : uint8_t
{
    kQosUnreliable = 0,
    kQosUnreliableFragmented = 1,
    kQosUnreliableSequenced = 2,
    kQosReliableType = 3,
    kQosReliableFragmented = 4,
    kQosReliableSequenced = 5,
    kQosStateUpdateType = 6,
    kQosReliableStateUpdate = 7,
    kQosAllCostDelivery = 8,
    kQosTypeCount = 9,
};

// The smallest packet the transport accepts: its largest packet header.
constexpr uint16_t kZuveMaxHeaderSize = 28;

struct ZUVEConnectionProfile
{
    uint16_t PacketSize = 1500;
    uint16_t FragmentSize = 500;
    uint32_t ResendTimeout = 1200;
    uint32_t DisconnectTimeout = 2000;
    uint32_t ConnectTimeout = 2000;
    uint32_t MinUpdateTimeout = 10;
    uint32_t PingTimeout = 500;
    uint32_t ReducedPingTimeout = 100;
    uint32_t RelayRegisterInterval = 5000;
    uint32_t RelayKeepAliveInterval = 5000;
    uint32_t AllCostTimeout = 20;
    uint32_t AckType = 0; // 0 no reliable channel, 1 short acknowledgements, 2 long ones
    uint8_t IsAcksLong = 0;
    uint8_t UsePlatformSpecificProtocols = 0;
    uint8_t NetworkDropThreshold = 5;
    uint8_t OverflowDropThreshold = 5;
    uint8_t MaxConnectionAttempt = 10;
    uint32_t AckDelay = 33;
    uint16_t MaxCombinedReliableMessageSize = 100;
    uint16_t MaxCombinedReliableMessageCount = 10;
    uint16_t MaxSentMessageQueueSize = 1024;
};

struct ZUVEConnectionConfig
{
    ZUVEConnectionProfile Profile;
    std::vector<uint8_t> Channels; // QoS byte per channel; channel id = position

    ZUVEConnectionConfig() = default;
    ZUVEConnectionConfig(const ZUVEConnectionConfig& other);
    ZUVEConnectionConfig& operator=(const ZUVEConnectionConfig& other);

    // False (logged) when the size is below the largest packet header; the old size stays.
    bool SetPacketSize(uint16_t size);
    void SetAcks(bool isLong);
    // The new channel's id; 0 (logged, nothing added) once 255 channels exist.
    uint8_t AddChannel(uint8_t qos);
    // The channel's QoS byte; 0 (logged) for an id past the last channel.
    uint8_t GetChannel(uint8_t id) const;
    uint8_t ChannelCount() const { return static_cast<uint8_t>(Channels.size()); }
};

struct ZUVEGlobalProfile
{
    uint32_t ThreadAwakeTimeout = 10;
    uint8_t ReactorModel = 0;
    uint16_t ReactorMaximumReceivedMessages = 1024;
    uint16_t ReactorMaximumSentMessages = 1024;
    uint16_t MaxPacketSize = 2000;
};

struct ZUVEHostTopology
{
    uint16_t MaxDefaultConnections = 0;
    uint16_t ReceivedMessagePoolSize = 1024;
    uint16_t SentMessagePoolSize = 1024;
    float MessagePoolSizeGrowthFactor = 0.75f;
    ZUVEConnectionConfig DefaultConfig;
    std::vector<ZUVEConnectionConfig> SpecialConfigs;

    ZUVEHostTopology() = default;
    ZUVEHostTopology(const ZUVEConnectionConfig& defaultConfig, uint16_t maxDefaultConnections);
    // The new configuration's id (from 1); 0 (logged, nothing added) at 65535 configurations.
    uint16_t AddSpecialConnectionConfig(const ZUVEConnectionConfig& config);
};

struct ZUVEConnectionSimulatorConfig
{
    int32_t SimulatorParam1 = 0;
    int32_t SimulatorParam2 = 0;
    int32_t SimulatorParam3 = 0;
    int32_t SimulatorParam4 = 0;
    float SimulatorFactor = 0.0f;
};

namespace ZUVE
{
struct QosInfo
{
    uint8_t flags;
    uint8_t headerSize;
};

// The flag bits and per-message header size of a QoS byte; 9 and above log and act as Unreliable.
QosInfo convert_qos(uint8_t qos);

// Copies a profile, replacing a MinUpdateTimeout of 0 (logged) by 10.
ZUVEConnectionProfile CopyProfile(const ZUVEConnectionProfile& profile);

struct ConnectionConfig
{
    ZUVEConnectionProfile Profile;
    std::vector<uint8_t> Channels;
    uint8_t ChannelCount = 0;
    uint32_t ConfigChecksum = 0;
    uint32_t MaxTimeout = 0;

    ConnectionConfig() = default;
    explicit ConnectionConfig(const ZUVEConnectionConfig& source);
};

// The configuration checksum: a CRC-32 over the channels and the fields both peers must share,
// byte-swapped.
uint32_t ComputeConfigChecksum(const ZUVEConnectionProfile& profile, const uint8_t* channels, size_t count);
uint32_t ComputeMaxTimeout(const ZUVEConnectionProfile& profile);

struct HostTopology
{
    uint16_t MaxDefaultConnections = 0;
    uint16_t ReceivedMessagePoolSize = 0;
    uint16_t SentMessagePoolSize = 0;
    float MessagePoolSizeGrowthFactor = 0.75f;
    ConnectionConfig DefaultConfig;
    uint16_t SpecialConfigCount = 0;
    std::vector<ConnectionConfig> SpecialConfigs;
    uint32_t MaxTimeout = 0;
    uint16_t MaxPacketSizeAll = 0;
    uint16_t ConnectionSlotCount = 0; // slot 0 is never a connection
    uint32_t ChannelSlotCount = 0;
    uint16_t MinUpdateTimeoutAll = 0;

    HostTopology() = default;
    explicit HostTopology(const ZUVEHostTopology& source);
};

struct GlobalConfig : ZUVEGlobalProfile
{
    GlobalConfig() = default;
    explicit GlobalConfig(const ZUVEGlobalProfile& source) : ZUVEGlobalProfile(source) {}
};

// False (logged) when a configuration's packets would not fit the transport's shared buffers.
bool CheckTopology(const HostTopology& topology, const GlobalConfig& global);
} // namespace ZUVE

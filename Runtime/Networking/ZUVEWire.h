#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Networking/NetworkTypes.h"

// The datagrams of the UDP transport: writers for every packet type, the first-stage accept
// rules a host applies to each datagram, and the reader of the messages inside a data packet.
// One datagram carries one packet. Offsets are counted behind any relay prefix.

namespace ZUVE
{
constexpr uint32_t kLibraryVersion = 0x00010001u;
constexpr uint8_t kRelayProtocolVersion[4] = {0x00, 0x01, 0x01, 0x00};

enum SystemPacketType : uint8_t
{
    kConnectRequest = 1,
    kConnectRequestRelay = 2,
    kDisconnect = 3,
    kPing = 4,
    kRelayRegister = 5,
    kRelayLeave = 6,
    kRelayKeepAlive = 7,
    kBroadcastDiscovery = 9,
};

enum PacketLength : size_t
{
    kPacketHeaderMin = 6,
    kSystemHeader = 12,
    kConnectRequestLength = 19,
    kConnectRequestRelayLength = 31,
    kDisconnectLength = 16,
    kPingLength = 27,
    kRelayRegisterLength = 27,
    kRelayAnswerLength = 10,
    kRelayLeaveLength = 5,
    kRelayNoticeLength = 11,
    kDiscoveryHeader = 49,
    kRelayPrefixLength = 4,
};

enum DisconnectReason : uint8_t
{
    kDisconnectOrdinary = 0,
    kDisconnectNoFreeResources = 4,
    kDisconnectVersionMismatch = 9,
    kDisconnectConfigMismatch = 10,
};

// Byte order helpers over unaligned buffers.
inline void PutBE16(uint8_t* p, uint16_t v) { p[0] = uint8_t(v >> 8); p[1] = uint8_t(v); }
inline void PutLE16(uint8_t* p, uint16_t v) { p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); }
inline void PutBE32(uint8_t* p, uint32_t v) { for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (24 - 8 * i)); }
inline void PutLE32(uint8_t* p, uint32_t v) { for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i)); }
inline void PutLE64(uint8_t* p, uint64_t v) { for (int i = 0; i < 8; ++i) p[i] = uint8_t(v >> (8 * i)); }
inline uint16_t GetBE16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
inline uint16_t GetLE16(const uint8_t* p) { return uint16_t(p[1] << 8 | p[0]); }
inline uint32_t GetBE32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
inline uint32_t GetLE32(const uint8_t* p) { return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]; }
inline uint64_t GetLE64(const uint8_t* p)
{
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = v << 8 | p[i];
    return v;
}

struct ConnectRequest
{
    uint16_t packetId = 0;
    uint16_t session = 0;
    uint16_t senderConnectionId = 0;
    uint16_t receiverConnectionId = 0;
    uint32_t version = kLibraryVersion;
    uint32_t configChecksum = 0;
    bool throughRelay = false;
    uint16_t relayPeerSlotId = 0;
    uint16_t relayOwnSlotId = 0;
    uint64_t networkId = 0;
};

struct Disconnect
{
    uint16_t session = 0;
    uint16_t senderConnectionId = 0;
    uint16_t receiverConnectionId = 0;
    uint32_t version = kLibraryVersion;
    uint8_t reason = kDisconnectOrdinary;
};

struct PingPacket
{
    uint16_t packetId = 0;
    uint16_t session = 0;
    uint16_t senderConnectionId = 0;
    uint16_t receiverConnectionId = 0;
    uint32_t sentTime = 0;
    uint32_t echoTime = 0;
    uint32_t holdTime = 0;
    uint8_t overflowDropRate = 0;
    uint8_t networkDropRate = 0;
    uint16_t receiverSession = 0;
};

struct RelayRegistration
{
    uint64_t networkId = 0;
    uint64_t sourceId = 0;
    uint16_t nodeId = 0;
    uint16_t connectionId = 0;
};

struct RelayAnswer
{
    uint8_t result = 0;
    uint16_t connectionId = 0;
    uint16_t firstId = 0;
    uint16_t secondId = 0;
};

struct Discovery
{
    uint16_t port = 0;
    uint32_t key = 0;
    uint32_t version = 0;
    uint32_t subversion = 0;
};

// Each writer appends its packet to `out` and returns its length.
size_t WriteConnectRequest(std::vector<uint8_t>& out, const ConnectRequest& request);
size_t WriteDisconnect(std::vector<uint8_t>& out, const Disconnect& disconnect);
size_t WritePing(std::vector<uint8_t>& out, const PingPacket& ping);
size_t WriteRelayRegistration(std::vector<uint8_t>& out, const RelayRegistration& registration);
size_t WriteRelayAnswer(std::vector<uint8_t>& out, const RelayAnswer& answer);
size_t WriteRelayNodePacket(std::vector<uint8_t>& out, uint8_t type, uint16_t nodeId); // leave or keep-alive
size_t WriteRelayNotice(std::vector<uint8_t>& out, uint64_t networkId);
size_t WriteDiscovery(std::vector<uint8_t>& out, const Discovery& discovery, const uint8_t* message, size_t length);
size_t WriteRelayPrefix(std::vector<uint8_t>& out, uint16_t peerSlotId, uint16_t ownSlotId);

// Each reader wants exactly its packet's length and type; false otherwise.
bool ReadConnectRequest(const uint8_t* data, size_t length, ConnectRequest& out);
bool ReadDisconnect(const uint8_t* data, size_t length, Disconnect& out);
bool ReadPing(const uint8_t* data, size_t length, PingPacket& out);
bool ReadRelayRegistration(const uint8_t* data, size_t length, RelayRegistration& out);
bool ReadRelayAnswer(const uint8_t* data, size_t length, RelayAnswer& out);
bool ReadRelayNotice(const uint8_t* data, size_t length, uint64_t& networkId);
bool ReadDiscovery(const uint8_t* data, size_t length, Discovery& out, const uint8_t** message, size_t* messageLength);

// The error a received disconnect gives its connection's event; `logLine` names the console
// line to print (null for none). An unknown reason is `BadMessage`; an ordinary one keeps
// `current`.
NetworkError DisconnectReasonError(uint8_t reason, NetworkError current, const char** logLine);

// Data packet header. Acknowledgement width by AckType: 0 none, 1 32 bits, 2 64 bits.
size_t DataHeaderSize(uint32_t ackType);
struct DataHeader
{
    uint16_t connectionId = 0;
    uint16_t packetId = 0;
    uint16_t session = 0;
    uint16_t newestReliableId = 0;
    uint64_t ackBits = 0;
};
size_t WriteDataHeader(std::vector<uint8_t>& out, const DataHeader& header, uint32_t ackType);
// False when the packet is too short for its acknowledgement fields.
bool ReadDataHeader(const uint8_t* data, size_t length, uint32_t ackType, DataHeader& out);

// Where a datagram goes after the first-stage checks.
enum class DatagramRoute
{
    Drop,
    Data,           // to the connection at offset 0
    Discovery,
    RelayNotice,
    RelayAnswer,
    Ping,
    Disconnect,
    ConnectRequest,
};

struct DatagramVerdict
{
    DatagramRoute route = DatagramRoute::Drop;
    uint16_t connectionId = 0;    // data: offset 0; ping/disconnect/connect request: offset 9
    const char* warning = nullptr; // the console line for a drop, when there is one
};

// Applies the size, connection-id range and length rules. Checks that need the named
// connection's state (session, closing) are the host's.
DatagramVerdict ClassifyDatagram(const uint8_t* data, size_t length, uint16_t connectionSlotCount);

// One message inside a data packet.
struct MessageView
{
    uint8_t channelId = 0;
    bool combined = false;
    const uint8_t* message = nullptr; // the whole message, header included
    uint16_t length = 0;
};

enum class MessageParseResult
{
    Ok,
    NoSuchChannel,
    TooLong,       // longer than the bytes left
    TooShort,      // shorter than its channel's header: it would never advance the read
    NotWellFormed, // the messages do not end at the packet's end
};

// Walks the messages of a data packet body; `channelQos` gives each channel's QoS byte. Calls
// `visit` for each message until one fails the rules. `badChannel` gets the offending channel.
template <typename Visit>
MessageParseResult ForEachMessage(const uint8_t* body, size_t length, const uint8_t* channelQos, size_t channelCount,
                                  Visit&& visit, uint8_t* badChannel = nullptr);

size_t MessageHeaderSize(uint8_t qos);
void WriteMessageHeader(uint8_t* out, uint8_t channelId, uint16_t length, bool combined);

// Items of a combined message (after its 5-byte header): 1-byte length prefixes when the
// connection's MaxCombinedReliableMessageSize is below 256, else 2-byte BE. Calls `item(data,
// length)` per item; false when an item runs past the message (nothing past it is read).
template <typename Item>
bool ForEachCombinedItem(const uint8_t* items, size_t length, uint16_t maxCombinedSize, Item&& item);

template <typename Visit>
MessageParseResult ForEachMessage(const uint8_t* body, size_t length, const uint8_t* channelQos, size_t channelCount,
                                  Visit&& visit, uint8_t* badChannel)
{
    size_t offset = 0;
    while (offset < length)
    {
        if (length - offset < 3)
            return MessageParseResult::NotWellFormed;
        const uint8_t channel = body[offset];
        if (channel >= channelCount)
        {
            if (badChannel != nullptr)
                *badChannel = channel;
            return MessageParseResult::NoSuchChannel;
        }
        const uint16_t word = GetBE16(body + offset + 1);
        const uint16_t messageLength = word & 0x7FFF;
        if (messageLength > length - offset)
            return MessageParseResult::TooLong;
        if (messageLength < MessageHeaderSize(channelQos[channel]))
            return MessageParseResult::TooShort;
        MessageView view;
        view.channelId = channel;
        view.combined = (word & 0x8000) != 0;
        view.message = body + offset;
        view.length = messageLength;
        visit(view);
        offset += messageLength;
    }
    return MessageParseResult::Ok;
}

template <typename Item>
bool ForEachCombinedItem(const uint8_t* items, size_t length, uint16_t maxCombinedSize, Item&& item)
{
    const size_t prefix = maxCombinedSize < 256 ? 1 : 2;
    size_t offset = 0;
    while (offset < length)
    {
        if (length - offset < prefix)
            return false;
        const size_t itemLength = prefix == 1 ? items[offset] : GetBE16(items + offset);
        offset += prefix;
        if (itemLength > length - offset)
            return false;
        item(items + offset, itemLength);
        offset += itemLength;
    }
    return true;
}
} // namespace ZUVE

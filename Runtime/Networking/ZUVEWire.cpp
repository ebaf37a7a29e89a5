/*
 * Turns packet structs into bytes and back, and sorts incoming datagrams by route. Writers append
 * to a caller's vector through Grow, and system packets go through SystemPacket, whose zero id and
 * type byte IsSystem checks on the way back. A received datagram meets ClassifyDatagram first,
 * which looks only at lengths, type and connection id; the reader for its route then extracts the
 * fields. Byte order differs from field to field, so each writer and its reader must change
 * together.
 */
#include "Runtime/Networking/ZUVEWire.h"

#include <cstring>

#include "Runtime/Networking/ZUVEConfig.h"

namespace ZUVE
{
namespace
{
// The new bytes are zeroed, so a writer may leave gaps and still send defined contents. The
// returned pointer lasts only until `out` grows again.
uint8_t* Grow(std::vector<uint8_t>& out, size_t length)
{
    const size_t start = out.size();
    out.resize(start + length, 0);
    return out.data() + start;
}

// Connection id 0 and the type byte shared by every system packet.
uint8_t* SystemPacket(std::vector<uint8_t>& out, size_t length, uint8_t type)
{
    uint8_t* p = Grow(out, length);
    // Bytes 0 and 1 stay zero from Grow, and that is the connection id 0 which marks a system
    // packet.
    p[2] = type;
    return p;
}

bool IsSystem(const uint8_t* data, size_t length, size_t wanted, uint8_t type)
{
    // The length test comes first, so a short datagram is rejected before its id or type byte is
    // read.
    return length == wanted && GetBE16(data) == 0 && data[2] == type;
}
} // namespace

size_t WriteConnectRequest(std::vector<uint8_t>& out, const ConnectRequest& r)
{
    const size_t length = r.throughRelay ? kConnectRequestRelayLength : kConnectRequestLength;
    uint8_t* p = SystemPacket(out, length, r.throughRelay ? kConnectRequestRelay : kConnectRequest);
    PutBE16(p + 3, r.packetId);
    // The session is little-endian although the ids around it are big-endian: 0x1234 is sent as 34
    // 12.
    PutLE16(p + 5, r.session);
    PutBE16(p + 7, r.senderConnectionId);
    PutBE16(p + 9, r.receiverConnectionId);
    PutBE32(p + 11, r.version);
    PutBE32(p + 15, r.configChecksum);
    // The relay form appends two slot ids and the network id, 2 + 2 + 8 bytes, which takes the
    // packet from 19 to 31.
    if (r.throughRelay)
    {
        PutBE16(p + 19, r.relayPeerSlotId);
        PutBE16(p + 21, r.relayOwnSlotId);
        PutLE64(p + 23, r.networkId);
    }
    return length;
}

bool ReadConnectRequest(const uint8_t* p, size_t length, ConnectRequest& r)
{
    // Type and length must match as a pair: a 31-byte packet with the direct type is refused, so
    // the relay fields are read only when present.
    if (!IsSystem(p, length, kConnectRequestLength, kConnectRequest) &&
        !IsSystem(p, length, kConnectRequestRelayLength, kConnectRequestRelay))
        return false;
    // Resetting first keeps relay fields of an earlier packet out of a direct request when the
    // caller reuses `r`.
    r = ConnectRequest();
    r.throughRelay = p[2] == kConnectRequestRelay;
    r.packetId = GetBE16(p + 3);
    r.session = GetLE16(p + 5);
    r.senderConnectionId = GetBE16(p + 7);
    r.receiverConnectionId = GetBE16(p + 9);
    r.version = GetBE32(p + 11);
    r.configChecksum = GetBE32(p + 15);
    if (r.throughRelay)
    {
        r.relayPeerSlotId = GetBE16(p + 19);
        r.relayOwnSlotId = GetBE16(p + 21);
        r.networkId = GetLE64(p + 23);
    }
    return true;
}

size_t WriteDisconnect(std::vector<uint8_t>& out, const Disconnect& d)
{
    uint8_t* p = SystemPacket(out, kDisconnectLength, kDisconnect);
    // Bytes 3 and 4, the packet id in a connect request or ping, stay zero here. The version below
    // is little-endian, unlike the one in a connect request.
    PutLE16(p + 5, d.session);
    PutBE16(p + 7, d.senderConnectionId);
    PutBE16(p + 9, d.receiverConnectionId);
    PutLE32(p + 11, d.version);
    p[15] = d.reason;
    return kDisconnectLength;
}

bool ReadDisconnect(const uint8_t* p, size_t length, Disconnect& d)
{
    if (!IsSystem(p, length, kDisconnectLength, kDisconnect))
        return false;
    d.session = GetLE16(p + 5);
    d.senderConnectionId = GetBE16(p + 7);
    d.receiverConnectionId = GetBE16(p + 9);
    d.version = GetLE32(p + 11);
    // The reason is taken as it comes; DisconnectReasonError deals with unknown values.
    d.reason = p[15];
    return true;
}

size_t WritePing(std::vector<uint8_t>& out, const PingPacket& g)
{
    uint8_t* p = SystemPacket(out, kPingLength, kPing);
    PutBE16(p + 3, g.packetId);
    PutLE16(p + 5, g.session);
    PutBE16(p + 7, g.senderConnectionId);
    PutBE16(p + 9, g.receiverConnectionId);
    PutBE32(p + 11, g.sentTime);
    PutBE32(p + 15, g.echoTime);
    PutBE32(p + 19, g.holdTime);
    p[23] = g.overflowDropRate;
    p[24] = g.networkDropRate;
    // This session is big-endian while the one at offset 5 is little-endian, so the two cannot
    // share a helper.
    PutBE16(p + 25, g.receiverSession);
    return kPingLength;
}

bool ReadPing(const uint8_t* p, size_t length, PingPacket& g)
{
    if (!IsSystem(p, length, kPingLength, kPing))
        return false;
    g.packetId = GetBE16(p + 3);
    g.session = GetLE16(p + 5);
    g.senderConnectionId = GetBE16(p + 7);
    g.receiverConnectionId = GetBE16(p + 9);
    g.sentTime = GetBE32(p + 11);
    g.echoTime = GetBE32(p + 15);
    g.holdTime = GetBE32(p + 19);
    g.overflowDropRate = p[23];
    g.networkDropRate = p[24];
    g.receiverSession = GetBE16(p + 25);
    return true;
}

size_t WriteRelayRegistration(std::vector<uint8_t>& out, const RelayRegistration& r)
{
    uint8_t* p = SystemPacket(out, kRelayRegisterLength, kRelayRegister);
    // The version is copied as four raw bytes, in array order, and the reader compares them the
    // same way.
    std::memcpy(p + 3, kRelayProtocolVersion, 4);
    PutLE64(p + 7, r.networkId);
    PutLE64(p + 15, r.sourceId);
    PutBE16(p + 23, r.nodeId);
    PutBE16(p + 25, r.connectionId);
    return kRelayRegisterLength;
}

bool ReadRelayRegistration(const uint8_t* p, size_t length, RelayRegistration& r)
{
    // The version is compared only once the length is known to be 27. A registration with another
    // version fails just like a malformed one.
    if (!IsSystem(p, length, kRelayRegisterLength, kRelayRegister) ||
        std::memcmp(p + 3, kRelayProtocolVersion, 4) != 0)
        return false;
    r.networkId = GetLE64(p + 7);
    r.sourceId = GetLE64(p + 15);
    r.nodeId = GetBE16(p + 23);
    r.connectionId = GetBE16(p + 25);
    return true;
}

size_t WriteRelayAnswer(std::vector<uint8_t>& out, const RelayAnswer& a)
{
    // The answer reuses the registration's type byte, so only the length, 10 against 27, tells
    // them apart.
    uint8_t* p = SystemPacket(out, kRelayAnswerLength, kRelayRegister);
    p[3] = a.result;
    PutBE16(p + 4, a.connectionId);
    PutBE16(p + 6, a.firstId);
    PutBE16(p + 8, a.secondId);
    return kRelayAnswerLength;
}

bool ReadRelayAnswer(const uint8_t* p, size_t length, RelayAnswer& a)
{
    if (!IsSystem(p, length, kRelayAnswerLength, kRelayRegister))
        return false;
    a.result = p[3];
    a.connectionId = GetBE16(p + 4);
    a.firstId = GetBE16(p + 6);
    a.secondId = GetBE16(p + 8);
    return true;
}

// The caller chooses the type. At 5 bytes the packet is below kPacketHeaderMin, so
// ClassifyDatagram would drop one that arrived at a host.
size_t WriteRelayNodePacket(std::vector<uint8_t>& out, uint8_t type, uint16_t nodeId)
{
    uint8_t* p = SystemPacket(out, kRelayLeaveLength, type);
    PutBE16(p + 3, nodeId);
    return kRelayLeaveLength;
}

size_t WriteRelayNotice(std::vector<uint8_t>& out, uint64_t networkId)
{
    // Shares its type with the 5-byte leave packet; the 11-byte length identifies the notice.
    uint8_t* p = SystemPacket(out, kRelayNoticeLength, kRelayLeave);
    PutLE64(p + 3, networkId);
    return kRelayNoticeLength;
}

bool ReadRelayNotice(const uint8_t* p, size_t length, uint64_t& networkId)
{
    if (!IsSystem(p, length, kRelayNoticeLength, kRelayLeave))
        return false;
    networkId = GetLE64(p + 3);
    return true;
}

size_t WriteDiscovery(std::vector<uint8_t>& out, const Discovery& d, const uint8_t* message, size_t length)
{
    uint8_t* p = SystemPacket(out, kDiscoveryHeader + length, kBroadcastDiscovery);
    PutBE16(p + 3, d.port);
    PutBE32(p + 5, d.key);
    // The key ends at offset 9, and the 32 bytes from there to 41 stay zero from Grow.
    PutBE32(p + 41, d.version);
    PutBE32(p + 45, d.subversion);
    // With no message the copy is skipped, so `message` may be null when `length` is 0.
    if (length > 0)
        std::memcpy(p + kDiscoveryHeader, message, length);
    return kDiscoveryHeader + length;
}

bool ReadDiscovery(const uint8_t* p, size_t length, Discovery& d, const uint8_t** message, size_t* messageLength)
{
    // Unlike the other system packets this one has a variable tail, so the header length is a
    // minimum: 49 bytes give an empty message, 60 give 11 bytes. The message is not copied; it
    // points into `p` and lives only as long as that buffer.
    if (length < kDiscoveryHeader || GetBE16(p) != 0 || p[2] != kBroadcastDiscovery)
        return false;
    d.port = GetBE16(p + 3);
    d.key = GetBE32(p + 5);
    d.version = GetBE32(p + 41);
    d.subversion = GetBE32(p + 45);
    *message = p + kDiscoveryHeader;
    *messageLength = length - kDiscoveryHeader;
    return true;
}

size_t WriteRelayPrefix(std::vector<uint8_t>& out, uint16_t peerSlotId, uint16_t ownSlotId)
{
    // The prefix has neither type byte nor connection id. It must be written before the packet it
    // carries, because writers append.
    uint8_t* p = Grow(out, kRelayPrefixLength);
    PutBE16(p, peerSlotId);
    PutBE16(p + 2, ownSlotId);
    return kRelayPrefixLength;
}

// Each branch writes `*logLine`, so the pointer must not be null.
NetworkError DisconnectReasonError(uint8_t reason, NetworkError current, const char** logLine)
{
    switch (reason)
    {
        case kDisconnectOrdinary:
            *logLine = nullptr;
            return current;
        case kDisconnectNoFreeResources:
            *logLine = "Log: Connected peer has not got free resources\n";
            return kNetworkNoFreeResources;
        case kDisconnectVersionMismatch:
            *logLine = "Log: Library version mismatch\n";
            return kNetworkVersionMismatch;
        case kDisconnectConfigMismatch:
            *logLine = "Log: Channel configuration mismatch\n";
            return kNetworkConfigMismatch;
        default:
            *logLine = "Error: Hack attack in disconnect packet\n";
            return kNetworkBadMessage;
    }
}

size_t DataHeaderSize(uint32_t ackType)
{
    // The base is three 16-bit fields, 6 bytes. Acknowledgements add a 2-byte id plus 4 or 8 bytes
    // of bits, giving 12 or 16.
    return ackType == 2 ? 16 : ackType == 1 ? 12 : 6;
}

// The header does not record `ackType`, so both ends must use the same value or the reader will
// take message bytes for acknowledgements. It must be 0, 1 or 2.
size_t WriteDataHeader(std::vector<uint8_t>& out, const DataHeader& h, uint32_t ackType)
{
    const size_t size = DataHeaderSize(ackType);
    uint8_t* p = Grow(out, size);
    PutBE16(p, h.connectionId);
    PutBE16(p + 2, h.packetId);
    PutLE16(p + 4, h.session);
    if (ackType != 0)
        PutBE16(p + 6, h.newestReliableId);
    // The 32-bit mask goes out big-endian and the 64-bit one little-endian; ReadDataHeader mirrors
    // this.
    if (ackType == 1)
        PutBE32(p + 8, static_cast<uint32_t>(h.ackBits));
    else if (ackType == 2)
        PutLE64(p + 8, h.ackBits);
    return size;
}

bool ReadDataHeader(const uint8_t* p, size_t length, uint32_t ackType, DataHeader& h)
{
    // A minimum rather than an exact length, since the messages follow the header.
    if (length < DataHeaderSize(ackType))
        return false;
    // Fields that this `ackType` does not carry read as zero.
    h = DataHeader();
    h.connectionId = GetBE16(p);
    h.packetId = GetBE16(p + 2);
    h.session = GetLE16(p + 4);
    if (ackType != 0)
        h.newestReliableId = GetBE16(p + 6);
    if (ackType == 1)
        h.ackBits = GetBE32(p + 8);
    else if (ackType == 2)
        h.ackBits = GetLE64(p + 8);
    return true;
}

DatagramVerdict ClassifyDatagram(const uint8_t* p, size_t length, uint16_t connectionSlotCount)
{
    // The verdict starts as Drop, so each early return below discards the datagram unless a route
    // was set.
    DatagramVerdict v;
    // Six bytes cover both the id and the type byte read below.
    if (length < kPacketHeaderMin)
    {
        v.warning = "Warning: Received packet has size less than Packet header, possible hack attack\n";
        return v;
    }
    const uint16_t connectionId = GetBE16(p);
    if (connectionId != 0)
    {
        // Id 0 is taken by system packets, so with 8 slots data packets may name 1 to 7.
        if (connectionId >= connectionSlotCount)
        {
            v.warning = "Warning: wrong connectionId in received user packet\n";
            return v;
        }
        v.route = DatagramRoute::Data;
        v.connectionId = connectionId;
        return v;
    }
    const uint8_t type = p[2];
    if (type == kBroadcastDiscovery)
    {
        // A discovery packet that is too short is dropped without a warning. It is handled before
        // the id checks because it has no connection id at offset 9.
        if (length >= kDiscoveryHeader)
            v.route = DatagramRoute::Discovery;
        return v;
    }
    // The relay answer (10 bytes) and relay notice (11) are shorter than the system header, so
    // those two lengths pass here and are sorted out by type.
    if (length < kSystemHeader && length != kRelayAnswerLength && length != kRelayNoticeLength)
    {
        v.warning = "Warning: received system packet has size less than system message header, possible hack attack\n";
        return v;
    }
    switch (type)
    {
        // Relay packets return from inside the switch: they have no receiver id at offset 9, and
        // the check further down would misread their bytes.
        case kRelayLeave:
            if (length == kRelayNoticeLength)
                v.route = DatagramRoute::RelayNotice;
            else
                v.warning = "Log: malformed disconnection packet from relay come in\n";
            return v;
        case kRelayRegister:
            if (length == kRelayAnswerLength)
                v.route = DatagramRoute::RelayAnswer;
            else
                v.warning = "Log: malformed connection packet from relay come in\n";
            return v;
        // These types leave the switch and go on to the connection id check.
        case kConnectRequest:
        case kConnectRequestRelay:
        case kDisconnect:
        case kPing:
            break;
        // kRelayKeepAlive also ends here, as it has no case of its own.
        default:
            v.warning = "Warning: received unknown type of system request\n";
            return v;
    }
    // A 10- or 11-byte packet of these types cannot hold offset 9's id with its type's fields.
    if (length < kSystemHeader)
    {
        v.warning = "Warning: received system packet has size less than system message header, possible hack attack\n";
        return v;
    }
    v.connectionId = GetBE16(p + 9);
    // Id 0 passes this test and is dealt with by route further down. An id out of range is
    // cleared, so that the verdict never names a slot that does not exist.
    if (v.connectionId >= connectionSlotCount)
    {
        v.warning = "Warning: received system packet has wrong connection id\n";
        v.connectionId = 0;
        return v;
    }
    // Every field is read at a fixed offset: a packet of another length is dropped here.
    if (type == kConnectRequest && length == kConnectRequestLength)
        v.route = DatagramRoute::ConnectRequest;
    else if (type == kConnectRequestRelay && length == kConnectRequestRelayLength)
        v.route = DatagramRoute::ConnectRequest;
    else if (type == kDisconnect && length == kDisconnectLength)
        v.route = DatagramRoute::Disconnect;
    else if (type == kPing)
        v.route = DatagramRoute::Ping; // its length is checked once its connection and session are
    // A connect request keeps the id it names: the host checks that connection's state and
    // session as for the other types before the request is queued (with no connection).
    if (v.route != DatagramRoute::ConnectRequest && v.connectionId == 0) // a ping or disconnect that names no connection
        v.route = DatagramRoute::Drop;
    // A known type with the wrong length, such as a 20-byte connect request, comes out as Drop
    // with no warning.
    return v;
}

size_t MessageHeaderSize(uint8_t qos)
{
    // ForEachMessage uses this size as the least length a message on the channel may have, which
    // keeps its offset moving forward.
    return convert_qos(qos).headerSize;
}

void WriteMessageHeader(uint8_t* out, uint8_t channelId, uint16_t length, bool combined)
{
    out[0] = channelId;
    // The top bit carries the combined flag and the low 15 bits the length: 5 with the flag set is
    // sent as 80 05. The length must include this header, because ForEachMessage advances by it,
    // and must not exceed 32767, or its top bit is lost.
    PutBE16(out + 1, static_cast<uint16_t>((length & 0x7FFF) | (combined ? 0x8000 : 0)));
}
} // namespace ZUVE

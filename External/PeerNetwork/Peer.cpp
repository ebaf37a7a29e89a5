/*
 * Runs a password-checked and optionally encrypted peer on an ENet host, and turns what happens
 * into packets in m_Incoming that Receive hands out one by one. A link goes through a handshake on
 * channel 0 before it is Accepted, and caller messages pass only in that state. Pings and NAT
 * probes travel as bare datagrams outside ENet's protocol and come in through an intercept
 * callback that finds the peer by its host. Timers and incoming traffic advance only inside
 * Receive, so it has to be called regularly.
 */
#include "External/PeerNetwork/Peer.h"

#include <enet/enet.h>

#include "External/PeerNetwork/PeerClock.h"
#include "External/PeerNetwork/PeerSecurity.h"

#include <arpa/inet.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>

namespace PeerNetwork
{
namespace
{
// Control messages of the handshake travel on channel 0; caller channels sit above it.
constexpr std::uint8_t kControlChannel = 0;
// The first byte of every control message. These values are part of the wire format, so both ends
// have to agree on them.
constexpr std::uint8_t kHandshake = 1;
constexpr std::uint8_t kAccept = 2;
constexpr std::uint8_t kRefuse = 3;
// Compared for equality: a handshake with another number is closed without a reply.
constexpr std::uint32_t kHandshakeVersion = 1;
// ENet's disconnect carries a word: ours says the close was meant, so the other side can tell it
// from a link that merely went silent.
constexpr enet_uint32 kGracefulClose = 0x6A7C0001;
// The handshake gives the password's length in one byte.
constexpr std::size_t kMaxPasswordLength = 255;
// Trailing the handshake and its acceptance: 1 and a public key when the sender is secured, else 0.
// A peer of the first handshake sends nothing there and counts as unsecured.
constexpr std::uint8_t kSecured = 1;

// A sealed packet is bound to its channel and reliability, so moving it elsewhere breaks its check.
unsigned StreamOf(enet_uint8 channel, enet_uint32 flags)
{
    // Each channel gets two numbers, so no two combinations collide: channel 1 is stream 2 when
    // unreliable and 3 when reliable.
    return channel * 2u + ((flags & ENET_PACKET_FLAG_RELIABLE) != 0 ? 1u : 0u);
}

// ENet sends a packet longer than one fragment as reliable fragments whatever its flags, and the
// receiver gets it as reliable. Such a packet is marked reliable here, so that it is sealed on the
// stream the receiver opens it on. The length is ENet's own fragment size for this peer.
enet_uint32 FlagsAsDelivered(const ENetPeer* peer, enet_uint32 flags, std::size_t length)
{
    // With an mtu of 1400 the headers take 4 and 24 bytes, leaving 1372; a checksum lowers that to
    // 1368. A packet of exactly that length still goes out whole, hence the strict comparison
    // below.
    std::size_t fragment = peer->mtu - sizeof(ENetProtocolHeader) - sizeof(ENetProtocolSendFragment);
    if (peer->host->checksum != nullptr)
        fragment -= sizeof(enet_uint32);
    return length > fragment ? flags | ENET_PACKET_FLAG_RELIABLE : flags;
}

void WriteSecurity(BitStream& stream, const SecureSession* session)
{
    stream.Write(static_cast<std::uint8_t>(session != nullptr ? kSecured : 0));
    if (session != nullptr)
        stream.WriteBytes(session->GetPublicKey().data(), SecureSession::kPublicKeySize);
}

// False on a malformed field; `key` is left empty when the sender is unsecured.
bool ReadSecurity(BitStream& stream, std::vector<std::uint8_t>& key)
{
    key.clear();
    std::uint8_t flag = 0;
    // A stream that ends here is no error: it reads as an unsecured sender.
    if (!stream.Read(flag) || flag == 0)
        return true;
    if (flag != kSecured)
        return false;
    // Sized before the read, so after a failure the key holds filler bytes. Callers look at it
    // only when the result is true.
    key.resize(SecureSession::kPublicKeySize);
    return stream.ReadBytes(key.data(), key.size());
}

void InitializeOnce()
{
    // ENet's setup is global to the process, so it runs once however many peers start, and is
    // undone at exit, not by a peer's Shutdown.
    static std::once_flag once;
    std::call_once(once, [] {
        if (enet_initialize() == 0)
            std::atexit(enet_deinitialize);
    });
}

SystemAddress AddressOf(const ENetPeer* peer)
{
    // ENet keeps the host in network byte order and the port in the machine's own order;
    // SystemAddress follows the same convention throughout.
    return {peer->address.host, peer->address.port};
}

void SendControl(ENetPeer* peer, const BitStream& stream)
{
    ENetPacket* packet = enet_packet_create(stream.GetData(), stream.GetNumberOfBytesUsed(), ENET_PACKET_FLAG_RELIABLE);
    // A successful send hands the packet to ENet. On failure it still belongs to the caller and
    // has to be destroyed here.
    if (packet != nullptr && enet_peer_send(peer, kControlChannel, packet) != 0)
        enet_packet_destroy(packet);
}

// Same time whatever the first differing byte, so the reply's timing tells nothing of the password.
bool SameSecret(const std::string& a, const std::string& b)
{
    // The loop runs over the length of a, so the received password goes first: the time then
    // depends on a length its sender already knows. Unequal lengths set the difference at once but
    // do not end the loop.
    unsigned difference = a.size() == b.size() ? 0u : 1u;
    for (std::size_t i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(i < b.size() ? b[i] : 0);
    return difference == 0;
}
// Offline datagrams start with a prefix no ENet header of ours begins with (ENet's first word is
// a peer id below 0x1000 with flag bits above; all bits of the first byte set and this tail make
// a stray match of the whole prefix and length out of the question), then the kind and the time.
constexpr std::uint8_t kOfflinePrefix[8] = {0xFF, 0xFF, 'D', 'R', 'P', 'N', 'G', 0x01};
constexpr std::uint8_t kOfflinePing = 1;
constexpr std::uint8_t kOfflinePong = 2;
constexpr std::uint8_t kOfflineProbe = 3;
constexpr std::uint8_t kOfflineProbeAnswer = 4;
// A punch gives up after this many probes, one every kProbeIntervalMs.
constexpr int kMaxProbes = 20;
// Twenty probes at this spacing give a punch about two seconds before it is reported as failed.
constexpr std::uint64_t kProbeIntervalMs = 100;
// Prefix, kind and an eight-byte value: 8 + 1 + 8 = 17 bytes. HandleOffline requires exactly this
// length.
constexpr std::size_t kOfflineLength = sizeof kOfflinePrefix + 1 + 8;

// The last eight bytes hold a time for pings and pongs, but the sender's guid for probes and their
// answers.
void SendOffline(ENetHost* host, const ENetAddress& address, std::uint8_t kind, std::uint64_t time)
{
    std::uint8_t datagram[kOfflineLength];
    std::memcpy(datagram, kOfflinePrefix, sizeof kOfflinePrefix);
    datagram[sizeof kOfflinePrefix] = kind;
    // Most significant byte first: the shift runs from 56 down to 0, and HandleOffline rebuilds
    // the value in the same order.
    for (int i = 0; i < 8; ++i)
        datagram[sizeof kOfflinePrefix + 1 + i] = static_cast<std::uint8_t>(time >> (56 - 8 * i));
    ENetBuffer buffer;
    buffer.data = datagram;
    buffer.dataLength = sizeof datagram;
    // Sent from the host's own socket, so the NAT mapping a probe opens is the one later ENet
    // traffic uses.
    enet_socket_send(host->socket, &address, &buffer, 1);
}

// Identifiers only this peer itself reports (connection events, pongs, punch-through results): a
// remote peer's message that starts with one, bare or after the timestamp marker, would pass for
// an event it is not, so it is dropped.
bool PassesForALocalEvent(const std::uint8_t* data, std::size_t length)
{
    constexpr std::uint8_t kTimestampMarker = 27;
    std::uint8_t id = length > 0 ? data[0] : 0;
    // The identifier follows the marker and eight more bytes, at index 9, so a marked message
    // needs at least ten bytes to have one.
    if (id == kTimestampMarker && length >= 10)
        id = data[9];
    switch (id)
    {
    case kConnectionRequestAccepted:
    case kConnectionAttemptFailed:
    case kAlreadyConnected:
    case kNewIncomingConnection:
    case kNoFreeIncomingConnections:
    case kDisconnectionNotification:
    case kConnectionLost:
    case kSecurityMismatch:
    case kConnectionBanned:
    case kInvalidPassword:
    case kModifiedPacket:
    case kPong:
    case kNatPunchthroughFailed:
    case kNatPunchthroughSucceeded:
        return true;
    default:
        return false;
    }
}

// ENet's intercept callback knows only the host; each started peer is listed under its host.
std::mutex s_PeersMutex;
std::unordered_map<ENetHost*, Peer*> s_PeersByHost;
} // namespace

struct OfflineIntercept
{
    // ENet calls this from enet_host_service for each datagram before parsing it, so it runs on
    // the thread that called Receive. Returning 1 consumes the datagram; 0 lets ENet handle it as
    // usual.
    static int ENET_CALLBACK Call(ENetHost* host, ENetEvent* /*event*/)
    {
        Peer* peer = nullptr;
        {
            std::lock_guard<std::mutex> lock(s_PeersMutex);
            auto it = s_PeersByHost.find(host);
            peer = it != s_PeersByHost.end() ? it->second : nullptr;
        }
        if (peer == nullptr)
            return 0;
        const SystemAddress sender{host->receivedAddress.host, host->receivedAddress.port};
        return peer->HandleOffline(sender, host->receivedData, host->receivedDataLength) ? 1 : 0;
    }
};

bool Peer::HandleOffline(const SystemAddress& sender, const std::uint8_t* data, std::size_t length)
{
    // Anything of another length or prefix is left to ENet. The length is tested first, so the
    // reads below stay within the datagram.
    if (length != kOfflineLength || std::memcmp(data, kOfflinePrefix, sizeof kOfflinePrefix) != 0)
        return false;
    const std::uint8_t kind = data[sizeof kOfflinePrefix];
    std::uint64_t time = 0;
    for (int i = 0; i < 8; ++i)
        time = (time << 8) | data[sizeof kOfflinePrefix + 1 + i];
    if (kind == kOfflinePing)
    {
        ENetAddress address{};
        address.host = sender.host;
        address.port = sender.port;
        // The pinger's own time goes back unchanged, so it can work out the round trip without the
        // two clocks agreeing.
        SendOffline(m_Host, address, kOfflinePong, time);
    }
    else if (kind == kOfflineProbe || kind == kOfflineProbeAnswer)
    {
        // Either side's probe opens its NAT towards the other; answering it opens ours.
        if (kind == kOfflineProbe)
        {
            ENetAddress address{};
            address.host = sender.host;
            address.port = sender.port;
            SendOffline(m_Host, address, kOfflineProbeAnswer, m_Guid);
        }
        // Reached for a probe and for an answer alike, since either shows that datagrams from the
        // other side get through. A sender with no punch pending is ignored there.
        FinishPunch(sender);
    }
    else if (kind == kOfflinePong)
    {
        // The caller gets kPong and then the echoed time, nine bytes in all. No guid is set,
        // because the answer does not need a connection.
        auto packet = std::make_unique<Packet>();
        packet->systemAddress = sender;
        packet->data.push_back(kPong);
        for (int i = 0; i < 8; ++i)
            packet->data.push_back(data[sizeof kOfflinePrefix + 1 + i]);
        m_Incoming.push_back(std::move(packet));
    }
    // A datagram with our prefix is ours whatever its kind: ENet would only drop it.
    return true;
}

void Peer::SetNatPunchthrough(bool attached)
{
    m_NatAttached = attached;
    // Detaching drops unfinished punches without reporting a result for them.
    if (!attached)
        m_Punches.clear();
}

bool Peer::OpenNAT(std::uint64_t target, const SystemAddress& facilitator)
{
    // The request travels over an existing accepted link, so the facilitator must be connected
    // first. A true result means only that the request was sent; the outcome arrives later as a
    // packet.
    if (!m_NatAttached || !IsConnectedTo(facilitator))
        return false;
    // Remembered because TakeNatConnectAt accepts instructions from this address alone.
    m_NatFacilitator = facilitator;
    BitStream request;
    request.Write(static_cast<std::uint8_t>(kNatPunchthroughRequest));
    request.Write(target);
    return Send(request, Reliability::ReliableOrdered, 0, facilitator, false);
}

// True means the message was consumed and must not reach the caller, even when it was too short to
// start a punch.
bool Peer::TakeNatConnectAt(const Packet& packet)
{
    if (!m_NatAttached || packet.data.empty() || packet.data[0] != kNatConnectAt ||
        packet.systemAddress != m_NatFacilitator)
        return false;
    BitStream stream(packet.data.data(), packet.data.size());
    // Skips the message identifier already tested above.
    stream.IgnoreBits(8);
    std::uint64_t guid = 0;
    std::uint32_t host = 0;
    std::uint16_t port = 0;
    std::uint8_t initiator = 0;
    // A short message is the facilitator's fault: it is dropped, no punch starts.
    if (stream.Read(guid) && stream.ReadBytes(&host, sizeof host) && stream.Read(port) && stream.Read(initiator))
    {
        Punch punch;
        punch.target = SystemAddress{host, port};
        punch.guid = guid;
        punch.initiator = initiator != 0;
        m_Punches.push_back(punch);
    }
    return true;
}

void Peer::ServicePunches()
{
    const std::uint64_t now = GetTimeMS();
    for (auto it = m_Punches.begin(); it != m_Punches.end();)
    {
        // A new punch has no probes yet and so skips the wait; later ones keep the interval
        // however often this runs.
        if (it->probes > 0 && now - it->lastProbeMs < kProbeIntervalMs)
        {
            ++it;
            continue;
        }
        // Tested after the wait, so the last probe also gets a full interval to be answered before
        // the failure is queued.
        if (it->probes >= kMaxProbes)
        {
            BitStream failed;
            failed.Write(static_cast<std::uint8_t>(kNatPunchthroughFailed));
            failed.Write(it->initiator);
            auto packet = std::make_unique<Packet>();
            packet->systemAddress = it->target;
            packet->guid = it->guid;
            packet->data.assign(failed.GetData(), failed.GetData() + failed.GetNumberOfBytesUsed());
            m_Incoming.push_back(std::move(packet));
            it = m_Punches.erase(it);
            continue;
        }
        ENetAddress address{};
        address.host = it->target.host;
        address.port = it->target.port;
        SendOffline(m_Host, address, kOfflineProbe, m_Guid);
        // The count and the time change only when a probe is sent, so they measure attempts and
        // not calls.
        ++it->probes;
        it->lastProbeMs = now;
        ++it;
    }
}

void Peer::FinishPunch(const SystemAddress& target)
{
    for (auto it = m_Punches.begin(); it != m_Punches.end(); ++it)
    {
        // Matched by address and port together, so a reply from another port of the same host does
        // not finish the punch.
        if (it->target != target)
            continue;
        auto packet = std::make_unique<Packet>();
        packet->systemAddress = target;
        packet->guid = it->guid;
        packet->data = {kNatPunchthroughSucceeded, static_cast<std::uint8_t>(it->initiator ? 1 : 0)};
        m_Incoming.push_back(std::move(packet));
        // Removing the entry makes the success a single event: when a probe and an answer both
        // arrive, the second finds nothing. The iterator is dead after this, hence the return.
        m_Punches.erase(it);
        return;
    }
}

bool Peer::Ping(const char* host, std::uint16_t port)
{
    if (m_Host == nullptr || host == nullptr)
        return false;
    ENetAddress address{};
    // Accepts a host name as well as a numeric address, and looking a name up can block the
    // caller.
    if (enet_address_set_host(&address, host) != 0)
        return false;
    address.port = port;
    SendOffline(m_Host, address, kOfflinePing, GetTimeMS());
    return true;
}

std::string SystemAddress::ToString() const
{
    char text[INET_ADDRSTRLEN] = {};
    in_addr address{};
    address.s_addr = host;
    // Needs the address in network byte order, which is how host is already stored.
    inet_ntop(AF_INET, &address, text, sizeof text);
    char buffer[INET_ADDRSTRLEN + 8];
    std::snprintf(buffer, sizeof buffer, "%s|%u", text, static_cast<unsigned>(port));
    return buffer;
}

Peer::Peer()
{
    std::random_device random;
    // Zero is kept free because it stands for "no guid" in GetGuidFromAddress and in packets
    // queued for links that were not accepted.
    while (m_Guid == 0)
        m_Guid = (static_cast<std::uint64_t>(random()) << 32) ^ random();
}

Peer::~Peer()
{
    Shutdown(true);
}

bool Peer::Startup(int maxConnections, std::uint16_t port)
{
    InitializeOnce();
    // Starting again drops the previous host together with its links and queued packets, without
    // telling the other sides.
    Shutdown(false);
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = port;
    // Zero or a negative limit becomes one connection.
    m_MaxConnections = maxConnections > 0 ? maxConnections : 1;
    // Spare ENet slots let a full server still hear a handshake and answer it with a refusal,
    // rather than leave the client to time out.
    m_Host = enet_host_create(&address, static_cast<std::size_t>(m_MaxConnections + kRefusalSlots),
                              1 + kOrderingChannels, 0, 0);
    if (m_Host == nullptr)
        return false;
    {
        std::lock_guard<std::mutex> lock(s_PeersMutex);
        s_PeersByHost[m_Host] = this;
    }
    // The callback needs the map entry made just above; for a host that is not listed it returns 0
    // and leaves every datagram to ENet.
    m_Host->intercept = &OfflineIntercept::Call;
    return true;
}

void Peer::Shutdown(bool notifyPeers)
{
    // A repeated call does nothing, so the destructor can follow an explicit Shutdown.
    if (m_Host == nullptr)
        return;
    if (notifyPeers)
    {
        // The immediate form of disconnect is needed, since the host is destroyed right after and
        // could not send anything queued for later.
        for (auto& [peer, connection] : m_Connections)
            if (connection.state == State::Accepted)
                enet_peer_disconnect_now(peer, kGracefulClose);
    }
    {
        std::lock_guard<std::mutex> lock(s_PeersMutex);
        // Taken off the list before the host is destroyed, so the map does not keep a pointer to a
        // freed host.
        s_PeersByHost.erase(m_Host);
    }
    enet_host_destroy(m_Host);
    m_Host = nullptr;
    m_HasExternalAddress = false;
    m_ExternalAddress = SystemAddress{};
    // The keys are peers owned by the destroyed host, so no entry may outlive it. Packets not yet
    // received are dropped as well.
    m_Connections.clear();
    m_Incoming.clear();
    m_Punches.clear();
}

bool Peer::GetExternalAddress(SystemAddress& address) const
{
    if (!m_HasExternalAddress)
        return false;
    address = m_ExternalAddress;
    return true;
}

void Peer::TakeReportedAddress(BitStream& stream)
{
    // Older peers end their message before the address: nothing is learnt from them.
    SystemAddress seen;
    // The first report is kept and later ones are ignored until Shutdown clears it. Both fields
    // must be present for the address to count.
    if (!stream.Read(seen.host) || !stream.Read(seen.port) || m_HasExternalAddress)
        return;
    m_ExternalAddress = seen;
    m_HasExternalAddress = true;
}

std::uint16_t Peer::GetBoundPort() const
{
    // ENet reads the address back from the socket, so a Startup with port 0 gives the port the
    // system chose here.
    return m_Host != nullptr ? m_Host->address.port : 0;
}

void Peer::SetTimeoutTime(std::uint32_t milliseconds)
{
    // Applies to the links already known; later ones pick it up when they are made.
    m_TimeoutMs = milliseconds;
    for (auto& entry : m_Connections)
        ApplyTimeout(entry.first);
}

void Peer::ApplyTimeout(ENetPeer* peer) const
{
    // With equal minimum and maximum the silent time alone decides, and the 0 keeps ENet's default
    // retry limit. A time of 0 leaves the peer's current settings untouched.
    if (m_TimeoutMs != 0)
        enet_peer_timeout(peer, 0, m_TimeoutMs, m_TimeoutMs);
}

bool Peer::Connect(const char* host, std::uint16_t port, const std::string& password, int attempts,
                   std::uint32_t intervalMs)
{
    // A true result means only that the attempt began. Success or failure arrives later through
    // Receive.
    if (m_Host == nullptr || host == nullptr || password.size() > kMaxPasswordLength)
        return false;
    ENetAddress address{};
    if (enet_address_set_host(&address, host) != 0)
        return false;
    address.port = port;
    ENetPeer* peer = enet_host_connect(m_Host, &address, 1 + kOrderingChannels, 0);
    if (peer == nullptr)
        return false;
    // The spare slots are for refusals, never for our own connections.
    int used = 0;
    for (const auto& entry : m_Connections)
        used += entry.second.state == State::Accepted || (entry.second.outgoing && entry.second.state != State::Closing)
                    ? 1
                    : 0;
    // Counted here are accepted links in either direction and our own unfinished attempts.
    // Incoming links still in their handshake are left out, since they may yet be refused.
    if (used >= m_MaxConnections)
    {
        // Gives the ENet slot back at once and raises no event, so the false result is the only
        // sign of this failure.
        enet_peer_reset(peer);
        return false;
    }
    ApplyTimeout(peer);
    std::shared_ptr<SecureSession> session;
    // Every secured connection gets a session of its own, whose public key goes out with the
    // handshake.
    if (m_Secure && !(session = SecureSession::Create()))
    {
        enet_peer_reset(peer);
        return false;
    }
    Connection& connection = m_Connections[peer];
    // ENet reuses its peer slots, so the same pointer may still carry an entry from an earlier
    // link; it is overwritten whole.
    connection = Connection{};
    connection.outgoing = true;
    connection.password = password;
    connection.session = std::move(session);
    if (attempts > 0)
    {
        // Three attempts of 500 ms give up after 1500 ms: one interval is running and two are
        // left. With no attempts given, attemptEndMs stays 0 and only ENet's own timeout ends the
        // try.
        connection.attemptsLeft = attempts - 1;
        connection.intervalMs = intervalMs;
        connection.attemptEndMs = GetTimeMS() + intervalMs;
    }
    return true;
}

void Peer::ServiceConnectAttempts()
{
    const std::uint64_t now = GetTimeMS();
    for (auto it = m_Connections.begin(); it != m_Connections.end();)
    {
        Connection& connection = it->second;
        // The state stays Connecting until the server's answer has been read, so the deadline
        // covers the handshake as well as ENet's connect.
        if (!connection.outgoing || connection.state != State::Connecting || connection.attemptEndMs == 0)
        {
            ++it;
            continue;
        }
        // ENet repeats the request on the wire by itself; each attempt is the time one more
        // repetition gets to be answered.
        while (connection.attemptsLeft > 0 && now >= connection.attemptEndMs)
        {
            // The deadline moves by whole intervals and not from the current time, so a late call
            // catches up: with three attempts of 500 ms first serviced at 1200 ms, it goes from
            // 500 to 1000 to 1500 and the wait continues.
            --connection.attemptsLeft;
            connection.attemptEndMs += connection.intervalMs;
        }
        if (now < connection.attemptEndMs)
        {
            ++it;
            continue;
        }
        ENetPeer* peer = it->first;
        // The reset below raises no disconnect event, so the failure has to be queued by hand.
        Queue(peer, 0, kConnectionAttemptFailed);
        it = m_Connections.erase(it);
        enet_peer_reset(peer);
    }
}

bool Peer::Send(const BitStream& stream, Reliability reliability, int orderingChannel, const SystemAddress& target,
                bool broadcast)
{
    if (m_Host == nullptr || orderingChannel < 0 || orderingChannel >= kOrderingChannels ||
        stream.GetNumberOfBytesUsed() == 0)
        return false;
    const enet_uint32 flags = reliability == Reliability::ReliableOrdered ? ENET_PACKET_FLAG_RELIABLE : 0;
    // Channel 0 belongs to the handshake, so caller channel 0 is sent on ENet channel 1.
    const auto channel = static_cast<enet_uint8>(1 + orderingChannel);
    bool sent = false;
    for (auto& [peer, connection] : m_Connections)
    {
        // One comparison serves both modes. Without broadcast every address but the target is
        // skipped; with broadcast the target itself is skipped, which makes it the one peer left
        // out.
        if (connection.state != State::Accepted || (AddressOf(peer) == target) == broadcast)
            continue;
        ENetPacket* packet = nullptr;
        if (connection.session)
        {
            // Computed from the sealed length, since that is what ENet may split. A message just
            // under the limit can pass it once the overhead is added.
            const enet_uint32 delivered =
                FlagsAsDelivered(peer, flags, stream.GetNumberOfBytesUsed() + SecureSession::kOverhead);
            std::vector<std::uint8_t> sealed;
            // Sealed anew for each receiver, as every connection has its own session.
            if (connection.session->Seal(StreamOf(channel, delivered), stream.GetData(), stream.GetNumberOfBytesUsed(),
                                         sealed))
                packet = enet_packet_create(sealed.data(), sealed.size(), delivered);
        }
        else
            packet = enet_packet_create(stream.GetData(), stream.GetNumberOfBytesUsed(), flags);
        if (packet == nullptr)
            continue;
        if (enet_peer_send(peer, channel, packet) == 0)
            sent = true;
        else
            enet_packet_destroy(packet);
    }
    // Sends the packets now; otherwise they would wait for the next Receive.
    enet_host_flush(m_Host);
    // A broadcast succeeds even when nobody was there to get it, while a directed message needs
    // its one receiver.
    return sent || broadcast;
}

void Peer::CloseConnection(const SystemAddress& target, bool sendNotification)
{
    ENetPeer* peer = Find(target);
    if (peer == nullptr)
        return;
    // Stops messages in both directions at once. When the entry stays for ENet's disconnect event,
    // this state also keeps that event from being reported to the caller.
    m_Connections[peer].state = State::Closing;
    if (sendNotification)
    {
        // The later form lets messages already queued go out before the link closes.
        enet_peer_disconnect_later(peer, kGracefulClose);
        enet_host_flush(m_Host);
    }
    else
    {
        // A reset raises no event here and sends nothing, so the entry is removed by hand and the
        // other side notices only through its own timeout.
        enet_peer_reset(peer);
        m_Connections.erase(peer);
    }
}

int Peer::NumberOfConnections() const
{
    int count = 0;
    for (const auto& entry : m_Connections)
        count += entry.second.state == State::Accepted ? 1 : 0;
    return count;
}

bool Peer::IsConnectedTo(const SystemAddress& address) const
{
    ENetPeer* peer = Find(address);
    return peer != nullptr && m_Connections.at(peer).state == State::Accepted;
}

std::uint64_t Peer::GetGuidFromAddress(const SystemAddress& address) const
{
    ENetPeer* peer = Find(address);
    // The guid is known only after the handshake, so an unfinished link gives the same 0 as an
    // unknown address.
    if (peer == nullptr || m_Connections.at(peer).state != State::Accepted)
        return 0;
    return m_Connections.at(peer).guid;
}

int Peer::GetLastPing(const SystemAddress& address) const
{
    ENetPeer* peer = Find(address);
    if (peer == nullptr || m_Connections.at(peer).state != State::Accepted)
        return -1;
    // ENet's running average in milliseconds, not the time of a single ping.
    return static_cast<int>(peer->roundTripTime);
}

ENetPeer* Peer::Find(const SystemAddress& address) const
{
    // Finds a link in any state, closing ones included, so callers that need an accepted one check
    // the state themselves.
    for (const auto& entry : m_Connections)
        if (AddressOf(entry.first) == address)
            return entry.first;
    return nullptr;
}

std::unique_ptr<Packet> Peer::Receive()
{
    // Timers run before the queue is looked at, because they may add failure packets that this
    // same call can return.
    if (m_Host != nullptr && !m_Punches.empty())
        ServicePunches();
    if (m_Host != nullptr)
        ServiceConnectAttempts();
    // The network is read only when nothing is waiting, so queued packets go out in order first.
    // The zero timeout means the call does not block, and all events at hand are handled in one
    // go.
    if (m_Incoming.empty() && m_Host != nullptr)
    {
        ENetEvent event;
        while (m_Host != nullptr && enet_host_service(m_Host, &event, 0) > 0)
            Handle(&event);
    }
    while (!m_Incoming.empty())
    {
        // Ownership passes to the caller, or ends here when the message turns out to be the
        // plug-in's.
        std::unique_ptr<Packet> packet = std::move(m_Incoming.front());
        m_Incoming.pop_front();
        // The plug-in's own messages stop here; the first probe leaves at once.
        if (TakeNatConnectAt(*packet))
        {
            ServicePunches();
            continue;
        }
        return packet;
    }
    return nullptr;
}

// Builds a local event: one identifier byte with the link's address, and a guid of 0 when the
// other side was not accepted.
void Peer::Queue(ENetPeer* peer, std::uint64_t guid, std::uint8_t id)
{
    auto packet = std::make_unique<Packet>();
    packet->systemAddress = AddressOf(peer);
    packet->guid = guid;
    packet->data.push_back(id);
    m_Incoming.push_back(std::move(packet));
}

void Peer::Refuse(ENetPeer* peer, Connection& connection, std::uint8_t reason)
{
    BitStream reply;
    reply.Write(kRefuse);
    reply.Write(reason);
    SendControl(peer, reply);
    connection.state = State::Closing;
    // The later form gives the reliable refusal time to arrive before the link closes. The state
    // set above keeps the disconnect that follows silent on this side.
    enet_peer_disconnect_later(peer, 0);
}

void Peer::Handle(void* rawEvent)
{
    ENetEvent& event = *static_cast<ENetEvent*>(rawEvent);
    ENetPeer* peer = event.peer;
    switch (event.type)
    {
    case ENET_EVENT_TYPE_CONNECT:
    {
        auto found = m_Connections.find(peer);
        if (found != m_Connections.end() && found->second.outgoing)
        {
            // The side that connected speaks first. The order of the fields has to match the
            // reading in HandleControl: version, password, guid, security, address.
            BitStream hello;
            hello.Write(kHandshake);
            hello.Write(kHandshakeVersion);
            // Fits one byte because Connect turned away longer passwords.
            hello.Write(static_cast<std::uint8_t>(found->second.password.size()));
            hello.WriteBytes(found->second.password.data(), found->second.password.size());
            hello.Write(m_Guid);
            WriteSecurity(hello, found->second.session.get());
            // Where this side sees the server, so that it learns how others see it.
            hello.Write(peer->address.host);
            hello.Write(peer->address.port);
            SendControl(peer, hello);
            // Not needed after the handshake has been queued, so it is not kept for the life of
            // the link.
            found->second.password.clear();
        }
        else
        {
            Connection& connection = m_Connections[peer];
            connection = Connection{};
            // The caller hears nothing of an incoming link yet; the new-connection event waits for
            // a valid handshake.
            connection.state = State::Pending;
            ApplyTimeout(peer);
        }
        break;
    }
    case ENET_EVENT_TYPE_RECEIVE:
    {
        auto found = m_Connections.find(peer);
        if (found != m_Connections.end())
        {
            BitStream stream(event.packet->data, event.packet->dataLength);
            if (event.channelID == kControlChannel)
                HandleControl(peer, found->second, stream);
            else if (found->second.state == State::Accepted && found->second.session)
            {
                std::vector<std::uint8_t> plain;
                // The stream number is rebuilt from the channel and flags the packet arrived with,
                // so it has to equal the one the sender sealed on. A packet that does not open, or
                // opens to nothing, becomes a kModifiedPacket notice without its contents.
                if (!found->second.session->Open(StreamOf(event.channelID, event.packet->flags), event.packet->data,
                                                 event.packet->dataLength, plain) ||
                    plain.empty())
                    Queue(peer, found->second.guid, kModifiedPacket);
                else if (!PassesForALocalEvent(plain.data(), plain.size()))
                {
                    auto packet = std::make_unique<Packet>();
                    packet->systemAddress = AddressOf(peer);
                    packet->guid = found->second.guid;
                    packet->data = std::move(plain);
                    m_Incoming.push_back(std::move(packet));
                }
            }
            else if (found->second.state == State::Accepted && event.packet->dataLength > 0 &&
                     !PassesForALocalEvent(event.packet->data, event.packet->dataLength))
            {
                // Messages before acceptance are dropped: the sender has not shown the password.
                auto packet = std::make_unique<Packet>();
                packet->systemAddress = AddressOf(peer);
                packet->guid = found->second.guid;
                packet->data.assign(event.packet->data, event.packet->data + event.packet->dataLength);
                m_Incoming.push_back(std::move(packet));
            }
        }
        // A received packet belongs to this code whatever branch was taken, so anything kept has
        // to be copied out before this point.
        enet_packet_destroy(event.packet);
        break;
    }
    case ENET_EVENT_TYPE_DISCONNECT:
    {
        auto found = m_Connections.find(peer);
        if (found == m_Connections.end())
            break;
        // Copied because the erase destroys the entry while its state and guid are still needed.
        const Connection connection = found->second;
        m_Connections.erase(found);
        // Only accepted links and our own unanswered attempts are reported. A Closing link was
        // already settled or closed by the caller, and a Pending one was not announced.
        if (connection.state == State::Accepted)
            Queue(peer, connection.guid, event.data == kGracefulClose ? kDisconnectionNotification : kConnectionLost);
        else if (connection.state == State::Connecting && connection.outgoing)
            Queue(peer, 0, kConnectionAttemptFailed);
        break;
    }
    default:
        break;
    }
}

void Peer::HandleControl(ENetPeer* peer, Connection& connection, BitStream& stream)
{
    std::uint8_t kind = 0;
    if (!stream.Read(kind))
        return;
    // Only the first handshake on an incoming link counts. A repeated one fails this test and is
    // dropped by the outgoing check further down.
    if (kind == kHandshake && connection.state == State::Pending)
    {
        std::uint32_t version = 0;
        std::uint8_t length = 0;
        std::string password;
        std::uint64_t guid = 0;
        std::vector<std::uint8_t> clientKey;
        // The version is tested before the rest is read, since another version may lay out its
        // fields differently.
        bool ok = stream.Read(version) && version == kHandshakeVersion && stream.Read(length);
        if (ok)
        {
            password.resize(length);
            ok = stream.ReadBytes(password.data(), length) && stream.Read(guid) && ReadSecurity(stream, clientKey);
        }
        if (ok)
            TakeReportedAddress(stream);
        if (!ok)
        {
            // Not our protocol: no reply that a stranger could learn from.
            connection.state = State::Closing;
            enet_peer_disconnect_later(peer, 0);
            return;
        }
        if (!SameSecret(password, m_Password))
            return Refuse(peer, connection, kInvalidPassword);
        // Either side insisting on security while the other lacks it is refused here, where both
        // are known, so neither reports a connection that is about to close.
        if (m_Secure != !clientKey.empty())
            return Refuse(peer, connection, kSecurityMismatch);
        std::shared_ptr<SecureSession> session;
        if (m_Secure)
        {
            session = SecureSession::Create();
            // The flag tells the two ends apart: false on the accepting side, true on the
            // connecting side below.
            if (!session || !session->Agree(clientKey.data(), false))
                return Refuse(peer, connection, kSecurityMismatch);
        }
        int outgoing = 0;
        for (const auto& entry : m_Connections)
            outgoing += entry.second.outgoing && entry.second.state != State::Closing ? 1 : 0;
        if (NumberOfConnections() >= m_MaxIncoming || NumberOfConnections() + outgoing >= m_MaxConnections)
            return Refuse(peer, connection, kNoFreeIncomingConnections);
        connection.state = State::Accepted;
        connection.guid = guid;
        BitStream reply;
        reply.Write(kAccept);
        reply.Write(m_Guid);
        // Reads the key from the session, so it has to run before the session is moved into the
        // connection.
        WriteSecurity(reply, session.get());
        reply.Write(peer->address.host);
        reply.Write(peer->address.port);
        connection.session = std::move(session);
        // Control messages are not sealed, and this one could not be: it carries the key the
        // client needs to complete its session.
        SendControl(peer, reply);
        Queue(peer, guid, kNewIncomingConnection);
        return;
    }
    // Answers matter only to a link we opened and have not settled, so a second accept, or one
    // sent by a client, changes nothing.
    if (!connection.outgoing || connection.state != State::Connecting)
        return;
    if (kind == kAccept)
    {
        std::uint64_t guid = 0;
        std::vector<std::uint8_t> serverKey;
        // A malformed acceptance leaves the link Connecting, so it ends through the attempt
        // deadline or ENet's disconnect.
        if (!stream.Read(guid) || !ReadSecurity(stream, serverKey))
            return;
        // A server that accepted without the security we asked for (or with security we did not
        // ask for) is left before a single message travels.
        const bool agreed = connection.session ? !serverKey.empty() && connection.session->Agree(serverKey.data(), true)
                                               : serverKey.empty();
        if (!agreed)
        {
            connection.state = State::Closing;
            // The server has accepted by now, and this word makes it report a disconnection and
            // not a lost link.
            enet_peer_disconnect_later(peer, kGracefulClose);
            Queue(peer, 0, kSecurityMismatch);
            return;
        }
        // Set before the event is queued, so a caller that receives the event can send at once.
        connection.state = State::Accepted;
        connection.guid = guid;
        TakeReportedAddress(stream);
        Queue(peer, guid, kConnectionRequestAccepted);
    }
    else if (kind == kRefuse)
    {
        std::uint8_t reason = 0;
        // Only these reasons are passed on to the caller; a missing or different byte becomes a
        // plain failed attempt, so the remote side cannot choose an arbitrary event.
        if (!stream.Read(reason) || (reason != kInvalidPassword && reason != kNoFreeIncomingConnections &&
                                         reason != kSecurityMismatch))
            reason = kConnectionAttemptFailed;
        // The reason is reported here once, and the disconnect event that follows then only
        // removes the entry.
        connection.state = State::Closing;
        Queue(peer, 0, reason);
    }
}
} // namespace PeerNetwork

#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "External/PeerNetwork/BitStream.h"

struct _ENetHost;
struct _ENetPeer;

namespace PeerNetwork
{
class SecureSession;

// First byte of a packet handed to the caller. Connection events arrive as one-byte packets.
enum MessageIdentifier : std::uint8_t
{
    kConnectionRequestAccepted = 14,  // to a client: the server took it
    kConnectionAttemptFailed = 15,    // to a client: nobody answered, or the link broke while connecting
    kNewIncomingConnection = 17,      // to a server: a client joined
    kAlreadyConnected = 16,           // to a client: the server still holds a connection from this address
    kNoFreeIncomingConnections = 18,  // to a client: the server is full
    kDisconnectionNotification = 19,  // the other side closed the connection
    kConnectionLost = 20,             // the other side stopped answering
    kSecurityMismatch = 21,           // to a client: one side asked for security and the other did not
    kConnectionBanned = 22,           // to a client: the server bans this address
    kInvalidPassword = 23,            // to a client: the server's password differs
    kModifiedPacket = 26,             // a secured packet failed its check and was dropped
    kPong = 28,                       // an offline ping was answered: the sender's send time follows (8 bytes)
    kFirstUserMessage = 64,           // callers number their own messages from here on
};

// The NAT punch-through plug-in's messages. A client asks the facilitator (a peer both sides are
// connected to) for a server by GUID; the facilitator tells each side the other's address, and
// both send probes to it until one comes through.
enum NatPunchthroughMessage : std::uint8_t
{
    kNatTargetNotConnected = 69,     // facilitator to client: u64 target GUID
    kNatPunchthroughRequest = 70,    // client to facilitator: u64 target GUID
    kNatTargetConnectionLost = 71,   // facilitator to client: u64 target GUID
    kNatConnectAt = 72,              // facilitator to both: u64 GUID, u32 host (as stored), u16 port, u8 initiator
    kNatPunchthroughFailed = 73,     // to the caller: one bit, set on the side that asked
    kNatPunchthroughSucceeded = 74,  // to the caller, from the other side's address: u8 1 on the side that asked
};

enum class Reliability
{
    Unreliable,         // may be lost, never delivered late after a newer one
    ReliableOrdered,    // delivered once, in the order sent on its channel
};

struct SystemAddress
{
    std::uint32_t host = 0; // network byte order, as the socket layer keeps it
    std::uint16_t port = 0;

    bool operator==(const SystemAddress& o) const { return host == o.host && port == o.port; }
    bool operator!=(const SystemAddress& o) const { return !(*this == o); }
    std::string ToString() const;
};

struct Packet
{
    SystemAddress systemAddress;
    std::uint64_t guid = 0;
    std::vector<std::uint8_t> data;
};

// A peer over ENet: it listens, connects, and after ENet's own connect runs a handshake of ours
// in which the client shows the password and its GUID and the server accepts or refuses. Only
// accepted connections exchange caller messages. Driven by Receive on one thread; no threads of
// its own.
class Peer
{
public:
    Peer();
    ~Peer();
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    // port 0 takes any free port (GetBoundPort tells which). False when the socket cannot be
    // bound, for instance because the port is in use.
    bool Startup(int maxConnections, std::uint16_t port);
    void Shutdown(bool notifyPeers);
    bool IsActive() const { return m_Host != nullptr; }
    std::uint16_t GetBoundPort() const;

    void SetMaximumIncomingConnections(int count) { m_MaxIncoming = count; }
    void SetIncomingPassword(const std::string& password) { m_Password = password; }
    // Security applies to connections made after the call: both sides must switch it on, and a
    // connection where only one side has it is refused with kSecurityMismatch.
    void InitializeSecurity() { m_Secure = true; }
    void DisableSecurity() { m_Secure = false; }
    bool IsSecurityOn() const { return m_Secure; }
    // How long an unanswered reliable packet waits before the connection counts as lost.
    void SetTimeoutTime(std::uint32_t milliseconds);

    // With `attempts` (at least 1) the connect gives up, as kConnectionAttemptFailed, when it is
    // not accepted by the end of its last attempt, `intervalMs` after the one before; without,
    // on ENet's own time-out.
    bool Connect(const char* host, std::uint16_t port, const std::string& password, int attempts = 0,
                 std::uint32_t intervalMs = 0);
    // Broadcast sends to every accepted connection except `target`; otherwise only to `target`.
    bool Send(const BitStream& stream, Reliability reliability, int orderingChannel, const SystemAddress& target,
              bool broadcast);
    void CloseConnection(const SystemAddress& target, bool sendNotification);
    // An offline ping: any started peer at the address answers, connected or not, and its answer
    // arrives as kPong. False when this peer is not started or the host does not resolve.
    bool Ping(const char* host, std::uint16_t port);

    // The next message or connection event, or null. Polls the socket without waiting.
    std::unique_ptr<Packet> Receive();

    std::uint64_t GetGuid() const { return m_Guid; }
    int NumberOfConnections() const;
    // An accepted connection to (or from) the address.
    bool IsConnectedTo(const SystemAddress& address) const;
    // Attaches or detaches the NAT punch-through plug-in; detaching drops punches under way.
    void SetNatPunchthrough(bool attached);
    bool HasNatPunchthrough() const { return m_NatAttached; }
    // Only the facilitator may say where to punch: its kNatConnectAt is taken from no one else.
    void SetNatFacilitator(const SystemAddress& facilitator) { m_NatFacilitator = facilitator; }
    // Asks the facilitator for a way through to the peer with this GUID; false when the plug-in
    // is detached or the facilitator is not connected.
    bool OpenNAT(std::uint64_t target, const SystemAddress& facilitator);
    // The GUID the other side of an accepted connection showed in the handshake; 0 when there is
    // no such connection.
    std::uint64_t GetGuidFromAddress(const SystemAddress& address) const;
    // The last measured round trip to an accepted connection in milliseconds; -1 when unknown.
    int GetLastPing(const SystemAddress& address) const;
    // This peer's address as the other side of its first accepted connection since Startup saw
    // it (beyond a NAT, the NAT's public address and port); false while no connection told.
    bool GetExternalAddress(SystemAddress& address) const;

    static constexpr int kOrderingChannels = 32;

private:
    enum class State
    {
        Connecting,  // ENet link opening, or our handshake not yet answered
        Pending,     // incoming: waiting for the client's handshake
        Accepted,
        Closing,     // refused or closed by us: its disconnect is not reported
    };
    struct Connection
    {
        State state = State::Connecting;
        bool outgoing = false;
        std::uint64_t guid = 0;
        std::string password; // outgoing only, sent in the handshake
        std::shared_ptr<SecureSession> session; // secured connections only
        int attemptsLeft = 0;            // outgoing with attempts: those after the current one
        std::uint32_t intervalMs = 0;
        std::uint64_t attemptEndMs = 0;  // when the current attempt is over; 0 without attempts
    };

    void Handle(void* event);
    // Offline datagrams (pings and pongs), taken before ENet parses them; true when it was one.
    bool HandleOffline(const SystemAddress& sender, const std::uint8_t* data, std::size_t length);
    // Takes the facilitator's kNatConnectAt; true when the packet was one.
    bool TakeNatConnectAt(const Packet& packet);
    void ServicePunches();
    // Outgoing connects whose last attempt is over unaccepted fail.
    void ServiceConnectAttempts();
    void FinishPunch(const SystemAddress& target);
    friend struct OfflineIntercept;
    void HandleControl(_ENetPeer* peer, Connection& connection, BitStream& stream);
    // The address the other side reports having seen this peer at; the first report counts.
    void TakeReportedAddress(BitStream& stream);
    void Queue(_ENetPeer* peer, std::uint64_t guid, std::uint8_t id);
    void Refuse(_ENetPeer* peer, Connection& connection, std::uint8_t reason);
    _ENetPeer* Find(const SystemAddress& address) const;
    void ApplyTimeout(_ENetPeer* peer) const;

    _ENetHost* m_Host = nullptr;
    static constexpr int kRefusalSlots = 4;
    int m_MaxConnections = 1;
    int m_MaxIncoming = 0;
    std::string m_Password;
    std::uint32_t m_TimeoutMs = 0;
    bool m_Secure = false;
    std::uint64_t m_Guid = 0;
    std::unordered_map<_ENetPeer*, Connection> m_Connections;
    std::deque<std::unique_ptr<Packet>> m_Incoming;
    struct Punch
    {
        SystemAddress target;
        std::uint64_t guid = 0; // the other side's, as the facilitator named it
        bool initiator = false;
        int probes = 0;
        std::uint64_t lastProbeMs = 0;
    };
    bool m_NatAttached = false;
    SystemAddress m_NatFacilitator;
    bool m_HasExternalAddress = false;
    SystemAddress m_ExternalAddress;
    std::vector<Punch> m_Punches;
};
} // namespace PeerNetwork

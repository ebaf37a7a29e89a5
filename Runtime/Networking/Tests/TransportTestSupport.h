#pragma once

// Loopback rigs for the transport's tests: a clock the test moves, hosts on 127.0.0.1 served by
// one reactor in main-thread mode (the test calls its step), a loss proxy between two hosts,
// and a raw peer that speaks the wire by hand. Nothing waits on time: every loop is a bounded
// number of steps until a condition holds.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "Runtime/Networking/ZUVEBuffers.h"
#include "Runtime/Networking/ZUVEConfig.h"
#include "Runtime/Networking/ZUVEHost.h"
#include "Runtime/Networking/ZUVEReactor.h"
#include "Runtime/Networking/ZUVEUserHost.h"
#include "Runtime/Networking/ZUVEUtilities.h"
#include "Runtime/Networking/ZUVEWire.h"

namespace ZUVETest
{
typedef std::vector<uint8_t> Bytes;

struct TestClock
{
    std::atomic<uint32_t> now{100000};
    TestClock() { ZUVE::SetTestClock(&now); }
    ~TestClock() { ZUVE::SetTestClock(nullptr); }
    void Advance(uint32_t ms) { now.fetch_add(ms); }
};

// A non-blocking UDP socket on 127.0.0.1 with an ephemeral port.
class LoopbackSocket
{
public:
    LoopbackSocket()
    {
        m_Fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
        sockaddr_in a = Address(0);
        ::bind(m_Fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    }
    ~LoopbackSocket() { ::close(m_Fd); }
    LoopbackSocket(const LoopbackSocket&) = delete;
    LoopbackSocket& operator=(const LoopbackSocket&) = delete;

    static sockaddr_in Address(uint16_t port)
    {
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return a;
    }
    uint16_t Port() const
    {
        sockaddr_in a = {};
        socklen_t length = sizeof(a);
        ::getsockname(m_Fd, reinterpret_cast<sockaddr*>(&a), &length);
        return ntohs(a.sin_port);
    }
    void SendTo(const Bytes& data, const sockaddr_in& to) const
    {
        ::sendto(m_Fd, data.data(), data.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
    }
    void SendTo(const Bytes& data, uint16_t port) const { SendTo(data, Address(port)); }
    // False when nothing is waiting.
    bool Receive(Bytes& out, sockaddr_in* from = nullptr) const
    {
        out.resize(70000);
        sockaddr_in a = {};
        socklen_t length = sizeof(a);
        const ssize_t n = ::recvfrom(m_Fd, out.data(), out.size(), 0, reinterpret_cast<sockaddr*>(&a), &length);
        if (n < 0)
        {
            out.clear();
            return false;
        }
        out.resize(static_cast<size_t>(n));
        if (from != nullptr)
            *from = a;
        return true;
    }
    int Descriptor() const { return m_Fd; }

private:
    int m_Fd = -1;
};

// A loopback relay between a client host and a server host that passes, drops, duplicates or
// holds back (reorders) each datagram as its script says.
class LossProxy
{
public:
    enum class Action
    {
        Pass,
        Drop,
        Duplicate,
        Hold, // delivered after the next one or two pumps, behind later datagrams
    };
    // toServer: the datagram goes from the client to the server.
    typedef std::function<Action(bool toServer, const Bytes& datagram)> Script;

    explicit LossProxy(uint16_t serverPort) : m_Server(LoopbackSocket::Address(serverPort)) {}
    uint16_t FrontPort() const { return m_Front.Port(); }

    Script script;
    std::vector<Bytes> toServerLog; // every datagram the client sent, before the script
    std::vector<Bytes> toClientLog;
    bool logging = false;

    void Pump()
    {
        for (auto it = m_Held.begin(); it != m_Held.end();)
        {
            if (--it->pumps <= 0)
            {
                Forward(it->toServer, it->data);
                it = m_Held.erase(it);
            }
            else
                ++it;
        }
        Bytes datagram;
        sockaddr_in from;
        while (m_Front.Receive(datagram, &from))
        {
            m_Client = from;
            m_HasClient = true;
            Handle(true, datagram);
        }
        while (m_Back.Receive(datagram))
            if (m_HasClient)
                Handle(false, datagram);
    }

private:
    struct Held
    {
        bool toServer;
        Bytes data;
        int pumps;
    };

    void Handle(bool toServer, const Bytes& datagram)
    {
        if (logging)
            (toServer ? toServerLog : toClientLog).push_back(datagram);
        const Action action = script ? script(toServer, datagram) : Action::Pass;
        switch (action)
        {
            case Action::Pass:
                Forward(toServer, datagram);
                break;
            case Action::Drop:
                break;
            case Action::Duplicate:
                Forward(toServer, datagram);
                Forward(toServer, datagram);
                break;
            case Action::Hold:
                m_Held.push_back({toServer, datagram, 1 + static_cast<int>(m_Held.size() % 2)});
                break;
        }
    }
    void Forward(bool toServer, const Bytes& datagram)
    {
        if (toServer)
            m_Back.SendTo(datagram, m_Server);
        else
            m_Front.SendTo(datagram, m_Client);
    }

    LoopbackSocket m_Front; // the client's side
    LoopbackSocket m_Back;  // the server's side
    sockaddr_in m_Server;
    sockaddr_in m_Client = {};
    bool m_HasClient = false;
    std::deque<Held> m_Held;
};

struct Event
{
    NetworkEventType type = kNetworkNoEvent;
    int connection = 0;
    int channel = 0;
    uint8_t error = kNetworkNoError;
    Bytes data;
};

// One user host on 127.0.0.1 and what the program has read from it.
struct Endpoint
{
    Endpoint(const ZUVEHostTopology& topology, ZUVE::CommunicationBuses& buses)
        : host(ZUVE::HostTopology(topology), buses, &incoming, &outgoing)
    {
        opened = host.Init("127.0.0.1", 0);
    }
    uint16_t Port() { return host.GetHost()->GetPort(); }

    // Reads every waiting event (with a buffer of `bufferSize` bytes).
    void Drain(int bufferSize = 70000)
    {
        for (;;)
        {
            Event e;
            e.data.resize(static_cast<size_t>(bufferSize));
            int received = 0;
            e.type = host.PopData(&e.connection, &e.channel, e.data.data(), bufferSize, &received, &e.error);
            if (e.type == kNetworkNoEvent)
                return;
            const bool tooLong = e.error == kNetworkMessageTooLong;
            e.data.resize(tooLong ? 0 : static_cast<size_t>(received));
            events.push_back(std::move(e));
            if (tooLong) // the message stays for a larger buffer
                return;
        }
    }
    size_t Count(NetworkEventType type) const
    {
        size_t n = 0;
        for (const Event& e : events)
            n += e.type == type;
        return n;
    }
    std::vector<Bytes> Data() const
    {
        std::vector<Bytes> out;
        for (const Event& e : events)
            if (e.type == kNetworkDataReceived)
                out.push_back(e.data);
        return out;
    }

    std::atomic<int32_t> incoming{0};
    int32_t outgoing = 0;
    ZUVE::VirtualUserHost host;
    bool opened = false;
    std::deque<Event> events;
};

inline ZUVE::GlobalConfig MainThreadGlobal()
{
    ZUVEGlobalProfile profile;
    profile.ReactorModel = 2;
    profile.ThreadAwakeTimeout = 1;
    return ZUVE::GlobalConfig(profile);
}

inline ZUVEHostTopology MakeTopology(std::initializer_list<uint8_t> channels, uint16_t connections = 4,
                                     const std::function<void(ZUVEConnectionConfig&)>& tune = nullptr)
{
    ZUVEConnectionConfig config;
    for (uint8_t qos : channels)
        config.AddChannel(qos);
    if (tune)
        tune(config);
    return ZUVEHostTopology(config, connections);
}

// Hosts on one reactor in main-thread mode, moved by the test's clock.
class Rig
{
public:
    Rig() : m_Global(MainThreadGlobal()), m_Buses(m_Global.MaxPacketSize, 1024, 1024), m_Reactor(m_Global) {}

    Endpoint& Add(const ZUVEHostTopology& topology)
    {
        m_Endpoints.emplace_back(new Endpoint(topology, m_Buses));
        Endpoint& e = *m_Endpoints.back();
        e.host.SetId(static_cast<int32_t>(m_Endpoints.size() - 1));
        e.host.SetIntState(ZUVE::kHostOpening);
        m_Reactor.AddOrder(&e.host);
        m_Reactor.Run();
        while (ZUVE::VirtualUserHost* done = m_Reactor.GetOrderResult())
            done->SetIntState(ZUVE::kHostOpen);
        return e;
    }

    void Step(uint32_t ms = 5)
    {
        clock.Advance(ms);
        m_Reactor.Run();
        if (proxy)
            proxy->Pump();
        for (const std::function<void()>& pump : pumps)
            pump();
        if (bufferSize > 0)
            for (auto& e : m_Endpoints)
                e->Drain(bufferSize);
    }
    // Steps until `done` holds; false when it never did within `maxSteps`.
    bool StepUntil(const std::function<bool()>& done, int maxSteps = 2000, uint32_t ms = 5)
    {
        for (int i = 0; i < maxSteps; ++i)
        {
            if (done())
                return true;
            Step(ms);
        }
        return done();
    }
    // Connects `client` to `server` (through the proxy when there is one); the client's id.
    int Connect(Endpoint& client, Endpoint& server)
    {
        uint8_t error = 0;
        const uint16_t port = proxy ? proxy->FrontPort() : server.Port();
        const int id = client.host.Connect("127.0.0.1", port, 0, &error);
        const size_t before = client.Count(kNetworkConnected) + server.Count(kNetworkConnected);
        StepUntil([&] { return client.Count(kNetworkConnected) + server.Count(kNetworkConnected) >= before + 2; });
        return id;
    }

    TestClock clock; // first: the reactor reads it at construction
    std::unique_ptr<LossProxy> proxy;
    std::vector<std::function<void()>> pumps; // more loopback stand-ins to serve each step
    int bufferSize = 70000;

private:
    ZUVE::GlobalConfig m_Global;
    ZUVE::CommunicationBuses m_Buses;
    ZUVE::Reactor m_Reactor;
    std::vector<std::unique_ptr<Endpoint>> m_Endpoints;
};

// A relay server on loopback: it answers registrations, assigns slot ids and forwards every
// prefixed packet, without its prefix, to the address that registered the slot named first.
class FakeRelay
{
public:
    uint16_t Port() const { return socket.Port(); }

    void Pump()
    {
        Bytes d;
        sockaddr_in from;
        while (socket.Receive(d, &from))
        {
            if (d.size() >= 3 && d[0] == 0 && d[1] == 0)
            {
                Control(d, from);
                continue;
            }
            if (d.size() < ZUVE::kRelayPrefixLength)
                continue;
            const auto to = slots.find(ZUVE::GetBE16(d.data()));
            if (to == slots.end())
                continue;
            ++forwarded;
            socket.SendTo(Bytes(d.begin() + ZUVE::kRelayPrefixLength, d.end()), to->second);
        }
    }
    void SendNotice(uint64_t networkId)
    {
        Bytes out;
        ZUVE::WriteRelayNotice(out, networkId);
        socket.SendTo(out, slots[hostSlot]);
    }

    LoopbackSocket socket;
    std::map<uint16_t, sockaddr_in> slots;
    uint16_t hostSlot = 0;
    uint8_t result = 0;         // the relay's answer code
    bool silent = false;        // registrations go unanswered
    bool splitHostIds = false;  // answer a host registration with two different ids
    int hostRegistrations = 0, connectionRegistrations = 0, keepAlives = 0, leaves = 0, forwarded = 0;

private:
    void Control(const Bytes& d, const sockaddr_in& from)
    {
        if (d[2] == ZUVE::kRelayKeepAlive)
            ++keepAlives;
        else if (d[2] == ZUVE::kRelayLeave)
            ++leaves;
        ZUVE::RelayRegistration r;
        if (d[2] != ZUVE::kRelayRegister || !ZUVE::ReadRelayRegistration(d.data(), d.size(), r))
            return;
        ++(r.connectionId == 0 ? hostRegistrations : connectionRegistrations);
        if (silent)
            return;
        ZUVE::RelayAnswer answer;
        answer.result = result;
        answer.connectionId = r.connectionId;
        const uint16_t slot = m_NextSlot++;
        slots[slot] = from;
        if (r.connectionId == 0)
        {
            hostSlot = slot;
            answer.firstId = slot;
            answer.secondId = splitHostIds ? static_cast<uint16_t>(slot + 1) : slot;
        }
        else
        {
            answer.firstId = slot;     // the connection's own slot
            answer.secondId = hostSlot; // its peer: the network's host
        }
        Bytes out;
        ZUVE::WriteRelayAnswer(out, answer);
        socket.SendTo(out, from);
    }

    uint16_t m_NextSlot = 7;
};

// A peer that speaks the wire by hand, for packets a host would never send.
class RawPeer
{
public:
    static constexpr uint16_t kSession = 0x1357;
    static constexpr uint16_t kConnectionId = 1;

    // Connects to a host (with the host's configuration checksum); the host's connection id.
    // With `firstMessages` the peer answers the host's ping with a data packet holding them
    // instead of a ping (a data packet completes an accepted connection too).
    uint16_t Connect(Rig& rig, Endpoint& host, uint32_t checksum, uint32_t version = ZUVE::kLibraryVersion,
                     const Bytes* firstMessages = nullptr)
    {
        m_Port = host.Port();
        ZUVE::ConnectRequest request;
        request.packetId = m_PacketId++;
        request.session = kSession;
        request.senderConnectionId = kConnectionId;
        request.version = version;
        request.configChecksum = checksum;
        Bytes out;
        ZUVE::WriteConnectRequest(out, request);
        socket.SendTo(out, m_Port);
        Bytes reply;
        for (int i = 0; i < 50 && !socket.Receive(reply); ++i)
            rig.Step();
        last = reply;
        ZUVE::PingPacket ping;
        if (!ZUVE::ReadPing(reply.data(), reply.size(), ping))
            return 0;
        hostConnectionId = ping.senderConnectionId;
        hostSession = ping.session;
        if (firstMessages != nullptr)
        {
            firstPacket = DataPacket(*firstMessages);
            socket.SendTo(firstPacket, m_Port);
            rig.StepUntil([&] { return host.Count(kNetworkConnected) > 0; }, 50);
            return hostConnectionId;
        }
        ZUVE::PingPacket answer;
        answer.packetId = m_PacketId++;
        answer.session = kSession;
        answer.senderConnectionId = kConnectionId;
        answer.receiverConnectionId = hostConnectionId;
        answer.sentTime = 1;
        answer.receiverSession = hostSession;
        out.clear();
        ZUVE::WritePing(out, answer);
        socket.SendTo(out, m_Port);
        rig.StepUntil([&] { return host.Count(kNetworkConnected) > 0; }, 50);
        return hostConnectionId;
    }

    // A data packet around the given message bytes. With acknowledgement fields (AckType 1 or 2)
    // it acknowledges nothing the host has sent.
    Bytes DataPacket(const Bytes& messages, uint32_t ackType = 0)
    {
        ZUVE::DataHeader header;
        header.connectionId = hostConnectionId;
        header.packetId = m_PacketId++;
        header.session = kSession;
        header.ackBits = ~0ull;
        Bytes p;
        ZUVE::WriteDataHeader(p, header, ackType);
        p.insert(p.end(), messages.begin(), messages.end());
        return p;
    }
    void Send(const Bytes& datagram) { socket.SendTo(datagram, m_Port); }

    LoopbackSocket socket;
    uint16_t hostConnectionId = 0;
    uint16_t hostSession = 0;
    Bytes last;
    Bytes firstPacket; // the data packet that completed the connection, when one did

private:
    uint16_t m_Port = 0;
    uint16_t m_PacketId = 500;
};

// A message of `channel` with the given extra header bytes (sequence, fragment fields) and payload.
inline Bytes Message(uint8_t channel, const Bytes& extra, const Bytes& payload, bool combined = false)
{
    Bytes m(3);
    m[0] = channel;
    ZUVE::PutBE16(m.data() + 1, static_cast<uint16_t>((3 + extra.size() + payload.size()) | (combined ? 0x8000 : 0)));
    m.insert(m.end(), extra.begin(), extra.end());
    m.insert(m.end(), payload.begin(), payload.end());
    return m;
}
} // namespace ZUVETest

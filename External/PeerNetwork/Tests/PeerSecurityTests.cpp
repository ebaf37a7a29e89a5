#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "External/PeerNetwork/Peer.h"
#include "External/PeerNetwork/PeerSecurity.h"
#include "External/PeerNetwork/Tests/PeerTestSupport.h"

using namespace PeerNetwork;
using namespace PeerNetwork::Testing;

namespace
{
// A UDP relay between one client and the server, so a test can see and change what travels.
// Pumped from the test's own loop; no thread.
class Relay
{
public:
    explicit Relay(std::uint16_t serverPort)
    {
        m_Front = Bind();
        m_Back = Bind();
        m_Server.sin_family = AF_INET;
        m_Server.sin_port = htons(serverPort);
        m_Server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    }
    ~Relay()
    {
        close(m_Front);
        close(m_Back);
    }
    std::uint16_t Port() const
    {
        sockaddr_in address{};
        socklen_t size = sizeof address;
        getsockname(m_Front, reinterpret_cast<sockaddr*>(&address), &size);
        return ntohs(address.sin_port);
    }
    void Pump()
    {
        std::uint8_t buffer[4096];
        sockaddr_in from{};
        socklen_t size = sizeof from;
        ssize_t got;
        while ((got = recvfrom(m_Front, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &size)) > 0)
        {
            m_Client = from;
            std::vector<std::uint8_t> datagram(buffer, buffer + got);
            // Only a datagram as large as the marked message is changed: acks and pings are small.
            if (flipInDatagramsOver != 0 && datagram.size() > flipInDatagramsOver)
            {
                datagram.back() ^= 0x01;
                flipInDatagramsOver = 0;
            }
            toServer.push_back(datagram);
            sendto(m_Back, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&m_Server), sizeof m_Server);
            size = sizeof from;
        }
        while ((got = recv(m_Back, buffer, sizeof buffer, 0)) > 0)
            sendto(m_Front, buffer, static_cast<std::size_t>(got), 0, reinterpret_cast<const sockaddr*>(&m_Client), sizeof m_Client);
    }
    bool SawInClear(const std::string& text) const
    {
        for (const auto& datagram : toServer)
            if (std::search(datagram.begin(), datagram.end(), text.begin(), text.end()) != datagram.end())
                return true;
        return false;
    }

    std::size_t flipInDatagramsOver = 0;
    std::vector<std::vector<std::uint8_t>> toServer;

private:
    static int Bind()
    {
        const int socket = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        fcntl(socket, F_SETFL, O_NONBLOCK);
        return socket;
    }
    int m_Front = -1;
    int m_Back = -1;
    sockaddr_in m_Server{};
    sockaddr_in m_Client{};
};

BitStream Message(std::uint8_t id, const std::string& text)
{
    BitStream stream;
    stream.Write(id);
    stream.WriteBytes(text.data(), text.size());
    return stream;
}

std::string TextOf(const Packet& packet)
{
    return std::string(packet.data.begin() + 1, packet.data.end());
}

const std::string kSecretText(200, 'Q');

// A server and a client, both secured or both not, the client reaching the server through the
// relay; pumped with the relay until a condition holds.
struct RelayedPair
{
    Loopback net;
    Server server;
    std::unique_ptr<Peer> client = StartClient();
    Relay relay{server.peer.GetBoundPort()};
    const SystemAddress relayAddress{htonl(INADDR_LOOPBACK), relay.Port()};

    RelayedPair(bool secured, const std::string& password) : server(2, password)
    {
        if (!secured)
            return;
        server.peer.InitializeSecurity();
        client->InitializeSecurity();
    }
    bool Pump(const std::function<bool()>& done)
    {
        return net.PumpUntil({&server.peer, client.get()}, [&] {
            relay.Pump();
            return done();
        });
    }
};
} // namespace

TEST(PeerSecurity, BothSidesSecuredTalkAndATamperedPacketIsReportedAndDropped)
{
    for (bool secured : {false, true})
    {
        SCOPED_TRACE(secured ? "secured" : "in the clear");
        RelayedPair pair(secured, "pw");
        auto& [net, server, client, relay, relayAddress] = pair;
        const auto pump = [&](const std::function<bool()>& done) { return pair.Pump(done); };
        ASSERT_TRUE(client->Connect("127.0.0.1", relay.Port(), "pw"));
        ASSERT_TRUE(pump([&] { return net.Got(client.get(), kConnectionRequestAccepted); }));

        ASSERT_TRUE(client->Send(Message(kFirstUserMessage, kSecretText), Reliability::ReliableOrdered, 2,
                                 relayAddress, false));
        ASSERT_TRUE(server.peer.Send(Message(kFirstUserMessage + 1, "reply"), Reliability::Unreliable, 0,
                                     SystemAddress{}, true));
        ASSERT_TRUE(pump([&] {
            return net.Got(&server.peer, kFirstUserMessage) && net.Got(client.get(), kFirstUserMessage + 1);
        }));
        EXPECT_EQ(TextOf(net.received[&server.peer].back()), kSecretText);
        EXPECT_EQ(TextOf(net.received[client.get()].back()), "reply");
        EXPECT_EQ(relay.SawInClear(kSecretText), !secured);

        // One flipped bit in transit: a secured receiver reports 26 and keeps the connection; the
        // next message still arrives whole.
        relay.flipInDatagramsOver = kSecretText.size();
        client->Send(Message(kFirstUserMessage + 2, kSecretText), Reliability::ReliableOrdered, 2,
                     relayAddress, false);
        client->Send(Message(kFirstUserMessage + 3, "after"), Reliability::ReliableOrdered, 2,
                     relayAddress, false);
        ASSERT_TRUE(pump([&] { return net.Got(&server.peer, kFirstUserMessage + 3); }));
        EXPECT_EQ(net.Got(&server.peer, kModifiedPacket), secured);
        EXPECT_EQ(net.Got(&server.peer, kFirstUserMessage + 2), !secured);
        EXPECT_EQ(server.peer.NumberOfConnections(), 1);
    }
}

// An unreliable message too large for one datagram goes out in fragments that the transport
// delivers as reliable; a secured one must still open on the other side, in both directions and
// in order with the reliable messages of its channel, and a changed fragment must still be caught.
TEST(PeerSecurity, UnreliableMessagesOfEverySizeArriveBetweenSecuredPeers)
{
    for (bool secured : {false, true})
    {
        SCOPED_TRACE(secured ? "secured" : "in the clear");
        RelayedPair pair(secured, "");
        auto& [net, server, client, relay, relayAddress] = pair;
        const auto pump = [&](const std::function<bool()>& done) { return pair.Pump(done); };
        ASSERT_TRUE(client->Connect("127.0.0.1", relay.Port(), ""));
        ASSERT_TRUE(pump([&] {
            return net.Got(client.get(), kConnectionRequestAccepted) && net.Got(&server.peer, kNewIncomingConnection);
        }));

        // Each message its own identifier, clear of those that pass for the peer's own events.
        std::uint8_t id = 150;
        for (std::size_t size : {std::size_t{100}, std::size_t{1000}, std::size_t{1400}, std::size_t{2000},
                                 std::size_t{8000}})
        {
            for (bool fromClient : {true, false})
            {
                SCOPED_TRACE(std::to_string(size) + (fromClient ? " bytes to the server" : " bytes to the client"));
                Peer& sender = fromClient ? *client : server.peer;
                Peer* receiver = fromClient ? &server.peer : client.get();
                const SystemAddress target = fromClient ? relayAddress : SystemAddress{};
                std::string text(size - 1, '\0');
                for (std::size_t i = 0; i < text.size(); ++i)
                    text[i] = static_cast<char>('a' + (i * 7 + size) % 26);
                const std::uint8_t unreliable = id++;
                const std::uint8_t reliable = id++;
                const auto send = [&] {
                    return sender.Send(Message(unreliable, text), Reliability::Unreliable, 1, target, !fromClient);
                };
                ASSERT_TRUE(send());
                ASSERT_TRUE(sender.Send(Message(reliable, "after"), Reliability::ReliableOrdered, 1, target, !fromClient));
                // An unreliable datagram may be lost even on loopback: send again until one arrives,
                // unless the receiver reports a dropped packet.
                int rounds = 0;
                ASSERT_TRUE(pump([&] {
                    if (net.Got(receiver, kModifiedPacket))
                        return true;
                    if (net.Got(receiver, unreliable) && net.Got(receiver, reliable))
                        return true;
                    if (++rounds % 200 == 0 && !net.Got(receiver, unreliable))
                        send();
                    return false;
                }));
                ASSERT_FALSE(net.Got(receiver, kModifiedPacket));
                for (const Packet& packet : net.received[receiver])
                {
                    if (packet.data[0] == unreliable)
                    {
                        EXPECT_EQ(TextOf(packet), text);
                    }
                    else if (packet.data[0] == reliable)
                    {
                        EXPECT_EQ(TextOf(packet), "after");
                    }
                }
            }
        }
        if (secured)
        {
            // One bit flipped in a fragment of a large unreliable message: reported and dropped,
            // and the connection goes on.
            relay.flipInDatagramsOver = 1000;
            ASSERT_TRUE(client->Send(Message(id, std::string(4000, 'Z')), Reliability::Unreliable, 1, relayAddress,
                                     false));
            ASSERT_TRUE(client->Send(Message(id + 1, "after"), Reliability::ReliableOrdered, 1, relayAddress, false));
            ASSERT_TRUE(pump([&] { return net.Got(&server.peer, id + 1); }));
            EXPECT_TRUE(net.Got(&server.peer, kModifiedPacket));
            EXPECT_FALSE(net.Got(&server.peer, id));
        }
        EXPECT_EQ(server.peer.NumberOfConnections(), 1);
    }
}

TEST(PeerSecurity, OnlyOneSideSecuredIsRefusedWithAMismatch)
{
    for (bool serverSecured : {true, false})
    {
        SCOPED_TRACE(serverSecured ? "secured server" : "secured client");
        Loopback net;
        Server server(2);
        auto client = StartClient();
        (serverSecured ? server.peer : *client).InitializeSecurity();
        ASSERT_TRUE(client->Connect("127.0.0.1", server.peer.GetBoundPort(), ""));
        ASSERT_TRUE(net.PumpUntil({&server.peer, client.get()}, [&] { return net.Got(client.get(), kSecurityMismatch); }));
        EXPECT_FALSE(net.Got(client.get(), kConnectionRequestAccepted));
        EXPECT_FALSE(net.Got(&server.peer, kNewIncomingConnection));
        EXPECT_EQ(server.peer.NumberOfConnections(), 0);

        // Switched off again, the two connect as before.
        server.peer.DisableSecurity();
        client->DisableSecurity();
        ASSERT_TRUE(client->Connect("127.0.0.1", server.peer.GetBoundPort(), ""));
        ASSERT_TRUE(net.PumpUntil({&server.peer, client.get()},
                                  [&] { return net.Got(client.get(), kConnectionRequestAccepted); }));
    }
}

TEST(PeerSecurity, SealedPacketsOpenOnlyOnceInTheirOwnStreamAndUnchanged)
{
    auto initiator = SecureSession::Create();
    auto responder = SecureSession::Create();
    ASSERT_TRUE(initiator && responder);
    const auto initiatorKey = initiator->GetPublicKey();
    ASSERT_TRUE(initiator->Agree(responder->GetPublicKey().data(), true));
    ASSERT_TRUE(responder->Agree(initiatorKey.data(), false));
    EXPECT_FALSE(responder->Agree(initiatorKey.data(), false)); // the private key is gone

    const std::vector<std::uint8_t> plain = {64, 1, 2, 3};
    std::vector<std::uint8_t> first, second, opened;
    ASSERT_TRUE(initiator->Seal(5, plain.data(), plain.size(), first));
    ASSERT_TRUE(initiator->Seal(5, plain.data(), plain.size(), second));
    EXPECT_NE(first, second); // a fresh nonce each time
    EXPECT_EQ(first.size(), plain.size() + SecureSession::kOverhead);

    EXPECT_FALSE(responder->Open(4, first.data(), first.size(), opened)); // moved to another stream
    // Its own direction's key only: the sender cannot open what it sealed.
    EXPECT_FALSE(initiator->Open(5, first.data(), first.size(), opened));
    for (std::size_t cut : {std::size_t{0}, std::size_t{1}, SecureSession::kOverhead - 1, first.size() - 1})
        EXPECT_FALSE(responder->Open(5, first.data(), cut, opened)) << cut;
    ASSERT_TRUE(responder->Open(5, first.data(), first.size(), opened));
    EXPECT_EQ(opened, plain);
    EXPECT_FALSE(responder->Open(5, first.data(), first.size(), opened)); // replayed
    ASSERT_TRUE(responder->Open(5, second.data(), second.size(), opened));

    // A low-order public key (all zeros) gives no session.
    auto victim = SecureSession::Create();
    const SecureSession::PublicKey zero{};
    EXPECT_FALSE(victim->Agree(zero.data(), false));
    EXPECT_FALSE(victim->Seal(0, plain.data(), plain.size(), first));
}

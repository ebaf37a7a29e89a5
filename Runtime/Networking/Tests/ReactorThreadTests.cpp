#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "Runtime/Networking/Tests/TransportTestSupport.h"

using namespace ZUVE;
using namespace ZUVETest;

namespace
{
// Polls `done` on the main thread while the reactor thread works; bounded by a count of polls,
// each yielding the processor, never by a time.
bool PollUntil(const std::function<bool()>& done, int polls = 2000000)
{
    for (int i = 0; i < polls; ++i)
    {
        if (done())
            return true;
        std::this_thread::yield();
    }
    return done();
}

void Open(Reactor& reactor, VirtualUserHost& host, bool first)
{
    host.SetIntState(kHostOpening);
    ASSERT_TRUE(reactor.AddOrder(&host));
    if (first)
        reactor.Resume();
    ASSERT_TRUE(PollUntil([&] {
        if (VirtualUserHost* done = reactor.GetOrderResult())
            done->SetIntState(kHostOpen);
        return host.GetIntState() == kHostOpen;
    }));
}
} // namespace

TEST(NetworkingReactorThread, HostsExchangeMessagesThroughTheThread)
{
    for (uint8_t model : {0, 1, 5})
    {
        SCOPED_TRACE(static_cast<int>(model));
        ZUVEGlobalProfile profile;
        profile.ReactorModel = model; // 5 acts as 0
        const GlobalConfig global(profile);
        CommunicationBuses buses(global.MaxPacketSize, 1024, 1024);
        Reactor reactor(global);
        EXPECT_EQ(model == 1 ? 1 : 0, reactor.Model());
        reactor.StartThread();
        const ZUVEHostTopology topology = MakeTopology({kQosReliableSequenced, kQosUnreliable});
        Endpoint server(topology, buses);
        Endpoint client(topology, buses);
        ASSERT_TRUE(server.opened && client.opened);
        Open(reactor, server.host, true);
        Open(reactor, client.host, false);
        uint8_t error = 0;
        const int id = client.host.Connect("127.0.0.1", server.Port(), 0, &error);
        ASSERT_TRUE(PollUntil([&] {
            server.Drain();
            client.Drain();
            return server.Count(kNetworkConnected) == 1 && client.Count(kNetworkConnected) == 1;
        }));
        const int total = 500;
        int sent = 0;
        ASSERT_TRUE(PollUntil([&] {
            while (sent < total)
            {
                uint8_t body[4];
                PutBE32(body, static_cast<uint32_t>(sent));
                if (!client.host.Send(id, 0, body, 4, &error))
                    break;
                ++sent;
            }
            server.Drain();
            return server.Count(kNetworkDataReceived) == static_cast<size_t>(total);
        }));
        const std::vector<Bytes> got = server.Data();
        for (int i = 0; i < total; ++i)
            ASSERT_EQ(static_cast<uint32_t>(i), GetBE32(got[i].data()));
        // Closing both hosts leaves the thread idle; it stops on request.
        for (VirtualUserHost* host : {&server.host, &client.host})
        {
            host->SetIntState(kHostClosing);
            ASSERT_TRUE(reactor.AddOrder(host));
            ASSERT_TRUE(PollUntil([&] { return reactor.GetOrderResult() == host; }));
        }
        reactor.Suspend();
        reactor.Stop();
    }
}

// Stepped from the main thread, the reactor's first step starts its send period: however long
// ago the reactor was made, the first send passes run only once more than ThreadAwakeTimeout
// has passed since that step.
TEST(NetworkingReactorThread, MainThreadStepsCountTheirFirstSendFromTheFirstStep)
{
    TestClock clock;
    ZUVEGlobalProfile profile;
    profile.ReactorModel = 2;
    profile.ThreadAwakeTimeout = 50;
    const GlobalConfig global(profile);
    CommunicationBuses buses(global.MaxPacketSize, 1024, 1024);
    Reactor reactor(global);
    clock.Advance(1000);
    LoopbackSocket peer;
    Endpoint client(MakeTopology({kQosReliable}), buses);
    ASSERT_TRUE(client.opened);
    uint8_t error = 0;
    ASSERT_NE(0, client.host.Connect("127.0.0.1", peer.Port(), 0, &error));
    client.host.SetIntState(kHostOpening);
    ASSERT_TRUE(reactor.AddOrder(&client.host));
    Bytes datagram;
    const std::pair<uint32_t, bool> steps[] = {{0, false}, {50, false}, {1, true}};
    for (const auto& [advance, sends] : steps)
    {
        SCOPED_TRACE(advance);
        clock.Advance(advance);
        reactor.Run();
        EXPECT_EQ(sends, peer.Receive(datagram)) << "the connect request";
    }
    client.host.SetIntState(kHostClosing);
    ASSERT_TRUE(reactor.AddOrder(&client.host));
    reactor.Run();
}

// A host closed with its connections still open is closed on the reactor thread, when the
// reactor takes the order: the program reads the disconnects before it frees the host, and
// nothing of the shared pools is touched from the main thread while the reactor serves the
// other hosts (the thread sanitizer build checks the second half).
TEST(NetworkingReactorThread, AHostClosedWithOpenConnectionsIsClosedOnTheReactorThread)
{
    ZUVEGlobalProfile profile;
    const GlobalConfig global(profile);
    CommunicationBuses buses(global.MaxPacketSize, 1024, 1024);
    Reactor reactor(global);
    reactor.StartThread();
    const ZUVEHostTopology topology = MakeTopology({kQosReliableSequenced, kQosReliable, kQosUnreliable});
    auto closing = std::make_unique<Endpoint>(topology, buses);
    Endpoint peer(topology, buses), server(topology, buses), client(topology, buses);
    ASSERT_TRUE(closing->opened && peer.opened && server.opened && client.opened);
    Open(reactor, closing->host, true);
    for (Endpoint* e : {&peer, &server, &client})
        Open(reactor, e->host, false);
    uint8_t error = 0;
    const int toClosing = peer.host.Connect("127.0.0.1", closing->Port(), 0, &error);
    const int toServer = client.host.Connect("127.0.0.1", server.Port(), 0, &error);
    ASSERT_TRUE(PollUntil([&] {
        for (Endpoint* e : {closing.get(), &peer, &server, &client})
            e->Drain();
        return closing->Count(kNetworkConnected) == 1 && peer.Count(kNetworkConnected) == 1 &&
               server.Count(kNetworkConnected) == 1 && client.Count(kNetworkConnected) == 1;
    }));

    // Traffic between the other two hosts goes on throughout.
    int sent = 0;
    const auto keepBusy = [&] {
        for (int i = 0; i < 8; ++i)
        {
            uint8_t body[64] = {};
            PutBE32(body, static_cast<uint32_t>(sent));
            if (!client.host.Send(toServer, sent % 3, body, sizeof body, &error))
                break;
            ++sent;
        }
        server.Drain();
        client.Drain();
    };
    // The closing host holds messages in flight on every kind of channel when it goes.
    for (int i = 0; i < 200; ++i)
    {
        uint8_t body[200] = {};
        closing->host.Send(1, i % 3, body, sizeof body, &error);
        peer.host.Send(toClosing, i % 3, body, sizeof body, &error);
    }
    closing->host.SetIntState(kHostClosing);
    ASSERT_TRUE(reactor.AddOrder(&closing->host));
    ASSERT_TRUE(PollUntil([&] {
        keepBusy();
        return reactor.GetOrderResult() == &closing->host;
    }));
    closing->Drain();
    EXPECT_EQ(1u, closing->Count(kNetworkDisconnected)) << "closed before the order came back";
    closing.reset();
    const int total = sent + 400;
    ASSERT_TRUE(PollUntil([&] {
        if (sent < total)
            keepBusy();
        server.Drain();
        return server.Count(kNetworkDataReceived) >= static_cast<size_t>(sent) && sent >= total;
    }));

    for (Endpoint* e : {&peer, &server, &client})
    {
        e->host.SetIntState(kHostClosing);
        ASSERT_TRUE(reactor.AddOrder(&e->host));
        ASSERT_TRUE(PollUntil([&] { return reactor.GetOrderResult() == &e->host; }));
    }
    reactor.Suspend();
    reactor.Stop();
}

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Network/ConnectionTester.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/Tests/NetworkTestSupport.h"

using namespace PeerNetwork;

namespace
{
// The tester service on loopback: answers a NAT type request with the type it was given, and a
// connection test request by connecting back to the port named or by saying it is blocked.
struct FakeTesterService
{
    Peer peer;
    int natType = 0;
    bool connectBack = false;
    bool silent = false;
    int requests = 0;

    FakeTesterService()
    {
        EXPECT_TRUE(peer.Startup(4, 0));
        peer.SetMaximumIncomingConnections(4);
    }
    SystemAddress Address() const { return {htonl(INADDR_LOOPBACK), peer.GetBoundPort()}; }
    void Pump()
    {
        while (auto packet = peer.Receive())
        {
            BitStream in(packet->data.data(), packet->data.size());
            std::uint8_t id = 0;
            in.Read(id);
            if (id != ConnectionTester::kNatTypeDetectionResult && id != ConnectionTester::kConnectionTestRequest)
                continue;
            ++requests;
            if (silent)
                continue;
            BitStream reply;
            std::int32_t port = 0;
            if (id == ConnectionTester::kNatTypeDetectionResult)
            {
                reply.Write(std::uint8_t{ConnectionTester::kNatTypeDetectionResult});
                reply.Write(static_cast<std::uint8_t>(natType));
            }
            else if (in.Read(port) && connectBack)
            {
                peer.Connect("127.0.0.1", static_cast<std::uint16_t>(port), "");
                continue;
            }
            else
                reply.Write(std::uint8_t{ConnectionTester::kPortBlocked});
            peer.Send(reply, Reliability::ReliableOrdered, 0, packet->systemAddress, false);
        }
    }
};

struct Rig
{
    ScopedLogCapture quiet;
    FakeTesterService service;
    ScopedNetworkManager owned;
    NetworkManager& manager{owned.manager};
    ConnectionTester tester{manager, service.Address()};
    double now = 5000;
    bool publicAddress = false;

    Rig()
    {
        tester.SetClock([this] { return now; });
        tester.SetPublicAddressCheck([this] { return publicAddress; });
    }
    // Frames until the tester has a result; the manager's peer stands in for the manager's loop
    // and reports the service connecting back.
    int Finish()
    {
        for (int round = 0; round < 20000; ++round)
        {
            service.Pump();
            if (manager.GetPeer().IsActive())
                while (auto packet = manager.GetPeer().Receive())
                    if (packet->data[0] == kNewIncomingConnection && packet->systemAddress == service.Address())
                        tester.ReportConnectedBack();
            const int result = tester.Update();
            if (result != ConnectionTester::kUndetermined)
                return result;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return ConnectionTester::kUndetermined;
    }
};
} // namespace

// Managers are objects: every test runs with the object model up.
class ConnectionTesterTest : public NetworkManagerTest
{
};

TEST_F(ConnectionTesterTest, NatTypesMapToTheirResults)
{
    const std::pair<int, int> cases[] = {{0, 2}, {1, 7}, {2, 8}, {3, 5}, {4, 6}, {5, -2}, {200, -2}};
    for (const auto& [natType, result] : cases)
    {
        Rig rig;
        rig.service.natType = natType;
        EXPECT_EQ(rig.tester.RunTest(false), -1) << natType;
        EXPECT_EQ(rig.tester.GetTestState(), 1);
        // A second run while one is going sends nothing more.
        EXPECT_EQ(rig.tester.RunTest(false), -1);
        EXPECT_EQ(rig.Finish(), result) << natType;
        EXPECT_EQ(rig.service.requests, 1);
        EXPECT_EQ(rig.tester.GetTestState(), 0);
        EXPECT_FALSE(rig.tester.GetPeer().IsActive());
    }
}

TEST_F(ConnectionTesterTest, PublicAddressTests)
{
    {
        SCOPED_TRACE("no server running: answered at once");
        Rig rig;
        rig.publicAddress = true;
        EXPECT_EQ(rig.tester.RunTest(false), 4);
        EXPECT_EQ(rig.service.requests, 0);
    }
    for (bool reachable : {true, false})
    {
        SCOPED_TRACE(reachable ? "reachable" : "blocked");
        Rig rig;
        rig.publicAddress = true;
        rig.service.connectBack = reachable;
        ASSERT_EQ(rig.manager.InitializeServer(4, 0, false), 0);
        EXPECT_EQ(rig.tester.RunTest(false), -1);
        EXPECT_EQ(rig.tester.GetTestState(), 2);
        EXPECT_EQ(rig.Finish(), reachable ? 2 : 3);
    }
    {
        SCOPED_TRACE("forced NAT test on a public address");
        Rig rig;
        rig.publicAddress = true;
        rig.service.natType = 1;
        EXPECT_EQ(rig.tester.RunTest(true), -1);
        EXPECT_EQ(rig.Finish(), 7);
    }
}

// The tester's information lines follow the manager's log level: none at 0, all from 1; its
// errors print at every level.
TEST_F(ConnectionTesterTest, InformationLinesFollowTheManagersLogLevel)
{
    for (int level : {0, 1})
    {
        SCOPED_TRACE(level);
        Rig rig;
        rig.manager.SetDebugLevel(level);
        rig.service.natType = 1;
        EXPECT_EQ(rig.tester.RunTest(false), -1);
        EXPECT_EQ(rig.Finish(), 7);
        for (const char* line : {"Connecting to connection tester at", "Starting NAT connection test."})
            EXPECT_EQ(rig.quiet.Count(line), level) << line;
        rig.publicAddress = true;
        EXPECT_EQ(rig.tester.RunTest(false), 4);
        EXPECT_EQ(rig.quiet.Count("Starting public address connection test."), level);
    }
}

TEST_F(ConnectionTesterTest, SixtySecondRules)
{
    Rig rig;
    rig.service.silent = true;
    EXPECT_EQ(rig.tester.RunTest(false), -1);
    for (int round = 0; round < 20000 && rig.service.requests == 0; ++round)
    {
        rig.service.Pump();
        rig.tester.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(rig.service.requests, 1);
    rig.now += 60;
    EXPECT_EQ(rig.tester.Update(), -1); // not yet more than 60 seconds
    rig.now += 1;
    EXPECT_EQ(rig.tester.Update(), -2);
    EXPECT_EQ(rig.tester.GetTestState(), 0);

    // A failed result holds for 60 seconds after its test began, without traffic.
    rig.service.silent = false;
    rig.service.natType = 9;
    EXPECT_EQ(rig.tester.RunTest(false), -1);
    EXPECT_EQ(rig.Finish(), -2);
    rig.now += 30;
    EXPECT_EQ(rig.tester.RunTest(false), -2);
    EXPECT_FALSE(rig.tester.GetPeer().IsActive());
    rig.now += 31;
    rig.service.natType = 2;
    EXPECT_EQ(rig.tester.RunTest(false), -1);
    EXPECT_EQ(rig.Finish(), 8);
}

TEST_F(ConnectionTesterTest, NobodyAtTheServiceAddressEndsWithAnError)
{
    Rig rig;
    std::uint16_t port = 0;
    {
        Peer probe;
        ASSERT_TRUE(probe.Startup(1, 0));
        port = probe.GetBoundPort();
    }
    rig.tester.SetAddress({htonl(INADDR_LOOPBACK), port});
    rig.tester.GetPeer().SetTimeoutTime(300);
    EXPECT_EQ(rig.tester.RunTest(false), -1);
    EXPECT_EQ(rig.Finish(), -2);
}

TEST_F(ConnectionTesterTest, TheManagerKeepsTheLastResultAndHearsTheServiceConnectBack)
{
    ScopedLogCapture log;
    {
        // The default service host does not resolve: a test that needs the service fails, and
        // nothing is sent anywhere.
        ScopedNetworkManager owned;
        NetworkManager& manager = owned.manager;
        EXPECT_EQ(manager.TestConnection(true, false), -2);
        EXPECT_FALSE(manager.GetConnTester()->GetPeer().IsActive());
        EXPECT_TRUE(std::any_of(log.Entries().begin(), log.Entries().end(), [](const ScopedLogCapture::Entry& e) {
            return e.text.find("Cannot resolve connection tester address") != std::string::npos;
        }));
    }
    FakeTesterService service;
    service.connectBack = true;
    ScopedNetworkManager owned;
    NetworkManager& manager = owned.manager;
    ASSERT_EQ(manager.InitializeServer(4, 0, false), 0);
    manager.SetConnTesterAddress(service.Address());
    manager.GetConnTester()->SetPublicAddressCheck([] { return true; });
    EXPECT_EQ(manager.TestConnection(false, false), -1);
    int result = -1;
    for (int round = 0; round < 20000 && result == -1; ++round)
    {
        service.Pump();
        manager.NetworkUpdate();
        result = manager.TestConnection(false, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(result, 2);
    // The stored result is answered without a new test.
    EXPECT_EQ(manager.TestConnection(false, false), 2);
    EXPECT_EQ(service.requests, 1);
    EXPECT_EQ(manager.GetConnectionCount(), 0); // the service's connection is no player
}

// The service reaching a server's port answers the public address question whatever test runs,
// and the end of its connection is no player leaving, also when the tester found the service
// by its host name.
TEST_F(ConnectionTesterTest, TheServiceReachingTheServerEndsAnyTestWithTwo)
{
    struct Case
    {
        const char* what;
        bool publicAddress;
        bool forceNAT;
        bool finishFirst;
    };
    const Case cases[] = {
        {"public address test", true, false, false},
        {"NAT test", false, true, false},
        {"no test running", false, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ScopedLogCapture log;
        FakeTesterService service;
        service.silent = !c.finishFirst;
        service.natType = 1;
        Node server;
        ASSERT_EQ(server.manager.InitializeServer(4, 0, false), 0);
        // The tester knows the service by name; the manager's copy of the address stays 0.
        server.manager.SetConnTesterAddress({0, service.Address().port});
        ConnectionTester& tester = *server.manager.GetConnTester();
        tester.SetHostName("localhost");
        tester.SetPublicAddressCheck([&] { return c.publicAddress; });
        EXPECT_EQ(server.manager.TestConnection(c.forceNAT, true), -1);
        if (c.finishFirst)
            ASSERT_TRUE(PumpWith({&server}, [&] { service.Pump(); },
                                 [&] { return server.manager.TestConnection(false, false) == 7; }));
        else
            ASSERT_TRUE(PumpWith({&server}, [&] { service.Pump(); }, [&] { return tester.GetTestState() > 0; }));

        ASSERT_TRUE(service.peer.Connect("127.0.0.1", static_cast<std::uint16_t>(server.manager.GetPort()), ""));
        ASSERT_TRUE(PumpWith({&server}, [&] { service.Pump(); },
                             [&] { return server.manager.TestConnection(false, false) == 2; }));
        // Later frames keep the answer: the tester holds it too.
        Pump({&server}, 5);
        EXPECT_EQ(server.manager.TestConnection(false, false), 2);
        EXPECT_EQ(tester.GetTestState(), 0);
        EXPECT_FALSE(tester.GetPeer().IsActive());
        EXPECT_EQ(server.manager.GetConnectionCount(), 0);

        service.peer.CloseConnection(Loopback(static_cast<std::uint16_t>(server.manager.GetPort())), true);
        ASSERT_TRUE(PumpWith({&server}, [&] { service.Pump(); },
                             [&] { return !server.manager.GetPeer().IsConnectedTo(service.Address()); }));
        Pump({&server}, 5);
        EXPECT_FALSE(log.Contains("A client which was not in the connected player list disconnected.")) << log.Text();
    }
}

// A service host that does not resolve is reported when the tester is made; a public address
// without a server is still answered at once, and a test that needs the service fails.
TEST_F(ConnectionTesterTest, AServiceHostThatDoesNotResolve)
{
    const std::string unresolved = "Cannot resolve connection tester address";
    struct Case
    {
        const char* what;
        bool publicAddress;
        bool server;
        int result;
        int resolveErrors;
    };
    const Case cases[] = {
        {"public address, no server", true, false, 4, 1},
        {"public address test", true, true, -2, 2},
        {"NAT test", false, false, -2, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ScopedLogCapture log;
        ScopedNetworkManager owned;
        if (c.server)
            ASSERT_EQ(owned.manager.InitializeServer(4, 0, false), 0);
        ConnectionTester tester{owned.manager, {0, ConnectionTester::kDefaultPort}};
        EXPECT_EQ(log.Count(unresolved), 1);
        EXPECT_EQ(tester.GetAddress().host, 0u);
        tester.SetPublicAddressCheck([&] { return c.publicAddress; });
        EXPECT_EQ(tester.RunTest(false), c.result);
        EXPECT_EQ(log.Count(unresolved), c.resolveErrors);
        EXPECT_EQ(tester.GetTestState(), 0);
        EXPECT_FALSE(tester.GetPeer().IsConnectedTo(tester.GetAddress()));
    }
}

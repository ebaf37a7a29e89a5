/*
 * Drives the master-server client against a fake master server on a loopback peer. A request
 * leaves through RegisterHost, UnregisterHost or QueryHostList, FakeMasterServer::Pump decodes,
 * records and answers it, and the reply comes back through the client's updates and ends as a
 * script message in Client::events. PumpUntil turns both sides until a condition holds, while the
 * client's own clock moves just when a test changes it. Tests of single messages skip the network
 * and hand a packet to ProcessPacket, which goes by the sender's address.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "External/PeerNetwork/LightweightDatabase.h"
#include "External/PeerNetwork/Tests/PeerTestSupport.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/Tests/NetworkTestSupport.h"

using namespace PeerNetwork;

namespace
{
// A master server on loopback: it records what it is sent, answers a row update with a row
// identifier and a query with the reply the test set.
struct FakeMasterServer
{
    // Started on port 0, so the system picks a free one; Address() reads it back and is meaningful
    // once the constructor has run.
    Peer peer;
    std::vector<DatabaseRequest> updates, queries, removals;
    std::vector<std::uint8_t> queryReply; // the whole packet after the id
    // Not advanced between updates: each row update is answered with 7, the number the
    // registration test expects.
    std::uint32_t nextRowId = 7;

    FakeMasterServer()
    {
        EXPECT_TRUE(peer.Startup(8, 0));
        peer.SetMaximumIncomingConnections(8);
    }
    SystemAddress Address() const { return {htonl(INADDR_LOOPBACK), peer.GetBoundPort()}; }
    void Send(const BitStream& stream, const SystemAddress& to)
    {
        peer.Send(stream, Reliability::ReliableOrdered, 0, to, false);
    }
    // Drains what has arrived. The identifier is tested before the reader runs, so a packet is
    // decoded by the one reader that matches; connection notices and requests that do not decode
    // are dropped without a record or a reply.
    void Pump()
    {
        while (auto packet = peer.Receive())
        {
            BitStream in(packet->data.data(), packet->data.size());
            std::uint8_t id = 0;
            in.Read(id);
            DatabaseRequest request;
            if (id == kDatabaseUpdateRow && ReadUpdateRow(in, request))
            {
                updates.push_back(request);
                BitStream reply;
                reply.Write(std::uint8_t{MasterServerInterface::kRowIdentifier});
                reply.Write(nextRowId);
                Send(reply, packet->systemAddress);
            }
            else if (id == kDatabaseQuery && ReadQuery(in, request))
            {
                queries.push_back(request);
                BitStream reply;
                reply.Write(std::uint8_t{kDatabaseQueryReply});
                // An empty queryReply is allowed and gives a packet of the identifier alone, which
                // one of the malformed cases relies on.
                reply.WriteBytes(queryReply.data(), queryReply.size());
                Send(reply, packet->systemAddress);
            }
            else if (id == kDatabaseRemoveRow && ReadRemoveRow(in, request))
                removals.push_back(request);
        }
    }
};

// A master-server client made from code for one scope, registering through the given manager.
struct ScopedMasterServerInterface
{
    // Owned by this struct although it is a reference: the object is made in the constructor and
    // destroyed in the destructor, so a copy would destroy it twice.
    MasterServerInterface& master;

    explicit ScopedMasterServerInterface(NetworkManager& manager)
        : master(*CreateObjectFromCode<MasterServerInterface>(kDefaultAwakeFromLoad))
    {
        master.SetNetworkManager(&manager);
    }
    ~ScopedMasterServerInterface() { DestroySingleObject(&master); }
    ScopedMasterServerInterface(const ScopedMasterServerInterface&) = delete;
    ScopedMasterServerInterface& operator=(const ScopedMasterServerInterface&) = delete;
};

// A host or player with its own manager and master-server client. The client object is declared
// after the manager it registers through, so it is destroyed first. The callbacks capture this, so
// a Client has to stay where it was built; the deleted copy of ownedMaster prevents copying it.
struct Client
{
    ScopedNetworkManager owned;
    NetworkManager& manager{owned.manager};
    ScopedMasterServerInterface ownedMaster{manager};
    MasterServerInterface& master{ownedMaster.master};
    std::vector<std::pair<std::string, int>> events;
    // Seconds as the master-server client sees them. The real sleeps in PumpUntil do not move it,
    // so time limits are crossed just by adding to it.
    double now = 1000.0;

    explicit Client(const FakeMasterServer& server)
    {
        master.SetAddress(server.Address());
        master.SetClock([this] { return now; });
        // A fixed list in place of the machine's real addresses makes the IP cell of a
        // registration predictable.
        master.SetAddressLister([] { return std::vector<std::string>{"10.1.2.3"}; });
        master.SetScriptMessageHandler([this](const char* message, int argument) { events.emplace_back(message, argument); });
        // Packets that arrive at the manager's peer are offered to the master-server client here;
        // without the filter the row identifier sent back for a registration would not reach it.
        manager.SetMasterServerFilter([this](const Packet& packet) { return master.ProcessPacket(packet); });
    }
    // Finds an event anywhere in the list, whatever its age. A test that waits for the same event
    // twice has to clear the list in between.
    bool Got(const std::string& message, int argument) const
    {
        return std::find(events.begin(), events.end(), std::make_pair(message, argument)) != events.end();
    }
};

// The bound only stops a broken run from hanging.
bool PumpUntil(FakeMasterServer& server, std::initializer_list<Client*> clients, const std::function<bool()>& done)
{
    // 20000 rounds of at least one millisecond give a limit of 20 seconds or more. The condition
    // is checked after the updates, so at least one round runs even if it already holds.
    for (int round = 0; round < 20000; ++round)
    {
        server.Pump();
        for (Client* client : clients)
        {
            client->manager.NetworkUpdate();
            client->master.NetworkUpdate();
        }
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

double Number(const DatabaseRequest& request, const std::string& column)
{
    for (const CellUpdate& update : request.cells)
        if (update.columnName == column)
            return update.cell.number;
    // A missing column is a non-fatal failure, so the test runs on with -1.
    ADD_FAILURE() << "no column " << column;
    return -1;
}

bool Logged(const ScopedLogCapture& log, const std::string& text)
{
    return std::any_of(log.Entries().begin(), log.Entries().end(),
                       [&](const ScopedLogCapture::Entry& e) { return e.text.find(text) != std::string::npos; });
}

// A reply table with the master server's thirteen columns.
Table HostTable()
{
    // HostRow fills its cells by position, so the order here must match its indexes: 4 is NAT, 5
    // the game name, 9 the IP cell, 10 the port and 12 the GUID.
    Table table;
    const std::pair<const char*, ColumnType> columns[] = {
        {"a", ColumnType::Numeric},  {"b", ColumnType::Numeric},  {"c", ColumnType::Numeric}, {"d", ColumnType::Numeric},
        {"NAT", ColumnType::Numeric}, {"Game name", ColumnType::String}, {"Connected players", ColumnType::Numeric},
        {"Player limit", ColumnType::Numeric}, {"Password protected", ColumnType::Numeric},
        {"IP address", ColumnType::Binary}, {"Port", ColumnType::Numeric}, {"Comment", ColumnType::String},
        {"GUID", ColumnType::String}};
    for (const auto& [name, type] : columns)
        table.columns.push_back({name, type});
    return table;
}

// Builds a row the client accepts unless an argument spoils it. Cells 0 to 3 and the comment in 11
// stay unset, which does not cost the row its place in the list.
TableRow HostRow(const std::string& name, const std::vector<std::uint8_t>& ip, double port, const std::string& guid)
{
    TableRow row;
    row.cells.resize(13);
    row.cells[4].SetNumber(1);
    row.cells[5].SetBytes(name.data(), name.size());
    row.cells[6].SetNumber(2);
    row.cells[7].SetNumber(5);
    row.cells[8].SetNumber(1);
    row.cells[9].SetBytes(ip.data(), ip.size());
    row.cells[10].SetNumber(port);
    // An empty guid leaves the cell unset instead of storing an empty string; that is the row
    // without a GUID.
    if (!guid.empty())
        row.cells[12].SetBytes(guid.data(), guid.size());
    return row;
}

std::vector<std::uint8_t> IPCell(std::initializer_list<const char*> addresses, std::size_t entry = 16)
{
    std::vector<std::uint8_t> bytes;
    for (const char* address : addresses)
    {
        std::vector<std::uint8_t> one(entry, 0);
        std::copy(address, address + std::strlen(address), one.begin());
        bytes.insert(bytes.end(), one.begin(), one.end());
    }
    return bytes;
}

std::vector<std::uint8_t> Bytes(const Table& table)
{
    BitStream stream;
    SerializeTable(table, stream);
    return std::vector<std::uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}
} // namespace

// Managers are objects: every test runs with the object model up.
class MasterServerInterfaceTest : public NetworkManagerTest
{
};

TEST_F(MasterServerInterfaceTest, RegistersWithThePlayerCountsOfADedicatedOrPlayingServer)
{
    for (bool dedicated : {false, true})
    {
        SCOPED_TRACE(dedicated ? "dedicated" : "playing");
        ScopedLogCapture log;
        FakeMasterServer server;
        Client host(server);
        ASSERT_EQ(host.manager.InitializeServer(8, 0, false), 0);
        host.master.SetDedicatedServer(dedicated);
        host.master.RegisterHost("derud", "Castle", "come in");
        ASSERT_TRUE(PumpUntil(server, {&host}, [&] { return host.Got("OnMasterServerEvent", 3); }));
        ASSERT_EQ(server.updates.size(), 1u);
        const DatabaseRequest& row = server.updates[0];
        EXPECT_EQ(row.table, "derud");
        EXPECT_EQ(row.version[0], 2);
        EXPECT_FALSE(row.hasRowId);
        // A playing server counts itself as a player and raises the limit with it:
        // InitializeServer(8) registers 1 of 9, a dedicated one 0 of 8.
        EXPECT_EQ(Number(row, "Connected players"), dedicated ? 0 : 1);
        EXPECT_EQ(Number(row, "Player limit"), dedicated ? 8 : 9);
        EXPECT_EQ(Number(row, "Port"), host.manager.GetPort());
        // The cells of an update have their own order: the IP cell is 5 here but column 9 in a
        // reply table.
        EXPECT_EQ(row.cells[5].cell.bytes, IPCell({"10.1.2.3"}));
        EXPECT_EQ(host.master.GetRowIdentifier(), 7);
        EXPECT_TRUE(host.master.IsRegistered());

        // A second registration within 2 seconds is ignored without a word; the removal sent
        // after it marks when the server has seen everything.
        const std::size_t lines = log.Entries().size();
        // 1.5 seconds after the first registration, inside the 2 seconds. Nothing can be waited
        // for here, so the update count at the end of the loop shows that no second row was sent.
        host.now += 1.5;
        host.master.RegisterHost("derud", "Other", "");
        EXPECT_EQ(log.Entries().size(), lines);

        // Nothing changed: the periodic update sends nothing and keeps its time.
        const double sent = host.master.GetLastUpdateTime();
        host.now += 11;
        host.master.NetworkUpdate();
        EXPECT_EQ(host.master.GetLastUpdateTime(), sent);
        // A new local address is news: the update names the row it has.
        host.master.SetAddressLister([] { return std::vector<std::string>{"10.1.2.3", "10.9.9.9"}; });
        // The clock now stands 23.5 seconds past the registration. The idle check before did not
        // restart the interval, so the address change goes out on the next update.
        host.now += 11;
        ASSERT_TRUE(PumpUntil(server, {&host}, [&] { return server.updates.size() == 2; }));
        EXPECT_TRUE(server.updates[1].hasRowId);
        EXPECT_EQ(server.updates[1].rowId, 7u);

        host.master.UnregisterHost();
        ASSERT_TRUE(PumpUntil(server, {&host}, [&] { return server.removals.size() == 1; }));
        // The two are the registration and the address change. A row from the ignored registration
        // or from the idle update would make it three.
        EXPECT_EQ(server.updates.size(), 2u);
        EXPECT_EQ(server.removals[0].rowId, 7u);
        // -1 means that the client has no row, so a later registration starts without an
        // identifier.
        EXPECT_EQ(host.master.GetRowIdentifier(), -1);
    }
}

TEST_F(MasterServerInterfaceTest, RefusesToRegisterWithoutGameTypeNameOrServer)
{
    ScopedLogCapture log;
    FakeMasterServer server;
    Client host(server);
    host.master.RegisterHost("", "Castle", "");
    host.master.RegisterHost("derud", "", "");
    host.master.RegisterHost("derud", "Castle", ""); // not listening
    // The whole list is compared, so each refusal has to raise exactly one event, in call order
    // and without any network round: 0 for the missing game type, 1 for the missing name, 2 for
    // the server that is not running.
    EXPECT_EQ(host.events, (std::vector<std::pair<std::string, int>>{
                               {"OnMasterServerEvent", 0}, {"OnMasterServerEvent", 1}, {"OnMasterServerEvent", 2}}));
    EXPECT_TRUE(Logged(log, "It's not possible to register a host until it is running."));

    host.master.QueryHostList("");
    EXPECT_TRUE(Logged(log, "Empty game type given in QueryHostList(), aborting query."));
    // The refused query must not even start the peer that queries use.
    EXPECT_FALSE(host.master.GetQueryPeer().IsActive());
}

TEST_F(MasterServerInterfaceTest, HostListRepliesAreReadAsFarAsTheyHold)
{
    // Rows without a GUID or with port 0 are dropped. The 20-byte IP cell costs its row just the
    // addresses: the row itself stays in the list.
    Table good = HostTable();
    good.rows.push_back(HostRow("two addresses", IPCell({"10.0.0.1", "10.0.0.2", ""}), 4000, "g1"));
    good.rows.push_back(HostRow("a 20-byte IP cell", IPCell({"10.0.0.3"}, 20), 4001, "g2"));
    good.rows.push_back(HostRow("no GUID", IPCell({"10.0.0.4"}), 4002, ""));
    good.rows.push_back(HostRow("no port", IPCell({"10.0.0.5"}), 0, "g4"));
    const std::vector<std::uint8_t> goodBytes = Bytes(good);

    // Counts and lengths past the end: a row count of 2^32-1 after an empty table.
    std::vector<std::uint8_t> hugeRows = Bytes(HostTable());
    // In a table without rows the last four bytes are the row count, so overwriting them claims
    // rows that do not follow.
    std::fill(hugeRows.end() - 4, hugeRows.end(), 0xFF);
    // Numbers no int holds (or no port is): those rows are dropped, the others kept.
    Table numbers = HostTable();
    numbers.rows.push_back(HostRow("NaN port", IPCell({"10.0.1.1"}), std::nan(""), "n1"));
    numbers.rows.push_back(HostRow("port 70000", IPCell({"10.0.1.2"}), 70000, "n2"));
    numbers.rows.push_back(HostRow("negative port", IPCell({"10.0.1.3"}), -4000, "n3"));
    numbers.rows.push_back(HostRow("a trillion players", IPCell({"10.0.1.4"}), 4003, "n4"));
    // 1e12 is far above 2147483647, the largest 32-bit int, so it has to be refused before any
    // conversion.
    numbers.rows.back().cells[6].SetNumber(1e12);
    numbers.rows.push_back(HostRow("NaN limit", IPCell({"10.0.1.5"}), 4004, "n5"));
    numbers.rows.back().cells[7].SetNumber(std::nan(""));
    // 65535 is the highest valid port and marks the edge that 70000 is beyond.
    numbers.rows.push_back(HostRow("in range", IPCell({"10.0.1.6"}), 65535, "n6"));
    const std::vector<std::uint8_t> numberBytes = Bytes(numbers);
    // A table whose one column name claims more bytes than follow.
    const std::vector<std::uint8_t> longName = {0, 1, 200, 'a', 'b'};

    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> reply;
        std::vector<std::string> gameNames;
        bool malformed;
    };
    std::vector<std::uint8_t> cut(goodBytes.begin(), goodBytes.begin() + goodBytes.size() / 2);
    // Two kinds of damage are told apart: a bad row is dropped and its neighbours are kept, while
    // a reply that cannot be read as a table to its end yields no hosts at all. Both log the
    // malformed data line.
    const Case cases[] = {
        {"good rows kept, incomplete ones dropped", goodBytes, {"two addresses", "a 20-byte IP cell"}, true},
        {"cut in half", cut, {}, true},
        {"numbers out of range", numberBytes, {"in range"}, true},
        {"huge row count", hugeRows, {}, true},
        {"column name past the end", longName, {}, true},
        {"empty", {}, {}, true},
    };
    FakeMasterServer server;
    Client client(server);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScopedLogCapture log;
        server.queryReply = c.reply;
        // An event 4 left from the case before would end the wait at once and leave the old host
        // list to be checked.
        client.events.clear();
        client.master.QueryHostList("derud");
        // Event 4 has to come for malformed replies too, otherwise scripts would wait for a list
        // that does not arrive.
        ASSERT_TRUE(PumpUntil(server, {&client}, [&] { return client.Got("OnMasterServerEvent", 4); }));
        std::vector<std::string> names;
        for (const HostData& host : client.master.PollHostList())
            names.push_back(host.gameName);
        EXPECT_EQ(names, c.gameNames);
        EXPECT_EQ(Logged(log, "Received malformed data in the host list from the master server\n"), c.malformed);
    }
    EXPECT_EQ(server.queries.size(), std::size(cases));
    EXPECT_EQ(server.queries[0].table, "derud");

    ScopedLogCapture log;
    server.queryReply = goodBytes;
    client.master.QueryHostList("derud");
    // Waits on the list itself, because events still holds the 4 of the last case. That case left
    // the list empty, so two hosts can come just from this reply.
    ASSERT_TRUE(PumpUntil(server, {&client}, [&] { return client.master.PollHostList().size() == 2; }));
    const std::vector<HostData> hosts = client.master.PollHostList();
    // The blank third entry of the cell is skipped and does not become an empty address.
    EXPECT_EQ(hosts[0].IP, (std::vector<std::string>{"10.0.0.1", "10.0.0.2"}));
    EXPECT_EQ(hosts[0].gameType, "derud");
    EXPECT_EQ(hosts[0].port, 4000);
    EXPECT_EQ(hosts[0].guid, "g1");
    EXPECT_EQ(hosts[0].connectedPlayers, 2);
    EXPECT_TRUE(hosts[0].passwordProtected);
    // 20 is not a multiple of the 16-byte entry, so no address is taken from the cell.
    EXPECT_TRUE(hosts[1].IP.empty());
    EXPECT_TRUE(Logged(log, "Malformed data inside IP information packet. Size was 20.000000"));
}

TEST_F(MasterServerInterfaceTest, ARedirectMovesQueriesToTheNewMasterServer)
{
    ScopedLogCapture log;
    FakeMasterServer first, second;
    // Set before the redirect, since the client repeats its query at the second server without
    // another QueryHostList call.
    second.queryReply = Bytes(HostTable());
    Client client(first);
    client.master.QueryHostList("derud");
    ASSERT_TRUE(PumpUntil(first, {&client}, [&] { return client.Got("OnMasterServerEvent", 4); }));
    ASSERT_EQ(first.queries.size(), 1u);
    // Without this the 4 from the first server would satisfy the wait below before the redirect
    // was followed.
    client.events.clear();

    // Both addresses travel bit-inverted as they are stored, each with its port.
    BitStream redirect;
    redirect.Write(std::uint8_t{MasterServerInterface::kRedirect});
    const std::uint32_t master = ~second.Address().host;
    redirect.WriteBytes(&master, 4);
    redirect.Write(second.Address().port);
    const std::uint32_t facilitator = ~htonl(0x0A000001);
    redirect.WriteBytes(&facilitator, 4);
    redirect.Write(std::uint16_t{50005});
    first.peer.Send(redirect, Reliability::ReliableOrdered, 0, SystemAddress{}, true);

    ASSERT_TRUE(PumpUntil(second, {&client}, [&] {
        // PumpUntil serves just the server it is given, so the one being left has to be pumped
        // inside the condition.
        first.Pump();
        return client.Got("OnMasterServerEvent", 4);
    }));
    EXPECT_EQ(second.queries.size(), 1u);
    EXPECT_EQ(client.master.GetAddress(), second.Address());
    // The manager takes the new facilitator over and remembers the master server it left.
    EXPECT_EQ(client.manager.GetFacilitatorAddress(false).ToString(), "10.0.0.1|50005");
    EXPECT_EQ(client.manager.GetOldMasterServerAddress(), first.Address());
    EXPECT_TRUE(Logged(log, "Redirecting master server host list queries to"));
}

TEST_F(MasterServerInterfaceTest, TextMessagesAreReadOnlyWithinThePacket)
{
    ScopedLogCapture log;
    FakeMasterServer server;
    Client client(server);
    Packet packet;
    packet.systemAddress = server.Address();
    // Builds a text message whose stated length need not match its bytes. ProcessPacket must
    // return true either way: the sender's address makes it the master server's packet, even when
    // the content is dropped.
    auto message = [&](std::int32_t length, const std::string& text) {
        BitStream stream;
        stream.Write(std::uint8_t{MasterServerInterface::kTextMessage});
        stream.Write(length);
        stream.WriteBytes(text.data(), text.size());
        packet.data.assign(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
        EXPECT_TRUE(client.master.ProcessPacket(packet));
    };
    message(5, "hello");
    // 500 bytes are claimed and 5 follow; the negative length after it is no size at all. Both are
    // dropped without a log line, so a single entry remains.
    message(500, "short");
    message(-1, "");
    EXPECT_TRUE(Logged(log, "Message from master server: hello"));
    EXPECT_EQ(log.Entries().size(), 1u);

    // Packets from anywhere else are not the master server's.
    packet.systemAddress.port ^= 1;
    EXPECT_FALSE(client.master.ProcessPacket(packet));
}

// The master server's refusals of a connect reach the scripts with their identifier, and are
// no unknown message.
TEST_F(MasterServerInterfaceTest, RefusedConnectsReachTheScriptsWithTheirCause)
{
    ScopedLogCapture log;
    FakeMasterServer server;
    struct Case
    {
        std::uint8_t id;
        const char* expected;
    };
    const Case cases[] = {
        {PeerNetwork::kAlreadyConnected, "Already connected to the master server, the server probably hasn't cleaned "
                                         "up because of an abrupt disconnection."},
        {PeerNetwork::kConnectionBanned, "Temporarily banned from the master server"},
    };
    for (const Case& c : cases)
    {
        Client client(server);
        Packet packet;
        packet.systemAddress = server.Address();
        packet.data = {c.id};
        EXPECT_TRUE(client.master.ProcessPacket(packet));
        EXPECT_TRUE(Logged(log, c.expected)) << c.expected;
        // The script argument is the packet identifier itself, so a script can tell a ban from a
        // connection that still stands.
        EXPECT_TRUE(client.Got("OnFailedToConnectToMasterServer", c.id)) << static_cast<int>(c.id);
    }
    EXPECT_FALSE(Logged(log, "Unknown message from master server"));
}

// A master server that never answers: the query's connect fails when its twelfth attempt of half
// a second is over, and the scripts hear of it then.
TEST_F(MasterServerInterfaceTest, ASilentMasterServerFailsTheConnectAfterTwelveAttempts)
{
    ScopedLogCapture log;
    // Milliseconds for the network peers, apart from Client::now, which stays at 1000 throughout
    // this test.
    PeerNetwork::Testing::SteppedClock clock(50000);
    PeerNetwork::Testing::SilentSocket silent;
    ASSERT_NE(0, silent.port);
    FakeMasterServer unused;
    Client client(unused);
    // Client takes its address from a fake server, so it has to be pointed at the silent port
    // before the query starts the connect.
    client.master.SetAddress(SystemAddress{htonl(INADDR_LOOPBACK), silent.port});
    client.master.QueryHostList("stop motion");
    // Twelve attempts of 500 ms are 6000 ms. Started at 50000, the last one is still open at 55999
    // and over at 56000.
    for (std::uint64_t now : {50000, 53000, 55999})
    {
        clock.Set(now);
        client.master.NetworkUpdate();
        EXPECT_TRUE(client.events.empty()) << now;
    }
    clock.Set(56000);
    client.master.NetworkUpdate();
    EXPECT_TRUE(client.Got("OnFailedToConnectToMasterServer", 15));
    EXPECT_TRUE(Logged(log, "Failed to connect to master server at"));
}

// The client's information lines follow the network manager's log level: none at 0, all from 1.
TEST_F(MasterServerInterfaceTest, InformationLinesFollowTheManagersLogLevel)
{
    for (int level : {0, 1})
    {
        SCOPED_TRACE(level);
        ScopedLogCapture log;
        FakeMasterServer server;
        Client client(server);
        client.manager.SetDebugLevel(level);
        Packet packet;
        packet.systemAddress = server.Address();
        packet.data = {PeerNetwork::kConnectionRequestAccepted};
        client.master.ProcessPacket(packet);
        BitStream identifier;
        identifier.Write(std::uint8_t{MasterServerInterface::kRowIdentifier});
        identifier.Write(std::uint32_t{77});
        packet.data.assign(identifier.GetData(), identifier.GetData() + identifier.GetNumberOfBytesUsed());
        client.master.ProcessPacket(packet);
        packet.data = {PeerNetwork::kDisconnectionNotification};
        client.master.ProcessPacket(packet);
        // The level doubles as the expected count: no such line at 0, exactly one of each at 1.
        for (const char* line : {"Connected to master server at", "Received identifier 77 from master server",
                                 "Disconnected from master server"})
            EXPECT_EQ(log.Count(line), level) << line;
        // The log level governs just the lines; the script messages arrive at both levels.
        EXPECT_TRUE(client.Got("OnMasterServerEvent", 3));
        EXPECT_TRUE(client.Got("OnDisconnectedFromMasterServer", 19));
    }
}

TEST_F(MasterServerInterfaceTest, ANatServerRegistersItsNatCell)
{
    ScopedLogCapture log;
    FakeMasterServer server;
    Client host(server);
    // A server with NAT connects to the facilitator first: a bare peer stands in for it.
    Peer facilitator;
    ASSERT_TRUE(facilitator.Startup(2, 0));
    // The facilitator's address has to be in place before InitializeServer, which is the call that
    // connects to it. The test does not read the facilitator's packets, and the registration still
    // completes.
    host.manager.SetFacilitatorAddress(SystemAddress{htonl(INADDR_LOOPBACK), facilitator.GetBoundPort()});
    ASSERT_EQ(host.manager.InitializeServer(8, 0, true), 0);
    host.master.RegisterHost("derud", "Castle", "");
    ASSERT_TRUE(PumpUntil(server, {&host}, [&] { return host.Got("OnMasterServerEvent", 3); }));
    ASSERT_EQ(server.updates.size(), 1u);
    // The NAT setting travels as a number, 1 for a server started with NAT.
    EXPECT_EQ(Number(server.updates[0], "NAT"), 1);
    EXPECT_TRUE(Logged(log, "registering a NAT assisted game"));
}

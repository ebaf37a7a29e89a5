/*
 * Finds out how reachable this machine is from outside by asking a remote service, over a peer
 * separate from the manager's own connection. RunTest chooses a test and begins connecting; Update
 * has to be called repeatedly after that, since it receives the packets, has StartTest send the
 * request once connected, and turns the reply into a result through FinishTest. m_TestState is 0
 * when idle, 1 during the NAT test and 2 during the public address test. m_TestResult keeps the
 * last verdict, which Update goes on returning until another test starts or the address changes.
 */
#include "Runtime/Network/ConnectionTester.h"

#include <arpa/inet.h>

#include <chrono>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Network/NetworkLogging.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkReport.h"
#include "Runtime/Networking/Sockets.h"

using PeerNetwork::BitStream;
using PeerNetwork::SystemAddress;

namespace
{
// In seconds, like Now. It limits a running test and also sets how long RunTest keeps answering
// with a stored error.
constexpr double kTestTimeout = 60.0;

} // namespace

ConnectionTester::ConnectionTester(NetworkManager& manager, const SystemAddress& service, const std::string& hostName)
    : m_Manager(manager), m_Peer(std::make_unique<PeerNetwork::Peer>()), m_Address(service), m_HostName(hostName),
      m_HasPublicAddress([] { return CheckForPublicAddress(); })
{
    // A failure is only logged: a public address without a server is answered without the service.
    ResolveAddress();
}

// RunTest calls this again, so a lookup that failed in the constructor gets another chance when a
// test needs the service.
bool ConnectionTester::ResolveAddress()
{
    return ResolveNetworkAddress(m_Address, m_HostName,
                                 "Cannot resolve connection tester address, you must be connected to the internet "
                                 "before performing this or set the address to something accessible to you.");
}

ConnectionTester::~ConnectionTester() = default;

// Seconds from m_Clock when one is set, otherwise from the system clock. Only differences between
// two readings are used here.
double ConnectionTester::Now() const
{
    if (m_Clock)
        return m_Clock();
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Abandons a running test and forgets the old verdict, which came from the previous address.
void ConnectionTester::SetAddress(const SystemAddress& service)
{
    m_Address = service;
    m_TestResult = kUndetermined;
    m_TestState = 0;
    m_Peer->Shutdown(true);
}

// Starts a test and returns without waiting for it; kUndetermined means that the answer will come
// from Update. Calling it again during a test changes nothing.
int ConnectionTester::RunTest(bool forceNAT)
{
    if (m_TestResult == kError)
    {
        // An error is held for 60 seconds, counted from the start of the failed test and not from
        // its failure. For a test begun at 100, a call at 130 still returns kError, and one at 161
        // begins a new test.
        if (Now() - m_StartTime <= kTestTimeout)
            return kError;
        m_StartTime = Now();
        m_TestResult = kUndetermined;
    }
    if (m_TestState > 0)
        return kUndetermined;
    // forceNAT skips the address check, so the NAT test can be run on a machine with a public
    // address.
    const bool publicAddress = !forceNAT && m_HasPublicAddress && m_HasPublicAddress();
    // Only the answer for a public address without a server needs no service; the others never
    // start on address 0.
    if ((!publicAddress || m_Manager.IsServer()) && !ResolveAddress())
        return kError;
    // A peer still active from an earlier attempt is reused.
    if (!m_Peer->IsActive() && !m_Peer->Startup(2, 0))
    {
        NetworkReport(kLogModeError, "Failed to initialize network connection before NAT test.");
        return kError;
    }
    // Taken before connecting, so the timeout covers the connection attempt as well as the wait
    // for the reply.
    m_StartTime = Now();
    const std::string host = NetworkHostText(m_Address);
    if (publicAddress)
    {
        NetworkInfoAt(m_Manager.GetDebugLevel(), "Starting public address connection test.");
        // With no server running there is no port for the service to try, so the answer is given
        // at once.
        if (!m_Manager.IsServer())
        {
            m_TestResult = kPublicIPNoServerStarted;
            m_TestState = 0;
            m_Peer->Shutdown(true);
            return m_TestResult;
        }
        if (!m_Peer->Connect(host.c_str(), m_Address.port, "", kNetworkConnectAttempts, kNetworkConnectIntervalMs))
        {
            NetworkReport(kLogModeError, "Failed to connect the connection tester.");
            return kError;
        }
        m_TestResult = kUndetermined;
        // Set only after Connect has succeeded. A failed start leaves the state at 0, and the next
        // call can try again.
        m_TestState = 2;
        return kUndetermined;
    }
    if (!m_Peer->IsConnectedTo(m_Address))
    {
        NetworkInfoAt(m_Manager.GetDebugLevel(), "Connecting to connection tester at %s", m_Address.ToString().c_str());
        if (!m_Peer->Connect(host.c_str(), m_Address.port, "", kNetworkConnectAttempts, kNetworkConnectIntervalMs))
        {
            NetworkReport(kLogModeError, "Failed to connect to connection tester during NAT test.");
            return kError;
        }
    }
    m_TestResult = kUndetermined;
    m_TestState = 1;
    return kUndetermined;
}

// Sends the request that fits m_TestState, once Update has seen the connection come up; in state 0
// it sends nothing.
void ConnectionTester::StartTest()
{
    BitStream request;
    if (m_TestState == 1)
    {
        NetworkInfoAt(m_Manager.GetDebugLevel(), "Starting NAT connection test.");
        // This identifier serves both ways: alone it is the request, and followed by a type byte
        // it is the reply handled in Update.
        request.Write(std::uint8_t{kNatTypeDetectionResult});
    }
    else if (m_TestState == 2)
    {
        request.Write(std::uint8_t{kConnectionTestRequest});
        // The port of the manager's server, not of this tester's peer, since that is the one whose
        // reachability is in question.
        request.Write(static_cast<std::int32_t>(m_Manager.GetPort()));
        NetworkInfoAt(m_Manager.GetDebugLevel(), "Connection Tester requesting test on external IP and port %d", m_Manager.GetPort());
    }
    else
        return;
    m_Peer->Send(request, PeerNetwork::Reliability::ReliableOrdered, 0, m_Address, false);
}

// Common end of a test. Setting the state to 0 also stops the receive loop in Update, which must
// not go on reading from a peer that has been shut down.
void ConnectionTester::FinishTest(int result)
{
    m_TestResult = result;
    m_TestState = 0;
    m_Peer->Shutdown(true);
}

// The success path of the public address test: the service connects to the server's port, so the
// news does not arrive as a packet on m_Peer.
void ConnectionTester::ReportConnectedBack()
{
    // Whatever test runs, if any: the service reaching the port answers the question.
    FinishTest(kPublicIPIsConnectable);
}

// Advances the running test and returns its verdict, or kUndetermined while the answer is still
// awaited.
int ConnectionTester::Update()
{
    if (m_TestState > 0 && Now() - m_StartTime > kTestTimeout)
    {
        NetworkReport(kLogModeLog, "Timeout during connection test");
        m_TestState = 0;
        m_Peer->Shutdown(true);
        // Returned but not stored in m_TestResult, so the 60-second hold in RunTest does not apply
        // and a new test can start straight away.
        return kError;
    }
    // While idle, the last verdict is repeated without touching the peer.
    if (!m_Peer->IsActive() || m_TestState == 0)
        return m_TestResult;
    while (m_TestState > 0)
    {
        std::unique_ptr<PeerNetwork::Packet> packet = m_Peer->Receive();
        if (!packet)
            break;
        // The switch below reads the first byte, so an empty packet has to be dropped here.
        if (packet->data.empty())
            continue;
        const std::string sender = packet->systemAddress.ToString();
        switch (packet->data[0])
        {
        // An existing connection serves as well as a new one, so the request is sent at once.
        case PeerNetwork::kAlreadyConnected:
            NetworkInfoAt(m_Manager.GetDebugLevel(), "Already connected to connection tester, attempting to trigger new test.");
            [[fallthrough]];
        case PeerNetwork::kConnectionRequestAccepted:
            StartTest();
            break;
        case PeerNetwork::kConnectionAttemptFailed:
            NetworkInfoAt(m_Manager.GetDebugLevel(), "Failed to connect to connection tester at %s", sender.c_str());
            FinishTest(kError);
            break;
        case PeerNetwork::kNoFreeIncomingConnections:
            NetworkReport(kLogModeError, "The connection tester is not accepting new connections, test finished.");
            FinishTest(kError);
            break;
        // Reached only while a verdict is outstanding, because the loop stops once there is one;
        // losing the service at this point is therefore an error.
        case PeerNetwork::kDisconnectionNotification:
            NetworkInfoAt(m_Manager.GetDebugLevel(), "Disconnected from connection tester.");
            FinishTest(kError);
            break;
        case PeerNetwork::kConnectionLost:
            NetworkReport(kLogModeError, "Lost connection to connection tester.");
            FinishTest(kError);
            break;
        case PeerNetwork::kConnectionBanned:
            NetworkInfoAt(m_Manager.GetDebugLevel(), "The connection tester has banned this connection.");
            FinishTest(kError);
            break;
        case kNatTypeDetectionResult:
        {
            // Indexed by the type byte that follows the message identifier: 0 gives
            // kPublicIPIsConnectable and 3 gives kLimitedNATPunchthroughPortRestricted. The order
            // of the entries must match the numbers the service sends.
            static const int kByNatType[] = {kPublicIPIsConnectable, kNATpunchthroughFullCone,
                                             kNATpunchthroughAddressRestrictedCone,
                                             kLimitedNATPunchthroughPortRestricted, kLimitedNATPunchthroughSymmetric};
            // A missing type byte counts as an invalid type.
            const int type = packet->data.size() > 1 ? packet->data[1] : -1;
            // The table has five entries, so 0 to 4 are accepted and 5 is rejected, as is the -1
            // of a missing byte.
            if (type < 0 || type >= static_cast<int>(std::size(kByNatType)))
            {
                NetworkReport(kLogModeError, "Connection Tester returned invalid NAT type.");
                FinishTest(kError);
            }
            else
                FinishTest(kByNatType[type]);
            break;
        }
        case kPortBlocked:
            FinishTest(kPublicIPPortBlocked);
            break;
        // An unknown message does not end the test, which runs on until a known answer or the
        // timeout.
        default:
            NetworkInfoAt(m_Manager.GetDebugLevel(), "Received invalid message type %d from connection tester at %s",
                   static_cast<int>(packet->data[0]), sender.c_str());
            break;
        }
    }
    return m_TestResult;
}

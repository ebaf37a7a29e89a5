#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "External/PeerNetwork/Peer.h"

class NetworkManager;

// Asks an external tester service whether this device can host a game: whether its address is
// public and its port reachable, or what kind of NAT lies in front of it. It runs a peer of its
// own, separate from the manager's.
class ConnectionTester
{
public:
    enum Result
    {
        kError = -2,
        kUndetermined = -1,
        kPublicIPIsConnectable = 2,
        kPublicIPPortBlocked = 3,
        kPublicIPNoServerStarted = 4,
        kLimitedNATPunchthroughPortRestricted = 5,
        kLimitedNATPunchthroughSymmetric = 6,
        kNATpunchthroughFullCone = 7,
        kNATpunchthroughAddressRestrictedCone = 8,
    };
    enum : std::uint8_t
    {
        kNatTypeDetectionResult = 108, // also the request: the service answers with the NAT type
        kConnectionTestRequest = 253,
        kPortBlocked = 254,
    };
    static constexpr std::uint16_t kDefaultPort = 10737;
    using Clock = std::function<double()>; // wall-clock seconds
    using PublicAddressCheck = std::function<bool()>;

    // A service address of 0 is looked up from the host name at once.
    ConnectionTester(NetworkManager& manager, const PeerNetwork::SystemAddress& service,
                     const std::string& hostName = "connectiontester.invalid");
    ~ConnectionTester();

    int RunTest(bool forceNAT);
    int Update();
    void SetAddress(const PeerNetwork::SystemAddress& service);
    const PeerNetwork::SystemAddress& GetAddress() const { return m_Address; }
    // The service reached the manager's port: the address is public and reachable, whichever
    // test was running; the test ends.
    void ReportConnectedBack();
    int GetTestState() const { return m_TestState; }
    // The service's host name is a setting; a test that needs the service looks it up again
    // while the address is 0.
    void SetHostName(const std::string& host) { m_HostName = host; }

    void SetClock(Clock clock) { m_Clock = std::move(clock); }
    void SetPublicAddressCheck(PublicAddressCheck check) { m_HasPublicAddress = std::move(check); }
    PeerNetwork::Peer& GetPeer() { return *m_Peer; }

private:
    // False (logged) when the address is 0 and the host name does not resolve.
    bool ResolveAddress();
    void StartTest();
    void FinishTest(int result);
    double Now() const;

    NetworkManager& m_Manager;
    int m_TestResult = kUndetermined;
    int m_TestState = 0; // 0 idle, 1 NAT type test, 2 public address test
    std::unique_ptr<PeerNetwork::Peer> m_Peer;
    PeerNetwork::SystemAddress m_Address;
    std::string m_HostName;
    double m_StartTime = 0;
    Clock m_Clock;
    PublicAddressCheck m_HasPublicAddress;
};

#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <memory>
#include <string>

#include "Host/RunLoop/RunLoop.h"

// Whether the internet (or a host, or the local Wi-Fi) can be reached, over Host/Reachability's
// flags: this machine knows only its route to the internet, so every target reads those flags,
// and they never carry WWAN. A change noticed by a started notifier is posted as
// "kNetworkReachabilityChangedNotification" on the default notification centre, with the object.
//
// Threads: main thread (the notifier polls on the main run loop).

// Network status: 0 not reachable, 1 through Wi-Fi (or any non-cellular link), 2 through WWAN.
enum NetworkStatus : int
{
    NotReachable = 0,
    ReachableViaWiFi = 1,
    ReachableViaWWAN = 2,
};

// The flag bits of the reachability service.
enum ReachabilityFlagBits : uint32_t
{
    kFlagTransientConnection = 1,
    kFlagReachable = 2,
    kFlagConnectionRequired = 4,
    kFlagConnectionOnTraffic = 8,
    kFlagInterventionRequired = 16,
    kFlagConnectionOnDemand = 32,
    kFlagIsLocalAddress = 0x10000,
    kFlagIsDirect = 0x20000,
    kFlagIsWWAN = 0x40000,
};

extern const char* const kReachabilityChangedNotification;

// What a reachability object watches (the platform's reference).
struct ReachabilityTarget
{
    std::string hostName;   // empty for an address
    sockaddr_in address{};
};

class Reachability
{
public:
    // Null when the target cannot be made (an empty host name, a null or non-IPv4 address).
    static std::unique_ptr<Reachability> reachabilityWithHostName(const std::string& hostName);
    static std::unique_ptr<Reachability> reachabilityWithAddress(const sockaddr_in* address);
    static std::unique_ptr<Reachability> reachabilityForInternetConnection();
    static std::unique_ptr<Reachability> reachabilityForLocalWiFi();

    explicit Reachability(std::unique_ptr<ReachabilityTarget> target);
    ~Reachability();   // stops the notifier

    bool startNotifier();
    void stopNotifier();
    NetworkStatus localWiFiStatusForFlags(uint32_t flags);
    NetworkStatus networkStatusForFlags(uint32_t flags);
    bool connectionRequired();
    NetworkStatus currentReachabilityStatus();

    bool _alwaysReturnLocalWiFiStatus = false;

private:
    void Poll();

    std::unique_ptr<ReachabilityTarget> _reachabilityRef;
    std::unique_ptr<host::DisplayLink> m_Notifier;
    uint32_t m_LastFlags = 0;
    bool m_HasLastFlags = false;
};

// The change callback: asserts that `info` is a Reachability and posts the notification with it.
void ReachabilityCallback(const ReachabilityTarget* target, uint32_t flags, void* info);

// "Reachability Flag Status: WR tcCiDld comment" with '-' for every clear bit, to the device log.
void PrintReachabilityFlags(uint32_t flags, const char* comment);
// The same text without the log (tests).
std::string FormatReachabilityFlags(uint32_t flags, const char* comment);

/*
 * Reads one set of flags from the host and turns it into a NetworkStatus; a factory's target
 * decides whether an object can be made and, for the link-local one, which of the two flag
 * readings applies. A started notifier compares the flags on a display link of the main run loop
 * with those it read last, and a difference goes through ReachabilityCallback, which posts the
 * notification. Constructor and destructor keep a set of live objects, against which the callback
 * checks its untyped pointer before casting it. Nothing here locks, so the set and the notifier's
 * state belong to one thread.
 */
#include "Plugins/NativeInteraction/Reachability.h"

#include <arpa/inet.h>
#include <sys/socket.h>

#include <cstdio>
#include <set>

#include "Host/Assert/HostAssert.h"
#include "Host/NotificationCenter/NotificationCenter.h"
#include "Host/Reachability/Reachability.h"
#include "Libraries/Plugins/iOS/Device/DeviceLog.h"

const char* const kReachabilityChangedNotification = "kNetworkReachabilityChangedNotification";

namespace
{
// Once a second: the route table changes when a cable or a network comes and goes, not faster.
constexpr int kPollRefreshes = 60;

// The live objects: a callback's info passes the class check only when it is one of them.
std::set<const void*>& LiveReachabilities()
{
    // Built on the first call, so an object made during another file's static initialisation can
    // already register itself.
    static std::set<const void*> live;
    return live;
}

// Compares addresses and never reads through the pointer, so even a stale address may be asked
// about; null is never in the set.
bool IsReachability(void* info) { return LiveReachabilities().count(info) != 0; }
}

std::unique_ptr<Reachability> Reachability::reachabilityWithHostName(const std::string& hostName)
{
    if (hostName.empty())
        return nullptr;
    std::unique_ptr<ReachabilityTarget> target = std::make_unique<ReachabilityTarget>();
    target->hostName = hostName;
    return std::make_unique<Reachability>(std::move(target));
}

std::unique_ptr<Reachability> Reachability::reachabilityWithAddress(const sockaddr_in* address)
{
    if (address == nullptr || address->sin_family != AF_INET)
        return nullptr;
    std::unique_ptr<ReachabilityTarget> target = std::make_unique<ReachabilityTarget>();
    target->address = *address;
    return std::make_unique<Reachability>(std::move(target));
}

std::unique_ptr<Reachability> Reachability::reachabilityForInternetConnection()
{
    sockaddr_in zero{};
    // The family must be set: a zeroed sockaddr_in has family 0, which reachabilityWithAddress
    // would refuse with null.
    zero.sin_family = AF_INET;
    return reachabilityWithAddress(&zero);
}

std::unique_ptr<Reachability> Reachability::reachabilityForLocalWiFi()
{
    sockaddr_in linkLocal{};
    linkLocal.sin_family = AF_INET;
    // The constant is in host order (0xA9 is 169, 0xFE is 254); sockaddr_in holds its address in
    // network order, hence htonl.
    linkLocal.sin_addr.s_addr = htonl(0xA9FE0000);   // 169.254.0.0
    std::unique_ptr<Reachability> reachability = reachabilityWithAddress(&linkLocal);
    if (reachability)
        reachability->_alwaysReturnLocalWiFiStatus = true;
    return reachability;
}

Reachability::Reachability(std::unique_ptr<ReachabilityTarget> target) : _reachabilityRef(std::move(target))
{
    LiveReachabilities().insert(this);
}

Reachability::~Reachability()
{
    // The display link's callback captures `this`, so it has to leave the run loop before the
    // members go.
    stopNotifier();
    LiveReachabilities().erase(this);
}

bool Reachability::startNotifier()
{
    if (!_reachabilityRef)
        return false;
    if (m_Notifier)
        return true;
    // The present flags become the baseline, so starting posts nothing by itself; only a later
    // difference does.
    m_HasLastFlags = GetInternetReachabilityFlags(m_LastFlags);
    m_Notifier = std::make_unique<host::DisplayLink>([this] { Poll(); });
    m_Notifier->SetFrameInterval(kPollRefreshes);
    host::RunLoop::Main().AddDisplayLink(m_Notifier.get());
    return true;
}

void Reachability::stopNotifier()
{
    if (!m_Notifier)
        return;
    // The run loop was given a bare pointer to the link that m_Notifier owns, so it is taken off
    // the loop before it is destroyed.
    host::RunLoop::Main().RemoveDisplayLink(m_Notifier.get());
    m_Notifier.reset();
}

void Reachability::Poll()
{
    uint32_t flags = 0;
    const bool read = GetInternetReachabilityFlags(flags);
    // A change is a read that starts or stops working, or two good reads with other flags. Two
    // failed reads in a row count as equal: the flags of a failed read mean nothing and are not
    // compared.
    if (read == m_HasLastFlags && (!read || flags == m_LastFlags))
        return;
    m_HasLastFlags = read;
    m_LastFlags = flags;
    ReachabilityCallback(_reachabilityRef.get(), flags, this);
}

NetworkStatus Reachability::localWiFiStatusForFlags(uint32_t flags)
{
    PrintReachabilityFlags(flags, "localWiFiStatusForFlags");
    // Both bits are needed, 0x20002 together: flags 0x20002 give ReachableViaWiFi, flags 2 alone
    // give NotReachable.
    const uint32_t both = kFlagReachable | kFlagIsDirect;
    return (flags & both) == both ? ReachableViaWiFi : NotReachable;
}

NetworkStatus Reachability::networkStatusForFlags(uint32_t flags)
{
    PrintReachabilityFlags(flags, "networkStatusForFlags");
    if ((flags & kFlagReachable) == 0)
        return NotReachable;
    // Later steps override earlier ones, so their order matters. Flags 2 give Wi-Fi; 6 (connection
    // required) gives NotReachable; 38 (also on demand) gives Wi-Fi again; 54 (also intervention
    // required) gives NotReachable. WWAN comes last and replaces either result: 0x40006 gives
    // ReachableViaWWAN.
    NetworkStatus status = (flags & kFlagConnectionRequired) == 0 ? ReachableViaWiFi : NotReachable;
    if ((flags & (kFlagConnectionOnDemand | kFlagConnectionOnTraffic)) != 0 && (flags & kFlagInterventionRequired) == 0)
        status = ReachableViaWiFi;
    if ((flags & kFlagIsWWAN) != 0)
        status = ReachableViaWWAN;
    return status;
}

bool Reachability::connectionRequired()
{
    HOST_ASSERT_MSG(_reachabilityRef != nullptr, "connectionRequired called with NULL reachabilityRef");
    uint32_t flags = 0;
    // False also stands for flags that could not be read, so it does not prove that a connection
    // is up.
    return _reachabilityRef && GetInternetReachabilityFlags(flags) && (flags & kFlagConnectionRequired) != 0;
}

NetworkStatus Reachability::currentReachabilityStatus()
{
    HOST_ASSERT_MSG(_reachabilityRef != nullptr, "currentNetworkStatus called with NULL SCNetworkReachabilityRef");
    uint32_t flags = 0;
    if (!_reachabilityRef || !GetInternetReachabilityFlags(flags))
        return NotReachable;
    return _alwaysReturnLocalWiFiStatus ? localWiFiStatusForFlags(flags) : networkStatusForFlags(flags);
}

void ReachabilityCallback(const ReachabilityTarget*, uint32_t, void* info)
{
    HOST_ASSERT_MSG(info != nullptr, "info was NULL in ReachabilityCallback");
    HOST_ASSERT_MSG(IsReachability(info), "info was wrong class in ReachabilityCallback");
    // A pointer outside the live set is neither cast nor posted, whatever the asserts above do.
    if (!IsReachability(info))
        return;
    host::NotificationCenter::Default().Post(kReachabilityChangedNotification, static_cast<Reachability*>(info));
}

std::string FormatReachabilityFlags(uint32_t flags, const char* comment)
{
    // Flags 0x20002 print as "-R ------d": two letters, a space, then seven, in the fixed order of
    // the arguments below.
    auto bit = [flags](uint32_t mask, char letter) { return (flags & mask) != 0 ? letter : '-'; };
    char text[128];
    std::snprintf(text, sizeof(text), "Reachability Flag Status: %c%c %c%c%c%c%c%c%c %s\n", bit(kFlagIsWWAN, 'W'),
                  bit(kFlagReachable, 'R'), bit(kFlagTransientConnection, 't'), bit(kFlagConnectionRequired, 'c'),
                  bit(kFlagConnectionOnTraffic, 'C'), bit(kFlagInterventionRequired, 'i'), bit(kFlagConnectionOnDemand, 'D'),
                  bit(kFlagIsLocalAddress, 'l'), bit(kFlagIsDirect, 'd'), comment != nullptr ? comment : "");
    return text;
}

void PrintReachabilityFlags(uint32_t flags, const char* comment)
{
    // The platform's text ends with its own line break; the log adds the line's end.
    std::string text = FormatReachabilityFlags(flags, comment);
    text.pop_back();
    DeviceLog("%s", text.c_str());
}

/*
 * Runs the main side of the transport: it owns the table of hosts, checks each call against it and
 * forwards the work to the user host behind the id. Opening and closing a host are orders handed
 * to the reactor, whose results DispatchHosts collects a single one at a time. That call therefore
 * has to keep coming, which adding, removing and popping hosts all see to. A host's integer state
 * tells which order it is under, and the open and waiting lists point into the table without
 * owning anything. The functions at the end create and destroy the single manager and hook it into
 * the player loop.
 */
#include "Runtime/Networking/ZUVEManager.h"

#include <algorithm>
#include <cstdio>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Networking/Sockets.h"
#include "Runtime/Networking/ZUVEDiscovery.h"
#include "Runtime/Networking/ZUVEHost.h"
#include "Runtime/Networking/ZUVEReactor.h"
#include "Runtime/Networking/ZUVEWire.h"
#include "Runtime/Networking/ZUVEUserHost.h"
#include "Runtime/Networking/ZUVEUtilities.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"

namespace ZUVE
{
namespace
{
// Formats into a fixed buffer, so a text beyond 511 characters is cut rather than overrunning it.
// The arguments go to snprintf unchanged and must match the format's specifiers in type.
template <typename... Args>
void LogError(const char* format, Args... args)
{
    char text[512];
    std::snprintf(text, sizeof(text), format, args...);
    ErrorString(text);
}

// Lets callers pass a null error pointer when they don't want the code.
void SetError(uint8_t* error, NetworkError value)
{
    if (error != nullptr)
        *error = value;
}

// A message to send holds 1 to kMaxMessageLength bytes; anything else is logged and refused.
bool ValidMessageLength(int length, uint8_t* error)
{
    // Zero is tested apart from the range below because it reports a different code: 0 gives
    // kNetworkBadMessage, while -1 or kMaxMessageLength + 1 gives kNetworkMessageTooLong.
    if (length == 0)
    {
        ErrorString("Cannot send message of 0 bytes length");
        SetError(error, kNetworkBadMessage);
        return false;
    }
    if (length < 0 || length > kMaxMessageLength)
    {
        LogError("Max message size cannot be greater than %d", kMaxMessageLength);
        SetError(error, kNetworkMessageTooLong);
        return false;
    }
    return true;
}

// Created by InitializeClass and deleted by Cleanup; null between the two means the transport is
// not running.
NetLibraryManager* g_Manager = nullptr;

// Kept apart from the manager, so it can be set before InitializeClass and stays set across
// Cleanup.
ZUVEManager::ScriptingUpdateFunction g_ScriptingUpdate = nullptr;

// The player loop's transport slot while the transport runs.
void ScriptingUpdate()
{
    if (g_ScriptingUpdate != nullptr)
        g_ScriptingUpdate();
}
} // namespace

// The reactor is built first and gets a thread of its own unless its model is 2; under that model
// it runs only when StepReactor is called. The running flag is raised last, once the rest is in
// place.
NetLibraryManager::NetLibraryManager(const ZUVEGlobalProfile& profile)
    : m_Global(profile),
      m_Buses(profile.MaxPacketSize, profile.ReactorMaximumReceivedMessages, profile.ReactorMaximumSentMessages)
{
    m_Reactor.reset(new Reactor(m_Global));
    if (m_Reactor->Model() != 2)
        m_Reactor->StartThread();
    m_BroadcastCount = GetHostBroadcastAddresses(m_BroadcastAddresses, 16);
    m_Running = true;
}

// Order matters here. The reactor goes first, because it holds a raw pointer to the discovery host
// and may still hold hosts under order. The lists are merely cleared, since the hosts they point
// to are deleted once, through the table. That happens in this body, while m_Buses, which the
// hosts were built with, is still alive.
NetLibraryManager::~NetLibraryManager()
{
    if (m_Reactor->Model() != 2)
        m_Reactor->Stop();
    m_Reactor.reset();
    m_Discovery.reset();
    m_WaitingToOpen.clear();
    m_WaitingToClose.clear();
    m_Open.clear();
    for (VirtualUserHost* host : m_Hosts)
        delete host;
    m_Hosts.clear();
    m_Running = false;
}

// Does the reactor's work on the caller's thread under model 2; under the others the reactor has
// its own thread and this does nothing.
void NetLibraryManager::StepReactor()
{
    if (m_Reactor->Model() == 2)
        m_Reactor->Run();
}

// Results waiting to be collected. DispatchHosts takes at most one per call, so three finished
// orders need three calls.
int NetLibraryManager::FinishedHostOrders() const
{
    return m_Reactor->ResultCount();
}

// Checks quietly, without the log lines of ValidHost, so it suits polling after AddHost: an id is
// handed out while its host is still opening. A host whose close order was refused reads as open
// until the order is accepted, since its state is put back.
bool NetLibraryManager::IsHostOpen(int hostId) const
{
    return hostId >= 0 && hostId < static_cast<int>(m_Hosts.size()) && m_Hosts[hostId] != nullptr &&
           m_Hosts[hostId]->GetIntState() == kHostOpen;
}

// Removes the pointer and leaves the host itself alone; a host that is not in the list changes
// nothing.
void NetLibraryManager::Unlink(std::vector<VirtualUserHost*>& list, VirtualUserHost* host)
{
    list.erase(std::remove(list.begin(), list.end(), host), list.end());
}

// The common gate for calls that name a host. It returns null, with a log line and
// kNetworkBadHostId, for an id outside the table, an empty entry, or a host whose removal was
// asked even if the reactor has yet to close it. On success `error` is left untouched, so a caller
// that wants a clean code there must write it beforehand.
VirtualUserHost* NetLibraryManager::ValidHost(int hostId, uint8_t* error)
{
    if (hostId == kWebSocketHostId)
    {
        ErrorString("web socket host doesn't exist");
        SetError(error, kNetworkBadHostId);
        return nullptr;
    }
    if (hostId < 0 || hostId >= static_cast<int>(m_Hosts.size()))
    {
        LogError("host id out of bound id {%d} max id should be greater 0 and less than {%d}", hostId,
                 static_cast<int>(m_Hosts.size()));
        SetError(error, kNetworkBadHostId);
        return nullptr;
    }
    VirtualUserHost* host = m_Hosts[hostId];
    if (host == nullptr || host->IsRemoved())
    {
        LogError("host id {%d} has been already deleted", hostId);
        SetError(error, kNetworkBadHostId);
        return nullptr;
    }
    return host;
}

// Hands a host to the reactor and counts it. Orders must go through here, because DispatchHosts
// relies on the count to know when the reactor may be suspended. A refused order is not counted,
// and the caller has to put the host's state back and queue it for another try.
bool NetLibraryManager::PlaceOrder(VirtualUserHost* host)
{
    if (!m_Reactor->AddOrder(host))
        return false;
    ++m_OrdersInFlight;
    return true;
}

// Moves the host orders along: takes one finished order, then offers the waiting hosts to the
// reactor again. It returns false just when the result it took left nothing open, waiting or in
// flight; a call that finds no result returns true even with no hosts at all.
bool NetLibraryManager::DispatchHosts()
{
    if (VirtualUserHost* done = m_Reactor->GetOrderResult())
    {
        if (m_OrdersInFlight > 0)
            --m_OrdersInFlight;
        // The result is the bare host, so its state tells which order has finished. That is why
        // the state is set before an order is placed.
        if (done->GetIntState() == kHostClosing)
        {
            const int id = done->GetId();
            // The entry is emptied only if it still holds this very host; once empty, AddHost may
            // give the id to another one.
            if (id >= 0 && id < static_cast<int>(m_Hosts.size()) && m_Hosts[id] == done)
                m_Hosts[id] = nullptr;
            if (m_ReceiveCursor == done)
                m_ReceiveCursor = nullptr;
            Unlink(m_Open, done);
            delete done;
        }
        else if (done->GetIntState() == kHostOpening)
        {
            done->SetIntState(kHostOpen);
            m_Open.push_back(done);
        }
        // An order still with the reactor (a host added since) needs the reactor awake to finish.
        if (m_Open.empty() && m_WaitingToOpen.empty() && m_WaitingToClose.empty() && m_OrdersInFlight == 0)
        {
            // Example: with a single host being closed, its result brings the count from 1 to 0
            // and every list is empty, so the reactor sleeps. Had a second host been added
            // meanwhile, the count would go from 2 to 1 and the reactor would stay awake.
            m_Reactor->Suspend();
            return false;
        }
    }
    for (auto it = m_WaitingToOpen.begin(); it != m_WaitingToOpen.end();)
    {
        (*it)->SetIntState(kHostOpening);
        // The state already says kHostOpening at this point, because the reactor may take up the
        // host as soon as the order is accepted. A refusal puts the state back and the host stays
        // listed for the next call.
        if (PlaceOrder(*it))
            it = m_WaitingToOpen.erase(it);
        else
        {
            (*it)->SetIntState(kHostWaitingToOpen);
            ++it;
        }
    }
    for (auto it = m_WaitingToClose.begin(); it != m_WaitingToClose.end();)
    {
        VirtualUserHost* host = *it;
        // The reactor still has this host under its opening order, so no second order is placed.
        // Once that result is taken above, the state becomes kHostOpen and this loop can close the
        // host within the same call.
        if (host->GetIntState() == kHostOpening)
        {
            ++it;
            continue;
        }
        host->SetIntState(kHostClosing);
        if (PlaceOrder(host))
        {
            // It was opened after the removal was asked: it leaves the open list now.
            Unlink(m_Open, host);
            if (m_ReceiveCursor == host)
                m_ReceiveCursor = nullptr;
            it = m_WaitingToClose.erase(it);
        }
        else
        {
            // Back to kHostOpen so that the test above lets the next call try again.
            host->SetIntState(kHostOpen);
            ++it;
        }
    }
    return true;
}

// Returns the new host's id, or -1 with a log line. The id is valid at once, but the host is
// usable for events only after the reactor has finished the opening order and DispatchHosts has
// put it in the open list.
int NetLibraryManager::AddHost(const ZUVEHostTopology* topology, const char* address, int port, int minTimeout,
                               int maxTimeout)
{
    if (topology == nullptr)
    {
        ErrorString("Number of connections should be > 0 and < 65535");
        return -1;
    }
    // Summed as size_t so that a large default count plus the special ones cannot wrap. Example:
    // 65530 defaults and 5 special configs make 65535, which is refused, while 4 special configs
    // make 65534, which passes.
    const size_t connections = static_cast<size_t>(topology->MaxDefaultConnections) + topology->SpecialConfigs.size();
    if (connections == 0 || connections > 65534)
    {
        ErrorString("Number of connections should be > 0 and < 65535");
        return -1;
    }
    // The socket binds a 16-bit port: a wider value would silently bind another one.
    if (port < 0 || port > 65535)
    {
        LogError("port {%d} should be >= 0 and <= 65535", port);
        return -1;
    }
    const HostTopology working(*topology);
    // A packet larger than the shared buffers would overrun them: refuse the topology here.
    if (!CheckTopology(working, m_Global))
        return -1;
    // Collects a finished close before the table is examined, so an entry it frees can serve this
    // very host.
    DispatchHosts();
    // Freed ids are reused, so only a full table without a free entry refuses the host.
    if (m_Hosts.size() >= static_cast<size_t>(kMaxHosts) && std::find(m_Hosts.begin(), m_Hosts.end(), nullptr) == m_Hosts.end())
    {
        LogError("maximum hosts cannot exceed {%d}", kMaxHosts);
        return -1;
    }
    // Owned by the unique_ptr until the table takes it over, so the early returns below destroy
    // the host.
    std::unique_ptr<VirtualUserHost> host(new VirtualUserHost(working, m_Buses, &m_IncomingCount, &m_OutgoingCount));
    if (!host->Init(address, static_cast<uint16_t>(port)))
        return -1;
    if (minTimeout != 0 || maxTimeout != 0)
    {
        ErrorString("network simulation allowed only for editor or developer build or in debug mode only");
        return -1;
    }
    // Set before the order is placed, as DispatchHosts reads it when the result comes back.
    host->SetIntState(kHostOpening);
    int id = -1;
    // Takes the lowest free entry. With a table of {A, null, C} the new host gets id 1; with {A,
    // B, C} the table grows and it gets id 3.
    for (size_t i = 0; i < m_Hosts.size(); ++i)
        if (m_Hosts[i] == nullptr)
        {
            id = static_cast<int>(i);
            break;
        }
    if (id < 0)
    {
        id = static_cast<int>(m_Hosts.size());
        m_Hosts.push_back(nullptr);
    }
    // From here on the table owns the host and the destructor or the close path deletes it.
    VirtualUserHost* added = host.release();
    m_Hosts[id] = added;
    added->SetId(id);
    if (!PlaceOrder(added))
    {
        added->SetIntState(kHostWaitingToOpen);
        m_WaitingToOpen.push_back(added);
    }
    else if (m_Open.empty())
    {
        // DispatchHosts may have suspended the reactor when the last host went, and the order just
        // placed needs it awake. With a host already open there is nothing to wake.
        m_Reactor->Resume();
    }
    DispatchHosts();
    return id;
}

int NetLibraryManager::AddWsHost(const ZUVEHostTopology*, const char*, int)
{
    ErrorString("web socket server has not been supported for this platform");
    return -1;
}

// True means the removal was accepted, not that it is done. Except for a host the reactor has not
// taken yet, the object lives on and its id stays occupied until the close order's result reaches
// DispatchHosts.
bool NetLibraryManager::RemoveHost(int hostId)
{
    DispatchHosts();
    if (m_Hosts.empty())
    {
        LogError("host id out of bound id {%d} no host exists", hostId);
        return false;
    }
    if (hostId < 0 || hostId >= static_cast<int>(m_Hosts.size()))
    {
        LogError("host id out of bound id {%d} max id {%d}", hostId, static_cast<int>(m_Hosts.size()) - 1);
        return false;
    }
    VirtualUserHost* host = m_Hosts[hostId];
    if (host == nullptr)
    {
        LogError("host id {%d} has been already deleted", hostId);
        return false;
    }
    switch (host->GetIntState())
    {
        case kHostWaitingToOpen:
            // This state means the opening order was refused, so the reactor does not know the
            // host and it can be deleted on the spot.
            Unlink(m_WaitingToOpen, host);
            delete host;
            m_Hosts[hostId] = nullptr;
            break;
        case kHostOpening:
            // The reactor is working on the host, so it can be neither deleted nor given a close
            // order yet. The mark makes ValidHost refuse it from now on, and DispatchHosts closes
            // it after the opening result arrives.
            host->SetRemoved();
            m_WaitingToClose.push_back(host);
            break;
        case kHostClosing:
        {
            host->SetRemoved();
            char text[160];
            std::snprintf(text, sizeof(text), "host id {%d} has been already in removed queue, wait for notification please",
                          hostId);
            WarningString(text);
            return false;
        }
        case kHostOpen:
            // The host leaves the open list before the order is placed, so PopData stops visiting
            // it while the reactor closes it. The cursor must not keep pointing at it either,
            // since the host is deleted later.
            host->SetIntState(kHostClosing);
            Unlink(m_Open, host);
            if (m_ReceiveCursor == host)
                m_ReceiveCursor = nullptr;
            host->SetRemoved();
            if (!PlaceOrder(host))
            {
                // With kHostOpen restored, the close loop of DispatchHosts picks the host up. It
                // does not return to the open list, and the removed mark still keeps ValidHost
                // from handing it out.
                host->SetIntState(kHostOpen);
                m_WaitingToClose.push_back(host);
            }
            break;
    }
    DispatchHosts();
    return true;
}

// A return of 0 means failure; the reason is in `error`.
int NetLibraryManager::Connect(int hostId, const char* address, int port, int specialId, uint8_t* error)
{
    VirtualUserHost* host = ValidHost(hostId, error);
    return host != nullptr ? host->Connect(address, port, specialId, error) : 0;
}

int NetLibraryManager::ConnectSockAddr(int hostId, const sockaddr* address, int length, int specialId, uint8_t* error)
{
    VirtualUserHost* host = ValidHost(hostId, error);
    if (host == nullptr)
        return 0;
    // The pointer is tested before the family is read through it. IPv4 and IPv6 are the two
    // families let through.
    if (address == nullptr || (address->sa_family != AF_INET && address->sa_family != AF_INET6))
    {
        WarningString("Invalid sockaddr object");
        SetError(error, kNetworkBadOperation);
        return 0;
    }
    // A negative length would turn into a huge size_t, so it is passed as 0.
    return host->ConnectSockAddr(address, static_cast<size_t>(length < 0 ? 0 : length), specialId, error);
}

int NetLibraryManager::ConnectWithSimulator(int, const char*, int, int, uint8_t*, const ZUVEConnectionSimulatorConfig*)
{
    ErrorString("network simulation allowed only for editor or developer build or in debug mode only");
    return 0;
}

bool NetLibraryManager::Disconnect(int hostId, int connectionId, uint8_t* error)
{
    VirtualUserHost* host = ValidHost(hostId, error);
    return host != nullptr && host->Disconnect(connectionId, error);
}

// The host id is checked before the length, so with both wrong the caller sees kNetworkBadHostId.
bool NetLibraryManager::Send(int hostId, int connectionId, int channelId, const uint8_t* data, int length, uint8_t* error)
{
    VirtualUserHost* host = ValidHost(hostId, error);
    if (host == nullptr || !ValidMessageLength(length, error))
        return false;
    return host->Send(connectionId, channelId, data, length, error);
}

// Opens a multicast: the message is given here once, SendMulticast then names the connections one
// by one, and FinishSendMulticast ends it. Only this step carries data, so the length is checked
// here and not in the other two.
bool NetLibraryManager::StartSendMulticast(int hostId, int channelId, const uint8_t* data, int length, uint8_t* error)
{
    VirtualUserHost* host = ValidHost(hostId, error);
    if (host == nullptr || !ValidMessageLength(length, error))
        return false;
    return host->StartSendMulticast(channelId, data, length, error);
}

bool NetLibraryManager::SendMulticast(int hostId, int connectionId, uint8_t* error)
{
    VirtualUserHost* host = ValidHost(hostId, error);
    return host != nullptr && host->SendMulticast(connectionId, error);
}

bool NetLibraryManager::FinishSendMulticast(int hostId, uint8_t* error)
{
    VirtualUserHost* host = ValidHost(hostId, error);
    return host != nullptr && host->FinishSendMulticast(error);
}

// Returns one event from any open host, taking them in turn so that a busy host cannot starve the
// others. With {A, B, C} open and the cursor at B, the order is B, C, A. If B has an event, the
// next call starts at C; if C has one, the cursor becomes null and the next call starts at A. When
// no host has an event the cursor stays where it was.
NetworkEventType NetLibraryManager::PopData(int* hostId, int* connectionId, int* channelId, uint8_t* buffer,
                                            int bufferSize, int* receivedSize, uint8_t* error)
{
    SetError(error, kNetworkNoError);
    if (!DispatchHosts())
        return kNetworkNoEvent;
    size_t start = 0;
    if (m_ReceiveCursor != nullptr)
    {
        const auto at = std::find(m_Open.begin(), m_Open.end(), m_ReceiveCursor);
        // A cursor that is no longer in the open list falls back to the first host.
        start = at == m_Open.end() ? 0 : static_cast<size_t>(at - m_Open.begin());
    }
    const size_t count = m_Open.size();
    for (size_t k = 0; k < count; ++k)
    {
        // From the cursor to the end, then from the first host up to the cursor.
        const size_t i = (start + k) % count;
        VirtualUserHost* host = m_Open[i];
        // Each host writes its code into a local, so only the code of the host whose event is
        // returned reaches the caller.
        uint8_t hostError = kNetworkNoError;
        const NetworkEventType type = host->PopData(connectionId, channelId, buffer, bufferSize, receivedSize, &hostError);
        if (type == kNetworkNoEvent)
            continue;
        *hostId = host->GetId();
        SetError(error, static_cast<NetworkError>(hostError));
        m_ReceiveCursor = i + 1 < count ? m_Open[i + 1] : nullptr;
        return type;
    }
    return kNetworkNoEvent;
}

// Reads a single host and leaves the cursor of PopData alone, so mixing the two calls does not
// disturb the turns. It moves the host orders along just the same.
NetworkEventType NetLibraryManager::PopDataFromHost(int hostId, int* connectionId, int* channelId, uint8_t* buffer,
                                                    int bufferSize, int* receivedSize, uint8_t* error)
{
    SetError(error, kNetworkNoError);
    if (!DispatchHosts())
        return kNetworkNoEvent;
    VirtualUserHost* host = ValidHost(hostId, error);
    if (host == nullptr)
        return kNetworkNoEvent;
    return host->PopData(connectionId, channelId, buffer, bufferSize, receivedSize, error);
}

// Shared body of the statistics getters below: `getter` is the user host's method to call once the
// id has passed ValidHost. A bad host id yields 0, so `error` is needed to tell it from a real 0.
uint32_t NetLibraryManager::ConnectionStat(StatGetter getter, int hostId, int connectionId, uint8_t* error)
{
    VirtualUserHost* host = ValidHost(hostId, error);
    return host != nullptr ? (host->*getter)(connectionId, error) : 0;
}

uint32_t NetLibraryManager::GetCurrentRtt(int hostId, int connectionId, uint8_t* error)
{
    return ConnectionStat(&VirtualUserHost::GetCurrentRtt, hostId, connectionId, error);
}

uint32_t NetLibraryManager::GetNetworkLostPacketNum(int hostId, int connectionId, uint8_t* error)
{
    return ConnectionStat(&VirtualUserHost::GetNetworkLostPacketNum, hostId, connectionId, error);
}

uint32_t NetLibraryManager::GetPacketSentRate(int hostId, int connectionId, uint8_t* error)
{
    return ConnectionStat(&VirtualUserHost::GetPacketSentRate, hostId, connectionId, error);
}

uint32_t NetLibraryManager::GetPacketReceivedRate(int hostId, int connectionId, uint8_t* error)
{
    return ConnectionStat(&VirtualUserHost::GetPacketReceivedRate, hostId, connectionId, error);
}

uint32_t NetLibraryManager::GetRemotePacketReceivedRate(int hostId, int connectionId, uint8_t* error)
{
    return ConnectionStat(&VirtualUserHost::GetRemotePacketReceivedRate, hostId, connectionId, error);
}

// The time stamp travels as a signed int and is cast back to unsigned with its bits kept: -1
// becomes 4294967295.
int32_t NetLibraryManager::GetRemoteDelayTimeMS(int hostId, int connectionId, int remoteTime, uint8_t* error)
{
    VirtualUserHost* host = ValidHost(hostId, error);
    return host != nullptr ? host->GetRemoteDelayTimeMS(connectionId, static_cast<uint32_t>(remoteTime), error)
                           : 0;
}

void NetLibraryManager::GetConnectionInfo(int hostId, int connectionId, char* address, int addressSize, int* port,
                                          uint64_t* network, uint16_t* node, uint8_t* error)
{
    // Answered before ValidHost, which would log a line and report kNetworkBadHostId instead.
    if (hostId == kWebSocketHostId)
    {
        SetError(error, kNetworkBadOperation);
        return;
    }
    VirtualUserHost* host = ValidHost(hostId, error);
    if (host != nullptr)
        host->GetConnectionInfo(connectionId, address, addressSize, port, network, node, error);
}

// Returns 0 without logging for an unknown id. A host already asked to close still answers until
// its table entry is emptied.
uint16_t NetLibraryManager::GetHostPort(int hostId) const
{
    if (hostId < 0 || hostId >= static_cast<int>(m_Hosts.size()) || m_Hosts[hostId] == nullptr)
        return 0;
    return m_Hosts[hostId]->GetHost()->GetPort();
}

uint32_t NetLibraryManager::GetNetIOTimeuS() const
{
    // Scaled by 1000 and cut to a whole number: a smoothed time of 0.25 gives 250.
    return static_cast<uint32_t>(m_Reactor->SmoothedProcessingTime() * 1000.0);
}

uint32_t NetLibraryManager::GetNetworkTimestamp() const
{
    return GetCurrentTimeStamp();
}

// Stores the given value over the earlier one, without adding to it. Direction 0 is incoming and 1
// outgoing; another direction, or an id outside 0 to 254, is ignored here and reads as 0 in
// GetPacketStat.
void NetLibraryManager::SetPacketStat(int direction, int statId, int value, int)
{
    if (statId < 0 || statId > 254)
        return;
    if (direction == 0)
        m_IncomingStats[statId] = value;
    else if (direction == 1)
        m_OutgoingStats[statId] = value;
}

int32_t NetLibraryManager::GetPacketStat(int direction, int statId) const
{
    if (statId < 0 || statId > 254)
        return 0;
    return direction == 0 ? m_IncomingStats[statId] : direction == 1 ? m_OutgoingStats[statId] : 0;
}

// Starts announcing a host by broadcast. The checks come before anything is created or changed, so
// a refused call leaves a running discovery as it was.
bool NetLibraryManager::StartBroadcastDiscovery(int hostId, int broadcastPort, int key, int version, int subversion,
                                                const uint8_t* message, int length, int interval, uint8_t* error)
{
    SetError(error, kNetworkNoError);
    // Accepts ports 1 to 65534. Negative numbers are refused because the fields are written as
    // unsigned below.
    if (broadcastPort <= 0 || broadcastPort >= 0xFFFF || key < 0 || version < 0 || subversion < 0)
    {
        ErrorString("check parameters, all parameters should be > 0 and broadcastPort < 0xFFFF, key, version, subversion < "
                    "0xFFFFFFFF");
        SetError(error, kNetworkBadOperation);
        return false;
    }
    VirtualUserHost* host = ValidHost(hostId, error);
    if (host == nullptr)
        return false;
    if (m_BroadcastCount == 0 || m_BroadcastCount == -1)
    {
        ErrorString("By some reason host doesn't have broadcast addreses");
        SetError(error, kNetworkBadOperation);
        return false;
    }
    // Without a message the given length means nothing: null with a length of 20 is sent as an
    // empty message.
    if (message == nullptr)
        length = 0;
    // Header and message together must fit in MaxPacketSize.
    if (length < 0 || length > static_cast<int>(m_Global.MaxPacketSize) - static_cast<int>(kDiscoveryHeader))
    {
        ErrorString("Broadcast message is too long to be sent");
        SetError(error, kNetworkMessageTooLong);
        return false;
    }
    // After a stop request a new start is accepted only once the state reads kStopped, which
    // IsBroadcastDiscoveryRunning can tell.
    if (m_Discovery && m_Discovery->GetState() != LocalBroadcastDiscoveryHost::kStopped)
    {
        ErrorString("Broadcast discovery has been already running. Stop discovery first before repeat this call");
        SetError(error, kNetworkBadOperation);
        return false;
    }
    // Made at the first start and kept for later ones. The reactor holds a raw pointer to it, so
    // the object must live until the destructor has taken the reactor down.
    if (!m_Discovery)
    {
        std::unique_ptr<UdpSocket> socket(new UdpSocket());
        if (socket->GetDescriptor() < 0)
        {
            ErrorString("Cannot open broadcasting socket");
            SetError(error, kNetworkNoFreeResources);
            return false;
        }
        if (!socket->SetBroadcast())
        {
            ErrorString("Cannot set broadcast option for socket");
            SetError(error, kNetworkNoFreeResources);
            return false;
        }
        m_Discovery.reset(new LocalBroadcastDiscoveryHost(std::move(socket)));
        m_Reactor->SetBroadcastDiscovery(m_Discovery.get(), m_BroadcastAddresses, m_BroadcastCount);
    }
    Discovery fields;
    // The packet carries the host's own port, not the broadcast port it is sent to.
    fields.port = host->GetHost()->GetPort();
    fields.key = static_cast<uint32_t>(key);
    fields.version = static_cast<uint32_t>(version);
    fields.subversion = static_cast<uint32_t>(subversion);
    std::vector<uint8_t> packet;
    WriteDiscovery(packet, fields, message, static_cast<size_t>(length));
    m_Discovery->Start(static_cast<uint16_t>(broadcastPort), GetCurrentTimeStamp(), static_cast<uint32_t>(interval),
                       std::move(packet));
    return true;
}

// Asks for the stop and returns; the discovery object and its socket are kept for the next start.
void NetLibraryManager::StopBroadcastDiscovery()
{
    if (!m_Discovery)
    {
        ErrorString("Broadcasting socket doesn't exist");
        return;
    }
    m_Discovery->RequestStop();
}

bool NetLibraryManager::IsBroadcastDiscoveryRunning() const
{
    return m_Discovery && m_Discovery->GetState() != LocalBroadcastDiscoveryHost::kStopped;
}

void NetLibraryManager::SetBroadcastCredentials(int hostId, int key, int version, int subversion, uint8_t* error)
{
    SetError(error, kNetworkNoError);
    if (VirtualUserHost* host = ValidHost(hostId, error))
        host->SetBroadcastCredentials(static_cast<uint32_t>(key), static_cast<uint32_t>(version),
                                      static_cast<uint32_t>(subversion));
}

void NetLibraryManager::GetBroadcastConnectionInfo(int hostId, char* address, int addressSize, int* port, uint8_t* error)
{
    SetError(error, kNetworkNoError);
    if (VirtualUserHost* host = ValidHost(hostId, error))
        host->GetBroadcastConnectionInfo(address, addressSize, port, error);
}

int NetLibraryManager::GetBroadcastConnectionMessage(int hostId, uint8_t* buffer, int bufferSize, int* receivedSize,
                                                     uint8_t* error)
{
    SetError(error, kNetworkNoError);
    if (VirtualUserHost* host = ValidHost(hostId, error))
        return host->GetBroadcastConnectionMessage(buffer, bufferSize, receivedSize, error);
    return 0;
}

// Makes the same tests on the table as ValidHost, but with one log text for all the failures.
void NetLibraryManager::ConnectAsNetworkHost(int hostId, const char* address, int port, uint64_t networkId,
                                             uint64_t sourceId, uint16_t nodeId, uint8_t* error)
{
    if (hostId < 0 || hostId >= static_cast<int>(m_Hosts.size()) || m_Hosts[hostId] == nullptr || m_Hosts[hostId]->IsRemoved())
    {
        ErrorString("Host doesn't exist");
        SetError(error, kNetworkBadHostId);
        return;
    }
    m_Hosts[hostId]->ConnectAsNetworkHost(address, port, networkId, sourceId, nodeId, error);
}

void NetLibraryManager::DisconnectNetworkHost(int hostId, uint8_t* error)
{
    if (VirtualUserHost* host = ValidHost(hostId, error))
        host->DisconnectNetworkHost(error);
}

NetworkEventType NetLibraryManager::PopRelayHostData(int hostId, uint8_t* error)
{
    VirtualUserHost* host = ValidHost(hostId, error);
    return host != nullptr ? host->PopRelayHostData(error) : kNetworkNoEvent;
}

int NetLibraryManager::ConnectToNetworkPeer(int hostId, const char* address, int port, int specialId, int relaySlotId,
                                            uint64_t networkId, uint64_t sourceId, uint16_t nodeId, int bytesPerSecond,
                                            float bucketSizeFactor, uint8_t* error)
{
    VirtualUserHost* host = ValidHost(hostId, error);
    return host != nullptr ? host->ConnectToNetworkPeer(address, port, specialId, relaySlotId, networkId, sourceId,
                                                        nodeId, bytesPerSecond, bucketSizeFactor, error)
                           : 0;
}

// A second call while the manager exists does nothing, and its profile is ignored. A null profile
// means the default one. The callback and the interface are set after the manager is built, so
// neither can reach a half-made one.
void ZUVEManager::InitializeClass(const ZUVEGlobalProfile* profile)
{
    if (g_Manager != nullptr)
        return;
    g_Manager = new NetLibraryManager(profile != nullptr ? *profile : ZUVEGlobalProfile());
    gPlayerLoopCallbacks.ZUveUpdate = &ScriptingUpdate;
    SetINetwork(g_Manager);
}

void ZUVEManager::SetScriptingUpdate(ScriptingUpdateFunction update)
{
    g_ScriptingUpdate = update;
}

// The player loop and the network interface are unhooked before the manager is deleted, so neither
// is left pointing at it. Repeated calls do no harm, and InitializeClass can build a new manager
// afterwards.
void ZUVEManager::Cleanup()
{
    if (g_Manager == nullptr)
        return;
    gPlayerLoopCallbacks.ZUveUpdate = nullptr;
    SetINetwork(nullptr);
    delete g_Manager;
    g_Manager = nullptr;
}

// Null before InitializeClass and after Cleanup. The manager stays owned here, so callers must not
// delete it or keep the pointer across Cleanup.
NetLibraryManager* ZUVEManager::Get()
{
    return g_Manager;
}

bool ZUVEManager::IsStarted()
{
    return g_Manager != nullptr && g_Manager->IsRunning();
}
} // namespace ZUVE

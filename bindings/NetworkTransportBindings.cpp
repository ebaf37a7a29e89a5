// Native bodies of the UDP transport's script API: the configuration wrappers, which own the
// native records the script side fills in, and NetworkTransport, whose members reach the
// transport manager. Every body that needs the manager raises the not-started null-reference
// exception while the transport is absent. Main thread only.

#include <cstdarg>
#include <cstring>
#include <string>

#include "Runtime/Networking/ZUVEConfig.h"
#include "Runtime/Networking/ZUVEManager.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingClassTables.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
// Binds the script side of the UDP transport to native code in two halves. The configuration
// functions create, fill and delete native records whose pointer is kept in a field of the script
// object; the transport functions pass those records, along with ids and buffers, to the library
// manager. Calls that need the manager fetch it through one helper that raises a script exception
// when it is absent, then return a neutral value. Buffers are mostly checked before that. The file
// also keeps a scene id counter and a cached script method that is called once per update, and
// registers everything through a static object.
typedef ScriptingObjectWithIntPtrField<ZUVEConnectionConfig> ICallConnectionConfig;
typedef ScriptingObjectWithIntPtrField<ZUVEHostTopology> ICallHostTopology;
typedef ScriptingObjectWithIntPtrField<ZUVEGlobalProfile> ICallGlobalConfig;
typedef ScriptingObjectWithIntPtrField<ZUVEConnectionSimulatorConfig> ICallSimulatorConfig;

// Shared by the whole process and starting at 1. Neither transport start nor shutdown touches it,
// so numbering continues across a restart of the transport.
int s_NextSceneId = 1;

// Raises the exception and still returns null, so callers have to test the result and leave with
// their own neutral value. Raising alone does not stop the native body.
ZUVE::NetLibraryManager* Manager()
{
    ZUVE::NetLibraryManager* manager = ZUVE::ZUVEManager::Get();
    // The message is passed as an argument to "%s", so a percent sign inside it could not be taken
    // for a format directive.
    if (manager == nullptr)
        Scripting::RaiseNullException("%s", ZUVE::ZUVEManager::kNotStartedMessage);
    return manager;
}

// The elements of a byte array; the caller has checked it against its size.
uint8_t* Bytes(ScriptingArray* array)
{
    // The pointer leads into the script array's own storage, with an element size of 1 byte, so
    // native code reads and fills the array in place without a copy. A null array gives a null
    // pointer, which StartBroadcastDiscovery relies on when there is no message.
    return array == nullptr ? nullptr : static_cast<uint8_t*>(scripting_array_element_ptr(array, 0, 1));
}

// The base library's ArgumentOutOfRangeException with the text as its message.
void RaiseArgumentOutOfRange(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Collects the variable arguments and passes them on as a va_list. The separate declaration above
// carries the printf attribute, which lets the compiler check each format string against its
// arguments.
void RaiseArgumentOutOfRange(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    Scripting::RaiseBaseLibraryExceptionImpl("System", "ArgumentOutOfRangeException", format, arguments);
    va_end(arguments);
}

// A buffer that native code reads or fills up to `size` bytes: null raises the null-reference
// exception, a size outside the array the out-of-range one, before the transport is reached.
bool CheckBuffer(ScriptingArray* buffer, int size)
{
    // Null is handled first because the length is read from the array right after.
    if (buffer == nullptr)
    {
        Scripting::RaiseNullException("buffer is null");
        return false;
    }
    const uintptr_t length = scripting_array_length(buffer);
    // The sign is tested before the conversion to unsigned, where -1 would turn into a huge
    // number. For an array of 8 bytes, sizes 0 to 8 pass and 9 or -1 raise. A size smaller than
    // the array is fine: only that many bytes are offered to the transport.
    if (size < 0 || static_cast<uintptr_t>(size) > length)
    {
        // The length is converted to unsigned long so that it matches %lu whatever type uintptr_t
        // is on the platform.
        RaiseArgumentOutOfRange("size %d does not fit the buffer of %lu bytes", size, static_cast<unsigned long>(length));
        return false;
    }
    return true;
}

// Shared by the Dispose functions of all four record types. The field is cleared before the
// delete, so the script object does not keep a pointer to freed memory. A second Dispose then
// finds null, and deleting null does nothing, so disposing twice is harmless.
template <class T>
void Free(ScriptingObjectWithIntPtrField<T> self)
{
    T* native = self.GetPtr();
    self.SetPtr(nullptr);
    delete native;
}

// ---- ConnectionConfigInternal ----

void ConnectionConfig_InitWrapper(ICallConnectionConfig self) { self.SetPtr(new ZUVEConnectionConfig()); }
// The native side logs the too small size and keeps the old one; the caller learns it by the
// exception, so a configuration the transport cannot use is never handed over.
bool ConnectionConfig_InitPacketSize(ICallConnectionConfig self, uint16_t v)
{
    // Without a native record the function returns false and leaves everything as it was.
    ZUVEConnectionConfig* c = self.GetReference();
    if (c == nullptr)
        return false;
    // Packet size goes through a method that can refuse the value, unlike the fields below, which
    // are written directly. That is why it has its own function and a bool result.
    if (!c->SetPacketSize(v))
    {
        RaiseArgumentOutOfRange("PacketSize is too small");
        return false;
    }
    return true;
}
// Generates one setter per field. DERUD_CONFIG_SETTER(AckDelay, uint32_t, AckDelay) becomes
// ConnectionConfig_InitAckDelay(self, uint32_t value), which stores into c->Profile.AckDelay. The
// value is not checked, and without a native record nothing is written.
#define DERUD_CONFIG_SETTER(Name, Type, Field)                               \
    void ConnectionConfig_Init##Name(ICallConnectionConfig self, Type value) \
    {                                                                        \
        if (ZUVEConnectionConfig* c = self.GetReference())                   \
            c->Profile.Field = value;                                        \
    }
// The second argument is the width in which the value crosses from script, so it has to agree with
// the script declaration. Each setter produced here also needs its row in the table at the end of
// the file, since the macro does not register anything.
DERUD_CONFIG_SETTER(FragmentSize, uint16_t, FragmentSize)
DERUD_CONFIG_SETTER(ResendTimeout, uint32_t, ResendTimeout)
DERUD_CONFIG_SETTER(DisconnectTimeout, uint32_t, DisconnectTimeout)
DERUD_CONFIG_SETTER(ConnectTimeout, uint32_t, ConnectTimeout)
DERUD_CONFIG_SETTER(MinUpdateTimeout, uint32_t, MinUpdateTimeout)
DERUD_CONFIG_SETTER(PingTimeout, uint32_t, PingTimeout)
DERUD_CONFIG_SETTER(ReducedPingTimeout, uint32_t, ReducedPingTimeout)
DERUD_CONFIG_SETTER(AllCostTimeout, uint32_t, AllCostTimeout)
DERUD_CONFIG_SETTER(NetworkDropThreshold, uint8_t, NetworkDropThreshold)
DERUD_CONFIG_SETTER(OverflowDropThreshold, uint8_t, OverflowDropThreshold)
DERUD_CONFIG_SETTER(MaxConnectionAttempt, uint8_t, MaxConnectionAttempt)
DERUD_CONFIG_SETTER(AckDelay, uint32_t, AckDelay)
DERUD_CONFIG_SETTER(MaxCombinedReliableMessageSize, uint16_t, MaxCombinedReliableMessageSize)
DERUD_CONFIG_SETTER(MaxCombinedReliableMessageCount, uint16_t, MaxCombinedReliableMessageCount)
DERUD_CONFIG_SETTER(MaxSentMessageQueueSize, uint16_t, MaxSentMessageQueueSize)
#undef DERUD_CONFIG_SETTER
void ConnectionConfig_InitIsAcksLong(ICallConnectionConfig self, unsigned char value)
{
    // Goes through SetAcks and not through a plain store into Profile, so the macro above cannot
    // produce this one.
    if (ZUVEConnectionConfig* c = self.GetReference())
        c->SetAcks(value != 0);
}
void ConnectionConfig_InitUsePlatformSpecificProtocols(ICallConnectionConfig self, unsigned char value)
{
    // Any nonzero byte is stored as 1, so the field only ever receives 0 or 1 from here.
    if (ZUVEConnectionConfig* c = self.GetReference())
        c->Profile.UsePlatformSpecificProtocols = value != 0 ? 1 : 0;
}
// The result is whatever the configuration's AddChannel reports; with no native record it is 0 and
// no channel is added.
uint8_t ConnectionConfig_AddChannel(ICallConnectionConfig self, int qos)
{
    ZUVEConnectionConfig* c = self.GetReference();
    return c != nullptr ? c->AddChannel(static_cast<uint8_t>(qos)) : 0;
}
int ConnectionConfig_GetChannel(ICallConnectionConfig self, int index)
{
    ZUVEConnectionConfig* c = self.GetReference();
    if (c == nullptr)
        return 0;
    const uint8_t channel = static_cast<uint8_t>(index);
    // Channels are numbered from zero, so the count itself is already out of range: with 3
    // channels, 2 is accepted and 3 raises. The test has to come before GetChannel is asked.
    if (channel >= c->ChannelCount())
    {
        RaiseArgumentOutOfRange("requested channel greater than channel size");
        return 0;
    }
    return c->GetChannel(channel);
}
// Gives the bound that GetChannel tests against, so a script can loop from 0 up to this value
// without raising.
int ConnectionConfig_GetChannelSize(ICallConnectionConfig self)
{
    ZUVEConnectionConfig* c = self.GetReference();
    return c != nullptr ? c->ChannelCount() : 0;
}
void ConnectionConfig_Dispose(ICallConnectionConfig self) { Free(self); }

// ---- HostTopologyInternal ----

void HostTopology_InitWrapper(ICallHostTopology self, ICallConnectionConfig config, int maxDefaultConnections)
{
    const ZUVEConnectionConfig* defaultConfig = config.GetReference();
    if (defaultConfig != nullptr)
        self.SetPtr(new ZUVEHostTopology(*defaultConfig, static_cast<uint16_t>(maxDefaultConnections)));
}
// Adds a further configuration next to the default one given at construction and returns the
// topology's number for it.
int HostTopology_AddSpecialConnectionConfigWrapper(ICallHostTopology self, ICallConnectionConfig config)
{
    ZUVEHostTopology* topology = self.GetReference();
    // The configuration is resolved only once the topology is known to exist, so the call stops at
    // the first missing object.
    const ZUVEConnectionConfig* special = topology != nullptr ? config.GetReference() : nullptr;
    // A non-null special implies a non-null topology, because of the line before; that is why
    // topology is used here without a test of its own.
    return special != nullptr ? topology->AddSpecialConnectionConfig(*special) : 0;
}
// This and the next two setters write plain fields of the topology, without checking the value.
void HostTopology_InitReceivedPoolSize(ICallHostTopology self, uint16_t v)
{
    if (ZUVEHostTopology* t = self.GetReference())
        t->ReceivedMessagePoolSize = v;
}
void HostTopology_InitSentMessagePoolSize(ICallHostTopology self, uint16_t v)
{
    if (ZUVEHostTopology* t = self.GetReference())
        t->SentMessagePoolSize = v;
}
void HostTopology_InitMessagePoolSizeGrowthFactor(ICallHostTopology self, float v)
{
    if (ZUVEHostTopology* t = self.GetReference())
        t->MessagePoolSizeGrowthFactor = v;
}
void HostTopology_Dispose(ICallHostTopology self) { Free(self); }

// ---- GlobalConfigInternal and ConnectionSimulatorConfig ----

void GlobalConfig_InitWrapper(ICallGlobalConfig self) { self.SetPtr(new ZUVEGlobalProfile()); }
// Here one name serves as both the function suffix and the field, and the field lies directly in
// the record and not in a nested profile. MaxPacketSize gives GlobalConfig_InitMaxPacketSize,
// which writes g->MaxPacketSize.
#define DERUD_GLOBAL_SETTER(Name, Type)                                  \
    void GlobalConfig_Init##Name(ICallGlobalConfig self, Type value)     \
    {                                                                    \
        if (ZUVEGlobalProfile* g = self.GetReference())                  \
            g->Name = value;                                             \
    }
// These values take effect through InitWithParameters, which hands the finished record to the
// manager's start, so a script should set them before that call.
DERUD_GLOBAL_SETTER(ThreadAwakeTimeout, uint32_t)
DERUD_GLOBAL_SETTER(ReactorModel, uint8_t)
DERUD_GLOBAL_SETTER(ReactorMaximumReceivedMessages, uint16_t)
DERUD_GLOBAL_SETTER(ReactorMaximumSentMessages, uint16_t)
DERUD_GLOBAL_SETTER(MaxPacketSize, uint16_t)
#undef DERUD_GLOBAL_SETTER
void GlobalConfig_Dispose(ICallGlobalConfig self) { Free(self); }

// Bound as the script constructor itself, so there is no separate InitWrapper for this type. The
// native record is filled completely before its pointer is stored, and from then on it lives until
// Dispose.
void SimulatorConfig_Ctor(ICallSimulatorConfig self, int p1, int p2, int p3, int p4, float factor)
{
    ZUVEConnectionSimulatorConfig* c = new ZUVEConnectionSimulatorConfig();
    c->SimulatorParam1 = p1;
    c->SimulatorParam2 = p2;
    c->SimulatorParam3 = p3;
    c->SimulatorParam4 = p4;
    c->SimulatorFactor = factor;
    self.SetPtr(c);
}
void SimulatorConfig_Dispose(ICallSimulatorConfig self) { Free(self); }

// ---- NetworkTransport ----

void Transport_InitWithNoParameters() { ZUVE::ZUVEManager::InitializeClass(nullptr); }
// Takes the raw pointer without resolving it as a required reference. A null pointer leads to the
// same call as InitWithNoParameters.
void Transport_InitWithParameters(ICallGlobalConfig config) { ZUVE::ZUVEManager::InitializeClass(config.GetPtr()); }
// Starting, stopping and asking for the state go directly to ZUVEManager. They must not use
// Manager(), which would raise the not-started exception in the very situation where these calls
// make sense.
void Transport_Shutdown() { ZUVE::ZUVEManager::Cleanup(); }
bool Transport_IsStarted() { return ZUVE::ZUVEManager::IsStarted(); }
// Takes an object but does not look at it: the answer is an empty string for every argument.
ScriptingString* Transport_GetAssetId(ScriptingObject*) { return scripting_string_new(""); }
void Transport_AddSceneId(int id)
{
    if (s_NextSceneId < id)
        s_NextSceneId = id + 1;
}
// Hands out the current value and then advances, so the first two calls in a fresh process return
// 1 and 2.
int Transport_GetNextSceneId() { return s_NextSceneId++; }

// Returns the host id used by the other transport calls, or -1 when the transport is not running.
int Transport_AddHostWrapper(ICallHostTopology topology, ICallString ip, int port, int minTimeout, int maxTimeout)
{
    ZUVE::NetLibraryManager* m = Manager();
    if (m == nullptr)
        return -1;
    const std::string address = ip.AsUTF8();
    // A null script string is passed on as a null pointer, which keeps "no address given" distinct
    // from an empty text. The characters belong to the local string, which has to stay alive until
    // AddHost returns.
    return m->AddHost(topology.GetPtr(), ip.IsNull() ? nullptr : address.c_str(), port, minTimeout, maxTimeout);
}
// Same call as above with a fixed null address, for scripts that name none.
int Transport_AddHostWrapperWithoutIp(ICallHostTopology topology, int port, int minTimeout, int maxTimeout)
{
    ZUVE::NetLibraryManager* m = Manager();
    return m != nullptr ? m->AddHost(topology.GetPtr(), nullptr, port, minTimeout, maxTimeout) : -1;
}
int Transport_AddWsHostWrapper(ICallHostTopology topology, ICallString ip, int port)
{
    ZUVE::NetLibraryManager* m = Manager();
    const std::string address = ip.AsUTF8();
    return m != nullptr ? m->AddWsHost(topology.GetPtr(), address.c_str(), port) : -1;
}
// The web socket variants take no timeouts. This one passes a null address.
int Transport_AddWsHostWrapperWithoutIp(ICallHostTopology topology, int port)
{
    ZUVE::NetLibraryManager* m = Manager();
    return m != nullptr ? m->AddWsHost(topology.GetPtr(), nullptr, port) : -1;
}
// The && keeps RemoveHost from being called through a null manager; the same pattern serves the
// other functions that return bool.
bool Transport_RemoveHost(int hostId)
{
    ZUVE::NetLibraryManager* m = Manager();
    return m != nullptr && m->RemoveHost(hostId);
}
// Returns the connection id, or 0 when the transport is absent. In that case the manager is not
// called and nothing is stored through error; the raised exception is what tells the script.
int Transport_Connect(int hostId, ICallString address, int port, int specialId, uint8_t* error)
{
    ZUVE::NetLibraryManager* m = Manager();
    const std::string text = address.AsUTF8();
    return m != nullptr ? m->Connect(hostId, address.IsNull() ? nullptr : text.c_str(), port, specialId, error) : 0;
}
// The script supplies a ready socket address as raw memory with its length in bytes. Both are
// passed through unread, so their agreement is up to the caller.
int Transport_ConnectEndPoint(int hostId, void* address, int length, int specialId, uint8_t* error)
{
    ZUVE::NetLibraryManager* m = Manager();
    return m != nullptr ? m->ConnectSockAddr(hostId, static_cast<const sockaddr*>(address), length, specialId, error) : 0;
}
// As Transport_Connect, with a simulator record added. Its pointer is passed raw, so a wrapper
// without a record reaches the manager as null.
int Transport_ConnectWithSimulator(int hostId, ICallString address, int port, int specialId, uint8_t* error,
                                   ICallSimulatorConfig config)
{
    ZUVE::NetLibraryManager* m = Manager();
    const std::string text = address.AsUTF8();
    return m != nullptr ? m->ConnectWithSimulator(hostId, address.IsNull() ? nullptr : text.c_str(), port, specialId,
                                                  error, config.GetPtr())
                        : 0;
}
// Closes one connection of a host; the host itself stays until RemoveHost.
bool Transport_Disconnect(int hostId, int connectionId, uint8_t* error)
{
    ZUVE::NetLibraryManager* m = Manager();
    return m != nullptr && m->Disconnect(hostId, connectionId, error);
}
bool Transport_SendWrapper(int hostId, int connectionId, int channelId, ScriptingArray* buffer, int size, uint8_t* error)
{
    ZUVE::NetLibraryManager* m = Manager();
    return m != nullptr && m->Send(hostId, connectionId, channelId, Bytes(buffer), size, error);
}
// Takes the next event of any host. The return value is the kind of event, and the host,
// connection and channel it belongs to come back through pointers, with the payload in the buffer.
int Transport_Receive(int* hostId, int* connectionId, int* channelId, ScriptingArray* buffer, int size, int* received,
                      uint8_t* error)
{
    // The buffer is judged before the manager is fetched, so a bad buffer raises its own exception
    // even while the transport is stopped, and no event is taken from the queue that could not be
    // delivered.
    if (!CheckBuffer(buffer, size))
        return kNetworkNoEvent;
    ZUVE::NetLibraryManager* m = Manager();
    return m != nullptr ? m->PopData(hostId, connectionId, channelId, Bytes(buffer), size, received, error) : kNetworkNoEvent;
}
// Here the host id is an input passed by value, while connection and channel are still reported
// through pointers.
int Transport_ReceiveFromHost(int hostId, int* connectionId, int* channelId, ScriptingArray* buffer, int size,
                              int* received, uint8_t* error)
{
    if (!CheckBuffer(buffer, size))
        return kNetworkNoEvent;
    ZUVE::NetLibraryManager* m = Manager();
    return m != nullptr ? m->PopDataFromHost(hostId, connectionId, channelId, Bytes(buffer), size, received, error)
                        : kNetworkNoEvent;
}
// First of three steps. The payload and the channel are given only here; SendMulticast then names
// one connection per call, and FinishSendMulticast closes the round. Changing the order would
// leave the later calls without a message to refer to.
bool Transport_StartSendMulticast(int hostId, int channelId, ScriptingArray* buffer, int size, uint8_t* error)
{
    if (!CheckBuffer(buffer, size))
        return false;
    ZUVE::NetLibraryManager* m = Manager();
    return m != nullptr && m->StartSendMulticast(hostId, channelId, Bytes(buffer), size, error);
}
// Called once for each receiver. It carries no data, only the host and the connection.
bool Transport_SendMulticast(int hostId, int connectionId, uint8_t* error)
{
    ZUVE::NetLibraryManager* m = Manager();
    return m != nullptr && m->SendMulticast(hostId, connectionId, error);
}
// Ends the round for the host. It needs no connection, since it concerns the message as a whole.
bool Transport_FinishSendMulticast(int hostId, uint8_t* error)
{
    ZUVE::NetLibraryManager* m = Manager();
    return m != nullptr && m->FinishSendMulticast(hostId, error);
}
// The name is used twice, for the function and for the manager method it calls, so the two have to
// be spelled alike. The result is converted to int because the script side takes one integer type
// for all of these.
#define DERUD_TRANSPORT_STAT(Name)                                        \
    int Transport_##Name(int hostId, int connectionId, uint8_t* error)    \
    {                                                                     \
        ZUVE::NetLibraryManager* m = Manager();                           \
        return m != nullptr ? static_cast<int>(m->Name(hostId, connectionId, error)) : 0; \
    }
// All five share the same parameters, a host, a connection and an error byte, which is what lets
// one macro cover them.
DERUD_TRANSPORT_STAT(GetCurrentRtt)
DERUD_TRANSPORT_STAT(GetNetworkLostPacketNum)
DERUD_TRANSPORT_STAT(GetPacketSentRate)
DERUD_TRANSPORT_STAT(GetPacketReceivedRate)
DERUD_TRANSPORT_STAT(GetRemotePacketReceivedRate)
#undef DERUD_TRANSPORT_STAT
int Transport_GetCurrentIncomingMessageAmount()
{
    ZUVE::NetLibraryManager* m = Manager();
    return m != nullptr ? m->GetCurrentIncomingMessageAmount() : 0;
}
int Transport_GetCurrentOutgoingMessageAmount()
{
    ZUVE::NetLibraryManager* m = Manager();
    return m != nullptr ? m->GetCurrentOutgoingMessageAmount() : 0;
}
int Transport_GetNetIOTimeuS()
{
    ZUVE::NetLibraryManager* m = Manager();
    return m != nullptr ? static_cast<int>(m->GetNetIOTimeuS()) : 0;
}
// The timestamp is converted to int, the same type in which GetRemoteDelayTimeMS takes the remote
// time, so a script can send the value to a peer and have it passed back in unchanged.
int Transport_GetNetworkTimestamp()
{
    ZUVE::NetLibraryManager* m = Manager();
    return m != nullptr ? static_cast<int>(m->GetNetworkTimestamp()) : 0;
}
int Transport_GetRemoteDelayTimeMS(int hostId, int connectionId, int remoteTime, uint8_t* error)
{
    ZUVE::NetLibraryManager* m = Manager();
    return m != nullptr ? m->GetRemoteDelayTimeMS(hostId, connectionId, remoteTime, error) : 0;
}
// Reports a connection through several channels at once: the address text as the return value, and
// port, network, node and error through pointers.
ScriptingString* Transport_GetConnectionInfo(int hostId, int connectionId, int* port, uint64_t* network, uint16_t* node,
                                             uint8_t* error)
{
    ZUVE::NetLibraryManager* m = Manager();
    if (m == nullptr)
        return nullptr;
    // The array starts out zeroed, so if the manager writes no address the script receives an
    // empty string. The array's size is passed along to limit what is written. A null result, in
    // contrast, means that the transport is absent.
    char address[255] = {};
    m->GetConnectionInfo(hostId, connectionId, address, sizeof(address), port, network, node, error);
    return scripting_string_new(address);
}
// Reads the limit from the global settings held by the running manager, and not from a script
// configuration object.
int Transport_GetMaxPacketSize()
{
    ZUVE::NetLibraryManager* m = Manager();
    return m != nullptr ? m->Global().MaxPacketSize : 0;
}
// Returns nothing, so a missing manager shows only as the exception.
void Transport_SetPacketStat(int direction, int statId, int messages, int bytes)
{
    if (ZUVE::NetLibraryManager* m = Manager())
        m->SetPacketStat(direction, statId, messages, bytes);
}
// The condition below lets through exactly one case unchecked: no buffer together with size 0. A
// null buffer with size 5 still goes to CheckBuffer and raises the null-reference exception, and a
// real buffer with size 0 is checked and passes.
bool Transport_StartBroadcastDiscovery(int hostId, int port, int key, int version, int subversion, ScriptingArray* buffer,
                                       int size, int interval, uint8_t* error)
{
    // Discovery may announce no message at all.
    if ((buffer != nullptr || size != 0) && !CheckBuffer(buffer, size))
        return false;
    ZUVE::NetLibraryManager* m = Manager();
    return m != nullptr &&
           m->StartBroadcastDiscovery(hostId, port, key, version, subversion, Bytes(buffer), size, interval, error);
}
void Transport_StopBroadcastDiscovery()
{
    if (ZUVE::NetLibraryManager* m = Manager())
        m->StopBroadcastDiscovery();
}
// False can mean that discovery is idle or that the transport is absent; the second case also
// raises the exception.
bool Transport_IsBroadcastDiscoveryRunning()
{
    ZUVE::NetLibraryManager* m = Manager();
    return m != nullptr && m->IsBroadcastDiscoveryRunning();
}
// The outcome is reported through error alone, since there is no return value. The text is
// converted first, and its local string outlives the call that uses it.
void Transport_ConnectAsNetworkHost(int hostId, ICallString address, int port, uint64_t network, uint64_t source,
                                    uint16_t node, uint8_t* error)
{
    const std::string text = address.AsUTF8();
    if (ZUVE::NetLibraryManager* m = Manager())
        m->ConnectAsNetworkHost(hostId, address.IsNull() ? nullptr : text.c_str(), port, network, source, node, error);
}
void Transport_DisconnectNetworkHost(int hostId, uint8_t* error)
{
    if (ZUVE::NetLibraryManager* m = Manager())
        m->DisconnectNetworkHost(hostId, error);
}
// The relay counterpart of ReceiveFromHost. It has no buffer, so there is nothing to check, and it
// reports only the kind of event and the error.
int Transport_ReceiveRelayEventFromHost(int hostId, uint8_t* error)
{
    ZUVE::NetLibraryManager* m = Manager();
    return m != nullptr ? m->PopRelayHostData(hostId, error) : kNetworkNoEvent;
}
// Several neighbouring parameters share a type, for example network and source, so a swapped pair
// would compile without complaint. The order has to follow the manager's method and the script
// declaration together.
int Transport_ConnectToNetworkPeer(int hostId, ICallString address, int port, int specialId, int relaySlotId,
                                   uint64_t network, uint64_t source, uint16_t node, int bytesPerSecond, float factor,
                                   uint8_t* error)
{
    ZUVE::NetLibraryManager* m = Manager();
    const std::string text = address.AsUTF8();
    return m != nullptr ? m->ConnectToNetworkPeer(hostId, address.IsNull() ? nullptr : text.c_str(), port, specialId,
                                                  relaySlotId, network, source, node, bytesPerSecond, factor, error)
                        : 0;
}
void Transport_SetBroadcastCredentials(int hostId, int key, int version, int subversion, uint8_t* error)
{
    if (ZUVE::NetLibraryManager* m = Manager())
        m->SetBroadcastCredentials(hostId, key, version, subversion, error);
}
// Gives only the sender's address and port; the message itself is fetched separately by
// GetBroadcastConnectionMessage. The zeroed array works as in GetConnectionInfo.
ScriptingString* Transport_GetBroadcastConnectionInfo(int hostId, int* port, uint8_t* error)
{
    ZUVE::NetLibraryManager* m = Manager();
    if (m == nullptr)
        return nullptr;
    char address[255] = {};
    m->GetBroadcastConnectionInfo(hostId, address, sizeof(address), port, error);
    return scripting_string_new(address);
}
// If the buffer is refused or the transport is absent, neither received nor error is written, and
// the exception is the only sign.
void Transport_GetBroadcastConnectionMessage(int hostId, ScriptingArray* buffer, int size, int* received, uint8_t* error)
{
    if (!CheckBuffer(buffer, size))
        return;
    if (ZUVE::NetLibraryManager* m = Manager())
        m->GetBroadcastConnectionMessage(hostId, Bytes(buffer), size, received, error);
}

// Has the same name as a type in the other networking bindings. Both stand in unnamed namespaces,
// so each source file has its own.
struct NetworkInternalCall
{
    const char* name;
    const void* function;
};

// Builds the key from three literals: "NetworkTransport" and "Connect" give
// "VuzerAroved.Networking.NetworkTransport::Connect". The address of the body is stored without
// its type, so its parameters must be matched to the script declaration by hand.
#define DERUD_ICALL(cls, member, body) {"VuzerAroved.Networking." cls "::" member, reinterpret_cast<const void*>(&body)}
// Functions made by the setter macros are listed by their generated names, so renaming a field in
// a macro call also requires changing its row here. Some script names differ from the body's name,
// such as "get_ChannelSize" and "Internal_ConnectEndPoint".
const NetworkInternalCall kNetworkInternalCalls[] = {
    DERUD_ICALL("ConnectionConfigInternal", "InitWrapper", ConnectionConfig_InitWrapper),
    DERUD_ICALL("ConnectionConfigInternal", "InitPacketSize", ConnectionConfig_InitPacketSize),
    DERUD_ICALL("ConnectionConfigInternal", "InitFragmentSize", ConnectionConfig_InitFragmentSize),
    DERUD_ICALL("ConnectionConfigInternal", "InitResendTimeout", ConnectionConfig_InitResendTimeout),
    DERUD_ICALL("ConnectionConfigInternal", "InitDisconnectTimeout", ConnectionConfig_InitDisconnectTimeout),
    DERUD_ICALL("ConnectionConfigInternal", "InitConnectTimeout", ConnectionConfig_InitConnectTimeout),
    DERUD_ICALL("ConnectionConfigInternal", "InitMinUpdateTimeout", ConnectionConfig_InitMinUpdateTimeout),
    DERUD_ICALL("ConnectionConfigInternal", "InitPingTimeout", ConnectionConfig_InitPingTimeout),
    DERUD_ICALL("ConnectionConfigInternal", "InitReducedPingTimeout", ConnectionConfig_InitReducedPingTimeout),
    DERUD_ICALL("ConnectionConfigInternal", "InitAllCostTimeout", ConnectionConfig_InitAllCostTimeout),
    DERUD_ICALL("ConnectionConfigInternal", "InitNetworkDropThreshold", ConnectionConfig_InitNetworkDropThreshold),
    DERUD_ICALL("ConnectionConfigInternal", "InitOverflowDropThreshold", ConnectionConfig_InitOverflowDropThreshold),
    DERUD_ICALL("ConnectionConfigInternal", "InitMaxConnectionAttempt", ConnectionConfig_InitMaxConnectionAttempt),
    DERUD_ICALL("ConnectionConfigInternal", "InitAckDelay", ConnectionConfig_InitAckDelay),
    DERUD_ICALL("ConnectionConfigInternal", "InitMaxCombinedReliableMessageSize", ConnectionConfig_InitMaxCombinedReliableMessageSize),
    DERUD_ICALL("ConnectionConfigInternal", "InitMaxCombinedReliableMessageCount", ConnectionConfig_InitMaxCombinedReliableMessageCount),
    DERUD_ICALL("ConnectionConfigInternal", "InitMaxSentMessageQueueSize", ConnectionConfig_InitMaxSentMessageQueueSize),
    DERUD_ICALL("ConnectionConfigInternal", "InitIsAcksLong", ConnectionConfig_InitIsAcksLong),
    DERUD_ICALL("ConnectionConfigInternal", "InitUsePlatformSpecificProtocols", ConnectionConfig_InitUsePlatformSpecificProtocols),
    DERUD_ICALL("ConnectionConfigInternal", "AddChannel", ConnectionConfig_AddChannel),
    DERUD_ICALL("ConnectionConfigInternal", "GetChannel", ConnectionConfig_GetChannel),
    DERUD_ICALL("ConnectionConfigInternal", "get_ChannelSize", ConnectionConfig_GetChannelSize),
    DERUD_ICALL("ConnectionConfigInternal", "Dispose", ConnectionConfig_Dispose),
    DERUD_ICALL("HostTopologyInternal", "InitWrapper", HostTopology_InitWrapper),
    DERUD_ICALL("HostTopologyInternal", "AddSpecialConnectionConfigWrapper", HostTopology_AddSpecialConnectionConfigWrapper),
    DERUD_ICALL("HostTopologyInternal", "InitReceivedPoolSize", HostTopology_InitReceivedPoolSize),
    DERUD_ICALL("HostTopologyInternal", "InitSentMessagePoolSize", HostTopology_InitSentMessagePoolSize),
    DERUD_ICALL("HostTopologyInternal", "InitMessagePoolSizeGrowthFactor", HostTopology_InitMessagePoolSizeGrowthFactor),
    DERUD_ICALL("HostTopologyInternal", "Dispose", HostTopology_Dispose),
    DERUD_ICALL("GlobalConfigInternal", "InitWrapper", GlobalConfig_InitWrapper),
    DERUD_ICALL("GlobalConfigInternal", "InitThreadAwakeTimeout", GlobalConfig_InitThreadAwakeTimeout),
    DERUD_ICALL("GlobalConfigInternal", "InitReactorModel", GlobalConfig_InitReactorModel),
    DERUD_ICALL("GlobalConfigInternal", "InitReactorMaximumReceivedMessages", GlobalConfig_InitReactorMaximumReceivedMessages),
    DERUD_ICALL("GlobalConfigInternal", "InitReactorMaximumSentMessages", GlobalConfig_InitReactorMaximumSentMessages),
    DERUD_ICALL("GlobalConfigInternal", "InitMaxPacketSize", GlobalConfig_InitMaxPacketSize),
    DERUD_ICALL("GlobalConfigInternal", "Dispose", GlobalConfig_Dispose),
    DERUD_ICALL("ConnectionSimulatorConfig", ".ctor", SimulatorConfig_Ctor),
    DERUD_ICALL("ConnectionSimulatorConfig", "Dispose", SimulatorConfig_Dispose),
    DERUD_ICALL("NetworkTransport", "InitWithNoParameters", Transport_InitWithNoParameters),
    DERUD_ICALL("NetworkTransport", "InitWithParameters", Transport_InitWithParameters),
    DERUD_ICALL("NetworkTransport", "Shutdown", Transport_Shutdown),
    DERUD_ICALL("NetworkTransport", "get_IsStarted", Transport_IsStarted),
    DERUD_ICALL("NetworkTransport", "GetAssetId", Transport_GetAssetId),
    DERUD_ICALL("NetworkTransport", "AddSceneId", Transport_AddSceneId),
    DERUD_ICALL("NetworkTransport", "GetNextSceneId", Transport_GetNextSceneId),
    DERUD_ICALL("NetworkTransport", "AddHostWrapper", Transport_AddHostWrapper),
    DERUD_ICALL("NetworkTransport", "AddHostWrapperWithoutIp", Transport_AddHostWrapperWithoutIp),
    DERUD_ICALL("NetworkTransport", "AddWsHostWrapper", Transport_AddWsHostWrapper),
    DERUD_ICALL("NetworkTransport", "AddWsHostWrapperWithoutIp", Transport_AddWsHostWrapperWithoutIp),
    DERUD_ICALL("NetworkTransport", "RemoveHost", Transport_RemoveHost),
    DERUD_ICALL("NetworkTransport", "Connect", Transport_Connect),
    DERUD_ICALL("NetworkTransport", "Internal_ConnectEndPoint", Transport_ConnectEndPoint),
    DERUD_ICALL("NetworkTransport", "ConnectWithSimulator", Transport_ConnectWithSimulator),
    DERUD_ICALL("NetworkTransport", "Disconnect", Transport_Disconnect),
    DERUD_ICALL("NetworkTransport", "SendWrapper", Transport_SendWrapper),
    DERUD_ICALL("NetworkTransport", "Receive", Transport_Receive),
    DERUD_ICALL("NetworkTransport", "ReceiveFromHost", Transport_ReceiveFromHost),
    DERUD_ICALL("NetworkTransport", "StartSendMulticast", Transport_StartSendMulticast),
    DERUD_ICALL("NetworkTransport", "SendMulticast", Transport_SendMulticast),
    DERUD_ICALL("NetworkTransport", "FinishSendMulticast", Transport_FinishSendMulticast),
    DERUD_ICALL("NetworkTransport", "GetCurrentRtt", Transport_GetCurrentRtt),
    DERUD_ICALL("NetworkTransport", "GetNetworkLostPacketNum", Transport_GetNetworkLostPacketNum),
    DERUD_ICALL("NetworkTransport", "GetPacketSentRate", Transport_GetPacketSentRate),
    DERUD_ICALL("NetworkTransport", "GetPacketReceivedRate", Transport_GetPacketReceivedRate),
    DERUD_ICALL("NetworkTransport", "GetRemotePacketReceivedRate", Transport_GetRemotePacketReceivedRate),
    DERUD_ICALL("NetworkTransport", "GetCurrentIncomingMessageAmount", Transport_GetCurrentIncomingMessageAmount),
    DERUD_ICALL("NetworkTransport", "GetCurrentOutgoingMessageAmount", Transport_GetCurrentOutgoingMessageAmount),
    DERUD_ICALL("NetworkTransport", "GetNetIOTimeuS", Transport_GetNetIOTimeuS),
    DERUD_ICALL("NetworkTransport", "GetNetworkTimestamp", Transport_GetNetworkTimestamp),
    DERUD_ICALL("NetworkTransport", "GetRemoteDelayTimeMS", Transport_GetRemoteDelayTimeMS),
    DERUD_ICALL("NetworkTransport", "GetConnectionInfo", Transport_GetConnectionInfo),
    DERUD_ICALL("NetworkTransport", "GetMaxPacketSize", Transport_GetMaxPacketSize),
    DERUD_ICALL("NetworkTransport", "SetPacketStat", Transport_SetPacketStat),
    DERUD_ICALL("NetworkTransport", "StartBroadcastDiscovery", Transport_StartBroadcastDiscovery),
    DERUD_ICALL("NetworkTransport", "StopBroadcastDiscovery", Transport_StopBroadcastDiscovery),
    DERUD_ICALL("NetworkTransport", "IsBroadcastDiscoveryRunning", Transport_IsBroadcastDiscoveryRunning),
    DERUD_ICALL("NetworkTransport", "SetBroadcastCredentials", Transport_SetBroadcastCredentials),
    DERUD_ICALL("NetworkTransport", "ConnectAsNetworkHost", Transport_ConnectAsNetworkHost),
    DERUD_ICALL("NetworkTransport", "DisconnectNetworkHost", Transport_DisconnectNetworkHost),
    DERUD_ICALL("NetworkTransport", "ReceiveRelayEventFromHost", Transport_ReceiveRelayEventFromHost),
    DERUD_ICALL("NetworkTransport", "ConnectToNetworkPeer", Transport_ConnectToNetworkPeer),
    DERUD_ICALL("NetworkTransport", "GetBroadcastConnectionInfo", Transport_GetBroadcastConnectionInfo),
    DERUD_ICALL("NetworkTransport", "GetBroadcastConnectionMessage", Transport_GetBroadcastConnectionMessage),
};
#undef DERUD_ICALL

// The high-level networking's per-frame entry, VuzerAroved.Networking.NetworkIdentity's static
// ZUveStaticUpdate: looked up on first use and again whenever the script classes are set up
// anew, forgotten when they are torn down. Programs without that class call nothing.
ScriptingMethod s_NetworkIdentityUpdate;
// Needed beside the method handle because a null handle is also a valid outcome of the lookup.
// Without the flag, a program that lacks the class would repeat the search on every update.
bool s_NetworkIdentityLookedUp = false;

// Starts from Null so that a handle from an earlier setup of the script classes cannot survive
// when the method is not found this time.
void FillNetworkIdentityUpdate()
{
    s_NetworkIdentityUpdate = ScriptingMethod::Null;
    OptionalMethod(s_NetworkIdentityUpdate, "VuzerAroved.Networking.dll", "VuzerAroved.Networking", "NetworkIdentity",
                   "ZUveStaticUpdate");
    // Called with no target and no arguments: any other overload is not the entry.
    if (s_NetworkIdentityUpdate &&
        (scripting_method_is_instance(s_NetworkIdentityUpdate) ||
         scripting_method_get_argument_count(s_NetworkIdentityUpdate) != 0))
        s_NetworkIdentityUpdate = ScriptingMethod::Null;
    // Set whether or not a method was found, since it records that the search took place and not
    // that it succeeded.
    s_NetworkIdentityLookedUp = true;
}

// Drops the handle, which belongs to the classes being torn down, and resets the flag so that the
// next update searches again instead of taking Null as the final answer.
void ClearNetworkIdentityUpdate()
{
    s_NetworkIdentityUpdate = ScriptingMethod::Null;
    s_NetworkIdentityLookedUp = false;
}

// Runs in a fixed order: check the runtime, look up once, then invoke. The runtime check must come
// first, because both the lookup and the call need a live script runtime.
void NetworkIdentityUpdate()
{
    // A frame run while the script runtime is down has no script to call.
    if (!IsScriptingRuntimeInitialized())
        return;
    if (!s_NetworkIdentityLookedUp)
    {
        // The first lookup is made directly, so the method can be called in this same update; the
        // registration after it takes care of later setups and teardowns.
        FillNetworkIdentityUpdate();
        SetupModuleScriptingClasses(&FillNetworkIdentityUpdate, &ClearNetworkIdentityUpdate);
    }
    // Reached with a null handle when the class is absent or its method was rejected for its
    // signature.
    if (!s_NetworkIdentityUpdate)
        return;
    // Whatever the script throws is its own business: the frame goes on.
    ScriptingException* exception = nullptr;
    // The two null arguments stand for no target object and no parameters, which is what the
    // checks in FillNetworkIdentityUpdate guarantee. The exception lands in a local variable and
    // is not passed on.
    scripting_invoke_raw(s_NetworkIdentityUpdate, nullptr, nullptr, &exception);
}

// Besides the table, this installs the update hook. Only the function's address is handed over
// here; the script method is not searched for until the hook first runs.
void RegisterNetworkTransportBindings()
{
    for (const NetworkInternalCall& call : kNetworkInternalCalls)
        scripting_add_internal_call(call.name, call.function);
    ZUVE::ZUVEManager::SetScriptingUpdate(&NetworkIdentityUpdate);
}

// Placed last so that the table above is already initialised when this object is constructed and
// passes on the function that reads it.
InternalCallRegistration sNetworkTransportBindingsRegistration(&RegisterNetworkTransportBindings);
} // namespace

/*
 * Runs the program's side of one network host: it claims connection slots, queues outgoing
 * messages, hands received ones to the caller and passes relay requests on. Init builds paired
 * tables, m_Usr for this side and m_Net for the Host object, linked by shared state words, send
 * queues and message slots. A connection moves by its state word: a connect call reserves a slot
 * and marks it kConnecting, PopData turns a pending connection into an established one, and later
 * frees the closed slot. Init must come before the other calls, and a multicast runs as
 * StartSendMulticast, SendMulticast per connection, then FinishSendMulticast.
 */
#include "Runtime/Networking/ZUVEUserHost.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Networking/Sockets.h"

namespace ZUVE
{
namespace
{
template <typename... Args>
void LogFormatted(bool warning, const char* format, Args... args)
{
    // snprintf cuts longer text to fit and still ends it with a null, so a long address string
    // from the caller cannot run past the array.
    char text[512];
    std::snprintf(text, sizeof(text), format, args...);
    if (warning)
        WarningString(text);
    else
        ErrorString(text);
}

// Lets callers pass a null error pointer. PopData and ReadCurrent write through theirs directly,
// so for those two it must not be null.
void SetError(uint8_t* error, NetworkError value)
{
    if (error != nullptr)
        *error = value;
}
} // namespace

// Takes a random tag that NewSendEvent stamps on outgoing events and PopData compares with
// received ones. The tables and the Host object do not exist until Init.
VirtualUserHost::VirtualUserHost(const HostTopology& topology, CommunicationBuses& buses,
                                 std::atomic<int32_t>* incomingCount, int32_t* outgoingCount)
    : m_Topology(topology), m_Buses(buses), m_IncomingCount(incomingCount), m_OutgoingCount(outgoingCount),
      m_Tag(GetRand()), m_ReceivedEvents("ReceivedEventBus", sizeof(UserMessageEvent), topology.ReceivedMessagePoolSize),
      m_SentEvents("SentEventBus", sizeof(UserMessageEvent), topology.SentMessagePoolSize)
{
}

VirtualUserHost::~VirtualUserHost()
{
    // The Host goes first because it was given raw pointers to the tables, buses and queues that
    // are emptied below.
    m_Host.reset();
    // A multicast that was started but not finished still holds one reference per piece.
    for (ZuveMemoryBuffer* buffer : m_MulticastBuffers)
        m_Buses.sentMessages.ProducerRelease(buffer);
    ReleaseReceived(m_Current);
    m_Current = nullptr;
    // Events still queued for the program, and the channels' slots, hold buffers of the shared pools.
    while (UserMessageEvent* event = m_ReceivedEvents.MainQueue().ConsumerPopFront())
        ReleaseReceived(event);
    // The m_Usr test covers a host whose Init returned before building the tables.
    for (uint16_t i = 0; m_Usr && i < m_Topology.ConnectionSlotCount; ++i)
        UserSideCleanup(m_Usr[i]);
}

// Builds the slot tables, then the Host that works on them. Returns false when there are no slots
// or the Host did not open; in the second case the tables and m_Host stay in place until
// destruction.
bool VirtualUserHost::Init(const char* address, uint16_t port)
{
    const uint16_t slots = m_Topology.ConnectionSlotCount;
    if (slots == 0)
    {
        ErrorString("Internal error: Max connections == 0");
        return false;
    }
    m_Usr.reset(new UsrConnection[slots]);
    m_Net.reset(new NetConnection[slots]);
    m_UsrChannels.reset(new UsrChannel[m_Topology.ChannelSlotCount]);
    m_NetChannels.reset(new NetChannel[m_Topology.ChannelSlotCount]);
    m_SendQueues.reserve(slots);
    // Channels of all slots lie end to end in one array, and this is the next unused index. If the
    // default configuration has 3 channels and the first special one has 2, slot 0 takes 0 to 2,
    // slot 1 takes 3 and 4, and slot 2 starts at 5. ChannelSlotCount must cover the whole sum.
    uint32_t nextChannel = 0;
    for (uint16_t i = 0; i < slots; ++i)
    {
        // Slot 0 and the slots past the special ones use the default configuration. With
        // SpecialConfigCount 2, slots 1 and 2 take SpecialConfigs[0] and [1], and slot 3 is the
        // first ordinary one.
        const ConnectionConfig* config = &m_Topology.DefaultConfig;
        if (i >= 1 && i <= m_Topology.SpecialConfigCount)
            config = &m_Topology.SpecialConfigs[i - 1];
        m_SendQueues.emplace_back(new MessageQueue<UserMessageEvent>(255));
        UsrConnection& usr = m_Usr[i];
        NetConnection& net = m_Net[i];
        usr.connectionId = net.connectionId = i;
        usr.config = net.config = config;
        usr.sendQueue = net.sendQueue = m_SendQueues.back().get();
        usr.sentEvents = &m_SentEvents;
        // Both halves of a slot work on the same state and error, so a change made through one
        // half is seen by the other. The arrays must therefore not be reallocated while the Host
        // exists.
        net.state = &usr.state;
        net.error = &usr.error;
        usr.channels = &m_UsrChannels[nextChannel];
        net.channels = &m_NetChannels[nextChannel];
        // The highest channel index, held at 0 for a configuration without channels so that the
        // subtraction cannot wrap to 255.
        net.lastChannel = static_cast<uint8_t>(config->ChannelCount == 0 ? 0 : config->ChannelCount - 1);
        for (uint8_t c = 0; c < config->ChannelCount; ++c)
        {
            UsrChannel& uc = usr.channels[c];
            NetChannel& nc = net.channels[c];
            uc.channelId = nc.channelId = c;
            uc.qos = nc.qos = convert_qos(config->Channels[c]);
            // The single-message slots of state-update channels live in UsrChannel; the net half
            // reaches them by pointer and both sides swap messages in and out atomically.
            nc.receivedState = &uc.receivedState;
            nc.outgoingState = &uc.outgoingState;
            // Fragment contexts exist just for channels with this flag, so code must test the flag
            // before using uc.fragments. The "| 1u" makes the random starting value odd and thus
            // nonzero.
            if (uc.qos.flags & kQosFragmented)
                uc.fragments.reset(new FragmentedMessageContext(static_cast<uint8_t>(GetRand() | 1u),
                                                                &VirtualUserHost::ReleaseFragmentBuffer, this));
            if (uc.qos.flags & kQosSequenced)
                nc.ring.reset(new SequencedArray());
        }
        nextChannel += config->ChannelCount;
        Host::ResetConnection(net);
    }
    HostSetup setup;
    setup.buses = &m_Buses;
    setup.receivedEvents = &m_ReceivedEvents;
    setup.sentEvents = &m_SentEvents;
    setup.topology = &m_Topology;
    setup.usr = m_Usr.get();
    setup.net = m_Net.get();
    setup.hostTag = m_Tag;
    setup.hostId = &m_HostId;
    setup.incomingCount = m_IncomingCount;
    setup.broadcastCredentials = m_Credentials;
    setup.relay = &m_Relay;
    // The relay is reset before the Host is built, since the Host receives a pointer to it in the
    // setup.
    m_Relay.Reset(m_Topology.DefaultConfig.Profile.MaxConnectionAttempt);
    m_Host.reset(new Host(setup, address, port));
    m_Host->owner = this;
    return m_Host->IsOpen();
}

// Moves a free slot to kSlotReserved and returns its id, or 0 when none can be had. Id 0 is not
// handed out, which is why it can mean failure. A specialId of 0 asks for an ordinary slot;
// another value asks for exactly that special slot.
uint16_t VirtualUserHost::ClaimSlot(int specialId)
{
    const uint16_t specials = m_Topology.SpecialConfigCount;
    if (specialId == 0)
    {
        // The search starts after the special slots, so an ordinary connect cannot use one up.
        // With 2 special configurations and 10 slots it tries 3 to 9.
        for (uint32_t i = specials + 1u; i < m_Topology.ConnectionSlotCount; ++i)
        {
            uint32_t expected = kSlotFree;
            // The compare-and-swap tests and claims in one step, so two claimants cannot get the
            // same slot. A failed exchange overwrites expected, hence its fresh value on each
            // pass.
            if (m_Usr[i].state.compare_exchange_strong(expected, kSlotReserved, std::memory_order_seq_cst))
                return static_cast<uint16_t>(i);
        }
        return 0;
    }
    if (specialId < 0 || specialId > specials)
    {
        LogFormatted(false, "connection Id {%d} greater then registered amount of connection exceptions", specialId);
        return 0;
    }
    uint32_t expected = kSlotFree;
    if (m_Usr[specialId].state.compare_exchange_strong(expected, kSlotReserved, std::memory_order_seq_cst))
        return static_cast<uint16_t>(specialId);
    LogFormatted(false, " Connection {%d} has been already in use", specialId);
    return 0;
}

// Claims a slot and resolves the peer address into it. On success the slot is left reserved, and
// the caller must set kConnecting once its own fields are filled in.
uint16_t VirtualUserHost::ClaimSlotFor(const char* address, int port, int specialId, uint8_t* error)
{
    const uint16_t id = ClaimSlot(specialId);
    if (id == 0)
    {
        WarningString("No free connection");
        SetError(error, kNetworkNoFreeResources);
        return 0;
    }
    NetConnection& net = m_Net[id];
    // A null address becomes length -1 and so takes the same failure path as one that cannot be
    // resolved.
    const int length = address == nullptr ? -1
                                          : PrepareUDPAddress(address, port, reinterpret_cast<sockaddr*>(&net.peerAddress),
                                                              sizeof(net.peerAddress), m_Host->GetFamily());
    if (length <= 0)
    {
        // The reservation has to be undone here, or the slot would stay taken with no connection
        // to close it.
        m_Usr[id].SetState(kSlotFree);
        LogFormatted(false, "Wrong ip address {%s} or port {%d}", address != nullptr ? address : "", port);
        SetError(error, kNetworkBadOperation);
        return 0;
    }
    net.peerAddressLength = static_cast<uint32_t>(length);
    return id;
}

// Starts a connection and returns its id at once, or 0 on failure. The outcome arrives later
// through PopData, as a connected or disconnected event.
uint16_t VirtualUserHost::Connect(const char* address, int port, int specialId, uint8_t* error)
{
    SetError(error, kNetworkNoError);
    if (address == nullptr || address[0] == '\0')
    {
        LogFormatted(false, "Wrong ip address {} or port {%d}", port);
        SetError(error, kNetworkBadOperation);
        return 0;
    }
    const uint16_t id = ClaimSlotFor(address, port, specialId, error);
    // Set after the address has been stored, so that the slot does not read as connecting while
    // its peer address is still incomplete.
    if (id != 0)
        m_Usr[id].SetState(kConnecting);
    return id;
}

// Same as Connect for an address that is already in binary form, so nothing is resolved and a slot
// is not claimed until the arguments have passed.
uint16_t VirtualUserHost::ConnectSockAddr(const sockaddr* address, size_t length, int specialId, uint8_t* error)
{
    SetError(error, kNetworkNoError);
    // The length limit bounds the memcpy below, and null is tested first because the family is
    // read through the pointer.
    if (address == nullptr || length == 0 || length > sizeof(sockaddr_storage) ||
        (address->sa_family != AF_INET && address->sa_family != AF_INET6))
    {
        WarningString("Invalid sockaddr object");
        SetError(error, kNetworkBadOperation);
        return 0;
    }
    const uint16_t id = ClaimSlot(specialId);
    if (id == 0)
    {
        WarningString("No free connection");
        SetError(error, kNetworkNoFreeResources);
        return 0;
    }
    std::memcpy(&m_Net[id].peerAddress, address, length);
    m_Net[id].peerAddressLength = static_cast<uint32_t>(length);
    m_Usr[id].SetState(kConnecting);
    return id;
}

// Just records the request in the state word. The slot stays in use until PopData finds it kClosed
// and reports the disconnect; a second call before then fails, as the state is no longer
// kEstablished.
bool VirtualUserHost::Disconnect(int connectionId, uint8_t* error)
{
    SetError(error, kNetworkNoError);
    if (connectionId < 1 || connectionId >= m_Topology.ConnectionSlotCount ||
        m_Usr[connectionId].GetState() != kEstablished)
    {
        SetError(error, kNetworkBadConnectionId);
        return false;
    }
    m_Usr[connectionId].SetState(kDisconnectRequested);
    return true;
}

// Builds an event addressed to one channel, copying the data into a pooled buffer. The length is
// not checked here, so callers must have limited it. With null data no buffer is attached: that
// form serves as a state-update placeholder and as the shell for a shared multicast buffer.
UserMessageEvent* VirtualUserHost::NewSendEvent(const UsrConnection& connection, uint8_t channel, const uint8_t* data,
                                                size_t length)
{
    UserMessageEvent* event = m_SentEvents.ProducerForceAcquire();
    event->hostTag = m_Tag;
    event->hostId = GetId();
    event->connectionId = connection.connectionId;
    event->channelId = channel;
    if (data != nullptr)
    {
        ZuveMemoryBuffer* buffer = m_Buses.sentMessages.ProducerForceAcquire();
        std::memcpy(buffer->data, data, length);
        buffer->length = static_cast<uint16_t>(length);
        event->buffer = buffer;
        event->message = buffer->data;
        event->length = static_cast<uint16_t>(length);
    }
    return event;
}

// Checks everything before queuing anything, so a refused message leaves the queue and the
// fragment group counter untouched. The data is copied, and the caller may reuse its memory on
// return.
bool VirtualUserHost::Send(int connectionId, int channelId, const uint8_t* data, int length, uint8_t* error)
{
    SetError(error, kNetworkNoError);
    if (data == nullptr)
    {
        ErrorString("Data buffer is not initialized");
        SetError(error, kNetworkBadOperation);
        return false;
    }
    if (connectionId < 1 || connectionId >= m_Topology.ConnectionSlotCount)
    {
        SetError(error, kNetworkBadConnectionId);
        return false;
    }
    UsrConnection& connection = m_Usr[connectionId];
    if (channelId < 0 || channelId >= connection.config->ChannelCount)
    {
        LogFormatted(false, "Wrong channelId {%d} for connectionId {%d}", channelId, connectionId);
        SetError(error, kNetworkBadChannelId);
        return false;
    }
    // Sending to single connections is refused between StartSendMulticast and FinishSendMulticast.
    if (m_MulticastFragments != 0)
    {
        ErrorString("Broadcast or group sending have not finished yet");
        SetError(error, kNetworkBadOperation);
        return false;
    }
    if (connection.GetState() != kEstablished)
    {
        SetError(error, kNetworkBadConnectionId);
        return false;
    }
    const ZUVEConnectionProfile& profile = connection.config->Profile;
    // The number of events that may still be queued. With a limit of 128 and 126 waiting, room is
    // 2, so a message of three fragments is refused as a whole instead of being cut off halfway.
    const int32_t room = profile.MaxSentMessageQueueSize - connection.sendQueue->Count();
    if (room <= 0)
    {
        SetError(error, kNetworkNoFreeResources);
        return false;
    }
    UsrChannel& channel = connection.channels[channelId];
    const int maxLength = profile.PacketSize - Host::kMaxHeaderSize;
    if (!(channel.qos.flags & kQosFragmented))
    {
        // An unfragmented message must fit one packet after the largest header, and must stay
        // below 32768 bytes whatever the packet size.
        if (length < 0 || length > maxLength || length >= 32768)
        {
            LogFormatted(true,
                         "Channel {%d} for connection {%d} does not support fragmented messages; MTU: {%d}, message "
                         "length: {%d}, max length {%d} ",
                         channelId, connectionId, profile.PacketSize, length, maxLength);
            SetError(error, kNetworkMessageTooLong);
            return false;
        }
    }
    else
    {
        // A count of 0 is taken to mean that the message cannot be split, and is refused like a
        // full queue. A negative length is counted as 0 and then turned down by the test that
        // follows.
        const int fragments = FragmentCountFor(static_cast<size_t>(length < 0 ? 0 : length), profile.FragmentSize);
        if (length < 0 || fragments == 0 || fragments > room)
        {
            SetError(error, kNetworkNoFreeResources);
            return false;
        }
    }
    QueueMessage(connection, channel, data, length);
    if (m_OutgoingCount != nullptr)
        ++*m_OutgoingCount;
    return true;
}

// Turns one checked message into queue entries: several for a fragmented channel, one or none for
// a state-update channel, and one otherwise.
void VirtualUserHost::QueueMessage(UsrConnection& connection, UsrChannel& channel, const uint8_t* data, int length)
{
    const uint8_t flags = channel.qos.flags;
    if (flags & kQosFragmented)
    {
        const uint16_t size = connection.config->Profile.FragmentSize;
        const int count = FragmentCountFor(static_cast<size_t>(length), size);
        const uint8_t group = channel.fragments->NextOutgoingGroup();
        for (int i = 0; i < count; ++i)
        {
            // For 1200 bytes and a fragment size of 500 the pieces start at 0, 500 and 1000 and
            // hold 500, 500 and 200 bytes. They share one group number, while index and count tell
            // the receiver where each belongs.
            const size_t offset = static_cast<size_t>(i) * size;
            const size_t piece = std::min<size_t>(size, static_cast<size_t>(length) - offset);
            UserMessageEvent* event = NewSendEvent(connection, channel.channelId, data + offset, piece);
            event->fragmentGroup = group;
            event->fragmentCount = static_cast<uint8_t>(count);
            event->fragmentIndex = static_cast<uint8_t>(i);
            connection.sendQueue->ProducerPushBack(event);
        }
        return;
    }
    UserMessageEvent* event = NewSendEvent(connection, channel.channelId, data, static_cast<size_t>(length));
    if (flags & kQosStateUpdate)
    {
        // The newest message waits in outgoingState and an empty event keeps its place in the
        // queue. If A, B and C are sent before the queue is drained, A is parked with one
        // placeholder, B replaces A, C replaces B, and the one placeholder stands for C.
        UserMessageEvent* older = ZuveAtomicExchangePointer(channel.outgoingState, event);
        if (older != nullptr)
        {
            ReleaseSent(older); // the queued placeholder will carry the newest instead
            return;
        }
        // There was no older message, so no placeholder is waiting and one has to be queued. The
        // message itself already belongs to outgoingState and must not be pushed as well.
        event = NewSendEvent(connection, channel.channelId, nullptr, 0);
    }
    connection.sendQueue->ProducerPushBack(event);
}

// Copies the message once into shared buffers that SendMulticast then attaches to each chosen
// connection. Until FinishSendMulticast, Send and PopData refuse to work.
bool VirtualUserHost::StartSendMulticast(int channelId, const uint8_t* data, int length, uint8_t* error)
{
    SetError(error, kNetworkNoError);
    const ConnectionConfig& config = m_Topology.DefaultConfig;
    if (m_MulticastFragments != 0)
    {
        ErrorString("Previous multicast sending has not finished yet");
        SetError(error, kNetworkBadOperation);
        return false;
    }
    if (channelId < 0 || channelId >= config.ChannelCount)
    {
        ErrorString("Channel not exist");
        SetError(error, kNetworkBadChannelId);
        return false;
    }
    if (data == nullptr)
    {
        ErrorString("Data buffer is not initialized");
        SetError(error, kNetworkBadOperation);
        return false;
    }
    // Channel type and sizes come from the default configuration, which is why SendMulticast turns
    // special connections away.
    const QosInfo qos = convert_qos(config.Channels[channelId]);
    const int maxLength = config.Profile.PacketSize - Host::kMaxHeaderSize;
    // A negative length becomes a huge value here, but both branches below reject it before
    // pieceSize is used.
    size_t pieceSize = static_cast<size_t>(length);
    int pieces = 1;
    if (!(qos.flags & kQosFragmented))
    {
        if (length < 0 || length > maxLength || length >= 32768)
        {
            LogFormatted(false, "Multicast message is too long, maximum message length should be less then {%d}", maxLength);
            SetError(error, kNetworkMessageTooLong);
            return false;
        }
    }
    else
    {
        pieceSize = config.Profile.FragmentSize;
        pieces = length < 0 ? 0 : FragmentCountFor(static_cast<size_t>(length), config.Profile.FragmentSize);
        if (pieces == 0)
        {
            SetError(error, kNetworkNoFreeResources);
            return false;
        }
    }
    for (int i = 0; i < pieces; ++i)
    {
        const size_t offset = static_cast<size_t>(i) * pieceSize;
        const size_t size = std::min(pieceSize, static_cast<size_t>(length) - offset);
        ZuveMemoryBuffer* buffer = m_Buses.sentMessages.ProducerForceAcquire();
        std::memcpy(buffer->data, data + offset, size);
        buffer->length = static_cast<uint16_t>(size);
        // The reference acquired here belongs to the multicast itself and is given back by
        // FinishSendMulticast or the destructor.
        m_MulticastBuffers.push_back(buffer);
    }
    m_MulticastChannel = static_cast<uint8_t>(channelId);
    // A nonzero count also marks the multicast as open; Send, PopData and the other multicast
    // calls test it.
    m_MulticastFragments = static_cast<uint8_t>(pieces);
    return true;
}

// Queues the prepared message for one connection without copying its bytes. It can be called for
// many connections between start and finish.
bool VirtualUserHost::SendMulticast(int connectionId, uint8_t* error)
{
    SetError(error, kNetworkNoError);
    // Also turns away 0 and negative ids. With 2 special configurations, 3 is the lowest id
    // accepted.
    if (connectionId <= m_Topology.SpecialConfigCount)
    {
        WarningString("Only default connection can be used for multicast or broadcast sending");
        SetError(error, kNetworkBadConnectionId);
        return false;
    }
    if (connectionId >= m_Topology.ConnectionSlotCount)
    {
        WarningString("Connection Id is too large");
        SetError(error, kNetworkBadConnectionId);
        return false;
    }
    if (m_MulticastFragments == 0)
    {
        ErrorString("No multicast/brodacst messages were initialized");
        SetError(error, kNetworkBadOperation);
        return false;
    }
    UsrConnection& connection = m_Usr[connectionId];
    if (connection.GetState() != kEstablished)
    {
        SetError(error, kNetworkBadConnectionId);
        return false;
    }
    UsrChannel& channel = connection.channels[m_MulticastChannel];
    // Each event takes its own reference, which ReleaseSent gives back, so the buffer outlives
    // whichever holder lets go first. Buffers are shared between connections and must not be
    // changed once queued.
    auto shared = [&](ZuveMemoryBuffer* buffer) {
        UserMessageEvent* event = NewSendEvent(connection, m_MulticastChannel, nullptr, 0);
        BufferBus::AddReference(buffer);
        event->buffer = buffer;
        event->message = buffer->data;
        event->length = buffer->length;
        return event;
    };
    if (channel.qos.flags & kQosFragmented)
    {
        const int32_t room = connection.config->Profile.MaxSentMessageQueueSize - connection.sendQueue->Count();
        // Either all the pieces fit or none is queued, as in Send.
        if (m_MulticastFragments > room)
        {
            SetError(error, kNetworkNoFreeResources);
            return false;
        }
        // The group number is counted per connection and channel, so it is taken here and not once
        // for the whole multicast.
        const uint8_t group = channel.fragments->NextOutgoingGroup();
        for (uint8_t i = 0; i < m_MulticastFragments; ++i)
        {
            UserMessageEvent* event = shared(m_MulticastBuffers[i]);
            event->fragmentGroup = group;
            event->fragmentCount = m_MulticastFragments;
            event->fragmentIndex = i;
            connection.sendQueue->ProducerPushBack(event);
        }
        return true;
    }
    UserMessageEvent* event = shared(m_MulticastBuffers[0]);
    if (channel.qos.flags & kQosStateUpdate)
    {
        // Same exchange as in QueueMessage: an older waiting message is replaced, and its
        // placeholder in the queue is left to stand for this one.
        if (UserMessageEvent* older = ZuveAtomicExchangePointer(channel.outgoingState, event))
        {
            ReleaseSent(older);
            return true;
        }
        event = NewSendEvent(connection, m_MulticastChannel, nullptr, 0);
    }
    connection.sendQueue->ProducerPushBack(event);
    return true;
}

bool VirtualUserHost::FinishSendMulticast(uint8_t* error)
{
    SetError(error, kNetworkNoError);
    if (m_MulticastFragments == 0)
    {
        ErrorString("No Multicast operation was invoked");
        SetError(error, kNetworkBadOperation);
        return false;
    }
    // Drops just the multicast's own references; events still waiting in send queues keep theirs.
    // Clearing the count afterwards allows Send and PopData again.
    for (ZuveMemoryBuffer* buffer : m_MulticastBuffers)
        m_Buses.sentMessages.ProducerRelease(buffer);
    m_MulticastBuffers.clear();
    m_MulticastFragments = 0;
    return true;
}

void VirtualUserHost::ReleaseReceived(UserMessageEvent* event)
{
    if (event == nullptr)
        return;
    // The buffer pointer is read out of the event, so the buffer must be released before the event
    // returns to its pool. The same order holds in ReleaseSent.
    m_Buses.received.ConsumerRelease(event->buffer);
    m_ReceivedEvents.ConsumerRelease(event);
}

// Counterpart of ReleaseReceived for outgoing events. The two are not interchangeable, because
// buffers and events must return to the buses they came from.
void VirtualUserHost::ReleaseSent(UserMessageEvent* event)
{
    if (event == nullptr)
        return;
    m_Buses.sentMessages.ProducerRelease(event->buffer);
    m_SentEvents.ProducerRelease(event);
}

// Callback handed to the fragment contexts in Init, with this host as the user pointer, so that
// they can return received buffers they took over in PopData.
void VirtualUserHost::ReleaseFragmentBuffer(void* buffer, void* user)
{
    static_cast<VirtualUserHost*>(user)->m_Buses.received.ConsumerRelease(static_cast<ZuveMemoryBuffer*>(buffer));
}

// Empties what a slot still holds in both directions, so the next connection in it does not
// inherit old messages. Used when PopData reports a disconnect and at destruction.
void VirtualUserHost::UserSideCleanup(UsrConnection& connection)
{
    while (UserMessageEvent* event = connection.sendQueue->ConsumerPopFront())
        ReleaseSent(event);
    for (uint8_t i = 0; i < connection.config->ChannelCount; ++i)
    {
        UsrChannel& channel = connection.channels[i];
        // Swapping in null takes the message out atomically, so it has a single owner when it is
        // released.
        ReleaseReceived(ZuveAtomicExchangePointer(channel.receivedState, static_cast<UserMessageEvent*>(nullptr)));
        ReleaseSent(ZuveAtomicExchangePointer(channel.outgoingState, static_cast<UserMessageEvent*>(nullptr)));
        // Throws away half-assembled messages and starts group numbers from a new random odd value
        // for the slot's next connection.
        if (channel.fragments)
            channel.fragments->Reset(static_cast<uint8_t>(GetRand() | 1u));
    }
}

// Delivers the next message held by m_Current, which must be a data event and not null. When the
// caller's buffer is too small, the size is reported with kNetworkMessageTooLong and the event is
// kept, so the next call can retry with more room. Sets usedUp when nothing was left to deliver,
// telling PopData to go on to the next event.
NetworkEventType VirtualUserHost::ReadCurrent(int* connectionId, int* channelId, uint8_t* buffer, int bufferSize,
                                              int* receivedSize, uint8_t* error, bool* usedUp)
{
    *usedUp = false;
    UserMessageEvent* event = m_Current;
    UsrConnection& connection = m_Usr[event->connectionId];
    UsrChannel& channel = connection.channels[event->channelId];
    *connectionId = event->connectionId;
    *channelId = event->channelId;
    // A null or empty buffer counts as no room, so a call with one reports the size of a waiting
    // message without losing it.
    const size_t capacity = buffer != nullptr && bufferSize > 0 ? static_cast<size_t>(bufferSize) : 0;
    if (channel.qos.flags & kQosStateUpdate)
    {
        // A state may have been held back by a small buffer in an earlier call. If a newer one has
        // arrived since, it replaces the old one before delivery.
        if (UserMessageEvent* newer = ZuveAtomicExchangePointer(channel.receivedState, static_cast<UserMessageEvent*>(nullptr)))
        {
            ReleaseReceived(event);
            m_Current = event = newer;
        }
    }
    if (channel.qos.flags & kQosFragmented)
    {
        // For fragmented channels the bytes come from the context that joined the pieces; the
        // event just says which connection and channel to read.
        const size_t length = channel.fragments->CompleteLength();
        *receivedSize = static_cast<int>(length);
        if (!channel.fragments->CopyOut(buffer, capacity))
        {
            *error = kNetworkMessageTooLong;
            return kNetworkDataReceived;
        }
    }
    else if (event->combined)
    {
        // A combined event packs several messages, each behind its length: one byte when the
        // configured maximum is below 256, two big-endian bytes otherwise.
        const size_t prefix = connection.config->Profile.MaxCombinedReliableMessageSize < 256 ? 1 : 2;
        const size_t left = event->length - event->readOffset;
        const uint8_t* at = event->message + event->readOffset;
        // The length is read after checking that its bytes are present, since a tail shorter than
        // the prefix would otherwise be read past its end.
        const size_t item = left < prefix ? 0 : prefix == 1 ? at[0] : GetBE16(at);
        // A cut-off prefix or an item that claims more bytes than remain ends the event; the rest
        // is dropped. This check also keeps readOffset from passing the event's length.
        if (left < prefix || left < prefix + item)
        {
            ReleaseReceived(event);
            m_Current = nullptr;
            *usedUp = true;
            return kNetworkNoEvent;
        }
        *receivedSize = static_cast<int>(item);
        if (item > capacity)
        {
            *error = kNetworkMessageTooLong;
            return kNetworkDataReceived;
        }
        // Skips the copy for an empty item, where buffer may be null.
        if (item > 0)
            std::memcpy(buffer, at + prefix, item);
        // With a one-byte prefix and an event of 10 bytes, an item of 3 moves the offset from 0 to
        // 4 and an item of 5 moves it to 10. The first call keeps m_Current for the next one, and
        // the second falls through to the release.
        event->readOffset = static_cast<uint16_t>(event->readOffset + prefix + item);
        if (event->readOffset < event->length)
            return kNetworkDataReceived;
    }
    else
    {
        *receivedSize = event->length;
        if (event->length > capacity)
        {
            *error = kNetworkMessageTooLong;
            return kNetworkDataReceived;
        }
        if (event->length > 0)
            std::memcpy(buffer, event->message, event->length);
    }
    ReleaseReceived(event);
    m_Current = nullptr;
    return kNetworkDataReceived;
}

// Returns at most one event per call, so the program calls it until it gets kNetworkNoEvent. A
// message left in m_Current goes before newly queued events. The output pointers must be valid,
// while buffer itself may be null.
NetworkEventType VirtualUserHost::PopData(int* connectionId, int* channelId, uint8_t* buffer, int bufferSize,
                                          int* receivedSize, uint8_t* error)
{
    if (*error != kNetworkNoError)
    {
        WarningString("Before call Receive function, error should be set to OK");
        *error = kNetworkNoError;
    }
    *receivedSize = 0;
    if (m_MulticastFragments != 0)
    {
        ErrorString("Previous multicast sending has not finished yet");
        *error = kNetworkBadOperation;
        return kNetworkNoEvent;
    }
    if (m_Current != nullptr)
    {
        // A broadcast stays in m_Current just until the next PopData, so the GetBroadcast calls
        // have to be made before this point.
        if (m_Current->hostTag != m_Tag || m_Current->connectionId == 0)
        {
            ReleaseReceived(m_Current);
            m_Current = nullptr;
        }
        else
        {
            bool usedUp = false;
            const NetworkEventType type = ReadCurrent(connectionId, channelId, buffer, bufferSize, receivedSize, error, &usedUp);
            if (!usedUp)
                return type;
        }
    }
    while (UserMessageEvent* event = m_ReceivedEvents.MainQueue().ConsumerPopFront())
    {
        m_ReceivedEvents.AddCount(-1);
        if (event->hostTag != m_Tag)
        {
            ReleaseReceived(event);
            continue;
        }
        // Connection 0 marks a broadcast. The bytes are not copied here; the event is parked so
        // that the caller can fetch sender and message separately.
        if (event->connectionId == 0)
        {
            m_Current = event;
            *connectionId = 0;
            *channelId = 0;
            return kNetworkBroadcastReceived;
        }
        UsrConnection& connection = m_Usr[event->connectionId];
        if (event->channelId == kNotificationChannel)
        {
            // The notification carries no detail of its own: what happened is read from the
            // connection's state. In a state other than the two handled below it is stale and is
            // skipped.
            const uint32_t state = connection.GetState();
            ReleaseReceived(event);
            if (state == kClosed)
            {
                // Cleanup and reading the error must come before kSlotFree, because from that
                // moment ClaimSlot may give the slot to a new connection.
                UserSideCleanup(connection);
                *connectionId = connection.connectionId;
                *channelId = kNotificationChannel;
                *error = connection.error.exchange(kNetworkNoError);
                connection.SetState(kSlotFree);
                return kNetworkDisconnected;
            }
            if (state == kConnectedPending)
            {
                *connectionId = connection.connectionId;
                *channelId = kNotificationChannel;
                // The connection becomes usable as the program is told of it; until then Send and
                // Disconnect fail with kNetworkBadConnectionId.
                connection.SetState(kEstablished);
                return kNetworkConnected;
            }
            continue;
        }
        UsrChannel& channel = connection.channels[event->channelId];
        if (channel.qos.flags & kQosStateUpdate)
        {
            // The queued event just says that a state arrived; the content is in receivedState.
            // When that is empty, an earlier read has already taken the newest state, and this
            // event is dropped.
            UserMessageEvent* newest = ZuveAtomicExchangePointer(channel.receivedState, static_cast<UserMessageEvent*>(nullptr));
            ReleaseReceived(event);
            if (newest == nullptr)
                continue;
            event = newest;
        }
        if (channel.qos.flags & kQosFragmented)
        {
            FragmentPiece piece;
            piece.buffer = event->buffer;
            piece.payload = event->message;
            piece.length = event->length;
            event->buffer = nullptr; // the context owns the reference now
            const FragmentedMessageContext::Result result =
                channel.fragments->Accept(event->fragmentGroup, event->fragmentIndex, event->fragmentCount, piece);
            // The piece did not finish a message, so the loop goes on to the next event. When it
            // did, this last event becomes m_Current and ReadCurrent copies out the joined
            // message.
            if (result != FragmentedMessageContext::Result::Complete)
            {
                ReleaseReceived(event);
                continue;
            }
        }
        m_Current = event;
        bool usedUp = false;
        const NetworkEventType type = ReadCurrent(connectionId, channelId, buffer, bufferSize, receivedSize, error, &usedUp);
        if (!usedUp)
            return type;
    }
    return kNetworkNoEvent;
}

// Gate for the statistics calls: gives the net half of a slot if its id is in range and it is
// established, else null with kNetworkBadConnectionId.
const NetConnection* VirtualUserHost::EstablishedConnection(int connectionId, uint8_t* error) const
{
    SetError(error, kNetworkNoError);
    if (connectionId < 1 || connectionId >= m_Topology.ConnectionSlotCount ||
        m_Usr[connectionId].GetState() != kEstablished)
    {
        SetError(error, kNetworkBadConnectionId);
        return nullptr;
    }
    return &m_Net[connectionId];
}

// Returns 0 on failure, which a caller can tell from a real 0 just by the error value. The other
// statistics calls do the same.
uint32_t VirtualUserHost::GetCurrentRtt(int connectionId, uint8_t* error) const
{
    const NetConnection* c = EstablishedConnection(connectionId, error);
    return c != nullptr ? c->stats.rtt : 0;
}

uint32_t VirtualUserHost::GetNetworkLostPacketNum(int connectionId, uint8_t* error) const
{
    const NetConnection* c = EstablishedConnection(connectionId, error);
    return c != nullptr ? c->stats.packetsLostTotal : 0;
}

// Scales the count latched over a ping interval to 1000 time units: 30 packets with a PingTimeout
// of 500 give 60. The product is taken in 64 bits so it cannot overflow, and the interval is at
// least 1 to avoid dividing by zero.
uint32_t VirtualUserHost::GetPacketSentRate(int connectionId, uint8_t* error) const
{
    const NetConnection* c = EstablishedConnection(connectionId, error);
    return c != nullptr ? static_cast<uint32_t>(static_cast<uint64_t>(c->stats.packetsSentLatched) * 1000 /
                                                std::max<uint32_t>(1, c->config->Profile.PingTimeout))
                        : 0;
}

uint32_t VirtualUserHost::GetPacketReceivedRate(int connectionId, uint8_t* error) const
{
    const NetConnection* c = EstablishedConnection(connectionId, error);
    return c != nullptr ? static_cast<uint32_t>(static_cast<uint64_t>(c->stats.packetsReceivedLatched) * 1000 /
                                                std::max<uint32_t>(1, c->config->Profile.PingTimeout))
                        : 0;
}

// Reports the same figure as GetPacketSentRate, with the same error handling.
uint32_t VirtualUserHost::GetRemotePacketReceivedRate(int connectionId, uint8_t* error) const
{
    return GetPacketSentRate(connectionId, error);
}

int32_t VirtualUserHost::GetRemoteDelayTimeMS(int connectionId, uint32_t remoteTime, uint8_t* error) const
{
    const NetConnection* c = EstablishedConnection(connectionId, error);
    if (c == nullptr)
        return 0;
    // With smallestRtt at its largest value, clockOffset is not used and the call reports
    // kNetworkBadOperation.
    if (c->stats.smallestRtt == 0xFFFFFFFFu)
    {
        SetError(error, kNetworkBadOperation);
        return 0;
    }
    // Moves the remote time onto the local clock. A remote time of 1000 with an offset of 500 is
    // 1500 here, so at 1530 the delay is 30. A time that is not before now gives 0 instead of a
    // negative delay.
    const uint32_t then = remoteTime + c->stats.clockOffset;
    const uint32_t now = GetCurrentTimeStamp();
    return ZuveGtrThen32(now, then) ? static_cast<int32_t>(now - then) : 0;
}

// Writes its outputs just when the connection is established and address has room; otherwise they
// keep the caller's values. The network and node pointers must not be null.
void VirtualUserHost::GetConnectionInfo(int connectionId, char* address, int addressSize, int* port, uint64_t* network,
                                        uint16_t* node, uint8_t* error) const
{
    const NetConnection* c = EstablishedConnection(connectionId, error);
    if (c == nullptr || address == nullptr || addressSize <= 0)
        return;
    ExtractAddress(reinterpret_cast<const sockaddr*>(&c->peerAddress), c->peerAddressLength, address,
                   static_cast<size_t>(addressSize), port);
    *network = c->relay.networkId;
    *node = c->relay.ownSlotId;
}

void VirtualUserHost::ConnectAsNetworkHost(const char* address, int port, uint64_t networkId, uint64_t sourceId,
                                           uint16_t nodeId, uint8_t* error)
{
    SetError(error, kNetworkNoError);
    const uint32_t state = m_Relay.state.load(std::memory_order_acquire);
    // A registration can start from the idle state alone, so the relay fields below are not
    // rewritten during another one.
    if (state != kRelayIdle)
    {
        LogFormatted(true, "Network host has been already existed state={%d}", static_cast<int>(state));
        SetError(error, kNetworkNoFreeResources);
        return;
    }
    const int length = PrepareUDPAddress(address, port, reinterpret_cast<sockaddr*>(&m_Relay.address),
                                         sizeof(m_Relay.address), m_Host->GetFamily());
    if (length <= 0)
    {
        SetError(error, kNetworkBadOperation);
        return;
    }
    const ZUVEConnectionProfile& profile = m_Topology.DefaultConfig.Profile;
    m_Relay.addressLength = static_cast<uint32_t>(length);
    m_Relay.networkId = networkId;
    m_Relay.sourceId = sourceId;
    m_Relay.nodeId = nodeId;
    // Backdated by one full interval so that the first registration is due at once: at time 10000
    // with an interval of 500 this is 9500.
    m_Relay.lastSendTime = GetCurrentTimeStamp() - profile.RelayRegisterInterval;
    m_Relay.registrationsLeft = profile.MaxConnectionAttempt;
    // Set last, after the address, ids and counters that the registration needs are in place.
    m_Relay.state.store(kRelayRegistering, std::memory_order_seq_cst);
}

void VirtualUserHost::DisconnectNetworkHost(uint8_t* error)
{
    SetError(error, kNetworkNoError);
    const uint32_t state = m_Relay.state.load(std::memory_order_acquire);
    if (state != kRelayRegisteredTold)
    {
        LogFormatted(true, "Host in the wrong state {%d}", static_cast<int>(state));
        SetError(error, kNetworkBadOperation);
    }
    m_Relay.state.store(kRelayLeaveRequested, std::memory_order_seq_cst);
}

// Reports relay changes to the program, one per call, apart from PopData. Moving kRelayRegistered
// to kRelayRegisteredTold makes sure a registration is reported once.
NetworkEventType VirtualUserHost::PopRelayHostData(uint8_t* error)
{
    SetError(error, kNetworkNoError);
    uint32_t state = kRelayRegistered;
    if (m_Relay.state.compare_exchange_strong(state, kRelayRegisteredTold, std::memory_order_seq_cst))
        return kNetworkConnected;
    // The failed exchange has put the actual state into this variable, so it can be tested without
    // another load.
    if (state == kRelayDropped)
    {
        m_Relay.Reset(m_Topology.DefaultConfig.Profile.MaxConnectionAttempt);
        return kNetworkDisconnected;
    }
    return kNetworkNoEvent;
}

// Like Connect, but also fills in the relay data and send-rate limit of the claimed slot. The slot
// is merely reserved meanwhile, and kConnecting is set after the last field. A negative
// bytesPerSecond is taken as 0.
uint16_t VirtualUserHost::ConnectToNetworkPeer(const char* address, int port, int specialId, int relaySlotId,
                                               uint64_t networkId, uint64_t sourceId, uint16_t nodeId,
                                               int bytesPerSecond, float bucketSizeFactor, uint8_t* error)
{
    SetError(error, kNetworkNoError);
    const uint16_t id = ClaimSlotFor(address, port, specialId, error);
    if (id == 0)
        return 0;
    NetConnection& net = m_Net[id];
    net.regulator.Set(GetCurrentTimeStamp(), static_cast<uint32_t>(bytesPerSecond < 0 ? 0 : bytesPerSecond),
                      bucketSizeFactor);
    net.relay.networkId = networkId;
    net.relay.sourceId = sourceId;
    net.relay.nodeId = nodeId;
    net.relay.ownSlotId = static_cast<uint16_t>(relaySlotId);
    net.relay.state = kRelayConnectionRegistering;
    m_Usr[id].SetState(kConnecting);
    return id;
}

// Lays out the credentials in big-endian order: key at bytes 0 to 3, version at 36 to 39 and
// subversion at 40 to 43. The memset leaves zeros in between, so nothing remains from an earlier
// call.
void VirtualUserHost::SetBroadcastCredentials(uint32_t key, uint32_t version, uint32_t subversion)
{
    std::memset(m_Credentials, 0, sizeof(m_Credentials));
    PutBE32(m_Credentials, key);
    PutBE32(m_Credentials + 36, version);
    PutBE32(m_Credentials + 40, subversion);
}

// Gives the sender of the broadcast that PopData last returned. It works from m_Current, so it
// fails if no broadcast is held, and can be repeated until the next PopData.
void VirtualUserHost::GetBroadcastConnectionInfo(char* address, int addressSize, int* port, uint8_t* error)
{
    if (m_Current == nullptr || m_Current->connectionId != 0 || m_Current->buffer == nullptr)
    {
        ErrorString("No diecovery message received");
        SetError(error, kNetworkBadOperation);
        return;
    }
    const ZuveMemoryBuffer* b = m_Current->buffer;
    ExtractAddress(reinterpret_cast<const sockaddr*>(&b->address), b->addressLength, address,
                   static_cast<size_t>(addressSize), port);
}

// Copies out the same broadcast's message and returns its length. If the buffer is too small, the
// full length is still returned with kNetworkMessageTooLong and the message is kept, so the caller
// can try again with a larger one.
int VirtualUserHost::GetBroadcastConnectionMessage(uint8_t* buffer, int bufferSize, int* receivedSize, uint8_t* error)
{
    if (m_Current == nullptr || m_Current->connectionId != 0 || m_Current->buffer == nullptr)
    {
        ErrorString("No diecovery message received");
        SetError(error, kNetworkBadOperation);
        return 0;
    }
    *receivedSize = m_Current->length;
    if (bufferSize < 0 || m_Current->length > bufferSize)
    {
        SetError(error, kNetworkMessageTooLong);
        return *receivedSize;
    }
    if (m_Current->length > 0)
        std::memcpy(buffer, m_Current->message, m_Current->length);
    return *receivedSize;
}
} // namespace ZUVE

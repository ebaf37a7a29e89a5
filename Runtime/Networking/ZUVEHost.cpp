/*
 * Drives the wire side of one UDP host and its connection slots. UpdateReceive reads datagrams,
 * delivers data at once and handles queued connect requests, disconnects and pings afterwards;
 * UpdateSend fires timers, keeps the relay registration going and packs queued messages into
 * packets. A valid ping, or data on an accepted slot, completes a connection, and CloseConnection
 * gives back what the slot holds. Reliable messages stay in the slot's window until acknowledged
 * and are resent by timer. State words and queues are shared with the main thread, so a state is
 * stored after the data it announces.
 */
#include "Runtime/Networking/ZUVEHost.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Runtime/Logging/LogAssert.h"

namespace ZUVE
{
namespace
{
// The send window, the received bits and the walk through acknowledgement bits all use this width,
// so both peers must run the same AckType.
uint32_t AckWindowSize(const ConnectionConfig& config)
{
    return config.Profile.AckType == 2 ? 64 : 32;
}

uint64_t WindowMask(uint32_t bits)
{
    return bits >= 64 ? ~0ull : (1ull << bits) - 1;
}
} // namespace

uint32_t NextSendInterval(uint32_t interval, uint8_t peerOverflowRate, uint8_t peerNetworkRate,
                          const ZUVEConnectionProfile& profile)
{
    if (peerOverflowRate > profile.OverflowDropThreshold || peerNetworkRate > profile.NetworkDropThreshold)
    {
        // Integer division can swallow the added eighth: 10 becomes 11, but 7 * 9 / 8 is 7 again,
        // so 7 doubles to 14. The 64-bit product keeps a long interval from wrapping.
        const uint32_t longer = static_cast<uint32_t>(static_cast<uint64_t>(interval) * 9 / 8);
        return longer == interval ? interval * 2 : longer;
    }
    const uint32_t shorter = static_cast<uint32_t>(static_cast<uint64_t>(interval) * 7 / 8);
    return std::max(shorter, profile.MinUpdateTimeout);
}

Host::Host(const HostSetup& setup, const char* address, uint16_t port)
    : m_Setup(setup), m_Topology(*setup.topology), m_SlotCount(setup.topology->ConnectionSlotCount),
      m_ReceiveBufferSize(setup.topology->MaxPacketSizeAll),
      m_Timer(setup.topology->MaxTimeout, setup.topology->MinUpdateTimeoutAll, GetCurrentTimeStamp())
{
    m_ConnectRequests.reserve(kConnectQueueSize);
    m_Disconnects.reserve(kDisconnectQueueSize);
    m_Pings.reserve(kPingQueueSize);
    m_Scratch.reserve(256);
    for (uint16_t i = 0; i < m_SlotCount; ++i)
        m_Setup.net[i].timerLink.id = i;
    int family = 0;
    const int descriptor = CreateUdpSocket(address, port, &family);
    if (descriptor >= 0)
    {
        m_Socket.reset(new UdpSocket(descriptor));
        m_Family = family;
    }
    if (!IsOpen())
    {
        m_Socket.reset();
        char text[256];
        std::snprintf(text, sizeof(text),
                      "Cannot open socket on ip {%s} and port {%d}; check please your network, most probably port has "
                      "been already occupied",
                      address != nullptr ? address : "*", port);
        ErrorString(text);
    }
}

Host::~Host()
{
    CloseAll();
}

void Host::CloseAll()
{
    // Give every buffer and event the slots still hold back to their pools.
    for (uint16_t i = 1; i < m_SlotCount; ++i)
    {
        NetConnection& c = m_Setup.net[i];
        const uint32_t state = c.GetState();
        if (state != kSlotFree && state != kClosed)
        {
            const NetworkError error = static_cast<NetworkError>(c.error->load());
            CloseConnection(c);
            c.SetError(error);
        }
    }
    for (std::vector<SortedPacket>* queue : {&m_ConnectRequests, &m_Disconnects, &m_Pings})
    {
        for (SortedPacket& queued : *queue)
            m_Setup.buses->received.ProducerRelease(queued.buffer);
        queue->clear();
    }
}

void Host::CloseSocket()
{
    m_Socket.reset();
}

uint16_t Host::GetPort() const
{
    return IsOpen() ? GetSocketPort(m_Socket->GetDescriptor()) : 0;
}

// Puts the slot back to its starting values but releases nothing: the packet, pending event and
// window pointers are simply overwritten, so CloseConnection gives them back first. State, error
// and timer link are left to the caller.
void Host::ResetConnection(NetConnection& c)
{
    const uint32_t now = GetCurrentTimeStamp();
    const ZUVEConnectionProfile& profile = c.config->Profile;
    c.attemptsLeft = profile.MaxConnectionAttempt;
    c.relay = RelayNetworkUser();
    c.relay.attemptsLeft = profile.MaxConnectionAttempt;
    c.stats = ConnectionStats();
    c.stats.sendInterval = profile.MinUpdateTimeout;
    c.stats.nextSendTime = now;
    c.packetHeaderSize = static_cast<uint16_t>(DataHeaderSize(profile.AckType));
    c.relayPrefixSize = 0;
    c.window = AckWindowArray();
    c.window.capacity = static_cast<uint8_t>(AckWindowSize(*c.config));
    // AddToPacket advances the head before it stores, so starting at the last place (31 of 32)
    // puts the first reliable message at index 0.
    c.window.head = static_cast<uint8_t>(c.window.capacity - 1);
    c.packet = nullptr;
    c.pendingEvent = nullptr;
    c.lastReceiveTime = now - 1500;
    c.peerConnectionId = 0;
    c.peerSession = 0;
    c.replay.Stop();
    std::memset(&c.peerAddress, 0, sizeof(c.peerAddress));
    c.peerAddressLength = 0;
    c.packetId = static_cast<uint16_t>(GetRand());
    c.newestReliableReceived = 0;
    c.newestReliableSent = 0;
    // Accept reads a stored peer session of 0 as not known yet, hence the nonzero draw. A new
    // value per connection lets the peers turn away packets meant for an earlier use of the slot.
    c.session = static_cast<uint16_t>(GetRandNotZero());
    c.lastAckTime = now;
    c.ackOnlyCountdown = 0;
    // Ids before the first message count as received; with zero bits ReliableWindowTest would take
    // them for gaps and refuse the first message.
    c.receivedBits = ~0ull;
    c.regulator.Reset();
    for (uint8_t i = 0; i <= c.lastChannel && c.config->ChannelCount > 0; ++i)
    {
        NetChannel& channel = c.channels[i];
        channel.outgoingSequence = 0;
        channel.newestReceivedSequence = 0;
        if (channel.ring)
        {
            channel.ring->head = 0;
            channel.ring->expected = 0;
        }
    }
}

// ---- receive pass ----

void Host::UpdateReceive(int& budget)
{
    // Two stages: datagrams are read and sorted until the budget or the socket runs out, then the
    // queued system packets are handled. Data read in the same pass as a disconnect is thus
    // delivered before the connection closes.
    if (!IsOpen())
        return;
    BufferBus& pool = m_Setup.buses->received;
    while (budget > 0)
    {
        ZuveMemoryBuffer* buffer = pool.ProducerForceAcquire(m_ReceiveBufferSize);
        socklen_t length = sizeof(buffer->address);
        const int read = m_Socket->Recv(buffer->data, buffer->capacity, reinterpret_cast<sockaddr*>(&buffer->address),
                                        &length);
        if (read <= 0)
        {
            pool.ProducerRelease(buffer);
            break;
        }
        --budget;
        buffer->length = static_cast<uint16_t>(read);
        buffer->addressLength = length;
        Accept(buffer);
        // This drops the loop's own reference. Queue and the received events add theirs where the
        // bytes are needed longer; a buffer nobody kept returns to the pool here.
        pool.ProducerRelease(buffer);
    }
    for (SortedPacket& queued : m_ConnectRequests)
    {
        HandleConnectRequest(queued.buffer);
        pool.ProducerRelease(queued.buffer);
    }
    m_ConnectRequests.clear();
    for (SortedPacket& queued : m_Disconnects)
    {
        HandleDisconnect(*queued.connection, queued.buffer);
        pool.ProducerRelease(queued.buffer);
    }
    m_Disconnects.clear();
    for (SortedPacket& queued : m_Pings)
    {
        HandlePing(*queued.connection, queued.buffer);
        pool.ProducerRelease(queued.buffer);
    }
    m_Pings.clear();
}

// A full queue drops the packet. Connect requests and pings are repeated by the sender's timers; a
// lost disconnect shows up later as a timeout, once nothing has arrived for DisconnectTimeout.
void Host::Queue(std::vector<SortedPacket>& queue, size_t capacity, NetConnection* connection, ZuveMemoryBuffer* buffer)
{
    if (queue.size() >= capacity)
        return;
    BufferBus::AddReference(buffer);
    queue.push_back({connection, buffer});
}

void Host::Accept(ZuveMemoryBuffer* buffer)
{
    const uint8_t* p = buffer->data;
    const DatagramVerdict verdict = ClassifyDatagram(p, buffer->length, m_SlotCount);
    switch (verdict.route)
    {
        case DatagramRoute::Drop:
            if (verdict.warning != nullptr)
                printf_console("%s", verdict.warning);
            return;
        case DatagramRoute::Data:
            AcceptData(m_Setup.net[verdict.connectionId], buffer);
            return;
        case DatagramRoute::Discovery:
            AcceptDiscovery(buffer);
            return;
        // A notice concerns the whole host, so its sender is tested here; an answer may belong to
        // a connection, so AcceptRelayAnswer picks the address to match.
        case DatagramRoute::RelayNotice:
            if (FromRelayServer(buffer))
                AcceptRelayNotice(buffer);
            return;
        case DatagramRoute::RelayAnswer:
            AcceptRelayAnswer(buffer);
            return;
        case DatagramRoute::ConnectRequest:
        case DatagramRoute::Ping:
        case DatagramRoute::Disconnect:
            break;
    }
    // Only a connect request may name no connection (id 0); one that names a connection is held
    // to that connection's state and session like the others, so a crafted request cannot take
    // a slot beside a connection it does not belong to.
    if (verdict.connectionId != 0)
    {
        NetConnection& named = m_Setup.net[verdict.connectionId];
        if (IsClosingOrFree(named.GetState()))
            return;
        // While connecting, the peer's session is still 0, so the first ping or a rejection gets
        // through; HandlePing then demands our own session echoed in the ping.
        if (named.peerSession != 0 && GetLE16(p + 5) != named.peerSession)
        {
            printf_console("Warning: received system packet belongs to wrong session\n");
            return;
        }
    }
    if (verdict.route == DatagramRoute::ConnectRequest)
    {
        Queue(m_ConnectRequests, kConnectQueueSize, nullptr, buffer);
        return;
    }
    NetConnection& c = m_Setup.net[verdict.connectionId];
    if (verdict.route == DatagramRoute::Ping)
        AcceptPingArrival(c, buffer);
    else
        Queue(m_Disconnects, kDisconnectQueueSize, &c, buffer);
}

// Checks the packet id, drawn from one counter for data packets and pings, and books the gap
// before it: 2 lost ids mean 3 packets expected. A repeated packet returns before lastReceiveTime
// is set, so replays cannot keep a dead connection alive.
bool Host::PassReplayFilter(NetConnection& c, uint16_t packetId)
{
    const ReplayProtector::Result r = c.replay.Check(packetId);
    if (r.replay)
    {
        printf_console("Warning: Packet has been already received, connection {%d}\n", c.connectionId);
        return false;
    }
    c.stats.packetsExpected += r.lost + 1u;
    c.stats.packetsLost += r.lost;
    c.stats.packetsLostTotal += r.lost;
    c.lastReceiveTime = GetCurrentTimeStamp();
    return true;
}

// The arrival is stamped here, while reading, and not when the queued ping is handled: HandlePing
// takes lastReceiveTime as the end of the round trip, and waiting in the queue would lengthen it.
void Host::AcceptPingArrival(NetConnection& c, ZuveMemoryBuffer* buffer)
{
    if (!PassReplayFilter(c, GetBE16(buffer->data + 3)))
        return;
    if (buffer->length != kPingLength)
    {
        printf_console("Warning: malformed ping received\n");
        return;
    }
    Queue(m_Pings, kPingQueueSize, &c, buffer);
}

void Host::AcceptDiscovery(ZuveMemoryBuffer* buffer)
{
    const uint8_t* p = buffer->data;
    static const uint8_t kNoCredentials[44] = {};
    const uint8_t* credentials = m_Setup.broadcastCredentials != nullptr ? m_Setup.broadcastCredentials : kNoCredentials;
    if (std::memcmp(p + 5, credentials, 36) != 0 || std::memcmp(p + 41, credentials + 36, 8) != 0)
    {
        printf_console("incoming broadcast packet has wrong credentials");
        return;
    }
    // Discovery packets leave through a broadcast socket of their own, so the source port is not
    // the one to connect to. The port carried at offset 3 replaces it in the address stored with
    // the buffer.
    if (buffer->address.ss_family == AF_INET)
        reinterpret_cast<sockaddr_in*>(&buffer->address)->sin_port = htons(GetBE16(p + 3));
    else if (buffer->address.ss_family == AF_INET6)
        reinterpret_cast<sockaddr_in6*>(&buffer->address)->sin6_port = htons(GetBE16(p + 3));
    UserMessageEvent* event = m_Setup.receivedEvents->ProducerForceAcquire();
    event->hostTag = m_Setup.hostTag;
    event->hostId = m_Setup.hostId != nullptr ? m_Setup.hostId->load(std::memory_order_relaxed) : -1;
    event->connectionId = 0;
    event->channelId = kNotificationChannel;
    BufferBus::AddReference(buffer);
    event->buffer = buffer;
    event->message = buffer->data + kDiscoveryHeader;
    event->length = static_cast<uint16_t>(buffer->length - kDiscoveryHeader);
    QueueReceived(event);
}

void Host::AcceptData(NetConnection& c, ZuveMemoryBuffer* buffer)
{
    const uint32_t state = c.GetState();
    if (!IsConnectedOrAccepted(state))
        return;
    const uint8_t* p = buffer->data;
    const size_t length = buffer->length;
    if (GetLE16(p + 4) != c.peerSession)
    {
        printf_console("Warning: received user packet belongs to wrong session\n");
        return;
    }
    const uint16_t packetId = GetBE16(p + 2);
    // Data from the peer shows that it got our answering ping, so the slot need not wait for a
    // ping in return. The packet has yet to go through the replay filter just below, which is why
    // packetChecked is false.
    if (state == kAccepted)
        CompleteConnection(c, packetId, false);
    if (!PassReplayFilter(c, packetId))
        return;
    ++c.stats.packetsReceivedSincePing;

    const uint32_t ackType = c.config->Profile.AckType;
    DataHeader header;
    if (!ReadDataHeader(p, length, ackType, header))
    {
        printf_console("Warning: received packet too short to hold regular acks, connection {%d} will be closed\n",
                       c.connectionId);
        c.SetError(kNetworkBadMessage);
        CloseConnection(c);
        return;
    }
    if (ackType != 0)
    {
        // How many reliable messages were sent after the acknowledged one, modulo 65536: newest 5
        // and acknowledged 3 give 2, while 6, an id not sent yet, gives 65535. Such a packet loses
        // its acknowledgements, but its messages are still read.
        const uint16_t d = static_cast<uint16_t>(c.newestReliableSent - header.newestReliableId);
        if (d > 512)
            printf_console("Warning: Incoming message has out of window acknowledged id; connection {%d} ack Id {%d} out "
                           "Id {%d}\n",
                           c.connectionId, header.newestReliableId, c.newestReliableSent);
        else
            ApplyAcknowledgements(c, header.newestReliableId, header.ackBits);
    }
    const size_t headerSize = DataHeaderSize(ackType);
    uint8_t badChannel = 0;
    const MessageParseResult result = ForEachMessage(
        p + headerSize, length - headerSize, c.config->Channels.data(), c.config->ChannelCount,
        [&](const MessageView& view) { Deliver(c, buffer, view); }, &badChannel);
    switch (result)
    {
        case MessageParseResult::Ok:
            return;
        case MessageParseResult::NoSuchChannel:
            printf_console("Warning: Received packet contains message for non-existing channel. Possible hack attack, "
                           "connection will be closed. Connection {%d}, channel {%d}\n",
                           c.connectionId, badChannel);
            break;
        case MessageParseResult::TooLong:
        case MessageParseResult::TooShort: // a length that cannot hold its header would never advance the read
            printf_console("Warning: this packet is not well formed. Possible hack attack, connection will be closed. "
                           "Connection {%d}\n",
                           c.connectionId);
            break;
        case MessageParseResult::NotWellFormed:
            printf_console("Warning: not well formed packet received; connection. Possible hack attack, connection "
                           "will be closed. Connection {%d}\n",
                           c.connectionId);
            break;
    }
    if (!IsClosingOrFree(c.GetState()))
    {
        c.SetError(kNetworkBadMessage);
        CloseConnection(c);
    }
}

UserMessageEvent* Host::NewReceivedEvent(const NetConnection& c, uint8_t channel)
{
    UserMessageEvent* event = m_Setup.receivedEvents->ProducerForceAcquire();
    event->hostTag = m_Setup.hostTag;
    event->hostId = m_Setup.hostId != nullptr ? m_Setup.hostId->load(std::memory_order_relaxed) : -1;
    event->connectionId = c.connectionId;
    event->channelId = channel;
    return event;
}

void Host::QueueReceived(UserMessageEvent* event)
{
    // Counted before the push, so the main thread does not meet an event that is not counted yet;
    // Deliver compares this count with the pool size.
    m_Setup.receivedEvents->AddCount(1);
    m_Setup.receivedEvents->MainQueue().ProducerPushBack(event);
    if (m_Setup.incomingCount != nullptr)
        m_Setup.incomingCount->fetch_add(1, std::memory_order_relaxed);
}

void Host::QueueNotification(NetConnection& c)
{
    // The event carries no reason. CompleteConnection and CloseConnection store the new state
    // before they call this, so the main thread can read it there.
    QueueReceived(NewReceivedEvent(c, kNotificationChannel));
}

// Decides whether a reliable message is new. Bit n of receivedBits stands for the id n behind the
// newest: with newest 10, id 7 is bit 3, and id 12 lies 2 ahead. Differences are taken modulo
// 65536, so ids may wrap: id 1 is 2 ahead of 65535.
bool Host::ReliableWindowTest(NetConnection& c, uint16_t id)
{
    const uint32_t window = AckWindowSize(*c.config);
    const uint16_t newest = c.newestReliableReceived;
    const uint16_t back = static_cast<uint16_t>(newest - id);
    if (back <= 32766)
    {
        if (back >= window)
        {
            printf_console("Warning: receive reliable message older then window size\n");
            return false;
        }
        // Three acknowledgement-only packets become due even for a duplicate, because a duplicate
        // suggests that our earlier acknowledgement was lost.
        c.ackOnlyCountdown = 3;
        const uint64_t bit = 1ull << back;
        if (c.receivedBits & bit)
            return false; // a duplicate
        c.receivedBits |= bit;
        return true;
    }
    const uint32_t ahead = static_cast<uint16_t>(id - newest);
    if (ahead > window)
    {
        printf_console("Warning: receive reliable message younger than window size last was {%d} incoming is {%d}\n",
                       newest, id);
        return false;
    }
    c.ackOnlyCountdown = 3;
    // The bits the shift would push out: with a window of 32 and an id 2 ahead, bits 30 and 31. If
    // one is clear, that message is still missing and would be forgotten, so the newer one is
    // refused and left to the peer's resend timer.
    const uint64_t leaving = WindowMask(window) & ~WindowMask(window - ahead);
    if ((c.receivedBits & leaving) != leaving)
    {
        printf_console("Warning: not all old messages was acknowledged\n");
        return false;
    }
    // Bit 0 becomes the new id and skipped ids stay clear: from newest 10 to 12, bit 1 (id 11) is
    // 0 and bit 2 is id 10. A shift by 64 would be undefined, so that case starts from 0.
    c.receivedBits = ((ahead >= 64 ? 0 : c.receivedBits << ahead) | 1u) & WindowMask(window);
    c.newestReliableReceived = id;
    return true;
}

void Host::Deliver(NetConnection& c, ZuveMemoryBuffer* buffer, const MessageView& view)
{
    NetChannel& channel = c.channels[view.channelId];
    const uint8_t flags = channel.qos.flags;
    if (m_Setup.receivedEvents->Count() >= m_Topology.ReceivedMessagePoolSize)
    {
        // The receive queue is full: the peer sees the overflow in its drop rate, and a reliable
        // message, left unmarked, comes again.
        c.stats.bytesReceived += view.length;
        c.stats.bytesDropped += view.length;
        return;
    }
    c.stats.bytesReceived += view.length;
    const uint8_t* m = view.message;
    // Channel fields start after the 3-byte message header, or after 5 bytes when a 2-byte
    // reliable id comes first; WriteMessage lays them out the same way.
    size_t offset = 3;
    if (flags & kQosReliable)
    {
        if (!ReliableWindowTest(c, GetBE16(m + 3)))
            return;
        offset = 5;
    }
    UserMessageEvent* event = NewReceivedEvent(c, view.channelId);
    BufferBus::AddReference(buffer);
    event->buffer = buffer;
    event->combined = view.combined ? 1 : 0;
    event->message = const_cast<uint8_t*>(m) + channel.qos.headerSize;
    event->length = static_cast<uint16_t>(view.length - channel.qos.headerSize);

    if (flags & kQosFragmented)
    {
        event->fragmentGroup = m[offset];
        event->fragmentIndex = m[offset + 1];
        event->fragmentCount = m[offset + 2];
        QueueReceived(event);
        return;
    }
    if (flags & kQosStateUpdate)
    {
        const uint8_t sequence = m[offset];
        if (!ZuveGtrThen8(sequence, channel.newestReceivedSequence))
        {
            ReleaseReceivedEvent(event);
            return;
        }
        channel.newestReceivedSequence = sequence;
        // The exchange swaps in the newest content in one step. An empty slot means that no
        // notification is waiting for it, so one is queued; otherwise the one already queued will
        // find this content.
        UserMessageEvent* older = ZuveAtomicExchangePointer(*channel.receivedState, event);
        if (older != nullptr)
            ReleaseReceivedEvent(older); // its notification is already queued
        else
            QueueReceived(NewReceivedEvent(c, view.channelId));
        return;
    }
    if ((flags & kQosSequenced) && !(flags & kQosReliable))
    {
        const uint8_t sequence = m[offset];
        if (!ZuveGtrThen8(sequence, channel.newestReceivedSequence))
        {
            ReleaseReceivedEvent(event);
            return;
        }
        channel.newestReceivedSequence = sequence;
        QueueReceived(event);
        return;
    }
    if (flags & kQosSequenced)
    {
        SequencedArray& ring = *channel.ring;
        const uint8_t sequence = m[offset];
        uint8_t place = ring.head;
        if (ring.expected == 0)
        {
            ring.expected = sequence;
        }
        else
        {
            // With head 3 and expected 10, sequence 12 goes to place 5. Sequence 9, already
            // delivered, gives a distance of 255 in 8-bit arithmetic and is released, like one too
            // far ahead or one already waiting.
            const uint8_t distance = static_cast<uint8_t>(sequence - ring.expected);
            place = static_cast<uint8_t>((ring.head + distance) % SequencedArray::kSize);
            if (distance >= SequencedArray::kSize || ring.events[place] != nullptr)
            {
                ReleaseReceivedEvent(event);
                return;
            }
        }
        ring.events[place] = event;
        // Queues the run that starts at the head and stops at the first gap: when 10 arrives and
        // 11 and 12 are waiting, the three go up in order and 13 is expected next.
        while (ring.events[ring.head] != nullptr)
        {
            QueueReceived(ring.events[ring.head]);
            ring.events[ring.head] = nullptr;
            ++ring.expected;
            ring.head = static_cast<uint8_t>((ring.head + 1) % SequencedArray::kSize);
        }
        return;
    }
    QueueReceived(event);
}

// Bit i acknowledges the id i below ackId, found d + i places behind the newest sent. With 20 sent
// last, ackId 18 and binary bits 101 acknowledge 18 and 16. This works because AddToPacket moves
// the window head and the reliable id together.
void Host::ApplyAcknowledgements(NetConnection& c, uint16_t ackId, uint64_t bits)
{
    AckWindowArray& w = c.window;
    const uint32_t d = static_cast<uint16_t>(c.newestReliableSent - ackId);
    const uint32_t width = AckWindowSize(*c.config);
    for (uint32_t i = 0; i < width && d + i < w.count; ++i)
    {
        if (!((bits >> i) & 1))
            continue;
        const uint8_t index = w.IndexBehindNewest(d + i);
        if (w.acknowledged[index])
            continue;
        w.acknowledged[index] = true;
        UserMessageEvent* event = w.messages[index];
        // The resend timer must let go of the event first. The buffer returns at once, but the
        // event keeps its place until the older ones are done.
        TimerList::Detach(event->timerLink);
        m_Setup.buses->sentMessages.ConsumerRelease(event->buffer);
        event->buffer = nullptr;
    }
    // The window shrinks from its oldest end and stops at the first unacknowledged message: with
    // 15 open, an acknowledged 16 keeps its place. This keeps the sender within the window the
    // receiver tracks.
    while (w.count > 0)
    {
        const uint8_t oldest = w.IndexBehindNewest(w.count - 1u);
        if (!w.acknowledged[oldest])
            break;
        m_Setup.sentEvents->ConsumerRelease(w.messages[oldest]);
        w.messages[oldest] = nullptr;
        w.acknowledged[oldest] = false;
        --w.count;
    }
}

// ---- system packets ----

NetConnection* Host::ClaimFreeDefaultSlot()
{
    for (uint16_t i = static_cast<uint16_t>(m_Topology.SpecialConfigCount + 1); i < m_SlotCount; ++i)
    {
        uint32_t expected = kSlotFree;
        // A compare-exchange, since the state word is shared with the main thread: of two
        // claimants one wins. kSlotReserved (0) matches none of the state masks while the slot is
        // checked and filled in.
        if (m_Setup.usr[i].state.compare_exchange_strong(expected, kSlotReserved, std::memory_order_seq_cst))
            return &m_Setup.net[i];
    }
    return nullptr;
}

NetConnection* Host::FindIncomingConnection(const ConnectRequest& request, const ZuveMemoryBuffer* buffer)
{
    for (uint16_t i = static_cast<uint16_t>(m_Topology.SpecialConfigCount + 1); i < m_SlotCount; ++i)
    {
        NetConnection& c = m_Setup.net[i];
        if (!IsConnectedOrAccepted(c.GetState()))
            continue;
        if (c.peerConnectionId == request.senderConnectionId && c.peerSession == request.session &&
            (!request.throughRelay || c.relay.peerSlotId == request.relayOwnSlotId) &&
            IsSameEndpoint(reinterpret_cast<const sockaddr*>(&buffer->address), buffer->addressLength,
                           reinterpret_cast<const sockaddr*>(&c.peerAddress), c.peerAddressLength))
            return &c;
    }
    return nullptr;
}

// Sends what m_Scratch holds, so callers write the packet there directly before. For a relayed
// connection the slot pair is put in front, the peer's slot first.
void Host::SendSystem(const NetConnection* c, const sockaddr* address, socklen_t length)
{
    if (!IsOpen())
        return;
    if (c != nullptr && c->relayPrefixSize != 0)
    {
        uint8_t prefix[kRelayPrefixLength];
        PutBE16(prefix, c->relay.peerSlotId);
        PutBE16(prefix + 2, c->relay.ownSlotId);
        m_Scratch.insert(m_Scratch.begin(), prefix, prefix + kRelayPrefixLength);
    }
    m_Socket->Send(m_Scratch.data(), m_Scratch.size(), address, length);
}

void Host::HandleConnectRequest(ZuveMemoryBuffer* buffer)
{
    ConnectRequest request;
    if (!ReadConnectRequest(buffer->data, buffer->length, request))
        return;
    // A request sent again before our answer reached the peer names the slot it already has.
    if (NetConnection* known = FindIncomingConnection(request, buffer))
    {
        // The ping is the answer to a connect request; sending it again avoids a second slot for
        // the same peer.
        SendPing(*known, GetCurrentTimeStamp());
        return;
    }
    NetConnection* slot = ClaimFreeDefaultSlot();
    if (slot == nullptr)
    {
        printf_console("Warning: no free slot for incoming connection\n");
        return;
    }
    NetConnection& c = *slot;
    uint8_t reason = kDisconnectOrdinary;
    if (request.configChecksum != c.config->ConfigChecksum)
        reason = kDisconnectConfigMismatch;
    else if (request.version != kLibraryVersion)
        reason = kDisconnectVersionMismatch;
    if (reason != kDisconnectOrdinary)
    {
        c.SetState(kSlotFree);
        Disconnect rejection;
        // A requester that is still connecting knows no peer session, so its session test lets the
        // 0 through.
        rejection.session = 0;
        rejection.senderConnectionId = 0;
        rejection.receiverConnectionId = request.senderConnectionId;
        rejection.reason = reason;
        m_Scratch.clear();
        WriteDisconnect(m_Scratch, rejection);
        // A throwaway connection carries the relay slots for SendSystem. The requester's own slot
        // is the peer slot from here, so the two ids change places.
        NetConnection through;
        through.relayPrefixSize = request.throughRelay ? kRelayPrefixLength : 0;
        through.relay.peerSlotId = request.relayOwnSlotId;
        through.relay.ownSlotId = request.relayPeerSlotId;
        SendSystem(&through, reinterpret_cast<const sockaddr*>(&buffer->address), buffer->addressLength);
        return;
    }
    EmptySendQueue(c);
    const uint32_t now = GetCurrentTimeStamp();
    c.lastReceiveTime = now;
    std::memcpy(&c.peerAddress, &buffer->address, buffer->addressLength);
    c.peerAddressLength = buffer->addressLength;
    if (request.throughRelay)
    {
        c.relay.peerSlotId = request.relayOwnSlotId;
        c.relay.ownSlotId = request.relayPeerSlotId;
        c.relay.networkId = request.networkId;
        c.relay.state = kRelayConnectionRegistered;
        c.relayPrefixSize = kRelayPrefixLength;
    }
    c.peerConnectionId = request.senderConnectionId;
    c.peerSession = request.session;
    // The ping carries the peer's id and session, so both are set before it. kAccepted is stored
    // last, when the slot is filled in and its ping timer is running; the peer's first ping or
    // data packet completes it.
    SendPing(c, now);
    if (!c.timerLink.armed)
        m_Timer.AddPingTimer(c.timerLink, c.config->Profile.MinUpdateTimeout, now);
    c.SetState(kAccepted);
}

void Host::HandleDisconnect(NetConnection& c, ZuveMemoryBuffer* buffer)
{
    Disconnect disconnect;
    if (!ReadDisconnect(buffer->data, buffer->length, disconnect) || IsClosingOrFree(c.GetState()))
        return;
    const char* line = nullptr;
    const NetworkError error =
        DisconnectReasonError(disconnect.reason, static_cast<NetworkError>(c.error->load()), &line);
    if (line != nullptr)
        printf_console("%s", line);
    c.SetError(error);
    CloseConnection(c);
}

void Host::HandlePing(NetConnection& c, ZuveMemoryBuffer* buffer)
{
    PingPacket ping;
    // receiverSession is our own session as the peer learned it. A mismatch means the ping does
    // not belong to the slot's present connection.
    if (!ReadPing(buffer->data, buffer->length, ping) || ping.receiverSession != c.session)
        return;
    const uint32_t state = c.GetState();
    if (IsClosingOrFree(state))
        return;
    const uint32_t now = GetCurrentTimeStamp();
    const ZUVEConnectionProfile& profile = c.config->Profile;
    // For the requester this ping answers the connect request; for the accepting side it shows
    // that the answer arrived. The old timer is detached because the same link is armed again as a
    // ping timer.
    if (state == kConnecting || state == kAccepted)
    {
        TimerList::Detach(c.timerLink);
        if (c.peerConnectionId == 0)
        {
            c.peerConnectionId = ping.senderConnectionId;
            c.peerSession = ping.session;
        }
        SendPing(c, now);
        m_Timer.AddPingTimer(c.timerLink, profile.ReducedPingTimeout, now);
        CompleteConnection(c, ping.packetId);
    }
    ConnectionStats& s = c.stats;
    s.peerClock = ping.sentTime;
    s.peerClockArrival = c.lastReceiveTime;
    // echoTime is our own send time, returned by the peer; 0 means it has heard no ping from us
    // yet. Sent at 1000, held for 30 and back at 1110 gives 110 - 30 = 80. A hold time longer than
    // the elapsed time counts as 0.
    if (ping.echoTime != 0)
    {
        const uint32_t elapsed = s.peerClockArrival - ping.echoTime;
        const uint32_t sample = elapsed > ping.holdTime ? elapsed - ping.holdTime : 0;
        s.rtt = static_cast<uint32_t>(static_cast<double>(0.875f * static_cast<float>(s.rtt)) +
                                      static_cast<double>(0.125f * static_cast<float>(sample)));
        // The smallest sample has the least queueing in it and gives the best clock estimate. Half
        // of it is taken as the way here, so adding clockOffset to a peer time gives local time,
        // modulo 2^32.
        if (sample <= s.smallestRtt)
        {
            s.clockOffset = s.peerClockArrival - sample / 2 - ping.sentTime;
            s.smallestRtt = sample;
        }
    }
    s.peerOverflowDropRate = ping.overflowDropRate;
    s.peerNetworkDropRate = ping.networkDropRate;
    // The rates describe what the peer lost of our traffic, so they set our send interval.
    // Repeated slowdowns can push it past DisconnectTimeout, and the connection is then closed as
    // timed out.
    s.sendInterval = NextSendInterval(s.sendInterval, s.peerOverflowDropRate, s.peerNetworkDropRate, profile);
    if (s.sendInterval > profile.DisconnectTimeout)
    {
        c.SetError(kNetworkTimedOut);
        CloseConnection(c);
    }
}

// The relay prefix joins the header size so that packets leave room for it in front. The replay
// filter starts before the new state is announced, and queued messages wait until the state
// reaches kEstablished.
void Host::CompleteConnection(NetConnection& c, uint16_t packetId, bool packetChecked)
{
    if (c.relayPrefixSize != 0)
        c.packetHeaderSize = static_cast<uint16_t>(DataHeaderSize(c.config->Profile.AckType) + c.relayPrefixSize);
    c.replay.Start(packetId, packetChecked);
    c.SetState(kConnectedPending);
    QueueNotification(c);
}

void Host::ReleaseSentEvent(UserMessageEvent* event)
{
    if (event == nullptr)
        return;
    m_Setup.buses->sentMessages.ConsumerRelease(event->buffer);
    m_Setup.sentEvents->ConsumerRelease(event);
}

void Host::ReleaseReceivedEvent(UserMessageEvent* event)
{
    if (event == nullptr)
        return;
    m_Setup.buses->received.ProducerRelease(event->buffer);
    m_Setup.receivedEvents->ProducerRelease(event);
}

void Host::EmptySendQueue(NetConnection& c)
{
    while (UserMessageEvent* event = c.sendQueue->ConsumerPopFront())
        ReleaseSentEvent(event);
}

// Gives back what the slot holds, then resets it, stores kClosed and queues the notification. An
// error to report has to be set beforehand, and callers must not go on using the connection. The
// reset comes before the state, so whoever sees kClosed finds a cleared slot.
void Host::CloseConnection(NetConnection& c)
{
    m_Setup.buses->sentPackets.ProducerRelease(c.packet);
    c.packet = nullptr;
    ReleaseSentEvent(c.pendingEvent);
    c.pendingEvent = nullptr;
    TimerList::Detach(c.timerLink);
    AckWindowArray& w = c.window;
    for (uint32_t i = 0; i < w.count; ++i)
    {
        const uint8_t index = w.IndexBehindNewest(i);
        UserMessageEvent* event = w.messages[index];
        TimerList::Detach(event->timerLink);
        ReleaseSentEvent(event);
        w.messages[index] = nullptr;
        w.acknowledged[index] = false;
    }
    w.count = 0;
    for (uint32_t i = 0; i < c.config->ChannelCount; ++i)
    {
        NetChannel& channel = c.channels[i];
        // An exchange, because the main thread may put a new state there at the same time.
        // receivedState is left alone: its notification is already queued for the main thread.
        if (channel.outgoingState != nullptr)
            ReleaseSentEvent(ZuveAtomicExchangePointer(*channel.outgoingState, static_cast<UserMessageEvent*>(nullptr)));
        if (channel.ring)
            for (UserMessageEvent*& event : channel.ring->events)
            {
                ReleaseReceivedEvent(event);
                event = nullptr;
            }
    }
    EmptySendQueue(c);
    ResetConnection(c);
    c.SetState(kClosed);
    QueueNotification(c);
}

// ---- timers and sending ----

void Host::UpdateSend()
{
    // Timers come first so that resends enter the open packet ahead of new messages and share a
    // datagram with them.
    const uint32_t now = GetCurrentTimeStamp();
    HandleTimers(now);
    RelayHostStep(now);
    SendPass();
}

// ---- relay ----

void Host::RelayHostStep(uint32_t now)
{
    RelayNetworkHost* relay = m_Setup.relay;
    if (relay == nullptr || !IsOpen())
        return;
    const ZUVEConnectionProfile& profile = m_Topology.DefaultConfig.Profile;
    const sockaddr* to = reinterpret_cast<const sockaddr*>(&relay->address);
    switch (relay->state.load(std::memory_order_acquire))
    {
        case kRelayRegistering:
            if (now - relay->lastSendTime > profile.RelayRegisterInterval)
            {
                // Counted down before sending, so a count of 3 allows two registrations; the third
                // due time gives up and drops the relay.
                if (--relay->registrationsLeft == 0)
                {
                    relay->state.store(kRelayDropped, std::memory_order_seq_cst);
                    return;
                }
                relay->lastSendTime = now;
                RelayRegistration registration;
                registration.networkId = relay->networkId;
                registration.sourceId = relay->sourceId;
                registration.nodeId = relay->nodeId;
                registration.connectionId = 0;
                m_Scratch.clear();
                WriteRelayRegistration(m_Scratch, registration);
                m_Socket->Send(m_Scratch.data(), m_Scratch.size(), to, relay->addressLength);
            }
            return;
        case kRelayRegistered:
        case kRelayRegisteredTold:
            if (now - relay->lastSendTime > profile.RelayKeepAliveInterval)
            {
                relay->lastSendTime = now;
                m_Scratch.clear();
                WriteRelayNodePacket(m_Scratch, kRelayKeepAlive, relay->assignedNodeId);
                m_Socket->Send(m_Scratch.data(), m_Scratch.size(), to, relay->addressLength);
            }
            return;
        case kRelayLeaveRequested:
            if (relay->assignedNodeId != 0)
            {
                m_Scratch.clear();
                WriteRelayNodePacket(m_Scratch, kRelayLeave, relay->assignedNodeId);
                m_Socket->Send(m_Scratch.data(), m_Scratch.size(), to, relay->addressLength);
            }
            relay->state.store(kRelayDropped, std::memory_order_seq_cst);
            return;
        default:
            return;
    }
}

void Host::AcceptRelayAnswer(ZuveMemoryBuffer* buffer)
{
    RelayAnswer answer;
    if (!ReadRelayAnswer(buffer->data, buffer->length, answer))
        return;
    // Connection id 0 marks the answer to the host's own registration. It counts only while that
    // registration is open, so a repeated answer changes nothing.
    if (answer.connectionId == 0)
    {
        RelayNetworkHost* relay = m_Setup.relay;
        if (relay == nullptr || relay->state.load(std::memory_order_acquire) != kRelayRegistering ||
            !FromRelayServer(buffer))
            return;
        if (answer.result != 0)
        {
            printf_console("Error: host connection request failed with error code {%d}\n", answer.result);
            relay->state.store(kRelayDropped, std::memory_order_seq_cst);
        }
        else if (answer.firstId != answer.secondId)
        {
            printf_console("Error: host connection request failed host nodeid assignment\n");
            relay->state.store(kRelayDropped, std::memory_order_seq_cst);
        }
        else
        {
            relay->assignedNodeId = answer.firstId;
            relay->state.store(kRelayRegistered, std::memory_order_seq_cst);
        }
        return;
    }
    if (answer.connectionId >= m_SlotCount)
    {
        printf_console("Log: malformed connection packet from relay come in, connection id is not in the allowed range\n");
        return;
    }
    NetConnection& c = m_Setup.net[answer.connectionId];
    if (IsClosingOrFree(c.GetState()))
        return;
    // Only the relay a connection goes through speaks for it; anyone else could close it.
    if (c.relay.state == kRelayConnectionNone ||
        !IsSameEndpoint(reinterpret_cast<const sockaddr*>(&buffer->address), buffer->addressLength,
                        reinterpret_cast<const sockaddr*>(&c.peerAddress), c.peerAddressLength))
        return;
    if (answer.result != 0)
    {
        printf_console("Error: relay connection request for connection {%d} failed with error code {%d}\n",
                       c.connectionId, answer.result);
        CloseConnection(c);
        return;
    }
    switch (c.relay.state)
    {
        case kRelayConnectionRegistered:
            return;
        case kRelayConnectionRegistering:
            // firstId becomes our slot unless one is already known. The connecting timer armed by
            // the registration still runs; when it fires, SendConnectRequest sends the real
            // request with the prefix in front.
            c.relay.peerSlotId = answer.secondId;
            if (c.relay.ownSlotId == 0)
                c.relay.ownSlotId = answer.firstId;
            c.relay.state = kRelayConnectionRegistered;
            c.relayPrefixSize = kRelayPrefixLength;
            return;
        default:
            printf_console("Error: receive relay packet for connection {%d} which in the wrong state {%d}\n",
                           c.connectionId, c.relay.state);
            return;
    }
}

bool Host::FromRelayServer(const ZuveMemoryBuffer* buffer) const
{
    const RelayNetworkHost* relay = m_Setup.relay;
    return relay != nullptr &&
           IsSameEndpoint(reinterpret_cast<const sockaddr*>(&buffer->address), buffer->addressLength,
                          reinterpret_cast<const sockaddr*>(&relay->address), relay->addressLength);
}

void Host::AcceptRelayNotice(ZuveMemoryBuffer* buffer)
{
    RelayNetworkHost* relay = m_Setup.relay;
    uint64_t networkId = 0;
    if (relay == nullptr || !ReadRelayNotice(buffer->data, buffer->length, networkId))
        return;
    const uint32_t state = relay->state.load(std::memory_order_acquire);
    if (state != kRelayRegistered && state != kRelayRegisteredTold)
        printf_console("Log: host has been already disconnected\n");
    else if (networkId != relay->networkId)
        printf_console("Log: disconnection packet for network {%llX} doesn't match host network {%llX}\n",
                       static_cast<unsigned long long>(networkId), static_cast<unsigned long long>(relay->networkId));
    else
        relay->state.store(kRelayDropped, std::memory_order_seq_cst);
}

// The count drops before the test, so a MaxConnectionAttempt of 10 gives nine registrations and
// the tenth call times out. The connecting timer leads back here through SendConnectRequest while
// the relay state is registering.
void Host::SendRelayRegistration(NetConnection& c, uint32_t now)
{
    const ZUVEConnectionProfile& profile = c.config->Profile;
    if (c.relay.attemptsLeft > 0)
        --c.relay.attemptsLeft;
    if (c.relay.attemptsLeft == 0)
    {
        printf_console("Log: cannot connect to relay server after %d attempt to address {%s}\n",
                       profile.MaxConnectionAttempt,
                       ConvertAddressToString(reinterpret_cast<const sockaddr*>(&c.peerAddress), c.peerAddressLength)
                           .c_str());
        c.SetError(kNetworkTimedOut);
        CloseConnection(c);
        return;
    }
    RelayRegistration registration;
    registration.networkId = c.relay.networkId;
    registration.sourceId = c.relay.sourceId;
    registration.nodeId = c.relay.nodeId;
    registration.connectionId = c.connectionId;
    m_Scratch.clear();
    WriteRelayRegistration(m_Scratch, registration);
    m_Socket->Send(m_Scratch.data(), m_Scratch.size(), reinterpret_cast<const sockaddr*>(&c.peerAddress),
                   c.peerAddressLength);
    m_Timer.AddConnectingTimer(c.timerLink, profile.RelayRegisterInterval, now);
}

void Host::HandleTimers(uint32_t now)
{
    // MoveTimingWheel returns the due slots one by one until none is left. Popping takes a timer
    // off its list, so a timer that is to go on must be armed again in its branch.
    while (Slot* slot = m_Timer.MoveTimingWheel(now))
    {
        while (TimerLink* link = slot->connecting.PopFront())
        {
            NetConnection& c = *NetConnection::FromTimerLink(link);
            if (c.GetState() == kConnecting)
                SendConnectRequest(c, now);
        }
        while (TimerLink* link = slot->ping.PopFront())
        {
            NetConnection& c = *NetConnection::FromTimerLink(link);
            const uint32_t state = c.GetState();
            if (!IsConnectingOrConnected(state) || IsClosingOrFree(state))
                continue;
            const ZUVEConnectionProfile& profile = c.config->Profile;
            // With a timeout of 2000, a peer last heard at 5000 is dropped after 7000; an average
            // round trip above the timeout ends the connection too.
            if (ZuveGtrThen32(now, c.lastReceiveTime + profile.DisconnectTimeout) || c.stats.rtt > profile.DisconnectTimeout)
            {
                printf_console("Log: connection {%d} has been disconnected by timeout; address {%s}\n", c.connectionId,
                               ConvertAddressToString(reinterpret_cast<const sockaddr*>(&c.peerAddress),
                                                      c.peerAddressLength)
                                   .c_str());
                c.SetError(kNetworkTimedOut);
                CloseConnection(c);
                continue;
            }
            SendPing(c, now);
            // Accepted slots and the first 32 timed pings of a connected one use the shorter
            // ReducedPingTimeout, which fills the round-trip average sooner; then PingTimeout
            // applies.
            uint32_t next = profile.PingTimeout;
            if (state == kAccepted)
                next = profile.ReducedPingTimeout;
            else if (c.stats.reducedPingCountdown != 0)
            {
                --c.stats.reducedPingCountdown;
                next = profile.ReducedPingTimeout;
            }
            m_Timer.AddPingTimer(c.timerLink, next, now);
        }
        while (TimerLink* link = slot->resend.PopFront())
        {
            UserMessageEvent* event = UserMessageEvent::FromTimerLink(link);
            NetConnection& c = m_Setup.net[event->connectionId];
            // The event is not released here: it still sits in the window, and CloseConnection
            // frees it from there.
            if (IsClosingOrFree(c.GetState()))
                continue;
            AppendResend(c, event, now);
        }
    }
}

uint32_t Host::ResendTimeout(const NetConnection& c, uint8_t channel) const
{
    const ZUVEConnectionProfile& profile = c.config->Profile;
    if (c.channels[channel].qos.flags & kQosAllCost)
        return profile.AllCostTimeout;
    // With a round trip of 100, an AckDelay of 33 and a send interval of 10 this is 114 + 49.5 +
    // 20, cut to 183. ResendTimeout caps it.
    const double adaptive = c.stats.rtt * 1.14 + profile.AckDelay * 1.5 + 2.0 * c.stats.sendInterval;
    return std::min<uint32_t>(profile.ResendTimeout, static_cast<uint32_t>(adaptive));
}

namespace
{
// Appends one message at the packet's end; the caller has checked that it fits. The id and
// sequence come from the event, so a resend repeats them and the receiver can tell a duplicate.
void WriteMessage(ZuveMemoryBuffer* packet, const NetChannel& channel, const UserMessageEvent* event)
{
    uint8_t* out = packet->data + packet->length;
    const uint8_t flags = channel.qos.flags;
    const uint16_t total = static_cast<uint16_t>(channel.qos.headerSize + event->length);
    WriteMessageHeader(out, channel.channelId, total, event->combined != 0);
    size_t offset = 3;
    if (flags & kQosReliable)
    {
        PutBE16(out + 3, event->reliableId);
        offset = 5;
    }
    if (flags & kQosFragmented)
    {
        out[offset] = event->fragmentGroup;
        out[offset + 1] = event->fragmentIndex;
        out[offset + 2] = event->fragmentCount;
    }
    else if (flags & (kQosSequenced | kQosStateUpdate))
    {
        out[offset] = event->sequence;
    }
    std::memcpy(out + channel.qos.headerSize, event->message, event->length);
    packet->length = static_cast<uint16_t>(packet->length + total);
}
} // namespace

// Puts the resend into the open packet, which SendStep sends when the slot's send time comes. If
// no space is left, the timer tries again after MinUpdateTimeout.
void Host::AppendResend(NetConnection& c, UserMessageEvent* event, uint32_t now)
{
    const NetChannel& channel = c.channels[event->channelId];
    const uint32_t packetSize = c.config->Profile.PacketSize;
    if (c.packet == nullptr)
    {
        c.packet = m_Setup.buses->sentPackets.ProducerForceAcquire(packetSize);
        c.packet->length = c.packetHeaderSize;
    }
    if (c.packet->length + channel.qos.headerSize + event->length > packetSize)
    {
        m_Timer.AddRTOTimer(event->timerLink, c.config->Profile.MinUpdateTimeout);
        return;
    }
    WriteMessage(c.packet, channel, event);
    m_Timer.AddRTOTimer(event->timerLink, ResendTimeout(c, event->channelId));
    (void)now;
}

void Host::SendPass()
{
    if (m_SlotCount < 2)
        return;
    const uint16_t start = m_SendCursor;
    // The cursor moves on each pass, so no slot keeps the first turn. With 4 slots and a cursor of
    // 2 the order is 3, 0, 1, 2, with 0 skipped.
    for (uint16_t k = 1; k <= m_SlotCount; ++k)
    {
        const uint16_t i = static_cast<uint16_t>((start + k) % m_SlotCount);
        if (i == 0)
            continue;
        NetConnection& c = m_Setup.net[i];
        switch (c.GetState())
        {
            case kEstablished:
                SendStep(c, GetCurrentTimeStamp());
                break;
            case kConnecting:
                // The first request goes out from here; it arms the timer, and HandleTimers sends
                // the repeats. Messages queued before it are dropped.
                if (!c.timerLink.armed)
                {
                    EmptySendQueue(c);
                    SendConnectRequest(c, GetCurrentTimeStamp());
                }
                break;
            case kDisconnectRequested:
                // Sent before the close, which clears the peer's address and id and the session
                // that the packet carries.
                SendDisconnect(c);
                CloseConnection(c);
                break;
            default:
                break;
        }
    }
    m_SendCursor = static_cast<uint16_t>((start + 1) % m_SlotCount);
}

// Answering true spends one of the acknowledgement-only sends and restarts the delay, so callers
// ask this last, when no message would make the packet go anyway.
bool Host::AckOnlyDue(NetConnection& c, uint32_t now)
{
    if (c.ackOnlyCountdown == 0 || now - c.lastAckTime <= c.config->Profile.AckDelay)
        return false;
    --c.ackOnlyCountdown;
    c.lastAckTime = now;
    return true;
}

void Host::SendStep(NetConnection& c, uint32_t now)
{
    if (ZuveGtrThen32(c.stats.nextSendTime, now))
        return;
    // Counts from the planned time, not from now, so a late pass is made up for: with interval 10,
    // planned 100 and now 135, four calls send before the plan reaches 140.
    c.stats.nextSendTime += c.stats.sendInterval;
    if (c.packet == nullptr)
    {
        c.packet = m_Setup.buses->sentPackets.ProducerForceAcquire(c.config->Profile.PacketSize);
        c.packet->length = c.packetHeaderSize;
    }
    for (;;)
    {
        // The parked event goes first: it was taken from the queue before what is still there, and
        // order within a channel depends on it.
        UserMessageEvent* event = c.pendingEvent;
        c.pendingEvent = nullptr;
        if (event == nullptr)
            event = c.sendQueue->ConsumerPopFront();
        if (event == nullptr)
            break;
        bool heldBack = false;
        if (AddToPacket(c, event, now, heldBack))
            continue;
        c.pendingEvent = event;
        // A header-only packet for a held-back event would be charged to the regulator too: at
        // a low rate its tokens would then never reach the message's length.
        if (!heldBack || c.packet->length > c.packetHeaderSize || AckOnlyDue(c, now))
            SendPacket(c);
        return;
    }
    if (c.packet->length > c.packetHeaderSize || AckOnlyDue(c, now))
        SendPacket(c);
}

// True means the event was used up and the reference is null; false leaves it to the caller,
// perhaps exchanged for newer content. heldBack tells the refusals apart: set for the rate or a
// full window, clear when the packet has no room.
bool Host::AddToPacket(NetConnection& c, UserMessageEvent*& event, uint32_t now, bool& heldBack)
{
    NetChannel& channel = c.channels[event->channelId];
    const uint8_t flags = channel.qos.flags;
    if (flags & kQosStateUpdate)
    {
        // A state update goes out with the newest content. An event without a buffer whose slot is
        // empty was overtaken by an earlier send. One that was held back with its content still
        // has its buffer and is sent unless something newer replaces it.
        UserMessageEvent* newest = ZuveAtomicExchangePointer(*channel.outgoingState, static_cast<UserMessageEvent*>(nullptr));
        if (newest != nullptr)
        {
            ReleaseSentEvent(event);
            event = newest;
        }
        else if (event->buffer == nullptr)
        {
            ReleaseSentEvent(event); // its content has gone out already
            event = nullptr;
            return true;
        }
    }
    // A full window must wait: the next head would overwrite the oldest message, which is not yet
    // acknowledged.
    if (!c.regulator.CanSend(now, event->length) || ((flags & kQosReliable) && c.window.count >= c.window.capacity))
    {
        heldBack = true;
        return false;
    }
    const uint32_t packetSize = c.config->Profile.PacketSize;
    const uint32_t room = packetSize - c.packet->length;
    if (channel.qos.headerSize + event->length > room)
        return false;
    // The 5 is the message header plus the reliable id, so a limit of 100 admits up to 95 bytes.
    // The test is for equality, so channels with further flags, such as sequenced or fragmented
    // ones, are not combined.
    if (flags == kQosReliable && event->length + 5u <= c.config->Profile.MaxCombinedReliableMessageSize &&
        !event->combined)
        Combine(c, event, room);
    // Numbers are given once the message is sure to enter the packet. Given earlier, a refused
    // message would take another number at its next try and leave a gap.
    if (flags & (kQosSequenced | kQosStateUpdate))
        event->sequence = ++channel.outgoingSequence;
    if (flags & kQosReliable)
        event->reliableId = ++c.newestReliableSent;
    WriteMessage(c.packet, channel, event);
    if (flags & kQosReliable)
    {
        AckWindowArray& w = c.window;
        w.head = static_cast<uint8_t>((w.head + 1) % w.capacity);
        w.messages[w.head] = event;
        w.acknowledged[w.head] = false;
        ++w.count;
        // The packet's header carries our acknowledgements, so a packet for them alone is put off.
        c.lastAckTime = now;
        m_Timer.AddRTOTimer(event->timerLink, ResendTimeout(c, event->channelId));
    }
    else
    {
        ReleaseSentEvent(event);
    }
    event = nullptr;
    return true;
}

// Joins neighbours from the queue into one reliable message with one id, each item led by its
// length. With one-byte prefixes, 20 and 30 bytes become a body of 21 + 31 = 52, sent as 57 with
// the 5 header bytes.
void Host::Combine(NetConnection& c, UserMessageEvent* first, uint32_t room)
{
    // A buffer shared with other connections (a group send) is never rewritten.
    if (first->buffer == nullptr || first->buffer->refCount.load(std::memory_order_acquire) != 1)
        return;
    UserMessageEvent* next = c.sendQueue->ConsumerPopFront();
    if (next == nullptr)
        return;
    const ZUVEConnectionProfile& profile = c.config->Profile;
    // Derived from the configuration and not written into the message, so the peer needs the same
    // MaxCombinedReliableMessageSize to read the items.
    const uint32_t prefix = profile.MaxCombinedReliableMessageSize < 256 ? 1 : 2;
    // An item longer than its prefix can state would be cut short on the wire: it goes alone.
    const uint32_t longestItem = prefix == 1 ? 0xFFu : 0xFFFFu;
    if (next->channelId != first->channelId || next->length > longestItem ||
        room < first->length + 5u + 2 * prefix + next->length + 5u)
    {
        // SendStep took pendingEvent out before this call, so the place is free and the event goes
        // next, in order.
        c.pendingEvent = next;
        return;
    }
    auto putPrefix = [prefix](uint8_t* at, uint16_t length) {
        if (prefix == 1)
            at[0] = static_cast<uint8_t>(length);
        else
            PutBE16(at, length);
    };
    std::memmove(first->message + prefix, first->message, first->length);
    putPrefix(first->message, first->length);
    first->length = static_cast<uint16_t>(first->length + prefix);
    uint32_t left = room - (first->length + 5u);
    uint32_t appended = 0;
    while (next != nullptr && next->channelId == first->channelId && next->length <= longestItem &&
           next->length + prefix <= left && appended < profile.MaxCombinedReliableMessageCount)
    {
        uint8_t* at = first->message + first->length;
        putPrefix(at, next->length);
        std::memcpy(at + prefix, next->message, next->length);
        first->length = static_cast<uint16_t>(first->length + prefix + next->length);
        left -= prefix + next->length;
        ++appended;
        ReleaseSentEvent(next);
        next = c.sendQueue->ConsumerPopFront();
    }
    first->combined = 1;
    c.pendingEvent = next;
}

// The header is filled in last, over the space left at the front, so that it carries the newest
// acknowledgements.
void Host::SendPacket(NetConnection& c)
{
    ZuveMemoryBuffer* packet = c.packet;
    c.packet = nullptr;
    c.regulator.AddPacketOverhead(c.packetHeaderSize);
    uint8_t* p = packet->data;
    if (c.relayPrefixSize != 0)
    {
        PutBE16(p, c.relay.peerSlotId);
        PutBE16(p + 2, c.relay.ownSlotId);
        p += c.relayPrefixSize;
    }
    // Connection id, packet id, session and acknowledged id take 2 bytes each, with the bits from
    // offset 8: 12 bytes with short acknowledgements, 16 with long ones. AcceptData reads the
    // session little-endian as well, unlike the ids.
    PutBE16(p, c.peerConnectionId);
    PutBE16(p + 2, ++c.packetId);
    PutLE16(p + 4, c.session);
    const uint32_t ackType = c.config->Profile.AckType;
    if (ackType != 0)
        PutBE16(p + 6, c.newestReliableReceived);
    if (ackType == 1)
        PutBE32(p + 8, static_cast<uint32_t>(c.receivedBits));
    else if (ackType == 2)
        PutLE64(p + 8, c.receivedBits);
    ++c.stats.packetsSentSincePing;
    // A failed send is logged and the packet given up; its reliable messages are still in the
    // window and come again by timer.
    if (packet->length >= 7 && IsOpen() &&
        !m_Socket->Send(packet->data, packet->length, reinterpret_cast<const sockaddr*>(&c.peerAddress),
                        c.peerAddressLength))
        printf_console("Error: sent failed\n");
    m_Setup.buses->sentPackets.ProducerRelease(packet);
}

// While the relay registration is open, this sends that instead; the request follows in a later
// call, with its own count of attempts.
void Host::SendConnectRequest(NetConnection& c, uint32_t now)
{
    if (c.relay.state == kRelayConnectionRegistering)
    {
        SendRelayRegistration(c, now);
        return;
    }
    const ZUVEConnectionProfile& profile = c.config->Profile;
    if (c.attemptsLeft > 0)
        --c.attemptsLeft;
    if (c.attemptsLeft == 0)
    {
        printf_console("Log: cannot connect after %d attempt address {%s}\n", profile.MaxConnectionAttempt,
                       ConvertAddressToString(reinterpret_cast<const sockaddr*>(&c.peerAddress), c.peerAddressLength)
                           .c_str());
        c.SetError(kNetworkTimedOut);
        CloseConnection(c);
        return;
    }
    ConnectRequest request;
    request.packetId = ++c.packetId;
    request.session = c.session;
    request.senderConnectionId = c.connectionId;
    request.receiverConnectionId = c.peerConnectionId;
    request.configChecksum = c.config->ConfigChecksum;
    if (c.relay.state == kRelayConnectionRegistered)
    {
        request.throughRelay = true;
        request.relayPeerSlotId = c.relay.peerSlotId;
        request.relayOwnSlotId = c.relay.ownSlotId;
        request.networkId = c.relay.networkId;
    }
    m_Scratch.clear();
    WriteConnectRequest(m_Scratch, request);
    SendSystem(&c, reinterpret_cast<const sockaddr*>(&c.peerAddress), c.peerAddressLength);
    m_Timer.AddConnectingTimer(c.timerLink, profile.ConnectTimeout, now);
}

// Works out whole percentages for the next ping: 50 of 200 bytes dropped gives 25. Without bytes
// since the last ping the overflow rate is 0 and the network rate keeps its old value.
void Host::UpdateDropRates(NetConnection& c)
{
    ConnectionStats& s = c.stats;
    if (s.bytesReceived == 0)
    {
        s.overflowDropRate = 0;
        return;
    }
    s.overflowDropRate = static_cast<uint8_t>(static_cast<float>(s.bytesDropped) / static_cast<float>(s.bytesReceived) * 100.0f);
    s.bytesReceived = s.bytesDropped = 0;
    // Loss waits for more than 100 expected packets, since one lost of four would already read as
    // 25.
    if (s.packetsExpected > 100)
    {
        s.networkDropRate = static_cast<uint8_t>(static_cast<float>(s.packetsLost) / static_cast<float>(s.packetsExpected) * 100.0f);
        s.packetsExpected = s.packetsLost = 0;
    }
}

// The ping returns the peer's last send time with how long it was held here, from which the peer's
// HandlePing gets its round trip. The drop rates are worked out first because they go into the
// packet.
void Host::SendPing(NetConnection& c, uint32_t now)
{
    UpdateDropRates(c);
    ConnectionStats& s = c.stats;
    PingPacket ping;
    ping.packetId = ++c.packetId;
    ping.session = c.session;
    ping.senderConnectionId = c.connectionId;
    ping.receiverConnectionId = c.peerConnectionId;
    ping.sentTime = now;
    ping.echoTime = s.peerClock;
    ping.holdTime = now - s.peerClockArrival;
    ping.overflowDropRate = s.overflowDropRate;
    ping.networkDropRate = s.networkDropRate;
    ping.receiverSession = c.peerSession;
    s.packetsReceivedLatched = s.packetsReceivedSincePing;
    s.packetsReceivedSincePing = 0;
    s.packetsSentLatched = s.packetsSentSincePing;
    s.packetsSentSincePing = 0;
    m_Scratch.clear();
    WritePing(m_Scratch, ping);
    SendSystem(&c, reinterpret_cast<const sockaddr*>(&c.peerAddress), c.peerAddressLength);
}

// Sent once, with no answer expected; if it is lost, the peer closes after its own
// DisconnectTimeout.
void Host::SendDisconnect(NetConnection& c)
{
    Disconnect disconnect;
    disconnect.session = c.session;
    disconnect.senderConnectionId = c.connectionId;
    disconnect.receiverConnectionId = c.peerConnectionId;
    disconnect.reason = kDisconnectOrdinary;
    m_Scratch.clear();
    WriteDisconnect(m_Scratch, disconnect);
    SendSystem(&c, reinterpret_cast<const sockaddr*>(&c.peerAddress), c.peerAddressLength);
}
} // namespace ZUVE

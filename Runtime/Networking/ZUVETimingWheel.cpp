/*
 * Keeps timeouts in a ring of slots, each one tick wide, so arming and cancelling a timer take
 * constant time. An Add method turns a delay into a number of ticks and links the caller's node
 * into one of the target slot's lists; MoveTimingWheel later hands out the slots in order as time
 * passes. The links are embedded in the caller's objects, so nothing is allocated for each timer.
 */
#include "Runtime/Networking/ZUVETimingWheel.h"

#include <cstdio>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Networking/ZUVEReplay.h"

namespace ZUVE
{
void TimerList::PushBack(TimerLink* link)
{
    link->prev = m_Tail;
    link->next = nullptr;
    if (m_Tail != nullptr)
        m_Tail->next = link;
    else
        m_Head = link;
    m_Tail = link;
    link->armed = true;
    link->list = this;
}

// An unarmed link is ignored, so cancelling twice is harmless. An armed one must be removed
// through the list that holds it, since the head or tail changed here is this list's own.
void TimerList::Remove(TimerLink* link)
{
    if (!link->armed)
        return;
    if (link->prev != nullptr)
        link->prev->next = link->next;
    else
        m_Head = link->next;
    if (link->next != nullptr)
        link->next->prev = link->prev;
    else
        m_Tail = link->prev;
    link->prev = link->next = nullptr;
    link->armed = false;
    link->list = nullptr;
}

TimerLink* TimerList::PopFront()
{
    TimerLink* first = m_Head;
    if (first != nullptr)
        Remove(first);
    return first;
}

// The extra slot lets the longest timeout fit without wrapping onto the current slot: 100 ms at a
// tick of 10 makes 11 slots.
Timer::Timer(uint32_t maxTimeout, uint32_t tick, uint32_t now)
    : m_Slots(maxTimeout / (tick == 0 ? 1 : tick) + 1), m_Tick(tick == 0 ? 1 : tick), m_NextTickTime(now)
{
}

Slot& Timer::SlotFor(uint32_t ms, const char* tooBigFormat)
{
    uint32_t ticks = ms / m_Tick;
    // The current slot is the next to be handed out, so even a delay below one tick goes one slot
    // further.
    if (ticks == 0)
        ticks = 1;
    const uint32_t count = SlotCount();
    // With 11 slots, a tick of 10 and current slot 9, 35 ms is 3 ticks and lands in slot 1. A
    // delay too long for the ring is logged and put in the farthest slot, so it comes up earlier
    // than asked.
    if (ticks < count)
        return m_Slots[(m_Current + ticks) % count];
    char text[128];
    std::snprintf(text, sizeof(text), tooBigFormat, ms);
    ErrorString(text);
    return m_Slots[(m_Current + count - 1) % count];
}

namespace
{
// A link has one pair of neighbours and can sit in one list at a time; linking it again would
// break the list it is in.
bool AlreadyArmed(const TimerLink& link, const char* format)
{
    if (!link.armed)
        return false;
    char text[128];
    std::snprintf(text, sizeof(text), format, link.id);
    ErrorString(text);
    return true;
}
} // namespace

bool Timer::AddPingTimer(TimerLink& connection, uint32_t ms, uint32_t now)
{
    if (AlreadyArmed(connection, "AddPing: Connection {%d} has already in the list"))
        return false;
    SlotFor(ms, "Requested timeout for ping is to big: {%d}").ping.PushBack(&connection);
    connection.expiry = now + ms;
    return true;
}

bool Timer::AddConnectingTimer(TimerLink& connection, uint32_t ms, uint32_t now)
{
    if (AlreadyArmed(connection, "AddConnection: Connection {%d} has already in the list"))
        return false;
    SlotFor(ms, "Requested timeout for connecting request is to big: {%d}").connecting.PushBack(&connection);
    connection.expiry = now + ms;
    return true;
}

bool Timer::AddRTOTimer(TimerLink& event, uint32_t ms)
{
    if (event.armed)
    {
        ErrorString("Event has already in the list");
        return false;
    }
    SlotFor(ms, "Requested timeout for RTO timer is too big: {%d}").resend.PushBack(&event);
    return true;
}

// Hands out at most one slot per call, so a late caller repeats until null. With the next tick at
// 100, a tick of 10 and now 125, three calls return slots and the fourth returns null. Links left
// in a returned slot come up again a full turn later.
Slot* Timer::MoveTimingWheel(uint32_t now)
{
    if (!ZuveGtrThen32(now, m_NextTickTime))
        return nullptr;
    Slot* due = &m_Slots[m_Current];
    m_Current = (m_Current + 1) % SlotCount();
    m_NextTickTime += m_Tick;
    return due;
}
} // namespace ZUVE

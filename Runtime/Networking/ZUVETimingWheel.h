#pragma once

#include <cstdint>
#include <vector>

// The timers of one host: a wheel of slots one tick apart, each holding three intrusive lists
// (connect retries, pings, resends). Arming and moving the wheel run on the reactor thread.

namespace ZUVE
{
// Embedded in whatever a timer is armed for; an entry is in at most one list at a time.
struct TimerLink
{
    TimerLink* prev = nullptr;
    TimerLink* next = nullptr;
    bool armed = false;
    uint32_t expiry = 0; // now + t for ping and connect timers
    int id = 0;          // the connection id, for the log lines
    class TimerList* list = nullptr; // the list holding the entry while armed
};

class TimerList
{
public:
    bool Empty() const { return m_Head == nullptr; }
    void PushBack(TimerLink* link);
    void Remove(TimerLink* link);
    // Takes the first entry out of the list (null when empty).
    TimerLink* PopFront();
    // Takes an entry out of whatever list holds it; nothing when it is in none.
    static void Detach(TimerLink& link)
    {
        if (link.armed && link.list != nullptr)
            link.list->Remove(&link);
    }

private:
    TimerLink* m_Head = nullptr;
    TimerLink* m_Tail = nullptr;
};

struct Slot
{
    TimerList resend;
    TimerList ping;
    TimerList connecting;
};

class Timer
{
public:
    // tick = the smallest MinUpdateTimeout of the host's configurations (at least 1).
    Timer(uint32_t maxTimeout, uint32_t tick, uint32_t now);

    bool AddPingTimer(TimerLink& connection, uint32_t ms, uint32_t now);
    bool AddConnectingTimer(TimerLink& connection, uint32_t ms, uint32_t now);
    bool AddRTOTimer(TimerLink& event, uint32_t ms);
    // The due slot, advancing the wheel by one tick, or null when the next tick is not yet due.
    Slot* MoveTimingWheel(uint32_t now);
    // Takes an entry out of whatever list holds it.
    static void Cancel(TimerList& list, TimerLink& link) { list.Remove(&link); }

    uint32_t SlotCount() const { return static_cast<uint32_t>(m_Slots.size()); }
    uint32_t Tick() const { return m_Tick; }

private:
    Slot& SlotFor(uint32_t ms, const char* tooBigFormat);

    std::vector<Slot> m_Slots;
    uint32_t m_Tick;
    uint32_t m_Current = 0;
    uint32_t m_NextTickTime;
};
} // namespace ZUVE

#pragma once

#include <deque>

#include "Runtime/Containers/STLAllocator.h"
#include "Runtime/Input/InputEvent.h"

// The process-wide first-in, first-out queue of input events. The platform layer queues events
// as it turns touches and buttons into mouse input; the immediate-mode GUI dispatches and
// removes the ones it used; script code may pop the rest; the player loop empties the queue at
// the end of every frame, so no event survives into the next one.
//
// Events are stored by value (copies own their command names). Main thread only; no lock.
class GUIEventManager
{
public:
    typedef std::deque<InputEvent, stl_allocator<InputEvent, kMemInput>> Queue;

    // Appends a copy, except for types 11 (empty) and 16, which are never queued.
    void QueueEvent(const InputEvent& event);
    // False (out unchanged) when empty; otherwise moves the front event into `out`.
    bool PopEvent(InputEvent& out);
    void ClearEvents() { m_Events.clear(); }
    int GetEventCount() const { return (int)m_Events.size(); }

    // Callers stay within 0 .. count - 1. An index outside that range is reported as an error;
    // GetEventAtIndex then returns an empty (type 11) event and RemoveEventAtIndex does nothing.
    const InputEvent& GetEventAtIndex(int index) const;
    void RemoveEventAtIndex(int index);

    // The newest queued event of that display (searched from the back), or null.
    const InputEvent* GetLastEventForDisplay(int displayIndex) const;

private:
    bool IsValidIndex(int index) const { return index >= 0 && index < (int)m_Events.size(); }

    Queue m_Events;
};

// The global queue (created at static initialisation, destroyed at run-time clean-up; a call
// after clean-up creates it again).
GUIEventManager& GetGUIEventManager();

/*
 * Holds input events in arrival order: new ones join at the back and PopEvent takes the oldest,
 * while the index calls let a reader look at or remove one anywhere between. Callers of
 * GetGUIEventManager share a single queue, so a removal by one shifts the positions another sees.
 */
#include "Runtime/Input/GUIEventManager.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/RuntimeStatic.h"

namespace
{
RuntimeStatic<GUIEventManager> s_GUIEventManager(kMemInput, kDefaultMemoryAlignment, nullptr, "GUIEventManager",
                                                  kRuntimeStaticCreateAtOnce);

// What an out-of-range index reads: an empty event (main thread only, like the queue).
InputEvent& EmptyEvent()
{
    // One object serves every bad index; it is reset on each call.
    static InputEvent s_Empty;
    s_Empty.Init(0);
    return s_Empty;
}
}

GUIEventManager& GetGUIEventManager()
{
    return s_GUIEventManager.EnsureInitialized();
}

void GUIEventManager::QueueEvent(const InputEvent& event)
{
    if (event.type == InputEvent::kIgnore || event.type == InputEvent::kNeverQueued)
        return;
    m_Events.push_back(event);
}

bool GUIEventManager::PopEvent(InputEvent& out)
{
    if (m_Events.empty())
        return false;
    // Copied out first, because pop_front destroys the element.
    out = m_Events.front();
    m_Events.pop_front();
    return true;
}

const InputEvent& GUIEventManager::GetEventAtIndex(int index) const
{
    if (!IsValidIndex(index))
    {
        ErrorString("GUIEventManager::GetEventAtIndex: index out of range");
        return EmptyEvent();
    }
    return m_Events[(size_t)index];
}

void GUIEventManager::RemoveEventAtIndex(int index)
{
    if (!IsValidIndex(index))
    {
        ErrorString("GUIEventManager::RemoveEventAtIndex: index out of range");
        return;
    }
    // Later events move down: removing index 1 of A, B, C puts C at 1, so a forward loop must not
    // advance after a removal.
    m_Events.erase(m_Events.begin() + index);
}

const InputEvent* GUIEventManager::GetLastEventForDisplay(int displayIndex) const
{
    for (Queue::const_reverse_iterator it = m_Events.rbegin(); it != m_Events.rend(); ++it)
    {
        if (it->displayIndex == displayIndex)
            return &*it;
    }
    // The pointers returned above point into the queue and end with their event.
    return nullptr;
}

/*
 * Keeps listener lists as bare head pointers stored by the caller: adding, or removing one
 * listener, returns the head to store back, and a null head is an empty list. The lists built by
 * one manager share its pool, so entries must be freed through the manager that made them.
 */
#include "Runtime/BaseClasses/EventManager.h"

#include "Runtime/Misc/RuntimeStatic.h"

static RuntimeStatic<EventManager> s_EventManager(kMemPoolAlloc, kDefaultMemoryAlignment, "BaseObject", "EventManager");

EventManager& GetEventManager()
{
    return s_EventManager.EnsureInitialized();
}

EventManager::EventManager()
    : m_Pool(false, "EventManager", (int)sizeof(EventEntry), 4096, kMemPoolAlloc)
{
}

EventEntry* EventManager::AddEvent(EventCallback callback, void* userData, EventEntry* head)
{
    EventEntry* entry = static_cast<EventEntry*>(m_Pool.Allocate());
    // Without a block the old head is returned, so the existing list survives and the listener is
    // not added.
    if (entry == nullptr)
        return head;
    entry->userData = userData;
    entry->next = head;
    entry->callback = callback;
    return entry;
}

EventEntry* EventManager::RemoveEvent(EventEntry* head, EventCallback callback, void* userData)
{
    // link addresses the pointer that leads to the current entry, at first the local head, so the
    // front needs no special case: removing A from A, B makes head B.
    EventEntry** link = &head;
    while (*link != nullptr)
    {
        EventEntry* entry = *link;
        if (entry->callback == callback && entry->userData == userData)
        {
            *link = entry->next;
            m_Pool.Deallocate(entry);
            break;
        }
        link = &entry->next;
    }
    return head;
}

void EventManager::RemoveEvent(EventEntry* head)
{
    while (head != nullptr)
    {
        EventEntry* next = head->next;
        m_Pool.Deallocate(head);
        head = next;
    }
}

bool EventManager::HasEvent(const EventEntry* head, EventCallback callback, const void* userData) const
{
    for (const EventEntry* entry = head; entry != nullptr; entry = entry->next)
    {
        if (entry->callback == callback && entry->userData == userData)
            return true;
    }
    return false;
}

void EventManager::InvokeEvent(EventEntry* head, void* sender, int eventType)
{
    EventEntry* entry = head;
    while (entry != nullptr)
    {
        EventEntry* next = entry->next;
        entry->callback(entry->userData, sender, eventType);
        entry = next;
    }
}

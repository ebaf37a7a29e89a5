#pragma once

#include "Runtime/Misc/MemoryPool.h"

// Per-object event lists: listeners that hear an object become visible, invisible or destroyed.
//
// Main thread only: lists and pool take no lock.

// Called with the listener's user data, the object that raised the event and the event type.
typedef void (*EventCallback)(void* userData, void* sender, int eventType);

// Event types raised in the engine.
enum ObjectEventType : int
{
    kBecameVisibleEvent = 0,
    kBecameInvisibleEvent = 1,     // also: taken out of the rendered scene
    kWillDestroyEvent = 2,         // raised by the object model on destruction
    kAnimatorClearedEvent = 3,
};

// One listener. Lists are singly linked, newest first.
struct EventEntry
{
    void* userData;
    EventEntry* next;
    EventCallback callback;
};

// Owns the pool every entry comes from: one MemoryPool ("EventManager", blocks of
// sizeof(EventEntry) — 24 bytes on 64-bit, the three words of an entry — in 4096-byte chunks,
// label PoolAlloc).
class EventManager
{
public:
    EventManager();

    // A new entry (userData, head, callback) as the new head.
    EventEntry* AddEvent(EventCallback callback, void* userData, EventEntry* head);
    // Unlinks and frees the first entry matching both; returns the new head (head when none).
    EventEntry* RemoveEvent(EventEntry* head, EventCallback callback, void* userData);
    // Frees every entry of the list.
    void RemoveEvent(EventEntry* head);
    bool HasEvent(const EventEntry* head, EventCallback callback, const void* userData) const;
    // Calls each entry front to back. The next entry is read before the callback runs, so a
    // callback may remove its own entry (but not a later one).
    static void InvokeEvent(EventEntry* head, void* sender, int eventType);

    const MemoryPool& GetPool() const { return m_Pool; }

private:
    MemoryPool m_Pool;
};

// The process-wide manager, created through the run-time initialise-and-cleanup registry (or on
// first use, when that has not run, as in tests).
EventManager& GetEventManager();

#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Allocator/MemoryMacros.h"

// Base of data shared between threads and destroyed with its last reference. The creator holds
// the first reference (the count starts at 1); AddRef and Release may be called from any thread.
// The object must have been made with DERUD_NEW under the label later passed to Release.
class ThreadSharedObject
{
public:
    ThreadSharedObject() : m_RefCount(1) {}
    ThreadSharedObject(const ThreadSharedObject&) = delete;
    ThreadSharedObject& operator=(const ThreadSharedObject&) = delete;

    void AddRef() const { m_RefCount.fetch_add(1, std::memory_order_relaxed); }

    // Drops one reference; the last one runs the virtual destructor and frees the object under
    // `label`. Full barrier, so every holder's writes are visible to the destructor.
    void Release(MemLabelIdentifier label) const
    {
        if (m_RefCount.fetch_add(-1, std::memory_order_acq_rel) == 1)
        {
            ThreadSharedObject* self = const_cast<ThreadSharedObject*>(this);
            // The allocation starts at the most derived object, which need not be this base.
            void* block = dynamic_cast<void*>(self);
            self->~ThreadSharedObject();
            free_alloc_internal(block, label);
        }
    }

    // Acquire: a holder that finds itself the only one (and so writes in place) sees everything
    // the holders that let go did with the object before their Release.
    int GetRefCount() const { return m_RefCount.load(std::memory_order_acquire); }

protected:
    virtual ~ThreadSharedObject() = default;

private:
    mutable std::atomic<int32_t> m_RefCount;
};

#pragma once

#include <cstdint>
#include <cstring>

#include "Runtime/Allocator/OwnershipBitmap.h"
#include "Runtime/Threads/Mutex.h"

// Support for allocators that recognise their blocks by a header right before the user pointer
// (the new/delete allocator, the overflow blocks of the linear allocator), when asked about a
// pointer that may come from anywhere.
//
// Reading the 16 bytes before a pointer is only safe when they lie on the pointer's own page:
// allocators without headers (the thread sanitizer's, for one) put blocks at page starts with
// nothing mapped before them. Pointers that start within the first 16 bytes of a page are
// therefore never probed; their owner records them in a PageStartBlocks set instead, which is
// exact. (Roughly one block in 256, and every block aligned to a page or more.)
namespace header_probe
{
constexpr uintptr_t kPageSize = 4096;
constexpr uintptr_t kProbeBytes = 16;

inline bool IsNearPageStart(const void* ptr) { return ((uintptr_t)ptr & (kPageSize - 1)) < kProbeBytes; }

// Copies the Bytes (at most 16) before ptr. The bytes may belong to another allocator's header
// and be written concurrently by its owner; they are only compared with a keyed value, so the
// sanitizers are told not to check this read.
// (__builtin_memcpy of a constant size is inlined as plain loads, so no sanitizer interceptor
// sees it either.)
template<size_t Bytes>
__attribute__((no_sanitize("address", "thread"))) inline void ReadBefore(const void* ptr, void* out)
{
    static_assert(Bytes <= kProbeBytes, "only the probed bytes may be read");
    __builtin_memcpy(out, (const char*)ptr - Bytes, Bytes);
}
}

// The exact record of blocks whose user pointer is near a page start. Any thread; mutex-guarded.
class PageStartBlocks
{
public:
    bool Add(const void* ptr)
    {
        Mutex::AutoLock lock(m_Mutex);
        return m_Bitmap.Set(ptr);
    }
    void Remove(const void* ptr)
    {
        Mutex::AutoLock lock(m_Mutex);
        m_Bitmap.Reset(ptr);
    }
    bool Contains(const void* ptr) const
    {
        Mutex::AutoLock lock(m_Mutex);
        return m_Bitmap.Test(ptr);
    }

private:
    mutable Mutex m_Mutex;
    OwnershipBitmap m_Bitmap;
};

#pragma once

#include <cstddef>

#include "Runtime/Allocator/MemoryMacros.h"

// Scratch room for `count` elements that lives inside the object itself, so on the stack of
// whoever declares it, while count × sizeof(T) + 15 stays below StackBytes (kTempArrayStackBytes
// unless a caller bounds its stack use lower), and in temporary memory (label 1) above that,
// 16-byte aligned either way; freed by the destructor. Small work buffers thus cost no
// allocation. The elements are not constructed: meant for plain records the caller fills.
// Label-1 memory belongs to the thread that made it, so the array stays on that thread.
inline constexpr size_t kTempArrayStackBytes = 2000;

template<class T, size_t StackBytes = kTempArrayStackBytes>
struct TempArray
{
    static_assert(StackBytes > 16, "room for at least one 16-byte block on the stack");
    alignas(16) unsigned char stack[StackBytes - 16];
    T* data;
    bool heap;

    explicit TempArray(size_t count)
    {
        heap = !FitsOnStack(count);
        data = heap ? static_cast<T*>(malloc_internal(count * sizeof(T), 16, kMemTempAlloc, 0, __FILE__, __LINE__))
                    : reinterpret_cast<T*>(stack);
    }
    ~TempArray()
    {
        if (heap)
            free_alloc_internal(data, kMemTempAlloc);
    }
    TempArray(const TempArray&) = delete;
    TempArray& operator=(const TempArray&) = delete;

    static constexpr bool FitsOnStack(size_t count) { return count * sizeof(T) + 15 < StackBytes; }
};

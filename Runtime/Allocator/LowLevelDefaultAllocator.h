#pragma once

#include <cstddef>

// Raw system memory for the allocators' own pools, tables and blocks. Any thread; never routed
// through the memory manager (these are the system allocator itself).
void* LowLevelAllocate(size_t size);
// count * size zero-filled bytes; an overflowing product logs "Size overflow in allocator." and
// returns null.
void* LowLevelCAllocate(size_t count, size_t size);
void* LowLevelReallocate(void* ptr, size_t size, size_t oldSize);
void LowLevelFree(void* ptr, size_t size);

// The low-level allocator the heap allocators are parameterised with.
struct LowLevelAllocator
{
    static void* Malloc(size_t size) { return LowLevelAllocate(size); }
    static void* Realloc(void* ptr, size_t size, size_t oldSize) { return LowLevelReallocate(ptr, size, oldSize); }
    static void Free(void* ptr, size_t size) { LowLevelFree(ptr, size); }
};

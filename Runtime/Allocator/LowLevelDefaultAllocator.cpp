/*
 * Thin wrappers over the C library's heap; the size that callers pass along to the free form, and
 * the old size to the reallocate form, are ignored.
 */
#include "Runtime/Allocator/LowLevelDefaultAllocator.h"

#include <cstdlib>

#include "Runtime/Logging/LogAssert.h"

void* LowLevelAllocate(size_t size)
{
    return std::malloc(size);
}

void* LowLevelCAllocate(size_t count, size_t size)
{
    size_t total = 0;
    if (__builtin_mul_overflow(count, size, &total))
    {
        ErrorString("Size overflow in allocator.");
        return nullptr;
    }
    // The checked product goes in as one element.
    return std::calloc(1, total);
}

void* LowLevelReallocate(void* ptr, size_t size, size_t)
{
    return std::realloc(ptr, size);
}

void LowLevelFree(void* ptr, size_t)
{
    if (ptr != nullptr)
        std::free(ptr);
}

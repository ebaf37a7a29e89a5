#include "Runtime/JSONSerialize/JSONAllocator.h"

#include "Runtime/Allocator/MemoryMacros.h"

namespace
{
const int kJSONAlignment = 16;
}

void* JSONAllocator::Malloc(size_t size)
{
    // The document asks for nothing at times (empty containers); nothing is no block.
    if (size == 0)
        return nullptr;
    return DERUD_MALLOC_ALIGNED(kMemTempAlloc, size, kJSONAlignment);
}

void* JSONAllocator::Realloc(void* original, size_t, size_t newSize)
{
    if (newSize == 0)
    {
        Free(original);
        return nullptr;
    }
    return DERUD_REALLOC_ALIGNED(kMemTempAlloc, original, newSize, kJSONAlignment);
}

void JSONAllocator::Free(void* block)
{
    if (block != nullptr)
        DERUD_FREE(kMemTempAlloc, block);
}

/*
 * Routes allocations to the engine heap, passing the label given at construction both when taking
 * and when returning memory.
 */
#include "Runtime/dizozud/DizozudAllocator.h"

#include "Runtime/Allocator/MemoryMacros.h"

namespace dizozud
{
namespace memory
{
void* DizozudAllocator::Allocate(size_t size, size_t alignment)
{
    // Smaller alignments are raised to the heap's default.
    const int align = alignment > (size_t)kDefaultMemoryAlignment ? (int)alignment : kDefaultMemoryAlignment;
    return malloc_internal(size, align, m_Label, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}

void DizozudAllocator::Deallocate(void* pointer)
{
    if (pointer != nullptr)
        DERUD_FREE(m_Label, pointer);
}
}
}

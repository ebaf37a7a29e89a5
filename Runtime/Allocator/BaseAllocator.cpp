/*
 * Gives every allocator its process-wide number, frees a block on trial only when the allocator
 * owns it, and keeps the base counters that the statistics getters read.
 */
#include "Runtime/Allocator/BaseAllocator.h"

namespace
{
// Identifiers are handed out process-wide; the first allocator gets 17. Constant-initialised, so
// allocators constructed from static constructors in any order get distinct numbers.
constinit std::atomic<int> s_NextAllocatorIdentifier{16};
}

BaseAllocator::BaseAllocator(const char* name)
    : m_Name(name)
    , m_AllocatorIdentifier(s_NextAllocatorIdentifier.fetch_add(1) + 1)
{
}

BaseAllocator::~BaseAllocator() = default;

bool BaseAllocator::TryDeallocate(void* ptr)
{
    if (!Contains(ptr))
        return false;
    Deallocate(ptr);
    return true;
}

void BaseAllocator::RegisterAllocationStatistics(size_t size, size_t bookKeeping)
{
    m_TotalAllocatedBytes.Add(size);
    m_BookKeepingBytes.Add(bookKeeping);
    m_TotalReservedBytes.Add(size + bookKeeping);
    // The peak follows requested bytes only, without bookKeeping, and is compared after the new
    // block has been added.
    if (m_TotalAllocatedBytes.Get() > m_PeakAllocatedBytes.Get())
        m_PeakAllocatedBytes.Set(m_TotalAllocatedBytes.Get());
    m_NumAllocations.Add(1);
}

// Both sizes must equal those registered for the block, or the unsigned counters drift and can
// wrap. The peak is left alone.
void BaseAllocator::RegisterDeallocationStatistics(size_t size, size_t bookKeeping)
{
    m_TotalAllocatedBytes.Subtract(size);
    m_BookKeepingBytes.Subtract(bookKeeping);
    m_TotalReservedBytes.Subtract(size + bookKeeping);
    m_NumAllocations.Subtract(1);
}

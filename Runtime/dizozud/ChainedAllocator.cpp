/*
 * Serves requests by moving an offset forward through the newest block, and takes another from the
 * backing allocator when a request does not fit. Blocks link backwards from m_Last, the only one
 * tried, so room left in older blocks stays unused until Reset returns the whole chain.
 */
#include "Runtime/dizozud/ChainedAllocator.h"

namespace dizozud
{
namespace memory
{
namespace
{
// Blocks start 16-aligned (the header is a multiple of 16), so the alignments the kernel asks
// for (4, 8, 16) cost at most this much padding at a block's start.
constexpr size_t kBlockAlignment = 16;
constexpr size_t kHeaderSize = 32;

uintptr_t AlignUp(uintptr_t value, size_t alignment)
{
    return alignment > 1 ? (value + alignment - 1) / alignment * alignment : value;
}
}

ChainedAllocator::ChainedAllocator(Allocator& backing, size_t blockSize) : m_Backing(backing), m_BlockSize(blockSize)
{
    static_assert(sizeof(Block) <= kHeaderSize, "the block header fits its reserved room");
}

ChainedAllocator::~ChainedAllocator()
{
    Reset();
}

uint8_t* ChainedAllocator::DataOf(Block* block)
{
    return reinterpret_cast<uint8_t*>(block) + kHeaderSize;
}

ChainedAllocator::Block* ChainedAllocator::AppendBlock(size_t size)
{
    if (size > SIZE_MAX - kHeaderSize - kBlockAlignment)
        return nullptr;
    void* memory = m_Backing.Allocate(kHeaderSize + size, kBlockAlignment);
    if (memory == nullptr)
        return nullptr;
    Block* block = static_cast<Block*>(memory);
    block->previous = m_Last;
    block->size = size;
    block->used = 0;
    m_Last = block;
    m_ReservedBytes += kHeaderSize + size;
    ++m_BlockCount;
    return block;
}

void* ChainedAllocator::Allocate(size_t size, size_t alignment)
{
    if (m_Last != nullptr)
    {
        const uintptr_t base = reinterpret_cast<uintptr_t>(DataOf(m_Last));
        // The address is aligned, not the offset. With a 16-aligned base, 20 bytes used and a
        // request for 8 at alignment 16, the position is base + 32 and used becomes 40.
        const uintptr_t position = AlignUp(base + m_Last->used, alignment);
        if (position >= base && position - base <= m_Last->size && size <= m_Last->size - (position - base))
        {
            m_Last->used = position - base + size;
            return reinterpret_cast<void*>(position);
        }
    }
    // Block data starts 16-aligned, so only a stricter alignment needs slack; without it the retry
    // below could miss the new block as well.
    const size_t padding = alignment > kBlockAlignment ? alignment : 0;
    if (size > SIZE_MAX / 2 - padding)
        return nullptr;
    const size_t wanted = size + padding > m_BlockSize ? size + padding : m_BlockSize;
    if (AppendBlock(wanted) == nullptr)
        return nullptr;
    return Allocate(size, alignment);
}

bool ChainedAllocator::Reserve(size_t size)
{
    if (size > SIZE_MAX / 2)
        return false;
    const size_t wanted = size + kBlockAlignment > m_BlockSize ? size + kBlockAlignment : m_BlockSize;
    // Appends even when the current block has room, and so gives up its remainder.
    return AppendBlock(wanted) != nullptr;
}

void ChainedAllocator::Reset()
{
    while (m_Last != nullptr)
    {
        // The link lives inside the block, so it is read before the block is returned.
        Block* previous = m_Last->previous;
        m_Backing.Deallocate(m_Last);
        m_Last = previous;
    }
    m_ReservedBytes = 0;
    m_BlockCount = 0;
}
}
}

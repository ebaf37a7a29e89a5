/*
 * Serves one thread's short-lived requests by moving a top pointer through a single block, and
 * passes what does not fit to the overflow label's allocator. Headers link each block to the one
 * below it, with m_LastAlloc as the head of that chain: Allocate pushes onto it, while
 * TryDeallocate marks a block freed and then pops freed blocks off the head. The overflow counters
 * kept along the way tell FrameMaintenance how far to enlarge the block. The block may be replaced
 * only while the chain is empty, because live pointers point straight into it.
 */
#include "Runtime/Allocator/StackAllocator.h"

#include <cstring>

#include "Runtime/Allocator/LowLevelDefaultAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
// Growth of the block in ManageSize: doubling up to 1 MiB, then 1 MiB steps.
constexpr size_t kGrowthStep = 1048576;
}

// m_BlockSize is derived from m_Block, so m_Block has to stay declared first. If the system
// refuses the memory, the size becomes 0 and requests go to the overflow allocator.
StackAllocator::StackAllocator(size_t blockSize, MemLabelIdentifier overflowLabel, const char* name)
    : BaseAllocator(name)
    , m_Block((char*)LowLevelAllocate(blockSize))
    , m_BlockSize(m_Block != nullptr ? blockSize : 0)
    , m_OverflowLabel(overflowLabel)
{
    m_TotalReservedBytes.Set(m_BlockSize);
}

StackAllocator::~StackAllocator()
{
    LowLevelFree(m_Block, m_BlockSize);
}

BaseAllocator* StackAllocator::GetOverflowAllocator() const
{
    return GetMemoryManager().GetAllocator(m_OverflowLabel);
}

bool StackAllocator::IsLiveBlock(const void* ptr) const
{
    return m_LastAlloc != nullptr && InBlock(ptr) && (const char*)ptr <= m_LastAlloc && !IsFreed(ptr);
}

void* StackAllocator::AllocateOverflow(size_t size, int align)
{
    BaseAllocator* overflow = GetOverflowAllocator();
    if (overflow == nullptr)
        return nullptr;
    void* ptr = overflow->Allocate(size, align);
    if (ptr == nullptr)
        return nullptr;
    m_OverflowBytes += overflow->GetPtrSize(ptr);
    if (m_OverflowBytes > m_PeakOverflowBytes)
        m_PeakOverflowBytes = m_OverflowBytes;
    return ptr;
}

void* StackAllocator::Allocate(size_t size, int align)
{
    // The header sits right before the block: smaller alignments would leave it misaligned.
    if ((size_t)align < alignof(Header))
        align = (int)alignof(Header);
    char* top = Top();
    // In an empty, 16-byte aligned block, 100 bytes at alignment 16 put the header at offset 0,
    // the user pointer at 16 and the top at 116. The next such request starts at 128 and returns
    // offset 144.
    char* start = AlignPointer(top, (size_t)align);
    // For alignment 64 this sets aside 64 bytes, of which the header uses the last 16, so the user
    // pointer stays aligned.
    size_t headerSpace = AlignSize(kHeaderSize, (size_t)align);
    size_t need = 0;
    // The limit is half of SIZE_MAX because the header stores the size shifted left by one bit. It
    // also keeps the sum below from wrapping.
    bool fits = size <= (SIZE_MAX >> 1) - headerSpace - (size_t)align;
    if (fits)
    {
        need = AlignSize(size + headerSpace, (size_t)align);
        // Aligning can carry start past the end of the block. That is ruled out before the
        // subtraction, which would otherwise wrap to a huge size.
        fits = m_Block != nullptr && start >= m_Block && start <= m_Block + m_BlockSize &&
               (size_t)(m_Block + m_BlockSize - start) >= need;
    }
    if (!fits)
        return AllocateOverflow(size, align);

    char* user = start + headerSpace;
    Header* header = GetHeader(user);
    header->previous = m_LastAlloc;
    header->sizeAndFreed = size << 1;
    m_LastAlloc = user;
    RegisterAllocationStatistics(size, kHeaderSize);
    m_TotalReservedBytes.Subtract(size + kHeaderSize);  // reserved bytes are the block
    return user;
}

void StackAllocator::ReleaseBlock(void* ptr)
{
    size_t size = GetSize(ptr);
    RegisterDeallocationStatistics(size, kHeaderSize);
    m_TotalReservedBytes.Add(size + kHeaderSize);
    GetHeader(ptr)->sizeAndFreed |= 1;
}

bool StackAllocator::TryDeallocate(void* ptr)
{
    if (ptr == nullptr)
        return true;
    if (InBlock(ptr))
    {
        // The address lies in this block, so the answer is true although nothing is released;
        // false would send the caller looking for another owner.
        if (!IsLiveBlock(ptr))
        {
            ErrorString("StackAllocator: a pointer that is not a live allocation of this thread's temporary allocator was freed; ignored");
            return true;
        }
        ReleaseBlock(ptr);
        // With A, B and C stacked, freeing B only marks it. Freeing C then drops both and leaves A
        // on top.
        while (m_LastAlloc != nullptr && IsFreed(m_LastAlloc))
            m_LastAlloc = GetHeader(m_LastAlloc)->previous;
        return true;
    }
    BaseAllocator* overflow = GetOverflowAllocator();
    if (overflow == nullptr || !overflow->Contains(ptr))
        return false;
    size_t size = overflow->GetPtrSize(ptr);
    m_OverflowBytes = m_OverflowBytes > size ? m_OverflowBytes - size : 0;
    overflow->Deallocate(ptr);
    return true;
}

void* StackAllocator::Reallocate(void* ptr, size_t size, int align)
{
    if (ptr == nullptr)
        return Allocate(size, align);
    if (!InBlock(ptr))
    {
        BaseAllocator* overflow = GetOverflowAllocator();
        if (overflow == nullptr || !overflow->Contains(ptr))
            return nullptr;
        size_t oldSize = overflow->GetPtrSize(ptr);
        void* result = overflow->Reallocate(ptr, size, align);
        if (result != nullptr)
        {
            m_OverflowBytes = (m_OverflowBytes > oldSize ? m_OverflowBytes - oldSize : 0) + overflow->GetPtrSize(result);
            if (m_OverflowBytes > m_PeakOverflowBytes)
                m_PeakOverflowBytes = m_OverflowBytes;
        }
        return result;
    }
    if (!IsLiveBlock(ptr))
        return nullptr;

    size_t oldSize = GetSize(ptr);
    // Offset at which the next header could start. With a 1024-byte block and the top at 116,
    // alignment 16 gives 128 and leaves 896 bytes, so a last block of 100 bytes can grow in place
    // to 995.
    ptrdiff_t topOffset = (ptrdiff_t)AlignSize((size_t)(Top() - m_Block), (size_t)align);
    size_t freeAfterTop = (ptrdiff_t)m_BlockSize > topOffset ? m_BlockSize - (size_t)topOffset : 0;
    bool inPlace = IsPointerAligned(ptr, (size_t)align) && (size <= oldSize || ptr == m_LastAlloc) &&
                   size < oldSize + freeAfterTop;
    if (inPlace)
    {
        GetHeader(ptr)->sizeAndFreed = size << 1;
        RegisterResizeStatistics(oldSize, size);
        return ptr;
    }
    return ReallocateByCopy(ptr, oldSize, size, align);
}

bool StackAllocator::Contains(const void* ptr) const
{
    if (ptr == m_LastAlloc && ptr != nullptr)
        return true;
    if (m_LastAlloc != nullptr && InBlock(ptr))
        return true;
    if (InBlock(ptr))
        return false;
    BaseAllocator* overflow = GetOverflowAllocator();
    return overflow != nullptr && overflow->Contains(ptr);
}

size_t StackAllocator::GetPtrSize(const void* ptr) const
{
    if (InBlock(ptr))
        return GetSize(ptr);
    BaseAllocator* overflow = GetOverflowAllocator();
    return overflow != nullptr ? overflow->GetPtrSize(ptr) : 0;
}

void StackAllocator::FrameMaintenance(bool)
{
    if (m_LastAlloc != nullptr || m_OverflowBytes != 0 || m_PeakOverflowBytes == 0)
        return;
    size_t target = m_BlockSize + (size_t)m_PeakOverflowBytes;
    size_t size = 1;
    // A 256 KiB block with a peak of 100000 needs 362144 bytes and becomes 512 KiB; a target of
    // 2.5 MiB becomes 3 MiB.
    while (size < target)
        size = size <= kGrowthStep ? size * 2 : size + kGrowthStep;
    // The new block is taken before the old one is released, so a refusal keeps the stack usable.
    char* block = (char*)LowLevelAllocate(size);
    if (block == nullptr)
        return;
    LowLevelFree(m_Block, m_BlockSize);
    m_Block = block;
    m_BlockSize = size;
    m_TotalReservedBytes.Set(size);
    m_OverflowBytes = 0;
    m_PeakOverflowBytes = 0;
}

bool StackAllocator::SetBlockSize(size_t size)
{
    if (m_LastAlloc != nullptr)
    {
        ErrorString("StackAllocator::SetBlockSize: the temporary allocator still holds allocations; its size is left unchanged");
        return false;
    }
    char* block = (char*)LowLevelReallocate(m_Block, size, m_BlockSize);
    // Null is a failure only for a nonzero size. Size 0 leaves no block, and Allocate then uses
    // the overflow allocator.
    if (block == nullptr && size != 0)
        return false;
    m_Block = block;
    m_BlockSize = block != nullptr ? size : 0;
    m_TotalReservedBytes.Set(m_BlockSize);
    return true;
}

/*
 * Serves a request by raising the live count and the used bytes of the current block, and sends
 * what does not fit to the overflow label. WriteHeader leaves the size, the way back to the raw
 * memory and a tag in front of each returned pointer, and Deallocate and Reallocate work from that
 * header. Threads share the current block index, which is -1 when there is none and is written
 * only with the mutex held. Full blocks become usable again through TryRecycle, reached from
 * Allocate or from Deallocate.
 */
#include "Runtime/Allocator/ThreadsafeLinearAllocator.h"

#include <cstring>
#include <new>

#include "Runtime/Allocator/LowLevelDefaultAllocator.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
constexpr int kMaxBlockIndexCount = 256;  // the block index has 8 bits
constexpr size_t kMaxBlockSize = size_t(1) << 30;
}

// A block size that is not positive or lies above the limit becomes 0. No request is then below
// the block size, so Allocate sends all of them to overflow.
ThreadsafeLinearAllocator::ThreadsafeLinearAllocator(int blockSize, int maxBlockCount, const char* name)
    : BaseAllocator(name)
    , m_BlockSize(blockSize > 0 && (size_t)blockSize <= kMaxBlockSize ? blockSize : 0)
    , m_MaxBlockCount(maxBlockCount < 0 ? 0 : (maxBlockCount > kMaxBlockIndexCount ? kMaxBlockIndexCount : maxBlockCount))
{
    m_Blocks = (Block*)LowLevelAllocate(sizeof(Block) * (size_t)(m_MaxBlockCount > 0 ? m_MaxBlockCount : 1));
    if (m_Blocks == nullptr)
    {
        m_MaxBlockCount = 0;
        return;
    }
    for (int i = 0; i < m_MaxBlockCount; ++i)
        new (&m_Blocks[i]) Block();
    Mutex::AutoLock lock(m_Mutex);
    if (m_BlockSize > 0)
        SelectFreeBlock(-1);
}

ThreadsafeLinearAllocator::~ThreadsafeLinearAllocator()
{
    if (m_Blocks == nullptr)
        return;
    int count = m_NumBlocksAllocated.load();
    for (int i = 0; i < count; ++i)
        LowLevelFree(m_Blocks[i].memory.load(), (size_t)m_BlockSize);
    for (int i = 0; i < m_MaxBlockCount; ++i)
        m_Blocks[i].~Block();
    LowLevelFree(m_Blocks, sizeof(Block) * (size_t)m_MaxBlockCount);
}

// Makes block `index` empty and current-ready, if no allocation lives in it. Claiming the live
// count from 0 shuts out threads that still hold an old current index.
bool ThreadsafeLinearAllocator::TryRecycle(int index)
{
    Block& block = m_Blocks[index];
    int expected = 0;
    if (!block.liveCount.compare_exchange_strong(expected, kClaimed))
        return false;
    block.usedBytes.store(0);
    // Subtracting the claim instead of storing 0 keeps increments made meanwhile. A thread that
    // raised the count from -2^30 to -2^30 + 1 leaves 1 here and takes it back to 0 itself; after
    // a plain store its decrement would leave -1.
    block.liveCount.fetch_sub(kClaimed);
    return true;
}

// Called with the mutex held.
bool ThreadsafeLinearAllocator::SelectFreeBlock(int current)
{
    int count = m_NumBlocksAllocated.load();
    for (int i = 0; i < count; ++i)
    {
        if (i != current && TryRecycle(i))
        {
            int expected = current;
            m_CurrentBlock.compare_exchange_strong(expected, i);
            return true;
        }
    }
    if (count >= m_MaxBlockCount)
        return false;
    char* memory = (char*)LowLevelAllocate((size_t)m_BlockSize);
    if (memory == nullptr)
        return false;
    m_Blocks[count].memory.store(memory);
    m_Blocks[count].usedBytes.store(0);
    m_Blocks[count].liveCount.store(0);
    // The count and the current index are published last, because Allocate and InAnyBlock read
    // them without the mutex and then use the block's memory pointer at once.
    m_NumBlocksAllocated.store(count + 1);
    int expected = current;
    m_CurrentBlock.compare_exchange_strong(expected, count);
    return true;
}

void* ThreadsafeLinearAllocator::WriteHeader(char* raw, size_t size, int align, uint32_t blockBits)
{
    // Leaves room for the header, then rounds up to align, which must be a power of two. With a
    // 16-byte header, raw 0x1000 and align 64 give 0x104F, rounded down to 0x1040. The offset is
    // at most align + 15, so size bytes still fit in the reserved range.
    char* user = (char*)(((uintptr_t)raw + sizeof(Header) - 1 + (uintptr_t)align) & ~((uintptr_t)align - 1));
    Header* header = GetHeader(user);
    header->size = size;
    header->info = (uint32_t)(user - raw) << 9 | blockBits;
    int frame = m_FrameIndex.load();
    // The tag goes in last, so a header that shows it live already has its size and info.
    __atomic_store_n(&header->tag, (uint32_t)frame << 28 | kLiveTag, __ATOMIC_SEQ_CST);
    m_FrameAllocationCount[frame].fetch_add(1);
    return user;
}

void* ThreadsafeLinearAllocator::AllocateOverflow(size_t size, size_t need, int align)
{
    // Beyond what the memory manager accepts: the caller reports the failure.
    if (need > SIZE_MAX - 16 - MemoryManager::kOverflowMargin)
        return nullptr;
    // Raised before the memory exists, because Contains does not look at overflow headers while
    // this count is 0. Each failure below takes it back.
    m_OverflowAllocationCount.fetch_add(1);
    // The outer memory manager reports a failure; this call stays silent.
    char* raw = (char*)malloc_internal(need, 16, kMemTempOverflow, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (raw == nullptr)
    {
        m_OverflowAllocationCount.fetch_sub(1);
        return nullptr;
    }
    // raw is requested on a 16-byte boundary, so smaller alignments still end at raw + 16: for
    // align 8, raw + 23 rounds down to raw + 16. HasOverflowHeader rejects pointers off that
    // boundary.
    void* user = WriteHeader(raw, size, align, kOverflowBit);
    // Near a page start HasOverflowHeader wants this record before it probes the header. If the
    // record cannot be stored, Contains would never find the pointer, so the allocation is undone.
    if (header_probe::IsNearPageStart(user) && !m_PageStartOverflowBlocks.Add(user))
    {
        __atomic_store_n(&GetHeader(user)->tag, 0u, __ATOMIC_SEQ_CST);
        m_FrameAllocationCount[m_FrameIndex.load()].fetch_sub(1);
        free_alloc_internal(raw, kMemTempOverflow);
        m_OverflowAllocationCount.fetch_sub(1);
        return nullptr;
    }
    return user;
}

void* ThreadsafeLinearAllocator::Allocate(size_t size, int align)
{
    if (align > kMaxAlignment || align <= 0)
    {
        ErrorString("ThreadsafeLinearAllocator: the alignment is too large for this allocator");
        return nullptr;
    }
    size_t need = 0;
    if (__builtin_add_overflow(size, (size_t)align + sizeof(Header) - 1, &need))
        return nullptr;
    if (need < (size_t)m_BlockSize)
    {
        for (;;)
        {
            int index = m_CurrentBlock.load();
            if (index < 0)
            {
                // No current block: a block whose last allocation was freed while a racing
                // allocation still held it would otherwise never be recycled.
                Mutex::AutoLock lock(m_Mutex);
                if (m_CurrentBlock.load() < 0 && !SelectFreeBlock(-1))
                    break;
                continue;
            }
            Block& block = m_Blocks[index];
            // Counting comes before taking bytes: once the count is above 0, TryRecycle cannot
            // claim the block, so the range taken below stays with this thread.
            if (block.liveCount.fetch_add(1) < 0)
            {
                // Being recycled by the block selection right now; look again.
                block.liveCount.fetch_sub(1);
                continue;
            }
            // The add returns the old value, so each thread gets a range of its own. In a
            // 1024-byte block with 1000 used, a need of 131 gives 1131 and fails. The 131 is not
            // taken back, so the block stays exhausted until it is recycled.
            int64_t used = block.usedBytes.fetch_add((int64_t)need) + (int64_t)need;
            if (used <= m_BlockSize)
                return WriteHeader(block.memory.load() + used - (int64_t)need, size, align, (uint32_t)index);
            block.liveCount.fetch_sub(1);

            Mutex::AutoLock lock(m_Mutex);
            if (m_CurrentBlock.load() == index && !SelectFreeBlock(index))
            {
                int expected = index;
                m_CurrentBlock.compare_exchange_strong(expected, -1);
                break;
            }
        }
    }
    return AllocateOverflow(size, need, align);
}

bool ThreadsafeLinearAllocator::InAnyBlock(const void* ptr) const
{
    int count = m_NumBlocksAllocated.load();
    for (int i = 0; i < count; ++i)
    {
        const char* memory = m_Blocks[i].memory.load();
        if ((const char*)ptr >= memory && (const char*)ptr < memory + m_BlockSize)
            return true;
    }
    return false;
}

// Recognises an overflow block of this allocator by its header (HeaderProbe.h says when the
// header may be read).
bool ThreadsafeLinearAllocator::HasOverflowHeader(const void* ptr, uint32_t tag, uint32_t* offsetOut) const
{
    if (((uintptr_t)ptr & 15) != 0)
        return false;
    if (header_probe::IsNearPageStart(ptr) && !m_PageStartOverflowBlocks.Contains(ptr))
        return false;
    Header header;
    header_probe::ReadBefore<sizeof(Header)>(ptr, &header);
    uint32_t offset = header.info >> 9;
    if (offsetOut != nullptr)
        *offsetOut = offset;
    return (header.tag & kTagMask) == tag && (header.info & 0x1FF) == kOverflowBit && offset >= sizeof(Header) &&
           offset <= (uint32_t)kMaxAlignment + sizeof(Header);
}

void ThreadsafeLinearAllocator::Deallocate(void* ptr)
{
    if (ptr == nullptr)
        return;
    Header* header = GetHeader(ptr);
    uint32_t tag = __atomic_load_n(&header->tag, __ATOMIC_SEQ_CST);
    uint32_t freedTag = (tag & ~kTagMask) | kFreedTag;
    // When two threads free the same pointer, the exchange lets one through and the other reports
    // the error. The frame bits stay in the freed tag.
    if ((tag & kTagMask) != kLiveTag || !__atomic_compare_exchange_n(&header->tag, &tag, freedTag, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST))
    {
        ErrorString("Invalid memory pointer was detected in ThreadsafeLinearAllocator::Deallocate!");
        return;
    }
    m_FrameAllocationCount[tag >> 28].fetch_sub(1);
    uint32_t info = header->info;
    if (info & kOverflowBit)
    {
        // The record goes before the memory does: once freed, the address can be handed to another
        // thread, whose own record this call would then remove.
        if (header_probe::IsNearPageStart(ptr))
            m_PageStartOverflowBlocks.Remove(ptr);
        free_alloc_internal((char*)ptr - (info >> 9), kMemTempOverflow);
        m_OverflowAllocationCount.fetch_sub(1);
        return;
    }
    int index = (int)(info & 0xFF);
    // After this decrement the block may be reset and handed out again, so info was read
    // beforehand. While some block is current, an emptied one waits for SelectFreeBlock.
    if (m_Blocks[index].liveCount.fetch_sub(1) - 1 == 0 && m_CurrentBlock.load() == -1)
    {
        Mutex::AutoLock lock(m_Mutex);
        if (m_CurrentBlock.load() == -1 && TryRecycle(index))
        {
            int expected = -1;
            m_CurrentBlock.compare_exchange_strong(expected, index);
        }
    }
}

bool ThreadsafeLinearAllocator::TryDeallocate(void* ptr)
{
    if (ptr == nullptr)
        return true;
    if (!Contains(ptr))
        return false;
    Deallocate(ptr);
    return true;
}

bool ThreadsafeLinearAllocator::Contains(const void* ptr) const
{
    if (InAnyBlock(ptr))
        return true;
    uint32_t offset = 0;
    if (m_OverflowAllocationCount.load() == 0 || !HasOverflowHeader(ptr, kLiveTag, &offset))
        return false;
    // The tag alone could match by accident; the overflow allocator's record of the raw block
    // makes it exact.
    BaseAllocator* overflow = GetMemoryManager().GetAllocator(kMemTempOverflow);
    return overflow != nullptr && overflow->Contains((const char*)ptr - offset);
}

size_t ThreadsafeLinearAllocator::GetPtrSize(const void* ptr) const
{
    return GetHeader(ptr)->size;
}

void* ThreadsafeLinearAllocator::Reallocate(void* ptr, size_t size, int align)
{
    if (ptr == nullptr)
        return Allocate(size, align);
    if (!Contains(ptr))
        return nullptr;
    size_t oldSize = GetHeader(ptr)->size;
    // Shrinking keeps the stored size: 100 bytes reallocated to 40 return the same pointer, and
    // GetPtrSize still says 100. Growth always moves, even for the last allocation in a block.
    if (oldSize >= size && IsPointerAligned(ptr, (size_t)align))
        return ptr;
    return CopyToNewBlock(ptr, oldSize, size, [&] { return Allocate(size, align); }, [&] { Deallocate(ptr); });
}

// Counts the bump position of blocks in use, so headers, padding and allocations already freed are
// included, while overflow memory is not.
size_t ThreadsafeLinearAllocator::GetAllocatedMemorySize() const
{
    size_t total = 0;
    int count = m_NumBlocksAllocated.load();
    for (int i = 0; i < count; ++i)
    {
        if (m_Blocks[i].liveCount.load() <= 0)
            continue;
        int64_t used = m_Blocks[i].usedBytes.load();
        total += (size_t)(used < m_BlockSize ? used : m_BlockSize);
    }
    return total;
}

size_t ThreadsafeLinearAllocator::GetReservedMemorySize() const
{
    return (size_t)m_NumBlocksAllocated.load() * (size_t)m_BlockSize;
}

void ThreadsafeLinearAllocator::FrameMaintenance(bool cleanup)
{
    int frame = m_FrameIndex.load();
    m_FrameAllocationCount[(frame + 3) % 4].store(0);
    m_FrameIndex.store((frame + 1) % 4);
    if (!cleanup)
        return;
    int count = m_NumBlocksAllocated.load();
    for (int i = 0; i < count; ++i)
    {
        if (m_Blocks[i].liveCount.load() > 0)
        {
            ErrorString("There are remaining Allocations on the JobTempAlloc. This is a leak, and will impact performance");
            return;
        }
    }
}

/*
 * Serves each request from its own system block, with a size header in front of the user pointer
 * and a record of that pointer in a bitmap. Allocating goes from raw block to header to record;
 * freeing goes the other way, and a pointer without a record is turned away before its header is
 * read. Bitmap, table accounting and statistics change together under m_Mutex.
 */
#include "Runtime/Allocator/DerudDefaultAllocator.h"

#include <cstring>

#include "Runtime/Allocator/AllocationHeader.h"
#include "Runtime/Allocator/LowLevelDefaultAllocator.h"
#include "Runtime/Allocator/RetiredAllocatorBlocks.h"
#include "Runtime/Logging/LogAssert.h"

template<typename LLAlloc>
DerudDefaultAllocator<LLAlloc>::DerudDefaultAllocator(const char* name)
    : BaseAllocator(name)
{
}

template<typename LLAlloc>
DerudDefaultAllocator<LLAlloc>::~DerudDefaultAllocator()
{
    Mutex::AutoLock lock(m_Mutex);
    RetiredAllocatorBlocks* retired = RetiredAllocatorBlocks::Get();
    if (retired != nullptr && !m_Bitmap.IsEmpty())
        retired->Adopt(m_Bitmap);
    else
        m_Bitmap.Clear();
}

// Call with m_Mutex held and a table size sampled before the bitmap was touched. The sizes are
// unsigned, so growth and shrinkage are booked separately: 4096 to 8192 adds 4096, the way back
// subtracts it.
template<typename LLAlloc>
void DerudDefaultAllocator<LLAlloc>::UpdateTableBookKeeping(size_t tableBytesBefore)
{
    size_t after = m_Bitmap.GetTableBytes();
    if (after >= tableBytesBefore)
        m_BookKeepingBytes.Add(after - tableBytesBefore);
    else
        m_BookKeepingBytes.Subtract(tableBytesBefore - after);
}

template<typename LLAlloc>
bool DerudDefaultAllocator<LLAlloc>::RegisterAllocation(const void* user, size_t size)
{
    Mutex::AutoLock lock(m_Mutex);
    size_t tableBytes = m_Bitmap.GetTableBytes();
    if (!m_Bitmap.Set(user))
        return false;
    UpdateTableBookKeeping(tableBytes);
    RegisterAllocationStatistics(size, kBookKeepingPerBlock);
    return true;
}

template<typename LLAlloc>
void* DerudDefaultAllocator<LLAlloc>::Allocate(size_t size, int align)
{
    size_t rawSize = SizeHeader::GetRawSize(size, (size_t)align);
    if (rawSize == 0)
        return nullptr;
    void* raw = LLAlloc::Malloc(rawSize);
    if (raw == nullptr)
        return nullptr;
    void* user = SizeHeader::Init(raw, size, (size_t)align);
    // A block without a record could never be freed through TryDeallocate, so it goes straight
    // back to the system.
    if (!RegisterAllocation(user, size))
    {
        LLAlloc::Free(raw, rawSize);
        return nullptr;
    }
    return user;
}

template<typename LLAlloc>
void* DerudDefaultAllocator<LLAlloc>::Reallocate(void* ptr, size_t size, int align)
{
    if (ptr == nullptr)
        return Allocate(size, align);
    size_t newRawSize = SizeHeader::GetRawSize(size, (size_t)align);
    if (newRawSize == 0)
        return nullptr;

    // Held until the return, also across the Allocate and Deallocate calls of the copy path, which
    // lock m_Mutex again; the mutex must therefore let its owner re-enter.
    Mutex::AutoLock lock(m_Mutex);
    if (!m_Bitmap.Test(ptr))
        return nullptr;
    size_t oldSize = SizeHeader::GetRequestedSize(ptr);
    size_t oldOffset = SizeHeader::GetUserOffset(ptr);
    // Example for the check below: 64 kept bytes at an old offset of 208 end at 272, far beyond a
    // new raw block of 87 bytes, so an in-place realloc would cut them off.
    size_t kept = oldSize < size ? oldSize : size;
    size_t tableBytes = m_Bitmap.GetTableBytes();
    // The system realloc keeps only newRawSize bytes from the raw start: when the old gap (of a
    // larger old alignment) puts the kept bytes beyond that, move through a new block instead.
    // The record of the new address must succeed once the system has moved the block, hence
    // the spare tables.
    if (oldOffset + kept > newRawSize || !m_Bitmap.EnsureSpareTables())
    {
        // Booked before the nested calls, which take their own samples of the table size.
        UpdateTableBookKeeping(tableBytes);
        return CopyToNewBlock(ptr, oldSize, size, [&] { return Allocate(size, align); }, [&] { Deallocate(ptr); });
    }

    char* oldRaw = (char*)ptr - oldOffset;
    char* newRaw = (char*)LLAlloc::Realloc(oldRaw, newRawSize, oldSize + (size_t)align + AllocationSizeHeader::kHeaderSize - 1);
    // A failed system realloc leaves the old block alone, so its header and record stay valid.
    if (newRaw == nullptr)
    {
        UpdateTableBookKeeping(tableBytes);
        return nullptr;
    }
    // The data must move before Init writes the header. Going from offset 16 to 48 puts the 8-byte
    // header at bytes 40 to 47, where old data may still lie.
    size_t newGap = SizeHeader::GapFor(newRaw, (size_t)align);
    size_t newOffset = newGap + AllocationSizeHeader::kHeaderSize;
    if (newOffset != oldOffset)
        std::memmove(newRaw + newOffset, newRaw + oldOffset, kept);
    void* user = SizeHeader::Init(newRaw, size, (size_t)align);
    if (user != ptr)
    {
        m_Bitmap.Set(user);  // cannot fail: the spare tables are there
        m_Bitmap.Reset(ptr);
    }
    UpdateTableBookKeeping(tableBytes);
    RegisterDeallocationStatistics(oldSize, kBookKeepingPerBlock);
    RegisterAllocationStatistics(size, kBookKeepingPerBlock);
    return user;
}

template<typename LLAlloc>
bool DerudDefaultAllocator<LLAlloc>::TryDeallocate(void* ptr)
{
    if (ptr == nullptr)
        return true;
    {
        Mutex::AutoLock lock(m_Mutex);
        size_t tableBytes = m_Bitmap.GetTableBytes();
        // Clearing the record is also the ownership test. It must come before the system free:
        // otherwise another thread could receive and record the same address, and this call would
        // erase that new record.
        if (!m_Bitmap.Reset(ptr))
            return false;
        UpdateTableBookKeeping(tableBytes);
        RegisterDeallocationStatistics(SizeHeader::GetRequestedSize(ptr), kBookKeepingPerBlock);
    }
    LLAlloc::Free(SizeHeader::GetRawPointer(ptr), 0);
    return true;
}

template<typename LLAlloc>
void DerudDefaultAllocator<LLAlloc>::Deallocate(void* ptr)
{
    if (!TryDeallocate(ptr))
        ErrorString("DerudDefaultAllocator: a pointer that this allocator does not own was freed; it is ignored");
}

template<typename LLAlloc>
bool DerudDefaultAllocator<LLAlloc>::Contains(const void* ptr) const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Bitmap.Test(ptr);
}

template<typename LLAlloc>
size_t DerudDefaultAllocator<LLAlloc>::GetPtrSize(const void* ptr) const
{
    // Reads the header without an ownership check, so ptr must be a live block of this allocator.
    return SizeHeader::GetRequestedSize(ptr);
}

template class DerudDefaultAllocator<LowLevelAllocator>;

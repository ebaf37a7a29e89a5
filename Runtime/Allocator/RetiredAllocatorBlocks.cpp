/*
 * Keeps the ownership bitmaps of allocators that are gone, so that their remaining blocks can
 * still be recognised and freed one by one. Adopt moves a bitmap into a linked list of records,
 * and TryDeallocate finds the record holding a pointer, drops it once empty and frees the block.
 * The mutex guards the list and its bitmaps after construction and before destruction.
 */
#include "Runtime/Allocator/RetiredAllocatorBlocks.h"

#include <new>

#include "Runtime/Allocator/AllocationHeader.h"
#include "Runtime/Allocator/LowLevelDefaultAllocator.h"

RetiredAllocatorBlocks* RetiredAllocatorBlocks::s_Instance = nullptr;

RetiredAllocatorBlocks::RetiredAllocatorBlocks()
    : BaseAllocator("ALLOC_RETIRED")
{
    s_Instance = this;
}

RetiredAllocatorBlocks::~RetiredAllocatorBlocks()
{
    // A newer instance may have replaced this one, and its registration must survive.
    if (s_Instance == this)
        s_Instance = nullptr;
    while (m_Records != nullptr)
    {
        Record* next = m_Records->next;
        // Records are built with placement new, so the destructor is called by hand to free the
        // bitmap's tables before the record's own memory goes.
        m_Records->~Record();
        LowLevelFree(m_Records, sizeof(Record));
        m_Records = next;
    }
}

void RetiredAllocatorBlocks::Adopt(OwnershipBitmap& bitmap)
{
    if (bitmap.IsEmpty())
    {
        // An empty bitmap can still hold spare tables. Returning here also means every listed
        // record has at least one set bit.
        bitmap.Clear();
        return;
    }
    void* memory = LowLevelAllocate(sizeof(Record));
    if (memory == nullptr)
    {
        // The blocks can no longer be recognised; they stay allocated (leaked), which is safe.
        bitmap.Clear();
        return;
    }
    Record* record = new (memory) Record();
    record->bitmap.TakeOver(bitmap);
    Mutex::AutoLock lock(m_Mutex);
    record->next = m_Records;
    m_Records = record;
}

bool RetiredAllocatorBlocks::TryDeallocate(void* ptr)
{
    if (ptr == nullptr)
        return true;
    {
        Mutex::AutoLock lock(m_Mutex);
        Record** link = &m_Records;
        // Reset is both search and removal: it changes nothing in records that don't hold ptr.
        // Keeping the address of the link lets the record be unlinked without tracking its
        // predecessor.
        while (*link != nullptr && !(*link)->bitmap.Reset(ptr))
            link = &(*link)->next;
        Record* record = *link;
        if (record == nullptr)
            return false;
        if (record->bitmap.IsEmpty())
        {
            *link = record->next;
            record->~Record();
            LowLevelFree(record, sizeof(Record));
        }
    }
    // The bit is already clear, so the block can be freed outside the lock.
    LowLevelFree(SizeHeader::GetRawPointer(ptr), 0);
    return true;
}

bool RetiredAllocatorBlocks::Contains(const void* ptr) const
{
    Mutex::AutoLock lock(m_Mutex);
    for (const Record* r = m_Records; r != nullptr; r = r->next)
        if (r->bitmap.Test(ptr))
            return true;
    return false;
}

size_t RetiredAllocatorBlocks::GetPtrSize(const void* ptr) const
{
    return SizeHeader::GetRequestedSize(ptr);
}

size_t RetiredAllocatorBlocks::GetRetiredBlockCount() const
{
    Mutex::AutoLock lock(m_Mutex);
    size_t count = 0;
    for (const Record* r = m_Records; r != nullptr; r = r->next)
        count += r->bitmap.GetSetBitCount();
    return count;
}

/*
 * Serves open files by path from fixed slots, closing the one with the oldest use stamp to make
 * room. Returned pointers refer into a slot, so a later open or close can shut the file behind
 * them.
 */
#include "Runtime/File/AsyncReadManagerOpenFileCache.h"

#include "Runtime/Logging/LogAssert.h"

File* OpenFileCache::OpenCached(const std::string& path)
{
    // Raised before use, so a live stamp is at least 1 and never ties with a free slot's 0.
    ++m_UseCounter;
    for (Slot& slot : m_Slots)
    {
        if (!slot.path.empty() && slot.path == path)
        {
            slot.stamp = m_UseCounter;
            return &slot.file;
        }
    }

    // Least recently used; the first of equal stamps in slot order, free slots (0) first.
    Slot* victim = &m_Slots[0];
    // Stamps 7, 0, 5, 0, 9 pick the second slot; 7, 4, 6, 8, 9 evict the 4.
    for (Slot& slot : m_Slots)
    {
        if (slot.stamp < victim->stamp)
            victim = &slot;
    }
    ClearSlot(*victim);

    if (!path.empty() && victim->file.Open(path, kReadPermission, kNormalBehavior))
    {
        victim->stamp = m_UseCounter;
        victim->path = path;
        return &victim->file;
    }

    std::string message = "Could not open file ";
    message += path;
    message += " for read";
    ErrorString(message);
    ClearSlot(*victim);
    return nullptr;
}

void OpenFileCache::ForceClose(const std::string& path)
{
    for (Slot& slot : m_Slots)
    {
        if (!slot.path.empty() && slot.path == path)
        {
            ClearSlot(slot);
            // One match is enough: OpenCached searches the slots before filling one, so a path
            // never sits in two.
            return;
        }
    }
}

void OpenFileCache::ForceCloseAll()
{
    for (Slot& slot : m_Slots)
        ClearSlot(slot);
}

bool OpenFileCache::IsCached(const std::string& path) const
{
    for (const Slot& slot : m_Slots)
    {
        if (!slot.path.empty() && slot.path == path)
            return true;
    }
    return false;
}

int OpenFileCache::CachedCount() const
{
    int count = 0;
    for (const Slot& slot : m_Slots)
        count += slot.path.empty() ? 0 : 1;
    return count;
}

void OpenFileCache::ClearSlot(Slot& slot)
{
    if (slot.file.IsValid())
        slot.file.Close();
    slot.path.clear();
    slot.stamp = 0;
}

#pragma once

#include <cstdint>
#include <string>

#include "Runtime/VirtualFileSystem/FileVFS.h"

// The read thread's open files: up to five stay open between commands so that consecutive reads
// of one file do not reopen it. When a sixth is needed the least recently used one is closed.
//
// Used only by the read thread (no lock). Paths are compared exactly, byte by byte.
class OpenFileCache
{
public:
    static constexpr int kSlotCount = 5;

    OpenFileCache() = default;
    OpenFileCache(const OpenFileCache&) = delete;
    OpenFileCache& operator=(const OpenFileCache&) = delete;
    ~OpenFileCache() { ForceCloseAll(); }

    // The open file for the path, opened for reading when it is not cached yet (evicting the
    // least recently used slot). Null, with the error "Could not open file %s for read" logged,
    // when it cannot be opened. The File stays owned by the cache.
    File* OpenCached(const std::string& path);
    // Closes the path's file if it is cached; nothing otherwise.
    void ForceClose(const std::string& path);
    void ForceCloseAll();

    // For tests and diagnostics.
    bool IsCached(const std::string& path) const;
    int CachedCount() const;

private:
    struct Slot
    {
        File file;
        // Empty when the slot is free.
        std::string path;
        // Value of m_UseCounter at the slot's last use; 0 when free, so free slots go first.
        uint64_t stamp = 0;
    };

    void ClearSlot(Slot& slot);

    Slot m_Slots[kSlotCount];
    // 64-bit so that the stamps never wrap, however many reads a session does.
    uint64_t m_UseCounter = 0;
};

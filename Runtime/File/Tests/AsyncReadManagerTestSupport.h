/*
 * Gives the asynchronous read tests a memory file system that can be observed and paused, plus
 * helpers that make and write recognisable file contents. Opens, closes and reads are recorded
 * under one mutex before being passed on to the memory files. To hold the read thread at a known
 * point, a test calls CloseGate, requests a read, calls WaitUntilBlockedAtGate, makes its checks
 * and then calls OpenGate. One condition variable carries the signals in both directions.
 */
#pragma once

#include <pthread.h>

#include <condition_variable>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "Runtime/Logging/LogHandlers.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/VirtualFileSystem/FileVFS.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFileSystem.h"

namespace asyncreadtest
{
// Memory files under "rec:/" that remember who opened and read them, and can hold a read at a
// gate until the test lets it go. Safe to use from the read thread and the test thread at once.
class RecordingFileSystem : public MemoryFileSystem
{
public:
    struct ReadRecord
    {
        std::string path;
        uint64_t offset;
        ThreadID thread;
        std::string threadName;
    };

    RecordingFileSystem() : MemoryFileSystem("rec:") {}

    // The count goes up before the open is tried, so failed read opens are counted too. Opens with
    // another permission, such as those for writing, are not.
    bool Open(FileEntryData& entry, FilePermission permission, FileAutoBehavior behavior) override
    {
        if (permission == kReadPermission)
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            ++m_ReadOpens[entry.path];
        }
        return MemoryFileSystem::Open(entry, permission, behavior);
    }

    bool Close(FileEntryData& entry) override
    {
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            // Looked at before the base class closes the entry, so that closing an entry with no
            // open file is not counted.
            if (entry.openFile != nullptr)
                ++m_Closes[entry.path];
        }
        return MemoryFileSystem::Close(entry);
    }

    bool Read(FileEntryData& entry, uint64_t offset, uint64_t count, void* buffer, uint64_t* read) override
    {
        // Linux thread names take at most 16 bytes with their terminator, so longer ones arrive
        // cut.
        char name[16] = {};
        pthread_getname_np(pthread_self(), name, sizeof(name));
        {
            std::unique_lock<std::mutex> lock(m_Lock);
            // Recorded before the gate, so a read that is being held already shows in Reads().
            m_Reads.push_back({entry.path, offset, Thread::GetCurrentThreadID(), name});
            if (m_GatedPath == entry.path)
            {
                m_Blocked = true;
                m_Changed.notify_all();
                // Waiting releases m_Lock, which is what lets the test thread call OpenGate and
                // the counters meanwhile.
                m_Changed.wait(lock, [this] { return m_GatedPath.empty(); });
                m_Blocked = false;
            }
        }
        return MemoryFileSystem::Read(entry, offset, count, buffer, read);
    }
    using MemoryFileSystem::Read;

    // The next read of the path waits until OpenGate.
    void CloseGate(const std::string& path)
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_GatedPath = path;
    }
    // Returns only once a read of the gated path has arrived; without such a request it waits for
    // ever.
    void WaitUntilBlockedAtGate()
    {
        std::unique_lock<std::mutex> lock(m_Lock);
        m_Changed.wait(lock, [this] { return m_Blocked; });
    }
    void OpenGate()
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_GatedPath.clear();
        m_Changed.notify_all();
    }

    int ReadOpens(const std::string& path)
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        auto it = m_ReadOpens.find(path);
        return it != m_ReadOpens.end() ? it->second : 0;
    }
    // Closes of open files of the path, for reading or writing.
    int Closes(const std::string& path)
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        auto it = m_Closes.find(path);
        return it != m_Closes.end() ? it->second : 0;
    }
    std::vector<ReadRecord> Reads()
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        return m_Reads;
    }

private:
    std::mutex m_Lock;
    std::condition_variable m_Changed;
    std::map<std::string, int> m_ReadOpens;
    std::map<std::string, int> m_Closes;
    std::vector<ReadRecord> m_Reads;
    // Empty while the gate is open, which is also the condition that releases a held read.
    std::string m_GatedPath;
    bool m_Blocked = false;
};

// Collects the log lines of every thread while installed.
using LogCapture = ScopedLogCapture;

// Since 256 * 7 is a multiple of 256, the first two terms alone would repeat every 256 bytes. The
// shifted term breaks that: with seed 1, byte 0 is 1 and byte 256 is 2, so a read that is off by
// 256 bytes is noticed.
inline std::vector<uint8_t> Pattern(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(seed + i * 7 + (i >> 8));
    return bytes;
}

inline bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    return WriteBytesToFile(bytes.data(), bytes.size(), path);
}
}

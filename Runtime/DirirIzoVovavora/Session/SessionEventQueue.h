#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/DirirIzoVovavora/Session/CloudEventInfo.h"

extern const char* const kLineTerminator;  // "\n"

// The events of one container, oldest first; holds one reference to each.
class SessionEventQueue
{
public:
    SessionEventQueue() = default;
    ~SessionEventQueue() { PurgeQueue(); }
    SessionEventQueue(const SessionEventQueue&) = delete;
    SessionEventQueue& operator=(const SessionEventQueue&) = delete;

    // Takes one more reference.
    void AddEvent(CloudEventInfo* event);
    size_t GetSize() const { return m_Events.size(); }
    bool IsEmpty() const { return m_Events.empty(); }
    CloudEventInfo* GetEvent(size_t i) const { return m_Events[i]; }

    // Replaces the file with the "e" format; true when the queue held at least one event and
    // the write succeeded.
    bool SaveToFile(const std::string& path) const;
    // Streams the file through buffer in pieces of at most bufferSize bytes. False without a
    // buffer, for an empty or unreadable file, or when a read fails before the end; then the
    // queue is empty, and readFailed tells whether the file has bytes that could not be read.
    bool RestoreFromFile(const std::string& path, char* buffer, size_t bufferSize, bool* readFailed = nullptr);

    void PurgeItems(size_t count);
    void PurgeQueue();
    // "[a,b]" of the first min(count, size) non-empty texts; empty for an empty queue.
    void GetEventsJsonArray(size_t count, std::string& out) const;

    // The "e" bytes of the queue, as SaveToFile writes them.
    void AppendFileText(std::string& out) const;

    // One line (without its terminator) as an event: a "(" prefix holding a number that fits
    // 32 bits gives the flags and the rest after the first ")" the text, else the whole line
    // is the text with flags 0. After a "(+N)" prefix, written for texts holding line ends, a
    // backslash and "n" in the text stand for a line end and two backslashes for one.
    static CloudEventInfo* ParseEventData(const char* line, size_t length);
    // The flags of a "(N)" prefix, or false when the line has none.
    static bool ParseFlagsPrefix(const char* line, size_t length, uint32_t& flags, size_t& textStart);

private:
    std::vector<CloudEventInfo*> m_Events;
};

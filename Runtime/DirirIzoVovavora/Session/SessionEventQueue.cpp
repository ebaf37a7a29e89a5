#include "Runtime/DirirIzoVovavora/Session/SessionEventQueue.h"

#include <cstdio>
#include <cstring>

#include "Runtime/VirtualFileSystem/FileVFS.h"

const char* const kLineTerminator = "\n";

namespace
{
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A line end in an event text (pretty-printed JSON, say) would split it into several events on
// restore. Such a text is written with a "(+N)" prefix, which no other line carries, each
// backslash doubled and each line end as a backslash and "n"; other lines keep their bytes.
const char kEscapeMark = '+';
const char kEscape = '\\';

bool IsEscapedPrefix(const char* line, size_t textStart)
{
    if (textStart < 4 || line[1] != kEscapeMark)
        return false;
    for (size_t i = 2; i + 1 < textStart; ++i)
    {
        if (!IsDigit(line[i]))
            return false;
    }
    return true;
}

void AppendEscaped(std::string& out, const std::string& text)
{
    for (char c : text)
    {
        if (c == '\n')
        {
            out += kEscape;
            out += 'n';
        }
        else
        {
            if (c == kEscape)
                out += kEscape;
            out += c;
        }
    }
}

std::string Unescaped(const char* text, size_t length)
{
    std::string out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i)
    {
        if (text[i] == kEscape && i + 1 < length && (text[i + 1] == 'n' || text[i + 1] == kEscape))
        {
            out += text[i + 1] == 'n' ? '\n' : kEscape;
            ++i;
        }
        else
        {
            out += text[i];
        }
    }
    return out;
}
}

void SessionEventQueue::AddEvent(CloudEventInfo* event)
{
    event->Retain();
    m_Events.push_back(event);
}

void SessionEventQueue::PurgeItems(size_t count)
{
    if (count > m_Events.size())
        count = m_Events.size();
    for (size_t i = 0; i < count; ++i)
        m_Events[i]->Release();
    m_Events.erase(m_Events.begin(), m_Events.begin() + static_cast<std::ptrdiff_t>(count));
}

void SessionEventQueue::PurgeQueue()
{
    PurgeItems(m_Events.size());
}

// Accepts what "(%u)" accepted in files written so far — "(", white space, an optional sign,
// digits — but only numbers that fit 32 bits; a minus sign is taken only before zero, since a
// negative value was never written.
bool SessionEventQueue::ParseFlagsPrefix(const char* line, size_t length, uint32_t& flags, size_t& textStart)
{
    if (length == 0 || line[0] != '(')
        return false;
    const void* close = std::memchr(line, ')', length);
    if (close == nullptr)
        return false;
    size_t i = 1;
    while (i < length && IsSpace(line[i]))
        ++i;
    bool negative = false;
    if (i < length && (line[i] == '+' || line[i] == '-'))
        negative = line[i++] == '-';
    if (i >= length || line[i] < '0' || line[i] > '9')
        return false;
    uint64_t value = 0;
    while (i < length && line[i] >= '0' && line[i] <= '9')
    {
        value = value * 10 + static_cast<uint64_t>(line[i] - '0');
        if (value > UINT32_MAX)
            return false;
        ++i;
    }
    if (negative && value != 0)
        return false;
    flags = static_cast<uint32_t>(value);
    textStart = static_cast<size_t>(static_cast<const char*>(close) - line) + 1;
    return true;
}

CloudEventInfo* SessionEventQueue::ParseEventData(const char* line, size_t length)
{
    uint32_t flags = 0;
    size_t textStart = 0;
    if (ParseFlagsPrefix(line, length, flags, textStart))
    {
        if (IsEscapedPrefix(line, textStart))
            return CloudEventInfo::Create(Unescaped(line + textStart, length - textStart), flags);
        return CloudEventInfo::Create(line + textStart, length - textStart, flags);
    }
    return CloudEventInfo::Create(line, length, 0);
}

void SessionEventQueue::AppendFileText(std::string& out) const
{
    size_t total = out.size();
    for (const CloudEventInfo* event : m_Events)
        total += event->GetText().size() + 16;  // room for a "(flags)" prefix and the line end
    out.reserve(total);
    for (const CloudEventInfo* event : m_Events)
    {
        const std::string& text = event->GetText();
        uint32_t flags = event->GetFlags();
        if (text.find('\n') != std::string::npos)
        {
            char prefix[16];
            int length = std::snprintf(prefix, sizeof(prefix), "(%c%u)", kEscapeMark, flags);
            out.append(prefix, static_cast<size_t>(length));
            AppendEscaped(out, text);
            out += kLineTerminator;
            continue;
        }
        uint32_t ignoredFlags;
        size_t ignoredStart;
        // A flag-less text that itself looks like a prefix would read back with those flags
        // and cut: it gets an explicit "(0)", which older readers take the same way.
        if (flags != 0 || ParseFlagsPrefix(text.data(), text.size(), ignoredFlags, ignoredStart))
        {
            char prefix[16];
            int length = std::snprintf(prefix, sizeof(prefix), "(%u)", flags);
            out.append(prefix, static_cast<size_t>(length));
        }
        out += text;
        out += kLineTerminator;
    }
}

bool SessionEventQueue::SaveToFile(const std::string& path) const
{
    std::string text;
    AppendFileText(text);
    bool written = WriteBytesToFile(text.data(), text.size(), path);
    return written && !m_Events.empty();
}

bool SessionEventQueue::RestoreFromFile(const std::string& path, char* buffer, size_t bufferSize, bool* readFailed)
{
    if (readFailed != nullptr)
        *readFailed = false;
    if (buffer == nullptr || bufferSize == 0)
        return false;
    PurgeQueue();
    uint64_t length = GetFileLength(path);
    if (length == 0)
        return false;
    File file;
    if (!file.Open(path, kReadPermission))
    {
        if (readFailed != nullptr)
            *readFailed = true;
        return false;
    }

    std::string carried;  // the unfinished line of the pieces before
    carried.reserve(bufferSize);
    uint64_t offset = 0;
    while (offset < length)
    {
        uint64_t remaining = length - offset;
        size_t wanted = remaining < bufferSize ? static_cast<size_t>(remaining) : bufferSize;
        size_t piece = static_cast<size_t>(file.Read(buffer, wanted));
        if (piece == 0)
        {
            // Part of the events is no batch: sent alone, the rest would be lost with the folder.
            file.Close();
            PurgeQueue();
            if (readFailed != nullptr)
                *readFailed = true;
            return false;
        }
        offset += piece;

        size_t lineStart = 0;
        for (;;)
        {
            const void* found = std::memchr(buffer + lineStart, '\n', piece - lineStart);
            if (found == nullptr)
                break;
            size_t lineEnd = static_cast<size_t>(static_cast<const char*>(found) - buffer);
            CloudEventInfo* event = nullptr;
            if (!carried.empty())
            {
                carried.append(buffer + lineStart, lineEnd - lineStart);
                event = ParseEventData(carried.data(), carried.size());
                carried.clear();
            }
            else if (lineEnd > lineStart)
            {
                event = ParseEventData(buffer + lineStart, lineEnd - lineStart);
            }
            if (event != nullptr)
            {
                m_Events.push_back(event);  // the creator's reference becomes the queue's
            }
            lineStart = lineEnd + 1;
        }
        carried.append(buffer + lineStart, piece - lineStart);
    }
    file.Close();
    // Bytes after the last line end are not an event.
    return true;
}

void SessionEventQueue::GetEventsJsonArray(size_t count, std::string& out) const
{
    out.clear();
    if (m_Events.empty())
        return;
    if (count > m_Events.size())
        count = m_Events.size();
    out += '[';
    bool first = true;
    for (size_t i = 0; i < count; ++i)
    {
        const std::string& text = m_Events[i]->GetText();
        if (text.empty())
            continue;
        if (!first)
            out += ',';
        out += text;
        first = false;
    }
    out += ']';
}

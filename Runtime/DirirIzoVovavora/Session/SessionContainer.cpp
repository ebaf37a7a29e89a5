#include "Runtime/DirirIzoVovavora/Session/SessionContainer.h"

#include <cinttypes>
#include <cstdio>
#include <ctime>

#include "Runtime/File/FileUtilities.h"
#include "Runtime/Utilities/SpookyV2.h"
#include "Runtime/VirtualFileSystem/FileVFS.h"

std::atomic<uint16_t> SessionContainer::m_FolderCounter{0};

namespace
{
uint32_t SystemUnixTime()
{
    return static_cast<uint32_t>(std::time(nullptr));
}

std::atomic<SessionContainer::UnixTimeSource> gUnixTimeSource{&SystemUnixTime};

const char* const kEventsFileName = "e";
const char* const kHeaderFileName = "s";
const char* const kDispatchedFileName = "d";
const char* const kTemporarySuffix = ".tmp";

std::string JoinPath(const std::string& folder, const char* name)
{
    std::string path = folder;
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += name;
    return path;
}

// The archive path and folder name come from the file system, not from JSON: a quote or a
// control byte in them must not end the string early.
void AppendJsonString(std::string& out, const std::string& text)
{
    out += '"';
    for (unsigned char c : text)
    {
        switch (c)
        {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (c < 0x20)
                {
                    char escaped[8];
                    std::snprintf(escaped, sizeof(escaped), "\\u%04x", c);
                    out += escaped;
                }
                else
                {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

void AppendQuoted(std::string& out, const std::string& name)
{
    out += '"';
    out += name;
    out += '"';
}

// "e" and "s" are rewritten each time a container changes: written beside the file and renamed
// over it, so a crash or a full disk mid-write leaves the last whole file, never a short one.
bool WriteArchivedFile(const std::string& path, const std::string& bytes)
{
    std::string temporary = path + kTemporarySuffix;
    if (!WriteBytesToFile(bytes.data(), bytes.size(), temporary) || !MoveFileOrDirectory(temporary, path))
    {
        if (IsFileCreated(temporary))
            DeleteFileOrDirectory(temporary);
        return false;
    }
    SetFileFlags(path, SessionContainer::kArchiveFileFlags, SessionContainer::kArchiveFileFlags);
    return true;
}
}

void SessionContainer::SetUnixTimeSource(UnixTimeSource source)
{
    gUnixTimeSource.store(source != nullptr ? source : &SystemUnixTime);
}

uint32_t SessionContainer::GetUnixTime()
{
    return gUnixTimeSource.load()();
}

uint16_t SessionContainer::TakeFolderSequence()
{
    return m_FolderCounter.fetch_add(1, std::memory_order_relaxed);
}

void SessionContainer::SetFolderCounterForTests(uint16_t value)
{
    m_FolderCounter.store(value);
}

std::string SessionContainer::MakeFolderName(uint64_t dataId, const std::string& sessionHeader)
{
    uint64_t hash1 = kFolderHashSeed;
    uint64_t hash2 = kFolderHashSeed;
    SpookyHash::Hash128(sessionHeader.data(), sessionHeader.size(), &hash1, &hash2);
    char name[40];
    std::snprintf(name, sizeof(name), "%" PRIu64 ".%08x", dataId, static_cast<uint32_t>(hash1));
    return name;
}

std::string SessionContainer::GetFolderPath(const std::string& folderName) const
{
    return JoinPath(m_ArchiveRoot, folderName.c_str());
}

void SessionContainer::AssignDataId()
{
    m_CreationTime = GetUnixTime();
    m_FolderSequence = TakeFolderSequence();
    m_DataId = static_cast<uint64_t>(m_CreationTime) * kDataIdTimeScale + m_FolderSequence;
}

void SessionContainer::AddEvent(CloudEventInfo* event)
{
    m_EventQueue.AddEvent(event);
    if (m_DataId == 0)
        AssignDataId();
    m_Dirty = true;
}

void SessionContainer::PurgeEvents(size_t count)
{
    if (m_EventQueue.IsEmpty())
        return;
    m_EventQueue.PurgeItems(count);
    m_Dirty = true;
}

void SessionContainer::ResetData()
{
    m_FolderName.clear();
    m_SessionHeader.Reset();
    m_EventQueue.PurgeQueue();
    m_DataId = 0;
    m_CreationTime = 0;
    m_FolderSequence = 0;
    m_InUse = false;
    m_Dirty = false;
    m_HeldByDispatcher = false;
    m_TimerArmed = false;
    m_TimerExpired = false;
}

bool SessionContainer::Archive()
{
    if (m_FolderName.empty())
    {
        if (m_DataId == 0)
            AssignDataId();
        m_FolderName = MakeFolderName(m_DataId, m_SessionHeader.GetText());
    }
    std::string folder = GetFolderPath(m_FolderName);
    if (!IsDirectoryCreated(folder) && !CreateDirectory(folder))
        return false;

    std::string events;
    m_EventQueue.AppendFileText(events);
    bool eventsWritten = WriteArchivedFile(JoinPath(folder, kEventsFileName), events);
    bool headerWritten = WriteArchivedFile(JoinPath(folder, kHeaderFileName), m_SessionHeader.GetText());
    bool ok = (eventsWritten && !m_EventQueue.IsEmpty()) || headerWritten;
    if (ok)
        m_Dirty = false;
    return ok;
}

bool SessionContainer::Restore(const std::string& folderName, char* buffer, size_t bufferSize, bool* readFailed)
{
    m_FolderName = folderName;
    std::string folder = GetFolderPath(folderName);
    bool eventsUnread = false;
    bool events = m_EventQueue.RestoreFromFile(JoinPath(folder, kEventsFileName), buffer, bufferSize, &eventsUnread);
    const std::string headerPath = JoinPath(folder, kHeaderFileName);
    bool header = !eventsUnread && m_SessionHeader.RestoreFromFile(headerPath);
    // A header that is there but cannot be read would send the events without it.
    bool headerUnread = !eventsUnread && !header && GetFileLength(headerPath) > 0;
    if (readFailed != nullptr)
        *readFailed = eventsUnread || headerUnread;
    if (eventsUnread || headerUnread)
    {
        // Either file alone would pass for a whole folder, and the folder would go once sent.
        m_EventQueue.PurgeQueue();
        m_SessionHeader.Reset();
        return false;
    }
    header = header && !m_SessionHeader.IsEmpty();
    if (events || header)
    {
        m_Dirty = false;
        return true;
    }
    return false;
}

bool SessionContainer::IsDispatched(const std::string& folderName) const
{
    return IsFileCreated(JoinPath(GetFolderPath(folderName), kDispatchedFileName));
}

bool SessionContainer::MarkAsDispatched(const std::string& folderName) const
{
    return WriteBytesToFile("", 0, JoinPath(GetFolderPath(folderName), kDispatchedFileName));
}

void SessionContainer::DeleteArchivedFile(const std::string& path, bool& deleted, bool& locked)
{
    if (!IsFileCreated(path) || DeleteFileOrDirectory(path))
    {
        deleted = true;
        locked = false;
        return;
    }
    locked = IsFileOrDirectoryInUse(path);
    WriteBytesToFile(kLineTerminator, 1, path);
    deleted = DeleteFileOrDirectory(path);
}

bool SessionContainer::DeleteArchive(const std::string& folderName)
{
    m_DeleteReport = DeleteReport();
    std::string folder = GetFolderPath(folderName);
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        DeleteFileOrDirectory(folder);
        if (!IsPathCreated(folder))
            return true;
    }
    DeleteArchivedFile(JoinPath(folder, kEventsFileName), m_DeleteReport.eventsDeleted, m_DeleteReport.eventsLocked);
    DeleteArchivedFile(JoinPath(folder, kHeaderFileName), m_DeleteReport.headerDeleted, m_DeleteReport.headerLocked);
    DeleteFileOrDirectory(folder);
    return !IsPathCreated(folder);
}

void SessionContainer::GetSessionHeaderJson(const std::string& sessionHeaderName, std::string& out) const
{
    out.clear();
    if (m_SessionHeader.IsEmpty())
        return;
    AppendQuoted(out, sessionHeaderName);
    out += ':';
    out += m_SessionHeader.GetText();
}

size_t SessionContainer::GetJsonDataBlock(size_t count, const std::string& sessionHeaderName,
                                          const std::string& eventsHeaderName, std::string& out) const
{
    if (count == 0)
        return 0;
    std::string header;
    GetSessionHeaderJson(sessionHeaderName, header);
    std::string events;
    m_EventQueue.GetEventsJsonArray(count, events);

    out = "{";
    out += header;
    if (!events.empty())
    {
        if (!header.empty())
            out += ',';
        AppendQuoted(out, eventsHeaderName);
        out += ':';
        out += events;
    }
    out += '}';
    return count < m_EventQueue.GetSize() ? count : m_EventQueue.GetSize();
}

size_t SessionContainer::GetDeleteErrorJsonDataBlock(const std::string& sessionHeaderName,
                                                     const std::string& eventsHeaderName, std::string& out) const
{
    std::string header;
    GetSessionHeaderJson(sessionHeaderName, header);
    out = "{";
    if (!header.empty())
    {
        out += header;
        out += ',';
    }
    AppendQuoted(out, eventsHeaderName);
    out += ":{\"type\":\"error\",\"name\":\"delete_failed\",\"custom_params\":{\"path\":";
    AppendJsonString(out, m_ArchiveRoot);
    out += ",\"folder\":";
    AppendJsonString(out, m_FolderName);
    out += ",\"files\":[{\"name\":\"e\",\"result\":";
    out += m_DeleteReport.eventsDeleted ? '1' : '0';
    out += ",\"locked\":";
    out += m_DeleteReport.eventsLocked ? '1' : '0';
    out += "},{\"name\":\"s\",\"result\":";
    out += m_DeleteReport.headerDeleted ? '1' : '0';
    out += ",\"locked\":";
    out += m_DeleteReport.headerLocked ? '1' : '0';
    out += "}]}}}";
    return 1;
}

#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "Runtime/DirirIzoVovavora/Session/SessionEventQueue.h"
#include "Runtime/DirirIzoVovavora/Session/SessionHeader.h"

class SessionEventManager;

// One batch of events of one session and its folder in the service's archive folder:
// "<data id>.<8 hex digits of the header's hash>" holding "e" (events), "s" (header) and,
// once sent but not deletable, "d".
class SessionContainer
{
public:
    typedef uint32_t (*UnixTimeSource)();

    static constexpr uint32_t kArchiveFileFlags = 0x0A;
    static constexpr uint64_t kFolderHashSeed = 0x12345678;
    static constexpr uint64_t kDataIdTimeScale = 100000;

    SessionContainer() = default;
    ~SessionContainer() = default;
    SessionContainer(const SessionContainer&) = delete;
    SessionContainer& operator=(const SessionContainer&) = delete;

    // Set once by the owner.
    void SetArchiveRoot(const std::string& root) { m_ArchiveRoot = root; }
    void SetOwner(SessionEventManager* owner) { m_Owner = owner; }
    void SetIndex(uint16_t index) { m_Index = index; }

    // Appends the event (one more reference); the first event assigns the data id.
    void AddEvent(CloudEventInfo* event);
    void PurgeEvents(size_t count);
    // Frees the slot; root, owner and index stay.
    void ResetData();

    bool Archive();
    // False, with readFailed set and nothing restored, when "e" or "s" has bytes that could not
    // all be read: the folder's data is still on disk.
    bool Restore(const std::string& folderName, char* buffer, size_t bufferSize, bool* readFailed = nullptr);
    bool IsDispatched(const std::string& folderName) const;
    bool MarkAsDispatched(const std::string& folderName) const;
    bool DeleteArchive(const std::string& folderName);

    void GetSessionHeaderJson(const std::string& sessionHeaderName, std::string& out) const;
    // The events written (min(count, size)); a count of 0 leaves out untouched.
    size_t GetJsonDataBlock(size_t count, const std::string& sessionHeaderName,
                            const std::string& eventsHeaderName, std::string& out) const;
    size_t GetDeleteErrorJsonDataBlock(const std::string& sessionHeaderName,
                                       const std::string& eventsHeaderName, std::string& out) const;

    // The pair (index, creation time) the container timer watches: index in the low 16 bits.
    uint64_t GetTimerIdentity() const { return (static_cast<uint64_t>(m_CreationTime) << 32) | m_Index; }
    static uint16_t GetIndexFromDataId(uint64_t id) { return static_cast<uint16_t>(id & 0xFFFF); }

    const std::string& GetArchiveRoot() const { return m_ArchiveRoot; }
    const std::string& GetFolderName() const { return m_FolderName; }
    std::string GetFolderPath(const std::string& folderName) const;
    SessionEventManager* GetOwner() const { return m_Owner; }
    SessionHeader& GetSessionHeader() { return m_SessionHeader; }
    const SessionHeader& GetSessionHeader() const { return m_SessionHeader; }
    SessionEventQueue& GetEventQueue() { return m_EventQueue; }
    const SessionEventQueue& GetEventQueue() const { return m_EventQueue; }
    uint64_t GetDataId() const { return m_DataId; }
    uint32_t GetCreationTime() const { return m_CreationTime; }
    uint16_t GetFolderSequence() const { return m_FolderSequence; }
    uint16_t GetIndex() const { return m_Index; }

    bool m_InUse = false;
    bool m_Dirty = false;
    bool m_HeldByDispatcher = false;
    // The main thread sets m_TimerExpired while the worker may be closing the container.
    std::atomic<bool> m_TimerArmed{false};
    std::atomic<bool> m_TimerExpired{false};

    struct DeleteReport
    {
        bool eventsDeleted = false;
        bool eventsLocked = false;
        bool headerDeleted = false;
        bool headerLocked = false;
    };
    const DeleteReport& GetDeleteReport() const { return m_DeleteReport; }

    // The system clock in whole seconds unless a test installs its own; null restores it.
    static void SetUnixTimeSource(UnixTimeSource source);
    static uint32_t GetUnixTime();
    // Process-wide, shared by every handler's worker; wraps at 65536.
    static uint16_t TakeFolderSequence();
    static void SetFolderCounterForTests(uint16_t value);

    static std::string MakeFolderName(uint64_t dataId, const std::string& sessionHeader);

private:
    void AssignDataId();
    // Deleted, or emptied so that a later restore finds no events.
    void DeleteArchivedFile(const std::string& path, bool& deleted, bool& locked);

    std::string m_ArchiveRoot;
    std::string m_FolderName;
    SessionEventManager* m_Owner = nullptr;
    SessionHeader m_SessionHeader;
    SessionEventQueue m_EventQueue;
    uint64_t m_DataId = 0;
    uint16_t m_Index = 0;
    uint32_t m_CreationTime = 0;
    uint16_t m_FolderSequence = 0;
    DeleteReport m_DeleteReport;

    static std::atomic<uint16_t> m_FolderCounter;
};

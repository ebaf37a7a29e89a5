#pragma once

#include <atomic>
#include <cstdint>
#include <string>

class SessionEventManager;

// Bits given with each event; other bits have no effect but are kept and archived.
enum CloudEventFlags : uint32_t
{
    kCloudEventFlagNone = 0,
    kCloudEventFlagDispatchNow = 1,  // close the container right after this event
    kCloudEventFlagArchiveNow = 2,   // without DispatchNow: write the container now, keep it open
};

// One queued event. The creator, each queue that holds it and each job that carries it hold one
// reference; the last Release frees it.
class CloudEventInfo
{
public:
    static CloudEventInfo* Create(const std::string& text, uint32_t flags);
    static CloudEventInfo* Create(const char* text, size_t length, uint32_t flags);

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();
    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_acquire); }

    const std::string& GetText() const { return m_Text; }
    uint32_t GetFlags() const { return m_Flags; }
    SessionEventManager* GetOwner() const { return m_Owner; }
    void SetOwner(SessionEventManager* owner) { m_Owner = owner; }

    // Only through Release: other holders may still reference it.
    ~CloudEventInfo() = default;

private:
    CloudEventInfo(const char* text, size_t length, uint32_t flags);

    std::string m_Text;
    uint32_t m_Flags;
    SessionEventManager* m_Owner = nullptr;
    std::atomic<int32_t> m_RefCount{1};
};

#pragma once

#include <atomic>
#include <cstdint>

// The shared count of the web-request objects (handlers, requests): created with one count for
// its first owner, allocated with DERUD_NEW under kMemWebRequest, destroyed through the virtual
// destructor and freed when the last count goes. The count changes atomically on any thread.
class WebRequestRefCounted
{
public:
    WebRequestRefCounted() = default;
    WebRequestRefCounted(const WebRequestRefCounted&) = delete;
    WebRequestRefCounted& operator=(const WebRequestRefCounted&) = delete;

    void Retain();
    void Release();
    int32_t GetRefCount() const { return m_RefCount.load(); }

    // The script wrapper's weak handle (0: none): set and cleared by the script binding on the
    // main thread, so the request's handler properties can answer with the wrapper.
    uint32_t GetScriptingHandle() const { return m_ScriptingHandle; }
    void SetScriptingHandle(uint32_t handle) { m_ScriptingHandle = handle; }

    // Public only for the allocator's delete: owners release, they never delete.
    virtual ~WebRequestRefCounted() = default;

private:
    std::atomic<int32_t> m_RefCount{1};
    uint32_t m_ScriptingHandle = 0;
};

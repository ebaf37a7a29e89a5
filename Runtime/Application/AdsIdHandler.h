#pragma once

#include <string>
#include <vector>

#include "Runtime/Containers/DerudString.h"
#include "Runtime/Scripting/ScriptingTypes.h"
#include "Runtime/Threads/Mutex.h"

// A native party interested in the advertising identifier (none registers on this platform).
class IAdsIdListener
{
public:
    virtual ~IAdsIdListener() = default;
    virtual void OnAdsIdAvailable(const std::string& identifier, bool trackingEnabled, const std::string& error) = 0;
};

// Answers script requests for the device's advertising identifier
// (Application.RequestAdvertisingIdentifierAsync) by calling the waiting script delegates with
// (identifier, tracking enabled, error message). One per process (GetAdsIdHandler).
//
// This platform has no advertising framework: the identifier is empty and tracking disabled,
// as on a device without one (the platform layer may install another source). The fetch is
// synchronous, so every request answers all waiting delegates before it returns.
//
// Threads: requests come from script code on the main thread. The lock is held by no operation
// of this build; it is there for platforms that answer from another thread.
class AdsIdHandler
{
public:
    // How long a fetched identifier may be reused (seconds on the start-up clock).
    static constexpr double kCacheLifetimeSeconds = 120.0;

    AdsIdHandler();
    ~AdsIdHandler();
    AdsIdHandler(const AdsIdHandler&) = delete;
    AdsIdHandler& operator=(const AdsIdHandler&) = delete;

    // Queues the delegate and answers at once when the identifier is cached or can be fetched;
    // false while an asynchronous fetch is pending.
    bool RequestAdsIdAsync(ScriptingObject* delegate);
    // Takes a strong handle to the delegate and queues it.
    void AddAdsIdDelegate(ScriptingObject* delegate);
    // Calls every queued delegate in the order added and releases its handle; the queue is
    // empty afterwards. Delegates queued while this runs wait for the next answer.
    void InvokeAllAdsIdDelegate();
    // Calls the delegate's "Invoke" when its object still exists; a script exception is logged.
    void InvokeAdsIdDoneDelegate(ScriptingGCHandle handle);
    // True when nothing is cached; a cache older than 120 seconds is dropped (true).
    bool IsCachedAdsIdExpired();
    // Copies the platform's identifier and tracking flag; the answer is available at once.
    bool FetchAdsId();

    const std::string GetAdvertisingIdentifier() const { return std::string(m_AdvertisingIdentifier.c_str()); }
    bool GetTrackingEnabled() const { return m_TrackingEnabled; }
    size_t GetWaitingDelegateCount() const { return m_Delegates.size(); }

    // Marks the current identifier as cached at the given time (platforms whose fetch is costly).
    void MarkCached(double fetchTime);

private:
    DerudStr m_AdvertisingIdentifier;
    bool m_TrackingEnabled;
    DerudStr m_ErrorMessage;
    float m_FetchTime;
    bool m_Cached;
    int m_Pending;
    std::vector<ScriptingGCHandle> m_Delegates;
    std::vector<IAdsIdListener*> m_Listeners;
    Mutex m_Mutex;
};

// The process's handler (made on first use, destroyed by run-time clean-up).
AdsIdHandler* GetAdsIdHandler();

// The platform's answers: the identifier (empty without one) and whether tracking is allowed.
struct AdvertisingIdentifierSource
{
    std::string (*identifier)() = nullptr;
    bool (*trackingEnabled)() = nullptr;
};
// Null restores the answers of a device without an advertising framework.
void SetAdvertisingIdentifierSource(const AdvertisingIdentifierSource* source);
// The answers in place (null entries: those of a device without an advertising framework).
const AdvertisingIdentifierSource& GetAdvertisingIdentifierSource();

// How the handler reaches script code: strong handles on the delegates and the call of one.
// The defaults take garbage-collector handles and call the script method "Invoke" (exceptions
// are caught and logged by the invocation); tests install their own. Null entries (or a null
// set) restore the defaults. Main thread.
typedef void (*AdsIdDelegateInvoker)(ScriptingObject* delegate, const std::string& identifier, bool trackingEnabled,
                                     const std::string& error);
struct AdsIdScriptHooks
{
    ScriptingGCHandle (*acquire)(ScriptingObject* delegate) = nullptr;
    ScriptingObject* (*target)(ScriptingGCHandle handle) = nullptr;
    void (*release)(ScriptingGCHandle handle) = nullptr;
    AdsIdDelegateInvoker invoke = nullptr;
};
void SetAdsIdScriptHooks(const AdsIdScriptHooks* hooks);

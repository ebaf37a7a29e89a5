/*
 * Queues script delegates as garbage-collector handles and answers them with the advertising
 * identifier, the tracking flag and an error text. A request queues its delegate, fetches from the
 * installed source unless a cached answer is still valid, then calls and releases the whole queue.
 * The source and the script hooks are process-wide globals shared by all handlers, so replacing
 * them also affects handlers that already exist.
 */
#include "Runtime/Application/AdsIdHandler.h"

#include "Runtime/Input/TimeSinceStartup.h"
#include "Runtime/Misc/RuntimeStatic.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingGCHandle.h"

namespace
{
RuntimeStatic<AdsIdHandler> gAdsIdHandler(kMemDefault, kDefaultMemoryAlignment, "Application", "AdsIdHandler",
                                          kRuntimeStaticCreateOnDemand);
AdvertisingIdentifierSource gSource;

void InvokeScriptDelegate(ScriptingObject* delegate, const std::string& identifier, bool trackingEnabled,
                          const std::string& error)
{
    ScriptingInvocation invocation(delegate, "Invoke");
    invocation.arguments.AddString(identifier);
    invocation.arguments.AddBoolean(trackingEnabled);
    invocation.arguments.AddString(error);
    ScriptingException* exception = nullptr;
    invocation.Invoke(&exception);
}

AdsIdScriptHooks DefaultScriptHooks()
{
    AdsIdScriptHooks hooks;
    hooks.acquire = &scripting_gchandle_new;
    hooks.target = &scripting_gchandle_get_target;
    hooks.release = &scripting_gchandle_free;
    hooks.invoke = &InvokeScriptDelegate;
    return hooks;
}

AdsIdScriptHooks gScript = DefaultScriptHooks();
}

void SetAdvertisingIdentifierSource(const AdvertisingIdentifierSource* source)
{
    gSource = source != nullptr ? *source : AdvertisingIdentifierSource();
}

const AdvertisingIdentifierSource& GetAdvertisingIdentifierSource()
{
    return gSource;
}

void SetAdsIdScriptHooks(const AdsIdScriptHooks* hooks)
{
    const AdsIdScriptHooks defaults = DefaultScriptHooks();
    // Starts from the defaults, not from the hooks in place, so a partly filled set never keeps
    // entries of an earlier one.
    gScript = defaults;
    if (hooks == nullptr)
        return;
    if (hooks->acquire != nullptr)
        gScript.acquire = hooks->acquire;
    if (hooks->target != nullptr)
        gScript.target = hooks->target;
    if (hooks->release != nullptr)
        gScript.release = hooks->release;
    if (hooks->invoke != nullptr)
        gScript.invoke = hooks->invoke;
}

AdsIdHandler* GetAdsIdHandler()
{
    return &gAdsIdHandler.EnsureInitialized();
}

AdsIdHandler::AdsIdHandler()
    : m_TrackingEnabled(false), m_FetchTime(0.0f), m_Cached(false), m_Pending(0)
{
}

// Delegates still waiting are not called; their handles are released so that the collector can
// reclaim them.
AdsIdHandler::~AdsIdHandler()
{
    for (ScriptingGCHandle handle : m_Delegates)
        gScript.release(handle);
}

bool AdsIdHandler::RequestAdsIdAsync(ScriptingObject* delegate)
{
    // Queued before the answer goes out, so the new delegate is called in the same pass as those
    // already waiting. The short circuit below skips the fetch while the cache is valid.
    AddAdsIdDelegate(delegate);
    if (!IsCachedAdsIdExpired() || FetchAdsId())
        InvokeAllAdsIdDelegate();
    return m_Pending != 1;
}

void AdsIdHandler::AddAdsIdDelegate(ScriptingObject* delegate)
{
    m_Delegates.push_back(gScript.acquire(delegate));
}

void AdsIdHandler::InvokeAllAdsIdDelegate()
{
    // Taken out first: a delegate that asks again queues into a fresh list, which its own
    // request answers, instead of changing the list being walked.
    std::vector<ScriptingGCHandle> delegates;
    delegates.swap(m_Delegates);
    for (ScriptingGCHandle handle : delegates)
    {
        InvokeAdsIdDoneDelegate(handle);
        gScript.release(handle);
    }
}

void AdsIdHandler::InvokeAdsIdDoneDelegate(ScriptingGCHandle handle)
{
    // The target is null once the delegate has been collected. Only the call is skipped then;
    // InvokeAllAdsIdDelegate still releases the handle.
    ScriptingObject* delegate = gScript.target(handle);
    if (delegate == nullptr)
        return;
    gScript.invoke(delegate, std::string(m_AdvertisingIdentifier.c_str()), m_TrackingEnabled, std::string(m_ErrorMessage.c_str()));
}

bool AdsIdHandler::IsCachedAdsIdExpired()
{
    if (!m_Cached)
        return true;
    // An age of exactly 120 seconds still counts as valid. Dropping the flag makes expiry final: a
    // clock set back afterwards does not revive the cache.
    if (GetTimeSinceStartup() - (double)m_FetchTime > kCacheLifetimeSeconds)
    {
        m_Cached = false;
        return true;
    }
    return false;
}

// Leaves m_Cached alone, so unless MarkCached is called, the next request fetches again. A source
// without a tracking entry reports tracking as off.
bool AdsIdHandler::FetchAdsId()
{
    m_AdvertisingIdentifier = gSource.identifier != nullptr ? gSource.identifier().c_str() : "";
    m_TrackingEnabled = gSource.trackingEnabled != nullptr && gSource.trackingEnabled();
    return true;
}

void AdsIdHandler::MarkCached(double fetchTime)
{
    m_FetchTime = (float)fetchTime;
    m_Cached = true;
}

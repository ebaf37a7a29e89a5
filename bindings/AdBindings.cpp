// Native bodies of iOS.ADBannerView and iOS.ADInterstitialAd over the installed ad service.
// Main thread, but for the destroy calls of the finalisers.
#include "bindings/AdBindings.h"

#include <cstring>

#include "Runtime/Player/PlayerAds.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/MainThreadReleaseQueue.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
// Connects the script ad classes to the service that GetPlayerAds() returns. The call bodies turn
// an IntPtr handle back into the service's pointer through Handle, forward to the service and keep
// no state of their own. Destruction takes a longer path: the two destroy bodies only queue a
// function with its pointer, and DestroyBannerNow or DestroyInterstitialNow does the work later on
// the main thread. Traffic towards the scripts goes through InvokeAdScriptEvent, which picks a
// method from the core class table by name. A static object at the end hands the name table to the
// scripting runtime.
void* Handle(intptr_t handle)
{
    return reinterpret_cast<void*>(handle);
}

// The shell's ad objects own views and listen to the view controllers: they go on the main thread.
void DestroyBannerNow(void* banner)
{
    // The service is looked up when the queue runs this function, not when the finaliser queued
    // it.
    GetPlayerAds().DestroyBanner(banner);
}

void DestroyInterstitialNow(void* ad)
{
    GetPlayerAds().DestroyInterstitial(ad);
}
}

intptr_t ADBannerView_CUSTOM_Native_CreateBanner(int type, int layout)
{
    return reinterpret_cast<intptr_t>(GetPlayerAds().CreateBanner(type, layout));
}

// The flag crosses as one byte, and anything other than zero counts as true.
void ADBannerView_CUSTOM_Native_ShowBanner(intptr_t banner, unsigned char show)
{
    GetPlayerAds().ShowBanner(Handle(banner), show != 0);
}

// The vector crosses by pointer and is read at once, so position must not be null.
void ADBannerView_CUSTOM_INTERNAL_CALL_Native_MoveBanner(intptr_t banner, const Vector2f* position)
{
    GetPlayerAds().MoveBanner(Handle(banner), position->x, position->y);
}

void ADBannerView_CUSTOM_Native_LayoutBanner(intptr_t banner, int layout)
{
    GetPlayerAds().LayoutBanner(Handle(banner), layout);
}

bool ADBannerView_CUSTOM_Native_BannerTypeAvailable(int type)
{
    return GetPlayerAds().BannerTypeAvailable(type);
}

// The caller owns the vector; the service fills its x and y in place, as the size query below does
// too.
void ADBannerView_CUSTOM_Native_BannerPosition(intptr_t banner, Vector2f* position)
{
    GetPlayerAds().BannerPosition(Handle(banner), position->x, position->y);
}

void ADBannerView_CUSTOM_Native_BannerSize(intptr_t banner, Vector2f* size)
{
    GetPlayerAds().BannerSize(Handle(banner), size->x, size->y);
}

bool ADBannerView_CUSTOM_Native_BannerAdLoaded(intptr_t banner)
{
    return GetPlayerAds().BannerAdLoaded(Handle(banner));
}

bool ADBannerView_CUSTOM_Native_BannerAdVisible(intptr_t banner)
{
    return GetPlayerAds().BannerAdVisible(Handle(banner));
}

// Called by the wrapper's finaliser, on the runtime's finaliser thread.
void ADBannerView_CUSTOM_Native_DestroyBanner(intptr_t banner)
{
    // Nothing but the queueing may happen here, because a direct call would tear down views on the
    // finaliser thread. The handle has to stay valid until the main thread drains the queue.
    Scripting::ReleaseOnMainThread(&DestroyBannerNow, Handle(banner));
}

intptr_t ADInterstitialAd_CUSTOM_Native_CreateInterstitial(unsigned char autoReload)
{
    return reinterpret_cast<intptr_t>(GetPlayerAds().CreateInterstitial(autoReload != 0));
}

void ADInterstitialAd_CUSTOM_Native_ShowInterstitial(intptr_t ad)
{
    GetPlayerAds().ShowInterstitial(Handle(ad));
}

void ADInterstitialAd_CUSTOM_Native_ReloadInterstitial(intptr_t ad)
{
    GetPlayerAds().ReloadInterstitial(Handle(ad));
}

bool ADInterstitialAd_CUSTOM_Native_InterstitialAdLoaded(intptr_t ad)
{
    return GetPlayerAds().InterstitialAdLoaded(Handle(ad));
}

// Called by the wrapper's finaliser, on the runtime's finaliser thread.
void ADInterstitialAd_CUSTOM_Native_DestroyInterstitial(intptr_t ad)
{
    Scripting::ReleaseOnMainThread(&DestroyInterstitialNow, Handle(ad));
}

bool ADInterstitialAd_CUSTOM_Native_InterstitialAvailable()
{
    return GetPlayerAds().InterstitialAvailable();
}

// Both names select the row, so one event name cannot reach the other class. True means that the
// method was called, not that its handler succeeded.
bool InvokeAdScriptEvent(const char* className, const char* method)
{
    CoreScriptingClasses* core = GetCoreScriptingClassesPtr();
    // This test has to precede the table below, whose rows read members through core.
    if (GetMonoManagerPtr() == nullptr || core == nullptr)
        return false;
    // Built anew on each call, so the members come from the class table of the moment and not from
    // one captured earlier.
    const struct
    {
        const char* className;
        const char* method;
        ScriptingMethod member;
    } kEvents[] = {
        {"ADBannerView", "FireBannerWasClicked", core->adBannerViewFireBannerWasClicked},
        {"ADBannerView", "FireBannerWasLoaded", core->adBannerViewFireBannerWasLoaded},
        {"ADBannerView", "FireBannerFailedToLoad", core->adBannerViewFireBannerFailedToLoad},
        {"ADInterstitialAd", "FireInterstitialWasLoaded", core->adInterstitialAdFireInterstitialWasLoaded},
        {"ADInterstitialAd", "FireInterstitialWasViewed", core->adInterstitialAdFireInterstitialWasViewed},
    };
    for (const auto& event : kEvents)
    {
        // For example, "ADInterstitialAd" with "FireBannerWasLoaded" matches no row in both
        // columns and ends in the final false.
        if (std::strcmp(event.className, className) != 0 || std::strcmp(event.method, method) != 0)
            continue;
        // A known event whose script method was not found gives the same answer as an unknown
        // name.
        if (event.member.IsNull())
            return false;
        ScriptingInvocation invocation(event.member);
        ScriptingException* exception = nullptr;
        invocation.Invoke(&exception);
        return true;
    }
    return false;
}

namespace
{
// One row of the registration table. Both pointers refer to static data or code, so they stay
// valid for the life of the process.
struct AdInternalCall
{
    const char* name;
    const void* function;
};

// The prefix is joined by literal concatenation, so name must be a string literal:
// "ADBannerView::Native_ShowBanner" becomes "VuzerAroved.iOS.ADBannerView::Native_ShowBanner". The
// cast drops the signature, so the compiler cannot check a body against its script declaration.
#define DERUD_AD_ICALL(name, function) {"VuzerAroved.iOS." name, reinterpret_cast<const void*>(&function)}

// A new native body needs a row here, or the loop in RegisterAdBindings does not see it.
const AdInternalCall kAdInternalCalls[] = {
    DERUD_AD_ICALL("ADBannerView::Native_CreateBanner", ADBannerView_CUSTOM_Native_CreateBanner),
    DERUD_AD_ICALL("ADBannerView::Native_ShowBanner", ADBannerView_CUSTOM_Native_ShowBanner),
    DERUD_AD_ICALL("ADBannerView::INTERNAL_CALL_Native_MoveBanner", ADBannerView_CUSTOM_INTERNAL_CALL_Native_MoveBanner),
    DERUD_AD_ICALL("ADBannerView::Native_LayoutBanner", ADBannerView_CUSTOM_Native_LayoutBanner),
    DERUD_AD_ICALL("ADBannerView::Native_BannerTypeAvailable", ADBannerView_CUSTOM_Native_BannerTypeAvailable),
    DERUD_AD_ICALL("ADBannerView::Native_BannerPosition", ADBannerView_CUSTOM_Native_BannerPosition),
    DERUD_AD_ICALL("ADBannerView::Native_BannerSize", ADBannerView_CUSTOM_Native_BannerSize),
    DERUD_AD_ICALL("ADBannerView::Native_BannerAdLoaded", ADBannerView_CUSTOM_Native_BannerAdLoaded),
    DERUD_AD_ICALL("ADBannerView::Native_BannerAdVisible", ADBannerView_CUSTOM_Native_BannerAdVisible),
    DERUD_AD_ICALL("ADBannerView::Native_DestroyBanner", ADBannerView_CUSTOM_Native_DestroyBanner),
    DERUD_AD_ICALL("ADInterstitialAd::Native_CreateInterstitial", ADInterstitialAd_CUSTOM_Native_CreateInterstitial),
    DERUD_AD_ICALL("ADInterstitialAd::Native_ShowInterstitial", ADInterstitialAd_CUSTOM_Native_ShowInterstitial),
    DERUD_AD_ICALL("ADInterstitialAd::Native_ReloadInterstitial", ADInterstitialAd_CUSTOM_Native_ReloadInterstitial),
    DERUD_AD_ICALL("ADInterstitialAd::Native_InterstitialAdLoaded", ADInterstitialAd_CUSTOM_Native_InterstitialAdLoaded),
    DERUD_AD_ICALL("ADInterstitialAd::Native_DestroyInterstitial", ADInterstitialAd_CUSTOM_Native_DestroyInterstitial),
    DERUD_AD_ICALL("ADInterstitialAd::Native_InterstitialAvailable", ADInterstitialAd_CUSTOM_Native_InterstitialAvailable),
};

#undef DERUD_AD_ICALL

void RegisterAdBindings()
{
    for (const AdInternalCall& call : kAdInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}

// Its constructor runs during static initialisation and receives the function, so no explicit call
// to RegisterAdBindings is needed.
InternalCallRegistration sAdBindingsRegistration(&RegisterAdBindings);
}

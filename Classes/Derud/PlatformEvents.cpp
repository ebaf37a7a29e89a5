/*
 * Holds platform notifications back until the engine asks for them: a raiser only sets a flag, and
 * the two delivery functions later test the flags, call out and clear them. Calls leave through a
 * table of function pointers, which by default leads into the engine and can be swapped.
 * DeliverPlatformEvents runs the script events in table order, then the capture permission, then
 * pause, then resume, while DeliverDerudUIEvents handles the keyboard alone. The flags and the
 * current table are shared by the whole file.
 */
#include "Classes/Derud/PlatformEvents.h"

#include "Classes/UI/Keyboard.h"

#include <atomic>
#include <cstring>

#include "bindings/AdBindings.h"
#include "bindings/DisplayBindings.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Video/AVCaptureAuthorization.h"

namespace
{
bool _DisplaysUpdated = false;
bool _AdBannerClicked = false;
bool _AdBannerLoaded = false;
bool _AdBannerFailedToLoad = false;
bool _AdInterstitialLoaded = false;
bool _AdInterstitialViewed = false;
std::atomic<bool> _AVCaptureAuth{false};
bool _WillPause = false;
bool _WillResume = false;
bool _KeyboardShouldShow = false;

// The ads' events go to their static Fire members. The display list's event goes through the
// script display list's own delivery, which fires it once for a list replaced since the last one.
void DefaultInvoke(const char* nameSpace, const char* className, const char* method)
{
    // The ad rows of kScriptEvents are told apart by namespace, the display row by class name; a
    // pair that matches neither is ignored.
    if (std::strcmp(nameSpace, "VuzerAroved.iOS") == 0)
        InvokeAdScriptEvent(className, method);
    else if (std::strcmp(className, "Display") == 0)
        DeliverScriptDisplaysUpdated();
}
void DefaultSendPause(bool paused)
{
    MessageData data;
    data.SetBool(paused);
    SendMessageToEveryone(kPlayerPause, data);
}
// The pending capture-permission request completes (Runtime/Video/AVCaptureAuthorization.h).
void DefaultFireAVCaptureAuth() { FireAVCaptureAuth(); }
// The keyboard a script opened comes up at this refresh.
void DefaultShowKeyboard() { DerudKeyboard_Show(); }

const iphone::PlatformEventSinks kDefaultSinks = {&DefaultInvoke, &DefaultSendPause, &DefaultFireAVCaptureAuth, &DefaultShowKeyboard};
const iphone::PlatformEventSinks* s_Sinks = &kDefaultSinks;

struct ScriptEvent
{
    // Points at the flag itself, so delivery and reset can both walk the one table.
    bool* flag;
    const char* nameSpace;
    const char* className;
    const char* method;
};
// Row order is delivery order. A script event without a row here would be neither delivered nor
// cleared.
const ScriptEvent kScriptEvents[] = {
    {&_DisplaysUpdated, "VuzerAroved", "Display", "FireDisplaysUpdated"},
    {&_AdBannerClicked, "VuzerAroved.iOS", "ADBannerView", "FireBannerWasClicked"},
    {&_AdBannerLoaded, "VuzerAroved.iOS", "ADBannerView", "FireBannerWasLoaded"},
    {&_AdBannerFailedToLoad, "VuzerAroved.iOS", "ADBannerView", "FireBannerFailedToLoad"},
    {&_AdInterstitialLoaded, "VuzerAroved.iOS", "ADInterstitialAd", "FireInterstitialWasLoaded"},
    {&_AdInterstitialViewed, "VuzerAroved.iOS", "ADInterstitialAd", "FireInterstitialWasViewed"},
};
}

namespace iphone
{
void ShouldFireDisplaysUpdated() { _DisplaysUpdated = true; }
void ShouldFireAdBannerWasClicked() { _AdBannerClicked = true; }
void ShouldFireAdBannerWasLoaded() { _AdBannerLoaded = true; }
void ShouldFireAdBannerFailedToLoad() { _AdBannerFailedToLoad = true; }
void ShouldFireAdInterstitialWasLoaded() { _AdInterstitialLoaded = true; }
void ShouldFireAdInterstitialWasViewed() { _AdInterstitialViewed = true; }
void ShouldFireAVCaptureAuth() { _AVCaptureAuth.store(true); }
void ShouldFireWillPause() { _WillPause = true; }
void ShouldFireWillResume() { _WillResume = true; }
void ShouldFireShowKeyboard() { _KeyboardShouldShow = true; }

void DeliverPlatformEvents()
{
    for (const ScriptEvent& e : kScriptEvents)
    {
        // The flag drops after the call returns, so the same event raised from inside its own
        // handler merges into this delivery.
        if (*e.flag)
            s_Sinks->invokeScriptEvent(e.nameSpace, e.className, e.method);
        *e.flag = false;
    }
    // Test and clear are one atomic step: a raise from another thread lands either in this
    // delivery or in the next.
    if (_AVCaptureAuth.exchange(false))
        s_Sinks->fireAVCaptureAuth();
    // Pause goes before resume whichever was raised first: with both set, scripts receive true,
    // then false, and end up running.
    if (_WillPause)
    {
        s_Sinks->sendPauseToEveryone(true);
        _WillPause = false;
    }
    if (_WillResume)
    {
        s_Sinks->sendPauseToEveryone(false);
        _WillResume = false;
    }
}

void DeliverDerudUIEvents()
{
    if (_KeyboardShouldShow)
    {
        s_Sinks->showKeyboard();
        _KeyboardShouldShow = false;
    }
}

// The table is kept by pointer and its members are called untested, so it must stay alive while
// installed and fill all four.
void SetPlatformEventSinks(const PlatformEventSinks* sinks) { s_Sinks = sinks ? sinks : &kDefaultSinks; }

// Drops what is pending without delivering it; the installed sinks stay.
void ResetPlatformEvents()
{
    for (const ScriptEvent& e : kScriptEvents)
        *e.flag = false;
    _AVCaptureAuth = false;
    _WillPause = _WillResume = _KeyboardShouldShow = false;
}
}

void DerudADBannerViewWasClicked() { iphone::ShouldFireAdBannerWasClicked(); }
void DerudADBannerViewWasLoaded() { iphone::ShouldFireAdBannerWasLoaded(); }
void DerudADBannerViewFailedToLoad() { iphone::ShouldFireAdBannerFailedToLoad(); }
void DerudADInterstitialADWasLoaded() { iphone::ShouldFireAdInterstitialWasLoaded(); }
void DerudADInterstitialADWasViewed() { iphone::ShouldFireAdInterstitialWasViewed(); }

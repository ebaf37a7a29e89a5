#pragma once

// Platform notifications reach script code only at fixed points: a raiser sets a flag (a
// boolean: several raises between deliveries give one delivery), the player loop's platform
// step delivers every raised flag, and the frame loop delivers the keyboard request before its
// pause test. Main thread, except the capture-permission flag (atomic: raised on the platform's
// thread).
namespace iphone
{
void ShouldFireDisplaysUpdated();
void ShouldFireAdBannerWasClicked();
void ShouldFireAdBannerWasLoaded();
void ShouldFireAdBannerFailedToLoad();
void ShouldFireAdInterstitialWasLoaded();
void ShouldFireAdInterstitialWasViewed();
void ShouldFireAVCaptureAuth();
void ShouldFireWillPause();
void ShouldFireWillResume();
void ShouldFireShowKeyboard();

void DeliverPlatformEvents();
void DeliverDerudUIEvents();

// Where deliveries go: static script methods by class and method name (an exception is dropped
// by the invoker), the pause message to every script object, the capture-permission completion,
// the keyboard. The defaults call the engine; tests install recorders. Null restores the default.
struct PlatformEventSinks
{
    void (*invokeScriptEvent)(const char* nameSpace, const char* className, const char* method);
    void (*sendPauseToEveryone)(bool paused);
    void (*fireAVCaptureAuth)();
    void (*showKeyboard)();
};
void SetPlatformEventSinks(const PlatformEventSinks* sinks);
void ResetPlatformEvents();
}

// The shell's ads report their events through these (direction A): each raises its flag.
void DerudADBannerViewWasClicked();
void DerudADBannerViewWasLoaded();
void DerudADBannerViewFailedToLoad();
void DerudADInterstitialADWasLoaded();
void DerudADInterstitialADWasViewed();

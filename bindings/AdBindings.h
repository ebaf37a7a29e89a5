#pragma once

#include <cstdint>

#include "Runtime/Math/Vector2.h"

// Native bodies of iOS.ADBannerView and iOS.ADInterstitialAd: each forwards its arguments to
// the installed ad service (Runtime/Player/PlayerAds.h); handles cross as IntPtr. Registered
// statically; declared for the tests, which drive them without a script side. Main thread.

intptr_t ADBannerView_CUSTOM_Native_CreateBanner(int type, int layout);
void ADBannerView_CUSTOM_Native_ShowBanner(intptr_t banner, unsigned char show);
void ADBannerView_CUSTOM_INTERNAL_CALL_Native_MoveBanner(intptr_t banner, const Vector2f* position);
void ADBannerView_CUSTOM_Native_LayoutBanner(intptr_t banner, int layout);
bool ADBannerView_CUSTOM_Native_BannerTypeAvailable(int type);
void ADBannerView_CUSTOM_Native_BannerPosition(intptr_t banner, Vector2f* position);
void ADBannerView_CUSTOM_Native_BannerSize(intptr_t banner, Vector2f* size);
bool ADBannerView_CUSTOM_Native_BannerAdLoaded(intptr_t banner);
bool ADBannerView_CUSTOM_Native_BannerAdVisible(intptr_t banner);
void ADBannerView_CUSTOM_Native_DestroyBanner(intptr_t banner);

intptr_t ADInterstitialAd_CUSTOM_Native_CreateInterstitial(unsigned char autoReload);
void ADInterstitialAd_CUSTOM_Native_ShowInterstitial(intptr_t ad);
void ADInterstitialAd_CUSTOM_Native_ReloadInterstitial(intptr_t ad);
bool ADInterstitialAd_CUSTOM_Native_InterstitialAdLoaded(intptr_t ad);
void ADInterstitialAd_CUSTOM_Native_DestroyInterstitial(intptr_t ad);
bool ADInterstitialAd_CUSTOM_Native_InterstitialAvailable();

// Calls the static Fire member `method` of ADBannerView or ADInterstitialAd (the names the
// platform-events step delivers), from the core class table; a handler's exception is logged.
// False for another name or before the script classes are loaded. Main thread.
bool InvokeAdScriptEvent(const char* className, const char* method);

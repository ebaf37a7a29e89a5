#pragma once

// The platform's ad service as the script classes ADBannerView and ADInterstitialAd reach it:
// banners and full-screen ads are opaque handles the script side passes back to every later
// call. The defaults answer as a device without ads: no banner type is available, nothing is
// made (null handles) and calls on a handle do nothing. The shell installs its service.
//
// Main thread only.
class PlayerAds
{
public:
    virtual ~PlayerAds() = default;

    virtual bool BannerTypeAvailable(int /*type*/) { return false; }
    virtual void* CreateBanner(int /*type*/, int /*layout*/) { return nullptr; }
    virtual void DestroyBanner(void* /*banner*/) {}
    virtual void ShowBanner(void* /*banner*/, bool /*show*/) {}
    virtual void MoveBanner(void* /*banner*/, float /*x*/, float /*y*/) {}
    virtual void LayoutBanner(void* /*banner*/, int /*layout*/) {}
    // Fractions of the parent view's size.
    virtual void BannerPosition(void* /*banner*/, float& x, float& y) { x = y = 0.0f; }
    virtual void BannerSize(void* /*banner*/, float& width, float& height) { width = height = 0.0f; }
    virtual bool BannerAdLoaded(void* /*banner*/) { return false; }
    virtual bool BannerAdVisible(void* /*banner*/) { return false; }

    virtual bool InterstitialAvailable() { return false; }
    virtual void* CreateInterstitial(bool /*autoReload*/) { return nullptr; }
    virtual void DestroyInterstitial(void* /*ad*/) {}
    virtual void ShowInterstitial(void* /*ad*/) {}
    virtual void ReloadInterstitial(void* /*ad*/) {}
    virtual bool InterstitialAdLoaded(void* /*ad*/) { return false; }
};

// The installed service, else the defaults. Null uninstalls.
PlayerAds& GetPlayerAds();
void SetPlayerAds(PlayerAds* ads);

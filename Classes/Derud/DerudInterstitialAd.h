#pragma once

#include <memory>

#include "Classes/PluginBase/LifeCycleListener.h"
#include "Host/Ads/AdService.h"

namespace host
{
class ViewController;
}

// A full-screen ad: loaded at creation, presented from the engine's root view controller on
// `show`, reloaded after its action or an unload when auto-reload is set; a failed load always
// reloads. While shown it pauses the engine when the engine's view disappears and resumes it
// when the view comes back.
//
// This machine's ad service offers none: DerudAD_CreateInterstitial answers null with
// "ADInterstitialAd is not available.", and every function accepts null.
//
// Main thread only. The caller of DerudAD_CreateInterstitial owns the object.
class DerudInterstitialAd : public host::InterstitialAdDelegate, public DerudViewControllerListener
{
public:
    DerudInterstitialAd(host::ViewController* controller, bool autoReload);
    ~DerudInterstitialAd() override;
    DerudInterstitialAd(const DerudInterstitialAd&) = delete;
    DerudInterstitialAd& operator=(const DerudInterstitialAd&) = delete;

    host::InterstitialAd* interstitial() const { return m_Interstitial.get(); }
    void reloadAD();
    void show();

    bool InterstitialAdActionShouldBegin(host::InterstitialAd& ad, bool willLeaveApplication) override;
    void InterstitialAdDidFail(host::InterstitialAd& ad, const std::string& error) override;
    void InterstitialAdDidLoad(host::InterstitialAd& ad) override;
    void InterstitialAdDidUnload(host::InterstitialAd& ad) override;
    void InterstitialAdActionDidFinish(host::InterstitialAd& ad) override;

    unsigned ImplementedViewControllerOperations() const override { return kViewDidDisappear | kViewWillAppear; }
    void viewDidDisappear(const host::Notification&) override;
    void viewWillAppear(const host::Notification&) override;

private:
    void _loadAD();
    void _unloadAD();
    void _handleReloadAD();

    std::unique_ptr<host::InterstitialAd> m_Interstitial;
    host::ViewController* m_PresentController;
    bool m_AutoReload;
    bool m_DidShowAd = false;
    // Cleared by the destructor so a reload queued on the main loop finds the object gone.
    std::shared_ptr<DerudInterstitialAd*> m_Self;
};

// Whether full-screen ads can be made: the ad service must offer them (this machine's does not);
// with a service that does, on a tablet or on system 7.0 and newer.
bool DerudAD_InterstitialAvailable();
DerudInterstitialAd* DerudAD_CreateInterstitial(bool autoReload);
void DerudAD_DestroyInterstitial(DerudInterstitialAd* ad);
void DerudAD_ShowInterstitial(DerudInterstitialAd* ad);
void DerudAD_ReloadInterstitial(DerudInterstitialAd* ad);
bool DerudAD_InterstitialAdLoaded(DerudInterstitialAd* ad);

// The second ads interface has no service behind it on any device: empty stubs, which the
// engine's ads bridge reaches once InstallAdsEngineShell has run.
void DerudAdsEngineInit(const char* gameId, bool testMode, bool debugMode, const char* extra);
bool DerudAdsEngineShow(const char* zoneId, const char* rewardItemKey, const char* options);
bool DerudAdsEngineCanShowAds(const char* zoneId);
void DerudAdsEngineSetDebugMode(bool debugMode);
void DerudAdsEngineSetCampaignDataURL(const char* url);
void InstallAdsEngineShell();

/*
 * Wraps one interstitial ad of the host's ad service and passes its load and view events to the
 * engine. Showing it also makes the object a view controller listener, which pauses the player
 * when the view disappears and resumes it when the view is about to return. Reloading replaces the
 * host ad while the wrapper stays the same, so callers keep their pointer. The free functions
 * create, drive and destroy the wrapper, and a table of stub functions is installed for the
 * separate ads engine.
 */
#include "Classes/Derud/DerudInterstitialAd.h"

#include <cstdio>

#include "Classes/Derud/DerudInterface.h"
#include "Classes/Derud/PlatformEvents.h"
#include "Classes/DerudAppController.h"
#include "Host/RunLoop/RunLoop.h"
#include "Runtime/Export/DerudAds/DerudAdsBridge.h"

// m_Self is a shared cell holding this object's address. Queued work keeps the cell rather than
// the object, and can tell from it whether the object still exists.
DerudInterstitialAd::DerudInterstitialAd(host::ViewController* controller, bool autoReload)
    : m_PresentController(controller), m_AutoReload(autoReload), m_Self(std::make_shared<DerudInterstitialAd*>(this))
{
    _loadAD();
}

// The cell is emptied first, so a reload still waiting in the run loop finds null and does
// nothing.
DerudInterstitialAd::~DerudInterstitialAd()
{
    *m_Self = nullptr;
    DerudUnregisterViewControllerListener(this);
    _unloadAD();
}

void DerudInterstitialAd::_loadAD()
{
    m_Interstitial = host::GetAdService().MakeInterstitialAd();
    if (m_Interstitial)
        m_Interstitial->SetDelegate(this);
}

// The delegate is cleared before the ad is let go, so an ad that outlives this call no longer
// points here.
void DerudInterstitialAd::_unloadAD()
{
    if (m_Interstitial)
        m_Interstitial->SetDelegate(nullptr);
    m_Interstitial.reset();
}

void DerudInterstitialAd::_handleReloadAD()
{
    // The old ad is dropped in either case. Without auto reload none takes its place, and the
    // loaded query answers false until reloadAD is called.
    _unloadAD();
    if (m_AutoReload)
        _loadAD();
}

void DerudInterstitialAd::reloadAD()
{
    _unloadAD();
    _loadAD();
}

void DerudInterstitialAd::show()
{
    // Registered before presenting, so the disappearance that presenting causes is already heard
    // and pauses the player.
    DerudRegisterViewControllerListener(this);
    m_DidShowAd = true;
    if (m_Interstitial)
        m_Interstitial->PresentFromViewController(m_PresentController);
}

bool DerudInterstitialAd::InterstitialAdActionShouldBegin(host::InterstitialAd&, bool)
{
    // Reported when the user's action on the ad begins, not when the ad is shown.
    DerudADInterstitialADWasViewed();
    return true;
}

void DerudInterstitialAd::InterstitialAdDidFail(host::InterstitialAd&, const std::string& error)
{
    std::printf("ADInterstitialAd error: %s\n", error.c_str());
    reloadAD();
}

void DerudInterstitialAd::InterstitialAdDidLoad(host::InterstitialAd&) { DerudADInterstitialADWasLoaded(); }

void DerudInterstitialAd::InterstitialAdDidUnload(host::InterstitialAd&) { _handleReloadAD(); }

void DerudInterstitialAd::InterstitialAdActionDidFinish(host::InterstitialAd&)
{
    // Each show allows one reload: a finish without a show, or a second finish after the same
    // show, is ignored.
    if (!m_DidShowAd)
        return;
    m_DidShowAd = false;
    // Not from inside the ad's own callback: the reload destroys the ad that is calling.
    std::shared_ptr<DerudInterstitialAd*> self = m_Self;
    // The lambda copies the shared pointer, so the cell outlives this object if it is deleted
    // before the task runs.
    host::RunLoop::Main().DispatchMain([self] {
        if (*self)
            (*self)->_handleReloadAD();
    });
}

void DerudInterstitialAd::viewDidDisappear(const host::Notification&) { DerudPause(1); }

void DerudInterstitialAd::viewWillAppear(const host::Notification&)
{
    DerudPause(0);
    // Listening lasts for one showing; the next show registers again.
    DerudUnregisterViewControllerListener(this);
}

bool DerudAD_InterstitialAvailable()
{
    if (!host::GetAdService().OffersInterstitialAds())
        return false;
    // A tablet always has them; this machine is never one, so the system version decides.
    return _ios70orNewer;
}

DerudInterstitialAd* DerudAD_CreateInterstitial(bool autoReload)
{
    if (!DerudAD_InterstitialAvailable())
    {
        std::printf("ADInterstitialAd is not available.\n");
        return nullptr;
    }
    // The caller owns the result and gives it back through DerudAD_DestroyInterstitial. The view
    // controller is read now, and later shows present from that same one.
    return new DerudInterstitialAd(DerudGetGLViewController(), autoReload);
}

void DerudAD_DestroyInterstitial(DerudInterstitialAd* ad) { delete ad; }

void DerudAD_ShowInterstitial(DerudInterstitialAd* ad)
{
    if (ad)
        ad->show();
}

void DerudAD_ReloadInterstitial(DerudInterstitialAd* ad)
{
    if (ad)
        ad->reloadAD();
}

bool DerudAD_InterstitialAdLoaded(DerudInterstitialAd* ad) { return ad && ad->interstitial() && ad->interstitial()->IsLoaded(); }

void DerudAdsEngineInit(const char*, bool, bool, const char*) {}
bool DerudAdsEngineShow(const char*, const char*, const char*) { return false; }
bool DerudAdsEngineCanShowAds(const char*) { return false; }
void DerudAdsEngineSetDebugMode(bool) {}
void DerudAdsEngineSetCampaignDataURL(const char*) {}

void InstallAdsEngineShell()
{
    // Static, so the table's address stays valid after this function returns. The entries are
    // matched by position and must follow the field order of DerudAdsEngineFunctions.
    static const DerudAdsEngineFunctions kShell = {&DerudAdsEngineInit, &DerudAdsEngineShow, &DerudAdsEngineCanShowAds,
                                                   &DerudAdsEngineSetDebugMode, &DerudAdsEngineSetCampaignDataURL};
    SetDerudAdsEngineFunctions(&kShell);
}

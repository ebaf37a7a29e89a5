#pragma once

#include <memory>
#include <string>

#include "Host/UI/View.h"

// Ads: banner views placed over the application's views and full-screen ads presented from a
// view controller. The service in use is chosen once (SetAdService); this machine's has no ad
// network behind it (see AdService::MachineService).
//
// The Report* operations are the ad network's side: they forward to the delegate, if any. A
// delegate may destroy the banner or ad from inside these calls: nothing of it is touched after
// the delegate returns. Main thread only.
namespace host
{
class AdBannerView;
class InterstitialAd;
class ViewController;

enum AdType : int
{
    kAdTypeBanner = 0,
    kAdTypeMediumRectangle = 1,
};

class AdBannerViewDelegate
{
public:
    virtual ~AdBannerViewDelegate() = default;
    // True lets the ad's action (its full-screen page, or leaving for another application) run.
    virtual bool BannerViewActionShouldBegin(AdBannerView& banner, bool willLeaveApplication) = 0;
    virtual void BannerViewActionDidFinish(AdBannerView& banner) = 0;
    virtual void BannerViewDidLoadAd(AdBannerView& banner) = 0;
    virtual void BannerViewDidFailToReceiveAd(AdBannerView& banner, const std::string& error) = 0;
};

class AdBannerView : public View
{
public:
    explicit AdBannerView(int adType) : m_AdType(adType) {}
    int GetAdType() const { return m_AdType; }
    void SetDelegate(AdBannerViewDelegate* delegate) { m_Delegate = delegate; }
    AdBannerViewDelegate* GetDelegate() const { return m_Delegate; }
    bool IsBannerLoaded() const { return m_Loaded; }

    // The banner's size for a superview of `size`: the full width and 50 points (32 in a
    // landscape phone view, 66 on a tablet-wide view) for the banner, 300 x 250 for the medium
    // rectangle.
    Size SizeThatFits(Size size) const;

    void ReportLoaded();
    void ReportFailedToLoad(const std::string& error);
    bool ReportActionBegins(bool willLeaveApplication);
    void ReportActionFinished();

private:
    int m_AdType;
    bool m_Loaded = false;
    AdBannerViewDelegate* m_Delegate = nullptr;
};

class InterstitialAdDelegate
{
public:
    virtual ~InterstitialAdDelegate() = default;
    virtual bool InterstitialAdActionShouldBegin(InterstitialAd& ad, bool willLeaveApplication) = 0;
    virtual void InterstitialAdDidFail(InterstitialAd& ad, const std::string& error) = 0;
    virtual void InterstitialAdDidLoad(InterstitialAd& ad) = 0;
    virtual void InterstitialAdDidUnload(InterstitialAd& ad) = 0;
    virtual void InterstitialAdActionDidFinish(InterstitialAd& ad) = 0;
};

class InterstitialAd
{
public:
    virtual ~InterstitialAd() = default;
    void SetDelegate(InterstitialAdDelegate* delegate) { m_Delegate = delegate; }
    InterstitialAdDelegate* GetDelegate() const { return m_Delegate; }
    bool IsLoaded() const { return m_Loaded; }
    // Shows the ad over `controller`'s view; the controller it was presented from, or null.
    virtual void PresentFromViewController(ViewController* controller) { m_PresentedFrom = controller; }
    ViewController* GetPresentedFrom() const { return m_PresentedFrom; }

    void ReportLoaded();
    void ReportUnloaded();
    void ReportFailed(const std::string& error);
    bool ReportActionBegins(bool willLeaveApplication);
    void ReportActionFinished();

private:
    bool m_Loaded = false;
    ViewController* m_PresentedFrom = nullptr;
    InterstitialAdDelegate* m_Delegate = nullptr;
};

class AdService
{
public:
    virtual ~AdService() = default;
    virtual std::unique_ptr<AdBannerView> MakeBannerView(int adType) = 0;
    virtual bool OffersInterstitialAds() const = 0;
    // Null when the service offers none.
    virtual std::unique_ptr<InterstitialAd> MakeInterstitialAd() = 0;

    // This machine's: no ad network. Each banner reports one failed load on the main queue
    // after it was made (none once it is gone); no full-screen ads.
    static AdService& MachineService();
};

// Never null: the machine's service when none is set. Not owned.
AdService& GetAdService();
void SetAdService(AdService* service);
}

/*
 * Supplies banner sizing, the reports that pass ad events to a delegate, and the choice of the
 * current ad service. Each load report updates the loaded flag and then tells the delegate, if one
 * is set. Unless SetAdService has installed another service, GetAdService returns the built-in
 * one, whose banners report a failed load through the main run loop and which offers no
 * interstitials.
 */
#include "Host/Ads/AdService.h"

#include "Host/RunLoop/RunLoop.h"

namespace host
{
namespace
{
AdService* s_Service = nullptr;

// The text of the failure the machine's banners report.
const char kNoAdNetwork[] = "The operation couldn't be completed. Ad service is not available on this machine";

// A banner of the machine's service: its failed load is queued when it is made; the shared flag
// tells the queued report that the banner is gone.
class UnservedBannerView : public AdBannerView
{
public:
    explicit UnservedBannerView(int adType) : AdBannerView(adType), m_Alive(std::make_shared<bool>(true))
    {
        // Queued because nobody can hold the banner, or set its delegate, while it is still being
        // constructed. The weak pointer doesn't keep the flag alive, so it expires with the banner
        // and the task then leaves this untouched.
        std::weak_ptr<bool> alive = m_Alive;
        RunLoop::Main().DispatchMain([this, alive] {
            if (!alive.expired())
                ReportFailedToLoad(kNoAdNetwork);
        });
    }

private:
    std::shared_ptr<bool> m_Alive;
};

class MachineAdService : public AdService
{
public:
    std::unique_ptr<AdBannerView> MakeBannerView(int adType) override { return std::make_unique<UnservedBannerView>(adType); }
    bool OffersInterstitialAds() const override { return false; }
    // Callers have to expect null here, in line with OffersInterstitialAds.
    std::unique_ptr<InterstitialAd> MakeInterstitialAd() override { return nullptr; }
};
}

Size AdBannerView::SizeThatFits(Size size) const
{
    if (m_AdType == kAdTypeMediumRectangle)
        return Size{300.0f, 250.0f};
    float height = 50.0f;
    // Width is tested first, so 1024 x 768 gives 66 although it is landscape; 480 x 320 gives 32,
    // and 320 x 480 or a narrow square gives 50.
    if (size.width >= 768.0f)
        height = 66.0f;
    else if (size.width > size.height)
        height = 32.0f;
    return Size{size.width, height};
}

void AdBannerView::ReportLoaded()
{
    // Set before the call, so the delegate already finds the new state on the banner.
    m_Loaded = true;
    if (m_Delegate)
        m_Delegate->BannerViewDidLoadAd(*this);
}

void AdBannerView::ReportFailedToLoad(const std::string& error)
{
    m_Loaded = false;
    if (m_Delegate)
        m_Delegate->BannerViewDidFailToReceiveAd(*this, error);
}

bool AdBannerView::ReportActionBegins(bool willLeaveApplication)
{
    // With no delegate to object, the action may go ahead.
    return m_Delegate ? m_Delegate->BannerViewActionShouldBegin(*this, willLeaveApplication) : true;
}

void AdBannerView::ReportActionFinished()
{
    if (m_Delegate)
        m_Delegate->BannerViewActionDidFinish(*this);
}

void InterstitialAd::ReportLoaded()
{
    m_Loaded = true;
    if (m_Delegate)
        m_Delegate->InterstitialAdDidLoad(*this);
}

void InterstitialAd::ReportUnloaded()
{
    m_Loaded = false;
    if (m_Delegate)
        m_Delegate->InterstitialAdDidUnload(*this);
}

void InterstitialAd::ReportFailed(const std::string& error)
{
    m_Loaded = false;
    if (m_Delegate)
        m_Delegate->InterstitialAdDidFail(*this, error);
}

bool InterstitialAd::ReportActionBegins(bool willLeaveApplication)
{
    return m_Delegate ? m_Delegate->InterstitialAdActionShouldBegin(*this, willLeaveApplication) : true;
}

void InterstitialAd::ReportActionFinished()
{
    if (m_Delegate)
        m_Delegate->InterstitialAdActionDidFinish(*this);
}

AdService& AdService::MachineService()
{
    // Built on first use and kept until the program exits, so the reference stays valid for
    // callers.
    static MachineAdService service;
    return service;
}

AdService& GetAdService() { return s_Service ? *s_Service : AdService::MachineService(); }

// The service isn't owned or deleted here, so it must outlive its use; null brings back the
// machine's service.
void SetAdService(AdService* service) { s_Service = service; }
}

#pragma once

#include <memory>

#include "Classes/PluginBase/LifeCycleListener.h"
#include "Host/Ads/AdService.h"

// An ad banner over the engine's view: it owns the platform banner view, places it by a layout
// code and reports the banner's events to the engine. Hidden banners wait below the bottom edge
// (hiding moves them off screen instead of hiding the view), so a shown banner slides into
// place by its layout alone.
//
// Layout codes: -1 manual (the centre is the user position); otherwise bits 0-1 the vertical
// place, bits 2-3 the horizontal one (0 top or left, 1 bottom or right, 2 centre, 3 the user
// position's coordinate). The standard banner reads only bit 0 and is always centred across.
//
// Main thread only. The caller of DerudAD_CreateBanner owns the banner.
class DerudADBanner : public host::AdBannerViewDelegate, public DerudViewControllerListener
{
public:
    DerudADBanner(host::View* parent, int layout, int type = host::kAdTypeBanner);
    ~DerudADBanner() override;
    DerudADBanner(const DerudADBanner&) = delete;
    DerudADBanner& operator=(const DerudADBanner&) = delete;

    host::AdBannerView* view() const { return m_View.get(); }
    bool adVisible() const { return m_ShowingBanner; }
    int bannerLayout() const { return m_BannerLayout; }
    host::Point userLayoutCenter() const { return m_UserLayoutCenter; }

    void layoutBanner(int layout);
    void positionForUserLayout(host::Point center);
    // The manual layout at `center` (DerudAD_MoveBanner).
    void moveToUserLayout(host::Point center);
    void showBanner(bool show);
    void layoutBannerImpl();

    // The banner view's delegate.
    bool BannerViewActionShouldBegin(host::AdBannerView& banner, bool willLeaveApplication) override;
    void BannerViewActionDidFinish(host::AdBannerView& banner) override;
    void BannerViewDidLoadAd(host::AdBannerView& banner) override;
    void BannerViewDidFailToReceiveAd(host::AdBannerView& banner, const std::string& error) override;

    // The view-controller listener: hidden while the interface turns.
    unsigned ImplementedViewControllerOperations() const override
    {
        return kInterfaceWillChangeOrientation | kInterfaceDidChangeOrientation;
    }
    void interfaceWillChangeOrientation(const host::Notification&) override;
    void interfaceDidChangeOrientation(const host::Notification&) override;

private:
    float layoutXImpl(host::Size parent, host::Size view) const;
    float layoutYImpl(host::Size parent, host::Size view) const;
    host::Size ParentSize() const;
    bool IsStandardBanner() const { return m_View->GetAdType() == host::kAdTypeBanner; }

    std::unique_ptr<host::AdBannerView> m_View;
    host::Point m_UserLayoutCenter;
    int m_BannerLayout = 0;
    bool m_ShowingBanner = false;
};

// The engine's plain functions for banners (the script banner holds the pointer).
bool DerudAD_BannerTypeAvailable(int type);
DerudADBanner* DerudAD_CreateBanner(int type, int layout);
void DerudAD_DestroyBanner(DerudADBanner* banner);
void DerudAD_ShowBanner(DerudADBanner* banner, bool show);
// x is not used: banners stay centred across; y is a fraction of the parent's height.
void DerudAD_MoveBanner(DerudADBanner* banner, float x, float y);
void DerudAD_LayoutBanner(DerudADBanner* banner, int layout);
// The top-left corner and the size as fractions of the parent's size.
void DerudAD_BannerPosition(DerudADBanner* banner, float* x, float* y);
void DerudAD_BannerSize(DerudADBanner* banner, float* width, float* height);
bool DerudAD_BannerAdLoaded(DerudADBanner* banner);
bool DerudAD_BannerAdVisible(DerudADBanner* banner);

/*
 * Checks the machine's ad service and the banner size rules with no ad network involved. A new
 * banner's failure report waits on the main run loop until a test turns the loop by hand, and a
 * recording delegate keeps what arrives. The main loop is shared by the whole process, so the
 * fixture resets it before and after each test.
 */
#include <gtest/gtest.h>

#include "Host/Ads/AdService.h"
#include "Host/RunLoop/RunLoop.h"

namespace
{
struct RecordingBannerDelegate : host::AdBannerViewDelegate
{
    std::vector<std::string> failures;
    int loads = 0;
    bool BannerViewActionShouldBegin(host::AdBannerView&, bool) override { return true; }
    void BannerViewActionDidFinish(host::AdBannerView&) override {}
    void BannerViewDidLoadAd(host::AdBannerView&) override { ++loads; }
    void BannerViewDidFailToReceiveAd(host::AdBannerView&, const std::string& error) override { failures.push_back(error); }
};

class AdServiceTest : public ::testing::Test
{
protected:
    void SetUp() override { host::RunLoop::Main().Reset(); }
    void TearDown() override { host::RunLoop::Main().Reset(); }
};

TEST_F(AdServiceTest, MachineBannersFailToLoadOnceOnTheMainQueue)
{
    host::AdService& service = host::GetAdService();
    EXPECT_FALSE(service.OffersInterstitialAds());
    EXPECT_EQ(nullptr, service.MakeInterstitialAd());

    std::unique_ptr<host::AdBannerView> banner = service.MakeBannerView(host::kAdTypeBanner);
    RecordingBannerDelegate delegate;
    banner->SetDelegate(&delegate);
    EXPECT_TRUE(delegate.failures.empty());  // not while it is being made
    // The first turn delivers the failure; the second shows that no repeat follows, so the count
    // stays at 1.
    host::RunLoop::Main().RunOnce();
    host::RunLoop::Main().RunOnce();
    ASSERT_EQ(1u, delegate.failures.size());
    EXPECT_FALSE(delegate.failures[0].empty());
    EXPECT_FALSE(banner->IsBannerLoaded());
    EXPECT_EQ(0, delegate.loads);
}

TEST_F(AdServiceTest, AGoneBannerGetsNoReport)
{
    // The report was queued with the banner; it must not reach a destroyed view.
    host::GetAdService().MakeBannerView(host::kAdTypeMediumRectangle).reset();
    // The queued entry still counts as one run, though its banner is already gone.
    EXPECT_EQ(1, host::RunLoop::Main().RunOnce());
}

TEST_F(AdServiceTest, SizesFitTheSuperview)
{
    host::AdBannerView banner(host::kAdTypeBanner), rectangle(host::kAdTypeMediumRectangle);
    struct Case
    {
        float w, h, bannerHeight;
    };
    // 480 x 320 is the landscape phone case with 32 points. At 1024 x 768 the width decides first,
    // so that landscape view still gets 66.
    for (const Case c : {Case{320, 480, 50}, Case{480, 320, 32}, Case{768, 1024, 66}, Case{1024, 768, 66}})
    {
        const host::Size fit = banner.SizeThatFits(host::Size{c.w, c.h});
        EXPECT_EQ(c.w, fit.width);
        EXPECT_EQ(c.bannerHeight, fit.height) << c.w << " x " << c.h;
        EXPECT_EQ((host::Size{300, 250}), rectangle.SizeThatFits(host::Size{c.w, c.h}));
    }
}
}

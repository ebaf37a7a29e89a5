/*
 * Drives the shell's banner and full-screen ads by hand through a fake ad service and checks
 * placement, engine pauses and the events sent to scripts. The fixture installs the service and
 * the event sinks before each test and takes both away afterwards, so an ad object has to be
 * created and destroyed inside the test body. A host ad's report changes the banner or
 * interstitial object; Delivered() then runs the event delivery and hands back what the sinks
 * logged. Some effects, such as a reload after an action, need a pass of the main run loop first.
 * The last test needs no fixture: it swaps in a recording function table under the script bridge.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Classes/Derud/DerudADBanner.h"
#include "Classes/Derud/DerudInterstitialAd.h"
#include "Classes/Tests/ShellTestSupport.h"
#include "Runtime/Export/DerudAds/DerudAdsBridge.h"

namespace
{
// An ad service whose banners load nothing by themselves and whose full-screen ads the test
// drives; it remembers every ad it made that is still alive.
class FakeAdService : public host::AdService
{
public:
    std::unique_ptr<host::AdBannerView> MakeBannerView(int adType) override { return std::make_unique<host::AdBannerView>(adType); }
    bool OffersInterstitialAds() const override { return true; }
    std::unique_ptr<host::InterstitialAd> MakeInterstitialAd() override
    {
        // Counts ads made, not ads still alive, so an ad and its replacement give 2; this is how
        // the tests tell a reload from an ad that was simply kept.
        ++made;
        return std::make_unique<host::InterstitialAd>();
    }
    int made = 0;
};

// The sinks are plain function pointers and cannot carry the fixture, so their log is a static
// that outlives each test and has to be cleared in SetUp().
std::vector<std::string>& EventLog()
{
    static std::vector<std::string> log;
    return log;
}

class AdsTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // Static, because its address stays registered until TearDown(). The plus signs turn the
        // lambdas into function pointers. The first sink drops the event's first argument, which
        // leaves entries such as "ADBannerView.FireBannerWasLoaded".
        static const iphone::PlatformEventSinks sinks = {
            +[](const char*, const char* cls, const char* method) { EventLog().push_back(std::string(cls) + "." + method); },
            +[](bool) {}, +[] {}, +[] {}};
        iphone::SetPlatformEventSinks(&sinks);
        EventLog().clear();
        host::SetAdService(&service);
    }
    void TearDown() override
    {
        // The service is a member and dies with the fixture, so the global pointer to it has to be
        // cleared here.
        host::SetAdService(nullptr);
        iphone::SetPlatformEventSinks(nullptr);
        ShellTest::TearDown();
    }
    static host::Point Center(const host::View& view)
    {
        const host::Rect f = view.GetFrame();
        // Frames are kept by their top-left corner: a 320 by 50 banner at y 430 has its centre at
        // 430 + 25 = 455.
        return host::Point{f.origin.x + f.size.width / 2.0f, f.origin.y + f.size.height / 2.0f};
    }
    std::vector<std::string> Delivered()
    {
        // Delivers first and then swaps the log out, so each call returns just the events since
        // the previous one and leaves the log empty.
        iphone::DeliverPlatformEvents();
        std::vector<std::string> out;
        out.swap(EventLog());
        return out;
    }

    FakeAdService service;
};

TEST_F(AdsTest, BannerTypes)
{
    // The values -1 and 2 lie just outside the range, so both of its ends are checked.
    for (int type : {-1, 0, 1, 2})
        EXPECT_EQ(type == 0 || type == 1, DerudAD_BannerTypeAvailable(type)) << type;
}

TEST_F(AdsTest, StandardBannerSitsAtItsEdgeWhileShownAndBelowTheParentOtherwise)
{
    host::View parent(host::MakeRect(0, 0, 320, 480));
    DerudADBanner banner(&parent, 1);
    EXPECT_EQ(&parent, banner.view()->GetSuperview());
    EXPECT_EQ(0x12, banner.view()->GetAutoresizingMask());
    EXPECT_EQ(2.0f, banner.view()->GetContentScaleFactor());
    host::Point c = Center(*banner.view());
    EXPECT_EQ(160.0f, c.x);
    // Not shown yet, the banner is parked below the parent: a centre at 530 with a height of 50
    // puts its top at 505, past the parent's bottom at 480.
    EXPECT_EQ(530.0f, c.y);
    EXPECT_FALSE(banner.adVisible());

    banner.showBanner(true);
    c = Center(*banner.view());
    EXPECT_EQ(160.0f, c.x);
    // At the bottom edge: 480 - 50 / 2 = 455.
    EXPECT_EQ(455.0f, c.y);
    EXPECT_EQ((host::Size{320, 50}), banner.view()->GetFrame().size);
    float x, y, w, h;
    DerudAD_BannerPosition(&banner, &x, &y);
    DerudAD_BannerSize(&banner, &w, &h);
    // Position and size come back as fractions of the parent, not points: the top-left corner (0,
    // 430) and the size 320 by 50 are divided by 320 across and 480 down.
    EXPECT_FLOAT_EQ(0.0f, x);
    EXPECT_FLOAT_EQ(430.0f / 480.0f, y);
    EXPECT_FLOAT_EQ(1.0f, w);
    EXPECT_FLOAT_EQ(50.0f / 480.0f, h);

    // Layout 2 reads only bit 0 for the standard banner: the top.
    banner.layoutBanner(2);
    EXPECT_EQ(25.0f, Center(*banner.view()).y);
    banner.showBanner(false);
    // Hiding parks the banner below the parent even from the top layout. The view's hidden flag
    // stays off, since showing and hiding work by position alone.
    EXPECT_EQ(530.0f, Center(*banner.view()).y);
    EXPECT_FALSE(banner.view()->IsHidden());
}

TEST_F(AdsTest, MediumRectanglePlacesByBothAxes)
{
    host::View parent(host::MakeRect(0, 0, 768, 1024));
    DerudADBanner banner(&parent, 0, host::kAdTypeMediumRectangle);
    banner.showBanner(true);
    // This centre is remembered while other layouts apply: the last case finds it again after nine
    // others have moved the banner.
    banner.positionForUserLayout(host::Point{100, 200});
    struct Case
    {
        int layout;
        float x, y;
    };
    // The low two bits choose the height: 0 top (250 / 2 = 125), 1 bottom (1024 - 125 = 899), 2
    // middle (512). The next two choose the side: 0 left (150), 4 right (768 - 150 = 618), 8
    // middle (384). So 6 is 4 + 2, right and middle: (618, 512). Both -1 and 15 take the user's
    // centre.
    for (const Case c : {Case{-1, 100, 200}, Case{0, 150, 125}, Case{1, 150, 899}, Case{2, 150, 512}, Case{4, 618, 125},
                         Case{5, 618, 899}, Case{6, 618, 512}, Case{8, 384, 125}, Case{9, 384, 899}, Case{10, 384, 512},
                         Case{15, 100, 200}})
    {
        DerudAD_LayoutBanner(&banner, c.layout);
        const host::Point p = Center(*banner.view());
        EXPECT_EQ(c.x, p.x) << "layout " << c.layout;
        EXPECT_EQ(c.y, p.y) << "layout " << c.layout;
        EXPECT_EQ((host::Size{300, 250}), banner.view()->GetFrame().size);
    }
}

TEST_F(AdsTest, MoveBannerIsManualAndStaysCentredAcross)
{
    host::View parent(host::MakeRect(0, 0, 320, 480));
    DerudADBanner banner(&parent, 0);
    banner.showBanner(true);
    // The fraction down names the banner's top edge: 0.5 * 480 = 240, and half the height makes
    // the centre 265. The 0.9 across has no effect on a banner as wide as its parent, whose centre
    // stays at 160.
    DerudAD_MoveBanner(&banner, 0.9f, 0.5f);
    // Moving by hand switches the layout to -1, the user's own position, in place of the 0 it was
    // created with.
    EXPECT_EQ(-1, banner.bannerLayout());
    EXPECT_EQ(160.0f, banner.userLayoutCenter().x);
    EXPECT_EQ(265.0f, banner.userLayoutCenter().y);
    EXPECT_EQ(160.0f, Center(*banner.view()).x);
    EXPECT_EQ(265.0f, Center(*banner.view()).y);
}

TEST_F(AdsTest, BannerEventsReachTheEngine)
{
    host::View parent(host::MakeRect(0, 0, 320, 480));
    DerudADBanner banner(&parent, 1);
    banner.showBanner(true);
    host::AdBannerView& view = *banner.view();

    view.ReportLoaded();
    EXPECT_TRUE(DerudAD_BannerAdLoaded(&banner));
    EXPECT_EQ((std::vector<std::string>{"ADBannerView.FireBannerWasLoaded"}), Delivered());

    // An action inside the application pauses the engine until it finishes; one that leaves
    // the application does not.
    engine.Take();
    EXPECT_TRUE(view.ReportActionBegins(false));
    view.ReportActionFinished();
    EXPECT_TRUE(view.ReportActionBegins(true));
    // The single pause and resume belong to the first action; the second, which leaves the
    // application, adds neither.
    EXPECT_EQ((std::vector<std::string>{"DerudPause(1)", "DerudPause(0)"}), engine.Take());
    // Two actions began but one finished, and the log holds one click event.
    EXPECT_EQ((std::vector<std::string>{"ADBannerView.FireBannerWasClicked"}), Delivered());

    testing::internal::CaptureStdout();
    view.ReportFailedToLoad("no fill");
    EXPECT_EQ("ADBannerView error: no fill\n", testing::internal::GetCapturedStdout());
    // A failure overrides the earlier showBanner(true): the banner counts as neither visible nor
    // loaded and goes back to its parking place at 530.
    EXPECT_FALSE(DerudAD_BannerAdVisible(&banner));
    EXPECT_FALSE(DerudAD_BannerAdLoaded(&banner));
    EXPECT_EQ(530.0f, Center(view).y);
    EXPECT_EQ((std::vector<std::string>{"ADBannerView.FireBannerFailedToLoad"}), Delivered());
}

TEST_F(AdsTest, BannerHidesWhileTheInterfaceTurns)
{
    host::View parent(host::MakeRect(0, 0, 320, 480));
    DerudADBanner banner(&parent, 1);
    banner.showBanner(true);
    host::NotificationCenter::Default().Post(kDerudInterfaceWillChangeOrientation, nullptr);
    EXPECT_TRUE(banner.view()->IsHidden());
    // The parent has to have its new size before the second notification, because that is when the
    // banner is laid out again: 480 by 32, with its centre at 320 - 16 = 304.
    parent.SetFrame(host::MakeRect(0, 0, 480, 320));
    host::NotificationCenter::Default().Post(kDerudInterfaceDidChangeOrientation, nullptr);
    EXPECT_FALSE(banner.view()->IsHidden());
    EXPECT_EQ((host::Size{480, 32}), banner.view()->GetFrame().size);
    EXPECT_EQ(304.0f, Center(*banner.view()).y);
}

TEST_F(AdsTest, DestroyedBannerLeavesItsParentOnTheNextPassAndListensNoMore)
{
    host::View parent(host::MakeRect(0, 0, 320, 480));
    // Made with new because DerudAD_DestroyBanner() ends its life; the pointer must not be used
    // after that call.
    DerudADBanner* banner = new DerudADBanner(&parent, 1);
    DerudAD_DestroyBanner(banner);
    // The view is still in the parent here; its removal waits for the main run loop.
    EXPECT_EQ(1u, parent.GetSubviews().size());
    host::RunLoop::Main().RunOnce();
    EXPECT_TRUE(parent.GetSubviews().empty());
    // Nothing is left to compare: the post must simply not reach the destroyed banner.
    host::NotificationCenter::Default().Post(kDerudInterfaceWillChangeOrientation, nullptr);
}

TEST_F(AdsTest, MachineBannersFailOnceAndMachineInterstitialsAreUnavailable)
{
    // Drops the fixture's fake, so the banner below is made as on a device with no ad service
    // installed.
    host::SetAdService(nullptr);
    host::View parent(host::MakeRect(0, 0, 320, 480));
    DerudADBanner banner(&parent, 1);
    banner.showBanner(true);
    testing::internal::CaptureStdout();
    // The failure arrives in a run-loop pass, after the capture has begun. The second pass would
    // bring a repeat, which the count of one line break rules out.
    host::RunLoop::Main().RunOnce();
    host::RunLoop::Main().RunOnce();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(0u, out.find("ADBannerView error: "));
    EXPECT_EQ(1, std::count(out.begin(), out.end(), '\n'));
    EXPECT_FALSE(banner.adVisible());
    EXPECT_EQ((std::vector<std::string>{"ADBannerView.FireBannerFailedToLoad"}), Delivered());

    EXPECT_FALSE(DerudAD_InterstitialAvailable());
    testing::internal::CaptureStdout();
    DerudInterstitialAd* ad = DerudAD_CreateInterstitial(true);
    EXPECT_EQ("ADInterstitialAd is not available.\n", testing::internal::GetCapturedStdout());
    EXPECT_EQ(nullptr, ad);
    // DerudAD_CreateInterstitial() can return null, as it just did, so the other interstitial
    // functions have to accept null.
    DerudAD_ShowInterstitial(nullptr);
    DerudAD_ReloadInterstitial(nullptr);
    EXPECT_FALSE(DerudAD_InterstitialAdLoaded(nullptr));
    DerudAD_DestroyInterstitial(nullptr);

    EXPECT_FALSE(DerudAdsEngineCanShowAds("zone"));
}

TEST_F(AdsTest, InterstitialReloadsAfterItsActionOnlyWithAutoReload)
{
    for (bool autoReload : {false, true})
    {
        // Declared before the ad that refers to it, so it is destroyed after it.
        host::ViewController presenter;
        DerudInterstitialAd ad(&presenter, autoReload);
        // The constructor already requests an ad; no call to show or reload is needed first.
        ASSERT_NE(nullptr, ad.interstitial());
        ad.interstitial()->ReportLoaded();
        EXPECT_TRUE(DerudAD_InterstitialAdLoaded(&ad));
        EXPECT_EQ((std::vector<std::string>{"ADInterstitialAd.FireInterstitialWasLoaded"}), Delivered());

        ad.show();
        EXPECT_EQ(&presenter, ad.interstitial()->GetPresentedFrom());
        EXPECT_TRUE(ad.interstitial()->ReportActionBegins(false));
        EXPECT_EQ((std::vector<std::string>{"ADInterstitialAd.FireInterstitialWasViewed"}), Delivered());
        // The count carries over from the first pass of the loop, so the check below compares with
        // this base and not with a fixed number.
        const int made = service.made;
        ad.interstitial()->ReportActionFinished();
        EXPECT_NE(nullptr, ad.interstitial());  // the reload waits for the main loop
        host::RunLoop::Main().RunOnce();
        // Without auto-reload the used ad is dropped and nothing replaces it; with it there is a
        // fresh ad, which has not loaded yet.
        EXPECT_EQ(autoReload, ad.interstitial() != nullptr);
        EXPECT_EQ(made + (autoReload ? 1 : 0), service.made);
        EXPECT_FALSE(DerudAD_InterstitialAdLoaded(&ad));
        // An explicit reload makes an ad whatever the auto-reload setting is.
        DerudAD_ReloadInterstitial(&ad);
        EXPECT_NE(nullptr, ad.interstitial());
    }
}

TEST_F(AdsTest, InterstitialFailureReloadsAtOnceAndUnloadFollowsAutoReload)
{
    host::ViewController presenter;
    DerudInterstitialAd ad(&presenter, false);
    testing::internal::CaptureStdout();
    ad.interstitial()->ReportFailed("no fill");
    EXPECT_EQ("ADInterstitialAd error: no fill\n", testing::internal::GetCapturedStdout());
    // One ad from the constructor and one replacement, though auto-reload is off and no run-loop
    // pass has happened.
    EXPECT_EQ(2, service.made);
    // The failed ad has been replaced, so interstitial() is asked again instead of keeping a
    // pointer across the report.
    ASSERT_NE(nullptr, ad.interstitial());
    ad.interstitial()->ReportUnloaded();
    EXPECT_EQ(nullptr, ad.interstitial());
}

TEST_F(AdsTest, ShownInterstitialPausesWhileTheEngineViewIsAway)
{
    host::ViewController presenter;
    DerudInterstitialAd* ad = new DerudInterstitialAd(&presenter, true);
    ad->show();
    engine.Take();
    // Showing the ad starts the listening: the view's disappearance pauses, its return resumes and
    // ends the listening.
    host::NotificationCenter::Default().Post(kDerudViewDidDisappear, nullptr);
    host::NotificationCenter::Default().Post(kDerudViewWillAppear, nullptr);
    host::NotificationCenter::Default().Post(kDerudViewDidDisappear, nullptr);  // no longer listening
    EXPECT_EQ((std::vector<std::string>{"DerudPause(1)", "DerudPause(0)"}), engine.Take());
    // A reload queued by a finished action finds the object gone.
    ad->interstitial()->ReportActionFinished();
    // Destroyed between the queued reload and the pass that runs it, the order in which the reload
    // could meet a dead object.
    DerudAD_DestroyInterstitial(ad);
    host::RunLoop::Main().RunOnce();
}
}

// The script bindings' ads bridge hands each call to the shell's functions with its arguments
// unchanged, the log level as debug mode on for every level but 0; the shell's own functions
// answer as a device without the service.
namespace
{
// Lambdas without captures cannot hold state, so their log and the answer they give are file-level
// variables, set again by the test.
std::vector<std::string> s_AdsCalls;
bool s_AdsAnswer = false;
const DerudAdsEngineFunctions kRecordingAds = {
    [](const char* id, bool test, bool debug, const char* extra) {
        // The two flags are written side by side, test and then debug, so "10" means test mode on
        // and debug off.
        s_AdsCalls.push_back(std::string("init ") + id + " " + (test ? "1" : "0") + (debug ? "1" : "0") + " " + extra);
    },
    [](const char* zone, const char* reward, const char* options) {
        s_AdsCalls.push_back(std::string("show ") + zone + " " + reward + " " + options);
        return s_AdsAnswer;
    },
    [](const char* zone) {
        s_AdsCalls.push_back(std::string("can ") + zone);
        return s_AdsAnswer;
    },
    [](bool debug) { s_AdsCalls.push_back(debug ? "debug 1" : "debug 0"); },
    [](const char* url) { s_AdsCalls.push_back(std::string("url ") + url); },
};
}

TEST(ShellAdsBridge, CallsReachTheShellWithTheirArguments)
{
    s_AdsCalls.clear();
    SetDerudAdsEngineFunctions(&kRecordingAds);
    DerudAdsBridge::RegisterNative();
    DerudAdsBridge::Init("game", true, false, "extra");
    // Both answers are tried, true here and false below, to show that the result is handed back
    // and not fixed.
    s_AdsAnswer = true;
    EXPECT_TRUE(DerudAdsBridge::Show("zone", "coins", "{}"));
    EXPECT_TRUE(DerudAdsBridge::CanShowAds("zone"));
    s_AdsAnswer = false;
    EXPECT_FALSE(DerudAdsBridge::CanShowAds("other"));
    DerudAdsBridge::SetLogLevel(2);
    DerudAdsBridge::SetLogLevel(0);
    DerudAdsBridge::SetCampaignDataURL("https://example.org/c");
    EXPECT_EQ((std::vector<std::string>{"init game 10 extra", "show zone coins {}", "can zone", "can other", "debug 1", "debug 0",
                                        "url https://example.org/c"}),
              s_AdsCalls);

    // Replaces the recording table with the shell's own functions, so the calls below no longer
    // reach s_AdsCalls.
    InstallAdsEngineShell();
    DerudAdsBridge::Init("game", false, false, "");
    EXPECT_FALSE(DerudAdsBridge::Show("zone", "", ""));
    EXPECT_FALSE(DerudAdsBridge::CanShowAds("zone"));
    // The table is global; clearing it keeps it from reaching the tests that run later in this
    // process.
    SetDerudAdsEngineFunctions(nullptr);
}

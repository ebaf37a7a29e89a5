// Ad bodies over a recording ad service, and the answers of a device without one.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Runtime/Player/PlayerAds.h"
#include "Runtime/Scripting/MainThreadReleaseQueue.h"
#include "bindings/AdBindings.h"

namespace
{
// Stands in for the device's ad service: actions append a line to calls in the order they arrive,
// while the availability, position, size and loaded or visible queries return fixed answers and
// leave no trace. Tests install it with SetPlayerAds, drive the script bodies, then compare the
// whole list.
class RecordingAds : public PlayerAds
{
public:
    std::vector<std::string> calls;
    // Only the addresses of banner and ad matter: they serve as the opaque handles, and being
    // distinct members they can't be mistaken for each other.
    int banner = 0;
    int ad = 0;

    bool BannerTypeAvailable(int type) override { return type == 1; }
    void* CreateBanner(int type, int layout) override
    {
        calls.push_back("create " + std::to_string(type) + " " + std::to_string(layout));
        return &banner;
    }
    // A handle altered on its way through the bindings would show up as "destroy other".
    void DestroyBanner(void* b) override { calls.push_back(b == &banner ? "destroy banner" : "destroy other"); }
    void ShowBanner(void*, bool show) override { calls.push_back(show ? "show" : "hide"); }
    // std::to_string writes six decimals, so 0.5 is recorded as "0.500000".
    void MoveBanner(void*, float x, float y) override { calls.push_back("move " + std::to_string(x) + " " + std::to_string(y)); }
    void LayoutBanner(void*, int layout) override { calls.push_back("layout " + std::to_string(layout)); }
    void BannerPosition(void*, float& x, float& y) override { x = 0.25f, y = 0.75f; }
    void BannerSize(void*, float& w, float& h) override { w = 1.0f, h = 0.125f; }
    bool BannerAdLoaded(void* b) override { return b == &banner; }
    bool BannerAdVisible(void*) override { return false; }
    bool InterstitialAvailable() override { return true; }
    void* CreateInterstitial(bool autoReload) override
    {
        calls.push_back(autoReload ? "interstitial auto" : "interstitial");
        return &ad;
    }
    void ShowInterstitial(void* a) override { calls.push_back(a == &ad ? "show ad" : "show other"); }
    void ReloadInterstitial(void*) override { calls.push_back("reload ad"); }
    bool InterstitialAdLoaded(void* a) override { return a == &ad; }
    void DestroyInterstitial(void*) override { calls.push_back("destroy ad"); }
};

TEST(AdBindingsTest, WithoutAServiceNothingIsMadeOrAvailable)
{
    SetPlayerAds(nullptr);
    EXPECT_EQ(0, ADBannerView_CUSTOM_Native_CreateBanner(0, 1));
    EXPECT_FALSE(ADBannerView_CUSTOM_Native_BannerTypeAvailable(0));
    EXPECT_FALSE(ADInterstitialAd_CUSTOM_Native_InterstitialAvailable());
    EXPECT_EQ(0, ADInterstitialAd_CUSTOM_Native_CreateInterstitial(1));
    // Starts away from zero, so the check below proves that the body writes (0, 0) rather than
    // leaving the output untouched.
    Vector2f position(5, 5);
    ADBannerView_CUSTOM_Native_BannerPosition(0, &position);
    EXPECT_EQ(Vector2f(0, 0), position);
    // These two have no result to check; the test only needs them to return with no service set.
    ADBannerView_CUSTOM_Native_ShowBanner(0, 1);
    ADInterstitialAd_CUSTOM_Native_ShowInterstitial(0);
}

TEST(AdBindingsTest, CallsReachTheServiceWithTheirHandles)
{
    RecordingAds ads;
    SetPlayerAds(&ads);
    const intptr_t banner = ADBannerView_CUSTOM_Native_CreateBanner(1, 3);
    // The script-side handle is the service's pointer carried as an integer.
    EXPECT_EQ(reinterpret_cast<intptr_t>(&ads.banner), banner);
    ADBannerView_CUSTOM_Native_ShowBanner(banner, 1);
    const Vector2f where(0.5f, 0.25f);
    ADBannerView_CUSTOM_INTERNAL_CALL_Native_MoveBanner(banner, &where);
    ADBannerView_CUSTOM_Native_LayoutBanner(banner, 6);
    // x and y differ in both fixed answers, so swapped components or a position returned as the
    // size would fail.
    Vector2f position, size;
    ADBannerView_CUSTOM_Native_BannerPosition(banner, &position);
    ADBannerView_CUSTOM_Native_BannerSize(banner, &size);
    EXPECT_EQ(Vector2f(0.25f, 0.75f), position);
    EXPECT_EQ(Vector2f(1.0f, 0.125f), size);
    EXPECT_TRUE(ADBannerView_CUSTOM_Native_BannerAdLoaded(banner));
    EXPECT_FALSE(ADBannerView_CUSTOM_Native_BannerAdVisible(banner));
    EXPECT_TRUE(ADBannerView_CUSTOM_Native_BannerTypeAvailable(1));
    EXPECT_FALSE(ADBannerView_CUSTOM_Native_BannerTypeAvailable(0));
    ADBannerView_CUSTOM_Native_DestroyBanner(banner);

    EXPECT_TRUE(ADInterstitialAd_CUSTOM_Native_InterstitialAvailable());
    const intptr_t ad = ADInterstitialAd_CUSTOM_Native_CreateInterstitial(1);
    ADInterstitialAd_CUSTOM_Native_ShowInterstitial(ad);
    ADInterstitialAd_CUSTOM_Native_ReloadInterstitial(ad);
    EXPECT_TRUE(ADInterstitialAd_CUSTOM_Native_InterstitialAdLoaded(ad));
    ADInterstitialAd_CUSTOM_Native_DestroyInterstitial(ad);
    // The service is a local, so it is unset before it goes out of scope.
    SetPlayerAds(nullptr);

    // "destroy banner" sits before "interstitial auto" with no drain in between: a destroy made on
    // the main thread reaches the service at once.
    EXPECT_EQ((std::vector<std::string>{"create 1 3", "show", "move 0.500000 0.250000", "layout 6", "destroy banner",
                                        "interstitial auto", "show ad", "reload ad", "destroy ad"}),
              ads.calls);
}

// The wrappers' finalisers run on the runtime's own thread; the shell objects go with the next
// frame's release step, on the main thread.
TEST(AdBindingsTest, AdsDroppedOnTheFinaliserThreadGoOnTheMainThread)
{
    RecordingAds ads;
    SetPlayerAds(&ads);
    const intptr_t banner = ADBannerView_CUSTOM_Native_CreateBanner(0, 1);
    const intptr_t ad = ADInterstitialAd_CUSTOM_Native_CreateInterstitial(0);
    // Drops the two create entries, so that anything recorded from here on is a destroy.
    ads.calls.clear();
    // Empties the queue of earlier leftovers; the count of 2 below is then this test's own.
    Scripting::DrainMainThreadReleases();

    std::thread finaliser([&] {
        ADBannerView_CUSTOM_Native_DestroyBanner(banner);
        ADInterstitialAd_CUSTOM_Native_DestroyInterstitial(ad);
    });
    // Joining first means that calls is read only after the other thread has finished.
    finaliser.join();
    EXPECT_TRUE(ads.calls.empty()) << "nothing destroyed off the main thread";
    EXPECT_EQ(2u, Scripting::GetQueuedMainThreadReleaseCount());

    // Must run while the service is still set, since the queued destroys reach it here, in the
    // order they were queued.
    Scripting::DrainMainThreadReleases();
    EXPECT_EQ((std::vector<std::string>{"destroy banner", "destroy ad"}), ads.calls);
    SetPlayerAds(nullptr);
}
}

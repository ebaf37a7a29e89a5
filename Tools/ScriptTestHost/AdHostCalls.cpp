// Native bodies of Runner/EngineAds.cs: an ad service that records what the script ad classes
// send it and keeps the fractions a banner is moved to, and the shell's event reports, which
// only raise the platform-events flags; the platform-events step delivers ad events to the
// script Fire members through the player's own sinks. Main thread.

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/Derud/PlatformEvents.h"
#include "Runtime/Player/PlayerAds.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
struct RecordedBanner
{
    int type = 0;
    float x = 0.0f, y = 0.0f;
};

// Banner types 0 and 1; no interstitials, as the shell without an ad service.
class RecordingAds : public PlayerAds
{
public:
    bool BannerTypeAvailable(int type) override { return type == 0 || type == 1; }
    void* CreateBanner(int type, int layout) override
    {
        banners.push_back(std::make_unique<RecordedBanner>());
        banners.back()->type = type;
        Record() << "create " << type << " " << layout;
        return banners.back().get();
    }
    void DestroyBanner(void* banner) override
    {
        if (banner != nullptr)
            Record() << "destroy";
    }
    void MoveBanner(void* banner, float x, float y) override
    {
        Record() << "move " << x << " " << y;
        if (banner == nullptr)
            return;
        static_cast<RecordedBanner*>(banner)->x = x;
        static_cast<RecordedBanner*>(banner)->y = y;
    }
    void LayoutBanner(void*, int layout) override { Record() << "layout " << layout; }
    void BannerPosition(void* banner, float& x, float& y) override
    {
        x = banner != nullptr ? static_cast<RecordedBanner*>(banner)->x : 0.0f;
        y = banner != nullptr ? static_cast<RecordedBanner*>(banner)->y : 0.0f;
    }
    void BannerSize(void*, float& width, float& height) override
    {
        width = 0.5f;
        height = 0.25f;
    }

    std::ostringstream& Record()
    {
        calls.emplace_back();
        return calls.back();
    }

    std::vector<std::unique_ptr<RecordedBanner>> banners;
    std::vector<std::ostringstream> calls;
};
std::unique_ptr<RecordingAds> gAds;

void UseRecordingAds()
{
    iphone::SetPlatformEventSinks(nullptr);
    std::unique_ptr<RecordingAds> fresh = std::make_unique<RecordingAds>();
    SetPlayerAds(fresh.get());
    // The old service's banners stay reachable until their wrappers are collected.
    static std::vector<std::unique_ptr<RecordingAds>> retired;
    if (gAds)
        retired.push_back(std::move(gAds));
    gAds = std::move(fresh);
}

void UseNoAds()
{
    iphone::SetPlatformEventSinks(nullptr);
    SetPlayerAds(nullptr);
}

// The recorded calls since the last take, one line each.
ScriptingString* TakeAdCalls()
{
    std::string text;
    if (gAds)
    {
        for (const std::ostringstream& call : gAds->calls)
            text += call.str() + "\n";
        gAds->calls.clear();
    }
    return scripting_string_new(text.c_str());
}

// The shell's reports, by the order the engine delivers them in.
void RaiseAdEvent(int kind)
{
    switch (kind)
    {
        case 0: iphone::ShouldFireAdBannerWasClicked(); break;
        case 1: iphone::ShouldFireAdBannerWasLoaded(); break;
        case 2: iphone::ShouldFireAdBannerFailedToLoad(); break;
        case 3: iphone::ShouldFireAdInterstitialWasLoaded(); break;
        case 4: iphone::ShouldFireAdInterstitialWasViewed(); break;
        default: break;
    }
}

void RegisterAdHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::UseRecordingAds", (const void*)&UseRecordingAds);
    scripting_add_internal_call("DerudTesting.Engine::UseNoAds", (const void*)&UseNoAds);
    scripting_add_internal_call("DerudTesting.Engine::TakeAdCalls", (const void*)&TakeAdCalls);
    scripting_add_internal_call("DerudTesting.Engine::RaiseAdEvent", (const void*)&RaiseAdEvent);
}

InternalCallRegistration sAdHostCalls(&RegisterAdHostCalls);
}

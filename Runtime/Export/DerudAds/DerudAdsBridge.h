#pragma once

#include <string>

// The platform layer's video-ads bridge. This platform has no ads service: nothing is
// initialised or shown, Show and CanShowAds answer false, and no service event ever arrives.
// Main thread.
namespace DerudAdsBridge
{
void RegisterNative();
void Init(const std::string& gameId, bool testMode, bool debugMode, const std::string& extra);
bool Show(const std::string& zoneId, const std::string& rewardItemKey, const std::string& options);
bool CanShowAds(const std::string& zoneId);
void SetLogLevel(int level);
void SetCampaignDataURL(const std::string& url);
}

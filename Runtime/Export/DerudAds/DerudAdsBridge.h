#pragma once

#include <string>

// The platform layer's video-ads bridge: the script bindings' calls, forwarded with their
// arguments to the shell's ads functions once the shell has installed them (before that nothing
// is initialised or shown and the queries answer false). Main thread.
struct DerudAdsEngineFunctions
{
    void (*init)(const char* gameId, bool testMode, bool debugMode, const char* extra);
    bool (*show)(const char* zoneId, const char* rewardItemKey, const char* options);
    bool (*canShowAds)(const char* zoneId);
    void (*setDebugMode)(bool debugMode);
    void (*setCampaignDataURL)(const char* url);
};
// Not owned; null takes the shell's functions away.
void SetDerudAdsEngineFunctions(const DerudAdsEngineFunctions* functions);

namespace DerudAdsBridge
{
void RegisterNative();
void Init(const std::string& gameId, bool testMode, bool debugMode, const std::string& extra);
bool Show(const std::string& zoneId, const std::string& rewardItemKey, const std::string& options);
bool CanShowAds(const std::string& zoneId);
// Debug mode on for every level but 0.
void SetLogLevel(int level);
void SetCampaignDataURL(const std::string& url);
}

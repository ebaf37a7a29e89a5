/*
 * Forwards each ads call to a table of function pointers set from outside. A missing table or a
 * null entry turns the call into a no-op, or into false where a result is expected.
 */
#include "Runtime/Export/DerudAds/DerudAdsBridge.h"

namespace
{
// Only the pointer is kept, so the table must outlive its use here.
const DerudAdsEngineFunctions* s_Functions = nullptr;
}

void SetDerudAdsEngineFunctions(const DerudAdsEngineFunctions* functions) { s_Functions = functions; }

namespace DerudAdsBridge
{
void RegisterNative() {}

void Init(const std::string& gameId, bool testMode, bool debugMode, const std::string& extra)
{
    if (s_Functions && s_Functions->init)
        s_Functions->init(gameId.c_str(), testMode, debugMode, extra.c_str());
}

bool Show(const std::string& zoneId, const std::string& rewardItemKey, const std::string& options)
{
    // The checks run left to right, so a null entry is never called.
    return s_Functions && s_Functions->show && s_Functions->show(zoneId.c_str(), rewardItemKey.c_str(), options.c_str());
}

bool CanShowAds(const std::string& zoneId)
{
    return s_Functions && s_Functions->canShowAds && s_Functions->canShowAds(zoneId.c_str());
}

void SetLogLevel(int level)
{
    if (s_Functions && s_Functions->setDebugMode)
        s_Functions->setDebugMode(level != 0);
}

void SetCampaignDataURL(const std::string& url)
{
    if (s_Functions && s_Functions->setCampaignDataURL)
        s_Functions->setCampaignDataURL(url.c_str());
}
}

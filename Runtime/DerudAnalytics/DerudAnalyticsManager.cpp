/*
 * Answers identifier queries from two sources. The advertising answers first check the ads
 * settings and then have the platform's handler fetch before its value is read; the device
 * identifier comes straight from the player platform and does not depend on the ads switch.
 */
#include "Runtime/DerudAnalytics/DerudAnalyticsManager.h"

#include "Runtime/Application/AdsIdHandler.h"
#include "Runtime/DerudAds/DerudAdsSettings.h"
#include "Runtime/Player/PlayerEnvironment.h"
#include "Runtime/Player/PlayerPlatform.h"
#include "Runtime/Serialize/TransferFunctions.h"

IMPLEMENT_CLASS(DerudAnalyticsManager)
IMPLEMENT_OBJECT_SERIALIZE(DerudAnalyticsManager)
DEFINE_MANAGER_ACCESSORS(DerudAnalyticsManager, ManagerContext::kDerudAnalyticsManager)

namespace
{
bool AdsEnabled()
{
    // No settings manager in the slot counts as ads disabled.
    const DerudAdsSettings* settings = GetDerudAdsSettingsPtr();
    return settings != nullptr && settings->IsEnabled();
}

AdsIdHandler* FetchedAdsId()
{
    AdsIdHandler* handler = GetAdsIdHandler();
    // The fetch runs on every query and comes before the callers read the identifier or the
    // tracking flag.
    if (handler != nullptr)
        handler->FetchAdsId();
    return handler;
}
}

DerudAnalyticsManager::DerudAnalyticsManager(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

std::string DerudAnalyticsManager::GetDerudAdsId()
{
    // Returning here means the handler is not even asked to fetch while ads are off.
    if (!AdsEnabled())
        return std::string();
    AdsIdHandler* handler = FetchedAdsId();
    return handler != nullptr ? handler->GetAdvertisingIdentifier() : std::string();
}

bool DerudAnalyticsManager::GetDerudAdsTrackingEnabled()
{
    if (!AdsEnabled())
        return false;
    AdsIdHandler* handler = FetchedAdsId();
    return handler != nullptr && handler->GetTrackingEnabled();
}

std::string DerudAnalyticsManager::GetDeviceUniqueIdentifier()
{
    return GetPlayerPlatform().GetVendorIdentifier();
}

/*
 * Ties the two settings groups to the manager that contains them: construction hands each group
 * its owner, and the class hooks and Reset are passed on from here. The free functions look the
 * manager up on each call and return pointers into it, which are valid only as long as the manager
 * lives.
 */
#include "Runtime/DerudConnect/DerudConnectSettings.h"

#include "Runtime/Serialize/TransferFunctions.h"

IMPLEMENT_CLASS_HAS_INIT(DerudConnectSettings)
IMPLEMENT_OBJECT_SERIALIZE(DerudConnectSettings)
DEFINE_MANAGER_ACCESSORS(DerudConnectSettings, ManagerContext::kDerudConnectSettings)

DerudConnectSettings::DerudConnectSettings(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode), m_DerudPurchasingSettings(this), m_DerudAnalyticsSettings(this)
{
}

void DerudConnectSettings::InitializeClass()
{
    DerudPurchasingSettings::InitializeClass();
    DerudAnalyticsSettings::InitializeClass();
}

void DerudConnectSettings::CleanupClass()
{
    DerudPurchasingSettings::CleanupClass();
    DerudAnalyticsSettings::CleanupClass();
}

void DerudConnectSettings::Reset()
{
    // The base resets first, then the analytics switches go back to off, on and off.
    Super::Reset();
    m_DerudAnalyticsSettings.ResetSwitches();
}

DerudPurchasingSettings* GetDerudPurchasingSettings()
{
    DerudConnectSettings* settings = GetDerudConnectSettingsPtr();
    return settings != nullptr ? &settings->GetPurchasingSettings() : nullptr;
}

DerudAnalyticsSettings* GetDerudAnalyticsSettings()
{
    DerudConnectSettings* settings = GetDerudConnectSettingsPtr();
    return settings != nullptr ? &settings->GetAnalyticsSettings() : nullptr;
}

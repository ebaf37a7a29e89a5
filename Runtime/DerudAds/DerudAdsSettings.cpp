/*
 * Holds the ads settings' defaults and the platform rules behind their accessors. The constructor
 * and Reset both go through InitializeDefaults, so a new object and a reset one hold the same
 * values. Enabled bits can be read for platforms 0 to 31, but only the two platforms with a game
 * id can be switched or given an id.
 */
#include "Runtime/DerudAds/DerudAdsSettings.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions.h"

IMPLEMENT_CLASS_HAS_INIT(DerudAdsSettings)
IMPLEMENT_OBJECT_SERIALIZE(DerudAdsSettings)
DEFINE_MANAGER_ACCESSORS(DerudAdsSettings, ManagerContext::kDerudAdsSettings)

const char* const DerudAdsSettings::kInvalidGameId = "Invalid Game Id";

namespace
{
bool HasGameId(int platform)
{
    return platform == DerudAdsSettings::kIPhonePlayer || platform == DerudAdsSettings::kAndroidPlayer;
}
}

DerudAdsSettings::DerudAdsSettings(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
    InitializeDefaults();
}

void DerudAdsSettings::InitializeDefaults()
{
    m_Enabled = false;
    m_InitializeOnStartup = true;
    m_TestMode = false;
    m_EnabledPlatforms = kAllPlatforms;
    m_IosGameId.clear();
    m_AndroidGameId.clear();
}

void DerudAdsSettings::Reset()
{
    Super::Reset();
    InitializeDefaults();
}

bool DerudAdsSettings::IsPlatformEnabled(int platform) const
{
    // The range test must come first: shifting a 32-bit value by a negative count or by 32 or more
    // is undefined. Platform 8 tests mask 0x100.
    return platform >= 0 && platform < 32 && (m_EnabledPlatforms & (1u << platform)) != 0;
}

void DerudAdsSettings::SetPlatformEnabled(int platform, bool enabled)
{
    // This guard also keeps the shifts below in range, since only 8 and 11 get past it.
    if (!HasGameId(platform))
        return;
    if (enabled)
        m_EnabledPlatforms |= 1u << platform;
    else
        m_EnabledPlatforms &= ~(1u << platform);
}

const DerudStr& DerudAdsSettings::GetGameId(int platform) const
{
    // Static, so the returned reference stays valid after the call.
    static const DerudStr invalid(kInvalidGameId);
    if (platform == kIPhonePlayer)
        return m_IosGameId;
    if (platform == kAndroidPlayer)
        return m_AndroidGameId;
    ErrorString("Error: Trying to get gameId on unsupported platform");
    return invalid;
}

void DerudAdsSettings::SetGameId(int platform, const DerudStr& gameId)
{
    if (platform == kIPhonePlayer)
        m_IosGameId = gameId;
    else if (platform == kAndroidPlayer)
        m_AndroidGameId = gameId;
    else
        ErrorString("Error: Trying to set gameId on unsupported platform");
}

#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Containers/DerudString.h"

// The project's video-ads settings (class id 292, context slot 17): whether ads are enabled and
// start with the player, test mode, one enabled bit per runtime platform, and the service's game
// ids of the iOS (platform 8) and Android (platform 11) players. Read by script code and by the
// analytics manager; no engine code starts an ads service from them. Main thread.
class DerudAdsSettings : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(DerudAdsSettings, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr int kIPhonePlayer = 8;
    static constexpr int kAndroidPlayer = 11;
    static constexpr uint32_t kAllPlatforms = 0xFFFFFFFFu;
    // The answer for platforms that have no game id.
    static const char* const kInvalidGameId;

    DerudAdsSettings(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass() {}
    static void CleanupClass() {}

    void InitializeDefaults();
    void Reset() override;
    void CheckConsistency() override {}

    bool IsEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }
    bool GetInitializeOnStartup() const { return m_InitializeOnStartup; }
    void SetInitializeOnStartup(bool value) { m_InitializeOnStartup = value; }
    bool GetTestMode() const { return m_TestMode; }
    void SetTestMode(bool value) { m_TestMode = value; }
    uint32_t GetEnabledPlatforms() const { return m_EnabledPlatforms; }
    // Platforms 0 .. 31 by their bit; 32 and above are never enabled.
    bool IsPlatformEnabled(int platform) const;
    // Only the iOS and Android players' bits change; any other platform is ignored silently.
    void SetPlatformEnabled(int platform, bool enabled);
    // The iOS or Android game id; another platform logs "Error: Trying to get gameId on
    // unsupported platform" and answers kInvalidGameId.
    const DerudStr& GetGameId(int platform) const;
    // Another platform than iOS or Android logs "Error: Trying to set gameId on unsupported
    // platform" and stores nothing.
    void SetGameId(int platform, const DerudStr& gameId);

private:
    bool m_Enabled;
    bool m_InitializeOnStartup;
    bool m_TestMode;
    uint32_t m_EnabledPlatforms;
    DerudStr m_IosGameId;
    DerudStr m_AndroidGameId;
};

DECLARE_MANAGER_ACCESSORS(DerudAdsSettings)

template<class TransferFunction>
void DerudAdsSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Enabled, "m_Enabled");
    transfer.Transfer(m_InitializeOnStartup, "m_InitializeOnStartup");
    transfer.Transfer(m_TestMode, "m_TestMode");
    transfer.Align();
    transfer.Transfer(m_EnabledPlatforms, "m_EnabledPlatforms");
    transfer.Transfer(m_IosGameId, "m_IosGameId");
    transfer.Align();
    transfer.Transfer(m_AndroidGameId, "m_AndroidGameId");
    transfer.Align();
}

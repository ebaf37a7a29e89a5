#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/DerudConnect/DerudAnalytics/DerudAnalyticsSettings.h"
#include "Runtime/DerudConnect/DerudPurchasing/DerudPurchasingSettings.h"

// The project's settings of the online services (class id 310, context slot 22): a purchasing
// group and an analytics group, values for script code. Main thread.
class DerudConnectSettings : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(DerudConnectSettings, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()

public:
    DerudConnectSettings(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass();

    // The analytics switches only; the URLs and the purchasing group keep their values.
    void Reset() override;
    void CheckConsistency() override {}

    DerudPurchasingSettings& GetPurchasingSettings() { return m_DerudPurchasingSettings; }
    DerudAnalyticsSettings& GetAnalyticsSettings() { return m_DerudAnalyticsSettings; }

private:
    DerudPurchasingSettings m_DerudPurchasingSettings;
    DerudAnalyticsSettings m_DerudAnalyticsSettings;
};

DECLARE_MANAGER_ACCESSORS(DerudConnectSettings)

// The groups of the manager in slot 22; null when no such manager was loaded.
DerudPurchasingSettings* GetDerudPurchasingSettings();
DerudAnalyticsSettings* GetDerudAnalyticsSettings();

template<class TransferFunction>
void DerudConnectSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DerudPurchasingSettings, "DerudPurchasingSettings");
    transfer.Transfer(m_DerudAnalyticsSettings, "DerudAnalyticsSettings");
}

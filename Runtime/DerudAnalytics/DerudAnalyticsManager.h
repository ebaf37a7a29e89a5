#pragma once

#include <string>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"

// The analytics manager of the global managers file (class id 303, context slot 21): no fields;
// it answers the device identifiers an analytics client would send. The advertising answers
// come only while the ads settings say ads are enabled. Main thread.
class DerudAnalyticsManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(DerudAnalyticsManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()

public:
    DerudAnalyticsManager(MemLabelIdentifier label, ObjectCreationMode mode);

    // The platform's advertising identifier while ads are enabled; empty otherwise or when the
    // platform has none.
    static std::string GetDerudAdsId();
    // Ads enabled and the user allows ad tracking.
    static bool GetDerudAdsTrackingEnabled();
    // Empty when the platform has none.
    static std::string GetDeviceUniqueIdentifier();
};

DECLARE_MANAGER_ACCESSORS(DerudAnalyticsManager)

template<class TransferFunction>
void DerudAnalyticsManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

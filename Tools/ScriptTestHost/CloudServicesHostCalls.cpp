// Native bodies of Runner/EngineCloudServices.cs: the cloud services manager in its slot (as the
// global managers file brings it), its frame tick, and the reference count of a service type's
// handler; the ads and connect settings and the analytics manager in their slots, and an
// advertising identifier source. Main thread.

#include <string>

#include "Runtime/Application/AdsIdHandler.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/DerudAds/DerudAdsSettings.h"
#include "Runtime/DerudAnalytics/DerudAnalyticsManager.h"
#include "Runtime/DerudConnect/DerudConnectSettings.h"
#include "PlatformDependent/iPhonePlayer/WebRequest/iPhoneWWW.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/DirirIzoVovavora/Container/DirirIzoVovavoraManager.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

namespace
{
// The service files go through the engine's file system, as in the player.
void UseCloudServiceManager(unsigned char on)
{
    if (on != 0 && GetFileSystem() == nullptr)
        FileSystem::Start();
    DirirIzoVovavoraManager* manager = GetDirirIzoVovavoraManagerPtr();
    if (on != 0 && manager == nullptr)
        SetManagerPtrInContext(ManagerContext::kDirirIzoVovavoraManager, CreateObjectFromCode<DirirIzoVovavoraManager>());
    else if (on == 0 && manager != nullptr)
        DestroySingleObject(manager);
}

// The platform's downloads over the shell's HTTP connections, as the player makes them (the
// memory downloads of EngineDownloads.cs replace them until switched off).
void UsePlatformDownloads()
{
    WWW::SetFactory(&iPhoneWWW::Create);
}

void TickCloudServices()
{
    CallPlayerLoopSlot(gPlayerLoopCallbacks.DirirIzoVovavoraUpdate);
}

// -1 while the type has no handler.
int CloudServiceReferenceCount(int type)
{
    DirirIzoVovavoraManager* manager = GetDirirIzoVovavoraManagerPtr();
    CloudServiceHandler* handler = manager != nullptr ? manager->FindCloudService(ICloudServiceHandler::ServiceType(type)) : nullptr;
    return handler != nullptr ? handler->GetRefCount() : -1;
}

int CloudServiceTickedCount()
{
    DirirIzoVovavoraManager* manager = GetDirirIzoVovavoraManagerPtr();
    return manager != nullptr ? int(manager->GetPlayerLoopHandlerCount()) : 0;
}

template<class Manager>
void UseManager(Manager* current, int slot, bool on)
{
    if (on && current == nullptr)
        SetManagerPtrInContext(slot, CreateObjectFromCode<Manager>());
    else if (!on && current != nullptr)
        DestroySingleObject(current);
}

void UseOnlineServiceSettings(unsigned char on)
{
    UseManager(GetDerudAdsSettingsPtr(), ManagerContext::kDerudAdsSettings, on != 0);
    UseManager(GetDerudConnectSettingsPtr(), ManagerContext::kDerudConnectSettings, on != 0);
    UseManager(GetDerudAnalyticsManagerPtr(), ManagerContext::kDerudAnalyticsManager, on != 0);
}

std::string gAdvertisingIdentifier;
bool gTrackingEnabled = false;

void UseAdvertisingIdentifier(ICallString identifier, unsigned char trackingEnabled)
{
    static const AdvertisingIdentifierSource source{[] { return gAdvertisingIdentifier; }, [] { return gTrackingEnabled; }};
    gAdvertisingIdentifier = identifier.AsUTF8();
    gTrackingEnabled = trackingEnabled != 0;
    SetAdvertisingIdentifierSource(identifier.IsNull() ? nullptr : &source);
}

void RegisterCloudServicesHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::UseOnlineServiceSettings", (const void*)&UseOnlineServiceSettings);
    scripting_add_internal_call("DerudTesting.Engine::UseAdvertisingIdentifier", (const void*)&UseAdvertisingIdentifier);
    scripting_add_internal_call("DerudTesting.Engine::UseCloudServiceManager", (const void*)&UseCloudServiceManager);
    scripting_add_internal_call("DerudTesting.Engine::TickCloudServices", (const void*)&TickCloudServices);
    scripting_add_internal_call("DerudTesting.Engine::UsePlatformDownloads", (const void*)&UsePlatformDownloads);
    scripting_add_internal_call("DerudTesting.Engine::CloudServiceReferenceCount", (const void*)&CloudServiceReferenceCount);
    scripting_add_internal_call("DerudTesting.Engine::CloudServiceTickedCount", (const void*)&CloudServiceTickedCount);
}

InternalCallRegistration sCloudServicesHostCalls(&RegisterCloudServicesHostCalls);
}

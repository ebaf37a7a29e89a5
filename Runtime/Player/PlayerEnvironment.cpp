#include "Runtime/Player/PlayerEnvironment.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ObjectPersistence.h"

namespace
{
PlayerEnvironment gDefaultEnvironment;
PlayerEnvironment* gEnvironment = nullptr;
PlayerGfxDevice* gGfxDevice = nullptr;
}

void PlayerEnvironment::AddPathRemap(const char*, const char*)
{
}

int PlayerEnvironment::GetInstanceIDFromPathAndFileID(const char*, int64_t)
{
    // No persistent manager in this build: no file object has an id.
    return 0;
}

bool PlayerEnvironment::GetPreloadDataInstanceIDs(Object&, dynamic_array<int>& out)
{
    out.clear();
    return false;
}

void PlayerEnvironment::LoadObjectsThreaded(const dynamic_array<int>& instanceIDs)
{
    // Without a loading thread: each id through the object model's on-demand read.
    for (int instanceID : instanceIDs)
    {
        if (Object::IDToPointer(instanceID) == nullptr)
            ReadObjectFromPersistentManager(instanceID);
    }
}

bool PlayerEnvironment::LoadFileCompletely(const char*)
{
    return false;
}

void PlayerEnvironment::DoneLoadingManagers()
{
    Object::DoneLoadingManagers();
}

PlayerEnvironment& GetPlayerEnvironment()
{
    return gEnvironment != nullptr ? *gEnvironment : gDefaultEnvironment;
}

void SetPlayerEnvironment(PlayerEnvironment* environment)
{
    gEnvironment = environment;
}

PlayerGfxDevice* GetPlayerGfxDevice()
{
    return gGfxDevice;
}

void SetPlayerGfxDevice(PlayerGfxDevice* device)
{
    gGfxDevice = device;
}

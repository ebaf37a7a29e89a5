// Native bodies of Runner/EngineCameras.cs: a headless screen for the camera suites, stand-ins
// for the 3D and 2D ray-cast services the pointer tests need, a cull on request and the count of
// enabled culling groups. Main thread.

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Core/IntermediateRenderers.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/CullResults.h"
#include "Runtime/Camera/Culling/CullingGroupManager.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/ScreenManagerHeadless.h"
#include "Runtime/Interfaces/IPhysics2D.h"
#include "Runtime/Interfaces/IRaycast.h"
#include "Runtime/Player/PlayerEnvironment.h"
#include "Runtime/Player/PlayerPlatform.h"
#include "Runtime/Player/PlayerScreen.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"

namespace
{
// A target answers rays whose origin lies within half a unit of its x, on its layer.
struct FakeTarget
{
    int gameObjectID;
    float originX;
};

struct FakeCasts
{
    std::vector<FakeTarget> targets;
    int count = 0;
    int lastMask = 0;
    float lastDistance = 0.0f;
    int lastQueryTrigger = -1;
    Ray lastRay;

    int Find(const Ray& ray, float distance, int mask)
    {
        ++count;
        lastMask = mask;
        lastDistance = distance;
        lastRay = ray;
        for (const FakeTarget& target : targets)
        {
            Derud::GameObject* go = dynamic_pptr_cast<Derud::GameObject>(Object::IDToPointer(target.gameObjectID));
            if (go == nullptr || std::fabs(ray.m_Origin.x - target.originX) > 0.5f)
                continue;
            if ((mask & (1 << go->GetLayer())) != 0)
                return target.gameObjectID;
        }
        return 0;
    }
};

FakeCasts gCasts[2];

Derud::GameObject* GameObjectOf(int id)
{
    return dynamic_pptr_cast<Derud::GameObject>(Object::IDToPointer(id));
}

// The stand-in has no colliders: a hit carries its target's game object id in the face id,
// which nothing on the camera's road reads.
class FakeRaycast : public IRaycast
{
public:
    bool Raycast(const Ray& ray, float distance, int layerMask, int queryTriggerInteraction, RaycastHit& hit) override
    {
        gCasts[0].lastQueryTrigger = queryTriggerInteraction;
        const int found = gCasts[0].Find(ray, distance, layerMask);
        hit.faceID = uint32_t(found);
        return found != 0;
    }
    Derud::GameObject* GetGameObjectForRaycastHit(const RaycastHit& hit) override { return GameObjectOf(int(hit.faceID)); }
};

class FakePhysics2D : public IPhysics2D
{
public:
    // The fake's targets are game objects, not colliders: the hit names none and the last found
    // target answers for it.
    bool Raycast(const Ray& ray, float distance, int layerMask, RaycastHit2D& hit) override
    {
        hit = RaycastHit2D();
        m_LastTarget = gCasts[1].Find(ray, distance, layerMask);
        return m_LastTarget != 0;
    }
    Derud::GameObject* GetGameObjectForRaycastHit(const RaycastHit2D&) override { return GameObjectOf(m_LastTarget); }

private:
    int m_LastTarget = 0;
};

FakeRaycast gRaycast;
FakePhysics2D gPhysics2D;

FakeCasts* Casts(int dimension)
{
    return dimension == 2 ? &gCasts[1] : (dimension == 3 ? &gCasts[0] : nullptr);
}

void EnsureScreen()
{
    if (GetScreenManagerPtr() == nullptr)
        InitScreenManager();
}

// What the end of a player frame does to the meshes Graphics.DrawMesh queued for every camera.
void ClearQueuedMeshes()
{
    GetSceneIntermediateRenderers().Clear(0);
}

// The extent script code reads through Screen, as the shell's screen seam would report it.
class SizedPlayerScreen : public PlayerScreen
{
public:
    int GetScreenWidth() override { return width; }
    int GetScreenHeight() override { return height; }
    int width = 0;
    int height = 0;
};

SizedPlayerScreen gSizedScreen;
ScreenManagerHeadless::Display gSizedDisplay;

ScreenManager* SizedScreenManager()
{
    // Released by ReleaseScreenManager through the engine's allocator.
    return DERUD_NEW(ScreenManagerHeadless, kMemManager)(gSizedDisplay);
}

// In the shell, Screen and the screen manager (which cameras, the GUI's device matrices and GUI
// elements measure against) read one size; so here the screen manager is made anew at the size.
void SetScreenSize(int width, int height)
{
    gSizedScreen.width = width;
    gSizedScreen.height = height;
    SetPlayerScreen(&gSizedScreen);
    gSizedDisplay.width = width;
    gSizedDisplay.height = height;
    if (GetScreenManagerPtr() != nullptr)
        ReleaseScreenManager();
    SetScreenManagerFactory(&SizedScreenManager);
    InitScreenManager();
}

// A platform that answers only the screen's density; the host installs no other platform of
// its own, so nothing else the base answers changes.
class DensityPlatform : public PlayerPlatform
{
public:
    float GetScreenDPI() override { return dpi; }
    float dpi = 0.0f;
};
DensityPlatform gDensityPlatform;

void SetScreenDpi(float dpi)
{
    gDensityPlatform.dpi = dpi;
    SetPlayerPlatform(&gDensityPlatform);
}

void InstallFakeRaycasts(unsigned char install)
{
    SetRaycastInterface(install ? &gRaycast : nullptr);
    SetIPhysics2D(install ? &gPhysics2D : nullptr);
    gCasts[0] = FakeCasts();
    gCasts[1] = FakeCasts();
}

void AddRaycastTarget(int dimension, ReadOnlyScriptingObjectOfType<Derud::GameObject> gameObject, float originX)
{
    FakeCasts* casts = Casts(dimension);
    Derud::GameObject* target = gameObject.GetPtr();
    if (casts != nullptr && target != nullptr)
        casts->targets.push_back({target->GetInstanceID(), originX});
}

int RaycastCount(int dimension)
{
    FakeCasts* casts = Casts(dimension);
    return casts != nullptr ? casts->count : -1;
}

int LastRaycastMask(int dimension)
{
    FakeCasts* casts = Casts(dimension);
    return casts != nullptr ? casts->lastMask : 0;
}

float LastRaycastDistance(int dimension)
{
    FakeCasts* casts = Casts(dimension);
    return casts != nullptr ? casts->lastDistance : 0.0f;
}

float LastRaycastDirectionLength(int dimension)
{
    FakeCasts* casts = Casts(dimension);
    return casts != nullptr ? Magnitude(casts->lastRay.m_Direction) : 0.0f;
}

int LastRaycastQueryTrigger()
{
    return gCasts[0].lastQueryTrigger;
}

// A cull on request (the camera's OnPreCull message and event run; no device needed).
void CullCamera(ReadOnlyScriptingObjectOfType<Camera> camera)
{
    if (Camera* object = camera.GetPtr())
    {
        CullResults results;
        object->StandaloneCull(nullptr, std::string(), results);
    }
}

int CullingGroupCount()
{
    CullingGroupManager* manager = CullingGroupManager::s_CullingGroupManager;
    return manager != nullptr ? (int)manager->GetCullingGroupCount() : -1;
}

void RegisterCameraHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::EnsureScreen", (const void*)&EnsureScreen);
    scripting_add_internal_call("DerudTesting.Engine::SetScreenSize", (const void*)&SetScreenSize);
    scripting_add_internal_call("DerudTesting.Engine::SetScreenDpi", (const void*)&SetScreenDpi);
    scripting_add_internal_call("DerudTesting.Engine::ClearQueuedMeshes", (const void*)&ClearQueuedMeshes);
    scripting_add_internal_call("DerudTesting.Engine::InstallFakeRaycasts", (const void*)&InstallFakeRaycasts);
    scripting_add_internal_call("DerudTesting.Engine::AddRaycastTarget", (const void*)&AddRaycastTarget);
    scripting_add_internal_call("DerudTesting.Engine::RaycastCount", (const void*)&RaycastCount);
    scripting_add_internal_call("DerudTesting.Engine::LastRaycastMask", (const void*)&LastRaycastMask);
    scripting_add_internal_call("DerudTesting.Engine::LastRaycastDistance", (const void*)&LastRaycastDistance);
    scripting_add_internal_call("DerudTesting.Engine::LastRaycastDirectionLength", (const void*)&LastRaycastDirectionLength);
    scripting_add_internal_call("DerudTesting.Engine::LastRaycastQueryTrigger", (const void*)&LastRaycastQueryTrigger);
    scripting_add_internal_call("DerudTesting.Engine::CullCamera", (const void*)&CullCamera);
    scripting_add_internal_call("DerudTesting.Engine::CullingGroupCount", (const void*)&CullingGroupCount);
}

InternalCallRegistration sCameraHostCalls(&RegisterCameraHostCalls);
}

/*
 * Holds the SDK objects in file-scope pointers and makes them in order: foundation, physics
 * object, cooker, then the scene. DestroyPhysicsSDK releases them in the reverse order. A
 * foundation without a physics object marks a failed start, so CreatePhysicsSDK refuses to try
 * again until the clean-up has run. The scene can be replaced while the other objects live on.
 */
#include "Runtime/Dynamics/PhysicsSDKStartup.h"

#include "External/PhysicsSDK/Cooking.h"
#include "External/PhysicsSDK/Material.h"
#include "External/PhysicsSDK/Physics.h"
#include "External/PhysicsSDK/Scene.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/ClothingScene.h"
#include "Runtime/Dynamics/WheelVehicleRegistry.h"
#include "Runtime/Dynamics/PhysicsJobDispatcher.h"
#include "Runtime/Dynamics/PhysicsSDKServices.h"
#include "Runtime/Dynamics/SimulationFilterShader.h"
#include "Runtime/Logging/LogAssert.h"

using namespace PhysicsSDK;

namespace
{
// The foundation works through this allocator and error stream until it is released, so both live
// at file scope.
NovodexAllocator gAllocator;
ErrorStream gErrorStream;
PhysicsJobDispatcher gCpuDispatcher;
Foundation* gFoundation = nullptr;
Physics* gPhysicsSDK = nullptr;
Scene* gPhysicsScene = nullptr;
Cooking* gCooking = nullptr;

const Vec3 kDefaultGravity(0, -9.81f, 0);

void ResetDefaultMaterial(Material& material)
{
    material.setStaticFriction(1);
    material.setDynamicFriction(1);
    material.setRestitution(0.01f);
}
}

bool CreatePhysicsSDK()
{
    if (gPhysicsSDK)
        return true;   // already running (the physics class made it)
    if (gFoundation)
        return false;  // an earlier attempt failed; DestroyPhysicsSDK clears it
    gFoundation = CreateFoundation(kVersion, gAllocator, gErrorStream);
    if (!gFoundation)
    {
        ErrorString("Couldn't load physics");
        return false;
    }
    gFoundation->setErrorLevel(ErrorCode::eMASK_ALL & ~(ErrorCode::eDEBUG_WARNING | ErrorCode::ePERF_WARNING));
    gPhysicsSDK = CreatePhysics(kVersion, *gFoundation, ToleranceScale());
    if (!gPhysicsSDK)
        ErrorString("Couldn't load physics");
    else
    {
        CookingParams params;
        params.targetPlatform = Platform::eARM;
        gCooking = CreateCooking(kVersion, *gFoundation, params);
    }
    // A missing cooker does not fail the start: the answer rests on the physics object alone.
    return gPhysicsSDK != nullptr;
}

Cooking* GetPhysicsCooking()
{
    return gCooking;
}

void DestroyPhysicsSDK()
{
    CleanupDynamicsScene();
    if (gCooking)
        gCooking->release();
    gCooking = nullptr;
    if (gPhysicsSDK)
        gPhysicsSDK->release();
    gPhysicsSDK = nullptr;
    if (gFoundation)
        gFoundation->release();
    gFoundation = nullptr;
}

void CreateDynamicsScene(bool adaptiveForce)
{
    if (!gPhysicsSDK)
        return;
    // A second call replaces the running scene instead of adding one.
    CleanupDynamicsScene();
    SceneDesc desc(gPhysicsSDK->getTolerancesScale());
    desc.gravity = kDefaultGravity;
    desc.filterShader = &SimulationFilterShader;
    desc.cpuDispatcher = &gCpuDispatcher;
    desc.flags = SceneFlag::eENABLE_CCD | (adaptiveForce ? SceneFlag::eADAPTIVE_FORCE : 0);
    gPhysicsScene = gPhysicsSDK->createScene(desc);
    if (gPhysicsScene)
        CreateWheelVehicleSupport(*gPhysicsScene);
    // Materials belong to the physics object and outlive a scene, so a later scene finds the first
    // one here, perhaps changed since, and just sets its values back.
    if (Material* material = GetDefaultPxMaterial())
        ResetDefaultMaterial(*material);
    else
        gPhysicsSDK->createMaterial(1, 1, 0.01f);
}

void CleanupDynamicsScene()
{
    // The controllers' actors leave the scene before it goes.
    CleanupControllerManager();
    CleanupClothingScene();
    CleanupWheelVehicleSupport();
    if (gPhysicsScene)
        gPhysicsScene->release();
    // Nulled so that a repeated clean-up does not release the scene twice.
    gPhysicsScene = nullptr;
}

Foundation* GetPhysicsFoundation()
{
    return gFoundation;
}

Physics* GetDynamicsSDK()
{
    return gPhysicsSDK;
}

Scene* GetDynamicsScene()
{
    return gPhysicsScene;
}

CpuDispatcher* GetPhysicsCpuDispatcher()
{
    return &gCpuDispatcher;
}

Material* GetDefaultPxMaterial()
{
    if (!gPhysicsSDK)
        return nullptr;
    Material* first = nullptr;
    // Asks for one material from index 0; a count of 0 means none was made yet, which is how
    // CreateDynamicsScene knows the first scene.
    return gPhysicsSDK->getMaterials(&first, 1, 0) == 1 ? first : nullptr;
}

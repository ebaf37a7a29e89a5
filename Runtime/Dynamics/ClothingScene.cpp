/*
 * Keeps one cloth scene and one list of cloth renderers in file-level pointers, both made on first
 * use, and drives them once a frame. UpdateCloths hands the list to the skinning pass and then
 * either steps the scene or releases it; FinishUpdatingCloths afterwards uploads from the same
 * list and empties it, so the two must run in that order. Since an empty scene is released, a
 * scene pointer must not be kept across frames.
 */
#include "Runtime/Dynamics/ClothingScene.h"

#include "External/PhysicsSDK/Cloth.h"
#include "External/PhysicsSDK/Physics.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Dynamics/Cloth.h"
#include "Runtime/Dynamics/PhysicsMathConversion.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsSDKStartup.h"
#include "Runtime/Dynamics/PhysicsSceneStep.h"
#include "Runtime/Graphics/Mesh/SkinnedMesh/SkinnedMeshRenderer.h"
#include "Runtime/Input/TimeManager.h"

#include <vector>

using PhysicsSDK::ClothActorSelection::eCLOTH;

namespace
{
PhysicsSDK::ClothScene* gClothingScene = nullptr;
dynamic_array<SkinnedMeshRenderer*>* gClothRenderers = nullptr;

dynamic_array<SkinnedMeshRenderer*>& ClothRenderers()
{
    if (!gClothRenderers)
        gClothRenderers = new dynamic_array<SkinnedMeshRenderer*>();
    return *gClothRenderers;
}

void ReleaseClothingScene()
{
    if (!gClothingScene)
        return;
    gClothingScene->fetchResults(false);
    gClothingScene->release();
    gClothingScene = nullptr;
}
}

PhysicsSDK::ClothScene* GetClothingScene()
{
    if (gClothingScene)
        return gClothingScene;
    PhysicsSDK::Physics* sdk = GetDynamicsSDK();
    if (!sdk)
        return nullptr;
    PhysicsSDK::SceneDesc desc(sdk->getTolerancesScale());
    desc.cpuDispatcher = GetPhysicsCpuDispatcher();
    desc.gravity = PhysicsSDK::Vec3(0, 0, 0);
    gClothingScene = PhysicsSDK::CreateClothScene(*sdk, desc);
    if (gClothingScene)
    {
        // Replaces the zero gravity of the descriptor; without a manager, 9.81 downward is used.
        const PhysicsManager* manager = GetPhysicsManagerPtr();
        gClothingScene->setGravity(ToPx(manager ? manager->GetSettings().GetGravity() : Vector3f(0, -9.81f, 0)));
    }
    return gClothingScene;
}

PhysicsSDK::ClothScene* GetClothingSceneIfAny()
{
    return gClothingScene;
}

void UpdateCloths()
{
    if (!gClothingScene)
        return;
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(0, &ClothRenderers());
    // Counted after skinning. Once released, the scene is made anew by the next GetClothingScene
    // call.
    if (gClothingScene->getNbActors(eCLOTH) > 0)
        SimulateClothingScene(*gClothingScene);
    else
        ReleaseClothingScene();
}

void SimulateClothingScene(PhysicsSDK::ClothScene& scene)
{
    const TimeManager* time = GetTimeManagerPtr();
    // Without a time manager the delta is 0, so no step is taken.
    const float dt = time ? time->GetDeltaTime() : 0.0f;
    if (IsWorldPlaying() && dt > 0)
        SimulateAndFetchResults(scene, dt);
    else
        scene.fetchResults(true);
    std::vector<PhysicsSDK::Cloth*> cloths(scene.getNbActors(eCLOTH));
    scene.getActors(eCLOTH, cloths.data(), uint32_t(cloths.size()));
    // A cloth with null user data has no owner to read back into and is skipped.
    for (PhysicsSDK::Cloth* cloth : cloths)
        if (Derud::Cloth* owner = static_cast<Derud::Cloth*>(cloth->userData))
            owner->ReadBackSkinnedBuffers();
}

void FinishUpdatingCloths()
{
    if (!gClothRenderers)
        return;
    SkinnedMeshRenderer::UploadCloths(*gClothRenderers);
    // Emptied each time, so no renderer pointer stays here into the next frame.
    gClothRenderers->clear();
}

void PhysicsSkinnedClothUpdateSlot()
{
    UpdateCloths();
    FinishUpdatingCloths();
}

void SetClothingSceneGravity(const Vector3f& gravity)
{
    if (gClothingScene)
        gClothingScene->setGravity(ToPx(gravity));
}

void CleanupClothingScene()
{
    ReleaseClothingScene();
    // Deleting a null list is harmless, and resetting the pointer lets ClothRenderers make a new
    // one later.
    delete gClothRenderers;
    gClothRenderers = nullptr;
}

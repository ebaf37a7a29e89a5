// The scene of cloths: one step task over every cloth in the order they were added.

#include "External/PhysicsSDK/Cloth.h"

#include "External/PhysicsSDK/Foundation.h"

#include <algorithm>
#include <cmath>

namespace PhysicsSDK {

ClothScene* CreateClothScene(Physics& physics, const SceneDesc& desc)
{
    if (!desc.gravity.isFinite())
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "createClothScene: the description is not valid.");
        return nullptr;
    }
    return new ClothScene(physics, desc);
}

ClothScene::ClothScene(Physics& physics, const SceneDesc& desc)
    : mPhysics(&physics), mGravity(desc.gravity), mStepTask(std::make_unique<OwnerStepTask<ClothScene>>(*this, "PhysicsSDK.ClothSceneStep"))
{
    mTaskManager.setCpuDispatcher(desc.cpuDispatcher);
}

ClothScene::~ClothScene() = default;

// Waits for a running step first, since that step still walks mCloths. The cloths aren't freed,
// only detached, so they can be added to another scene.
void ClothScene::release()
{
    if (mSimulating)
        fetchResults(true);
    for (Cloth* cloth : mCloths)
        cloth->addedTo(nullptr);
    delete this;
}

void ClothScene::addActor(Cloth& cloth)
{
    if (cloth.getScene())
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_OPERATION, "ClothScene::addActor: the cloth is in a scene already.");
        return;
    }
    mCloths.push_back(&cloth);
    cloth.addedTo(this);
}

void ClothScene::removeActor(Cloth& cloth)
{
    if (cloth.getScene() != this)
        return;
    clothReleased(cloth);
    cloth.addedTo(nullptr);
}

// Ends a running step before the erase, which would otherwise shift the list under runStep's loop.
// The cloth's own scene pointer is left as it is; removeActor clears it after this call.
void ClothScene::clothReleased(Cloth& cloth)
{
    if (mSimulating)
        fetchResults(true);
    mCloths.erase(std::remove(mCloths.begin(), mCloths.end(), &cloth), mCloths.end());
}

uint32_t ClothScene::getNbActors(ActorTypeSelectionFlags types) const
{
    return (types & ClothActorSelection::eCLOTH) ? uint32_t(mCloths.size()) : 0;
}

uint32_t ClothScene::getActors(ActorTypeSelectionFlags types, Cloth** buffer, uint32_t size, uint32_t start) const
{
    if (!(types & ClothActorSelection::eCLOTH) || !buffer)
        return 0;
    uint32_t written = 0;
    // With three cloths, start 2 and size 2, only the third is written and 1 is returned; a start
    // past the end gives 0.
    for (size_t i = start; i < mCloths.size() && written < size; ++i)
        buffer[written++] = mCloths[i];
    return written;
}

void ClothScene::simulate(float dt, BaseTask* completionTask, void*, uint32_t, bool)
{
    if (!StepMayStart(mSimulating, dt, "ClothScene::simulate"))
        return;
    // Step time, signal and flag are set before the last line drops the task's reference, because
    // from then on the step may run on another thread.
    mStepDt = dt;
    mStepSignal.begin();
    mSimulating = true;
    mStepTask->setContinuation(mTaskManager, completionTask);
    mStepTask->removeReference();
}

void ClothScene::runStep()
{
    for (Cloth* cloth : mCloths)
        cloth->step(mStepDt, mGravity);
}

// mSimulating is left alone: fetchResults clears it, so a finished step still counts as simulating
// until it is fetched.
void ClothScene::stepDone()
{
    mStepSignal.finish();
}

bool ClothScene::checkResults(bool block)
{
    if (!mSimulating)
        return false;
    return mStepSignal.done(block);
}

bool ClothScene::fetchResults(bool block, uint32_t* errorState)
{
    if (errorState)
        *errorState = 0;
    // With no step in progress this is false, so a second fetch after the same step returns false
    // as well.
    if (!checkResults(block))
        return false;
    mSimulating = false;
    return true;
}

} // namespace PhysicsSDK

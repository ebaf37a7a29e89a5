// The scene of cloths: one step task over every cloth in the order they were added.

#include "External/PhysicsSDK/Cloth.h"

#include "External/PhysicsSDK/Foundation.h"

#include <algorithm>
#include <cmath>

namespace PhysicsSDK {

class ClothScene::StepTask : public LightCpuTask
{
public:
    explicit StepTask(ClothScene& scene) : mScene(scene) {}
    void run() override { mScene.runStep(); }
    const char* getName() const override { return "PhysicsSDK.ClothSceneStep"; }
    void release() override
    {
        LightCpuTask::release();
        // Last: the owning thread may release the scene as soon as it sees the step done.
        mScene.stepDone();
    }

private:
    ClothScene& mScene;
};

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
    : mPhysics(&physics), mGravity(desc.gravity), mStepTask(std::make_unique<StepTask>(*this))
{
    mTaskManager.setCpuDispatcher(desc.cpuDispatcher);
}

ClothScene::~ClothScene() = default;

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
    for (size_t i = start; i < mCloths.size() && written < size; ++i)
        buffer[written++] = mCloths[i];
    return written;
}

void ClothScene::simulate(float dt, BaseTask* completionTask, void*, uint32_t, bool)
{
    if (mSimulating)
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_OPERATION, "ClothScene::simulate: the previous step was not fetched.");
        return;
    }
    if (!std::isfinite(dt) || !(dt > 0))
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "ClothScene::simulate: the time step must be above 0.");
        return;
    }
    mStepDt = dt;
    {
        std::lock_guard<std::mutex> lock(mDoneMutex);
        mStepDone = false;
    }
    mSimulating = true;
    mStepTask->setContinuation(mTaskManager, completionTask);
    mStepTask->removeReference();
}

void ClothScene::runStep()
{
    for (Cloth* cloth : mCloths)
        cloth->step(mStepDt, mGravity);
}

void ClothScene::stepDone()
{
    std::lock_guard<std::mutex> lock(mDoneMutex);
    mStepDone = true;
    mDoneChanged.notify_all();
}

bool ClothScene::checkResults(bool block)
{
    if (!mSimulating)
        return false;
    std::unique_lock<std::mutex> lock(mDoneMutex);
    if (block)
        mDoneChanged.wait(lock, [this] { return mStepDone; });
    return mStepDone;
}

bool ClothScene::fetchResults(bool block, uint32_t* errorState)
{
    if (errorState)
        *errorState = 0;
    if (!checkResults(block))
        return false;
    mSimulating = false;
    return true;
}

} // namespace PhysicsSDK

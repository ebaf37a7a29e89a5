/*
 * Creates and frees the one global manager and ties it to the player loop. Both loop slots hold
 * the same function, and the call finds its list by asking the time manager whether a fixed step
 * is running, not by which slot was used.
 */
#include "Runtime/Animation/AnimationManager.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Animation/AnimationStateNetworkProvider.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"

namespace
{
AnimationManager* gAnimationManager = nullptr;

void UpdateFromPlayerLoop()
{
    if (gAnimationManager != nullptr)
        gAnimationManager->Update();
}
}

AnimationManager* GetAnimationManager()
{
    return gAnimationManager;
}

void AnimationManager::InitializeClass()
{
    gAnimationManager = DERUD_NEW(AnimationManager, kMemAnimation)();
    gPlayerLoopCallbacks.LegacyFixedAnimationUpdate = &UpdateFromPlayerLoop;
    gPlayerLoopCallbacks.LegacyAnimationUpdate = &UpdateFromPlayerLoop;
    InitializeAnimationStateNetworkProvider();
}

void AnimationManager::CleanupClass()
{
    // Without a manager the slots and the network provider are still cleared.
    if (gAnimationManager != nullptr)
    {
        // The clients are not owned and may outlive the manager, so both lists are emptied before
        // the memory that holds them is freed.
        gAnimationManager->m_FrameList.clear();
        gAnimationManager->m_PhysicsList.clear();
        DERUD_DELETE(gAnimationManager, kMemAnimation);
        gAnimationManager = nullptr;
    }
    gPlayerLoopCallbacks.LegacyFixedAnimationUpdate = nullptr;
    gPlayerLoopCallbacks.LegacyAnimationUpdate = nullptr;
    CleanupAnimationStateNetworkProvider();
}

void AnimationManager::Update()
{
    TimeManager* time = GetTimeManagerPtr();
    if (time == nullptr)
        return;
    Update(time->GetCurTime(), time->IsUsingFixedTimeStep());
}

void AnimationManager::Update(double time, bool inFixedStep)
{
    // The iterator hands each node back to the list before its client runs, so whatever the
    // client does to itself or to others (destroy, remove, re-add) never breaks the walk.
    SafeIterator<Node> walk(inFixedStep ? m_PhysicsList : m_FrameList);
    while (Node* node = walk.Next())
        node->GetData()->UpdateAnimation(time);
}

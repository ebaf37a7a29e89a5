/*
 * Starts and stops the animation module's services in a fixed order, through callbacks that a
 * static registration object hands to the ModuleManager. Clean-up runs through the steps roughly
 * backwards, so the binding cache, started first, goes last.
 */
#include "Runtime/Animation/AnimationModule.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Animation/AnimationBinder.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/AnimatorSkinMatrices.h"
#include "Runtime/Animation/DizozudAnimation.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/Player/ModuleManager.h"

void InitializeModule_Animation()
{
    // Before the slot is filled: the modules' binders register into the cache as they start.
    InitializeGenericAnimationBindingCache();
    SetIAnimation(DERUD_NEW(DizozudAnimation, kMemAnimation)());
    gCalculateAnimatorSkinMatricesFunc = &DoCalculateAnimatorSkinMatrices;
    AnimationManager::InitializeClass();
    InitializeAnimationBinder();
    AnimationClip::SetDidModifyClipCallback(&AnimationState::DidModifyAnimationClip);
}

void CleanupModule_Animation()
{
    // Dropped first, so a clip changed during the rest of the clean-up no longer calls into the
    // animation states.
    AnimationClip::SetDidModifyClipCallback(nullptr);
    CleanupAnimationBinder();
    AnimationManager::CleanupClass();
    gCalculateAnimatorSkinMatricesFunc = nullptr;
    // The pointer is kept aside and the slot emptied before the delete, so GetIAnimation gives
    // null while the module is being destroyed.
    IAnimation* module = GetIAnimation();
    SetIAnimation(nullptr);
    if (module != nullptr)
        DERUD_DELETE(module, kMemAnimation);
    CleanupGenericAnimationBindingCache();
}

void RegisterModule_Animation()
{
    ModuleManager& manager = ModuleManager::Get();
    // The animation internal calls are registered with the script bindings, not here.
    manager.m_RegisterICallsCallbacks.Register(+[] {});
    manager.m_InitializeCallbacks.Register(&InitializeModule_Animation);
    manager.m_CleanupCallbacks.Register(&CleanupModule_Animation);
}

// Constructed during static initialisation, which is how the module gets registered without a
// direct call from here.
static StaticModuleRegistration s_AnimationModule("Animation", &RegisterModule_Animation);

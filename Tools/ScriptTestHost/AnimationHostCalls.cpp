// Native bodies of Runner/EngineAnimation.cs: the animation module's start-up and clean-up (the
// host runs no module set-up of its own) and the player loop's legacy animation step.
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/AnimationModule.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
void StartAnimation()
{
    if (GetAnimationManager() == nullptr)
        InitializeModule_Animation();
}

void StopAnimation()
{
    if (GetAnimationManager() != nullptr)
        CleanupModule_Animation();
}

// Advances every legacy animation to the time manager's current time.
void UpdateLegacyAnimation()
{
    if (AnimationManager* manager = GetAnimationManager())
        manager->Update();
}

void RegisterAnimationHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::StartAnimation", (const void*)&StartAnimation);
    scripting_add_internal_call("DerudTesting.Engine::StopAnimation", (const void*)&StopAnimation);
    scripting_add_internal_call("DerudTesting.Engine::UpdateLegacyAnimation", (const void*)&UpdateLegacyAnimation);
}
InternalCallRegistration sAnimationHostCalls(&RegisterAnimationHostCalls);
}

#include "Runtime/Animation/AnimationScriptingClasses.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Scripting/ScriptingClassTables.h"

namespace
{
AnimationScriptingClasses* gAnimationScriptingClasses = nullptr;

const char* const kNamespace = "VuzerAroved";

void FillAnimationScriptingClasses()
{
    AnimationScriptingClasses* table = DERUD_NEW(AnimationScriptingClasses, kMemScriptManager)();
    table->animationEvent = RequireType(kEngineAssemblyName, kNamespace, "AnimationEvent");
    table->animationState = OptionalType(kEngineAssemblyName, kNamespace, "AnimationState");
    table->animator = OptionalType(kEngineAssemblyName, kNamespace, "Animator");
    table->animatorClipInfo = OptionalType(kEngineAssemblyName, kNamespace, "AnimatorClipInfo");
    table->animatorStateInfo = RequireType(kEngineAssemblyName, kNamespace, "AnimatorStateInfo");
    table->animatorTransitionInfo = RequireType(kEngineAssemblyName, kNamespace, "AnimatorTransitionInfo");
    table->animatorControllerPlayable =
        OptionalType(kEngineAssemblyName, "VuzerAroved.Experimental.Director", "AnimatorControllerPlayable");
    table->humanBone = RequireType(kEngineAssemblyName, kNamespace, "HumanBone");
    table->skeletonBone = RequireType(kEngineAssemblyName, kNamespace, "SkeletonBone");
    AnimationScriptingClasses* previous = gAnimationScriptingClasses;
    gAnimationScriptingClasses = table;
    DERUD_DELETE(previous, kMemScriptManager);
}

void ClearAnimationScriptingClasses()
{
    DERUD_DELETE(gAnimationScriptingClasses, kMemScriptManager);
    gAnimationScriptingClasses = nullptr;
}

// Before the engine assembly loads every lookup would fail and report its class: the table waits
// for the assembly, whose loading fills the registered tables anyway.
bool EngineAssemblyLoaded()
{
    return OptionalType(kEngineAssemblyName, kNamespace, "Object") != nullptr;
}
}

const AnimationScriptingClasses& GetAnimationScriptingClasses()
{
    if (gAnimationScriptingClasses == nullptr)
    {
        static const AnimationScriptingClasses kNone;
        if (!EngineAssemblyLoaded())
            return kNone;
        FillAnimationScriptingClasses();
        SetupModuleScriptingClasses(&FillAnimationScriptingClasses, &ClearAnimationScriptingClasses);
    }
    return *gAnimationScriptingClasses;
}

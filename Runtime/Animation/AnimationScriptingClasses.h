#pragma once

#include "Runtime/Scripting/ScriptingHandles.h"

// The script classes that the animation code creates or checks, from the engine assembly, in
// this order. The required ones are reported by their lookup when the assembly lacks them; the
// optional ones are left null without a message. Filled on first use once the engine assembly
// is loaded, again whenever the script classes are set up, freed when they are torn down.
// Main thread.
struct AnimationScriptingClasses
{
    ScriptingClass* animationEvent = nullptr;             // required
    ScriptingClass* animationState = nullptr;
    ScriptingClass* animator = nullptr;
    ScriptingClass* animatorClipInfo = nullptr;
    ScriptingClass* animatorStateInfo = nullptr;          // required
    ScriptingClass* animatorTransitionInfo = nullptr;     // required
    ScriptingClass* animatorControllerPlayable = nullptr; // VuzerAroved.Experimental.Director
    ScriptingClass* humanBone = nullptr;                  // required
    ScriptingClass* skeletonBone = nullptr;               // required
};

// The table; every entry null while the engine assembly is not loaded (nothing is looked up or
// reported then).
const AnimationScriptingClasses& GetAnimationScriptingClasses();

// Legacy animation states seen from script code: a state's wrapper outlives its component.

#include <gtest/gtest.h>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationBinder.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationEventScript.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/BatchDeleteObjects.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Scripting/ScriptingApi.h"

namespace
{
// The running engine destroys a hierarchy's objects on the deletion thread, which the script
// runtime does not know: a state asked for from script code must let go of its wrapper before
// (the runtime aborts the process when that thread touches a handle), and the wrapper then
// points at nothing.
TEST(AnimationStateWrappers, AComponentDestroyedOnTheDeletionThreadLeavesItsStatesWrapperPointingAtNothing)
{
    ASSERT_FALSE(IsBatchDeleteThreadRunning());
    AnimationClip::SetDidModifyClipCallback(&AnimationState::DidModifyAnimationClip);
    AnimationManager::InitializeClass();
    InitializeAnimationBinder();
    InitializeBatchDelete();

    Derud::GameObject& puppet = CreateGameObject("Puppet", "Transform", "Animation", nullptr);
    Animation& animation = *puppet.QueryComponent<Animation>();
    AnimationClip& clip = *CreateObjectFromCode<AnimationClip>();
    clip.SetName("bob");
    clip.SetLegacy(true);
    animation.AddClip(clip, "bob", Animation::kNoFirstFrame, Animation::kNoLastFrame, false);
    AnimationState* state = animation.GetState("bob");
    ASSERT_NE(nullptr, state);
    ScriptingObject* wrapper = animation_script::AnimationStateToScript(state);
    ASSERT_NE(nullptr, wrapper);
    ScriptingGCHandle keep = scripting_gchandle_new(wrapper);
    // The native pointer is the tracked-reference base's field.
    ScriptingField* native = scripting_class_get_field_from_name(scripting_class_get_parent(animation_script::GetAnimationStateClass()), "m_Ptr");
    ASSERT_NE(nullptr, native);

    DestroyObjectHighLevel(&puppet);
    CleanupBatchDelete();  // waits for the thread to run the destructors

    void* pointer = &animation;
    scripting_field_get_value(wrapper, native, &pointer);
    EXPECT_EQ(nullptr, pointer);
    scripting_gchandle_free(keep);
    DestroySingleObject(&clip);
    CleanupAnimationBinder();
    AnimationManager::CleanupClass();
    AnimationClip::SetDidModifyClipCallback(nullptr);
}
}

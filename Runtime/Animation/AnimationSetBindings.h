#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/dizozud/DizozudAllocator.h"
#include "Runtime/dizozud/animation/AnimationSet.h"
#include "Runtime/dizozud/animation/AvatarEvaluation.h"
#include "Runtime/dizozud/animation/ClipMuscleConstant.h"

class AnimationClip;
namespace dizozud
{
struct ValueArrayConstant;
namespace animation
{
struct ControllerConstant;
}
}

// What a controller's clips animate, once per controller (or per clip list): the union of their
// float and object-reference curves in one order, and the kernel's animation set over the clips,
// which the state machines read clip timing from. A float curve on the Animator whose property
// is named after a controller parameter drives that parameter: the set's parameter map holds,
// per controller value, the float value animating it (-1 for none).
//
// The union is taken from each clip's own curves, as the animator samples them, so a clip made
// by script code counts as well as one with a muscle clip. Transform curves are not part of it:
// they are bound, found constant and masked by layer per animator (AnimatorGenericBindings).
//
// Built and destroyed on the main thread; read-only afterwards (the state machines read it on
// their jobs).
struct AnimationSetBindings
{
    // One value: the curve's path hash below the animator, its component class, its script (the
    // instance id, 0 for none) and the CRC-32 of its property name, which is also the value's id.
    struct Binding
    {
        uint32_t path = 0;
        int32_t classID = 0;
        int32_t script = 0;
        uint32_t attribute = 0;
    };

    std::vector<Binding> floatBindings;   // in value order; muscle channels are not values here
    std::vector<Binding> pptrBindings;
    // Owned. Its value constant lists the float values (type 1) and then the object-reference
    // values (type 3), each with its property's id; its parameter map covers the controller's
    // values.
    dizozud::animation::AnimationSet* animationSet = nullptr;
    // The timing the state machines read for a clip without muscle clip: its curves' range.
    std::unique_ptr<dizozud::animation::ClipMuscleConstant[]> clipTimings;
    // Shared by the controller and the playables that took it: each holds one reference, and the
    // last one released frees the set with the allocator it was built with. A controller whose
    // clip changed drops its reference, while a playable evaluating on a worker may still read
    // the set.
    mutable std::atomic<int32_t> references{1};
    dizozud::memory::Allocator* allocator = nullptr;

    // The float value whose id is `id` (the CRC-32 of a property name), -1 for none: how the
    // value of a named curve ("GravityWeight" and the like) is found in the set.
    int32_t FindFloatValue(uint32_t id) const;
    // The float value driving controller value `parameter` (its index in the controller's value
    // constant), -1 for none.
    int32_t GetParameterCurve(int32_t parameter) const
    {
        return animationSet != nullptr && parameter >= 0 && (uint32_t)parameter < animationSet->m_AdditionalCount
                   ? animationSet->m_AdditionalIndexArray[parameter]
                   : -1;
    }
};

// The forms differ by what they know of the controller: its blob (the layer count and the
// parameters; null without a blob), its parameters alone, or nothing (one layer, no
// parameters: clips played without a controller). Clips may be null (they animate nothing).
AnimationSetBindings* CreateAnimationSetBindings(const dizozud::animation::ControllerConstant* controller,
                                                 const RuntimeAnimatorController::ClipArray& clips, dizozud::memory::Allocator& alloc);
AnimationSetBindings* CreateAnimationSetBindings(const dizozud::animation::ControllerConstant* controller,
                                                 const std::vector<AnimationClip*>& clips, dizozud::memory::Allocator& alloc);
AnimationSetBindings* CreateAnimationSetBindings(const std::vector<AnimationClip*>& clips, uint32_t layerCount,
                                                 const dizozud::ValueArrayConstant* controllerValues, dizozud::memory::Allocator& alloc);
AnimationSetBindings* CreateAnimationSetBindings(const std::vector<AnimationClip*>& clips, dizozud::memory::Allocator& alloc);
// Frees the set whatever its references; null is ignored.
void DestroyAnimationSetBindings(AnimationSetBindings* bindings, dizozud::memory::Allocator& alloc);
// What an animator binds its controller (null for none), its clips' animation set and its
// avatar (null for none) to: a copy of the first `valueCount` values of `values` (null for none)
// with their storage, an empty map of the avatar skeleton's nodes to values, and one root-motion
// flag per controller layer. Destroy with the same allocator; destroying null is ignored.
dizozud::animation::ControllerBindingConstant* CreateControllerBindingConstant(const dizozud::animation::ControllerConstant* controller,
                                                                               const dizozud::animation::AnimationSet* set,
                                                                               const dizozud::ValueArrayConstant* values, uint32_t valueCount,
                                                                               const dizozud::animation::AvatarConstant* avatar,
                                                                               dizozud::memory::Allocator& alloc);
void DestroyControllerBindingConstant(dizozud::animation::ControllerBindingConstant* binding, dizozud::memory::Allocator& alloc);
// One more holder; null is ignored.
void RetainAnimationSetBindings(const AnimationSetBindings* bindings);
// One holder less: the last frees the set (DestroyAnimationSetBindings with the allocator it was
// built with). Null is ignored.
void ReleaseAnimationSetBindings(const AnimationSetBindings* bindings);

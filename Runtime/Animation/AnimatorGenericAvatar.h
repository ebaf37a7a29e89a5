#pragma once

#include "Runtime/dizozud/DizozudAllocator.h"
#include "Runtime/dizozud/animation/AvatarConstant.h"
#include "Runtime/dizozud/animation/AvatarEvaluation.h"

// A generic animator's avatar data set: the kernel's input, memory, workspace and output over the
// avatar it binds (a constant with no skeleton when it binds none), and the state the played
// graph hands its evaluation over in. The output's motion output carries the root's delta of
// each evaluation, which moves the memory's avatar transform (the one record of where the root
// stands); an optimised animator's skeleton pose is the output's affine pose, made ready each
// time the evaluation poses it.
struct AnimatorGenericAvatar
{
    AnimatorGenericAvatar() = default;
    ~AnimatorGenericAvatar();
    AnimatorGenericAvatar(const AnimatorGenericAvatar&) = delete;
    AnimatorGenericAvatar& operator=(const AnimatorGenericAvatar&) = delete;

    dizozud::memory::DizozudAllocator allocator{kMemAnimation};
    dizozud::animation::AvatarConstant none;
    const dizozud::animation::AvatarConstant* constant = nullptr;
    dizozud::animation::AvatarInput* input = nullptr;
    dizozud::animation::AvatarMemory* memory = nullptr;
    dizozud::animation::AvatarWorkspace* workspace = nullptr;
    dizozud::animation::AvatarOutput* output = nullptr;
    dizozud::animation::AnimationNodeState* evaluated = nullptr;

    // The graph's evaluation, its motion output `motion` covering `step` seconds, handed over into
    // the avatar output, which the root motion is read from.
    void HandOver(const dizozud::animation::MotionOutput& motion, float step);
    // The avatar moved from where its memory holds it by `delta` (in its own frame) as the kernel
    // moves it; a step of no time still carries what it is given. The memory keeps the result.
    math::trsX Move(const math::trsX& delta, float step);
};

// Null when the kernel could not make the parts of the set. `avatar` may be null.
AnimatorGenericAvatar* NewGenericAvatarDataSet(const dizozud::animation::AvatarConstant* avatar, bool hasTransformHierarchy);

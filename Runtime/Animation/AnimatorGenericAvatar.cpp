/*
 * Makes, fills and frees the kernel objects a generic animator is evaluated with.
 * NewGenericAvatarDataSet allocates each part from the set's own allocator and returns a set only
 * when it is complete, so HandOver and Move use the parts without null checks. HandOver brings a
 * graph's evaluation into the avatar output; Move then puts a root delta into that same motion
 * output and lets the kernel advance the transform held in the memory.
 */
#include "Runtime/Animation/AnimatorGenericAvatar.h"

#include "Runtime/dizozud/animation/MotionOutput.h"
#include "Runtime/dizozud/human/HumanPoseMask.h"

AnimatorGenericAvatar::~AnimatorGenericAvatar()
{
    using namespace dizozud::animation;
    // Also runs on a half-made set, when creation fails, so a part may still be null here. The
    // allocator is a member and outlives this body.
    DestroyAnimationNodeState(evaluated, allocator);
    DestroyAvatarOutput(output, allocator);
    DestroyAvatarWorkspace(workspace, allocator);
    DestroyAvatarMemory(memory, allocator);
    DestroyAvatarInput(input, allocator);
}

// Every generic animator measures its root's motion (scripts read it without applying it), so its
// output always has a motion output.
AnimatorGenericAvatar* NewGenericAvatarDataSet(const dizozud::animation::AvatarConstant* avatar, bool hasTransformHierarchy)
{
    using namespace dizozud::animation;
    AnimatorGenericAvatar* set = new AnimatorGenericAvatar();
    // Without an avatar this points into the set itself, so it is never null. A given avatar is
    // not owned and must outlive the set.
    set->constant = avatar != nullptr ? avatar : &set->none;
    set->input = CreateAvatarInput(*set->constant, set->allocator);
    set->memory = CreateAvatarMemory(*set->constant, set->allocator);
    set->workspace = CreateAvatarWorkspace(*set->constant, set->allocator);
    set->output = CreateAvatarOutput(*set->constant, hasTransformHierarchy, true, set->allocator);
    set->evaluated = CreateAnimationNodeState(nullptr, true, false, true, set->allocator);
    if (set->input == nullptr || set->memory == nullptr || set->workspace == nullptr || set->output == nullptr ||
        set->output->m_MotionOutput == nullptr || set->evaluated == nullptr || set->evaluated->m_MotionOutput == nullptr)
    {
        delete set;
        return nullptr;
    }
    return set;
}

void AnimatorGenericAvatar::HandOver(const dizozud::animation::MotionOutput& motion, float step)
{
    using namespace dizozud::animation;
    *evaluated->m_MotionOutput = motion;
    // Only a view over the output's own arrays: copying into it fills the avatar output.
    AnimationNodeState state{output->m_DynamicValues, output->m_DynamicValuesMask, output->m_MotionOutput, nullptr, nullptr};
    CopyAnimationNodeState(*evaluated, state, true, false, dizozud::human::HumanPoseMask());
    // Set after the copy, which targets the same motion output, so that `step` stands.
    output->m_MotionOutput->m_DeltaTime = step;
    input->m_DeltaTime = step;
}

math::trsX AnimatorGenericAvatar::Move(const math::trsX& delta, float step)
{
    using namespace dizozud::animation;
    MotionOutput& motion = *output->m_MotionOutput;
    // A step of no time (a script set the clips' time) is taken as one unit of it.
    motion.m_DeltaTime = step > 0.0f ? step : 1.0f;
    math::trsX d = delta;
    // q and -q are the same rotation; the form with w >= 0 is the shorter turn. A 350 degree turn
    // about y has w of about -0.996; negated, it is a 10 degree turn the other way.
    if (d.q.w < 0.0f)
        d.q = math::float4(-d.q.x, -d.q.y, -d.q.z, -d.q.w);
    MotionOutputSetDeltaTransform(motion, d);
    // Moves add up in the memory: from an unrotated, unscaled start, two deltas of 1 along z end
    // at 2.
    EvaluateAvatarX(*constant, *input, *output, *memory, *workspace);
    return memory->m_AvatarX;
}

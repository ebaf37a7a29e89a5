/*
 * Answers the animation interface by forwarding to the generic binding cache or to the component,
 * which the two component methods cast to Animator without a check, so callers must pass nothing
 * else. The class keeps no state of its own; results go into the caller's array or come back as a
 * pointer into the animator.
 */
#include "Runtime/Animation/DizozudAnimation.h"

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

void DizozudAnimation::RegisterIAnimationBinding(int classID, int customType, animation_binding::IAnimationBinding* binding)
{
    if (VuzerAroved::Animation::GenericAnimationBindingCache* cache = GetGenericAnimationBindingCache())
        cache->RegisterIAnimationBinding(classID, customType, binding);
}

bool DizozudAnimation::PathHashesToIndices(Derud::Component& component, const uint32_t* hashes, size_t count, uint16_t* indices)
{
    Animator& animator = static_cast<Animator&>(component);
    Avatar* avatar = animator.GetAvatar();
    // These refusals log nothing and leave indices untouched, unlike a hash without a node.
    if (animator.GetHasTransformHierarchy() || avatar == nullptr || avatar->GetAsset() == nullptr)
        return false;
    const dizozud::skeleton::Skeleton* skeleton = animator.GetAvatarSkeleton();
    for (size_t i = 0; i < count; ++i)
    {
        const int32_t node = skeleton != nullptr ? dizozud::skeleton::SkeletonFindNode(*skeleton, hashes[i]) : -1;
        // With nodes 4 and 7 found and a third hash unknown, the array holds 4, 7, 65535 and later
        // entries stay unwritten.
        indices[i] = (uint16_t)node;
        if (node < 0)
        {
            ErrorStringObject(Format("The input bones do not match the skeleton of the Avatar(%s).\nPlease check if the Avatar is "
                                     "generated in optimized mode, or if the Avatar is valid for the attached SkinnedMeshRenderer.",
                                     avatar->GetName()),
                              avatar->GetInstanceID());
            return false;
        }
    }
    return true;
}

JobFence* DizozudAnimation::GetReadWriteGlobalSpaceSkeletonPoseFence(Derud::Component& component)
{
    return &static_cast<Animator&>(component).GetSkeletonPoseFence();
}

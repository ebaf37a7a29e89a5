/*
 * Builds, upgrades, checks and frees the constant that ties an avatar skeleton to an optional
 * human and an optional root-motion skeleton. Node maps translate indices between these skeletons,
 * with -1 for a node without a counterpart. Loaded data is meant to pass through the upgrade and
 * the dropping of empty poses before CheckAvatarConstant, which judges the result. The check
 * separates faults that make the avatar unusable from faults in the human part, which leave it
 * generic.
 */
#include "Runtime/dizozud/animation/AvatarConstant.h"

namespace dizozud
{
namespace animation
{
namespace
{
// Accepts -1 as "none" besides real indices: with a count of 5, -1 to 4 pass while -2 and 5 fail.
// The sign is tested before the cast, which would turn a negative index into a huge one.
bool InRange(int32_t index, uint32_t count)
{
    return index >= -1 && (index < 0 || (uint32_t)index < count);
}

// A skeleton every walk can trust: node and id arrays for its count, parents before their
// children, axes indices inside its axes.
bool IsValidSkeleton(const skeleton::Skeleton& skeleton, const char*& error)
{
    if (skeleton.m_Count > 0 && (skeleton.m_Node.IsNull() || skeleton.m_ID.IsNull()))
    {
        error = "a skeleton has nodes without their arrays";
        return false;
    }
    if (skeleton.m_AxesCount > 0 && skeleton.m_AxesArray.IsNull())
    {
        error = "a skeleton has axes without their array";
        return false;
    }
    for (uint32_t i = 0; i < skeleton.m_Count; ++i)
    {
        const skeleton::Node& node = skeleton.m_Node[i];
        // Node 3 may name 0, 1, 2 or -1 as its parent, and node 0 only -1. This rules out cycles
        // and lets one forward pass find a parent's result ready before its children need it.
        if (node.m_ParentId < -1 || (node.m_ParentId >= 0 && (uint32_t)node.m_ParentId >= i))
        {
            error = "a skeleton node's parent does not come before it";
            return false;
        }
        if (!InRange(node.m_AxesId, skeleton.m_AxesCount))
        {
            error = "a skeleton node names axes the skeleton does not have";
            return false;
        }
    }
    return true;
}

// A null pose passes, so a caller that needs one has to test for it separately. Surplus transforms
// are accepted; too few would make a walk over the skeleton read past the end.
bool IsValidPose(const skeleton::SkeletonPose* pose, const skeleton::Skeleton& skeleton, const char*& error)
{
    if (pose != nullptr && (pose->m_Count < skeleton.m_Count || (pose->m_Count > 0 && pose->m_X.IsNull())))
    {
        error = "a pose has fewer transforms than its skeleton has nodes";
        return false;
    }
    return true;
}

// A count of 0 means there is no map and is accepted whatever the pointer. Otherwise the map needs
// exactly one entry per source node, each -1 or a node of the target skeleton.
bool IsValidMap(uint32_t count, const OffsetPtr<int32_t>& entries, uint32_t expected, uint32_t targets, const char*& error)
{
    if (count == 0)
        return true;
    if (count != expected || entries.IsNull())
    {
        error = "a node map does not match its skeleton";
        return false;
    }
    for (uint32_t i = 0; i < count; ++i)
        if (!InRange(entries[i], targets))
        {
            error = "a node map names a node the skeleton does not have";
            return false;
        }
    return true;
}

// A missing skeleton counts as having no nodes, so InRange then accepts nothing but -1.
uint32_t CountOf(const OffsetPtr<skeleton::Skeleton>& skeleton)
{
    return skeleton.IsNull() ? 0 : skeleton->m_Count;
}

// Called when the human's flag says the hand exists, which is why a null hand is an error here.
// Single finger bones may still be -1.
bool IsValidHand(const hand::Hand* hand, uint32_t nodes, const char*& error)
{
    if (hand == nullptr)
    {
        error = "the human has a hand without its finger map";
        return false;
    }
    for (int32_t index : hand->m_HandBoneIndex)
        if (!InRange(index, nodes))
        {
            error = "a finger bone names a node the human skeleton does not have";
            return false;
        }
    return true;
}

// Dereferences the human and its skeleton untested, so IsHuman must hold first. The avatar's own
// skeleton and pose are tested here for presence alone; CheckAvatarConstant has validated their
// contents by then.
bool IsValidHuman(const AvatarConstant& constant, const char*& error)
{
    const human::Human& human = *constant.m_Human;
    const skeleton::Skeleton& skeleton = *human.m_Skeleton;
    // Retargeting poses the human's skeleton and writes the avatar's: both poses must be there
    // (older data may lack one).
    if (human.m_SkeletonPose.IsNull() || constant.m_AvatarSkeleton.IsNull() || constant.m_AvatarSkeletonPose.IsNull())
    {
        error = "the human has no pose of its own or of the avatar to retarget onto";
        return false;
    }
    if (!IsValidSkeleton(skeleton, error) || !IsValidPose(human.m_SkeletonPose.Get(), skeleton, error))
        return false;
    for (int bone = 0; bone < human::kLastBone; ++bone)
    {
        if (!InRange(human.m_HumanBoneIndex[bone], skeleton.m_Count) || !InRange(human.m_ColliderIndex[bone], human.m_ColliderCount))
        {
            error = "a human bone names a node or collider the human does not have";
            return false;
        }
        // InRange lets -1 through for optional bones, so a required bone needs this second test.
        if (human::RequiredBone(bone) && human.m_HumanBoneIndex[bone] < 0)
        {
            error = "a required human bone is missing";
            return false;
        }
    }
    if ((human.m_HasLeftHand && !IsValidHand(human.m_LeftHand.Get(), skeleton.m_Count, error)) ||
        (human.m_HasRightHand && !IsValidHand(human.m_RightHand.Get(), skeleton.m_Count, error)))
        return false;
    const uint32_t avatarNodes = CountOf(constant.m_AvatarSkeleton);
    // The maps run in opposite directions. With 20 human and 60 avatar nodes, the first needs 20
    // entries below 60 and the reverse one 60 entries below 20.
    return IsValidMap(constant.m_HumanSkeletonIndexCount, constant.m_HumanSkeletonIndexArray, skeleton.m_Count, avatarNodes, error) &&
           IsValidMap(constant.m_HumanSkeletonReverseIndexCount, constant.m_HumanSkeletonReverseIndexArray, avatarNodes, skeleton.m_Count,
                      error);
}

bool IsValidRootMotion(const AvatarConstant& constant, const char*& error)
{
    // -1 switches root motion off, and whatever root-motion data is stored then goes unchecked.
    if (constant.m_RootMotionBoneIndex == -1)
        return true;
    const uint32_t avatarNodes = CountOf(constant.m_AvatarSkeleton);
    if (!InRange(constant.m_RootMotionBoneIndex, avatarNodes) || constant.m_RootMotionBoneIndex < 0)
    {
        error = "the root-motion bone is not a node of the avatar skeleton";
        return false;
    }
    // A root-motion bone without a separate skeleton is valid; the pose and map are not examined
    // in that case.
    if (constant.m_RootMotionSkeleton.IsNull())
        return true;
    const skeleton::Skeleton& skeleton = *constant.m_RootMotionSkeleton;
    return IsValidSkeleton(skeleton, error) && IsValidPose(constant.m_RootMotionSkeletonPose.Get(), skeleton, error) &&
           IsValidMap(constant.m_RootMotionSkeletonIndexCount, constant.m_RootMotionSkeletonIndexArray, skeleton.m_Count, avatarNodes, error);
}

// Maps node i to node i, for a skeleton copied with its node order intact. Gives null when the
// allocation fails.
int32_t* IdentityMap(uint32_t count, memory::Allocator& alloc)
{
    int32_t* map = alloc.ConstructArray<int32_t>(count);
    for (uint32_t i = 0; map != nullptr && i < count; ++i)
        map[i] = (int32_t)i;
    return map;
}
}

void AvatarConstant::InitializeClass()
{
    // Lets data stored under the older field names load into the present fields, so this has to
    // run before such data is read.
    RegisterAllowNameConversion("AvatarConstant", "m_Skeleton", "m_AvatarSkeleton");
    RegisterAllowNameConversion("AvatarConstant", "m_SkeletonPose", "m_AvatarSkeletonPose");
}

bool IsHuman(const AvatarConstant& constant)
{
    // A human whose skeleton is missing or has no nodes does not count as human.
    return !constant.m_Human.IsNull() && !constant.m_Human->m_Skeleton.IsNull() && constant.m_Human->m_Skeleton->m_Count > 0;
}

// The skeletons, poses and human are attached by pointer, not copied, so they must outlive the
// constant. The index maps are the only parts allocated here besides the constant itself.
AvatarConstant* CreateAvatarConstant(skeleton::Skeleton* avatarSkeleton, skeleton::SkeletonPose* avatarSkeletonPose,
                                     skeleton::SkeletonPose* defaultPose, human::Human* human, skeleton::Skeleton* rootMotionSkeleton,
                                     int32_t rootMotionBoneIndex, const math::trsX& rootMotionBoneX, memory::Allocator& alloc)
{
    AvatarConstant* constant = alloc.Construct<AvatarConstant>();
    if (constant == nullptr)
        return nullptr;
    constant->m_AvatarSkeleton.Set(avatarSkeleton);
    constant->m_AvatarSkeletonPose.Set(avatarSkeletonPose);
    constant->m_DefaultPose.Set(defaultPose);
    constant->m_Human.Set(human);
    constant->m_RootMotionSkeleton.Set(rootMotionSkeleton);
    constant->m_RootMotionBoneIndex = rootMotionBoneIndex;
    constant->m_RootMotionBoneX = rootMotionBoneX;
    // The human case comes first: an avatar with a human skeleton gets the two human maps and no
    // root-motion map, even when a root-motion bone is given.
    if (human != nullptr && !human->m_Skeleton.IsNull() && avatarSkeleton != nullptr)
    {
        const skeleton::Skeleton& humanSkeleton = *human->m_Skeleton;
        int32_t* index = alloc.ConstructArray<int32_t>(humanSkeleton.m_Count);
        int32_t* reverse = alloc.ConstructArray<int32_t>(avatarSkeleton->m_Count);
        if (index != nullptr)
            skeleton::SkeletonBuildIndexArray(index, humanSkeleton, *avatarSkeleton);
        // The reverse map is derived from the forward one, so that has to be filled first.
        if (index != nullptr && reverse != nullptr)
            skeleton::SkeletonBuildReverseIndexArray(reverse, index, humanSkeleton, *avatarSkeleton);
        constant->m_HumanSkeletonIndexArray.Set(index);
        // If the allocation failed the count is 0, which IsValidMap reads as no map instead of a
        // broken one.
        constant->m_HumanSkeletonIndexCount = index != nullptr ? humanSkeleton.m_Count : 0;
        constant->m_HumanSkeletonReverseIndexArray.Set(reverse);
        constant->m_HumanSkeletonReverseIndexCount = reverse != nullptr ? avatarSkeleton->m_Count : 0;
    }
    else if (rootMotionBoneIndex != -1 && rootMotionSkeleton != nullptr && avatarSkeleton != nullptr)
    {
        int32_t* index = alloc.ConstructArray<int32_t>(rootMotionSkeleton->m_Count);
        if (index != nullptr)
            skeleton::SkeletonBuildIndexArray(index, *rootMotionSkeleton, *avatarSkeleton);
        constant->m_RootMotionSkeletonIndexArray.Set(index);
        constant->m_RootMotionSkeletonIndexCount = index != nullptr ? rootMotionSkeleton->m_Count : 0;
    }
    return constant;
}

void DestroyAvatarConstant(AvatarConstant* constant, memory::Allocator& alloc)
{
    if (constant == nullptr)
        return;
    // Frees the maps and the constant alone; the attached skeletons, poses and human stay with
    // their owner.
    alloc.Deallocate(constant->m_HumanSkeletonIndexArray.Get());
    alloc.Deallocate(constant->m_HumanSkeletonReverseIndexArray.Get());
    alloc.Deallocate(constant->m_RootMotionSkeletonIndexArray.Get());
    alloc.Deallocate(constant);
}

// Adds what older stored data lacks, taking new memory from alloc; without an allocator or an
// avatar skeleton the constant is left as it is. The two flags are independent, so data old enough
// for both gets both steps.
void UpgradeAvatarConstant(AvatarConstant& constant, int storedVersionAtMost1, int storedVersionAtMost2, memory::Allocator* alloc)
{
    if (alloc == nullptr || constant.m_AvatarSkeleton.IsNull())
        return;
    const skeleton::Skeleton& avatar = *constant.m_AvatarSkeleton;
    const char* ignored = nullptr;
    // This runs ahead of CheckAvatarConstant, so the skeleton is validated before it is copied.
    // The message is dropped because the later check finds the same fault and reports it.
    if (storedVersionAtMost1 && constant.m_RootMotionBoneIndex != -1 && IsValidSkeleton(avatar, ignored))
    {
        // Root motion was driven by the avatar skeleton itself.
        skeleton::Skeleton* copy = skeleton::CreateSkeleton(avatar.m_Count, avatar.m_AxesCount, *alloc);
        if (copy != nullptr)
            skeleton::SkeletonCopy(avatar, *copy);
        // After a failed copy this stores null, which IsValidRootMotion accepts as having no
        // separate skeleton.
        constant.m_RootMotionSkeleton.Set(copy);
        if (copy != nullptr && !constant.m_AvatarSkeletonPose.IsNull())
        {
            skeleton::SkeletonPose* pose = skeleton::CreateSkeletonPose<math::trsX>(*copy, *alloc);
            if (pose != nullptr)
                skeleton::SkeletonPoseCopy(*constant.m_AvatarSkeletonPose, *pose);
            constant.m_RootMotionSkeletonPose.Set(pose);
        }
        // The copy keeps the avatar's node order, so three nodes give the map 0, 1, 2.
        int32_t* map = IdentityMap(avatar.m_Count, *alloc);
        constant.m_RootMotionSkeletonIndexArray.Set(map);
        constant.m_RootMotionSkeletonIndexCount = map != nullptr ? avatar.m_Count : 0;
    }
    // The reverse map is built by reading the forward map for the human's nodes, so a forward map
    // shorter than the human skeleton is not used.
    if (storedVersionAtMost2 && IsHuman(constant) && constant.m_HumanSkeletonIndexCount >= constant.m_Human->m_Skeleton->m_Count &&
        !constant.m_HumanSkeletonIndexArray.IsNull())
    {
        // The reverse map did not exist yet.
        int32_t* reverse = alloc->ConstructArray<int32_t>(avatar.m_Count);
        if (reverse != nullptr)
            skeleton::SkeletonBuildReverseIndexArray(reverse, constant.m_HumanSkeletonIndexArray.Get(), *constant.m_Human->m_Skeleton, avatar);
        constant.m_HumanSkeletonReverseIndexArray.Set(reverse);
        constant.m_HumanSkeletonReverseIndexCount = reverse != nullptr ? avatar.m_Count : 0;
    }
}

// A stored pose without transforms would fail IsValidPose against a skeleton that has nodes,
// whereas a null pose passes. It therefore has to be dropped before CheckAvatarConstant.
void DropStoredEmptyRootMotionPose(AvatarConstant& constant)
{
    if (!constant.m_RootMotionSkeletonPose.IsNull() && constant.m_RootMotionSkeletonPose->m_Count == 0)
        constant.m_RootMotionSkeletonPose.Set(nullptr);
}

// Faults in the avatar skeleton, its poses or the root motion give kAvatarInvalid. A faulty human
// gives kAvatarGeneric with error set, while an avatar without a human gives the same value with
// error null, so callers have to look at error to tell the two apart. A missing avatar skeleton is
// not a fault in itself.
AvatarCheck CheckAvatarConstant(const AvatarConstant& constant, const char*& error)
{
    error = nullptr;
    if (!constant.m_AvatarSkeleton.IsNull())
    {
        const skeleton::Skeleton& avatar = *constant.m_AvatarSkeleton;
        if (!IsValidSkeleton(avatar, error) || !IsValidPose(constant.m_AvatarSkeletonPose.Get(), avatar, error) ||
            !IsValidPose(constant.m_DefaultPose.Get(), avatar, error))
            return kAvatarInvalid;
    }
    // Root motion is judged before the human because a fault here rejects the avatar whether or
    // not it is human.
    if (!IsValidRootMotion(constant, error))
        return kAvatarInvalid;
    if (!IsHuman(constant))
        return kAvatarGeneric;
    return IsValidHuman(constant, error) ? kAvatarHumanoid : kAvatarGeneric;
}

// Detaches the human and both of its maps without freeing them, after which IsHuman is false. The
// counts are cleared along with the pointers, since IsValidMap rejects a nonzero count without an
// array. Root-motion data stays in place.
void MakeAvatarGeneric(AvatarConstant& constant)
{
    constant.m_Human.Set(nullptr);
    constant.m_HumanSkeletonIndexCount = 0;
    constant.m_HumanSkeletonIndexArray.Set(nullptr);
    constant.m_HumanSkeletonReverseIndexCount = 0;
    constant.m_HumanSkeletonReverseIndexArray.Set(nullptr);
}
}
}

/*
 * Turns a transform hierarchy and a HumanDescription into an AvatarConstant and hands it to an
 * Avatar. The humantrait functions give body and finger bones, and their muscles, one shared
 * numbering that the builder and Avatar both use. A build collects transforms with their paths,
 * validates them against the description, creates the skeleton and its poses, then adds either a
 * root-motion chain or a human record. Transforms are collected parent before child, and the
 * skeleton code relies on that order. Validation reports through strings, where an empty one means
 * success.
 */
#include "Runtime/Animation/AvatarBuilder.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Animation/AnimatorUtility.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Graphics/TransformUtility.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/dizozud/CRC32Table.h"
#include "Runtime/dizozud/ChainedAllocator.h"
#include "Runtime/dizozud/DizozudAllocator.h"
#include "Runtime/dizozud/animation/AvatarConstant.h"
#include "Runtime/dizozud/human/Hand.h"
#include "Runtime/dizozud/human/HandNames.h"
#include "Runtime/dizozud/human/Human.h"
#include "Runtime/dizozud/human/HumanNames.h"
#include "Runtime/dizozud/human/HumanSetup.h"
#include "Runtime/dizozud/skeleton/Skeleton.h"

using namespace dizozud;

namespace humantrait
{
namespace
{
// Bone numbers run through the body, then the left fingers, then the right. With the 24 body bones
// of the table below and 15 bones per hand, the left hand starts at 24, the right at 39, and the
// last bone is 53.
constexpr int kBodyBones = human::kLastBone;
constexpr int kFingerBones = hand::kLastFinger * hand::kLastPhalange;
constexpr int kLeftFingerStart = kBodyBones;
constexpr int kRightFingerStart = kBodyBones + kFingerBones;
// Indexed by body bone, each entry is that bone's parent, and -1 marks bone 0 as the top. Bone 19,
// for instance, climbs 19, 5, 3, 1, 0. The entries depend on the order of the human bone numbers,
// so the two have to change together.
const int kBodyParent[kBodyBones] = {-1, 0, 0, 1, 2, 3, 4, 0, 7, 8, 9, 8, 8, 11, 12, 13, 14, 15, 16, 5, 6, 10, 10, 10};
}

namespace Body
{
int GetBoneCount()
{
    return kBodyBones;
}

// The range test comes first so that an index outside the body yields an empty name and never
// reaches human::BoneName.
std::string GetBoneName(int i)
{
    return i >= 0 && i < kBodyBones ? human::BoneName(i) : "";
}
}

// Finger bones are numbered finger by finger, so division gives the finger and the remainder its
// phalange: with three phalanges, i = 4 is finger 1, phalange 1. An index out of range returns
// just the side prefix with its trailing space, not an empty string.
std::string GetFingerName(int i, bool left)
{
    std::string name = left ? "Left " : "Right ";
    if (i >= 0 && i < kFingerBones)
        name.append(hand::FingerName(i / hand::kLastPhalange)).append(" ").append(hand::PhalangeName(i % hand::kLastPhalange));
    return name;
}

// Same scheme as GetFingerName, but split by degrees of freedom per finger instead of phalanges;
// out of range again leaves the bare side prefix.
std::string GetFingerMuscleName(int i, bool left)
{
    std::string name = left ? "Left " : "Right ";
    if (i >= 0 && i < hand::kLastDoF)
        name.append(hand::FingerName(i / hand::kLastFingerDoF)).append(" ").append(hand::FingerDoFName(i % hand::kLastFingerDoF));
    return name;
}

namespace LeftFinger
{
int GetBoneCount()
{
    return kFingerBones;
}

std::string GetBoneName(int i)
{
    return GetFingerName(i, true);
}
}

namespace RightFinger
{
int GetBoneCount()
{
    return kFingerBones;
}

std::string GetBoneName(int i)
{
    return GetFingerName(i, false);
}
}

// Built once, on the first call, and shared by reference afterwards. The position in the list is
// the bone number, so the three loops must keep the order body, left, right: MapBones and
// GetTransform look names up by that number.
const std::vector<std::string>& BoneNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        all.reserve(kBoneCount);
        for (int bone = 0; bone < Body::GetBoneCount(); ++bone)
            all.push_back(Body::GetBoneName(bone));
        for (int bone = 0; bone < LeftFinger::GetBoneCount(); ++bone)
            all.push_back(LeftFinger::GetBoneName(bone));
        for (int bone = 0; bone < RightFinger::GetBoneCount(); ++bone)
            all.push_back(RightFinger::GetBoneName(bone));
        return all;
    }();
    return names;
}

const std::vector<std::string>& MuscleNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        all.reserve(kMuscleCount);
        for (int muscle = 0; muscle < human::kLastDoF; ++muscle)
            all.push_back(human::MuscleName(muscle));
        // Left before right, matching the offsets that MuscleFromBone and BoneFromMuscle add and
        // subtract.
        for (bool left : {true, false})
            for (int m = 0; m < hand::kLastDoF; ++m)
                all.push_back(GetFingerMuscleName(m, left));
        return all;
    }();
    return names;
}

// The parent in the human hierarchy, whether or not an avatar maps it. The first phalange of a
// finger hangs from its hand and the others from the bone numbered just before: 26 gives 25, 25
// gives 24, and 24 gives the left hand. Bone 0 and numbers out of range give -1.
int GetParent(int bone)
{
    if (bone < 0 || bone >= kBoneCount)
        return -1;
    if (bone < kBodyBones)
        return kBodyParent[bone];
    const bool left = bone < kRightFingerStart;
    const int f = bone - (left ? kLeftFingerStart : kRightFingerStart);
    if (f % hand::kLastPhalange == 0)
        return left ? human::kLeftHand : human::kRightHand;
    return bone - 1;
}

// Finger bones are never required; the range test also keeps their numbers away from the body-only
// lookup.
bool RequiredBone(int bone)
{
    return bone >= 0 && bone < kBodyBones && human::RequiredBone(bone);
}

int RequiredBoneCount()
{
    int count = 0;
    for (int bone = 0; bone < kBodyBones; ++bone)
        count += RequiredBone(bone) ? 1 : 0;
    return count;
}

// Muscles are numbered like bones: body, left hand, right hand. The result is -1 for an axis
// without a muscle as well as for a bone or axis out of range.
int MuscleFromBone(int bone, int dof)
{
    if (bone < 0 || bone >= kBoneCount || dof < 0 || dof > 2)
        return -1;
    if (bone < kBodyBones)
        return human::MuscleFromBone(bone, dof);
    const bool left = bone < kRightFingerStart;
    const int muscle = hand::MuscleFromBone(bone - (left ? kLeftFingerStart : kRightFingerStart), dof);
    // Tested before the offset is added: -1 plus the left hand's offset would otherwise come out
    // as the last body muscle.
    if (muscle == -1)
        return -1;
    return muscle + (left ? human::kLastDoF : human::kLastDoF + hand::kLastDoF);
}

// The reverse of MuscleFromBone without the axis; callers that need the axis try dof 0 to 2 until
// MuscleFromBone returns the muscle they started from.
int BoneFromMuscle(int muscle)
{
    if (muscle < 0 || muscle >= kMuscleCount)
        return -1;
    if (muscle < human::kLastDoF)
        return human::BoneFromMuscle(muscle);
    const bool left = muscle < human::kLastDoF + hand::kLastDoF;
    const int bone = hand::BoneFromMuscle(muscle - (left ? human::kLastDoF : human::kLastDoF + hand::kLastDoF));
    // As in MuscleFromBone, the missing value must not be shifted: -1 + 24 would name body bone
    // 23.
    if (bone == -1)
        return -1;
    return bone + (left ? kLeftFingerStart : kRightFingerStart);
}

namespace
{
// The set-up entry behind a muscle and the axis it turns; null when the muscle has no bone.
const skeleton::SetupAxesInfo* MuscleAxes(int muscle, int& dof)
{
    const int bone = BoneFromMuscle(muscle);
    if (bone == -1)
        return nullptr;
    // The loop variable is the caller's dof, so leaving the loop early is what returns the axis. A
    // value of 3 means no axis matched, and dof has no meaning when the result is null.
    for (dof = 0; dof < 3; ++dof)
        if (MuscleFromBone(bone, dof) == muscle)
            break;
    if (dof == 3)
        return nullptr;
    if (bone < kBodyBones)
        return &human::GetAxeInfo(bone);
    return &hand::GetAxeInfo(bone - (bone < kRightFingerStart ? kLeftFingerStart : kRightFingerStart));
}
}

// The limit of the set-up tables, not of a particular avatar; 0 for a muscle that has no bone.
// SetMuscleMinMax changes the avatar's own axes and leaves this value alone.
float GetMuscleDefaultMin(int muscle)
{
    int dof = 0;
    const skeleton::SetupAxesInfo* axes = MuscleAxes(muscle, dof);
    return axes != nullptr ? axes->m_Min[dof] : 0.0f;
}

float GetMuscleDefaultMax(int muscle)
{
    int dof = 0;
    const skeleton::SetupAxesInfo* axes = MuscleAxes(muscle, dof);
    return axes != nullptr ? axes->m_Max[dof] : 0.0f;
}

// The result is a node index into the human's skeleton, not into the avatar skeleton, whose
// numbering differs. It is -1 for a bone out of range, an avatar without a human, an empty human
// skeleton or a missing hand, so callers must test it before indexing.
int GetBoneId(const Avatar& avatar, int bone)
{
    if (bone < 0 || bone >= kBoneCount || !avatar.IsValid() || avatar.GetAsset()->m_Human.IsNull())
        return -1;
    const human::Human& h = *avatar.GetAsset()->m_Human;
    if (h.m_Skeleton.IsNull() || h.m_Skeleton->m_Count == 0)
        return -1;
    if (bone < kBodyBones)
        return h.m_HumanBoneIndex[bone];
    const bool left = bone < kRightFingerStart;
    const OffsetPtr<hand::Hand>& side = left ? h.m_LeftHand : h.m_RightHand;
    if (side.IsNull())
        return -1;
    return side->m_HandBoneIndex[bone - (left ? kLeftFingerStart : kRightFingerStart)];
}

// Colliders are looked up for body bones alone; a finger bone answers false without touching the
// avatar.
bool HasCollider(const Avatar& avatar, int bone)
{
    if (bone < 0 || bone >= kBodyBones || !avatar.IsHuman())
        return false;
    return avatar.GetAsset()->m_Human->m_ColliderIndex[bone] != -1;
}
}

// Hashes the whole path and records the way back from hash to path. emplace keeps an existing
// entry, so siblings of the same name, which share one path, also share one hash and one table
// entry.
uint32_t ProccessString(std::map<uint32_t, std::string>& table, const std::string& path)
{
    const uint32_t hash = dizozud::CRC32(path.data(), path.size());
    table.emplace(hash, path);
    return hash;
}

namespace
{
const char* NameOf(const Transform& transform)
{
    return transform.GetGameObject().GetName();
}

// Returns the first entry with exactly this human name, or null. The pointer leads into
// desc.m_Human and lasts only as long as that vector is left unchanged.
const HumanBone* FindHumanEntry(const HumanDescription& desc, const std::string& humanName)
{
    for (const HumanBone& bone : desc.m_Human)
        if (bone.m_HumanName == humanName)
            return &bone;
    return nullptr;
}

// Compares by identity, so equal names do not matter here. A null transform, such as the parent of
// a topmost one, or a transform that was not collected gives -1, which is also the skeleton's mark
// for a node without a parent.
int FindTransformIndex(const std::vector<AvatarBuilder::NamedTransform>& transforms, const Transform* transform)
{
    for (size_t i = 0; i < transforms.size(); ++i)
        if (transforms[i].transform == transform)
            return (int)i;
    return -1;
}

// When several transforms share the name, the first in collection order wins, which is the one met
// first going depth first from the root.
Transform* FindByName(const std::vector<AvatarBuilder::NamedTransform>& transforms, const std::string& name)
{
    for (const AvatarBuilder::NamedTransform& t : transforms)
        if (t.name == name)
            return t.transform;
    return nullptr;
}

// The fourth components are padding: 0 for the translation, 1 for the scale. The rotation is
// copied as stored, without being normalised.
math::trsX BoneX(const SkeletonBone& bone)
{
    math::trsX x;
    x.t = math::float4(bone.m_Position.x, bone.m_Position.y, bone.m_Position.z, 0.0f);
    x.q = math::float4(bone.m_Rotation.x, bone.m_Rotation.y, bone.m_Rotation.z, bone.m_Rotation.w);
    x.s = math::float4(bone.m_Scale.x, bone.m_Scale.y, bone.m_Scale.z, 1.0f);
    return x;
}

// "A/B/C" gives "C"; a path without a slash is returned whole, so the topmost transform's empty
// path stays empty.
std::string LastComponent(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Gives every collected transform named like the description's entry for each listed human
// bone that bone's number.
void MapBones(const HumanDescription& desc, const std::vector<AvatarBuilder::NamedTransform>& transforms, int first, int count,
              std::vector<int>& out)
{
    // The number stored is relative to first, so a hand's bones come out from 0 and index its
    // m_HandBoneIndex directly: a left finger bone numbered 27 is stored as 3. out needs one
    // element per transform and arrives filled with -1, which is left in place for unmapped
    // transforms.
    const std::vector<std::string>& names = humantrait::BoneNames();
    for (int b = 0; b < count; ++b)
    {
        const HumanBone* entry = FindHumanEntry(desc, names[first + b]);
        if (entry == nullptr)
            continue;
        for (size_t i = 0; i < transforms.size(); ++i)
            if (transforms[i].name == entry->m_BoneName)
                out[i] = b;
    }
}

// Limits not marked as modified leave the axes as the set-up made them. Modified ones are stored
// in degrees and the axes hold radians, so a maximum of 90 becomes about 1.5708. All three
// components are replaced together.
void ApplyLimit(const HumanBone* entry, math::Axes& axes)
{
    if (entry == nullptr || !entry->m_Limit.m_Modified)
        return;
    const float toRadians = 3.14159265358979323846f / 180.0f;
    const SkeletonBoneLimit& limit = entry->m_Limit;
    axes.m_Limit.m_Min = math::float4(limit.m_Min.x * toRadians, limit.m_Min.y * toRadians, limit.m_Min.z * toRadians, 0.0f);
    axes.m_Limit.m_Max = math::float4(limit.m_Max.x * toRadians, limit.m_Max.y * toRadians, limit.m_Max.z * toRadians, 0.0f);
}

// first is the number of the hand's first bone in BoneNames, while f counts within the hand.
// Phalanges without a node, or whose node has no axes, are passed over.
void ApplyHandLimits(const HumanDescription& desc, const human::Human& human, const hand::Hand& hand, int first)
{
    const std::vector<std::string>& names = humantrait::BoneNames();
    skeleton::Skeleton& skeleton = *human.m_Skeleton;
    for (int f = 0; f < hand::kLastPhalangeBone; ++f)
    {
        const int node = hand.m_HandBoneIndex[f];
        if (node < 0 || skeleton.m_Node[node].m_AxesId < 0)
            continue;
        ApplyLimit(FindHumanEntry(desc, names[first + f]), skeleton.m_AxesArray[skeleton.m_Node[node].m_AxesId]);
    }
}

// The chain from the transform named `rootName` up to the root, as a skeleton of its own, with
// that transform's index and global pose; nothing when no transform has the name.
void BuildRootMotion(const std::vector<AvatarBuilder::NamedTransform>& transforms, const std::string& rootName,
                     skeleton::Skeleton& avatarSkeleton, skeleton::SkeletonPose& globalPose, memory::Allocator& keep,
                     int32_t& rootMotionIndex, math::trsX& rootMotionX, skeleton::Skeleton*& rootMotionSkeleton)
{
    // The search runs over the collected transforms and takes the first match. rootMotionIndex
    // must come in as -1, since the test after the loop reads it to learn whether anything was
    // found.
    const uint32_t n = (uint32_t)transforms.size();
    for (uint32_t i = 0; i < n && !rootName.empty(); ++i)
        if (transforms[i].name == rootName)
        {
            rootMotionIndex = (int32_t)i;
            break;
        }
    if (rootMotionIndex >= 0)
    {
        rootMotionX = globalPose.m_X[rootMotionIndex];
        std::vector<bool> marked(n, false);
        // Parent links lead from the named node up to a node without a parent, marking each one on
        // the way.
        for (int32_t i = rootMotionIndex; i >= 0; i = avatarSkeleton.m_Node[i].m_ParentId)
            marked[i] = true;
        const uint32_t count = (uint32_t)std::count(marked.begin(), marked.end(), true);
        rootMotionSkeleton = skeleton::CreateSkeleton(count, 0, keep);
        uint32_t next = 0;
        for (uint32_t i = 0; i < n; ++i)
        {
            if (!marked[i])
                continue;
            rootMotionSkeleton->m_ID[next] = avatarSkeleton.m_ID[i];
            // Indices ascend from parent to child and just one chain is marked, so each copied
            // node's parent is the node copied before it. Avatar nodes 0, 2 and 5 become 0, 1 and
            // 2 with parents -1, 0 and 1.
            rootMotionSkeleton->m_Node[next].m_ParentId = (int32_t)next - 1;
            rootMotionSkeleton->m_Node[next].m_AxesId = -1;
            ++next;
        }
    }
}

// The human's skeleton: a root standing for the hips' parent, then every node from a mapped bone
// up to the hips, each mapped bone with axes of its own. Counts the bones of each hand.
skeleton::Skeleton* CreateHumanSkeleton(skeleton::Skeleton& avatarSkeleton, const std::vector<int>& body, const std::vector<int>& left,
                                        const std::vector<int>& right, memory::Allocator& keep, int& leftCount, int& rightCount,
                                        uint32_t& axesCount)
{
    // body must contain the hips, because its index is used below to find the hips' parent. The
    // three output counts are added to, so they must start at 0.
    const uint32_t n = (uint32_t)body.size();
    int32_t hips = -1;
    for (uint32_t i = 0; i < n; ++i)
    {
        if (body[i] == human::kHips)
            hips = (int32_t)i;
        leftCount += left[i] != -1;
        rightCount += right[i] != -1;
    }
    std::vector<bool> marked(n, false);
    for (uint32_t i = 0; i < n; ++i)
    {
        if (body[i] == -1 && left[i] == -1 && right[i] == -1)
            continue;
        ++axesCount;
        // The climb also marks unmapped transforms lying between two mapped bones, without which
        // the chain would have gaps. It stops once the hips are marked, which keeps the transforms
        // above them out.
        for (int32_t j = (int32_t)i; j >= 0; j = avatarSkeleton.m_Node[j].m_ParentId)
        {
            marked[j] = true;
            if (j == hips)
                break;
        }
    }
    const uint32_t m = (uint32_t)std::count(marked.begin(), marked.end(), true);
    // One node more than was marked, for the added root at index 0. If hips and spine are mapped
    // under a transform Root, two nodes are marked and three created: 0 with Root's id, 1 for the
    // hips with parent 0, 2 for the spine with parent 1.
    skeleton::Skeleton* humanSkeleton = skeleton::CreateSkeleton(m + 1, axesCount, keep);
    const int32_t hipsParent = avatarSkeleton.m_Node[hips].m_ParentId;
    // Taking over the id of the hips' parent is what lets the parent search below attach the hips
    // to node 0. The id is 0 when the hips have no parent in the avatar skeleton.
    humanSkeleton->m_ID[0] = hipsParent >= 0 ? avatarSkeleton.m_ID[hipsParent] : 0;
    humanSkeleton->m_Node[0].m_ParentId = -1;
    humanSkeleton->m_Node[0].m_AxesId = -1;
    uint32_t next = 1;
    int32_t axesId = 0;
    for (uint32_t i = 0; i < n; ++i)
    {
        if (!marked[i])
            continue;
        humanSkeleton->m_ID[next] = avatarSkeleton.m_ID[i];
        const int32_t parent = avatarSkeleton.m_Node[i].m_ParentId;
        int32_t humanParent = -1;
        // Node numbers differ between the two skeletons, so the parent is found by id. Searching
        // only the nodes already written is enough because a parent is collected before its
        // children.
        for (uint32_t k = 0; k < next && parent >= 0; ++k)
            if (humanSkeleton->m_ID[k] == avatarSkeleton.m_ID[parent])
            {
                humanParent = (int32_t)k;
                break;
            }
        humanSkeleton->m_Node[next].m_ParentId = humanParent;
        // Axes ids are handed out in node order. Every mapped transform is marked, so the ids used
        // match axesCount; an in-between node gets -1 and carries no axes.
        humanSkeleton->m_Node[next].m_AxesId = (body[i] != -1 || left[i] != -1 || right[i] != -1) ? axesId++ : -1;
        ++next;
    }
    return humanSkeleton;
}

// The human record of a humanoid build: bones mapped from the description, the human skeleton,
// hands, twists and stretches, axes and colliders set up in the global pose, and the limits.
human::Human* BuildHuman(const HumanDescription& desc, const std::vector<AvatarBuilder::NamedTransform>& transforms,
                         skeleton::Skeleton& avatarSkeleton, skeleton::SkeletonPose& globalPose, memory::Allocator& keep,
                         memory::Allocator& work)
{
    // keep holds what the record points to and must last until the avatar has copied it; work
    // holds only the temporary global pose. BuildAvatar passes the same allocator for both.
    const uint32_t n = (uint32_t)transforms.size();
    std::vector<int> body(n, -1), left(n, -1), right(n, -1);
    // One vector per group, indexed by transform. The start numbers follow BoneNames: body at 0,
    // left hand at 24, right hand at 39.
    MapBones(desc, transforms, 0, human::kLastBone, body);
    MapBones(desc, transforms, human::kLastBone, hand::kLastPhalangeBone, left);
    MapBones(desc, transforms, human::kLastBone + hand::kLastPhalangeBone, hand::kLastPhalangeBone, right);
    int leftCount = 0, rightCount = 0;
    uint32_t axesCount = 0;
    skeleton::Skeleton* humanSkeleton = CreateHumanSkeleton(avatarSkeleton, body, left, right, keep, leftCount, rightCount, axesCount);
    skeleton::SkeletonPose* humanPose = skeleton::CreateSkeletonPose<math::trsX>(*humanSkeleton, keep);
    human::Human* humanRecord = human::CreateHuman(humanSkeleton, humanPose, 0, axesCount, keep);
    // A hand exists only if at least one of its bones is mapped. A null pointer and a false flag
    // go together, and GetBoneId answers -1 for each finger of a hand that is absent.
    hand::Hand* leftHand = leftCount > 0 ? hand::CreateHand(keep) : nullptr;
    hand::Hand* rightHand = rightCount > 0 ? hand::CreateHand(keep) : nullptr;
    humanRecord->m_LeftHand.Set(leftHand);
    humanRecord->m_RightHand.Set(rightHand);
    humanRecord->m_HasLeftHand = leftHand != nullptr;
    humanRecord->m_HasRightHand = rightHand != nullptr;
    for (uint32_t i = 0; i < n; ++i)
    {
        // Bone indices refer to the human skeleton, so each transform is translated through its
        // id. The result is used only for mapped transforms, which CreateHumanSkeleton has given a
        // node.
        const int32_t node = skeleton::SkeletonFindNode(*humanSkeleton, avatarSkeleton.m_ID[i]);
        if (body[i] != -1)
            humanRecord->m_HumanBoneIndex[body[i]] = node;
        if (left[i] != -1 && leftHand != nullptr)
            leftHand->m_HandBoneIndex[left[i]] = node;
        if (right[i] != -1 && rightHand != nullptr)
            rightHand->m_HandBoneIndex[right[i]] = node;
    }
    humanRecord->m_ArmTwist = desc.m_ArmTwist;
    humanRecord->m_ForeArmTwist = desc.m_ForeArmTwist;
    humanRecord->m_UpperLegTwist = desc.m_UpperLegTwist;
    humanRecord->m_LegTwist = desc.m_LegTwist;
    humanRecord->m_ArmStretch = desc.m_ArmStretch;
    humanRecord->m_LegStretch = desc.m_LegStretch;
    humanRecord->m_FeetSpacing = desc.m_FeetSpacing;
    humanRecord->m_HasTDoF = desc.m_HasTDoF;

    skeleton::SkeletonPose* humanGlobal = skeleton::CreateSkeletonPose<math::trsX>(*humanSkeleton, work);
    skeleton::SkeletonPoseCopy(avatarSkeleton, globalPose, *humanSkeleton, *humanGlobal);
    // The added root gets a default trsX in place of whatever the copy left there. This has to
    // happen before the mass, axes and collider calls, which are followed by the hands reading the
    // same pose.
    humanGlobal->m_X[0] = math::trsX();
    human::HumanAdjustMass(*humanRecord);
    human::HumanSetupAxes(*humanRecord, *humanGlobal);
    human::HumanSetupCollider(*humanRecord, *humanGlobal);
    if (leftHand != nullptr)
        hand::HandSetupAxes(*leftHand, *humanGlobal, *humanSkeleton, true);
    if (rightHand != nullptr)
        hand::HandSetupAxes(*rightHand, *humanGlobal, *humanSkeleton, false);

    // The description's limits go in after all axes are set up, so that the set-up cannot
    // overwrite them.
    for (int b = 0; b < human::kLastBone; ++b)
    {
        const int32_t node = humanRecord->m_HumanBoneIndex[b];
        if (node < 0 || humanSkeleton->m_Node[node].m_AxesId < 0)
            continue;
        ApplyLimit(FindHumanEntry(desc, human::BoneName(b)), humanSkeleton->m_AxesArray[humanSkeleton->m_Node[node].m_AxesId]);
    }
    if (leftHand != nullptr)
        ApplyHandLimits(desc, *humanRecord, *leftHand, human::kLastBone);
    if (rightHand != nullptr)
        ApplyHandLimits(desc, *humanRecord, *rightHand, human::kLastBone + hand::kLastPhalangeBone);
    return humanRecord;
}
}

// Works out the path of the starting node and leaves the walk to the overload below, which extends
// that path child by child.
void AvatarBuilder::GetAllChildren(Transform& node, std::vector<NamedTransform>& transforms, const std::vector<std::string>& filter)
{
    // Relative to the topmost transform, which itself has the empty path.
    const Transform* top = &node;
    while (top->GetParent() != nullptr)
        top = top->GetParent();
    const DerudStr path = CalculateTransformPath(node, top);
    GetAllChildren(node, std::string(path.c_str()), transforms, filter);
}

// Appends in depth-first order, each node before its children; skeleton parent indices depend on
// this. A node whose name is not in the filter is left out, yet its children are still visited and
// their paths still contain its name. An empty filter accepts every node.
void AvatarBuilder::GetAllChildren(Transform& node, const std::string& path, std::vector<NamedTransform>& transforms,
                                   const std::vector<std::string>& filter)
{
    const char* name = NameOf(node);
    if (filter.empty() || std::find(filter.begin(), filter.end(), name) != filter.end())
        transforms.push_back(NamedTransform{name, path, &node});
    for (int i = 0; i < node.GetChildrenCount(); ++i)
    {
        Transform& child = node.GetChild(i);
        // A fresh copy for each child, so that one sibling's name does not end up in the next
        // one's path.
        DerudStr childPath(path.c_str());
        AppendTransformPath(childPath, NameOf(child));
        GetAllChildren(child, std::string(childPath.c_str()), transforms, filter);
    }
}

// Null when the description has no hips entry or no collected transform bears the name given
// there; GenerateAvatarMap tells the two apart for its message.
Transform* AvatarBuilder::GetHipsNode(const HumanDescription& desc, const std::vector<NamedTransform>& transforms)
{
    const HumanBone* hips = FindHumanEntry(desc, human::BoneName(human::kHips));
    return hips != nullptr ? FindByName(transforms, hips->m_BoneName) : nullptr;
}

Transform* AvatarBuilder::GetRootMotionNode(const HumanDescription& desc, const std::vector<NamedTransform>& transforms)
{
    return FindByName(transforms, desc.m_RootMotionTransformName);
}

// bone indexes boneNames without a range test, so it must be a valid bone number. Null means the
// bone is not described or its transform was not collected, which is normal for optional bones.
Transform* AvatarBuilder::GetTransform(int bone, const HumanDescription& desc, const std::vector<NamedTransform>& transforms,
                                       const std::vector<std::string>& boneNames)
{
    const HumanBone* entry = FindHumanEntry(desc, boneNames[bone]);
    return entry != nullptr ? FindByName(transforms, entry->m_BoneName) : nullptr;
}

// Looks at the description alone, so it can run before any transform is collected. The first
// problem found is written to error and ends the check; error is left untouched on success.
bool AvatarBuilder::IsValidHumanDescription(const HumanDescription& desc, std::string& error)
{
    for (int bone = 0; bone < human::kLastBone; ++bone)
    {
        if (humantrait::RequiredBone(bone) && FindHumanEntry(desc, human::BoneName(bone)) == nullptr)
        {
            error = Format("Required human bone '%s' not found", human::BoneName(bone));
            return false;
        }
    }
    const std::vector<HumanBone>& bones = desc.m_Human;
    for (size_t i = 0; i < bones.size(); ++i)
    {
        // Entries that name no transform are skipped as the starting point of a comparison.
        if (bones[i].m_BoneName.empty())
            continue;
        for (size_t j = i + 1; j < bones.size(); ++j)
            if (bones[j].m_HumanName == bones[i].m_HumanName)
            {
                error = Format("Found duplicate human bone '%s' with transform '%s' and '%s'", bones[i].m_HumanName.c_str(),
                               bones[j].m_BoneName.c_str(), bones[i].m_BoneName.c_str());
                return false;
            }
    }
    // The reverse of the pass above: one transform may not serve two human bones, which would need
    // two numbers where MapBones stores one per transform and group.
    for (size_t i = 0; i < bones.size(); ++i)
    {
        if (bones[i].m_BoneName.empty())
            continue;
        for (size_t j = i + 1; j < bones.size(); ++j)
            if (bones[j].m_BoneName == bones[i].m_BoneName)
            {
                error = Format("Found duplicate transform '%s' for human bone '%s' and '%s'", bones[i].m_BoneName.c_str(),
                               bones[j].m_HumanName.c_str(), bones[i].m_HumanName.c_str());
                return false;
            }
    }
    return true;
}

// Checks the description against the collected transforms: required bones are present, the hips
// have a collected parent, bones descend from one another as the human hierarchy demands, and the
// collected set has no gaps. BuildHuman depends on these conditions.
bool AvatarBuilder::IsValidHuman(const HumanDescription& desc, const std::vector<NamedTransform>& transforms, Transform& root,
                                 std::string& error)
{
    for (int bone = 0; bone < human::kLastBone; ++bone)
    {
        if (!humantrait::RequiredBone(bone))
            continue;
        const HumanBone* entry = FindHumanEntry(desc, human::BoneName(bone));
        if (entry == nullptr)
        {
            error = Format("Required human bone '%s' not found", human::BoneName(bone));
            return false;
        }
        if (FindByName(transforms, entry->m_BoneName) == nullptr)
        {
            error = Format("Transform '%s' for human bone '%s' not found", entry->m_BoneName.c_str(), human::BoneName(bone));
            return false;
        }
    }
    const std::vector<std::string>& names = humantrait::BoneNames();
    if (Transform* hips = GetTransform(human::kHips, desc, transforms, names))
    {
        Transform* parent = hips->GetParent();
        if (parent == nullptr)
        {
            error = Format("Hips bone '%s' must have a parent", NameOf(*hips));
            return false;
        }
        if (FindByName(transforms, NameOf(*parent)) == nullptr)
        {
            error = Format("Hips bone parent '%s' must be included in the HumanDescription Skeleton", NameOf(*parent));
            return false;
        }
    }
    for (int bone = 0; bone < humantrait::kBoneCount; ++bone)
    {
        Transform* t = GetTransform(bone, desc, transforms, names);
        if (t == nullptr)
            continue;
        int p = humantrait::GetParent(bone);
        // Optional bones may be unmapped, so the comparison is made with the nearest required
        // ancestor. Finger bone 26 climbs through 25 and 24 to the left hand, and further if the
        // hand is not required. Reaching -1 means there is nothing to compare with.
        while (p != -1 && !humantrait::RequiredBone(p))
            p = humantrait::GetParent(p);
        if (p == -1)
            continue;
        Transform* pt = GetTransform(p, desc, transforms, names);
        if (pt != nullptr && !IsChildOrSameTransform(*t, *pt))
        {
            error = Format("Transform '%s' is not an ancestor of '%s'", NameOf(*pt), NameOf(*t));
            return false;
        }
    }
    // A transform whose parent was filtered out would get parent index -1 and split the skeleton.
    // The root, a transform without a parent and the root's direct children are exempt, so the
    // filter need not name the root itself.
    for (const NamedTransform& named : transforms)
    {
        Transform* parent = named.transform->GetParent();
        if (named.transform == &root || parent == nullptr || parent == &root)
            continue;
        if (FindTransformIndex(transforms, parent) < 0)
        {
            error = Format("Transform '%s' parent '%s' must be included in the HumanDescription Skeleton", named.name.c_str(),
                           NameOf(*parent));
            return false;
        }
    }
    return true;
}

// Returns an empty string on success, otherwise the message. namedTransform is appended to and
// should arrive empty; after a failure of the last check it already holds the collected
// transforms. The game object must have a Transform, which is dereferenced directly.
std::string AvatarBuilder::GenerateAvatarMap(const Derud::GameObject& gameObject, std::vector<NamedTransform>& namedTransform,
                                             const HumanDescription& desc, bool, AvatarType type, bool useSkeletonFilter)
{
    std::string error;
    if (type == kHumanoid && !IsValidHumanDescription(desc, error))
        return error;
    Transform& root = *gameObject.QueryComponent<Transform>();
    // The hips and the root-motion node are first sought in the whole hierarchy, so that a name
    // that exists nowhere is reported as such, before the filter narrows the set.
    std::vector<NamedTransform> all;
    GetAllChildren(root, all, {});
    if (type == kHumanoid && GetHipsNode(desc, all) == nullptr)
    {
        const HumanBone* hips = FindHumanEntry(desc, human::BoneName(human::kHips));
        return Format("Transform '%s' for human bone '%s' not found", hips != nullptr ? hips->m_BoneName.c_str() : "", "Hips");
    }
    if (type == kGeneric && !desc.m_RootMotionTransformName.empty() && GetRootMotionNode(desc, all) == nullptr)
        return Format("Cannot find root motion transform '%s'", desc.m_RootMotionTransformName.c_str());
    // If the description lists no skeleton bones the filter stays empty, which GetAllChildren
    // takes as accepting everything.
    std::vector<std::string> filter;
    if (useSkeletonFilter)
        for (const SkeletonBone& bone : desc.m_Skeleton)
            filter.push_back(bone.m_Name);
    GetAllChildren(root, namedTransform, filter);
    if (type == kHumanoid && !IsValidHuman(desc, namedTransform, root, error))
        return error;
    return std::string();
}

// Returns an empty string when the build went through. On a validation error the avatar has not
// been touched and keeps what it held before; the message is prefixed with the game object's name.
std::string AvatarBuilder::BuildAvatar(Avatar& avatar, const Derud::GameObject& gameObject, bool flag, const HumanDescription& desc,
                                       Options options)
{
    std::vector<NamedTransform> transforms;
    const std::string error =
        GenerateAvatarMap(gameObject, transforms, desc, flag, options.m_AvatarType, options.m_FilterBySkeleton);
    if (!error.empty())
        return Format("AvatarBuilder '%s': %s", gameObject.GetName(), error.c_str());

    // Everything is built in the build's own chained allocator, released when the build ends;
    // the avatar takes a one-block copy of the finished constant.
    memory::DizozudAllocator heap(kMemTempAlloc);
    // Declared after heap because it draws its blocks from it: locals are destroyed in reverse
    // order, so the blocks go back while the heap still exists.
    memory::ChainedAllocator work(heap, 30720);
    std::map<uint32_t, std::string> tos;

    const uint32_t n = (uint32_t)transforms.size();
    // Node i stands for transforms[i] from here on, in the skeleton, the poses and the name ids
    // alike. No axes are reserved, as only the human skeleton carries them.
    skeleton::Skeleton* avatarSkeleton = skeleton::CreateSkeleton(n, 0, work);
    std::vector<uint32_t> nameIDs(n);
    for (uint32_t i = 0; i < n; ++i)
    {
        avatarSkeleton->m_Node[i].m_ParentId = FindTransformIndex(transforms, transforms[i].transform->GetParent());
        avatarSkeleton->m_Node[i].m_AxesId = -1;
        // Two hashes per node: the id covers the full path and can be turned back into it through
        // tos, while the name id covers the last path component. For "A/B/C" these are the hashes
        // of "A/B/C" and "C".
        avatarSkeleton->m_ID[i] = ProccessString(tos, transforms[i].path);
        const std::string last = LastComponent(transforms[i].path);
        nameIDs[i] = dizozud::CRC32(last.data(), last.size());
    }

    skeleton::SkeletonPose* avatarPose = skeleton::CreateSkeletonPose<math::trsX>(*avatarSkeleton, work);
    // The pose is layered: local transforms first if asked for, then the description's bones on
    // top. A node reached by neither keeps what CreateSkeletonPose put there.
    if (options.m_ReadTransform)
        for (uint32_t i = 0; i < n; ++i)
            avatarPose->m_X[i] = LocalTransformX(*transforms[i].transform);
    for (size_t k = 0; k < desc.m_Skeleton.size() && n > 0; ++k)
    {
        const SkeletonBone& bone = desc.m_Skeleton[k];
        // The description's first bone is matched with transform 0 alone, and later bones with the
        // transforms from 1 on. A deeper transform that shares the root's name therefore cannot
        // take the root's pose, and a first bone of another name is ignored.
        if (k == 0)
        {
            if (bone.m_Name == transforms[0].name)
                avatarPose->m_X[0] = BoneX(bone);
            continue;
        }
        for (uint32_t i = 1; i < n; ++i)
            if (transforms[i].name == bone.m_Name)
            {
                avatarPose->m_X[i] = BoneX(bone);
                // Stops at the first transform of that name; others with the same name keep their
                // earlier pose.
                break;
            }
    }
    skeleton::SkeletonPose* globalPose = skeleton::CreateSkeletonPose<math::trsX>(*avatarSkeleton, work);
    // Derived from the finished avatar pose, so it must follow the layering above. Root motion and
    // the human's axes and colliders are measured in it.
    skeleton::SkeletonPoseComputeGlobal(*avatarSkeleton, *avatarPose, *globalPose);
    skeleton::SkeletonPose* defaultPose = skeleton::CreateSkeletonPose<math::trsX>(*avatarSkeleton, work);
    // Read from the transforms in every case, whatever m_ReadTransform says and without the
    // description's bones, so it can differ from avatarPose.
    for (uint32_t i = 0; i < n; ++i)
        defaultPose->m_X[i] = LocalTransformX(*transforms[i].transform);

    math::trsX rootMotionX;
    int32_t rootMotionIndex = -1;
    skeleton::Skeleton* rootMotionSkeleton = nullptr;
    human::Human* humanRecord = nullptr;

    // A build gets one or the other: a humanoid has no root-motion index or chain, and any other
    // type has no human record. Whatever is not built stays null or -1 in the constant.
    if (options.m_AvatarType != kHumanoid)
        BuildRootMotion(transforms, desc.m_RootMotionTransformName, *avatarSkeleton, *globalPose, work, rootMotionIndex, rootMotionX,
                        rootMotionSkeleton);
    else
        humanRecord = BuildHuman(desc, transforms, *avatarSkeleton, *globalPose, work, work);

    animation::AvatarConstant* constant = animation::CreateAvatarConstant(avatarSkeleton, avatarPose, defaultPose, humanRecord,
                                                                          rootMotionSkeleton, rootMotionIndex, rootMotionX, work);
    // Parallel to the skeleton's nodes, one name id each. The array comes from work so that it
    // belongs to the same tree SetAsset writes out.
    uint32_t* names = work.ConstructArray<uint32_t>(n);
    std::copy(nameIDs.begin(), nameIDs.end(), names);
    constant->m_SkeletonNameIDCount = n;
    constant->m_SkeletonNameIDArray.Set(names);
    // The constant must be complete by now, since SetAsset copies it and later changes would not
    // reach the avatar. The call also raises the asset version and notifies the avatar's users.
    avatar.SetAsset(constant, tos);
    return std::string();
}

// Hands back a new avatar even when the build fails; the error is logged and the avatar has no
// constant, so callers must ask IsValid. A null game object returns early, without a log entry or
// the AwakeFromLoad call.
Avatar* AvatarBuilder::BuildHumanAvatarInternal(Derud::GameObject* gameObject, const HumanDescription& desc)
{
    Avatar* avatar = CreateObjectFromCode<Avatar>(kDefaultAwakeFromLoad, kMemAnimation);
    if (gameObject == nullptr)
        return avatar;
    Options options;
    options.m_AvatarType = kHumanoid;
    // The pose comes from the description alone, and only transforms it lists by name are
    // collected, so every required bone must also appear in its skeleton list.
    options.m_ReadTransform = false;
    options.m_FilterBySkeleton = true;
    const std::string error = BuildAvatar(*avatar, *gameObject, false, desc, options);
    if (!error.empty())
        ErrorString(error.c_str());
    avatar->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return avatar;
}

// Uses a description that carries just the root-motion name. An empty name builds an avatar
// without root motion; a name found nowhere in the hierarchy is logged, and the returned avatar is
// then not valid.
Avatar* AvatarBuilder::BuildGenericAvatarInternal(Derud::GameObject& gameObject, const std::string& rootMotionTransformName)
{
    Avatar* avatar = CreateObjectFromCode<Avatar>(kDefaultAwakeFromLoad, kMemAnimation);
    HumanDescription desc;
    desc.m_RootMotionTransformName = rootMotionTransformName;
    Options options;
    options.m_AvatarType = kGeneric;
    const std::string error = BuildAvatar(*avatar, gameObject, false, desc, options);
    if (!error.empty())
        ErrorString(error.c_str());
    avatar->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return avatar;
}

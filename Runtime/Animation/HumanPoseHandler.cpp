/*
 * Converts between the live transforms under a root and a humanoid pose of body position, body
 * rotation and muscles. Both directions first pass IsValid, then work through the same scratch
 * skeleton poses, which are allocated once in the constructor and overwritten by each call.
 * Reading goes from transforms to avatar pose to human pose to muscles; writing runs the other way
 * and ends with one change notification. Destruction events from the watched transforms clear the
 * matching pointers, so the loops over bound transforms test for null.
 */
#include "Runtime/Animation/HumanPoseHandler.h"

#include <algorithm>

#include "Runtime/Animation/AnimatorHumanoid.h"
#include "Runtime/Animation/AnimatorUtility.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/BaseClasses/EventManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/dizozud/Float4Math.h"
#include "Runtime/dizozud/animation/AvatarConstant.h"
#include "Runtime/dizozud/animation/AvatarEvaluation.h"
#include "Runtime/dizozud/human/HumanMeasure.h"
#include "Runtime/dizozud/human/HumanRetarget.h"
#include "Runtime/dizozud/human/HumanIK.h"

using namespace dizozud;

HumanPoseHandler::HumanPoseHandler(Avatar* avatar, Transform* root) : m_Allocator(kMemAnimation), m_Root(root)
{
    m_AvatarInstanceID = avatar->GetInstanceID();
    // Id, version and blob pointer are recorded together because IsValid compares all three before
    // the blob is used again.
    m_AvatarVersion = avatar->GetAssetVersion();
    m_AvatarConstant = avatar->GetAsset();
    m_BindingConstant = m_Allocator.Construct<AvatarBindingConstant>();
    *m_BindingConstant = CreateAvatarBindingConstant(*root, *m_AvatarConstant);
    const skeleton::Skeleton& avatarSkeleton = *m_AvatarConstant->m_AvatarSkeleton;
    m_AvatarPose = skeleton::CreateSkeletonPose<math::trsX>(avatarSkeleton, m_Allocator);
    m_AvatarGlobalPose = skeleton::CreateSkeletonPose<math::trsX>(avatarSkeleton, m_Allocator);
    const skeleton::Skeleton& humanSkeleton = *m_AvatarConstant->m_Human->m_Skeleton;
    for (skeleton::SkeletonPose** pose :
         {&m_HumanLocalPose, &m_HumanGlobalPose, &m_HumanWorkPose1, &m_HumanWorkPose2, &m_HumanWorkPose3})
        *pose = skeleton::CreateSkeletonPose<math::trsX>(humanSkeleton, m_Allocator);
    // Comes after the binding constant is built, since the transforms to watch are read from it.
    WatchTransforms();
}

HumanPoseHandler::~HumanPoseHandler()
{
    for (skeleton::SkeletonPose* pose : {m_AvatarPose, m_AvatarGlobalPose, m_HumanLocalPose, m_HumanGlobalPose, m_HumanWorkPose1,
                                         m_HumanWorkPose2, m_HumanWorkPose3})
        skeleton::DestroySkeletonPose(pose, m_Allocator);
    // The listeners carry a pointer to this handler, so they must be gone before it is; otherwise
    // a transform destroyed later would call into freed memory.
    UnwatchTransforms();
    m_BindingConstant->~AvatarBindingConstant();
    m_Allocator.Destroy(m_BindingConstant);
}

void HumanPoseHandler::WatchTransforms()
{
    auto watch = [this](Transform* t) {
        // The root can also appear among the bound transforms, and a bound entry can be null.
        // Registering each transform once keeps one AddEvent matched by one RemoveEvent.
        if (t != nullptr && std::find(m_WatchedTransforms.begin(), m_WatchedTransforms.end(), t) == m_WatchedTransforms.end())
        {
            t->AddEvent(&OnTransformEvent, this);
            m_WatchedTransforms.push_back(t);
        }
    };
    watch(m_Root);
    for (Transform* t : m_BindingConstant->skeletonTransforms)
        watch(t);
}

void HumanPoseHandler::UnwatchTransforms()
{
    for (Object* watched : m_WatchedTransforms)
        watched->RemoveEvent(&OnTransformEvent, this);
    m_WatchedTransforms.clear();
}

void HumanPoseHandler::OnTransformEvent(void* userData, void* sender, int eventType)
{
    if (eventType == kWillDestroyEvent)
        static_cast<HumanPoseHandler*>(userData)->ForgetTransform(static_cast<Object*>(sender));
}

// The object drops its listeners itself once they have heard of its end.
void HumanPoseHandler::ForgetTransform(const Object* transform)
{
    // Entries are nulled rather than erased, because index i of this list stands for node i of the
    // avatar skeleton and erasing would shift every later bone.
    for (Transform*& t : m_BindingConstant->skeletonTransforms)
        if (t == transform)
            t = nullptr;
    if (m_Root == transform)
        m_Root = nullptr;
    m_WatchedTransforms.erase(std::remove(m_WatchedTransforms.begin(), m_WatchedTransforms.end(), transform), m_WatchedTransforms.end());
}

bool HumanPoseHandler::IsValid() const
{
    // The avatar is looked up by id each time instead of through a kept pointer, so a destroyed
    // one is noticed without being dereferenced.
    Avatar* avatar = dynamic_cast<Avatar*>(Object::IDToPointer(m_AvatarInstanceID));
    return avatar != nullptr && avatar->GetAssetVersion() == m_AvatarVersion && avatar->GetAsset() == m_AvatarConstant &&
           m_AvatarConstant != nullptr && m_Root != nullptr;
}

bool HumanPoseHandler::GetHumanPose(Vector3f& bodyPosition, Quaternionf& bodyRotation, float* muscles)
{
    if (!IsValid())
        return false;
    const animation::AvatarConstant& c = *m_AvatarConstant;
    const skeleton::Skeleton& avatarSkeleton = *c.m_AvatarSkeleton;
    const human::Human& human = *c.m_Human;
    const std::vector<Transform*>& bound = m_BindingConstant->skeletonTransforms;
    // Only translation and rotation are taken from the transforms. A node without a transform
    // keeps what m_AvatarPose already holds, which may come from an earlier call, as SetHumanPose
    // fills the same buffer.
    for (uint32_t i = 0; i < avatarSkeleton.m_Count && i < bound.size(); ++i)
        if (bound[i] != nullptr)
        {
            const math::trsX x = LocalTransformX(*bound[i]);
            m_AvatarPose->m_X[i].t = x.t;
            m_AvatarPose->m_X[i].q = x.q;
        }
    // The avatar skeleton's index for node 0 of the human skeleton.
    const int32_t h = c.m_HumanSkeletonIndexArray[0];
    skeleton::SkeletonPoseComputeGlobal(avatarSkeleton, *m_AvatarPose, *m_AvatarGlobalPose, h, 0);
    skeleton::SkeletonPoseCopy(avatarSkeleton, *m_AvatarPose, *human.m_Skeleton, *m_HumanLocalPose);
    // Human node 0 gets its global value in place of the local one, so the chain above it counts
    // towards the body's placement. This has to follow the copy, which would overwrite it.
    m_HumanLocalPose->m_X[0] = m_AvatarGlobalPose->m_X[h];

    human::HumanPose pose;
    // No reference offsets are known here: the measured translations are the offsets themselves.
    const math::float4 zeroOffsets[human::kLastTDoF] = {};
    human::RetargetFrom(human, *m_HumanLocalPose, pose, *m_HumanGlobalPose, *m_HumanWorkPose1, *m_HumanWorkPose2,
                        *m_HumanWorkPose3, zeroOffsets);
    bodyPosition = Vector3f(pose.m_RootX.t.x, pose.m_RootX.t.y, pose.m_RootX.t.z);
    const math::float4 q = math::quatNormalize(pose.m_RootX.q);
    bodyRotation = Quaternionf(q.x, q.y, q.z, q.w);
    for (int i = 0; i < human::kLastDoF; ++i)
        muscles[i] = pose.m_DoFArray[i];
    // The muscles lie as body, left hand, right hand. For i = 3 the left value goes to kLastDoF +
    // 3 and the right one to kLastDoF + hand::kLastDoF + 3; SetHumanPose reads the same layout.
    for (int i = 0; i < hand::kLastDoF; ++i)
    {
        muscles[human::kLastDoF + i] = pose.m_LeftHandPose.m_DoFArray[i];
        muscles[human::kLastDoF + hand::kLastDoF + i] = pose.m_RightHandPose.m_DoFArray[i];
    }
    return true;
}

bool HumanPoseHandler::SetHumanPose(const Vector3f& bodyPosition, const Quaternionf& bodyRotation, const float* muscles)
{
    if (!IsValid())
        return false;
    const animation::AvatarConstant& c = *m_AvatarConstant;
    const skeleton::Skeleton& avatarSkeleton = *c.m_AvatarSkeleton;
    const human::Human& human = *c.m_Human;

    // The root's current world placement is the frame in which the pose is retargeted and written
    // back.
    const Vector3f p = m_Root->GetPosition();
    const Quaternionf r = m_Root->GetRotation();
    const Vector3f s = m_Root->GetWorldScaleLossy();
    math::trsX x;
    x.t = math::float4(p.x, p.y, p.z, 0.0f);
    x.q = math::float4(r.x, r.y, r.z, r.w);
    // A scale w of 1: with 0 every later local-from-global step divides by zero in w.
    x.s = math::float4(s.x, s.y, s.z, 1.0f);

    human::HumanPose pose;
    pose.m_RootX.t = math::float4(bodyPosition.x, bodyPosition.y, bodyPosition.z, 0.0f);
    pose.m_RootX.q = math::float4(bodyRotation.x, bodyRotation.y, bodyRotation.z, bodyRotation.w);
    for (int i = 0; i < human::kLastDoF; ++i)
        pose.m_DoFArray[i] = muscles[i];
    for (int i = 0; i < hand::kLastDoF; ++i)
    {
        pose.m_LeftHandPose.m_DoFArray[i] = muscles[human::kLastDoF + i];
        pose.m_RightHandPose.m_DoFArray[i] = muscles[human::kLastDoF + hand::kLastDoF + i];
    }
    human::HumanPose placed;
    human::RetargetTo(human, pose, nullptr, x, placed, *m_HumanLocalPose, *m_HumanGlobalPose);
    // From here m_HumanGlobalPose holds the local pose despite its name; the twist step works on
    // that copy and WriteSkeletonPose reads it.
    skeleton::SkeletonPoseCopy(*m_HumanLocalPose, *m_HumanGlobalPose);
    human::TwistSolve(human, *m_HumanGlobalPose, *m_HumanWorkPose1);

    animation::WriteSkeletonPose(c, x, *m_HumanGlobalPose, *m_AvatarPose);

    const std::vector<Transform*>& bound = m_BindingConstant->skeletonTransforms;
    // Starts at 1, so node 0 is not written. Scale is not written for any node.
    for (uint32_t i = 1; i < avatarSkeleton.m_Count && i < bound.size(); ++i)
    {
        Transform* t = bound[i];
        if (t == nullptr)
            continue;
        const math::trsX& v = m_AvatarPose->m_X[i];
        t->SetLocalPositionOnCompareWithoutNotification(Vector3f(v.t.x, v.t.y, v.t.z));
        t->SetLocalRotationOnCompareWithoutNotification(NormalizeSafe(Quaternionf(v.q.x, v.q.y, v.q.z, v.q.w)));
    }
    // The setters in the loop send no notification, so this single call after the last of them is
    // what tells listeners about the moved bones.
    m_Root->SendTransformChangedToModifiedTransforms();
    return true;
}

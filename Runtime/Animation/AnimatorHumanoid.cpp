// The animator's humanoid path: the clips' muscle curves, blended among the animator's float
// values, become a human pose that the kernel retargets onto the avatar's skeleton, corrects by
// IK (the scripts' goals and look-at set in "OnAnimatorIK") and writes into the bone transforms.
#include "Runtime/Animation/AnimatorHumanoid.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorUtility.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/AvatarBuilder.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Graphics/Mesh/SkinnedMesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Interfaces/RootMotionData.h"
#include "Runtime/Jobs/BlockRange.h"
#include "Runtime/dizozud/CRC32Table.h"
#include "Runtime/dizozud/Float4Math.h"
#include "Runtime/dizozud/TrsXMath.h"
#include "Runtime/dizozud/animation/ClipMuscleEvaluation.h"
#include "Runtime/dizozud/animation/HumanPoseFromClip.h"
#include "Runtime/dizozud/animation/MotionOutput.h"
#include "Runtime/dizozud/animation/MuscleClipTables.h"
#include "Runtime/dizozud/human/Human.h"
#include "Runtime/dizozud/human/HumanPoseOps.h"
#include "Runtime/dizozud/statemachine/ControllerConstant.h"

using namespace dizozud;
using math::float4;
using math::trsX;

namespace
{
void CollectPaths(Transform& transform, const PathHashState& state, std::map<uint32_t, Transform*>& out)
{
    out.emplace(state.Hash(), &transform);   // the first in hierarchy order keeps the path
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
    {
        Transform& child = transform.GetChild(i);
        CollectPaths(child, AppendPathToHash(state, child.GetGameObject().GetName()), out);
    }
}

trsX Compose(const trsX& a, const trsX& b)
{
    trsX r = math::mul(a, b);
    r.q = math::quatNormalize(r.q);
    return r;
}

// A transform of the evaluated pose (normalised by the human scale) in the avatar's units.
trsX Unnormalised(trsX x, float scale)
{
    x.t = x.t * scale;
    return x;
}

float4 F4(const Vector3f& v)
{
    return float4(v.x, v.y, v.z, 0.0f);
}

float4 F4(const Quaternionf& q)
{
    return float4(q.x, q.y, q.z, q.w);
}

Vector3f V3(const float4& v)
{
    return Vector3f(v.x, v.y, v.z);
}

Quaternionf Q4(const float4& q)
{
    return Quaternionf(q.x, q.y, q.z, q.w);
}

// Axis times radians of a turn, the short way round.
float4 RotationVector(float4 q)
{
    if (q.w < 0.0f)
        q = float4(-q.x, -q.y, -q.z, -q.w);
    const float sine = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    if (!(sine > 0.0f))
        return float4(0.0f, 0.0f, 0.0f, 0.0f);
    const float angle = 2.0f * std::atan2(sine, q.w);
    return float4(q.x * angle / sine, q.y * angle / sine, q.z * angle / sine, 0.0f);
}

// The identity-to-q blend by w, normalised (q on the short side of the identity).
float4 ScaleRotation(float4 q, float w)
{
    if (q.w < 0.0f)
        q = float4(-q.x, -q.y, -q.z, -q.w);
    return math::quatNormalize(float4(q.x * w, q.y * w, q.z * w, 1.0f - w + q.w * w));
}

// The kernel's feet pivot over this evaluation's pose and delta (normalised by the human scale):
// the pivot's share between the feet follows how fast each foot moved since the clips' previous
// times (the one that moved less holds it), and the delta is corrected by how far the pivot slid
// sideways or forward under the feet. The motion output holds the clips' feet at their previous
// times and their horizontal motion weight, blended and layered as the clips' other motion.
void EvaluateFeetPivot(AnimatorHumanoid& h, const animation::ControllerBindingConstant* controllerBinding, float deltaTime, trsX& delta)
{
    animation::MotionOutput& motion = *h.output->m_MotionOutput;
    motion.m_DeltaTime = deltaTime;
    animation::MotionOutputSetDeltaTransform(motion, delta);
    const float4 before = animation::MotionOutputGetDeltaPosition(motion);
    animation::ControllerBindingConstant avatarOnly;
    avatarOnly.m_Avatar = h.constant;
    const bool bound = controllerBinding != nullptr && controllerBinding->m_Avatar == h.constant;
    animation::EvaluateAvatarDX(bound ? *controllerBinding : avatarOnly, *h.input, *h.memory, *h.workspace, *h.output);
    delta.t = delta.t + (animation::MotionOutputGetDeltaPosition(motion) - before);
}

// From node `first` on (node 0 is the avatar's own place, root motion's), `skip` left alone.
void WriteHumanTransforms(const AvatarBindingConstant& binding, const trsX* pose, uint32_t first, const Transform* skip)
{
    for (uint32_t i = first; i < binding.skeletonNodeCount; ++i)
    {
        Transform* t = binding.skeletonTransforms[i];
        if (t == nullptr || t == skip)
            continue;
        const trsX& v = pose[i];
        t->SetLocalPositionOnCompareWithoutNotification(V3(v.t));
        t->SetLocalRotationOnCompareWithoutNotification(NormalizeSafe(Q4(v.q)));
    }
}

// A humanoid's avatar data set; null when the kernel could not make the parts it evaluates with.
// With `fullOutput` (a transform hierarchy, or sampling) the retargeted pose is kept as
// transforms, else as the matrices an optimised humanoid's skeleton pose takes it from.
AnimatorHumanoid* NewHumanoidDataSet(const animation::AvatarConstant& constant, bool fullOutput, bool rootMotion)
{
    AnimatorHumanoid* h = new AnimatorHumanoid();
    h->constant = &constant;
    h->input = animation::CreateAvatarInput(constant, h->allocator);
    h->memory = animation::CreateAvatarMemory(constant, h->allocator);
    h->workspace = animation::CreateAvatarWorkspace(constant, h->allocator);
    h->output = animation::CreateAvatarOutput(constant, fullOutput, rootMotion, h->allocator);
    h->evaluated = animation::CreateAnimationNodeState(nullptr, rootMotion, true, false, h->allocator);
    if (h->input == nullptr || h->memory == nullptr || h->workspace == nullptr || h->output == nullptr ||
        h->output->m_HumanPoseOutput == nullptr || h->evaluated == nullptr || h->evaluated->m_HumanPose == nullptr ||
        h->evaluated->m_HumanPoseBase == nullptr || h->evaluated->m_MotionOutput == nullptr ||
        (fullOutput ? h->output->m_SkeletonPoseOutput == nullptr : h->output->m_SkeletonPoseOutputAffine == nullptr))
    {
        delete h;
        return nullptr;
    }
    return h;
}

// The evaluated node state into the avatar output, whole.
void HandOverEvaluation(AnimatorHumanoid& h, bool rootMotion)
{
    animation::AvatarOutput& o = *h.output;
    animation::AnimationNodeState output{o.m_DynamicValues, o.m_DynamicValuesMask, o.m_MotionOutput, o.m_HumanPoseOutput,
                                         o.m_HumanPoseBaseOutput};
    animation::CopyAnimationNodeState(*h.evaluated, output, rootMotion, true, human::FullBodyMask());
}

struct HumanoidJobs
{
    static void Retarget(void* userData, unsigned index) { static_cast<Animator**>(userData)[index]->RetargetHumanoidStep(); }
    static void IK(void* userData, unsigned index) { static_cast<Animator**>(userData)[index]->HumanoidIKStep(); }
};

constexpr int kHumanoidsPerJob = 2;
}

int HumanMaskBitOfChannel(int channel)
{
    using namespace dizozud::animation;
    if (channel < 0 || channel >= s_ClipMuscleCurveCount)
        return -1;
    if (channel < kGoalCurveStart)
        return human::kMaskRootIndex;
    if (channel < kMuscleCurveStart)
        return human::kMaskGoalStartIndex + (channel - kGoalCurveStart) / 7;
    if (channel < kLeftFingerCurveStart)
        return 1 + (channel - kMuscleCurveStart);
    if (channel < kRightFingerCurveStart)
        return human::kMaskGoalStartIndex + human::kLastGoal;
    if (channel < kTDoFCurveStart)
        return human::kMaskGoalStartIndex + human::kLastGoal + 1;
    return human::kMaskGoalStartIndex + human::kLastGoal + 2 + (channel - kTDoFCurveStart) / 3;
}

std::vector<bool> HumanDrivenNodes(const animation::AvatarConstant& constant)
{
    if (constant.m_AvatarSkeleton.IsNull())
        return {};
    const skeleton::Skeleton& avatarSkeleton = *constant.m_AvatarSkeleton;
    std::vector<bool> driven(avatarSkeleton.m_Count, false);
    for (uint32_t i = 0; i < constant.m_HumanSkeletonIndexCount; ++i)
    {
        const int32_t node = constant.m_HumanSkeletonIndexArray[i];
        if (node >= 0 && (uint32_t)node < avatarSkeleton.m_Count)
            driven[node] = true;
    }
    if (constant.m_HumanSkeletonIndexCount > 0)
        for (int32_t n = constant.m_HumanSkeletonIndexArray[0]; n >= 0 && (uint32_t)n < avatarSkeleton.m_Count;)
        {
            driven[n] = true;
            const int32_t parent = avatarSkeleton.m_Node[n].m_ParentId;
            n = parent < n ? parent : -1;
        }
    return driven;
}

AvatarBindingConstant CreateAvatarBindingConstant(Transform& avatarRoot, const animation::AvatarConstant& constant)
{
    AvatarBindingConstant binding;
    if (constant.m_AvatarSkeleton.IsNull())
        return binding;
    const skeleton::Skeleton& avatarSkeleton = *constant.m_AvatarSkeleton;
    binding.skeletonNodeCount = avatarSkeleton.m_Count;
    binding.skeletonTransforms.assign(avatarSkeleton.m_Count, nullptr);
    const std::vector<bool> driven = HumanDrivenNodes(constant);
    std::map<uint32_t, Transform*> paths;
    CollectPaths(avatarRoot, PathHashState(), paths);
    for (uint32_t i = 0; i < avatarSkeleton.m_Count; ++i)
    {
        if (!driven[i])
            continue;
        auto found = paths.find(avatarSkeleton.m_ID[i]);
        if (found == paths.end())
            continue;
        binding.skeletonTransforms[i] = found->second;
        binding.transformChangedMask = 3;
    }
    binding.defaultPose.assign(avatarSkeleton.m_Count, trsX());
    for (uint32_t i = 0; i < avatarSkeleton.m_Count; ++i)
        if (const Transform* t = binding.skeletonTransforms[i])
        {
            binding.defaultPose[i].t = F4(t->GetLocalPosition());
            binding.defaultPose[i].q = F4(t->GetLocalRotation());
        }
    return binding;
}

// An exposed transform sits directly below the avatar root: its name's hash names its node among
// the skeleton's name ids; a skinned renderer on it follows its mesh's root bone instead.
AvatarBindingConstant CreateAvatarBindingConstantOpt(Transform& avatarRoot, const animation::AvatarConstant& constant)
{
    AvatarBindingConstant binding;
    if (constant.m_AvatarSkeleton.IsNull())
        return binding;
    const skeleton::Skeleton& avatarSkeleton = *constant.m_AvatarSkeleton;
    for (int c = 0; c < avatarRoot.GetChildrenCount(); ++c)
    {
        Transform& child = avatarRoot.GetChild(c);
        ExposedTransform exposed;
        exposed.transform = &child;
        const uint32_t id = CRC32(child.GetGameObject().GetName());
        for (uint32_t n = 0; !constant.m_SkeletonNameIDArray.IsNull() && n < constant.m_SkeletonNameIDCount; ++n)
            if (constant.m_SkeletonNameIDArray[n] == id)
            {
                exposed.skeletonIndex = n < avatarSkeleton.m_Count ? (int32_t)n : -1;
                break;
            }
        exposed.poseIndex = exposed.skeletonIndex;
        if (SkinnedMeshRenderer* skin = child.GetGameObject().QueryComponent<SkinnedMeshRenderer>())
            if (Mesh* mesh = skin->GetMesh())
            {
                const int32_t rootBone = skeleton::SkeletonFindNode(avatarSkeleton, mesh->GetRootBoneNameHash());
                if (mesh->GetRootBoneNameHash() != 0 && rootBone >= 0)
                    exposed.poseIndex = rootBone;
            }
        if (exposed.poseIndex >= 0 && (uint32_t)exposed.poseIndex < avatarSkeleton.m_Count)
            binding.exposedTransforms.push_back(exposed);
    }
    binding.transformChangedMask = binding.exposedTransforms.empty() ? 0 : 3;
    return binding;
}

AnimatorHumanoid::~AnimatorHumanoid()
{
    animation::DestroyAnimationNodeState(evaluated, allocator);
    animation::DestroyAvatarOutput(output, allocator);
    animation::DestroyAvatarWorkspace(workspace, allocator);
    animation::DestroyAvatarMemory(memory, allocator);
    animation::DestroyAvatarInput(input, allocator);
}

void Animator::CreateHumanoid(Transform& root)
{
    ClearHumanoid();
    Avatar* avatar = GetAvatar();
    if (avatar == nullptr || !avatar->IsHuman())
        return;
    const animation::AvatarConstant& constant = *avatar->GetAsset();
    if (constant.m_AvatarSkeleton.IsNull() || constant.m_AvatarSkeleton->m_Count == 0 || constant.m_HumanSkeletonIndexCount == 0)
        return;
    AnimatorHumanoid* h = NewHumanoidDataSet(constant, m_HasTransformHierarchy, m_ApplyRootMotion);
    if (h == nullptr)
        return;
    Transform* avatarRoot = GetAvatarRoot();
    // Without the hierarchy the bones are nodes of the animator's own skeleton pose, and only the
    // exposed transforms stand for some of them.
    h->binding = m_HasTransformHierarchy ? CreateAvatarBindingConstant(avatarRoot != nullptr ? *avatarRoot : root, constant)
                                         : CreateAvatarBindingConstantOpt(avatarRoot != nullptr ? *avatarRoot : root, constant);
    h->drivenNodes = HumanDrivenNodes(constant);
    h->channels.Bind(m_Bindings);
    m_Humanoid = h;
    SeedAvatarRoot();
    WatchAvatarTransforms();
}

void Animator::ClearHumanoid()
{
    delete m_Humanoid;
    m_Humanoid = nullptr;
    WatchAvatarTransforms();
}

// Main thread, before the evaluation jobs: layer 0's state as the step left it.
void Animator::PrepareHumanoidStep()
{
    AnimatorHumanoid& h = *m_Humanoid;
    h.input->m_DeltaTime = m_EvaluationStep;
    h.input->m_LinearVelocityBlending = m_LinearVelocityBlending;
    h.input->m_IKOnFeet = m_ControllerPlayable != nullptr && m_ControllerPlayable->GetIKOnFeet();
    AnimatorStateInfo info{};
    h.stateValid = GetLayerCount() > 0 && GetAnimatorStateInfo(0, kCurrentState, info);
    h.stateTime = h.stateValid ? info.normalizedTime : 0.0f;
    h.stateLength = h.stateValid ? info.length : 0.0f;
    if (ShouldInterruptMatchTarget())
        h.matchInterruptRequested = true;
}

void HumanChannels::Bind(const AnimatorGenericBindings& bindings)
{
    std::fill_n(slots, animation::s_ClipMuscleCurveCount, -1);
    for (size_t f = 0; f < bindings.GetFloatCount(); ++f)
    {
        const AnimatorGenericBindings::FloatBinding& binding = bindings.GetFloat(f);
        if (binding.humanMaskBit < 0)
            continue;
        const int channel = animation::FindMuscleIndex(binding.attributeHash);
        if (channel >= 0)
            slots[channel] = (int32_t)(bindings.GetTransformCount() + f);
    }
    for (int c = 0; c < animation::s_ClipMuscleCurveCount; ++c)
        table.m_IndexArray[c] = slots[c] >= 0 ? c : -1;
    hasMotionCurves = false;
    for (int c = animation::kMotionCurveStart; c < animation::kRootCurveStart; ++c)
        hasMotionCurves |= slots[c] >= 0;
    for (int g = 0; g < kTransforms; ++g)
    {
        hasTransform[g] = false;
        for (int k = 0; k < 7; ++k)
            hasTransform[g] |= slots[7 * g + k] >= 0;
    }
}

trsX HumanChannels::ClipPose(const std::vector<float>& finished, human::HumanPose& pose)
{
    // A channel no clip animates reads 0, a rotation's w 1, as the kernel reads a muscle clip.
    for (int c = 0; c < animation::s_ClipMuscleCurveCount; ++c)
        values[c] = slots[c] >= 0 ? finished[4 * (size_t)slots[c]] : (c < animation::kMuscleCurveStart && c % 7 == 6 ? 1.0f : 0.0f);
    animation::GetHumanPose(table, values, pose);
    pose.m_RootX.q = math::quatNormalize(pose.m_RootX.q);
    for (human::HumanGoal& goal : pose.m_GoalArray)
        goal.m_X.q = math::quatNormalize(goal.m_X.q);
    trsX motion;
    if (hasMotionCurves)
    {
        motion.t = float4(values[0], values[1], values[2], 0.0f);
        motion.q = math::quatNormalize(float4(values[3], values[4], values[5], values[6]));
    }
    return motion;
}

// The values hold the body relative to the motion and the goals with it, as the kernel's pose of
// a muscle clip does. A body no clip animates stands at the clip's origin, so relative to the
// motion at its inverse; a goal no clip animates on the body.
trsX HumanChannels::PoseInMotion(const std::vector<float>& finished, human::HumanPose& pose)
{
    const trsX motion = ClipPose(finished, pose);
    constexpr int kBody = 1, kFirstGoal = 2;
    if (!hasTransform[kBody])
        pose.m_RootX = math::invMul(motion, pose.m_RootX);
    for (int g = 0; g < 4; ++g)
        if (!hasTransform[kFirstGoal + g])
            pose.m_GoalArray[g].m_X = pose.m_RootX;
    return motion;
}

// The pose as the clips' curves hold it: the body where the clip puts it, each goal on its body.
void HumanChannels::PoseOfClip(const std::vector<float>& finished, human::HumanPose& pose)
{
    const trsX motion = PoseInMotion(finished, pose);
    const trsX body = pose.m_RootX;
    pose.m_RootX = math::mul(motion, body);
    for (human::HumanGoal& goal : pose.m_GoalArray)
        goal.m_X = math::invMul(body, goal.m_X);
}

// The pose a set of finished values gives, relative to its motion transform (as the kernel
// evaluates a muscle clip), and that motion transform.
trsX Animator::HumanPoseOfValues(const std::vector<float>& values, human::HumanPose& pose)
{
    return m_Humanoid->channels.PoseInMotion(values, pose);
}

// A world transform of the avatar target (0 root, 1 body, 2 to 5 the feet and hands) after this
// evaluation's delta: where the clips put it at the target time, or, finishing at once, where it
// stands now.
static trsX HumanoidTargetX(const AnimatorHumanoid& h, int target, const trsX& moved, bool current)
{
    const human::HumanPose& pose = *h.output->m_HumanPoseOutput;
    const float scale = h.constant->m_Human->m_Scale;
    trsX local;
    if (!current)
        local = h.predictedMatchTargetX;
    else if (target == 1)
        local = pose.m_RootX;
    else if (target >= 2 && target <= 5)
        local = pose.m_GoalArray[target - 2].m_X;
    trsX x = Compose(moved, Unnormalised(local, scale));
    if (target >= 2 && target <= 5)
        x.q = math::quatNormalize(math::quatMul(x.q, human::HumanGetGoalOrientationOffset(target - 2)));
    return x;
}

// In the evaluation job: the blended channels give the pose and the motion since the last
// evaluation the root motion. The body stands where the base layer and the layers reaching the
// body put it unless every layer may move the mass centre; the muscles are those of every layer.
void Animator::EvaluateHumanoidStep()
{
    AnimatorHumanoid& h = *m_Humanoid;
    animation::AnimationNodeState& evaluated = *h.evaluated;
    const trsX motion = HumanPoseOfValues(m_Values, *evaluated.m_HumanPose);
    h.bodyFromBase = m_Scratch.baseCaptured;
    if (h.bodyFromBase)
    {
        m_Bindings.Finish(h.baseBlend, h.baseValues);
        HumanPoseOfValues(h.baseValues, *evaluated.m_HumanPoseBase);
    }
    else
        human::HumanPoseCopy(*evaluated.m_HumanPoseBase, *evaluated.m_HumanPose, false);
    AnimatorGenericBindings::PerEvaluationStep(m_Blend.motion, m_EvaluationStep);
    *evaluated.m_MotionOutput = m_Blend.motion;
    HandOverEvaluation(h, m_ApplyRootMotion);
    h.retargeted = false;
    h.predictedMatchTargetX = m_Blend.motion.m_TargetX;
    h.predictedMatchTargetX.q = math::quatNormalize(h.predictedMatchTargetX.q);
    h.predictedMatchTargetX.s = float4(1.0f, 1.0f, 1.0f, 1.0f);

    trsX delta;
    if (h.hasPreviousMotion && m_Bindings.HumanMotionFromKernel())
    {
        // Each clip's delta of its step as the kernel's muscle evaluation made it (across its loops,
        // reduced as its root settings ask), blended and layered as motion outputs are.
        delta = animation::MotionOutputGetDeltaTransform(m_Blend.motion);
    }
    EvaluateFeetPivot(h, m_ControllerBinding, m_EvaluationStep, delta);
    h.previousMotionX = motion;
    h.hasPreviousMotion = true;
    delta.t = delta.t * h.constant->m_Human->m_Scale;
    TargetMatchHumanoid(delta);

    // The avatar moves by the motion output's delta, as the kernel's avatar evaluation reads it.
    animation::MotionOutput& motionOut = *h.output->m_MotionOutput;
    trsX normalised = delta;
    normalised.t = delta.t * (1.0f / h.constant->m_Human->m_Scale);
    if (normalised.q.w < 0.0f)
        normalised.q = float4(-normalised.q.x, -normalised.q.y, -normalised.q.z, -normalised.q.w);
    animation::MotionOutputSetDeltaTransform(motionOut, normalised);
    delta = animation::MotionOutputGetDeltaTransform(motionOut);
    delta.t = delta.t * h.constant->m_Human->m_Scale;
    const trsX A = h.memory->m_AvatarX;
    const float4 q = math::quatNormalize(A.q);
    m_DeltaPosition = V3(math::quatMulVec(q, delta.t * A.s));
    m_DeltaRotation = Q4(delta.q);
    if (m_EvaluationStep > 0.0f)
    {
        m_Velocity = m_DeltaPosition * (1.0f / m_EvaluationStep);
        m_AngularVelocity = V3(math::quatMulVec(q, RotationVector(delta.q))) * (1.0f / m_EvaluationStep);
    }
    animation::EvaluateAvatarX(*h.constant, *h.input, *h.output, *h.memory, *h.workspace);
    const trsX& moved = h.memory->m_AvatarX;
    const float scale = h.constant->m_Human->m_Scale;
    // The target the clips predict (a goal's turned by its orientation offset, as reported).
    const trsX target = HumanoidTargetX(h, h.input->m_TargetIndex, moved, false);
    h.targetPosition = V3(target.t);
    h.targetRotation = Q4(target.q);
    h.pivotPosition = V3(moved.t + math::quatMulVec(moved.q, h.memory->m_Pivot * scale * moved.s));
    PendHumanoidWrite(h);
}

// The match moves the avatar's delta toward the match: the error left at the target time by the
// share of the remaining window this step covers, so that each step takes an even part and the
// target lands on the match at the target time; all of it once the window ends (or on an
// interrupt that asks for completion, against where the target stands now).
void Animator::TargetMatchHumanoid(trsX& delta)
{
    AnimatorHumanoid& h = *m_Humanoid;
    if (h.matchStartTime < 0.0f || !h.stateValid)
    {
        h.matchInterruptRequested = false;
        return;
    }
    const float t = h.stateTime;
    if (t < h.matchStartTime && !h.matchInterruptRequested)
        return;
    const float remaining = std::max(h.input->m_TargetTime - t, 0.0f);
    float ratio = remaining > 0.0f && h.stateLength > 0.0f ? (m_EvaluationStep / h.stateLength) / remaining : 1.0f;
    ratio = std::min(std::max(ratio, 0.0f), 1.0f);
    const bool interrupted = h.matchInterruptRequested;
    if (interrupted)
        ratio = 1.0f;
    h.matchInterruptRequested = false;
    const trsX& A = h.memory->m_AvatarX;
    const trsX target = HumanoidTargetX(h, h.input->m_TargetIndex, Compose(A, delta), interrupted);
    const float4 error = F4(h.matchPosition) - target.t;
    const float4 weighted(error.x * h.matchMask.positionXYZWeight.x * ratio, error.y * h.matchMask.positionXYZWeight.y * ratio,
                          error.z * h.matchMask.positionXYZWeight.z * ratio, 0.0f);
    const float4 local = math::quatMulVec(math::quatConj(A.q), weighted) * math::reciprocalScale(A.s);
    delta.t = delta.t + float4(local.x, local.y, local.z, 0.0f);
    const float4 turn = math::quatNormalize(math::quatMul(F4(h.matchRotation), math::quatConj(target.q)));
    const float4 part = ScaleRotation(turn, ratio * h.matchMask.rotationWeight);
    // The world turn, brought into the avatar's frame, before this step's own turn.
    delta.q = math::quatNormalize(math::quatMul(math::quatMul(math::quatMul(math::quatConj(A.q), part), A.q), delta.q));
    if (ratio >= 1.0f)
    {
        h.matchStartTime = -1.0f;
        h.matchStateID = -1;
    }
}

// In a job: the pose placed on this avatar's skeleton, before the scripts' IK callbacks.
void Animator::RetargetHumanoidStep()
{
    AnimatorHumanoid& h = *m_Humanoid;
    if (!h.workspace->m_WritePending)
        return;
    animation::EvaluateAvatarRetarget(*h.constant, *h.input, *h.output, *h.memory, *h.workspace, !h.bodyFromBase);
    h.retargeted = true;
}

// In a job: an IK solve of the goals set so far (the first of a pass computes the hints) and the
// final skeleton pose, which the write step then writes.
void Animator::HumanoidIKStep()
{
    AnimatorHumanoid& h = *m_Humanoid;
    animation::AvatarWorkspace& w = *h.workspace;
    if (!w.m_IKPassEnabled)
        return;
    w.m_IKPassEnabled = false;
    animation::EvaluateAvatarIK(*h.constant, *h.input, *h.output, *h.memory, w, w.m_ComputeHints);
    animation::EvaluateAvatarEnd(*h.constant, *h.input, *h.output, *h.memory, w);
}

// Each evaluation's pose is solved and written before the IK callbacks, its hints computed then.
void Animator::PendHumanoidWrite(AnimatorHumanoid& h)
{
    h.workspace->m_WritePending = true;
    h.workspace->m_IKPassEnabled = true;
    h.workspace->m_ComputeHints = true;
}

// Stores the bones' local poses without notification (node 0, the avatar's own place, is root
// motion's); the main thread notifies after the pass.
void Animator::WriteHumanoidTransforms()
{
    if (const skeleton::SkeletonPoseT<trsX>* pose = m_Humanoid->output->m_SkeletonPoseOutput)
        WriteHumanTransforms(m_Humanoid->binding, pose->m_X.Get(), 1, nullptr);
    m_Wrote = true;
}

// The bones back in their pose of when they were bound, as pending changes the caller notifies.
void Animator::WriteHumanoidDefaultPose(const Transform* skip)
{
    const AvatarBindingConstant& binding = m_Humanoid->binding;
    if (binding.defaultPose.size() == binding.skeletonNodeCount)
        WriteHumanTransforms(binding, binding.defaultPose.data(), 0, skip);
}

// A data set of its own, so the animator's evaluation is left as it was; the avatar stands at its
// origin, as the bones' local poses do not depend on where it stands. The optimised form has no
// bone transforms: its skeleton pose takes the retargeted pose, and its exposed transforms follow
// (the animator's own humanoid data says which nodes the human pose drives).
bool Animator::SampleHumanoidPose(Transform& root, const AnimatorGenericBindings* bindings, const std::vector<float>* values)
{
    Avatar* avatar = GetAvatar();
    if (avatar == nullptr || !avatar->IsHuman())
        return false;
    if (!m_HasTransformHierarchy && (m_GlobalPose == nullptr || m_Humanoid == nullptr))
        return false;
    const animation::AvatarConstant& constant = *avatar->GetAsset();
    if (constant.m_AvatarSkeleton.IsNull() || constant.m_AvatarSkeleton->m_Count == 0 || constant.m_HumanSkeletonIndexCount == 0)
        return false;
    std::unique_ptr<AnimatorHumanoid> h(NewHumanoidDataSet(constant, true, false));
    if (h == nullptr)
        return false;
    Transform* avatarRoot = GetAvatarRoot();
    if (m_HasTransformHierarchy)
        h->binding = CreateAvatarBindingConstant(avatarRoot != nullptr ? *avatarRoot : root, constant);
    human::HumanPose& pose = *h->output->m_HumanPoseOutput;
    if (bindings != nullptr && values != nullptr)
    {
        h->channels.Bind(*bindings);
        h->channels.PoseOfClip(*values, pose);
    }
    else
        human::HumanPoseClear(pose);
    animation::EvaluateAvatarRetarget(constant, *h->input, *h->output, *h->memory, *h->workspace, true);
    animation::EvaluateAvatarEnd(constant, *h->input, *h->output, *h->memory, *h->workspace);
    if (m_HasTransformHierarchy)
    {
        WriteHumanTransforms(h->binding, h->output->m_SkeletonPoseOutput->m_X.Get(), 1, nullptr);
        return true;
    }
    CompleteFenceInternal(m_SkeletonPoseFence);
    UpdateSkeletonPose(bindings, values);
    WriteExposedTransforms(*h->output->m_SkeletonPoseOutput);
    return true;
}

// Any controller playable of the played graph may ask: the own one, or those a script's graph holds.
bool Animator::LayerAsksForIKPass(int layer)
{
    EnsureControllerPlayables();
    for (size_t i = 0; IsInitialized() && i < m_ControllerPlayables.size(); ++i)
        if (m_ControllerPlayables[i]->LayerHasIKPass(layer))
            return true;
    return false;
}

int Animator::GetIKPassLayerCount()
{
    EnsureControllerPlayables();
    int count = 0;
    for (const AnimatorControllerPlayable* playable : m_ControllerPlayables)
        count = std::max(count, playable->GetLayerCount());
    return count;
}

// The humanoids of a write batch: retargeted, solved and written on jobs, so the IK callbacks see
// this frame's pose; then for each layer that asks for an IK pass the scripts' "OnAnimatorIK"
// (and the states' "OnStateIK") on the main thread, and a solve of the goals they set (no hints
// now) and its write on jobs, before the next layer's callbacks. What they wrote is notified with
// the batch's other writes.
void Animator::HumanoidIKPass(const std::vector<Animator*>& batch)
{
    std::vector<Animator*> humans;
    for (Animator* animator : batch)
        if (animator->m_Humanoid != nullptr && animator->m_Humanoid->workspace->m_WritePending)
            humans.push_back(animator);
    if (humans.empty())
        return;
    RunJobForEachInBlocks(&HumanoidJobs::Retarget, humans.data(), (int)humans.size(), kHumanoidsPerJob);
    RunJobForEachInBlocks(&HumanoidJobs::IK, humans.data(), (int)humans.size(), kHumanoidsPerJob);
    // The callbacks keep the batch's order.
    std::vector<Animator*> written(humans);
    WriteInNestingOrder(written);
    int layerCount = 0;
    for (Animator* animator : humans)
        layerCount = std::max(layerCount, animator->GetIKPassLayerCount());
    for (int layer = 0; layer < layerCount; ++layer)
    {
        std::vector<Animator*> solving;
        for (Animator* animator : humans)
        {
            // Goals, look-at and bone turns are set only from these callbacks: with nobody to call,
            // another solve would give the pose already written.
            if (!animator->IsInitialized() || animator->m_Humanoid == nullptr || !animator->LayerAsksForIKPass(layer) ||
                !animator->HasIKListeners())
                continue;
            animator->ApplyOnAnimatorIK(layer);
            // A callback may have torn the animator down meanwhile.
            if (!animator->IsInitialized() || animator->m_Humanoid == nullptr)
                continue;
            animation::AvatarWorkspace& w = *animator->m_Humanoid->workspace;
            w.m_ComputeHints = false;
            w.m_IKPassEnabled = true;
            w.m_WritePending = true;
            solving.push_back(animator);
        }
        if (solving.empty())
            continue;
        RunJobForEachInBlocks(&HumanoidJobs::IK, solving.data(), (int)solving.size(), kHumanoidsPerJob);
        WriteInNestingOrder(solving);
    }
    // The avatar's first evaluation lasts until a step with time has been written.
    for (Animator* animator : humans)
        if (animator->m_Humanoid != nullptr && animator->m_EvaluationStep != 0.0f)
            animator->m_Humanoid->memory->m_FirstEval = false;
}

bool Animator::HasIKListeners()
{
    if (GetGameObject().WillHandleMessage(kAnimatorIK))
        return true;
    EnsureControllerPlayables();
    for (AnimatorControllerPlayable* playable : m_ControllerPlayables)
        if (!playable->GetStateMachineBehaviourInstances().empty())
            return true;
    return false;
}

void Animator::ApplyOnAnimatorIK(int layer)
{
    struct Pass
    {
        bool& flag;
        explicit Pass(bool& f) : flag(f) { flag = true; }
        ~Pass() { flag = false; }
    } pass(m_InIKPass);
    ImmediateDestructionOff destructionOff;
    Derud::GameObject& gameObject = GetGameObject();
    if (gameObject.WillHandleMessage(kAnimatorIK))
    {
        MessageData data;
        data.SetInt(layer);
        gameObject.SendMessageAny(kAnimatorIK, data);
    }
    for (size_t i = 0; IsInitialized() && i < m_ControllerPlayables.size(); ++i)
        m_ControllerPlayables[i]->FireStateMachineBehaviours(*this, dizozud::statemachine::kStateIK);
}

// Built-in root motion of a humanoid: the avatar's place after the evaluation, through a physics
// body when one takes it.
void Animator::ApplyHumanoidRootMotion()
{
    AnimatorHumanoid& h = *m_Humanoid;
    const trsX& x = h.memory->m_AvatarX;
    const Vector3f position = V3(x.t);
    const Quaternionf rotation = NormalizeSafe(Q4(x.q));
    Derud::GameObject& gameObject = GetGameObject();
    if (gameObject.WillHandleMessage(kAnimatorMoveBuiltin))
    {
        RootMotionData motion;
        motion.deltaPosition = m_DeltaPosition;
        motion.targetRotation = rotation;
        motion.gravityWeight = GetGravityWeight();
        MessageData data;
        data.SetPointer(&motion, kMessageParameterAnimatorMove);
        gameObject.SendMessageAny(kAnimatorMoveBuiltin, data);
        if (motion.applied)
            return;
    }
    if (IsRootStillForSetters())
        return;
    m_Root->SetPositionAndRotationSafe(position, rotation);
}

void Animator::NotifyHumanoidTransforms()
{
    if (m_Humanoid != nullptr && m_Root != nullptr)
        m_Root->SendTransformChangedToModifiedTransforms();
}

// --- script access

bool Animator::IsHumanoidReady() const
{
    return m_Humanoid != nullptr && IsInitialized();
}

bool Animator::CanSetIK(int goal) const
{
    return IsHumanoidReady() && m_InIKPass && goal >= 0 && goal < human::kLastGoal;
}


// The body's place in the world: the retargeted pose's when the IK pass has run, else the
// evaluated pose's over the avatar.
Vector3f Animator::GetBodyPosition() const
{
    return IsHumanoidReady() ? V3(BodyWorldX().t) : Vector3f(0.0f, 0.0f, 0.0f);
}

Quaternionf Animator::GetBodyRotation() const
{
    return IsHumanoidReady() ? Q4(math::quatNormalize(BodyWorldX().q)) : Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
}

trsX Animator::BodyWorldX() const
{
    const AnimatorHumanoid& h = *m_Humanoid;
    const human::HumanPose& pose = *h.output->m_HumanPoseOutput;
    if (h.retargeted)
        return pose.m_RootX;
    return Compose(h.memory->m_AvatarX, Unnormalised(pose.m_RootX, h.constant->m_Human->m_Scale));
}

void Animator::SetBodyPosition(const Vector3f& position)
{
    if (!IsHumanoidReady())
        return;
    trsX& root = m_Humanoid->output->m_HumanPoseOutput->m_RootX;
    if (m_Humanoid->retargeted)
        root.t = F4(position);
    else
        root.t = math::invMul(m_Humanoid->memory->m_AvatarX, trsX(F4(position), float4(0, 0, 0, 1), float4(1, 1, 1, 1))).t *
                 (1.0f / m_Humanoid->constant->m_Human->m_Scale);
}

void Animator::SetBodyRotation(const Quaternionf& rotation)
{
    if (!IsHumanoidReady())
        return;
    trsX& root = m_Humanoid->output->m_HumanPoseOutput->m_RootX;
    if (m_Humanoid->retargeted)
        root.q = math::quatNormalize(F4(rotation));
    else
        root.q = math::quatNormalize(math::quatMul(math::quatConj(math::quatNormalize(m_Humanoid->memory->m_AvatarX.q)), F4(rotation)));
}

Vector3f Animator::GetGoalPosition(int goal) const
{
    return CanSetIK(goal) ? V3(m_Humanoid->output->m_HumanPoseOutput->m_GoalArray[goal].m_X.t) : Vector3f(0.0f, 0.0f, 0.0f);
}

void Animator::SetGoalPosition(int goal, const Vector3f& position)
{
    if (CanSetIK(goal))
        m_Humanoid->output->m_HumanPoseOutput->m_GoalArray[goal].m_X.t = F4(position);
}

Quaternionf Animator::GetGoalRotation(int goal) const
{
    if (!CanSetIK(goal))
        return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    const float4 q = m_Humanoid->output->m_HumanPoseOutput->m_GoalArray[goal].m_X.q;
    return Q4(math::quatNormalize(math::quatMul(q, human::HumanGetGoalOrientationOffset(goal))));
}

void Animator::SetGoalRotation(int goal, const Quaternionf& rotation)
{
    if (!CanSetIK(goal))
        return;
    m_Humanoid->output->m_HumanPoseOutput->m_GoalArray[goal].m_X.q =
        math::quatNormalize(math::quatMul(F4(rotation), math::quatConj(human::HumanGetGoalOrientationOffset(goal))));
}

float Animator::GetGoalWeightPosition(int goal) const
{
    return CanSetIK(goal) ? m_Humanoid->output->m_HumanPoseOutput->m_GoalArray[goal].m_WeightT : 0.0f;
}

void Animator::SetGoalWeightPosition(int goal, float weight)
{
    if (CanSetIK(goal))
        m_Humanoid->output->m_HumanPoseOutput->m_GoalArray[goal].m_WeightT = weight;
}

float Animator::GetGoalWeightRotation(int goal) const
{
    return CanSetIK(goal) ? m_Humanoid->output->m_HumanPoseOutput->m_GoalArray[goal].m_WeightR : 0.0f;
}

void Animator::SetGoalWeightRotation(int goal, float weight)
{
    if (CanSetIK(goal))
        m_Humanoid->output->m_HumanPoseOutput->m_GoalArray[goal].m_WeightR = weight;
}

Vector3f Animator::GetHintPosition(int hint) const
{
    return CanSetIK(hint) ? V3(m_Humanoid->output->m_HumanPoseOutput->m_GoalArray[hint].m_HintT) : Vector3f(0.0f, 0.0f, 0.0f);
}

void Animator::SetHintPosition(int hint, const Vector3f& position)
{
    if (CanSetIK(hint))
        m_Humanoid->output->m_HumanPoseOutput->m_GoalArray[hint].m_HintT = F4(position);
}

float Animator::GetHintWeightPosition(int hint) const
{
    return CanSetIK(hint) ? m_Humanoid->output->m_HumanPoseOutput->m_GoalArray[hint].m_HintWeightT : 0.0f;
}

void Animator::SetHintWeightPosition(int hint, float weight)
{
    if (CanSetIK(hint))
        m_Humanoid->output->m_HumanPoseOutput->m_GoalArray[hint].m_HintWeightT = weight;
}

void Animator::SetLookAtPosition(const Vector3f& position)
{
    if (CanSetIK(0))
        m_Humanoid->output->m_HumanPoseOutput->m_LookAtPosition = F4(position);
}

// Components 0 to 3 of the look-at weights: clamp, body, head, eyes.
void Animator::SetLookAtWeightComponent(int component, float weight)
{
    if (!CanSetIK(0) || component < 0 || component > 3)
        return;
    float4& w = m_Humanoid->output->m_HumanPoseOutput->m_LookAtWeight;
    (component == 0 ? w.x : component == 1 ? w.y : component == 2 ? w.z : w.w) = weight;
}

void Animator::SetLookAtWeights(float weight, float body, float head, float eyes, float clamp)
{
    SetLookAtWeightComponent(1, weight * body);
    SetLookAtWeightComponent(2, weight * head);
    SetLookAtWeightComponent(3, weight * eyes);
    SetLookAtWeightComponent(0, clamp);
}

// The human bone's node in the avatar skeleton, -1 when the avatar does not map it.
int Animator::HumanBoneNode(int bone) const
{
    if (!IsHumanoidReady() || GetAvatar() == nullptr)
        return -1;
    const int humanNode = humantrait::GetBoneId(*GetAvatar(), bone);
    const animation::AvatarConstant& c = *m_Humanoid->constant;
    if (humanNode < 0 || (uint32_t)humanNode >= c.m_HumanSkeletonIndexCount)
        return -1;
    return c.m_HumanSkeletonIndexArray[humanNode];
}

Transform* Animator::GetBoneTransform(int bone)
{
    const int node = HumanBoneNode(bone);
    if (node < 0)
        return nullptr;
    const AvatarBindingConstant& binding = m_Humanoid->binding;
    if (m_HasTransformHierarchy)
        return (uint32_t)node < binding.skeletonNodeCount ? binding.skeletonTransforms[node] : nullptr;
    for (const ExposedTransform& exposed : binding.exposedTransforms)
        if (exposed.skeletonIndex == node)
            return exposed.transform;
    return nullptr;
}

bool Animator::IsBoneTransform(const Transform* transform) const
{
    if (transform == nullptr || !IsInitialized())
        return false;
    if (!m_HasTransformHierarchy)
    {
        for (const ExposedTransform& exposed : m_ExposedTransforms)
            if (exposed.transform == transform && exposed.skeletonIndex != -1)
                return true;
        return false;
    }
    if (m_Humanoid == nullptr)
        return false;
    const std::vector<Transform*>& bones = m_Humanoid->binding.skeletonTransforms;
    return std::find(bones.begin(), bones.end(), transform) != bones.end();
}

// The gravity the played clips want on the root, as their motion outputs blend and layer it: each
// clip's "GravityWeight" curve, else its loop blend of the height (a generic root's clip without
// one wants it whole unless its avatar has a root motion node). Without root motion there is
// none: 0. A generic root moves by the kernel alone: its own curves pose it.
float Animator::GetGravityWeight() const
{
    if (IsHumanoidReady())
        return m_Humanoid->output->m_MotionOutput != nullptr ? m_Humanoid->output->m_MotionOutput->m_GravityWeight : 0.0f;
    return IsInitialized() && AnimatesGenericRoot() ? m_Blend.motion.m_GravityWeight : 0.0f;
}

// The flag lives with the evaluation data of any animator, humanoid or not, and goes with it:
// false until the data is built, and again each time it is built anew.
bool Animator::GetLayersAffectMassCenter() const
{
    if (!IsInitialized())
        return false;
    return m_Humanoid != nullptr ? m_Humanoid->input->m_LayersAffectMassCenter : m_LayersAffectMassCenter;
}

void Animator::SetLayersAffectMassCenter(bool value)
{
    if (!IsInitialized())
        return;
    m_LayersAffectMassCenter = value;
    if (m_Humanoid != nullptr)
        m_Humanoid->input->m_LayersAffectMassCenter = value;
}

float Animator::GetLeftFeetBottomHeight() const
{
    const Avatar* avatar = GetAvatar();
    return avatar != nullptr ? avatar->GetLeftFeetBottomHeight() : 0.0f;
}

float Animator::GetRightFeetBottomHeight() const
{
    const Avatar* avatar = GetAvatar();
    return avatar != nullptr ? avatar->GetRightFeetBottomHeight() : 0.0f;
}

// The IK solves start from the body's local pose: a bone turned there stays turned in the pose
// written after the next solve of this pass.
void Animator::SetBoneLocalRotation(int bone, const Quaternionf& rotation)
{
    if (!IsHumanoidReady() || GetAvatar() == nullptr)
        return;
    const int humanNode = humantrait::GetBoneId(*GetAvatar(), bone);
    skeleton::SkeletonPose* local = m_Humanoid->workspace->m_BodySkeletonPoseLocal;
    if (humanNode < 0 || local == nullptr || (uint32_t)humanNode >= local->m_Count)
        return;
    local->m_X[humanNode].q = math::quatNormalize(F4(rotation));
}

Vector3f Animator::GetTargetPosition() const
{
    return IsHumanoidReady() ? m_Humanoid->targetPosition : Vector3f(0.0f, 0.0f, 0.0f);
}

Quaternionf Animator::GetTargetRotation() const
{
    return IsHumanoidReady() ? m_Humanoid->targetRotation : Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
}

Vector3f Animator::GetPivotPosition() const
{
    return IsHumanoidReady() ? m_Humanoid->pivotPosition : Vector3f(0.0f, 0.0f, 0.0f);
}

bool Animator::IsMatchingTarget() const
{
    return m_Humanoid != nullptr && m_Humanoid->matchStartTime >= 0.0f;
}

bool Animator::IsInMatchTargetState()
{
    if (!IsHumanoidReady() || m_ControllerPlayable == nullptr || GetLayerCount() == 0)
        return false;
    AnimatorStateInfo info{};
    if (!GetAnimatorStateInfo(0, kCurrentState, info))
        return false;
    const int32_t id = m_Humanoid->matchStateID;
    return info.nameHash == id || info.pathHash == id || info.fullPathHash == id;
}

bool Animator::ShouldInterruptMatchTarget()
{
    return IsMatchingTarget() && (IsInTransition(0) || !IsInMatchTargetState());
}

// The window [start, end] of layer 0's current state's normalised time, in this loop when it is
// still ahead or running, else in the next.
void Animator::MatchTarget(const Vector3f& position, const Quaternionf& rotation, int target, const MatchTargetWeightMask& mask,
                           float start, float end)
{
    if (target < 0 || target > 5 || IsMatchingTarget() || !IsHumanoidReady() || GetLayerCount() == 0 || IsInTransition(0))
        return;
    AnimatorStateInfo info{};
    if (!GetAnimatorStateInfo(0, kCurrentState, info))
        return;
    const float t = info.normalizedTime;
    const float n = std::floor(t);
    const float f = t - n;
    float startTime, endTime;
    if (f <= start)
    {
        startTime = n + start;
        endTime = n + end;
    }
    else if (f < end)
    {
        startTime = n + f;
        endTime = n + end;
    }
    else
    {
        startTime = n + start + 1.0f;
        endTime = n + end + 1.0f;
    }
    if (startTime > end && info.loop == 0)
        return;
    AnimatorHumanoid& h = *m_Humanoid;
    h.matchMask = mask;
    h.matchStartTime = startTime;
    h.matchStateID = info.nameHash;
    h.matchPosition = position;
    const float length = rotation.x * rotation.x + rotation.y * rotation.y + rotation.z * rotation.z + rotation.w * rotation.w;
    h.matchRotation = length > 0.0f ? rotation : Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    h.input->m_TargetIndex = target;
    // A target time of exactly 1 names no target: a window that ends with the first loop ends
    // just before it.
    const float targetTime = endTime < startTime ? endTime + 1.0f : endTime;
    h.input->m_TargetTime = targetTime == 1.0f ? std::nextafter(1.0f, 0.0f) : targetTime;
}

void Animator::InterruptMatchTarget(bool completeMatch)
{
    if (m_Humanoid == nullptr)
        return;
    if (completeMatch)
        m_Humanoid->matchInterruptRequested = true;
    else
    {
        m_Humanoid->matchStartTime = -1.0f;
        m_Humanoid->matchStateID = -1;
    }
}

void Animator::SetTarget(int target, float normalizedTime)
{
    if (target < 0 || target > 5 || !IsHumanoidReady())
        return;
    m_Humanoid->input->m_TargetIndex = target;
    m_Humanoid->input->m_TargetTime = normalizedTime;
}

float Animator::GetFeetPivotActive() const
{
    return IsHumanoidReady() ? m_Humanoid->input->m_FeetPivotActive : 0.0f;
}

void Animator::SetFeetPivotActive(float value)
{
    if (IsHumanoidReady())
        m_Humanoid->input->m_FeetPivotActive = value;
}

bool Animator::GetStabilizeFeet() const
{
    return IsHumanoidReady() && m_Humanoid->input->m_StabilizeFeet;
}

void Animator::SetStabilizeFeet(bool value)
{
    if (IsHumanoidReady())
        m_Humanoid->input->m_StabilizeFeet = value;
}

float Animator::GetPivotWeight() const
{
    return IsHumanoidReady() ? m_Humanoid->memory->m_PivotWeight : 0.0f;
}

/*
 * Carries an animator's avatar through a frame: root motion moves the avatar, the blended human
 * pose is retargeted onto the body skeleton, IK adjusts it, and the result is laid over the avatar
 * skeleton. The steps communicate through shared structures, so their order matters:
 * EvaluateAvatarDX corrects the motion output that EvaluateAvatarX then applies, and retargeting
 * fills the body pose that EvaluateAvatarIK and EvaluateAvatarEnd read. AvatarMemory carries the
 * avatar transform, the feet and the pivot to the next frame, while the workspace holds scratch
 * poses and the predicted avatar transform. The create functions allocate only the parts an avatar
 * needs, and the steps test for those parts before they work.
 */
#include "Runtime/dizozud/animation/AvatarEvaluation.h"

#include <algorithm>
#include <cmath>

#include "Runtime/dizozud/Float4Math.h"
#include "Runtime/dizozud/human/HumanIK.h"
#include "Runtime/dizozud/human/HumanPoseOps.h"
#include "Runtime/dizozud/human/HumanRetarget.h"

namespace dizozud
{
namespace animation
{
namespace
{
using math::affineX;
using math::float4;
using math::trsX;
using skeleton::SkeletonPose;
using skeleton::SkeletonPoseT;

// A ∘ B with the rotation normalised.
trsX Compose(const trsX& a, const trsX& b)
{
    trsX r;
    r.t = a.t + math::quatMulVec(a.q, a.s * b.t);
    r.q = math::quatNormalize(math::quatMul(a.q, b.q));
    r.s = a.s * b.s;
    return r;
}

float Length4(const float4& v)
{
    return std::sqrt(math::dot(v, v));
}

// The three poses are created only for a human with an avatar skeleton, so this check guards the
// retarget, IK and end steps against a workspace without them.
bool HasBodyPoses(const AvatarWorkspace& workspace)
{
    return workspace.m_BodySkeletonPoseLocal != nullptr && workspace.m_BodySkeletonPoseGlobal != nullptr &&
           workspace.m_BodySkeletonPoseWork != nullptr;
}

bool CanEvaluateHuman(const AvatarConstant& constant, const AvatarOutput& output)
{
    return IsHuman(constant) && output.m_HumanPoseOutput != nullptr;
}

// How fast a foot goal moves against its previous frame, in its previous frame's terms.
float FootSpeed(const trsX& delta, const trsX& goal, const trsX& previous, float dt)
{
    // Applying the root delta first makes a planted foot count as still. With no rotation and unit
    // scales, a root delta of 0.1 on z and a goal that went from 0.5 to 0.4 give 0.1 + 0.4 - 0.5 =
    // 0; a goal that stayed at 0.5 moved 0.1, which is speed 5 at dt 0.02. dt must not be zero.
    const float4 moved = delta.t + math::quatMulVec(delta.q, goal.t * delta.s);
    const float4 back = math::quatMulVec(math::quatConj(previous.q), moved - previous.t);
    const float4 local(back.x / previous.s.x, back.y / previous.s.y, back.z / previous.s.z, back.w / previous.s.w);
    return Length4(local) / dt;
}

// Resets the weights but leaves the goal transforms, because SetIKOnFeet reads them right after
// EvaluateAvatarRetarget has cleared the weights.
void ClearIKWeights(human::HumanPose& pose)
{
    for (human::HumanGoal& goal : pose.m_GoalArray)
    {
        goal.m_WeightT = 0.0f;
        goal.m_WeightR = 0.0f;
        goal.m_HintWeightT = 0.0f;
    }
    pose.m_LookAtWeight = float4();
}

// One positive weight is enough to call for a solve; zero and negative weights count as none.
bool AnyIKWeight(const human::HumanPose& pose)
{
    const float4& w = pose.m_LookAtWeight;
    if (w.x > 0.0f || w.y > 0.0f || w.z > 0.0f || w.w > 0.0f)
        return true;
    for (const human::HumanGoal& goal : pose.m_GoalArray)
        if (goal.m_WeightT > 0.0f || goal.m_WeightR > 0.0f || goal.m_HintWeightT > 0.0f)
            return true;
    return false;
}

affineX Affine(const trsX& x)
{
    return skeleton::ToAffine(x);
}

// Inverse of the overload above; the argument type picks the direction.
trsX Affine(const affineX& m)
{
    return skeleton::FromAffine(m);
}

// The human's hips (node 1) brought from the human root's frame into the frame of the avatar
// node that holds the human root: B[0] is that node's global transform on entry, its local
// one on exit.
void RebaseBody(const skeleton::Skeleton& body, SkeletonPose& B, const trsX& rootGlobal, const trsX& rootLocal)
{
    if (body.m_Count > 1)
    {
        // Node 1 is first made global, which needs the old B[0], so this must come before B[0] is
        // replaced. If its parent is not node 0, its transform is taken as already global.
        const int32_t p = body.m_Node[1].m_ParentId;
        if (p >= 0 && p < 1)
            B.m_X[1] = skeleton::GlobalFromLocal(B.m_X[p], B.m_X[1]);
        // B[0] holds the avatar node's global transform just long enough to express the hips
        // against it. Without rotation or scale, a human root at height 1.0 with hips at local 0
        // and an avatar node at height 0.2 gives the hips local height 0.8. Deeper nodes are local
        // to their own parents and stay as they are.
        B.m_X[0] = rootGlobal;
        B.m_X[1] = skeleton::LocalFromGlobal(B.m_X[0], B.m_X[1]);
    }
    B.m_X[0] = rootLocal;
}
}

// Consumes B: nodes 0 and 1 are rebased in place, so B must be refilled before another write. The
// first entry of the human index array must name a valid avatar node, which EvaluateAvatarEnd
// checks before calling.
void WriteSkeletonPose(const AvatarConstant& constant, const trsX& avatarX, SkeletonPose& B, SkeletonPoseT<trsX>& O)
{
    const skeleton::Skeleton& avatar = *constant.m_AvatarSkeleton;
    skeleton::SkeletonPoseCopy(*constant.m_AvatarSkeletonPose, O);
    // The root must be in place before the chain to node r is made global, or the body would be
    // rebased against the stored root instead of the avatar's current one.
    O.m_X[0] = avatarX;
    const int32_t r = constant.m_HumanSkeletonIndexArray[0];
    RebaseBody(*constant.m_Human->m_Skeleton, B, skeleton::SkeletonPoseChainGlobal(avatar, O, r), O.m_X[r]);
    skeleton::SkeletonPoseCopy(B, O, constant.m_HumanSkeletonIndexCount, constant.m_HumanSkeletonIndexArray.Get());
}

// Same steps for affine output. The node's chain and local transform are converted to trsX, since
// the body pose is rebased in that form, and the same rule about refilling B applies.
void WriteSkeletonPose(const AvatarConstant& constant, const trsX& avatarX, SkeletonPose& B, SkeletonPoseT<affineX>& O)
{
    const skeleton::Skeleton& avatar = *constant.m_AvatarSkeleton;
    skeleton::SkeletonPoseCopy(*constant.m_AvatarSkeletonPose, O);
    O.m_X[0] = Affine(avatarX);
    const int32_t r = constant.m_HumanSkeletonIndexArray[0];
    RebaseBody(*constant.m_Human->m_Skeleton, B, Affine(skeleton::SkeletonPoseChainGlobal(avatar, O, r)), Affine(O.m_X[r]));
    skeleton::SkeletonPoseCopy(B, O, constant.m_HumanSkeletonIndexCount, constant.m_HumanSkeletonIndexArray.Get());
}

namespace
{
// The rotation vector of a quaternion (each component 2·atan of its ratio to w), and back.
float4 RotationVector(float4 d)
{
    d = math::quatNormalize(d);
    const float w = d.w != 0.0f ? d.w : 0.000001f;
    return float4(2.0f * std::atan(d.x / w), 2.0f * std::atan(d.y / w), 2.0f * std::atan(d.z / w), 0.0f);
}

// Wraps the angle into one turn around zero and halves it, stopping just short of a quarter turn
// where the tangent would blow up. An angle of 4.0 wraps to -2.2832 and returns -1.1416; a
// non-finite angle returns 0.
float HalfAngle(float angle)
{
    constexpr float kPi = 3.14159265f, kTwoPi = 6.28318531f;
    if (!std::isfinite(angle))
        return 0.0f;
    angle = angle - kTwoPi * std::floor((angle + kPi) / kTwoPi);
    return std::min(std::max(angle * 0.5f, -1.5707954f), 1.5707954f);
}

float4 QuaternionFromRotationVector(const float4& r)
{
    return math::quatNormalize(float4(std::tan(HalfAngle(r.x)), std::tan(HalfAngle(r.y)), std::tan(HalfAngle(r.z)), 1.0f));
}

float AllowedSpeed(float speed, float floor, float doubleAbove)
{
    if (speed <= floor)
        return 0.0f;
    return speed > doubleAbove ? speed * 2.0f : speed;
}

// Moves foot part of the way towards goal, with position and rotation limited separately.
// avatarSpeed and avatarTurn are a distance and an angle covered in the frame, divided by dt here,
// whereas the two foot speeds are already per second. dt must be positive.
void Stabilize(trsX& foot, const trsX& goal, float avatarSpeed, float avatarTurn, float footSpeedT, float footSpeedQ, float dt)
{
    const float4 delta = goal.t - foot.t;
    const float distance = std::sqrt(math::dot3(delta, delta));
    if (distance > 0.0f)
    {
        const float needed = distance / dt;
        const float allowed = AllowedSpeed(avatarSpeed / dt + footSpeedT, 0.1f, 1.0f);
        // k is the share of the gap closed this frame, from 0 to 1, so the foot cannot overshoot.
        // A gap of 0.1 at dt 0.02 needs speed 5; with 3 allowed, k is 0.6 and an unscaled foot
        // moves 0.06. The test for a positive distance keeps the division valid.
        const float k = std::min(allowed, needed) / needed;
        const float4 local = math::quatMulVec(math::quatConj(foot.q), delta) * k;
        foot.t = foot.t + math::quatMulVec(foot.q, foot.s * local);
    }
    const float4 r = RotationVector(math::quatMul(math::quatConj(foot.q), goal.q));
    const float angle = std::sqrt(math::dot3(r, r));
    if (angle > 0.0f)
    {
        const float needed = angle / dt;
        const float allowed = AllowedSpeed(avatarTurn / dt + footSpeedQ, 0.17453292f, 1.74532926f);
        const float k = std::min(allowed, needed) / needed;
        foot.q = math::quatNormalize(math::quatMul(foot.q, QuaternionFromRotationVector(r * k)));
    }
}
}

AvatarInput* CreateAvatarInput(const AvatarConstant&, memory::Allocator& alloc)
{
    return alloc.Construct<AvatarInput>();
}

void DestroyAvatarInput(AvatarInput* input, memory::Allocator& alloc)
{
    alloc.Deallocate(input);
}

AvatarMemory* CreateAvatarMemory(const AvatarConstant&, memory::Allocator& alloc)
{
    // New memory starts with m_FirstEval set and a pivot weight of 0.5, so there is no pivot
    // correction or foot stabilisation until that flag is cleared.
    return alloc.Construct<AvatarMemory>();
}

void DestroyAvatarMemory(AvatarMemory* memory, memory::Allocator& alloc)
{
    alloc.Deallocate(memory);
}

AvatarWorkspace* CreateAvatarWorkspace(const AvatarConstant& constant, memory::Allocator& alloc)
{
    AvatarWorkspace* workspace = alloc.Construct<AvatarWorkspace>();
    if (workspace == nullptr || !IsHuman(constant) || constant.m_AvatarSkeleton.IsNull())
        return workspace;
    // The poses are sized by the human's skeleton, not the avatar's. For other avatars they stay
    // null and the workspace is still returned.
    const skeleton::Skeleton& body = *constant.m_Human->m_Skeleton;
    workspace->m_BodySkeletonPoseLocal = skeleton::CreateSkeletonPose<trsX>(body, alloc);
    workspace->m_BodySkeletonPoseGlobal = skeleton::CreateSkeletonPose<trsX>(body, alloc);
    workspace->m_BodySkeletonPoseWork = skeleton::CreateSkeletonPose<trsX>(body, alloc);
    return workspace;
}

void DestroyAvatarWorkspace(AvatarWorkspace* workspace, memory::Allocator& alloc)
{
    if (workspace == nullptr)
        return;
    skeleton::DestroySkeletonPose(workspace->m_BodySkeletonPoseLocal, alloc);
    skeleton::DestroySkeletonPose(workspace->m_BodySkeletonPoseGlobal, alloc);
    skeleton::DestroySkeletonPose(workspace->m_BodySkeletonPoseWork, alloc);
    alloc.Deallocate(workspace);
}

AvatarOutput* CreateAvatarOutput(const AvatarConstant& constant, bool hasTransformHierarchy, bool hasRootMotion, memory::Allocator& alloc)
{
    AvatarOutput* output = alloc.Construct<AvatarOutput>();
    if (output == nullptr)
        return nullptr;
    const bool humanoid = IsHuman(constant);
    const bool hasNodes = !constant.m_AvatarSkeleton.IsNull() && constant.m_AvatarSkeleton->m_Count > 0;
    // At most one skeleton pose is made: trsX for a humanoid with a transform hierarchy, affine
    // for an avatar of either kind without one, and none for a generic avatar with a hierarchy.
    if (hasNodes && hasTransformHierarchy && humanoid)
        output->m_SkeletonPoseOutput = skeleton::CreateSkeletonPose<trsX>(*constant.m_AvatarSkeleton, alloc);
    if (hasNodes && !hasTransformHierarchy)
        output->m_SkeletonPoseOutputAffine = skeleton::CreateSkeletonPose<affineX>(*constant.m_AvatarSkeleton, alloc);
    if (humanoid || constant.m_RootMotionBoneIndex >= 0 || hasRootMotion)
        output->m_MotionOutput = alloc.Construct<MotionOutput>();
    if (humanoid)
    {
        output->m_HumanPoseBaseOutput = alloc.Construct<human::HumanPose>();
        output->m_HumanPoseOutput = alloc.Construct<human::HumanPose>();
    }
    return output;
}

void DestroyAvatarOutput(AvatarOutput* output, memory::Allocator& alloc)
{
    if (output == nullptr)
        return;
    // The output owns its dynamic values and mask although CreateAvatarOutput leaves them null, so
    // whatever is attached there must come from this allocator.
    DestroyValueArray(output->m_DynamicValues, alloc);
    DestroyValueArrayMask(output->m_DynamicValuesMask, alloc);
    skeleton::DestroySkeletonPose(output->m_SkeletonPoseOutput, alloc);
    skeleton::DestroySkeletonPose(output->m_SkeletonPoseOutputAffine, alloc);
    alloc.Deallocate(output->m_MotionOutput);
    alloc.Deallocate(output->m_HumanPoseBaseOutput);
    alloc.Deallocate(output->m_HumanPoseOutput);
    alloc.Deallocate(output);
}

AnimationNodeState* CreateAnimationNodeState(const ValueArrayConstant* valueConstant, bool hasRootMotion, bool isHuman, bool noBasePose,
                                             memory::Allocator& alloc)
{
    AnimationNodeState* state = alloc.Construct<AnimationNodeState>();
    if (state == nullptr)
        return nullptr;
    state->m_Values = CreateValueArray(valueConstant, alloc);
    state->m_Mask = CreateValueArrayMask(valueConstant, alloc);
    if (hasRootMotion || isHuman)
        state->m_MotionOutput = alloc.Construct<MotionOutput>();
    if (isHuman)
        state->m_HumanPose = alloc.Construct<human::HumanPose>();
    // Without a base pose the pointer stays null, and CopyAnimationNodeState then skips that part.
    if (isHuman && !noBasePose)
        state->m_HumanPoseBase = alloc.Construct<human::HumanPose>();
    return state;
}

void DestroyAnimationNodeState(AnimationNodeState* state, memory::Allocator& alloc)
{
    if (state == nullptr)
        return;
    DestroyValueArray(state->m_Values, alloc);
    DestroyValueArrayMask(state->m_Mask, alloc);
    alloc.Deallocate(state->m_MotionOutput);
    alloc.Deallocate(state->m_HumanPose);
    alloc.Deallocate(state->m_HumanPoseBase);
    alloc.Deallocate(state);
}

void CopyAnimationNodeState(const AnimationNodeState& source, AnimationNodeState& destination, bool hasRootMotion, bool isHuman,
                            const human::HumanPoseMask& humanMask)
{
    // Mind the argument order: this call takes the source first, while the mask, motion and pose
    // copies below take the destination first.
    ValueArrayCopy(source.m_Values, destination.m_Values);
    CopyValueMask(destination.m_Mask, source.m_Mask);
    if (source.m_MotionOutput != nullptr && destination.m_MotionOutput != nullptr)
        MotionOutputCopy(*destination.m_MotionOutput, *source.m_MotionOutput, hasRootMotion, isHuman, humanMask);
    if (!isHuman || source.m_HumanPose == nullptr || destination.m_HumanPose == nullptr)
        return;
    human::HumanPoseCopy(*destination.m_HumanPose, *source.m_HumanPose, humanMask);
    if (destination.m_HumanPoseBase != nullptr && source.m_HumanPoseBase != nullptr)
        human::HumanPoseCopy(*destination.m_HumanPoseBase, *source.m_HumanPoseBase, humanMask);
}

void EvaluateAvatarDX(const ControllerBindingConstant& binding, const AvatarInput& input, AvatarMemory& memory, AvatarWorkspace& workspace,
                      AvatarOutput& output)
{
    if (binding.m_Avatar == nullptr || !CanEvaluateHuman(*binding.m_Avatar, output) || output.m_MotionOutput == nullptr)
        return;
    const AvatarConstant& constant = *binding.m_Avatar;
    MotionOutput& motion = *output.m_MotionOutput;
    const human::HumanPose& pose = *output.m_HumanPoseOutput;
    const trsX& L = pose.m_GoalArray[0].m_X;
    const trsX& R = pose.m_GoalArray[1].m_X;
    trsX D = MotionOutputGetDeltaTransform(motion);
    const float dt = motion.m_DeltaTime;
    // Both speeds are taken with the uncorrected delta. A frame of no time gives zero for both,
    // which puts the pivot weight below at 0.5.
    const float leftSpeed = dt != 0.0f ? FootSpeed(D, L, motion.m_PrevLeftFootX, dt) : 0.0f;
    const float rightSpeed = dt != 0.0f ? FootSpeed(D, R, motion.m_PrevRightFootX, dt) : 0.0f;

    if (!memory.m_FirstEval)
    {
        const trsX& PL = motion.m_PrevLeftFootX;
        const trsX& PR = motion.m_PrevRightFootX;
        // The pivot is rebuilt from this frame's previous feet with last frame's weight, so this
        // has to run before the weight is overwritten below. Its gap to the remembered pivot is
        // added to the root delta, on x and z only: a remembered x of 0.3 against 0.25 adds 0.05
        // at full weights with no rotation and unit scale.
        const float4 pivot = PL.t + (PR.t - PL.t) * memory.m_PivotWeight;
        const float xz = input.m_FeetPivotActive * motion.m_XZMotionWeight;
        const float4 v = memory.m_Pivot - pivot;
        const float4 correction(v.x * xz, 0.0f, v.z * xz, v.w);
        D.t = D.t + math::quatMulVec(D.q, correction * D.s);
        // Stored back so that EvaluateAvatarX applies the corrected delta.
        MotionOutputSetDeltaPosition(motion, D.t);
    }

    const float sum = leftSpeed + rightSpeed;
    // The pivot leans to the slower foot. Speeds of 1 left and 3 right give a left share of 0.25,
    // so w is -0.25 and the weight 0.25 at full XZ motion, which is nearer the left foot. With no
    // XZ motion it stays midway.
    const float w = sum <= 0.0f ? 0.0f : std::min(std::max(leftSpeed / sum, 0.0f), 1.0f) - 0.5f;
    memory.m_PivotWeight = 0.5f + w * motion.m_XZMotionWeight;
    memory.m_Pivot = L.t + (R.t - L.t) * memory.m_PivotWeight;

    // Only this copy takes the human scale. The motion output keeps its unscaled delta because
    // EvaluateAvatarX scales it itself.
    trsX scaled = D;
    scaled.t = D.t * constant.m_Human->m_Scale;
    workspace.m_PredictedAvatarX = Compose(memory.m_AvatarX, scaled);
}

// Runs for any avatar that has a motion output; only a human's translation is multiplied by the
// human scale.
void EvaluateAvatarX(const AvatarConstant& constant, const AvatarInput&, AvatarOutput& output, AvatarMemory& memory, AvatarWorkspace&)
{
    if (output.m_MotionOutput == nullptr)
        return;
    trsX D = MotionOutputGetDeltaTransform(*output.m_MotionOutput);
    if (IsHuman(constant))
        D.t = D.t * constant.m_Human->m_Scale;
    memory.m_AvatarX = Compose(memory.m_AvatarX, D);
}

void EvaluateAvatarRetarget(const AvatarConstant& constant, const AvatarInput& input, AvatarOutput& output, AvatarMemory& memory,
                            AvatarWorkspace& workspace, bool bodyFromAllLayers)
{
    if (!CanEvaluateHuman(constant, output) || output.m_HumanPoseBaseOutput == nullptr || !HasBodyPoses(workspace))
        return;
    const trsX X = memory.m_AvatarX;
    human::HumanPose& pose = *output.m_HumanPoseOutput;
    human::HumanPose& base = *output.m_HumanPoseBaseOutput;
    if (bodyFromAllLayers)
    {
        // The base pose is overwritten with the blend of all layers and becomes the only source.
        // In the other branch the base stays the body source and the full blend is passed beside
        // it, as a copy because pose also receives the result.
        human::HumanPoseCopy(base, pose, false);
        human::RetargetTo(*constant.m_Human, base, nullptr, X, pose, *workspace.m_BodySkeletonPoseLocal,
                          *workspace.m_BodySkeletonPoseGlobal);
    }
    else
    {
        human::HumanPose allLayers;
        human::HumanPoseCopy(allLayers, pose, false);
        human::RetargetTo(*constant.m_Human, base, &allLayers, X, pose, *workspace.m_BodySkeletonPoseLocal,
                          *workspace.m_BodySkeletonPoseGlobal);
    }
    ClearIKWeights(pose);
    if (input.m_IKOnFeet)
    {
        SetIKOnFeet(true, constant, input, memory, workspace, output);
        SetIKOnFeet(false, constant, input, memory, workspace, output);
    }
}

void EvaluateAvatarIK(const AvatarConstant& constant, const AvatarInput&, AvatarOutput& output, AvatarMemory& memory,
                      AvatarWorkspace& workspace, bool computeHints)
{
    if (!CanEvaluateHuman(constant, output) || !HasBodyPoses(workspace))
        return;
    const human::Human& human = *constant.m_Human;
    human::HumanPose& pose = *output.m_HumanPoseOutput;
    SkeletonPose& local = *workspace.m_BodySkeletonPoseLocal;
    SkeletonPose& global = *workspace.m_BodySkeletonPoseGlobal;
    const bool active = AnyIKWeight(pose);
    // Needed even when no IK or hints follow, since EvaluateAvatarEnd copies this pose and expects
    // node 0 to hold the human root's global transform.
    local.m_X[0] = pose.m_RootX;
    if (active || computeHints)
    {
        // Hints and solver both read global transforms, so these are computed first. Hints are
        // taken before the solve and so describe the pose as retargeted.
        skeleton::SkeletonPoseComputeGlobal(*human.m_Skeleton, local, global);
        if (computeHints)
            for (int g = 0; g < human::kLastGoal; ++g)
                pose.m_GoalArray[g].m_HintT = human::HumanGetHintPosition(human, global, g);
        if (active)
            human::FullBodySolve(human, pose, local, global, *workspace.m_BodySkeletonPoseWork);
    }
    // Kept on frames without IK too, as SetIKOnFeet starts the next frame's stabilisation from
    // these feet.
    memory.m_LeftFootX = pose.m_GoalArray[0].m_X;
    memory.m_RightFootX = pose.m_GoalArray[1].m_X;
    ClearIKWeights(pose);
}

void EvaluateAvatarEnd(const AvatarConstant& constant, const AvatarInput&, AvatarOutput& output, AvatarMemory& memory,
                       AvatarWorkspace& workspace)
{
    if (!CanEvaluateHuman(constant, output) || !HasBodyPoses(workspace))
        return;
    SkeletonPose& B = *workspace.m_BodySkeletonPoseGlobal;
    // The global pose is reused as scratch and holds local values from here on. Twist solving and
    // the rebase in WriteSkeletonPose change this copy, leaving the local pose untouched.
    skeleton::SkeletonPoseCopy(*workspace.m_BodySkeletonPoseLocal, B);
    human::TwistSolve(*constant.m_Human, B, *workspace.m_BodySkeletonPoseWork);
    if (constant.m_HumanSkeletonIndexCount == 0 || constant.m_HumanSkeletonIndexArray[0] < 0)
        return;
    if (output.m_SkeletonPoseOutput != nullptr)
        WriteSkeletonPose(constant, memory.m_AvatarX, B, *output.m_SkeletonPoseOutput);
    else if (output.m_SkeletonPoseOutputAffine != nullptr)
        WriteSkeletonPose(constant, memory.m_AvatarX, B, *output.m_SkeletonPoseOutputAffine);
}

void SetIKOnFeet(bool left, const AvatarConstant& constant, const AvatarInput& input, AvatarMemory& memory, const AvatarWorkspace& workspace,
                 AvatarOutput& output)
{
    if (!CanEvaluateHuman(constant, output))
        return;
    const human::Human& human = *constant.m_Human;
    human::HumanGoal& goal = output.m_HumanPoseOutput->m_GoalArray[left ? 0 : 1];
    goal.m_WeightT = 1.0f;
    goal.m_WeightR = 1.0f;
    const trsX& A = memory.m_AvatarX;
    const trsX& W = workspace.m_PredictedAvatarX;
    const float dt = input.m_DeltaTime;
    // The first evaluation has no earlier foot to move from, and Stabilize divides by dt.
    if (input.m_StabilizeFeet && !memory.m_FirstEval && dt > 0.0f)
    {
        // Measures how far the avatar stands from where EvaluateAvatarDX predicted it. If
        // EvaluateAvatarX applied the same motion the two match, and the clip's foot speeds alone
        // set the limit.
        const float avatarSpeed = Length4(math::quatMulVec(math::quatConj(A.q), W.t - A.t));
        const float4 turn = RotationVector(math::quatMul(math::quatConj(A.q), W.q));
        const float avatarTurn = std::sqrt(math::dot3(turn, turn));
        const MotionOutput empty;
        const MotionOutput& motion = output.m_MotionOutput != nullptr ? *output.m_MotionOutput : empty;
        // A reference, so the limited foot is written to memory as well as to the goal.
        trsX& foot = left ? memory.m_LeftFootX : memory.m_RightFootX;
        Stabilize(foot, goal.m_X, avatarSpeed, avatarTurn, left ? motion.m_LeftFootSpeedT : motion.m_RightFootSpeedT,
                  left ? motion.m_LeftFootSpeedQ : motion.m_RightFootSpeedQ, dt);
        goal.m_X = foot;
    }
    const float spacing = human.m_Scale * human.m_FeetSpacing;
    // Pushes the feet apart along the foot's own z axis, left to the negative side. A scale of 0.9
    // and spacing of 0.1 shift an unrotated left foot by -0.09 at avatar scale 1. Clearing y keeps
    // a tilted foot at its height.
    float4 offset = math::quatMulVec(goal.m_X.q, float4(0, 0, left ? -spacing : spacing, 0));
    offset.y = 0.0f;
    goal.m_X.t = goal.m_X.t + offset * A.s;
}
}
}

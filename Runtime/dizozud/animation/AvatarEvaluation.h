#pragma once

#include "Runtime/dizozud/DizozudAllocator.h"
#include "Runtime/dizozud/DizozudMath.h"
#include "Runtime/dizozud/animation/AvatarConstant.h"
#include "Runtime/dizozud/animation/MotionOutput.h"
#include "Runtime/dizozud/animation/SkeletonPoseValues.h"
#include "Runtime/dizozud/generic/ValueArray.h"
#include "Runtime/dizozud/human/HumanPose.h"
#include "Runtime/dizozud/human/HumanPoseMask.h"
#include "Runtime/dizozud/skeleton/Skeleton.h"

// One animator's avatar data set (input, memory, workspace, output) and the evaluation steps
// the animator calls every frame in this order: root-motion correction with the foot pivot
// (EvaluateAvatarDX), moving the avatar (EvaluateAvatarX), retargeting with foot placement
// (EvaluateAvatarRetarget), IK (EvaluateAvatarIK) and the final skeleton pose
// (EvaluateAvatarEnd). The humanoid steps do nothing for other avatars.
namespace dizozud
{
namespace animation
{
struct ControllerConstant;
struct AnimationSet;

// What the animator binds a controller and an animation set to: the values the evaluation
// writes (a copy of the set's first values and their storage), per avatar skeleton node the
// value indices of its translation, rotation and scale (-1 until bound), and per controller
// layer whether its motion reaches the root (1) or not (0). The avatar evaluation reads only the
// avatar.
struct ControllerBindingConstant
{
    ValueArrayConstant* m_Values = nullptr;
    ValueArray* m_ValueArray = nullptr;
    uint32_t m_SkeletonTQSMapCount = 0;
    SkeletonTQSMap* m_SkeletonTQSMap = nullptr;
    uint32_t m_LayerCount = 0;
    uint8_t* m_LayerRootMotionFlags = nullptr;
    const ControllerConstant* m_Controller = nullptr;
    const AnimationSet* m_AnimationSet = nullptr;
    const AvatarConstant* m_Avatar = nullptr;
};

struct AvatarInput
{
    float m_DeltaTime = 0.0f;
    int32_t m_TargetIndex = -1;
    float m_TargetTime = 1.0f;
    float m_FeetPivotActive = 1.0f;
    bool m_StabilizeFeet = false;
    bool m_LayersAffectMassCenter = false;
    bool m_LinearVelocityBlending = false;
    bool m_IKOnFeet = false;
};

// The state carried between frames; the animator's recorder stores it as a blob in this order.
struct alignas(16) AvatarMemory
{
    math::trsX m_AvatarX;
    math::trsX m_LeftFootX;
    math::trsX m_RightFootX;
    math::float4 m_Pivot;
    float m_PivotWeight = 0.5f;
    bool m_FirstEval = true;
    bool m_SkeletonPoseOutputReady = false;

    static const char* GetTypeString() { return "AvatarMemory"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_AvatarX, "m_AvatarX");
        transfer.Transfer(m_LeftFootX, "m_LeftFootX");
        transfer.Transfer(m_RightFootX, "m_RightFootX");
        transfer.Transfer(m_Pivot, "m_Pivot");
        transfer.Transfer(m_PivotWeight, "m_PivotWeight");
        transfer.Transfer(m_FirstEval, "m_FirstEval");
        transfer.Transfer(m_SkeletonPoseOutputReady, "m_SkeletonPoseOutputReady");
        transfer.Align();
    }
};
static_assert(sizeof(AvatarMemory) == 176 && alignof(AvatarMemory) == 16, "the avatar memory keeps its layout");

struct alignas(16) AvatarWorkspace
{
    skeleton::SkeletonPose* m_BodySkeletonPoseLocal = nullptr;
    skeleton::SkeletonPose* m_BodySkeletonPoseGlobal = nullptr;
    skeleton::SkeletonPose* m_BodySkeletonPoseWork = nullptr;
    math::trsX m_PredictedAvatarX;
    bool m_ComputeHints = false;
    bool m_IKPassEnabled = false;
    bool m_WritePending = false;
};

struct AvatarOutput
{
    ValueArray* m_DynamicValues = nullptr;
    ValueArrayMask* m_DynamicValuesMask = nullptr;
    skeleton::SkeletonPoseT<math::trsX>* m_SkeletonPoseOutput = nullptr;
    skeleton::SkeletonPoseT<math::affineX>* m_SkeletonPoseOutputAffine = nullptr;
    MotionOutput* m_MotionOutput = nullptr;
    human::HumanPose* m_HumanPoseBaseOutput = nullptr;
    human::HumanPose* m_HumanPoseOutput = nullptr;
};

// The per-node state of the mixer, layer-mixer and pose playables.
struct AnimationNodeState
{
    ValueArray* m_Values = nullptr;
    ValueArrayMask* m_Mask = nullptr;
    MotionOutput* m_MotionOutput = nullptr;
    human::HumanPose* m_HumanPose = nullptr;
    human::HumanPose* m_HumanPoseBase = nullptr;
};

AvatarInput* CreateAvatarInput(const AvatarConstant& constant, memory::Allocator& alloc);
void DestroyAvatarInput(AvatarInput* input, memory::Allocator& alloc);
AvatarMemory* CreateAvatarMemory(const AvatarConstant& constant, memory::Allocator& alloc);
void DestroyAvatarMemory(AvatarMemory* memory, memory::Allocator& alloc);
AvatarWorkspace* CreateAvatarWorkspace(const AvatarConstant& constant, memory::Allocator& alloc);
void DestroyAvatarWorkspace(AvatarWorkspace* workspace, memory::Allocator& alloc);
AvatarOutput* CreateAvatarOutput(const AvatarConstant& constant, bool hasTransformHierarchy, bool hasRootMotion, memory::Allocator& alloc);
void DestroyAvatarOutput(AvatarOutput* output, memory::Allocator& alloc);

AnimationNodeState* CreateAnimationNodeState(const ValueArrayConstant* valueConstant, bool hasRootMotion, bool isHuman, bool noBasePose,
                                             memory::Allocator& alloc);
void DestroyAnimationNodeState(AnimationNodeState* state, memory::Allocator& alloc);
void CopyAnimationNodeState(const AnimationNodeState& source, AnimationNodeState& destination, bool hasRootMotion, bool isHuman,
                            const human::HumanPoseMask& humanMask);

void EvaluateAvatarDX(const ControllerBindingConstant& binding, const AvatarInput& input, AvatarMemory& memory, AvatarWorkspace& workspace,
                      AvatarOutput& output);
void EvaluateAvatarX(const AvatarConstant& constant, const AvatarInput& input, AvatarOutput& output, AvatarMemory& memory,
                     AvatarWorkspace& workspace);
void EvaluateAvatarRetarget(const AvatarConstant& constant, const AvatarInput& input, AvatarOutput& output, AvatarMemory& memory,
                            AvatarWorkspace& workspace, bool bodyFromAllLayers);
void EvaluateAvatarIK(const AvatarConstant& constant, const AvatarInput& input, AvatarOutput& output, AvatarMemory& memory,
                      AvatarWorkspace& workspace, bool computeHints);
void EvaluateAvatarEnd(const AvatarConstant& constant, const AvatarInput& input, AvatarOutput& output, AvatarMemory& memory,
                       AvatarWorkspace& workspace);
// The avatar's stored skeleton pose with its root at avatarX and the human skeleton pose laid
// over it: human holds local values with node 0 the human root's global transform, which is
// turned local to the avatar node holding it (the chain above keeps its stored values).
void WriteSkeletonPose(const AvatarConstant& constant, const math::trsX& avatarX, skeleton::SkeletonPose& human,
                       skeleton::SkeletonPoseT<math::trsX>& out);
void WriteSkeletonPose(const AvatarConstant& constant, const math::trsX& avatarX, skeleton::SkeletonPose& human,
                       skeleton::SkeletonPoseT<math::affineX>& out);

// Turns a foot of the retargeted pose into a full-weight IK goal pushed out by the feet
// spacing; with stabilisation the foot may move and turn only as fast as the avatar plus the
// clip's foot speed allow. A frame of no time does not stabilise.
void SetIKOnFeet(bool left, const AvatarConstant& constant, const AvatarInput& input, AvatarMemory& memory, const AvatarWorkspace& workspace,
                 AvatarOutput& output);
}
}

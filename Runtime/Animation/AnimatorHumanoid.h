#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Animation/AnimatorGenericBindings.h"
#include "Runtime/Animation/MatchTargetWeightMask.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/dizozud/DizozudAllocator.h"
#include "Runtime/dizozud/animation/AvatarEvaluation.h"
#include "Runtime/dizozud/animation/ClipMuscleConstant.h"

class Transform;

// A transform left directly below the avatar root of an optimised hierarchy: the skeleton node
// its name stands for (-1 for none) and the node whose pose it takes (its own, or the root bone's
// of the skinned mesh on it).
struct ExposedTransform
{
    Transform* transform = nullptr;
    int32_t skeletonIndex = -1;
    int32_t poseIndex = -1;
    // A scale curve animates its node or an ancestor up to the nearest human bone: only then does
    // the pose write its scale.
    bool scaleAnimated = false;
};

// The transforms a human avatar's pose drives below the avatar root. With the hierarchy: one
// entry per avatar skeleton node, the transform of that node's path when the node is a human
// bone or an ancestor of the hips, else null; the first transform of a path in hierarchy order
// wins. Optimised (no hierarchy): no node entries, the exposed transforms instead, in hierarchy
// order, those that take some node's pose.
struct AvatarBindingConstant
{
    uint32_t skeletonNodeCount = 0;
    std::vector<Transform*> skeletonTransforms;
    uint32_t transformChangedMask = 0;   // 3 when any transform was bound
    std::vector<ExposedTransform> exposedTransforms;
    // Each bound node's local pose as the hierarchy held it when bound (identity where no
    // transform is bound): what a rebinding puts the bones back to.
    std::vector<math::trsX> defaultPose;
};

AvatarBindingConstant CreateAvatarBindingConstant(Transform& avatarRoot, const dizozud::animation::AvatarConstant& constant);
AvatarBindingConstant CreateAvatarBindingConstantOpt(Transform& avatarRoot, const dizozud::animation::AvatarConstant& constant);
// The nodes the human pose drives: every human bone and the chain from the avatar root down to
// the hips (empty without a skeleton).
std::vector<bool> HumanDrivenNodes(const dizozud::animation::AvatarConstant& constant);

// Where the muscle clip's 155 channels sit among a binding's values: the value slot of each
// channel (-1: no clip animates it), and a channel table in the form of a muscle clip's index
// table over `values`, so the kernel reads the pose.
struct HumanChannels
{
    int32_t slots[dizozud::animation::s_ClipMuscleCurveCount];
    dizozud::animation::ClipMuscleConstant table;
    float values[dizozud::animation::s_ClipMuscleCurveCount] = {};
    bool hasMotionCurves = false;
    // Per human transform (the motion, the body, the four goals), whether any channel has a slot.
    static constexpr int kTransforms = 6;
    bool hasTransform[kTransforms] = {};

    // The channels are the Animator float curves on the root whose names are the muscle clip's.
    void Bind(const AnimatorGenericBindings& bindings);
    // The pose a set of finished values gives channel by channel (rotations normalised), and the
    // motion transform (identity without motion curves).
    math::trsX ClipPose(const std::vector<float>& finished, dizozud::human::HumanPose& pose);
    // The pose relative to its motion transform, as the values hold it, and that motion transform.
    math::trsX PoseInMotion(const std::vector<float>& finished, dizozud::human::HumanPose& pose);
    // The pose as the clips' curves hold it (the body where the clip puts it, goals on it).
    void PoseOfClip(const std::vector<float>& finished, dizozud::human::HumanPose& pose);
};

// An animator's humanoid data: the kernel's avatar data set for its human avatar, the avatar
// binding, and where the muscle clip's 155 channels sit among the animator's float values (the
// clips' Animator curves blend there with every other float, layers and masks included).
//
// Built and destroyed on the main thread with the animator's bindings; each evaluation and IK
// step touches only its own animator's record.
struct AnimatorHumanoid
{
    AnimatorHumanoid() = default;
    AnimatorHumanoid(const AnimatorHumanoid&) = delete;
    AnimatorHumanoid& operator=(const AnimatorHumanoid&) = delete;
    ~AnimatorHumanoid();

    dizozud::memory::DizozudAllocator allocator{kMemAnimation};
    const dizozud::animation::AvatarConstant* constant = nullptr;
    dizozud::animation::AvatarInput* input = nullptr;
    dizozud::animation::AvatarMemory* memory = nullptr;
    dizozud::animation::AvatarWorkspace* workspace = nullptr;
    dizozud::animation::AvatarOutput* output = nullptr;
    // What the graph evaluated this step, as the root of a graph hands it over: the pose of all
    // layers, the base layers' pose and the clips' motion, copied into the avatar output that the
    // avatar evaluation reads.
    dizozud::animation::AnimationNodeState* evaluated = nullptr;
    AvatarBindingConstant binding;
    // The skeleton nodes the human pose drives (an optimised humanoid's skeleton pose takes the
    // retargeted pose there).
    std::vector<bool> drivenNodes;

    HumanChannels channels;
    // The blend of the base layer and the layers reaching the body, its values and whether this
    // evaluation's body stands on it (the other layers do not move the mass centre).
    AnimatorValueBuffer baseBlend;
    std::vector<float> baseValues;
    bool bodyFromBase = false;
    bool hasPreviousMotion = false;
    math::trsX previousMotionX;

    // The pose in the output is placed in the world (after retargeting) rather than relative to
    // the avatar (after the evaluation).
    bool retargeted = false;

    // Target matching (all in world space; start time negative while none is active).
    float matchStartTime = -1.0f;
    int32_t matchStateID = -1;
    Vector3f matchPosition = Vector3f(0.0f, 0.0f, 0.0f);
    Quaternionf matchRotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    MatchTargetWeightMask matchMask{Vector3f(1.0f, 1.0f, 1.0f), 0.0f};
    bool matchInterruptRequested = false;
    // Where the clips, blended, put the match target at the target time, relative to the motion
    // now (normalised by the human scale); with no target time asked for, where their body stood
    // at their start.
    math::trsX predictedMatchTargetX;
    // Layer 0's state as the evaluation saw it (normalised time, length), read on the main thread
    // before the jobs.
    float stateTime = 0.0f;
    float stateLength = 0.0f;
    bool stateValid = false;

    Vector3f targetPosition = Vector3f(0.0f, 0.0f, 0.0f);
    Quaternionf targetRotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    Vector3f pivotPosition = Vector3f(0.0f, 0.0f, 0.0f);
};

// The mask bit (of the human pose mask) a muscle clip channel belongs to: 0 the root (motion and
// root channels), 1 to 52 the body muscles, 53 to 56 the goals, 57 and 58 the hands, 59 to 65 the
// translation DoFs; -1 outside the 155 channels.
int HumanMaskBitOfChannel(int channel);

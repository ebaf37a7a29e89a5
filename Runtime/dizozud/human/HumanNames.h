#pragma once

namespace dizozud
{
namespace human
{
// The human bones, in the order every stored bone array uses.
enum Bones
{
    kHips = 0,
    kLeftUpperLeg,
    kRightUpperLeg,
    kLeftLowerLeg,
    kRightLowerLeg,
    kLeftFoot,
    kRightFoot,
    kSpine,
    kChest,
    kNeck,
    kHead,
    kLeftShoulder,
    kRightShoulder,
    kLeftUpperArm,
    kRightUpperArm,
    kLeftLowerArm,
    kRightLowerArm,
    kLeftHand,
    kRightHand,
    kLeftToes,
    kRightToes,
    kLeftEye,
    kRightEye,
    kJaw,
    kLastBone
};

constexpr int kLastDoF = 52;    // body muscles, the indices of a pose's degrees of freedom
constexpr int kLastTDoF = 7;    // bones with translation degrees of freedom
constexpr int kLastGoal = 4;    // left foot, right foot, left hand, right hand

// One IK goal: the bone it belongs to and the top, middle and end bones of its limb.
struct HumanGoalInfo
{
    int m_Index;
    int m_TopIndex;
    int m_MidIndex;
    int m_EndIndex;
};
extern const HumanGoalInfo s_HumanGoalInfo[kLastGoal];

// Names by index; no range check (valid indices only).
const char* BoneName(int bone);
const char* MuscleName(int muscle);
// The bone of translation degree of freedom i; -1 for i outside 0 to 6.
int BoneFromTDoF(int i);
// The bone whose axis frame holds translation degree of freedom i; -1 for i outside 0 to 6.
int BoneParentFromTDoF(int i);
// Whether an avatar must map the bone (hips, legs, feet, spine, head, arms, hands).
bool RequiredBone(int bone);
// The body muscle of a bone's DoF axis (0 x: twist, 1 y, 2 z); -1 for none or out of range.
int MuscleFromBone(int bone, int axis);
// The bone owning a body muscle; -1 past the last muscle.
int BoneFromMuscle(int muscle);
}
}

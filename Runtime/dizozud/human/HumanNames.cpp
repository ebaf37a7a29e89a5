/*
 * Holds the fixed tables that tie human bones, body muscles, translation degrees of freedom and
 * limb goals together, and answers lookups in them by index. Bone and muscle numbers index several
 * tables at once, so a change of order in one has to be carried through the others.
 */
#include "Runtime/dizozud/human/HumanNames.h"

#include <cstdint>

namespace dizozud
{
namespace human
{
namespace
{
const char* const kBoneNames[kLastBone] = {
    "Hips", "LeftUpperLeg", "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg", "LeftFoot", "RightFoot", "Spine",
    "Chest", "Neck", "Head", "LeftShoulder", "RightShoulder", "LeftUpperArm", "RightUpperArm", "LeftLowerArm",
    "RightLowerArm", "LeftHand", "RightHand", "LeftToes", "RightToes", "LeftEye", "RightEye", "Jaw"};

// Trunk, head, eyes and jaw take 0 to 17, the left leg 18 to 25, the right leg 26 to 33, the left
// arm 34 to 42 and the right arm 43 to 51. HumanPoseMirror swaps sides by the fixed distances 8
// and 9 between these blocks.
const char* const kMuscleNames[kLastDoF] = {
    "Spine Front-Back", "Spine Left-Right", "Spine Twist Left-Right",
    "Chest Front-Back", "Chest Left-Right", "Chest Twist Left-Right",
    "Neck Nod Down-Up", "Neck Tilt Left-Right", "Neck Turn Left-Right",
    "Head Nod Down-Up", "Head Tilt Left-Right", "Head Turn Left-Right",
    "Left Eye Down-Up", "Left Eye In-Out", "Right Eye Down-Up", "Right Eye In-Out",
    "Jaw Close", "Jaw Left-Right",
    "Left Upper Leg Front-Back", "Left Upper Leg In-Out", "Left Upper Leg Twist In-Out",
    "Left Lower Leg Stretch", "Left Lower Leg Twist In-Out",
    "Left Foot Up-Down", "Left Foot Twist In-Out", "Left Toes Up-Down",
    "Right Upper Leg Front-Back", "Right Upper Leg In-Out", "Right Upper Leg Twist In-Out",
    "Right Lower Leg Stretch", "Right Lower Leg Twist In-Out",
    "Right Foot Up-Down", "Right Foot Twist In-Out", "Right Toes Up-Down",
    "Left Shoulder Down-Up", "Left Shoulder Front-Back",
    "Left Arm Down-Up", "Left Arm Front-Back", "Left Arm Twist In-Out",
    "Left Forearm Stretch", "Left Forearm Twist In-Out",
    "Left Hand Down-Up", "Left Hand In-Out",
    "Right Shoulder Down-Up", "Right Shoulder Front-Back",
    "Right Arm Down-Up", "Right Arm Front-Back", "Right Arm Twist In-Out",
    "Right Forearm Stretch", "Right Forearm Twist In-Out",
    "Right Hand Down-Up", "Right Hand In-Out"};

const int kTDoFBones[kLastTDoF] = {kSpine, kChest, kNeck, kLeftUpperLeg, kRightUpperLeg, kLeftShoulder, kRightShoulder};
// The bone in whose axis frame each translation degree of freedom is expressed.
const int kTDoFParents[kLastTDoF] = {kHips, kSpine, kChest, kHips, kHips, kChest, kChest};

// Per bone the muscles of its axes in the order z, y, x.
const int kBone2DoF[kLastBone][3] = {
    {-1, -1, -1}, {18, 19, 20}, {26, 27, 28}, {21, -1, 22}, {29, -1, 30}, {23, 24, -1}, {31, 32, -1}, {0, 1, 2},
    {3, 4, 5},    {6, 7, 8},    {9, 10, 11},  {34, 35, -1}, {43, 44, -1}, {36, 37, 38}, {45, 46, 47}, {39, -1, 40},
    {48, -1, 49}, {41, 42, -1}, {50, 51, -1}, {25, -1, -1}, {33, -1, -1}, {12, 13, -1}, {14, 15, -1}, {16, 17, -1}};

// The inverse of kBone2DoF: muscle 40 stands in the row of bone 15, so entry 40 here is 15. The
// two tables must change together.
const int kDoF2Bone[kLastDoF] = {7,  7,  7,  8,  8,  8,  9,  9,  9,  10, 10, 10, 21, 21, 22, 22, 23, 23,
                                 1,  1,  1,  3,  3,  5,  5,  19, 2,  2,  2,  4,  4,  6,  6,  20, 11, 11,
                                 13, 13, 13, 15, 15, 17, 17, 12, 12, 14, 14, 14, 16, 16, 18, 18};

// One bit per bone number. Bits 0 to 7, 10 and 13 to 18 are set, which leaves chest, neck,
// shoulders, toes, eyes and jaw optional.
constexpr uint32_t kRequiredBoneMask = 0x7E4FF;
}

const HumanGoalInfo s_HumanGoalInfo[kLastGoal] = {{kLeftFoot, kLeftUpperLeg, kLeftLowerLeg, kLeftFoot},
                                                   {kRightFoot, kRightUpperLeg, kRightLowerLeg, kRightFoot},
                                                   {kLeftHand, kLeftUpperArm, kLeftLowerArm, kLeftHand},
                                                   {kRightHand, kRightUpperArm, kRightLowerArm, kRightHand}};

const char* BoneName(int bone)
{
    return kBoneNames[bone];
}

const char* MuscleName(int muscle)
{
    return kMuscleNames[muscle];
}

int BoneFromTDoF(int i)
{
    return i >= 0 && i < kLastTDoF ? kTDoFBones[i] : -1;
}

int BoneParentFromTDoF(int i)
{
    return i >= 0 && i < kLastTDoF ? kTDoFParents[i] : -1;
}

bool RequiredBone(int bone)
{
    // The range test runs first because shifting by a negative count, or by 32 and more, is
    // undefined. For kChest (8) the shifted mask is 0x7E4, whose low bit is 0, so the answer is
    // false.
    return bone >= 0 && bone < kLastBone && ((kRequiredBoneMask >> bone) & 1u) != 0;
}

int MuscleFromBone(int bone, int axis)
{
    if (bone < 0 || bone >= kLastBone || axis < 0 || axis > 2)
        return -1;
    // Rows run z, y, x while `axis` counts x, y, z, hence 2 - axis. For bone 15, axis 0 reads
    // column 2 and gives muscle 40, the forearm twist; axis 1 gives -1.
    return kBone2DoF[bone][2 - axis];
}

int BoneFromMuscle(int muscle)
{
    return muscle >= 0 && muscle < kLastDoF ? kDoF2Bone[muscle] : -1;
}
}
}

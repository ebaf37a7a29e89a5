/*
 * Looks up finger names and maps between finger bones and finger muscles in both directions.
 * kPhalange2DoF serves one direction and kDoF2Bone the other, so a change to one table must be
 * matched in the other.
 */
#include "Runtime/dizozud/human/HandNames.h"

namespace dizozud
{
namespace hand
{
namespace
{
const char* const kFingerNames[kLastFinger] = {"Thumb", "Index", "Middle", "Ring", "Little"};
const char* const kPhalangeNames[kLastPhalange] = {"Proximal", "Intermediate", "Distal"};
const char* const kFingerDoFNames[kLastFingerDoF] = {"1 Stretched", "Spread", "2 Stretched", "3 Stretched"};

// Per phalange the muscle number within the finger of its axes, in the order z, y, x.
const int kPhalange2DoF[kLastPhalange][3] = {{0, 1, -1}, {2, -1, -1}, {3, -1, -1}};
const int kDoF2Bone[kLastDoF] = {0, 0, 1, 2, 3, 3, 4, 5, 6, 6, 7, 8, 9, 9, 10, 11, 12, 12, 13, 14};
}

const char* FingerName(int finger)
{
    return kFingerNames[finger];
}

const char* PhalangeName(int phalange)
{
    return kPhalangeNames[phalange];
}

const char* FingerDoFName(int dof)
{
    return kFingerDoFNames[dof];
}

int MuscleFromBone(int bone, int axis)
{
    if (bone < 0 || bone >= kLastFinger * kLastPhalange || axis < 0 || axis > 2)
        return -1;
    // Rows run z, y, x, hence 2 - axis. Bone 4, axis 2 is phalange 1 of finger 1: 2 + 4 × 1 =
    // muscle 6, which kDoF2Bone maps back to bone 4.
    const int m = kPhalange2DoF[bone % kLastPhalange][2 - axis];
    return m == -1 ? -1 : m + kLastFingerDoF * (bone / kLastPhalange);
}

int BoneFromMuscle(int muscle)
{
    return kDoF2Bone[muscle];
}
}
}

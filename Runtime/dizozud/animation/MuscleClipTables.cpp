/*
 * Builds the table of muscle clip channel names and a second table of their CRC-32 ids sorted by
 * id, then answers lookups from both. The names must be finished before the ids, since each id is
 * hashed from its name. Sorting parts the id table from channel order, so each entry carries its
 * channel index, while the name table stays in channel order.
 */
#include "Runtime/dizozud/animation/MuscleClipTables.h"

#include <algorithm>
#include <cstring>

#include "Runtime/dizozud/CRC32Table.h"
#include "Runtime/dizozud/human/HandNames.h"
#include "Runtime/dizozud/human/HumanNames.h"

namespace dizozud
{
namespace animation
{
// Zero-initialised storage: every name is "" until the tables are built.
char s_ClipMuscleNameArray[s_ClipMuscleCurveCount][kClipMuscleNameLength];
MuscleIndexId s_ClipMuscleIndexIDArray[s_ClipMuscleCurveCount];

namespace
{
const char* const kMotionAndRootNames[kGoalCurveStart] = {
    "MotionT.x", "MotionT.y", "MotionT.z", "MotionQ.x", "MotionQ.y", "MotionQ.z", "MotionQ.w",
    "RootT.x", "RootT.y", "RootT.z", "RootQ.x", "RootQ.y", "RootQ.z", "RootQ.w"};
const char* const kGoalSuffixes[7] = {"T.x", "T.y", "T.z", "Q.x", "Q.y", "Q.z", "Q.w"};
const char* const kAxisSuffixes[3] = {".x", ".y", ".z"};

// Bounded to the buffer: the last byte always stays 0.
void SetName(int slot, const char* first, const char* second = "", const char* third = "", const char* fourth = "")
{
    char* name = s_ClipMuscleNameArray[slot];
    name[0] = '\0';
    // strncat writes a terminator beyond its count, so the count leaves a byte for it: with 9
    // characters in place, at most 118 more are copied.
    for (const char* part : {first, second, third, fourth})
        std::strncat(name, part, kClipMuscleNameLength - 1 - std::strlen(name));
    name[kClipMuscleNameLength - 1] = '\0';
}

void BuildNames()
{
    for (int i = 0; i < kGoalCurveStart; ++i)
        SetName(i, kMotionAndRootNames[i]);
    for (int goal = 0; goal < human::kLastGoal; ++goal)
    {
        // The goal's seven channels are named after its bone; goal 1 fills slots 21 to 27.
        const char* bone = human::BoneName(human::s_HumanGoalInfo[goal].m_Index);
        for (int c = 0; c < 7; ++c)
            SetName(kGoalCurveStart + 7 * goal + c, bone, kGoalSuffixes[c]);
    }
    for (int muscle = 0; muscle < human::kLastDoF; ++muscle)
        SetName(kMuscleCurveStart + muscle, human::MuscleName(muscle));
    const char* const sides[2] = {"LeftHand.", "RightHand."};
    const int bases[2] = {kLeftFingerCurveStart, kRightFingerCurveStart};
    // Within a hand the finger is the outer step and the degree of freedom the inner one; finger
    // f, degree d lands at base + kLastFingerDoF * f + d.
    for (int side = 0; side < 2; ++side)
        for (int finger = 0; finger < hand::kLastFinger; ++finger)
            for (int dof = 0; dof < hand::kLastFingerDoF; ++dof)
                SetName(bases[side] + hand::kLastFingerDoF * finger + dof, sides[side], hand::FingerName(finger), ".",
                        hand::FingerDoFName(dof));
    for (int t = 0; t < human::kLastTDoF; ++t)
    {
        // Entry t = 2 with axis 1 goes to slot 134 + 6 + 1 = 141 and ends in "TDOF.y".
        const char* bone = human::BoneName(human::BoneFromTDoF(t));
        for (int axis = 0; axis < 3; ++axis)
            SetName(kTDoFCurveStart + 3 * t + axis, bone, "TDOF", kAxisSuffixes[axis]);
    }
}

void BuildIds()
{
    for (int i = 0; i < s_ClipMuscleCurveCount; ++i)
        s_ClipMuscleIndexIDArray[i] = MuscleIndexId{i, CRC32(s_ClipMuscleNameArray[i])};
    std::sort(s_ClipMuscleIndexIDArray, s_ClipMuscleIndexIDArray + s_ClipMuscleCurveCount, MuscleIndexIdSortFunction);
}
}

void InitializeMuscleClipTables()
{
    BuildNames();
    BuildIds();
}

bool MuscleIndexIdSortFunction(MuscleIndexId a, MuscleIndexId b)
{
    return a.m_Id < b.m_Id;
}

int FindMuscleIndex(uint32_t id)
{
    // A plain scan that does not rely on the sort order; among equal ids the first in the table
    // wins.
    for (const MuscleIndexId& entry : s_ClipMuscleIndexIDArray)
        if (entry.m_Id == id)
            return entry.m_Index;
    return -1;
}

const char* GetMuscleCurveName(int index)
{
    // An index of -1 from FindMuscleIndex gives "", so the two lookups can be chained.
    return index >= 0 && index < s_ClipMuscleCurveCount ? s_ClipMuscleNameArray[index] : "";
}
}
}

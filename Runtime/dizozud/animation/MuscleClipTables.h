#pragma once

#include <cstdint>

#include "Runtime/dizozud/animation/ClipMuscleConstant.h"

namespace dizozud
{
namespace animation
{
// The named channels of a muscle clip, index = position in the table: 0-6 motion, 7-13 root,
// 14-41 the four goals, 42-93 body muscles, 94-133 finger muscles (left hand, then right),
// 134-154 translation degrees of freedom. Ids are the CRC-32 of the names.
//
// Built once by InitializeMuscleClipTables on the main thread during class initialisation,
// before any evaluation; read-only and shared without locks afterwards.
constexpr int kClipMuscleNameLength = 128;

struct MuscleIndexId
{
    int32_t m_Index;
    uint32_t m_Id;
};

extern char s_ClipMuscleNameArray[s_ClipMuscleCurveCount][kClipMuscleNameLength];
extern MuscleIndexId s_ClipMuscleIndexIDArray[s_ClipMuscleCurveCount];

void InitializeMuscleClipTables();
// The channel index whose name has this id, or -1.
int FindMuscleIndex(uint32_t id);
bool MuscleIndexIdSortFunction(MuscleIndexId a, MuscleIndexId b);
// The channel's name ("" before the tables are built).
const char* GetMuscleCurveName(int index);

// Channel ranges.
constexpr int kMotionCurveStart = 0;
constexpr int kRootCurveStart = 7;
constexpr int kGoalCurveStart = 14;
constexpr int kMuscleCurveStart = 42;
constexpr int kLeftFingerCurveStart = 94;
constexpr int kRightFingerCurveStart = 114;
constexpr int kTDoFCurveStart = 134;
}
}

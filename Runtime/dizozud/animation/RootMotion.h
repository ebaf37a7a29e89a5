#pragma once

#include "Runtime/dizozud/DizozudMath.h"
#include "Runtime/dizozud/animation/ClipEvaluation.h"
#include "Runtime/dizozud/animation/ClipMuscleConstant.h"
#include "Runtime/dizozud/animation/ClipTime.h"
#include "Runtime/dizozud/animation/MotionOutput.h"

namespace dizozud
{
namespace animation
{
// Channel families of a muscle clip: motion (channels 0 to 6) and root (7 to 13).
bool HasMotionCurves(const ClipMuscleConstant& constant);
bool HasRootCurves(const ClipMuscleConstant& constant);

// A family's transform at a clip time, read through the clip's single-curve evaluation; missing
// channels are 0 (rotation w 1), the rotation normalised, the scale 1.
math::trsX EvaluateMotion(const ClipMuscleConstant& constant, ClipMemory& memory, float clipTime);
math::trsX EvaluateRoot(const ClipMuscleConstant& constant, ClipMemory& memory, float clipTime);
math::trsX EvaluateGoal(const ClipMuscleConstant& constant, ClipMemory& memory, float clipTime, int goal);

// The families' transforms at the clip's start and stop, from the value deltas.
math::trsX GetMotionStartX(const ClipMuscleConstant& constant);
math::trsX GetMotionStopX(const ClipMuscleConstant& constant);
math::trsX GetRootStartX(const ClipMuscleConstant& constant);
math::trsX GetRootStopX(const ClipMuscleConstant& constant);

// prev to cur across `cycles` loop boundaries (0: prev⁻¹ ∘ cur).
math::trsX GetDeltaX(const math::trsX& cur, const math::trsX& prev, const math::trsX& start, const math::trsX& stop, int cycles);

// The root adjustment of a root-family clip, applied to start, stop, prev and cur: heading only,
// the orientation offset and level, the keep-original offsets and the loop blending.
void AdjustRoot(const ClipMuscleConstant& constant, math::trsX& start, math::trsX& stop, math::trsX& prev, math::trsX& cur);
// The same adjustment of one more transform, against an (unadjusted) start transform.
math::trsX AdjustRootTransform(const ClipMuscleConstant& constant, const math::trsX& start, const math::trsX& x);
// A rotation's turn about the vertical axis only.
math::trsX HeadingOnly(const math::trsX& x);

// Fractions, cycles and clip times of the previous and current time of one step.
struct ClipStepTimes
{
    float previousCycle = 0.0f;
    float currentCycle = 0.0f;
    float previousClipTime = 0.0f;
    float currentClipTime = 0.0f;
    float currentFraction = 0.0f;
};
ClipStepTimes ComputeClipStepTimes(const ClipMuscleConstant& constant, const ClipMuscleInput& input);
// The delta rotation brought to w = 1, then reduced to what the clip's root settings leave moving.
math::trsX PostProcessDelta(const ClipMuscleConstant& constant, math::trsX delta);
// Clip seconds of the step over the absolute speed (0 for speed 0).
float ComputeStepDeltaTime(const ClipMuscleConstant& constant, const ClipMuscleInput& input);

// The root-motion delta of a generic clip from the previous to the current time.
void EvaluateClipRootMotionDeltaX(const ClipMuscleConstant& constant, const ClipMuscleInput& input, MotionOutput& out,
                                  ClipMemory& memory);
// The previous motion, root and feet transforms, at the previous clip time.
void EvaluateClipMusclePrevTime(const ClipMuscleConstant& constant, const ClipMuscleInput& input, MotionOutput& out,
                                ClipMemory& memory);
}
}

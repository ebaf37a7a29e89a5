#pragma once

#include "Runtime/dizozud/animation/ClipEvaluation.h"
#include "Runtime/dizozud/animation/ClipMuscleConstant.h"
#include "Runtime/dizozud/animation/ClipTime.h"
#include "Runtime/dizozud/animation/MotionOutput.h"
#include "Runtime/dizozud/human/HumanPose.h"

namespace dizozud
{
namespace animation
{
// A humanoid muscle clip at the input's times: the human pose (relative to the motion
// transform), the root-motion delta across any loop cycles, the match target, the previous
// feet and the foot speeds. `values` are the clip's curve values at the current clip time.
// Call EvaluateClipMusclePrevTime first (it fills the previous transforms this reads).
void EvaluateClipMuscle(const ClipMuscleConstant& constant, const ClipMuscleInput& input, const float* values, MotionOutput& out,
                        human::HumanPose& pose, ClipMemory& memory);
// The start and stop transforms of a humanoid clip moved by its root channels alone, as its
// evaluation derives them for its loop: the start root and the start composed with the loop
// pose's inverse root, lowered to the feet when the clip's height comes from them, adjusted by
// its root settings. One loop moves its motion by stop ∘ start⁻¹.
void GetRootFamilyLoopX(const ClipMuscleConstant& constant, math::trsX& start, math::trsX& stop);
// The four foot speeds of `out` over its delta time: each foot goal of `pose` (relative to the
// current motion transform) carried by `delta` (previous to current motion) against the previous
// foot of `out`; all 0 when the delta time is 0.
void MotionOutputSetFootSpeeds(MotionOutput& out, const math::trsX& delta, const human::HumanPose& pose);
}
}

#pragma once

#include "Runtime/dizozud/animation/ClipMuscleConstant.h"
#include "Runtime/dizozud/human/HumanPose.h"

namespace dizozud
{
namespace animation
{
// The humanoid pose a muscle clip's curve values give: root, goals (relative to the root), body
// and finger muscles and translation DoFs; channels without a curve take 0 (rotation w 1).
// Look-at, goal weights and hints and the hands' other fields are left as they are.
// `values` are the clip's curve values at one time (S + D + C of them, as the load check
// guarantees every channel's curve index lies below that count).
void GetHumanPose(const ClipMuscleConstant& constant, const float* values, human::HumanPose& pose);
// The same from the curves' start values (`m_Start` of each of the constant's value deltas);
// a curve without a delta counts as 0.
void GetHumanPose(const ClipMuscleConstant& constant, const ValueDelta* values, human::HumanPose& pose);
// The value of muscle clip channel `channel` (7 to 154) that GetHumanPose reads into `pose`: the
// channel's component of the root, a goal, a muscle or a translation DoF; 0 for another channel.
float GetHumanPoseChannel(const human::HumanPose& pose, int channel);
}
}

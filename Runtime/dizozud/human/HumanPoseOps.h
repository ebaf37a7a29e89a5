#pragma once

#include "Runtime/dizozud/human/HumanPose.h"
#include "Runtime/dizozud/human/HumanPoseMask.h"

// The arithmetic of human poses: results go into the first argument, which may be an input too.
namespace dizozud
{
namespace human
{
void HumanPoseClear(HumanPose& pose);
void HumanPoseClear(HumanPose& pose, const HumanPoseMask& mask);
void HumanPoseCopy(HumanPose& destination, const HumanPose& source, bool dofOnly = false);
void HumanPoseCopy(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask);
void HumanPoseAdd(HumanPose& out, const HumanPose& a, const HumanPose& b);
void HumanPoseSub(HumanPose& out, const HumanPose& a, const HumanPose& b);
void HumanPoseWeight(HumanPose& out, const HumanPose& a, float w);
// In place, across the avatar's X axis (left and right exchanged).
void HumanPoseMirror(HumanPose& pose);
void HumanPoseBlendBegin(HumanPose& pose);
void HumanPoseBlendNode(HumanPose& pose, const HumanPose& node, float w);
void HumanPoseBlendEnd(HumanPose& pose, const float& weightSum);
void HumanPoseAddOverrideLayer(HumanPose& out, const HumanPose& layer, float w, const HumanPoseMask& mask);
void HumanPoseAddAdditiveLayer(HumanPose& out, const HumanPose& layer, float w, const HumanPoseMask& mask);
// The operations on one of a pose's transforms (its root or a goal), as the pose operations
// apply them to each transform (the layers: each of their mask): so whoever keeps a pose's
// transforms in another form combines them by the same arithmetic.
math::trsX HumanAddX(const math::trsX& a, const math::trsX& b);
math::trsX HumanSubX(const math::trsX& a, const math::trsX& b);
math::trsX HumanWeightX(const math::trsX& a, float w);
void HumanBlendNodeX(math::trsX& sum, const math::trsX& node, float w);
void HumanBlendEndX(math::trsX& sum, float weightSum);
math::trsX HumanOverrideLayerX(const math::trsX& out, const math::trsX& layer, float w);
math::trsX HumanAdditiveLayerX(const math::trsX& out, const math::trsX& layer, float w);
// A foot or hand goal moved to the other side: x negated, turned half about Y (feet) or Z (hands).
math::trsX MirrorGoal(const math::trsX& goal, int goalIndex);
}
}

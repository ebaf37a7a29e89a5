#pragma once

#include "Runtime/dizozud/animation/ClipMuscleConstant.h"

namespace dizozud
{
namespace animation
{
// Mirroring a muscle clip's channel values left to right: channel c of the mirrored values is
// `sign` times channel `source` of the values. The pose the mirrored values give
// (`GetHumanPose`) is the mirror (`HumanPoseMirror`) of the pose of the values, and motion
// channels are reflected like the root; being a signed exchange, mirroring commutes with
// blending values by weights. Any thread (the table is built on first use).
struct ChannelMirror
{
    int source;
    float sign;
};
const ChannelMirror& GetChannelMirror(int channel);
}
}

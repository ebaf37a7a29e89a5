#pragma once

#include <string>

class AnimationClip;

// How a clip's muscle clip plays: whether it loops, and whether the body's whole motion (turn,
// height and place over the ground) stays in the pose, so that the figure moves where its
// curves put the body and root motion takes none of it.
struct MuscleClipSettings
{
    bool loop = true;
    bool bakeIntoPose = true;
};

// Compiles the clip's curve records of the Animator's muscle channels into the muscle clip the
// player loads with the clip, with what each of its curves drives: the animator then plays the
// clip through its kernel. Each curve keeps its segments as they are (the key stream holds each
// segment's cubic), so the muscle clip plays what the records play. The records stay with the
// clip. An empty result on success; otherwise why the clip was refused, and the clip is as it
// was: a clip with curves of anything but the Animator's muscle channels, or with none.
std::string BuildMuscleClip(AnimationClip& clip, const MuscleClipSettings& settings);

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

// Compiles the clip's curve records into the muscle clip the player loads with it, with what
// each of its curves drives: the animator then plays the clip through its kernel. Every record
// becomes the kernel's curves of its binding (a rotation four, an Euler rotation, a position or
// a scale three, a float or an object reference one), streamed, or constant when a binding's
// curves are one value all along; an Animator curve naming a muscle channel also fills the
// channel table. Each curve keeps its segments as they are (the key stream holds each segment's
// cubic), so the muscle clip plays what the records play. A clip not kept in the pose that moves
// the animated root itself (and drives no muscle channel) also takes the root's position and
// rotation curves as its motion channels: root motion then steps the root by the kernel's delta,
// on across loops. The records stay with the clip. An
// empty result on success; otherwise why the clip was refused, and the clip is as it was: a clip
// with no curves, a curve without keys, a key at a time that is not a number, or two curves of
// one muscle channel.
std::string BuildMuscleClip(AnimationClip& clip, const MuscleClipSettings& settings);

#pragma once

#include "Runtime/Animation/AnimatorGenericBindings.h"

class AnimationClip;

// A looping clip made to blend its loop (its muscle clip's loop time and loop blend set) has its
// values bent toward a seamless loop: at the fraction t of the loop (0 at the start, 1 at the
// end) each value gains t times the step from its end back to its start, so the end meets the
// start. Vectors and floats: v + t * (start - stop); rotations: v * scaled(conj(stop) * start),
// the scale taking t of the rotation's vector part, as the kernel's loop correction. A
// humanoid's body and goals are bent as whole transforms, as the kernel bends a pose.
//
// The clip's loop blend flag: set only on a clip with a muscle clip whose loop time and loop
// blend are both set. Reads plain fields, so the evaluation jobs may ask.
bool ClipBlendsItsLoop(AnimationClip& clip);

// Corrects the slots `values` reaches (weight above 0) with the clip's values at its start and
// its stop, each sampled alone (weight 1).
void ApplyLoopBlend(const AnimatorGenericBindings& bindings, AnimatorValueBuffer& values, const AnimatorValueBuffer& start,
                    const AnimatorValueBuffer& stop, float t);

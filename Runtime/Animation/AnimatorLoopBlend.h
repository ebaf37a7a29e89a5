#pragma once

class AnimationClip;

// A looping clip made to blend its loop (its muscle clip's loop time and loop blend set) has its
// values bent toward a seamless loop (AnimatorGenericBindings::BlendLoop).
//
// The clip's loop blend flag: set only on a clip with a muscle clip whose loop time and loop
// blend are both set. Reads plain fields, so the evaluation jobs may ask.
bool ClipBlendsItsLoop(AnimationClip& clip);

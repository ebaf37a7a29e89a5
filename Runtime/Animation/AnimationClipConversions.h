#pragma once

#include <vector>

#include "Runtime/Animation/AnimationClip.h"

// Conversions the tolerant read applies to clips stored by older versions.

// Version 4 and older named the Animator's root values "MotionT.x" .. "MotionQ.w": every float
// curve of class 95 whose attribute is one of those names whole gets the "Root" name instead.
// The caller applies it only to clips that are not human motions. Returns how many were renamed.
int RenameOldRootMotionCurves(std::vector<AnimationClip::FloatCurve>& curves);

// Version 5 and older kept the kind of clip as "m_AnimationType": 1 (also assumed when the field
// is missing) is a legacy clip, anything else is not.
bool IsLegacyAnimationType(bool present, int animationType);

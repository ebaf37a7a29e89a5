#pragma once

#include <string>

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Serialize/PPtrTransfer.h"

class AnimationClip;
class MonoScript;

// Run-time editing of legacy clips: what scripts and the legacy Animation component do to a
// clip's curves. Main thread, like the clip.

// Sets (curve given) or removes (null) the curve of one property of a legacy clip. Transform
// properties ("m_LocalPosition.x", "localScale.z", ...) go to the clip's vector and rotation
// sets, one curve per path holding every component; anything else is a float curve keyed by
// path, attribute, class and script. Refusals log their error and leave the clip as it was (a
// transform property with an unknown component keeps the empty curve it appended). With
// `notify` the clip tells its users and the range is refilled.
void SetClipCurve(AnimationClip& clip, const std::string& path, int classID, PPtr<MonoScript> script,
                  const std::string& attribute, const AnimationCurve* curve, bool notify);

// Appends the source's curves cut to [startTime, endTime] (either order), key times shifted to
// begin at 0, to the destination's sets; curves whose cut is empty are left out. With
// `addLoopFrame` each cut curve gets a frame one sample after its end repeating its first key.
// Object-reference curves and events are not copied. The destination is not notified.
void ClipAnimation(AnimationClip& source, AnimationClip& destination, float startTime, float endTime, bool addLoopFrame);

// The destination becomes a copy of the source's settings, curves and events (the name stays).
// The destination is not notified.
void CopyClipSettingsAndCurves(AnimationClip& source, AnimationClip& destination);

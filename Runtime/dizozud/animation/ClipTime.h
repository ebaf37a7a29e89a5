#pragma once

namespace dizozud
{
namespace animation
{
// One evaluation of a muscle clip: normalized times (playable time over the clip's average
// duration), the match target, the playback speed and the mirror and cycle-offset requests.
struct ClipMuscleInput
{
    float m_Time = 0.0f;
    float m_PreviousTime = 0.0f;
    int m_TargetIndex = 0;
    float m_TargetTime = 1.0f;
    float m_Speed = 1.0f;
    bool m_Mirror = false;
    float m_CycleOffset = 0.0f;
};

// The clip time in seconds of a normalized time: a looping clip takes the fraction of the time
// plus the cycle offset (plus 1 when playing in reverse), another clip the time clamped to
// [0, 1]; a negative speed plays the fraction backwards. `cycle` receives the whole cycles of
// the time plus the offset; a non-finite time counts as cycle 0, fraction 0.
float ComputeClipTime(float normalizedTimeIn, float startTime, float stopTime, float cycleOffset, bool loop, float speed,
                      float& normalizedTimeOut, float& cycle, bool reverse);

// Whether a looping clip counts the normalized time back from its loop's end: when the time
// shifted by the cycle offset is negative. A negative time that the offset brings forward into
// the loop is read where it lies, inside the clip.
inline bool CountsFromLoopEnd(float normalizedTime, float cycleOffset)
{
    return normalizedTime + cycleOffset < 0.0f;
}

// Whole cycles between two cycle values as an int, saturating (a huge or non-finite difference
// cannot overflow; non-finite counts as 0).
int CycleDifference(float current, float previous);
}
}

#include "Runtime/Animation/Director/AnimationClipPlayable.h"

#include <cmath>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Director/Core/FrameData.h"
#include "Runtime/dizozud/statemachine/StateMachine.h"

AnimationClipPlayable::AnimationClipPlayable(AnimationClip* clip, ScriptingObject* instance)
    : AnimationStateMachineNode(instance), m_ClipReference(clip), m_Clip(clip)
{
}

AnimationClip* AnimationClipPlayable::GetAsset() const
{
    return m_Clip;
}

void AnimationClipPlayable::PrepareFrame(const FrameData& frame, Playable* parent)
{
    Playable::PrepareFrame(frame, parent);
    if (m_Driven || GetPlayState() != kPlayStatePlaying)
        return;
    m_State.previousTime = m_State.time;
    m_State.time += (frame.time - frame.lastTime) * (double)m_State.speed;
}

float AnimationClipPlayable::SampleTime(double time, float start, float stop, bool loop)
{
    const float t = (float)time;
    if (!std::isfinite(t))
        return start;
    const float length = stop - start;
    if (length <= 0.0f)
        return start;
    if (!loop)
        return t < start ? start : (t > stop ? stop : t);
    float wrapped = std::fmod(t - start, length);
    if (wrapped < 0.0f)
        wrapped += length;
    return start + wrapped;
}

void AnimationClipPlayable::Evaluate(const AnimatorGenericBindings& bindings, AnimatorValueBuffer& out, AnimatorEvaluationScratch&) const
{
    if (m_Clip == nullptr || m_ClipIndex < 0)
        return;
    bindings.SampleClip((size_t)m_ClipIndex, *m_Clip, SampleTime(m_State.time, m_RangeStart, m_RangeStop, m_State.loop), out);
}

void AnimationClipPlayable::EvaluateWeighted(const AnimatorGenericBindings& bindings, AnimatorValueBuffer& out, float weight,
                                             AnimatorEvaluationScratch&) const
{
    if (m_Clip == nullptr || m_ClipIndex < 0)
        return;
    bindings.SampleClipWeighted((size_t)m_ClipIndex, *m_Clip, SampleTime(m_State.time, m_RangeStart, m_RangeStop, m_State.loop),
                                weight, out);
}

void AnimationClipPlayable::CollectClips(std::vector<AnimationClip*>& clips) const
{
    if (AnimationClip* clip = m_ClipReference)
        clips.push_back(clip);
}

// Main thread: resolves the clip (a destroyed one plays nothing) and caches its range, which
// the clip computes lazily and so must not be asked for from the evaluation jobs.
void AnimationClipPlayable::AssignClipIndices(const std::vector<AnimationClip*>& clips)
{
    m_Clip = m_ClipReference;
    m_ClipIndex = -1;
    for (size_t i = 0; m_Clip != nullptr && i < clips.size(); ++i)
        if (clips[i] == m_Clip)
        {
            m_ClipIndex = (int)i;
            break;
        }
    if (m_Clip != nullptr)
    {
        const std::pair<float, float> range = m_Clip->GetRange();
        m_RangeStart = range.first;
        m_RangeStop = range.second;
    }
}

void AnimationClipPlayable::Bind(int clipIndex, float rangeStart, float rangeStop)
{
    m_ClipIndex = clipIndex;
    m_RangeStart = rangeStart;
    m_RangeStop = rangeStop;
}

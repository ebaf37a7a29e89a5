#include "Runtime/Animation/Director/AnimationClipPlayable.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorLoopBlend.h"
#include "Runtime/Director/Core/FrameData.h"
#include "Runtime/dizozud/animation/ClipEvaluation.h"
#include "Runtime/dizozud/animation/ClipMuscleConstant.h"
#include "Runtime/dizozud/animation/ClipTime.h"
#include "Runtime/dizozud/statemachine/StateMachine.h"

AnimationClipPlayable::AnimationClipPlayable(AnimationClip* clip, ScriptingObject* instance)
    : AnimationStateMachineNode(instance), m_ClipReference(clip), m_Clip(clip)
{
}

AnimationClipPlayable::~AnimationClipPlayable()
{
    ReleaseReader();
}

void AnimationClipPlayable::ReleaseReader() const
{
    dizozud::animation::DestroyClipMemory(m_Reader.memory, m_ReaderAllocator);
    m_Reader = Reader();
}

dizozud::animation::ClipMemory* AnimationClipPlayable::ReaderFor(const AnimatorGenericBindings& bindings) const
{
    if (m_Reader.bindings == &bindings && m_Reader.buildID == bindings.GetBuildID() && m_Reader.clipIndex == m_ClipIndex)
        return m_Reader.memory;
    ReleaseReader();
    m_Reader.bindings = &bindings;
    m_Reader.buildID = bindings.GetBuildID();
    m_Reader.clipIndex = m_ClipIndex;
    m_Reader.memory = bindings.CreatePlayerClipMemory((size_t)m_ClipIndex, m_ReaderAllocator);
    return m_Reader.memory;
}

AnimationClip* AnimationClipPlayable::GetAsset() const
{
    return m_Clip;
}

void AnimationClipPlayable::PrepareFrame(const FrameData& frame, Playable* parent)
{
    Playable::PrepareFrame(frame, parent);
    if (m_Driven || (int32_t)frame.updateId == m_LastUpdateId)
        return;
    m_LastUpdateId = (int32_t)frame.updateId;
    const bool timeSet = m_TimeSet;
    m_TimeSet = false;
    // One that is not playing stands still: its events range over the move script code made
    // since the last frame, else over nothing.
    if (GetPlayState() != kPlayStatePlaying)
    {
        if (!timeSet)
            m_State.previousTime = m_State.time;
        return;
    }
    m_State.previousTime = m_State.time;
    m_State.time += (frame.time - frame.lastTime) * (double)m_State.speed;
}

// Times are seconds from the clip's start, handed to the kernel in loops of the clip's range: a
// looping clip takes the fraction of the time shifted by its cycle offset (a negative time counts
// from the loop's end), another the time clamped to the range, where no offset applies; a negative
// direction then reads that place from the clip's end. What counts from the loop's end is a
// shifted time below 0: a negative time that the offset brings forward into the loop is read
// where it lies, never past the clip's stop.
float AnimationClipPlayable::SampleTime(double time, float start, float stop, bool loop, float cycleOffset, float direction)
{
    const float length = stop - start;
    const float normalized = (float)(time / (double)length);
    if (!std::isfinite(normalized) || !(length > 0.0f))
        return std::signbit(direction) ? stop : start;
    float fraction = 0.0f;
    float cycle = 0.0f;
    return dizozud::animation::ComputeClipTime(normalized, start, stop, cycleOffset, loop, direction, fraction, cycle,
                                               dizozud::animation::CountsFromLoopEnd(normalized, cycleOffset));
}

float AnimationClipPlayable::Direction() const
{
    // A script playable's speed moves its time instead; the state machine moves its clips'
    // times forward and gives the direction of the state in their speed.
    return m_Driven ? m_State.speed : 1.0f;
}

// The state's offset and the clip's own, both in loops.
float AnimationClipPlayable::CycleOffset() const
{
    const dizozud::animation::ClipMuscleConstant* muscle = m_Clip != nullptr ? m_Clip->GetRuntimeAsset() : nullptr;
    return m_State.cycleOffset + (muscle != nullptr ? muscle->m_CycleOffset : 0.0f);
}

// A muscle clip loops as it says, whichever state plays it: a blend tree may mix a looping
// clip with one that is not. A script's playable also loops where it was told to; a clip without
// a flag of its own loops as its state does.
bool AnimationClipPlayable::Loops() const
{
    const dizozud::animation::ClipMuscleConstant* muscle = m_Clip != nullptr ? m_Clip->GetRuntimeAsset() : nullptr;
    if (muscle != nullptr && muscle->m_LoopTime)
        return true;
    return (!m_Driven || muscle == nullptr) && m_State.loop;
}

float AnimationClipPlayable::SampledTime(double time) const
{
    return SampleTime(time, m_RangeStart, m_RangeStop, Loops(), CycleOffset(), Direction());
}

// A state that does not write defaults leaves what its clips do not animate where its layer last
// put it; in an additive layer that is the change the layer last made there.
bool AnimationClipPlayable::HoldsUnwritten(const AnimatorGenericBindings& bindings, const AnimatorEvaluationScratch& scratch) const
{
    return !m_State.writeDefaultValues && scratch.held != nullptr && scratch.held->values.size() == 4 * bindings.GetSlotCount();
}

void AnimationClipPlayable::Evaluate(const AnimatorGenericBindings& bindings, AnimatorValueBuffer& out,
                                     AnimatorEvaluationScratch& scratch) const
{
    // A clip that is missing, or has no muscle clip to play, animates nothing: the state then
    // holds all it can.
    if (m_Clip != nullptr && m_ClipIndex >= 0 && bindings.PlaysFromMuscleClip((size_t)m_ClipIndex))
    {
        const AnimatorGenericBindings::PlayerClipMemoryScope reading((size_t)m_ClipIndex, ReaderFor(bindings));
        Sample(bindings, out, scratch);
    }
    if (HoldsUnwritten(bindings, scratch))
        bindings.HoldUnwritten(out, *scratch.held);
}

void AnimationClipPlayable::Sample(const AnimatorGenericBindings& bindings, AnimatorValueBuffer& out,
                                   AnimatorEvaluationScratch& scratch) const
{
    const float time = SampledTime(m_State.time);
    if (BlendsLoop())
    {
        EvaluateLoopBlended(bindings, out, time, scratch);
        return;
    }
    if (scratch.additive)
        bindings.SampleClipChange((size_t)m_ClipIndex, time, m_RangeStart, out);
    else
        bindings.SampleClip((size_t)m_ClipIndex, time, out);
    // The kernel's muscle evaluation mirrors the pose it gives: an override's sample takes that
    // pose whole, while an additive change keeps the channels the clip reaches, which a mirror
    // moves to their other side.
    if (scratch.additive && Mirrored(bindings))
        bindings.MirrorHumanChannels(out);
    if (scratch.additive)
        bindings.TakeMuscleClipPoseChange((size_t)m_ClipIndex, StepOf(bindings), out);
    SampleRootMotion(bindings, 1.0f, out, scratch);
}

void AnimationClipPlayable::SampleRootMotion(const AnimatorGenericBindings& bindings, float weight, AnimatorValueBuffer& out,
                                             AnimatorEvaluationScratch& scratch) const
{
    const size_t clip = (size_t)m_ClipIndex;
    // An additive layer adds a pose, never a motion.
    if (!scratch.additive && bindings.HasHumanChannels())
        SampleFootSpeeds(bindings, out, scratch.matchTarget >= 0 ? &scratch : nullptr);
    if (bindings.ClipMovesRootByKernel(clip))
    {
        // The kernel counts the loops itself, from times in loops of the range; a script playable
        // that is not playing makes no step.
        const double length = (double)m_RangeStop - (double)m_RangeStart;
        if (!scratch.additive && length > 0.0)
        {
            const bool steps = m_Driven || GetPlayState() == kPlayStatePlaying;
            const float time = (float)(m_State.time / length);
            const float previous = steps ? (float)(m_State.previousTime / length) : time;
            bindings.SampleKernelMotion(clip, time, previous, Direction(), m_State.cycleOffset, weight, out);
        }
    }
    // The gravity weight is the clip's own once its motion is evaluated: the kernel's motion
    // output taken above carries none of the clip's curve.
    if (!scratch.additive)
        bindings.SampleGravity(clip, SampledTime(m_State.time), out);
}

// A change is bent by the ends as the curves hold them: relative to no motion, as it is.
void AnimationClipPlayable::BendLoop(const AnimatorGenericBindings& bindings, AnimatorValueBuffer& own, float time, bool change,
                                     AnimatorEvaluationScratch& scratch) const
{
    const size_t slots = bindings.GetSlotCount();
    AnimatorValueBuffer& start = scratch.Take(slots);
    AnimatorValueBuffer& stop = scratch.Take(slots);
    bindings.SampleClipEnd((size_t)m_ClipIndex, m_RangeStart, false, start, change);
    bindings.SampleClipEnd((size_t)m_ClipIndex, m_RangeStop, true, stop, change);
    bindings.BlendLoop(own, start, stop, (time - m_RangeStart) / (m_RangeStop - m_RangeStart));
    scratch.Give();
    scratch.Give();
}

// The clip's own step, as its root motion makes it: a script playable that is not playing makes
// none. The target time is the state's normalised time, which is the clip's: the clip predicts
// its target there, within the loop it falls in. A target time of exactly 1 names no target.
void AnimationClipPlayable::SampleFootSpeeds(const AnimatorGenericBindings& bindings, AnimatorValueBuffer& out,
                                             const AnimatorEvaluationScratch* match) const
{
    AnimatorGenericBindings::FootStep step = StepOf(bindings);
    if (match != nullptr)
    {
        const double length = (double)m_RangeStop - (double)m_RangeStart;
        step.target = match->matchTarget;
        step.noTarget = match->matchTargetTime == 1.0f;
        step.targetTime = step.noTarget ? m_RangeStart : SampledTime((double)match->matchTargetTime * length);
    }
    bindings.SampleFootSpeeds((size_t)m_ClipIndex, step, out);
}

AnimatorGenericBindings::FootStep AnimationClipPlayable::StepOf(const AnimatorGenericBindings& bindings) const
{
    const bool steps = m_Driven || GetPlayState() == kPlayStatePlaying;
    const double previous = steps ? m_State.previousTime : m_State.time;
    const double length = (double)m_RangeStop - (double)m_RangeStart;
    const float speed = std::fabs(Direction());
    AnimatorGenericBindings::FootStep step;
    const double time = m_State.time;
    step.time = SampledTime(time);
    step.previousTime = SampledTime(previous);
    step.stepSeconds = speed > 0.0f ? (float)((time - previous) / speed) : 0.0f;
    step.kernelTime = length > 0.0 ? (float)(time / length) : 0.0f;
    step.kernelPreviousTime = length > 0.0 ? (float)(previous / length) : 0.0f;
    step.speed = Direction();
    step.cycleOffset = m_State.cycleOffset;
    step.mirror = Mirrored(bindings);
    return step;
}

// The state's mirror, undone by a clip that is mirrored itself; only a humanoid's muscle
// channels have sides to exchange.
bool AnimationClipPlayable::Mirrored(const AnimatorGenericBindings& bindings) const
{
    if (!bindings.MirrorsHumanChannels())
        return false;
    const dizozud::animation::ClipMuscleConstant* muscle = m_Clip->GetRuntimeAsset();
    return m_State.mirror != (muscle != nullptr && muscle->m_Mirror);
}

bool AnimationClipPlayable::BlendsLoop() const
{
    return Loops() && m_RangeStop > m_RangeStart && ClipBlendsItsLoop(*m_Clip);
}

// The clip alone (or its change, in an additive layer), corrected by its values at both ends:
// only clips that blend their loop pay for the two extra samples. `out` arrives reset.
void AnimationClipPlayable::EvaluateLoopBlended(const AnimatorGenericBindings& bindings, AnimatorValueBuffer& out, float time,
                                                AnimatorEvaluationScratch& scratch) const
{
    if (scratch.additive)
        bindings.SampleClipChange((size_t)m_ClipIndex, time, m_RangeStart, out);
    else
        bindings.SampleClip((size_t)m_ClipIndex, time, out);
    BendLoop(bindings, out, time, scratch.additive, scratch);
    if (scratch.additive && Mirrored(bindings))
        bindings.MirrorHumanChannels(out);
    // A muscle clip's additive change is the kernel's pose, its loop bent as the muscle clip
    // bends it, less its reference pose: the curves' own ends would leave the reference out.
    if (scratch.additive)
        bindings.TakeMuscleClipPoseChange((size_t)m_ClipIndex, StepOf(bindings), out);
    // Bent so, the clip's end meets its start: passing the boundary moves the root by nothing more.
    SampleRootMotion(bindings, 1.0f, out, scratch);
}

void AnimationClipPlayable::PrepareAnimationEvents(float weight, std::vector<AnimationClipEventInfo>& events) const
{
    using namespace dizozud::statemachine;
    if (m_Clip == nullptr || m_Clip->GetEvents().empty())
        return;
    // A state entered or left this frame still passes over its events at zero weight.
    if (!(weight > 0.0f) && (m_Message & (kStateEnter | kStateExit)) == 0)
        return;
    AnimationClipEventInfo info;
    info.clipInstanceID = m_Clip->GetInstanceID();
    info.weight = weight;
    info.reverse = (m_State.time < m_State.previousTime) != std::signbit(Direction());
    info.time = SampledTime(m_State.time);
    info.previousTime = SampledTime(m_State.previousTime);
    // On entry the range is opened at the boundary it starts from, so an event standing at the
    // clip's start (or, played backward, its end) fires once, on the first frame.
    if ((m_Message & kStateEnter) != 0)
    {
        // A state played backward starts from its clip's end, whatever the clip's length.
        if (std::signbit(Direction()) && (info.time == m_RangeStop || info.previousTime == m_RangeStop))
            info.previousTime = m_RangeStop + std::max(1.0f, std::fabs(m_RangeStop)) * 0.000001f;
        else if (info.time == 0.0f || info.previousTime == 0.0f)
            info.previousTime = -0.000001f;
        else if (info.time == 1.0f || info.previousTime == 1.0f)
            info.previousTime = 1.0000010f;
    }
    else if ((m_Message & kStateExit) != 0 && Loops() && m_State.stateMachineMemory != nullptr && m_RangeStop > m_RangeStart)
        EndAtTransitionEnd(info);
    info.stateInfo.nameHash = (int32_t)m_State.stateNameID;
    info.stateInfo.pathHash = (int32_t)m_State.statePathID;
    info.stateInfo.fullPathHash = (int32_t)m_State.stateFullPathID;
    info.stateInfo.normalizedTime = m_State.normalizedTime;
    info.stateInfo.length = m_State.stateDuration;
    info.stateInfo.speed = m_State.stateSpeed;
    info.stateInfo.speedMultiplier = m_State.speedParameterValue;
    info.stateInfo.tagHash = (int32_t)m_State.stateTagID;
    info.stateInfo.loop = m_State.loop ? 1 : 0;
    events.push_back(info);
}

// A looping state that leaves this frame passed its events only until its transition ended: the
// clip time where the transition started (a start that wraps to the clip's start is the end of
// that loop), on by the transition's duration, unless that passes the clip's stop. A negative
// start counts from the loop's end; the state's direction alone chooses which end it reads from.
void AnimationClipPlayable::EndAtTransitionEnd(AnimationClipEventInfo& info) const
{
    const dizozud::statemachine::StateMachineMemory& memory = *m_State.stateMachineMemory;
    const float length = m_RangeStop - m_RangeStart;
    const float start = memory.m_TransitionStartTime;
    if (!std::isfinite(start) || !(length > 0.0f))
        return;
    float fraction = 0.0f;
    float cycle = 0.0f;
    float end = dizozud::animation::ComputeClipTime(start, m_RangeStart, m_RangeStop, CycleOffset(), true, Direction(), fraction, cycle,
                                                    start < 0.0f);
    if (end == m_RangeStart)
        end += length;
    end += memory.m_FixedTransition ? memory.m_TransitionDuration : memory.m_TransitionDuration * length;
    if (end > m_RangeStop)
        return;
    info.time = end;
    info.previousTime = std::min(info.previousTime, end);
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
    ReleaseReader();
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
        const std::pair<float, float> range = m_Clip->GetPlayedRange();
        m_RangeStart = range.first;
        m_RangeStop = range.second;
    }
}

void AnimationClipPlayable::AddObjectUser(UserList& users)
{
    if (AnimationClip* clip = m_ClipReference)
        clip->AddSelfToDependencies(users);
    AnimationPlayable::AddObjectUser(users);
}

// A script's playable forgets its clip, which may be destroyed before the next binding; the
// state machine's own playables are rebound by their controller playable, which keeps their clips.
void AnimationClipPlayable::ClearBindings()
{
    ReleaseReader();
    if (!m_Driven)
    {
        m_Clip = nullptr;
        m_ClipIndex = -1;
    }
    AnimationPlayable::ClearBindings();
}

void AnimationClipPlayable::Bind(int clipIndex, float rangeStart, float rangeStop)
{
    m_ClipIndex = clipIndex;
    m_RangeStart = rangeStart;
    m_RangeStop = rangeStop;
}

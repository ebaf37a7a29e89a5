// The animator's recorder: each written frame's avatar memory (the root's place in the world, the
// feet, the pivot) and its controller's memory (states, transitions, layer weights, parameters)
// are kept in the recorder buffer; playback puts both back from the frame at a chosen time and
// evaluates the graph from there, the states then holding still, so the pose, the state and the
// parameter queries answer as when the frame was recorded.
#include <vector>

#include "Runtime/Animation/Animator.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/dizozud/animation/AvatarEvaluation.h"
#include "Runtime/dizozud/statemachine/ControllerConstant.h"

bool Animator::IsPlayingBack() const
{
    return m_RecorderMode == kRecorderPlayback || (m_RecorderMode == kRecorderRecord && m_Speed < 0.0f);
}

void Animator::SetControllerInPlayback(bool inPlayback)
{
    if (m_ControllerPlayable == nullptr)
        return;
    if (dizozud::animation::ControllerMemory* memory = m_ControllerPlayable->GetControllerMemory())
        memory->m_InPlayback = inPlayback;
}

void Animator::StartRecording(int frameCount)
{
    if (!IsInitialized() || m_RecorderMode == kRecorderPlayback)
        return;
    m_Recorder.Init(frameCount);
    m_RecorderMode = kRecorderRecord;
}

void Animator::StopRecording()
{
    if (m_RecorderMode != kRecorderRecord)
        return;
    m_RecorderMode = kRecorderOff;
    // A backward replay during the recording froze the state machines: they go on from here.
    SetControllerInPlayback(false);
    if (!(m_Speed >= 0.0f))
        SetSpeed(0.0f);
}

void Animator::StartPlayback()
{
    if (m_RecorderMode == kRecorderRecord)
        return;
    m_RecorderMode = kRecorderPlayback;
    SetControllerInPlayback(true);
}

void Animator::StopPlayback()
{
    if (m_RecorderMode != kRecorderPlayback)
        return;
    m_RecorderMode = kRecorderOff;
    if (!(m_Speed >= 0.0f))
        SetSpeed(0.0f);
    SetControllerInPlayback(false);
}

float Animator::GetPlaybackTime() const
{
    return m_RecorderMode == kRecorderPlayback ? m_PlaybackTime : -1.0f;
}

void Animator::SetPlaybackTime(float time)
{
    if (m_RecorderMode == kRecorderPlayback)
        SetPlaybackTimeInternal(time);
}

float Animator::GetRecorderStartTime() const
{
    return m_Recorder.StartTime();
}

float Animator::GetRecorderStopTime() const
{
    return m_Recorder.StopTime();
}

// Main thread, after the frame's writes: the avatar's state (its place in the world, its feet and
// pivot) and the controller's, as this frame left them.
void Animator::Record(float step)
{
    if (m_RecorderMode != kRecorderRecord || !(m_Speed >= 0.0f) || m_ControllerPlayable == nullptr)
        return;
    m_Recorder.RecordFrame(m_Speed * step, AvatarMemoryOf(), m_ControllerPlayable->GetControllerMemory());
}

// The frame at or before `time` puts back the avatar's and the controller's state; the next
// evaluation goes on from there by what lies between the frame and `time`. A frame recorded
// with other bindings (the controller changed since) leaves the controller as it is.
void Animator::SetPlaybackTimeInternal(float time)
{
    dizozud::animation::AvatarMemory* avatar = nullptr;
    dizozud::animation::ControllerMemory* controller = nullptr;
    const float frameTime = m_Recorder.PlayFrame(time, avatar, controller);
    if (avatar == nullptr && controller == nullptr)
    {
        m_PlaybackTime = 0.0f;
        m_PendingPlaybackDelta = 0.0f;
        m_HasPlaybackPose = false;
        return;
    }
    m_PlaybackTime = time;
    if (dizozud::animation::AvatarMemory* memory = AvatarMemoryOf(); memory != nullptr && avatar != nullptr)
    {
        *memory = *avatar;
        // The recorded frame's skeleton pose is not this one: the evaluation poses it again.
        memory->m_SkeletonPoseOutputReady = false;
        m_HasPlaybackPose = true;
    }
    m_PendingPlaybackDelta = time - frameTime;
    if (controller != nullptr && m_ControllerPlayable != nullptr)
        m_ControllerPlayable->SetRecorderData(*controller);
}

// Main thread, before the evaluation jobs: playing back, the controller moves on from the
// frame put back by the time between that frame and the playback time, once.
void Animator::AdvancePlayback()
{
    if (!IsPlayingBack())
        return;
    const float delta = m_PendingPlaybackDelta;
    m_PendingPlaybackDelta = 0.0f;
    if (m_ControllerPlayable != nullptr)
        m_ControllerPlayable->UpdateGraph(delta);
}

// Main thread, before the evaluation jobs: a recording played backward (a negative speed)
// replays its frames, moving from the current one by the speed's share of the step.
void Animator::StepRecordedReplay(float step)
{
    if (m_RecorderMode == kRecorderRecord && m_Speed < 0.0f)
        SetPlaybackTimeInternal(m_Recorder.CursorTime() + m_Speed * step);
}

// While playing back with root motion, the root takes its recorded place in the world.
void Animator::PlaceRootFromPlayback()
{
    const dizozud::animation::AvatarMemory* memory = AvatarMemoryOf();
    if (!m_HasPlaybackPose || m_Root == nullptr || memory == nullptr)
        return;
    const math::trsX& x = memory->m_AvatarX;
    m_Root->SetPositionAndRotationSafe(Vector3f(x.t.x, x.t.y, x.t.z), NormalizeSafe(Quaternionf(x.q.x, x.q.y, x.q.z, x.q.w)));
}

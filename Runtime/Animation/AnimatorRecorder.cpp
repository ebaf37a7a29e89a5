// The animator's recorder: each written frame's pose (the evaluated values, the chosen object
// references, the root's place in the world) and its controller's memory (states, transitions,
// layer weights, parameters) are kept in the recorder buffer; playback poses the hierarchy from
// the frame at a chosen time and puts the controller in that frame's states, which then hold
// still, so the state and parameter queries answer as when the frame was recorded.
#include <vector>

#include "Runtime/Animation/Animator.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/dizozud/generic/ValueArray.h"
#include "Runtime/dizozud/statemachine/ControllerConstant.h"

namespace
{
// The recorded pose as one value array: floats the values, integers the object references, one
// position and one quaternion the root's world place. Its sections point into the caller's
// storage; the buffer stores a self-contained copy.
struct PoseStorage
{
    std::vector<math::float4> root;   // position, then rotation
    dizozud::ValueArray array;
};
}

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

// Main thread, after the frame's writes: the pose as written, the root where root motion left it.
void Animator::Record(float step)
{
    if (m_RecorderMode != kRecorderRecord || !(m_Speed >= 0.0f) || m_Root == nullptr)
        return;
    PoseStorage pose;
    const Vector3f position = m_Root->GetPosition();
    const Quaternionf rotation = m_Root->GetRotation();
    pose.root = {math::float4(position.x, position.y, position.z, 0.0f), math::float4(rotation.x, rotation.y, rotation.z, rotation.w)};
    pose.array.m_FloatCount = (uint32_t)m_Values.size();
    pose.array.m_FloatValues.Set(m_Values.empty() ? nullptr : m_Values.data());
    pose.array.m_IntCount = (uint32_t)m_ObjectValues.size();
    pose.array.m_IntValues.Set(m_ObjectValues.empty() ? nullptr : m_ObjectValues.data());
    pose.array.m_PositionCount = 1;
    pose.array.m_PositionValues.Set(&pose.root[0]);
    pose.array.m_QuaternionCount = 1;
    pose.array.m_QuaternionValues.Set(&pose.root[1]);
    const dizozud::animation::ControllerMemory* controller =
        m_ControllerPlayable != nullptr ? m_ControllerPlayable->GetControllerMemory() : nullptr;
    m_Recorder.RecordFrame(m_Speed * step, &pose.array, controller);
}

// The frame at or before `time` becomes the pose the next write puts on the hierarchy. A frame
// recorded with other bindings (the controller changed since) keeps the values as they are.
void Animator::SetPlaybackTimeInternal(float time)
{
    dizozud::ValueArray* pose = nullptr;
    dizozud::animation::ControllerMemory* controller = nullptr;
    m_Recorder.PlayFrame(time, pose, controller);
    if (pose == nullptr)
    {
        m_PlaybackTime = 0.0f;
        m_HasPlaybackPose = false;
        return;
    }
    m_PlaybackTime = time;
    if (pose->m_FloatCount == m_Values.size() && !pose->m_FloatValues.IsNull())
        m_Values.assign(pose->m_FloatValues.Get(), pose->m_FloatValues.Get() + pose->m_FloatCount);
    if (pose->m_IntCount == m_ObjectValues.size() && !pose->m_IntValues.IsNull())
        m_ObjectValues.assign(pose->m_IntValues.Get(), pose->m_IntValues.Get() + pose->m_IntCount);
    if (pose->m_PositionCount == 1 && pose->m_QuaternionCount == 1)
    {
        // The frame's root is where the avatar stands while it plays back.
        if (dizozud::animation::AvatarMemory* memory = AvatarMemoryOf())
        {
            const math::float4& p = pose->m_PositionValues[0];
            const Quaternionf q = NormalizeSafe(Quaternionf(pose->m_QuaternionValues[0].x, pose->m_QuaternionValues[0].y,
                                                            pose->m_QuaternionValues[0].z, pose->m_QuaternionValues[0].w));
            memory->m_AvatarX.t = math::float4(p.x, p.y, p.z, 0.0f);
            memory->m_AvatarX.q = math::float4(q.x, q.y, q.z, q.w);
            m_HasPlaybackPose = true;
        }
    }
    if (controller != nullptr && m_ControllerPlayable != nullptr)
        m_ControllerPlayable->SetRecorderData(*controller);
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

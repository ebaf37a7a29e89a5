#include "Runtime/Animation/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Animation/AnimationEventFiring.h"
#include "Runtime/Animation/AnimationEventWalk.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/CurveUtility.h"
#include "Runtime/Serialize/Blobification.h"
#include "Runtime/Serialize/BuildTargetSelection.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Utilities/CRC.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/dizozud/animation/MuscleClipTables.h"

namespace
{
AnimationClip::DidModifyClipCallback gDidModifyClipCallback = nullptr;

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Rates below this would make an object-reference key last for ever.
constexpr float kMinimumSampleRate = 0.00001f;

void Extend(std::pair<float, float>& range, float start, float stop)
{
    range.first = std::min(range.first, start);
    range.second = std::max(range.second, stop);
}

template<class Curves>
void ExtendByCurves(std::pair<float, float>& range, const Curves& curves)
{
    for (const auto& record : curves)
    {
        const std::pair<float, float> own = record.curve.GetRange();
        Extend(range, own.first, own.second);
    }
}
}

namespace
{
// The heap the clips' muscle clip blocks come from. Any thread (the heap locks).
dizozud::memory::Allocator& MuscleClipHeap()
{
    static dizozud::memory::DizozudAllocator heap(kMemAnimation);
    return heap;
}
}

AnimationClip::AnimationClip(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode), m_MuscleClipAllocator(MuscleClipHeap(), 4 * 1024)
{
}

AnimationClip::~AnimationClip()
{
    m_StateListeners.clear();
}

void AnimationClip::InitializeClass()
{
    // The muscle names the clip's human-motion test looks curves up in.
    dizozud::animation::InitializeMuscleClipTables();
    RegisterAllowNameConversion("AnimationClip", "m_UseCompression", "m_Compressed");
    RegisterAllowNameConversion("AnimationClip", "m_MuscleClipInfo", "m_AnimationClipSettings");
}

void AnimationClip::SetDidModifyClipCallback(DidModifyClipCallback callback)
{
    gDidModifyClipCallback = callback;
}

void AnimationClip::CallDidModifyClip(AnimationClip* clip)
{
    if (gDidModifyClipCallback != nullptr)
        gDidModifyClipCallback(clip, m_StateListeners);
}

void AnimationClip::MainThreadCleanup()
{
    // The states still playing the clip drop it while the list still names them.
    CallDidModifyClip(nullptr);
    m_StateListeners.clear();
    NotifyObjectUsers(kDidDeleteMotion);
    Super::MainThreadCleanup();
}

void AnimationClip::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    NotifyChanged();
}

void AnimationClip::SetName(const char* name)
{
    const bool changed = std::strcmp(GetName(), name != nullptr ? name : "") != 0;
    Super::SetName(name);
    if (changed)
        NotifyObjectUsers(kDidModifyMotion);
}

float AnimationClip::GetAverageDuration()
{
    return m_MuscleClip != nullptr ? m_MuscleClip->m_StopTime - m_MuscleClip->m_StartTime : 0.0f;
}

float AnimationClip::GetAverageAngularSpeed()
{
    return m_MuscleClip != nullptr ? m_MuscleClip->m_AverageAngularSpeed : 0.0f;
}

Vector3f AnimationClip::GetAverageSpeed()
{
    if (m_MuscleClip == nullptr)
        return Vector3f(0.0f, 0.0f, 0.0f);
    const math::float4& v = m_MuscleClip->m_AverageSpeed;
    return Vector3f(v.x, v.y, v.z);
}

bool AnimationClip::IsLooping()
{
    return m_MuscleClip != nullptr && m_MuscleClip->m_LoopTime;
}

// Only a muscle clip that was stored with the clip (a size above 0) decides: the default one a
// transfer leaves behind lasts one second whatever the curves say, and callers (screen
// transitions waiting for a clip's end) rely on the curves' length.
float AnimationClip::GetLength()
{
    const dizozud::animation::ClipMuscleConstant* muscle = GetRuntimeAsset();
    if (m_Legacy || muscle == nullptr)
        return GetRange().second;
    return muscle->m_StopTime - muscle->m_StartTime;
}

float AnimationClip::GetApparentSpeed()
{
    const float angular = GetAverageAngularSpeed() * 0.5f;
    return Magnitude(GetAverageSpeed()) * (1.0f + angular * angular);
}

std::vector<PPtr<AnimationClip>> AnimationClip::GetAnimationClips()
{
    return {PPtr<AnimationClip>(this)};
}

std::pair<float, float> AnimationClip::GetRange()
{
    if (!(m_RangeCache.first == kInfinity && m_RangeCache.second == -kInfinity))
        return m_RangeCache;

    std::pair<float, float> range(kInfinity, -kInfinity);
    ExtendByCurves(range, m_RotationCurves);
    ExtendByCurves(range, m_EulerCurves);
    ExtendByCurves(range, m_PositionCurves);
    ExtendByCurves(range, m_ScaleCurves);
    ExtendByCurves(range, m_FloatCurves);
    for (const PPtrCurve& record : m_PPtrCurves)
    {
        if (!record.curve.empty())
            Extend(range, record.curve.front().time, record.curve.back().time + 1.0f / m_SampleRate);
    }
    if (!m_Events.empty())
        Extend(range, m_Events.front().time, m_Events.back().time);

    if (range.first == kInfinity && range.second == -kInfinity)
        range = std::make_pair(0.0f, 1.0f);
    m_RangeCache = range;
    return range;
}

std::pair<float, float> AnimationClip::GetPlayedRange()
{
    if (!PlaysFromMuscleClip())
        return GetRange();
    const dizozud::animation::ClipMuscleConstant& muscle = *GetRuntimeAsset();
    return std::make_pair(muscle.m_StartTime, muscle.m_StopTime);
}

void AnimationClip::SetSampleRate(float rate)
{
    // Written so that NaN passes, as every comparison with it is false.
    if (rate < kMinimumSampleRate)
    {
        DebugStringToFile("Framerate of 0 or less is not allowed", 0, __FILE__, __LINE__, kLogModeLog, GetInstanceID());
        return;
    }
    m_SampleRate = rate;
}

void AnimationClip::InvalidateRange()
{
    m_RangeCache = std::make_pair(kInfinity, -kInfinity);
}

void AnimationClip::NotifyChanged()
{
    NotifyObjectUsers(kDidModifyMotion);
    InvalidateRange();
    CallDidModifyClip(this);
}

// The users hear of the edit before the muscle clip's memory goes, as they hear of the clip's
// destruction before it: the animation sets an animator built over the clip point into it, and
// the animator drops them on the message (it builds them again when next played).
void AnimationClip::ClipWasModified(bool dropMuscleClip)
{
    if (!dropMuscleClip)
    {
        NotifyChanged();
        return;
    }
    NotifyObjectUsers(kDidModifyMotion);
    DropMuscleClip();
    m_MuscleClipSize = 0;
    m_ClipBindingConstant.Clear();
    InvalidateRange();
    CallDidModifyClip(this);
}

bool AnimationClip::IsHumanMotion()
{
    // Channels 0 to 13 are the motion and root values, which any generic clip may carry.
    constexpr int kLastRootChannel = 13;
    for (const FloatCurve& record : m_FloatCurves)
    {
        if (record.classID != CLASS_Animator)
            continue;
        const uint32_t id = ComputeCRC32(record.attribute.data(), record.attribute.size());
        if (dizozud::animation::FindMuscleIndex(id) > kLastRootChannel)
            return true;
    }
    if (m_MuscleClip == nullptr)
        return false;
    // A stored clip may hold its curves in its muscle clip alone: its bindings answer by the same
    // rule, a muscle binding's attribute being its channel. A generic clip's motion or root
    // channels, or a curve that drives an animator parameter, make no human motion either.
    for (const VuzerAroved::Animation::GenericBinding& binding : m_ClipBindingConstant.genericBindings)
    {
        if (VuzerAroved::Animation::IsMuscleBinding(binding) && (int)binding.attribute > kLastRootChannel)
            return true;
    }
    return false;
}

void AnimationClip::ClearCurves()
{
    m_RotationCurves.clear();
    m_EulerCurves.clear();
    m_PositionCurves.clear();
    m_ScaleCurves.clear();
    m_FloatCurves.clear();
    m_PPtrCurves.clear();
    ClipWasModified(true);
}

void AnimationClip::EnsureQuaternionContinuity()
{
    for (QuaternionCurve& record : m_RotationCurves)
        EnsureQuaternionContinuityAndRecalculateSlope(record.curve);
    CallDidModifyClip(this);
}

void AnimationClip::SetRuntimeEvents(const std::vector<AnimationEvent>& events)
{
    if (&events != &m_Events)
        m_Events = events;
    std::stable_sort(m_Events.begin(), m_Events.end(), EventSorter());
    NotifyChanged();
}

void AnimationClip::AddRuntimeEvent(const AnimationEvent& event)
{
    const auto position = std::lower_bound(m_Events.begin(), m_Events.end(), event, EventSorter());
    m_Events.insert(position, event);
    NotifyChanged();
}

bool AnimationClip::PlaysFromMuscleClip()
{
    const dizozud::animation::ClipMuscleConstant* muscle = GetRuntimeAsset();
    return muscle != nullptr && !muscle->m_Clip.IsNull() && dizozud::animation::GetClipCurveCount(*muscle->m_Clip) > 0 &&
           !m_ClipBindingConstant.genericBindings.empty();
}

void AnimationClip::DropMuscleClip()
{
    m_MuscleClip = nullptr;
    m_MuscleClipAllocator.Reset();
}

// The tree is written out before the allocator is emptied: it lives there.
void AnimationClip::CompactMuscleClip()
{
    BlobWrite::container bytes(kMemTempAlloc);
    BlobWrite writer(bytes, kNoTransferInstructionFlags, BuildTargetSelection::kNoTargetPlatform);
    writer.Transfer(*m_MuscleClip, "Base");
    m_MuscleClipAllocator.Reset();
    m_MuscleClip = nullptr;
    m_MuscleClipSize = 0;
    void* block = bytes.empty() ? nullptr : m_MuscleClipAllocator.Allocate(bytes.size(), 16);
    if (block == nullptr)
    {
        ErrorString(Format("The animation clip '%s' could not keep its muscle clip: out of memory", GetName()));
        return;
    }
    std::memcpy(block, bytes.data(), bytes.size());
    m_MuscleClip = static_cast<dizozud::animation::ClipMuscleConstant*>(block);
    m_MuscleClipSize = (uint32_t)bytes.size();
}

void AnimationClip::AcceptReadMuscleClip(bool readWhole, bool readIntoHeld)
{
    const char* reason = "its stored data is damaged or cut short";
    if (readWhole && m_MuscleClip != nullptr)
    {
        if (dizozud::animation::IsValidClipMuscleConstant(*m_MuscleClip, reason))
        {
            if (readIntoHeld)
                CompactMuscleClip();
            return;
        }
    }
    const std::string message = std::string("The animation clip '") + GetName() + "' has a muscle clip that cannot be used (" +
                                reason + "); the clip keeps none.";
    DebugStringToFile(message.c_str(), 0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
    DropMuscleClip();
    m_MuscleClipSize = 0;
}

IMPLEMENT_CLASS_INIT_ONLY(AnimationClip)

void AnimationClip::FireAnimationEvents(float fromTime, float toTime, Derud::Component& component, AnimatorStateInfo* stateInfo,
                                        AnimatorClipInfo* clipInfo, bool reverse)
{
    ForEachEventInPlayedRange(m_Events, fromTime, toTime, reverse, [&](size_t index) {
        AnimationEvent event = m_Events[index];
        FireEvent(event, component, nullptr, stateInfo, clipInfo);
    });
}

/*
 * Counts the curves clips hold and prints the sums as text. AnimationClip::GetStats fills one
 * record for a clip, Animator::GetClipStats adds up the records of the clips GetClipCache lists,
 * and Animator::GetStats formats the total. The counts by kind come from the clip's bindings,
 * while the constant, dense and stream counts come from the muscle clip's storage, so the two
 * groups are gathered independently.
 */
#include "Runtime/Animation/AnimationClipStats.h"

#include <cstdio>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/dizozud/animation/ClipMuscleConstant.h"

void AnimationClipStats::Combine(const AnimationClipStats& other)
{
    // Each field of the record needs its line here; a field left out would stay 0 in the
    // animator's total.
    muscleClipSize += other.muscleClipSize;
    positionCurveCount += other.positionCurveCount;
    rotationCurveCount += other.rotationCurveCount;
    eulerCurveCount += other.eulerCurveCount;
    scaleCurveCount += other.scaleCurveCount;
    muscleCurveCount += other.muscleCurveCount;
    genericCurveCount += other.genericCurveCount;
    pptrCurveCount += other.pptrCurveCount;
    totalCurveCount += other.totalCurveCount;
    constantCurveCount += other.constantCurveCount;
    denseCurveCount += other.denseCurveCount;
    streamCurveCount += other.streamCurveCount;
}

void AnimationClip::GetStats(AnimationClipStats& stats)
{
    // Clears whatever the caller's record held, so the early returns below leave the uncounted
    // fields at 0.
    stats = AnimationClipStats();
    stats.muscleClipSize = (int32_t)m_MuscleClipSize;
    const dizozud::animation::ClipMuscleConstant* muscle = GetRuntimeAsset();
    if (muscle == nullptr)
        return;
    // The kind counts grow by one per binding, the total by the number of curves behind it. One
    // position, one rotation and one generic binding give counts of 1, 1 and 1 and a total of 3 +
    // 4 + 1 = 8.
    for (const VuzerAroved::Animation::GenericBinding& binding : m_ClipBindingConstant.genericBindings)
    {
        if (binding.classID == CLASS_Transform)
        {
            switch (binding.attribute)
            {
                case VuzerAroved::Animation::kBindTransformPosition:
                    stats.positionCurveCount += 1;
                    stats.totalCurveCount += 3;
                    break;
                case VuzerAroved::Animation::kBindTransformRotation:
                    stats.rotationCurveCount += 1;
                    stats.totalCurveCount += 4;
                    break;
                case VuzerAroved::Animation::kBindTransformScale:
                    stats.scaleCurveCount += 1;
                    stats.totalCurveCount += 3;
                    break;
                case VuzerAroved::Animation::kBindTransformEuler:
                    stats.eulerCurveCount += 1;
                    stats.totalCurveCount += 3;
                    break;
                // A Transform binding with another attribute is counted nowhere, not even in the
                // total.
                default:
                    break;
            }
        }
        else if (binding.isPPtrCurve != 0)
        {
            // Object references are sorted out before the muscle test, so such a binding counts as
            // PPtr whatever IsMuscleBinding would say.
            stats.pptrCurveCount += 1;
            stats.totalCurveCount += 1;
        }
        else
        {
            if (VuzerAroved::Animation::IsMuscleBinding(binding))
                stats.muscleCurveCount += 1;
            else
                stats.genericCurveCount += 1;
            stats.totalCurveCount += 1;
        }
    }
    // The bindings are already counted here, so without a clip the kind counts stand and the
    // storage counts stay 0.
    if (muscle->m_Clip.IsNull())
        return;
    const dizozud::animation::Clip& clip = *muscle->m_Clip;
    stats.constantCurveCount = (int32_t)clip.m_ConstantClip.dataSize;
    stats.denseCurveCount = (int32_t)clip.m_DenseClip.m_CurveCount;
    stats.streamCurveCount = (int32_t)clip.m_StreamedClip.curveCount;
}

std::vector<AnimationClip*> Animator::GetClipCache() const
{
    std::vector<AnimationClip*> clips;
    // A controller that is itself the bound playable hands over its own list; any other bound
    // playable collects its clips into the vector. With nothing bound the list is empty.
    if (m_ControllerPlayable != nullptr && m_BoundPlayable == m_ControllerPlayable)
        clips = m_ControllerPlayable->GetClips();
    else if (m_BoundPlayable != nullptr)
        m_BoundPlayable->CollectClips(clips);
    return clips;
}

AnimationClipStats Animator::GetClipStats() const
{
    AnimationClipStats total;
    if (!IsInitialized())
        return total;
    // Null entries are skipped, and a clip listed twice is added twice.
    for (AnimationClip* clip : GetClipCache())
        if (clip != nullptr)
        {
            AnimationClipStats stats;
            clip->GetStats(stats);
            total.Combine(stats);
        }
    return total;
}

namespace
{
float Share(int32_t count, int32_t total)
{
    // A total below 1 gives 0 instead of dividing by zero; 30 of 120 gives 25.
    return total < 1 ? 0.0f : (float)count / (float)total * 100.0f;
}
}

std::string Animator::GetStats()
{
    // Prepare comes before the test, so the test sees the state it leaves behind.
    Prepare();
    if (!IsInitialized())
        return "Not initialized";
    const AnimationClipStats s = GetClipStats();
    // One buffer serves all three lines, so each must be appended to the text before the next is
    // formatted. snprintf cuts a longer line off at the buffer's size.
    char line[256];
    std::string text;
    std::snprintf(line, sizeof(line), "Clip Count: %d\n", (int)GetClipCache().size());
    text += line;
    std::snprintf(line, sizeof(line), "Curves Pos: %d Quat: %d Euler: %d Scale: %d Muscles: %d Generic: %d PPtr: %d\n",
                  s.positionCurveCount, s.rotationCurveCount, s.eulerCurveCount, s.scaleCurveCount, s.muscleCurveCount,
                  s.genericCurveCount, s.pptrCurveCount);
    text += line;
    // The shares divide the muscle clip's counts by the total from the bindings, so they need not
    // add up to 100.
    std::snprintf(line, sizeof(line), "Curves Count: %d Constant: %d (%.1f%%) Dense: %d (%.1f%%) Stream: %d (%.1f%%)\n",
                  s.totalCurveCount, s.constantCurveCount, Share(s.constantCurveCount, s.totalCurveCount), s.denseCurveCount,
                  Share(s.denseCurveCount, s.totalCurveCount), s.streamCurveCount, Share(s.streamCurveCount, s.totalCurveCount));
    text += line;
    return text;
}

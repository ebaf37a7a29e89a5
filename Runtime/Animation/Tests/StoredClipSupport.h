#pragma once

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Director/AnimationClipPlayable.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/dizozud/animation/ClipMuscleConstant.h"
#include "Tools/DataBuilder/MuscleClipBuilder.h"

namespace animatortest
{
// Whether a clip has any curve records to compile.
inline bool HasCurveRecords(AnimationClip& clip)
{
    return !clip.GetRotationCurves().empty() || !clip.GetEulerCurves().empty() || !clip.GetPositionCurves().empty() ||
           !clip.GetScaleCurves().empty() || !clip.GetFloatCurves().empty() || !clip.GetPPtrCurves().empty();
}

// Whether a clip has curves of the motion channels, which move a humanoid's root.
inline bool HasMotionCurves(AnimationClip& clip)
{
    for (const AnimationClip::FloatCurve& c : clip.GetFloatCurves())
        if (c.classID == CLASS_Animator && (c.attribute.rfind("MotionT.", 0) == 0 || c.attribute.rfind("MotionQ.", 0) == 0))
            return true;
    return false;
}

// A clip made in code as the player loads it: its curve records compiled into the muscle clip
// the animator plays, as the content build compiles them. A clip that has its muscle clip
// already keeps it, and a clip without curves has nothing to compile. The body's motion stays
// in the pose unless the clip has motion curves or `bakeIntoPose` says otherwise; when it does
// not, the root moves by the motion and the body keeps its height.
inline AnimationClip& StoreClip(AnimationClip& clip, bool loop = true, std::optional<bool> bakeIntoPose = std::nullopt)
{
    if (clip.GetRuntimeAsset() != nullptr || !HasCurveRecords(clip))
        return clip;
    MuscleClipSettings settings;
    settings.loop = loop;
    settings.bakeIntoPose = bakeIntoPose.value_or(!HasMotionCurves(clip));
    // A clip the builder refuses is a fault of the test that made it: it stops there, loudly.
    const std::string why = BuildMuscleClip(clip, settings);
    if (!why.empty())
    {
        std::fprintf(stderr, "%s\n", why.c_str());
        std::abort();
    }
    if (clip.GetRuntimeAsset() != nullptr && !settings.bakeIntoPose)
        clip.GetRuntimeAsset()->m_KeepOriginalPositionY = true;
    return clip;
}

// A clip made in code stored to walk its root: not kept in the pose, its root's curves are its
// motion, which root motion steps the root by (a clip kept in the pose only poses the root).
inline AnimationClip& WalkingClip(AnimationClip& clip, bool loop = true)
{
    return StoreClip(clip, loop, false);
}

// A script graph's player of a clip made in code, the clip stored first.
inline AnimationClipPlayable* StoredClipPlayable(AnimationClip* clip)
{
    if (clip != nullptr)
        StoreClip(*clip);
    return DERUD_NEW(AnimationClipPlayable, kMemDirector)(clip);
}

// The muscle clip of a clip stored as StoreClip stores it (not looping unless asked), for a test
// to set how it plays.
inline dizozud::animation::ClipMuscleConstant* StoredMuscleClip(AnimationClip& clip, bool loop = false)
{
    StoreClip(clip, loop);
    return clip.GetRuntimeAsset();
}
}

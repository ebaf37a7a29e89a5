/*
 * Edits a clip's curves in place, cuts them into another clip, or copies them whole. SetClipCurve
 * refuses unsuitable clips and classes first, then lets TransformSetOf choose between
 * SetTransformCurve and SetFloatCurve; their bool result says whether the clip changed and so
 * whether its users are told. ClipAnimation runs one template over five curve sets, which works
 * because their records share a `curve` member. The edits go straight into the vectors the clip
 * hands out, so the clip learns of them through the calls SetClipCurve makes at its end.
 */
#include "Runtime/Animation/AnimationClipEditing.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/CurveUtility.h"

namespace
{
constexpr int kRectTransformClassID = 224;
// What a cut curve wraps with (the stored setting of a new curve).
constexpr int kCutCurveWrapMode = 1;

enum TransformSet
{
    kNoTransformSet,
    kRotationSet,
    kEulerSet,
    kPositionSet,
    kScaleSet,
};

// One transform property under its two spellings. Both are matched as prefixes, so a trailing ".x"
// or ".y" still finds the row; removal compares them whole.
struct TransformSetNames
{
    TransformSet set;
    const char* storedName;
    const char* scriptName;
    // When false the row is passed over for class 224, so "m_LocalPosition.x" on that class finds
    // no row and is kept as a float curve.
    bool rectTransformToo;
    const char* removalError;  // the text between "Can't remove individual " and the attribute
};

// No name here is the beginning of another row's name, so the order of the rows does not affect
// which one matches.
const TransformSetNames kTransformSets[] = {
    {kRotationSet, "m_LocalRotation", "localRotation", true, "animation rotation curve "},
    {kEulerSet, "m_LocalEuler", "localEuler", true, "rotation animation curve "},
    {kPositionSet, "m_LocalPosition", "localPosition", false, "position animation curve "},
    {kScaleSet, "m_LocalScale", "localScale", true, "scale animation curve "},
};

bool StartsWith(const std::string& text, const char* prefix)
{
    // compare() stops at the end of the text, so a text shorter than the prefix, even an empty
    // one, compares unequal instead of failing.
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// Null means the property is no transform property and belongs among the float curves. Only the
// beginning of the attribute is checked here; a bad ending such as "localScale.q" still gets its
// row and is caught later by ComponentOf.
const TransformSetNames* TransformSetOf(int classID, const std::string& attribute)
{
    if (classID != CLASS_Transform && classID != kRectTransformClassID)
        return nullptr;
    for (const TransformSetNames& names : kTransformSets)
    {
        if (classID == kRectTransformClassID && !names.rectTransformToo)
            continue;
        if (StartsWith(attribute, names.storedName) || StartsWith(attribute, names.scriptName))
            return &names;
    }
    return nullptr;
}

// The component a transform property's last character selects; -1 when none.
int ComponentOf(const std::string& attribute, bool rotation)
{
    // back() must not be called on an empty string, so an empty attribute is turned into '\0',
    // which ends in the default case.
    switch (attribute.empty() ? '\0' : attribute.back())
    {
        case 'x': return 0;
        case 'y': return 1;
        case 'z': return 2;
        // A quaternion alone has a fourth component: "m_LocalRotation.w" gives 3, while
        // "m_LocalScale.w" gives -1.
        case 'w': return rotation ? 3 : -1;
        default: return -1;
    }
}

template<class Record>
typename std::vector<Record>::iterator FindByPath(std::vector<Record>& records, const std::string& path)
{
    return std::find_if(records.begin(), records.end(), [&](const Record& r) { return r.path == path; });
}

// Returns whether the clip changed.
template<class Record>
bool SetTransformCurve(std::vector<Record>& records, const TransformSetNames& names, const std::string& path,
                       const std::string& attribute, const AnimationCurve* curve)
{
    auto found = FindByPath(records, path);
    if (curve == nullptr)
    {
        // One record holds all components of a path, so x cannot be taken out alone:
        // "localPosition" removes the record, "localPosition.x" is refused. The attribute must
        // equal one of the two names exactly.
        if (attribute != names.storedName && attribute != names.scriptName)
        {
            ErrorString(std::string("Can't remove individual ") + names.removalError + attribute +
                        " you must remove the entire animation curve with " + names.storedName + ".");
            return false;
        }
        // Removing a curve that does not exist is no error; false keeps the caller from announcing
        // a change.
        if (found == records.end())
            return false;
        records.erase(found);
        return true;
    }
    if (found == records.end())
    {
        Record record;
        record.path = path;
        records.push_back(record);
        // push_back can move the records to new memory, which makes the old iterator invalid, so
        // it is taken again from the end, where the new record is.
        found = records.end() - 1;
    }
    // The last letter picks the component of the record's curve that the given curve is merged
    // into: "localPosition.y" gives 1, and the other components are left to CombineCurve.
    const int component = ComponentOf(attribute, names.set == kRotationSet);
    if (component < 0)
        ErrorString("Can't assign curve because " + attribute + " is not a valid Transform property.");
    else
        CombineCurve(*curve, component, found->curve);
    return true;
}

bool SetFloatCurve(AnimationClip& clip, const std::string& path, int classID, PPtr<MonoScript> script,
                   const std::string& attribute, const AnimationCurve* curve)
{
    std::vector<AnimationClip::FloatCurve>& records = clip.GetFloatCurves();
    auto found = std::find_if(records.begin(), records.end(), [&](const AnimationClip::FloatCurve& r) {
        // All four fields form the key. Two scripts on the same path can have an attribute of the
        // same name, so leaving out the script would mix up their curves.
        return r.classID == classID && r.path == path && r.attribute == attribute && r.script == script;
    });
    if (curve == nullptr)
    {
        if (found == records.end())
            return false;
        records.erase(found);
        return true;
    }
    if (found != records.end())
    {
        // The key fields already match, so replacing the curve alone is enough and the record
        // keeps its place in the list.
        found->curve = *curve;
        return true;
    }
    AnimationClip::FloatCurve record;
    record.path = path;
    record.attribute = attribute;
    record.classID = classID;
    record.script = script;
    record.curve = *curve;
    records.push_back(record);
    return true;
}

// Works for every record type with a `curve`. The source and destination must be different
// vectors, since push_back during the loop could move the records being walked.
template<class Record>
void ClipAnimations(const std::vector<Record>& source, float start, float end, float sampleRate, bool addLoopFrame,
                    std::vector<Record>& destination)
{
    for (const Record& record : source)
    {
        // Copying the whole record brings along its path and, for float curves, the attribute,
        // class and script; the curve in the copy is then the output of the cut.
        Record cut = record;
        if (!ClipAnimationCurve(record.curve, cut.curve, start, end))
            continue;
        // Both ends get the same wrap setting, whatever the source curve used.
        cut.curve.SetPreInfinity(kCutCurveWrapMode);
        cut.curve.SetPostInfinity(kCutCurveWrapMode);
        if (addLoopFrame)
        {
            // The cut keys begin at 0, so the end lies at end - start. Cutting 1 to 3 seconds at
            // 60 samples per second puts the extra frame at 2 + 1/60, about 2.017. The rate must
            // not be 0.
            AddLoopingFrame(cut.curve, (end - start) + 1.0f / sampleRate);
            // q and -q are the same rotation, so the repeated first key can have the opposite sign
            // to the key before it and make the interpolation swing the long way round. This has
            // to follow AddLoopingFrame, which creates that key.
            if constexpr (std::is_same_v<Record, AnimationClip::QuaternionCurve>)
                EnsureQuaternionContinuityLoopFrame(cut.curve);
        }
        destination.push_back(cut);
    }
}
}

void SetClipCurve(AnimationClip& clip, const std::string& path, int classID, PPtr<MonoScript> script,
                  const std::string& attribute, const AnimationCurve* curve, bool notify)
{
    // Both refusals come before any record is touched, so a refused call changes nothing and
    // notifies nobody.
    if (!clip.IsLegacy())
    {
        ErrorString("Can't use AnimationClip::SetCurve at Runtime on non Legacy AnimationClips");
        return;
    }
    if (classID == -1)
    {
        ErrorString("Can't assign curve because the type does not inherit from Component.");
        return;
    }
    bool changed = false;
    if (const TransformSetNames* names = TransformSetOf(classID, attribute))
    {
        // No row of the table carries kNoTransformSet, so the default case is reached by the scale
        // set alone.
        switch (names->set)
        {
            case kRotationSet: changed = SetTransformCurve(clip.GetRotationCurves(), *names, path, attribute, curve); break;
            case kEulerSet: changed = SetTransformCurve(clip.GetEulerCurves(), *names, path, attribute, curve); break;
            case kPositionSet: changed = SetTransformCurve(clip.GetPositionCurves(), *names, path, attribute, curve); break;
            default: changed = SetTransformCurve(clip.GetScaleCurves(), *names, path, attribute, curve); break;
        }
    }
    else
    {
        changed = SetFloatCurve(clip, path, classID, script, attribute, curve);
    }
    if (changed && notify)
    {
        // GetRange is called for its effect and its result is dropped: the range is refilled after
        // the clip has been marked as modified, so it reflects the new curves.
        clip.ClipWasModified(true);
        clip.GetRange();
    }
}

void ClipAnimation(AnimationClip& source, AnimationClip& destination, float startTime, float endTime, bool addLoopFrame)
{
    // Sorting the two times lets callers pass them in either order: 3 and 1 cut the same stretch
    // as 1 and 3.
    const float start = std::min(startTime, endTime);
    const float end = std::max(startTime, endTime);
    // The loop frame is spaced by the source's rate; the destination's own sample rate is neither
    // read nor set.
    const float rate = source.GetSampleRate();
    ClipAnimations(source.GetRotationCurves(), start, end, rate, addLoopFrame, destination.GetRotationCurves());
    ClipAnimations(source.GetEulerCurves(), start, end, rate, addLoopFrame, destination.GetEulerCurves());
    ClipAnimations(source.GetPositionCurves(), start, end, rate, addLoopFrame, destination.GetPositionCurves());
    ClipAnimations(source.GetScaleCurves(), start, end, rate, addLoopFrame, destination.GetScaleCurves());
    ClipAnimations(source.GetFloatCurves(), start, end, rate, addLoopFrame, destination.GetFloatCurves());
}

void CopyClipSettingsAndCurves(AnimationClip& source, AnimationClip& destination)
{
    destination.SetSampleRate(source.GetSampleRate());
    destination.SetLegacy(source.IsLegacy());
    destination.SetWrapMode(source.GetWrapMode());
    destination.SetCompressed(source.GetCompressed());
    destination.SetUseHighQualityCurve(source.GetUseHighQualityCurve());
    destination.SetBounds(source.GetBounds());
    // Assignment replaces the curves the destination had, unlike ClipAnimation, which adds to
    // them.
    destination.GetRotationCurves() = source.GetRotationCurves();
    destination.GetEulerCurves() = source.GetEulerCurves();
    destination.GetPositionCurves() = source.GetPositionCurves();
    destination.GetScaleCurves() = source.GetScaleCurves();
    destination.GetFloatCurves() = source.GetFloatCurves();
    destination.GetPPtrCurves() = source.GetPPtrCurves();
    destination.SetRuntimeEvents(source.GetEvents());
}

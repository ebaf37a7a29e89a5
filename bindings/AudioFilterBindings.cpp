/*
 * Backs the script properties of the audio filters and the reverb zone with native functions and
 * hands them to the scripting runtime by name. Most properties have no function written out for
 * them: a template takes the component class, the value type and the member pointer, and a table
 * holds the address of each instantiation. Properties that convert a value, or that go through a
 * component's accessor, have bodies of their own. No property value is kept here; it lives in the
 * component. A static object at the end is given the function that walks the table and registers
 * the entries.
 */
#include "bindings/AudioFilterBindings.h"

#include "bindings/AnimationCurveBindings.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

#include <cmath>
#include <memory>

namespace
{
// A filter property: the getter reads the stored field; the setter stores the value as it is
// and pushes every parameter to the unit (the filter's Update).
template<class F, class T, T F::*Field>
T GetFilterField(ReadOnlyScriptingObjectOfType<F> self)
{
    // Field is a template argument, so every property gets its own plain function whose address
    // can be registered without carrying any extra data. T() is the zero of the field's type,
    // answered when there is no filter to read.
    F* filter = self.GetReference();
    return filter != nullptr ? filter->*Field : T();
}

template<class F, class T, T F::*Field>
void SetFilterField(ReadOnlyScriptingObjectOfType<F> self, T value)
{
    F* filter = self.GetReference();
    if (filter == nullptr)
        return;
    // The store has to come before Update, which would otherwise push the previous value to the
    // unit. Nothing is range checked, so the getter gives back exactly what was assigned.
    filter->*Field = value;
    filter->Update();
}

// A zone property: the setter stores, clamps every value and applies the zone at once.
template<class T, T AudioReverbZone::*Field>
T GetZoneField(ReadOnlyScriptingObjectOfType<AudioReverbZone> self)
{
    AudioReverbZone* zone = self.GetReference();
    return zone != nullptr ? zone->*Field : T();
}

template<class T, T AudioReverbZone::*Field>
void SetZoneField(ReadOnlyScriptingObjectOfType<AudioReverbZone> self, T value)
{
    AudioReverbZone* zone = self.GetReference();
    if (zone == nullptr)
        return;
    // The order matters: clamping after the store covers the new value, and applying last means
    // that the zone never runs with an unclamped one. The getter may therefore return something
    // other than what script assigned, when the value was out of range.
    zone->*Field = value;
    zone->VerifyValues();
    zone->SetFMODValues();
}

float GetZoneMinDistance(ReadOnlyScriptingObjectOfType<AudioReverbZone> self)
{
    AudioReverbZone* zone = self.GetReference();
    return zone != nullptr ? zone->GetMinDistance() : 0.0f;
}

void SetZoneMinDistance(ReadOnlyScriptingObjectOfType<AudioReverbZone> self, float distance)
{
    // Unlike SetZoneField, this body adds no clamp or apply step of its own. SetMinDistance is the
    // only call made on the zone.
    if (AudioReverbZone* zone = self.GetReference())
        zone->SetMinDistance(distance);
}

float GetZoneMaxDistance(ReadOnlyScriptingObjectOfType<AudioReverbZone> self)
{
    AudioReverbZone* zone = self.GetReference();
    return zone != nullptr ? zone->GetMaxDistance() : 0.0f;
}

void SetZoneMaxDistance(ReadOnlyScriptingObjectOfType<AudioReverbZone> self, float distance)
{
    if (AudioReverbZone* zone = self.GetReference())
        zone->SetMaxDistance(distance);
}

int GetZonePreset(ReadOnlyScriptingObjectOfType<AudioReverbZone> self)
{
    AudioReverbZone* zone = self.GetReference();
    return zone != nullptr ? zone->GetReverbPreset() : 0;
}

void SetZonePreset(ReadOnlyScriptingObjectOfType<AudioReverbZone> self, int preset)
{
    AudioReverbZone* zone = self.GetReference();
    if (zone == nullptr)
        return;
    // A preset takes the same closing steps as a single zone value, in the same order, so whatever
    // the preset changed is clamped before it is applied.
    zone->SetReverbPreset(preset);
    zone->VerifyValues();
    zone->SetFMODValues();
}

int GetReverbFilterPreset(ReadOnlyScriptingObjectOfType<AudioReverbFilter> self)
{
    AudioReverbFilter* filter = self.GetReference();
    return filter != nullptr ? filter->GetReverbPreset() : 0;
}

void SetReverbFilterPreset(ReadOnlyScriptingObjectOfType<AudioReverbFilter> self, int preset)
{
    // This body makes no Update call after the preset, unlike the setters built from
    // SetFilterField.
    if (AudioReverbFilter* filter = self.GetReference())
        filter->SetReverbPreset(preset);
}

float GetEchoDelay(ReadOnlyScriptingObjectOfType<AudioEchoFilter> self)
{
    AudioEchoFilter* filter = self.GetReference();
    // The delay is kept as a whole number but script sees a float, which is exact only up to
    // 16777216. A stored 16777217 reads back as 16777216.
    return filter != nullptr ? float(filter->m_Delay) : 0.0f;
}

// Whole milliseconds toward zero; negative and NaN values give 0, huge ones the largest count.
void SetEchoDelay(ReadOnlyScriptingObjectOfType<AudioEchoFilter> self, float delay)
{
    AudioEchoFilter* filter = self.GetReference();
    if (filter == nullptr)
        return;
    // Converting a float outside the unsigned range is undefined in C++, so both ends are settled
    // before the cast. The negated comparison is what catches NaN, for which every ordering test
    // is false. As a float the upper limit rounds to 4294967296, so whatever lies below it fits.
    // Examples: 12.9 gives 12, 0.5 and -3 give 0, and 5e9 gives 4294967295.
    filter->m_Delay = !(delay > 0.0f) ? 0u : (delay >= 4294967295.0f ? 0xFFFFFFFFu : unsigned(delay));
    filter->Update();
}

// Chorus feedback does nothing: the component is not examined.
float GetChorusFeedback(ScriptingObject*)
{
    // Reads as 0 whatever was assigned before, because the setter keeps nothing.
    return 0.0f;
}

void SetChorusFeedback(ScriptingObject*, float)
{
}

float GetLowPassCutoff(ReadOnlyScriptingObjectOfType<AudioLowPassFilter> self)
{
    AudioLowPassFilter* filter = self.GetReference();
    return filter != nullptr ? filter->GetCutoffFrequency() : 0.0f;
}

void SetLowPassCutoff(ReadOnlyScriptingObjectOfType<AudioLowPassFilter> self, float hz)
{
    AudioLowPassFilter* filter = self.GetReference();
    if (filter == nullptr)
        return;
    // The cutoff goes through the filter's accessor instead of a member pointer, which is why it
    // is not built from SetFilterField. Update still has to follow the store.
    filter->SetCutoffFrequency(hz);
    filter->Update();
}

ScriptingObject* GetLowPassCurve(ReadOnlyScriptingObjectOfType<AudioLowPassFilter> self)
{
    AudioLowPassFilter* filter = self.GetReference();
    // The class is looked up before anything is allocated, so the early return has no curve to
    // free.
    ScriptingClass* curveClass = GetCoreScriptingClasses().animationCurve;
    if (filter == nullptr || curveClass == nullptr)
        return nullptr;
    // Two native curves are involved. The one from the filter is a temporary freed on return; the
    // one from NewNativeAnimationCurve is attached to the script object. Keys that script edits on
    // the result do not reach the filter until the curve is assigned back through the setter.
    std::unique_ptr<AnimationCurve> copy(filter->GetCustomLowpassLevelCurveCopy());
    AnimationCurve* owned = NewNativeAnimationCurve();
    // A curve without keys skips the copy, and script then receives an empty curve, not null.
    if (copy->GetKeyCount() > 0)
        owned->Assign(copy->GetKeys().begin(), copy->GetKeys().end());
    ScriptingObject* object = scripting_object_new(curveClass);
    // The native curve is attached before the object is returned, so script never receives one
    // that lacks it.
    SetNativeAnimationCurve(object, owned);
    return object;
}

void SetLowPassCurve(ReadOnlyScriptingObjectOfType<AudioLowPassFilter> self, ScriptingObject* curveObject)
{
    AudioLowPassFilter* filter = self.GetReference();
    if (filter == nullptr)
        return;
    AnimationCurve* curve = GetNativeAnimationCurve(curveObject);
    // A missing curve and one without keys are refused alike. The error is logged against the
    // filter's instance ID, no exception is raised here, and the filter keeps the curve it had.
    if (curve == nullptr || curve->GetKeyCount() == 0)
    {
        ErrorStringObject("AudioLowPassFilter.customCutoffCurve must be passed an AnimationCurve with at least 1 element.", filter->GetInstanceID());
        return;
    }
    filter->SetCustomLowpassLevelCurve(*curve);
    filter->Update();
}

// One registration entry: the full script name of a method and the address of its native body.
struct FilterInternalCall
{
    const char* name;
    // The address carries no signature, so the compiler cannot compare a body with its script
    // declaration. Parameter and return types must be kept in step by hand.
    const void* function;
};

// The namespace is joined on by string literal concatenation, so name must be a literal and not a
// variable.
#define DERUD_ICALL(name, body) {"VuzerAroved." name, reinterpret_cast<const void*>(&body)}
// Expands to a getter and a setter entry. With AudioEchoFilter, "dryMix" and m_DryMix the names
// become "VuzerAroved.AudioEchoFilter::get_dryMix" and "VuzerAroved.AudioEchoFilter::set_dryMix".
// The parentheses around each instantiation are needed, because the preprocessor would otherwise
// split its template arguments at the commas.
#define DERUD_FILTER_FLOAT(Class, name, field)                                                                \
    DERUD_ICALL(#Class "::get_" name, (GetFilterField<Class, float, &Class::field>)),                         \
        DERUD_ICALL(#Class "::set_" name, (SetFilterField<Class, float, &Class::field>))
// Takes the value type as well, since zone properties are a mix of int and float. It must match
// the field's declared type exactly, or the member pointer does not compile.
#define DERUD_ZONE(name, type, field)                                                                         \
    DERUD_ICALL("AudioReverbZone::get_" name, (GetZoneField<type, &AudioReverbZone::field>)),                 \
        DERUD_ICALL("AudioReverbZone::set_" name, (SetZoneField<type, &AudioReverbZone::field>))

// Each entry is registered under its own name, so the order of the rows has no effect. The quoted
// name is what script binds to and need not follow the field's name, so renaming a field leaves
// script untouched while changing the string does not.
const FilterInternalCall kFilterInternalCalls[] = {
    DERUD_ICALL("AudioLowPassFilter::get_cutoffFrequency", GetLowPassCutoff),
    DERUD_ICALL("AudioLowPassFilter::set_cutoffFrequency", SetLowPassCutoff),
    DERUD_ICALL("AudioLowPassFilter::get_customCutoffCurve", GetLowPassCurve),
    DERUD_ICALL("AudioLowPassFilter::set_customCutoffCurve", SetLowPassCurve),
    DERUD_FILTER_FLOAT(AudioLowPassFilter, "lowpassResonanceQ", m_LowpassResonanceQ),
    DERUD_FILTER_FLOAT(AudioHighPassFilter, "cutoffFrequency", m_CutoffFrequency),
    DERUD_FILTER_FLOAT(AudioHighPassFilter, "highpassResonanceQ", m_HighpassResonanceQ),
    DERUD_FILTER_FLOAT(AudioDistortionFilter, "distortionLevel", m_DistortionLevel),
    DERUD_ICALL("AudioEchoFilter::get_delay", GetEchoDelay),
    DERUD_ICALL("AudioEchoFilter::set_delay", SetEchoDelay),
    DERUD_FILTER_FLOAT(AudioEchoFilter, "decayRatio", m_DecayRatio),
    DERUD_FILTER_FLOAT(AudioEchoFilter, "dryMix", m_DryMix),
    DERUD_FILTER_FLOAT(AudioEchoFilter, "wetMix", m_WetMix),
    DERUD_FILTER_FLOAT(AudioChorusFilter, "dryMix", m_DryMix),
    DERUD_FILTER_FLOAT(AudioChorusFilter, "wetMix1", m_WetMix1),
    DERUD_FILTER_FLOAT(AudioChorusFilter, "wetMix2", m_WetMix2),
    DERUD_FILTER_FLOAT(AudioChorusFilter, "wetMix3", m_WetMix3),
    DERUD_FILTER_FLOAT(AudioChorusFilter, "delay", m_Delay),
    DERUD_FILTER_FLOAT(AudioChorusFilter, "rate", m_Rate),
    DERUD_FILTER_FLOAT(AudioChorusFilter, "depth", m_Depth),
    DERUD_ICALL("AudioReverbFilter::get_reverbPreset", GetReverbFilterPreset),
    DERUD_ICALL("AudioReverbFilter::set_reverbPreset", SetReverbFilterPreset),
    DERUD_FILTER_FLOAT(AudioReverbFilter, "dryLevel", m_DryLevel),
    DERUD_FILTER_FLOAT(AudioReverbFilter, "room", m_Room),
    DERUD_FILTER_FLOAT(AudioReverbFilter, "roomHF", m_RoomHF),
    DERUD_FILTER_FLOAT(AudioReverbFilter, "roomRolloff", m_RoomRolloff),
    DERUD_FILTER_FLOAT(AudioReverbFilter, "decayTime", m_DecayTime),
    DERUD_FILTER_FLOAT(AudioReverbFilter, "decayHFRatio", m_DecayHFRatio),
    DERUD_FILTER_FLOAT(AudioReverbFilter, "reflectionsLevel", m_ReflectionsLevel),
    DERUD_FILTER_FLOAT(AudioReverbFilter, "reflectionsDelay", m_ReflectionsDelay),
    DERUD_FILTER_FLOAT(AudioReverbFilter, "reverbLevel", m_ReverbLevel),
    DERUD_FILTER_FLOAT(AudioReverbFilter, "reverbDelay", m_ReverbDelay),
    DERUD_FILTER_FLOAT(AudioReverbFilter, "diffusion", m_Diffusion),
    DERUD_FILTER_FLOAT(AudioReverbFilter, "density", m_Density),
    DERUD_FILTER_FLOAT(AudioReverbFilter, "hfReference", m_HFReference),
    DERUD_FILTER_FLOAT(AudioReverbFilter, "roomLF", m_RoomLF),
    DERUD_FILTER_FLOAT(AudioReverbFilter, "lfReference", m_LFReference),
    DERUD_ICALL("AudioReverbZone::get_minDistance", GetZoneMinDistance),
    DERUD_ICALL("AudioReverbZone::set_minDistance", SetZoneMinDistance),
    DERUD_ICALL("AudioReverbZone::get_maxDistance", GetZoneMaxDistance),
    DERUD_ICALL("AudioReverbZone::set_maxDistance", SetZoneMaxDistance),
    DERUD_ICALL("AudioReverbZone::get_reverbPreset", GetZonePreset),
    DERUD_ICALL("AudioReverbZone::set_reverbPreset", SetZonePreset),
    DERUD_ZONE("room", int, m_Room),
    DERUD_ZONE("roomHF", int, m_RoomHF),
    DERUD_ZONE("roomLF", int, m_RoomLF),
    DERUD_ZONE("decayTime", float, m_DecayTime),
    DERUD_ZONE("decayHFRatio", float, m_DecayHFRatio),
    DERUD_ZONE("reflections", int, m_Reflections),
    DERUD_ZONE("reflectionsDelay", float, m_ReflectionsDelay),
    DERUD_ZONE("reverb", int, m_Reverb),
    DERUD_ZONE("reverbDelay", float, m_ReverbDelay),
    DERUD_ZONE("HFReference", float, m_HFReference),
    DERUD_ZONE("LFReference", float, m_LFReference),
    DERUD_ZONE("roomRolloffFactor", float, m_RoomRolloffFactor),
    DERUD_ZONE("diffusion", float, m_Diffusion),
    DERUD_ZONE("density", float, m_Density),
};

#undef DERUD_ZONE
#undef DERUD_FILTER_FLOAT
#undef DERUD_ICALL

// Passes every table row to the runtime, then adds the chorus feedback pair.
void RegisterAudioFilterBindings()
{
    for (const FilterInternalCall& call : kFilterInternalCalls)
        scripting_add_internal_call(call.name, call.function);
    // Inert, so not in the table of component properties above.
    scripting_add_internal_call("VuzerAroved.AudioChorusFilter::get_feedback", reinterpret_cast<const void*>(&GetChorusFeedback));
    // The name is spelled out in full because the macro that adds the namespace is undefined by
    // this point.
    scripting_add_internal_call("VuzerAroved.AudioChorusFilter::set_feedback", reinterpret_cast<const void*>(&SetChorusFeedback));
}

// Constructed during static initialisation with the address of the function above. The table is
// defined earlier in the same file, so it is initialised before this object.
InternalCallRegistration sAudioFilterBindingsRegistration(&RegisterAudioFilterBindings);
}

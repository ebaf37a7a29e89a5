/*
 * Lets script code drive an AudioSource: it reads and writes properties, starts and stops
 * playback, exchanges curves and fills arrays with output or spectrum data. Calls that touch a
 * source resolve the script handle through GetReference and, when that gives null, return zero,
 * false or null without going further. Plain properties share four small templates, while those
 * that convert, wrap or refuse values have functions of their own. One constant table pairs script
 * names with function addresses, and the registration object at the end is given the function that
 * passes the table to the runtime.
 */
#include "bindings/AudioSourceBindings.h"

#include "bindings/AnimationCurveBindings.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <cmath>
#include <cstdint>

using namespace SoundSystem;

namespace
{
// One getter and one setter per plain property: null-checked alike.
template<class T, T (AudioSource::*Get)() const>
T GetProperty(ScriptingAudioSourcePtr self)
{
    // GetReference itself raises on a null or destroyed source and gives back null, so T() only
    // fills the return slot beside the exception: 0.0f or 0 for the two types registered below.
    AudioSource* source = self.GetReference();
    return source != nullptr ? (source->*Get)() : T();
}

// The member's parameter type has to be exactly T, so a setter that takes an enum cannot be used
// for an int entry.
template<class T, void (AudioSource::*Set)(T)>
void SetProperty(ScriptingAudioSourcePtr self, T value)
{
    if (AudioSource* source = self.GetReference())
        (source->*Set)(value);
}

// Bools cross as one byte.
template<bool (AudioSource::*Get)() const>
bool GetFlag(ScriptingAudioSourcePtr self)
{
    AudioSource* source = self.GetReference();
    return source != nullptr && (source->*Get)();
}

// The value is taken as a byte and compared with 0, so 1 and 2 both mean true; a C++ bool is not
// defined for patterns other than 0 and 1.
template<void (AudioSource::*Set)(bool)>
void SetFlag(ScriptingAudioSourcePtr self, unsigned char value)
{
    if (AudioSource* source = self.GetReference())
        (source->*Set)(value != 0);
}

int GetTimeSamples(ScriptingAudioSourcePtr self)
{
    AudioSource* source = self.GetReference();
    return source != nullptr ? int(source->GetSamplePosition()) : 0;
}

void SetTimeSamples(ScriptingAudioSourcePtr self, int samples)
{
    if (AudioSource* source = self.GetReference())
        source->SetSamplePosition(unsigned(samples));
}

float GetPitch(ScriptingAudioSourcePtr self)
{
    AudioSource* source = self.GetReference();
    return source != nullptr ? source->GetPitch() : 0.0f;
}

ScriptingObject* GetClip(ScriptingAudioSourcePtr self)
{
    AudioSource* source = self.GetReference();
    return source != nullptr ? Scripting::ScriptingWrapperFor(source->GetAudioClip()) : nullptr;
}

ScriptingObject* GetOutputAudioMixerGroup(ScriptingAudioSourcePtr self)
{
    AudioSource* source = self.GetReference();
    return source != nullptr ? Scripting::ScriptingWrapperFor(source->GetOutputAudioMixerGroup().Resolve()) : nullptr;
}

// Null, or a group wrapper without engine object, plays into the manager's groups.
void SetOutputAudioMixerGroup(ScriptingAudioSourcePtr self, ScriptingObject* group)
{
    AudioSource* source = self.GetReference();
    if (source == nullptr)
        return;
    // GetPtr yields null without raising, where GetReference would raise, so null can serve as an
    // ordinary value here. SetClip treats its clip the same way.
    source->SetOutputAudioMixerGroup(ReadOnlyScriptingObjectOfType<AudioMixerGroup>(group).GetPtr());
}

void SetClip(ScriptingAudioSourcePtr self, ScriptingObject* clip)
{
    AudioSource* source = self.GetReference();
    if (source == nullptr)
        return;
    source->SetAudioClip(ReadOnlyScriptingObjectOfType<AudioClip>(clip).GetPtr());
}

void SetScheduledStartTime(ScriptingAudioSourcePtr self, double time)
{
    if (AudioSource* source = self.GetReference())
        source->SetScheduledStartTime(time);
}

void SetScheduledEndTime(ScriptingAudioSourcePtr self, double time)
{
    if (AudioSource* source = self.GetReference())
        source->SetScheduledEndTime(time);
}

void Stop(ScriptingAudioSourcePtr self)
{
    if (AudioSource* source = self.GetReference())
        source->Stop(true);
}

void Pause(ScriptingAudioSourcePtr self)
{
    if (AudioSource* source = self.GetReference())
        source->Pause();
}

void UnPause(ScriptingAudioSourcePtr self)
{
    if (AudioSource* source = self.GetReference())
        source->UnPause();
}

void SetCustomCurve(ScriptingAudioSourcePtr self, int type, ScriptingObject* curveObject)
{
    AudioSource* source = self.GetReference();
    if (source == nullptr)
        return;
    AnimationCurve* curve = GetNativeAnimationCurve(curveObject);
    // A null curve and one without keys are refused alike, with a log entry and no exception, and
    // the source keeps the curve it had. The null test has to come first because GetKeyCount is
    // called through the pointer.
    if (curve == nullptr || curve->GetKeyCount() == 0)
    {
        ErrorStringObject("AudioSource.SetCustomCurve must be passed an AnimationCurve with at least 1 element.", source->GetInstanceID());
        return;
    }
    // These numbers must agree with the switch in GetCustomCurve: type 2 sets the reverb zone mix
    // curve here and reads the same one there. Any other number logs an error and changes nothing.
    switch (type)
    {
    case 0: source->SetCustomRolloffCurve(*curve); break;
    case 1: source->SetCustomSpatialBlendCurve(*curve); break;
    case 2: source->SetCustomReverbZoneMixCurve(*curve); break;
    case 3: source->SetCustomSpreadCurve(*curve); break;
    default: ErrorStringObject("Unknown AudioSourceCurveType passed to AudioSource.SetCustomCurve.", source->GetInstanceID()); break;
    }
}

ScriptingObject* GetCustomCurve(ScriptingAudioSourcePtr self, int type)
{
    AudioSource* source = self.GetReference();
    if (source == nullptr)
        return nullptr;
    // Choosing the member function now and calling it later means no copy is made until both the
    // type and the script class have been checked.
    AnimationCurve* (AudioSource::*copyOf)() const = nullptr;
    switch (type)
    {
    case 0: copyOf = &AudioSource::GetCustomRolloffCurveCopy; break;
    case 1: copyOf = &AudioSource::GetCustomSpatialBlendCurveCopy; break;
    case 2: copyOf = &AudioSource::GetCustomReverbZoneMixCurveCopy; break;
    case 3: copyOf = &AudioSource::GetCustomSpreadCurveCopy; break;
    default: ErrorStringObject("Unknown AudioSourceCurveType passed to AudioSource.GetCustomCurve.", source->GetInstanceID()); return nullptr;
    }
    // Checked before the copy is taken: the copy needs a script object to own it, and without the
    // class there would be none.
    ScriptingClass* curveClass = GetCoreScriptingClasses().animationCurve;
    if (curveClass == nullptr)
        return nullptr;
    // The source's own copy (keys only, invalid ones dropped, on the audio label); the script
    // object owns it from here.
    AnimationCurve* copy = (source->*copyOf)();
    if (copy == nullptr)
        return nullptr;
    // Until SetNativeAnimationCurve has run, the copy has no owner but this function, so nothing
    // that can return early belongs between the two calls.
    ScriptingObject* object = scripting_object_new(curveClass);
    SetNativeAnimationCurve(object, copy);
    return object;
}

// The source's output or spectrum into the caller's array (null raises).
template<bool Spectrum>
void ReadOutput(ScriptingAudioSourcePtr self, ScriptingArray* samples, int channel, int window)
{
    // The source is tested before the array, so when both are null the exception is the one for
    // the source.
    AudioSource* source = self.GetReference();
    if (source == nullptr)
        return;
    if (samples == nullptr)
    {
        Scripting::RaiseNullException("The array is null.");
        return;
    }
    uintptr_t count = scripting_array_length(samples);
    // An empty array ends here quietly, since it has no element 0 whose address could be taken
    // below.
    if (count == 0)
        return;
    float* data = static_cast<float*>(scripting_array_element_ptr(samples, 0, sizeof(float)));
    // The array length is pointer-sized but the source takes an int, so it is capped: 1024 stays
    // 1024, while 3000000000 becomes 2147483647 instead of turning negative.
    int n = int(count > 0x7FFFFFFF ? 0x7FFFFFFF : count);
    if (Spectrum)
        source->GetSpectrumData(data, n, channel, FFTWindow(window));
    else
        source->GetOutputData(data, n, channel);
}

void GetOutputDataHelper(ScriptingAudioSourcePtr self, ScriptingArray* samples, int channel)
{
    ReadOutput<false>(self, samples, channel, 0);
}

void GetSpectrumDataHelper(ScriptingAudioSourcePtr self, ScriptingArray* samples, int channel, int window)
{
    ReadOutput<true>(self, samples, channel, window);
}

// The unsupported volume members: the source is not examined, so a null one raises nothing.
template<int Which>
float UnsupportedGet(ScriptingObject*)
{
    // Which indexes this list directly, so the 0, 1 and 2 in the table must keep to the order of
    // the messages; a further unsupported member needs its message added here.
    static const char* const kMessages[] = {"minVolume is not supported anymore. Use min-, maxDistance and rolloffMode instead.",
                                            "maxVolume is not supported anymore. Use min-, maxDistance and rolloffMode instead.",
                                            "rolloffFactor is not supported anymore. Use min-, maxDistance and rolloffMode instead."};
    ErrorString(kMessages[Which]);
    return 0.0f;
}

template<int Which>
void UnsupportedSet(ScriptingObject* self, float)
{
    UnsupportedGet<Which>(self);
}

// True only with a spatializer unit that takes (or gives) the parameter.
bool SetSpatializerFloat(ScriptingAudioSourcePtr self, int index, float value)
{
    AudioSource* source = self.GetReference();
    return source != nullptr && source->SetSpatializerFloat(index, value);
}

bool GetSpatializerFloat(ScriptingAudioSourcePtr self, int index, float* value)
{
    AudioSource* source = self.GetReference();
    return source != nullptr && source->GetSpatializerFloat(index, value);
}
}

void AudioSource_CUSTOM_Play(ScriptingAudioSourcePtr self, uint64_t delay)
{
    AudioSource* source = self.GetReference();
    if (source == nullptr)
        return;
    if (delay != 0)
        WarningStringObject("Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!", source->GetInstanceID());
    // Samples become seconds and the minus sign marks them as a delay: 22050 gives -0.5, half a
    // second from now. A delay of 0 gives -0.0, which compares equal to 0. The rate is fixed,
    // whatever the clip's own rate is.
    source->Play(-(double(delay) / 44100.0));
}

void AudioSource_CUSTOM_PlayDelayed(ScriptingAudioSourcePtr self, float delay)
{
    // The delay is in seconds and is negated to fit Play's convention: 1.5 becomes -1.5. A
    // negative delay becomes 0; simply negated, -2 would turn into 2 and be taken as an absolute
    // DSP time.
    if (AudioSource* source = self.GetReference())
        source->Play(delay < 0.0f ? 0.0 : -double(delay));
}

void AudioSource_CUSTOM_PlayScheduled(ScriptingAudioSourcePtr self, double time)
{
    // Negative times become 0, because Play would read -3 as a delay of three seconds and not as a
    // moment already past.
    if (AudioSource* source = self.GetReference())
        source->Play(time < 0.0 ? 0.0 : time);
}

void AudioSource_Set_Custom_PropPitch(ScriptingAudioSourcePtr self, float pitch)
{
    AudioSource* source = self.GetReference();
    if (source == nullptr)
        return;
    // Infinity and NaN are tested apart so that each gets its own message; in both cases the
    // previous pitch stays. Finite values, zero and negative ones included, go on to SetPitch.
    if (std::isinf(pitch))
    {
        WarningStringObject("Attempt to set pitch to infinite value from script ignored!", source->GetInstanceID());
        return;
    }
    if (std::isnan(pitch))
    {
        WarningStringObject("Attempt to set pitch to NaN value from script ignored!", source->GetInstanceID());
        return;
    }
    source->SetPitch(pitch);
}

bool AudioSource_Get_Custom_PropIsPlaying(ScriptingAudioSourcePtr self)
{
    AudioSource* source = self.GetReference();
    return source != nullptr && source->IsPlayingScripting();
}

void AudioSource_CUSTOM_PlayOneShot(ScriptingAudioSourcePtr self, ScriptingObject* clipObject, float volumeScale)
{
    // The clip is looked at before the source, so a null clip returns without raising even when
    // the source is null too.
    AudioClip* clip = ReadOnlyScriptingObjectOfType<AudioClip>(clipObject).GetPtr();
    if (clip == nullptr)
        return;
    if (AudioSource* source = self.GetReference())
        source->PlayOneShot(*clip, volumeScale);
}

namespace
{
// member must be a string literal, because it is joined to the class prefix by literal
// concatenation. The cast drops the function's signature, so the compiler cannot tell when a
// body's parameters differ from the script declaration.
#define DERUD_SOURCE_ICALL(member, body) {"VuzerAroved.AudioSource::" member, reinterpret_cast<const void*>(&body)}
// One use produces two entries: "volume" gives VuzerAroved.AudioSource::get_volume and set_volume.
// The extra parentheses keep the commas of the template arguments from splitting the macro
// arguments.
#define DERUD_SOURCE_FLOAT(name, Get, Set)                                                                   \
    DERUD_SOURCE_ICALL("get_" name, (GetProperty<float, &AudioSource::Get>)),                                \
        DERUD_SOURCE_ICALL("set_" name, (SetProperty<float, &AudioSource::Set>))
#define DERUD_SOURCE_INT(name, Get, Set)                                                                     \
    DERUD_SOURCE_ICALL("get_" name, (GetProperty<int, &AudioSource::Get>)),                                  \
        DERUD_SOURCE_ICALL("set_" name, (SetProperty<int, &AudioSource::Set>))
#define DERUD_SOURCE_FLAG(name, Get, Set)                                                                    \
    DERUD_SOURCE_ICALL("get_" name, (GetFlag<&AudioSource::Get>)), DERUD_SOURCE_ICALL("set_" name, (SetFlag<&AudioSource::Set>))

struct SourceInternalCall
{
    const char* name;
    const void* function;
};

const SourceInternalCall kSourceInternalCalls[] = {
    DERUD_SOURCE_FLOAT("volume", GetVolume, SetVolume),
    DERUD_SOURCE_ICALL("get_pitch", GetPitch),
    DERUD_SOURCE_ICALL("set_pitch", AudioSource_Set_Custom_PropPitch),
    DERUD_SOURCE_FLOAT("time", GetSecPosition, SetSecPosition),
    DERUD_SOURCE_ICALL("get_timeSamples", GetTimeSamples),
    DERUD_SOURCE_ICALL("set_timeSamples", SetTimeSamples),
    DERUD_SOURCE_ICALL("get_clip", GetClip),
    DERUD_SOURCE_ICALL("set_clip", SetClip),
    DERUD_SOURCE_ICALL("get_outputAudioMixerGroup", GetOutputAudioMixerGroup),
    DERUD_SOURCE_ICALL("set_outputAudioMixerGroup", SetOutputAudioMixerGroup),
    DERUD_SOURCE_ICALL("Play", AudioSource_CUSTOM_Play),
    DERUD_SOURCE_ICALL("PlayDelayed", AudioSource_CUSTOM_PlayDelayed),
    DERUD_SOURCE_ICALL("PlayScheduled", AudioSource_CUSTOM_PlayScheduled),
    DERUD_SOURCE_ICALL("SetScheduledStartTime", SetScheduledStartTime),
    DERUD_SOURCE_ICALL("SetScheduledEndTime", SetScheduledEndTime),
    DERUD_SOURCE_ICALL("Stop", Stop),
    DERUD_SOURCE_ICALL("INTERNAL_CALL_Pause", Pause),
    DERUD_SOURCE_ICALL("INTERNAL_CALL_UnPause", UnPause),
    DERUD_SOURCE_ICALL("get_isPlaying", AudioSource_Get_Custom_PropIsPlaying),
    DERUD_SOURCE_ICALL("PlayOneShot", AudioSource_CUSTOM_PlayOneShot),
    DERUD_SOURCE_FLAG("loop", GetLoop, SetLoop),
    DERUD_SOURCE_FLAG("ignoreListenerVolume", GetIgnoreListenerVolume, SetIgnoreListenerVolume),
    DERUD_SOURCE_FLAG("playOnAwake", GetPlayOnAwake, SetPlayOnAwake),
    DERUD_SOURCE_FLAG("ignoreListenerPause", GetIgnoreListenerPause, SetIgnoreListenerPause),
    DERUD_SOURCE_INT("velocityUpdateMode", GetVelocityUpdateMode, SetVelocityUpdateMode),
    DERUD_SOURCE_FLOAT("panStereo", GetStereoPan, SetStereoPan),
    DERUD_SOURCE_FLOAT("spatialBlend", GetSpatialBlendMix, SetSpatialBlendMix),
    DERUD_SOURCE_FLAG("spatialize", GetSpatialize, SetSpatialize),
    DERUD_SOURCE_ICALL("SetCustomCurve", SetCustomCurve),
    DERUD_SOURCE_ICALL("GetCustomCurve", GetCustomCurve),
    DERUD_SOURCE_FLOAT("reverbZoneMix", GetReverbZoneMix, SetReverbZoneMix),
    DERUD_SOURCE_FLAG("bypassEffects", GetBypassEffects, SetBypassEffects),
    DERUD_SOURCE_FLAG("bypassListenerEffects", GetBypassListenerEffects, SetBypassListenerEffects),
    DERUD_SOURCE_FLAG("bypassReverbZones", GetBypassReverbZones, SetBypassReverbZones),
    DERUD_SOURCE_FLOAT("dopplerLevel", GetDopplerLevel, SetDopplerLevel),
    DERUD_SOURCE_FLOAT("spread", GetSpread, SetSpread),
    DERUD_SOURCE_INT("priority", GetPriority, SetPriority),
    DERUD_SOURCE_FLAG("mute", GetMute, SetMute),
    DERUD_SOURCE_FLOAT("minDistance", GetMinDistance, SetMinDistance),
    DERUD_SOURCE_FLOAT("maxDistance", GetMaxDistance, SetMaxDistance),
    DERUD_SOURCE_INT("rolloffMode", GetRolloffMode, SetRolloffMode),
    DERUD_SOURCE_ICALL("GetOutputDataHelper", GetOutputDataHelper),
    DERUD_SOURCE_ICALL("GetSpectrumDataHelper", GetSpectrumDataHelper),
    DERUD_SOURCE_ICALL("get_minVolume", UnsupportedGet<0>),
    DERUD_SOURCE_ICALL("set_minVolume", UnsupportedSet<0>),
    DERUD_SOURCE_ICALL("get_maxVolume", UnsupportedGet<1>),
    DERUD_SOURCE_ICALL("set_maxVolume", UnsupportedSet<1>),
    DERUD_SOURCE_ICALL("get_rolloffFactor", UnsupportedGet<2>),
    DERUD_SOURCE_ICALL("set_rolloffFactor", UnsupportedSet<2>),
    DERUD_SOURCE_ICALL("SetSpatializerFloat", SetSpatializerFloat),
    DERUD_SOURCE_ICALL("GetSpatializerFloat", GetSpatializerFloat),
};

#undef DERUD_SOURCE_FLAG
#undef DERUD_SOURCE_INT
#undef DERUD_SOURCE_FLOAT
#undef DERUD_SOURCE_ICALL

void RegisterAudioSourceBindings()
{
    for (const SourceInternalCall& call : kSourceInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}

// Defined after the table, so within this file the table is initialised first, even if the
// registration object runs the function at once.
InternalCallRegistration sAudioSourceBindingsRegistration(&RegisterAudioSourceBindings);
}

#pragma once

#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"

// Native bodies of the script AudioSource's internal calls (the setters' clamps are the
// component's). A null or destroyed source raises NullReferenceException before anything is done,
// except the three unsupported volume members, which only log. Main thread.

typedef ReadOnlyScriptingObjectOfType<AudioSource> ScriptingAudioSourcePtr;

// Start times of the component: 0 now, negative a delay from the current DSP clock, positive an
// absolute DSP time in seconds. Play's delay counts samples at 44100 Hz (deprecated when not 0).
void AudioSource_CUSTOM_Play(ScriptingAudioSourcePtr self, uint64_t delay);
void AudioSource_CUSTOM_PlayDelayed(ScriptingAudioSourcePtr self, float delay);
void AudioSource_CUSTOM_PlayScheduled(ScriptingAudioSourcePtr self, double time);
// Infinite and NaN pitches are refused with a warning.
void AudioSource_Set_Custom_PropPitch(ScriptingAudioSourcePtr self, float pitch);
bool AudioSource_Get_Custom_PropIsPlaying(ScriptingAudioSourcePtr self);
// A null or destroyed clip plays nothing and raises nothing.
void AudioSource_CUSTOM_PlayOneShot(ScriptingAudioSourcePtr self, ScriptingObject* clip, float volumeScale);

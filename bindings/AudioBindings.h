#pragma once

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"

// Native bodies of the internal calls of AudioSettings, AudioClip, AudioListener and Microphone.
// A null or destroyed clip or listener raises NullReferenceException before anything is done.
// Calls that need the audio engine answer their default (0, false, nothing written) without
// one; with audio disabled in the project some also log that they cannot run. Main thread.

int AudioSettings_Get_Custom_PropDriverCapabilities();
int AudioSettings_Get_Custom_PropSpeakerMode();
void AudioSettings_Set_Custom_PropSpeakerMode(int mode);
double AudioSettings_Get_Custom_PropDspTime();
int AudioSettings_Get_Custom_PropOutputSampleRate();
void AudioSettings_Set_Custom_PropOutputSampleRate(int rate);
void AudioSettings_CUSTOM_GetDSPBufferSize(int* bufferLength, int* numBuffers);
void AudioSettings_CUSTOM_SetDSPBufferSize(int bufferLength, int numBuffers);
void AudioSettings_CUSTOM_INTERNAL_CALL_GetConfiguration(AudioConfigurationScripting& value);
bool AudioSettings_CUSTOM_INTERNAL_CALL_Reset(const AudioConfigurationScripting& config);

float AudioClip_Get_Custom_PropLength(ReadOnlyScriptingObjectOfType<AudioClip> self);
int AudioClip_Get_Custom_PropSamples(ReadOnlyScriptingObjectOfType<AudioClip> self);
int AudioClip_Get_Custom_PropChannels(ReadOnlyScriptingObjectOfType<AudioClip> self);
int AudioClip_Get_Custom_PropFrequency(ReadOnlyScriptingObjectOfType<AudioClip> self);
bool AudioClip_Get_Custom_PropIsReadyToPlay(ReadOnlyScriptingObjectOfType<AudioClip> self);
int AudioClip_Get_Custom_PropLoadType(ReadOnlyScriptingObjectOfType<AudioClip> self);
bool AudioClip_CUSTOM_LoadAudioData(ReadOnlyScriptingObjectOfType<AudioClip> self);
bool AudioClip_CUSTOM_UnloadAudioData(ReadOnlyScriptingObjectOfType<AudioClip> self);
bool AudioClip_Get_Custom_PropPreloadAudioData(ReadOnlyScriptingObjectOfType<AudioClip> self);
bool AudioClip_Get_Custom_PropLoadInBackground(ReadOnlyScriptingObjectOfType<AudioClip> self);
// 0 unloaded, 1 loading, 2 loaded, 3 failed.
int AudioClip_Get_Custom_PropLoadState(ReadOnlyScriptingObjectOfType<AudioClip> self);
// Whole frames only (a length not a multiple of the channels loses its remainder); the offset is
// handed on as it is (the sound handle refuses one outside the clip, a negative one among them,
// and logs its failed lock); a null array raises NullReferenceException.
bool AudioClip_CUSTOM_GetData(ReadOnlyScriptingObjectOfType<AudioClip> self, ScriptingArray* data, int offsetSamples);
bool AudioClip_CUSTOM_SetData(ReadOnlyScriptingObjectOfType<AudioClip> self, ScriptingArray* data, int offsetSamples);
ScriptingObject* AudioClip_CUSTOM_Construct_Internal();
// Hands the channel count on narrowed to 16 bits. Refuses sizes past the engine's 32-bit byte
// lengths with ArgumentException (nothing is made then): such a sound would wrap into a shorter one.
void AudioClip_CUSTOM_Init_Internal(ReadOnlyScriptingObjectOfType<AudioClip> self, ICallString name, int lengthSamples, int channels, int frequency, unsigned char stream);

float AudioListener_Get_Custom_PropVolume();
void AudioListener_Set_Custom_PropVolume(float volume);
bool AudioListener_Get_Custom_PropPause();
void AudioListener_Set_Custom_PropPause(unsigned char pause);
int AudioListener_Get_Custom_PropVelocityUpdateMode(ReadOnlyScriptingObjectOfType<AudioListener> self);
void AudioListener_Set_Custom_PropVelocityUpdateMode(ReadOnlyScriptingObjectOfType<AudioListener> self, int mode);
void AudioListener_CUSTOM_GetOutputDataHelper(ScriptingArray* samples, int channel);
void AudioListener_CUSTOM_GetSpectrumDataHelper(ScriptingArray* samples, int channel, int window);

ScriptingObject* Microphone_CUSTOM_Start(ICallString deviceName, unsigned char loop, int lengthSec, int frequency);
void Microphone_CUSTOM_End(ICallString deviceName);
ScriptingArray* Microphone_Get_Custom_PropDevices();
bool Microphone_CUSTOM_IsRecording(ICallString deviceName);
int Microphone_CUSTOM_GetPosition(ICallString deviceName);
void Microphone_CUSTOM_GetDeviceCaps(ICallString deviceName, int* minFrequency, int* maxFrequency);

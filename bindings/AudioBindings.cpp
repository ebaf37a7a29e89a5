/*
 * Connects the script audio classes to the audio manager, the sound system and the engine's clips
 * and listeners. Bodies look up the manager or resolve their object anew on every call and fall
 * back to zero, false, null or no effect when it is missing. The deprecated setters change one
 * field in a copy of the configuration and pass it to SetConfiguration, as Reset does with a whole
 * one. Sample calls work on managed float arrays in place. RegisterAudioBindings publishes the
 * table and installs the callback that reports configuration changes to scripts.
 */
#include "bindings/AudioBindings.h"

#include "External/SoundSystem/SoundSystem.h"

#include "Runtime/Audio/AudioErrors.h"
#include "Runtime/Audio/AudioScriptingClasses.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/Backend/ScriptingArguments.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Utilities/Word.h"

#include <cstdint>

using namespace SoundSystem;

namespace
{
// The engine, or null; with audio disabled in the project the call's message is logged.
System* RunningSystem(const char* disabledMessage)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return nullptr;
    // Logging does not end the call: the manager's system is still returned as it is, so callers
    // make their own null test. A null message keeps the call silent.
    if (manager->IsAudioDisabled() && disabledMessage != nullptr)
        ErrorString(disabledMessage);
    return manager->GetFMODSystem();
}

// Float elements of an array in place; null raises NullReferenceException (pending).
float* FloatElements(ScriptingArray* array, uintptr_t& count)
{
    if (array == nullptr)
    {
        Scripting::RaiseNullException("The array is null.");
        count = 0;
        return nullptr;
    }
    // The count is in floats, not in bytes or frames. An empty array gives a null pointer and
    // count 0 with no exception, so callers must test the array itself, not the returned pointer,
    // to find out whether an exception is pending.
    count = scripting_array_length(array);
    return count > 0 ? static_cast<float*>(scripting_array_element_ptr(array, 0, sizeof(float))) : nullptr;
}

// The deprecated setters: one field of the configuration changed, audio restarted.
void ApplyConfigurationField(int AudioConfigurationScripting::*field, int value, const char* deprecation, const char* failure)
{
    // Logged before the manager is looked up, so a script is told about the deprecated call even
    // when there is no audio manager.
    WarningString(deprecation);
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return;
    // The change is made on a copy, so the other fields go back with their current values. Setting
    // sampleRate to 48000, for example, sends the present speakerMode and dspBufferSize along with
    // it.
    AudioConfigurationScripting config = manager->GetConfiguration();
    // The member pointer picks the field, which lets one function serve the speaker mode, sample
    // rate and buffer size setters.
    config.*field = value;
    if (!manager->SetConfiguration(config))
        WarningString(failure);
}

// The script side's raise of the configuration-changed event (set as the manager's callback).
void RaiseAudioConfigurationChanged(bool deviceWasChanged)
{
    ScriptingMethod method = GetAudioScriptingClasses().invokeOnAudioConfigurationChanged;
    // Without the script method there is nobody to tell, so the event is dropped silently.
    if (method.IsNull())
        return;
    ScriptingArguments arguments;
    arguments.AddBoolean(deviceWasChanged);
    ScriptingException* exception = nullptr;
    // The null instance means the method is invoked as a static one.
    scripting_method_invoke(method, nullptr, arguments, &exception);
    // The event is raised from native code, so an exception thrown by a script handler is logged
    // here and goes no further.
    if (exception != nullptr)
        Scripting::LogException(exception, 0, "");
}

// Turns a device name into the id that the recording calls take. The callers have already found a
// manager when they get here, so the 0 for a missing one is only a fallback.
int MicrophoneDevice(ICallString name)
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetMicrophoneDeviceIDFromName(name.AsUTF8()) : 0;
}
}

// ---- AudioSettings ------------------------------------------------------------------------------

int AudioSettings_Get_Custom_PropDriverCapabilities()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetDriverSpeakerMode() : 0;
}

int AudioSettings_Get_Custom_PropSpeakerMode()
{
    AudioManager* manager = GetAudioManagerPtr();
    // This is the manager's default mode, while driverCapabilities above reports the mode of the
    // driver; the two can differ.
    return manager != nullptr ? manager->m_DefaultSpeakerMode : 0;
}

void AudioSettings_Set_Custom_PropSpeakerMode(int mode)
{
    ApplyConfigurationField(&AudioConfigurationScripting::speakerMode, mode,
                            "Setting AudioSettings.speakerMode is deprecated and has been replaced by audio project settings and the AudioSettings.GetConfiguration/AudioSettings.Reset API.",
                            "Setting AudioSettings.speakerMode failed");
}

double AudioSettings_Get_Custom_PropDspTime()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetDSPTime() : 0.0;
}

int AudioSettings_Get_Custom_PropOutputSampleRate()
{
    System* system = RunningSystem("Audio system is disabled, so AudioSettings.outputSampleRate cannot be queried. Please check the audio project settings.");
    if (system == nullptr)
        return 0;
    // Starts at 0 so that a query that writes nothing reads as rate 0. The null arguments are
    // outputs this call does not need.
    int rate = 0;
    system->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    return rate;
}

void AudioSettings_Set_Custom_PropOutputSampleRate(int rate)
{
    ApplyConfigurationField(&AudioConfigurationScripting::sampleRate, rate,
                            "Setting AudioSettings.outputSampleRate is deprecated and has been replaced by audio project settings and the AudioSettings.GetConfiguration/AudioSettings.Reset API.",
                            "Setting AudioSettings.outputSampleRate failed");
}

void AudioSettings_CUSTOM_GetDSPBufferSize(int* bufferLength, int* numBuffers)
{
    System* system = RunningSystem("Audio system is disabled, so AudioSettings.GetDSPBufferSize cannot be called. Please check the audio project settings.");
    // Both output values are left as the caller set them when there is no sound system.
    if (system == nullptr)
        return;
    // The sound system writes the length as unsigned int. It has the same size as int, so the
    // script's variable can be filled directly.
    AUDIO_CHECK_TEXT(system->getDSPBufferSize(reinterpret_cast<unsigned int*>(bufferLength), numBuffers), "system->getDSPBufferSize((unsigned int*)bufferLength, numBuffers)");
}

// The second argument, the number of buffers, is accepted but ignored: only the buffer length goes
// into the configuration.
void AudioSettings_CUSTOM_SetDSPBufferSize(int bufferLength, int)
{
    ApplyConfigurationField(&AudioConfigurationScripting::dspBufferSize, bufferLength,
                            "SetDSPBufferSize is deprecated and has been replaced by audio project settings and the AudioSettings.GetConfiguration/AudioSettings.Reset API.",
                            "SetDSPBufferSize failed");
}

void AudioSettings_CUSTOM_INTERNAL_CALL_GetConfiguration(AudioConfigurationScripting& value)
{
    AudioManager* manager = GetAudioManagerPtr();
    // Without a manager a value-initialised configuration is written, so the caller's struct never
    // keeps its old contents.
    value = manager != nullptr ? manager->GetConfiguration() : AudioConfigurationScripting{};
}

bool AudioSettings_CUSTOM_INTERNAL_CALL_Reset(const AudioConfigurationScripting& config)
{
    AudioManager* manager = GetAudioManagerPtr();
    // False covers two cases, no manager and a configuration the manager refused; the script
    // cannot tell them apart.
    return manager != nullptr && manager->SetConfiguration(config);
}

// ---- AudioClip ----------------------------------------------------------------------------------

float AudioClip_Get_Custom_PropLength(ReadOnlyScriptingObjectOfType<AudioClip> self)
{
    AudioClip* clip = self.GetReference();
    return clip != nullptr ? clip->GetLengthSec() : 0.0f;
}

int AudioClip_Get_Custom_PropSamples(ReadOnlyScriptingObjectOfType<AudioClip> self)
{
    AudioClip* clip = self.GetReference();
    return clip != nullptr ? int(clip->GetSampleCount()) : 0;
}

int AudioClip_Get_Custom_PropChannels(ReadOnlyScriptingObjectOfType<AudioClip> self)
{
    AudioClip* clip = self.GetReference();
    return clip != nullptr ? clip->GetChannelCount() : 0;
}

int AudioClip_Get_Custom_PropFrequency(ReadOnlyScriptingObjectOfType<AudioClip> self)
{
    AudioClip* clip = self.GetReference();
    return clip != nullptr ? int(clip->GetFrequency()) : 0;
}

bool AudioClip_Get_Custom_PropIsReadyToPlay(ReadOnlyScriptingObjectOfType<AudioClip> self)
{
    AudioClip* clip = self.GetReference();
    return clip != nullptr && clip->ReadyToPlay();
}

int AudioClip_Get_Custom_PropLoadType(ReadOnlyScriptingObjectOfType<AudioClip> self)
{
    AudioClip* clip = self.GetReference();
    return clip != nullptr ? clip->GetLoadType() : 0;
}

bool AudioClip_CUSTOM_LoadAudioData(ReadOnlyScriptingObjectOfType<AudioClip> self)
{
    AudioClip* clip = self.GetReference();
    return clip != nullptr && clip->LoadAudioData();
}

bool AudioClip_CUSTOM_UnloadAudioData(ReadOnlyScriptingObjectOfType<AudioClip> self)
{
    AudioClip* clip = self.GetReference();
    return clip != nullptr && clip->UnloadAudioData();
}

bool AudioClip_Get_Custom_PropPreloadAudioData(ReadOnlyScriptingObjectOfType<AudioClip> self)
{
    AudioClip* clip = self.GetReference();
    return clip != nullptr && clip->GetPreloadAudioData();
}

bool AudioClip_Get_Custom_PropLoadInBackground(ReadOnlyScriptingObjectOfType<AudioClip> self)
{
    AudioClip* clip = self.GetReference();
    return clip != nullptr && clip->m_LoadInBackground;
}

int AudioClip_Get_Custom_PropLoadState(ReadOnlyScriptingObjectOfType<AudioClip> self)
{
    AudioClip* clip = self.GetReference();
    if (clip == nullptr)
        return 0;
    // A clip with legacy data does not use the load state table: it reports 2 when ready to play
    // and 0 otherwise.
    if (clip->GetLegacyData() != nullptr)
        return clip->ReadyToPlay() ? 2 : 0;
    // Maps the clip's internal state, used as index, to the script's value. States 1 and 2 both
    // become 1, 3 becomes 2 and 4 becomes 3.
    static const int kScriptState[] = {0, 1, 1, 2, 3};
    int state = clip->GetLoadState();
    // The range test keeps an unexpected state from reading outside the table; a state of 7 would
    // report 0.
    return state >= 0 && state < 5 ? kScriptState[state] : 0;
}

bool AudioClip_CUSTOM_GetData(ReadOnlyScriptingObjectOfType<AudioClip> self, ScriptingArray* data, int offsetSamples)
{
    AudioClip* clip = self.GetReference();
    if (clip == nullptr)
        return false;
    uintptr_t count = 0;
    float* samples = FloatElements(data, count);
    // A null array has already raised its exception in FloatElements, so the body only has to
    // leave. Testing samples instead would also catch an empty array, for which nothing was
    // raised.
    if (data == nullptr)
        return false;
    int channels = clip->GetChannelCount();
    // Checked before the division below, which uses the channel count as divisor.
    if (channels <= 0)
    {
        ErrorStringObject(Format("AudioClip.GetData failed; AudioClip %s contains no data", clip->GetName()), clip->GetInstanceID());
        return false;
    }
    // The offset goes on as it is: the sound handle refuses one past the clip's end, a
    // negative one among them, and reports its lock failure.
    uintptr_t frames = count / uintptr_t(channels);
    // The clip takes a count of frames, one sample per channel, so floats that do not fill a whole
    // frame are left out: 1001 floats on a stereo clip ask for 500 frames. The count is capped at
    // 32 bits so that a huge array cannot wrap to a small number.
    return clip->GetData(samples, uint32_t(frames > 0xFFFFFFFFu ? 0xFFFFFFFFu : frames), uint32_t(offsetSamples));
}

// Copies script samples into the clip. The clip is checked first, then the offset, then the array,
// so when several arguments are bad the script sees the error of the earliest check.
bool AudioClip_CUSTOM_SetData(ReadOnlyScriptingObjectOfType<AudioClip> self, ScriptingArray* data, int offsetSamples)
{
    AudioClip* clip = self.GetReference();
    if (clip == nullptr)
        return false;
    int channels = clip->GetChannelCount();
    if (channels <= 0)
    {
        ErrorStringObject(Format("AudioClip.SetData failed; AudioClip %s contains no data", clip->GetName()), clip->GetInstanceID());
        return false;
    }
    // The negative test comes first, so the cast to unsigned only sees values from 0 up. The
    // offset must lie inside the clip: with 1000 samples 0 to 999 pass and 1000 raises, and a clip
    // with no samples accepts no offset.
    if (offsetSamples < 0 || unsigned(offsetSamples) >= clip->GetSampleCount())
    {
        Scripting::RaiseArgumentException("AudioClip.SetData failed; invalid offsetSamples");
        return false;
    }
    uintptr_t count = 0;
    float* samples = FloatElements(data, count);
    if (data == nullptr)
        return false;
    // An empty array raises its own argument exception; a null one has already left above with the
    // null exception.
    if (count == 0)
    {
        Scripting::RaiseArgumentException("AudioClip.SetData failed; invalid data");
        return false;
    }
    // The same conversion from floats to frames as in GetData: 4096 floats for a stereo clip are
    // 2048 frames.
    uintptr_t frames = count / uintptr_t(channels);
    return clip->SetData(samples, uint32_t(frames > 0xFFFFFFFFu ? 0xFFFFFFFFu : frames), uint32_t(offsetSamples));
}

// First half of creating a clip from script. The object exists and has a wrapper after this, but
// it holds no sound until Init_Internal gives it one.
ScriptingObject* AudioClip_CUSTOM_Construct_Internal()
{
    AudioClip* clip = static_cast<AudioClip*>(AudioClip::PRODUCE(kMemBaseObject, kObjectCreateAndRegister));
    // The id is assigned before the wrapper is requested, because wrappers and engine objects are
    // matched by instance id.
    Object::AllocateAndAssignInstanceID(clip);
    return Scripting::ScriptingWrapperFor(clip);
}

// Second half of creating a clip: gives the object from Construct_Internal its sound. When the
// size is refused, an exception is raised and the clip is left as it was.
void AudioClip_CUSTOM_Init_Internal(ReadOnlyScriptingObjectOfType<AudioClip> self, ICallString name, int lengthSamples, int channels, int frequency, unsigned char stream)
{
    AudioClip* clip = self.GetReference();
    if (clip == nullptr)
        return;
    // The sound takes its channel count as 16 bits; a count the sound layer cannot mix is its
    // own refusal, logged when it creates the sound.
    const int16_t soundChannels = int16_t(channels);
    // A sound's byte length is 32 bits: a longer one would wrap into a shorter clip than asked.
    if (!AudioClip::UserSoundFits(unsigned(lengthSamples > 0 ? lengthSamples : 0), soundChannels))
    {
        Scripting::RaiseArgumentException("AudioClip.Create failed; %d samples of %d channels is more than an audio clip can hold", lengthSamples, int(soundChannels));
        return;
    }
    clip->CreateUserSound(name.AsUTF8(), unsigned(lengthSamples), soundChannels, frequency, stream != 0);
}

// ---- AudioListener ------------------------------------------------------------------------------

float AudioListener_Get_Custom_PropVolume()
{
    AudioManager* manager = GetAudioManagerPtr();
    // Volume and pause are kept by the manager, so they apply to the whole audio output and need
    // no listener object.
    return manager != nullptr ? manager->GetVolume() : 0.0f;
}

void AudioListener_Set_Custom_PropVolume(float volume)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetVolume(volume);
}

bool AudioListener_Get_Custom_PropPause()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr && manager->GetListenerPause();
}

void AudioListener_Set_Custom_PropPause(unsigned char pause)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetListenerPause(pause != 0);
}

// Unlike volume and pause, this setting belongs to one listener, so the body needs the object
// itself.
int AudioListener_Get_Custom_PropVelocityUpdateMode(ReadOnlyScriptingObjectOfType<AudioListener> self)
{
    AudioListener* listener = self.GetReference();
    return listener != nullptr ? listener->GetVelocityUpdateMode() : 0;
}

void AudioListener_Set_Custom_PropVelocityUpdateMode(ReadOnlyScriptingObjectOfType<AudioListener> self, int mode)
{
    if (AudioListener* listener = self.GetReference())
        listener->SetVelocityUpdateMode(mode);
}

namespace
{
// The master group and the array, with the channel checked against the output channels; null
// when nothing is to be written (an exception may be pending).
ChannelGroup* ListenerOutputGroup(ScriptingArray* samples, int channel, const char* badChannel, float*& data, uintptr_t& count)
{
    // Data and count are filled before the other checks and may be set even when null is returned.
    // Callers must use them only when they get a group back.
    data = FloatElements(samples, count);
    if (samples == nullptr)
        return nullptr;
    System* system = RunningSystem("Audio system is disabled, so the audio output cannot be read. Please check the audio project settings.");
    if (system == nullptr)
        return nullptr;
    ChannelGroup* master = nullptr;
    // A master group that cannot be had ends the call quietly, with no exception and the array
    // unchanged.
    if (system->getMasterChannelGroup(&master) != OK || master == nullptr)
        return nullptr;
    int outputChannels = 0;
    Result result = system->getSoftwareFormat(nullptr, nullptr, &outputChannels, nullptr, nullptr, nullptr);
    // Valid channels run from 0 to one below the output's channel count, so stereo output accepts
    // 0 and 1 while 2 raises. A failed format query is reported the same way, because
    // outputChannels says nothing then.
    if (channel < 0 || result != OK || channel >= outputChannels)
    {
        // The text is passed as an argument and not as the format, so a percent sign in it would
        // be printed as it stands.
        Scripting::RaiseArgumentException("%s", badChannel);
        return nullptr;
    }
    return master;
}
}

void AudioListener_CUSTOM_GetOutputDataHelper(ScriptingArray* samples, int channel)
{
    float* data = nullptr;
    uintptr_t count = 0;
    // An empty array still goes through the channel check, so a bad channel raises even if there
    // is nothing to fill.
    if (ChannelGroup* master = ListenerOutputGroup(samples, channel, "AudioListener.GetOutputDataHelper failed; invalid channel", data, count))
        if (count > 0)
            master->getWaveData(data, int(count > 0x7FFFFFFF ? 0x7FFFFFFF : count), channel);
}

void AudioListener_CUSTOM_GetSpectrumDataHelper(ScriptingArray* samples, int channel, int window)
{
    float* data = nullptr;
    uintptr_t count = 0;
    if (ChannelGroup* master = ListenerOutputGroup(samples, channel, "AudioListener.GetSpectrumDataHelper failed; invalid channel", data, count))
        if (count > 0)
            master->getSpectrum(data, int(count > 0x7FFFFFFF ? 0x7FFFFFFF : count), channel, FFTWindow(window));
}

// ---- Microphone ---------------------------------------------------------------------------------

ScriptingObject* Microphone_CUSTOM_Start(ICallString deviceName, unsigned char loop, int lengthSec, int frequency)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return nullptr;
    // Recording gives back an instance id, not an object, and 0 means that no clip was made. Any
    // other id is turned into its wrapper, which the script receives as the recording clip.
    int clipID = manager->StartRecord(MicrophoneDevice(deviceName), loop != 0, lengthSec, frequency);
    return clipID != 0 ? Scripting::GetScriptingWrapperForInstanceID(clipID) : nullptr;
}

void Microphone_CUSTOM_End(ICallString deviceName)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->EndRecord(MicrophoneDevice(deviceName));
}

ScriptingArray* Microphone_Get_Custom_PropDevices()
{
    AudioManager* manager = GetAudioManagerPtr();
    std::vector<std::string> devices;
    // Without a manager the list stays empty and is converted like any other, so there is no
    // separate null path.
    if (manager != nullptr)
        devices = manager->GetRecordDevices();
    return StringVectorToScripting(devices);
}

bool Microphone_CUSTOM_IsRecording(ICallString deviceName)
{
    AudioManager* manager = GetAudioManagerPtr();
    // The manager test comes first, so the device name is looked up only when there is a manager
    // to ask.
    return manager != nullptr && manager->IsRecording(MicrophoneDevice(deviceName));
}

int Microphone_CUSTOM_GetPosition(ICallString deviceName)
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetRecordPosition(MicrophoneDevice(deviceName)) : 0;
}

// The manager writes the frequencies straight into the caller's variables; without a manager they
// keep their old values.
void Microphone_CUSTOM_GetDeviceCaps(ICallString deviceName, int* minFrequency, int* maxFrequency)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->GetDeviceCaps(MicrophoneDevice(deviceName), minFrequency, maxFrequency);
}

namespace
{
// Adjacent string literals are joined by the compiler, so "AudioClip::GetData" becomes
// "VuzerAroved.AudioClip::GetData". The name must therefore be a literal and not a variable.
#define DERUD_AUDIO_ICALL(name, body) {"VuzerAroved." name, reinterpret_cast<const void*>(&body)}

// A script method's full name and the address of its body. The address has no type, so nothing
// checks that the body's parameters match the script declaration.
struct AudioInternalCall
{
    const char* name;
    const void* function;
};

// A new body can be reached from script only after it gets an entry here. The prefix up to the
// colons is the script class and the rest its method, with get_ and set_ for property accessors.
const AudioInternalCall kAudioInternalCalls[] = {
    DERUD_AUDIO_ICALL("AudioSettings::get_driverCapabilities", AudioSettings_Get_Custom_PropDriverCapabilities),
    DERUD_AUDIO_ICALL("AudioSettings::get_speakerMode", AudioSettings_Get_Custom_PropSpeakerMode),
    DERUD_AUDIO_ICALL("AudioSettings::set_speakerMode", AudioSettings_Set_Custom_PropSpeakerMode),
    DERUD_AUDIO_ICALL("AudioSettings::get_dspTime", AudioSettings_Get_Custom_PropDspTime),
    DERUD_AUDIO_ICALL("AudioSettings::get_outputSampleRate", AudioSettings_Get_Custom_PropOutputSampleRate),
    DERUD_AUDIO_ICALL("AudioSettings::set_outputSampleRate", AudioSettings_Set_Custom_PropOutputSampleRate),
    DERUD_AUDIO_ICALL("AudioSettings::GetDSPBufferSize", AudioSettings_CUSTOM_GetDSPBufferSize),
    DERUD_AUDIO_ICALL("AudioSettings::SetDSPBufferSize", AudioSettings_CUSTOM_SetDSPBufferSize),
    DERUD_AUDIO_ICALL("AudioSettings::INTERNAL_CALL_GetConfiguration", AudioSettings_CUSTOM_INTERNAL_CALL_GetConfiguration),
    DERUD_AUDIO_ICALL("AudioSettings::INTERNAL_CALL_Reset", AudioSettings_CUSTOM_INTERNAL_CALL_Reset),
    DERUD_AUDIO_ICALL("AudioClip::get_length", AudioClip_Get_Custom_PropLength),
    DERUD_AUDIO_ICALL("AudioClip::get_samples", AudioClip_Get_Custom_PropSamples),
    DERUD_AUDIO_ICALL("AudioClip::get_channels", AudioClip_Get_Custom_PropChannels),
    DERUD_AUDIO_ICALL("AudioClip::get_frequency", AudioClip_Get_Custom_PropFrequency),
    DERUD_AUDIO_ICALL("AudioClip::get_isReadyToPlay", AudioClip_Get_Custom_PropIsReadyToPlay),
    DERUD_AUDIO_ICALL("AudioClip::get_loadType", AudioClip_Get_Custom_PropLoadType),
    DERUD_AUDIO_ICALL("AudioClip::LoadAudioData", AudioClip_CUSTOM_LoadAudioData),
    DERUD_AUDIO_ICALL("AudioClip::UnloadAudioData", AudioClip_CUSTOM_UnloadAudioData),
    DERUD_AUDIO_ICALL("AudioClip::get_preloadAudioData", AudioClip_Get_Custom_PropPreloadAudioData),
    DERUD_AUDIO_ICALL("AudioClip::get_loadState", AudioClip_Get_Custom_PropLoadState),
    DERUD_AUDIO_ICALL("AudioClip::get_loadInBackground", AudioClip_Get_Custom_PropLoadInBackground),
    DERUD_AUDIO_ICALL("AudioClip::GetData", AudioClip_CUSTOM_GetData),
    DERUD_AUDIO_ICALL("AudioClip::SetData", AudioClip_CUSTOM_SetData),
    DERUD_AUDIO_ICALL("AudioClip::Construct_Internal", AudioClip_CUSTOM_Construct_Internal),
    DERUD_AUDIO_ICALL("AudioClip::Init_Internal", AudioClip_CUSTOM_Init_Internal),
    DERUD_AUDIO_ICALL("AudioListener::get_volume", AudioListener_Get_Custom_PropVolume),
    DERUD_AUDIO_ICALL("AudioListener::set_volume", AudioListener_Set_Custom_PropVolume),
    DERUD_AUDIO_ICALL("AudioListener::get_pause", AudioListener_Get_Custom_PropPause),
    DERUD_AUDIO_ICALL("AudioListener::set_pause", AudioListener_Set_Custom_PropPause),
    DERUD_AUDIO_ICALL("AudioListener::get_velocityUpdateMode", AudioListener_Get_Custom_PropVelocityUpdateMode),
    DERUD_AUDIO_ICALL("AudioListener::set_velocityUpdateMode", AudioListener_Set_Custom_PropVelocityUpdateMode),
    DERUD_AUDIO_ICALL("AudioListener::GetOutputDataHelper", AudioListener_CUSTOM_GetOutputDataHelper),
    DERUD_AUDIO_ICALL("AudioListener::GetSpectrumDataHelper", AudioListener_CUSTOM_GetSpectrumDataHelper),
    DERUD_AUDIO_ICALL("Microphone::Start", Microphone_CUSTOM_Start),
    DERUD_AUDIO_ICALL("Microphone::End", Microphone_CUSTOM_End),
    DERUD_AUDIO_ICALL("Microphone::get_devices", Microphone_Get_Custom_PropDevices),
    DERUD_AUDIO_ICALL("Microphone::IsRecording", Microphone_CUSTOM_IsRecording),
    DERUD_AUDIO_ICALL("Microphone::GetPosition", Microphone_CUSTOM_GetPosition),
    DERUD_AUDIO_ICALL("Microphone::GetDeviceCaps", Microphone_CUSTOM_GetDeviceCaps),
};

#undef DERUD_AUDIO_ICALL

// Adds the whole table to the script runtime, then connects the opposite direction, from the audio
// manager to script code.
void RegisterAudioBindings()
{
    for (const AudioInternalCall& call : kAudioInternalCalls)
        scripting_add_internal_call(call.name, call.function);
    // Only the function is installed here. The script method it invokes is looked up each time the
    // event is raised, so it need not be known yet at this point.
    SetAudioConfigurationChangedCallback(&RaiseAudioConfigurationChanged);
}

// The static object hands over the register function when it is constructed. It is the only user
// of RegisterAudioBindings here, so without it neither the table nor the callback would be
// installed.
InternalCallRegistration sAudioBindingsRegistration(&RegisterAudioBindings);
}

#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "External/SoundSystem/SoundSystem.h"
#include "Runtime/Audio/sound/SoundHandle.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/GameCode/LinkedList.h"
#include "Runtime/Math/Vector3.h"

class AudioClip;
class AudioSource;
class AudioListener;
class AudioReverbZone;
class AudioMixer;
class SampleClip;
class WWW;
class AudioEffectInternalDefinition;
namespace Derud
{
class GameObject;
}
class SoundManager;
class AudioScriptBufferManager;

// The five numbers of the audio configuration, in the order the script side passes them.
struct AudioConfigurationScripting
{
    int32_t speakerMode;
    int32_t dspBufferSize;
    int32_t sampleRate;
    int32_t numRealVoices;
    int32_t numVirtualVoices;
};
static_assert(sizeof(AudioConfigurationScripting) == 20, "five 32-bit numbers");

// The clock every native effect can read: frames mixed through the master unit since set-up,
// the output rate and the pause bits. The mixer thread writes the clock; readers take it whole.
struct AudioMasterDSPInternal
{
    std::atomic<uint64_t> clock{0};
    std::atomic<uint32_t> flags{0};   // bit 0: set by every frame update; bit 1: player paused
    std::atomic<int32_t> sampleRate{0};
    int32_t dspBufferLength = 0;
};
extern AudioMasterDSPInternal g_AudioMasterDSPInternal;

// The global manager of audio (class id 11, global slot 3): the project's audio settings, the
// audio engine system and what is built on it at set-up (master group, the four routing groups,
// the master unit, the sound manager), the registries of live sources and listeners, the frame
// update, the pause, the DSP time and scheduled starts. Main thread, except the callbacks the
// engine runs on its own threads (file, memory, device list, master unit).
class AudioManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(AudioManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()

public:
    AudioManager(MemLabelIdentifier label, ObjectCreationMode mode);

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;

    // Set-up and tear-down.
    bool InitFMOD();
    bool InitNormal();
    void CloseFMOD();
    void FixMasterGroupRouting();
    void ShutdownReinitializeAndReload();
    bool ValidateFMODResult(SoundSystem::Result result, const char* message);

    AudioConfigurationScripting GetConfiguration() const;
    bool SetConfiguration(const AudioConfigurationScripting& configuration);
    void HandlePendingAudioConfigurationCallback();
    static SoundSystem::Result systemCallback(SoundSystem::System* system, SoundSystem::SystemCallbackType type, void* data1, void* data2);
    bool SetActiveOutputDriver(const SoundSystem::GUID* id);

    // Registries (intrusive lists: adding and removing never allocate; only the sources' frame
    // records grow, by doubling, when the source list outgrows every earlier length).
    void AddAudioSource(AudioSource* source);
    void RemoveAudioSource(AudioSource* source);
    // Something the source's frame pass reads changed (its settings, channels, transform or
    // components): the next frame update runs the source's pass again. Cheap; main thread
    // (AudioSource::FrameStateChanged is the caller on any thread).
    void SourceFrameStateChanged(const AudioSource* source);
    // The source's velocity update mode was set: the fixed step asks it again, as does the
    // next frame update.
    void SourceUpdateModeChanged(const AudioSource* source);
    // SourceFrameStateChanged off the main thread, for a source not named: every source runs
    // its next pass.
    void SourceFrameStateChangedElsewhere() { m_FrameSourcesChangedElsewhere.store(true); }
    void AddAudioListener(AudioListener* listener);
    void RemoveAudioListener(AudioListener* listener);
    AudioListener* GetAudioListener() const;
    void AddAudioReverbZone(AudioReverbZone* zone);
    void RemoveAudioReverbZone(AudioReverbZone* zone);
    void ScheduleSource(AudioSource* source, double time);
    // Mixers: awake mixers are listed and updated every frame (before scheduled sources start).
    void AddAudioMixer(AudioMixer* mixer);
    void RemoveAudioMixer(AudioMixer* mixer);
    // Cleans every listed mixer whose output group belongs to `mixer`.
    void CleanupDependentMixers(AudioMixer* mixer);
    // Re-attaches every source to its output, then routes every mixer.
    void OnMixerChanged();
    void UnScheduleSource(AudioSource* source);

    void Update();
    void FixedUpdate();
    void SetApplicationPause(bool pause);
    void SetListenerPause(bool pause);
    bool GetListenerPause() const { return m_IsListenerPaused; }
    bool ShouldSourcePause(bool ignoreListenerPause) const;
    void UpdatePauseState();
    double GetDSPTime() const;
    unsigned long long GetRealDSPTime() const;
    unsigned long long GetTotalPausedSamples() const { return m_PausedSamples; }
    int GetOutputSampleRate() const;
    void SetVolume(float volume);
    float GetVolume() const { return m_CurrentVolume; }
    void UpdateListener(const Vector3f& position, const Vector3f& velocity, const Vector3f& forward, const Vector3f& up);
    int GetAutomaticUpdateMode(Derud::GameObject* go) const;
    // The spatializer definition named by "m_SpatializerPlugin" (exact name), or null; an empty
    // setting never asks the effect registry.
    AudioEffectInternalDefinition* GetCurrentSpatializerDefinition() const;
    // The native effect definitions this manager's engine makes units from (owned; the effect
    // registry keeps the array in step with what the plug-ins publish).
    std::vector<AudioEffectInternalDefinition*>& GetAudioEffectInternalDefinitions();
    const std::string& GetSpatializerPlugin() const { return m_SpatializerPlugin; }
    void SetSpatializerPlugin(const std::string& name) { m_SpatializerPlugin = name; }

    // Microphone recording (AudioManagerMicrophone.cpp). Without the user's microphone
    // authorization no device is listed and no recording starts.
    std::vector<std::string> GetRecordDevices();
    int GetMicrophoneDeviceIDFromName(const std::string& name);
    void SetDefaultMicrophoneDriver(const SoundSystem::GUID* id);
    void GetDeviceCaps(int device, int* minFrequency, int* maxFrequency) const;
    // The instance id of a new clip "Microphone" being recorded into, or 0.
    int StartRecord(int device, bool loop, int lengthSec, int frequency);
    bool EndRecord(int device);
    bool IsRecording(int device) const;
    int GetRecordPosition(int device) const;
    static void CapsToSoundFormat(SoundSystem::Caps caps, SoundSystem::SoundFormat* format, int* bytesPerSample);

    // The sound of a clip fed by a download (AudioClipDownload.cpp), read through the clip's
    // download file callbacks: a stream, a compressed sample or a sample. Null without an audio
    // engine and when the engine refuses the data (its error is then the last error).
    SoundHandle::Instance* CreateFMODSoundFromWWW(WWW* download, SoundSystem::SoundType type, SoundSystem::SoundFormat format, unsigned frequency,
                                                  unsigned channels, bool stream, bool compressed, SampleClip* clip);

    SoundSystem::System* GetFMODSystem() const { return m_FMODSystem; }
    SoundManager* GetSoundManager() const { return m_SoundManager.get(); }
    // The script arrays of the engine's callbacks: made with the running engine (InitFMOD) or on
    // first use, so the callbacks on the engine's threads only ever read the pointer.
    AudioScriptBufferManager* GetScriptBufferManager();
    void InitScriptBufferManager();
    // After a script reload: makes the buffer manager when missing and lets it renew its arrays.
    void DidReloadDomain();
    SoundSystem::ChannelGroup* GetChannelGroup_FX_IgnoreVolume() const { return m_ChannelGroup_FX_IgnoreVol; }
    SoundSystem::ChannelGroup* GetChannelGroup_FX_UseVolume() const { return m_ChannelGroup_FX_UseVol; }
    SoundSystem::ChannelGroup* GetChannelGroup_NoFX_IgnoreVolume() const { return m_ChannelGroup_NoFX_IgnoreVol; }
    SoundSystem::ChannelGroup* GetChannelGroup_NoFX_UseVolume() const { return m_ChannelGroup_NoFX_UseVol; }
    SoundSystem::ChannelGroup* GetMasterGroup() const { return m_ChannelGroup_FMODMaster; }
    bool IsAudioDisabled() const { return m_DisableAudio; }
    const std::string& GetLastErrorString() const { return m_LastErrorString; }
    int GetLastError() const { return m_LastFMODErrorResult; }
    int GetActiveSpeakerMode() const { return m_ActiveSpeakerMode; }
    // The speaker mode the output driver reported when audio started.
    int GetDriverSpeakerMode() const { return m_DriverSpeakerMode; }

    // Test and tool seams: the output the engine should use before InitFMOD (the engine's own
    // override, DERUD_AUDIO_OUTPUT or -audio-output, still wins), and the frames each update
    // mixes on the non-real-time output.
    void SetOutputOverride(SoundSystem::OutputType output, unsigned nonRealTimeFrames = 0)
    {
        m_OutputOverride = output;
        m_NonRealTimeFrames = nonRealTimeFrames;
    }

    // Serialized settings.
    float m_Volume = 1.0f;
    float m_RolloffScale = 1.0f;
    float m_DopplerFactor = 1.0f;
    int m_DefaultSpeakerMode = 2;
    int m_SampleRate = 0;
    int m_DSPBufferSize = 0;
    int m_VirtualVoiceCount = 512;
    int m_RealVoiceCount = 32;
    std::string m_SpatializerPlugin;
    bool m_DisableAudio = false;

    typedef List<ListNode<AudioSource>> AudioSourceList;
    typedef List<ListNode<AudioListener>> AudioListenerList;
    typedef List<ListNode<AudioReverbZone>> AudioReverbZoneList;
    typedef List<ListNode<AudioMixer>> AudioMixerList;
    AudioSourceList m_Sources;
    AudioListenerList m_Listeners;
    AudioSourceList m_ScheduledSources;
    AudioReverbZoneList m_ReverbZones;
    AudioMixerList m_Mixers;

protected:
    ~AudioManager() override;

private:
    void ProcessScheduledSources();
    // The sources' frame pass over m_FrameSources (see there).
    void UpdateSources();
    void FixedUpdateSources();
    bool FrameInputsChanged(const AudioListener* listener, float invDeltaTime, bool framePass);
    void DropRemovedFrameSources();
    void ClearFrameSources();
    void DestroyEffectDefinitions();
    SoundHandle::Instance* CreateRecordSound(int device, int lengthSec, int frequency, AudioClip* clip);
    void ReleaseGroups();

    float m_CurrentVolume = 1.0f;
    bool m_IsListenerPaused = false;
    bool m_IsApplicationPaused = false;
    SoundSystem::System* m_FMODSystem = nullptr;
    SoundSystem::ChannelGroup* m_ChannelGroup_FMODMaster = nullptr;
    SoundSystem::ChannelGroup* m_ChannelGroup_FX_IgnoreVol = nullptr;
    SoundSystem::ChannelGroup* m_ChannelGroup_FX_UseVol = nullptr;
    SoundSystem::ChannelGroup* m_ChannelGroup_NoFX_IgnoreVol = nullptr;
    SoundSystem::ChannelGroup* m_ChannelGroup_NoFX_UseVol = nullptr;
    SoundSystem::Caps m_DriverCaps = 0;
    int m_DriverSpeakerMode = 2;
    int m_ActiveSpeakerMode = 2;
    int m_ActiveSampleRate = 0;
    int m_ActiveDSPBufferSize = 0;
    int m_ActiveVirtualVoiceCount = 512;
    int m_ActiveRealVoiceCount = 32;
    std::string m_LastErrorString;
    int m_LastFMODErrorResult = 0;
    unsigned long long m_PausedSamples = 0;
    unsigned long long m_PauseStartTicks = 0;
    // Whether m_PauseStartTicks holds a pause start: a pause can start at clock 0.
    bool m_PauseStarted = false;
    std::unique_ptr<SoundManager> m_SoundManager;
    std::unique_ptr<AudioScriptBufferManager> m_ScriptBufferManager;
    std::atomic<bool> m_ConfigurationChangedPending{false};
    std::atomic<bool> m_DeviceWasChanged{false};
    std::atomic<bool> m_RequestReinitialize{false};
    int m_ConfigurationCallbackDepth = 0;
    SoundSystem::DSP* m_MasterDSP = nullptr;
    std::vector<AudioEffectInternalDefinition*> m_EffectDefinitions;
    SoundSystem::OutputType m_OutputOverride = SoundSystem::OUTPUT_AUTODETECT;
    unsigned m_NonRealTimeFrames = 0;
    std::map<std::string, int> m_MicrophoneNameToID;
    SoundSystem::GUID m_DefaultMicrophoneGUID{};

    // The frame pass's own record of the source list, in list order, so that a frame walks one
    // compact array instead of every source, its game object, transform and channels: the
    // sources (null where one left the list; dropped, order kept, at the next pass) and one bit
    // each, set while the source must run its pass. A pass that leaves a source with nothing to
    // send, and nothing to send next frame either while its inputs stay, clears the bit; the
    // source's setters, its channels' ends, its transform's change message and new components
    // set it again (SourceFrameStateChanged), and so does any change of what every source
    // reads (the first listener and its position, the roll-off scale, a frame time that would
    // not give a standing source zero velocity). AudioSource::m_FrameSlot is the source's index.
    std::vector<AudioSource*> m_FrameSources;
    std::vector<uint64_t> m_FrameSourcesToUpdate;
    // One bit a source, clear once the source answered that it moves its channels in the frame
    // update (velocity update mode 2): its fixed step does nothing, so the fixed step leaves it
    // out until SourceUpdateModeChanged.
    std::vector<uint64_t> m_FixedStepSources;
    bool m_FrameSourcesRemoved = false;
    bool m_AllFrameSourcesChanged = true;
    std::atomic<bool> m_FrameSourcesChangedElsewhere{false};
    const AudioListener* m_FrameListener = nullptr;
    Vector3f m_FrameListenerPosition{0, 0, 0};
    float m_FrameRolloffScale = 1.0f;
};

DECLARE_MANAGER_ACCESSORS(AudioManager)

// The time constant of a one-pole follower reaching `accuracy` after numSamples samples:
// 1 - (1 - accuracy)^(1 / numSamples) by fast base-2 approximations; 1 when numSamples <= 0.
float AudioMeasurement_GetTimeConstant(float accuracy, float numSamples);

// Called when the audio settings change configuration (set by the scripting layer's audio
// classes; null until then). The argument tells whether the output device changed.
typedef void (*AudioConfigurationChangedCallback)(bool deviceWasChanged);
void SetAudioConfigurationChangedCallback(AudioConfigurationChangedCallback callback);

template<class TransferFunction>
void AudioManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Volume, "m_Volume", (TransferMetaFlags)2048);
    transfer.Transfer(m_RolloffScale, "Rolloff Scale");
    transfer.Transfer(m_DopplerFactor, "Doppler Factor");
    transfer.Transfer(m_DefaultSpeakerMode, "Default Speaker Mode");
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_DSPBufferSize, "m_DSPBufferSize");
    transfer.Transfer(m_VirtualVoiceCount, "m_VirtualVoiceCount");
    transfer.Transfer(m_RealVoiceCount, "m_RealVoiceCount");
    transfer.Transfer(m_SpatializerPlugin, "m_SpatializerPlugin");
    transfer.Align();
    transfer.Transfer(m_DisableAudio, "m_DisableAudio");
    transfer.Align();
}

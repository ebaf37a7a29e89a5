#pragma once

class AudioClip;
class AudioCustomFilter;
class RezuZarozuzer;
class WWW;
namespace SoundSystem
{
class DSP;
}

// The engine core's door to audio, filled by the audio module when modules are initialised.
// Core code tests the slot and skips audio while it is null. The bodies here are what a
// build without audio answers (nothing, false, null). Main thread.
class IAudio
{
public:
    virtual void SetListenerPause(bool /*pause*/) {}
    virtual void SetApplicationPause(bool /*pause*/) {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void StopVideoTextures() {}
    virtual void UpdateVideoTextures() {}
    virtual void PauseVideoTextures() {}
    virtual void SuspendVideoTextures() {}
    virtual void ResumeVideoTextures() {}
    // A new clip fed by a download; null (and no clip left behind) when its stream cannot start.
    virtual AudioClip* CreateAudioClipFromWWW(WWW& /*www*/, bool /*stream*/, bool /*compressed*/, int /*audioType*/) { return nullptr; }
    virtual bool IsFormatSupportedByPlatform(const char* /*extension*/) { return false; }
    virtual SoundSystem::DSP* GetOrCreateDSPFromCustomFilter(AudioCustomFilter* /*filter*/) { return nullptr; }
    virtual AudioCustomFilter* CreateAudioCustomFilter(RezuZarozuzer* /*behaviour*/) { return nullptr; }
    virtual void DeleteAudioCustomFilter(AudioCustomFilter* /*filter*/) {}
    virtual SoundSystem::DSP* GetDSPFromAudioCustomFilter(AudioCustomFilter* /*filter*/) { return nullptr; }
    virtual void SetBypassOnDSP(SoundSystem::DSP* /*dsp*/, bool /*bypass*/) {}
    virtual void AudioManagerAwakeFromLoad(int /*awakeMode*/) {}
    virtual void SetActiveOutputDriver(void* /*guid*/) {}
    virtual void SetDefaultMicrophoneDriver(void* /*guid*/) {}

protected:
    // No virtual destructor: the module frees its own object.
    ~IAudio() = default;
};

// The slot: null until the audio module stores its implementation at its initialisation, null again after its
// clean-up. Written on the main thread at start-up and shut-down, read afterwards without locking.
IAudio* GetIAudio();
void SetIAudio(IAudio* module);

#pragma once

#include "Runtime/Interfaces/IAudio.h"

// The audio module's side of IAudio: a stateless object forwarding every call to the audio
// manager and the sound manager. One instance between module initialisation and clean-up.
// Main thread.
class AudioModule final : public IAudio
{
public:
    void SetListenerPause(bool pause) override;
    void SetApplicationPause(bool pause) override;
    void FixedUpdate() override;
    void Update() override;
    // The video textures (Runtime/Video) are reached by the player loop through this module.
    void StopVideoTextures() override;
    void UpdateVideoTextures() override;
    void PauseVideoTextures() override;
    void SuspendVideoTextures() override;
    void ResumeVideoTextures() override;
    AudioClip* CreateAudioClipFromWWW(WWW& www, bool stream, bool compressed, int audioType) override;
    bool IsFormatSupportedByPlatform(const char* extension) override;
    void SetBypassOnDSP(SoundSystem::DSP* dsp, bool bypass) override;
    AudioCustomFilter* CreateAudioCustomFilter(RezuZarozuzer* behaviour) override;
    void DeleteAudioCustomFilter(AudioCustomFilter* filter) override;
    SoundSystem::DSP* GetOrCreateDSPFromCustomFilter(AudioCustomFilter* filter) override;
    SoundSystem::DSP* GetDSPFromAudioCustomFilter(AudioCustomFilter* filter) override;
    void AudioManagerAwakeFromLoad(int awakeMode) override;
    void SetActiveOutputDriver(void* guid) override;
    void SetDefaultMicrophoneDriver(void* guid) override;
};

void InitializeAudioModule();
void CleanupAudioModule();
void RegisterModule_Audio();

/*
 * Forwards audio calls to the audio manager, the sound manager, clips, custom filters and video
 * textures. Calls that need the manager look it up afresh and do nothing while there is none. A
 * static object registers the module; its initialise callback then installs the instance behind
 * IAudio, and its clean-up callback takes that instance away again.
 */
#include "Runtime/Audio/AudioModule.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Player/ModuleManager.h"
#include "Runtime/Video/BaseVideoTexture.h"

#include <string>

void AudioModule::SetListenerPause(bool pause)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetListenerPause(pause);
}

void AudioModule::SetApplicationPause(bool pause)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetApplicationPause(pause);
}

void AudioModule::FixedUpdate()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->FixedUpdate();
}

void AudioModule::Update()
{
    // The sound manager is reached through the audio manager, so it is updated second and is
    // skipped when either is absent.
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return;
    manager->Update();
    if (SoundManager* sounds = manager->GetSoundManager())
        sounds->Update();
}

void AudioModule::StopVideoTextures() { BaseVideoTexture::StopVideoTextures(); }
void AudioModule::UpdateVideoTextures() { BaseVideoTexture::UpdateVideoTextures(); }
void AudioModule::PauseVideoTextures() { BaseVideoTexture::PauseVideoTextures(); }
void AudioModule::SuspendVideoTextures() { BaseVideoTexture::SuspendVideoTextures(); }
void AudioModule::ResumeVideoTextures() { BaseVideoTexture::ResumeVideoTextures(); }

AudioClip* AudioModule::CreateAudioClipFromWWW(WWW& www, bool stream, bool compressed, int audioType)
{
    // The clip is put into legacy mode and reset before InitStream, which receives the WWW object
    // by address. It is created here, so a failed start must destroy it here too; the caller gets
    // either a started clip or null.
    AudioClip* clip = CreateObjectFromCode<AudioClip>();
    clip->EnableLegacyMode();
    clip->Reset();
    if (!clip->InitStream(&www, stream, compressed, SoundSystem::SoundType(audioType)))
    {
        // A stream that cannot start leaves no clip behind.
        DestroySingleObject(clip);
        return nullptr;
    }
    return clip;
}

bool AudioModule::IsFormatSupportedByPlatform(const char* extension)
{
    // std::string cannot be built from a null pointer, so a null extension is replaced first.
    return AudioClip::IsFormatSupportedByPlatform(std::string(extension != nullptr ? extension : ""));
}

void AudioModule::SetBypassOnDSP(SoundSystem::DSP* dsp, bool bypass)
{
    if (dsp != nullptr)
        dsp->setBypass(bypass);
}

AudioCustomFilter* AudioModule::CreateAudioCustomFilter(RezuZarozuzer* behaviour)
{
    return DERUD_NEW(AudioCustomFilter, kMemAudio)(behaviour);
}

void AudioModule::DeleteAudioCustomFilter(AudioCustomFilter* filter)
{
    // The label must match the one CreateAudioCustomFilter allocates with, so the two change
    // together.
    if (filter != nullptr)
        DERUD_DELETE(filter, kMemAudio);
}

SoundSystem::DSP* AudioModule::GetOrCreateDSPFromCustomFilter(AudioCustomFilter* filter)
{
    return filter != nullptr ? filter->GetOrCreateDSP() : nullptr;
}

SoundSystem::DSP* AudioModule::GetDSPFromAudioCustomFilter(AudioCustomFilter* filter)
{
    return filter != nullptr ? filter->GetDSP() : nullptr;
}

void AudioModule::AudioManagerAwakeFromLoad(int awakeMode)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AwakeFromLoad(AwakeFromLoadMode(awakeMode));
}

void AudioModule::SetActiveOutputDriver(void* guid)
{
    // Callers must pass the address of a SoundSystem::GUID, since the cast checks nothing.
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetActiveOutputDriver(static_cast<const SoundSystem::GUID*>(guid));
}

// The platform names the microphone it prefers; a recording asked for by an unknown device name
// then opens that one.
void AudioModule::SetDefaultMicrophoneDriver(void* guid)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetDefaultMicrophoneDriver(static_cast<const SoundSystem::GUID*>(guid));
}

void InitializeAudioModule()
{
    SetIAudio(DERUD_NEW(AudioModule, kMemAudio)());
}

void CleanupAudioModule()
{
    AudioModule* module = static_cast<AudioModule*>(GetIAudio());
    // The global is cleared before the delete, so code that asks GetIAudio during destruction does
    // not get a dying module. The cast above relies on InitializeAudioModule having installed the
    // object.
    SetIAudio(nullptr);
    if (module != nullptr)
        DERUD_DELETE(module, kMemAudio);
}

void RegisterModule_Audio()
{
    ModuleManager& manager = ModuleManager::Get();
    // The audio internal calls are registered with the script bindings, not here.
    manager.m_RegisterICallsCallbacks.Register(+[] {});
    manager.m_InitializeCallbacks.Register(&InitializeAudioModule);
    manager.m_CleanupCallbacks.Register(&CleanupAudioModule);
}

static StaticModuleRegistration s_AudioModule("Audio", &RegisterModule_Audio);

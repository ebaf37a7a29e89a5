// Native bodies of DerudTesting.Engine's audio services (Runner/EngineAudio.cs): an audio
// manager on the engine's non-real-time output (each frame mixes a set number of samples, so the
// DSP clock is exact), frames of it, the mixed output, and a WAV-file microphone behind a granted
// or denied microphone authorization, and test mixers. Main thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "External/SoundSystem/SoundSystem.h"
#include "Host/Audio/AudioDevices.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/AudioScriptBufferManager.h"
#include "Runtime/Audio/Tests/MixerTestSupport.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Interfaces/IAudio.h"
#include "Runtime/Misc/UserAuthorizationManager.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/RezuZarozuzer.h"

namespace
{
std::unique_ptr<HostAudio::TestBackend> gBackend;

HostAudio::TestBackend& Backend()
{
    if (gBackend == nullptr)
    {
        gBackend = std::make_unique<HostAudio::TestBackend>();
        HostAudio::SetBackend(gBackend.get());
    }
    return *gBackend;
}

void DestroyAudioManager()
{
    if (AudioManager* manager = GetAudioManagerPtr())
    {
        SetManagerPtrInContext(ManagerContext::kAudioManager, nullptr);
        DestroySingleObject(manager);
    }
}

// The manager goes, and with it the test's microphones.
void StopAudio()
{
    DestroyAudioManager();
    if (gBackend != nullptr)
        gBackend->RemoveAllDevices();
}

// A new manager (the old one destroyed first, the microphones added so far kept); false when
// audio did not start.
bool StartAudio(int sampleRate, int framesPerFrame)
{
    DestroyAudioManager();
    Backend();
    // The player initialises the audio module with the engine's modules; the host does it here
    // (script components reach their audio filters through it).
    if (GetIAudio() == nullptr)
        InitializeAudioModule();
    AudioManager* manager = static_cast<AudioManager*>(AudioManager::PRODUCE(kMemBaseObject, kObjectCreateAndRegister));
    Object::AllocateAndAssignInstanceID(manager);
    manager->Reset();
    manager->m_SampleRate = sampleRate;
    manager->SetOutputOverride(SoundSystem::OUTPUT_NOSOUND_NRT, unsigned(framesPerFrame));
    SetManagerPtrInContext(ManagerContext::kAudioManager, manager);
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    if (manager->GetFMODSystem() == nullptr)
        return false;
    manager->GetFMODSystem()->testCaptureOutput(true);
    return true;
}

// The lengths of the kept script arrays of the running manager (0 when it has none).
void GetScriptArrayLengths(int* pcmRead, int* filter)
{
    AudioManager* manager = GetAudioManagerPtr();
    AudioScriptBufferManager* buffers = manager != nullptr ? manager->GetScriptBufferManager() : nullptr;
    *pcmRead = buffers != nullptr ? int(buffers->GetPCMReadLength()) : 0;
    *filter = buffers != nullptr ? int(buffers->GetDSPFilterLength()) : 0;
}

// The audio part of `count` frames: the manager's update, then the sound layer's.
void StepAudioFrames(int count)
{
    AudioManager* manager = GetAudioManagerPtr();
    for (int i = 0; manager != nullptr && i < count; ++i)
    {
        manager->Update();
        if (SoundManager* sounds = manager->GetSoundManager())
            sounds->Update();
    }
}

// Interleaved stereo frames mixed since the last call, into the array; the frame count.
int TakeAudioOutput(ScriptingArray* buffer)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->GetFMODSystem() == nullptr || buffer == nullptr)
        return 0;
    uintptr_t length = scripting_array_length(buffer);
    if (length < 2)
        return 0;
    unsigned frames = 0;
    float* data = static_cast<float*>(scripting_array_element_ptr(buffer, 0, sizeof(float)));
    manager->GetFMODSystem()->testTakeOutput(data, unsigned(length / 2), &frames);
    return int(frames);
}

// A capture device named `name` playing the WAV file; the audio manager must start after it.
bool AddMicrophoneWav(ICallString name, ICallString path)
{
    return Backend().AddCaptureWav(name.AsUTF8(), path.AsUTF8());
}

// Releases `frames` more frames of microphone `index` to its recording.
void FeedMicrophone(int index, int frames)
{
    if (frames > 0)
        Backend().Feed(index, size_t(frames));
}

// Grants or denies the microphone authorization as the shell's permission reply would.
void SetMicrophoneAuthorization(unsigned char granted)
{
    UserAuthorizationManager& authorization = GetUserAuthorizationManager();
    authorization.BeginUserAuthorizationRequest(kUserAuthorizationMicrophone, nullptr);
    authorization.ReplyToUserAuthorizationRequest(granted != 0);
}

bool HasMicrophoneAuthorization()
{
    return GetUserAuthorizationManager().HasUserAuthorization(kUserAuthorizationMicrophone);
}

// A mixer built as the audio tests' MixerTestSupport builds it (Master, Music, SFX; "Loud" and
// "Quiet"; "MusicVolume" exposed), its groups' GUIDs new for every call; the script wrapper.
ScriptingObject* CreateTestMixer(ICallString name)
{
    static uint32_t nextGUID = 1000;
    std::vector<DerudGUID> guids;
    for (int g = 0; g < 3; ++g)
        guids.push_back(DerudGUID(nextGUID++, 0x6d697865, 0, 0));
    audio_test::TestMixer mixer = audio_test::MakeTestMixer(name.AsUTF8().c_str(), audio_test::MakeMixerConstant(0, guids));
    return Scripting::ScriptingWrapperFor(mixer.mixer);
}

// Whether the script component's filter holds an effect unit of the running engine.
bool HasScriptFilterUnit(ReadOnlyScriptingObjectOfType<RezuZarozuzer> behaviour)
{
    RezuZarozuzer* native = behaviour.GetReference();
    AudioCustomFilter* filter = native != nullptr ? native->GetAudioCustomFilter() : nullptr;
    return filter != nullptr && filter->GetDSP() != nullptr;
}

void RegisterAudioHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::StartAudio", (const void*)&StartAudio);
    scripting_add_internal_call("DerudTesting.Engine::StopAudio", (const void*)&StopAudio);
    scripting_add_internal_call("DerudTesting.Engine::StepAudioFrames", (const void*)&StepAudioFrames);
    scripting_add_internal_call("DerudTesting.Engine::GetScriptArrayLengths", (const void*)&GetScriptArrayLengths);
    scripting_add_internal_call("DerudTesting.Engine::TakeAudioOutput", (const void*)&TakeAudioOutput);
    scripting_add_internal_call("DerudTesting.Engine::AddMicrophoneWav", (const void*)&AddMicrophoneWav);
    scripting_add_internal_call("DerudTesting.Engine::FeedMicrophone", (const void*)&FeedMicrophone);
    scripting_add_internal_call("DerudTesting.Engine::SetMicrophoneAuthorization", (const void*)&SetMicrophoneAuthorization);
    scripting_add_internal_call("DerudTesting.Engine::HasMicrophoneAuthorization", (const void*)&HasMicrophoneAuthorization);
    scripting_add_internal_call("DerudTesting.Engine::CreateTestMixer", (const void*)&CreateTestMixer);
    scripting_add_internal_call("DerudTesting.Engine::HasScriptFilterUnit", (const void*)&HasScriptFilterUnit);
}

InternalCallRegistration sAudioHostCallsRegistration(&RegisterAudioHostCalls);
}

// Audio script API costs, each beside its anchor in the same run:
// - AudioSource.isPlaying and AudioSource.volume (set) from script code against
//   transform.position get (BM_TransformPositionGetFromScript, this binary): at most 1.5x;
// - one 4096-float block of a created clip's PCM reader through the bridge (the engine's read
//   callback: the shared script array, the invoke, the copy back) against the block's real time,
//   4096 samples at 44100 Hz = 92.9 ms: under 1 % (0.93 ms).

#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "External/SoundSystem/SoundSystem.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "bindings/Benchmarks/BindingsBenchmarkRuntime.h"

namespace
{
const int kCallsPerInvocation = 1000;

ScriptingMethod LoopMethod(const char* name, int parameters)
{
    EnsureBindingsBenchmarkRuntime();
    ScriptingClass* loops = scripting_class_from_fullname("AudioBenchmarks", "DerudTests", "AudioBenchmarkLoops");
    return loops != nullptr ? scripting_class_get_method_from_name(loops, name, parameters) : ScriptingMethod();
}

// An audio manager on the non-real-time output for the benchmark's life.
AudioManager& EnsureAudioManager()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
    {
        manager = static_cast<AudioManager*>(AudioManager::PRODUCE(kMemBaseObject, kObjectCreateAndRegister));
        Object::AllocateAndAssignInstanceID(manager);
        manager->Reset();
        manager->SetOutputOverride(SoundSystem::OUTPUT_NOSOUND_NRT, 1024);
        SetManagerPtrInContext(ManagerContext::kAudioManager, manager);
        manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    }
    return *manager;
}

void RunSourceLoop(benchmark::State& state, const char* loop)
{
    ScriptingMethod method = LoopMethod(loop, 2);
    if (!method)
    {
        state.SkipWithError("probe loop not found");
        return;
    }
    EnsureAudioManager();
    Derud::GameObject& go = CreateGameObject("speaker", "Transform", "AudioSource", nullptr);
    ScriptingInvocation invocation(method);
    invocation.arguments.AddObject(Scripting::ScriptingWrapperFor(go.QueryComponent<AudioSource>()));
    invocation.arguments.AddInt(kCallsPerInvocation);
    RunScriptLoop(state, invocation, kCallsPerInvocation);
    DestroyObjectHighLevel(&go);
}

void BM_AudioSourceIsPlayingFromScript(benchmark::State& state)
{
    RunSourceLoop(state, "IsPlayingTimes");
}
BENCHMARK(BM_AudioSourceIsPlayingFromScript);

void BM_AudioSourceVolumeSetFromScript(benchmark::State& state)
{
    RunSourceLoop(state, "SetVolumeTimes");
}
BENCHMARK(BM_AudioSourceVolumeSetFromScript);

// The engine's read of one block of a streamed script clip, called as the stream thread calls it.
void BM_PCMReaderBlock4096ThroughTheBridge(benchmark::State& state)
{
    ScriptingMethod create = LoopMethod("CreateStreamedClip", 1);
    if (!create)
    {
        state.SkipWithError("probe loop not found");
        return;
    }
    EnsureAudioManager();
    ScriptingInvocation invocation(create);
    invocation.arguments.AddInt(44100 * 10);
    ScriptingException* exception = nullptr;
    ScriptingObject* wrapper = invocation.Invoke(&exception);
    AudioClip* clip = ReadOnlyScriptingObjectOfType<AudioClip>(wrapper).GetPtr();
    SoundHandle::Instance* instance = clip != nullptr ? clip->GetSoundHandle().GetInstance() : nullptr;
    SoundSystem::Sound* engineSound = instance != nullptr ? instance->m_Sound : nullptr;
    if (exception != nullptr || engineSound == nullptr)
    {
        state.SkipWithError("no streamed clip");
        return;
    }
    std::vector<float> block(4096);
    for (auto _ : state)
    {
        AudioClip::ScriptPCMReadCallback(engineSound, block.data(), unsigned(block.size() * sizeof(float)));
        benchmark::DoNotOptimize(block.data());
    }
    state.counters["block_real_time_ms"] = 4096.0 * 1000.0 / 44100.0;
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PCMReaderBlock4096ThroughTheBridge)->Unit(benchmark::kMicrosecond);
}

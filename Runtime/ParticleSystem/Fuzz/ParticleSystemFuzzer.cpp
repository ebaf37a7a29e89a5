// libFuzzer harness: bytes from outside through the particle system's two readers
// (ParticleSystemFuzzEntries.h). A broken property stops the run with its text, which libFuzzer
// keeps as a reproducer.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/ParticleSystem/Fuzz/ParticleSystemFuzzEntries.h"

namespace
{
// One object model and one system for the whole run; each input reads over the last one's
// settings, as a reader over a live object does.
ParticleSystem& System()
{
    static std::unique_ptr<ScopedObjectModel> model = [] {
        ScopedObjectModel::Options options;
        options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
        return std::make_unique<ScopedObjectModel>(options);
    }();
    static ParticleSystem* system =
        CreateGameObject("Fuzzed", "Transform", "ParticleSystem", nullptr).QueryComponent<ParticleSystem>();
    return *system;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ScopedLogCapture quiet;
    if (const char* failure = particlefuzz::FuzzParticleSystemRead(System(), data, size))
    {
        std::fprintf(stderr, "fuzz property broken: %s\n", failure);
        std::abort();
    }
    return 0;
}

// libFuzzer harness: bytes from outside through the legacy particle components' two readers
// (ParticlesLegacyFuzzEntries.h). A broken property stops the run with its text, which
// libFuzzer keeps as a reproducer.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/ParticlesLegacy/Fuzz/ParticlesLegacyFuzzEntries.h"

namespace
{
// One object model and one legacy system for the whole run; each input reads over the last
// one's settings, as a reader over a live object does.
const legacyfuzz::Objects& Objects()
{
    static std::unique_ptr<ScopedObjectModel> model = [] {
        ScopedObjectModel::Options options;
        options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
        return std::make_unique<ScopedObjectModel>(options);
    }();
    static legacyfuzz::Objects objects = [] {
        Derud::GameObject& go = CreateGameObject("Fuzzed", "Transform", "EllipsoidParticleEmitter", "ParticleAnimator",
                                                 "ParticleRenderer", nullptr);
        return legacyfuzz::Objects{go.QueryComponent<EllipsoidParticleEmitter>(), go.QueryComponent<ParticleAnimator>(),
                                   go.QueryComponent<ParticleRenderer>()};
    }();
    return objects;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ScopedLogCapture quiet;
    if (const char* failure = legacyfuzz::FuzzLegacyRead(Objects(), data, size))
    {
        std::fprintf(stderr, "fuzz property broken: %s\n", failure);
        std::abort();
    }
    return 0;
}

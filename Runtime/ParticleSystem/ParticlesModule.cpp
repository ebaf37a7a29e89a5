#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Interfaces/IParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Player/ModuleManager.h"

namespace
{
// The engine core's door to the particle systems: render code waits for the update jobs
// through it before it touches particle data.
class ParticlesModule : public IParticleSystem
{
public:
    void SyncJobs() override { ParticleSystem::SyncJobs(); }
};

void InitializeModule_ParticleSystem()
{
    SetIParticleSystem(DERUD_NEW(ParticlesModule, kMemParticles)());
}

void CleanupModule_ParticleSystem()
{
    IParticleSystem* module = GetIParticleSystem();
    SetIParticleSystem(nullptr);
    if (module != nullptr)
        DERUD_DELETE(module, kMemParticles);
}
}

void RegisterModule_ParticleSystem()
{
    ModuleManager& manager = ModuleManager::Get();
    manager.m_RegisterICallsCallbacks.Register(+[] {});
    manager.m_InitializeCallbacks.Register(&InitializeModule_ParticleSystem);
    manager.m_CleanupCallbacks.Register(&CleanupModule_ParticleSystem);
}

static StaticModuleRegistration s_ParticleSystemModule("ParticleSystem", &RegisterModule_ParticleSystem);

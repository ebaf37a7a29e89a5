/*
 * Connects the legacy particle emitters to the engine's frame. A static registration object hands
 * the module manager the initialise and clean-up functions; initialising fills the player-loop
 * slot and joins the after-load callbacks, and clean-up undoes the two in the opposite order.
 */
#include "Runtime/ParticlesLegacy/ParticlesLegacyModule.h"

#include "Runtime/ParticlesLegacy/ParticleEmitter.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Player/ModuleManager.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"

namespace
{
void ParticlesLegacyUpdateAllParticleSystems()
{
    ParticleEmitter::UpdateAllParticleSystems();
}

// A finished load lets the active emitters take one step before the next frame.
void cleanupAfterLoad()
{
    ParticleEmitter::UpdateAllParticleSystems();
}
}

void InitializeModule_ParticlesLegacy()
{
    gPlayerLoopCallbacks.ParticlesLegacyUpdateAllParticleSystems = &ParticlesLegacyUpdateAllParticleSystems;
    GlobalCallbacks::Get().cleanupAfterLoad.Register(&cleanupAfterLoad);
}

void CleanupModule_ParticlesLegacy()
{
    GlobalCallbacks::Get().cleanupAfterLoad.Unregister(&cleanupAfterLoad);
    gPlayerLoopCallbacks.ParticlesLegacyUpdateAllParticleSystems = nullptr;
}

void RegisterModule_ParticlesLegacy()
{
    ModuleManager& manager = ModuleManager::Get();
    // Nothing is bound at this stage, so the callback is empty; the unary plus turns the lambda
    // into a plain function pointer.
    manager.m_RegisterICallsCallbacks.Register(+[] {});
    manager.m_InitializeCallbacks.Register(&InitializeModule_ParticlesLegacy);
    manager.m_CleanupCallbacks.Register(&CleanupModule_ParticlesLegacy);
}

static StaticModuleRegistration s_ParticlesLegacyModule("ParticlesLegacy", &RegisterModule_ParticlesLegacy);

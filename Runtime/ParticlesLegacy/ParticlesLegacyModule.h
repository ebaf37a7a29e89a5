#pragma once

// The legacy particle module's hooks, registered with the ModuleManager under "ParticlesLegacy".
//
// Initialise: the player-loop slot ParticlesLegacyUpdateAllParticleSystems (22) and the engine's
// after-load step both step every active emitter. Clean-up: the reverse, leaving the slot null.
// Main thread, at start-up and shut-down.
void RegisterModule_ParticlesLegacy();
void InitializeModule_ParticlesLegacy();
void CleanupModule_ParticlesLegacy();

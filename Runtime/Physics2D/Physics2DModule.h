#pragma once

// The module "Physics2D" of the statically linked modules: its registration adds an empty
// internal-call function (the internal calls are registered with the bindings), the
// initialisation and the clean-up.
//
// InitializeModule_Physics2D makes the Physics2DManager and stores it as the process's
// IPhysics2D and the 2D manager; CleanupModule_Physics2D destroys it and clears both. Main
// thread, at start-up and shut-down.
void RegisterModule_Physics2D();
void InitializeModule_Physics2D();
void CleanupModule_Physics2D();

// The player loop's 2D slots: slot 7 (once per frame, after the fixed steps) and slot 8 (once
// per fixed step, after the 3D physics step); each forwards to the manager and does nothing
// while there is none. Filled by InitializePhysicsManager2D, emptied by its clean-up.
void Physics2DUpdate();
void Physics2DFixedUpdate();
void InstallPhysics2DPlayerLoopSlots(bool install);

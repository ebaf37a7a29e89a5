#pragma once

// The animation module's hooks, registered with the ModuleManager under "Animation".
//
// Initialise: stores a DizozudAnimation with SetIAnimation and brings up the legacy animation
// manager (the player-loop slots LegacyFixedAnimationUpdate and LegacyAnimationUpdate and the
// network provider). Clean-up: the reverse, leaving every slot null. Main thread, at start-up and
// shut-down.
void RegisterModule_Animation();
void InitializeModule_Animation();
void CleanupModule_Animation();

#pragma once

// The render manager's door to the reflection probe manager, which Runtime/Camera/ReflectionProbes
// stands above the camera to define. Main thread.

// The probes' lookup data made again for the frame; nothing without the manager.
void UpdateReflectionProbesForFrame();

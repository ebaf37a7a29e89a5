#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/BaseObject.h"

class Transform;

// The renderer's door to the reflection probe manager, which Runtime/Camera/ReflectionProbes
// stands above the renderers to define. Main thread.

// The lookup index and importance of the registered cube probe on the anchor's game object,
// or -1 and -1 (no anchor, no such probe, or no manager).
void FindReflectionProbeFromAnchor(PPtr<Transform> anchor, int32_t probe[2]);

#pragma once

// Whether the device can draw shadows at all: render textures, depth textures sampled as shadow
// maps, cube-map targets (point lights) and non-power-of-two render textures at some level. The
// script query and the shadow passes ask the same question. Main thread.
bool CheckPlatformSupportsShadows();

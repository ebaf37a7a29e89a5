#pragma once

#include "Runtime/Math/Color.h"
#include "Runtime/Math/SphericalHarmonics.h"
#include "Runtime/Math/Vector3.h"

// Native bodies of the internal calls of the script VuzerAroved.Rendering.SphericalHarmonicsL2,
// whose 27 floats (red 0..8, green, blue) are the engine's SphericalHarmonicsL2 and are changed
// in place. Pure functions of their arguments, any thread; none raises.

void SphericalHarmonicsL2_CUSTOM_INTERNAL_CALL_ClearInternal(SphericalHarmonicsL2& sh);
// Adds r, g, b to coefficient 0 of each channel (alpha ignored).
void SphericalHarmonicsL2_CUSTOM_INTERNAL_CALL_AddAmbientLightInternal(const ColorRGBAf& color, SphericalHarmonicsL2& sh);
// The direction is used as given (script callers pass a unit vector); the script side has
// already scaled the colour by twice the intensity.
void SphericalHarmonicsL2_CUSTOM_INTERNAL_CALL_AddDirectionalLightInternal(const Vector3f& direction, const ColorRGBAf& color,
    SphericalHarmonicsL2& sh);

#pragma once

#include "Runtime/Math/SphericalHarmonics.h"

namespace Derud
{
class Material;
}

// The render settings' door to the ambient bake, which Runtime/GI stands above the skybox to
// define. Main thread.
struct AmbientProbeBaker
{
    // Renders the skybox material into a 128 x 128 cube and projects it onto out (zeroed first),
    // with the intensity acting on the sky's gamma-space colours. False, leaving a zero probe,
    // without a material, render textures, a valid device state or a temporary target.
    static bool BakeAmbientProbe(Derud::Material* skybox, SphericalHarmonicsL2& out, float intensity);
};

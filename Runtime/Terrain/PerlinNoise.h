#pragma once

// The engine's one gradient noise: improved gradient noise over the plane z = 0, mirrored about
// both axes (Noise(-x, y) = Noise(x, y)), 0 at every integer lattice point, repeating every 256
// cells, roughly within [-1, 1] and neither scaled nor offset here. Pure, no state, thread-safe.
// Used by the detail scatter, the tree renderer and the script API's Mathf.PerlinNoise.
namespace PerlinNoise
{
float Noise(float x, float y);
}

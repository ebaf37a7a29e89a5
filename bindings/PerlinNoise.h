#pragma once

// Gradient noise over the plane (improved gradient noise, fixed permutation): smooth, 0 at
// every integer lattice point, roughly within [-0.7, 0.8]. Pure and thread-safe.
// Private to the bindings until the engine's math services carry their own.
namespace PerlinNoise
{
float Noise(float x, float y);
}

#pragma once

#include <string>
#include <vector>

#include "Runtime/Camera/Lighting/LightProbes.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/SphericalHarmonics.h"
#include "Runtime/Math/Vector3.h"

// Light probes made from their positions: the cells that interpolate between them (a Delaunay
// decomposition of the probes' convex hull into tetrahedra, closed by outer cells that open from
// each hull face along its corners' hull rays) and each probe's baked lighting from the scene's
// ambient and its lights. Any thread; nothing shared.

// Cells of at least four probes that do not all lie in one plane. Probes are nudged by at most a
// millionth of their extent, always the same way, so that no four lie exactly in one plane or
// five on one sphere: `positions` is given back nudged, and the cells are made over those
// positions. False with a message (and `out` empty) for too few probes, probes in one plane or
// a position that is not a finite number.
bool TetrahedralizeLightProbes(dynamic_array<Vector3f>& positions, ProbeSetTetrahedralization& out, std::string& error);

// A light as the bake sees it: the light's own type numbers (0 spot, 1 directional, 2 point),
// its world position and the direction it shines in, its colour (gamma space) and intensity,
// range and full spot angle in degrees.
struct LightProbeBakeLight
{
    int type = 2;
    Vector3f position = Vector3f(0, 0, 0);
    Vector3f forward = Vector3f(0, 0, 1);
    ColorRGBAf color = ColorRGBAf(1, 1, 1, 1);
    float intensity = 1.0f;
    float range = 10.0f;
    float spotAngle = 30.0f;
};

// Each probe's light arriving at its position, in linear space as the ambient probe: the ambient
// probe, every directional light, and every point or spot light that reaches it (within range
// and, for a spot, within its cone), falling off as the lights' attenuation does.
void BakeLightProbeCoefficients(const dynamic_array<Vector3f>& positions, const SphericalHarmonicsL2& ambient,
                                const std::vector<LightProbeBakeLight>& lights, dynamic_array<BakedProbe>& out);

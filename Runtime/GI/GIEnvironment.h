#pragma once

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/Hash128.h"

class ImageReference;
namespace Derud { class Material; }

// The light arriving from around the scene, for the realtime GI: a cube of linear colours (six
// res x res faces, +X, -X, +Y, -Y, +Z, -Z, row-major, four floats an entry) made from the
// active scene's ambient settings, and a hash of everything it depends on so the runtime only
// makes it anew when that changes. Main thread.

// The render settings' ambient colours times the ambient intensity, as they are (gamma) or with
// r, g, b made linear (alpha scaled, not converted) in every colour space.
ColorRGBAf GetEnvironmentColorFromGuiGamma();
ColorRGBAf GetEnvironmentEquatorColorFromGuiGamma();
ColorRGBAf GetEnvironmentGroundColorFromGuiGamma();
ColorRGBAf GetEnvironmentColorFromGuiLinear();
ColorRGBAf GetEnvironmentEquatorColorFromGuiLinear();
ColorRGBAf GetEnvironmentGroundColorFromGuiLinear();

// Zero when the ambient intensity is zero or less.
Hash128 ComputeEnvironmentLightingHash();
Hash128 ComputeEnvironmentHashFromSkybox();
// The sky material's properties and the sun's quantised direction.
Hash128 ComputeSkyboxHash(Derud::Material& material);

// Fills out (6 x res x res entries); false, writing nothing, for no output or when the sky
// cannot be drawn. Only the skybox mode uses the device.
bool GenerateEnvironmentData(int res, float* out);

// Writes one captured face (8-bit or float ARGB; other formats write nothing) into the
// environment as (r, g, b, 1) linear, the intensity scaling the gamma-space colours.
struct CalculateEnlightenEnvironmentFaceProcessor
{
    float* output;
    float intensity;

    void operator()(const ImageReference& image, int face, const Vector3f&, const Vector3f&, const Vector3f&) const;
};

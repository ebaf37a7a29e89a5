#pragma once

#include "Runtime/Camera/Lighting/AmbientProbeBakerInterface.h"
#include "Runtime/Math/SphericalHarmonics.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <functional>

class ImageReference;

// The size of each captured face of the ambient bake.
constexpr int kAmbientProbeBakeSize = 128;
// The pass of a six-sided sky that draws each cube face (+X, -X, +Y, -Y, +Z, -Z): its box holds
// its faces as +Z, -Z, +X, -X, +Y, -Y.
extern const int kCubeFaceToSixSidedPass[6];

// Adds one captured cube face (8-bit or float ARGB; other formats add nothing) to the target
// probe, each texel weighted by the solid angle it covers, so that six faces of one colour give
// that colour (made linear) as the constant term alone. The intensity scales the sky's
// gamma-space colours.
struct CalculateAmbientFaceProcessor
{
    SphericalHarmonicsL2& target;
    float intensity;

    void operator()(const ImageReference& image, int face, const Vector3f& right, const Vector3f& up, const Vector3f& forward) const;
};

// The linear r, g and b of texel x of a captured face row (8-bit or float ARGB), the sky's
// gamma-space colour scaled by the intensity before it is made linear.
void ReadSkyFaceTexel(const uint8_t* row, int x, bool floats, float intensity, float out[3]);

// Draws the sky into a size x size temporary render texture once per cube face (+X, -X, +Y, -Y,
// +Z, -Z), reads each face back and hands it to `face` with its right, up and forward axes.
// False, with nothing handed over, without a sky, a device, render-texture support or a
// temporary texture. Main thread; restores the device state it changes.
typedef std::function<void(const ImageReference& image, int face, const Vector3f& right, const Vector3f& up, const Vector3f& forward)> SkyFaceCallback;
bool CaptureSkyboxFaces(Derud::Material* skybox, int size, const SkyFaceCallback& face);

#pragma once

#include <cstdint>

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Utilities/Hash128.h"

// What the realtime GI inputs hand to the solver: a light in the solver's terms, and the albedo
// and emissive images of one radiosity system. The solver side implements the two receivers;
// the inputs never see its types, so they build and test on their own.

enum GISolverLightKind
{
    kGISolverSpotLight = 0,
    kGISolverDirectionalLight = 1,
    kGISolverPointLight = 2,
};

struct GISolverLight
{
    // The light's content hash; the solver's identifier holds the same 16 bytes.
    Hash128 id;
    GISolverLightKind kind = kGISolverPointLight;
    Vector4f position = Vector4f(0, 0, 0, 1);   // point and spot lights, w = 1
    Vector4f direction = Vector4f(0, 0, 0, 0);  // spot and directional lights, w = 0
    ColorRGBAf color = ColorRGBAf(0, 0, 0, 0);  // linear, what the light gives to GI
    float range = 0.0f;                         // point and spot lights
    float outerAngle = 0.0f;                    // spot: the full cones, radians
    float innerAngle = 0.0f;
    const float* falloffTable = nullptr;        // point and spot lights: the receiver's table
};

// The solver's light updates. Whether an update is queued for the solver's thread or carried
// out at once is the receiver's business.
class IGILightReceiver
{
public:
    virtual ~IGILightReceiver() = default;
    virtual const float* GetFalloffTable() const = 0;
    virtual void UpdateLight(const GISolverLight& light) = 0;
};

// The range of emission the meta pass encodes (see DecodeGIEmissive).
constexpr float kGIEmissiveRange = 97.0f;

// One system's rebuilt surface inputs: 8-bit RGBA, row-major, width x height (the albedo size),
// alpha the coverage. The emissive image holds emission encoded with `emissiveRange`.
struct GIAlbedoInputs
{
    Hash128 system;
    const uint8_t* albedo = nullptr;
    const uint8_t* emissive = nullptr;
    int width = 0;
    int height = 0;
    float emissiveRange = kGIEmissiveRange;
};

// The meta pass stores emission e as 255 x sqrt(e / range) (clamped): the square root keeps the
// dim end's precision in 8 bits. This is its inverse, for the solver.
inline float DecodeGIEmissive(uint8_t value, float range)
{
    const float v = (float)value / 255.0f;
    return range * v * v;
}

// The solver's surface buffers of the systems. The albedo renderer stores a new albedo image as
// soon as it is rendered; once the emissive image is rendered too it initialises the albedo
// buffer from the stored image, and the emissive one only when that succeeded.
class IGIAlbedoReceiver
{
public:
    virtual ~IGIAlbedoReceiver() = default;
    // Makes the system's working buffers on first use: its emissive texture data, emissive buffer
    // and material workspace, and with `albedo` its albedo texture data and albedo buffer too.
    // False when any is missing or the system has no material data; nothing is changed then.
    virtual bool PrepareSurfaceBuffers(const Hash128& system, bool albedo) = 0;
    // Copies the albedo image into the system's albedo texture data; false when it has none.
    virtual bool StoreAlbedo(const GIAlbedoInputs& inputs) = 0;
    virtual bool InitialiseAlbedo(const GIAlbedoInputs& inputs) = 0;
    virtual bool InitialiseEmissive(const GIAlbedoInputs& inputs) = 0;
    // Makes one material instance's emission dynamic and sets its linear colour: every cluster of
    // the instance emits it from the next initialisation of the emissive buffer on. False when the
    // system has no emissive buffer or material workspace, or its material data names no cluster
    // of the instance.
    virtual bool SetMaterialEmissiveColour(const Hash128& system, const Hash128& material, const ColorRGBAf& linearColor) = 0;
    // Sends the system's current albedo and emissive buffers to its solver system; false when
    // the system has no data, buffers or material data.
    virtual bool ApplyAlbedoData(const Hash128& system) = 0;
};

#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/TexEnv.h"

class ShaderPropertySheet;

// The property lookups every parameter preparation and render-state resolution goes through:
// the material's sheet, then the global sheet, then the device's built-in values, then the
// defaults. Main thread (the device's built-in values are the current device's).
namespace shaderprops
{
struct PropertyLocation
{
    enum Kind
    {
        kFirstSheet = 0,
        kSecondSheet = 1,
        kBuiltin = 2,
        kNotInitialized = 3,
        kDefault = 4,
    };
    int index = -1;
    Kind kind = kDefault;
};

// Either sheet may be null. A built-in id whose index lies outside its table, or whose kind is
// not the kind asked for, is not found (it never indexes the device's values).
float GetFloat(const ShaderPropertySheet* first, const ShaderPropertySheet* second, DuvoraDod::FastPropertyName name, PropertyLocation& location);
Vector4f GetVector(const ShaderPropertySheet* first, const ShaderPropertySheet* second, DuvoraDod::FastPropertyName name, PropertyLocation& location);
Matrix4x4f GetMatrix(const ShaderPropertySheet* first, const ShaderPropertySheet* second, DuvoraDod::FastPropertyName name, PropertyLocation& location);
ComputeBufferID GetComputeBuffer(const ShaderPropertySheet* first, const ShaderPropertySheet* second, DuvoraDod::FastPropertyName name, PropertyLocation& location);
DuvoraDod::TexEnv GetTexEnv(const ShaderPropertySheet* first, const ShaderPropertySheet* second, DuvoraDod::FastPropertyName name, TextureDimension dimension, PropertyLocation& location);

// The device's built-in slot of a texture name when it holds a texture of a fitting dimension.
bool GetBuiltinTexEnv(DuvoraDod::FastPropertyName name, TextureDimension dimension, DuvoraDod::TexEnv& out);

// The slot used when nothing is found. The material module installs the built-in default
// textures at start; until then, and before they are made, the slot holds no texture.
typedef DuvoraDod::TexEnv (*DefaultTexEnvFunction)(TextureDimension dimension);
void SetDefaultTexEnvFunction(DefaultTexEnvFunction function);
DuvoraDod::TexEnv GetDefaultTexEnv(TextureDimension dimension);

// Installs these lookups as the device's property reader (run-time initialisation).
void InstallDevicePropertyReader();
} // namespace shaderprops

// Per-frame built-in values: time (negative: the time source's current time), delta times and
// colour-space constants, written into the current device.
struct ShaderTimeValues
{
    float time = 0.0f;
    float deltaTime = 0.0f;
    float smoothDeltaTime = 0.0f;
};
// The time manager lives above this module; it installs where the times come from.
typedef ShaderTimeValues (*ShaderTimeSource)();
void SetShaderTimeSource(ShaderTimeSource source);
void UpdateGlobalShaderProperties(float time);
// The colour-space constants alone ("derud_ColorSpaceGrey", "derud_ColorSpaceDouble",
// "derud_ColorSpaceLuminance", whose w is 1 in the linear space and 0 in gamma, and
// "derud_ColorSpaceDielectricSpec"): render loops write them before they draw, so shaders that
// convert between the spaces read the space the frame is drawn in.
void UpdateColorSpaceShaderProperties();

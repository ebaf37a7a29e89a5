#pragma once

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class Cubemap;
class Texture2D;

// The small textures the engine makes in code at graphics start (plain colours, a flat normal
// map, ramps, halo, attenuation, specular lookup, dither masks, random rotations, default
// textures per dimension), hidden and never saved, bound to the device's built-in texture
// properties. Main thread.
namespace builtintex
{
// Does nothing after its first call, and nothing without a device.
void GenerateBuiltinTextures();
// Binds the textures to the current device's built-in texture properties.
void ReinitBuiltinTextures();
// Forgets the textures (their objects die with the object registry): tests and clean-up.
void ResetBuiltinTextures();

Texture2D* GetWhiteTexture();
Texture2D* GetBlackTexture();
Texture2D* GetAttenuationTexture();
Texture2D* GetHaloTexture();
Cubemap* GetBlackCube();
TextureID GetBlackTextureID();
TextureID GetBlackCubeTextureID();
TextureID GetDefaultTexture(TextureDimension dim);
const DuvoraDod::TexEnv& GetDefaultTexEnv(TextureDimension dim);
// The default bindings carry the shader property "default TexEnvs" as their name. Property names
// are the shaders' (above this module): they install how a name becomes its id, before the
// textures are generated. Without it the bindings stay unnamed (-1).
void SetPropertyNameLookup(int32_t (*lookup)(const char* name));
}

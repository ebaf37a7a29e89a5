#pragma once

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Shaders/FastPropertyName.h"

// Behaviour of the texture slot record the device stores (DuvoraDod::TexEnv): four 32-bit
// words, part of the property sheet's flat form and of the device's built-in values.
namespace DuvoraDod
{
struct ParserTextureProperty;
static_assert(sizeof(TexEnv) == 16, "TexEnv is four 32-bit words");

// No texture, dimension none, declared dimension any, no default texture.
TexEnv MakeEmptyTexEnv();
// No texture; the declared dimension and the default texture name of a parsed property.
TexEnv MakeTexEnv(const ParserTextureProperty& property);

// Stores the id and dimension; a dimension other than the declared one (unless any, or both
// values 0) is reported as an error naming the property, and stands.
void SetTextureInfo(TexEnv& env, TextureID id, TextureDimension dimension, const FastPropertyName& name);
} // namespace DuvoraDod

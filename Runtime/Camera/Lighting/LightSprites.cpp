/*
 * Converts light colours to bytes, hands out the memory blocks that jobs write vertices from, and
 * creates the hidden materials. The colour functions share one clamping quantiser, so both give
 * channels from 0 to 255.
 */
#include "Runtime/Camera/Lighting/LightSprites.h"

#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Assets/ShaderNameRegistry.h"
#include "Runtime/Shaders/Material/Material.h"

namespace lightsprites
{
namespace
{
// Any float gives a byte: NaN (which every comparison lets through) is 0, infinities clamp.
// Casting a float outside the byte's range is undefined, so nothing else reaches the cast.
uint8_t QuantiseChannel(float x)
{
    if (!(x > 0.0f))
        return 0;
    if (!(x < 1.0f))
        return 255;
    // Adding 0.5 before the cast rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128.
    return (uint8_t)(x * 255.0f + 0.5f);
}
}

ColorRGBA32 Quantise(const ColorRGBAf& c)
{
    return ColorRGBA32(QuantiseChannel(c.r), QuantiseChannel(c.g), QuantiseChannel(c.b), QuantiseChannel(c.a));
}

ColorRGBA32 ToActiveColorSpace(ColorRGBA32 color)
{
    if (GetActiveColorSpace() != kLinearColorSpace)
        return color;
    return ColorRGBA32(QuantiseChannel(GammaToLinearSpace(color.r / 255.0f)), QuantiseChannel(GammaToLinearSpace(color.g / 255.0f)),
                       QuantiseChannel(GammaToLinearSpace(color.b / 255.0f)), color.a);
}

void* AllocateJobBlock(size_t bytes)
{
    return malloc_internal(bytes, 16, kMemTempJobAlloc, 0, __FILE__, __LINE__);
}

void FreeJobBlock(void* block)
{
    // The label has to be the one AllocateJobBlock allocated with.
    free_alloc_internal(block, kMemTempJobAlloc);
}

Derud::Material* MakeHiddenMaterial(const char* shaderName, Shader* testShader)
{
    Shader* shader = testShader;
    if (shader == nullptr)
        if (ScriptMapper* mapper = GetScriptMapperPtr())
            shader = mapper->FindShader(shaderName);
    // Null when there is neither a test shader nor one found by name, so a caller must cope with
    // having no material.
    if (shader == nullptr)
        return nullptr;
    return Derud::Material::CreateMaterial(*shader, 61);
}
}

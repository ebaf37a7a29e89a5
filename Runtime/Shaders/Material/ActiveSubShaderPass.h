#pragma once

struct ChannelAssigns;
struct ShaderPassContext;

namespace Derud
{
class Material;

// Sets up a pass of the material's active sub-shader, the one whose passes GetPassCount counts,
// so that a draw over every pass never mixes one sub-shader's count with another's passes. Null
// when the material has no shader or no such pass.
const ChannelAssigns* SetActiveSubShaderPass(Material& material, int pass, ShaderPassContext& context);
} // namespace Derud

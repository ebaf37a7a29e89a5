#pragma once

#include <string>
#include <vector>

#include "External/MetalLayer/MetalLayer.h"

// Translates the written-down subset of the Metal shading language into GLSL ES 3.00.
//
// The subset:
// - `#include` and `#pragma` lines and `using namespace metal;` are skipped; comments allowed.
// - `struct` declarations of scalars, vectors and matrices (float, half, int, uint, short,
//   ushort, bool; 2 to 4 components; floatNxN, halfNxN) and fixed-size arrays of them, members
//   optionally marked `[[attribute(n)]]`, `[[position]]`, `[[point_size]]`, `[[user(name)]]`,
//   `[[flat]]`, `[[color(n)]]`.
// - `constant T name = expression;` at file scope; plain helper functions, which may take
//   `texture2d<T>`, `texturecube<T>` and `sampler` parameters (a stage function passes its own).
// - `vertex` and `fragment` functions. Parameters: the stage-in struct `[[stage_in]]`,
//   constants `constant S& name [[buffer(0)]]` (buffer 0 only), `texture2d<T>` and
//   `texturecube<T>` `[[texture(n)]]`, `sampler [[sampler(n)]]`, `uint [[vertex_id]]`,
//   `float4 [[position]]`, `bool [[front_facing]]`. A vertex function returns a struct with one
//   `[[position]]` member; a fragment function returns float4, half4, int4 or a struct of
//   `[[color(n)]]` members.
// - `depth2d<float>` textures, read with `t.sample_compare(s, coord, reference)` (the sampler's
//   compare function, as GL's compare mode), as parameters and in helpers.
// - In bodies: `t.sample(s, coord)` and `t.sample(s, coord, level(lod))`, `t.get_width()`,
//   `t.get_height()` (on a texture passed to a helper too), `dfdx`, `dfdy` and `fwidth` in
//   fragment functions and their helpers (dfdy along Metal's rows, top to bottom),
//   `constexpr sampler s(address::..., filter::..., mip_filter::...)`, `discard_fragment()`,
//   `saturate`, `rsqrt`, `fmod`, literal suffixes f and h. Integer literals are not converted
//   to floating point where GLSL ES wants a float (write 1.0, not 1).
//
// Constants are read from a `uvec4` uniform array at their Metal offsets (half, short and
// bool keep their 2-byte and 1-byte layouts); the replay sets it from the buffer's bytes. Vertex outputs
// pass as they are: the executor's context has an upper-left clip origin and depth 0 to 1, so
// GL memory keeps Metal's rows, top row first. A multisampled pass runs with GL's own lower-left
// origin instead (MetalReplay.cpp says why), so the fragment position's row is read through
// `kFragmentRowsUniform` (a vec2: row = x * gl_FragCoord.y + y), which the replay sets per draw.

inline const char* const kFragmentRowsUniform = "m_FragmentRows";

struct MetalSamplerUse
{
    // The sampler slot the shader names, or -1 for a sampler declared in the shader (constexpr).
    int samplerSlot = -1;
    MTLSamplerMinMagFilter minFilter = MTLSamplerMinMagFilterNearest, magFilter = MTLSamplerMinMagFilterNearest;
    MTLSamplerMipFilter mipFilter = MTLSamplerMipFilterNotMipmapped;
    MTLSamplerAddressMode addressMode = MTLSamplerAddressModeClampToEdge;
};

struct MetalTextureUse
{
    int textureSlot = 0;
    bool cube = false;
    bool depth = false;  // depth2d: sampled with sample_compare (its sampler's compare function)
    std::string glslName;  // the sampler uniform
    MetalSamplerUse sampler;
    bool sampled = false;  // a sample call names it (else the slot's sampler state is used)
};

struct MetalShaderInterface
{
    std::string name;
    bool vertex = true;
    std::string glsl;
    // Vertex: attribute indices read (bit n: [[attribute(n)]]) and whether each is an integer
    // input (glVertexAttribIPointer).
    unsigned attributeMask = 0, integerAttributeMask = 0;
    // Constants at buffer 0: the bytes the shader reads (0: none) and the name of the uvec4
    // uniform array holding them.
    unsigned constantBytes = 0;
    std::string constantBlock;
    std::vector<MetalTextureUse> textures;
    // Fragment: the colour outputs written (bit n: colour n).
    unsigned colorMask = 0;
};

// Every `vertex` and `fragment` function of the source; false with a description and a reason
// (line number and what was found) when the source leaves the subset.
bool TranslateMetalLibrary(const std::string& source, std::vector<MetalShaderInterface>& functions,
                           std::string& description, std::string& reason);

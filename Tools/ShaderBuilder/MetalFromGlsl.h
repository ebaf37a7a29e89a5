#pragma once

#include <string>
#include <vector>

// The Metal device's programs of a pass, made from the pass's GLSL ES 3.00 record (the one the
// OpenGL ES device runs): each stage preprocessed with its defines, then written again in the
// Metal shading-language subset the Metal layer reads (External/MetalLayer/MetalShaderTranslator.h),
// entry point "xlatMtlMain", with what the record must tell the engine that GL would have
// reflected: the vertex inputs' channels, the constant block's layout and the texture slots.
//
// The GLSL read is the content's own form: `in`, `out`, `uniform` and `const` declarations at file
// scope, helper functions that use only their parameters, and `main`. A source outside that form
// (helpers that read uniforms, `out` parameters, shadow or 3D samplers, constructors Metal has no
// counterpart for, ...) gets no Metal programs: `error` says why, and the shader then runs on the
// OpenGL ES devices only.

struct MetalStageValue
{
    std::string name;
    int offset = 0;  // in the stage's constant block
    int columns = 1; // vector size, or 4 for a matrix
    bool matrix = false;
};

struct MetalStageTexture
{
    std::string name;
    int slot = 0; // texture and sampler slot alike
    bool cube = false;
};

struct MetalStageProgram
{
    std::string code;
    int constantBytes = 0; // 0: no constant block
    std::vector<MetalStageValue> values;
    std::vector<MetalStageTexture> textures;
    // Vertex stage: the engine channel of each attribute index, in index order.
    std::vector<int> attributeChannels;
};

// False, with the reason, when the source leaves the form above.
bool MakeMetalPrograms(const std::string& glslCode, MetalStageProgram& vertex, MetalStageProgram& fragment, std::string& error);

#pragma once

// A shader whose one forward-base pass has GLSL ES 3.00 variants the OpenGL ES device really
// builds: records in a program block, the vertex program of each variant carrying both stages
// (its colour tells the variants apart), the fragment programs empty, as the compiler stores
// them. For the llvmpipe tests and the warm-up benchmark.
#include <lz4.h>

#include <string>
#include <utility>
#include <vector>

#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/ShaderParser/GpuProgramBlob.h"

namespace warmuptest
{
inline std::string Code(const std::string& colour)
{
    return "#version 300 es\n#ifdef VERTEX\nin vec4 _glesVertex;\nvoid main() { gl_Position = _glesVertex; }\n#endif\n"
           "#ifdef FRAGMENT\nprecision mediump float;\nout vec4 c;\nvoid main() { c = vec4(" +
           colour + "); }\n#endif\n";
}

struct Variant
{
    std::string keyword;  // empty: the plain variant
    std::string colour;   // "r, g, b, a"
};

// Records 0 .. n-1 are the vertex programs, n .. 2n-1 the fragment programs, in variant order.
inline std::string ShaderText(const std::string& name, size_t n)
{
    std::string vp, fp;
    for (size_t i = 0; i < n; ++i)
    {
        vp += "SubProgram \"gles3 \" { GpuProgramIndex " + std::to_string(i) + " } ";
        fp += "SubProgram \"gles3 \" { GpuProgramIndex " + std::to_string(n + i) + " } ";
    }
    return "Shader \"" + name + "\" { SubShader { Pass { Tags { \"LightMode\" = \"ForwardBase\" } Cull Off "
           "Program \"vp\" { " + vp + "} Program \"fp\" { " + fp + "} } } }";
}

inline std::vector<uint8_t> CompressedBlock(const std::vector<Variant>& variants, uint32_t& decodedSize)
{
    std::vector<std::vector<uint8_t>> records;
    for (const Variant& v : variants)
        records.push_back(WriteGpuProgramRecord(kShaderGpuProgramGLES3, v.keyword.empty() ? std::vector<std::string>()
                                                                                              : std::vector<std::string>{v.keyword},
                                                Code(v.colour)));
    for (const Variant& v : variants)
        records.push_back(WriteGpuProgramRecord(kShaderGpuProgramGLES3, v.keyword.empty() ? std::vector<std::string>()
                                                                                              : std::vector<std::string>{v.keyword},
                                                ""));
    const std::vector<uint8_t> block = ShaderProgramBlock::Build(records);
    decodedSize = static_cast<uint32_t>(block.size());
    std::vector<uint8_t> out(static_cast<size_t>(LZ4_compressBound(static_cast<int>(block.size()))));
    const int n = LZ4_compress_default(reinterpret_cast<const char*>(block.data()), reinterpret_cast<char*>(out.data()),
                                       static_cast<int>(block.size()), static_cast<int>(out.size()));
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

// Parsed on the current device with its records; the first variant of each program is built then.
inline Shader* MakeShader(const std::string& name, const std::vector<Variant>& variants)
{
    Shader* shader = CreateObjectFromCode<Shader>();
    uint32_t decodedSize = 0;
    std::vector<uint8_t> block = CompressedBlock(variants, decodedSize);
    shader->SetBuildProgramBlock(std::move(block), decodedSize);
    if (!shader->PrepareParseOfBuildBlock())
        return shader;
    shader->SetScript(TextAsset::ScriptString(ShaderText(name, variants.size()).c_str()), false);
    return shader;
}
} // namespace warmuptest

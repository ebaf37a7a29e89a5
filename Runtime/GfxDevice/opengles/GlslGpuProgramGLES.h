#pragma once

#include <string>
#include <vector>

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"

class ConstantBuffersGLES;

// A GLSL program built from a blob with "VERTEX" / "FRAGMENT" blocks (code outside them is
// shared and goes in front of each stage). Reflection fills the program's parameters; applying
// reads every section of a prepared parameter buffer. Main thread only.
class GlslGpuProgramGLES : public GpuProgram
{
public:
    GlslGpuProgramGLES(ShaderGpuProgramType type, const std::string& code, CreateGpuProgramOutput& output);
    ~GlslGpuProgramGLES() override;

    void ApplyGpuProgram(const GpuProgramParameters&, const uint8_t*) override {}
    // Uploads one prepared buffer; returns the end of what it consumed (null for program 0).
    const uint8_t* ApplyGpuProgramGLES(const GpuProgramParameters& params, const uint8_t* buffer, ConstantBuffersGLES* cbs);

    GLuint GetGLProgram() const { return m_Program; }
    size_t GetUniformCacheSlots() const { return m_UniformCache.size() / 4; }

    static const char* GetGLSLPropertyNameRemap(const char* glslName);

private:
    bool Create(const std::string& code, ChannelAssigns& channels);
    bool CompileProgram(const std::string& vertex, const std::string& fragment, ChannelAssigns& channels);
    void FillParams(GpuProgramParameters& params);
    void CreateUniformCache(const GpuProgramParameters& params);
    void CachedUniform(int columns, ShaderParamType type, int location, const float* values);

    GLuint m_Shaders[2] = {0, 0};
    GLuint m_Program = 0;
    std::vector<uint32_t> m_UniformCache;  // four words per location, all bits set at first
};

bool BindVProgAttributes(const std::string& source, ChannelAssigns& channels, GLuint program);
GpuProgram* CreateGlslGpuProgramGLES(ShaderGpuProgramType type, const std::string& code, CreateGpuProgramOutput& output);

extern const char* const kArraySizeTooLargeMessage;  // "GLSL: array sizes larger than 99 not supported"

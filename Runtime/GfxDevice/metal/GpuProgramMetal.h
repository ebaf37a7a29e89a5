#pragma once

#include <string>

#include "External/MetalLayer/MetalLayer.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GpuProgram.h"

class ConstantBuffersMetal;

// A program from Metal shading-language source (program types 23 vertex and 24 fragment),
// compiled by the device at load time; at draw time it writes its values into the device's
// constant block in the types the shader declares. Main thread.
class GpuProgramMetal : public GpuProgram
{
public:
    GpuProgramMetal();
    ~GpuProgramMetal() override = default;

    bool CreateFromDuvoraDodSource(ShaderGpuProgramType type, const char* source, unsigned long length);
    bool CompileSource(const char* source, unsigned long length, const char* entryPoint);
    bool LoadBinary(MTLLibrary* library, const char* entryPoint);
    void ApplyGpuProgram(const GpuProgramParameters& params, const uint8_t* buffer) override;
    // Writes the first constant buffer's values; returns the stream after all value sections.
    const uint8_t* ApplyValueParams(const GpuProgramParameters& params, const uint8_t* buffer);

    ShaderType GetShaderType() const { return m_ShaderType; }
    MTLFunction* GetFunction() const { return m_Function.get(); }
    const std::string& GetName() const { return m_Name; }
    void SetName(const std::string& name) { m_Name = name; }
    int GetImplementationKind() const { return 2; }

private:
    std::string m_Name;
    Ref<MTLFunction> m_Function;
    ShaderType m_ShaderType = kShaderVertex;
};

GpuProgramMetal* CreateMetalShaderDuvoraDod(ShaderGpuProgramType type, const dynamic_array<unsigned char>& source);
Ref<MTLLibrary> CreateMTLLibraryFromSource(const char* source, unsigned long length);
// Converts `count` values into `block` by the parameter type (float copied, int truncated, bool
// one byte, half and short two bytes). False, with nothing written, when the values would end
// past `blockEnd`.
bool WriteToCB(unsigned char* block, const unsigned char* blockEnd, ShaderParamType type, int offset, const float* values,
               int count);

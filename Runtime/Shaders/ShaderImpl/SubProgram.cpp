#include "Runtime/Shaders/ShaderImpl/SubProgram.h"

#include <cstring>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/ShaderParser/ShaderParseDriver.h"
#include "Runtime/Shaders/ShaderParserState.h"

namespace DuvoraDod
{
namespace
{
// Sub-programs are made under the shader label (DERUD_NEW) and destroyed by the device that
// owns them at the end; the device layer cannot name this type, so it is told how here. This
// file's initialisation runs before its constructor can, so before any sub-program exists.
void DestroyAndFreeSubProgram(SubProgram* subProgram) { DERUD_DELETE(subProgram, kMemShader); }
const bool s_SubProgramDeleterInstalled = (SetSubProgramDeleter(&DestroyAndFreeSubProgram), true);
} // namespace

SubProgram::SubProgram(ShaderGpuProgramType type, const dynamic_array<uint8_t>& code, PropertyNamesSet* names)
    : m_Params(new GpuProgramParameters()), m_ProgramType(type), m_Code(kMemShader), m_ShaderName(g_LastParsedShaderName()), m_PropertyNames(names)
{
    // Program text runs to kilobytes per variant: one block copy, not a byte-by-byte assign.
    m_Code.resize_uninitialized(code.size());
    if (!code.empty())
        std::memcpy(m_Code.data(), code.data(), code.size());
}

SubProgram::~SubProgram()
{
    DestroyGpuProgram();
    delete m_Params;
}

void SubProgram::DestroyGpuProgram()
{
    if (m_GpuProgram == nullptr)
        return;
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->DestroyGpuProgram(m_GpuProgram);
    else
        delete m_GpuProgram;
    m_GpuProgram = nullptr;
}

void SubProgram::EnsureCompiled()
{
    if (m_GpuProgram != nullptr)
        return;
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return;
    CreateGpuProgramOutput output;
    output.SetPropertyNames(m_PropertyNames);
    output.SetShaderName(m_ShaderName);
    std::string code(reinterpret_cast<const char*>(m_Code.data()), m_Code.size());
    m_GpuProgram = device->CreateGpuProgram(m_ProgramType, code, output);
    if (m_GpuProgram != nullptr && m_TextureUnitCount > GetParserDeviceCaps().maxTexUnits)
        m_GpuProgram->SetNotSupported(true);
    if (m_GpuProgram != nullptr && m_GpuProgram->IsSupported())
        device->SetGpuProgramName(m_GpuProgram, m_ShaderName.c_str());
    if (output.GetParams() != nullptr)
    {
        delete m_Params;
        m_Params = output.TakeParams();
    }
    if (output.GetChannelAssigns() != nullptr)
        m_Channels = *output.GetChannelAssigns();
    if (m_GpuProgram != nullptr)
    {
        m_Code.clear();
        m_ShaderName.clear();
        m_ShaderName.shrink_to_fit();
    }
}
} // namespace DuvoraDod

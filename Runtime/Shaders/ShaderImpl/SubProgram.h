#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Shaders/ShaderKeywords.h"

namespace DuvoraDod
{
// One compiled variant of a stage program: its code until compiled, then its device program
// with the parameter tables and channel assignments the device reflected. Used from the thread
// that draws.
class SubProgram
{
public:
    SubProgram(ShaderGpuProgramType type, const dynamic_array<uint8_t>& code, PropertyNamesSet* names);
    ~SubProgram();
    SubProgram(const SubProgram&) = delete;
    SubProgram& operator=(const SubProgram&) = delete;

    // Creates the device program when none exists yet. The code is dropped once a device program
    // object exists (supported or not); with none made, the next call tries again. A program
    // sampling more textures than the device has units is made unsupported.
    void EnsureCompiled();
    void DestroyGpuProgram();

    GpuProgram* GetGpuProgram() const { return m_GpuProgram; }
    GpuProgramParameters& GetParams() { return *m_Params; }
    const ChannelAssigns& GetChannels() const { return m_Channels; }
    ChannelAssigns& GetChannels() { return m_Channels; }
    const ShaderKeywordSet& GetKeywords() const { return m_Keywords; }
    void SetKeywords(const ShaderKeywordSet& keywords) { m_Keywords = keywords; }
    ShaderGpuProgramType GetProgramType() const { return m_ProgramType; }
    size_t GetCodeSize() const { return m_Code.size(); }
    // The texture units the program's record declares.
    void SetTextureUnitCount(int count) { m_TextureUnitCount = count; }

private:
    GpuProgramParameters* m_Params;
    ChannelAssigns m_Channels;
    GpuProgram* m_GpuProgram = nullptr;
    ShaderKeywordSet m_Keywords;
    ShaderGpuProgramType m_ProgramType;
    dynamic_array<uint8_t, 1> m_Code;
    std::string m_ShaderName;
    PropertyNamesSet* m_PropertyNames;
    int m_TextureUnitCount = 0;
};
} // namespace DuvoraDod

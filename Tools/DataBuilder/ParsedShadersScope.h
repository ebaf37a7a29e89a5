#pragma once

#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Assets/ShaderNameRegistry.h"
#include "Tools/ShaderBuilder/ShaderBuilder.h"

// The built shaders' runtime forms while the materials are made. A material takes its saved
// properties from its parsed shader's defaults, and the build's check parse released its forms
// (a released shader does not parse again by itself): without them a material set no saved
// values and loaded with the shader's defaults, white. Parsed on the null device (the builder
// has no other) and released while it is still installed, as the check does. The content
// builder holds one while its scripts make materials too. Main thread.
class ParsedShadersScope
{
public:
    explicit ParsedShadersScope(const std::vector<BuiltShader>& shaders) : m_Shaders(shaders)
    {
        m_Previous = GetUncheckedGfxDevice();
        if (m_Previous == nullptr)
            SetGfxDevice(&m_NullDevice);
        ScopedLogCapture quiet;  // the check parse reported already
        for (const BuiltShader& built : m_Shaders)
            built.shader->PrepareParseOfBuildBlock();
        for (const BuiltShader& built : m_Shaders)
            ParseShaderIfNeeded(built.shader);
    }
    ~ParsedShadersScope()
    {
        for (const BuiltShader& built : m_Shaders)
            built.shader->MainThreadCleanup();
        if (m_Previous == nullptr)
            SetGfxDevice(nullptr);
    }
    ParsedShadersScope(const ParsedShadersScope&) = delete;
    ParsedShadersScope& operator=(const ParsedShadersScope&) = delete;

private:
    const std::vector<BuiltShader>& m_Shaders;
    NullGfxDevice m_NullDevice;
    GfxDevice* m_Previous = nullptr;
};


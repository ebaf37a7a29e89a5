#pragma once

#include "Runtime/Misc/RuntimeStatic.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

// The global state every pass reads besides the material's own values: the globally enabled
// keywords and the sheet of global shader values. No lock: main thread; jobs get a CopyFrom.
struct ShaderPassContext
{
    ShaderKeywordSet keywords;
    ShaderPropertySheet properties;
    // False: passes skip their stencil state and hand only the reference to the device.
    bool stencilStateAllowed = true;

    ShaderPassContext() : properties(kMemShader) {}
    ShaderPassContext(const ShaderPassContext&) = delete;
    ShaderPassContext& operator=(const ShaderPassContext&) = delete;

    // Keywords and values; the stencil flag stays.
    void CopyFrom(const ShaderPassContext& other)
    {
        keywords = other.keywords;
        properties.CopyFrom(other.properties);
    }
};

// The process-wide context, created by run-time initialisation (order -1) and destroyed by its
// clean-up.
extern RuntimeStatic<ShaderPassContext> g_SharedPassContext;

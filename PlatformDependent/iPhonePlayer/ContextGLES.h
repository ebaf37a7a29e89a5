#pragma once

#include <cstdint>

// The platform side of the GL device: it takes the shell's contexts (it never makes its own),
// makes the rendering context current or releases it around thread hand-offs, and presents.
// Statics touched on the GL thread only.
class ContextGLES
{
public:
    // True when the shell has a data context. The requested API version is not used.
    static bool Create(int apiVersion);
    static void Destroy();
    static bool IsValid() { return true; }
    static bool HandleInvalidState(bool* needsReset)
    {
        if (needsReset)
            *needsReset = false;
        return true;
    }
    static bool Acquire();
    static void Release();
    // Hands the frame statistics to the shell, which presents the main display.
    static void Present();
    static void* GetDataContext();
    static void* GetRenderingContext();
};

namespace gl
{
// The context current on the calling thread (null when none).
void* GetCurrentContext();
}

// For the shell's display connection.
void* DerudGetDataContextGLES();

#pragma once

#include <cstdint>

namespace gles
{
struct BlitFramebufferDrawQuad;
}

// What the shell receives at present time (unread on this platform): the engine's frame timing
// record as 32-bit words (its first 14: the seven tick accumulators), four client statistics of
// the device, the timing record's 15th word (the fixed-step count), then the draw statistics.
struct PresentFrameStats
{
    int32_t frameTiming[14];
    int32_t clientStats[4];
    int32_t fixedUpdateCount;
    int32_t drawStats[18];
};

// The platform side of the GL device: it takes the shell's contexts (it never makes its own),
// makes the rendering context current or releases it around thread hand-offs, and presents.
// Statics touched on the GL thread only.
class ContextGLES
{
public:
    // True when the shell has a data context. The requested API version is not used. Tells the
    // render manager the window size changed, and forgets the blit quad of an earlier device.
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
    // The quad of the shell's copy of a frame to the back buffer (alpha written as 1, no colour
    // conversion), built on the current GL device at first use; Destroy deletes it.
    static gles::BlitFramebufferDrawQuad& GetBlitFramebuffer();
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

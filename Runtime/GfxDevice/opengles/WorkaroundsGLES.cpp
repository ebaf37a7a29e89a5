/*
 * Decides which driver quirks the GL device works around, using one table whose rows pair a flag
 * of the capability record with a name, a reason and a condition. DetectWorkarounds runs the
 * conditions and stores the results in the flags; the two reporting functions walk the same table
 * and read the flags back. The GPU family flags and the context must therefore be filled in before
 * detection, and detection must run before anything is reported.
 */
#include "Runtime/GfxDevice/opengles/WorkaroundsGLES.h"

#include <iterator>

#include "Runtime/Logging/LogAssert.h"

namespace gles
{
namespace
{
using Context = WorkaroundContext;
using Caps = GraphicsCapsGLES;

// Lets a quirk keep its row, name and flag while the flag stays off in whatever context is probed.
bool Never(const Caps&, const Context&) { return false; }

// Row order is also the order of the log. The conditions are lambdas without captures because the
// record stores a plain function pointer. On a desktop Intel GPU with the ES2 extension,
// needsNoneDrawBufferForDepthOnly is still on: the family test suffices once desktop holds.
const Workaround kWorkarounds[] = {
    {&Caps::clearAttachmentsOnSwitch, "clearAttachmentsOnSwitch",
     "tile-based GPUs (PowerVR, Mali) load a framebuffer's old contents when switched to unless its attachments are cleared",
     [](const Caps& g, const Context&) { return g.isPvrGpu || g.isMaliGpu; }},
    {&Caps::invalidateAttachmentsOnSwitch, "invalidateAttachmentsOnSwitch",
     "Adreno: attachments a framebuffer switch leaves behind are invalidated, so the tiler does not store them back",
     [](const Caps& g, const Context&) { return g.isAdrenoGpu; }},
    {&Caps::needsNoneDrawBufferForDepthOnly, "needsNoneDrawBufferForDepthOnly",
     "desktop drivers without ES2 compatibility, and Intel's and AMD's, call a depth-only framebuffer incomplete unless "
     "its draw buffer is GL_NONE",
     [](const Caps& g, const Context& c) { return c.desktop && (!c.es2CompatibilityExtension || g.isIntelGpu || g.isAMDGpu); }},
    {&Caps::requireRebindAfterSamplesQuery, "requireRebindAfterSamplesQuery",
     "AMD's OpenGL 4.5 drivers lose the framebuffer bindings when GL_SAMPLES is queried",
     [](const Caps& g, const Context& c) { return c.version >= 45 && g.isAMDGpu; }},
    {&Caps::disableUniformBuffers, "disableUniformBuffers",
     "drivers whose uniform buffers cannot be used at all (none of this platform's; Adreno's constants already go "
     "through plain uniforms by the uniform-buffer rule)",
     &Never},
    {&Caps::useVivanteWorkaround, "useVivanteWorkaround",
     "Vivante refuses immutable storage for S3TC textures",
     [](const Caps& g, const Context&) { return g.isVivanteGpu; }},
    {&Caps::useRequestedBufferTargets, "useRequestedBufferTargets",
     "Mali: a buffer is uploaded through the target it is drawn from rather than the copy-write one",
     [](const Caps& g, const Context&) { return g.isMaliGpu; }},
    {&Caps::requireFinishBeforeTextureUpload, "requireFinishBeforeTextureUpload",
     "drivers that corrupt a texture uploaded while the GPU still reads an earlier one: one glFinish a frame before the "
     "first upload (none of this platform's)",
     &Never},
    {&Caps::hasBuggyBindElementArrayBuffer, "hasBuggyBindElementArrayBuffer",
     "drivers that forget the array-buffer binding when an element-array buffer is bound (none of this platform's)", &Never},
    {&Caps::unbindBuffersAfterUse, "unbindBuffersAfterUse",
     "drivers that need a buffer unbound after each upload or map (none of this platform's)", &Never},
};
}

const Workaround* GetWorkarounds(int& count)
{
    count = static_cast<int>(std::size(kWorkarounds));
    return kWorkarounds;
}

void DetectWorkarounds(GraphicsCapsGLES& g, const WorkaroundContext& context)
{
    // Both outcomes are stored, so a flag that was on earlier is switched off when its condition
    // fails. No condition reads another workaround's flag, so the order of the rows does not
    // affect the result.
    for (const Workaround& w : kWorkarounds)
        g.*w.flag = w.condition(g, context);
}

std::string ActiveWorkaroundNames(const GraphicsCapsGLES& g)
{
    std::string names;
    // The separator goes in front of a name and only when one is already there, so two active
    // flags give one comma and none trails.
    for (const Workaround& w : kWorkarounds)
        if (g.*w.flag)
            names += (names.empty() ? "" : ", ") + std::string(w.name);
    return names.empty() ? "none" : names;
}

void LogActiveWorkarounds(const GraphicsCapsGLES& g)
{
    printf_console("OPENGL LOG: GL workarounds: %s\n", ActiveWorkaroundNames(g).c_str());
    for (const Workaround& w : kWorkarounds)
        if (g.*w.flag)
            printf_console("OPENGL LOG: workaround %s: %s\n", w.name, w.reason);
}
}

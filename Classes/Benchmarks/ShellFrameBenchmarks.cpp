// One shell frame and the half-resolution scaled copy, each against its anchor in the same run:
//   BM_ShellFrameEmptyScene_1334x750   vs BM_Anchor_BareClearFlushFinish_1334x750   (at most 1.3x)
//   BM_ShellHalfResolutionBlit         vs BM_Anchor_RawBlitFramebuffer_667x375_to_1334x750 (at most 1.2x)
// On the EGL surfaceless platform (llvmpipe), the OpenGL ES device made by the shell's start-up.
#include <benchmark/benchmark.h>

#include <memory>

#include "Classes/Benchmarks/BenchmarkShell.h"
#include "Classes/Derud/DerudDisplaySurfaceGLES.h"
#include "Classes/Derud/DerudSurfaceFunctions.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"

namespace
{
void BM_ShellFrameEmptyScene_1334x750(benchmark::State& state)
{
    BenchmarkShell& shell = GetBenchmarkShell();
    if (!shell.ok)
        return state.SkipWithError("no EGL surfaceless context");
    shell.Recreate(-1, -1);
    EAGLContextSetCurrentAutoRestore autorestore(shell.Main());
    for (auto _ : state)
    {
        DerudRepaint();
        gGL->glFinish();
    }
}
BENCHMARK(BM_ShellFrameEmptyScene_1334x750)->Unit(benchmark::kMicrosecond);

void BM_Anchor_BareClearFlushFinish_1334x750(benchmark::State& state)
{
    BenchmarkShell& shell = GetBenchmarkShell();
    if (!shell.ok)
        return state.SkipWithError("no EGL surfaceless context");
    shell.Recreate(-1, -1);
    EAGLContextSetCurrentAutoRestore autorestore(shell.Main());
    const GLuint fb = shell.Main()->systemFramebuffer;
    for (auto _ : state)
    {
        gGL->BindFramebuffer(gl::kDrawFramebuffer, fb);
        gGL->glViewport(0, 0, 1334, 750);
        gGL->glClearColor(1, 0, 0, 1);
        gGL->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        gGL->glFlush();
        gGL->glFinish();
    }
    shell.engine.device->InvalidateState();  // the raw calls went around the device's state cache
}
BENCHMARK(BM_Anchor_BareClearFlushFinish_1334x750)->Unit(benchmark::kMicrosecond);

void BM_ShellHalfResolutionBlit(benchmark::State& state)
{
    BenchmarkShell& shell = GetBenchmarkShell();
    if (!shell.ok)
        return state.SkipWithError("no EGL surfaceless context");
    shell.Recreate(667, 375);
    DerudDisplaySurfaceGLES* s = shell.Main();
    EAGLContextSetCurrentAutoRestore autorestore(s);
    for (auto _ : state)
    {
        DerudBlitToBackbuffer(s->engineColorBuffer, s->systemColorBuffer, s->systemDepthBuffer);
        gGL->glFinish();
    }
}
BENCHMARK(BM_ShellHalfResolutionBlit)->Unit(benchmark::kMicrosecond);

void BM_Anchor_RawBlitFramebuffer_667x375_to_1334x750(benchmark::State& state)
{
    BenchmarkShell& shell = GetBenchmarkShell();
    if (!shell.ok)
        return state.SkipWithError("no EGL surfaceless context");
    shell.Recreate(667, 375);
    DerudDisplaySurfaceGLES* s = shell.Main();
    EAGLContextSetCurrentAutoRestore autorestore(s);
    // Bound around the state cache: the shell's device may run at the ES 2 level, where the cache
    // knows one framebuffer target only and read and draw would both land on the system one.
    while (gGL->glGetError() != GL_NO_ERROR)
    {
    }
    for (auto _ : state)
    {
        gGL->glBindFramebuffer(GL_READ_FRAMEBUFFER, s->targetFramebuffer);
        gGL->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, s->systemFramebuffer);
        gGL->glBlitFramebuffer(0, 0, 667, 375, 0, 0, 1334, 750, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        gGL->glFinish();
    }
    // A refused blit costs nothing and would make the anchor meaningless.
    if (const GLenum error = gGL->glGetError(); error != GL_NO_ERROR)
        state.SkipWithError("glBlitFramebuffer was refused");
    shell.engine.device->InvalidateState();
}
BENCHMARK(BM_Anchor_RawBlitFramebuffer_667x375_to_1334x750)->Unit(benchmark::kMicrosecond);
}

#pragma once

#include <memory>

#include "Classes/Derud/DerudDisplaySurfaceGLES.h"
#include "Classes/Derud/DisplayManager.h"
#include "Classes/Tests/DeviceEngine.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"

// The shell the benchmarks of this folder run in: started once for the whole run over the EGL
// surfaceless platform (the start-up is not what is measured). `ok` is false without a context.
// The shell started once for the whole run (the start-up is not what is measured).
struct BenchmarkShell
{
    DeviceEngine engine;
    std::unique_ptr<GLContextBackend> backend;
    DerudAppController controller;
    bool ok = false;

    BenchmarkShell()
    {
        backend.reset(CreateHeadlessGLContextBackend(kHostGraphicsAPIGLES3));
        if (!backend)
            return;
        SetGLContextBackend(backend.get());
        SetDerudEngine(&engine);
        engine.recording = false;
        engine.viewWidth = 1334;
        engine.viewHeight = 750;
        DerudSetMainBundlePath("/nonexistent-bundle");
        host::Application& app = host::Application::Shared();
        app.SetDelegate(&controller);
        app.FinishLaunching();
        app.BecomeActive();
        host::RunLoop::Main().RunOnce();
        ok = engine.device && gGL && Main();
    }
    DerudDisplaySurfaceGLES* Main() const
    {
        DisplayConnection* c = DisplayManager::Instance().mainDisplay();
        return c ? c->surfaceGLES() : nullptr;
    }
    void Recreate(int w, int h)
    {
        EAGLContextSetCurrentAutoRestore autorestore(Main());
        DisplayManager::Instance().mainDisplay()->recreateSurface(RenderingSurfaceParams{0, w, h, 0, 0, 0});
    }
};

inline BenchmarkShell& GetBenchmarkShell()
{
    static BenchmarkShell s_Shell;
    return s_Shell;
}

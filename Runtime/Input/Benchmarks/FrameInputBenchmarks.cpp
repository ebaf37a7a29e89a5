#include <benchmark/benchmark.h>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Input/TimeSinceStartup.h"

namespace
{
double g_Now = 0.0;
double ReadBenchClock()
{
    return g_Now;
}

// The per-frame work of the two managers as the player loop does it: the time manager's Update
// and its fixed-step loop, then the input manager's ProcessInput over the 18 default axes (with
// a key, a joystick and the mouse moving), a few name queries as scripts make them, and the end
// of the frame. The clock is driven by hand at 60 frames per second.
void BM_TimeAndInputFrame(benchmark::State& state)
{
    SetTimeSinceStartupSource(&ReadBenchClock);
    {
        ScopedObjectModel objectModel;
        TimeManager* time = CreateObjectFromCode<TimeManager>();
        InputManager* input = CreateObjectFromCode<InputManager>();
        SetManagerPtrInContext(ManagerContext::kTimeManager, time);
        SetManagerPtrInContext(ManagerContext::kInputManager, input);

        int frame = 0;
        float sink = 0.0f;
        for (auto _ : state)
        {
            g_Now += 1.0 / 60.0;
            time->Update();
            int steps = 0;
            while (time->StepFixedTime())
                ++steps;
            input->SetKeyState(275, (frame & 16) != 0);
            input->SetJoystickPosition(1, 0, (float)(frame % 100) * 0.01f);
            input->SetMouseDelta(Vector2f(1.0f, -1.0f));
            input->ProcessInput();
            sink += input->GetAxis("Horizontal") + input->GetAxis("Mouse X") + (input->GetButton("Fire1") ? 1.0f : 0.0f);
            input->InputEndFrame();
            benchmark::DoNotOptimize(steps);
            ++frame;
        }
        benchmark::DoNotOptimize(sink);
    }
    SetTimeSinceStartupSource(nullptr);
}
}

BENCHMARK(BM_TimeAndInputFrame)->Unit(benchmark::kMicrosecond);

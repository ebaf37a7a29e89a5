#pragma once

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Input/TimeSinceStartup.h"
#include "Runtime/Logging/LogHandlers.h"
#include "Runtime/Logging/ScopedLogCapture.h"

namespace inputtest
{
// Records every console line while alive and keeps them off the console.
using LogCapture = ScopedLogCapture;

// The start-up clock, moved by hand. Installed for the lifetime of the object.
class ManualClock
{
public:
    explicit ManualClock(double start = 100.0)
    {
        s_Now = start;
        SetTimeSinceStartupSource(&Read);
    }
    ~ManualClock() { SetTimeSinceStartupSource(nullptr); }
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    void Advance(double seconds) { s_Now += seconds; }
    void Set(double now) { s_Now = now; }
    double Now() const { return s_Now; }

private:
    static double Read() { return s_Now; }
    static inline double s_Now = 0.0;
};

// The object model with the build's classes, a manual clock, and the log captured. Managers are
// created on demand and put into their context slots; the scope destroys them at the end.
class ObjectModelTest : public ::testing::Test
{
protected:
    TimeManager& MakeTimeManager()
    {
        TimeManager* time = CreateObjectFromCode<TimeManager>();
        SetManagerPtrInContext(ManagerContext::kTimeManager, time);
        return *time;
    }
    InputManager& MakeInputManager()
    {
        InputManager* input = CreateObjectFromCode<InputManager>();
        SetManagerPtrInContext(ManagerContext::kInputManager, input);
        return *input;
    }
    DelayedCallManager& MakeDelayedCallManager()
    {
        DelayedCallManager* calls = CreateObjectFromCode<DelayedCallManager>();
        SetManagerPtrInContext(ManagerContext::kDelayedCallManager, calls);
        return *calls;
    }

    ManualClock m_Clock;
    LogCapture m_Log;
    ScopedObjectModel m_ObjectModel;
};
}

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

namespace inputtest
{
// Records every console line while alive and keeps them off the console.
class LogCapture
{
public:
    LogCapture()
    {
        s_Current = this;
        SetLogEntryHandler(&Record);
    }
    ~LogCapture()
    {
        SetLogEntryHandler(nullptr);
        s_Current = nullptr;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& Lines() const { return m_Lines; }
    int Count(const std::string& fragment) const
    {
        int count = 0;
        for (const std::string& line : m_Lines)
            count += line.find(fragment) != std::string::npos ? 1 : 0;
        return count;
    }
    void Clear() { m_Lines.clear(); }

private:
    static bool Record(LogType, const char* format, va_list args)
    {
        char text[4096];
        std::vsnprintf(text, sizeof(text), format, args);
        if (s_Current != nullptr)
            s_Current->m_Lines.push_back(text);
        return false;
    }

    static inline LogCapture* s_Current = nullptr;
    std::vector<std::string> m_Lines;
};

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

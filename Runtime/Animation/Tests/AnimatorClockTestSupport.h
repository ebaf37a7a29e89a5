#pragma once

#include "Runtime/Animation/Tests/AnimatorTestSupport.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Director/Core/DirectorStage.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Input/Tests/InputTestSupport.h"
#include "Runtime/Input/TimeManager.h"

namespace animatortest
{
// Animators on a manual clock, with a time manager in the context: a frame is the clock's
// advance, the time manager's update and the director's animation stages, in the player loop's
// order. `Base` is the animator fixture whose scene the frames run.
template<class Base = AnimatorTest>
class AnimatorClockTestOf : public Base
{
protected:
    void SetUp() override
    {
        Base::SetUp();
        m_Time = CreateObjectFromCode<TimeManager>();
        SetManagerPtrInContext(ManagerContext::kTimeManager, m_Time);
        if (m_LongestStep > 0.0f)
            m_Time->SetMaximumDeltaTime(m_LongestStep);
        m_Time->Update();
    }
    void TearDown() override
    {
        SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr);
        Base::TearDown();
    }

    void Frame(double seconds)
    {
        m_Clock.Advance(seconds);
        m_Time->Update();
        DirectorManager& director = GetDirectorManager();
        director.OnAdvanceTime();
        director.ExecuteStage(kDirectorUpdateAnimationBegin);
        director.ExecuteStage(kDirectorUpdateAnimationEnd);
    }

    // The time manager cuts longer frames to this, as the player does; 0 keeps its default.
    float m_LongestStep = 0.0f;
    inputtest::ManualClock m_Clock;
    TimeManager* m_Time = nullptr;
};

using AnimatorClockTest = AnimatorClockTestOf<>;
} // namespace animatortest

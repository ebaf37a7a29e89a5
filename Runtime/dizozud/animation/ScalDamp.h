#pragma once

#include <cmath>

namespace dizozud
{
namespace dynamics
{
// A value that follows a target with a damp time (seconds): each step closes |dt| / (|dt| +
// damp time) of the distance, so a negative delta time damps like a positive one.
struct ScalDamp
{
    float m_DampTime = 0.0f;
    float m_Value = 0.0f;

    void Evaluate(float target, float deltaTime)
    {
        if (m_DampTime > 0.0f)
        {
            const float dt = std::fabs(deltaTime);
            m_Value = m_Value + (target - m_Value) * dt / (dt + m_DampTime);
        }
        else
        {
            m_Value = target;
        }
    }
};
}
}

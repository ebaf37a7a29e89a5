#pragma once
// The physics manager's settings and the rules of their setters: what is stored, clamped or
// refused, and what reaches the scene. Setters that the platform SDK applies do nothing while
// the SDK is not running (GetDynamicsSDK() null), so the engine runs on without physics.
//
// Threads: main thread.

#include "Runtime/Dynamics/LayerCollisionMatrix.h"
#include "Runtime/Math/Vector3.h"

class PhysicsSettings
{
public:
    static constexpr int kMinSolverIterations = 1;
    static constexpr int kMaxSolverIterations = 100;

    const Vector3f& GetGravity() const { return m_Gravity; }
    // Answers whether it changed (all three components compared exactly); the scene then has the
    // new gravity and the caller wakes the bodies.
    bool SetGravity(const Vector3f& gravity);
    float GetBounceThreshold() const { return m_BounceThreshold; }
    void SetBounceThreshold(float threshold);
    // Loading stores it as read, the SDK running or not.
    void LoadBounceThreshold(float threshold) { m_BounceThreshold = threshold; }
    float GetSleepThreshold() const { return m_SleepThreshold; }
    void SetSleepThreshold(float threshold);
    float GetDefaultContactOffset() const { return m_DefaultContactOffset; }
    // Values not above 0: the error "The default contact offset must be greater than zero".
    void SetDefaultContactOffset(float offset);
    int GetSolverIterationCount() const { return m_SolverIterationCount; }
    // Clamped into 1..100.
    void SetSolverIterationCount(int count);
    bool GetQueriesHitTriggers() const { return m_QueriesHitTriggers; }
    void SetQueriesHitTriggers(bool hit) { m_QueriesHitTriggers = hit; }
    bool GetEnableAdaptiveForce() const { return m_EnableAdaptiveForce; }
    void SetEnableAdaptiveForce(bool enable) { m_EnableAdaptiveForce = enable; }

    LayerCollisionMatrix& GetLayerCollisionMatrix() { return m_LayerCollisionMatrix; }
    const LayerCollisionMatrix& GetLayerCollisionMatrix() const { return m_LayerCollisionMatrix; }

    // While the SDK runs: bounce threshold 2, gravity (0, -9.81, 0), 6 solver iterations and the
    // matrix completed to 32 words (present words keep their bits); the rest is kept.
    void Reset();
    // After loading: the scene takes the gravity and the bounce threshold.
    void ApplyToScene() const;

private:
    Vector3f m_Gravity = Vector3f(0, -9.81f, 0);
    float m_BounceThreshold = 2.0f;
    float m_SleepThreshold = 0.005f;
    float m_DefaultContactOffset = 0.01f;
    int m_SolverIterationCount = 6;
    bool m_QueriesHitTriggers = true;
    bool m_EnableAdaptiveForce = false;
    LayerCollisionMatrix m_LayerCollisionMatrix;
};

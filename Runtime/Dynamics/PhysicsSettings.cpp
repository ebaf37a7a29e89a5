/*
 * Stores the physics settings and passes gravity and the bounce threshold on to the scene, if
 * there is one. The other values wait here until something reads them, as a body does when it
 * makes its actor. Reset changes stored values alone, so ApplyToScene has to follow for the scenes
 * to see them.
 */
#include "Runtime/Dynamics/PhysicsSettings.h"

#include "External/PhysicsSDK/Scene.h"
#include "Runtime/Dynamics/ClothingScene.h"
#include "Runtime/Dynamics/PhysicsSDKStartup.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>

namespace
{
bool SDKRunning()
{
    return GetDynamicsSDK() != nullptr;
}

PhysicsSDK::Vec3 ToSDK(const Vector3f& v)
{
    return PhysicsSDK::Vec3(v.x, v.y, v.z);
}
}

bool PhysicsSettings::SetGravity(const Vector3f& gravity)
{
    // A NaN component is unequal even to itself, so it counts as a change on each call.
    if (gravity.x == m_Gravity.x && gravity.y == m_Gravity.y && gravity.z == m_Gravity.z)
        return false;
    m_Gravity = gravity;
    if (PhysicsSDK::Scene* scene = GetDynamicsScene())
        scene->setGravity(ToSDK(gravity));
    SetClothingSceneGravity(gravity);
    return true;
}

void PhysicsSettings::SetBounceThreshold(float threshold)
{
    if (!SDKRunning() || threshold == m_BounceThreshold)
        return;
    m_BounceThreshold = threshold;
    if (PhysicsSDK::Scene* scene = GetDynamicsScene())
        scene->setBounceThresholdVelocity(threshold);
}

void PhysicsSettings::SetSleepThreshold(float threshold)
{
    // Actors that already exist keep their own threshold.
    if (SDKRunning())
        m_SleepThreshold = threshold;
}

void PhysicsSettings::SetDefaultContactOffset(float offset)
{
    if (!SDKRunning())
        return;
    // Written so that NaN is refused too.
    if (offset > 0)
        m_DefaultContactOffset = offset;
    else
        ErrorString("The default contact offset must be greater than zero");
}

void PhysicsSettings::SetSolverIterationCount(int count)
{
    if (SDKRunning())
        m_SolverIterationCount = std::min(std::max(count, kMinSolverIterations), kMaxSolverIterations);
}

void PhysicsSettings::Reset()
{
    if (!SDKRunning())
        return;
    m_BounceThreshold = 2.0f;
    m_Gravity = Vector3f(0, -9.81f, 0);
    m_LayerCollisionMatrix.CompleteTo32Words();
    m_SolverIterationCount = 6;
}

void PhysicsSettings::ApplyToScene() const
{
    if (PhysicsSDK::Scene* scene = GetDynamicsScene())
    {
        scene->setGravity(ToSDK(m_Gravity));
        scene->setBounceThresholdVelocity(m_BounceThreshold);
    }
    // Outside the test: the clothing scene gets its gravity without a main scene too.
    SetClothingSceneGravity(m_Gravity);
}

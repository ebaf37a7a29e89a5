#include "Runtime/Physics2D/Physics2DManager.h"

#include "Runtime/Input/TimeManager.h"
#include "Runtime/Physics2D/Box2DAdapter.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Physics2DState.h"

namespace
{
Physics2DManager* gManager = nullptr;

// Without loaded settings the world steps with the settings' defaults.
constexpr int kDefaultVelocityIterations = 8;
constexpr int kDefaultPositionIterations = 3;
}

void Physics2DManager::FixedUpdate()
{
    b2World* world = GetPhysicsWorld2D();
    const TimeManager* time = GetTimeManagerPtr();
    if (world == nullptr || time == nullptr)
        return;
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    // Read at every step: a script may change them between steps.
    const int velocityIterations = settings != nullptr ? settings->GetVelocityIterations() : kDefaultVelocityIterations;
    const int positionIterations = settings != nullptr ? settings->GetPositionIterations() : kDefaultPositionIterations;
    box2d_adapter::Step(*world, time->GetFixedDeltaTime(), velocityIterations, positionIterations);
}

void Physics2DManager::DynamicUpdate()
{
    // Nothing interpolates before rigid bodies exist.
}

Physics2DManager* GetPhysicsManager2D()
{
    return gManager;
}

void SetPhysicsManager2D(Physics2DManager* manager)
{
    gManager = manager;
}

/*
 * Owns the one 2D world behind a process-wide pointer. Initialising makes the state, then its
 * world, then the player loop slots, and the clean-up goes the other way round. The accessors
 * answer null without a state. The world can be replaced while the state stays, so a world or body
 * pointer must not be kept across RecreatePhysicsWorld2D.
 */
#include "Runtime/Physics2D/Physics2DState.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Physics2D/Box2DAdapter.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Physics2D/Physics2DSettings.h"

namespace
{
Physics2DState* gState = nullptr;
}

Physics2DState::~Physics2DState()
{
    DestroyWorld();
}

void Physics2DState::CreateWorld(const b2Vec2& gravity)
{
    m_World = DERUD_NEW(b2World, kMemPhysics2D)(gravity);
    box2d_adapter::PrepareWorld(*m_World);
    // The world keeps the addresses of these two members, so it has to be deleted before they are;
    // the destructor sees to that.
    m_World->SetContactFilter(&m_Filter);
    m_World->SetContactListener(&m_Listener);
    b2BodyDef ground;   // static, at the origin, no user data
    m_GroundBody = m_World->CreateBody(&ground);
}

void Physics2DState::DestroyWorld()
{
    if (m_World == nullptr)
        return;
    m_World->DestroyBody(m_GroundBody);
    m_GroundBody = nullptr;
    DERUD_DELETE(m_World, kMemPhysics2D);
    m_World = nullptr;
    // Last, since destroying the ground body can still report ended contacts to the listener.
    m_Listener.Clear();
}

bool Physics2DState::IsEmpty() const
{
    // The ground body counts as one. Colliders without a rigid body add fixtures to it, not
    // bodies, so its fixtures are checked as well.
    return m_World->GetBodyCount() <= 1 && m_World->GetJointCount() == 0 && m_GroundBody->GetFixtureList() == nullptr &&
           m_GroundBody->GetJointList() == nullptr;
}

bool Physics2DState::RecreateWorld(const b2Vec2& gravity)
{
    if (m_World == nullptr || !IsEmpty())
        return false;
    DestroyWorld();
    CreateWorld(gravity);
    return true;
}

void InitializePhysicsManager2D()
{
    if (gState != nullptr)
        return;
    gState = DERUD_NEW(Physics2DState, kMemPhysics2D)();
    gState->CreateWorld(kDefaultGravity2D);
    InstallPhysics2DPlayerLoopSlots(true);
}

void CleanupPhysicsManager2D()
{
    if (gState == nullptr)
        return;
    InstallPhysics2DPlayerLoopSlots(false);
    DERUD_DELETE(gState, kMemPhysics2D);
    gState = nullptr;
}

void RecreatePhysicsWorld2D()
{
    if (gState == nullptr)
        return;
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    const b2Vec2 gravity = settings != nullptr ? b2Vec2(settings->GetGravity().x, settings->GetGravity().y) : kDefaultGravity2D;
    gState->RecreateWorld(gravity);
}

Physics2DState* GetPhysics2DState()
{
    return gState;
}

b2World* GetPhysicsWorld2D()
{
    return gState != nullptr ? gState->GetWorld() : nullptr;
}

CollisionListener2D* GetCollisionListener2D()
{
    return gState != nullptr ? &gState->GetListener() : nullptr;
}

b2Body* GetPhysicsGroundBody2D()
{
    return gState != nullptr ? gState->GetGroundBody() : nullptr;
}

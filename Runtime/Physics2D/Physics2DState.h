#pragma once

#include <box2d/box2d.h>

#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/ContactFilter2D.h"

// The process's 2D world: the b2World and its static ground body at the origin, to which every
// collider without a rigid body attaches its shapes.
//
// Created by InitializePhysicsManager2D when the class Physics2DSettings is initialised and freed
// by CleanupPhysicsManager2D at its clean-up; main thread only. The world and the ground body are
// owned here: nobody else destroys them.
class Physics2DState
{
public:
    Physics2DState() = default;
    ~Physics2DState();
    Physics2DState(const Physics2DState&) = delete;
    Physics2DState& operator=(const Physics2DState&) = delete;

    void CreateWorld(const b2Vec2& gravity);
    void DestroyWorld();
    // Replaces the world by a fresh one with `gravity` only when it holds nothing but a bare
    // ground body (no other body, no joint, no fixture on the ground body): a world with
    // content is left alone and false returned.
    bool RecreateWorld(const b2Vec2& gravity);

    b2World* GetWorld() const { return m_World; }
    b2Body* GetGroundBody() const { return m_GroundBody; }
    CollisionListener2D& GetListener() { return m_Listener; }

private:
    bool IsEmpty() const;

    ContactFilter2D m_Filter;
    CollisionListener2D m_Listener;
    b2World* m_World = nullptr;
    b2Body* m_GroundBody = nullptr;
};

// The gravity a new world gets before the settings load theirs.
inline const b2Vec2 kDefaultGravity2D(0.0f, -9.81f);

// Makes the state with a world of the default gravity and fills the player loop's 2D slots;
// the clean-up empties them and frees the state.
void InitializePhysicsManager2D();
void CleanupPhysicsManager2D();
// On the engine's world destruction: a fresh world with the settings' gravity, when the present
// one is empty (see RecreateWorld).
void RecreatePhysicsWorld2D();

// Null while there is no state (before InitializePhysicsManager2D, after the clean-up).
Physics2DState* GetPhysics2DState();
b2World* GetPhysicsWorld2D();
b2Body* GetPhysicsGroundBody2D();
CollisionListener2D* GetCollisionListener2D();

#pragma once

#include <box2d/box2d.h>

// The world's answer whether two fixtures may make a contact: static and kinematic shapes meet
// only through triggers, both colliders must be enabled, their game objects' layers must collide
// in the settings' matrix and the pair must not be ignored (Physics2DManager). Box2D asks it
// during the step and on re-filtering, on the main thread.
class ContactFilter2D : public b2ContactFilter
{
public:
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
};

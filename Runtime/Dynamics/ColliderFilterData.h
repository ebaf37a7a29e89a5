#pragma once
// The filter records and shape flags a collider gives its shape.
//
// Simulation record: word0 = layer | contact-report bits; words 1 and 3 = the collider pointer's
// halves; word2 = continuous bits (mode 1: 4, mode 2: 0xC) | 2 on a body, 1 on a static actor |
// 0x10 when collisions are off. Query record: word0, the pointer in words 1 and 3 as well (on a
// 64-bit target the high half is needed to name the collider in a body sweep's ignore test),
// word2 0.

#include "External/PhysicsSDK/Geometry.h"
#include "External/PhysicsSDK/MathTypes.h"
#include "External/PhysicsSDK/Shape.h"

#include <cstdint>

class Collider;

struct ColliderFilterRecords
{
    PhysicsSDK::FilterData simulation;
    PhysicsSDK::FilterData query;
};

ColliderFilterRecords MakeColliderFilterRecords(const Collider* collider, int layer, uint32_t supportedMessages,
                                                int collisionDetectionMode, bool dynamicActor, bool collisionDisabled);

// A trigger: scene query and trigger, never simulation. Otherwise scene query and simulation,
// trigger cleared, except that a mesh or height field on a moving (not kinematic) body does not
// simulate. Other bits (visualisation) are kept.
PhysicsSDK::ShapeFlags ColliderShapeFlags(PhysicsSDK::ShapeFlags current, bool trigger, bool onMovingBody,
                                          PhysicsSDK::GeometryType::Enum geometry);

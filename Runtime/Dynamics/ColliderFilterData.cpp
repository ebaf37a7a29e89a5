/*
 * Packs a collider's layer, pointer and collision settings into two filter records, and separately
 * works out which roles its shape plays. Both functions work from their arguments alone and leave
 * applying the result to the caller.
 */
#include "Runtime/Dynamics/ColliderFilterData.h"

#include "Runtime/Dynamics/PhysicsFilterWords.h"

using namespace PhysicsSDK;

ColliderFilterRecords MakeColliderFilterRecords(const Collider* collider, int layer, uint32_t supportedMessages,
                                                int collisionDetectionMode, bool dynamicActor, bool collisionDisabled)
{
    const uint32_t word0 = (uint32_t(layer) & kFilterLayerMask) | ContactReportBits(supportedMessages);
    uint32_t low = 0, high = 0;
    SelfPointerToWords(collider, low, high);
    uint32_t word2 = collisionDetectionMode == 1 ? kFilterContinuous
                   : collisionDetectionMode == 2 ? (kFilterContinuous | kFilterContinuousDynamic)
                                                 : 0u;
    // Mode 2 on a dynamic actor with collisions off gives 0xC | 2 | 0x10 = 0x1E.
    word2 |= dynamicActor ? kFilterDynamicActor : kFilterStaticActor;
    if (collisionDisabled)
        word2 |= kFilterCollisionDisabled;
    ColliderFilterRecords r;
    r.simulation = FilterData(word0, low, word2, high);
    r.query = FilterData(word0, low, 0, high);
    return r;
}

ShapeFlags ColliderShapeFlags(ShapeFlags current, bool trigger, bool onMovingBody, GeometryType::Enum geometry)
{
    ShapeFlags flags = current;
    if (trigger)
        return ShapeFlags((flags & ~ShapeFlag::eSIMULATION_SHAPE) | ShapeFlag::eSCENE_QUERY_SHAPE | ShapeFlag::eTRIGGER_SHAPE);
    flags = ShapeFlags((flags | ShapeFlag::eSCENE_QUERY_SHAPE) & ~ShapeFlag::eTRIGGER_SHAPE);
    const bool meshLike = geometry == GeometryType::eTRIANGLEMESH || geometry == GeometryType::eHEIGHTFIELD;
    // Only the simulation bit goes; the scene query bit set above stays, so queries can still find
    // the mesh.
    if (onMovingBody && meshLike)
        return ShapeFlags(flags & ~ShapeFlag::eSIMULATION_SHAPE);
    return ShapeFlags(flags | ShapeFlag::eSIMULATION_SHAPE);
}

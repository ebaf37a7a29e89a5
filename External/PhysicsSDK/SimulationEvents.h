#pragma once
// Pair filtering and the reports a scene hands its event callback from fetchResults.
//
// The filter shader is called once for every pair of shapes that first come close, from the
// thread running the step; its answer holds for that pair until Scene::resetFiltering on one of
// the two actors, a change of either shape's simulation or trigger flag, or the removal of
// either shape. Pairs of two triggers, and of two shapes of which neither is a simulation or
// trigger shape, are never filtered nor reported.

#include "External/PhysicsSDK/MathTypes.h"

#include <cstdint>
#include <vector>

namespace PhysicsSDK {

class RigidActor;
class Shape;

namespace FilterObjectType {
enum Enum : uint32_t
{
    eRIGID_STATIC = 0,
    eRIGID_DYNAMIC = 1,
};
}

namespace FilterObjectFlag {
enum Enum : uint32_t
{
    eKINEMATIC = 1 << 4,
    eTRIGGER = 1 << 5,
};
}
typedef uint32_t FilterObjectAttributes;

namespace FilterFlag {
enum Enum : uint16_t
{
    eKILL = 1 << 0,
    eSUPPRESS = 1 << 1,
    eCALLBACK = 1 << 2,   // kept as eDEFAULT: this layer has no filter callback
    eDEFAULT = 0,
};
}
typedef uint16_t FilterFlags;

namespace PairFlag {
enum Enum : uint16_t
{
    eSOLVE_CONTACT = 1 << 0,
    eMODIFY_CONTACTS = 1 << 1,
    eNOTIFY_TOUCH_FOUND = 1 << 2,
    eNOTIFY_TOUCH_PERSISTS = 1 << 3,
    eNOTIFY_TOUCH_LOST = 1 << 4,
    eNOTIFY_THRESHOLD_FORCE_FOUND = 1 << 6,
    eNOTIFY_THRESHOLD_FORCE_PERSISTS = 1 << 7,
    eNOTIFY_THRESHOLD_FORCE_LOST = 1 << 8,
    eNOTIFY_CONTACT_POINTS = 1 << 9,
    eDETECT_DISCRETE_CONTACT = 1 << 10,
    eDETECT_CCD_CONTACT = 1 << 11,
    eCONTACT_DEFAULT = eSOLVE_CONTACT | eDETECT_DISCRETE_CONTACT,
    eTRIGGER_DEFAULT = eNOTIFY_TOUCH_FOUND | eNOTIFY_TOUCH_LOST | eDETECT_DISCRETE_CONTACT,
};
}
typedef uint16_t PairFlags;

typedef FilterFlags (*SimulationFilterShaderFunction)(FilterObjectAttributes attributes0, FilterData filterData0,
                                               FilterObjectAttributes attributes1, FilterData filterData1,
                                               PairFlags& pairFlags, const void* constantBlock,
                                               uint32_t constantBlockSize);

// Contact pair solving without filtering: what a scene uses when its description names no shader.
FilterFlags DefaultSimulationFilterShader(FilterObjectAttributes attributes0, FilterData filterData0,
                                          FilterObjectAttributes attributes1, FilterData filterData1,
                                          PairFlags& pairFlags, const void* constantBlock, uint32_t constantBlockSize);

namespace ContactPairHeaderFlag {
enum Enum : uint16_t
{
    eREMOVED_ACTOR_0 = 1 << 0,
    eREMOVED_ACTOR_1 = 1 << 1,
};
}

struct ContactPairHeader
{
    RigidActor* actors[2] = {nullptr, nullptr};   // not to be used when marked removed
    uint16_t flags = 0;
};

namespace ContactPairFlag {
enum Enum : uint16_t
{
    eREMOVED_SHAPE_0 = 1 << 0,
    eREMOVED_SHAPE_1 = 1 << 1,
    eACTOR_PAIR_HAS_FIRST_TOUCH = 1 << 2,
    eACTOR_PAIR_LOST_TOUCH = 1 << 3,
    eINTERNAL_HAS_IMPULSES = 1 << 4,
};
}

// One contact point. The normal points from shape 1 towards shape 0; the separation is negative
// while the shapes overlap; the impulse is the one the solver applied along the normal.
struct ContactPairPoint
{
    Vec3 position;
    float separation = 0;
    Vec3 normal;
    uint32_t internalFaceIndex0 = 0xFFFFFFFFu;
    Vec3 impulse;
    uint32_t internalFaceIndex1 = 0xFFFFFFFFu;
};

struct ContactPair
{
    Shape* shapes[2] = {nullptr, nullptr};   // not to be used when marked removed
    uint16_t flags = 0;
    PairFlags events = 0;
    uint16_t contactCount = 0;

    // Copies up to `capacity` points; returns how many.
    uint32_t extractContacts(ContactPairPoint* buffer, uint32_t capacity) const;

    const ContactPairPoint* points = nullptr;   // contactCount entries, valid during the callback
};

namespace TriggerPairFlag {
enum Enum : uint8_t
{
    eREMOVED_SHAPE_TRIGGER = 1 << 0,
    eREMOVED_SHAPE_OTHER = 1 << 1,
};
}

struct TriggerPair
{
    Shape* triggerShape = nullptr;
    RigidActor* triggerActor = nullptr;
    Shape* otherShape = nullptr;
    RigidActor* otherActor = nullptr;
    PairFlag::Enum status = PairFlag::eNOTIFY_TOUCH_FOUND;   // found or lost
    uint8_t flags = 0;
};

// ConstraintInfo::type of a joint's constraint; externalReference is then the Joint.
constexpr uint32_t kJointConstraintType = 1;

struct ConstraintInfo
{
    void* constraint = nullptr;
    void* externalReference = nullptr;
    uint32_t type = 0;
};

// Called from fetchResults on the thread that calls it.
class SimulationEventCallback
{
public:
    virtual ~SimulationEventCallback() = default;
    virtual void onConstraintBreak(ConstraintInfo* constraints, uint32_t count) = 0;
    virtual void onWake(RigidActor** actors, uint32_t count) = 0;
    virtual void onSleep(RigidActor** actors, uint32_t count) = 0;
    virtual void onContact(const ContactPairHeader& header, const ContactPair* pairs, uint32_t count) = 0;
    virtual void onTrigger(TriggerPair* pairs, uint32_t count) = 0;
};

} // namespace PhysicsSDK

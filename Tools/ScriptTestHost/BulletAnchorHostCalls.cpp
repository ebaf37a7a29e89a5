// Native bodies of Runner/EngineBulletAnchor.cs: a world of Bullet used directly, the anchor the
// physics benchmarks run beside the engine's queries in the same run. Main thread.

#include <memory>
#include <vector>

#include <btBulletCollisionCommon.h>

#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
// Static boxes that answer rays and make no contacts: what a panel of trigger widgets is.
struct AnchorWorld
{
    // The dispatcher and the world keep pointers to the members passed here, so those members must
    // be declared, and so built, before them.
    AnchorWorld() : dispatcher(&configuration), world(&dispatcher, &broadphase, &configuration) {}

    void AddBox(const Vector3f& center, const Vector3f& halfExtents, bool trigger)
    {
        // Bullet takes half extents too: 0.5 on an axis gives a box one unit long. The object
        // keeps only a raw pointer to the shape; holding each through a unique_ptr keeps its
        // address fixed as the vector grows.
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(halfExtents.x, halfExtents.y, halfExtents.z)));
        objects.push_back(std::make_unique<btCollisionObject>());
        btCollisionObject& object = *objects.back();
        object.setCollisionShape(shapes.back().get());
        btTransform pose;
        pose.setIdentity();
        pose.setOrigin(btVector3(center.x, center.y, center.z));
        object.setWorldTransform(pose);
        // The flag drops only the contact response; rayTest still reports the box.
        if (trigger)
            object.setCollisionFlags(object.getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        world.addCollisionObject(&object);
    }

    // Members die in reverse order, objects before world, and the world's own destructor visits
    // whatever is still registered, so every object is taken out first.
    ~AnchorWorld()
    {
        for (auto& object : objects)
            world.removeCollisionObject(object.get());
    }

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btCollisionWorld world;
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
};

std::unique_ptr<AnchorWorld> gWorld;

void ClearBulletAnchorWorld()
{
    gWorld.reset();
}

void AddBulletAnchorBox(const Vector3f& center, const Vector3f& halfExtents, unsigned char trigger)
{
    // The first box after a clear starts an empty world.
    if (!gWorld)
        gWorld = std::make_unique<AnchorWorld>();
    gWorld->AddBox(center, halfExtents, trigger != 0);
    gWorld->world.updateAabbs();
}

// One closest-hit rayTest per origin along the direction; the number that hit.
int BulletAnchorRayBurst(ScriptingArray* origins, const Vector3f& direction, float distance)
{
    if (!gWorld || origins == nullptr)
        return 0;
    const uintptr_t count = scripting_array_length(origins);
    int hits = 0;
    for (uintptr_t i = 0; i < count; ++i)
    {
        const Vector3f& o = *static_cast<const Vector3f*>(scripting_array_element_ptr(origins, i, sizeof(Vector3f)));
        const btVector3 from(o.x, o.y, o.z);
        // Bullet wants end points. The direction is not normalised, so its length scales the
        // reach: from z = 1, direction (0, 0, 2) and distance 5 end at z = 11.
        const btVector3 to = from + btVector3(direction.x, direction.y, direction.z) * distance;
        // Made anew for each ray, since the callback keeps its closest hit and would carry it into
        // the next test.
        btCollisionWorld::ClosestRayResultCallback closest(from, to);
        gWorld->world.rayTest(from, to, closest);
        hits += closest.hasHit() ? 1 : 0;
    }
    return hits;
}

void RegisterBulletAnchorHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::ClearBulletAnchorWorld", (const void*)&ClearBulletAnchorWorld);
    scripting_add_internal_call("DerudTesting.Engine::INTERNAL_AddBulletAnchorBox", (const void*)&AddBulletAnchorBox);
    scripting_add_internal_call("DerudTesting.Engine::INTERNAL_BulletAnchorRayBurst", (const void*)&BulletAnchorRayBurst);
}

InternalCallRegistration sBulletAnchorHostCalls(&RegisterBulletAnchorHostCalls);
}

#include "Runtime/Physics2D/ContactFilter2D.h"

#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Effectors/Effector2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"

bool ContactFilter2D::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB)
{
    const bool dynamic = fixtureA->GetBody()->GetType() == b2_dynamicBody || fixtureB->GetBody()->GetType() == b2_dynamicBody;
    if (!dynamic && !fixtureA->IsSensor() && !fixtureB->IsSensor())
        return false;
    const Collider2D* a = GetColliderOfFixture(*fixtureA);
    const Collider2D* b = GetColliderOfFixture(*fixtureB);
    // Fixtures made by nobody's collider (tests of the library itself) collide as the library's do.
    if (a == nullptr || b == nullptr)
        return b2ContactFilter::ShouldCollide(fixtureA, fixtureB);
    if (!a->GetEnabled() || !b->GetEnabled())
        return false;
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    // An effector's collider mask replaces the layer matrix for the pairs it brings in.
    if (Effector2D::UsesColliderMask(a, b))
    {
        if (!Effector2D::CheckEffectorColliderMask(a, b))
            return false;
    }
    else if (settings != nullptr && a->GetGameObjectPtr() != nullptr && b->GetGameObjectPtr() != nullptr &&
        settings->GetIgnoreLayerCollision(int(a->GetGameObject().GetLayer()), int(b->GetGameObject().GetLayer())))
        return false;
    const Physics2DManager* manager = GetPhysicsManager2D();
    return manager == nullptr || !manager->GetIgnoreCollision(a, b);
}

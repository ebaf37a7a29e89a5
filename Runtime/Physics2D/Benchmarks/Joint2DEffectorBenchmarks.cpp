// Two frames of 2D physics periphery, each beside its anchor in the same run:
// - a rope bridge: 200 planks hinged in a chain held to the ground at both ends, every hinge with
//   a finite break force, no body allowed to sleep (so that both sides solve every joint each
//   step), one fixed step through the manager (world step, write-back, break tests);
//   anchor: the same bodies and revolute joints built straight in a bare world, stepped, and the
//   same reaction read for each joint. Budget 1.3x.
// - a pool: 200 boxes in a buoyancy effector (the boxes pass through each other, so that both
//   sides keep every box in the water on its own), one fixed step through the manager; anchor:
//   the same world without the effector, where a plain loop over the boxes touching the water applies the
//   same buoyancy and drag before each step. Budget 1.5x.
// Items per second: frames per second.

#include <benchmark/benchmark.h>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Physics2D/Benchmarks/ScopedPhysics2DWorld.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/Effectors/BuoyancyEffector2D.h"
#include "Runtime/Physics2D/Joints/TurningJoints2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Physics2DState.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
constexpr int kPlankCount = 200;
constexpr int kBoxCount = 200;
constexpr float kFixedStep = 0.02f;
// Both the width of a plank and the spacing of their centres, so the right end of one plank is the
// left end of the next and a single hinge point serves both.
constexpr float kPlankWidth = 0.5f;
// Set high so that the break test has a finite limit to compare with while the chain is meant to
// stay whole; a broken hinge would leave less work to measure.
constexpr float kBreakForce = 1000000.0f;
constexpr int kBoxLayer = 8;

// Adds a component and returns it as T. The cast is unchecked, so className must name T or a class
// derived from it, and the error text is dropped, so the add has to succeed.
template<class T>
T& Add(Derud::GameObject& go, const char* className)
{
    std::string error;
    return *static_cast<T*>(AddComponent(go, className, &error));
}

// Centres run along a level line from (0, 10) for index 0 to (99.5, 10) for index 199. Both bridge
// benchmarks use it, so their chains start alike.
Vector2f PlankPlace(int index)
{
    return Vector2f(float(index) * kPlankWidth, 10.0f);
}

// Fills rows of 20 from the bottom left: index 0 is at (-15, -2) and index 199 at (13.5, 11.5).
// With the water surface at y = 0, the two lowest rows start submerged and the others fall in, so
// the load changes over the first frames.
b2Vec2 BoxPlace(int index)
{
    return b2Vec2(float(index % 20) * 1.5f - 15.0f, float(index / 20) * 1.5f - 2.0f);
}

void BM_RopeBridgeFrameOf200Hinges(benchmark::State& state)
{
    ScopedPhysics2DWorld world;
    Rigidbody2D* previous = nullptr;
    for (int i = 0; i < kPlankCount; ++i)
    {
        Derud::GameObject& go = CreateGameObject("Plank", "Transform", "Rigidbody2D", "BoxCollider2D", nullptr);
        const Vector2f place = PlankPlace(i);
        go.QueryComponent<::Transform>()->SetPosition(Vector3f(place.x, place.y, 0.0f));
        go.QueryComponent<BoxCollider2D>()->SetSize(Vector2f(kPlankWidth, 0.1f));
        Rigidbody2D& body = *go.QueryComponent<Rigidbody2D>();
        // Matches the anchor, whose body definition leaves angular damping at Box2D's default of
        // zero.
        body.SetAngularDrag(0.0f);
        body.SetSleepMode(Rigidbody2D::kNeverSleep);
        HingeJoint2D& hinge = Add<HingeJoint2D>(go, "HingeJoint2D");
        hinge.SetAnchor(Vector2f(-kPlankWidth * 0.5f, 0.0f));
        hinge.SetBreakForce(kBreakForce);
        // The first plank has no predecessor, so its hinge keeps the default connection, which
        // stands for the ground.
        if (previous != nullptr)
            hinge.SetConnectedBody(previous);
        // The last plank carries a second hinge at its right end, which closes the bridge: 201
        // hinges for 200 planks.
        if (i == kPlankCount - 1)
        {
            HingeJoint2D& end = Add<HingeJoint2D>(go, "HingeJoint2D");
            end.SetAnchor(Vector2f(kPlankWidth * 0.5f, 0.0f));
            end.SetBreakForce(kBreakForce);
        }
        previous = &body;
    }
    for (auto _ : state)
        GetPhysicsManager2D()->FixedUpdate();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RopeBridgeFrameOf200Hinges);

void BM_Anchor_RopeBridgeBuiltInBox2D(benchmark::State& state)
{
    b2World world(b2Vec2(0.0f, -9.81f));
    b2BodyDef groundDefinition;
    b2Body* ground = world.CreateBody(&groundDefinition);
    // Starting from the ground lets the first plank's joint be made by the same code as the rest.
    b2Body* previous = ground;
    std::vector<b2Joint*> joints;
    for (int i = 0; i < kPlankCount; ++i)
    {
        b2BodyDef definition;
        definition.type = b2_dynamicBody;
        definition.allowSleep = false;
        definition.position.Set(PlankPlace(i).x, PlankPlace(i).y);
        b2Body* plank = world.CreateBody(&definition);
        b2PolygonShape box;
        box.SetAsBox(kPlankWidth * 0.5f, 0.05f);
        plank->CreateFixture(&box, 1.0f);
        // Fixes the mass at 1 whatever the plank's area. The fixture alone would give 0.5 * 0.1 =
        // 0.05, and dividing its inertia by that mass yields the inertia of the same shape at mass
        // 1. This has to follow CreateFixture, which recomputes the mass data from the density.
        b2MassData mass;
        mass.mass = 1.0f;
        mass.center.SetZero();
        mass.I = plank->GetInertia() / plank->GetMass();
        plank->SetMassData(&mass);
        b2RevoluteJointDef hinge;
        // Initialize takes the anchor in world coordinates and derives both local anchors from the
        // current poses, so the bodies must already be in place. Plank 0 is pinned to the ground
        // at x = -0.25.
        hinge.Initialize(plank, previous, plank->GetPosition() - b2Vec2(kPlankWidth * 0.5f, 0.0f));
        joints.push_back(world.CreateJoint(&hinge));
        previous = plank;
    }
    b2RevoluteJointDef end;
    // The closing joint sits at x = 99.5 + 0.25 = 99.75.
    end.Initialize(previous, ground, previous->GetPosition() + b2Vec2(kPlankWidth * 0.5f, 0.0f));
    joints.push_back(world.CreateJoint(&end));
    for (auto _ : state)
    {
        world.Step(kFixedStep, 8, 3);
        int broken = 0;
        // Box2D stores impulses, so the reaction force needs the inverse time step, here 1 / 0.02
        // = 50. The count is handed to DoNotOptimize so that the compiler can't drop the reads.
        for (const b2Joint* joint : joints)
            broken += joint->GetReactionForce(1.0f / kFixedStep).Length() > kBreakForce;
        benchmark::DoNotOptimize(broken);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Anchor_RopeBridgeBuiltInBox2D);

void BM_PoolFrameOf200FloatingBoxes(benchmark::State& state)
{
    ScopedPhysics2DWorld world;
    Derud::GameObject& water = CreateGameObject("Water", "Transform", "BoxCollider2D", nullptr);
    // The volume is 40 by 20 around y = -10, so its top edge is at y = 0. The surface level of 10
    // set below is measured from this transform and lands on the same height, the 0 that the
    // anchor passes as its surface.
    water.QueryComponent<::Transform>()->SetPosition(Vector3f(0.0f, -10.0f, 0.0f));
    BoxCollider2D& volume = *water.QueryComponent<BoxCollider2D>();
    volume.SetSize(Vector2f(40.0f, 20.0f));
    volume.SetIsTrigger(true);
    volume.SetUsedByEffector(true);
    Add<BuoyancyEffector2D>(water, "BuoyancyEffector2D").SetSurfaceLevel(10.0f);
    // Stops boxes from colliding with one another but leaves their contacts with the water, which
    // is on another layer. The anchor gets the same from a negative group index.
    GetPhysics2DSettingsPtr()->IgnoreLayerCollision(kBoxLayer, kBoxLayer, true);
    for (int i = 0; i < kBoxCount; ++i)
    {
        Derud::GameObject& go = CreateGameObject("Box", "Transform", "Rigidbody2D", "BoxCollider2D", nullptr);
        go.SetLayer(kBoxLayer);
        const b2Vec2 place = BoxPlace(i);
        go.QueryComponent<::Transform>()->SetPosition(Vector3f(place.x, place.y, 0.0f));
    }
    for (auto _ : state)
        GetPhysicsManager2D()->FixedUpdate();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PoolFrameOf200FloatingBoxes);

void BM_Anchor_PoolWithAPlainBuoyancyLoop(benchmark::State& state)
{
    const b2Vec2 gravity(0.0f, -9.81f);
    b2World world(gravity);
    b2BodyDef groundDefinition;
    b2Body* ground = world.CreateBody(&groundDefinition);
    b2PolygonShape waterShape;
    // SetAsBox takes half extents, so this is the same 40 by 20 rectangle with its top at y = 0.
    waterShape.SetAsBox(20.0f, 10.0f, b2Vec2(0.0f, -10.0f), 0.0f);
    b2FixtureDef waterDefinition;
    waterDefinition.shape = &waterShape;
    waterDefinition.isSensor = true;
    // The pointer is kept to recognise the water's contacts in the loop below.
    const b2Fixture* water = ground->CreateFixture(&waterDefinition);
    std::vector<b2Body*> boxes;
    for (int i = 0; i < kBoxCount; ++i)
    {
        b2BodyDef definition;
        definition.type = b2_dynamicBody;
        definition.position = BoxPlace(i);
        b2Body* box = world.CreateBody(&definition);
        b2PolygonShape shape;
        shape.SetAsBox(0.5f, 0.5f);
        b2FixtureDef fixture;
        fixture.shape = &shape;
        fixture.density = 1.0f;
        // Fixtures sharing a negative group never collide; the water stays in group 0, so box and
        // water still form a contact.
        fixture.filter.groupIndex = -1;
        box->CreateFixture(&fixture);
        boxes.push_back(box);
    }
    const float density = 2.0f, linearDrag = 5.0f, angularDrag = 5.0f, tolerance = 0.01f, angularTolerance = 0.0349f;
    for (auto _ : state)
    {
        // The contacts come from the previous step, so the first frame finds none and applies no
        // buoyancy.
        for (b2ContactEdge* edge = ground->GetContactList(); edge != nullptr; edge = edge->next)
        {
            b2Contact* contact = edge->contact;
            // A contact exists as soon as the bounding boxes overlap, so touching has to be
            // checked separately.
            if (!contact->IsTouching() || (contact->GetFixtureA() != water && contact->GetFixtureB() != water))
                continue;
            b2Fixture* fixture = contact->GetFixtureA() == water ? contact->GetFixtureB() : contact->GetFixtureA();
            b2Body& body = *fixture->GetBody();
            b2Vec2 centroid;
            // Also writes the centroid of the submerged part, which is where the velocity is
            // sampled and the force applied.
            const float area = BuoyancyEffector2D::CalculatePolygonSubmergedArea(body.GetTransform(), *fixture, 0.0f, centroid);
            if (area < b2_epsilon)
                continue;
            const b2Vec2 velocity = body.GetLinearVelocityFromWorldPoint(centroid);
            // The cap keeps one step of drag from doing more than cancelling the velocity. A fully
            // submerged unit box has area 1 and mass 1, so it gets min(5, 1 / 0.02 = 50) = 5.
            const float drag = std::min(area * linearDrag, body.GetMass() / kFixedStep);
            // Buoyancy is the weight of the displaced water turned upwards: a submerged unit box
            // gets 2 * 1 * 9.81 = 19.62 against its own weight of 9.81, so it rises and settles
            // about half submerged.
            const b2Vec2 force = (-density * area) * gravity - drag * velocity;
            if (force.LengthSquared() > tolerance * tolerance)
                body.ApplyForce(force, centroid, true);
            // The same cap for rotation, with inertia in place of mass: for the unit box, min(5,
            // (1 / 6) / 0.02 = 8.33) = 5.
            const float turn = body.GetAngularVelocity() * std::min(area * angularDrag, body.GetInertia() / kFixedStep);
            if (turn * turn > angularTolerance * angularTolerance)
                body.ApplyTorque(-turn, true);
        }
        // Must come after the loop: the step consumes the forces gathered above and then clears
        // them, which is why they are computed anew for each frame.
        world.Step(kFixedStep, 8, 3);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Anchor_PoolWithAPlainBuoyancyLoop);
}

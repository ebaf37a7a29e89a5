// World collision against the physics module's own raycast interface over a real physics scene
// (a box collider floor), not a stand-in: what the particle jobs cast is what the scene answers.

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/Tests/PhysicsSceneTestSupport.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Interfaces/IRaycast.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/Tests/ParticleDeterminismSupport.h"
#include "Runtime/ParticleSystem/Tests/ParticleFallTestSupport.h"

namespace
{
// The game objects that received "OnParticleCollision", in order, and what each was sent.
std::vector<std::pair<int, int>> gCollisionMessages;

void RecordCollisionMessage(void* receiver, int, MessageData& data)
{
    Derud::Component& component = *static_cast<Derud::Component*>(receiver);
    gCollisionMessages.push_back({component.GetGameObjectInstanceID(), data.GetPointer<Derud::GameObject>()->GetInstanceID()});
}

class ParticleWorldCollisionTest : public PhysicsSceneTest
{
protected:
    void SetUp() override
    {
        PhysicsSceneTest::SetUp();
        m_Time = CreateObjectFromCode<TimeManager>();
        SetManagerPtrInContext(ManagerContext::kTimeManager, m_Time);
    }
    void TearDown() override
    {
        SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr);
        DestroySingleObject(m_Time);
        PhysicsSceneTest::TearDown();
    }

    // A 40 x 40 floor whose top face lies at y = 0.
    BoxCollider& Floor()
    {
        Derud::GameObject& go = CreateGameObject("Floor", "Transform", "BoxCollider", nullptr);
        go.QueryComponent<Transform>()->SetPosition(Vector3f(0, -0.5f, 0));
        BoxCollider& box = *go.QueryComponent<BoxCollider>();
        box.SetSize(Vector3f(40, 1, 40));
        return box;
    }

    ParticleSystem& MakeWorldCollidingSystem()
    {
        Derud::GameObject& go = CreateGameObject("Particles", "Transform", "ParticleSystem", nullptr);
        ParticleSystem& system = *go.QueryComponent<ParticleSystem>();
        system.GetReadOnlyState().randomSeed = 1234;
        CollisionModule& collision = system.GetCollisionModule();
        collision.SetEnabled(true);
        collision.type = kCollisionWorld;
        collision.quality = 0;
        collision.collisionMessages = true;
        return system;
    }

    TimeManager* m_Time = nullptr;
};

// `over` particles over the floor that came down through it, then `beside` that fell the same
// way 10 m past the floor's edge.
void Falling(ParticleSystemParticles& p, size_t over, size_t beside)
{
    FallenThroughTheFloor(p, over + beside, -5.0f);
    for (size_t q = over; q < over + beside; ++q)
        p.position[q].x = 30.0f + (float)q;
}

TEST_F(ParticleWorldCollisionTest, QualityZeroParticlesBounceOffOrDieOnABoxColliderFloor)
{
    struct Case
    {
        float bounce;
        float energyLoss;
        size_t alive;    // over the floor, after the update
        const char* what;
    } const cases[] = {
        {1.0f, 0.0f, 6, "a bounce of 1 mirrors the fall"},
        {0.5f, 0.0f, 6, "a bounce of 0.5 halves the speed off the floor"},
        {1.0f, 1.0f, 0, "losing all energy kills at the first hit"},
    };
    BoxCollider& floor = Floor();
    ASSERT_NE(nullptr, GetRaycastInterface());
    for (const Case& c : cases)
    {
        ParticleSystem& system = MakeWorldCollidingSystem();
        CollisionModule& collision = system.GetCollisionModule();
        collision.bounce.SetScalar(c.bounce);
        collision.energyLossOnCollision.SetScalar(c.energyLoss);
        ParticleSystemParticles& p = system.GetParticles();
        Falling(p, 6, 2);
        p.SetUsesCollisionEvents(true);   // as the system's preparation does before its job
        collision.Update(system, system.GetReadOnlyState(), system.GetState(), p, 0, 0.1f);

        ASSERT_EQ(c.alive + 2, p.array_size()) << c.what;
        size_t up = 0, down = 0;
        for (size_t q = 0; q < p.array_size(); ++q)
        {
            if (p.position[q].x < 20.0f)
            {
                ++up;
                EXPECT_NEAR(c.bounce, p.velocity[q].y, 1e-3f) << c.what << " " << q;
                EXPECT_GE(p.position[q].y, -1e-3f) << c.what << " " << q;
            }
            else
            {
                ++down;
                EXPECT_FLOAT_EQ(-1.0f, p.velocity[q].y) << "past the edge nothing is hit: " << c.what;
                EXPECT_FLOAT_EQ(-0.05f, p.position[q].y) << c.what;
            }
        }
        EXPECT_EQ(c.alive, up) << c.what;
        EXPECT_EQ(2u, down) << c.what;
        // Every hit names the floor (a collider on no body is its own receiver) where it was
        // crossed, dead particles' hits included.
        ASSERT_EQ(6u, p.collisionEvents.ThreadArray().size()) << c.what;
        for (const ParticleCollisionEvent& event : p.collisionEvents.ThreadArray())
        {
            EXPECT_EQ(floor.GetInstanceID(), event.colliderInstanceID) << c.what;
            EXPECT_EQ(floor.GetInstanceID(), event.receiverInstanceID) << c.what;
            EXPECT_NEAR(0.0f, event.intersection.y, 1e-3f) << c.what;
            EXPECT_NEAR(1.0f, event.normal.y, 1e-3f) << c.what;
        }
    }
}

// Systems falling onto the box floor through whole frames on the job queue, their rays cast
// from the update jobs into the real scene: bounces, life lost on each hit, events and the
// sub-emitters the hits fire come out the same without a queue and on 0, 1 and 4 workers.
TEST_F(ParticleWorldCollisionTest, WorldCollidingSystemsGiveTheSameStoresWithoutAQueueAndOnNoneOneOrFourWorkers)
{
    Floor();
    size_t events = 0;
    auto make = [this, &events](std::vector<ParticleSystem*>& systems) {
        events = 0;
        for (int i = 0; i < 8; ++i)
        {
            ParticleSystem& system = MakeWorldCollidingSystem();
            system.GetReadOnlyState().randomSeed = 700u + (uint32_t)i;
            system.GetEmissionModule().GetEmissionData().rate.SetScalar(40.0f + (float)i * 10.0f);
            system.GetInitialModule().gravityModifier = 1.0f;
            system.GetInitialModule().startSpeed.SetScalar(3.0f);
            system.GetShapeModule().type = i % 2 == 0 ? kShapeSphere : kShapeCone;
            system.GetReadOnlyState().moveWithTransform = i % 3 == 0;
            CollisionModule& collision = system.GetCollisionModule();
            collision.bounce.SetScalar(0.4f + 0.1f * (float)(i % 4));
            collision.energyLossOnCollision.SetScalar(i % 2 == 0 ? 0.25f : 0.0f);
            system.GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f(-8.0f + 2.0f * (float)i, 1.0f, 0));
            systems.push_back(&system);
            if (i % 4 == 1)
            {
                Derud::GameObject& go = CreateGameObject("Sub", "Transform", "ParticleSystem", nullptr);
                ParticleSystem& sub = particletest::MakeBurstSub(*go.QueryComponent<ParticleSystem>(), 2, 0.3f);
                sub.GetReadOnlyState().randomSeed = 90u + (uint32_t)i;
                // Seeded from its stored seed, not from the process counter the runs share.
                sub.AwakeFromLoad(kDefaultAwakeFromLoad);
                system.GetSubModule().SetEnabled(true);
                system.GetSubModule().Slot(kParticleSystemSubTypeCollision, 0) = &sub;
                systems.push_back(&sub);
            }
            system.AwakeFromLoad(kDefaultAwakeFromLoad);
            system.Play();
        }
    };
    // The events scripts read are those of the frame before.
    auto countEvents = [&events](std::vector<ParticleSystem*>& systems, int) {
        for (const ParticleSystem* system : systems)
            events += system->GetParticles().collisionEvents.ScriptArray().size();
    };
    auto check = [&events](std::vector<ParticleSystem*>& systems, int workers) {
        EXPECT_GT(events, 50u) << "the floor was hit, workers " << workers;
        size_t subParticles = 0;
        for (const ParticleSystem* system : systems)
        {
            if (system->GetState().isSubEmitter)
                subParticles += system->GetParticleCount();
            else if (!system->GetReadOnlyState().moveWithTransform)
                for (size_t q = 0; q < system->GetParticleCount(); ++q)
                    EXPECT_GT(system->GetParticles().position[q].y, -0.2f) << "none fell through, workers " << workers;
        }
        EXPECT_GT(subParticles, 0u) << "the hits fired their sub-emitters, workers " << workers;
    };
    particletest::ExpectSameStoresWithoutAQueueAndOnNoneOneOrFourWorkers(
        40, [this] { particletest::CapturedFrame(*m_Time, 0.05); }, make, countEvents, check);
}

TEST_F(ParticleWorldCollisionTest, ASimulatedStepDeliversItsCollisionsAtOnce)
{
    // The floor's transform stands in for the script that listens.
    Derud::GameObject::RegisterMessageHandler(CLASS_Transform, kParticleCollisionEvent, &RecordCollisionMessage, CLASS_GameObject);
    Derud::GameObject::InitializeMessageHandlers();
    gCollisionMessages.clear();
    BoxCollider& floor = Floor();
    ASSERT_NE(nullptr, GetRaycastInterface());
    for (const bool restart : {false, true})
    {
        gCollisionMessages.clear();
        ParticleSystem& system = MakeWorldCollidingSystem();
        // The emission cone turned to point down, one metre over the floor.
        Transform& transform = *system.GetGameObject().QueryComponent<Transform>();
        transform.SetPosition(Vector3f(0, 1, 0));
        transform.SetRotation(AxisAngleToQuaternion(Vector3f(1, 0, 0), 1.5707964f));
        system.GetEmissionModule().GetEmissionData().rate.SetScalar(20.0f);
        system.Simulate(1.0f, restart);
        ASSERT_EQ(-1, system.GetManagerIndex()) << "paused: no end-of-frame pass will deliver";
        const int events = system.GetSafeCollisionEventSize();
        EXPECT_GT(events, 0) << "restart " << restart;
        MonoParticleCollisionEvent records[64];
        const int read = system.GetCollisionEventsExternal(floor.GetGameObjectInstanceID(), records, 64);
        EXPECT_EQ(std::min(events, 64), read) << "every hit is the floor's; restart " << restart;
        // Each hit is the floor's top face, met a particle's radius above it.
        for (int i = 0; i < read; ++i)
        {
            EXPECT_NEAR(1.0f, records[i].normal.y, 1e-3f) << i;
            EXPECT_NEAR(0.0f, records[i].intersection.y, 0.5f + 1e-3f) << i;
        }
        // One pair for the one object hit: the floor hears of the system, the system of the floor.
        const std::pair<int, int> toFloor{floor.GetGameObjectInstanceID(), system.GetGameObjectInstanceID()};
        const std::pair<int, int> toSystem{system.GetGameObjectInstanceID(), floor.GetGameObjectInstanceID()};
        ASSERT_EQ(2u, gCollisionMessages.size()) << "restart " << restart;
        EXPECT_EQ(1, std::count(gCollisionMessages.begin(), gCollisionMessages.end(), toFloor)) << "restart " << restart;
        EXPECT_EQ(1, std::count(gCollisionMessages.begin(), gCollisionMessages.end(), toSystem)) << "restart " << restart;
        DestroyObjectHighLevel(&system.GetGameObject());
    }
}
}

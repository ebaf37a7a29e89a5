// The particle system component through the frame: the manager, the time steps, emission into
// the store, playback, the stored form, and the renderer's geometry jobs on the recording device.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Core/Tests/CameraTestSupport.h"
#include "Runtime/Camera/Culling/Tests/CullingTestSupport.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Input/Tests/InputTestSupport.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemGeometryJob.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/ParticleSystemVertex.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace
{
class ParticleSystemTest : public camera_test::NullDeviceCameraTest
{
protected:
    void SetUp() override
    {
        NullDeviceCameraTest::SetUp();
        m_Time = CreateObjectFromCode<TimeManager>();
        SetManagerPtrInContext(ManagerContext::kTimeManager, m_Time);
    }

    // One frame of `dt` seconds (a whole fraction of a second, or 0): captured frames of that
    // length, so the delta time does not hang on the real clock.
    void Frame(double dt)
    {
        m_Time->SetTimeScale(dt > 0.0 ? 1.0f : 0.0f);
        m_Time->SetCaptureFramerate(dt > 0.0 ? (int)std::lround(1.0 / dt) : 1);
        m_Time->Update();
    }

    ParticleSystem& MakeSystem(bool withRenderer = false)
    {
        Derud::GameObject& go = withRenderer ? CreateGameObject("Particles", "Transform", "ParticleSystem", "ParticleSystemRenderer", nullptr)
                                             : CreateGameObject("Particles", "Transform", "ParticleSystem", nullptr);
        ParticleSystem& system = *go.QueryComponent<ParticleSystem>();
        system.GetReadOnlyState().randomSeed = 1234;
        return system;
    }

    inputtest::ManualClock m_Clock;
    TimeManager* m_Time = nullptr;
};

TEST_F(ParticleSystemTest, TheModuleFillsTheTwoParticleSlotsOfThePlayerLoop)
{
    EXPECT_EQ(&ParticleSystem::BeginUpdateAll, gPlayerLoopCallbacks.ParticleSystemBeginUpdateAll);
    EXPECT_EQ(&ParticleSystem::EndUpdateAll, gPlayerLoopCallbacks.ParticleSystemEndUpdateAll);
}

TEST_F(ParticleSystemTest, FrameStepsAreAtMostThirtyMillisecondsAndEqual)
{
    struct Case
    {
        float dt, step;
    } const cases[] = {{0.1f, 0.025f}, {0.03f, 0.03f}, {0.01f, 0.01f}, {0.031f, 0.0155f}, {0.5f, 0.5f / 17.0f}};
    for (const Case& c : cases)
        EXPECT_NEAR(c.step, ParticleSystem::GetTimeStep(c.dt, false), 1e-7f) << c.dt;
}

TEST_F(ParticleSystemTest, APlayingSystemEmitsAtItsRateAndAgesItsParticles)
{
    ParticleSystem& system = MakeSystem();
    system.GetEmissionModule().GetEmissionData().rate.SetScalar(100.0f);
    system.Play();
    ASSERT_EQ(0, system.GetManagerIndex());
    system.Update(0.1f);
    // 0.1 s at 100 per second: ten particles, each younger than one step's share of its life.
    EXPECT_EQ(10u, system.GetParticleCount());
    EXPECT_NEAR(0.1f, system.GetState().t, 1e-5f);
    EXPECT_LT(system.GetState().accumulatedDt, 0.025f);
    for (size_t q = 0; q < system.GetParticleCount(); ++q)
    {
        EXPECT_GE(system.GetParticles().ageInPercent[q], 0.0f);
        EXPECT_LT(system.GetParticles().ageInPercent[q], 10.0f);
    }
    // Lifetime 1 s: after a further 1.1 s only the particles of the last second live.
    for (int i = 0; i < 11; ++i)
        system.Update(0.1f);
    EXPECT_NEAR(100.0, (double)system.GetParticleCount(), 3.0);
}

TEST_F(ParticleSystemTest, TheFrameUpdatesListedSystemsOnJobsAndSkipsAFrameWithoutTime)
{
    ParticleSystem& a = MakeSystem();
    ParticleSystem& b = MakeSystem();
    a.GetEmissionModule().GetEmissionData().rate.SetScalar(50.0f);
    b.GetEmissionModule().GetEmissionData().rate.SetScalar(50.0f);
    a.Play();
    b.Play();
    ASSERT_EQ(2, ParticleSystem::GetManagerSystemCount());
    Frame(0.0);
    ParticleSystem::BeginUpdateAll();
    ParticleSystem::EndUpdateAll();
    EXPECT_EQ(0u, a.GetParticleCount());
    EXPECT_EQ(0.0f, a.GetState().t);
    Frame(0.2);
    ParticleSystem::BeginUpdateAll();
    ParticleSystem::EndUpdateAll();
    EXPECT_EQ(10u, a.GetParticleCount());
    EXPECT_EQ(10u, b.GetParticleCount());
}

TEST_F(ParticleSystemTest, CollidingSystemsAreDoneWhenTheFrameStartReturnsAndTheOthersAtItsEnd)
{
    ParticleSystem& colliding = MakeSystem();
    ParticleSystem& other = MakeSystem();
    ParticleSystem& third = MakeSystem();
    for (ParticleSystem* system : {&colliding, &other, &third})
    {
        system->GetEmissionModule().GetEmissionData().rate.SetScalar(50.0f);
        system->Play();
    }
    colliding.GetCollisionModule().SetEnabled(true);
    Frame(0.2);
    ParticleSystem::BeginUpdateAll();
    // Only the colliding system's job is known to be finished here; the others may still run.
    EXPECT_NEAR(0.2f, colliding.GetState().t, 1e-5f);
    ParticleSystem::EndUpdateAll();
    for (ParticleSystem* system : {&colliding, &other, &third})
    {
        EXPECT_NEAR(0.2f, system->GetState().t, 1e-5f);
        EXPECT_EQ(10u, system->GetParticleCount());
    }
}

TEST_F(ParticleSystemTest, AnInactiveSystemLeavesTheManagerAndTheOneMovedIntoItsSlotStillUpdates)
{
    ParticleSystem& a = MakeSystem();
    ParticleSystem& b = MakeSystem();
    a.GetEmissionModule().GetEmissionData().rate.SetScalar(50.0f);
    b.GetEmissionModule().GetEmissionData().rate.SetScalar(50.0f);
    a.Play();
    b.Play();
    ASSERT_EQ(0, a.GetManagerIndex());
    a.GetGameObject().SetSelfActive(false);
    // Deactivation already takes it out; the frame then finds b in slot 0.
    Frame(0.2);
    ParticleSystem::BeginUpdateAll();
    ParticleSystem::EndUpdateAll();
    EXPECT_EQ(-1, a.GetManagerIndex());
    EXPECT_EQ(0, b.GetManagerIndex());
    EXPECT_EQ(1, ParticleSystem::GetManagerSystemCount());
    EXPECT_EQ(10u, b.GetParticleCount());
}

TEST_F(ParticleSystemTest, AStoppedSystemUpdatesUntilItsLastParticleDiesAndThenLeaves)
{
    ParticleSystem& system = MakeSystem();
    system.GetEmissionModule().GetEmissionData().rate.SetScalar(20.0f);
    system.Play();
    Frame(0.5);
    ParticleSystem::BeginUpdateAll();
    ParticleSystem::EndUpdateAll();
    ASSERT_GT(system.GetParticleCount(), 0u);
    system.Stop();
    int frames = 0;
    while (system.GetManagerIndex() != -1 && frames < 100)
    {
        Frame(0.1);
        ParticleSystem::BeginUpdateAll();
        ParticleSystem::EndUpdateAll();
        ++frames;
    }
    EXPECT_EQ(0u, system.GetParticleCount());
    EXPECT_FALSE(system.IsPlaying());
    EXPECT_EQ(-1, system.GetManagerIndex());
    EXPECT_GE(frames, 5);   // the youngest particle had about a second left
}

TEST_F(ParticleSystemTest, ALongCatchUpRunsInStepsOfOneSecondAtMostOneLoop)
{
    ParticleSystem& system = MakeSystem();
    system.GetReadOnlyState().lengthInSec = 0.5f;
    system.GetEmissionModule().SetEnabled(false);
    system.Play();
    system.Update(150.0f);
    // 150 s beyond 100 s go in half-second steps (the loop length): nothing is left over.
    EXPECT_LT(system.GetState().accumulatedDt, 0.03f);
    EXPECT_NEAR(300, system.GetState().numLoops, 2);
}

TEST_F(ParticleSystemTest, NewParticlesStayWithinTheCap)
{
    ParticleSystem& system = MakeSystem();
    system.GetInitialModule().maxNumParticles = 5;
    system.Play();
    system.Emit(3);
    ASSERT_EQ(3u, system.GetParticleCount());
    system.Emit(10);
    EXPECT_EQ(5u, system.GetParticleCount());
    EXPECT_EQ(5u, system.AddNewParticles(system.GetParticles(), 4));
}

TEST_F(ParticleSystemTest, EmitOfNothingOrLessDoesNothing)
{
    ParticleSystem& system = MakeSystem();
    for (int count : {0, -3})
    {
        system.Emit(count);
        EXPECT_EQ(0u, system.GetParticleCount()) << count;
    }
    system.Emit(4);
    EXPECT_EQ(4u, system.GetParticleCount());
}

TEST_F(ParticleSystemTest, ContinuousParticlesAreAgedByTheirShareOfTheStepAndBurstsAreNot)
{
    ParticleSystem& system = MakeSystem();
    system.GetInitialModule().startSpeed.SetScalar(0.0f);
    ParticleSystemParticles& particles = system.GetParticles();
    const size_t first = system.AddNewParticles(particles, 4);
    const float dt = 0.1f;
    system.StartModules(particles, ParticleSystemEmissionState(0.25f, 0.5f), Vector3f(1, 0, 0), Matrix4x4f::identity,
                        first, dt, 0.0f, 3, 0.0f);
    ASSERT_EQ(4u, particles.array_size());
    const float shares[4] = {0.125f, 0.375f, 0.625f, 0.0f};
    for (int k = 0; k < 4; ++k)
    {
        // Lifetime 1 s: the age in percent is 100 × share × dt.
        EXPECT_NEAR(100.0f * shares[k] * dt, particles.ageInPercent[k], 1e-4f) << k;
        // Moved back by that share of the emitter's travel in the step.
        EXPECT_NEAR(-shares[k] * dt, particles.position[k].x, 1e-6f) << k;
    }
}

TEST_F(ParticleSystemTest, PauseLeavesTheManagerAndClearEmptiesTheStores)
{
    ParticleSystem& system = MakeSystem();
    system.Play();
    system.Emit(5);
    system.Pause();
    EXPECT_FALSE(system.IsPlaying());
    EXPECT_EQ(-1, system.GetManagerIndex());
    EXPECT_EQ(5u, system.GetParticleCount());
    system.Clear();
    EXPECT_EQ(0u, system.GetParticleCount());
}

TEST_F(ParticleSystemTest, SimulateRunsAtOnceAndLeavesTheSystemPaused)
{
    ParticleSystem& system = MakeSystem();
    system.GetEmissionModule().GetEmissionData().rate.SetScalar(10.0f);
    system.Simulate(0.5f, true);
    EXPECT_FALSE(system.IsPlaying());
    EXPECT_EQ(-1, system.GetManagerIndex());
    // Half a second at ten per second; where the fifth falls depends on the steps' rounding.
    EXPECT_NEAR(5.0, (double)system.GetParticleCount(), 1.0);
    EXPECT_NEAR(0.5f, system.GetState().t, 1e-4f);
}

TEST_F(ParticleSystemTest, ACulledLoopSeenAgainAfterThreeSecondsIsReSimulatedForAllItMissed)
{
    ParticleSystem& system = MakeSystem();
    system.GetReadOnlyState().lengthInSec = 2.0f;
    system.GetEmissionModule().GetEmissionData().rate.SetScalar(10.0f);
    system.Play();
    Frame(0.5);
    system.GetState().t = 0.5f;
    system.GetState().numLoops = 2;
    system.Cull();
    EXPECT_TRUE(system.GetState().culled);
    EXPECT_EQ(0u, system.GetParticleCount());
    EXPECT_EQ(-1, system.GetManagerIndex());
    for (int i = 0; i < 6; ++i)
        Frame(0.5);
    system.RendererBecameVisible();
    // 3 + 0.5 + 2 loops of 2 = 7.5 s from a restart: the clock stands at 1.5 of the fourth loop
    // (with what is left below one step still to run) and the last second's particles
    // (lifetime 1) are there.
    EXPECT_FALSE(system.GetState().culled);
    EXPECT_TRUE(system.IsPlaying());
    EXPECT_NEAR(1.5f, system.GetState().t + system.GetState().accumulatedDt, 1e-3f);
    EXPECT_NEAR(10.0, (double)system.GetParticleCount(), 1.0);
    EXPECT_NE(-1, system.GetManagerIndex());
}

TEST_F(ParticleSystemTest, ACulledSystemThatWouldHaveFinishedIsStoppedAndAPausedOneOnlyUnmarked)
{
    ParticleSystem& finished = MakeSystem();
    finished.GetReadOnlyState().lengthInSec = 5.0f;
    finished.GetReadOnlyState().looping = false;
    finished.GetInitialModule().startLifetime.SetScalar(2.0f);
    finished.Play();
    Frame(0.5);
    finished.Cull();
    for (int i = 0; i < 15; ++i)
        Frame(0.5);
    finished.RendererBecameVisible();
    EXPECT_TRUE(finished.GetState().stopped);
    EXPECT_TRUE(finished.GetState().stopEmitting);
    EXPECT_EQ(0u, finished.GetParticleCount());

    ParticleSystem& paused = MakeSystem();
    paused.Play();
    paused.Cull();
    paused.Pause();
    Frame(0.5);
    paused.RendererBecameVisible();
    EXPECT_FALSE(paused.GetState().culled);
    EXPECT_TRUE(paused.IsPaused());
    EXPECT_EQ(-1, paused.GetManagerIndex());
}

TEST_F(ParticleSystemTest, ACulledSystemsBoundsFollowItsTransformWithoutMovingItsFrame)
{
    ParticleSystem& system = MakeSystem(true);
    system.Play();
    system.Update(0.1f);
    system.Cull();
    system.GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f(5, 0, 0));
    system.TransformChanged(1);
    const AABB& bounds = system.GetGameObject().QueryComponent<ParticleSystemRenderer>()->GetWorldBounds();
    EXPECT_NEAR(5.0f, bounds.GetCenter().x, 1e-4f);
    EXPECT_EQ(0.0f, system.GetState().localToWorld.GetPosition().x);
}

TEST_F(ParticleSystemTest, APrewarmBeyondTheFloatPrecisionReportsItAndStops)
{
    ParticleSystem& system = MakeSystem();
    system.GetReadOnlyState().prewarm = true;
    system.GetReadOnlyState().lengthInSec = 100000.0f;
    ScopedLogCapture log;
    system.Simulate(1e9f, true);
    EXPECT_EQ(1, log.Count(kParticlePrewarmPrecisionError));
    EXPECT_EQ(std::string("Precision issue while prewarming particle system - 'Duration' or 'Start Lifetime' is likely a too large value."),
              kParticlePrewarmPrecisionError);
    EXPECT_TRUE(system.IsStopped());
    EXPECT_FALSE(system.IsPlaying());
    EXPECT_EQ(0u, system.GetParticleCount());
}

TEST_F(ParticleSystemTest, ScriptEmissionIntoAPlayingSystemKeepsItEmittingAndOneNotPlayingAgesOut)
{
    ParticleSystem& playing = MakeSystem();
    playing.Play();
    playing.Emit(3);
    EXPECT_FALSE(playing.GetState().stopEmitting);
    ParticleSystem& idle = MakeSystem();
    idle.Stop();
    idle.Pause();
    idle.Emit(3);
    EXPECT_TRUE(idle.IsPlaying());
    EXPECT_TRUE(idle.GetState().stopEmitting);
    EXPECT_NE(-1, idle.GetManagerIndex());
}

TEST_F(ParticleSystemTest, TheStoredFormReadsBackEqualAndMendsBadValues)
{
    ParticleSystem& system = MakeSystem(true);
    system.GetReadOnlyState().lengthInSec = 3.5f;
    system.GetReadOnlyState().looping = false;
    system.GetReadOnlyState().scalingMode = 0;
    system.GetInitialModule().maxNumParticles = 77;
    system.GetEmissionModule().GetEmissionData().rate.SetScalar(12.0f);
    system.GetEmissionModule().GetEmissionData().burstCount = 2;
    system.GetColorModule().SetEnabled(true);
    system.GetRotationModule().SetEnabled(true);
    system.GetClampVelocityModule().dampen = 0.5f;
    // As an in-memory copy: the game object reference stays with each component.
    const TransferInstructionFlags kInMemory = (TransferInstructionFlags)0x4000;
    const sertest::Bytes bytes = sertest::WriteToBytes(system, kInMemory);
    ParticleSystem& copy = MakeSystem();
    sertest::ReadFromBytes(bytes, copy, kInMemory);
    EXPECT_EQ(3.5f, copy.GetReadOnlyState().lengthInSec);
    EXPECT_FALSE(copy.GetReadOnlyState().looping);
    EXPECT_EQ(0, copy.GetReadOnlyState().scalingMode);
    EXPECT_TRUE(copy.GetState().transformChangeRequested);
    EXPECT_EQ(77, copy.GetInitialModule().maxNumParticles);
    EXPECT_EQ(12.0f, copy.GetEmissionModule().GetEmissionData().rate.GetScalar());
    EXPECT_EQ(2, copy.GetEmissionModule().GetEmissionData().burstCount);
    EXPECT_TRUE(copy.GetColorModule().GetEnabled());
    EXPECT_TRUE(copy.GetRotationModule().GetEnabled());
    EXPECT_EQ(0.5f, copy.GetClampVelocityModule().dampen);
    EXPECT_EQ(bytes, sertest::WriteToBytes(copy, kInMemory));

    ParticleSystemRenderer& renderer = *system.GetGameObject().QueryComponent<ParticleSystemRenderer>();
    renderer.GetData().sortMode = 7;
    renderer.GetData().minParticleSize = -1.0f;
    renderer.GetData().maxParticleSize = -2.0f;
    renderer.GetData().normalDirection = 1.7f;
    renderer.CheckConsistency();
    EXPECT_EQ(0, renderer.GetSortMode());
    EXPECT_EQ(0.0f, renderer.GetData().minParticleSize);
    EXPECT_EQ(0.0f, renderer.GetData().maxParticleSize);
    EXPECT_EQ(1.0f, renderer.GetData().normalDirection);
}

// ---- collision events ----

struct CollisionMessage
{
    int receiver;   // game object instance ids
    int argument;
};
std::vector<CollisionMessage> gCollisionMessages;

void RecordCollisionMessage(void* receiver, int, MessageData& data)
{
    Derud::Component& component = *static_cast<Derud::Component*>(receiver);
    gCollisionMessages.push_back({component.GetGameObjectInstanceID(), data.GetPointer<Derud::GameObject>()->GetInstanceID()});
}

class ParticleCollisionEventTest : public ParticleSystemTest
{
protected:
    void SetUp() override
    {
        ParticleSystemTest::SetUp();
        // Every game object here has a transform: it stands in for the scripts that listen.
        Derud::GameObject::RegisterMessageHandler(CLASS_Transform, kParticleCollisionEvent, &RecordCollisionMessage, CLASS_GameObject);
        Derud::GameObject::InitializeMessageHandlers();
        gCollisionMessages.clear();
    }

    static Transform& MakeCollider(const char* name) { return *CreateGameObject(name, "Transform", nullptr).QueryComponent<Transform>(); }

    static void Hit(ParticleSystem& system, const Transform& receiver, float x)
    {
        system.GetParticles().collisionEvents.AddEvent(
            ParticleCollisionEvent(Vector3f(x, 0, 0), Vector3f(0, 1, 0), Vector3f(0, -1, 0), 77, receiver.GetInstanceID()));
    }
};

TEST_F(ParticleCollisionEventTest, EachHitGameObjectGetsOneMessagePairPerUpdate)
{
    ParticleSystem& system = MakeSystem();
    system.GetParticles().SetUsesCollisionEvents(true);
    Transform& a = MakeCollider("A");
    Transform& b = MakeCollider("B");
    for (int i = 0; i < 5; ++i)
        Hit(system, a, (float)i);
    for (int i = 0; i < 3; ++i)
        Hit(system, b, 10.0f + (float)i);
    system.GetParticles().collisionEvents.SortCollisionEventThreadArray();
    system.SwapAndSendCollisionEvents();
    const int own = system.GetGameObjectInstanceID();
    const int ga = a.GetGameObjectInstanceID(), gb = b.GetGameObjectInstanceID();
    ASSERT_EQ(4u, gCollisionMessages.size());
    int toOwn = 0, toA = 0, toB = 0;
    for (const CollisionMessage& m : gCollisionMessages)
    {
        toOwn += m.receiver == own;
        toA += m.receiver == ga && m.argument == own;
        toB += m.receiver == gb && m.argument == own;
    }
    EXPECT_EQ(2, toOwn);
    EXPECT_EQ(1, toA);
    EXPECT_EQ(1, toB);
    EXPECT_EQ(8, system.GetSafeCollisionEventSize());

    MonoParticleCollisionEvent records[10];
    ASSERT_EQ(3, system.GetCollisionEventsExternal(gb, records, 10));
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_LE(10.0f, records[i].intersection.x);
        EXPECT_EQ(77, records[i].colliderInstanceID);
    }
    EXPECT_EQ(2, system.GetCollisionEventsExternal(ga, records, 2));
    EXPECT_EQ(0, system.GetCollisionEventsExternal(ga, records, 0));

    // Two updates without hits leave nothing to read.
    system.SwapAndSendCollisionEvents();
    system.SwapAndSendCollisionEvents();
    EXPECT_EQ(0, system.GetSafeCollisionEventSize());
}

TEST_F(ParticleCollisionEventTest, AReceiverDestroyedBeforeDeliveryIsSkippedAndTheRestDelivered)
{
    ParticleSystem& system = MakeSystem();
    system.GetParticles().SetUsesCollisionEvents(true);
    Transform& gone = MakeCollider("Gone");
    Transform& kept = MakeCollider("Kept");
    Hit(system, gone, 0);
    Hit(system, kept, 1);
    system.GetParticles().collisionEvents.SortCollisionEventThreadArray();
    const int keptObject = kept.GetGameObjectInstanceID();
    DestroyObjectHighLevel(&gone.GetGameObject());
    system.SwapAndSendCollisionEvents();
    ASSERT_EQ(2u, gCollisionMessages.size());
    EXPECT_EQ(keptObject, gCollisionMessages[1].receiver);
    // Switching the events off clears both arrays.
    system.GetParticles().SetUsesCollisionEvents(false);
    EXPECT_EQ(0, system.GetSafeCollisionEventSize());
}

// 50 systems of different settings through 30 frames on the job queue: the stores come out
// the same whatever the number of workers (each job touches only its own system).
uint64_t HashStores(const std::vector<ParticleSystem*>& systems)
{
    uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](const void* data, size_t bytes) {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < bytes; ++i)
            hash = (hash ^ p[i]) * 1099511628211ull;
    };
    for (const ParticleSystem* system : systems)
    {
        const ParticleSystemParticles& p = system->GetParticles();
        const size_t n = p.array_size();
        mix(&n, sizeof(n));
        mix(p.position.data(), n * sizeof(Vector3f));
        mix(p.velocity.data(), n * sizeof(Vector3f));
        mix(p.color.data(), n * sizeof(ColorRGBA32));
        mix(p.rotation.data(), n * sizeof(float));
        mix(p.ageInPercent.data(), n * sizeof(float));
        mix(p.randomSeed.data(), n * sizeof(uint32_t));
    }
    return hash;
}

TEST_F(ParticleSystemTest, FiftySystemsGiveTheSameStoresOnNoneOneOrFourWorkers)
{
    uint64_t hashes[3] = {};
    const int workers[3] = {0, 1, 4};
    for (int run = 0; run < 3; ++run)
    {
        cullingtest::JobQueueScope queue(workers[run]);
        std::vector<ParticleSystem*> systems;
        for (int i = 0; i < 50; ++i)
        {
            ParticleSystem& system = MakeSystem();
            system.GetReadOnlyState().randomSeed = 1000u + (uint32_t)i;
            system.GetEmissionModule().GetEmissionData().rate.SetScalar(10.0f + (float)(i % 7) * 15.0f);
            system.GetInitialModule().gravityModifier = (float)(i % 3) * 0.5f;
            system.GetRotationModule().SetEnabled(i % 2 == 0);
            system.GetColorBySpeedModule().SetEnabled(i % 5 == 0);
            system.GetReadOnlyState().moveWithTransform = i % 4 != 0;
            system.GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f((float)i, 0, 0));
            system.AwakeFromLoad(kDefaultAwakeFromLoad);
            system.Play();
            systems.push_back(&system);
        }
        for (int frame = 0; frame < 30; ++frame)
        {
            Frame(0.05);
            for (int i = 0; i < 50; i += 7)
                systems[(size_t)i]->GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f((float)i, 0.1f * (float)frame, 0));
            ParticleSystem::BeginUpdateAll();
            ParticleSystem::EndUpdateAll();
        }
        hashes[run] = HashStores(systems);
        for (ParticleSystem* system : systems)
            DestroyObjectHighLevel(&system->GetGameObject());
    }
    EXPECT_EQ(hashes[0], hashes[1]);
    EXPECT_EQ(hashes[0], hashes[2]);
}

// ---- script particles ----

namespace
{
ParticleSystemParticle Record(float lifetime, float startLifetime)
{
    ParticleSystemParticle r;
    std::memset(&r, 0, sizeof(r));
    r.size = 1.0f;
    r.color = ColorRGBA32(255, 255, 255, 255);
    r.lifetime = lifetime;
    r.startLifetime = startLifetime;
    return r;
}
}

TEST_F(ParticleSystemTest, ScriptRecordsAreCappedAtTheirStartLifetimeAndSwitchOnTheirChannels)
{
    ParticleSystem& system = MakeSystem();
    system.EmitParticleExternal(Record(0.0f, 2.0f));
    system.EmitParticleExternal(Record(-1.0f, 2.0f));
    EXPECT_EQ(0u, system.GetParticleCount());
    EXPECT_TRUE(system.GetState().invalidateProcedural);
    ParticleSystemParticle spinning = Record(5.0f, 2.0f);
    spinning.angularVelocity = Vector3f(0, 0, 3);
    spinning.size = 4.0f;
    system.EmitParticleExternal(spinning);
    ASSERT_EQ(1u, system.GetParticleCount());
    EXPECT_EQ(0.0f, system.GetParticles().ageInPercent[0]);
    EXPECT_EQ(4.0f, system.GetState().maxSize);
    EXPECT_TRUE(system.GetParticles().usesRotationalSpeed);
    EXPECT_FALSE(system.GetParticles().uses3DRotation);
    EXPECT_TRUE(system.IsPlaying());  // kept updating until its particles are gone
    ParticleSystemParticle tilted = Record(1.0f, 2.0f);
    tilted.rotation = Vector3f(0.5f, 0, 0);
    system.EmitParticleExternal(tilted);
    EXPECT_TRUE(system.GetParticles().uses3DRotation);
    EXPECT_NEAR(50.0f, system.GetParticles().ageInPercent[1], 1e-4f);
}

TEST_F(ParticleSystemTest, EmittedParametersTakeWhatTheyDoNotGiveFromTheInitialModule)
{
    ParticleSystem& system = MakeSystem();
    system.GetInitialModule().startLifetime.SetScalar(3.0f);
    system.GetInitialModule().startSpeed.SetScalar(2.0f);
    system.GetInitialModule().startSize.SetScalar(0.5f);
    ParticleSystemEmitParams params;
    std::memset(&params, 0, sizeof(params));
    params.particle = Record(9.0f, 9.0f);
    params.particle.position = Vector3f(1, 2, 3);
    params.positionSet = true;
    for (int count : {0, -3})
    {
        system.EmitParticlesExternal(params, count);
        EXPECT_EQ(0u, system.GetParticleCount()) << count;
    }
    system.EmitParticlesExternal(params, 4);
    ASSERT_EQ(4u, system.GetParticleCount());
    const ParticleSystemParticles& p = system.GetParticles();
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(Vector3f(1, 2, 3), p.position[i]);
        EXPECT_EQ(Vector3f(0, 0, 2), p.velocity[i]);  // +z times the start speed
        EXPECT_EQ(0.5f, p.size[i]);
        EXPECT_NEAR(1.0f / 3.0f, p.invStartLifetime[i], 1e-6f);
        EXPECT_EQ(0.0f, p.ageInPercent[i]);
    }
    EXPECT_NE(p.randomSeed[0], p.randomSeed[1]);
    // A given lifetime starts whole.
    params.startLifetimeSet = true;
    params.velocitySet = true;
    params.particle.velocity = Vector3f(1, 0, 0);
    params.particle.lifetime = 1.0f;
    system.EmitParticlesExternal(params, 1);
    EXPECT_EQ(0.0f, p.ageInPercent[4]);
    EXPECT_NEAR(1.0f / 9.0f, p.invStartLifetime[4], 1e-6f);
    EXPECT_EQ(Vector3f(1, 0, 0), p.velocity[4]);
}

TEST_F(ParticleSystemTest, SetParticlesDropsTheDeadAndGetParticlesFillsAtMostItsCount)
{
    ParticleSystem& system = MakeSystem();
    std::vector<ParticleSystemParticle> records;
    for (int i = 0; i < 10; ++i)
    {
        ParticleSystemParticle r = Record(1.0f + (float)i, 10.0f);
        r.position = Vector3f((float)i, 0, 0);
        r.size = (float)i;
        records.push_back(r);
    }
    records[3].lifetime = -1.0f;    // past its life
    records[6].lifetime = 20.0f;    // more than its start: capped
    system.SetParticlesExternal(records.data(), records.size());
    ASSERT_EQ(9u, system.GetParticleCount());
    EXPECT_EQ(9.0f, system.GetState().maxSize);
    ParticleSystemParticle out[8];
    EXPECT_EQ(5u, system.GetParticlesExternal(out, 5));
    EXPECT_EQ(0.0f, out[0].position.x);
    EXPECT_NEAR(1.0f, out[0].lifetime, 1e-5f);
    EXPECT_TRUE(system.GetParticles().usesAxisOfRotation);
    EXPECT_EQ(2, system.GetParticles().numEmitAccumulators);
    std::vector<ParticleSystemParticle> all(9);
    EXPECT_EQ(9u, system.GetParticlesExternal(all.data(), 9));
    bool sawCapped = false;
    for (const ParticleSystemParticle& r : all)
        if (r.position.x == 6.0f)
        {
            sawCapped = true;
            EXPECT_NEAR(10.0f, r.lifetime, 1e-4f);
        }
    EXPECT_TRUE(sawCapped);
}

TEST_F(ParticleSystemTest, PlayOnAwakeIsSetDownTheHierarchyOfParticleSystems)
{
    ParticleSystem& root = MakeSystem();
    ParticleSystem& child = MakeSystem();
    Derud::GameObject& plain = CreateGameObject("Plain", "Transform", nullptr);
    ParticleSystem& grandchild = MakeSystem();
    child.GetGameObject().QueryComponent<Transform>()->SetParent(root.GetGameObject().QueryComponent<Transform>());
    plain.QueryComponent<Transform>()->SetParent(root.GetGameObject().QueryComponent<Transform>());
    grandchild.GetGameObject().QueryComponent<Transform>()->SetParent(child.GetGameObject().QueryComponent<Transform>());
    root.SetPlayOnAwakeDirectChildren(false);
    EXPECT_FALSE(root.GetReadOnlyState().playOnAwake);
    EXPECT_FALSE(child.GetReadOnlyState().playOnAwake);
    EXPECT_FALSE(grandchild.GetReadOnlyState().playOnAwake);
}

// ---- procedural mode ----

TEST_F(ParticleSystemTest, WhatRulesTheProceduralModeOut)
{
    const struct
    {
        const char* what;
        void (*change)(ParticleSystem&);
    } cases[] = {
        {"world space", [](ParticleSystem& s) { s.GetReadOnlyState().moveWithTransform = false; }},
        {"emission by distance", [](ParticleSystem& s) { s.GetEmissionModule().GetEmissionData().type = kEmissionTypeDistance; }},
        {"collision", [](ParticleSystem& s) { s.GetCollisionModule().SetEnabled(true); }},
        {"sub-emitters", [](ParticleSystem& s) { s.GetSubModule().SetEnabled(true); }},
        {"external forces", [](ParticleSystem& s) { s.GetExternalForcesModule().SetEnabled(true); }},
        {"clamp velocity", [](ParticleSystem& s) { s.GetClampVelocityModule().SetEnabled(true); }},
        {"a per-step random force", [](ParticleSystem& s) {
             s.GetForceModule().SetEnabled(true);
             s.GetForceModule().randomizePerFrame = true;
         }},
    };
    EXPECT_TRUE(MakeSystem().DetermineSupportsProcedural());
    for (const auto& c : cases)
    {
        ParticleSystem& system = MakeSystem();
        c.change(system);
        EXPECT_FALSE(system.DetermineSupportsProcedural()) << c.what;
    }
    // Stretched drawing rules it out whatever the modules.
    ParticleSystem& stretched = MakeSystem(true);
    stretched.GetGameObject().QueryComponent<ParticleSystemRenderer>()->GetData().renderMode = kParticleRenderModeStretch;
    EXPECT_TRUE(stretched.DetermineSupportsProcedural());
    EXPECT_FALSE(stretched.CheckSupportsProcedural());
}

TEST_F(ParticleSystemTest, AProceduralSystemRegeneratesWhatStepsWouldHaveMade)
{
    ParticleSystem* twins[2];
    for (ParticleSystem*& twin : twins)
    {
        ParticleSystem& system = MakeSystem();
        system.GetEmissionModule().GetEmissionData().rate.SetScalar(20.0f);
        system.GetInitialModule().startLifetime.SetScalar(1.0f);
        system.GetInitialModule().startSpeed.SetScalar(2.0f);
        system.GetInitialModule().gravityModifier = 1.0f;
        system.AwakeFromLoad(kDefaultAwakeFromLoad);  // both generators from the seed 1234
        system.Play();
        twin = &system;
    }
    ScopedLogCapture gravityWarning;
    for (int frame = 0; frame < 50; ++frame)
    {
        twins[0]->Update(0.03f, false, false);
        twins[1]->Update(0.03f, false, true);
    }
    ParticleSystem& stepped = *twins[0];
    ParticleSystem& procedural = *twins[1];
    ASSERT_GT(stepped.GetParticleCount(), 10u);
    EXPECT_EQ(stepped.GetParticleCount(), procedural.GetParticleCount());
    // The same particles (the same draws), each where the closed form puts it: the steps differ
    // from it by less than a step's worth of gravity.
    const ParticleSystemParticles& a = stepped.GetParticles();
    const ParticleSystemParticles& b = procedural.GetParticles();
    std::vector<std::pair<uint32_t, size_t>> bySeed;
    for (size_t i = 0; i < b.array_size(); ++i)
        bySeed.emplace_back(b.randomSeed[i], i);
    for (size_t i = 0; i < a.array_size(); ++i)
    {
        size_t match = SIZE_MAX;
        for (const auto& [seed, index] : bySeed)
            if (seed == a.randomSeed[i])
                match = index;
        ASSERT_NE(SIZE_MAX, match) << i;
        EXPECT_NEAR(a.ageInPercent[i], b.ageInPercent[match], 0.5f) << i;
        EXPECT_NEAR(a.position[i].z, b.position[match].z, 0.02f) << i;
        EXPECT_NEAR(a.position[i].y, b.position[match].y, 0.02f) << i;
        // Within the procedural bounds.
        EXPECT_TRUE(procedural.GetState().bounds.IsInside(b.position[match])) << i;
    }
    // A replay per emitting step that still has living particles, no more.
    EXPECT_LE(procedural.GetState().emitReplays.size(), 40u);
}

TEST_F(ParticleSystemTest, ProceduralReplaysKeepTheCapAndGoWhenTheirParticlesHaveDied)
{
    ParticleSystem& system = MakeSystem();
    system.GetEmissionModule().GetEmissionData().rate.SetScalar(100.0f);
    system.GetInitialModule().startLifetime.SetScalar(0.2f);
    system.GetInitialModule().maxNumParticles = 5;
    system.Play();
    for (int frame = 0; frame < 10; ++frame)
        system.Update(0.03f, false, true);
    uint32_t total = 0;
    for (const ParticleSystemEmitReplay& replay : system.GetState().emitReplays)
        total += replay.particleCount;
    EXPECT_EQ(5u, total);
    EXPECT_EQ(5u, system.GetParticleCount());
    system.GetState().stopEmitting = true;
    for (int frame = 0; frame < 10; ++frame)
        system.Update(0.03f, false, true);
    EXPECT_TRUE(system.GetState().emitReplays.empty());
    EXPECT_EQ(0u, system.GetParticleCount());
}

// ---- world collision rays ----

TEST_F(ParticleSystemTest, RaysAreSharedOutByCollisionQuality)
{
    QualitySettings* quality = CreateObjectFromCode<QualitySettings>();
    quality->CheckConsistency();
    quality->SetParticleRaycastBudget(20);
    SetManagerPtrInContext(ManagerContext::kQualitySettings, quality);
    auto worldCollider = [this](int particles, int collisionQuality) -> ParticleSystem& {
        ParticleSystem& system = MakeSystem();
        system.GetCollisionModule().SetEnabled(true);
        system.GetCollisionModule().type = kCollisionWorld;
        system.GetCollisionModule().quality = collisionQuality;
        system.GetInitialModule().startLifetime.SetScalar(100.0f);
        system.Play();
        system.Emit(particles);
        return system;
    };
    ParticleSystem& high = worldCollider(10, 0);
    ParticleSystem& few = worldCollider(3, 1);
    ParticleSystem& many = worldCollider(100, 1);
    ParticleSystem& planes = worldCollider(50, 0);
    planes.GetCollisionModule().type = kCollisionPlanes;
    ParticleSystem& low = worldCollider(8, 2);
    std::vector<uint32_t> lowBudgets;
    for (int frame = 0; frame < 10; ++frame)
    {
        ParticleSystem::AssignRayBudgets();
        EXPECT_EQ(10u, high.GetRayBudget());
        EXPECT_EQ(0u, planes.GetRayBudget());
        lowBudgets.push_back(low.GetRayBudget());
        // The share of 20 first, then what is left in list order (frames where the quality-2
        // system takes its share give less to the rest).
        if (low.GetRayBudget() == 0)
        {
            EXPECT_EQ(3u, few.GetRayBudget());
            EXPECT_EQ(17u, many.GetRayBudget());
        }
    }
    // Quality 2 casts every fifth frame only.
    const std::vector<uint32_t> expected = {0, 0, 0, 0, 6, 0, 0, 0, 0, 6};
    EXPECT_EQ(expected, lowBudgets);
    SetManagerPtrInContext(ManagerContext::kQualitySettings, nullptr);
    DestroyObjectHighLevel(quality);
}

// ---- sub-emitters ----

namespace
{
// A sub-system that emits only a burst of `burst` at time 0 and lives `lifetime` seconds.
ParticleSystem& MakeBurstSub(ParticleSystem& sub, uint16_t burst, float lifetime)
{
    ParticleSystemEmissionData& emission = sub.GetEmissionModule().GetEmissionData();
    emission.rate.SetScalar(0.0f);
    emission.burstCount = 1;
    emission.burstTime[0] = 0.0f;
    emission.burstParticleCount[0] = emission.burstParticleMaxCount[0] = burst;
    sub.GetInitialModule().startLifetime.SetScalar(lifetime);
    return sub;
}
}

TEST_F(ParticleSystemTest, EachDyingParticleFiresItsDeathSubEmittersAtItsPlace)
{
    ParticleSystem& sub = MakeBurstSub(MakeSystem(), 5, 10.0f);
    sub.GetReadOnlyState().moveWithTransform = false;
    ParticleSystem& parent = MakeSystem();
    parent.GetSubModule().SetEnabled(true);
    parent.GetSubModule().Slot(kParticleSystemSubTypeDeath, 1) = &sub;
    parent.GetEmissionModule().GetEmissionData().rate.SetScalar(0.0f);
    parent.GetInitialModule().startLifetime.SetScalar(0.05f);
    parent.GetInitialModule().startSpeed.SetScalar(0.0f);
    parent.GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f(3, 0, 0));
    parent.Play();
    parent.Emit(4);
    ASSERT_EQ(4u, parent.GetParticleCount());
    // Unthreaded: each death goes into the sub-system's staging store at once.
    parent.Update(0.1f);
    EXPECT_EQ(0u, parent.GetParticleCount());
    ASSERT_EQ(20u, sub.GetStagingParticles().array_size());
    for (size_t i = 0; i < 20; ++i)
        EXPECT_NEAR(3.0f, sub.GetStagingParticles().position[i].x, 1e-4f) << i;
    EXPECT_TRUE(sub.GetState().isSubEmitter);
    EXPECT_TRUE(sub.IsPlaying());
    EXPECT_TRUE(sub.GetState().stopEmitting);
    // A system without death sub-emitters kills without emitting anywhere.
    ParticleSystem& lone = MakeSystem();
    lone.GetInitialModule().startLifetime.SetScalar(0.05f);
    lone.Play();
    lone.Emit(3);
    lone.Update(0.1f);
    EXPECT_EQ(0u, lone.GetParticleCount());
}

TEST_F(ParticleSystemTest, TheSubEmissionBoundReplaysTheFramesEmission)
{
    m_Time->SetFixedDeltaTime(0.125f);
    ParticleSystem& sub = MakeSystem();
    ParticleSystem& parent = MakeSystem();
    parent.GetEmissionModule().GetEmissionData().rate.SetScalar(16.0f);  // two per step of 0.125
    parent.Play();
    parent.Emit(10);
    EXPECT_EQ(83u, parent.CalculateMaximumSubEmitterEmitCount(0.5f, true));
    // Twice the speed makes the scaled step longer than the frame: the live count plus 5.
    parent.GetReadOnlyState().speed = 2.0f;
    EXPECT_EQ(15u, parent.CalculateMaximumSubEmitterEmitCount(0.125f, true));
    parent.GetReadOnlyState().speed = 1.0f;
    EXPECT_EQ(0u, parent.CalculateMaximumSubEmitterEmitCount(0.00001f, false));

    // Three entries hold 3 × 83 commands; the generator is left as it was.
    SubModule& module = parent.GetSubModule();
    module.SetEnabled(true);
    module.Slot(kParticleSystemSubTypeBirth, 0) = &sub;
    module.Slot(kParticleSystemSubTypeCollision, 1) = &sub;
    module.Slot(kParticleSystemSubTypeDeath, 0) = &sub;
    EXPECT_EQ(3, parent.SetupSubEmitters());
    EXPECT_EQ(std::numeric_limits<float>::max(), parent.GetState().subEmitters[kParticleSystemSubTypeBirth][0].duration);
    parent.GetState().ClearSubEmitterCommandBuffer();
    Rand before = parent.GetEmissionModule().GetRandom();
    parent.GetState().threaded = true;
    parent.PrepareSubEmitters(0.5f, true);
    EXPECT_EQ(249u, parent.GetState().subEmitterCommandCapacity);
    EXPECT_EQ(before.Get(), Rand(parent.GetEmissionModule().GetRandom()).Get());
    parent.GetState().ClearSubEmitterCommandBuffer();
}

TEST_F(ParticleSystemTest, AFullCommandBufferDropsAndAnEmptiedSlotIsSkippedAtPlayback)
{
    ParticleSystem& sub = MakeBurstSub(MakeSystem(), 2, 10.0f);
    ParticleSystem& parent = MakeSystem();
    parent.GetSubModule().SetEnabled(true);
    parent.GetSubModule().Slot(kParticleSystemSubTypeDeath, 0) = &sub;
    parent.GetEmissionModule().GetEmissionData().rate.SetScalar(0.0f);
    parent.GetInitialModule().startLifetime.SetScalar(0.05f);
    parent.Play();
    parent.Emit(6);
    // As in a job: commands are recorded, at most three.
    ParticleSystemState& state = parent.GetState();
    state.threaded = true;
    parent.SetupSubEmitters();
    state.subEmitterCommandCapacity = 3;
    ParticleSystemParticles& particles = parent.GetParticles();
    for (int i = 0; i < 6; ++i)
    {
        ParticleSystemEmissionState fresh;
        parent.RecordEmit(fresh, state.subEmitters[kParticleSystemSubTypeDeath][0], particles, kParticleSystemSubTypeDeath, 0,
                          (size_t)i, 0.0001f, 0.0001f, 1.0f);
    }
    ASSERT_EQ(3u, state.subEmitterCommands.size());
    EXPECT_EQ(2, state.subEmitterCommands[0].particleCount);
    EXPECT_EQ(0u, sub.GetParticleCount());
    state.subEmitterCommands[2].subEmitterIndex = 1;  // a slot that holds nothing
    parent.PlaybackSubEmitterCommandBuffer();
    EXPECT_EQ(4u, sub.GetParticleCount());
    EXPECT_TRUE(state.subEmitterCommands.empty());
}

TEST_F(ParticleSystemTest, ACommandsAgeIsCaughtUpInWholeFixedSteps)
{
    m_Time->SetFixedDeltaTime(0.02f);
    ParticleSystem& sub = MakeBurstSub(MakeSystem(), 1, 1.0f);
    sub.GetInitialModule().startSpeed.SetScalar(0.0f);
    sub.GetReadOnlyState().moveWithTransform = false;
    SubEmitterEmitCommand command;
    command.particleCount = 1;
    command.velocity = Vector3f(0, 0, 1);
    command.age = 0.05f;
    sub.EmitFromCommand(command, false);
    ASSERT_EQ(1u, sub.GetParticleCount());
    // Two steps of 0.02 (4 percent of a 1 s life); the last 0.01 is dropped.
    EXPECT_NEAR(4.0f, sub.GetParticles().ageInPercent[0], 1e-3f);
}

TEST_F(ParticleSystemTest, SubEmitterChainsThatLeadBackEndThere)
{
    ParticleSystem& a = MakeSystem();
    ParticleSystem& b = MakeSystem();
    ParticleSystem& c = MakeSystem();
    a.GetInitialModule().startLifetime.SetScalar(1.0f);
    b.GetInitialModule().startLifetime.SetScalar(2.0f);
    c.GetInitialModule().startLifetime.SetScalar(4.0f);
    EXPECT_EQ(0.0f, a.CalculateSubEmitterMaximumLifeTime(1.0f));
    // a -> b -> c -> a, and b names itself too.
    a.GetSubModule().Slot(kParticleSystemSubTypeBirth, 0) = &b;
    b.GetSubModule().Slot(kParticleSystemSubTypeDeath, 0) = &c;
    b.GetSubModule().Slot(kParticleSystemSubTypeDeath, 1) = &b;
    c.GetSubModule().Slot(kParticleSystemSubTypeCollision, 0) = &a;
    EXPECT_FLOAT_EQ(7.0f, a.CalculateSubEmitterMaximumLifeTime(1.0f));
    EXPECT_FLOAT_EQ(5.0f, b.CalculateSubEmitterMaximumLifeTime(0.0f));
    // The prewarm of a system in such a chain ends.
    a.GetSubModule().SetEnabled(true);
    a.GetReadOnlyState().prewarm = true;
    float simulateTime = 0.0f;
    EXPECT_TRUE(a.ComputePrewarmStartParameters(simulateTime, 10.0f));
    EXPECT_NEAR(7.0f, simulateTime, 0.03f);
}

TEST_F(ParticleSystemTest, FiftyParentsSharingSubEmittersGiveTheSameStoresOnNoneOneOrFourWorkers)
{
    uint64_t hashes[3] = {};
    const int workers[3] = {0, 1, 4};
    for (int run = 0; run < 3; ++run)
    {
        cullingtest::JobQueueScope queue(workers[run]);
        std::vector<ParticleSystem*> systems;
        ParticleSystem* subs[5];
        for (int i = 0; i < 5; ++i)
        {
            ParticleSystem& sub = MakeBurstSub(MakeSystem(), (uint16_t)(1 + i), 0.3f);
            sub.GetReadOnlyState().randomSeed = 50u + (uint32_t)i;
            // A rate as well, so the shared generators are drawn from by every parent.
            sub.GetEmissionModule().GetEmissionData().rate.SetScalar(300.0f);
            sub.GetEmissionModule().GetEmissionData().rate.SetMode(kMMCTwoConstants);
            sub.GetReadOnlyState().moveWithTransform = i % 2 == 0;
            sub.AwakeFromLoad(kDefaultAwakeFromLoad);
            subs[i] = &sub;
            systems.push_back(&sub);
        }
        for (int i = 0; i < 50; ++i)
        {
            ParticleSystem& system = MakeSystem();
            system.GetReadOnlyState().randomSeed = 2000u + (uint32_t)i;
            system.GetEmissionModule().GetEmissionData().rate.SetScalar(20.0f + (float)(i % 3) * 10.0f);
            system.GetInitialModule().startLifetime.SetScalar(0.2f + 0.05f * (float)(i % 4));
            system.GetReadOnlyState().moveWithTransform = i % 4 != 0;
            system.GetSubModule().SetEnabled(true);
            system.GetSubModule().Slot(kParticleSystemSubTypeDeath, 0) = subs[i % 5];
            if (i % 3 == 0)
                system.GetSubModule().Slot(kParticleSystemSubTypeDeath, 1) = subs[(i + 2) % 5];
            system.GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f((float)i, 0, 0));
            system.AwakeFromLoad(kDefaultAwakeFromLoad);
            system.Play();
            systems.push_back(&system);
        }
        for (int frame = 0; frame < 30; ++frame)
        {
            Frame(0.05);
            ParticleSystem::BeginUpdateAll();
            ParticleSystem::EndUpdateAll();
        }
        size_t subParticles = 0;
        for (ParticleSystem* sub : subs)
            subParticles += sub->GetParticleCount();
        EXPECT_GT(subParticles, 0u) << workers[run];
        hashes[run] = HashStores(systems);
        for (ParticleSystem* system : systems)
            DestroyObjectHighLevel(&system->GetGameObject());
    }
    EXPECT_EQ(hashes[0], hashes[1]);
    EXPECT_EQ(hashes[0], hashes[2]);
}

// ---- geometry ----

class ParticleGeometryTest : public ParticleSystemTest
{
protected:
    MemoryDynamicVBO& VBO() { return static_cast<MemoryDynamicVBO&>(m_Device.GetDynamicVBO()); }

    ParticleSystemRenderer& MakeRendered(int particles)
    {
        ParticleSystem& system = MakeSystem(true);
        system.GetInitialModule().maxNumParticles = particles;
        system.Play();
        system.Emit(particles);
        return *system.GetGameObject().QueryComponent<ParticleSystemRenderer>();
    }
};

TEST_F(ParticleGeometryTest, TwentyThousandBillboardsWithoutNativeQuadsShareOneIndexPatternAndDrawInTwoChunks)
{
    GetGraphicsCaps().hasNativeQuad = false;
    ParticleSystemRenderer& renderer = MakeRendered(20000);
    Camera& camera = MakeCamera("Main", Vector3f(0, 0, -10));
    BaseRenderer* list[1] = {&renderer};
    ParticleSystemGeometryJob::ScheduleJobs(list, 1, camera);
    const ParticleSystemRenderer::Geometry& geometry = renderer.GetGeometry();
    EXPECT_EQ(20000u, geometry.particleCount);
    EXPECT_EQ(0u, geometry.vertexOffset);
    EXPECT_EQ(98304u, VBO().GetReleasedIndices());
    EXPECT_EQ(2u, ParticleSystemRenderer::BillboardDrawCount(20000));
    EXPECT_EQ(3u, ParticleSystemRenderer::BillboardDrawCount(40000));
    EXPECT_EQ(20000u - ParticleSystemRenderer::kMaxBillboardsPerDraw, 3616u);
}

TEST_F(ParticleGeometryTest, TheSameCameraMatrixInOneFrameSchedulesNothingMore)
{
    ParticleSystemRenderer& renderer = MakeRendered(10);
    Camera& camera = MakeCamera("Main", Vector3f(0, 0, -10));
    BaseRenderer* list[1] = {&renderer};
    ParticleSystemGeometryJob::ScheduleJobs(list, 1, camera);
    const DynamicVBOChunkHandle first = renderer.GetGeometry().chunk;
    ParticleSystemGeometryJob::ScheduleJobs(list, 1, camera);
    EXPECT_EQ(0, std::memcmp(&first, &renderer.GetGeometry().chunk, sizeof(first)));
}

TEST_F(ParticleGeometryTest, ThreeRenderersGetConsecutiveBillboardRanges)
{
    ParticleSystemRenderer& a = MakeRendered(10);
    ParticleSystemRenderer& b = MakeRendered(5);
    ParticleSystemRenderer& c = MakeRendered(7);
    Camera& camera = MakeCamera("Main", Vector3f(0, 0, -10));
    BaseRenderer* list[3] = {&a, &b, &c};
    ParticleSystemGeometryJob::ScheduleJobs(list, 3, camera);
    EXPECT_EQ(0u, a.GetGeometry().vertexOffset);
    EXPECT_EQ(2080u, b.GetGeometry().vertexOffset);
    EXPECT_EQ(3120u, c.GetGeometry().vertexOffset);
}

TEST_F(ParticleGeometryTest, ABillboardFacesTheCameraWithItsHalfSizeAndCellCorners)
{
    ParticleSystemParticles particles;
    particles.array_resize(1);
    particles.position[0] = Vector3f(1, 2, 3);
    particles.rotation[0] = 0.0f;
    ParticleSystemParticlesTempData particleTemp(1, false);
    particleTemp.size[0] = 2.0f;
    particleTemp.color[0] = ColorRGBA32(10, 20, 30, 40);
    ParticleSystemTempData temp;
    temp.maxSizeConstant = 100.0f;   // orthographic limits that do not bind
    temp.worldToCamera = Matrix4x4f::identity;
    temp.particleToWorld = Matrix4x4f::identity;
    ParticleSystemRendererData data;
    ParticleSystemNonIncrementalModules modules;
    PrepareForRenderThreaded(modules, particleTemp, particles, temp, data);
    particleTemp.size[0] = 2.0f;
    particleTemp.color[0] = ColorRGBA32(10, 20, 30, 40);
    ParticleSystemVertex v[4];
    DrawParticles(temp, data, particles, particleTemp, v);
    // Camera right is x, up is y: V0 = c + h(up - right), V1 = c + h(right + up), h = 1.
    EXPECT_NEAR(0.0f, v[0].position.x, 1e-5f);
    EXPECT_NEAR(3.0f, v[0].position.y, 1e-5f);
    EXPECT_NEAR(2.0f, v[1].position.x, 1e-5f);
    EXPECT_NEAR(3.0f, v[1].position.y, 1e-5f);
    EXPECT_NEAR(2.0f, v[2].position.x, 1e-5f);
    EXPECT_NEAR(1.0f, v[2].position.y, 1e-5f);
    EXPECT_EQ(0.0f, v[0].uv.x);
    EXPECT_EQ(1.0f, v[0].uv.y);
    EXPECT_EQ(1.0f, v[2].uv.x);
    EXPECT_EQ(0.0f, v[2].uv.y);
    EXPECT_EQ(ColorRGBA32(10, 20, 30, 40).GetUInt32(), v[3].color.GetUInt32());
    // Normal direction 1: flat normals along the camera's backward axis.
    EXPECT_NEAR(1.0f, v[0].normal.z, 1e-4f);
}

TEST_F(ParticleGeometryTest, TheIndexPatternIsTwoTrianglesPerQuad)
{
    uint16_t indices[13];
    std::memset(indices, 0xFF, sizeof(indices));
    WriteQuadIndices(indices, 13);
    const uint16_t expected[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(expected[i], indices[i]) << i;
    EXPECT_EQ(0xFFFF, indices[12]);
}
} // namespace

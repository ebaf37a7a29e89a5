// The particle system component through the frame: the manager, the time steps, emission into
// the store, playback, the stored form, and the renderer's geometry jobs on the recording device.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Core/Tests/CameraTestSupport.h"
#include "Runtime/Camera/Culling/Tests/CullingTestSupport.h"
#include "Runtime/Camera/Core/RenderManager.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Input/Tests/InputTestSupport.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/ParticleSystem/ParticleMeshBatches.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemGeometryJob.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/ParticleSystemVertex.h"
#include "Runtime/ParticleSystem/Tests/ParticleDeterminismSupport.h"
#include "Runtime/ParticleSystem/Tests/ParticleFallTestSupport.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/Wind.h"
#include "Runtime/Graphics/Mesh/BoneInfluence.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Mesh/Meshes/Tests/HalfFloatChannels.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshFilter.h"
#include "Runtime/Graphics/Mesh/SkinnedMesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Interfaces/IPhysics2D.h"
#include "Runtime/Interfaces/IRaycast.h"
#include "Runtime/Math/Quaternion.h"

using particletest::MakeBurstSub;

namespace
{
class ParticleSystemTest : public camera_test::NullDeviceCameraTest
{
protected:
    // The base fixture has to be ready before an object is created. The time manager is then put
    // into the context, so that code which asks the context for the time gets the one that Frame
    // advances.
    void SetUp() override
    {
        NullDeviceCameraTest::SetUp();
        m_Time = CreateObjectFromCode<TimeManager>();
        SetManagerPtrInContext(ManagerContext::kTimeManager, m_Time);
    }

    // One frame of `dt` seconds (a whole fraction of a second, or 0): captured frames of that
    // length, so the delta time does not hang on the real clock.
    void Frame(double dt) { particletest::CapturedFrame(*m_Time, dt); }

    // A system brings its renderer; without one asked for, it is taken away again.
    ParticleSystem& MakeSystem(bool withRenderer = false)
    {
        Derud::GameObject& go = CreateGameObject("Particles", "Transform", "ParticleSystem", nullptr);
        // Taken away by default because most tests look at the simulation alone, and a renderer
        // takes part in decisions such as the procedural mode and the bounds.
        if (!withRenderer)
            DestroyObjectHighLevel(go.QueryComponent<ParticleSystemRenderer>());
        ParticleSystem& system = *go.QueryComponent<ParticleSystem>();
        // The seed must not be 0: a system without a seed takes its generators' seeds from the
        // process counter when it is loaded or restarted, and its particles would then depend on
        // which tests ran before.
        system.GetReadOnlyState().randomSeed = 1234;
        return system;
    }

    // 30 frames of 0.05 s without a job queue and on 0, 1 and 4 workers: the hashes must agree
    // (ParticleDeterminismSupport.h).
    template<class Make, class BeforeFrame, class AfterRun>
    void ExpectSameStoresOnNoneOneOrFourWorkers(Make make, BeforeFrame beforeFrame, AfterRun afterRun)
    {
        // Thirty frames of 0.05 s are 1.5 s of simulation, enough for particles with the usual
        // life of one second to be born, age and die within each run.
        particletest::ExpectSameStoresWithoutAQueueAndOnNoneOneOrFourWorkers(
            30, [this] { Frame(0.05); }, make, beforeFrame, afterRun);
    }

    inputtest::ManualClock m_Clock;
    TimeManager* m_Time = nullptr;
};

TEST_F(ParticleSystemTest, TheModuleFillsTheTwoParticleSlotsOfThePlayerLoop)
{
    // The player loop reaches the particle module through these two function pointers, so the
    // addresses are compared: the start and the end of the update must not be left empty or
    // exchanged.
    EXPECT_EQ(&ParticleSystem::BeginUpdateAll, gPlayerLoopCallbacks.ParticleSystemBeginUpdateAll);
    EXPECT_EQ(&ParticleSystem::EndUpdateAll, gPlayerLoopCallbacks.ParticleSystemEndUpdateAll);
}

TEST_F(ParticleSystemTest, ASystemAddedToAGameObjectBringsItsRenderer)
{
    // Added alone: a renderer with one empty material slot draws it.
    Derud::GameObject& alone = CreateGameObject("Alone", "Transform", "ParticleSystem", nullptr);
    const ParticleSystemRenderer* renderer = alone.QueryComponent<ParticleSystemRenderer>();
    ASSERT_NE(nullptr, renderer);
    // The count is asserted before slot 0 is read, as there would be nothing at that index without
    // it.
    ASSERT_EQ(1, renderer->GetMaterialCount());
    EXPECT_TRUE(renderer->GetMaterial(0).IsNull());
    EXPECT_EQ(1, alone.CountDerivedComponents(CLASS_ParticleSystemRenderer));

    // A game object whose renderer is already there keeps that one and its materials.
    Derud::GameObject& drawn = CreateGameObject("Drawn", "Transform", "ParticleSystemRenderer", nullptr);
    ParticleSystemRenderer& own = *drawn.QueryComponent<ParticleSystemRenderer>();
    // Two material slots mark this renderer, since one brought by the system would have a single
    // slot. The last checks can then tell a kept renderer from a replaced one.
    own.SetMaterialCount(2);
    std::string error;
    ASSERT_NE(nullptr, AddComponent(drawn, "ParticleSystem", &error)) << error;
    EXPECT_EQ(&own, drawn.QueryComponent<ParticleSystemRenderer>());
    EXPECT_EQ(1, drawn.CountDerivedComponents(CLASS_ParticleSystemRenderer));
    EXPECT_EQ(2, own.GetMaterialCount());
}

TEST_F(ParticleSystemTest, FrameStepsAreAtMostThirtyMillisecondsAndEqual)
{
    struct Case
    {
        // The frame is cut into the smallest number of equal parts that are no longer than 0.03 s.
        // For 0.1 that is four parts of 0.025, for 0.031 two of 0.0155, and for 0.5 seventeen, as
        // sixteen would still be longer than 0.03.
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
    // Update is called directly, without the manager's frame. The 0.1 s run as four steps of 0.025
    // that emit 2.5 particles each, so the fraction has to be carried from step to step for the
    // total to come to ten.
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
    // In all 1.2 s have passed and about 120 particles were born; those of the first 0.2 s are
    // dead. The margin of 3 allows for particles whose birth or death falls right on a step.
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
    // Play puts a system into the manager's list, and the frame below updates only what is listed
    // there.
    ASSERT_EQ(2, ParticleSystem::GetManagerSystemCount());
    // A frame without time must leave the clock at 0 and emit nothing, although both halves of the
    // update are called as usual.
    Frame(0.0);
    ParticleSystem::BeginUpdateAll();
    ParticleSystem::EndUpdateAll();
    EXPECT_EQ(0u, a.GetParticleCount());
    EXPECT_EQ(0.0f, a.GetState().t);
    // At 50 per second 0.2 s give ten particles. The counts are read after EndUpdateAll, because
    // until then jobs may still be writing to the stores.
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
    // The one difference between the three systems: with its collision module on, the first
    // belongs to the group that BeginUpdateAll waits for before it returns.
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
    // System a holds slot 0. When it leaves, b is moved from slot 1 into the gap, and its stored
    // index has to follow, or the next removal would take out the wrong entry.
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
    // Half a second at 20 per second gives about ten particles, the youngest of them just born
    // when the system is stopped.
    Frame(0.5);
    ParticleSystem::BeginUpdateAll();
    ParticleSystem::EndUpdateAll();
    ASSERT_GT(system.GetParticleCount(), 0u);
    system.Stop();
    int frames = 0;
    // The limit of 100 frames ends the loop even if the system never leaves the manager; the
    // checks after it would then fail instead of the test hanging. With one second of life, about
    // ten frames of 0.1 s are expected.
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
    // With a loop of half a second the catch-up steps are cut to that length, so no step covers
    // more than one loop. Counting the loops then shows whether one was skipped: 150 s in loops of
    // 0.5 s make 300.
    system.GetReadOnlyState().lengthInSec = 0.5f;
    // Without emission the long catch-up costs no particles, and the test looks at the clock
    // alone.
    system.GetEmissionModule().SetEnabled(false);
    system.Play();
    system.Update(150.0f);
    // 150 s beyond 100 s go in half-second steps (the loop length): nothing is left over.
    EXPECT_LT(system.GetState().accumulatedDt, 0.03f);
    EXPECT_NEAR(300, system.GetState().numLoops, 2);
}

TEST_F(ParticleSystemTest, TheSceneWindZonesPushAndPullTheParticlesOfAFrame)
{
    // Zones without a pulse blow with their main strength; 0.1 s is four steps of 0.025 s.
    struct Case
    {
        // The expected speed is strength x share x time. For the directional zone that is 2 x 1.5
        // x 0.1 = 0.3. For the sphere the distance of 5 is half the radius, which leaves 1 - 0.25
        // = 0.75 of the strength, so 2 x 0.75 x 0.1 = 0.15.
        const char* name;
        WindZone::WindZoneMode mode;
        Vector3f position;
        float yawDegrees;
        float multiplier;
        float expectedX;
    } const cases[] = {
        // Turned to face +x: every particle gains strength x multiplier x dt along x.
        {"directional", WindZone::kDirectional, Vector3f(30.0f, 0.0f, 0.0f), 90.0f, 1.5f, 2.0f * 1.5f * 0.1f},
        // A sphere of radius 10 five units away pulls towards its centre with 1 - 0.5^2.
        {"spherical", WindZone::kSpherical, Vector3f(5.0f, 0.0f, 0.0f), 0.0f, 1.0f, 2.0f * 0.75f * 0.1f},
        // A sphere that does not reach the particles does nothing.
        {"far sphere", WindZone::kSpherical, Vector3f(50.0f, 0.0f, 0.0f), 0.0f, 1.0f, 0.0f},
    };
    // The terrain module's manager is the engine's door to the wind zones.
    struct TerrainSlot
    {
        // The manager lives on the stack of the test, so the destructor takes the global pointer
        // back, also when an assertion leaves the test early.
        TerrainManager manager;
        TerrainSlot() { SetTerrainManager(&manager); }
        ~TerrainSlot() { SetTerrainManager(nullptr); }
    } slot;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Derud::GameObject& windObject = CreateGameObject("Wind", "Transform", "WindZone", nullptr);
        Transform& windTransform = *windObject.QueryComponent<Transform>();
        windTransform.SetPosition(c.position);
        // A zone blows along its own +z. Ninety degrees about y turn that axis to +x, and the
        // quaternion function takes radians, hence the factor.
        windTransform.SetRotation(AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), c.yawDegrees * 3.14159265f / 180.0f));
        WindZone& zone = *windObject.QueryComponent<WindZone>();
        zone.SetMode(c.mode);
        zone.SetRadius(10.0f);
        zone.SetWindMain(2.0f);
        zone.SetWindPulseMagnitude(0.0f);

        ParticleSystem& system = MakeSystem();
        // Emission, shape and start speed are all taken out, so the five particles begin at rest
        // in one place and any velocity they have afterwards comes from the wind.
        system.GetEmissionModule().SetEnabled(false);
        system.GetShapeModule().SetEnabled(false);
        system.GetInitialModule().startSpeed.SetScalar(0.0f);
        system.GetExternalForcesModule().SetEnabled(true);
        system.GetExternalForcesModule().multiplier = c.multiplier;
        system.Play();
        system.Emit(5);
        ASSERT_EQ(5u, system.GetParticleCount());
        Frame(0.1);
        ParticleSystem::BeginUpdateAll();
        ParticleSystem::EndUpdateAll();
        ASSERT_EQ(5u, system.GetParticleCount());
        for (size_t q = 0; q < 5; ++q)
        {
            const Vector3f velocity = system.GetParticles().velocity[q];
            EXPECT_NEAR(c.expectedX, velocity.x, 1e-3f) << q;
            EXPECT_NEAR(0.0f, velocity.y, 1e-5f) << q;
            EXPECT_NEAR(0.0f, velocity.z, 1e-5f) << q;
        }
        // Both objects go at the end of a case: a zone left in the scene would blow on the
        // particles of the next case as well.
        DestroyObjectHighLevel(&system.GetGameObject());
        DestroyObjectHighLevel(&windObject);
    }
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
    // AddNewParticles returns the index of the first particle it added. With the store full at 5
    // it adds none and returns the current count, so a loop from that index to the end does
    // nothing.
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
    // Shows that the refused calls left the system able to emit as before.
    system.Emit(4);
    EXPECT_EQ(4u, system.GetParticleCount());
}

TEST_F(ParticleSystemTest, ContinuousParticlesAreAgedByTheirShareOfTheStepAndBurstsAreNot)
{
    ParticleSystem& system = MakeSystem();
    // Without a start speed the positions are changed only by the emitter's own travel, which is
    // what the expected values are made of.
    system.GetInitialModule().startSpeed.SetScalar(0.0f);
    // At the emitter's origin: no shape spreads them.
    system.GetShapeModule().SetEnabled(false);
    ParticleSystemParticles& particles = system.GetParticles();
    // The first new index is passed on to StartModules, which works from there to the end of the
    // store. Three of the four are given as continuous particles, so the last one counts as part
    // of a burst.
    const size_t first = system.AddNewParticles(particles, 4);
    const float dt = 0.1f;
    system.StartModules(particles, ParticleSystemEmissionState(0.25f, 0.5f), Vector3f(1, 0, 0), Matrix4x4f::identity,
                        first, dt, 0.0f, 3, 0.0f);
    ASSERT_EQ(4u, particles.array_size());
    // The shares fit (k + 0.5) x 0.25 with the two numbers of the emission state: 0.125, 0.375 and
    // 0.625. At 0.1 s of step the first particle is then 1.25 percent old and 0.0125 behind the
    // emitter, while the burst particle has age 0 and does not move.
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
    // Pausing takes the system out of the manager but keeps its five particles; emptying the store
    // is left to Clear, which is checked apart.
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
    // The whole half second runs inside the call. The system never stays in the manager's list, so
    // no later frame goes on with it by itself.
    system.Simulate(0.5f, true);
    EXPECT_FALSE(system.IsPlaying());
    EXPECT_EQ(-1, system.GetManagerIndex());
    // Half a second at ten per second; where the fifth falls depends on the steps' rounding.
    EXPECT_NEAR(5.0, (double)system.GetParticleCount(), 1.0);
    // In fixed steps of the engine's fixed delta time: the clock stands at the whole steps that
    // fit (in float, as the update counts them), and the rest waits for the next update.
    TimeManager* time = GetTimeManagerPtr();
    const float step = time != nullptr ? time->GetFixedDeltaTime() : 0.02f;
    float pending = 0.5f, whole = 0.0f;
    // Repeats the update's own subtraction instead of dividing. With a step of 0.02, for instance,
    // rounding can make the 25th step just fail to fit, and then almost a whole step is left over;
    // a division could give the other answer.
    while (pending >= step)
    {
        whole += step;
        pending -= step;
    }
    EXPECT_NEAR(whole, system.GetState().t, 1e-5f);
    EXPECT_NEAR(pending, system.GetState().accumulatedDt, 1e-5f);
    // Less than one step may be missing from the half second, whichever way the rounding went.
    EXPECT_GT(system.GetState().t, 0.5f - step - 1e-5f);
}

// A system whose seed is 0 seeds its initial, emission, shape and collision generators from the
// process counter, one value each in that order, when it is loaded and when a simulation restarts;
// made and not yet loaded, its generators are in their seed-0 state.
TEST_F(ParticleSystemTest, ASeedlessSystemTakesOneCounterSeedPerModuleWhenLoadedOrRestarted)
{
    struct Case
    {
        const char* what;
        uint32_t seed;
        bool restart;   // else produced and loaded
        bool load;
    } const cases[] = {
        {"only made", 0, false, false},
        {"made and loaded", 0, false, true},
        {"loaded with a seed of its own", 99, false, true},
        {"restarted from script", 0, true, false},
    };
    for (const Case& c : cases)
    {
        ParticleSystem* produced = nullptr;
        ParticleSystem* system = nullptr;
        if (c.restart)
        {
            system = &MakeSystem();
            // In the restart case the system is made before the counter is read, so whatever its
            // own creation took from the counter is not counted.
            system->GetReadOnlyState().randomSeed = c.seed;
        }
        const uint32_t before = GetGlobalRandomSeed();
        if (!c.restart)
        {
            // Produced without a game object and without being loaded, which is the only way to
            // see the generators in their first state.
            produced = static_cast<ParticleSystem*>(Object::Produce(CLASS_ParticleSystem));
            ASSERT_NE(nullptr, produced) << c.what;
            system = produced;
            system->GetReadOnlyState().randomSeed = c.seed;
            if (c.load)
                system->AwakeFromLoad(kDefaultAwakeFromLoad);
        }
        else
        {
            // No time, so that nothing draws from the generators after they are seeded.
            system->Simulate(0.0f, true);
        }
        // Reading the counter moves it on by one itself. If it stood at 10 when first read and the
        // system took four seeds, the second read gives 15, and 15 - 10 - 1 leaves the four.
        const uint32_t drawn = GetGlobalRandomSeed() - before - 1;
        const bool reseeded = c.load || c.restart;
        EXPECT_EQ(reseeded && c.seed == 0 ? 4u : 0u, drawn) << c.what;
        const uint32_t expected[4] = {before + 1, before + 2, before + 3, before + 4};
        const Rand* generators[4] = {&system->GetInitialModule().GetRandom(), &system->GetEmissionModule().GetRandom(),
                                     &system->GetShapeModule().GetRandom(), &system->GetCollisionModule().GetRandom()};
        for (int i = 0; i < 4; ++i)
        {
            // Three cases: a system that was not reseeded still has the state of seed 0, one with
            // a seed of its own has that seed in all four generators, and one without takes the
            // next four counter values in the order of the list above.
            const uint32_t seed = !reseeded ? 0u : c.seed != 0 ? c.seed : expected[i];
            EXPECT_EQ(Rand(seed).x, generators[i]->x) << c.what << ", module " << i;
            EXPECT_EQ(Rand(seed).w, generators[i]->w) << c.what << ", module " << i;
        }
        // The produced system belongs to no game object, so it is destroyed by itself; the one
        // from MakeSystem belongs to its game object.
        if (produced != nullptr)
            DestroySingleObject(produced);
    }
}

TEST_F(ParticleSystemTest, ACulledLoopSeenAgainAfterThreeSecondsIsReSimulatedForAllItMissed)
{
    ParticleSystem& system = MakeSystem();
    system.GetReadOnlyState().lengthInSec = 2.0f;
    system.GetEmissionModule().GetEmissionData().rate.SetScalar(10.0f);
    system.Play();
    Frame(0.5);
    // The clock and the loop count are set by hand, so that the time to catch up is known exactly
    // and does not depend on how the first frames were cut into steps.
    system.GetState().t = 0.5f;
    system.GetState().numLoops = 2;
    // Culling drops the particles and takes the system out of the manager. What it keeps is the
    // clock, the loop count and the moment of culling, from which the missed time is worked out
    // later.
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
    // A loop of 5 s and a life of 2 s mean that the last particle is gone after 7 s. The fifteen
    // frames below let 7.5 s pass, so the system must be found finished and not simulated again.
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
    // Paused while it is culled. Becoming visible then takes the culled mark away, but it must not
    // start the system or put it back into the manager.
    paused.Pause();
    Frame(0.5);
    paused.RendererBecameVisible();
    EXPECT_FALSE(paused.GetState().culled);
    EXPECT_TRUE(paused.IsPaused());
    EXPECT_EQ(-1, paused.GetManagerIndex());
}

// The stopped flag outlives Play until the first update: the queries read it with the playing
// flag, so a system just told to play is playing and alive, not stopped.
TEST_F(ParticleSystemTest, PlaybackQueriesCombineThePlayingAndStoppedFlags)
{
    ParticleSystem& system = MakeSystem();
    system.Stop();
    // Stopping alone leaves a system alive while it has particles, so the store is emptied before
    // the system counts as not alive.
    system.Clear();
    EXPECT_TRUE(system.IsStopped());
    EXPECT_FALSE(system.IsAlive());
    system.Play();
    ASSERT_TRUE(system.GetState().stopped);
    EXPECT_TRUE(system.IsPlaying());
    EXPECT_FALSE(system.IsStopped());
    EXPECT_FALSE(system.IsPaused());
    EXPECT_TRUE(system.IsAlive());
    // The stopped flag is still set from before Play here, so this also shows that a pause before
    // the first update is reported as paused and not as stopped.
    system.Pause();
    EXPECT_TRUE(system.IsPaused());
    EXPECT_FALSE(system.IsStopped());
    EXPECT_TRUE(system.IsAlive());
}

TEST_F(ParticleSystemTest, ACulledSystemsBoundsFollowItsTransformWithoutMovingItsFrame)
{
    ParticleSystem& system = MakeSystem(true);
    system.Play();
    system.Update(0.1f);
    system.Cull();
    system.GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f(5, 0, 0));
    // The change is announced by hand. The renderer's bounds must follow at once, so that the
    // system can be seen again at its new place, while the matrix in its state stays at the old
    // position until an update runs.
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
    // Around 1e9 neighbouring floats are 64 apart, so adding a simulation step of a fraction of a
    // second would leave the time where it was. The prewarm has to notice this and give up instead
    // of going on without end.
    system.Simulate(1e9f, true);
    // Reported exactly once, and not once per step or loop.
    EXPECT_EQ(1, log.Count(kParticlePrewarmPrecisionError));
    EXPECT_EQ(std::string("Precision issue while prewarming particle system - 'Duration' or 'Start Lifetime' is likely a too large value."),
              kParticlePrewarmPrecisionError);
    EXPECT_TRUE(system.IsStopped());
    EXPECT_FALSE(system.IsPlaying());
    EXPECT_EQ(0u, system.GetParticleCount());
}

// A loop far shorter than the float step at the start of the prewarm window: the window is
// wrapped into the loop at once and the lost precision is reported, so Play returns.
TEST_F(ParticleSystemTest, APrewarmWithALoopBelowTheFloatStepOfItsWindowReportsItAndPlaysOn)
{
    ParticleSystem& system = MakeSystem();
    system.GetReadOnlyState().prewarm = true;
    system.GetReadOnlyState().looping = true;
    system.GetReadOnlyState().lengthInSec = 0.1f;
    // Near 3,000,000 floats are 0.25 apart. Adding a loop of 0.1 s to the start of such a window
    // does not move it, so a search that went forward loop by loop would never end.
    system.GetInitialModule().startLifetime.SetScalar(3e6f);
    ScopedLogCapture log;
    system.Play(true);
    EXPECT_EQ(1, log.Count(kParticlePrewarmPrecisionError));
    // Unlike in the test before this one, the system keeps playing from time 0 and merely goes
    // without its prewarmed particles.
    EXPECT_TRUE(system.IsPlaying());
    EXPECT_EQ(0.0f, system.GetState().t);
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
    // Stopped and paused, so the system is certainly not playing when the script emits into it.
    // The emission then has to list it for updates, but with its own emission off, so that just
    // these three particles live out their time.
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
    // Changed without switching the module on, which shows that the settings of a disabled module
    // are part of the stored form too.
    system.GetClampVelocityModule().dampen = 0.5f;
    // As an in-memory copy: the game object reference stays with each component.
    const TransferInstructionFlags kInMemory = (TransferInstructionFlags)0x4000;
    const sertest::Bytes bytes = sertest::WriteToBytes(system, kInMemory);
    ParticleSystem& copy = MakeSystem();
    sertest::ReadFromBytes(bytes, copy, kInMemory);
    EXPECT_EQ(3.5f, copy.GetReadOnlyState().lengthInSec);
    EXPECT_FALSE(copy.GetReadOnlyState().looping);
    EXPECT_EQ(0, copy.GetReadOnlyState().scalingMode);
    // The copy was read into a system with a transform of its own, so its matrices have to be
    // worked out again before the next update uses them.
    EXPECT_TRUE(copy.GetState().transformChangeRequested);
    EXPECT_EQ(77, copy.GetInitialModule().maxNumParticles);
    EXPECT_EQ(12.0f, copy.GetEmissionModule().GetEmissionData().rate.GetScalar());
    EXPECT_EQ(2, copy.GetEmissionModule().GetEmissionData().burstCount);
    EXPECT_TRUE(copy.GetColorModule().GetEnabled());
    EXPECT_TRUE(copy.GetRotationModule().GetEnabled());
    EXPECT_EQ(0.5f, copy.GetClampVelocityModule().dampen);
    EXPECT_EQ(bytes, sertest::WriteToBytes(copy, kInMemory));

    ParticleSystemRenderer& renderer = *system.GetGameObject().QueryComponent<ParticleSystemRenderer>();
    // An unknown sort mode falls back to 0 instead of being moved to the nearest known one. Both
    // particle sizes are raised to 0, and the normal direction is lowered from 1.7 to 1.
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
// Global, because a message handler is registered as a plain function and cannot carry a pointer
// to the test. The fixture empties it before each test.
std::vector<CollisionMessage> gCollisionMessages;

// What a listening script does on its message (nothing when empty).
std::function<void(Derud::Component&)> gOnCollisionMessage;

void RecordCollisionMessage(void* receiver, int, MessageData& data)
{
    // The message is recorded before the test's own action runs, since that action may destroy the
    // receiver or the game object named in the data.
    Derud::Component& component = *static_cast<Derud::Component*>(receiver);
    gCollisionMessages.push_back({component.GetGameObjectInstanceID(), data.GetPointer<Derud::GameObject>()->GetInstanceID()});
    if (gOnCollisionMessage)
        gOnCollisionMessage(component);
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
        // The list and the callback are globals and would otherwise carry over from the test
        // before.
        gCollisionMessages.clear();
        gOnCollisionMessage = nullptr;
    }
    void TearDown() override
    {
        // The callback may refer to local variables of a test that has ended, so it is dropped
        // before the base fixture tears the scene down.
        gOnCollisionMessage = nullptr;
        ParticleSystemTest::TearDown();
    }

    static Transform& MakeCollider(const char* name) { return *CreateGameObject(name, "Transform", nullptr).QueryComponent<Transform>(); }

    // Writes a collision event as the collision module would. The x of the hit tells the events
    // apart later, and the receiver is named by the id of its component, not of its game object.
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
    // Sorting brings the events of one receiver together. The delivery relies on that to send one
    // message pair per group, so it has to come before the swap.
    system.GetParticles().collisionEvents.SortCollisionEventThreadArray();
    system.SwapAndSendCollisionEvents();
    const int own = system.GetGameObjectInstanceID();
    const int ga = a.GetGameObjectInstanceID(), gb = b.GetGameObjectInstanceID();
    // Eight hits on two game objects give two pairs: for each object, one message to the system's
    // own game object and one to the object that was hit.
    ASSERT_EQ(4u, gCollisionMessages.size());
    int toOwn = 0, toA = 0, toB = 0;
    for (const CollisionMessage& m : gCollisionMessages)
    {
        toOwn += m.receiver == own;
        // A message to a hit object names the system's game object as its argument, which is how a
        // script learns which system hit it. The comparisons give 0 or 1 and are summed up as
        // counts.
        toA += m.receiver == ga && m.argument == own;
        toB += m.receiver == gb && m.argument == own;
    }
    EXPECT_EQ(2, toOwn);
    EXPECT_EQ(1, toA);
    EXPECT_EQ(1, toB);
    EXPECT_EQ(8, system.GetSafeCollisionEventSize());

    MonoParticleCollisionEvent records[10];
    // Events are looked up by the id of the hit game object, although they are stored under the id
    // of a component. There is room for ten, and the three that exist are returned.
    ASSERT_EQ(3, system.GetCollisionEventsExternal(gb, records, 10));
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_LE(10.0f, records[i].intersection.x);
        EXPECT_EQ(77, records[i].colliderInstanceID);
    }
    // With room for two of the five events, two are written and the count says so; with no room
    // nothing is written at all.
    EXPECT_EQ(2, system.GetCollisionEventsExternal(ga, records, 2));
    EXPECT_EQ(0, system.GetCollisionEventsExternal(ga, records, 0));

    // Two updates without hits leave nothing to read.
    system.SwapAndSendCollisionEvents();
    system.SwapAndSendCollisionEvents();
    EXPECT_EQ(0, system.GetSafeCollisionEventSize());
}

TEST_F(ParticleCollisionEventTest, AGameObjectHitThroughTwoOfItsComponentsReadsBackAllItsEvents)
{
    ParticleSystem& system = MakeSystem();
    system.GetParticles().SetUsesCollisionEvents(true);
    // Two receivers on one game object (two colliders without a body), and one elsewhere.
    Derud::GameObject& both = CreateGameObject("Both", "Transform", "MeshFilter", nullptr);
    const Derud::Component& first = *both.QueryComponent<Transform>();
    const Derud::Component& second = *both.QueryComponent<MeshFilter>();
    Transform& other = MakeCollider("Other");
    auto hit = [&](const Derud::Component& receiver, float x) {
        system.GetParticles().collisionEvents.AddEvent(
            ParticleCollisionEvent(Vector3f(x, 0, 0), Vector3f(0, 1, 0), Vector3f(0, -1, 0), 77, receiver.GetInstanceID()));
    };
    // The hits on the two components alternate with one on another game object, so after sorting
    // by receiver the events of this game object form two groups, and the lookup has to collect
    // both.
    hit(first, 1.0f);
    hit(other, 100.0f);
    hit(second, 2.0f);
    hit(first, 3.0f);
    hit(second, 4.0f);
    system.GetParticles().collisionEvents.SortCollisionEventThreadArray();
    system.SwapAndSendCollisionEvents();
    ASSERT_EQ(5, system.GetSafeCollisionEventSize());

    struct Case
    {
        int capacity;
        // Four events belong to the game object. A capacity of 10 gives all four, and capacities
        // of 3 and 1 cut the result even though it is gathered from two groups.
        int expected;
    } const cases[] = {{10, 4}, {3, 3}, {1, 1}};
    for (const Case& c : cases)
    {
        MonoParticleCollisionEvent records[10];
        ASSERT_EQ(c.expected, system.GetCollisionEventsExternal(both.GetInstanceID(), records, c.capacity)) << c.capacity;
        for (int i = 0; i < c.expected; ++i)
            EXPECT_LT(records[i].intersection.x, 10.0f) << "only the game object's own events, capacity " << c.capacity;
    }
    MonoParticleCollisionEvent records[10];
    // The hits carry 1, 2, 3 and 4 as their x. Their sum is 10 only if each one is returned once,
    // whatever the order; reading one group twice would give another sum.
    float sum = 0.0f;
    ASSERT_EQ(4, system.GetCollisionEventsExternal(both.GetInstanceID(), records, 10));
    for (int i = 0; i < 4; ++i)
        sum += records[i].intersection.x;
    EXPECT_EQ(10.0f, sum) << "each of its four hits once";
    ASSERT_EQ(1, system.GetCollisionEventsExternal(other.GetGameObjectInstanceID(), records, 10));
    EXPECT_EQ(100.0f, records[0].intersection.x);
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
    // The id is taken before anything is destroyed, and the receiver is destroyed between sorting
    // and delivery, the moment at which a real script could do it.
    const int keptObject = kept.GetGameObjectInstanceID();
    DestroyObjectHighLevel(&gone.GetGameObject());
    system.SwapAndSendCollisionEvents();
    ASSERT_EQ(2u, gCollisionMessages.size());
    // Of each pair the message to the system's own game object is sent first, so the hit object
    // stands at index 1. That there are just two messages shows that the destroyed receiver cost
    // its whole pair.
    EXPECT_EQ(keptObject, gCollisionMessages[1].receiver);
    // Switching the events off clears both arrays.
    system.GetParticles().SetUsesCollisionEvents(false);
    EXPECT_EQ(0, system.GetSafeCollisionEventSize());
}

// The handler of the first hit game object steps the system again, destroys it, its game object
// or the game object hit next. The delivery goes on with the events it started with and sends
// nothing to or from a game object that is gone.
TEST_F(ParticleCollisionEventTest, AHandlerThatSimulatesOrDestroysDuringDeliveryLeavesTheRestWhole)
{
    enum Action
    {
        kSimulate,
        kDestroySystem,
        kDestroySystemObject,
        kDestroyNextHit,
    };
    struct Case
    {
        Action action;
        // Two pairs make four messages. Simulating again or destroying only the component leaves
        // both pairs, as the delivery works on its own events and the system's game object is
        // still there. Destroying that game object, or the next one hit, leaves just the first
        // pair.
        size_t messages;
        const char* what;
    } const cases[] = {
        {kSimulate, 4, "the system simulated again"},
        {kDestroySystem, 4, "the system destroyed, its game object kept"},
        {kDestroySystemObject, 2, "the system's game object destroyed"},
        {kDestroyNextHit, 2, "the game object hit next destroyed"},
    };
    for (const Case& c : cases)
    {
        gCollisionMessages.clear();
        ParticleSystem& system = MakeSystem();
        system.GetParticles().SetUsesCollisionEvents(true);
        Transform& a = MakeCollider("A");
        Transform& b = MakeCollider("B");
        for (int i = 0; i < 3; ++i)
        {
            Hit(system, a, (float)i);
            Hit(system, b, 10.0f + (float)i);
        }
        system.GetParticles().collisionEvents.SortCollisionEventThreadArray();
        // The events are delivered in the order of their receivers' ids, so the one with the
        // larger id comes second. Ids are given out at creation and need not follow the order in
        // which a and b were made here.
        Transform& next = a.GetInstanceID() < b.GetInstanceID() ? b : a;
        Derud::GameObject& go = system.GetGameObject();
        // Stored as a number, since the game object may be gone when the messages are checked.
        const int own = go.GetInstanceID();
        bool acted = false;
        gOnCollisionMessage = [&](Derud::Component& receiver) {
            // Acts on the first message to a hit object and only once. By then the first pair has
            // been sent, because the message to the system's own game object goes before it, and
            // in the fourth case only the second pair is still to come.
            if (acted || receiver.GetGameObjectInstanceID() == own)
                return;
            acted = true;
            switch (c.action)
            {
                case kSimulate: system.Simulate(0.01f, true); break;
                case kDestroySystem: DestroyObjectHighLevel(&system); break;
                case kDestroySystemObject: DestroyObjectHighLevel(&go); break;
                case kDestroyNextHit: DestroyObjectHighLevel(&next.GetGameObject()); break;
            }
        };
        system.SwapAndSendCollisionEvents();
        // The function refers to variables of this loop pass, so it must not stay in the global
        // beyond it.
        gOnCollisionMessage = nullptr;
        EXPECT_TRUE(acted) << c.what;
        EXPECT_EQ(c.messages, gCollisionMessages.size()) << c.what;
        for (const CollisionMessage& m : gCollisionMessages)
            EXPECT_TRUE(m.receiver == own || m.argument == own) << c.what;
        if (c.action == kSimulate)
            EXPECT_EQ(0, system.GetSafeCollisionEventSize()) << "the restart recorded no hits";
        // In the one case excluded here the handler has already destroyed the game object, and the
        // reference no longer points to anything.
        if (c.action != kDestroySystemObject)
            DestroyObjectHighLevel(&go);
    }
}

// 50 systems of different settings through 30 frames on the job queue: the stores come out
// the same whatever the number of workers (each job touches only its own system).
TEST_F(ParticleSystemTest, FiftySystemsGiveTheSameStoresOnNoneOneOrFourWorkers)
{
    auto make = [this](std::vector<ParticleSystem*>& systems) {
        for (int i = 0; i < 50; ++i)
        {
            ParticleSystem& system = MakeSystem();
            system.GetReadOnlyState().randomSeed = 1000u + (uint32_t)i;
            // Rates from 10 to 100 per second make jobs of uneven length, so with several workers
            // they finish in a different order from the one in which they were started.
            system.GetEmissionModule().GetEmissionData().rate.SetScalar(10.0f + (float)(i % 7) * 15.0f);
            system.GetInitialModule().gravityModifier = (float)(i % 3) * 0.5f;
            system.GetRotationModule().SetEnabled(i % 2 == 0);
            system.GetColorBySpeedModule().SetEnabled(i % 5 == 0);
            system.GetReadOnlyState().moveWithTransform = i % 4 != 0;
            system.GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f((float)i, 0, 0));
            // Loading again after the seed was set makes the generators start from the stored
            // seed. Otherwise each run would begin from where the previous settings left them and
            // the hashes could not agree.
            system.AwakeFromLoad(kDefaultAwakeFromLoad);
            system.Play();
            systems.push_back(&system);
        }
    };
    auto move = [](std::vector<ParticleSystem*>& systems, int frame) {
        // Every seventh system is lifted by 0.1 per frame, so the runs also cover matrices that
        // change between frames; the movement depends on the frame number alone.
        for (int i = 0; i < 50; i += 7)
            systems[(size_t)i]->GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f((float)i, 0.1f * (float)frame, 0));
    };
    ExpectSameStoresOnNoneOneOrFourWorkers(make, move, [](std::vector<ParticleSystem*>&, int) {});
}

// ---- script particles ----

namespace
{
ParticleSystemParticle Record(float lifetime, float startLifetime)
{
    ParticleSystemParticle r;
    // All fields are cleared first. A rotation or an angular velocity left with stray values would
    // switch on channels that the tests expect to be off.
    std::memset(&r, 0, sizeof(r));
    r.size = 1.0f;
    r.color = ColorRGBA32(255, 255, 255, 255);
    // The lifetime is what remains, the start lifetime the whole span, and the age follows from
    // both: 1 of 2 seconds left is an age of 50 percent.
    r.lifetime = lifetime;
    r.startLifetime = startLifetime;
    return r;
}
}

TEST_F(ParticleSystemTest, ScriptRecordsAreCappedAtTheirStartLifetimeAndSwitchOnTheirChannels)
{
    ParticleSystem& system = MakeSystem();
    // A record with no life left adds no particle, yet it still ends the procedural mode, because
    // the script has asked for particles that no replay can bring back.
    system.EmitParticleExternal(Record(0.0f, 2.0f));
    system.EmitParticleExternal(Record(-1.0f, 2.0f));
    EXPECT_EQ(0u, system.GetParticleCount());
    EXPECT_TRUE(system.GetState().invalidateProcedural);
    ParticleSystemParticle spinning = Record(5.0f, 2.0f);
    // Spin about z alone needs the rotational speed channel but not the three-axis one. The second
    // record is turned about x, and only that one switches the three axes on.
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
    // Sent while the first particle is alive, so the three-axis channel is added to a store that
    // already holds data.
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
    // The record says 9 s of life and a size of 1, but the flags for those fields are not set. The
    // particles must therefore get the initial module's 3 s and 0.5, and only the position is
    // taken from the record.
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
    // Particles of one call share their parameters but not their seeds; equal seeds would give all
    // of them the same random behaviour.
    EXPECT_NE(p.randomSeed[0], p.randomSeed[1]);
    // A given lifetime starts whole.
    params.startLifetimeSet = true;
    params.velocitySet = true;
    params.particle.velocity = Vector3f(1, 0, 0);
    // One second of life left is given next to a start lifetime of 9. The particle nevertheless
    // begins at age 0 with 9 s ahead, so only the start lifetime is used here.
    params.particle.lifetime = 1.0f;
    system.EmitParticlesExternal(params, 1);
    EXPECT_EQ(0.0f, p.ageInPercent[4]);
    EXPECT_NEAR(1.0f / 9.0f, p.invStartLifetime[4], 1e-6f);
    EXPECT_EQ(Vector3f(1, 0, 0), p.velocity[4]);
}

// Emitting no parameters still wakes an idle system and switches on the record's channels, as
// any emission does; a negative count is no request and leaves the system as it was.
TEST_F(ParticleSystemTest, EmittingNoParametersWakesTheSystemAndANegativeCountDoesNothing)
{
    struct Case
    {
        int count;
        bool wakes;
    };
    for (const Case c : {Case{0, true}, Case{-3, false}})
    {
        SCOPED_TRACE(c.count);
        ParticleSystem& system = MakeSystem();
        system.Stop();
        system.Pause();
        // Reset by hand, since making and stopping the system could have set it, and the check
        // below has to see whether the call did.
        system.GetState().invalidateProcedural = false;
        ASSERT_FALSE(system.IsPlaying());
        ASSERT_EQ(-1, system.GetManagerIndex());
        ParticleSystemEmitParams params;
        std::memset(&params, 0, sizeof(params));
        params.particle = Record(2.0f, 2.0f);
        // An angular velocity about x needs both the rotational speed and the three-axis channel,
        // so two flags show whether the record was looked at even when no particle is made.
        params.particle.angularVelocity = Vector3f(1, 0, 0);
        system.EmitParticlesExternal(params, c.count);
        EXPECT_EQ(0u, system.GetParticleCount());
        EXPECT_EQ(c.wakes, system.GetState().invalidateProcedural);
        EXPECT_EQ(c.wakes, system.IsPlaying());
        EXPECT_EQ(c.wakes, system.GetManagerIndex() != -1);
        EXPECT_EQ(c.wakes, system.GetParticles().usesRotationalSpeed);
        EXPECT_EQ(c.wakes, system.GetParticles().uses3DRotation);
    }
}

TEST_F(ParticleSystemTest, EmittedParametersWithoutAPositionLeaveFromTheShape)
{
    ParticleSystem& system = MakeSystem();
    system.GetInitialModule().startSpeed.SetScalar(2.0f);
    ShapeModule& shape = system.GetShapeModule();
    shape.SetEnabled(true);
    shape.type = kShapeSphere;
    shape.radius = 5.0f;
    ParticleSystemEmitParams params;
    std::memset(&params, 0, sizeof(params));
    params.particle = Record(3.0f, 3.0f);
    system.EmitParticlesExternal(params, 100);
    ASSERT_EQ(100u, system.GetParticleCount());
    const ParticleSystemParticles& p = system.GetParticles();
    float farthest = 0.0f;
    for (size_t i = 0; i < 100; ++i)
    {
        const float distance = Magnitude(p.position[i]);
        farthest = std::max(farthest, distance);
        // The small allowance covers rounding for a particle that starts right at the surface.
        EXPECT_LE(distance, 5.0f + 1e-4f) << i;
        // Away from the centre at the start speed.
        EXPECT_NEAR(2.0f, Magnitude(p.velocity[i]), 1e-4f) << i;
        // A particle at the very centre has no direction to compare with, and dividing by its
        // distance would blow up rounding errors.
        if (distance > 1e-3f)
            EXPECT_NEAR(1.0f, Dot(p.velocity[i] / 2.0f, p.position[i] / distance), 1e-4f) << i;
    }
    // Particles spread evenly through a sphere of radius 5 lie within half the radius one time in
    // eight, so a hundred of them all doing so would mean that the shape was not used.
    EXPECT_GT(farthest, 2.5f) << "spread over the sphere, not at its centre";

    // A given position is kept, the shape does not move it.
    params.positionSet = true;
    params.particle.position = Vector3f(1, 2, 3);
    // These three are added behind the hundred, so indices 100 to 102 are the ones with the given
    // position.
    system.EmitParticlesExternal(params, 3);
    ASSERT_EQ(103u, system.GetParticleCount());
    for (size_t i = 100; i < 103; ++i)
        EXPECT_EQ(Vector3f(1, 2, 3), p.position[i]);
}

TEST_F(ParticleSystemTest, SetParticlesDropsTheDeadAndGetParticlesFillsAtMostItsCount)
{
    ParticleSystem& system = MakeSystem();
    std::vector<ParticleSystemParticle> records;
    for (int i = 0; i < 10; ++i)
    {
        // The lifetimes run from 1 to 10 out of a start lifetime of 10, so the records differ in
        // age, and position and size carry the index to recognise them by.
        ParticleSystemParticle r = Record(1.0f + (float)i, 10.0f);
        r.position = Vector3f((float)i, 0, 0);
        r.size = (float)i;
        records.push_back(r);
    }
    records[3].lifetime = -1.0f;    // past its life
    records[6].lifetime = 20.0f;    // more than its start: capped
    system.SetParticlesExternal(records.data(), records.size());
    ASSERT_EQ(9u, system.GetParticleCount());
    // The largest size comes from the last record. It is kept up to date here because the drawing
    // and the bounds need it before the next update.
    EXPECT_EQ(9.0f, system.GetState().maxSize);
    ParticleSystemParticle out[8];
    // Five are asked for with nine alive and an array of eight: what limits the copy is the count
    // given, not the number of particles.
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

// The system switches its particles' channels on again before every update and on every script
// emission: a channel that is already on keeps what the live particles hold in it.
TEST_F(ParticleSystemTest, ChannelsSwitchedOnAgainKeepWhatTheLiveParticlesHold)
{
    struct Case
    {
        const char* name;
        bool withRenderer;
        size_t particles;
        // The functions take what they need as an argument and capture nothing, which lets them be
        // stored as plain function pointers in the table.
        void (*before)(ParticleSystem&);   // before Play and the first update
        void (*between)(ParticleSystem&);  // between the two updates
        void (*check)(const ParticleSystemParticle&);
    };
    const Case cases[] = {
        {"start rotation about x", false, 20,
         [](ParticleSystem& s) {
             // At 100 per second the two updates of 0.1 s make 20 particles, the number this case
             // expects. The second update switches the channel on again while the first ten are
             // alive.
             s.GetEmissionModule().GetEmissionData().rate.SetScalar(100.0f);
             InitialModule& initial = s.GetInitialModule();
             initial.rotation3D = true;
             initial.startRotationX.SetScalar(1.0f);
             // No particle may have its rotation turned round at random, or about x it could be -1
             // instead of 1.
             initial.randomizeRotationDirection = 0.0f;
         },
         [](ParticleSystem&) {},
         [](const ParticleSystemParticle& r) { EXPECT_NEAR(1.0f, r.rotation.x, 1e-6f); }},
        {"axis of rotation of mesh particles", true, 2,
         [](ParticleSystem& s) {
             s.GetEmissionModule().GetEmissionData().rate.SetScalar(0.0f);
             s.GetGameObject().QueryComponent<ParticleSystemRenderer>()->SetRenderMode(kParticleRenderModeMesh);
             ParticleSystemParticle records[2] = {Record(10.0f, 10.0f), Record(10.0f, 10.0f)};
             for (ParticleSystemParticle& r : records)
                 r.axisOfRotation = Vector3f(1, 0, 0);
             s.SetParticlesExternal(records, 2);
         },
         [](ParticleSystem&) {},
         [](const ParticleSystemParticle& r) { EXPECT_EQ(Vector3f(1, 0, 0), r.axisOfRotation); }},
        {"angular velocity of script particles", false, 2,
         [](ParticleSystem& s) {
             s.GetEmissionModule().GetEmissionData().rate.SetScalar(0.0f);
             ParticleSystemParticle spinning = Record(10.0f, 10.0f);
             spinning.rotation = Vector3f(0.5f, 0, 0);
             spinning.angularVelocity = Vector3f(0.25f, 0, 3);
             // One particle is emitted before the first update and another between the two, so the
             // second emission meets a live particle whose angular velocity must not be reset.
             s.EmitParticleExternal(spinning);
         },
         [](ParticleSystem& s) {
             ParticleSystemParticle spinning = Record(10.0f, 10.0f);
             spinning.rotation = Vector3f(0.5f, 0, 0);
             spinning.angularVelocity = Vector3f(0.25f, 0, 3);
             s.EmitParticleExternal(spinning);
         },
         [](const ParticleSystemParticle& r) {
             EXPECT_EQ(Vector3f(0.25f, 0, 3), r.angularVelocity);
             // Spinning about x at 0.25 only adds to the rotation of 0.5 it began with. A channel
             // that was cleared on the way would fall below that.
             EXPECT_GE(r.rotation.x, 0.5f);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ParticleSystem& system = MakeSystem(c.withRenderer);
        c.before(system);
        system.Play();
        system.Update(0.1f);
        c.between(system);
        system.Update(0.1f);
        // One record more than expected, so that a surplus particle shows in the returned count
        // instead of being cut off.
        std::vector<ParticleSystemParticle> records(c.particles + 1);
        ASSERT_EQ(c.particles, system.GetParticlesExternal(records.data(), records.size()));
        for (size_t i = 0; i < c.particles; ++i)
        {
            SCOPED_TRACE(i);
            c.check(records[i]);
        }
    }
}

// Play on awake starts the loop over when the system is activated, but not when an animation
// wakes it after writing one of its properties, which happens on every animated frame.
TEST_F(ParticleSystemTest, PlayOnAwakeRestartsOnActivationButNotOnAnAnimatedProperty)
{
    struct Case
    {
        AwakeFromLoadMode mode;
        bool restarts;
    };
    for (const Case c : {Case{kActivateAwakeFromLoad, true}, Case{kAnimationAwakeFromLoad, false}})
    {
        SCOPED_TRACE(c.mode);
        ParticleSystem& system = MakeSystem();
        system.GetReadOnlyState().playOnAwake = true;
        system.Play();
        system.Update(0.1f);
        system.Update(0.1f);
        ASSERT_NEAR(0.2f, system.GetState().t, 1e-5f);
        // The first update has used up the restart that Play asked for. If the flag is set again
        // further down, it was the loading that set it.
        ASSERT_FALSE(system.GetState().needRestart);
        system.AwakeFromLoad(c.mode);
        EXPECT_TRUE(system.IsPlaying());
        EXPECT_EQ(c.restarts, system.GetState().needRestart);
        EXPECT_NEAR(c.restarts ? 0.0f : 0.2f, system.GetState().t, 1e-5f);
    }
}

TEST_F(ParticleSystemTest, PlayOnAwakeIsSetDownTheHierarchyOfParticleSystems)
{
    ParticleSystem& root = MakeSystem();
    ParticleSystem& child = MakeSystem();
    Derud::GameObject& plain = CreateGameObject("Plain", "Transform", nullptr);
    ParticleSystem& grandchild = MakeSystem();
    // The tree is root with child and a plain object below it, and grandchild below child. The
    // plain object has no particle system and must not stop or disturb the walk.
    child.GetGameObject().QueryComponent<Transform>()->SetParent(root.GetGameObject().QueryComponent<Transform>());
    plain.QueryComponent<Transform>()->SetParent(root.GetGameObject().QueryComponent<Transform>());
    grandchild.GetGameObject().QueryComponent<Transform>()->SetParent(child.GetGameObject().QueryComponent<Transform>());
    // The setting is not limited to the systems directly below the root: it reaches the grandchild
    // through the child.
    root.SetPlayOnAwakeDirectChildren(false);
    EXPECT_FALSE(root.GetReadOnlyState().playOnAwake);
    EXPECT_FALSE(child.GetReadOnlyState().playOnAwake);
    EXPECT_FALSE(grandchild.GetReadOnlyState().playOnAwake);
}

TEST_F(ParticleSystemTest, ASystemMovedUnderAChainOfSystemsTakesTheChainsPlayOnAwake)
{
    ParticleSystem& root = MakeSystem();
    ParticleSystem& middle = MakeSystem();
    ParticleSystem& moved = MakeSystem();
    ParticleSystem& below = MakeSystem();
    Derud::GameObject& plain = CreateGameObject("Plain", "Transform", nullptr);
    Transform& rootTransform = *root.GetGameObject().QueryComponent<Transform>();
    Transform& middleTransform = *middle.GetGameObject().QueryComponent<Transform>();
    Transform& movedTransform = *moved.GetGameObject().QueryComponent<Transform>();
    Transform& plainTransform = *plain.QueryComponent<Transform>();
    root.GetReadOnlyState().playOnAwake = false;
    middle.GetReadOnlyState().playOnAwake = false;
    moved.GetReadOnlyState().playOnAwake = true;
    below.GetReadOnlyState().playOnAwake = true;
    // Joining the root and the middle system first makes a chain of two with play on awake off,
    // while moved and below form a separate one with it on.
    middleTransform.SetParent(&rootTransform);
    below.GetGameObject().QueryComponent<Transform>()->SetParent(&movedTransform);
    ASSERT_TRUE(moved.GetReadOnlyState().playOnAwake);
    ASSERT_TRUE(below.GetReadOnlyState().playOnAwake) << "below's own chain starts at moved";
    EXPECT_EQ(&root, middle.GetRootSystem());
    EXPECT_EQ(&moved, below.GetRootSystem());

    // Under a plain object the moved system heads its own chain: nothing changes.
    movedTransform.SetParent(&plainTransform);
    EXPECT_EQ(&moved, moved.GetRootSystem());
    EXPECT_TRUE(moved.GetReadOnlyState().playOnAwake);
    EXPECT_TRUE(below.GetReadOnlyState().playOnAwake);

    // Under the middle system the chain's root decides for everything below it.
    movedTransform.SetParent(&middleTransform);
    EXPECT_EQ(&root, below.GetRootSystem());
    EXPECT_FALSE(moved.GetReadOnlyState().playOnAwake);
    EXPECT_FALSE(below.GetReadOnlyState().playOnAwake);
    EXPECT_FALSE(root.GetReadOnlyState().playOnAwake);

    // Only the root's setting is changed, then the system is moved directly below it. The middle
    // system was not moved itself and still follows, so a move brings the whole tree below the
    // root to the root's value.
    root.GetReadOnlyState().playOnAwake = true;
    movedTransform.SetParent(&rootTransform);
    EXPECT_TRUE(moved.GetReadOnlyState().playOnAwake);
    EXPECT_TRUE(below.GetReadOnlyState().playOnAwake);
    EXPECT_TRUE(middle.GetReadOnlyState().playOnAwake);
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
    // A system with default settings has to allow the procedural mode, otherwise the refusals
    // below could come from something other than the one change each case makes.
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
    // The first query looks at the modules alone and still says yes. The second also asks the
    // renderer, whose stretched drawing needs more than the closed form provides.
    EXPECT_TRUE(stretched.DetermineSupportsProcedural());
    EXPECT_FALSE(stretched.CheckSupportsProcedural());
}

// The procedural box holds what the start speeds reach along +z over the longest life, whatever
// the shape adds: an edge that emits along +y still has particles starting that way.
TEST_F(ParticleSystemTest, TheProceduralBoxHoldsTheStartSpeedsReachBeforeTheShapeWidensIt)
{
    ParticleSystem& system = MakeSystem();
    system.GetInitialModule().startSpeed.SetScalar(5.0f);
    system.GetInitialModule().startLifetime.SetScalar(2.0f);
    system.GetInitialModule().gravityModifier = 0.0f;
    ShapeModule& shape = system.GetShapeModule();
    shape.type = kShapeSingleSidedEdge;
    shape.randomDirection = false;
    ASSERT_TRUE(shape.GetEnabled());
    ASSERT_TRUE(system.DetermineSupportsProcedural());
    system.Play();
    system.Update(0.02f);
    ASSERT_TRUE(system.CheckSupportsProcedural());
    // Five units per second over a life of 2 s reach 10 along +z, and the box has to go at least
    // that far even though this shape sends its particles another way.
    EXPECT_GE(system.GetState().bounds.GetMax().z, 10.0f);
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
        // Both twins have the same settings and the same seed, so the stepped and the procedural
        // one make the same draws and can be compared particle by particle.
        system.Play();
        twin = &system;
    }
    ScopedLogCapture gravityWarning;
    // Fifty frames of 0.03 s are 1.5 s, longer than the life of one second, so the comparison also
    // covers births and deaths that have already evened out.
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
    // The two stores may hold the particles in a different order, since dying particles are taken
    // out of the stepped one, so the pairs are found through the particle's own random seed.
    for (size_t i = 0; i < b.array_size(); ++i)
        bySeed.emplace_back(b.randomSeed[i], i);
    for (size_t i = 0; i < a.array_size(); ++i)
    {
        // The largest size_t stands for not found, which index 0 could not, as it is a valid
        // place.
        size_t match = SIZE_MAX;
        for (const auto& [seed, index] : bySeed)
            if (seed == a.randomSeed[i])
                match = index;
        ASSERT_NE(SIZE_MAX, match) << i;
        EXPECT_NEAR(a.ageInPercent[i], b.ageInPercent[match], 0.5f) << i;
        // The step adds gravity piece by piece while the closed form takes it at once, so the
        // heights differ a little; along z there is no acceleration and just rounding separates
        // the two.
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
    // About three particles per step would be emitted without the cap, so it is reached early, and
    // the replays have to be shortened to it and not just the store.
    system.GetInitialModule().maxNumParticles = 5;
    system.Play();
    for (int frame = 0; frame < 10; ++frame)
        system.Update(0.03f, false, true);
    uint32_t total = 0;
    for (const ParticleSystemEmitReplay& replay : system.GetState().emitReplays)
        total += replay.particleCount;
    // The replays together may not ask for more than the five allowed, or regenerating would bring
    // back more particles than the system may have.
    EXPECT_EQ(5u, total);
    EXPECT_EQ(5u, system.GetParticleCount());
    system.GetState().stopEmitting = true;
    // Ten more frames are 0.3 s, longer than the life of 0.2 s, so each particle is dead by then
    // and its replay has nothing left to bring back.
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
        // The long life keeps the particle counts fixed, since the shares depend on them.
        system.GetInitialModule().startLifetime.SetScalar(100.0f);
        system.Play();
        system.Emit(particles);
        return system;
    };
    ParticleSystem& high = worldCollider(10, 0);
    ParticleSystem& few = worldCollider(3, 1);
    ParticleSystem& many = worldCollider(100, 1);
    ParticleSystem& planes = worldCollider(50, 0);
    // Planes need no rays, so this system must get none, whatever its quality and however many
    // particles it has.
    planes.GetCollisionModule().type = kCollisionPlanes;
    ParticleSystem& low = worldCollider(8, 2);
    std::vector<uint32_t> lowBudgets;
    for (int frame = 0; frame < 10; ++frame)
    {
        ParticleSystem::AssignRayBudgets();
        // Quality 0 gets one ray per particle outside the shared budget, so its 10 take nothing
        // away from the 20 that the others divide.
        EXPECT_EQ(10u, high.GetRayBudget());
        EXPECT_EQ(0u, planes.GetRayBudget());
        lowBudgets.push_back(low.GetRayBudget());
        // The share of 20 first, then what is left in list order (frames where the quality-2
        // system takes its share give less to the rest).
        if (low.GetRayBudget() == 0)
        {
            EXPECT_EQ(3u, few.GetRayBudget());
            // The system with three particles takes 3 of the 20 and leaves the rest of its share.
            // The one with a hundred then gets its own share and what is left, 17 in all.
            EXPECT_EQ(17u, many.GetRayBudget());
        }
    }
    // Quality 2 casts every fifth frame only.
    const std::vector<uint32_t> expected = {0, 0, 0, 0, 6, 0, 0, 0, 0, 6};
    EXPECT_EQ(expected, lowBudgets);
    // Taken out of the context before it is destroyed, so that nothing finds a quality manager
    // that is gone.
    SetManagerPtrInContext(ManagerContext::kQualitySettings, nullptr);
    DestroyObjectHighLevel(quality);
}

// ---- sub-emitters ----

namespace
{
}

TEST_F(ParticleSystemTest, EachDyingParticleFiresItsDeathSubEmittersAtItsPlace)
{
    ParticleSystem& sub = MakeBurstSub(MakeSystem(), 5, 10.0f);
    // In world space the positions of the sub-particles can be compared directly with the place
    // where the parent stands.
    sub.GetReadOnlyState().moveWithTransform = false;
    // The sub-particles start where the parent died: no shape spreads them.
    sub.GetShapeModule().SetEnabled(false);
    ParticleSystem& parent = MakeSystem();
    parent.GetShapeModule().SetEnabled(false);
    parent.GetSubModule().SetEnabled(true);
    parent.GetSubModule().Slot(kParticleSystemSubTypeDeath, 1) = &sub;
    parent.GetEmissionModule().GetEmissionData().rate.SetScalar(0.0f);
    // The life of 0.05 s is over within the update of 0.1 s, so all four particles die in it. With
    // no start speed they die where they began, at x = 3.
    parent.GetInitialModule().startLifetime.SetScalar(0.05f);
    parent.GetInitialModule().startSpeed.SetScalar(0.0f);
    parent.GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f(3, 0, 0));
    parent.Play();
    parent.Emit(4);
    ASSERT_EQ(4u, parent.GetParticleCount());
    // Unthreaded: each death goes into the sub-system's staging store at once.
    parent.Update(0.1f);
    EXPECT_EQ(0u, parent.GetParticleCount());
    // Four deaths with a burst of 5 each make 20. They wait in the staging store and not in the
    // live one, because the sub-system may be in the middle of its own update.
    ASSERT_EQ(20u, sub.GetStagingParticles().array_size());
    for (size_t i = 0; i < 20; ++i)
        EXPECT_NEAR(3.0f, sub.GetStagingParticles().position[i].x, 1e-4f) << i;
    EXPECT_TRUE(sub.GetState().isSubEmitter);
    EXPECT_TRUE(sub.IsPlaying());
    // The sub-system is played so that its particles are updated, but it must not emit by itself;
    // its particles come from the parent's events alone.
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
    // The fixed step of 0.125 s and the rate of 16 per second make two whole particles per step,
    // so the replay carries no fraction over.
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
    // The duration of a sub-system that loops has no end, and the largest float stands for that in
    // the comparison with the parent's age.
    EXPECT_EQ(std::numeric_limits<float>::max(), parent.GetState().subEmitters[kParticleSystemSubTypeBirth][0].duration);
    parent.GetState().ClearSubEmitterCommandBuffer();
    Rand before = parent.GetEmissionModule().GetRandom();
    // Commands are recorded only when the update runs as a job, so the buffer is prepared for that
    // case by setting the flag by hand.
    parent.GetState().threaded = true;
    parent.PrepareSubEmitters(0.5f, true);
    EXPECT_EQ(249u, parent.GetState().subEmitterCommandCapacity);
    // Both sides draw from a copy, so comparing them does not move the module's generator. If the
    // bound had been worked out on the generator itself, the next real emission would come out
    // different.
    EXPECT_EQ(before.Get(), Rand(parent.GetEmissionModule().GetRandom()).Get());
    // The tables and the buffer last from Update0 to Update2 only: temporary memory.
    for (const auto& table : parent.GetState().subEmitters)
        EXPECT_EQ(kMemTempAlloc, table.get_label());
    EXPECT_EQ(kMemTempAlloc, parent.GetState().subEmitterCommands.get_label());
    EXPECT_GE(parent.GetState().subEmitterCommands.capacity(), 249u);
    // Cleared here because the update that would normally empty the temporary memory does not run
    // in this test.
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
    // The capacity is lowered by hand from what the preparation would work out, to reach the full
    // buffer with six emissions. The buffer must not grow in a job, so commands past the limit are
    // dropped.
    state.subEmitterCommandCapacity = 3;
    ParticleSystemParticles& particles = parent.GetParticles();
    for (int i = 0; i < 6; ++i)
    {
        ParticleSystemEmissionState fresh;
        // Each call begins with a new emission state, so one call is one burst of two particles
        // and nothing is carried over from the call before.
        parent.RecordEmit(fresh, state.subEmitters[kParticleSystemSubTypeDeath][0], particles, kParticleSystemSubTypeDeath, 0,
                          (size_t)i, 0.0001f, 0.0001f, 1.0f);
    }
    ASSERT_EQ(3u, state.subEmitterCommands.size());
    EXPECT_EQ(2, state.subEmitterCommands[0].particleCount);
    // Recording alone must not touch the sub-system, which another job could be updating at the
    // same time.
    EXPECT_EQ(0u, sub.GetParticleCount());
    state.subEmitterCommands[2].subEmitterIndex = 1;  // a slot that holds nothing
    parent.PlaybackSubEmitterCommandBuffer();
    // Three commands are left, and one of them now names a slot without a system. The other two
    // emit two particles each, which makes four.
    EXPECT_EQ(4u, sub.GetParticleCount());
    EXPECT_TRUE(state.subEmitterCommands.empty());
}

// How many draws took `before` to `after` (at most 64; -1 when none matches).
int DrawsBetween(Rand before, const Rand& after)
{
    for (int k = 0; k <= 64; ++k)
    {
        if (before.x == after.x && before.y == after.y && before.z == after.z && before.w == after.w)
            return k;
        before.Get();
    }
    return -1;
}

TEST_F(ParticleSystemTest, BurstParticlesDrawFromTheirBirthSubEmittersAtBirth)
{
    ParticleSystem& sub = MakeBurstSub(MakeSystem(), 2, 10.0f);
    ParticleSystem& parent = MakeBurstSub(MakeSystem(), 3, 10.0f);
    // The sub-system hangs on birth here, so its emission belongs to the time a particle has lived
    // and not to the moment at which the burst happens.
    parent.GetSubModule().SetEnabled(true);
    parent.GetSubModule().Slot(kParticleSystemSubTypeBirth, 0) = &sub;
    parent.Play();
    // A copy of the sub-system's generator before the update, to count the draws it makes in it.
    const Rand before = sub.GetEmissionModule().GetRandom();
    parent.Update(0.02f);  // one step
    ASSERT_EQ(3u, parent.GetParticleCount());
    // Each of the three has lived no time of the step: it emits nothing yet, and still takes
    // its one draw, so the sub-system's stream is where the later frames expect it.
    EXPECT_EQ(0u, sub.GetStagingParticles().array_size());
    EXPECT_EQ(3, DrawsBetween(before, sub.GetEmissionModule().GetRandom()));
}

TEST_F(ParticleSystemTest, CommandsOfASubSystemDeletedBeforePlaybackGoNowhereElse)
{
    ParticleSystem& first = MakeBurstSub(MakeSystem(), 2, 10.0f);
    ParticleSystem& second = MakeBurstSub(MakeSystem(), 3, 10.0f);
    ParticleSystem& parent = MakeSystem();
    parent.GetSubModule().SetEnabled(true);
    parent.GetSubModule().Slot(kParticleSystemSubTypeDeath, 0) = &first;
    parent.GetSubModule().Slot(kParticleSystemSubTypeDeath, 1) = &second;
    parent.GetEmissionModule().GetEmissionData().rate.SetScalar(0.0f);
    parent.Play();
    parent.Emit(1);
    ParticleSystemState& state = parent.GetState();
    state.threaded = true;
    ASSERT_EQ(2, parent.SetupSubEmitters());
    // Room for more than the two commands that are recorded, so that neither is missing because of
    // the limit.
    state.subEmitterCommandCapacity = 4;
    for (int index = 0; index < 2; ++index)
    {
        // One command per slot for the same particle: the first would emit two into one system and
        // the second three into the other, so the count shows whose command was played.
        ParticleSystemEmissionState fresh;
        parent.RecordEmit(fresh, state.subEmitters[kParticleSystemSubTypeDeath][index], parent.GetParticles(),
                          kParticleSystemSubTypeDeath, index, 0, 0.0001f, 0.0001f, 1.0f);
    }
    ASSERT_EQ(2u, state.subEmitterCommands.size());
    // A late-update script deletes the first slot's system: the second keeps its own three.
    DestroyObjectHighLevel(&first.GetGameObject());
    parent.PlaybackSubEmitterCommandBuffer();
    // Had the remaining systems moved up to fill the gap, the first command would land in the
    // second system and make 5 particles instead of 3.
    EXPECT_EQ(3u, second.GetParticleCount());
    state.ClearSubEmitterCommandBuffer();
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
    // The command waited 0.05 s before it was played. At a fixed step of 0.02 that holds two whole
    // steps.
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
    // Without any sub-emitter there is nothing below the system, so its own life passed in does
    // not count and the answer is 0.
    EXPECT_EQ(0.0f, a.CalculateSubEmitterMaximumLifeTime(1.0f));
    // a -> b -> c -> a, and b names itself too.
    a.GetSubModule().Slot(kParticleSystemSubTypeBirth, 0) = &b;
    b.GetSubModule().Slot(kParticleSystemSubTypeDeath, 0) = &c;
    b.GetSubModule().Slot(kParticleSystemSubTypeDeath, 1) = &b;
    c.GetSubModule().Slot(kParticleSystemSubTypeCollision, 0) = &a;
    // One second is passed in, b adds 2 and c adds 4, which makes 7. The way back to a ends there,
    // and the slot in which b names itself adds nothing.
    EXPECT_FLOAT_EQ(7.0f, a.CalculateSubEmitterMaximumLifeTime(1.0f));
    // Starting from b with 0, c adds 4 and a adds 1. The same ring gives another answer from
    // another start, so a result kept per system would be wrong inside a ring.
    EXPECT_FLOAT_EQ(5.0f, b.CalculateSubEmitterMaximumLifeTime(0.0f));
    // The prewarm of a system in such a chain ends.
    a.GetSubModule().SetEnabled(true);
    a.GetReadOnlyState().prewarm = true;
    float simulateTime = 0.0f;
    EXPECT_TRUE(a.ComputePrewarmStartParameters(simulateTime, 10.0f));
    // The prewarm goes back over the system's own life and the longest chain below it, 1 + 2 + 4 =
    // 7 s; the margin leaves room for one step.
    EXPECT_NEAR(7.0f, simulateTime, 0.03f);
}

TEST_F(ParticleSystemTest, SubEmitterChainsNamedFromSeveralSlotsAreFollowedOnce)
{
    // 32 systems, each naming the next from two slots: 2^31 ways down the same chain.
    std::vector<ParticleSystem*> chain;
    float below = 0.0f;
    for (int i = 0; i < 32; ++i)
    {
        ParticleSystem& system = MakeSystem();
        // The lives alternate between 1 and 1.5 s. Below the first system lie sixteen of 1.5 and
        // fifteen of 1, together 39 s.
        const float lifetime = 1.0f + 0.5f * (float)(i % 2);
        system.GetInitialModule().startLifetime.SetScalar(lifetime);
        if (i > 0)
            below += lifetime;
        if (!chain.empty())
        {
            chain.back()->GetSubModule().Slot(kParticleSystemSubTypeBirth, 0) = &system;
            chain.back()->GetSubModule().Slot(kParticleSystemSubTypeDeath, 1) = &system;
        }
        chain.push_back(&system);
    }
    // A shorter way to the last one does not shorten the longest.
    chain[0]->GetSubModule().Slot(kParticleSystemSubTypeCollision, 0) = chain.back();
    // One second for the first system and 39 below it make 40. Following each of the two slots
    // anew at every level would not end in a usable time, so each system has to be worked out
    // once.
    EXPECT_FLOAT_EQ(1.0f + below, chain[0]->CalculateSubEmitterMaximumLifeTime(1.0f));
    // From the last but one, only the last system lies below, with a life of 1.5 s.
    EXPECT_FLOAT_EQ(1.5f, chain[30]->CalculateSubEmitterMaximumLifeTime(0.0f));
    chain[0]->GetSubModule().SetEnabled(true);
    chain[0]->GetReadOnlyState().prewarm = true;
    float simulateTime = 0.0f;
    EXPECT_TRUE(chain[0]->ComputePrewarmStartParameters(simulateTime, 100.0f));
    EXPECT_NEAR(1.0f + below, simulateTime, 0.03f);

    // A system reached first by a short way and then by a long one adds what lies below it to
    // each: a -> b (1) -> d (2) -> e (3) and a -> c (5) -> d.
    ParticleSystem& a = MakeSystem();
    ParticleSystem& b = MakeSystem();
    ParticleSystem& c = MakeSystem();
    ParticleSystem& d = MakeSystem();
    ParticleSystem& e = MakeSystem();
    b.GetInitialModule().startLifetime.SetScalar(1.0f);
    c.GetInitialModule().startLifetime.SetScalar(5.0f);
    d.GetInitialModule().startLifetime.SetScalar(2.0f);
    e.GetInitialModule().startLifetime.SetScalar(3.0f);
    a.GetSubModule().Slot(kParticleSystemSubTypeBirth, 0) = &b;
    a.GetSubModule().Slot(kParticleSystemSubTypeBirth, 1) = &c;
    b.GetSubModule().Slot(kParticleSystemSubTypeDeath, 0) = &d;
    c.GetSubModule().Slot(kParticleSystemSubTypeDeath, 0) = &d;
    d.GetSubModule().Slot(kParticleSystemSubTypeBirth, 0) = &e;
    // Over c the way is 0.5 + 5 + 2 + 3 = 10.5, over b it is 0.5 + 1 + 2 + 3 = 6.5. Marking d as
    // done after the first visit and skipping it on the second would give the shorter one.
    EXPECT_FLOAT_EQ(10.5f, a.CalculateSubEmitterMaximumLifeTime(0.5f));
}

TEST_F(ParticleSystemTest, FiftyParentsSharingSubEmittersGiveTheSameStoresOnNoneOneOrFourWorkers)
{
    ParticleSystem* subs[5];
    auto make = [this, &subs](std::vector<ParticleSystem*>& systems) {
        for (int i = 0; i < 5; ++i)
        {
            // Bursts of one to five particles, so the five shared systems differ and a command
            // that reached the wrong one would change the hashes.
            ParticleSystem& sub = MakeBurstSub(MakeSystem(), (uint16_t)(1 + i), 0.3f);
            sub.GetReadOnlyState().randomSeed = 50u + (uint32_t)i;
            // A rate as well, so the shared generators are drawn from by every parent.
            sub.GetEmissionModule().GetEmissionData().rate.SetScalar(300.0f);
            // A rate between two constants needs a random draw for its value, so the order in
            // which the parents use the shared generator matters. The results agree only if that
            // order does not depend on the workers.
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
            // Lives of 0.2 to 0.35 s let several generations die within the 1.5 s of a run, and
            // each death fires the sub-emitters.
            system.GetInitialModule().startLifetime.SetScalar(0.2f + 0.05f * (float)(i % 4));
            system.GetReadOnlyState().moveWithTransform = i % 4 != 0;
            system.GetSubModule().SetEnabled(true);
            system.GetSubModule().Slot(kParticleSystemSubTypeDeath, 0) = subs[i % 5];
            // Every third parent has a second death slot. Its index is moved on by two, so it
            // never names the same sub-system as the first slot.
            if (i % 3 == 0)
                system.GetSubModule().Slot(kParticleSystemSubTypeDeath, 1) = subs[(i + 2) % 5];
            system.GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f((float)i, 0, 0));
            system.AwakeFromLoad(kDefaultAwakeFromLoad);
            system.Play();
            systems.push_back(&system);
        }
    };
    auto check = [&subs](std::vector<ParticleSystem*>&, int workers) {
        // The hashes would agree as well if no sub-emitter had ever fired, so the check asks for
        // live sub-particles in each run.
        size_t subParticles = 0;
        for (ParticleSystem* sub : subs)
            subParticles += sub->GetParticleCount();
        EXPECT_GT(subParticles, 0u) << workers;
    };
    ExpectSameStoresOnNoneOneOrFourWorkers(make, [](std::vector<ParticleSystem*>&, int) {}, check);
}

// ---- geometry ----

class ParticleGeometryTest : public ParticleSystemTest
{
protected:
    // The null device draws from plain memory, so the tests can read the written vertices and
    // indices and count the draws.
    MemoryDynamicVBO& VBO() { return static_cast<MemoryDynamicVBO&>(m_Device.GetDynamicVBO()); }

    ParticleSystemRenderer& MakeRendered(int particles)
    {
        ParticleSystem& system = MakeSystem(true);
        // The cap is raised first, since it stands at 1000 by default and Emit would cut a larger
        // request.
        system.GetInitialModule().maxNumParticles = particles;
        system.Play();
        system.Emit(particles);
        return *system.GetGameObject().QueryComponent<ParticleSystemRenderer>();
    }
};

TEST_F(ParticleGeometryTest, TwentyThousandBillboardsWithoutNativeQuadsShareOneIndexPatternAndDrawInTwoChunks)
{
    // Without native quads each billboard needs six indices for two triangles, which is what the
    // shared pattern holds.
    GetGraphicsCaps().hasNativeQuad = false;
    ParticleSystemRenderer& renderer = MakeRendered(20000);
    Camera& camera = MakeCamera("Main", Vector3f(0, 0, -10));
    BaseRenderer* list[1] = {&renderer};
    ParticleSystemGeometryJob::ScheduleJobs(list, 1, camera);
    const ParticleSystemRenderer::Geometry& geometry = renderer.GetGeometry();
    EXPECT_EQ(20000u, geometry.particleCount);
    EXPECT_EQ(0u, geometry.vertexOffset);
    // 98304 indices are 16384 quads of six. That many quads have 65536 vertices, as many as 16-bit
    // indices can name, so one pattern serves all chunks and the 20000 billboards do not need one
    // of their own length.
    EXPECT_EQ(98304u, VBO().GetReleasedIndices());
    EXPECT_EQ(2u, ParticleSystemRenderer::BillboardDrawCount(20000));
    EXPECT_EQ(3u, ParticleSystemRenderer::BillboardDrawCount(40000));
    // The first draw takes 16384 of the 20000 billboards and the second the other 3616. For 40000
    // it takes three, as two cover just 32768.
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
    // The handle of the chunk is compared byte for byte: a second scheduling would have asked for
    // a new chunk and changed it.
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
    // The offsets are in bytes. Ten billboards of four vertices take 2080, so a vertex has 52
    // bytes, and the five of the second renderer add 1040 to reach 3120.
    EXPECT_EQ(2080u, b.GetGeometry().vertexOffset);
    EXPECT_EQ(3120u, c.GetGeometry().vertexOffset);
}

TEST_F(ParticleGeometryTest, ABillboardFacesTheCameraWithItsHalfSizeAndCellCorners)
{
    // The particle is put together by hand, without a system or a camera, so each corner can be
    // worked out from its position (1, 2, 3), the size of 2 and the identity matrices.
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
    // Size and colour are set again after the preparation, so that the drawing reads these values
    // whatever the preparation wrote into the temporary arrays.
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

// A mesh of `vertices` vertices (a multiple of 3) in one colour: its triangles one after the
// other, within a unit box at the origin.
Mesh& MakeColouredMesh(uint32_t vertices, ColorRGBA32 colour)
{
    Mesh* mesh = CreateObjectFromCode<Mesh>();
    std::vector<Vector3f> positions(vertices);
    std::vector<uint32_t> indices(vertices);
    for (uint32_t k = 0; k < vertices; ++k)
    {
        // The three corners of a triangle are (0, 0), (1, 0) and (0, 1), told apart by k % 3. No
        // vertex is shared, so the mesh has as many indices as vertices and both counts can be
        // checked with the same numbers.
        positions[k] = Vector3f((float)(k % 3 == 1), (float)(k % 3 == 2), 0.5f * (float)(k % 2));
        indices[k] = k;
    }
    mesh->SetVertices(positions.data(), positions.size());
    const std::vector<ColorRGBA32> colours(vertices, colour);
    mesh->SetColors(colours.data(), colours.size());
    mesh->SetSubMeshCount(1);
    mesh->SetIndices(indices.data(), vertices, 0, kPrimitiveTriangles);
    return *mesh;
}

// One particle as a script record: at `position`, alive, of size 1, drawing mesh `m` of
// `meshCount` (its seed is picked so).
ParticleSystemParticle MeshParticle(Vector3f position, int m, int meshCount, uint32_t& seed)
{
    // Which mesh a particle draws follows from its random seed alone, so seeds are tried until one
    // gives the wanted mesh. The caller's seed then moves past it, and no two records share one.
    while (SelectParticleMesh(seed, meshCount) != m)
        ++seed;
    ParticleSystemParticle record{};
    record.position = position;
    record.size = 1.0f;
    record.color = ColorRGBA32(255, 255, 255, 255);
    record.randomSeed = seed++;
    record.lifetime = 5.0f;
    record.startLifetime = 10.0f;
    return record;
}

TEST_F(ParticleGeometryTest, SortedParticlesOfTwoMeshesDrawInBatchesCutAfterTheSortEachWithItsOwnMesh)
{
    const ColorRGBA32 red(255, 0, 0, 255), blue(0, 0, 255, 255);
    ParticleSystem& system = MakeSystem(true);
    ParticleSystemRenderer& renderer = *system.GetGameObject().QueryComponent<ParticleSystemRenderer>();
    renderer.SetRenderMode(kParticleRenderModeMesh);
    renderer.SetSortMode(kSortByDistance);
    // The colour marks the mesh: red for the small one with 3 vertices, blue for the large one
    // with 7998. In the written vertices nothing else says which mesh a triangle came from.
    renderer.SetMesh(0, &MakeColouredMesh(3, red));
    renderer.SetMesh(1, &MakeColouredMesh(7998, blue));
    // Stored: 100 small meshes near the camera, then 8 large ones far away. Drawn back to front,
    // the large ones come first, so the batches fall elsewhere than in storage order: 4 large
    // ones, then 4 large and the 100 small ones (in storage order the first batch would hold the
    // 100 small and 4 large ones).
    std::vector<ParticleSystemParticle> records;
    uint32_t seed = 1;
    for (int i = 0; i < 100; ++i)
        records.push_back(MeshParticle(Vector3f(0, 0, 1.0f + 0.01f * (float)i), 0, 2, seed));
    for (int j = 0; j < 8; ++j)
        records.push_back(MeshParticle(Vector3f(0, 0, 100.0f + (float)j), 1, 2, seed));
    system.SetParticlesExternal(records.data(), records.size());
    ASSERT_EQ(108u, system.GetParticleCount());
    Camera& camera = MakeCamera("Main", Vector3f(0, 0, -10));
    BaseRenderer* list[1] = {&renderer};
    ScopedLogCapture log;
    ParticleSystemGeometryJob::ScheduleJobs(list, 1, camera);

    const ParticleSystemRenderer::Geometry& geometry = renderer.GetGeometry();
    const ParticleMeshBatches& batches = geometry.meshRenderData.batches;
    ASSERT_EQ(2, batches.batchCount);
    EXPECT_FALSE(batches.dropped);
    // Four large meshes have 31992 vertices, and a fifth would make 39990 in one batch. The second
    // batch takes the other four and the hundred small ones, 31992 + 300 = 32292.
    EXPECT_EQ(4u, batches.particleEnd[0]);
    EXPECT_EQ(4u * 7998u, batches.vertexEnd[0]);
    EXPECT_EQ(8u * 7998u + 300u, batches.vertexEnd[1]);
    // Each mesh has one index per vertex, so the ends of the index ranges equal those of the
    // vertex ranges.
    EXPECT_EQ(8u * 7998u + 300u, batches.indexEnd[1]);
    EXPECT_EQ(0, log.Count(kMeshParticleTooManyVerticesWarning));

    // Walk what each batch's draw reads: every triangle lies within the batch's vertices, in
    // one mesh's colour, at a particle of that mesh.
    const uint32_t stride = geometry.meshRenderData.vertexStride;
    ASSERT_EQ(16u, stride);   // position and colour: the meshes have no normals or uvs
    size_t trianglesOf[2] = {};
    for (int b = 0; b < batches.batchCount; ++b)
    {
        const DynamicVBO::DrawParams params = ParticleSystemRenderer::MeshBatchDrawParams(geometry, b);
        // The draw gives its first vertex and first index as byte offsets into the shared buffers,
        // so they are added to byte pointers before the cast.
        const uint8_t* vertices = VBO().GetVertexMemory() + params.firstVertex;
        const uint16_t* indices = reinterpret_cast<const uint16_t*>(VBO().GetIndexMemory() + params.firstIndex);
        for (uint32_t t = 0; t + 3 <= params.indexCount; t += 3)
        {
            int meshOfTriangle = -1;
            for (uint32_t c = 0; c < 3; ++c)
            {
                const uint16_t index = indices[t + c];
                // The indices count from the batch's own first vertex. One that reached past the
                // batch's vertices would read another batch's particles.
                ASSERT_LT(index, params.vertexCount) << "batch " << b << " index " << t + c;
                float position[3];
                ColorRGBA32 colour;
                std::memcpy(position, vertices + (size_t)index * stride, sizeof(position));
                std::memcpy(&colour, vertices + (size_t)index * stride + 12, sizeof(colour));
                const int m = colour.b == 255 ? 1 : 0;
                EXPECT_EQ(m == 1 ? blue.GetUInt32() : red.GetUInt32(), colour.GetUInt32());
                // The large meshes stand at z of 100 and more and the small ones below 3, so 50
                // divides them. This ties the colour of a vertex to the place where its particle
                // stands.
                EXPECT_EQ(m == 1, position[2] > 50.0f) << "batch " << b << " index " << t + c;
                if (c == 0)
                    meshOfTriangle = m;
                ASSERT_EQ(meshOfTriangle, m) << "batch " << b << " triangle " << t / 3;
            }
            ++trianglesOf[meshOfTriangle];
        }
    }
    EXPECT_EQ(100u, trianglesOf[0]);
    // A mesh of 7998 vertices has 2666 triangles, and each of the eight is drawn whole.
    EXPECT_EQ(8u * 2666u, trianglesOf[1]);
}

TEST_F(ParticleGeometryTest, MeshParticlesBeyondEightBatchesAreDroppedWithOneWarningFromTheDraw)
{
    ParticleSystem& system = MakeSystem(true);
    ParticleSystemRenderer& renderer = *system.GetGameObject().QueryComponent<ParticleSystemRenderer>();
    renderer.SetRenderMode(kParticleRenderModeMesh);
    renderer.SetSortMode(kSortYoungestInFront);
    renderer.SetMesh(0, &MakeColouredMesh(4998, ColorRGBA32(255, 0, 0, 255)));
    // Six meshes of 4998 vertices fill a batch: eight batches draw 48 of the 60.
    std::vector<ParticleSystemParticle> records;
    uint32_t seed = 1;
    for (int i = 0; i < 60; ++i)
        records.push_back(MeshParticle(Vector3f(0, 0, (float)i), 0, 1, seed));
    system.SetParticlesExternal(records.data(), records.size());
    Camera& camera = MakeCamera("Main", Vector3f(0, 0, -10));
    // Render asks the render manager for the current camera and makes the geometry for it if there
    // is none yet.
    GetRenderManager().SetCurrentCamera(&camera);
    ScopedLogCapture log;
    ChannelAssigns channels;
    // The buffer goes on counting from earlier draws, so only the difference is looked at.
    const int drawsBefore = VBO().GetDrawCount();
    renderer.Render(0, channels);
    const ParticleMeshBatches& batches = renderer.GetGeometry().meshRenderData.batches;
    ASSERT_EQ(ParticleMeshBatches::kMaxBatches, batches.batchCount);
    // The last batch ends after 48 particles, six to each of the eight. A seventh mesh would bring
    // a batch to 34986 vertices.
    EXPECT_EQ(48u, batches.particleEnd[7]);
    EXPECT_EQ(48u * 4998u, batches.vertexEnd[7]);
    EXPECT_EQ(8, VBO().GetDrawCount() - drawsBefore);
    EXPECT_EQ(1, log.Count(kMeshParticleTooManyVerticesWarning));
    // Drawn again for the same camera: the same geometry, no second warning.
    renderer.Render(0, channels);
    // Eight more draws from the geometry that is already there. The warning belongs to making the
    // geometry, so it must not come back with each draw.
    EXPECT_EQ(16, VBO().GetDrawCount() - drawsBefore);
    EXPECT_EQ(1, log.Count(kMeshParticleTooManyVerticesWarning));
    GetRenderManager().SetCurrentCamera(nullptr);
}

TEST_F(ParticleGeometryTest, TheIndexPatternIsTwoTrianglesPerQuad)
{
    uint16_t indices[13];
    // Filled with a value that no pattern of two quads contains, so an entry left alone can be
    // recognised afterwards.
    std::memset(indices, 0xFF, sizeof(indices));
    // Thirteen entries hold two whole quads and one left over. The last entry must stay untouched,
    // because half a triangle pattern would be of no use to a draw.
    WriteQuadIndices(indices, 13);
    const uint16_t expected[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(expected[i], indices[i]) << i;
    EXPECT_EQ(0xFFFF, indices[12]);
}
// ---- collision ----

// A plane through `at` facing +y, as the collision module's first plane.
Transform& AddFloorPlane(ParticleSystem& system, float height)
{
    Transform& plane = *CreateGameObject("Floor", "Transform", nullptr).QueryComponent<Transform>();
    plane.SetPosition(Vector3f(0, height, 0));
    system.GetCollisionModule().SetEnabled(true);
    // The plane goes into slot 2 with the two slots before it empty, so the module has to pass
    // over them and use whatever planes it finds.
    system.GetCollisionModule().planes[2] = &plane;
    return plane;
}

TEST_F(ParticleSystemTest, APlaneCollisionReflectsSlidesDampensAndAgesByTheResponseCurves)
{
    struct Case
    {
        // The path meets the floor at (-0.05, 0) and goes 0.05 below it. The mirrored rest ends at
        // (0, 0.05). Half of it ends at (-0.025, 0.025), and with no bounce only the part along
        // the floor is left, ending at (0, 0).
        float bounce, dampen, energyLoss, minKillSpeed;
        Vector3f position, velocity;    // after the response
        bool dies;
        const char* what;
    } const cases[] = {
        {1.0f, 0.0f, 0.0f, 0.0f, Vector3f(0, 0.05f, 0), Vector3f(1, 1, 0), false, "mirror"},
        {0.0f, 0.0f, 0.0f, 0.0f, Vector3f(0, 0, 0), Vector3f(1, 0, 0), false, "slide"},
        {1.0f, 0.5f, 0.0f, 0.0f, Vector3f(-0.025f, 0.025f, 0), Vector3f(0.5f, 0.5f, 0), false, "dampen half"},
        {1.0f, 0.0f, 1.0f, 0.0f, Vector3f(0, 0.05f, 0), Vector3f(1, 1, 0), true, "all the life at once"},
        {1.0f, 0.0f, 0.0f, 2.0f, Vector3f(0, 0.05f, 0), Vector3f(1, 1, 0), true, "slower than the kill speed"},
    };
    for (const Case& c : cases)
    {
        ParticleSystem& system = MakeSystem();
        AddFloorPlane(system, 0.0f);
        CollisionModule& collision = system.GetCollisionModule();
        collision.bounce.SetScalar(c.bounce);
        collision.dampen.SetScalar(c.dampen);
        collision.energyLossOnCollision.SetScalar(c.energyLoss);
        // In the last case the speed after the bounce is the root of 2, about 1.41, which lies
        // below the limit of 2, so the particle dies although it lost no life.
        collision.minKillSpeed = c.minKillSpeed;
        collision.collisionMessages = true;
        // The planes are gathered from the transforms here, as the update works on the list in the
        // state and not on the transforms.
        collision.Allocate(system.GetReadOnlyState(), system.GetState());
        ASSERT_EQ(1u, system.GetState().collisionPlanes.size());
        // One particle 0.05 below the floor moving down and along x, one beside it moving
        // parallel to the floor (never met).
        ParticleSystemParticles& p = system.GetParticles();
        p.array_resize(2);
        for (size_t q = 0; q < 2; ++q)
        {
            p.position[q] = Vector3f(0, -0.05f, 0);
            p.animatedVelocity[q] = Vector3f::zero;
            // With size 0 the particle is a point, and no radius moves the place where it meets
            // the floor.
            p.size[q] = 0.0f;
            p.ageInPercent[q] = 10.0f;
            p.invStartLifetime[q] = 1.0f;
            p.randomSeed[q] = 1;
        }
        p.velocity[0] = Vector3f(1, -1, 0);
        p.velocity[1] = Vector3f(1, 0, 0);
        collision.Update(system, system.GetReadOnlyState(), system.GetState(), p, 0, 0.01f);
        // Plane transforms carry no collider: no events even with messages on.
        EXPECT_EQ(0u, p.collisionEvents.ThreadArray().size()) << c.what;
        ASSERT_EQ(c.dies ? 1u : 2u, p.array_size()) << c.what;
        const size_t bounced = c.dies ? 1 : 0;
        if (c.dies)
        {
            // The dead particle was at index 0. The parallel one takes its place, and its
            // unchanged velocity shows that the right one was removed.
            EXPECT_EQ(Vector3f(1, 0, 0), p.velocity[0]) << "the parallel one is left";
            continue;
        }
        EXPECT_NEAR(0.0f, Magnitude(p.position[bounced] - c.position), 1e-5f) << c.what;
        EXPECT_NEAR(0.0f, Magnitude(p.velocity[bounced] - c.velocity), 1e-5f) << c.what;
        EXPECT_EQ(Vector3f(1, 0, 0), p.velocity[1]) << c.what;
        EXPECT_EQ(10.0f, p.ageInPercent[1]);
    }
}

TEST_F(ParticleSystemTest, AFallingSystemBouncesOnItsFloorAndFiresOneEmitPerCollisionSubEmitter)
{
    ParticleSystem& subA = MakeBurstSub(MakeSystem(), 2, 5.0f);
    ParticleSystem& subB = MakeBurstSub(MakeSystem(), 3, 5.0f);
    subA.GetReadOnlyState().moveWithTransform = subB.GetReadOnlyState().moveWithTransform = false;
    subA.GetShapeModule().SetEnabled(false);
    subB.GetShapeModule().SetEnabled(false);
    ParticleSystem& parent = MakeSystem();
    parent.GetReadOnlyState().moveWithTransform = false;
    // Turned so that +z points down: the default cone shoots its particles at the floor.
    parent.GetGameObject().QueryComponent<Transform>()->SetRotation(AxisAngleToQuaternion(Vector3f::xAxis, 1.5707964f));
    parent.GetEmissionModule().GetEmissionData().rate.SetScalar(0.0f);
    parent.GetInitialModule().startSpeed.SetScalar(10.0f);
    parent.GetInitialModule().startLifetime.SetScalar(5.0f);
    // Without a size the height of the particles can be compared with the floor itself.
    parent.GetInitialModule().startSize.SetScalar(0.0f);
    AddFloorPlane(parent, -1.0f);
    parent.GetSubModule().SetEnabled(true);
    parent.GetSubModule().Slot(kParticleSystemSubTypeCollision, 0) = &subA;
    parent.GetSubModule().Slot(kParticleSystemSubTypeCollision, 1) = &subB;
    parent.Play();
    parent.Emit(10);
    // At a speed of 10 the floor one unit below is reached after about 0.1 s. The update of 0.2 s
    // thus has one bounce for each particle and time to move up again, but none for a second one.
    ASSERT_EQ(10u, parent.GetParticleCount());
    // 10 per second downwards: the floor is met within 0.1 s; each collision emits 2 + 3.
    parent.Update(0.2f);
    ASSERT_EQ(10u, parent.GetParticleCount());
    for (size_t q = 0; q < 10; ++q)
    {
        EXPECT_GE(parent.GetParticles().position[q].y, -1.0f - 1e-4f) << q;
        EXPECT_GT(parent.GetParticles().velocity[q].y, 0.0f) << q;
    }
    // Ten collisions with bursts of 2 and 3 give 20 and 30. A collision that was seen in two steps
    // running would have doubled them.
    EXPECT_EQ(20u, subA.GetStagingParticles().array_size());
    EXPECT_EQ(30u, subB.GetStagingParticles().array_size());
    // Where the parent was put back after its bounce: above the floor by at most the part of
    // its last step (10 × 0.025) that went below.
    for (size_t q = 0; q < 20; ++q)
    {
        EXPECT_GE(subA.GetStagingParticles().position[q].y, -1.0f - 1e-4f) << q;
        EXPECT_LE(subA.GetStagingParticles().position[q].y, -0.75f + 1e-4f) << q;
    }
}

TEST_F(ParticleSystemTest, LocalSpacePlanesFollowTheEmitter)
{
    ParticleSystem& system = MakeSystem();
    system.GetReadOnlyState().moveWithTransform = true;
    system.GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f(0, 5, 0));
    AddFloorPlane(system, 4.0f);
    system.UpdateLocalToWorldMatrixAndScales();
    ParticleSystemState& state = system.GetState();
    system.GetCollisionModule().Allocate(system.GetReadOnlyState(), state);
    // In the world the floor at y = 4 with its normal up has the distance -4, as normal times
    // point plus distance is 0 on the plane. Cache then turns the plane into the emitter's space,
    // where it lies at y = -1 and has the distance 1.
    EXPECT_NEAR(-4.0f, state.collisionPlanes[0].distance, 1e-5f);
    system.GetCollisionModule().Cache(system.GetReadOnlyState(), state);
    // One unit below the emitter in its own space.
    EXPECT_NEAR(1.0f, state.collisionPlanes[0].distance, 1e-5f);
    EXPECT_NEAR(1.0f, state.collisionPlanes[0].normal.y, 1e-5f);
}

// A world of one floor at y = 0 (collider 7, body 8) that counts its rays.
class FloorRaycast : public IRaycast
{
public:
    int BatchIntersect(const BatchedRaycast* rays, size_t rayCount, BatchedRaycastResult* results, size_t resultCapacity,
                       uint32_t, bool, int, int, bool) override
    {
        batches.push_back(rayCount);
        size_t n = 0;
        for (size_t i = 0; i < rayCount && n < resultCapacity; ++i)
        {
            const BatchedRaycast& ray = rays[i];
            // A ray counts as a hit when its ends lie on different sides of the floor. Rays that
            // run along it or stay on one side give no result at all.
            if ((ray.from.y >= 0.0f) == (ray.to.y >= 0.0f))
                continue;
            // The share of the ray above the floor: from 0.1 to -0.1 gives 0.5, the middle. The
            // test before it makes sure that the two heights differ, so this never divides by
            // zero.
            const float t = ray.from.y / (ray.from.y - ray.to.y);
            // Rays without a hit leave no gap in the results, so each result has to carry the
            // index of its ray for the caller to find the particle.
            results[n].index = (uint32_t)ray.index;
            results[n].point = ray.from + (ray.to - ray.from) * t;
            results[n].normal = Vector3f(0, 1, 0);
            results[n].colliderInstanceID = 7;
            results[n].bodyInstanceID = 8;
            ++n;
        }
        return (int)n;
    }
    std::vector<size_t> batches;
};

struct RaycastScope
{
    // Keeps the interface that was set before and puts it back at the end, so a test that fails
    // half way does not leave a pointer to its own stack behind.
    explicit RaycastScope(IRaycast* raycast) : saved(GetRaycastInterface()) { SetRaycastInterface(raycast); }
    ~RaycastScope() { SetRaycastInterface(saved); }
    IRaycast* saved;
};

TEST_F(ParticleSystemTest, WorldCollisionCastsByQualityAndBudgetAndReadsTheCacheForTheRest)
{
    struct Case
    {
        int quality;
        float voxelSize;
        uint32_t budget;
        size_t rays;        // in the one batch, or none
        size_t bounced;
        const char* what;
    } const cases[] = {
        {0, 0.5f, 0, 6, 6, "quality 0 casts every particle"},
        // Two rays; the planes they find go into the cache before the other four look there.
        {1, 0.5f, 2, 2, 6, "a budget of 2: two rays, the rest from their cell"},
        {1, 0.5f, 0, 0, 0, "a budget of 0 reads only the cache"},
        {1, 0.0f, 0, 6, 6, "a cell size of 0 uses no cache: every particle casts"},
        {2, -1.0f, 3, 6, 6, "a negative cell size likewise"},
        {1, NAN, 0, 6, 6, "a cell size of NaN likewise"},
    };
    for (const Case& c : cases)
    {
        // Made before the scope and so destroyed after it: the global interface is put back while
        // this floor still exists.
        FloorRaycast floor;
        RaycastScope scope(&floor);
        ParticleSystem& system = MakeSystem();
        CollisionModule& collision = system.GetCollisionModule();
        collision.SetEnabled(true);
        collision.type = kCollisionWorld;
        collision.quality = c.quality;
        // The cache needs a cell size above 0. NaN compares false with that as well, so it falls
        // into the same branch as 0 and negative sizes.
        collision.voxelSize = c.voxelSize;
        collision.collisionMessages = true;
        system.GetState().rayBudget = c.budget;
        ParticleSystemParticles& p = system.GetParticles();
        FallenThroughTheFloor(p, 6, 0.0f);
        p.SetUsesCollisionEvents(true);   // as the system's preparation does before its job
        collision.Update(system, system.GetReadOnlyState(), system.GetState(), p, 0, 0.1f);
        // When there is nothing to cast, the physics must not be called at all, not even with an
        // empty batch.
        EXPECT_EQ(c.rays == 0 ? 0u : 1u, floor.batches.size()) << c.what;
        if (!floor.batches.empty())
            EXPECT_EQ(c.rays, floor.batches[0]) << c.what;
        size_t up = 0;
        for (size_t q = 0; q < p.array_size(); ++q)
            up += p.velocity[q].y > 0.0f ? 1 : 0;
        EXPECT_EQ(c.bounced, up) << c.what;
        // World hits make events naming the collider and the body that gets the message.
        ASSERT_EQ(c.bounced, p.collisionEvents.ThreadArray().size()) << c.what;
        for (const ParticleCollisionEvent& event : p.collisionEvents.ThreadArray())
        {
            EXPECT_EQ(7, event.colliderInstanceID);
            EXPECT_EQ(8, event.receiverInstanceID);
            EXPECT_NEAR(0.0f, event.intersection.y, 1e-3f);
        }
        EXPECT_EQ(c.voxelSize > 0.0f && c.quality > 0, collision.UsesPlaneCache()) << c.what;
    }
}

// The 2D world's side of the batch as its interface reads: one result per ray that crosses the
// floor y = 0, stopping after the result at lastIndex.
class FloorPhysics2D : public IPhysics2D
{
public:
    int BatchIntersect(const BatchedRaycast* rays, size_t rayCount, BatchedRaycastResult* results, size_t lastIndex,
                       int) override
    {
        lastIndices.push_back(lastIndex);
        size_t n = 0;
        // The limit here is the last index that may be written, not the number of results: with 5
        // as the limit, six results fit. Passing a count in its place would allow one write past
        // the array.
        for (size_t i = 0; i < rayCount && n <= lastIndex; ++i)
        {
            const BatchedRaycast& ray = rays[i];
            if ((ray.from.y >= 0.0f) == (ray.to.y >= 0.0f))
                continue;
            const float t = ray.from.y / (ray.from.y - ray.to.y);
            results[n].index = (uint32_t)ray.index;
            results[n].point = ray.from + (ray.to - ray.from) * t;
            results[n].normal = Vector3f(0, 1, 0);
            results[n].colliderInstanceID = 7;
            results[n].bodyInstanceID = 8;
            ++n;
        }
        return (int)n;
    }
    std::vector<size_t> lastIndices;
};

struct Physics2DScope
{
    explicit Physics2DScope(IPhysics2D* physics) : saved(GetIPhysics2D()) { SetIPhysics2D(physics); }
    ~Physics2DScope() { SetIPhysics2D(saved); }
    IPhysics2D* saved;
};

TEST_F(ParticleSystemTest, The2DWorldAnswersAtMostTheCollisionShapeLimit)
{
    struct Case
    {
        int maxCollisionShapes;
        size_t bounced;
    } const cases[] = {{256, 6}, {6, 6}, {2, 2}, {1, 1}, {0, 0}, {-3, 0}};
    for (const Case& c : cases)
    {
        FloorPhysics2D floor;
        Physics2DScope scope(&floor);
        // With the 3D interface taken away, any hit the particles show must come from the 2D
        // world.
        RaycastScope no3D(nullptr);
        ParticleSystem& system = MakeSystem();
        CollisionModule& collision = system.GetCollisionModule();
        collision.SetEnabled(true);
        collision.type = kCollisionWorld;
        collision.collisionMode = 1;
        collision.quality = 0;
        // The limit cuts the number of answers: with 2 only two of the six particles bounce, and
        // the others fall on. With 0 or a negative limit none does, and that must not turn into a
        // huge unsigned count.
        collision.maxCollisionShapes = c.maxCollisionShapes;
        ParticleSystemParticles& p = system.GetParticles();
        FallenThroughTheFloor(p, 6, 0.0f);
        collision.Update(system, system.GetReadOnlyState(), system.GetState(), p, 0, 0.1f);
        // The particles fell downwards, so an upward velocity marks the ones that bounced.
        size_t up = 0;
        for (size_t q = 0; q < p.array_size(); ++q)
            up += p.velocity[q].y > 0.0f ? 1 : 0;
        EXPECT_EQ(c.bounced, up) << c.maxCollisionShapes;
        // The batch is never told it may write past its six results.
        for (size_t last : floor.lastIndices)
            EXPECT_LT(last, 6u) << c.maxCollisionShapes;
        DestroyObjectHighLevel(&system.GetGameObject());
    }
}

TEST_F(ParticleSystemTest, PlanesRaysFoundFillTheCacheForParticlesCrossingTheSameCell)
{
    FloorRaycast floor;
    RaycastScope scope(&floor);
    ParticleSystem& system = MakeSystem();
    CollisionModule& collision = system.GetCollisionModule();
    collision.SetEnabled(true);
    collision.type = kCollisionWorld;
    collision.quality = 1;
    ParticleSystemParticles& p = system.GetParticles();
    // Two particles cast, then the next update casts none: the four behind them find the
    // planes the first rays left in their cell.
    FallenThroughTheFloor(p, 6, 0.1f);
    for (size_t q = 0; q < 6; ++q)
        p.position[q].y = 0.05f;   // still above: the cache rays (of 2 m) reach the floor ahead
    system.GetState().rayBudget = 2;
    collision.Update(system, system.GetReadOnlyState(), system.GetState(), p, 0, 0.1f);
    // All six particles stand in the same cell, so the two rays leave one entry and not two.
    EXPECT_EQ(1u, collision.GetPlaneCache().GetSize());
    for (size_t q = 0; q < 6; ++q)
        p.position[q].y = -0.05f;
    // Without a budget the second update can only look into the cache. That there is still a
    // single batch at the end shows that it did.
    system.GetState().rayBudget = 0;
    collision.Update(system, system.GetReadOnlyState(), system.GetState(), p, 0, 0.1f);
    ASSERT_EQ(1u, floor.batches.size());
    size_t up = 0;
    for (size_t q = 0; q < p.array_size(); ++q)
        up += p.velocity[q].y > 0.0f ? 1 : 0;
    EXPECT_EQ(6u, up);
}

TEST_F(ParticleSystemTest, LocalSpaceWorldCollisionsAreEventsInTheWorld)
{
    FloorRaycast floor;
    RaycastScope scope(&floor);
    ParticleSystem& system = MakeSystem();
    system.GetReadOnlyState().moveWithTransform = true;
    // The system stands at (10, 2, 0), so the floor of the world lies at y = -2 in the system's
    // own space.
    system.GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f(10, 2, 0));
    system.UpdateLocalToWorldMatrixAndScales();
    CollisionModule& collision = system.GetCollisionModule();
    collision.SetEnabled(true);
    collision.type = kCollisionWorld;
    collision.collisionMessages = true;
    ParticleSystemParticles& p = system.GetParticles();
    FallenThroughTheFloor(p, 1, 0.0f);
    // The local height of -2.05 is -0.05 in the world. The ray has to be turned into the world for
    // the physics, and its plane back into the system's space for the bounce.
    p.position[0].y = -2.05f;     // local: just under the world's floor
    p.SetUsesCollisionEvents(true);
    collision.Update(system, system.GetReadOnlyState(), system.GetState(), p, 0, 0.1f);
    ASSERT_EQ(1u, p.collisionEvents.ThreadArray().size());
    const ParticleCollisionEvent& event = p.collisionEvents.ThreadArray()[0];
    // The event is for scripts and gives the hit in the world, at x = 10 on the floor, while the
    // particle's own position stays local.
    EXPECT_NEAR(10.0f, event.intersection.x, 1e-3f);
    EXPECT_NEAR(0.0f, event.intersection.y, 1e-3f);
    // The particle itself bounced in its own space.
    EXPECT_GT(p.position[0].y, -2.0f);
}

TEST_F(ParticleSystemTest, CollidingSystemsWithCollisionSubEmittersGiveTheSameStoresOnNoneOneOrFourWorkers)
{
    auto make = [this](std::vector<ParticleSystem*>& systems) {
        for (int i = 0; i < 12; ++i)
        {
            ParticleSystem& sub = MakeBurstSub(MakeSystem(), (uint16_t)(1 + i % 3), 0.5f);
            // Seeded from its stored seed, not from the process counter the runs share.
            sub.AwakeFromLoad(kDefaultAwakeFromLoad);
            ParticleSystem& system = MakeSystem();
            system.GetReadOnlyState().randomSeed = 500u + (uint32_t)i;
            system.GetEmissionModule().GetEmissionData().rate.SetScalar(40.0f + (float)i * 10.0f);
            system.GetInitialModule().gravityModifier = 1.0f;
            system.GetInitialModule().startSpeed.SetScalar(4.0f);
            system.GetShapeModule().type = i % 2 == 0 ? kShapeSphere : kShapeCone;
            system.GetReadOnlyState().moveWithTransform = i % 3 == 0;
            AddFloorPlane(system, -0.5f);
            // A different bounce for each system, from 0.6 up to 1.15, so that mixing up two of
            // them would change the hashes.
            system.GetCollisionModule().bounce.SetScalar(0.6f + 0.05f * (float)i);
            system.GetSubModule().SetEnabled(true);
            system.GetSubModule().Slot(kParticleSystemSubTypeCollision, 0) = &sub;
            system.GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f((float)i, 0, 0));
            system.AwakeFromLoad(kDefaultAwakeFromLoad);
            system.Play();
            // Each system is followed by its sub-system, so the odd places of the list are the
            // sub-systems that the check below adds up.
            systems.push_back(&system);
            systems.push_back(&sub);
        }
    };
    auto check = [](std::vector<ParticleSystem*>& systems, int workers) {
        size_t subParticles = 0;
        for (size_t i = 1; i < systems.size(); i += 2)
            subParticles += systems[i]->GetParticleCount();
        EXPECT_GT(subParticles, 0u) << "the collisions fired their sub-emitters, workers " << workers;
    };
    ExpectSameStoresOnNoneOneOrFourWorkers(make, [](std::vector<ParticleSystem*>&, int) {}, check);
}

// ---- birth sub-emitters ----

TEST_F(ParticleSystemTest, BirthSubEmittersEmitWithinTheirDelayAndDuration)
{
    ParticleSystem& sub = MakeSystem();
    sub.GetEmissionModule().GetEmissionData().rate.SetScalar(100.0f);
    ParticleSystem& parent = MakeSystem();
    struct Case
    {
        float parentAge;    // seconds
        bool looping;
        bool emits;
    } const cases[] = {
        {1.0f, false, false},   // before the start delay of 2 s
        {2.5f, false, true},
        {3.5f, false, false},   // past a length of 1 s after the delay
        {3.5f, true, true},     // a looping sub-system keeps going
    };
    for (const Case& c : cases)
    {
        ParticleSystemState& state = parent.GetState();
        state.subEmitters[kParticleSystemSubTypeBirth].clear();
        ParticleSystemSubEmitterData data;
        data.emissionData = sub.GetEmissionModule().GetEmissionData();
        data.system = &sub;
        data.startDelay = 2.0f;
        // The window is open from the delay up to delay plus duration, here from 2 to 3 s of the
        // parent's age. A looping sub-system has no upper end.
        data.duration = c.looping ? std::numeric_limits<float>::max() : 1.0f;
        state.subEmitters[kParticleSystemSubTypeBirth].push_back(data);
        state.threaded = false;
        // The staging store is emptied by hand, since no update of the sub-system runs here to
        // take its particles over.
        sub.GetStagingParticles().array_resize(0);
        ParticleSystemParticles& p = parent.GetParticles();
        p.array_resize(1);
        // A birth sub-emitter carries the fraction of a particle from step to step for each
        // parent, so the parent's store needs one such channel before it is written below.
        p.SetUsesEmitAccumulator(1);
        p.position[0] = Vector3f::zero;
        p.velocity[0] = Vector3f(0, 1, 0);
        p.animatedVelocity[0] = Vector3f::zero;
        p.invStartLifetime[0] = 0.1f;   // ten seconds of life
        // With ten seconds of life, one second is 10 percent: an age of 2.5 s is stored as 25.
        p.ageInPercent[0] = c.parentAge * 10.0f;
        p.emitAccumulator[0][0] = 0.0f;
        parent.GetSubModule().Update(parent, parent.GetReadOnlyState(), state, p, 0, 1, 0.1f);
        // 100 per second over a step of 0.1 s, give or take the carried fraction.
        EXPECT_NEAR(c.emits ? 10.0 : 0.0, (double)sub.GetStagingParticles().array_size(), c.emits ? 1.0 : 0.0)
            << c.parentAge << " " << c.looping;
    }
}

// ---- mesh shapes ----

// Two triangles: one in the xy plane (vertices 0, 1, 2, red) and one far off on x = 10.
Mesh& MakeShapeMesh(bool normals, bool colors)
{
    Mesh* mesh = CreateObjectFromCode<Mesh>();
    // The first triangle has an area of 0.5 and the second, with two sides of length 2, an area of
    // 2. All corners of the far one have x = 10, so the x of a particle tells which triangle it
    // came from.
    const std::vector<Vector3f> v = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0),
                                     Vector3f(10, 0, 0), Vector3f(10, 2, 0), Vector3f(10, 0, 2)};
    mesh->SetVertices(v.data(), v.size());
    if (normals)
    {
        const std::vector<Vector3f> n(6, Vector3f(0, 0, 1));
        mesh->SetNormals(n.data(), n.size());
    }
    if (colors)
    {
        const std::vector<ColorRGBA32> c = {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(255, 0, 0, 255), ColorRGBA32(255, 0, 0, 255),
                                            ColorRGBA32(0, 255, 0, 255), ColorRGBA32(0, 255, 0, 255), ColorRGBA32(0, 255, 0, 255)};
        mesh->SetColors(c.data(), c.size());
    }
    // Each triangle is a submesh of its own, so that a shape can be limited to one of them.
    mesh->SetSubMeshCount(2);
    const uint32_t first[3] = {0, 1, 2}, second[3] = {3, 4, 5};
    mesh->SetIndices(first, 3, 0, kPrimitiveTriangles);
    mesh->SetIndices(second, 3, 1, kPrimitiveTriangles);
    return *mesh;
}

// Whether the point is one of MakeShapeMesh's six corners.
bool OnAShapeMeshCorner(const Vector3f& point)
{
    for (const Vector3f& c : {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(10, 0, 0), Vector3f(10, 2, 0),
                              Vector3f(10, 0, 2)})
        if (Magnitude(point - c) < 1e-3f)
            return true;
    return false;
}

TEST_F(ParticleSystemTest, MeshShapesSampleCornersEdgesAndAreasAndTintWithoutBrightening)
{
    Mesh& mesh = MakeShapeMesh(true, true);
    struct Case
    {
        int placement;
        bool onlySecond;
    } const cases[] = {{0, false}, {1, false}, {2, false}, {2, true}};
    for (const Case& c : cases)
    {
        ParticleSystem& system = MakeSystem();
        ShapeModule& shape = system.GetShapeModule();
        shape.type = kShapeMesh;
        shape.mesh = &mesh;
        shape.placementMode = c.placement;
        shape.useMeshMaterialIndex = c.onlySecond;
        shape.meshMaterialIndex = 5;    // clamped to the last submesh once cached
        // Loading caches the mesh and its triangles, which Start samples from later. It also
        // brings the submesh index down from 5 to 1, the last there is.
        shape.AwakeFromLoad(&system, system.GetReadOnlyState());
        EXPECT_EQ(1, shape.meshMaterialIndex);
        ASSERT_EQ(c.onlySecond ? 1u : 2u, shape.GetTriangles().size());
        // Sorted by area, the larger (2 x 2 / 2) first.
        EXPECT_NEAR(2.0f, shape.GetTriangles()[0].area, 1e-5f);
        // The mesh data is held from here until the release after Start; the shape reads its
        // vertices only in between.
        shape.AcquireMeshData(Matrix4x4f::identity);
        ParticleSystemParticles& p = system.GetParticles();
        p.array_resize(0);
        p.array_resize(400);
        for (size_t q = 0; q < 400; ++q)
        {
            p.position[q] = Vector3f::zero;
            p.velocity[q] = Vector3f(0, 0, 2);
            // Half grey, so that the tint has room to show both ways: a channel multiplied by 255
            // of 255 stays at 128 and one multiplied by 0 becomes 0. Adding the colours would have
            // gone above 128.
            p.color[q] = ColorRGBA32(128, 128, 128, 255);
        }
        shape.Start(system.GetReadOnlyState(), system.GetState(), p, Matrix4x4f::identity, 0, 0.0f, true);
        shape.ReleaseMeshData();
        size_t onFar = 0;
        for (size_t q = 0; q < 400; ++q)
        {
            const Vector3f at = p.position[q];
            const bool far = at.x > 5.0f;
            onFar += far ? 1 : 0;
            EXPECT_NEAR(2.0f, p.velocity[q].z, 1e-4f) << "along the sampled normal at the start speed";
            // Grey tinted by red or green: never brighter than it was.
            EXPECT_LE(p.color[q].r, 128);
            EXPECT_LE(p.color[q].g, 128);
            EXPECT_EQ(far ? 0 : 128, p.color[q].r);
            if (c.placement == 0)
            {
                const Vector3f corners[6] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0),
                                             Vector3f(10, 0, 0), Vector3f(10, 2, 0), Vector3f(10, 0, 2)};
                bool corner = false;
                for (const Vector3f& k : corners)
                    corner = corner || Magnitude(at - k) < 1e-5f;
                EXPECT_TRUE(corner) << q;
            }
            else
            {
                // On its triangle; on an edge for placement 1.
                const float a = far ? at.y / 2.0f : at.x, b = far ? at.z / 2.0f : at.y;
                EXPECT_GE(a, -1e-5f);
                EXPECT_GE(b, -1e-5f);
                EXPECT_LE(a + b, 1.0f + 1e-5f);
                if (c.placement == 1)
                    EXPECT_TRUE(a < 1e-4f || b < 1e-4f || std::fabs(a + b - 1.0f) < 1e-4f) << a << " " << b;
            }
        }
        if (c.onlySecond)
            EXPECT_EQ(400u, onFar);
        else if (c.placement != 0)
            EXPECT_GT(onFar, 240u) << "area sampling favours the larger triangle four to one";
        else
            EXPECT_NEAR(200.0, (double)onFar, 60.0) << "corners are all alike";
        DestroyObjectHighLevel(&system.GetGameObject());
    }
}

TEST_F(ParticleSystemTest, AMeshWithoutNormalsStopsItsParticlesAndAMissingOrUnusableMeshLeavesThemAlone)
{
    Mesh& bare = MakeShapeMesh(false, false);
    ParticleSystem& system = MakeSystem();
    ShapeModule& shape = system.GetShapeModule();
    shape.type = kShapeMesh;
    shape.mesh = &bare;
    shape.AwakeFromLoad(&system, system.GetReadOnlyState());
    shape.AcquireMeshData(Matrix4x4f::identity);
    ParticleSystemParticles& p = system.GetParticles();
    // Puts the ten particles back to a known start before each pass, at a place and with a colour
    // that no corner of the mesh would give them.
    auto fresh = [&p]() {
        p.array_resize(0);
        p.array_resize(10);
        for (size_t q = 0; q < 10; ++q)
        {
            p.position[q] = Vector3f(0, 0, -3);
            p.velocity[q] = Vector3f(0, 0, 2);
            p.color[q] = ColorRGBA32(100, 100, 100, 255);
        }
    };
    fresh();
    // Without normals there is no direction to send the particles in, so they end with no velocity
    // even though they came in with a speed of 2.
    shape.Start(system.GetReadOnlyState(), system.GetState(), p, Matrix4x4f::identity, 0, 0.0f, true);
    shape.ReleaseMeshData();
    for (size_t q = 0; q < 10; ++q)
    {
        EXPECT_EQ(Vector3f::zero, p.velocity[q]);
        EXPECT_EQ(100, p.color[q].r) << "white leaves the colour as it was";
    }
    // A mesh of points: nothing the shape can sample, so the particles keep their start.
    Mesh& points = MakeShapeMesh(true, false);
    const uint32_t dots[3] = {0, 1, 2};
    points.SetIndices(dots, 3, 0, kPrimitivePoints);
    for (Mesh* source : {&points, (Mesh*)nullptr})
    {
        shape.mesh = source;
        // Called by hand, because the source was exchanged after loading and the triangles of the
        // earlier mesh would otherwise still be sampled.
        shape.UpdateCachedMesh();
        EXPECT_EQ(nullptr, shape.GetCachedMesh());
        EXPECT_TRUE(shape.GetTriangles().empty());
        // Acquiring without a cached mesh has to be harmless, and so does the release, as the
        // emission calls both without asking first.
        shape.AcquireMeshData(Matrix4x4f::identity);
        fresh();
        shape.Start(system.GetReadOnlyState(), system.GetState(), p, Matrix4x4f::identity, 0, 0.0f, true);
        shape.ReleaseMeshData();
        EXPECT_EQ(Vector3f(0, 0, -3), p.position[0]);
        EXPECT_EQ(Vector3f(0, 0, 2), p.velocity[0]);
    }
}

// The shape reads positions and normals as three floats. Normals kept as half floats are not
// read: the particles start on the mesh and stop, as on a mesh without normals. Positions kept so
// leave the shape without a mesh, and the particles keep their start.
TEST_F(ParticleSystemTest, MeshShapeChannelsKeptAsHalfFloatsAreNotReadAsFloats)
{
    for (int channel : {kVertexChannelNormal, kVertexChannelPosition})
    {
        SCOPED_TRACE(channel);
        Mesh& mesh = MakeShapeMesh(true, false);
        // Along y: the bytes of (0, 1, 0) in half floats, read as a float, are no tiny x.
        const std::vector<Vector3f> up(6, Vector3f(0, 1, 0));
        mesh.SetNormals(up.data(), up.size());
        // Only the storage of this one channel changes; the mesh still says that it has it. The
        // shape therefore has to look at the format and not just at the presence of the channel.
        meshtest::StoreChannelAsHalfFloats(mesh, channel, 3);
        ParticleSystem& system = MakeSystem();
        ShapeModule& shape = system.GetShapeModule();
        shape.type = kShapeMesh;
        shape.mesh = &mesh;
        shape.placementMode = 0;  // the corners
        shape.AwakeFromLoad(&system, system.GetReadOnlyState());
        // Without readable normals the mesh is still usable and stays cached. Without readable
        // positions there is nothing to sample, so it is not.
        EXPECT_EQ(channel == kVertexChannelNormal, shape.GetCachedMesh() == &mesh);
        shape.AcquireMeshData(Matrix4x4f::identity);
        ParticleSystemParticles& p = system.GetParticles();
        p.array_resize(0);
        p.array_resize(50);
        for (size_t q = 0; q < 50; ++q)
        {
            p.position[q] = Vector3f::zero;
            p.velocity[q] = Vector3f(0, 0, 2);
        }
        shape.Start(system.GetReadOnlyState(), system.GetState(), p, Matrix4x4f::identity, 0, 0.0f, true);
        shape.ReleaseMeshData();
        for (size_t q = 0; q < 50; ++q)
        {
            if (channel == kVertexChannelNormal)
            {
                EXPECT_TRUE(OnAShapeMeshCorner(p.position[q])) << q;
                EXPECT_EQ(Vector3f::zero, p.velocity[q]) << q;
            }
            else
            {
                EXPECT_EQ(Vector3f::zero, p.position[q]) << q;
                EXPECT_EQ(Vector3f(0, 0, 2), p.velocity[q]) << q;
            }
        }
        DestroyObjectHighLevel(&system.GetGameObject());
    }
}

TEST_F(ParticleSystemTest, ASkinnedRendererShapeEmitsFromTheSkinnedSurfaceInTheSystemsSpace)
{
    // The near triangle follows bone 0 (left where it was), the far one bone 1, moved up and
    // turned a quarter about y; the system itself stands off the origin.
    Mesh& mesh = MakeShapeMesh(true, false);
    std::vector<BoneInfluence> skin;
    for (int v = 0; v < 6; ++v)
        skin.push_back(BoneInfluence{{1, 0, 0, 0}, {v < 3 ? 0 : 1, 0, 0, 0}});
    mesh.SetBoneWeights(skin.data(), skin.size());
    // Identity bind poses mean that the mesh was bound with both bones at the origin, so the
    // bones' present matrices are the whole of the skinning.
    const Matrix4x4f bind[2] = {Matrix4x4f::identity, Matrix4x4f::identity};
    mesh.SetBindposes(bind, 2);
    mesh.UpdateVertexFormat();
    Derud::GameObject& skinned = CreateGameObject("Skinned", "Transform", nullptr);
    SkinnedMeshRenderer& renderer =
        *static_cast<SkinnedMeshRenderer*>(AddComponent(skinned, CLASS_SkinnedMeshRenderer, nullptr, nullptr));
    renderer.SetMesh(&mesh);
    dynamic_array<PPtr<Transform>> bones;
    Transform* boneTransforms[2];
    for (int b = 0; b < 2; ++b)
    {
        Derud::GameObject& go = CreateGameObject(b == 0 ? "Bone0" : "Bone1", "Transform", nullptr);
        boneTransforms[b] = go.QueryComponent<Transform>();
        bones.push_back(PPtr<Transform>(boneTransforms[b]));
    }
    // A quarter turn about y takes +x to -z and +z to +x. The corner (10, 0, 0) thus goes to (0,
    // 0, -10) and, lifted by 5, stands at (0, 5, -10) in the world.
    boneTransforms[1]->SetPositionAndRotation(Vector3f(0, 5, 0), AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.5707964f));
    renderer.SetBones(bones);

    const Vector3f far[3] = {Vector3f(10, 0, 0), Vector3f(10, 2, 0), Vector3f(10, 0, 2)};
    const Vector3f near[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
    const Vector3f systemAt(0, 0, 3);
    // Each vertex has a single bone with weight, so one, two or four bones per vertex must give
    // the same result while going through different skinning paths.
    for (int bonesPerVertex : {1, 2, 4})
    {
        renderer.SetQuality(bonesPerVertex);
        ParticleSystem& system = MakeSystem();
        system.GetGameObject().QueryComponent<Transform>()->SetPosition(systemAt);
        ShapeModule& shape = system.GetShapeModule();
        shape.type = kShapeSkinnedMeshRenderer;
        shape.skinnedMeshRenderer = &renderer;
        shape.placementMode = 0;
        shape.AwakeFromLoad(&system, system.GetReadOnlyState());
        ASSERT_EQ(&mesh, shape.GetCachedMesh());
        Matrix4x4f worldToLocal;
        // The system is only moved and not turned, so the way from the world into its space is the
        // opposite shift.
        worldToLocal.SetTranslate(-systemAt);
        shape.AcquireMeshData(worldToLocal);
        ASSERT_NE(nullptr, shape.GetSkinInfo()) << bonesPerVertex;
        ParticleSystemParticles& p = system.GetParticles();
        p.array_resize(0);
        p.array_resize(200);
        for (size_t q = 0; q < 200; ++q)
        {
            p.position[q] = Vector3f::zero;
            p.velocity[q] = Vector3f(0, 0, 2);
        }
        shape.Start(system.GetReadOnlyState(), system.GetState(), p, Matrix4x4f::identity, 0, 0.0f, true);
        shape.ReleaseMeshData();
        EXPECT_EQ(nullptr, shape.GetSkinInfo()) << "freed with the mesh data";
        // The expected corners take the same way as the skinning: through the bone into the world,
        // then into the system's space. The corner worked out above ends at (0, 5, -13).
        const Matrix4x4f boneToSystem = worldToLocal * boneTransforms[1]->GetLocalToWorldMatrix();
        size_t onFar = 0, onNear = 0;
        for (size_t q = 0; q < 200; ++q)
        {
            const Vector3f at = p.position[q];
            // Each particle has to match one of the six skinned corners. One found elsewhere would
            // have been placed from the mesh as it is stored, or in the wrong space.
            bool known = false;
            for (const Vector3f& corner : far)
                if (Magnitude(at - boneToSystem.MultiplyPoint3(corner)) < 1e-4f)
                {
                    known = true;
                    ++onFar;
                    // The stored normal +z turned with the bone: +x.
                    EXPECT_NEAR(2.0f, p.velocity[q].x, 1e-4f) << q;
                    EXPECT_NEAR(0.0f, p.velocity[q].z, 1e-4f) << q;
                }
            for (const Vector3f& corner : near)
                if (Magnitude(at - (corner - systemAt)) < 1e-4f)
                {
                    known = true;
                    ++onNear;
                    EXPECT_NEAR(2.0f, p.velocity[q].z, 1e-4f) << q;
                }
            EXPECT_TRUE(known) << "not a skinned corner: " << at.x << " " << at.y << " " << at.z;
        }
        EXPECT_GT(onFar, 0u);
        EXPECT_GT(onNear, 0u);
        DestroyObjectHighLevel(&system.GetGameObject());
    }
}

// A mesh shape keeps the procedural mode: its surface is held through the update that
// regenerates the particles.
TEST_F(ParticleSystemTest, MeshShapesKeepTheProceduralMode)
{
    Mesh& mesh = MakeShapeMesh(true, false);
    ParticleSystem& system = MakeSystem();
    ShapeModule& shape = system.GetShapeModule();
    shape.type = kShapeMesh;
    shape.mesh = &mesh;
    shape.AwakeFromLoad(&system, system.GetReadOnlyState());
    shape.placementMode = 0;
    // With neither speed nor gravity the particles stay on the corners where they began, whatever
    // their age, so the regenerated positions can be checked against the mesh.
    system.GetInitialModule().startSpeed.SetScalar(0.0f);
    system.GetInitialModule().gravityModifier = 0.0f;
    system.GetEmissionModule().GetEmissionData().rate.SetScalar(100.0f);
    ASSERT_TRUE(shape.GetEnabled());
    EXPECT_TRUE(system.DetermineSupportsProcedural());
    system.Play();
    // Regenerated from the replays, in the mesh's corners.
    system.Update(0.1f, false, true);
    // The replays show that the procedural path was taken; without them the corners would be right
    // but prove nothing about it.
    ASSERT_FALSE(system.GetState().emitReplays.empty());
    ASSERT_GT(system.GetParticleCount(), 0u);
    for (size_t q = 0; q < system.GetParticleCount(); ++q)
    {
        const Vector3f at = system.GetParticles().position[q];
        EXPECT_TRUE(OnAShapeMeshCorner(at)) << at.x << " " << at.y << " " << at.z;
    }
}

// A shape on a mesh renderer that stands elsewhere emits from the renderer's surface where the
// renderer stands: its transform is the system's frame.
TEST_F(ParticleSystemTest, AMeshRendererShapeEmitsWhereTheRendererStands)
{
    Mesh& mesh = MakeShapeMesh(true, false);
    Derud::GameObject& drawn = CreateGameObject("Drawn", "Transform", "MeshFilter", "MeshRenderer", nullptr);
    drawn.QueryComponent<MeshFilter>()->SetSharedMesh(&mesh);
    const Vector3f rendererAt(5, 0, 0);
    drawn.QueryComponent<Transform>()->SetPosition(rendererAt);
    ParticleSystem& system = MakeSystem();
    system.GetReadOnlyState().moveWithTransform = false;  // positions kept in the world
    system.GetInitialModule().startSpeed.SetScalar(0.0f);
    // At 1000 per second one short update of 0.02 s is enough for about twenty particles.
    system.GetEmissionModule().GetEmissionData().rate.SetScalar(1000.0f);
    ShapeModule& shape = system.GetShapeModule();
    shape.type = kShapeMeshRenderer;
    // The shape names the renderer and not the mesh, and takes the mesh from the filter on the
    // same game object.
    shape.meshRenderer = drawn.QueryComponent<MeshRenderer>();
    shape.placementMode = 0;
    shape.AwakeFromLoad(&system, system.GetReadOnlyState());
    system.Play();
    system.Update(0.02f);
    const ParticleSystemParticles& p = system.GetParticles();
    ASSERT_GT(p.array_size(), 0u);
    for (size_t q = 0; q < p.array_size(); ++q)
    {
        EXPECT_TRUE(OnAShapeMeshCorner(p.position[q] - rendererAt))
            << "not a corner of the renderer's mesh: " << p.position[q].x << " " << p.position[q].y << " " << p.position[q].z;
    }
}

TEST_F(ParticleSystemTest, EachJobListOfUpTo64IsSortedLargestFirstOnItsOwn)
{
    std::vector<ParticleSystem*> systems;
    for (int i = 0; i < 6; ++i)
    {
        systems.push_back(&MakeSystem());
        systems.back()->Play();
        // The systems hold one to six particles. The particle count is the measure by which the
        // job lists are sorted.
        systems.back()->Emit((uint32_t)(1 + i));
    }
    struct Case
    {
        // The limit applies to each list by itself: with 65 jobs a list stays in its order, while
        // the other one with 3 is still sorted.
        size_t colliding, others;
        bool collidingSorted, othersSorted;
    };
    for (const Case& c : {Case{3, 3, true, true}, Case{3, 65, true, false}, Case{65, 3, false, true}})
    {
        std::vector<JobDesc> jobs;
        for (size_t i = 0; i < c.colliding + c.others; ++i)
        {
            // Ascending sizes in each list, so a sorted list reads differently.
            const size_t inList = i < c.colliding ? i : i - c.colliding;
            // The first list repeats the systems with 1, 2 and 3 particles and the second those
            // with 4, 5 and 6. Sorting across the border between the lists would bring the larger
            // ones forward into the colliding group.
            jobs.push_back(JobDesc{nullptr, systems[inList % 3 + (i < c.colliding ? 0 : 3)]});
        }
        // A copy of the order before sorting, since a list that is too long must come back exactly
        // as it was and not merely unsorted.
        const std::vector<JobDesc> before = jobs;
        SortUpdateJobLists(jobs.data(), c.colliding, jobs.size());
        // Largest first means that no neighbour on the right has more particles; equal ones may
        // stand side by side, as each system appears several times in a long list.
        auto sorted = [&](size_t from, size_t to) {
            for (size_t i = from + 1; i < to; ++i)
                if (static_cast<ParticleSystem*>(jobs[i - 1].userData)->GetParticleCount() <
                    static_cast<ParticleSystem*>(jobs[i].userData)->GetParticleCount())
                    return false;
            return true;
        };
        auto unchanged = [&](size_t from, size_t to) {
            for (size_t i = from; i < to; ++i)
                if (jobs[i].userData != before[i].userData)
                    return false;
            return true;
        };
        EXPECT_EQ(c.collidingSorted, sorted(0, c.colliding)) << c.colliding << " " << c.others;
        EXPECT_EQ(!c.collidingSorted, unchanged(0, c.colliding)) << c.colliding << " " << c.others;
        EXPECT_EQ(c.othersSorted, sorted(c.colliding, jobs.size())) << c.colliding << " " << c.others;
        EXPECT_EQ(!c.othersSorted, unchanged(c.colliding, jobs.size())) << c.colliding << " " << c.others;
    }
}

TEST_F(ParticleSystemTest, ScriptEmissionOutsideTheUpdateSamplesTheMeshToo)
{
    Mesh& mesh = MakeShapeMesh(true, true);
    ParticleSystem& system = MakeSystem();
    system.GetReadOnlyState().moveWithTransform = true;
    ShapeModule& shape = system.GetShapeModule();
    shape.type = kShapeMesh;
    shape.mesh = &mesh;
    // Submesh 1 is the far green triangle, so x = 10 and a red channel of 0 show that both the
    // position and the colour came from the mesh.
    shape.useMeshMaterialIndex = true;
    shape.meshMaterialIndex = 1;
    shape.AwakeFromLoad(&system, system.GetReadOnlyState());
    // No update is running here to hold the mesh data, so the emission has to acquire it for
    // itself and release it again before it returns.
    system.Emit(20);
    ASSERT_EQ(20u, system.GetParticleCount());
    for (size_t q = 0; q < 20; ++q)
    {
        EXPECT_NEAR(10.0f, system.GetParticles().position[q].x, 1e-4f) << q;
        EXPECT_EQ(0, system.GetParticles().color[q].r) << "tinted green by the far triangle";
    }
    EXPECT_FALSE(shape.HoldsMeshData()) << "held only for the emission";
}
} // namespace

/*
 * Runs the radiosity solver end to end on small synthetic scenes and checks the light it leaves in
 * output textures, clusters and probes. A test describes a system, builds its records, hands them
 * to an update manager, queues lights, skies and parameters as commands, calls Update for a solve
 * and reads the results back. Managers are either synchronous, running commands on the caller's
 * thread, or have a command thread, and then FlushCommands must come before results are read. The
 * manager is given pointers to records, probe outputs and material buffers that the tests own, so
 * it has to go before they are freed. The later tests also call the material functions directly
 * and compare cluster emission with means worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>

#include "External/GISolver/Tests/SolverTestSupport.h"
#include "Runtime/Math/SphericalHarmonics.h"

using namespace solvertest;

namespace
{
// Lets a unique_ptr own a manager that is given back through Release instead of delete.
struct ManagerDeleter
{
    void operator()(Enlighten::CpuUpdateManager* manager) const { manager->Release(); }
};
using ManagerPtr = std::unique_ptr<Enlighten::CpuUpdateManager, ManagerDeleter>;

// With `synchronous` set, commands run inside the Enqueue call; without it they run on a command
// thread, even when `group` is null. The thread group only adds workers to a solve.
ManagerPtr MakeManager(Enlighten::IGpuTextureAllocator* allocator, Enlighten::IThreadGroup* group, bool synchronous = false)
{
    Enlighten::UpdateManagerProperties properties;
    properties.m_GpuTextureAllocator = allocator;
    properties.m_ThreadGroup = group;
    properties.m_Synchronous = synchronous;
    return ManagerPtr(new Enlighten::MultithreadCpuUpdateManager(properties));
}

// Undoes RGBM: colour byte times the shared multiplier in byte 3, times the range. With a range of
// 5, the texel (255, 128, 0, 102) has red 1.0 * 0.4 * 5 = 2.0. A multiplier of 0 makes all
// channels 0, which is why several tests look at byte 3 alone to see whether a texel is dark.
float DecodeRgbm(const uint8_t* t, int channel)
{
    return t[channel] / 255.0f * t[3] / 255.0f * Enlighten::kRgbmRange;
}

// A scene of many clusters, lights of every kind, an environment and probes, solved `solves`
// times; the outputs and probe values it leaves.
struct SceneResult
{
    std::vector<uint8_t> irradiance, direction;
    std::vector<float> probes;
};

// Builds the same scene on each call, so that two results differ only by what `workers` and
// `solves` change. 0 workers means no thread group at all.
SceneResult SolveScene(int workers, int solves)
{
    // The fixed seed makes the scene repeatable. The draws are taken in a set order, first one per
    // cluster and then three per probe, so an extra draw in between would move all the probes.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    Enlighten::SystemDescription room = MakeBoxRoom(Guid(1), 9);
    // About one cluster in twenty glows red; the others emit no red.
    for (Enlighten::ClusterDescription& c : room.clusters)
        c.emission[0] = unit(random) < 0.05f ? 2.0f : 0.0f;
    BuiltSystem built(room);

    Enlighten::ProbeSetDescription probes;
    probes.id = Guid(2);
    // Coordinates fall between 0.1 and 0.9, which keeps the probes off the walls of the unit-sized
    // room.
    for (int i = 0; i < 40; ++i)
        probes.positions.push_back(Geo::v128{0.1f + 0.8f * unit(random), 0.1f + 0.8f * unit(random), 0.1f + 0.8f * unit(random), 1.0f});
    probes.systems.push_back(room.id);
    probes.skyVisibility.assign(probes.positions.size(), 0.25f);
    // The entries tie the probes to the systems listed, so positions and systems must be filled in
    // before this call, and the entries must exist before the record is built from them.
    Enlighten::ComputeProbeEntries(probes, {&room});
    Enlighten::RadProbeSetCore* probeCore = Enlighten::BuildProbeSetCore(probes);
    // One element per probe, sized before its address goes to AllocateProbeSet. The solver writes
    // its results here, so the vector must not grow or go away while the manager lives.
    std::vector<SphericalHarmonicsL1> coefficients(probes.positions.size());

    MemoryAllocator allocator;
    ManagerPtr manager = MakeManager(&allocator, workers > 0 ? new PoolThreadGroup(workers) : nullptr);
    Enlighten::CpuSystem* system = manager->AllocateSystem(built.core, built.workspace, built.visibility, 1);
    Enlighten::CpuProbeSet* probeSet = manager->AllocateProbeSet(probeCore, false, probes.positions.data(), 4, coefficients.data());
    EXPECT_NE(system, nullptr);
    EXPECT_NE(probeSet, nullptr);
    manager->EnqueueAddSystem(system);
    manager->EnqueueAddProbeSet(probeSet);
    manager->EnqueueAddLight(PointLight(10, 0.5f, 0.9f, 0.5f, 3.0f, 2.0f));
    Enlighten::InputLight sun;
    sun.m_Id = Guid(11);
    sun.m_Type = Enlighten::LIGHT_DIRECTIONAL;
    sun.m_Direction = Geo::v128{0.3f, -1.0f, -0.2f, 0.0f};
    sun.m_Colour = Geo::v128{0.6f, 0.5f, 0.4f, 1.0f};
    manager->EnqueueAddLight(sun);
    // A spot light is made from the point light helper by changing its type and adding a direction
    // and a cone.
    Enlighten::InputLight spot = PointLight(12, 0.2f, 0.5f, 0.8f, 4.0f, 3.0f);
    spot.m_Type = Enlighten::LIGHT_SPOT;
    spot.m_Direction = Geo::v128{0.5f, -0.5f, -0.5f, 0.0f};
    // The outer cosine is the smaller one because a wider angle has a smaller cosine: 0.8 is about
    // 37 degrees, 0.9 about 26.
    spot.m_CosOuterAngle = 0.8f;
    spot.m_CosInnerAngle = 0.9f;
    manager->EnqueueAddLight(spot);
    // Six cube faces of 4 * 4 texels, 96 in all.
    std::vector<Geo::v128> sky(6 * 4 * 4);
    // i / 16 is an integer division that gives the face, 0 to 5, so red climbs from 0.2 on the
    // first face to 0.7 on the last. The faces differ, so light arriving from different sides
    // differs too.
    for (size_t i = 0; i < sky.size(); ++i)
        sky[i] = Geo::v128{0.2f + 0.1f * (i / 16), 0.3f, 0.5f, 1.0f};
    manager->EnqueueUpdateEmissiveEnvironment(Guid(20), 4, sky.data());
    // Uploading the environment does not attach it: the system and the probe set are each told its
    // id.
    manager->EnqueueSetObjectParameter(room.id, &Enlighten::BaseSystem::SetEmissiveEnvironment, Guid(20));
    manager->EnqueueSetObjectParameter(probes.id, &Enlighten::BaseProbeSet::SetEmissiveEnvironment, Guid(20));
    for (int i = 0; i < solves; ++i)
        manager->Update();
    // Update only queues a solve when there is a command thread. Waiting here makes sure all the
    // solves are done before the outputs and coefficients are read.
    manager->FlushCommands();

    SceneResult result;
    result.irradiance = OutputBytes(system, Enlighten::ENLIGHTEN_OUTPUT_IRRADIANCE);
    result.direction = OutputBytes(system, Enlighten::ENLIGHTEN_OUTPUT_DIRECTIONAL);
    // Twelve floats a probe, four L1 coefficients for each of three colour channels; the 40 probes
    // give 480 values.
    for (const SphericalHarmonicsL1& sh : coefficients)
        result.probes.insert(result.probes.end(), sh.sh, sh.sh + 12);
    // The manager was given the probe record and the address of the coefficients, so it goes
    // before the record is released. The result already holds copies.
    manager.reset();
    Enlighten::ReleaseRecord(probeCore);
    return result;
}
}

// The comparison is exact, byte for byte and float for float: splitting a solve among workers may
// not even change the order in which floats are summed in a way that shows.
TEST(GISolver, OneResultWhateverTheWorkerCount)
{
    const SceneResult inline0 = SolveScene(0, 6);
    // Without this check, outputs that are all black would match each other and the test would
    // pass having shown nothing. The loop visits byte 3 of each texel, the RGBM multiplier.
    bool lit = false;
    for (size_t i = 3; i < inline0.irradiance.size(); i += 4)
        lit = lit || inline0.irradiance[i] != 0;
    ASSERT_TRUE(lit);
    for (int workers : {1, 2, 4})
    {
        const SceneResult result = SolveScene(workers, 6);
        EXPECT_EQ(result.irradiance, inline0.irradiance) << workers << " workers";
        EXPECT_EQ(result.direction, inline0.direction) << workers << " workers";
        EXPECT_EQ(result.probes, inline0.probes) << workers << " workers";
    }
}

namespace
{
// The red wall beside the white floor of a box room lit from above: how red the floor next to
// it is against how green, after `solves` solves.
struct Bleed
{
    // Decoded irradiance of one floor texel.
    float red, green;
    // Coefficient 0, the constant term, of the probe's red and green channels.
    float probeRed, probeGreen;
};
// Solves a 4 * 4 cluster per wall room with one lamp and one probe, on a synchronous manager, so
// the outputs are ready as soon as the last Update returns.
Bleed SolveRoom(float bounceScale, int solves)
{
    Enlighten::SystemDescription room = MakeBoxRoom(Guid(1), 4);
    BuiltSystem built(room);
    Enlighten::ProbeSetDescription probes;
    probes.id = Guid(2);
    // Close to the red wall, which stands at x = 0, so that wall fills much of what the probe
    // sees.
    probes.positions = {Geo::v128{0.1f, 0.5f, 0.5f, 1.0f}};
    probes.systems = {room.id};
    Enlighten::ComputeProbeEntries(probes, {&room});
    Enlighten::RadProbeSetCore* probeCore = Enlighten::BuildProbeSetCore(probes);
    SphericalHarmonicsL1 probe;

    MemoryAllocator allocator;
    ManagerPtr manager = MakeManager(&allocator, nullptr, true);
    Enlighten::CpuSystem* system = manager->AllocateSystem(built.core, built.workspace, built.visibility, 1);
    manager->EnqueueAddSystem(system);
    manager->EnqueueAddProbeSet(manager->AllocateProbeSet(probeCore, false, probes.positions.data(), 4, &probe));
    manager->EnqueueAddLight(PointLight(10, 0.5f, 0.95f, 0.5f, 4.0f, 3.0f));
    Enlighten::UpdateManagerWorkerProperties worker;
    worker.m_BounceScale = bounceScale;
    // With a threshold above 0, small changes are held back from the output. Later bounces add
    // less and less, so 0 is needed for them to show in the texel that is read.
    worker.m_TemporalCoherenceThreshold = 0.0f;
    manager->EnqueueSetWorkerProperties(worker);
    for (int i = 0; i < solves; ++i)
        manager->Update();
    // Floor texel beside the red wall (the floor is wall 2: its columns run along z, its rows
    // along x; row 0 lies at x = 1/8).
    const std::vector<uint8_t>& bytes = OutputBytes(system, Enlighten::ENLIGHTEN_OUTPUT_IRRADIANCE);
    // Walls lie side by side in the output, four columns each, so the floor begins at column 2 * 4
    // = 8. Adding 1 picks its second column, z = 3/8, in row 0: texel 9, byte 36.
    const uint8_t* redSide = &bytes[4 * (static_cast<size_t>(0) * room.outputWidth + 2 * 4 + 1)];
    // The values are copied out before the manager and its system go.
    Bleed bleed{DecodeRgbm(redSide, 0), DecodeRgbm(redSide, 1), probe.GetCoefficient(0, 0), probe.GetCoefficient(1, 0)};
    manager.reset();
    Enlighten::ReleaseRecord(probeCore);
    return bleed;
}
}

// The same room is solved with bounce scale 0 and 1, then with one solve instead of eight, so a
// difference between two results comes from that one setting.
TEST(GISolver, BounceCarriesTheWallsColourAndScalesWithBounceScale)
{
    const Bleed none = SolveRoom(0.0f, 8);
    const Bleed bounced = SolveRoom(1.0f, 8);
    // Without bounce the floor's output holds nothing: the lamp's direct light is drawn by the
    // lamp itself, and only the bounces are indirect.
    EXPECT_LT(none.red, 0.01f);
    EXPECT_LT(none.green, 0.01f);
    // A margin of 10 percent keeps rounding in the 8-bit output from deciding the test.
    EXPECT_GT(bounced.red, bounced.green * 1.1f);
    EXPECT_GT(bounced.red, none.red);
    // The probe by the red wall sees it red.
    EXPECT_GT(bounced.probeRed, bounced.probeGreen * 1.5f);
    // One solve is one bounce: the first solve has no bounced light yet.
    const Bleed first = SolveRoom(1.0f, 1);
    EXPECT_NEAR(first.red, first.green, 0.03f);
}

namespace
{
// One system of `clusters` clusters alone in a synchronous manager (commands run at once).
struct PlaneScene
{
    explicit PlaneScene(const Enlighten::SystemDescription& description)
        : plane(description), built(plane), manager(MakeManager(&allocator, nullptr, true))
    {
        // Null when the records are refused. The system is then not added, and tests that use it
        // directly can stop at an ASSERT_NE first.
        system = manager->AllocateSystem(built.core, built.workspace, built.visibility, 1);
        if (system != nullptr)
            manager->EnqueueAddSystem(system);
    }
    // Clusters keep their default values; callers change what their test needs before building the
    // scene from it.
    static Enlighten::SystemDescription Description(int clusters = 1)
    {
        Enlighten::SystemDescription plane;
        plane.id = Guid(3);
        plane.clusters.resize(static_cast<size_t>(clusters));
        return plane;
    }
    // The first bytes are texel 0, the one the tests read. Ask again after an Update instead of
    // keeping the pointer.
    const uint8_t* Irradiance() const { return OutputBytes(system, Enlighten::ENLIGHTEN_OUTPUT_IRRADIANCE).data(); }

    // The order of these members matters. `built` is made from `plane`, and the manager takes the
    // address of `allocator`, so both must be constructed earlier; in destruction the manager goes
    // first, while the records and the allocator still exist.
    Enlighten::SystemDescription plane;
    BuiltSystem built;
    MemoryAllocator allocator;
    ManagerPtr manager;
    Enlighten::CpuSystem* system = nullptr;
};

// Shines straight down, so a surface facing up gets the colour in full, with a cosine of 1.
Enlighten::InputLight Sun(float r, float g, float b)
{
    Enlighten::InputLight sun;
    sun.m_Id = Guid(4);
    sun.m_Type = Enlighten::LIGHT_DIRECTIONAL;
    sun.m_Direction = Geo::v128{0.0f, -1.0f, 0.0f, 0.0f};
    sun.m_Colour = Geo::v128{r, g, b, 1.0f};
    return sun;
}

// A uniform sky over the scene's system whose irradiance on an open surface is (r, g, b): a
// uniform radiance L gives pi L.
void SetUniformSky(PlaneScene& scene, float r, float g, float b)
{
    constexpr float kPi = 3.14159265f;
    // Six faces of 8 * 8 texels. An irradiance of 2.0 needs a radiance of 2 / pi, about 0.637.
    // Each call uses the same id, so a later call replaces the earlier sky.
    std::vector<Geo::v128> sky(6 * 8 * 8, Geo::v128{r / kPi, g / kPi, b / kPi, 1.0f});
    scene.manager->EnqueueUpdateEmissiveEnvironment(Guid(9), 8, sky.data());
    scene.manager->EnqueueSetObjectParameter(scene.plane.id, &Enlighten::BaseSystem::SetEmissiveEnvironment, Guid(9));
}

// Sky visibility 1 means nothing stands between the cluster and the sky, so a uniform sky reaches
// it undiminished.
Enlighten::SystemDescription OpenPlane()
{
    Enlighten::SystemDescription open = PlaneScene::Description();
    open.clusters[0].skyVisibility = 1.0f;
    return open;
}
}

// A lone surface under the sun: the sun lights it (what it sends out) but its output, the indirect
// light, stays empty.
TEST(GISolver, TheOutputsHoldIndirectLightOnly)
{
    PlaneScene scene(PlaneScene::Description());
    ASSERT_NE(scene.system, nullptr);
    scene.manager->EnqueueAddLight(Sun(2.0f, 1.0f, 0.5f));
    scene.manager->Update();
    // The radiance a cluster sends out does include direct light; only the output texture leaves
    // it out.
    EXPECT_GT(scene.system->GetClusterRadiance(0).x, 0.1f);
    EXPECT_EQ(scene.Irradiance()[3], 0);
    // Three floats for the single cluster. Red equals the sun's 2.0 because the sun stands
    // straight above.
    const std::vector<float> received = scene.system->CopyInputLighting();
    ASSERT_EQ(received.size(), 3u);
    EXPECT_NEAR(received[0], 2.0f, 0.02f);
}

TEST(GISolver, IrradianceIsRgbmOfRangeFiveAndDirectionPointsToTheLight)
{
    Enlighten::SystemDescription black = OpenPlane();
    // A black surface reflects nothing, so the output is the sky's light alone and can be compared
    // with exact numbers.
    black.clusters[0].albedo[0] = black.clusters[0].albedo[1] = black.clusters[0].albedo[2] = 0.0f;
    PlaneScene scene(black);
    ASSERT_NE(scene.system, nullptr);
    struct Case
    {
        // Red irradiance asked of the sky and red expected back. RGBM cannot hold more than its
        // range, so 7.0 comes back as 5.0; the two smaller values survive.
        float intensity;
        float expected;
    };
    // The sky above the upward plane: its light comes from straight up.
    for (const Case& c : {Case{2.0f, 2.0f}, Case{0.25f, 0.25f}, Case{7.0f, 5.0f}})
    {
        SetUniformSky(scene, c.intensity, c.intensity * 0.5f, 0.0f);
        scene.manager->Update();
        const uint8_t* t = scene.Irradiance();
        // Two percent leaves room for the rounding of two 8-bit factors.
        EXPECT_NEAR(DecodeRgbm(t, 0), c.expected, c.expected * 0.02f) << c.intensity;
        EXPECT_EQ(t[2], 0);
        const uint8_t* d = OutputBytes(scene.system, Enlighten::ENLIGHTEN_OUTPUT_DIRECTIONAL).data();
        // Direction components from -1 to 1 are stored as 0 to 255. Straight up is (0, 1, 0): x
        // and z land at 127.5, which may round either way, and y is exactly 255.
        EXPECT_NEAR(d[0], 128, 1);
        EXPECT_EQ(d[1], 255);
        EXPECT_NEAR(d[2], 128, 1);
        EXPECT_EQ(d[3], 255);
    }
}

TEST(GISolver, UniformSkyGivesPiTimesItsRadiance)
{
    PlaneScene scene(OpenPlane());
    // Holds plain radiance, not divided by pi as SetUniformSky does, because the factor pi is what
    // this test measures: 1.0 gives 3.14159 and 0.5 gives 1.5708.
    std::vector<Geo::v128> sky(6 * 8 * 8, Geo::v128{1.0f, 0.5f, 0.25f, 1.0f});
    scene.manager->EnqueueUpdateEmissiveEnvironment(Guid(9), 8, sky.data());
    scene.manager->EnqueueSetObjectParameter(scene.plane.id, &Enlighten::BaseSystem::SetEmissiveEnvironment, Guid(9));
    scene.manager->Update();
    EXPECT_NEAR(DecodeRgbm(scene.Irradiance(), 0), 3.14159f, 0.06f);
    EXPECT_NEAR(DecodeRgbm(scene.Irradiance(), 1), 1.5708f, 0.04f);
    // Removed, the sky no longer lights it.
    scene.manager->EnqueueRemoveEmissiveEnvironment(Guid(9));
    scene.manager->Update();
    EXPECT_EQ(scene.Irradiance()[3], 0);
}

// Raises the sky in steps smaller and larger than the threshold and watches both the pending flag
// and the bytes.
TEST(GISolver, ChangesBelowTheTemporalThresholdAreNotWritten)
{
    PlaneScene scene(OpenPlane());
    Enlighten::CpuUpdateManager& manager = *scene.manager;
    Enlighten::CpuSystem* system = scene.system;
    SetUniformSky(scene, 1.0f, 1.0f, 1.0f);
    Enlighten::UpdateManagerWorkerProperties worker;
    worker.m_TemporalCoherenceThreshold = 4.0f;  // four 8-bit steps: 4 * 5 / 255 = 0.078
    manager.EnqueueSetWorkerProperties(worker);
    manager.Update();
    EXPECT_TRUE(system->IsUpdatePending(Enlighten::ENLIGHTEN_OUTPUT_IRRADIANCE));
    // A copy, so that it can be compared with the output after later solves.
    const std::vector<uint8_t> first = OutputBytes(system, Enlighten::ENLIGHTEN_OUTPUT_IRRADIANCE);
    manager.Update();  // hands the first result over; nothing changed since
    EXPECT_FALSE(system->IsUpdatePending(Enlighten::ENLIGHTEN_OUTPUT_IRRADIANCE));

    // A rise of 0.05 is under the 0.078 threshold: nothing becomes pending and the bytes stay as
    // they were.
    SetUniformSky(scene, 1.05f, 1.05f, 1.05f);
    manager.Update();
    EXPECT_FALSE(system->IsUpdatePending(Enlighten::ENLIGHTEN_OUTPUT_IRRADIANCE));
    EXPECT_EQ(OutputBytes(system, Enlighten::ENLIGHTEN_OUTPUT_IRRADIANCE), first);

    // Now the rise is at least 0.15, well over the threshold, so the new value is written.
    SetUniformSky(scene, 1.2f, 1.2f, 1.2f);
    manager.Update();
    EXPECT_TRUE(system->IsUpdatePending(Enlighten::ENLIGHTEN_OUTPUT_IRRADIANCE));
    EXPECT_NEAR(DecodeRgbm(scene.Irradiance(), 0), 1.2f, 0.03f);

    // A full solve writes whatever the threshold.
    SetUniformSky(scene, 1.22f, 1.22f, 1.22f);
    // The step from 1.2 to 1.22 is only 0.02, so the write can come from nothing but this request.
    // It must be queued before the Update it is meant for.
    manager.EnqueueSetDoFullSolveNextFrame();
    manager.Update();
    EXPECT_TRUE(system->IsUpdatePending(Enlighten::ENLIGHTEN_OUTPUT_IRRADIANCE));
}

// A positive counter is a budget of solves, and -1 means no limit.
TEST(GISolver, UpdateCountersStopSolvesOnceSpent)
{
    PlaneScene scene(PlaneScene::Description());
    Enlighten::CpuUpdateManager* manager = scene.manager.get();
    Enlighten::CpuSystem* system = scene.system;
    manager->EnqueueAddLight(PointLight(5, 0.0f, 1.0f, 0.0f, 1.0f, 5.0f));
    // Allows exactly one solve, which picks up the lamp.
    system->SetUpdateCounter(1);
    manager->Update();
    EXPECT_LT(system->GetUpdateCounter(), 1);
    const Geo::v128 solved = system->GetClusterRadiance(0);
    EXPECT_GT(solved.x, 0.0f);
    manager->EnqueueRemoveLight(Guid(5));
    manager->Update();
    EXPECT_EQ(system->GetClusterRadiance(0).x, solved.x);  // counter spent: not solved again
    // Solving resumes and the cluster at last loses the light of the lamp removed earlier. The
    // counter stays at -1, as an unlimited one is not counted down.
    manager->EnqueueSetAllUpdateCounters(-1);
    manager->Update();
    EXPECT_EQ(system->GetClusterRadiance(0).x, 0.0f);
    EXPECT_EQ(system->GetUpdateCounter(), -1);
}

// Holds the first solve at a gate so that the queue fills in a predictable way, then opens it and
// checks that the limit lifts.
TEST(GISolver, QueuedSolvesLimitUpdatesUntilTheCommandThreadCatchesUp)
{
    Enlighten::SystemDescription plane;
    plane.id = Guid(3);
    plane.clusters.resize(40);
    BuiltSystem built(plane);
    MemoryAllocator allocator;
    // The raw pointer is kept so that the group's init and shutdown counts can be read later.
    PoolThreadGroup* group = new PoolThreadGroup(2);
    PoolThreadGroup::Gate gate;
    // Set before the manager gets the group, so that no solve can start without meeting the gate.
    group->gate = &gate;
    ManagerPtr manager = MakeManager(&allocator, group);
    ASSERT_TRUE(manager->IsCommandThreadRunning());
    manager->EnqueueAddSystem(manager->AllocateSystem(built.core, built.workspace, built.visibility, 1));
    EXPECT_FALSE(manager->IsUpdateLimited());
    // If the limit were 3, one solve might already wait at the gate and leave two in the queue;
    // the extra Update below makes it three.
    for (int i = 0; i < manager->GetProperties().m_MaxQueuedSolves; ++i)
        manager->Update();
    // The first solve may have left the queue (it waits at the gate): one more fills it.
    manager->Update();
    EXPECT_TRUE(manager->IsUpdateLimited());
    // The gate must open before the flush: FlushCommands waits for the held solves and would
    // otherwise never return.
    gate.Open();
    manager->FlushCommands();
    EXPECT_FALSE(manager->IsUpdateLimited());
    EXPECT_EQ(manager->GetSolveCount(), manager->GetProperties().m_MaxQueuedSolves + 1);
    EXPECT_EQ(group->inits.load(), 1);

    // Stopped, the manager runs commands on the caller's thread, and the group is shut down.
    manager->StopWorking();
    EXPECT_EQ(group->shutdowns.load(), 1);
    EXPECT_FALSE(manager->IsCommandThreadRunning());
    bool ran = false;
    // `ran` can be read straight after this call, with no flush, because the command has already
    // run on this thread.
    manager->EnqueueCommand([&] { ran = true; });
    EXPECT_TRUE(ran);
    manager->Update();
    // The solves before the stop come to the maximum plus one; the Update just made is one more
    // and was solved at once.
    EXPECT_EQ(manager->GetSolveCount(), manager->GetProperties().m_MaxQueuedSolves + 2);
}

TEST(GISolver, CommandsRunInQueueOrderOnTheCommandThread)
{
    MemoryAllocator allocator;
    ManagerPtr manager = MakeManager(&allocator, nullptr);
    std::vector<int> order;
    std::thread::id where;
    // `i` is captured by value because the loop moves on before the command runs. The other two
    // are references to locals, which stay valid because the flush below comes before they go out
    // of scope.
    for (int i = 0; i < 100; ++i)
        manager->EnqueueCommand([&order, &where, i] {
            order.push_back(i);
            where = std::this_thread::get_id();
        });
    // Only the command thread touches `order` and `where` until this returns, so they need no
    // lock, and reading them earlier would be a data race.
    manager->FlushCommands();
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(order[i], i);
    EXPECT_NE(where, std::this_thread::get_id());
}

// Damages one thing at a time in otherwise good records and expects AllocateSystem to answer null
// instead of reading past a block.
TEST(GISolver, MalformedRecordsAreRefused)
{
    Enlighten::SystemDescription room = MakeBoxRoom(Guid(1), 2);
    MemoryAllocator allocator;
    ManagerPtr manager = MakeManager(&allocator, nullptr, true);
    {
        // The undamaged record is accepted first, which shows that the refusals below come from
        // the damage and not from the room.
        BuiltSystem built(room);
        Enlighten::CpuSystem* system = manager->AllocateSystem(built.core, built.workspace, built.visibility, 1);
        ASSERT_NE(system, nullptr);
        system->Release();
    }
    struct Case
    {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*damage)(BuiltSystem&);
    };
    // Core block 0 starts with the two output sizes, and core block 2 holds one 32-bit cluster
    // index per texel. Some cases put a bad number in a block, others shorten its stated length:
    // cutting 4 bytes from the texel block leaves it one texel short of the output size.
    const Case cases[] = {
        {"texel cluster out of range", [](BuiltSystem& b) { static_cast<int32_t*>(b.core->m_Blocks[2].m_Data)[3] = 999; }},
        {"texel block cut", [](BuiltSystem& b) { b.core->m_Blocks[2].m_Length -= 4; }},
        {"cluster block cut", [](BuiltSystem& b) { b.workspace->m_Blocks[0].m_Length -= 8; }},
        {"visibility of another count", [](BuiltSystem& b) { b.visibility->m_ClusterCount -= 1; }},
        {"no output size", [](BuiltSystem& b) { static_cast<int32_t*>(b.core->m_Blocks[0].m_Data)[0] = 0; }},
        {"huge output", [](BuiltSystem& b) { static_cast<int32_t*>(b.core->m_Blocks[0].m_Data)[1] = 1 << 20; }},
        {"albedo missing", [](BuiltSystem& b) { b.workspace->m_Blocks[2].m_Length = 0; }},
    };
    for (const Case& c : cases)
    {
        // Fresh records for each case, so damage does not carry over from one to the next.
        BuiltSystem built(room);
        c.damage(built);
        EXPECT_EQ(manager->AllocateSystem(built.core, built.workspace, built.visibility, 1), nullptr) << c.name;
    }
    Enlighten::ProbeSetDescription probes;
    probes.id = Guid(2);
    probes.positions = {Geo::v128{}, Geo::v128{}};
    probes.systems = {room.id};
    Enlighten::ComputeProbeEntries(probes, {&room});
    Enlighten::RadProbeSetCore* core = Enlighten::BuildProbeSetCore(probes);
    SphericalHarmonicsL1 out[2];
    static_cast<int32_t*>(core->m_Blocks[0].m_Data)[1] += 1;  // one entry more than the block holds
    EXPECT_EQ(manager->AllocateProbeSet(core, false, probes.positions.data(), 4, out), nullptr);
    // A missing record is refused as well.
    EXPECT_EQ(manager->AllocateProbeSet(nullptr, false, nullptr, 4, out), nullptr);
    Enlighten::ReleaseRecord(core);
}

TEST(GISolver, MaterialBuffersReplaceTheDefaultsPerCluster)
{
    Enlighten::SystemDescription room = MakeBoxRoom(Guid(1), 2);
    BuiltSystem built(room);
    const uint32_t size = Enlighten::CalcAlbedoBufferSize(built.workspace);
    // A 16-byte header and then 16 bytes per cluster; 24 clusters would take 400 bytes.
    ASSERT_EQ(size, 16u + 16u * room.clusters.size());
    // The caller owns the memory and the Create calls lay the buffers out inside it. It is
    // allocated with the 16-byte alignment of v128.
    void* albedoMemory = Geo::AlignedMalloc(size, 16);
    void* emissiveMemory = Geo::AlignedMalloc(Enlighten::CalcEmissiveBufferSize(built.workspace), 16);
    void* workspaceMemory = Geo::AlignedMalloc(Enlighten::CalcDynamicMaterialWorkspaceSize(built.materials), 16);
    Enlighten::AlbedoBuffer* albedo = Enlighten::CreateAlbedoBuffer(built.workspace, albedoMemory);
    Enlighten::EmissiveBuffer* emissive = Enlighten::CreateEmissiveBuffer(built.workspace, emissiveMemory);
    Enlighten::DynamicMaterialWorkspace* workspace = Enlighten::CreateDynamicMaterialWorkspace(built.materials, workspaceMemory);
    ASSERT_TRUE(albedo && emissive && workspace);

    // The albedo image (half the output) all blue; its emission all dark but one texel.
    int w = 0, h = 0;
    ASSERT_TRUE(Enlighten::GetTextureSize(built.core, 0.5f, w, h));
    std::vector<uint32_t> image(static_cast<size_t>(w) * h, 0xffff0000u);  // bytes 0, 0, 255, 255: blue
    // The last value is the row pitch in bytes, four per texel.
    Enlighten::TextureSampler sampler{image.data(), w, h, 4 * w};
    EXPECT_TRUE(Enlighten::InitialiseAlbedoBufferFromTexture(workspace, built.materials, sampler, 1, albedo));
    // One column wider than the material data expects. The image does not hold that many texels,
    // so the refusal has to come before they are read.
    Enlighten::TextureSampler wrong{image.data(), w + 1, h, 4 * (w + 1)};
    EXPECT_FALSE(Enlighten::InitialiseAlbedoBufferFromTexture(workspace, built.materials, wrong, 1, albedo));

    MemoryAllocator allocator;
    ManagerPtr manager = MakeManager(&allocator, nullptr, true);
    Enlighten::CpuSystem* system = manager->AllocateSystem(built.core, built.workspace, built.visibility, 1);
    manager->EnqueueAddSystem(system);
    manager->EnqueueAddLight(PointLight(10, 0.5f, 0.5f, 0.5f, 2.0f, 3.0f));
    Enlighten::SetClusterEmission(emissive, 0, Geo::v128{0.0f, 3.0f, 0.0f, 1.0f});
    // The system gets pointers to both buffers, so what was set above reaches the solve, and the
    // buffers must outlive the manager.
    manager->EnqueueSetObjectParameter(room.id, &Enlighten::BaseSystem::SetAlbedoData, Enlighten::SystemAlbedoData{albedo, emissive});
    manager->Update();
    const Geo::v128 emitting = system->GetClusterRadiance(0);
    // At least, not equal: light reflected by the cluster can only add to its emission.
    EXPECT_GE(emitting.y, 3.0f);
    const Geo::v128 lit = system->GetClusterRadiance(4);  // one of the clusters the albedo image covers
    EXPECT_GT(lit.z, 0.0f);
    // Exactly 0, because the image's red is 0 and the cluster emits none, whatever red light falls
    // on it.
    EXPECT_EQ(lit.x, 0.0f);
    // Has to come before the frees below, while the buffers that the system uses still exist.
    manager.reset();
    Geo::AlignedFree(albedoMemory);
    Geo::AlignedFree(emissiveMemory);
    Geo::AlignedFree(workspaceMemory);
}

// Emission given as numbers reaches the clusters as they are: each cluster's emission is the mean
// of its texels, a texel with an exact colour counting with that colour and the others with the
// 8-bit image's decoded value.
TEST(GISolver, ExactEmissionColoursCountInTheirClustersUnquantised)
{
    Enlighten::SystemDescription room = MakeBoxRoom(Guid(1), 2);
    BuiltSystem built(room);
    void* emissiveMemory = Geo::AlignedMalloc(Enlighten::CalcEmissiveBufferSize(built.workspace), 16);
    void* workspaceMemory = Geo::AlignedMalloc(Enlighten::CalcDynamicMaterialWorkspaceSize(built.materials), 16);
    Enlighten::EmissiveBuffer* emissive = Enlighten::CreateEmissiveBuffer(built.workspace, emissiveMemory);
    Enlighten::DynamicMaterialWorkspace* workspace = Enlighten::CreateDynamicMaterialWorkspace(built.materials, workspaceMemory);
    ASSERT_TRUE(emissive && workspace);
    int w = 0, h = 0;
    ASSERT_TRUE(Enlighten::GetTextureSize(built.core, 0.5f, w, h));
    const int clusters = static_cast<int>(room.clusters.size());
    // Gives the cluster index of each texel of the half-size image, which lets the test work out
    // the expected means itself.
    const int32_t* texelCluster = static_cast<const int32_t*>(built.materials->m_Blocks[2].m_Data);
    ASSERT_NE(texelCluster, nullptr);

    constexpr float kRange = 97.0f;
    // RGBM bytes (10, 20, 30, 255) of range 97 everywhere the exact colours leave the image.
    std::vector<uint32_t> image(static_cast<size_t>(w) * h, 0xff1e140au);
    // Byte 3 is 255, so the multiplier is 1 and red is 10 / 255 * 97, about 3.80.
    const float decoded[3] = {10.0f / 255.0f * kRange, 20.0f / 255.0f * kRange, 30.0f / 255.0f * kRange};
    const float nan = std::nanf(""), inf = std::numeric_limits<float>::infinity();
    const struct
    {
        // The cases step outside what the image could hold: 150 is above its range of 97, and 0.01
        // is far below 97 / 255 = 0.38, one step of a colour byte at full multiplier. The fourth
        // component is a weight, where 0 hands the texel back to the image.
        const char* name;
        Geo::v128 colour;  // laid on every other texel (all of them when `every`)
        bool every;
        float expected[3];  // what an exact texel counts as
    } cases[] = {
        {"dim, every texel", Geo::v128{0.01f, 0.1f, 0.0001f, 1.0f}, true, {0.01f, 0.1f, 0.0001f}},
        {"bright, every texel", Geo::v128{150.0f, 0.5f, 3.0f, 1.0f}, true, {150.0f, 0.5f, 3.0f}},
        {"dim, every other texel", Geo::v128{0.01f, 0.1f, 0.0f, 1.0f}, false, {0.01f, 0.1f, 0.0f}},
        {"negative and not finite count as nothing", Geo::v128{-1.0f, nan, inf, 1.0f}, true, {0.0f, 0.0f, 0.0f}},
        {"weight 0 leaves the image", Geo::v128{5.0f, 5.0f, 5.0f, 0.0f}, true, {decoded[0], decoded[1], decoded[2]}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Default texels have a weight of 0, so those not laid below count with the image's value.
        std::vector<Geo::v128> exact(static_cast<size_t>(w) * h);
        std::vector<double> sums(static_cast<size_t>(clusters) * 3, 0.0);
        std::vector<int> counts(static_cast<size_t>(clusters), 0);
        for (int i = 0; i < w * h; ++i)
        {
            // When only even texels are laid, a cluster with two of each kind expects a red of (2
            // * 0.01 + 2 * 3.80) / 4, about 1.91.
            const bool laid = c.every || i % 2 == 0;
            if (laid)
                exact[static_cast<size_t>(i)] = c.colour;
            const int32_t k = texelCluster[i];
            // Texels that belong to no cluster add to no mean.
            if (k < 0 || k >= clusters)
                continue;
            for (int ch = 0; ch < 3; ++ch)
                sums[static_cast<size_t>(k) * 3 + ch] += laid ? c.expected[ch] : decoded[ch];
            ++counts[static_cast<size_t>(k)];
        }
        const Enlighten::TextureSampler sampler{image.data(), w, h, 4 * w};
        const Enlighten::LinearTextureSampler colours{exact.data(), w, h, w * 16};
        ASSERT_TRUE(Enlighten::InitialiseEmissiveBufferFromTexture(workspace, built.materials, sampler, colours, kRange, 1, emissive));
        int checked = 0;
        for (int k = 0; k < clusters; ++k)
        {
            // A cluster without texels has no mean to compare with, and dividing by its count
            // would be a division by zero.
            if (counts[static_cast<size_t>(k)] == 0)
                continue;
            Geo::v128 got;
            ASSERT_TRUE(Enlighten::GetClusterEmission(emissive, k, got));
            const float* channels = &got.x;
            for (int ch = 0; ch < 3; ++ch)
            {
                const float want = static_cast<float>(sums[static_cast<size_t>(k) * 3 + ch] / counts[static_cast<size_t>(k)]);
                // The tolerance is relative, with a tiny absolute part so that an expected 0 still
                // has some.
                EXPECT_NEAR(channels[ch], want, want * 1e-5f + 1e-9f) << "cluster " << k << " channel " << ch;
            }
            ++checked;
        }
        // Guards against a room where all clusters were skipped above.
        EXPECT_GT(checked, 0);
    }

    // Exact colours of another size than the image are refused and change nothing.
    Geo::v128 before;
    ASSERT_TRUE(Enlighten::GetClusterEmission(emissive, 0, before));
    // Filled with 9s, a value the buffer does not hold, so a partial write would show in the
    // comparison below.
    std::vector<Geo::v128> wide(static_cast<size_t>(w + 1) * h, Geo::v128{9.0f, 9.0f, 9.0f, 1.0f});
    const Enlighten::TextureSampler sampler{image.data(), w, h, 4 * w};
    EXPECT_FALSE(Enlighten::InitialiseEmissiveBufferFromTexture(workspace, built.materials, sampler,
                                                                Enlighten::LinearTextureSampler{wide.data(), w + 1, h, (w + 1) * 16}, kRange, 1,
                                                                emissive));
    EXPECT_FALSE(Enlighten::InitialiseEmissiveBufferFromTexture(workspace, built.materials, sampler, Enlighten::LinearTextureSampler{}, kRange, 1,
                                                                emissive));
    Geo::v128 after;
    ASSERT_TRUE(Enlighten::GetClusterEmission(emissive, 0, after));
    EXPECT_EQ(before.x, after.x);
    // `clusters` is one past the last valid index.
    EXPECT_FALSE(Enlighten::GetClusterEmission(emissive, clusters, after));
    EXPECT_FALSE(Enlighten::GetClusterEmission(nullptr, 0, after));
    Geo::AlignedFree(emissiveMemory);
    Geo::AlignedFree(workspaceMemory);
}

TEST(GISolver, FalloffTableFadesToZeroAtTheRange)
{
    Enlighten::InputLightFalloffTable table;
    // The argument is distance as a fraction of the light's range.
    EXPECT_FLOAT_EQ(table.Sample(0.0f), 1.0f);
    // The curve is 1 / (1 + 25 d * d), which gives 0.5 at 0.2. The tolerance allows for sampling
    // from a table.
    EXPECT_NEAR(table.Sample(0.2f), 1.0f / (1.0f + 25.0f * 0.04f), 0.03f);
    // The curve alone would still be 1 / 26, about 0.038, at the full range; the table ends at 0
    // instead, so a light does not stop with a visible edge.
    EXPECT_FLOAT_EQ(table.m_Samples[15], 0.0f);
    EXPECT_EQ(table.Sample(1.0f), 0.0f);
    EXPECT_EQ(table.Sample(3.0f), 0.0f);
    // No sample may be brighter than the one before it, so light never grows with distance.
    for (int i = 1; i < Enlighten::InputLightFalloffTable::kSampleCount; ++i)
        EXPECT_LE(table.m_Samples[i], table.m_Samples[i - 1]);
}

// A material instance made dynamic emits its colour from every one of its clusters, those its
// texels reach and those they do not, at this and every later initialisation; the other clusters
// keep their texels' mean. Calls that name no cluster change nothing.
TEST(GISolver, ADynamicMaterialInstanceEmitsItsColourFromAllItsClusters)
{
    constexpr int kWall = 4;
    Enlighten::SystemDescription room = MakeBoxRoom(Guid(1), 4);
    const int perWall = 16;
    // Each wall gets its own material id: cluster 70 has 70 / 16 = 4 and so Guid(104). Wall 4 owns
    // clusters 64 to 79.
    for (size_t k = 0; k < room.clusters.size(); ++k)
        room.clusters[k].material = Guid(100 + static_cast<uint32_t>(k) / perWall);
    BuiltSystem built(room);
    void* emissiveMemory = Geo::AlignedMalloc(Enlighten::CalcEmissiveBufferSize(built.workspace), 16);
    void* workspaceMemory = Geo::AlignedMalloc(Enlighten::CalcDynamicMaterialWorkspaceSize(built.materials), 16);
    const uint32_t lookupSize = Enlighten::CalcMaterialGuidsLookupWorkspaceSize(built.materials);
    ASSERT_GE(lookupSize, 16u + 4u * room.clusters.size());
    void* lookup = Geo::AlignedMalloc(lookupSize, 16);
    Enlighten::EmissiveBuffer* emissive = Enlighten::CreateEmissiveBuffer(built.workspace, emissiveMemory);
    Enlighten::DynamicMaterialWorkspace* workspace = Enlighten::CreateDynamicMaterialWorkspace(built.materials, workspaceMemory);
    ASSERT_TRUE(emissive && workspace && lookup);
    int w = 0, h = 0;
    ASSERT_TRUE(Enlighten::GetTextureSize(built.core, 0.5f, w, h));
    constexpr float kRange = 97.0f;
    const std::vector<uint32_t> image(static_cast<size_t>(w) * h, 0xff1e140au);  // RGBM (10, 20, 30, 255)
    const Enlighten::TextureSampler sampler{image.data(), w, h, 4 * w};
    const float decoded = 10.0f / 255.0f * kRange;
    const int32_t* texelCluster = static_cast<const int32_t*>(built.materials->m_Blocks[2].m_Data);
    // Marks the clusters that at least one texel reaches. The others have no texel mean and are
    // expected to keep their default emission.
    std::vector<bool> textured(room.clusters.size(), false);
    for (int i = 0; i < w * h; ++i)
        if (texelCluster[i] >= 0)
            textured[static_cast<size_t>(texelCluster[i])] = true;

    const Geo::GeoGuid none = Geo::kInvalidGuid;
    const Geo::GeoGuid wall = Guid(100 + kWall);
    // The clusters must give back x, y and z unchanged, so the 0.5 in w does not scale them. 150
    // is also above the image's range.
    const Geo::v128 colour{0.01f, 2.0f, 150.0f, 0.5f};
    // Refusals: nothing becomes dynamic, nothing is coloured.
    const struct
    {
        // An invalid object id is accepted in the good calls further down and stands for no
        // particular object, while an invalid material id is refused.
        const char* name;
        Geo::GeoGuid material, object;
        void* lookup;
    } refusals[] = {
        {"a material instance of no cluster", Guid(999), none, lookup},
        {"no material instance", none, none, lookup},
        {"an object the data does not name", wall, Guid(5), lookup},
        {"no lookup workspace", wall, none, nullptr},
    };
    for (const auto& r : refusals)
    {
        SCOPED_TRACE(r.name);
        EXPECT_FALSE(Enlighten::InitialiseMaterialEmissiveAsDynamic(built.materials, workspace, r.lookup, r.material, r.object, none));
        EXPECT_FALSE(Enlighten::SetMaterialEmissiveColour(built.materials, workspace, r.lookup, r.material, r.object, none, colour));
    }
    // The order is fixed: a material must be made dynamic before it can be given a colour.
    EXPECT_FALSE(Enlighten::SetMaterialEmissiveColour(built.materials, workspace, lookup, wall, none, none, colour)) << "not dynamic yet";

    ASSERT_TRUE(Enlighten::InitialiseMaterialEmissiveAsDynamic(built.materials, workspace, lookup, wall, none, none));
    ASSERT_TRUE(Enlighten::SetMaterialEmissiveColour(built.materials, workspace, lookup, wall, none, none, colour));
    // The colour is kept with the workspace and not in the emissive buffer, which is written only
    // by the initialisation. The second pass checks that filling the buffer from the image again
    // does not lose it.
    for (int pass = 0; pass < 2; ++pass)
    {
        SCOPED_TRACE(pass == 0 ? "first initialisation" : "a later one");
        ASSERT_TRUE(Enlighten::InitialiseEmissiveBufferFromTexture(workspace, built.materials, sampler, kRange, 1, emissive));
        for (size_t k = 0; k < room.clusters.size(); ++k)
        {
            Geo::v128 got;
            ASSERT_TRUE(Enlighten::GetClusterEmission(emissive, static_cast<int>(k), got));
            // These must match exactly, textured or not, because the colour is taken over and not
            // averaged with texels.
            if (static_cast<int>(k) / perWall == kWall)
            {
                EXPECT_EQ(colour.x, got.x) << "cluster " << k;
                EXPECT_EQ(colour.y, got.y) << "cluster " << k;
                EXPECT_EQ(colour.z, got.z) << "cluster " << k;
            }
            else if (textured[k])
                EXPECT_NEAR(decoded, got.x, 1e-4f) << "cluster " << k;
            else
                EXPECT_EQ(0.0f, got.x) << "cluster " << k << " keeps its default";
        }
    }

    // Material data that names no material instances (older data) makes nothing dynamic.
    built.materials->m_Blocks[1].m_Length = 16;
    // Guid(100) is the first wall's material and was a valid name before the block was shortened,
    // so the id itself is not the reason for the refusal.
    EXPECT_FALSE(Enlighten::InitialiseMaterialEmissiveAsDynamic(built.materials, workspace, lookup, Guid(100), none, none));
    Geo::AlignedFree(lookup);
    Geo::AlignedFree(emissiveMemory);
    Geo::AlignedFree(workspaceMemory);
}

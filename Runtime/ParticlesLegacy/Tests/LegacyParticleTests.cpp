// The legacy particle system on game objects the tests build: the emitter's frame, the two
// concrete emitters, the animator, the world collider (registered here only: the player has no
// such class) and the renderer's quads and bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/Camera/Core/CullResults.h"
#include "Runtime/Camera/Core/Tests/CameraTestSupport.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Mesh/Meshes/Tests/HalfFloatChannels.h"
#include "Runtime/Input/Tests/InputTestSupport.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Interfaces/IRaycast.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/ParticlesLegacy/EllipsoidParticleEmitter.h"
#include "Runtime/ParticlesLegacy/MeshParticleEmitter.h"
#include "Runtime/ParticlesLegacy/ParticleAnimator.h"
#include "Runtime/ParticlesLegacy/ParticleRenderer.h"
#include "Runtime/ParticlesLegacy/ParticlesLegacyModule.h"
#include "Runtime/ParticlesLegacy/WorldParticleCollider.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Serialize/ProxyTransfer.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TransferFunctions.h"

// Only the tests make world colliders.
IMPLEMENT_REGISTER_CLASS(WorldParticleCollider, WorldParticleCollider, nullptr, nullptr, nullptr)

namespace
{
// Version 1 of the emitter kept the velocity scale 40 times larger.
struct OldEmitter
{
    // Differs from the value the current form should hold: 2 divided by 40 is 0.05.
    float emitterVelocityScale = 2.0f;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(emitterVelocityScale, "emitterVelocityScale");
    }
};

// Version 1 of the renderer had a texture count in place of the sheet.
struct OldRenderer
{
    // Six differs from the default of one column, so the test can tell that the count reached the
    // sheet.
    int count = 6;
    // Negative on purpose: the consistency check has to raise it to 0 after the read.
    float maxSize = -2.0f;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(maxSize, "m_MaxParticleSize");
        transfer.Transfer(count, "m_AnimatedTextureCount");
    }
};

// The mesh emitter and collider fixtures further down derive from this one, so the clock and the
// seeds set here hold for them too.
class LegacyParticleTest : public camera_test::NullDeviceCameraTest
{
protected:
    void SetUp() override
    {
        NullDeviceCameraTest::SetUp();
        // The manager has to be in the context before any emitter is stepped, since the frame's
        // delta time is taken from it.
        m_Time = CreateObjectFromCode<TimeManager>();
        SetManagerPtrInContext(ManagerContext::kTimeManager, m_Time);
        // The generators are shared between tests. Seeding them here keeps a result from hanging
        // on which tests ran earlier, and the mesh seed 4 is the one that a test below replays by
        // hand.
        GetEmitterRand().SetSeed(5);
        GetEllipsoidEmitterRand().SetSeed(3);
        GetMeshEmitterRand().SetSeed(4);
        ParticleAnimator::ResetRandSeed();
    }

    // Captured frames of dt seconds (0 stops the clock), so the delta time never hangs on the
    // real clock.
    void Frame(double dt)
    {
        // A step of 0.1 gives time scale 1 and a capture rate of 10. A step of 0 gives scale 0 and
        // a rate of 1, which also keeps 1 / dt from being worked out with a zero divisor.
        m_Time->SetTimeScale(dt > 0.0 ? 1.0f : 0.0f);
        m_Time->SetCaptureFramerate(dt > 0.0 ? (int)std::lround(1.0 / dt) : 1);
        m_Time->Update();
    }

    // The component names end at the first null, so leaving out an extra simply ends the list
    // sooner. A second extra given without the first would be dropped.
    template<class Emitter = EllipsoidParticleEmitter>
    Emitter& MakeEmitter(const char* extra = nullptr, const char* extra2 = nullptr)
    {
        Derud::GameObject& go = CreateGameObject("Legacy", "Transform", Emitter::GetClassStringStatic(), extra, extra2, nullptr);
        return *go.QueryComponent<Emitter>();
    }

    // Energy and start energy are equal, so the particle stands at the beginning of its life;
    // tests that need a later age overwrite the start energy afterwards. Rotation and spin stay
    // zero from the value initialisation.
    static Particle Make(const Vector3f& position, const Vector3f& velocity, float size = 1.0f, float energy = 2.0f)
    {
        Particle p{};
        p.position = position;
        p.velocity = velocity;
        p.size = size;
        p.energy = p.startEnergy = energy;
        p.color = ColorRGBA32(255, 255, 255, 255);
        return p;
    }

    inputtest::ManualClock m_Clock;
    TimeManager* m_Time = nullptr;
};

// ---- the emitter -------------------------------------------------------------------------

TEST_F(LegacyParticleTest, AFrameBelowATenThousandthOfASecondUpdatesNothing)
{
    EllipsoidParticleEmitter& emitter = MakeEmitter();
    // The global update steps active emitters. Were this one not listed, the zero counts below
    // would prove nothing about the short frame.
    ASSERT_TRUE(emitter.IsInActiveList());
    Frame(0.0);
    ParticleEmitter::UpdateAllParticleSystems();
    EXPECT_EQ(0, emitter.GetParticleCount());
    // The skipped frame must not bank a fraction either, or the count after the next frame could
    // be off.
    EXPECT_EQ(0.0f, emitter.GetEmissionRemainder());
    Frame(0.1);
    ParticleEmitter::UpdateAllParticleSystems();
    EXPECT_EQ(5, emitter.GetParticleCount());  // 50 per second for a tenth of a second
}

// The frame reaches the emitters through player-loop slot 22 alone, and a finished load steps
// them once more; clean-up takes both away.
TEST_F(LegacyParticleTest, TheModuleStepsEmittersInItsPlayerLoopSlotAndAfterALoad)
{
    EllipsoidParticleEmitter& emitter = MakeEmitter();
    // The slot has to be empty beforehand, so that the function found in it afterwards is known to
    // come from the initialise call.
    ASSERT_EQ(nullptr, gPlayerLoopCallbacks.ParticlesLegacyUpdateAllParticleSystems);
    InitializeModule_ParticlesLegacy();
    ASSERT_NE(nullptr, gPlayerLoopCallbacks.ParticlesLegacyUpdateAllParticleSystems);
    Frame(0.1);
    gPlayerLoopCallbacks.ParticlesLegacyUpdateAllParticleSystems();
    EXPECT_EQ(5, emitter.GetParticleCount());
    GlobalCallbacks::Get().cleanupAfterLoad.Invoke();
    // The after-load step uses the same delta time of 0.1 s, so it adds another 5. There is no
    // animator to age the first five away, and the total is 10.
    EXPECT_EQ(10, emitter.GetParticleCount());

    CleanupModule_ParticlesLegacy();
    EXPECT_EQ(nullptr, gPlayerLoopCallbacks.ParticlesLegacyUpdateAllParticleSystems);
    GlobalCallbacks::Get().cleanupAfterLoad.Invoke();
    // The count staying at 10 shows that the load callback was really removed and not just the
    // player-loop slot cleared.
    EXPECT_EQ(10, emitter.GetParticleCount());
}

// The animator's colours are legacy fields like its forces: their type-tree nodes say so.
TEST_F(LegacyParticleTest, TheAnimatorsColoursAreMarkedLegacyFieldsInItsTypeTree)
{
    EllipsoidParticleEmitter& emitter = MakeEmitter("ParticleAnimator");
    TypeTree tree(kMemTempAlloc);
    GenerateTypeTree(*emitter.QueryComponent<ParticleAnimator>(), tree, kNoTransferInstructionFlags);
    int colours = 0;
    for (TypeTreeIterator child = tree.Root().Children(); !child.IsNull(); child = child.Next())
    {
        const std::string name = child.Name();
        // Searching backwards from position 0 can match at the very start only, which makes this a
        // prefix test for the five colour fields.
        if (name.rfind("colorAnimation[", 0) == 0 || name == "sizeGrow")
        {
            // The mask picks out one bit, so other flags on the node do not matter.
            EXPECT_EQ(0x800u, child->m_MetaFlag & 0x800u) << name;
            // The comparison adds 1 for a colour and 0 for the size growth. The final count of 5
            // keeps the test from passing when no node had a matching name.
            colours += name != "sizeGrow";
        }
    }
    EXPECT_EQ(5, colours);
}

TEST_F(LegacyParticleTest, AContinuousEmitterReservesItsSteadyPopulationAndCarriesTheFraction)
{
    EllipsoidParticleEmitter& emitter = MakeEmitter("ParticleAnimator");
    // 50 per second, 3 s of life: 150 alive at most, reserved as 151.
    int most = 0;
    // 400 frames of 0.03 s are 12 s, four times the particle life, so births and deaths have long
    // balanced out.
    for (int i = 0; i < 400; ++i)
    {
        emitter.UpdateParticleSystem(0.03f);
        most = std::max(most, emitter.GetParticleCount());
    }
    // 50 × 3 = 150, to which the reserve adds just under one; as a float the sum is 151.
    EXPECT_EQ(151u, emitter.GetParticles().capacity());
    EXPECT_LE(most, 151);
    // A frame is worth 1.5 births, so frames alternate between one and two and the count wavers a
    // little around 150.
    EXPECT_GE(most, 148);

    // 7 frames of 1/60 s at 50 per second: 5.83 particles; the fraction stays for the next frame.
    EllipsoidParticleEmitter& fresh = MakeEmitter();
    // Each frame is worth 0.833 of a particle. The first emits nothing and carries it all; the
    // second reaches 1.67, emits one and carries 0.67.
    for (int i = 0; i < 7; ++i)
        fresh.UpdateParticleSystem(1.0f / 60.0f);
    EXPECT_EQ(5, fresh.GetParticleCount());
    EXPECT_NEAR(50.0f * 7.0f / 60.0f - 5.0f, fresh.GetEmissionRemainder(), 1e-4f);
}

// The storage a running emitter reserved is kept through clearing and assigning, so the next
// frames emit into it without growing; it is 16-byte aligned.
TEST_F(LegacyParticleTest, ClearingOrAssigningKeepsTheReservedCapacity)
{
    // All zero, so each record has no energy left and is dropped when assigned, unlike the ten
    // below with one second each.
    const SimpleParticle ten[10] = {};
    SimpleParticle alive[10];
    for (SimpleParticle& p : alive)
        p = {Vector3f(1, 0, 0), Vector3f::zero, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, ColorRGBAf(1, 1, 1, 1)};
    const struct
    {
        const char* name;
        std::function<void(EllipsoidParticleEmitter&)> change;
        int count;
    } cases[] = {
        {"cleared", [](EllipsoidParticleEmitter& e) { e.ClearParticles(); }, 0},
        {"ten assigned", [&](EllipsoidParticleEmitter& e) { e.WriteParticles(alive, 10); }, 10},
        {"ten lifeless assigned", [&](EllipsoidParticleEmitter& e) { e.WriteParticles(ten, 10); }, 0},
        {"none assigned", [](EllipsoidParticleEmitter& e) { e.WriteParticles(nullptr, 0); }, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new emitter for each case, so the capacity is reserved from nothing and not inherited
        // from the case before.
        EllipsoidParticleEmitter& emitter = MakeEmitter();
        emitter.UpdateParticleSystem(0.03f);   // 50 per second for 3 s: 151 reserved
        ASSERT_EQ(151u, emitter.GetParticles().capacity());
        const Particle* storage = emitter.GetParticles().data();
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(storage) % 16);
        c.change(emitter);
        EXPECT_EQ(c.count, emitter.GetParticleCount());
        EXPECT_EQ(151u, emitter.GetParticles().capacity());
        // A further frame has to emit into the storage the change left behind; a change that had
        // released it would show here.
        emitter.UpdateParticleSystem(0.03f);
        EXPECT_EQ(151u, emitter.GetParticles().capacity());
        // Equal capacity is not enough, because a block freed and allocated again at the same size
        // would pass. The unchanged address rules that out.
        EXPECT_EQ(storage, emitter.GetParticles().data()) << "the next emission grew the storage";
    }
}

TEST_F(LegacyParticleTest, TheRateIsCutToTheReserveCountAndANegativeOneIsCarried)
{
    // 20 a second for 0.625 s reserves 12.5 + 0.99999994 = 13.5 (13 slots): the rate falls to
    // 13.5, so a tenth of a second gives 1 particle and carries 0.35 (not 0.3).
    struct Case
    {
        float emission, energy, dt;
        int count;
        float remainder;
    };
    const Case cases[] = {
        {20.0f, 0.625f, 0.1f, 1, 0.35f},    // 12.5 reserves 13.5
        {20.0f, 0.55f, 0.25f, 3, 0.0f},     // 11 reserves 11.99999994 = 12, rate 12
        {5.0f, 3.0f, 0.1f, 0, 0.5f},        // below the reserve: the rate is kept
        // Negative, as stored data may hold: the reserve -30 + 0.99999994 lowers the rate to
        // itself, and the remainder keeps the negative amount.
        {-10.0f, 3.0f, 0.1f, 0, -2.9f},
    };
    for (const Case& c : cases)
    {
        EllipsoidParticleEmitter& emitter = MakeEmitter();
        // Equal limits take the random draw out of rate and life, so the expected counts can be
        // worked out exactly.
        emitter.m_MinEmission = emitter.m_MaxEmission = c.emission;
        emitter.m_MinEnergy = emitter.m_MaxEnergy = c.energy;
        emitter.UpdateParticleSystem(c.dt);
        // For 20 × 0.55 = 11 the reserve is 12 and the rate drops from 20 to 12; a quarter of a
        // second then gives exactly 3 and carries nothing. For 5 × 3 = 15 the reserve of 16 is
        // above the rate of 5, which stays.
        EXPECT_EQ(c.count, emitter.GetParticleCount()) << c.emission << " x " << c.energy;
        // The negative case runs at -30 + 1 = -29 a second, and a tenth of a second of that is the
        // expected -2.9.
        EXPECT_NEAR(c.remainder, emitter.GetEmissionRemainder(), 1e-5f) << c.emission << " x " << c.energy;
    }
}

// Stored data may hold a negative life or rate; the reserve takes them as they are, so a
// negative product reserves nothing and holds the rate below zero: nothing comes out, however
// much room the array already has.
TEST_F(LegacyParticleTest, ANegativeStoredLifeOrRateReservesNothingAndEmitsNothing)
{
    struct Case
    {
        float emission, energy;
        bool oneShot;
    };
    const Case cases[] = {
        {50.0f, -1.0f, false},
        {-50.0f, 3.0f, false},
        {-50.0f, -1.0f, false},   // a positive product reserves room, but the rate stays negative
        {-50.0f, 1.0f, true},
        {-1e30f, 1e20f, false},   // the product overflows; the remainder stays a number
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.emission << " x " << c.energy << (c.oneShot ? " one shot" : ""));
        EllipsoidParticleEmitter& emitter = MakeEmitter();
        emitter.m_MinEmission = emitter.m_MaxEmission = c.emission;
        emitter.m_MinEnergy = emitter.m_MaxEnergy = c.energy;
        emitter.m_OneShot = c.oneShot;
        // Room in the array: script particles grow it past what they fill. Without an animator
        // nothing ages, so every birth stays to be counted.
        for (int i = 0; i < 5; ++i)
            emitter.Emit(Vector3f::zero, Vector3f::zero, 1.0f, 1.0f, ColorRGBA32(), 0.0f, 0.0f);
        ASSERT_EQ(5, emitter.GetParticleCount());
        // Spare room must exist, or an unchanged count could be put down to a full array and not
        // to the rate.
        ASSERT_GT(emitter.GetParticles().capacity(), 5u);
        // Thirty frames of 0.1 s make 3 s; a rate of 50 taken without its sign would have had time
        // for 150 births.
        for (int i = 0; i < 30; ++i)
            emitter.UpdateParticleSystem(0.1f);
        EXPECT_EQ(5, emitter.GetParticleCount());
        // A remainder above zero would grow into a birth sooner or later.
        EXPECT_LE(emitter.GetEmissionRemainder(), 0.0f);
        // -1e30 × 1e20 lies far outside a float's range and becomes minus infinity, which must not
        // reach the remainder: once there, no later addition of finite amounts could bring it
        // back.
        EXPECT_TRUE(std::isfinite(emitter.GetEmissionRemainder()));
    }
}

TEST_F(LegacyParticleTest, AOneShotEmitterBurstsOnceUntilItsParticlesAreGone)
{
    Frame(0.1);  // the frame's delta time also lengthens each birth's life
    EllipsoidParticleEmitter& emitter = MakeEmitter("ParticleAnimator");
    emitter.m_OneShot = true;
    emitter.m_MinEnergy = emitter.m_MaxEnergy = 0.5f;
    emitter.UpdateParticleSystem(0.1f);
    EXPECT_EQ(50, emitter.GetParticleCount());
    // Exactly the size of the burst: unlike the continuous reserve of 151 for 150, no extra slot
    // is added.
    EXPECT_EQ(50u, emitter.GetParticles().capacity());
    emitter.UpdateParticleSystem(0.1f);
    // The second frame adds nothing, because the first burst is still alive.
    EXPECT_EQ(50, emitter.GetParticleCount());
    // Born with 0.5 + 0.1 + 0.001 s, aged 0.1 s a frame: gone in the seventh frame.
    for (int i = 0; i < 5; ++i)
        emitter.UpdateParticleSystem(0.1f);
    // Two updates above and five here make seven. The life of 0.601 s less 0.7 s is below zero,
    // which holds only if the burst is already aged in the frame that creates it.
    EXPECT_EQ(0, emitter.GetParticleCount());
    emitter.UpdateParticleSystem(0.1f);
    // Once empty, the emitter bursts again in the next frame, so a one-shot emitter repeats for as
    // long as it emits.
    EXPECT_EQ(50, emitter.GetParticleCount());
}

TEST_F(LegacyParticleTest, CountsAreCappedAndOutOfRangeAccessReportsItsError)
{
    EllipsoidParticleEmitter& emitter = MakeEmitter();
    // 20000 is above the limit of 16250, so the surplus births are dropped.
    emitter.Emit(20000u, 0.0f);
    EXPECT_EQ(kMaxLegacyParticles, emitter.GetParticleCount());
    // At the limit, a single script particle is dropped as well; the array does not grow for it.
    emitter.Emit(Vector3f::zero, Vector3f::zero, 1.0f, 1.0f, ColorRGBA32(), 0.0f, 0.0f);
    EXPECT_EQ(kMaxLegacyParticles, emitter.GetParticleCount());

    std::vector<SimpleParticle> many(20000);
    for (SimpleParticle& s : many)
        s = SimpleParticle{Vector3f::zero, Vector3f::zero, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, ColorRGBAf(1, 1, 1, 1)};
    {
        ScopedLogCapture log;
        emitter.WriteParticles(many.data(), (int)many.size());
        EXPECT_TRUE(log.Contains("You are assigning more than 16250 particles"));
    }
    EXPECT_EQ(kMaxLegacyParticles, emitter.GetParticleCount());

    SimpleParticle out{};
    out.size = 42.0f;
    // Three ways out of range: a start below zero, a start one past the last particle, and a count
    // one larger than the array.
    for (std::pair<int, int> range : {std::pair{-1, 1}, std::pair{kMaxLegacyParticles, 1}, std::pair{0, kMaxLegacyParticles + 1}})
    {
        ScopedLogCapture log;
        emitter.ReadParticles(&out, range.first, range.second);
        EXPECT_TRUE(log.Contains("Reading out of bounds particles")) << range.first;
        // The marker 42 shows that a refused read writes nothing at all. This matters because the
        // output is one record, while the last range asks for 16251.
        EXPECT_EQ(42.0f, out.size);
    }
}

TEST_F(LegacyParticleTest, ScriptParticlesKeepDegreesAndColourAndDropTheLifeless)
{
    EllipsoidParticleEmitter& emitter = MakeEmitter();
    // The first is ordinary, the second has no energy and is dropped, and the third has a start
    // energy of 0.25 below its energy of 1.
    const SimpleParticle in[3] = {
        {Vector3f(1, 2, 3), Vector3f(0, 1, 0), 0.5f, 90.0f, -45.0f, 2.0f, 3.0f, ColorRGBAf(1, 0, 0.5f, 1)},
        {Vector3f(9, 9, 9), Vector3f::zero, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, ColorRGBAf(1, 1, 1, 1)},
        {Vector3f(-1, 0, 0), Vector3f::zero, 1.0f, 0.0f, 0.0f, 1.0f, 0.25f, ColorRGBAf(0, 0, 0, 1)},
    };
    // What an earlier write spanned is forgotten.
    const SimpleParticle far = {Vector3f(100, 0, 0), Vector3f::zero, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, ColorRGBAf(1, 1, 1, 1)};
    emitter.WriteParticles(&far, 1);
    emitter.WriteParticles(in, 3);
    ASSERT_EQ(2, emitter.GetParticleCount());
    // 90 degrees given by the script are kept as a quarter turn in radians.
    EXPECT_NEAR((float)M_PI / 2.0f, emitter.GetParticles()[0].rotation, 1e-6f);
    // The dropped particle's position still counts for the bounds.
    EXPECT_EQ(9.0f, emitter.GetPrivateInfo().aabb.GetMax().x);
    // The start energy is never below the life left.
    EXPECT_EQ(3.0f, emitter.GetParticles()[0].startEnergy);
    // Survivors keep their order, so index 1 is the third record; its start energy was raised from
    // 0.25 to the 1 second it has left.
    EXPECT_EQ(1.0f, emitter.GetParticles()[1].startEnergy);
    SimpleParticle out[2];
    emitter.ReadParticles(out, 0, 2);
    EXPECT_NEAR(90.0f, out[0].rotation, 1e-4f);
    EXPECT_NEAR(-45.0f, out[0].angularVelocity, 1e-4f);
    // Colours are kept as bytes. 0.5 × 255 = 127.5 becomes 128, so the script reads back 0.50196
    // and not the 0.5 it wrote.
    EXPECT_NEAR(128.0f / 255.0f, out[0].color.b, 1e-6f);
    EXPECT_EQ(Vector3f(-1, 0, 0), out[1].position);
}

TEST_F(LegacyParticleTest, ANegativeScriptCountEmitsNothing)
{
    EllipsoidParticleEmitter& emitter = MakeEmitter();
    // Emission counts are unsigned further in, where -1 would turn into 4294967295 and fill the
    // emitter to its limit. The smallest int is included because it has no positive counterpart to
    // negate to.
    for (int count : {-1, -5, std::numeric_limits<int>::min(), 0})
    {
        emitter.EmitFromScript(count);
        EXPECT_EQ(0, emitter.GetParticleCount()) << count;
    }
    // A positive count on the same emitter still works, so the zeros above are not due to an
    // emitter that cannot emit.
    emitter.EmitFromScript(5);
    EXPECT_EQ(5, emitter.GetParticleCount());
}

TEST_F(LegacyParticleTest, NonFiniteStoredCountsEmitNothingOrTheCapInsteadOfWrapping)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        // The last member is an upper bound and not an exact count. With an infinite life and 50 a
        // second, two frames of 0.1 s allow 2 × 5 = 10.
        float minEmission, maxEmission, maxEnergy;
        bool oneShot;
        int atMost;
    } const cases[] = {
        {nan, nan, 3.0f, false, 0},   {50.0f, 50.0f, nan, false, 1},  {inf, inf, 3.0f, false, kMaxLegacyParticles},
        {50.0f, 50.0f, inf, false, 10}, {-inf, -inf, 3.0f, false, 0}, {nan, nan, 1.0f, true, 0},
        {inf, inf, 1.0f, true, kMaxLegacyParticles},
    };
    for (const Case& c : cases)
    {
        EllipsoidParticleEmitter& emitter = MakeEmitter();
        emitter.m_MinEmission = c.minEmission;
        emitter.m_MaxEmission = c.maxEmission;
        emitter.m_MaxEnergy = c.maxEnergy;
        emitter.m_OneShot = c.oneShot;
        emitter.UpdateParticleSystem(0.1f);
        emitter.UpdateParticleSystem(0.1f);
        EXPECT_LE(emitter.GetParticleCount(), c.atMost) << c.minEmission << " " << c.maxEmission << " " << c.maxEnergy;
        // The storage may hold one slot more than the particle limit, but an infinite product must
        // not ask for more than that.
        EXPECT_LE(emitter.GetParticles().capacity(), (size_t)kMaxLegacyParticles + 1);
        // A NaN energy compares false with everything, so a test such as energy <= 0 would leave
        // the particle alive for good.
        for (const Particle& p : emitter.GetParticles())
            EXPECT_FALSE(std::isnan(p.energy));
    }
}

TEST_F(LegacyParticleTest, AMovingWorldEmitterSpreadsBirthsAndLendsItsVelocity)
{
    EllipsoidParticleEmitter& emitter = MakeEmitter();
    // Without an ellipsoid the births sit on the emitter itself, so their positions show its
    // motion and nothing else.
    emitter.m_Ellipsoid = Vector3f::zero;
    emitter.m_EmitterVelocityScale = 0.05f;
    Transform& t = *emitter.QueryComponent<Transform>();
    // The first update gives the emitter a previous position to measure the motion from; its
    // particles are then cleared away.
    emitter.UpdateParticleSystem(0.1f);
    emitter.ClearParticles();
    // One unit in the coming 0.1 s frame is the 10 units per second expected below.
    t.SetPosition(Vector3f(1, 0, 0));
    emitter.UpdateParticleSystem(0.1f);
    ASSERT_EQ(5, emitter.GetParticleCount());
    for (const Particle& p : emitter.GetParticles())
    {
        // 10 units per second of emitter motion, 5% of it: 0.5 along x.
        EXPECT_NEAR(0.5f, p.velocity.x, 1e-4f);
        EXPECT_GE(p.position.x, 0.0f);
        // The furthest birth is at the new position 1, moved on by its lent velocity for up to one
        // frame: 1 + 0.5 × 0.1 = 1.05.
        EXPECT_LE(p.position.x, 1.0f + 0.5f * 0.1f + 1e-5f);
    }
    // Script emission ignores the emitter's motion.
    emitter.ClearParticles();
    // The emitter has moved two more units since its last update. Births from a script must
    // neither spread along that path nor take speed from it.
    t.SetPosition(Vector3f(3, 0, 0));
    emitter.EmitFromScript(5);
    for (const Particle& p : emitter.GetParticles())
    {
        EXPECT_EQ(0.0f, p.velocity.x);
        EXPECT_NEAR(3.0f, p.position.x, 1e-5f);
    }
}

TEST_F(LegacyParticleTest, EllipsoidBirthsLieInTheBallOrOnItsSurfaceAndTangentsPointOut)
{
    // Range 0 lets births fill the unit ball; range 1 pushes them out to the surface, where the
    // radius must be 1.
    for (float range : {0.0f, 1.0f})
    {
        EllipsoidParticleEmitter& emitter = MakeEmitter();
        emitter.m_MinEmitterRange = range;
        emitter.m_TangentVelocity = Vector3f(0, 0, 1);
        // Removes the emitter's own motion, so the velocity checked below comes from the tangent
        // setting alone.
        emitter.m_EmitterVelocityScale = 0.0f;
        emitter.Emit(200u, 0.0f);
        for (const Particle& p : emitter.GetParticles())
        {
            const float r = Magnitude(p.position);
            EXPECT_LE(r, 1.0f + 1e-4f);
            if (range == 1.0f)
            {
                EXPECT_NEAR(1.0f, r, 1e-4f);
            }
            // Close to the centre the outward direction is the quotient of two tiny numbers, so it
            // is not tested there.
            if (r > 1e-3f)
            {
                // The setting (0, 0, 1) is taken in a frame whose z axis points outward, so its
                // dot product with the outward direction is 1.
                EXPECT_NEAR(1.0f, Dot(p.velocity, p.position / r), 1e-3f);
            }
            EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), p.color);
            EXPECT_NEAR(0.1f, p.size, 1e-6f);
        }
    }
}

TEST_F(LegacyParticleTest, StoredEmitterRoundTripsAndVersionOneVelocityScaleIsDividedBy40)
{
    EllipsoidParticleEmitter& written = MakeEmitter();
    written.m_MaxEmission = 7.0f;
    written.m_Ellipsoid = Vector3f(1, 2, 3);
    written.m_OneShot = true;
    // A second emitter with its default settings, so the values checked below can only have come
    // from the stored bytes.
    EllipsoidParticleEmitter& read = MakeEmitter();
    const sertest::Stored stored = sertest::StoreNative(written, "EllipsoidParticleEmitter");
    sertest::ReadSafe(stored.tree, stored.bytes, read, "EllipsoidParticleEmitter", (TransferInstructionFlags)0x4000);
    EXPECT_EQ(7.0f, read.m_MaxEmission);
    EXPECT_EQ(Vector3f(1, 2, 3), read.m_Ellipsoid);
    EXPECT_TRUE(read.m_OneShot);

    OldEmitter old;
    const sertest::Stored oldStored = sertest::StoreNative(old, "EllipsoidParticleEmitter");
    sertest::ReadSafe(oldStored.tree, oldStored.bytes, read, "EllipsoidParticleEmitter", (TransferInstructionFlags)0x4000);
    // The old record holds 2, and 2 / 40 = 0.05.
    EXPECT_FLOAT_EQ(0.05f, read.m_EmitterVelocityScale);
}

// ---- the mesh emitter --------------------------------------------------------------------

class LegacyMeshEmitterTest : public LegacyParticleTest
{
protected:
    // The vertices are the corners of a unit square in the plane z = 0: the origin, one step along
    // x, one along y, and the opposite corner. Triangle 0, 1, 2 therefore satisfies x + y <= 1 and
    // the whole square x + y <= 2, which the tests use as bounds. Normals point along +z.
    Mesh& MakeMesh(const std::vector<uint16_t>& indices, GfxPrimitiveType topology, bool normals = true)
    {
        Mesh* mesh = CreateObjectFromCode<Mesh>();
        const Vector3f v[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 0)};
        mesh->SetVertices(v, 4);
        if (normals)
        {
            const Vector3f n[4] = {Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 0, 1)};
            mesh->SetNormals(n, 4);
        }
        // The submesh has to exist before indices can be given for submesh 0.
        mesh->SetSubMeshCount(1);
        mesh->SetIndices(indices.data(), (uint32_t)indices.size(), 0, topology);
        return *mesh;
    }
};

TEST_F(LegacyMeshEmitterTest, SystematicEmissionWalksTheVerticesInOrderAcrossFrames)
{
    MeshParticleEmitter& emitter = MakeEmitter<MeshParticleEmitter>();
    emitter.SetMesh(&MakeMesh({0, 1, 2, 1, 3, 2}, kPrimitiveTriangles));
    emitter.m_Systematic = true;
    emitter.Emit(6u, 0.0f);
    // The walk follows the vertices and not the index list: going by indices 0, 1, 2, 1, 3, 2, the
    // fourth birth would be at (1, 0, 0) and not at (1, 1, 0).
    const Vector3f expected[6] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 0),
                                  Vector3f(0, 0, 0), Vector3f(1, 0, 0)};
    ASSERT_EQ(6, emitter.GetParticleCount());
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(0.0f, Magnitude(emitter.GetParticles()[i].position - expected[i]), 1e-5f) << i;
    // Six births over four vertices go 0, 1, 2, 3, 0, 1, which leaves vertex 2 as the next.
    EXPECT_EQ(2, emitter.GetVertexCursor());
    emitter.Emit(1u, 0.0f);
    // The cursor outlives the call, so the next emission goes on at vertex 2 and does not start
    // over.
    EXPECT_NEAR(0.0f, Magnitude(emitter.GetParticles()[6].position - Vector3f(0, 1, 0)), 1e-5f);
}

TEST_F(LegacyMeshEmitterTest, SurfacePointsStayOnTheirTrianglesAndNormalsPushOnlyWhenPresent)
{
    for (bool normals : {true, false})
    {
        MeshParticleEmitter& emitter = MakeEmitter<MeshParticleEmitter>();
        emitter.SetMesh(&MakeMesh({0, 1, 2}, kPrimitiveTriangles, normals));
        emitter.m_InterpolateTriangles = true;
        // Equal limits give every birth the same speed along its normal, so it can be compared
        // exactly.
        emitter.m_MinNormalVelocity = emitter.m_MaxNormalVelocity = 2.0f;
        emitter.Emit(100u, 0.0f);
        for (const Particle& p : emitter.GetParticles())
        {
            EXPECT_GE(p.position.x, -1e-5f);
            EXPECT_GE(p.position.y, -1e-5f);
            // Together with x and y not being negative, this is the condition for lying inside
            // triangle 0, 1, 2.
            EXPECT_LE(p.position.x + p.position.y, 1.0f + 1e-5f);
            // The normals point along +z, so their push shows in z alone: 2 with normals and
            // nothing without.
            EXPECT_NEAR(normals ? 2.0f : 0.0f, p.velocity.z, 1e-5f);
        }
    }
}

// The emitter reads positions and normals as three floats. Normals kept in another format (half
// floats) are not read as floats: they push nothing, as on a mesh without normals. Positions kept
// so leave the mesh unusable: particles take the vertex-0 fallback at the emitter.
TEST_F(LegacyMeshEmitterTest, ChannelsKeptAsHalfFloatsAreNotReadAsFloats)
{
    struct Case
    {
        // -1 leaves the mesh as it was built, with float channels and normals along +z, as the
        // control case.
        int halfChannel;
        bool triangles;
        float normalSpeed;
        bool onTheMesh;
    } const cases[] = {
        {-1, true, 2.0f, true},
        {kVertexChannelNormal, true, 0.0f, true},
        {kVertexChannelNormal, false, 0.0f, true},
        {kVertexChannelPosition, true, 0.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "half channel " << c.halfChannel << (c.triangles ? " triangles" : " vertices"));
        Mesh& mesh = MakeMesh({0, 1, 2}, kPrimitiveTriangles);
        if (c.halfChannel >= 0)
        {
            // Along y: the bytes of (0, 1, 0) in half floats, read as a float, are no tiny x.
            const Vector3f up[4] = {Vector3f(0, 1, 0), Vector3f(0, 1, 0), Vector3f(0, 1, 0), Vector3f(0, 1, 0)};
            mesh.SetNormals(up, 4);
            meshtest::StoreChannelAsHalfFloats(mesh, c.halfChannel, 3);
        }
        MeshParticleEmitter& emitter = MakeEmitter<MeshParticleEmitter>();
        emitter.SetMesh(&mesh);
        emitter.m_InterpolateTriangles = c.triangles;
        emitter.m_MinNormalVelocity = emitter.m_MaxNormalVelocity = 2.0f;
        emitter.Emit(50u, 0.0f);
        ASSERT_EQ(50, emitter.GetParticleCount());
        for (const Particle& p : emitter.GetParticles())
        {
            // In the position case the normals are still plain floats, so a speed of zero there
            // shows that the whole mesh is passed over and not just its positions.
            EXPECT_NEAR(0.0f, Magnitude(p.velocity - Vector3f(0, 0, c.normalSpeed)), 1e-5f);
            if (c.onTheMesh)
            {
                // On the triangle, or on one of the mesh's four vertices.
                EXPECT_GE(p.position.x, -1e-5f);
                EXPECT_GE(p.position.y, -1e-5f);
                // Points on the triangle keep to x + y <= 1, while the vertex path may also pick
                // the fourth corner, whose sum is 2.
                EXPECT_LE(p.position.x + p.position.y, (c.triangles ? 1.0f : 2.0f) + 1e-5f);
                EXPECT_NEAR(0.0f, p.position.z, 1e-5f);
                if (!c.triangles)
                {
                    // Zero for x = 0 and x = 1 and nowhere between: x = 1 gives 0.5 - 0.5 = 0,
                    // while x = 0.3 gives 0.2 - 0.5 = -0.3. This shows that the particle sits on a
                    // vertex.
                    EXPECT_NEAR(0.0f, std::fabs(p.position.x - 0.5f) - 0.5f, 1e-5f);
                    EXPECT_NEAR(0.0f, std::fabs(p.position.y - 0.5f) - 0.5f, 1e-5f);
                }
            }
            else
            {
                EXPECT_NEAR(0.0f, Magnitude(p.position), 1e-5f);
            }
        }
    }
}

TEST_F(LegacyMeshEmitterTest, StripsAvoidDegenerateJointsAndAnAllDegenerateStripEnds)
{
    struct Case
    {
        // The first strip's eight indices make six triangles: 012, 122, 223, 233, 331 and 312.
        // Just the first and the last have three different corners. In 0, 0, 1, 1, 2, 2 each of
        // the four triangles repeats one.
        std::vector<uint16_t> strip;
        bool anyProper;
    } const cases[] = {
        {{0, 1, 2, 2, 3, 3, 1, 2}, true},  // degenerate joints between proper triangles
        {{0, 0, 1, 1, 2, 2}, false},       // every triangle degenerate
        {{3, 3, 3}, false},
    };
    for (const Case& c : cases)
    {
        MeshParticleEmitter& emitter = MakeEmitter<MeshParticleEmitter>();
        emitter.SetMesh(&MakeMesh(c.strip, kPrimitiveTriangleStrip));
        emitter.m_InterpolateTriangles = true;
        // With no proper triangle to find, a search that went on until it met one would not
        // return, so reaching the next line is part of the test.
        emitter.Emit(50u, 0.0f);
        ASSERT_EQ(50, emitter.GetParticleCount());
        for (const Particle& p : emitter.GetParticles())
        {
            // Even the fallback particles get a life, unlike those of an unsupported topology,
            // which stay at zero.
            EXPECT_GT(p.startEnergy, 0.0f);
            if (!c.anyProper)
            {
                EXPECT_NEAR(0.0f, Magnitude(p.position), 1e-5f);  // the vertex-0 fallback: no offset
            }
            else
            {
                // The looser bound of 2 is needed because triangle 3, 1, 2 reaches the far corner
                // (1, 1, 0).
                EXPECT_LE(p.position.x + p.position.y, 2.0f + 1e-5f);
            }
        }
    }
}

TEST_F(LegacyMeshEmitterTest, ARandomVertexIsDrawnBeforeTheParticlesEnergy)
{
    MeshParticleEmitter& emitter = MakeEmitter<MeshParticleEmitter>();
    Mesh& mesh = MakeMesh({0, 1, 2, 1, 3, 2}, kPrimitiveTriangles);
    emitter.SetMesh(&mesh);
    emitter.m_MinEnergy = 1.0f;
    emitter.m_MaxEnergy = 3.0f;
    // The same seed that the fixture gives the mesh generator, so these draws repeat what the
    // emitter will draw.
    Rand replay(4);
    // The order of these two draws is what is being tested. Taking the energy first, or one draw
    // more in front, would shift both the vertex and the life.
    const uint32_t vertex = replay.Get() % 4;
    const float r = replay.GetFloat();
    emitter.Emit(1u, 0.0f);
    ASSERT_EQ(1, emitter.GetParticleCount());
    const Particle& p = emitter.GetParticles()[0];
    EXPECT_NEAR(0.0f, Magnitude(p.position - mesh.GetVertexData().MakeStrideIterator<Vector3f>(kVertexChannelPosition)[vertex]),
                1e-5f);
    // The draw weights the minimum: r = 1 gives 1 s, r = 0 gives 3 s, and r = 0.25 gives 0.25 +
    // 2.25 = 2.5 s.
    EXPECT_FLOAT_EQ(1.0f * r + 3.0f * (1.0f - r), p.startEnergy);
}

TEST_F(LegacyMeshEmitterTest, AStoredMeshWithoutVerticesLeavesParticlesUnshaped)
{
    // Vertex data read back with its vertex count cleared keeps its block: a mesh the player
    // can load, whose indices name no vertex.
    Mesh& mesh = MakeMesh({0, 1, 2}, kPrimitiveTriangles);
    sertest::Bytes stored = sertest::WriteToBytes(mesh.GetVertexDataForWrite());
    for (int i = 4; i < 8; ++i)
        stored[i] = 0;  // "m_VertexCount"
    sertest::ReadFromBytes(stored, mesh.GetVertexDataForWrite());
    ASSERT_EQ(0u, mesh.GetVertexCount());
    // The data block is still there, so a check for a null pointer alone would take this mesh for
    // usable; the vertex count has to be looked at.
    ASSERT_NE(nullptr, mesh.GetVertexData().GetDataPtr());
    // Both ways of choosing a vertex depend on the count. The random one takes a remainder by it,
    // as in the replay above, and a count of zero has no remainder.
    for (bool systematic : {true, false})
    {
        MeshParticleEmitter& emitter = MakeEmitter<MeshParticleEmitter>();
        emitter.SetMesh(&mesh);
        emitter.m_Systematic = systematic;
        emitter.Emit(3u, 0.0f);
        ASSERT_EQ(3, emitter.GetParticleCount());
        for (const Particle& p : emitter.GetParticles())
        {
            // Unshaped particles are still counted, but with life and size at zero, so an animator
            // would remove them in its next update.
            EXPECT_EQ(0.0f, p.startEnergy) << systematic;
            EXPECT_EQ(0.0f, p.energy) << systematic;
            EXPECT_EQ(0.0f, p.size) << systematic;
        }
    }
}

TEST_F(LegacyMeshEmitterTest, WithoutAMeshParticlesAreBornAtTheEmitter)
{
    MeshParticleEmitter& emitter = MakeEmitter<MeshParticleEmitter>();
    emitter.Emit(3u, 0.0f);
    ASSERT_EQ(3, emitter.GetParticleCount());
    for (const Particle& p : emitter.GetParticles())
    {
        // Having no mesh is not the same as having an unusable one: these particles get a normal
        // life.
        EXPECT_GT(p.startEnergy, 0.0f);
        EXPECT_NEAR(0.0f, Magnitude(p.position), 1e-5f);
    }
}

TEST_F(LegacyMeshEmitterTest, UnsupportedTopologyLeavesParticlesUnshapedAndTheAnimatorRemovesThem)
{
    MeshParticleEmitter& emitter = MakeEmitter<MeshParticleEmitter>("ParticleAnimator");
    // Four indices read as lines form two segments and no triangle, so there is no surface to
    // place a particle on.
    emitter.SetMesh(&MakeMesh({0, 1, 2, 3}, kPrimitiveLines));
    emitter.m_InterpolateTriangles = true;
    emitter.Emit(4u, 0.0f);
    ASSERT_EQ(4, emitter.GetParticleCount());
    for (const Particle& p : emitter.GetParticles())
        EXPECT_EQ(0.0f, p.energy);
    // Emission is switched off so that the next update only ages what is there; new births would
    // hide the removal.
    emitter.m_Emit = false;
    emitter.UpdateParticleSystem(0.1f);
    EXPECT_EQ(0, emitter.GetParticleCount());
}

// ---- the animator ------------------------------------------------------------------------

TEST_F(LegacyParticleTest, TheAnimatorBlendsTheDefaultKeysOverLife)
{
    EllipsoidParticleEmitter& emitter = MakeEmitter("ParticleAnimator");
    // The tests call the animator directly on their own array and info record, so the emitter's
    // particles and settings play no part.
    ParticleAnimator& animator = *emitter.QueryComponent<ParticleAnimator>();
    PrivateParticleInfo info;
    ParticleArray particles(kMemTempAlloc);
    // Lives of 4 s aged by 0.001 s: alpha near key 0, 1, 2, 3 and 4 at the quarter marks.
    for (float left : {4.001f, 3.001f, 2.001f, 1.001f, 0.0015f})
        particles.push_back(Make(Vector3f::zero, Vector3f::zero, 1.0f, left));
    for (Particle& p : particles)
        p.startEnergy = 4.0f;
    // With a start energy of 4 the ages become 0, 1, 2, 3 and 3.9995 s, so the first four land on
    // keys 0 to 3 and the last almost on key 4. That one keeps 0.0005 s, enough not to be removed.
    animator.UpdateAnimator(particles, info, 0.001f);
    ASSERT_EQ(5u, particles.size());
    const int alpha[5] = {10, 180, 255, 180, 10};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_NEAR(alpha[i], particles[i].color.a, 1.0) << i;
        EXPECT_EQ(255, particles[i].color.r);
    }
}

TEST_F(LegacyParticleTest, DampingHalvesTheVelocityPerSecondAtAnyFrameRate)
{
    // Ten frames must each scale the speed by 0.5 to the power 0.1, which multiplies up to one
    // half. A plain factor of 0.5 per frame would leave 4 / 1024 and not 2.
    for (int frames : {1, 10, 60, 7})
    {
        EllipsoidParticleEmitter& emitter = MakeEmitter("ParticleAnimator");
        ParticleAnimator& animator = *emitter.QueryComponent<ParticleAnimator>();
        animator.m_Damping = 0.5f;
        PrivateParticleInfo info;
        ParticleArray particles(kMemTempAlloc);
        // Five seconds of life outlast the one simulated second, so the particle is still there to
        // be read.
        particles.push_back(Make(Vector3f::zero, Vector3f(4, 0, 0), 1.0f, 5.0f));
        for (int i = 0; i < frames; ++i)
            animator.UpdateAnimator(particles, info, 1.0f / (float)frames);
        EXPECT_NEAR(2.0f, particles[0].velocity.x, 1e-4f) << frames;
    }
}

TEST_F(LegacyParticleTest, TheAnimatorRemovesSpentParticlesAndStopSimulationFreezesThem)
{
    EllipsoidParticleEmitter& emitter = MakeEmitter("ParticleAnimator");
    ParticleAnimator& animator = *emitter.QueryComponent<ParticleAnimator>();
    PrivateParticleInfo info;
    ParticleArray particles(kMemTempAlloc);
    particles.push_back(Make(Vector3f(1, 0, 0), Vector3f(1, 0, 0), 1.0f, 0.25f));
    particles.push_back(Make(Vector3f(2, 0, 0), Vector3f(1, 0, 0), 1.0f, 1.0f));
    animator.UpdateAnimator(particles, info, 0.25f);
    ASSERT_EQ(1u, particles.size());  // energy exactly dt: removed in that update
    // The survivor moved up to index 0 and went on by 1 × 0.25 from x = 2.
    EXPECT_NEAR(2.25f, particles[0].position.x, 1e-6f);
    EXPECT_NEAR(2.25f, info.aabb.GetMax().x, 1e-6f);

    animator.m_StopSimulation = true;
    animator.SetAutodestruct(true);
    animator.UpdateAnimator(particles, info, 0.25f);
    // Position and energy keep the values from before the call, so stopping freezes ageing along
    // with movement.
    EXPECT_NEAR(2.25f, particles[0].position.x, 1e-6f);
    EXPECT_EQ(0.75f, particles[0].energy);
    // Autodestruct is armed, state 2, even though the simulation is stopped: the freeze does not
    // hold that step back.
    EXPECT_EQ(2, animator.GetAutodestructState());
}

TEST_F(LegacyParticleTest, NegativeGrowthShrinksAndKeepsTheEmitterSizeLimit)
{
    EllipsoidParticleEmitter& emitter = MakeEmitter("ParticleAnimator");
    ParticleAnimator& animator = *emitter.QueryComponent<ParticleAnimator>();
    PrivateParticleInfo info;
    // These two are normally supplied by the emitter: the largest size at birth and the longest
    // life, from which the animator derives its size limit.
    info.maxEmitterParticleSize = 1.0f;
    info.maxEnergy = 2.0f;
    ParticleArray particles(kMemTempAlloc);
    particles.push_back(Make(Vector3f::zero, Vector3f::zero, 1.0f, 5.0f));
    animator.m_SizeGrow = -0.5f;
    animator.UpdateAnimator(particles, info, 1.0f);
    // One second at -0.5 scales the size by (1 - 0.5), from 1 to 0.5.
    EXPECT_NEAR(0.5f, particles[0].size, 1e-6f);
    // Shrinking does not lower the limit, since a newborn particle still has the emitter's full
    // size of 1.
    EXPECT_EQ(1.0f, info.maxParticleSize);
    animator.m_SizeGrow = 1.0f;
    animator.UpdateAnimator(particles, info, 1.0f);
    EXPECT_NEAR(4.0f, info.maxParticleSize, 1e-5f);  // (1 + 1) ^ 2
}

TEST_F(LegacyParticleTest, StoredAnimatorClampsDampingAndKeepsAnArmedAutodestruct)
{
    EllipsoidParticleEmitter& emitter = MakeEmitter("ParticleAnimator");
    ParticleAnimator& written = *emitter.QueryComponent<ParticleAnimator>();
    // Each pair holds the stored damping and what a read must make of it: values are held between
    // 0 and 1, and NaN becomes 0.
    for (std::pair<float, float> damping : {std::pair{1.7f, 1.0f}, std::pair{-0.2f, 0.0f}, std::pair{0.3f, 0.3f},
                                            std::pair{std::numeric_limits<float>::quiet_NaN(), 0.0f}})
    {
        written.m_Damping = damping.first;
        written.m_ColorAnimation[2] = ColorRGBA32(1, 2, 3, 4);
        written.SetAutodestruct(true);
        ParticleAnimator& read = *MakeEmitter("ParticleAnimator").QueryComponent<ParticleAnimator>();
        // The reading animator is already armed. The stored flag says just that autodestruct is
        // on, and must not set the state back to a lower one.
        read.m_AutoDestruct = 2;
        const sertest::Bytes bytes = sertest::WriteToBytes(written, (TransferInstructionFlags)0x4000);
        sertest::ReadFromBytes(bytes, read, (TransferInstructionFlags)0x4000);
        EXPECT_EQ(damping.second, read.m_Damping) << damping.first;
        EXPECT_EQ(ColorRGBA32(1, 2, 3, 4), read.m_ColorAnimation[2]);
        EXPECT_EQ(2, read.GetAutodestructState());
    }
}

TEST_F(LegacyParticleTest, ColourKeysConvertBothWays)
{
    ParticleAnimator& animator = *MakeEmitter("ParticleAnimator").QueryComponent<ParticleAnimator>();
    ColorRGBAf keys[5];
    animator.GetColorAnimation(keys);
    EXPECT_NEAR(10.0f / 255.0f, keys[0].a, 1e-6f);
    // The middle value shows the rounding: 0.5 × 255 = 127.5 is kept as 128.
    keys[1] = ColorRGBAf(0.0f, 0.5f, 1.0f, 1.0f);
    animator.SetColorAnimation(keys);
    EXPECT_EQ(ColorRGBA32(0, 128, 255, 255), animator.m_ColorAnimation[1]);
}

// ---- the world collider ------------------------------------------------------------------

// A floor at y = 0 for every ray that crosses it, owned by one game object.
class FloorRaycast : public IRaycast
{
public:
    bool Raycast(const Ray& ray, float distance, int, int, RaycastHit& hit) override
    {
        // Counted before any test, so a cast that misses counts too.
        ++casts;
        const Vector3f o = ray.GetOrigin(), d = ray.GetDirection();
        // Rays that start below the floor, rise or run level miss. Leaving out level rays also
        // keeps the division below from having a zero divisor.
        if (d.y >= 0.0f || o.y < 0.0f)
            return false;
        // From height 0.5 with a direction of -1 in y this gives 0.5, the distance at which y
        // reaches 0.
        const float t = -o.y / d.y;
        if (t > distance)
            return false;
        hit.point = o + d * t;
        hit.normal = Vector3f(0, 1, 0);
        hit.distance = t;
        return true;
    }
    Derud::GameObject* GetGameObjectForRaycastHit(const RaycastHit&) override { return floor; }

    // Not owned, and null unless a test sets it.
    Derud::GameObject* floor = nullptr;
    int casts = 0;
};

class LegacyColliderTest : public LegacyParticleTest
{
protected:
    void SetUp() override
    {
        LegacyParticleTest::SetUp();
        // The raycast interface is global while the floor is a member of this fixture, so the
        // earlier one has to be put back before the fixture goes away.
        m_Previous = GetRaycastInterface();
        SetRaycastInterface(&m_Floor);
    }
    void TearDown() override
    {
        SetRaycastInterface(m_Previous);
        LegacyParticleTest::TearDown();
    }

    FloorRaycast m_Floor;
    IRaycast* m_Previous = nullptr;
};

TEST_F(LegacyColliderTest, BounceOneFlipsTheVelocityAndPlacesTheParticleAboveTheHit)
{
    EllipsoidParticleEmitter& emitter = MakeEmitter("WorldParticleCollider");
    WorldParticleCollider& collider = *emitter.QueryComponent<WorldParticleCollider>();
    collider.m_BounceFactor = 1.0f;
    PrivateParticleInfo info;
    // With world space set, positions are used as they stand and the emitter's transform does not
    // enter.
    info.useWorldSpace = true;
    ParticleArray particles(kMemTempAlloc);
    particles.push_back(Make(Vector3f(0, -0.5f, 0), Vector3f(0, -10, 0), 0.2f));  // moved 1 unit into the floor
    particles.push_back(Make(Vector3f(5, 5, 0), Vector3f::zero));                 // at rest: never tested
    collider.UpdateParticleCollider(particles, info, 0.1f);
    ASSERT_EQ(2u, particles.size());
    EXPECT_NEAR(10.0f, particles[0].velocity.y, 1e-5f);
    // The particle is set 0.51 of its size above the hit point at y = 0, which is 0.102: just over
    // half its size, so it clears the surface.
    EXPECT_NEAR(0.51f * 0.2f, particles[0].position.y, 1e-6f);
    // Two particles but one cast: the one at rest covers no distance, so there is no ray to send.
    EXPECT_EQ(1, m_Floor.casts);
}

TEST_F(LegacyColliderTest, SpentOrSlowParticlesAreRemovedAfterTheirMessages)
{
    Derud::GameObject& floor = CreateGameObject("Floor", "Transform", nullptr);
    // Gives the collision messages a game object to be sent to.
    m_Floor.floor = &floor;
    struct Case
    {
        // A bounce of 0 leaves no speed and the particle goes, even with a negative kill speed. A
        // loss of 5 uses up its 1 s of life, while a loss of 0.5 leaves half a second and it
        // stays. A bounce of 0.5 turns speed 10 into 5, below the kill speed of 6.
        float bounce, minKill, energyLoss;
        size_t left;
    } const cases[] = {{0.0f, -0.1f, 0.0f, 0u}, {0.5f, 0.0f, 5.0f, 0u}, {0.5f, 0.0f, 0.5f, 1u}, {0.5f, 6.0f, 0.0f, 0u}};
    for (const Case& c : cases)
    {
        EllipsoidParticleEmitter& emitter = MakeEmitter("WorldParticleCollider");
        WorldParticleCollider& collider = *emitter.QueryComponent<WorldParticleCollider>();
        collider.m_BounceFactor = c.bounce;
        collider.m_MinKillVelocity = c.minKill;
        collider.m_CollisionEnergyLoss = c.energyLoss;
        collider.m_SendCollisionMessage = true;
        PrivateParticleInfo info;
        info.useWorldSpace = true;
        ParticleArray particles(kMemTempAlloc);
        particles.push_back(Make(Vector3f(0, -0.5f, 0), Vector3f(0, -10, 0), 0.2f, 1.0f));
        collider.UpdateParticleCollider(particles, info, 0.1f);
        EXPECT_EQ(c.left, particles.size()) << c.bounce << " " << c.minKill << " " << c.energyLoss;
    }
}

TEST_F(LegacyColliderTest, LocalSpaceParticlesBounceInTheWorldAndReturnToTheirFrame)
{
    EllipsoidParticleEmitter& emitter = MakeEmitter("WorldParticleCollider");
    // With the emitter at height 2, the local height -2.5 is -0.5 in the world, the same collision
    // as in the bounce test above.
    emitter.QueryComponent<Transform>()->SetPosition(Vector3f(0, 2, 0));
    WorldParticleCollider& collider = *emitter.QueryComponent<WorldParticleCollider>();
    collider.m_BounceFactor = 1.0f;
    PrivateParticleInfo info;
    info.useWorldSpace = false;
    ParticleArray particles(kMemTempAlloc);
    particles.push_back(Make(Vector3f(0, -2.5f, 0), Vector3f(0, -10, 0), 0.2f));
    collider.UpdateParticleCollider(particles, info, 0.1f);
    EXPECT_NEAR(10.0f, particles[0].velocity.y, 1e-5f);
    // The world height 0.102 above the floor goes back to the emitter's frame by taking 2 away:
    // -1.898.
    EXPECT_NEAR(-2.0f + 0.102f, particles[0].position.y, 1e-5f);
}

TEST_F(LegacyColliderTest, TheEmitterCallsItsColliderEveryFrame)
{
    EllipsoidParticleEmitter& emitter = MakeEmitter("ParticleAnimator", "WorldParticleCollider");
    // Particles at rest are not cast for, so the births need a velocity for the collider to have
    // work.
    emitter.m_WorldVelocity = Vector3f(0, -1, 0);
    emitter.UpdateParticleSystem(0.1f);
    // One cast for each of the 5 births, in the same update that emitted them.
    EXPECT_EQ(5, m_Floor.casts);
}

// ---- the renderer ------------------------------------------------------------------------

TEST_F(LegacyParticleTest, SheetFramesRunLeftToRightFromTheTopAndFollowTheLife)
{
    EllipsoidParticleEmitter& emitter = MakeEmitter("ParticleRenderer");
    ParticleRenderer& renderer = *emitter.QueryComponent<ParticleRenderer>();
    renderer.SetUVAnimationXTile(4);
    renderer.SetUVAnimationYTile(2);
    ASSERT_EQ(8u, renderer.GetUVFrames().size());
    // Texture v runs upward, so the top row of two starts at v = 0.5 and the lower row, beginning
    // with frame 4, at 0.
    EXPECT_EQ(Rectf(0.0f, 0.5f, 0.25f, 0.5f), renderer.GetUVFrames()[0]);
    EXPECT_EQ(Rectf(0.0f, 0.0f, 0.25f, 0.5f), renderer.GetUVFrames()[4]);

    ParticleArray particles(kMemTempAlloc);
    for (float life : {1.0f, 0.5f, 0.01f})
        particles.push_back(Make(Vector3f(0, 0, 5), Vector3f::zero, 1.0f, life));
    for (Particle& p : particles)
        p.startEnergy = 1.0f;
    LegacyQuadView view;
    view.frames = renderer.GetUVFrames().data();
    view.frameCount = 8;
    std::vector<LegacyParticleVertex> out(12);
    ASSERT_EQ(12u, BuildLegacyParticleQuads(renderer.GetSettings(), particles, view, out.data()));
    // The spent shares of life are 0, 0.5 and 0.99; times 8 frames that is 0, 4 and 7.92, cut down
    // to 7.
    const int frames[3] = {0, 4, 7};
    for (int i = 0; i < 3; ++i)
    {
        const Rectf& r = renderer.GetUVFrames()[frames[i]];
        // Corner 3 carries the low u and v of the frame, and corner 1 the high u.
        EXPECT_EQ(r.x, out[4 * i + 3].u) << i;
        EXPECT_EQ(r.y, out[4 * i + 3].v) << i;
        EXPECT_EQ(r.x + r.width, out[4 * i + 1].u) << i;
    }

    // Zero and negative tile counts are raised to 1, so the frame width 1 / count stays defined.
    for (int tiles : {0, -3})
    {
        renderer.SetUVAnimationXTile(tiles);
        EXPECT_EQ(1, renderer.GetSettings().uv.xTile);
    }
    renderer.SetUVAnimationYTile(1);
    // A sheet of one by one has no frame list, and the quads then show the whole texture.
    EXPECT_TRUE(renderer.GetUVFrames().empty());
}

// A sheet gets its frames however many there are; only one whose frame array cannot be sized
// (its byte count beyond 32 bits) falls back to the whole texture.
TEST_F(LegacyParticleTest, ALargeSheetGetsEveryFrameAndOneTooLargeToSizeNone)
{
    EllipsoidParticleEmitter& emitter = MakeEmitter("ParticleRenderer");
    ParticleRenderer& renderer = *emitter.QueryComponent<ParticleRenderer>();
    struct Case
    {
        int x, y;
        size_t frames;
    } const cases[] = {
        {1100, 1000, 1100000},
        {2048, 1024, 2097152},
        {16384, 16384, 0},      // 2^28 frames of 16 bytes: 2^32 bytes
        {65536, 65536, 0},      // the count itself past 32 bits
        {2147483647, 2147483647, 0},
        {1, 1, 0},
    };
    for (const Case& c : cases)
    {
        // One column first, so that no sheet between two cases is built on the way.
        renderer.SetUVAnimationXTile(1);
        renderer.SetUVAnimationYTile(c.y);
        renderer.SetUVAnimationXTile(c.x);
        const dynamic_array<Rectf>& frames = renderer.GetUVFrames();
        ASSERT_EQ(c.frames, frames.size()) << c.x << " x " << c.y;
        // An empty list has no first or last frame to compare.
        if (c.frames == 0)
            continue;
        const float w = 1.0f / (float)c.x, h = 1.0f / (float)c.y;
        EXPECT_EQ(Rectf(0.0f, 1.0f - h, w, h), frames[0]);
        // The last frame is the right-hand column of the bottom row; for 1100 × 1000 that is
        // column 1099 of row 999.
        EXPECT_EQ(Rectf(w * (float)(c.x - 1), 1.0f - h - h * (float)(c.y - 1), w, h), frames[c.frames - 1]);
    }
}

// Cycles far past an int's range times the frame count (a stored value the fuzzer found, and
// infinity): the quads are built and each particle shows a frame of the sheet.
TEST_F(LegacyParticleTest, SheetCyclesPastAnIntsRangeStillShowSheetFrames)
{
    // The two frames lie one above the other, so the v of a corner is enough to tell which was
    // taken.
    const Rectf frames[2] = {Rectf(0.0f, 0.5f, 1.0f, 0.5f), Rectf(0.0f, 0.0f, 1.0f, 0.5f)};
    for (float cycles : {1.97487e36f, std::numeric_limits<float>::infinity(), 3e9f})
    {
        ParticleRendererSettings settings;
        settings.uv.cycles = cycles;
        ParticleArray particles(kMemTempAlloc);
        // The first particle is at age zero, where infinite cycles give zero times infinity, not a
        // number. The second is half spent, where even 3e9 cycles over 2 frames give 3e9, beyond
        // an int's 2147483647.
        for (float life : {1.0f, 0.5f})
            particles.push_back(Make(Vector3f(0, 0, 5), Vector3f::zero, 1.0f, life));
        for (Particle& p : particles)
            p.startEnergy = 1.0f;
        LegacyQuadView view;
        view.frames = frames;
        view.frameCount = 2;
        std::vector<LegacyParticleVertex> out(8);
        ASSERT_EQ(8u, BuildLegacyParticleQuads(settings, particles, view, out.data())) << cycles;
        for (int i = 0; i < 2; ++i)
            EXPECT_TRUE(out[4 * i + 3].v == 0.5f || out[4 * i + 3].v == 0.0f) << cycles << ", particle " << i;
    }
}

TEST_F(LegacyParticleTest, QuadsPerModeAndARenderModeOutsideTheSixDrawsNothing)
{
    ParticleRendererSettings settings;
    // The defaults: an identity view, no sheet and a size limit far above any size used here, so
    // the corners follow from position and size alone.
    LegacyQuadView view;
    ParticleArray particles(kMemTempAlloc);
    particles.push_back(Make(Vector3f(0, 0, -5), Vector3f::zero, 2.0f));
    std::vector<LegacyParticleVertex> out(4);

    settings.renderMode = kParticleBillboard;
    ASSERT_EQ(4u, BuildLegacyParticleQuads(settings, particles, view, out.data()));
    // A size of 2 puts the corners one unit either side of the centre; corner 0 is the upper left
    // and corner 2 the lower right.
    EXPECT_EQ(Vector3f(-1, 1, -5), out[0].position);
    EXPECT_EQ(Vector3f(1, -1, -5), out[2].position);
    EXPECT_EQ(Vector3f(0, 0, 1), out[0].normal);

    // At rest, a stretched particle has no length: a zero-area quad.
    settings.renderMode = kParticleStretch;
    ASSERT_EQ(4u, BuildLegacyParticleQuads(settings, particles, view, out.data()));
    // Corners 0 and 3 coincide, as do 1 and 2, so the quad has kept its width and lost its length.
    EXPECT_EQ(out[0].position, out[3].position);
    EXPECT_EQ(out[1].position, out[2].position);

    settings.renderMode = kParticleHorizontalBillboard;
    ASSERT_EQ(4u, BuildLegacyParticleQuads(settings, particles, view, out.data()));
    // The horizontal quad lies flat: the height stays at 0, and the half size of 1 goes to z, from
    // -5 to -4.
    EXPECT_EQ(Vector3f(-1, 0, -4), out[0].position);

    for (int mode : {6, -1, 1000})
    {
        settings.renderMode = mode;
        EXPECT_EQ(0u, BuildLegacyParticleQuads(settings, particles, view, out.data())) << mode;
    }
}

TEST_F(LegacyParticleTest, SortedModeLeavesTheParticlesFarToNear)
{
    ParticleRendererSettings settings;
    settings.renderMode = kParticleSortedBillboard;
    LegacyQuadView view;
    ParticleArray particles(kMemTempAlloc);
    // In view space the camera looks along -z, so -9 is the furthest and rising z means coming
    // nearer.
    for (float z : {-1.0f, -9.0f, -3.0f, -7.0f, -5.0f})
        particles.push_back(Make(Vector3f(0, 0, z), Vector3f::zero));
    std::vector<LegacyParticleVertex> out(20);
    BuildLegacyParticleQuads(settings, particles, view, out.data());
    // Written as i + 1 < size because size - 1 would wrap around on an empty unsigned count.
    for (size_t i = 0; i + 1 < particles.size(); ++i)
        EXPECT_LT(particles[i].position.z, particles[i + 1].position.z);
}

TEST_F(LegacyParticleTest, TheRendererShowsItsEmitterAndBoundsWithThePadding)
{
    EllipsoidParticleEmitter& emitter = MakeEmitter("ParticleRenderer");
    ParticleRenderer& renderer = *emitter.QueryComponent<ParticleRenderer>();
    renderer.UpdateRenderer();
    AABB box;
    renderer.GetWorldAABB(box);
    // With no particles the box has to shrink to a point, not keep an unset extent.
    EXPECT_EQ(Vector3f::zero, box.GetExtent());
    emitter.m_Ellipsoid = Vector3f::zero;
    emitter.Emit(Vector3f(1, 0, 0), Vector3f::zero, 1.0f, 1.0f, ColorRGBA32(), 0.0f, 0.0f);
    // The step is so short that it is worth just 0.005 of a birth: the bounds are refreshed while
    // the script's particle stays the only one.
    emitter.UpdateParticleSystem(0.0001f);
    renderer.UpdateRenderer();
    renderer.GetWorldAABB(box);
    EXPECT_TRUE(renderer.GetVisible());
    // The single particle spans nothing in y, so the extent is pure padding: half the diagonal of
    // a quad with side 0.1, as far as a corner reaches however the quad is turned.
    EXPECT_NEAR(0.1f * 0.70710677f, box.GetExtent().y, 1e-5f);
}

namespace
{
// The hook is a plain function without captures, so what it receives has to be kept at namespace
// scope.
std::vector<BaseRenderer*> gCulledLegacyRenderers;
void CollectCulled(BaseRenderer** renderers, int count, const Camera*)
{
    // Appends and does not overwrite, so being handed over twice would show as a count of two.
    gCulledLegacyRenderers.insert(gCulledLegacyRenderers.end(), renderers, renderers + count);
}
}

// Seen by a camera, the renderer is handed to the culling hooks of the particle renderer's type
// and of no other.
TEST_F(LegacyParticleTest, ACulledRendererReachesTheParticleRendererTypesHooks)
{
    EllipsoidParticleEmitter& emitter = MakeEmitter("ParticleRenderer");
    ParticleRenderer& renderer = *emitter.QueryComponent<ParticleRenderer>();
    emitter.m_Ellipsoid = Vector3f::zero;
    emitter.Emit(Vector3f(0, 0, 5), Vector3f::zero, 1.0f, 1.0f, ColorRGBA32(), 0.0f, 0.0f);
    emitter.UpdateParticleSystem(0.0001f);
    renderer.UpdateRenderer();
    ASSERT_TRUE(renderer.GetVisible());
    Camera& camera = MakeCamera();
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    struct Case
    {
        // Index into the culling hooks. The particle renderer is expected under 5; 3 and 4 stand
        // for types that must hear nothing.
        int type;
        bool hears;
    } const cases[] = {{5, true}, {3, false}, {4, false}};
    for (const Case& c : cases)
    {
        gCulledLegacyRenderers.clear();
        callbacks.rendererCullingOutputReady[c.type].Register(&CollectCulled);
        {
            CullResults results;
            camera.Cull(results);
        }
        // Taken off before the assertions, because a failing ASSERT leaves the test at once and
        // would leave the hook registered.
        callbacks.rendererCullingOutputReady[c.type].Unregister(&CollectCulled);
        if (c.hears)
        {
            ASSERT_EQ(1u, gCulledLegacyRenderers.size()) << c.type;
            EXPECT_EQ(static_cast<BaseRenderer*>(&renderer), gCulledLegacyRenderers[0]);
        }
        else
        {
            EXPECT_TRUE(gCulledLegacyRenderers.empty()) << c.type;
        }
    }
}

TEST_F(LegacyParticleTest, StoredRendererRoundTripsAndVersionOneReadsTheTextureCount)
{
    EllipsoidParticleEmitter& emitter = MakeEmitter("ParticleRenderer");
    ParticleRenderer& written = *emitter.QueryComponent<ParticleRenderer>();
    // Stretch and three rows both differ from the defaults, billboard and one row, so a read that
    // changed nothing would fail.
    written.GetSettings().renderMode = kParticleStretch;
    written.GetSettings().uv.yTile = 3;
    ParticleRenderer& read = *MakeEmitter("ParticleRenderer").QueryComponent<ParticleRenderer>();
    const sertest::Stored stored = sertest::StoreNative(written, "ParticleRenderer");
    sertest::ReadSafe(stored.tree, stored.bytes, read, "ParticleRenderer", (TransferInstructionFlags)0x4000);
    EXPECT_EQ(kParticleStretch, read.GetSettings().renderMode);
    EXPECT_EQ(3, read.GetSettings().uv.yTile);

    OldRenderer old;
    const sertest::Stored oldStored = sertest::StoreNative(old, "ParticleRenderer");
    sertest::ReadSafe(oldStored.tree, oldStored.bytes, read, "ParticleRenderer", (TransferInstructionFlags)0x4000);
    // The read brings in the size limit of -2 as it is stored; this call is what raises it to 0.
    read.CheckConsistency();
    // A version 1 record passes its single texture count on as the number of columns.
    EXPECT_EQ(6, read.GetSettings().uv.xTile);
    EXPECT_EQ(0.0f, read.GetSettings().maxParticleSize);
}
}

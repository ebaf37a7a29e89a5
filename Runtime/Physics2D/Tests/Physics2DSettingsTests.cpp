#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Physics2D/Box2DAdapter.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Physics2DState.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Settings/Tests/SettingsTestSupport.h"

using namespace settingstest;

namespace
{
// Every comparison with this value is false, so a clamp made of plain comparisons could let it
// through.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The stored record as an older or other writer may have made it: every field under a chosen
// name, with chosen values, the layer matrix of any length.
struct StoredPhysics2DSettings
{
    // The current version; a test lowers it to have the older field names converted.
    int version = 2;
    // Differs from the default gravity in both components, so a test can tell that the stored
    // value arrived.
    Vector2f gravity = Vector2f(1.0f, -2.0f);
    int velocityIterations = 8;
    int positionIterations = 3;
    // In the order of kTunableNames, with the default values. The tests change entries by index: 0
    // is the velocity threshold, 3 the translation speed, 5 the minimum penetration and 8 the time
    // to sleep. Both arrays have to change together.
    float tunables[11] = {1.0f, 0.2f, 8.0f, 100.0f, 360.0f, 0.01f, 0.2f, 0.75f, 0.5f, 0.01f, 2.0f};
    bool hitTriggers = true;
    bool startInColliders = true;
    bool changeStops = false;
    // The three names are variable because these fields have been stored under other names.
    const char* hitTriggersName = "m_QueriesHitTriggers";
    const char* startInCollidersName = "m_QueriesStartInColliders";
    const char* changeStopsName = "m_ChangeStopsCallbacks";
    // One row of 32 bits per layer. The vector may be shorter or empty, which a settings object
    // completes on reading.
    std::vector<uint32_t> matrix = std::vector<uint32_t>(32, 0xFFFFFFFFu);

    // The order and types of the fields must match those of the settings class, because a streamed
    // read goes by position and not by name.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kTunableNames[11] = {
            "m_VelocityThreshold", "m_MaxLinearCorrection", "m_MaxAngularCorrection", "m_MaxTranslationSpeed",
            "m_MaxRotationSpeed", "m_MinPenetrationForPenalty", "m_BaumgarteScale", "m_BaumgarteTimeOfImpactScale",
            "m_TimeToSleep", "m_LinearSleepTolerance", "m_AngularSleepTolerance",
        };
        transfer.SetVersion(version);
        settings_transfer::TransferVector2f(transfer, gravity, "m_Gravity", kNoTransferFlags);
        // An empty reference, written only to keep the following fields in their places.
        PPtr<PhysicsMaterial2D> material;
        transfer.Transfer(material, "m_DefaultMaterial");
        transfer.Transfer(velocityIterations, "m_VelocityIterations");
        transfer.Transfer(positionIterations, "m_PositionIterations");
        for (int i = 0; i < 11; ++i)
            transfer.Transfer(tunables[i], kTunableNames[i]);
        transfer.Transfer(hitTriggers, hitTriggersName);
        transfer.Transfer(startInColliders, startInCollidersName);
        transfer.Transfer(changeStops, changeStopsName);
        // The three flags end at byte 75, so one byte of padding goes in before the count of the
        // matrix.
        transfer.Align();
        transfer.Transfer(matrix, "m_LayerCollisionMatrix");
    }
};

class Physics2DSettingsTest : public SettingsTest
{
protected:
    // The tunables belong to the adapter and not to a settings object, so without this a threshold
    // set by one test would still be in force in the next.
    ~Physics2DSettingsTest() override
    {
        box2d_adapter::SetVelocityThreshold(box2d_adapter::kDefaultVelocityThreshold);
        box2d_adapter::SetPolygonRadius(box2d_adapter::kDefaultPolygonRadius);
        box2d_adapter::SetSleepTunables(box2d_adapter::kDefaultTimeToSleep, box2d_adapter::kDefaultLinearSleepTolerance,
                                        box2d_adapter::kDefaultAngularSleepTolerance);
    }

    Physics2DSettings& Settings() { return MakeManager<Physics2DSettings>(ManagerContext::kPhysics2DSettings); }

    b2World& World()
    {
        b2World* world = GetPhysicsWorld2D();
        // An EXPECT and not an ASSERT, since the ASSERT forms return without a value and cannot be
        // used in a function that returns one.
        EXPECT_NE(nullptr, world) << "the settings class makes the world when it is initialised";
        return *world;
    }

    // A dynamic (unless told otherwise) body with one unit box, put to sleep.
    b2Body* SleepingBody(b2BodyType type = b2_dynamicBody, float gravityScale = 1.0f)
    {
        b2BodyDef definition;
        definition.type = type;
        definition.gravityScale = gravityScale;
        b2Body* body = World().CreateBody(&definition);
        b2PolygonShape box;
        // Half extents of 0.5 make a box of 1 by 1.
        box2d_adapter::SetAsBox(box, 0.5f, 0.5f, b2Vec2(0.0f, 0.0f), 0.0f);
        b2FixtureDef fixture;
        fixture.shape = &box;
        fixture.density = 1.0f;
        box2d_adapter::CreateFixture(*body, fixture);
        // Box2D clears a body's velocities when it is put to sleep, so a test that wants motion
        // sets it after waking the body.
        body->SetAwake(false);
        return body;
    }
};
}

TEST_F(Physics2DSettingsTest, ResetGivesTheDefaultsAndEveryLayerPairCollides)
{
    // Moves both tunables away from their defaults before the settings exist, so the defaults read
    // back at the end can only have been pushed by the settings.
    box2d_adapter::SetVelocityThreshold(7.0f);
    box2d_adapter::SetPolygonRadius(0.5f);
    Physics2DSettings& settings = Settings();
    EXPECT_EQ(0.0f, settings.GetGravity().x);
    EXPECT_FLOAT_EQ(-9.81f, settings.GetGravity().y);
    // Instance ID 0 is the empty reference.
    EXPECT_EQ(0, settings.GetDefaultMaterial().GetInstanceID());
    EXPECT_EQ(8, settings.GetVelocityIterations());
    EXPECT_EQ(3, settings.GetPositionIterations());
    EXPECT_FLOAT_EQ(1.0f, settings.GetVelocityThreshold());
    EXPECT_FLOAT_EQ(0.2f, settings.GetMaxLinearCorrection());
    EXPECT_FLOAT_EQ(8.0f, settings.GetMaxAngularCorrection());
    EXPECT_FLOAT_EQ(100.0f, settings.GetMaxTranslationSpeed());
    EXPECT_FLOAT_EQ(360.0f, settings.GetMaxRotationSpeed());
    EXPECT_FLOAT_EQ(0.01f, settings.GetMinPenetrationForPenalty());
    EXPECT_FLOAT_EQ(0.2f, settings.GetBaumgarteScale());
    EXPECT_FLOAT_EQ(0.75f, settings.GetBaumgarteTOIScale());
    EXPECT_FLOAT_EQ(0.5f, settings.GetTimeToSleep());
    EXPECT_FLOAT_EQ(0.01f, settings.GetLinearSleepTolerance());
    EXPECT_FLOAT_EQ(2.0f, settings.GetAngularSleepTolerance());
    EXPECT_TRUE(settings.GetQueriesHitTriggers());
    EXPECT_TRUE(settings.GetQueriesStartInColliders());
    EXPECT_FALSE(settings.GetChangeStopsCallbacks());
    EXPECT_EQ(std::vector<uint32_t>(32, 0xFFFFFFFFu), settings.GetLayerCollisionMatrix());
    for (int i = 0; i < 32; ++i)
    {
        // Checks the matrix through the accessor too, for both orders of each pair.
        for (int j = 0; j < 32; ++j)
            ASSERT_FALSE(settings.GetIgnoreLayerCollision(i, j)) << i << ", " << j;
    }
    // Reset pushes the tunables that reach the solver.
    EXPECT_FLOAT_EQ(1.0f, box2d_adapter::GetVelocityThreshold());
    EXPECT_FLOAT_EQ(0.01f, box2d_adapter::GetPolygonRadius());
    EXPECT_EQ(&settings, GetPhysics2DSettingsPtr());
    EXPECT_EQ(0, m_Log.Count("rror"));
}

TEST_F(Physics2DSettingsTest, SettersClampAndReadBackTheirValues)
{
    Physics2DSettings& s = Settings();
    typedef std::function<void(float)> Setter;
    typedef std::function<float()> Getter;
    struct Case
    {
        const char* name;
        Setter set;
        Getter get;
        float value;
        float expected;
    };
    // The limits are 0.0001 and 1e6, except for the penetration, which ends at 1. Values inside
    // pass unchanged, infinity goes to the upper limit and not-a-number to the lower. The cases
    // run in order: the last ones for the velocity threshold and the penetration leave the 3 and
    // 0.05 that the adapter is checked for below.
    const Case cases[] = {
        {"velocity threshold", [&](float v) { s.SetVelocityThreshold(v); }, [&] { return s.GetVelocityThreshold(); }, 0.0f, 0.0001f},
        {"velocity threshold", [&](float v) { s.SetVelocityThreshold(v); }, [&] { return s.GetVelocityThreshold(); }, 3.0f, 3.0f},
        {"linear correction", [&](float v) { s.SetMaxLinearCorrection(v); }, [&] { return s.GetMaxLinearCorrection(); }, 2e6f, 1e6f},
        {"angular correction", [&](float v) { s.SetMaxAngularCorrection(v); }, [&] { return s.GetMaxAngularCorrection(); }, kNaN, 0.0001f},
        {"translation", [&](float v) { s.SetMaxTranslationSpeed(v); }, [&] { return s.GetMaxTranslationSpeed(); }, 50.0f, 50.0f},
        {"rotation", [&](float v) { s.SetMaxRotationSpeed(v); }, [&] { return s.GetMaxRotationSpeed(); }, -5.0f, 0.0001f},
        {"penetration", [&](float v) { s.SetMinPenetrationForPenalty(v); }, [&] { return s.GetMinPenetrationForPenalty(); }, 5.0f, 1.0f},
        {"penetration", [&](float v) { s.SetMinPenetrationForPenalty(v); }, [&] { return s.GetMinPenetrationForPenalty(); }, 0.05f, 0.05f},
        {"baumgarte", [&](float v) { s.SetBaumgarteScale(v); }, [&] { return s.GetBaumgarteScale(); }, 0.3f, 0.3f},
        {"baumgarte toi", [&](float v) { s.SetBaumgarteTOIScale(v); }, [&] { return s.GetBaumgarteTOIScale(); }, 1e9f, 1e6f},
        {"time to sleep", [&](float v) { s.SetTimeToSleep(v); }, [&] { return s.GetTimeToSleep(); }, -1.0f, 0.0001f},
        {"linear sleep", [&](float v) { s.SetLinearSleepTolerance(v); }, [&] { return s.GetLinearSleepTolerance(); }, 0.02f, 0.02f},
        {"angular sleep", [&](float v) { s.SetAngularSleepTolerance(v); }, [&] { return s.GetAngularSleepTolerance(); }, INFINITY, 1e6f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.set(c.value);
        EXPECT_FLOAT_EQ(c.expected, c.get());
    }
    // The two that reach the solver went to the adapter.
    EXPECT_FLOAT_EQ(3.0f, box2d_adapter::GetVelocityThreshold());
    EXPECT_FLOAT_EQ(0.05f, box2d_adapter::GetPolygonRadius());

    s.SetVelocityIterations(0);
    // Iteration counts have a floor of 1, for zero and for negative input alike.
    s.SetPositionIterations(-4);
    EXPECT_EQ(1, s.GetVelocityIterations());
    EXPECT_EQ(1, s.GetPositionIterations());
    s.SetVelocityIterations(12);
    EXPECT_EQ(12, s.GetVelocityIterations());
    // Gravity is never clamped.
    s.SetGravity(Vector2f(-3e7f, 2e7f));
    // The components are beyond the 1e6 limit of the tunables and must come back exactly, from the
    // settings and from the world.
    EXPECT_EQ(-3e7f, s.GetGravity().x);
    EXPECT_EQ(2e7f, World().GetGravity().y);
}

TEST_F(Physics2DSettingsTest, LayerCollisionsAreIgnoredBothWaysAndBadLayersAreReported)
{
    Physics2DSettings& settings = Settings();
    settings.IgnoreLayerCollision(3, 5, true);
    EXPECT_TRUE(settings.GetIgnoreLayerCollision(3, 5));
    EXPECT_TRUE(settings.GetIgnoreLayerCollision(5, 3));
    EXPECT_FALSE(settings.GetIgnoreLayerCollision(3, 4));
    // One call clears two bits: bit 5 in row 3, leaving 0xFFFFFFDF, and bit 3 in row 5, leaving
    // 0xFFFFFFF7.
    EXPECT_EQ(~(1u << 5), settings.GetLayerCollisionMatrix()[3]);
    EXPECT_EQ(~(1u << 3), settings.GetLayerCollisionMatrix()[5]);
    // The highest layer against itself: a single bit, the top one of the last row.
    settings.IgnoreLayerCollision(31, 31, true);
    EXPECT_TRUE(settings.GetIgnoreLayerCollision(31, 31));
    // The pair is restored with the layers swapped, which must undo the first call completely.
    settings.IgnoreLayerCollision(5, 3, false);
    EXPECT_FALSE(settings.GetIgnoreLayerCollision(3, 5));
    EXPECT_EQ(0, m_Log.Count("Failed"));

    // Taken after the changes above, so it also shows that a rejected call leaves a partly cleared
    // matrix alone.
    const std::vector<uint32_t> before = settings.GetLayerCollisionMatrix();
    struct Pair
    {
        int layer1;
        int layer2;
    };
    // Each argument is tried just past either end of 0 to 31 while the other one is valid.
    for (const Pair& p : {Pair{32, 0}, Pair{0, 32}, Pair{-1, 3}, Pair{3, -1}})
    {
        SCOPED_TRACE(testing::Message() << p.layer1 << ", " << p.layer2);
        // Each pair has to log its own single message, so the earlier ones are dropped.
        m_Log.Clear();
        // A bad layer reads as not ignored, which is the same answer a colliding pair gives; only
        // the log tells them apart.
        EXPECT_FALSE(settings.GetIgnoreLayerCollision(p.layer1, p.layer2));
        EXPECT_EQ(1, m_Log.Count("Failed GetIgnoreLayerCollision : layer numbers must be between 0 and 31"));
        settings.IgnoreLayerCollision(p.layer1, p.layer2, true);
        EXPECT_EQ(1, m_Log.Count("Failed IgnoreLayerCollision : layer numbers must be between 0 and 31"));
        EXPECT_EQ(before, settings.GetLayerCollisionMatrix());
    }
}

TEST_F(Physics2DSettingsTest, StreamedRoundTripKeepsEveryField)
{
    Physics2DSettings& source = Settings();
    // An existing object gives the reference an instance ID other than 0 to carry through the
    // round trip.
    Object& material = MakeAsset<CLASS_PhysicsMaterial2D>();
    source.SetGravity(Vector2f(0.5f, -3.0f));
    source.SetDefaultMaterial(PPtr<PhysicsMaterial2D>(material.GetInstanceID()));
    source.SetVelocityIterations(11);
    source.SetPositionIterations(6);
    source.SetVelocityThreshold(2.5f);
    source.SetMinPenetrationForPenalty(0.03f);
    source.SetTimeToSleep(1.5f);
    source.SetQueriesHitTriggers(false);
    source.SetChangeStopsCallbacks(true);
    source.IgnoreLayerCollision(2, 7, true);
    const Bytes bytes = sertest::WriteToBytes(source);
    // Gravity 8, reference 12, iterations 8, tunables 44, flags 3 and the alignment byte, the
    // matrix's count and 32 rows.
    EXPECT_EQ(208u, bytes.size());
    // 8 + 12 + 8 + 44 + 3 = 75 is the offset of the padding byte, which must be written as zero.
    EXPECT_EQ(0u, bytes[75]);

    Physics2DSettings& copy = ProduceBare<Physics2DSettings>();
    EXPECT_EQ(bytes.size(), sertest::ReadFromBytes(bytes, copy));
    // Writing the copy again compares every stored field at once, including those that are not
    // checked one by one below.
    EXPECT_EQ(bytes, sertest::WriteToBytes(copy));
    EXPECT_EQ(-3.0f, copy.GetGravity().y);
    EXPECT_EQ(material.GetInstanceID(), copy.GetDefaultMaterial().GetInstanceID());
    EXPECT_EQ(11, copy.GetVelocityIterations());
    EXPECT_FLOAT_EQ(0.03f, copy.GetMinPenetrationForPenalty());
    EXPECT_FLOAT_EQ(1.5f, copy.GetTimeToSleep());
    EXPECT_FALSE(copy.GetQueriesHitTriggers());
    // Left at its default of true between two changed flags, so flags read in the wrong order
    // would show.
    EXPECT_TRUE(copy.GetQueriesStartInColliders());
    EXPECT_TRUE(copy.GetChangeStopsCallbacks());
    // Set as (2, 7) and read as (7, 2), so both rows were stored.
    EXPECT_TRUE(copy.GetIgnoreLayerCollision(7, 2));
}

TEST_F(Physics2DSettingsTest, TheTypeTreeNamesTheFieldsInOrder)
{
    Physics2DSettings& settings = Settings();
    TypeTree tree(kMemTempAlloc);
    // The proxy runs the same Transfer that reading and writing use and records the fields it
    // visits, so the tree cannot differ from the stored layout.
    ProxyTransfer proxy(tree, kNoTransferInstructionFlags, &settings, sizeof(settings));
    proxy.BeginTransfer("Base", "Physics2DSettings", &settings, kNoTransferFlags);
    settings.Transfer(proxy);
    proxy.EndTransfer();
    const TypeTreeIterator root = tree.Root();
    EXPECT_EQ(2, root->m_Version);
    std::vector<std::string> names;
    // Only the direct children are listed; the components inside the gravity field are not.
    for (TypeTreeIterator child = root.Children(); !child.IsNull(); child = child.Next())
        names.push_back(child.Name());
    // The order matters as much as the names: a streamed read has no names to go by, so moving a
    // field would misread existing data.
    EXPECT_EQ((std::vector<std::string>{"m_Gravity", "m_DefaultMaterial", "m_VelocityIterations", "m_PositionIterations",
                                        "m_VelocityThreshold", "m_MaxLinearCorrection", "m_MaxAngularCorrection",
                                        "m_MaxTranslationSpeed", "m_MaxRotationSpeed", "m_MinPenetrationForPenalty",
                                        "m_BaumgarteScale", "m_BaumgarteTimeOfImpactScale", "m_TimeToSleep",
                                        "m_LinearSleepTolerance", "m_AngularSleepTolerance", "m_QueriesHitTriggers",
                                        "m_QueriesStartInColliders", "m_ChangeStopsCallbacks", "m_LayerCollisionMatrix"}),
              names);
    // The first child is the gravity field. The mask looks at this one bit and leaves the other
    // flags free.
    EXPECT_EQ(0x200000u, root.Children()->m_MetaFlag & 0x200000u);
    EXPECT_STREQ("PPtr<PhysicsMaterial2D>", root.Children().Next().Type());
}

TEST_F(Physics2DSettingsTest, AShortStoredLayerMatrixIsCompletedWithCollidingRows)
{
    StoredPhysics2DSettings stored;
    // Row 0 clears only its own bit 0, row 1 clears all bits and row 2 none. Rows 3 to 31 are not
    // stored.
    stored.matrix = {0xFFFFFFFEu, 0x0u, 0xFFFFFFFFu};
    const Bytes bytes = sertest::WriteToBytes(stored);

    // The same record is read in both ways, streamed by position and tolerant by name, since each
    // has to complete the matrix.
    Physics2DSettings& streamed = ProduceBare<Physics2DSettings>();
    EXPECT_EQ(bytes.size(), sertest::ReadFromBytes(bytes, streamed));
    Physics2DSettings& tolerant = ProduceBare<Physics2DSettings>();
    ReadTolerant(Store(stored, "Physics2DSettings"), tolerant);
    // The bytes and the tolerant store were made from the three rows before this, so only the
    // third object sees an empty matrix.
    stored.matrix.clear();
    Physics2DSettings& empty = ProduceBare<Physics2DSettings>();
    sertest::ReadFromBytes(sertest::WriteToBytes(stored), empty);

    for (Physics2DSettings* settings : {&streamed, &tolerant})
    {
        ASSERT_EQ(32u, settings->GetLayerCollisionMatrix().size());
        EXPECT_TRUE(settings->GetIgnoreLayerCollision(0, 0));
        EXPECT_TRUE(settings->GetIgnoreLayerCollision(1, 20));
        EXPECT_FALSE(settings->GetIgnoreLayerCollision(31, 31));
        // Row 3 is completely set although row 1 is stored as 0: missing rows are filled with ones
        // and not mirrored from the rows that exist.
        EXPECT_EQ(0xFFFFFFFFu, settings->GetLayerCollisionMatrix()[3]);
    }
    EXPECT_EQ(std::vector<uint32_t>(32, 0xFFFFFFFFu), empty.GetLayerCollisionMatrix());
    EXPECT_EQ(0, m_Log.Count("rror"));
}

TEST_F(Physics2DSettingsTest, LoadedTunablesAreClampedByCheckConsistency)
{
    StoredPhysics2DSettings stored;
    // The record writes raw values, so they get past the clamps of the setters just as damaged or
    // hand-edited data would.
    stored.velocityIterations = 0;
    stored.positionIterations = -2;
    stored.tunables[5] = 5.0f;    // minimum penetration
    stored.tunables[8] = -1.0f;   // time to sleep
    stored.tunables[3] = 3e6f;    // translation speed
    stored.tunables[0] = kNaN;    // velocity threshold
    Physics2DSettings& settings = ProduceBare<Physics2DSettings>();
    sertest::ReadFromBytes(sertest::WriteToBytes(stored), settings);
    // Clamping is a separate step after the read. It uses the same limits as the setters: 5
    // becomes 1, -1 becomes 0.0001 and 3e6 becomes 1e6.
    settings.CheckConsistency();
    EXPECT_EQ(1, settings.GetVelocityIterations());
    EXPECT_EQ(1, settings.GetPositionIterations());
    EXPECT_FLOAT_EQ(1.0f, settings.GetMinPenetrationForPenalty());
    EXPECT_FLOAT_EQ(0.0001f, settings.GetTimeToSleep());
    EXPECT_FLOAT_EQ(1e6f, settings.GetMaxTranslationSpeed());
    EXPECT_FLOAT_EQ(0.0001f, settings.GetVelocityThreshold());
    EXPECT_FLOAT_EQ(1.0f, settings.GetGravity().x);   // never clamped
}

TEST_F(Physics2DSettingsTest, OlderFieldNamesAreConverted)
{
    struct Case
    {
        const char* name;
        int version;
        const char* hitTriggers;
        const char* startInColliders;
        const char* changeStops;
    };
    // The query names changed with version 2, while the old change name is also accepted in a
    // record that already has version 2.
    const Case cases[] = {
        {"version 1 query names", 1, "m_RaycastsHitTriggers", "m_RaycastsStartInColliders", "m_ChangeStopsCallbacks"},
        {"the old change name", 2, "m_QueriesHitTriggers", "m_QueriesStartInColliders", "m_DeleteStopsCallbacks"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StoredPhysics2DSettings stored;
        stored.version = c.version;
        stored.hitTriggersName = c.hitTriggers;
        stored.startInCollidersName = c.startInColliders;
        stored.changeStopsName = c.changeStops;
        // All three flags are the opposite of their defaults, so a name that was not recognised
        // would leave the default and fail the checks.
        stored.hitTriggers = false;
        stored.startInColliders = false;
        stored.changeStops = true;
        Physics2DSettings& settings = Settings();
        ReadTolerant(Store(stored, "Physics2DSettings"), settings);
        EXPECT_FALSE(settings.GetQueriesHitTriggers());
        EXPECT_FALSE(settings.GetQueriesStartInColliders());
        EXPECT_TRUE(settings.GetChangeStopsCallbacks());
        // A field whose name never changed is read along with the converted ones.
        EXPECT_FLOAT_EQ(-2.0f, settings.GetGravity().y);
    }
}

TEST_F(Physics2DSettingsTest, GravityWakesOnlySleepingBodiesItActsOn)
{
    Physics2DSettings& settings = Settings();
    b2Body* dynamic = SleepingBody();
    // A gravity scale of 0 means that gravity does not act on this body, and a kinematic body is
    // not moved by forces at all.
    b2Body* weightless = SleepingBody(b2_dynamicBody, 0.0f);
    b2Body* kinematic = SleepingBody(b2_kinematicBody);
    ASSERT_FALSE(dynamic->IsAwake());

    settings.SetGravity(Vector2f(0.0f, 0.0f));
    EXPECT_EQ(0.0f, World().GetGravity().y);
    // The gravity did change here, but zero gravity moves nothing, so there is no reason to wake
    // the body.
    EXPECT_FALSE(dynamic->IsAwake());

    settings.SetGravity(Vector2f(0.0f, -1.0f));
    EXPECT_EQ(-1.0f, World().GetGravity().y);
    // A sleeping body is not simulated, so without being woken it would hang in place under the
    // new gravity.
    EXPECT_TRUE(dynamic->IsAwake());
    EXPECT_FALSE(weightless->IsAwake());
    EXPECT_FALSE(kinematic->IsAwake());
}

TEST_F(Physics2DSettingsTest, ANewVelocityThresholdReachesTheWorldsFixtures)
{
    Physics2DSettings& settings = Settings();
    b2Body* body = SleepingBody();
    settings.SetVelocityThreshold(4.0f);
    // Box2D keeps the threshold in each fixture. This fixture was made before the change, so the
    // setter has to visit the existing fixtures as well as store the value for new ones.
    EXPECT_FLOAT_EQ(4.0f, body->GetFixtureList()->GetRestitutionThreshold());
}

TEST_F(Physics2DSettingsTest, TheSleepSettingsDecideWhenTheWorldsBodiesSleep)
{
    Physics2DSettings& settings = Settings();
    World().SetGravity(b2Vec2(0.0f, 0.0f));
    // Steps of 0.02 s until the body sleeps (at most 200), or -1.
    auto stepsUntilAsleep = [this](b2Body& body) {
        for (int step = 1; step <= 200; ++step)
        {
            // Steps the world directly, so neither the manager nor a time manager is needed.
            box2d_adapter::Step(World(), 0.02f, 8, 3);
            if (!body.IsAwake())
                return step;
        }
        // Still awake after 200 steps, which is 4 seconds and well past the longest time to sleep
        // used here.
        return -1;
    };
    // A resting body sleeps after the time to sleep: 0.5 / 0.02 = 25 steps, or 50 for one second.
    // A drift of 0.05 is above the default tolerance of 0.01 and below 0.1. A spin of 0.1 rad/s is
    // about 5.7 degrees per second, above the default of 2 and below 10.
    struct Case
    {
        const char* what;
        std::function<void()> set;
        b2Vec2 velocity;
        float spin;
        int steps;
    } const cases[] = {
        {"the defaults", [] {}, b2Vec2(0.0f, 0.0f), 0.0f, 25},
        {"time to sleep 1 s", [&] { settings.SetTimeToSleep(1.0f); }, b2Vec2(0.0f, 0.0f), 0.0f, 50},
        {"drifting at 0.05", [] {}, b2Vec2(0.05f, 0.0f), 0.0f, -1},
        {"drifting, linear tolerance 0.1", [&] { settings.SetLinearSleepTolerance(0.1f); }, b2Vec2(0.05f, 0.0f), 0.0f, 25},
        {"turning 0.1 rad/s", [] {}, b2Vec2(0.0f, 0.0f), 0.1f, -1},
        {"turning, angular tolerance 10 degrees", [&] { settings.SetAngularSleepTolerance(10.0f); }, b2Vec2(0.0f, 0.0f), 0.1f, 25},
    };
    for (const Case& c : cases)
    {
        // Takes back what the previous case set, so each case differs from the defaults only by
        // its own change.
        settings.Reset();
        // Repeated after the reset so that the default gravity cannot be left in the world; a
        // falling body would never come to rest.
        World().SetGravity(b2Vec2(0.0f, 0.0f));
        c.set();
        b2Body* body = SleepingBody();
        // Waking comes before the velocities, and it also restarts the body's sleep timer, so the
        // count of steps begins at zero.
        body->SetAwake(true);
        body->SetLinearVelocity(c.velocity);
        body->SetAngularVelocity(c.spin);
        const int steps = stepsUntilAsleep(*body);
        // Adding 0.02 repeatedly in floating point can reach the limit one step early or late,
        // hence the margin of 1.
        if (c.steps < 0)
            EXPECT_EQ(-1, steps) << c.what;
        else
            EXPECT_NEAR(c.steps, steps, 1) << c.what;
        // The next case must step a world that holds only its own body.
        World().DestroyBody(body);
    }
}

TEST_F(Physics2DSettingsTest, AwakeFromLoadPushesGravityAndTunablesIntoTheWorld)
{
    StoredPhysics2DSettings stored;
    stored.tunables[0] = 2.0f;
    stored.tunables[5] = 0.04f;
    Physics2DSettings& settings = ProduceBare<Physics2DSettings>();
    sertest::ReadFromBytes(sertest::WriteToBytes(stored), settings);
    // The read has only filled the fields. This call carries them over, and the gravity checked
    // below is the record's own (1, -2).
    settings.AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(1.0f, World().GetGravity().x);
    EXPECT_EQ(-2.0f, World().GetGravity().y);
    EXPECT_FLOAT_EQ(2.0f, box2d_adapter::GetVelocityThreshold());
    EXPECT_FLOAT_EQ(0.04f, box2d_adapter::GetPolygonRadius());
}

TEST_F(Physics2DSettingsTest, TheWorldIsRecreatedOnlyWhenEmpty)
{
    Physics2DSettings& settings = Settings();
    settings.SetGravity(Vector2f(0.0f, -4.0f));
    // A world changed behind the settings' back shows whether it was replaced.
    World().SetGravity(b2Vec2(0.0f, 0.0f));
    // The callback leads to the same replacement as RecreatePhysicsWorld2D. The world holds only
    // its ground body, so it counts as empty and is replaced.
    GlobalCallbacks::Get().didDestroyWorld.Invoke();
    // The new world takes its gravity from the settings; the 0 set directly is gone with the old
    // one.
    EXPECT_EQ(-4.0f, World().GetGravity().y);
    // The one body is the new ground body.
    EXPECT_EQ(1, World().GetBodyCount());
    EXPECT_EQ(b2_staticBody, GetPhysicsGroundBody2D()->GetType());

    b2Body* body = SleepingBody();
    // The marker again: if the 0 survives the call below, the world was kept.
    World().SetGravity(b2Vec2(0.0f, 0.0f));
    RecreatePhysicsWorld2D();
    EXPECT_EQ(0.0f, World().GetGravity().y);
    // The ground body and the body made above, both untouched.
    EXPECT_EQ(2, World().GetBodyCount());

    // With the body gone, only the ground is left, and the fixture added to it below is what has
    // to keep the world.
    World().DestroyBody(body);
    b2CircleShape circle;
    circle.m_radius = 1.0f;
    b2FixtureDef fixture;
    fixture.shape = &circle;
    box2d_adapter::CreateFixture(*GetPhysicsGroundBody2D(), fixture);
    RecreatePhysicsWorld2D();
    // The marker from before is still there: a fixture on the ground body counts as content, even
    // when no other body exists.
    EXPECT_EQ(0.0f, World().GetGravity().y);
    EXPECT_NE(nullptr, GetPhysicsGroundBody2D()->GetFixtureList());
}

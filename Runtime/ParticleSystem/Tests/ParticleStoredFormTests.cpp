// The stored form of the whole system with all seventeen modules through both readers, and the
// stored forms of the shape, size, sheet, velocity, collision and sub-emitter modules: their
// consistency limits and the older versions they convert.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Core/Tests/CameraTestSupport.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/ParticleSystem/Fuzz/ParticleSystemFuzzEntries.h"
#include "Runtime/Serialize/ProxyTransfer.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"

namespace
{
// The stored bytes go in through the fuzz harness's own entry rather than a direct read call, so a
// round trip here also passes whatever that entry reports on, and a null result means that it
// found nothing to report.
class ParticleStoredFormTest : public camera_test::NullDeviceCameraTest
{
protected:
    ParticleSystem& MakeSystem(const char* name = "Particles")
    {
        return *CreateGameObject(name, "Transform", "ParticleSystem", nullptr).QueryComponent<ParticleSystem>();
    }

    // Reads `bytes` into `system` through the streamed (0) or the tolerant (1) reader.
    static void ReadBack(ParticleSystem& system, uint8_t reader, const sertest::Bytes& bytes)
    {
        // The entry expects one selector byte in front of the stored record: 0 picks the streamed
        // reader and 1 the tolerant one. The record follows unchanged, so an input is one byte
        // longer than what the system was written to.
        std::vector<uint8_t> input = {reader};
        input.insert(input.end(), bytes.begin(), bytes.end());
        EXPECT_EQ(nullptr, particlefuzz::FuzzParticleSystemRead(system, input.data(), input.size()));
    }
};

// Builds the curve through SetScalar, because a curve also carries an optimized form for
// evaluation, and a scalar written past the setter could leave the two apart.
MinMaxCurve Constant(float value)
{
    MinMaxCurve c;
    c.SetScalar(value);
    return c;
}

// Every module away from its defaults, each in a way its consistency check keeps.
void ChangeEveryModule(ParticleSystem& system, ParticleSystem& sub, Derud::GameObject& plane)
{
    system.GetReadOnlyState().lengthInSec = 2.5f;
    system.GetInitialModule().maxNumParticles = 321;
    system.GetInitialModule().startSpeed.SetScalar(7.0f);
    ShapeModule& shape = system.GetShapeModule();
    // The shape values have to lie inside the limits tested further down (angle 0 to 90, arc at
    // most 360, type 0 to 14). One outside would be mended on reading, and the bytes written again
    // would then differ from the first ones.
    shape.type = kShapeBox;
    shape.radius = 0.25f;
    shape.angle = 60.0f;
    shape.boxY = 3.0f;
    shape.arc = 90.0f;
    shape.placementMode = 2;
    shape.meshNormalOffset = 0.5f;
    shape.useMeshColors = false;
    shape.randomDirection = true;
    system.GetEmissionModule().GetEmissionData().rate.SetScalar(33.0f);
    system.GetSizeModule().SetEnabled(true);
    system.GetSizeModule().curve = Constant(0.5f);
    system.GetRotationModule().SetEnabled(true);
    system.GetColorModule().SetEnabled(true);
    UVModule& uv = system.GetUVModule();
    uv.SetEnabled(true);
    uv.tilesX = 2;
    uv.tilesY = 3;
    uv.animationType = 1;
    // Row 2 is the last valid row of a sheet with three rows, so tilesY has to be 3 for it to
    // survive the check. The 4.0 cycles are a whole number for the same reason: a fraction would
    // be cut off, as 2.7 becomes 2.
    uv.rowIndex = 2;
    uv.cycles = 4.0f;
    uv.randomRow = false;
    VelocityModule& velocity = system.GetVelocityModule();
    velocity.SetEnabled(true);
    velocity.y = Constant(-2.0f);
    velocity.inWorldSpace = true;
    system.GetInheritVelocityModule().SetEnabled(true);
    system.GetForceModule().SetEnabled(true);
    system.GetExternalForcesModule().SetEnabled(true);
    // This module is left switched off while its dampen changes, so the round trip also covers the
    // settings of a disabled module.
    system.GetClampVelocityModule().dampen = 0.25f;
    SizeBySpeedModule& bySpeed = system.GetSizeBySpeedModule();
    bySpeed.SetEnabled(true);
    // The lower end stays well below the upper one; the check pulls them apart when they are
    // closer than 0.001.
    bySpeed.range = Vector2f(2.0f, 6.0f);
    system.GetRotationBySpeedModule().SetEnabled(true);
    system.GetColorBySpeedModule().SetEnabled(true);
    CollisionModule& collision = system.GetCollisionModule();
    collision.SetEnabled(true);
    collision.type = kCollisionWorld;
    // Slot 3 is filled while the slots before it stay empty, so a reader that packed the
    // references together would give itself away.
    collision.planes[3] = plane.QueryComponent<Transform>();
    collision.bounce = Constant(0.5f);
    collision.dampen = Constant(0.2f);
    collision.minKillSpeed = 1.5f;
    collision.collidesWith.m_Bits = 0x00F0u;
    collision.quality = 2;
    collision.collisionMessages = true;
    collision.interiorCollisions = false;
    system.GetSubModule().SetEnabled(true);
    // The second death slot is used with the first one empty, again to show that the position
    // within the table is stored and not just the list of systems.
    system.GetSubModule().Slot(kParticleSystemSubTypeDeath, 1) = &sub;
}
}

TEST_F(ParticleStoredFormTest, EverySystemReadsBackEqualThroughEachReaderWithAllSeventeenModules)
{
    // The sub-system and the plane are made first and stay alive through the test, because the
    // stored form holds references to them and the copies are expected to resolve to these very
    // objects.
    ParticleSystem& sub = MakeSystem("Sub");
    Derud::GameObject& plane = CreateGameObject("Plane", "Transform", nullptr);
    ParticleSystem& system = MakeSystem();
    ChangeEveryModule(system, sub, plane);
    const sertest::Bytes defaults = sertest::WriteToBytes(MakeSystem(), particlefuzz::kFlags);
    const sertest::Bytes bytes = sertest::WriteToBytes(system, particlefuzz::kFlags);
    // Without this the comparison of bytes below would prove nothing: if the changes did not reach
    // the stored form, a reader that kept the defaults would pass as well.
    ASSERT_NE(defaults, bytes);
    for (uint8_t reader : {0, 1})
    {
        ParticleSystem& copy = MakeSystem();
        ReadBack(copy, reader, bytes);
        // Writing the copy again and comparing all bytes covers each stored field at once. The
        // single checks after it show that the values also reached the live modules under their
        // own names, so two fields swapped in reading and writing alike would not go unnoticed
        // there.
        EXPECT_EQ(bytes, sertest::WriteToBytes(copy, particlefuzz::kFlags)) << (int)reader;
        EXPECT_EQ(kShapeBox, copy.GetShapeModule().type) << (int)reader;
        EXPECT_EQ(3.0f, copy.GetShapeModule().boxY) << (int)reader;
        EXPECT_EQ(0.5f, copy.GetSizeModule().curve.GetScalar()) << (int)reader;
        EXPECT_EQ(2, copy.GetUVModule().rowIndex) << (int)reader;
        EXPECT_EQ(-2.0f, copy.GetVelocityModule().y.GetScalar()) << (int)reader;
        EXPECT_EQ(Vector2f(2.0f, 6.0f), copy.GetSizeBySpeedModule().range) << (int)reader;
        EXPECT_EQ(0x00F0u, copy.GetCollisionModule().collidesWith.m_Bits) << (int)reader;
        EXPECT_EQ(plane.QueryComponent<Transform>(), copy.GetCollisionModule().planes[3].Resolve()) << (int)reader;
        EXPECT_EQ(&sub, copy.GetSubModule().Slot(kParticleSystemSubTypeDeath, 1).Resolve()) << (int)reader;
        int tilesX = 0, tilesY = 0;
        copy.GetNumTiles(tilesX, tilesY);
        EXPECT_EQ(2, tilesX);
        EXPECT_EQ(3, tilesY);
        // Collision and sub-emitters each rule the procedural mode out.
        EXPECT_FALSE(copy.GetState().supportsProcedural);
    }
    // Each module is its own record: a system with only the defaults reads back as it was.
    ParticleSystem& plain = MakeSystem();
    ReadBack(plain, 1, defaults);
    EXPECT_EQ(defaults, sertest::WriteToBytes(plain, particlefuzz::kFlags));
    EXPECT_TRUE(plain.GetShapeModule().GetEnabled());
    EXPECT_FALSE(plain.GetCollisionModule().GetEnabled());
}

// Another writer's data names every record by its type, and the tolerant reader takes a record
// whose stored type differs from the one read into as one to convert: it would keep its defaults.
TEST_F(ParticleStoredFormTest, RecordsAreNamedByTheirTypesAndDataNamingThemReadsWhole)
{
    // Each entry pairs the dotted path of a record inside the system's tree with the type name it
    // must carry. The same table is used twice: to check the tree made for a file, and to write
    // the names into the tree that the copy is read through.
    const struct
    {
        const char* path;
        const char* type;
    } records[] = {
        {"startDelay", "MinMaxCurve"},
        {"InitialModule", "InitialModule"},
        {"InitialModule.startLifetime", "MinMaxCurve"},
        {"InitialModule.startSpeed", "MinMaxCurve"},
        {"InitialModule.startColor", "MinMaxGradient"},
        {"InitialModule.startSize", "MinMaxCurve"},
        {"InitialModule.startRotationX", "MinMaxCurve"},
        {"InitialModule.startRotationY", "MinMaxCurve"},
        {"InitialModule.startRotation", "MinMaxCurve"},
        {"ShapeModule", "ShapeModule"},
        {"EmissionModule", "EmissionModule"},
        {"EmissionModule.rate", "MinMaxCurve"},
        {"SizeModule", "SizeModule"},
        {"RotationModule", "RotationModule"},
        {"ColorModule", "ColorModule"},
        {"ColorModule.gradient", "MinMaxGradient"},
        {"UVModule", "UVModule"},
        {"VelocityModule", "VelocityModule"},
        {"InheritVelocityModule", "InheritVelocityModule"},
        {"InheritVelocityModule.m_Curve", "MinMaxCurve"},
        {"ForceModule", "ForceModule"},
        {"ForceModule.x", "MinMaxCurve"},
        {"ForceModule.y", "MinMaxCurve"},
        {"ForceModule.z", "MinMaxCurve"},
        {"ExternalForcesModule", "ExternalForcesModule"},
        {"ClampVelocityModule", "ClampVelocityModule"},
        {"ClampVelocityModule.x", "MinMaxCurve"},
        {"ClampVelocityModule.y", "MinMaxCurve"},
        {"ClampVelocityModule.z", "MinMaxCurve"},
        {"ClampVelocityModule.magnitude", "MinMaxCurve"},
        {"SizeBySpeedModule", "SizeBySpeedModule"},
        {"RotationBySpeedModule", "RotationBySpeedModule"},
        {"ColorBySpeedModule", "ColorBySpeedModule"},
        {"CollisionModule", "CollisionModule"},
        {"SubModule", "SubModule"},
    };
    ParticleSystem& system = MakeSystem();
    // The values set here differ from the defaults in several kinds of record, a curve, a
    // gradient, a plain number and a switch, so that a record which was taken for one to convert
    // shows up as a lost value.
    system.GetReadOnlyState().startDelay.SetScalar(1.5f);
    InitialModule& initial = system.GetInitialModule();
    initial.startLifetime.SetScalar(3.5f);
    initial.startSize.SetScalar(0.25f);
    initial.startColor.maxColor = ColorRGBA32(10, 20, 30, 40);
    initial.maxNumParticles = 77;
    system.GetClampVelocityModule().SetEnabled(true);
    system.GetClampVelocityModule().magnitude.SetScalar(0.75f);
    system.GetForceModule().y.SetScalar(-4.0f);
    system.GetInheritVelocityModule().curve.SetScalar(0.5f);
    system.GetEmissionModule().GetEmissionData().rate.SetScalar(12.0f);

    TypeTree tree(kMemTempAlloc);
    // The proxy walks the system's Transfer and records names and types in the tree instead of
    // moving data. BeginTransfer and EndTransfer bracket the walk, as they open and close the root
    // node that the paths of the table start from.
    ProxyTransfer proxy(tree, particlefuzz::kFlags, &system, sizeof(ParticleSystem));
    proxy.BeginTransfer("Base", "ParticleSystem", &system, kNoTransferFlags);
    system.Transfer(proxy);
    proxy.EndTransfer();
    // The tree a serialized file gets from its writer (the data builder's) names them too.
    TypeTree written(kMemTempAlloc);
    GenerateTypeTree(system, written, kReadWriteFromSerializedFile);
    // No node of the file's tree may be left with the placeholder type name, including those the
    // table does not list. The node's name is put into the message because the index alone says
    // little.
    for (size_t i = 0; i < written.GetNodeCount(); ++i)
        EXPECT_STRNE("Generic", TypeTreeIterator(&written, i).Type()) << TypeTreeIterator(&written, i).Name();
    for (const auto& record : records)
    {
        const TypeTreeIterator inFile = FindAttributeInTypeTreeNoArrays(written.Root(), record.path);
        // An assertion and not an expectation, since the next line reads the type of the node and
        // there would be none to read.
        ASSERT_FALSE(inFile.IsNull()) << record.path;
        EXPECT_STREQ(record.type, inFile.Type()) << record.path;
        const TypeTreeIterator node = FindAttributeInTypeTreeNoArrays(tree.Root(), record.path);
        ASSERT_FALSE(node.IsNull()) << record.path;
        // The table's name is set in the tree that the read below uses. If it differed from the
        // type the reader expects for that record, the record would be converted and its value
        // lost.
        tree.AssignTypeString(node, record.type);
    }

    // The tree as such data stores it: the system reads back every value.
    const sertest::Bytes bytes = sertest::WriteToBytes(system, particlefuzz::kFlags);
    ParticleSystem& copy = MakeSystem();
    sertest::ReadSafe(tree, bytes, copy, "ParticleSystem", particlefuzz::kFlags);
    EXPECT_EQ(3.5f, copy.GetInitialModule().startLifetime.GetScalar());
    EXPECT_EQ(ColorRGBA32(10, 20, 30, 40), copy.GetInitialModule().startColor.maxColor);
    EXPECT_EQ(0.75f, copy.GetClampVelocityModule().magnitude.GetScalar());
    EXPECT_EQ(1.5f, copy.GetReadOnlyState().startDelay.GetScalar());
    // Covers the values not named above, such as the force of -4 and the emission rate of 12, by
    // comparing the whole stored form.
    EXPECT_EQ(bytes, sertest::WriteToBytes(copy, particlefuzz::kFlags));
}

TEST_F(ParticleStoredFormTest, ReadingKeepsEveryModuleSettingWithinItsLimits)
{
    // The check is called directly on loose modules, without a system or a reader, so each limit
    // can be given a value of its own. One call mends several bad fields, which shows that they do
    // not depend on each other.
    ShapeModule shape;
    shape.type = 15;
    shape.placementMode = -1;
    shape.angle = 120.0f;
    shape.radius = 0.0f;
    shape.length = -1.0f;
    shape.boxX = std::numeric_limits<float>::quiet_NaN();
    shape.arc = 400.0f;
    shape.CheckConsistency();
    EXPECT_EQ(14, shape.type);
    EXPECT_EQ(0, shape.placementMode);
    EXPECT_EQ(90.0f, shape.angle);
    EXPECT_EQ(0.01f, shape.radius);
    EXPECT_EQ(0.0f, shape.length);
    EXPECT_EQ(0.0f, shape.boxX);
    EXPECT_EQ(360.0f, shape.arc);
    // A second pass for the other ends of the ranges: the first one brought 120 down to 90 and
    // type 15 down to 14, this one lifts -5 and -2 to 0.
    shape.angle = -5.0f;
    shape.type = -2;
    shape.CheckConsistency();
    EXPECT_EQ(0.0f, shape.angle);
    EXPECT_EQ(0, shape.type);

    // Cycles lose their fraction and are at least 1: 2.7 gives 2, while 0.5, -3 and NaN give 1.
    // The row is held between 0 and tilesY - 1, so row 7 of 4 becomes 3. In the third case tilesY
    // 0 is first raised to 1 and row 2 then falls to 0, which needs the tile count to be mended
    // before the row.
    const struct
    {
        float cycles;
        int rowIndex, tilesY;
        float expectedCycles;
        int expectedRow, expectedTilesY;
    } sheets[] = {
        {2.7f, 7, 4, 2.0f, 3, 4},
        {0.5f, -1, 4, 1.0f, 0, 4},
        {-3.0f, 2, 0, 1.0f, 0, 1},
        {std::numeric_limits<float>::quiet_NaN(), 0, 2, 1.0f, 0, 2},
    };
    for (const auto& c : sheets)
    {
        UVModule uv;
        uv.cycles = c.cycles;
        uv.rowIndex = c.rowIndex;
        uv.tilesY = c.tilesY;
        uv.tilesX = -4;
        uv.animationType = 5;
        uv.frameOverTime.SetScalar(1.5f);
        uv.CheckConsistency();
        EXPECT_EQ(c.expectedCycles, uv.cycles) << c.cycles;
        EXPECT_EQ(c.expectedRow, uv.rowIndex) << c.rowIndex;
        EXPECT_EQ(c.expectedTilesY, uv.tilesY);
        EXPECT_EQ(1, uv.tilesX);
        EXPECT_EQ(1, uv.animationType);
        EXPECT_EQ(1.0f, uv.frameOverTime.GetScalar());
    }

    SizeBySpeedModule bySpeed;
    // An empty range is widened at its lower end: 5 to 5 becomes 4.999 to 5, and the upper end
    // stays as it was set.
    bySpeed.range = Vector2f(5.0f, 5.0f);
    bySpeed.CheckConsistency();
    EXPECT_FLOAT_EQ(4.999f, bySpeed.range.x);
    EXPECT_EQ(5.0f, bySpeed.range.y);
    // Ranges the float cannot keep 0.001 wide fall back to (0, 1) rather than dividing by zero.
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // At 1e9 neighbouring floats are 64 apart, so taking 0.001 away gives the same number and the
    // range would stay empty; the same holds for minus infinity. NaN at either end compares false
    // with everything and needs the fallback too.
    for (const Vector2f& bad : {Vector2f(nan, 1.0f), Vector2f(0.0f, nan), Vector2f(1e9f, 1e9f), Vector2f(-inf, -inf)})
    {
        bySpeed.range = bad;
        bySpeed.CheckConsistency();
        EXPECT_EQ(Vector2f(0.0f, 1.0f), bySpeed.range) << bad.x << ", " << bad.y;
    }

    CollisionModule collision;
    // Three curves for three kinds of limit: a dampen below 0 is raised to 0, a bounce of 3 is
    // lowered to 2, and a NaN energy loss becomes 0. The radius scale may not reach 0 and is held
    // at 0.01.
    collision.dampen = Constant(-1.0f);
    collision.bounce = Constant(3.0f);
    collision.energyLossOnCollision = Constant(std::numeric_limits<float>::quiet_NaN());
    collision.radiusScale = 0.0f;
    collision.CheckConsistency();
    EXPECT_EQ(0.0f, collision.dampen.GetScalar());
    EXPECT_EQ(2.0f, collision.bounce.GetScalar());
    EXPECT_EQ(0.0f, collision.energyLossOnCollision.GetScalar());
    EXPECT_EQ(0.01f, collision.radiusScale);
    // The rebuilt optimized form follows the kept scalar.
    EXPECT_FLOAT_EQ(2.0f, collision.bounce.Evaluate(0.5f));
}

namespace
{
// The shape module as the first version stored it: no "randomDirection".
struct OldShape
{
    bool enabled = true;
    int32_t type = kShapeCone;
    float radius = 2.0f;

    // The order of the calls is the stored layout. Align pads after the one-byte switch so that
    // the type starts on its boundary, and the version number 1 is what tells the current module
    // that this data has to be converted.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        transfer.SetVersion(1);
        transfer.Transfer(type, "type");
        transfer.Transfer(radius, "radius");
    }
};

// The collision module's first version: three plain response numbers.
struct OldCollision
{
    bool enabled = true;
    // The energy loss of 4 lies above its limit on purpose, so the test can see the conversion and
    // the limit work one after the other; 0.3 and 1.5 are within theirs.
    float dampen = 0.3f, bounce = 1.5f, energyLossOnCollision = 4.0f;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        transfer.SetVersion(1);
        transfer.Transfer(dampen, "dampen");
        transfer.Transfer(bounce, "bounce");
        transfer.Transfer(energyLossOnCollision, "energyLossOnCollision");
    }
};
}

TEST_F(ParticleStoredFormTest, FirstVersionsOfTheShapeAndCollisionModulesConvert)
{
    // The old data has no randomDirection, so the conversion derives it from the type: a cone
    // comes out with it on and a sphere with it off. One type alone could not tell this from a
    // fixed default.
    for (int32_t type : {kShapeCone, kShapeSphere})
    {
        OldShape old;
        old.type = type;
        const sertest::Stored stored = sertest::StoreNative(old, "ShapeModule");
        ShapeModule read;
        // Reading needs the tree that was stored together with the bytes, because the old record
        // lacks a field and only the tree says which ones it has.
        sertest::ReadSafe(stored.tree, stored.bytes, read, "ShapeModule");
        EXPECT_EQ(type, read.type);
        EXPECT_EQ(2.0f, read.radius);
        EXPECT_EQ(type == kShapeCone, read.randomDirection) << type;
    }

    OldCollision old;
    const sertest::Stored stored = sertest::StoreNative(old, "CollisionModule");
    CollisionModule read;
    sertest::ReadSafe(stored.tree, stored.bytes, read, "CollisionModule");
    // The limits are applied before the values are compared: the energy loss stored as 4 ends at
    // 1, while a dampen of 0.3 and a bounce of 1.5 pass unchanged, each now a constant curve
    // instead of a plain number.
    read.CheckConsistency();
    EXPECT_TRUE(read.GetEnabled());
    EXPECT_FLOAT_EQ(0.3f, read.dampen.GetScalar());
    EXPECT_FLOAT_EQ(1.5f, read.bounce.GetScalar());
    EXPECT_EQ(1.0f, read.energyLossOnCollision.GetScalar());
}

TEST_F(ParticleStoredFormTest, SubEmitterSlotsPackTheLiveSystemsAndADeletedOneCountsAsUnset)
{
    ParticleSystem& a = MakeSystem("A");
    ParticleSystem& b = MakeSystem("B");
    ParticleSystem& gone = MakeSystem("Gone");
    SubModule sub;
    sub.Slot(kParticleSystemSubTypeBirth, 1) = &a;
    sub.Slot(kParticleSystemSubTypeDeath, 0) = &b;
    sub.Slot(kParticleSystemSubTypeDeath, 1) = &gone;
    // Destroyed after its slot was set, so the slot still holds a reference, but one that no
    // longer resolves. The counts and the packed lists below have to treat that slot like an empty
    // one.
    DestroyObjectHighLevel(&gone.GetGameObject());

    ParticleSystem* birth[2] = {nullptr, nullptr};
    EXPECT_EQ(1, sub.GetSubEmitterPtrsBirth(birth));
    EXPECT_EQ(&a, birth[0]);
    // This array starts without values, so the null expected at index 2 shows that the call clears
    // what it does not fill. The two live systems come out without gaps, birth before death,
    // although they were set in slots 1 and 0.
    ParticleSystem* all[SubModule::kSlotCount];
    EXPECT_EQ(2, sub.GetSubEmitterPtrs(all));
    EXPECT_EQ(&a, all[0]);
    EXPECT_EQ(&b, all[1]);
    EXPECT_EQ(nullptr, all[2]);
    EXPECT_EQ(1, sub.GetSubEmitterTypeCount(kParticleSystemSubTypeBirth));
    EXPECT_EQ(0, sub.GetSubEmitterTypeCount(kParticleSystemSubTypeCollision));
    EXPECT_EQ(1, sub.GetSubEmitterTypeCount(kParticleSystemSubTypeDeath));
    // A type outside the three known ones has no slots and counts 0 rather than reading past the
    // table.
    EXPECT_EQ(0, sub.GetSubEmitterTypeCount(7));
}

/*
 * Checks the rules that hold before any simulation: one foundation and one physics object at a
 * time, version and argument checks at creation, filtering of reports by code, and setters that
 * keep the old value when given a bad one. Errors run from the library into the RecordingErrors
 * object, where the tests count and read them. A physics object is made from a foundation and
 * released before it, and the tests that create these themselves also release them, since a
 * leftover would make the next creation fail.
 */
#include "External/PhysicsSDK/Tests/PhysicsTestSupport.h"

namespace PhysicsSDKTest {
namespace {

TEST(PhysicsSDKFoundation, CreationRefusesOtherVersionsASecondFoundationAndTheFailureHook)
{
    AlignedAllocator allocator;
    RecordingErrors errors;
    EXPECT_EQ(CreateFoundation(kVersion + 1, allocator, errors), nullptr);
    ASSERT_EQ(errors.codes.size(), 1u);
    EXPECT_EQ(errors.codes[0], ErrorCode::eINVALID_PARAMETER);

    Foundation* foundation = CreateFoundation(kVersion, allocator, errors);
    ASSERT_NE(foundation, nullptr);
    EXPECT_EQ(GetFoundation(), foundation);
    EXPECT_EQ(CreateFoundation(kVersion, allocator, errors), nullptr);
    EXPECT_EQ(errors.codes.back(), ErrorCode::eINVALID_OPERATION);

    EXPECT_EQ(CreatePhysics(kVersion - 1, *foundation, ToleranceScale()), nullptr);
    ToleranceScale zero;
    zero.length = 0;
    EXPECT_EQ(CreatePhysics(kVersion, *foundation, zero), nullptr);

    // This hook stays on until it is switched off, unlike FailNextActorCreation, which is spent on
    // one actor.
    TestHooks::SetFailPhysicsCreation(true);
    EXPECT_EQ(CreatePhysics(kVersion, *foundation, ToleranceScale()), nullptr);
    TestHooks::SetFailPhysicsCreation(false);
    Physics* physics = CreatePhysics(kVersion, *foundation, ToleranceScale());
    ASSERT_NE(physics, nullptr);
    EXPECT_EQ(CreatePhysics(kVersion, *foundation, ToleranceScale()), nullptr) << "one physics object at a time";
    physics->release();
    foundation->release();
    EXPECT_EQ(GetFoundation(), nullptr);
}

TEST(PhysicsSDKFoundation, TheErrorLevelMasksCodes)
{
    AlignedAllocator allocator;
    RecordingErrors errors;
    Foundation* foundation = CreateFoundation(kVersion, allocator, errors);
    ASSERT_NE(foundation, nullptr);
    // Codes are bits, so the level is the full mask minus two of them. A masked report does not
    // reach the callback, which leaves the printf-style "kept 7" as the one message recorded.
    foundation->setErrorLevel(ErrorCode::eMASK_ALL & ~(ErrorCode::eDEBUG_WARNING | ErrorCode::ePERF_WARNING));
    foundation->error(ErrorCode::eDEBUG_WARNING, __FILE__, __LINE__, "dropped");
    foundation->error(ErrorCode::ePERF_WARNING, __FILE__, __LINE__, "dropped");
    foundation->error(ErrorCode::eINVALID_OPERATION, __FILE__, __LINE__, "kept %d", 7);
    ASSERT_EQ(errors.messages.size(), 1u);
    EXPECT_EQ(errors.messages[0], "kept 7");
    foundation->release();
}

// Adds nothing to the fixture; it gives the tests below a suite name of their own.
class PhysicsSDKObjects : public PhysicsFixture
{
};

TEST_F(PhysicsSDKObjects, TheActorHookFailsOnlyTheNextActor)
{
    // The hook fires once, for whichever kind of actor comes next: a static one here, a dynamic
    // one further down.
    TestHooks::FailNextActorCreation();
    EXPECT_EQ(physics->createRigidStatic(Transform()), nullptr);
    RigidDynamic* body = physics->createRigidDynamic(Transform());
    ASSERT_NE(body, nullptr);
    body->release();
    TestHooks::FailNextActorCreation();
    EXPECT_EQ(physics->createRigidDynamic(Transform()), nullptr);
    EXPECT_TRUE(errors.codes.empty()) << "running out of actors is not an error of the caller";
}

TEST_F(PhysicsSDKObjects, BadPosesAndGeometriesAreReportedAndChangeNothing)
{
    const float nan = std::nanf("");
    EXPECT_EQ(physics->createRigidStatic(Transform(Vec3(nan, 0, 0))), nullptr);
    // This length is off by 0.02, beyond the 1e-2 allowed, while 1.005 below is off by 0.005 and
    // is accepted.
    EXPECT_EQ(physics->createRigidDynamic(Transform(Vec3(), Quat(0, 0, 0, 1.02f))), nullptr);
    RigidDynamic* body = physics->createRigidDynamic(Transform(Vec3(), Quat(0, 0, 0, 1.005f)));
    ASSERT_NE(body, nullptr) << "a rotation within 1e-2 of unit length is taken";
    EXPECT_FLOAT_EQ(body->getGlobalPose().q.w, 1.0f) << "and normalised";
    actors.push_back(body);

    struct Case
    {
        const char* name;
        GeometryHolder geometry;
    };
    const Case cases[] = {
        {"zero box", GeometryHolder(BoxGeometry(Vec3(1, 0, 1)))},
        {"negative box", GeometryHolder(BoxGeometry(Vec3(1, -1, 1)))},
        {"NaN box", GeometryHolder(BoxGeometry(Vec3(nan, 1, 1)))},
        {"infinite box", GeometryHolder(BoxGeometry(Vec3(INFINITY, 1, 1)))},
        {"zero sphere", GeometryHolder(SphereGeometry(0))},
        {"NaN sphere", GeometryHolder(SphereGeometry(nan))},
        {"zero capsule radius", GeometryHolder(CapsuleGeometry(0, 1))},
        {"negative capsule height", GeometryHolder(CapsuleGeometry(1, -1))},
    };
    for (const Case& c : cases)
    {
        const size_t before = errors.count();
        EXPECT_EQ(body->createShape(c.geometry.any(), *material), nullptr) << c.name;
        EXPECT_EQ(errors.count(), before + 1) << c.name;
    }
    EXPECT_EQ(body->getNbShapes(), 0u);

    Shape* shape = body->createShape(CapsuleGeometry(0.5f, 0), *material);
    ASSERT_NE(shape, nullptr) << "a capsule of height 0 is a sphere";
    // Both calls are refused, the first for its NaN radius, the second because a box may not
    // replace the geometry of a capsule shape. Reading back a capsule of radius 0.5 shows that
    // neither took effect. The setters below follow the same pattern: a bad value goes in, the old
    // value is read out.
    shape->setGeometry(CapsuleGeometry(nan, 1));
    shape->setGeometry(BoxGeometry(Vec3(1, 1, 1)));
    CapsuleGeometry capsule;
    ASSERT_TRUE(shape->getCapsuleGeometry(capsule));
    EXPECT_EQ(capsule.radius, 0.5f);
    shape->setLocalPose(Transform(Vec3(0, nan, 0)));
    EXPECT_EQ(shape->getLocalPose().p, Vec3());
    body->setGlobalPose(Transform(Vec3(INFINITY, 0, 0)));
    EXPECT_EQ(body->getGlobalPose().p, Vec3());
    body->setLinearVelocity(Vec3(nan, 0, 0));
    EXPECT_EQ(body->getLinearVelocity(), Vec3());
    body->setMass(-1);
    EXPECT_EQ(body->getMass(), 1.0f);
    // The combination is refused as a whole, so the flags stay at their default instead of losing
    // one of the two bits.
    shape->setFlags(ShapeFlag::eSIMULATION_SHAPE | ShapeFlag::eTRIGGER_SHAPE);
    EXPECT_EQ(shape->getFlags(), kDefaultShapeFlags) << "a trigger never simulates";
    shape->setContactOffset(0);
    EXPECT_EQ(shape->getContactOffset(), 0.02f);
}

TEST_F(PhysicsSDKObjects, MaterialsLiveWhileAShapeUsesThemAndAreListedInCreationOrder)
{
    Material* second = physics->createMaterial(1, 1, 0.5f);
    Material* third = physics->createMaterial(0, 0, 1);
    Material* list[4] = {};
    ASSERT_EQ(physics->getMaterials(list, 4), 3u);
    EXPECT_EQ(list[0], material);
    EXPECT_EQ(list[1], second);
    EXPECT_EQ(list[2], third);
    ASSERT_EQ(physics->getMaterials(list, 1, 1), 1u);
    EXPECT_EQ(list[0], second);

    RigidStatic* actor = physics->createRigidStatic(Transform());
    actors.push_back(actor);
    Shape* shape = actor->createShape(SphereGeometry(1), *second);
    // One reference comes from createMaterial and one from the shape. Releasing the test's own
    // takes the material off the physics object's list at once, hence two listed, yet it stays
    // readable through the shape. Once setMaterials has replaced it, the test no longer touches
    // second.
    EXPECT_EQ(second->getReferenceCount(), 2u);
    second->release();
    EXPECT_EQ(physics->getNbMaterials(), 2u);
    ASSERT_EQ(shape->getMaterial(), second);
    EXPECT_EQ(second->getRestitution(), 0.5f) << "still alive for its shape";
    shape->setMaterials(&third, 1);
    EXPECT_EQ(third->getReferenceCount(), 2u);
}

TEST(PhysicsSDKCombine, TheHigherModeOfThePairRules)
{
    using namespace CombineMode;
    struct Case
    {
        Enum a, b;
        float expected;
    };
    // For 0.2 and 0.8 the average is 0.5, the minimum 0.2, the product 0.16 and the maximum 0.8,
    // so each expected value tells which mode won. The winning mode stands second in the row of
    // eAVERAGE with eMIN and first in the two after it, so both positions are tried.
    const Case cases[] = {
        {eAVERAGE, eAVERAGE, 0.5f}, {eAVERAGE, eMIN, 0.2f}, {eMULTIPLY, eMIN, 0.16f}, {eMAX, eAVERAGE, 0.8f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Combine(c.a, c.b, 0.2f, 0.8f), c.expected) << c.a << " " << c.b;
}

} // namespace
} // namespace PhysicsSDKTest

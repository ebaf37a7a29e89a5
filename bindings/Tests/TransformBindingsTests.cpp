// The transform bodies against the engine transform: the look-at rule step by step (bodies
// called directly with a wrapper), and the script side's degree-to-radian hand-over measured
// bit for bit on the engine transform it reaches.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "bindings/TransformBindings.h"
#include "bindings/Tests/BindingsTestEnvironment.h"

namespace
{
// Most tests do the same work twice, once through a binding body or the script probe and once by
// direct engine calls on a second transform, and then compare the rotations exactly.
// EngineTransform owns the object on either side and supplies its script wrapper. The look-at
// cases name the rule they expect, and the test computes that rule's result on the reference. The
// hierarchy tests at the end check fixed values instead. This constant has to equal the one the
// script side multiplies by, since even a last-digit difference could break an exact comparison.
const float kScriptDegreesToRadians = 0.0174532924f;

// One engine game object with its transform for the length of a test.
class EngineTransform
{
public:
    EngineTransform() : m_GameObject(&CreateGameObject("probe", "Transform", nullptr)) {}
    // Runs on an early return from a failed ASSERT too, so no object outlives its test.
    ~EngineTransform() { DestroyObjectHighLevel(m_GameObject); }
    // A copy would hold the same pointer and destroy the game object a second time.
    EngineTransform(const EngineTransform&) = delete;
    EngineTransform& operator=(const EngineTransform&) = delete;

    Transform& Get() const { return *static_cast<Transform*>(m_GameObject->QueryComponentTransform()); }
    ScriptingObject* Wrapper() const { return Scripting::ScriptingWrapperFor(&Get()); }
    ScriptingTransformPtr Self() const { return ScriptingTransformPtr(Wrapper()); }

private:
    Derud::GameObject* m_GameObject;
};

// Returns void because the ASSERT macros return from the enclosing function. A failure here ends
// only this helper; the calling test carries on to its own checks.
void RunProbe(const char* op, const EngineTransform& transform, const std::vector<float>& inputs)
{
    ScriptingClass* probe = scripting_class_from_fullname("TransformBindingsTests", "DerudTests", "TransformProbe");
    ASSERT_NE(nullptr, probe);
    ScriptingInvocation call(scripting_class_get_method_from_name(probe, "Run", 3));
    call.arguments.AddString(op);
    call.arguments.AddObject(transform.Wrapper());
    call.arguments.AddArray(bindings_test::FloatArray(inputs));
    // A script exception arrives here instead of being lost, and the assertion below reports it
    // with the operation's name.
    ScriptingException* exception = nullptr;
    call.Invoke(&exception);
    ASSERT_EQ(nullptr, exception) << op;
}

// Plain equality on each component, without tolerance. The quaternions q and -q describe the same
// rotation but do not match here, so both sides must reach the result by the same arithmetic.
void ExpectBitEqual(const Quaternionf& expected, const Quaternionf& actual, const char* what)
{
    EXPECT_EQ(expected.x, actual.x) << what;
    EXPECT_EQ(expected.y, actual.y) << what;
    EXPECT_EQ(expected.z, actual.z) << what;
    EXPECT_EQ(expected.w, actual.w) << what;
}

// Expected result of the fallback rule: the shortest turn from +Z to the direction. It divides by
// the length, so forward must not be zero; (0, 10, 0) becomes (0, 1, 0) first.
Quaternionf FromZAxisTo(const Vector3f& forward)
{
    Matrix3x3f m;
    m.SetFromToRotation(Vector3f::zAxis, forward / Magnitude(forward));
    Quaternionf q;
    MatrixToQuaternion(m, q);
    return q;
}

// ---- look-at ---------------------------------------------------------------------------------

struct LookAtCase
{
    const char* name;
    Vector3f position;
    Vector3f target;
    Vector3f up;
    // The step of the look-at rule that should decide the result: the look rotation, the from-to
    // rotation when the first fails, or no change when there is no usable direction.
    enum Rule
    {
        kLookRotation,
        kFromToRotation,
        kUnchanged,
    } rule;
};

// Found by GoogleTest through argument-dependent lookup, so a failing parameter is shown by its
// case name and not as raw bytes.
void PrintTo(const LookAtCase& c, std::ostream* os)
{
    *os << c.name;
}

class TransformLookAt : public testing::TestWithParam<LookAtCase>
{
};

TEST_P(TransformLookAt, FollowsTheLookRotationThenTheFromToRotationThenNothing)
{
    const LookAtCase& c = GetParam();
    EngineTransform transform;
    transform.Get().SetPosition(c.position);
    // A tilted start, so that leaving the rotation alone can be told apart from resetting it to
    // identity.
    const Quaternionf start = NormalizeSafe(Quaternionf(0.1f, 0.2f, 0.3f, 0.9f));
    transform.Get().SetRotationSafe(start);
    // Read back from the transform, so the unchanged cases compare with the value it really
    // stores.
    const Quaternionf before = transform.Get().GetRotation();

    Transform_CUSTOM_INTERNAL_CALL_LookAt(transform.Self(), c.target, c.up);

    EngineTransform reference;
    reference.Get().SetPosition(c.position);
    reference.Get().SetRotationSafe(start);
    // Uses the position read back from the engine, not c.position, so any rounding in the setter
    // affects the expected direction too.
    const Vector3f forward = c.target - reference.Get().GetPosition();
    switch (c.rule)
    {
        case LookAtCase::kLookRotation:
        {
            Quaternionf look = Quaternionf::identity;
            ASSERT_TRUE(LookRotationToQuaternion(forward, c.up, &look));
            reference.Get().SetRotationSafe(look);
            break;
        }
        case LookAtCase::kFromToRotation:
        {
            Quaternionf unused = Quaternionf::identity;
            // Checks the case itself: if the look rotation succeeded, the from-to result would be
            // the wrong expectation.
            ASSERT_FALSE(LookRotationToQuaternion(forward, c.up, &unused)) << "the case must defeat the look rotation";
            reference.Get().SetRotationSafe(FromZAxisTo(forward));
            break;
        }
        case LookAtCase::kUnchanged:
            break;
    }
    ExpectBitEqual(c.rule == LookAtCase::kUnchanged ? before : reference.Get().GetRotation(), transform.Get().GetRotation(), c.name);
}

// Forward is target minus position. "ahead" gives (3, 0, 4), well away from up. "straight down
// along up" gives (0, -5, 0), parallel to up (0, 2, 0), so the two span no plane and the fallback
// applies. "own position" gives a zero vector, which leaves the rotation as it was.
const LookAtCase kLookAtCases[] = {
    {"ahead", Vector3f(1, 2, 3), Vector3f(4, 2, 7), Vector3f(0, 1, 0), LookAtCase::kLookRotation},
    {"tilted up vector", Vector3f(0, 0, 0), Vector3f(0, 0, -3), Vector3f(1, 1, 0), LookAtCase::kLookRotation},
    {"straight up along up", Vector3f(0, 0, 0), Vector3f(0, 10, 0), Vector3f(0, 1, 0), LookAtCase::kFromToRotation},
    {"straight down along up", Vector3f(1, 1, 1), Vector3f(1, -4, 1), Vector3f(0, 2, 0), LookAtCase::kFromToRotation},
    {"zero up vector", Vector3f(0, 0, 0), Vector3f(3, 0, 0), Vector3f(0, 0, 0), LookAtCase::kFromToRotation},
    {"own position", Vector3f(2, 3, 4), Vector3f(2, 3, 4), Vector3f(0, 1, 0), LookAtCase::kUnchanged},
    // The rule's epsilon is the engine's 1e-5: a target closer than that is no direction.
    {"closer than epsilon", Vector3f(0, 0, 0), Vector3f(0, 5e-6f, 0), Vector3f(0, 1, 0), LookAtCase::kUnchanged},
};

INSTANTIATE_TEST_SUITE_P(Cases, TransformLookAt, testing::ValuesIn(kLookAtCases));

// ---- degrees from script code ----------------------------------------------------------------

TEST(TransformScriptRotation, RotateAboutAnAxisHandsTheEngineTheAngleTimesTheScriptConstant)
{
    const float angles[] = {180.0f, 90.0f, -33.3f, 720.0f};
    for (float angle : angles)
    {
        EngineTransform scripted;
        EngineTransform reference;
        // Starting off the identity makes the world axis and the transform's own axis point
        // different ways.
        const Quaternionf start = NormalizeSafe(Quaternionf(0.3f, -0.1f, 0.2f, 0.9f));
        scripted.Get().SetRotationSafe(start);
        reference.Get().SetRotationSafe(start);

        RunProbe("RotateAxisWorld", scripted, {0, 1, 0, angle});
        reference.Get().RotateAroundSafe(Vector3f(0, 1, 0), angle * kScriptDegreesToRadians);
        ExpectBitEqual(reference.Get().GetRotation(), scripted.Get().GetRotation(), "world axis");

        // Self: the axis goes through the transform's own TransformDirection first.
        RunProbe("RotateAxisSelf", scripted, {1, 0, 0, angle});
        // Both transforms still carry the world-axis turn from above, so this step builds on it.
        // The direction is computed before the turn is applied.
        reference.Get().RotateAroundSafe(reference.Get().TransformDirection(Vector3f(1, 0, 0)), angle * kScriptDegreesToRadians);
        ExpectBitEqual(reference.Get().GetRotation(), scripted.Get().GetRotation(), "own axis");
    }
}

// Worked position: (3, 5, 0) relative to the point (1, 0, 0) is (2, 5, 0); a quarter turn about Y
// makes it (0, 5, -2), and adding the point back gives (1, 5, -2). The reference is never moved,
// as only its rotation is compared.
TEST(TransformScriptRotation, RotateAroundAPointTurnsTheRotationThroughTheSameNativeCall)
{
    EngineTransform scripted;
    EngineTransform reference;
    scripted.Get().SetPosition(Vector3f(3, 5, 0));
    RunProbe("RotateAroundPoint", scripted, {1, 0, 0, 0, 1, 0, 90});
    reference.Get().RotateAroundSafe(Vector3f(0, 1, 0), 90 * kScriptDegreesToRadians);
    ExpectBitEqual(reference.Get().GetRotation(), scripted.Get().GetRotation(), "rotation");
    const Vector3f position = scripted.Get().GetPosition();
    EXPECT_NEAR(1.0f, position.x, 1e-5f);
    EXPECT_NEAR(5.0f, position.y, 1e-5f);
    EXPECT_NEAR(-2.0f, position.z, 1e-5f);
}

// ---- bodies on engine transforms ---------------------------------------------------------

TEST(TransformBodies, DetachAllChildrenLeavesEveryChildARootWithItsWorldPose)
{
    EngineTransform parent;
    parent.Get().SetPosition(Vector3f(5, 0, 0));
    parent.Get().SetLocalScale(Vector3f(2, 2, 2));
    EngineTransform children[3];
    for (int i = 0; i < 3; ++i)
    {
        // Keeping the local pose leaves each child at local scale 1, so its world scale becomes
        // the parent's 2.
        children[i].Get().SetParent(&parent.Get(), Transform::kKeepLocalPose);
        children[i].Get().SetLocalPosition(Vector3f((float)i, 0, 0));
    }
    ASSERT_EQ(3, parent.Get().GetChildrenCount());

    Transform_CUSTOM_DetachChildren(parent.Self());
    EXPECT_EQ(0, parent.Get().GetChildrenCount());
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(nullptr, children[i].Get().GetParent());
        // World x is 5 + 2i, so 5, 7 and 9. As a root, a child must hold this pose, and the scale
        // of 2, in its own local values.
        EXPECT_NEAR(5.0f + 2.0f * i, children[i].Get().GetPosition().x, 1e-5f) << i;
        EXPECT_NEAR(2.0f, children[i].Get().GetLocalScale().x, 1e-5f) << i;
    }
}

TEST(TransformBodies, SiblingCallsReachTheEngineIndexes)
{
    EngineTransform parent;
    // Declared after the parent, so they are destroyed before it.
    EngineTransform a, b, c;
    for (EngineTransform* t : {&a, &b, &c})
        t->Get().SetParent(&parent.Get(), Transform::kKeepLocalPose);

    // The order goes from a, b, c to b, c, a here, and then to c, b, a once c is moved to the
    // front.
    Transform_CUSTOM_SetAsLastSibling(a.Self());
    EXPECT_EQ(2, a.Get().GetOrder());
    Transform_CUSTOM_SetAsFirstSibling(c.Self());
    EXPECT_EQ(0, Transform_CUSTOM_GetSiblingIndex(c.Self()));
    EXPECT_EQ(&c.Get(), parent.Get().GetChildPtr(0));
    EXPECT_EQ(&b.Get(), parent.Get().GetChildPtr(1));
    EXPECT_EQ(&a.Get(), parent.Get().GetChildPtr(2));
}
}

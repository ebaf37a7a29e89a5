/*
 * Checks a Transform's world values, space conversions, setters, change messages and matrix caches
 * against results worked out separately in the test. The tests build small hierarchies through the
 * fixture, write local values and read the world side back within a tolerance. The conversion
 * tests share a table of three-level chains and compare with a matrix multiplied level by level.
 * The notification tests attach a recorder, settle the object and compare the shared message log
 * with exact strings. The cache tests depend on call order, because reading a world matrix is
 * itself what fills the caches.
 */
#include "Runtime/Graphics/Tests/TransformTestSupport.h"

using namespace xformtest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace
{
// Adds a three-level chain builder and a reference matrix to the common fixture. The reference
// uses only local values and parent links, so it does not lean on the cached world matrices under
// test.
class TransformSpaceTest : public TransformTest
{
protected:
    struct TRS
    {
        Vector3f position;
        Quaternionf rotation;
        Vector3f scale;
    };

    // A chain root -> middle -> leaf with the given local values.
    Transform& MakeChain(const TRS& root, const TRS& middle, const TRS& leaf)
    {
        // Parents are linked first and the poses written afterwards, so the values passed in end
        // up as local values whatever the parent's pose is. Only the leaf is returned; the other
        // two are reached through GetParent.
        Transform& r = Make("root");
        Transform& m = Make("middle", &r);
        Transform& l = Make("leaf", &m);
        r.SetLocalTRS(root.position, root.rotation, root.scale);
        m.SetLocalTRS(middle.position, middle.rotation, middle.scale);
        l.SetLocalTRS(leaf.position, leaf.rotation, leaf.scale);
        return l;
    }

    // world = parent x local with local = T R S, multiplied out by hand from the local values.
    static Matrix4x4f ExpectedLocalToWorld(const Transform& t)
    {
        Matrix4x4f result;
        result.SetTRS(t.GetLocalPosition(), t.GetLocalRotation(), t.GetLocalScale());
        // Walks upwards from the direct parent. For the chains here the product grows from leaf,
        // to middle * leaf, to root * middle * leaf.
        for (const Transform* a = t.GetParent(); a != nullptr; a = a->GetParent())
        {
            Matrix4x4f level;
            level.SetTRS(a->GetLocalPosition(), a->GetLocalRotation(), a->GetLocalScale());
            // The ancestor has to stand on the left. With the factors swapped, a child's offset
            // would no longer be rotated and scaled by its parent.
            result = level * result;
        }
        return result;
    }
};

const Vector3f kOne(1, 1, 1);

// Hierarchies of every kind of pose, shared by the conversion tests.
struct ChainCase
{
    // Streamed into the assertions, since the loops run many cases through the same lines and the
    // line number alone would not tell which one failed.
    const char* what;
    Vector3f rootPosition;
    Quaternionf rootRotation;
    Vector3f rootScale;
    Vector3f middlePosition;
    Quaternionf middleRotation;
    Vector3f middleScale;
    Vector3f leafPosition;
    Quaternionf leafRotation;
    Vector3f leafScale;
};

std::vector<ChainCase> ChainCases()
{
    // No scale component is zero, so the chain matrices can be inverted. The uniform case has a
    // total scale of 2 * 0.5 * 4 = 4. The mirror case flips a different axis on each level, x by
    // -1, y by -2 and z by -3, so its determinant is -6 and the mirroring does not cancel out. The
    // non-uniform case rotates below a stretched parent, which gives shear that a plain position,
    // rotation and scale cannot express.
    return {
        {"identity", {}, Quaternionf::identity, kOne, {}, Quaternionf::identity, kOne, {}, Quaternionf::identity, kOne},
        {"translations", {1, 2, 3}, Quaternionf::identity, kOne, {-4, 0, 2}, Quaternionf::identity, kOne, {0, 0, 7},
         Quaternionf::identity, kOne},
        {"rotations", {1, 0, 0}, AxisAngle({0, 0, 1}, 90), kOne, {0, 2, 0}, AxisAngle({1, 0, 0}, 45), kOne, {0, 0, 3},
         AxisAngle({1, 1, 0}, -30), kOne},
        {"uniform scales", {0, 1, 0}, AxisAngle({0, 1, 0}, 30), {2, 2, 2}, {1, 0, 0}, AxisAngle({0, 0, 1}, 60),
         {0.5f, 0.5f, 0.5f}, {3, 3, 3}, Quaternionf::identity, {4, 4, 4}},
        {"non-uniform scales with rotations", {5, -1, 2}, AxisAngle({1, 2, 3}, 40), {2, 1, 0.5f}, {1, 1, 1},
         AxisAngle({0, 0, 1}, 45), {1, 3, 1}, {-2, 0, 1}, AxisAngle({0, 1, 0}, 75), {0.25f, 1, 2}},
        {"mirrors", {0, 0, 1}, AxisAngle({0, 1, 0}, 20), {-1, 1, 1}, {2, 0, 0}, Quaternionf::identity, {1, -2, 1}, {1, 1, 1},
         AxisAngle({1, 0, 0}, 10), {1, 1, -3}},
    };
}

// --- composition against the matrix formulas -----------------------------------------------------

TEST_F(TransformSpaceTest, WorldValuesAndConversionsMatchTheMatrixFormulas)
{
    // The origin separates the conversions: TransformPoint must give the world position for it,
    // while TransformVector and TransformDirection must give zero.
    const Vector3f probes[] = {{0, 0, 0}, {1, 0, 0}, {0.5f, -2, 3}, {-7, 4, 0.25f}};
    for (const ChainCase& c : ChainCases())
    {
        Transform& leaf = MakeChain({c.rootPosition, c.rootRotation, c.rootScale},
                                    {c.middlePosition, c.middleRotation, c.middleScale},
                                    {c.leafPosition, c.leafRotation, c.leafScale});
        const Matrix4x4f expected = ExpectedLocalToWorld(leaf);
        EXPECT_TRUE(NearMatrix(leaf.GetLocalToWorldMatrix(), expected)) << c.what;
        Matrix4x4f iterative;
        // The matrix read above can leave valid caches on the chain. The leaf and its parent are
        // marked dirty so that the iterative calculation is not simply handed the matrix that was
        // just checked.
        leaf.SetCacheDirty();
        leaf.GetParent()->SetCacheDirty();
        leaf.CalculateTransformMatrixIterative(iterative);
        EXPECT_TRUE(NearMatrix(iterative, expected)) << c.what;
        EXPECT_TRUE(Near(leaf.GetPosition(), expected.GetPosition())) << c.what;

        Matrix4x4f inverse = expected;
        // A fatal check, because the comparisons below would mean nothing with a failed inverse.
        ASSERT_TRUE(inverse.Invert_Full()) << c.what;
        // The tolerance is ten times the default, since inverting small scales such as 0.25
        // magnifies rounding errors.
        EXPECT_TRUE(NearMatrix(leaf.GetWorldToLocalMatrix(), inverse, 1e-3f)) << c.what;

        const Quaternionf rotation = leaf.GetRotation();
        for (const Vector3f& p : probes)
        {
            // Points go through the full matrix and vectors through it without translation.
            // Directions use only the rotation, so they keep their length under any scale; that is
            // why they are compared with GetRotation and not with the matrix.
            EXPECT_TRUE(Near(leaf.TransformPoint(p), expected.MultiplyPoint3(p), 1e-3f)) << c.what;
            EXPECT_TRUE(Near(leaf.TransformVector(p), expected.MultiplyVector3(p), 1e-3f)) << c.what;
            EXPECT_TRUE(Near(leaf.TransformDirection(p), RotateVectorByQuat(rotation, p))) << c.what;
            EXPECT_TRUE(Near(leaf.InverseTransformPoint(p), inverse.MultiplyPoint3(p), 1e-3f)) << c.what;
            EXPECT_TRUE(Near(leaf.InverseTransformVector(p), inverse.MultiplyVector3(p), 1e-3f)) << c.what;
            EXPECT_TRUE(Near(leaf.InverseTransformDirection(leaf.TransformDirection(p)), p)) << c.what;
            // Feeds the result of one conversion into its inverse, so the pair must also agree
            // with each other and not only with the reference matrices.
            EXPECT_TRUE(Near(leaf.InverseTransformPoint(leaf.TransformPoint(p)), p, 1e-3f)) << c.what;
            EXPECT_TRUE(Near(leaf.InverseTransformVector(leaf.TransformVector(p)), p, 1e-3f)) << c.what;
        }
    }
}

// Writes world values through scaled, rotated and mirrored parents and reads them back. The
// setters have to convert into the parent's space, so a wrong inverse shows up as a value that
// does not return.
TEST_F(TransformSpaceTest, WorldPositionAndRotationRoundTrip)
{
    const Vector3f targets[] = {{0, 0, 0}, {10, -3, 2}, {-0.5f, 8, 100}};
    const Quaternionf rotations[] = {Quaternionf::identity, AxisAngle({0, 1, 0}, 90), AxisAngle({1, -2, 0.5f}, 200)};
    for (const ChainCase& c : ChainCases())
    {
        Transform& leaf = MakeChain({c.rootPosition, c.rootRotation, c.rootScale},
                                    {c.middlePosition, c.middleRotation, c.middleScale},
                                    {c.leafPosition, c.leafRotation, c.leafScale});
        for (const Vector3f& target : targets)
        {
            leaf.SetPosition(target);
            EXPECT_TRUE(Near(leaf.GetPosition(), target, 1e-3f)) << c.what;
        }
        for (const Quaternionf& target : rotations)
        {
            leaf.SetRotation(target);
            EXPECT_TRUE(SameRotation(leaf.GetRotation(), target)) << c.what;
            // Multiplying by 3 gives a quaternion of length 3 that still describes the same
            // rotation, so this setter is exercised with input that is not of unit length.
            leaf.SetRotationSafe(target * 3.0f);
            EXPECT_TRUE(SameRotation(leaf.GetRotation(), target)) << c.what;
        }
        leaf.SetPositionAndRotation(targets[1], rotations[2]);
        Vector3f position;
        Quaternionf rotation;
        leaf.GetPositionAndRotation(position, rotation);
        EXPECT_TRUE(Near(position, targets[1], 1e-3f)) << c.what;
        EXPECT_TRUE(SameRotation(rotation, rotations[2])) << c.what;
        // The matrix is read as well as the position, because a cache left over from before the
        // setter would still hold the old translation.
        EXPECT_TRUE(Near(leaf.GetLocalToWorldMatrix().GetPosition(), targets[1], 1e-3f)) << c.what;
    }
}

TEST_F(TransformSpaceTest, LossyScaleUnderNonUniformParentKeepsOnlyTheDiagonal)
{
    Transform& parent = Make("parent");
    parent.SetLocalScale(Vector3f(2, 1, 1));
    Transform& child = Make("child", &parent);
    child.SetLocalRotation(AxisAngle(Vector3f(0, 0, 1), 45));
    // The world scale is what is left of the 3x3 world matrix after the world rotation is taken
    // out. The parent's stretch of 2 along x is seen from axes turned by 45 degrees, so it is
    // shared between x and y: the diagonal is (2 + 1) / 2 = 1.5 and the off-diagonal is (1 - 2) /
    // 2 = -0.5. The lossy scale returns the diagonal and drops the -0.5.
    const Matrix3x3f scale = child.GetWorldScale();
    // R(-45) diag(2, 1, 1) R(45): a shear in the xy plane.
    EXPECT_NEAR(scale.Get(0, 0), 1.5f, 1e-5f);
    EXPECT_NEAR(scale.Get(1, 1), 1.5f, 1e-5f);
    EXPECT_NEAR(scale.Get(2, 2), 1.0f, 1e-5f);
    EXPECT_NEAR(scale.Get(0, 1), -0.5f, 1e-5f);
    EXPECT_NEAR(scale.Get(1, 0), -0.5f, 1e-5f);
    EXPECT_TRUE(Near(child.GetWorldScaleLossy(), Vector3f(1.5f, 1.5f, 1.0f), 1e-5f));

    // Rotated and then scaled within one level, the scale stays a pure scale.
    Transform& single = Make("single");
    single.SetLocalTRS(Vector3f(0, 0, 0), AxisAngle(Vector3f(0, 0, 1), 45), Vector3f(2, 1, 1));
    // This child keeps its default local values, so its world scale is the parent's. Removing the
    // rotation from R * S leaves S itself, with nothing off the diagonal.
    Transform& under = Make("under", &single);
    EXPECT_TRUE(Near(under.GetWorldScaleLossy(), Vector3f(2, 1, 1), 1e-5f));
    EXPECT_NEAR(under.GetWorldScale().Get(0, 1), 0.0f, 1e-5f);
}

// --- scale classification -------------------------------------------------------------------------

TEST_F(TransformSpaceTest, LocalScaleClassification)
{
    struct Case
    {
        Vector3f scale;
        int type;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The expected numbers are 0 for no scale, 1 for uniform and 2 for non-uniform; 6 is 2 plus a
    // bit of value 4 that appears when the count of negative axes is odd. So (-1, -1, -1) gives 6
    // although its components are equal, and (-2, 1, -1) with two negatives gives plain 2.
    // Differences of 0.00005 still count as no scale and 0.0002 does not. Zero scale is uniform,
    // and a NaN component falls to non-uniform.
    const Case cases[] = {
        {{2, 2, 2}, 1},
        {{-1, -1, -1}, 6},
        {{1, 1, -1}, 6},
        {{1, 2, 3}, 2},
        {{1.00005f, 1, 0.99995f}, 0},
        {{1.0002f, 1.0002f, 1.0002f}, 1},
        {{-2, 1, -1}, 2},
        {{0, 0, 0}, 1},
        {{nan, 1, 1}, 2},
    };
    for (const Case& c : cases)
    {
        Transform& t = Make("t", nullptr, true);
        // Must come before the setter, or changes pending from creation could be mixed into the
        // one message expected below.
        Settle(t);
        t.SetLocalScale(c.scale);
        EXPECT_EQ((int)t.GetLocalTransformType(), c.type) << c.scale.x << "," << c.scale.y << "," << c.scale.z;
        // A scale change alone reports 0xb, which is 0x8 together with 0x2 and 0x1, the bits that
        // rotation and position changes report on their own.
        EXPECT_THAT(MessageLog(), ElementsAre("t:OnTransformChanged:0xb"));
        MessageLog().clear();
        t.SetLocalScale(t.GetLocalScale());
        // False only for NaN, which is not equal to itself, so a setter that compares values
        // cannot recognise it as unchanged. Testing x is enough because the table puts its NaN
        // there.
        if (c.scale.x == c.scale.x)
        {
            EXPECT_THAT(MessageLog(), IsEmpty()) << "same value again";
        }
    }
}

// The mirror bit has to be counted along the chain, not merged: two mirrored levels give an
// unmirrored result, while non-uniform scale on either level stays non-uniform.
TEST_F(TransformSpaceTest, WorldTypeCountsMirroringsAlongTheChain)
{
    struct Case
    {
        const char* what;
        Vector3f parentScale;
        Vector3f childScale;
        int worldType;
    };
    const Case cases[] = {
        {"two mirrorings cancel", {1, -1, 1}, {-1, 1, 1}, 2},
        {"one mirroring", {1, 1, 1}, {-1, 1, 1}, 6},
        {"mirrored parent", {1, 1, -1}, {1, 1, 1}, 6},
        {"uniform under uniform", {2, 2, 2}, {3, 3, 3}, 1},
        {"non-uniform wins over uniform", {1, 2, 3}, {2, 2, 2}, 2},
        {"no scale", {1, 1, 1}, {1, 1, 1}, 0},
    };
    for (const Case& c : cases)
    {
        Transform& parent = Make("parent");
        parent.SetLocalScale(c.parentScale);
        Transform& child = Make("child", &parent);
        child.SetLocalScale(c.childScale);
        Matrix4x4f m;
        // Only the returned type matters here; the matrix is an output the call needs. The same
        // type is then expected from two other routes, so the three cannot drift apart.
        EXPECT_EQ((int)child.CalculateTransformMatrix(m), c.worldType) << c.what;
        Vector3f position;
        Quaternionf rotation;
        EXPECT_EQ((int)child.GetPositionAndRotationWithTransformType(position, rotation), c.worldType) << c.what;
        // Combining the local types with a bitwise or is only a first step. Two mirrored levels
        // give 6 | 6 = 6 but must end as 2, and non-uniform over uniform gives 2 | 1 = 3 but must
        // also end as 2. The helper receives the child so that it can correct the merged value.
        EXPECT_EQ((int)UpdateTransformType((TransformType)(parent.GetLocalTransformType() | child.GetLocalTransformType()), &child),
                  c.worldType)
            << c.what;
    }
}

// --- setters and their notification --------------------------------------------------------------

TEST_F(TransformSpaceTest, SettersNotifyOnlyRealChanges)
{
    Transform& t = Make("t", nullptr, true);
    t.SetLocalTRS(Vector3f(1, 2, 3), AxisAngle(Vector3f(0, 1, 0), 10), Vector3f(2, 2, 2));
    Settle(t);
    struct Step
    {
        const char* what;
        // A plain function pointer, so the lambdas in the table must not capture anything and work
        // only on the transform passed in.
        void (*apply)(Transform&);
        std::vector<std::string> messages;
    };
    // The steps run in order on one transform, so each starts from the pose the previous one left
    // and reordering them changes what counts as the same value. The TRS setter reports 0x3 for a
    // new position even with an unchanged rotation, and 0xb once the scale differs. The world
    // position and rotation setter reports 0x3 even for the current values. Rotating about an axis
    // of length 0 or 0.001 does nothing, while an axis of length 5 is accepted.
    const std::vector<Step> steps = {
        {"same position", [](Transform& x) { x.SetLocalPosition(Vector3f(1, 2, 3)); }, {}},
        {"new position", [](Transform& x) { x.SetLocalPosition(Vector3f(1, 2, 4)); }, {"t:OnTransformChanged:0x1"}},
        {"same rotation", [](Transform& x) { x.SetLocalRotation(x.GetLocalRotation()); }, {}},
                // A half turn about y: exactly unit, so the safe-normalising setters keep its bits.
        {"new rotation", [](Transform& x) { x.SetLocalRotation(Quaternionf(0, 1, 0, 0)); }, {"t:OnTransformChanged:0x2"}},
        {"same TRS", [](Transform& x) { x.SetLocalTRS(x.GetLocalPosition(), x.GetLocalRotation(), x.GetLocalScale()); }, {}},
        {"TRS with a new position", [](Transform& x) { x.SetLocalTRS(Vector3f(0, 0, 0), x.GetLocalRotation(), x.GetLocalScale()); },
         {"t:OnTransformChanged:0x3"}},
        {"TRS with a new scale", [](Transform& x) { x.SetLocalTRS(x.GetLocalPosition(), x.GetLocalRotation(), Vector3f(1, 1, 1)); },
         {"t:OnTransformChanged:0xb"}},
        {"position and rotation with the current values",
         [](Transform& x) { x.SetPositionAndRotation(x.GetPosition(), x.GetRotation()); }, {"t:OnTransformChanged:0x3"}},
        {"rotate about a zero local axis", [](Transform& x) { x.RotateAroundLocalSafe(Vector3f(0, 0, 0), 1.0f); }, {}},
        {"rotate about a tiny world axis", [](Transform& x) { x.RotateAroundSafe(Vector3f(0, 0.001f, 0), 1.0f); }, {}},
        {"rotate about a local axis", [](Transform& x) { x.RotateAroundLocalSafe(Vector3f(0, 0, 5), 1.0f); },
         {"t:OnTransformChanged:0x2"}},
        {"euler angles", [](Transform& x) { x.SetLocalEulerAngles(Vector3f(10, 20, 30)); }, {"t:OnTransformChanged:0x2"}},
        {"without notification", [](Transform& x) { x.SetPositionWithoutNotification(Vector3f(9, 9, 9)); }, {}},
    };
    for (const Step& step : steps)
    {
        step.apply(t);
        EXPECT_EQ(MessageLog(), step.messages) << step.what;
        // Without this, messages of earlier steps would be compared again with the next step's
        // list.
        MessageLog().clear();
    }
    // The last step moved the object without notification, so this also shows that such a setter
    // leaves nothing pending, unlike the comparing setters in the next test.
    EXPECT_EQ(t.GetPendingChangeBits(), 0);
}

// The comparing setters send no message but remember what changed, so that several writes can be
// reported later in one go. Differences too small to matter must neither set a bit nor replace the
// stored value.
TEST_F(TransformSpaceTest, CompareSettersRecordPendingBitsOnlyBeyondEpsilon)
{
    Transform& t = Make("t", nullptr, true);
    Settle(t);
    const Quaternionf q = AxisAngle(Vector3f(1, 1, 0), 50);
    // Sets the starting rotation without leaving a pending bit, which the zero check below relies
    // on.
    t.SetLocalRotationWithoutNotification(q);

    // The negated quaternion describes the same rotation, so it must count as equal even though
    // all its components have changed sign.
    t.SetLocalRotationOnCompareWithoutNotification(-q);
    t.SetLocalRotationOnCompareWithoutNotification(Quaternionf(q.x + 5e-6f, q.y, q.z, q.w));
    t.SetLocalPositionOnCompareWithoutNotification(Vector3f(5e-6f, 0, 0));
    t.SetLocalScaleOnCompareWithoutNotification(Vector3f(1, 1 + 5e-6f, 1));
    EXPECT_EQ(t.GetPendingChangeBits(), 0);
    // Exact comparisons: the tiny offsets of 5e-6 must have been dropped, not stored quietly.
    EXPECT_EQ(t.GetLocalPosition(), Vector3f(0, 0, 0));
    EXPECT_EQ(t.GetLocalRotation(), q);

    t.SetLocalPositionOnCompareWithoutNotification(Vector3f(1, 0, 0));
    EXPECT_EQ(t.GetPendingChangeBits(), Transform::kPositionChanged);
    t.SetLocalScaleOnCompareWithoutNotification(Vector3f(1, 2, 1));
    // The scale type is already up to date here, before any message has gone out.
    EXPECT_EQ(t.GetLocalTransformType(), kTransformNonUniformScale);
    t.SetLocalRotationOnCompareWithoutNotification(Quaternionf::identity);
    // The bits add up over the three writes, and the log is still empty at this point.
    EXPECT_EQ(t.GetPendingChangeBits(), 0xb);
    EXPECT_THAT(MessageLog(), IsEmpty());

    // Delivers the collected bits as a single message instead of one for each setter.
    t.SendTransformChangedToModifiedTransforms();
    EXPECT_THAT(MessageLog(), ElementsAre("t:OnTransformChanged:0xb"));
}

// Angles just below zero may stay negative if they are mere rounding noise; anything further below
// is moved up by a full turn.
TEST_F(TransformSpaceTest, LocalEulerAnglesWrapAboveRoundingNoise)
{
    struct Case
    {
        float radians;
        float degrees;
    };
    // -1e-5 radians is about -0.0006 degrees and stays negative. -1e-3 radians is about -0.057
    // degrees and becomes about 359.943. A quarter turn backwards becomes 360 - 90 = 270. The
    // check's tolerance of 0.002 degrees is far smaller than the full turn between a wrapped and
    // an unwrapped result.
    const Case cases[] = {
        {-1e-5f, -1e-5f * 57.2957763671875f},
        {-1e-3f, (6.2831854820251465f - 1e-3f) * 57.2957763671875f},
        {1.0f, 57.2957763671875f},
        {-kHalfPI, 270.0f},
    };
    for (const Case& c : cases)
    {
        Transform& t = Make("t");
        t.SetLocalRotationWithoutNotification(AxisAngleToQuaternion(Vector3f(0, 0, 1), c.radians));
        EXPECT_NEAR(t.GetLocalEulerAngles().z, c.degrees, 2e-3f) << c.radians;
    }
    Transform& t = Make("round trip");
    t.SetLocalEulerAngles(Vector3f(10, 20, 30));
    EXPECT_TRUE(Near(t.GetLocalEulerAngles(), Vector3f(10, 20, 30), 1e-3f));
}

// A zero scale has no inverse, so the collapsed axis is given 0 in place of a division by zero and
// the other axes convert as usual.
TEST_F(TransformSpaceTest, ZeroScaleInvertsToZeroInsteadOfInfinity)
{
    Transform& t = Make("t");
    t.SetLocalScale(Vector3f(0, 1, 1));
    const Vector3f local = t.InverseTransformPoint(Vector3f(4, 5, 6));
    // x would be 4 / 0 and must come out as 0, while y and z pass through their scale of 1
    // unchanged.
    EXPECT_EQ(local, Vector3f(0, 5, 6));
    EXPECT_TRUE(IsFinite(t.InverseTransformVector(Vector3f(1, 1, 1))));
    // The lost axis cannot be recovered: transforming back gives x = 0, not 4.
    EXPECT_FALSE(Near(t.TransformPoint(local), Vector3f(4, 5, 6)));
    const Matrix4x4f worldToLocal = t.GetWorldToLocalMatrix();
    for (float v : worldToLocal.m_Data)
        EXPECT_TRUE(IsFinite(v));
}

// The parent is turned by 90 degrees so that world axes and parent axes differ, and mixing them up
// would give another rotation.
TEST_F(TransformSpaceTest, RotateAroundWorldAndLocalAxes)
{
    Transform& parent = Make("parent");
    parent.SetLocalRotation(AxisAngle(Vector3f(1, 0, 0), 90));
    Transform& child = Make("child", &parent);
    child.SetLocalRotation(AxisAngle(Vector3f(0, 1, 0), 30));

    const Quaternionf before = child.GetRotation();
    // The axis has length 3 while the expected value uses the unit axis, so the length must not
    // affect the angle, which is in radians. The turn is multiplied on the left of the world
    // rotation.
    child.RotateAroundSafe(Vector3f(0, 0, 3), 0.5f);
    EXPECT_TRUE(SameRotation(child.GetRotation(), AxisAngleToQuaternion(Vector3f(0, 0, 1), 0.5f) * before));

    const Quaternionf local = child.GetLocalRotation();
    child.RotateAroundLocalSafe(Vector3f(2, 0, 0), -0.25f);
    // The turn stands on the left of the local rotation, so the axis is taken in the parent's
    // space and not in the child's own rotated axes.
    EXPECT_TRUE(SameRotation(child.GetLocalRotation(), AxisAngleToQuaternion(Vector3f(1, 0, 0), -0.25f) * local));
}

TEST_F(TransformSpaceTest, LocalOffsetPlacesThePointAtTheLocalOffset)
{
    Transform& parent = Make("parent");
    parent.SetLocalTRS(Vector3f(1, 2, 3), AxisAngle(Vector3f(0, 1, 0), 45), Vector3f(2, 2, 2));
    Transform& t = Make("t", &parent);
    t.SetLocalRotation(AxisAngle(Vector3f(0, 0, 1), 30));
    const Vector3f offset(0.5f, -1, 2);
    const Vector3f target(10, 0, -4);
    // The method returns the position the transform would need. Rotation and scale stay fixed, so
    // shifting the position by target minus the offset point's present place shifts that point by
    // the same amount, right onto the target.
    EXPECT_TRUE(Near(t.TransformPointWithLocalOffset(target, offset) - t.GetPosition(), target - t.TransformPoint(offset), 1e-4f));
    t.SetPositionWithLocalOffset(target, offset);
    EXPECT_TRUE(Near(t.TransformPoint(offset), target, 1e-3f));
}

// --- matrices --------------------------------------------------------------------------------------

TEST_F(TransformSpaceTest, DeepChainCachesTheLowestLevelsAndTheBase)
{
    // Deeper than the number of levels one calculation caches, so both the cached part and the
    // uncached part above it are exercised.
    const int kDepth = 40;
    std::vector<Transform*> chain;
    chain.push_back(&Make("level0"));
    for (int i = 1; i < kDepth; ++i)
    {
        Transform& t = Make("level", chain.back());
        // Each level turns three degrees more than the one before, so an error in the order of
        // multiplication or a skipped level changes the result. The scale stays uniform, which is
        // what the type check below expects.
        t.SetLocalTRS(Vector3f(0.1f * i, 1, 0), AxisAngle(Vector3f(0, 0, 1), 3.0f * i), Vector3f(1.01f, 1.01f, 1.01f));
        chain.push_back(&t);
    }
    chain[0]->SetLocalPosition(Vector3f(5, 0, 0));
    Transform& leaf = *chain.back();

    Matrix4x4f iterative;
    leaf.CalculateTransformMatrixIterative(iterative);
    // Starts the cached calculation from a dirty chain, so that the validity checks below reflect
    // what that calculation itself stores.
    chain[0]->SetCacheDirty();

    Matrix4x4f cached;
    EXPECT_EQ(leaf.CalculateTransformMatrix(cached), kTransformUniformScale);
    EXPECT_TRUE(NearMatrix(cached, iterative, 1e-3f));
    EXPECT_TRUE(NearMatrix(cached, ExpectedLocalToWorld(leaf), 1e-3f));

    // The 31 lowest levels and the base just above them have valid caches, the rest does not.
    const int firstCached = kDepth - Transform::kMaxCachedMatrixChain - 1;
    // With 31 levels above the leaf end's base, firstCached is 40 - 31 - 1 = 8: levels 8 to 39
    // must be valid and levels 0 to 7 must not.
    for (int i = 0; i < kDepth; ++i)
        EXPECT_EQ(chain[i]->IsCachedLocalToWorldValid(), i >= firstCached) << "level " << i;
    // The base has to hold the complete product from level 0 down, since the levels below it are
    // built on top of it.
    EXPECT_TRUE(NearMatrix(chain[firstCached]->GetLocalToWorldMatrix(), ExpectedLocalToWorld(*chain[firstCached]), 1e-3f));
}

// A cached world matrix depends on every ancestor, so a change at the root must reach the
// grandchild too, while a separate hierarchy keeps its cache.
TEST_F(TransformSpaceTest, MovingTheRootInvalidatesTheSubtreeCaches)
{
    Transform& root = Make("root");
    Transform& child = Make("child", &root);
    Transform& grandchild = Make("grandchild", &child);
    grandchild.SetLocalPosition(Vector3f(0, 1, 0));
    Transform& sibling = Make("sibling");
    EXPECT_TRUE(Near(grandchild.GetLocalToWorldMatrix().GetPosition(), Vector3f(0, 1, 0)));
    sibling.GetLocalToWorldMatrix();
    // Only the grandchild's matrix was requested, so the child's cache was filled on the way.
    EXPECT_TRUE(child.IsCachedLocalToWorldValid());

    root.SetLocalRotation(AxisAngle(Vector3f(0, 0, 1), 90));
    // The flags are checked before the next matrix read, because that read would make them valid
    // again.
    EXPECT_FALSE(root.IsCachedLocalToWorldValid());
    EXPECT_FALSE(child.IsCachedLocalToWorldValid());
    EXPECT_FALSE(grandchild.IsCachedLocalToWorldValid());
    EXPECT_TRUE(sibling.IsCachedLocalToWorldValid());
    // A quarter turn about z takes (0, 1, 0) to (-1, 0, 0).
    EXPECT_TRUE(Near(grandchild.GetLocalToWorldMatrix().GetPosition(), Vector3f(-1, 0, 0)));
}

// The full matrix is split into a part without scale and a delta that holds the scale. Multiplying
// the two must give the full matrix again, even with shear.
TEST_F(TransformSpaceTest, NoScaleMatricesAndScaleDelta)
{
    Transform& parent = Make("parent");
    parent.SetLocalTRS(Vector3f(1, 0, 0), AxisAngle(Vector3f(0, 1, 0), 60), Vector3f(1, 1, 1));
    Transform& t = Make("t", &parent);
    t.SetLocalPosition(Vector3f(0, 2, 0));

    Matrix4x4f delta;
    EXPECT_EQ(t.CalculateTransformMatrixScaleDelta(delta), kTransformNoScale);
    EXPECT_TRUE(delta.IsIdentity());

    parent.SetLocalScale(Vector3f(2, 3, 4));
    t.SetLocalRotation(AxisAngle(Vector3f(1, 0, 0), 30));
    EXPECT_EQ(t.CalculateTransformMatrixScaleDelta(delta), kTransformNonUniformScale);
    // The order matters: the delta acts first, in the object's own space, and the rotation and
    // position follow.
    Matrix4x4f recombined = t.GetLocalToWorldMatrixNoScale() * delta;
    EXPECT_TRUE(NearMatrix(recombined, t.GetLocalToWorldMatrix(), 1e-4f));
    EXPECT_EQ(delta.m_Data[12], 0.0f);

    EXPECT_TRUE(NearMatrix(t.GetWorldToLocalMatrixNoScale() * t.GetLocalToWorldMatrixNoScale(), Matrix4x4f::identity));
    EXPECT_TRUE(NearMatrix(t.GetWorldToLocalMatrix() * t.GetLocalToWorldMatrix(), Matrix4x4f::identity, 1e-4f));
}

TEST_F(TransformSpaceTest, CopyTRSCopiesValuesAndTypeWithoutNotifying)
{
    Transform& source = Make("source");
    source.SetLocalTRS(Vector3f(1, 2, 3), AxisAngle(Vector3f(1, 0, 0), 33), Vector3f(1, 2, 3));
    Transform& t = Make("t", nullptr, true);
    Settle(t);
    t.CopyTRSNoNotification(source);
    EXPECT_THAT(MessageLog(), IsEmpty());
    // Compared exactly and not within a tolerance, since a copy should not recompute the values.
    EXPECT_EQ(t.GetLocalPosition(), source.GetLocalPosition());
    EXPECT_EQ(t.GetLocalRotation(), source.GetLocalRotation());
    EXPECT_EQ(t.GetLocalScale(), source.GetLocalScale());
    // The type is kept apart from the scale, so copying the scale alone would leave the target
    // still classified as unscaled.
    EXPECT_EQ(t.GetLocalTransformType(), kTransformNonUniformScale);
}
}

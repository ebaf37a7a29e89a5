/*
 * Pins down two box types, a centre with half sizes (AABB) and a pair of corners (MinMaxAABB),
 * together with the queries, conversions and transforms that work on them. Many tests walk a table
 * of hand-worked inputs and answers; the transform tests also play a fast and a slow routine
 * against each other, or send a box out and back. Results are compared exactly where the
 * arithmetic should not round, and through a tolerance helper where rotations or arbitrary
 * matrices make rounding unavoidable. The tests share only that helper and one constant box, so
 * they can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/Geometry/MinMaxAABB.h"
#include "Runtime/Math/Matrix4x4.h"

namespace
{
// The second argument is a half size, so this box runs from -1 to 1 on each axis and its sides are
// 2 long.
const AABB kUnitBox(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f));

::testing::AssertionResult Near(const Vector3f& expected, const Vector3f& actual, float tolerance = 1e-5f)
{
    // Stops at the first axis out of tolerance and names it, so a failure message shows one axis
    // even when several are wrong.
    for (int i = 0; i < 3; ++i)
    {
        // Written as a negated <= so that a NaN on either side fails: NaN <= tolerance is false,
        // whereas a plain > test would let it through. Two equal infinities fail too, as their
        // difference is NaN.
        if (!(std::fabs(expected[i] - actual[i]) <= tolerance))
            return ::testing::AssertionFailure() << "axis " << i << ": expected " << expected[i] << ", got " << actual[i];
    }
    return ::testing::AssertionSuccess();
}

TEST(AABB, CornerOrdersOfTheTwoForms)
{
    // Centre (1, 2, 3) with half sizes (0.5, 1, 2) spans (0.5, 1, 1) to (1.5, 3, 5). These values
    // are exact in floats, so the corners can be compared with ==.
    const AABB box(Vector3f(1.0f, 2.0f, 3.0f), Vector3f(0.5f, 1.0f, 2.0f));
    Vector3f c[8];
    box.CalculateVertices(c);
    // Bit 0 selects +x, bit 1 +y, bit 2 +z.
    const Vector3f expected[8] = {
        { 0.5f, 1.0f, 1.0f }, { 1.5f, 1.0f, 1.0f }, { 0.5f, 3.0f, 1.0f }, { 1.5f, 3.0f, 1.0f },
        { 0.5f, 1.0f, 5.0f }, { 1.5f, 1.0f, 5.0f }, { 0.5f, 3.0f, 5.0f }, { 1.5f, 3.0f, 5.0f },
    };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(c[i], expected[i]) << "AABB corner " << i;

    // The same region as the AABB above, given by its corners. The two orders differ just in the
    // swaps 2 with 3 and 6 with 7, so code that indexes corners must know which form produced
    // them.
    const MinMaxAABB mm(Vector3f(0.5f, 1.0f, 1.0f), Vector3f(1.5f, 3.0f, 5.0f));
    mm.CalculateVertices(c);
    // Each z face walked as a loop: 0 1 2 3 on min.z, 4 5 6 7 on max.z.
    const Vector3f loop[8] = {
        { 0.5f, 1.0f, 1.0f }, { 1.5f, 1.0f, 1.0f }, { 1.5f, 3.0f, 1.0f }, { 0.5f, 3.0f, 1.0f },
        { 0.5f, 1.0f, 5.0f }, { 1.5f, 1.0f, 5.0f }, { 1.5f, 3.0f, 5.0f }, { 0.5f, 3.0f, 5.0f },
    };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(c[i], loop[i]) << "MinMaxAABB corner " << i;
}

TEST(AABB, IsInsideCountsFacesAndCorners)
{
    struct Case
    {
        Vector3f point;
        bool inside;
    };
    // The faces lie at exactly 1 and -1, so 1 counts as inside while 1.0001, the nearest miss
    // tried, is outside. Each of the three axes has its own miss.
    const Case cases[] = {
        { { 0.0f, 0.0f, 0.0f }, true },
        { { 1.0f, 0.0f, 0.0f }, true },    // on a face
        { { -1.0f, 1.0f, -1.0f }, true },  // on a corner
        { { 1.0001f, 0.0f, 0.0f }, false },
        { { 0.0f, -1.0001f, 0.0f }, false },
        { { 0.0f, 0.0f, 1.0001f }, false },
        { { NAN, 0.0f, 0.0f }, true },     // NaN fails neither strict test: no order, no rejection
    };
    for (const Case& c : cases)
        EXPECT_EQ(kUnitBox.IsInside(c.point), c.inside) << c.point.x << " " << c.point.y << " " << c.point.z;
}

TEST(AABB, ClosestPointAndSqrDistanceTable)
{
    struct Case
    {
        Vector3f point;
        Vector3f closest;
        float sqrDistance;
    };
    // The closest point is the input clamped to -1..1 on each axis, and the distance sums the
    // squared moves. In the last row x goes from -5 to -1 and z from 3 to 1, giving 16 + 4 = 20.
    const Case cases[] = {
        { { 2.0f, 0.0f, 0.0f }, { 1.0f, 0.0f, 0.0f }, 1.0f },
        { { 0.0f, -3.0f, 0.0f }, { 0.0f, -1.0f, 0.0f }, 4.0f },
        { { 2.0f, 2.0f, 2.0f }, { 1.0f, 1.0f, 1.0f }, 3.0f },   // corner region: all three axes add
        { { 1.0f, 0.5f, 0.0f }, { 1.0f, 0.5f, 0.0f }, 0.0f },   // on a face
        { { 0.3f, -0.2f, 0.7f }, { 0.3f, -0.2f, 0.7f }, 0.0f }, // inside
        { { -5.0f, 0.25f, 3.0f }, { -1.0f, 0.25f, 1.0f }, 20.0f },
    };
    for (const Case& c : cases)
    {
        Vector3f closest;
        // Starts at a value no row expects, so a call that left the output unwritten would fail
        // even in the rows whose answer is 0.
        float sqrDistance = -1.0f;
        CalculateClosestPoint(c.point, kUnitBox, closest, sqrDistance);
        EXPECT_EQ(closest, c.closest);
        EXPECT_EQ(sqrDistance, c.sqrDistance);
        // The distance-only function has to give exactly the same number as the one that also
        // finds the point.
        EXPECT_EQ(CalculateSqrDistance(c.point, kUnitBox), c.sqrDistance);
    }
}

TEST(AABB, ClosestPointInsideIsThePointItselfEvenWhenRecentringWouldRound)
{
    // centre + (point - centre) is not point for these values; the inside answer must be.
    const AABB box(Vector3f(0.1f, 1e7f, -3.3f), Vector3f(10.0f, 10.0f, 10.0f));
    // Near 1e7 neighbouring floats are 1 apart, so 1e7 + 1 is held exactly and differs from the
    // centre by a single step.
    const Vector3f point(0.7f, 1e7f + 1.0f, -3.29f);
    Vector3f closest;
    float sqrDistance;
    CalculateClosestPoint(point, box, closest, sqrDistance);
    EXPECT_EQ(sqrDistance, 0.0f);
    EXPECT_EQ(closest, point);
}

TEST(AABB, IsContainedInAABBTable)
{
    struct Case
    {
        AABB inner;
        bool contained;
    };
    // Containment compares faces, centre plus or minus half size. On x, 0.5 + 0.5 reaches exactly
    // 1 and still counts, while 0.6 + 0.5 = 1.1 sticks out.
    const Case cases[] = {
        { kUnitBox, true },                                           // equal faces count
        { AABB(Vector3f(0.2f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f)), true },
        { AABB(Vector3f(0.5f, 0.0f, 0.0f), Vector3f(0.5f, 1.0f, 1.0f)), true },  // touches +x face
        { AABB(Vector3f(0.6f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f)), false }, // pokes out on +x
        { AABB(Vector3f(0.0f, -0.6f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f)), false },
        { AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 1.5f)), false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsContainedInAABB(c.inner, kUnitBox), c.contained);
}

TEST(MinMaxAABB, StartsInvertedAndGrowsOnlyByStrictComparisons)
{
    // An inverted box, minimum at +infinity and maximum at -infinity, lets the first finite point
    // replace both corners without a special case for empty.
    MinMaxAABB box;
    EXPECT_EQ(box.m_Min, Vector3f::infinityVec);
    EXPECT_EQ(box.m_Max, -Vector3f::infinityVec);
    EXPECT_FALSE(box.IsValid());

    // A single point gives a box of zero size, which is valid: equal corners are not the same as
    // inverted ones.
    box.Encapsulate(Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(box.IsValid());
    EXPECT_EQ(box.m_Min, Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(box.m_Max, Vector3f(1.0f, 2.0f, 3.0f));

    // The minimum becomes (-1, 2, 3) and the maximum (1, 5, 3). The NaN point changes nothing,
    // then (0, 0, 4) lowers the minimum y to 0 and raises the maximum z to 4.
    box.Encapsulate(Vector3f(-1.0f, 5.0f, 3.0f));
    box.Encapsulate(Vector3f(NAN, NAN, NAN)); // never replaces anything
    box.Encapsulate(Vector3f(0.0f, 0.0f, 4.0f));
    EXPECT_EQ(box.m_Min, Vector3f(-1.0f, 0.0f, 3.0f));
    EXPECT_EQ(box.m_Max, Vector3f(1.0f, 5.0f, 4.0f));

    // -0 does not replace +0: only strictly smaller values do.
    MinMaxAABB zeroBox(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    zeroBox.Encapsulate(Vector3f(-0.0f, -0.0f, -0.0f));
    // The sign bit is read directly because -0 == +0, so an equality check could not tell whether
    // the zero had been replaced.
    EXPECT_FALSE(std::signbit(zeroBox.m_Min.x));

    box.Init();
    EXPECT_FALSE(box.IsValid());
}

TEST(MinMaxAABB, MergeTable)
{
    struct Case
    {
        const char* name;
        MinMaxAABB a, b, merged;
    };
    // An empty box must be neutral in a merge from either side: its infinities never win a
    // comparison against a finite corner.
    const MinMaxAABB empty;
    const MinMaxAABB unit(Vector3f(-1.0f, -1.0f, -1.0f), Vector3f(1.0f, 1.0f, 1.0f));
    const Case cases[] = {
        { "disjoint", unit, MinMaxAABB(Vector3f(2.0f, 0.0f, 0.0f), Vector3f(3.0f, 4.0f, 0.5f)),
          MinMaxAABB(Vector3f(-1.0f, -1.0f, -1.0f), Vector3f(3.0f, 4.0f, 1.0f)) },
        { "nested", unit, MinMaxAABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f)), unit },
        { "with empty", unit, empty, unit },
        { "empty with box", empty, unit, unit },
        { "empty with empty", empty, empty, empty },
    };
    for (const Case& c : cases)
    {
        MinMaxAABB merged = c.a;
        merged.Encapsulate(c.b);
        EXPECT_EQ(merged, c.merged) << c.name;
    }
    MinMaxAABB fromAABB = empty;
    // The AABB spans (0, -1, -2) to (2, 3, 4). Merged into an empty box it must come through as
    // exactly those corners.
    fromAABB.Encapsulate(AABB(Vector3f(1.0f, 1.0f, 1.0f), Vector3f(1.0f, 2.0f, 3.0f)));
    EXPECT_EQ(fromAABB, MinMaxAABB(Vector3f(0.0f, -1.0f, -2.0f), Vector3f(2.0f, 3.0f, 4.0f)));
}

TEST(AABB, ConversionsAndEncapsulate)
{
    // The centre is the midpoint and the extent half the span: on x, (-1 + 3) / 2 = 1 and (3 + 1)
    // / 2 = 2. The z corners are equal, so a flat box must convert both ways with extent 0.
    const MinMaxAABB mm(Vector3f(-1.0f, 0.0f, 2.0f), Vector3f(3.0f, 1.0f, 2.0f));
    const AABB box(mm);
    EXPECT_EQ(box.m_Center, Vector3f(1.0f, 0.5f, 2.0f));
    EXPECT_EQ(box.m_Extent, Vector3f(2.0f, 0.5f, 0.0f));
    EXPECT_EQ(MinMaxAABB(box), mm);

    AABB grown = kUnitBox;
    // Growing moves the centre as well as the extent: x now runs from -1 to 3, so centre 1 and
    // half size 2.
    grown.Encapsulate(Vector3f(3.0f, 0.0f, 0.0f));
    EXPECT_EQ(grown, AABB(Vector3f(1.0f, 0.0f, 0.0f), Vector3f(2.0f, 1.0f, 1.0f)));

    // A point inside leaves every bit as it was.
    AABB odd(Vector3f(0.1f, 0.2f, 0.3f), Vector3f(0.7f, 0.7f, 0.7f));
    // These decimals are not exact in floats, so rebuilding the box from its corners could shift
    // the last bits. The copy catches a point that needs no growth but still triggers a rebuild.
    const AABB before = odd;
    odd.Encapsulate(Vector3f(0.15f, 0.25f, 0.35f));
    EXPECT_EQ(odd, before);

    AABB merged = kUnitBox;
    // The second box covers y from 4 to 6, so the union covers -1 to 6, gap included: centre 2.5,
    // half size 3.5.
    merged.Encapsulate(AABB(Vector3f(0.0f, 5.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f)));
    EXPECT_EQ(merged, AABB(Vector3f(0.0f, 2.5f, 0.0f), Vector3f(1.0f, 3.5f, 1.0f)));
}

TEST(AABB, ZeroConstantAndTransferNames)
{
    EXPECT_EQ(AABB::zero.m_Center, Vector3f::zero);
    EXPECT_EQ(AABB::zero.m_Extent, Vector3f::zero);

    // Stands in for a serializer. It records the names in call order and adds 1 to each x, which
    // proves that the box hands over its own fields and not copies.
    struct RecordingTransfer
    {
        std::vector<std::string> names;
        void Transfer(Vector3f& value, const char* name)
        {
            names.push_back(name);
            value.x += 1.0f;
        }
    } transfer;
    AABB box;
    box.Transfer(transfer);
    // An ASSERT, because the lines below index the names and must not run if fewer than two were
    // recorded.
    ASSERT_EQ(transfer.names.size(), 2u);
    EXPECT_EQ(transfer.names[0], "m_Center");
    EXPECT_EQ(transfer.names[1], "m_Extent");
    EXPECT_EQ(box.m_Center.x, 1.0f);
    EXPECT_EQ(box.m_Extent.x, 1.0f);
}

TEST(TransformAABB, TableOfTransforms)
{
    const AABB box(Vector3f(1.0f, 2.0f, 3.0f), Vector3f(1.0f, 2.0f, 3.0f));
    struct Case
    {
        const char* name;
        Matrix4x4f matrix;
        AABB expected;
    };
    Matrix4x4f rotZ90;
    QuaternionToMatrix(AxisAngleToQuaternion(Vector3f::zAxis, kHalfPI), rotZ90);
    Matrix4x4f mirror;
    mirror.SetScale(Vector3f(-2.0f, 1.0f, -1.0f));
    Matrix4x4f translate;
    translate.SetTranslate(Vector3f(10.0f, -5.0f, 0.5f));
    Matrix4x4f trs;
    // The centre (1, 2, 3) rotates to (1, -3, 2), doubles to (2, -6, 4) and moves to (3, -5, 5).
    // The extents (1, 2, 3) swap y and z and double to (2, 6, 4), with no sign and no translation.
    trs.SetTRS(Vector3f(1.0f, 1.0f, 1.0f), AxisAngleToQuaternion(Vector3f::xAxis, kHalfPI), Vector3f(2.0f, 2.0f, 2.0f));
    const Case cases[] = {
        { "identity", Matrix4x4f::identity, box },
        // 90 degrees about z: x and y extents swap, the centre turns.
        { "rotate z 90", rotZ90, AABB(Vector3f(-2.0f, 1.0f, 3.0f), Vector3f(2.0f, 1.0f, 3.0f)) },
        // A negative scale leaves the extents positive.
        { "mirror", mirror, AABB(Vector3f(-2.0f, 2.0f, -3.0f), Vector3f(2.0f, 2.0f, 3.0f)) },
        { "translate", translate, AABB(Vector3f(11.0f, -3.0f, 3.5f), Vector3f(1.0f, 2.0f, 3.0f)) },
        // x rotation by 90 maps (x, y, z) to (x, -z, y), then scale 2 and move by 1.
        { "trs", trs, AABB(Vector3f(3.0f, -5.0f, 5.0f), Vector3f(2.0f, 6.0f, 4.0f)) },
    };
    for (const Case& c : cases)
    {
        AABB fast, slow;
        TransformAABB(box, c.matrix, fast);
        TransformAABBSlow(box, c.matrix, slow);
        EXPECT_TRUE(Near(c.expected.m_Center, fast.m_Center)) << c.name;
        EXPECT_TRUE(Near(c.expected.m_Extent, fast.m_Extent)) << c.name;
        // The slow form is allowed ten times the error of the fast one.
        EXPECT_TRUE(Near(c.expected.m_Center, slow.m_Center, 1e-4f)) << c.name;
        EXPECT_TRUE(Near(c.expected.m_Extent, slow.m_Extent, 1e-4f)) << c.name;
        for (int i = 0; i < 3; ++i)
            EXPECT_GE(fast.m_Extent[i], 0.0f);
    }
}

TEST(TransformAABB, FastAndSlowAgreeOnRandomAffineMatrices)
{
    // A fixed seed repeats the same trials on every run of a given build, so a reported trial
    // number can be reproduced.
    std::mt19937 engine(7);
    std::uniform_real_distribution<float> value(-4.0f, 4.0f);
    for (int trial = 0; trial < 200; ++trial)
    {
        Matrix4x4f m;
        // Fills the top three rows only; the bottom row stays as constructed.
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 3; ++r)
                m.Get(r, c) = value(engine);
        // Extents are half sizes and must not be negative, hence the absolute values.
        const AABB box(Vector3f(value(engine), value(engine), value(engine)),
            Vector3f(std::fabs(value(engine)), std::fabs(value(engine)), std::fabs(value(engine))));
        AABB fast, slow;
        TransformAABB(box, m, fast);
        TransformAABBSlow(box, m, slow);
        ASSERT_TRUE(Near(slow.m_Center, fast.m_Center, 1e-4f)) << "trial " << trial;
        ASSERT_TRUE(Near(slow.m_Extent, fast.m_Extent, 1e-4f)) << "trial " << trial;

        // The corner form of the slow transform must land on the same box, so the fast result is
        // converted to corners before comparing.
        MinMaxAABB slowCorners;
        TransformAABBSlow(MinMaxAABB(box), m, slowCorners);
        ASSERT_TRUE(Near(MinMaxAABB(fast).m_Min, slowCorners.m_Min, 1e-4f));
        ASSERT_TRUE(Near(MinMaxAABB(fast).m_Max, slowCorners.m_Max, 1e-4f));
    }
}

TEST(TransformAABB, SlowFormsMayWriteOverTheirInput)
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(1.0f, 2.0f, 3.0f), AxisAngleToQuaternion(Normalize(Vector3f(1.0f, 1.0f, 0.0f)), 0.7f), Vector3f(1.0f, 2.0f, 0.5f));
    AABB box(Vector3f(0.5f, -1.0f, 2.0f), Vector3f(1.0f, 0.5f, 2.0f));
    AABB expected;
    // The reference answer goes to a separate box first, because the next call destroys the input.
    // The tilted axis and uneven scale mix the axes, so writing an output before all inputs are
    // read would show up in the result.
    TransformAABBSlow(box, m, expected);
    TransformAABBSlow(box, m, box);
    EXPECT_EQ(box, expected);

    MinMaxAABB mm(Vector3f(-1.0f, -2.0f, -3.0f), Vector3f(1.0f, 0.0f, 4.0f));
    MinMaxAABB mmExpected;
    TransformAABBSlow(mm, m, mmExpected);
    TransformAABBSlow(mm, m, mm);
    EXPECT_EQ(mm, mmExpected);
}

TEST(TransformAABB, PositionAndRotationFormsMatchTheMatrixAndInvert)
{
    const Vector3f position(3.0f, -1.0f, 2.0f);
    const Quaternionf rotation = AxisAngleToQuaternion(Normalize(Vector3f(1.0f, 2.0f, 3.0f)), 1.1f);
    const AABB box(Vector3f(1.0f, 2.0f, -1.0f), Vector3f(0.5f, 1.0f, 2.0f));
    Matrix4x4f tr;
    tr.SetTR(position, rotation);

    // The matrix is built from this same position and rotation, so both overloads describe one
    // motion and must agree.
    AABB viaMatrix, viaRotation;
    TransformAABB(box, tr, viaMatrix);
    TransformAABB(box, position, rotation, viaRotation);
    EXPECT_TRUE(Near(viaMatrix.m_Center, viaRotation.m_Center));
    EXPECT_TRUE(Near(viaMatrix.m_Extent, viaRotation.m_Extent));

    // Back again: the centre returns; the box can only have grown, and holds the original.
    AABB back;
    InverseTransformAABB(viaRotation, position, rotation, back);
    EXPECT_TRUE(Near(box.m_Center, back.m_Center, 1e-5f));
    AABB original = box;
    // Shrinks the original slightly so that rounding at the faces cannot fail the containment
    // check; the smallest half size is 0.5, so the extents stay positive.
    original.m_Extent -= Vector3f(1e-4f, 1e-4f, 1e-4f);
    EXPECT_TRUE(IsContainedInAABB(original, back));

    // A point box goes back exactly where it came from.
    const AABB point(Vector3f(4.0f, 5.0f, 6.0f), Vector3f::zero);
    AABB moved, returned;
    TransformAABB(point, position, rotation, moved);
    InverseTransformAABB(moved, position, rotation, returned);
    EXPECT_TRUE(Near(point.m_Center, returned.m_Center, 1e-5f));
    // Rotation can only mix zero half sizes into zero, so the extent is compared exactly, while
    // the centre passes through rounded arithmetic and gets a tolerance.
    EXPECT_EQ(returned.m_Extent, Vector3f::zero);
}
}

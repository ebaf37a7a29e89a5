/*
 * Builds small height fields from formulas and checks rays, overlaps, sweeps, point distances and
 * simulation against values worked out by hand. Samples go from Grid through Describe into a
 * HeightField, and a HeightFieldGeometry then scales that field for the queries: rows run along x,
 * columns along z, heights along y. Where no closed form is at hand, one query is checked against
 * another, sweeps against repeated overlaps and distances against spheres of nearly that radius. A
 * wrong overlap would therefore show up in several tests at once.
 */
#include "External/PhysicsSDK/Tests/PhysicsTestSupport.h"

#include <cfloat>
#include <cmath>

namespace PhysicsSDKTest {
namespace {

// Samples of a rows x columns grid, row-major, from a height function of (row, column).
template <class Height>
std::vector<HeightFieldSample> Grid(uint32_t rows, uint32_t columns, Height height)
{
    // The cast keeps rows * columns from wrapping at 32 bits. Heights are narrowed to 16 bits
    // below, so a height function has to stay within -32768 to 32767.
    std::vector<HeightFieldSample> samples(size_t(rows) * columns);
    for (uint32_t r = 0; r < rows; ++r)
        for (uint32_t c = 0; c < columns; ++c)
            samples[size_t(r) * columns + c] = HeightFieldSample{int16_t(height(r, c)), 0x80, 0};
    return samples;
}

// The description only points at the caller's vector, which has to live until the call taking the
// description returns. A temporary in the same full expression, as in the last test, lives long
// enough.
HeightFieldDesc Describe(uint32_t rows, uint32_t columns, const std::vector<HeightFieldSample>& samples)
{
    HeightFieldDesc desc;
    desc.nbRows = rows;
    desc.nbColumns = columns;
    desc.samples.data = samples.data();
    desc.samples.stride = sizeof(HeightFieldSample);
    return desc;
}

// Keeps the fields created with make and releases them after each test. A test that releases a
// field itself has to create it directly through physics, or the field would be released twice.
class PhysicsSDKHeightField : public PhysicsFixture
{
protected:
    void TearDown() override
    {
        // The fields are released before the base teardown runs, while the physics object that
        // made them is still there.
        for (HeightField* f : fields)
            f->release();
        PhysicsFixture::TearDown();
    }
    HeightField& make(uint32_t rows, uint32_t columns, const std::vector<HeightFieldSample>& samples)
    {
        HeightField* field = physics->createHeightField(Describe(rows, columns, samples));
        EXPECT_NE(field, nullptr);
        fields.push_back(field);
        return *field;
    }
    std::vector<HeightField*> fields;
};

TEST_F(PhysicsSDKHeightField, DescriptionsAreCheckedAndSamplesReadWithTheirStride)
{
    const std::vector<HeightFieldSample> four = Grid(2, 2, [](uint32_t r, uint32_t c) { return 10 * r + c; });
    struct Case
    {
        const char* name;
        uint32_t rows, columns, stride;
        bool samples;
        float thickness;
    };
    // Each row spoils one value of an otherwise good description; a stride of 2, for example, is
    // less than the 4 bytes of a sample. The 32770 x 2 row still points at only four samples, so
    // its size has to be refused before the samples are read.
    const Case refused[] = {
        {"one row", 1, 2, 4, true, -1}, {"no samples", 2, 2, 4, false, -1}, {"short stride", 2, 2, 2, true, -1},
        {"side past the largest terrain", 32770, 2, 4, true, -1}, {"thickness not finite", 2, 2, 4, true, NAN},
    };
    for (const Case& c : refused)
    {
        HeightFieldDesc desc = Describe(c.rows, c.columns, four);
        desc.samples.stride = c.stride;
        desc.thickness = c.thickness;
        if (!c.samples)
            desc.samples.data = nullptr;
        const size_t before = errors.count();
        EXPECT_EQ(physics->createHeightField(desc), nullptr) << c.name;
        EXPECT_EQ(errors.count(), before + 1) << c.name;
    }

    // Every other 8-byte record is a sample.
    struct Padded
    {
        HeightFieldSample sample;
        uint32_t junk;
    };
    // Sample and filler take 8 bytes together, so a reader that ignored the stride would take
    // filler for heights. Record 3 * row + column holds height 100 plus its number: sample (1, 2)
    // is record 5, with height 105 and first material index 5.
    std::vector<Padded> padded(6);
    for (int i = 0; i < 6; ++i)
        padded[i] = Padded{HeightFieldSample{int16_t(100 + i), uint8_t(i), 7}, 0xDEADBEEF};
    HeightFieldDesc desc;
    desc.nbRows = 2;
    desc.nbColumns = 3;
    desc.samples.data = padded.data();
    desc.samples.stride = sizeof(Padded);
    desc.thickness = -2.5f;
    desc.convexEdgeThreshold = 4;
    HeightField* field = physics->createHeightField(desc);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getSample(1, 2).height, 105);
    EXPECT_EQ(field->getSample(1, 2).materialIndex0, 5);
    EXPECT_EQ(field->getSample(0, 1).materialIndex1, 7);
    // Row -3 becomes 0 and column 99 becomes 2, the last one, which is record 2 with height 102.
    EXPECT_EQ(field->getHeight(-3, 99), 102.0f) << "clamped into the grid";
    EXPECT_EQ(field->getMinHeight(), 100);
    EXPECT_EQ(field->getMaxHeight(), 105);
    EXPECT_EQ(field->getThickness(), -2.5f);
    EXPECT_EQ(field->getConvexEdgeThreshold(), 4.0f);
    field->release();
}

TEST_F(PhysicsSDKHeightField, RaysHitTheUpperSideOfTheScaledSurface)
{
    // A ramp rising along the rows: height 100 · row, scaled to 1 unit per row by 0.01; rows 2
    // apart along x, columns 3 apart along z: the surface is y = x / 2 over x 0..8, z 0..12.
    HeightField& field = make(5, 5, Grid(5, 5, [](uint32_t r, uint32_t) { return 100 * r; }));
    // The last three arguments scale height, row spacing and column spacing. Row 4 thus lies at x
    // = 8 with y = 400 * 0.01 = 4. The slope y = x / 2 has the upward normal (-1, 2, 0) before
    // normalising.
    const HeightFieldGeometry ramp(&field, 0, 0.01f, 2.0f, 3.0f);
    const Vec3 rampNormal = Vec3(-1, 2, 0).getNormalized();
    const Transform moved(Vec3(100, 5, -50));
    struct Case
    {
        const char* name;
        Transform pose;
        Vec3 origin, dir;
        float maxDist;
        bool hit;
        float distance;
        Vec3 normal;
    };
    const Vec3 down(0, -1, 0);
    // At x = 3 the surface is at 1.5, so a ray from y = 10 travels 8.5, and a reach of 8 is too
    // short. The level ray at y = 2 meets the slope at x = 4, 9 from its start at -5. The slanted
    // one solves 10 - t = t / 2, giving t = 20 / 3 along x. In the moved row the ray starts at (3,
    // 15, 4) relative to the field and travels 15 - 1.5 = 13.5. The far edge still belongs to the
    // surface.
    const Case cases[] = {
        {"straight down in a cell", Transform(), Vec3(3, 10, 4), down, 100, true, 8.5f, rampNormal},
        {"down on a sample", Transform(), Vec3(4, 10, 6), down, 100, true, 8, rampNormal},
        {"down on the far edge", Transform(), Vec3(8, 10, 12), down, 100, true, 6, rampNormal},
        {"out of reach", Transform(), Vec3(3, 10, 4), down, 8, false, 0, Vec3()},
        {"beside the grid", Transform(), Vec3(-0.5f, 10, 4), down, 100, false, 0, Vec3()},
        {"from below passes through", Transform(), Vec3(3, -10, 4), Vec3(0, 1, 0), 100, false, 0, Vec3()},
        {"level into the slope", Transform(), Vec3(-5, 2, 7), Vec3(1, 0, 0), 100, true, 9, rampNormal},
        {"level over the top", Transform(), Vec3(-5, 4.5f, 7), Vec3(1, 0, 0), 100, false, 0, Vec3()},
        {"slanted across cells", Transform(), Vec3(0, 10, 1), Vec3(1, -1, 0.25f).getNormalized(), 100, true,
         Vec3(20.0f / 3.0f, -20.0f / 3.0f, 5.0f / 3.0f).magnitude(), rampNormal},
        {"moved with its pose", moved, Vec3(103, 20, -46), down, 100, true, 13.5f, rampNormal},
    };
    for (const Case& c : cases)
    {
        RaycastHit hit;
        const uint32_t n = GeometryQuery::raycast(c.origin, c.dir, ramp, c.pose, c.maxDist, HitFlag::eDEFAULT, 1, &hit);
        ASSERT_EQ(n, c.hit ? 1u : 0u) << c.name;
        if (!c.hit)
            continue;
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.name;
        EXPECT_NEAR(hit.normal.x, c.normal.x, 1e-3f) << c.name;
        EXPECT_NEAR(hit.normal.y, c.normal.y, 1e-3f) << c.name;
        EXPECT_NEAR(hit.normal.z, c.normal.z, 1e-3f) << c.name;
        EXPECT_NE(hit.faceIndex, 0xFFFFFFFFu) << c.name;
    }

    // Bounds: the grid's corners through the pose.
    const Bounds3 b = GeometryQuery::getWorldBounds(ramp, moved, 1.0f);
    EXPECT_NEAR(b.minimum.x, 100, 1e-4f);
    EXPECT_NEAR(b.maximum.x, 108, 1e-4f);
    EXPECT_NEAR(b.minimum.y, 5, 1e-4f);
    EXPECT_NEAR(b.maximum.y, 9, 1e-4f);
    EXPECT_NEAR(b.minimum.z, -50, 1e-4f);
    EXPECT_NEAR(b.maximum.z, -38, 1e-4f);
}

TEST_F(PhysicsSDKHeightField, ModifiedSamplesAreWhatRaysHitAndBoundsOnlyGrow)
{
    HeightField& field = make(9, 9, Grid(9, 9, [](uint32_t, uint32_t) { return 0; }));
    const HeightFieldGeometry flat(&field, 0, 0.01f, 1.0f, 1.0f);
    // Drops a ray from y = 1000 and turns its distance into the surface height at (x, z). The
    // heights in this test are not negative, so -1 can stand for a miss.
    auto heightAt = [&](float x, float z) {
        RaycastHit hit;
        if (GeometryQuery::raycast(Vec3(x, 1000, z), Vec3(0, -1, 0), flat, Transform(), 2000, HitFlag::eDEFAULT, 1, &hit) == 0)
            return -1.0f;
        return 1000 - hit.distance;
    };
    EXPECT_NEAR(heightAt(4.5f, 4.5f), 0, 1e-4f) << "a flat field is hit at its plane";

    // A 3 x 2 block of height 500 from row 6, column 2: its last row falls outside and is dropped.
    const std::vector<HeightFieldSample> block = Grid(3, 2, [](uint32_t, uint32_t) { return 500; });
    // modifySamples takes the column first and the row second, while getHeight takes the row
    // first. The block starts at row 7, column 2, and the field ends at row 8, so rows 7 and 8 are
    // written and the block's third row is dropped. Columns 2 and 3 change; column 4 keeps its 0.
    ASSERT_TRUE(field.modifySamples(2, 7, Describe(3, 2, block)));
    EXPECT_EQ(field.getHeight(7, 2), 500.0f);
    EXPECT_EQ(field.getHeight(8, 3), 500.0f);
    EXPECT_EQ(field.getHeight(6, 2), 0.0f);
    EXPECT_EQ(field.getHeight(7, 4), 0.0f);
    EXPECT_EQ(field.getMaxHeight(), 500);
    // The point lies in the cell of rows 7 to 8 and columns 2 to 3, whose four corners were all
    // raised, so the surface there is flat at 500 * 0.01 = 5.
    EXPECT_NEAR(heightAt(7.5f, 2.5f), 5, 1e-3f) << "inside the raised block";
    EXPECT_NEAR(heightAt(2, 2), 0, 1e-3f);

    // Lowering keeps the bounds unless asked to shrink them.
    const std::vector<HeightFieldSample> zero = Grid(2, 2, [](uint32_t, uint32_t) { return 0; });
    ASSERT_TRUE(field.modifySamples(2, 7, Describe(2, 2, zero)));
    EXPECT_EQ(field.getMaxHeight(), 500);
    // The same zeros are written again, this time with the last argument set, which has the bounds
    // recomputed: the maximum falls from 500 to 0 although no sample changes.
    ASSERT_TRUE(field.modifySamples(2, 7, Describe(2, 2, zero), true));
    EXPECT_EQ(field.getMaxHeight(), 0);

    const size_t before = errors.count();
    EXPECT_FALSE(field.modifySamples(9, 0, Describe(2, 2, zero))) << "a start past the columns";
    EXPECT_FALSE(field.modifySamples(0, -1, Describe(2, 2, zero))) << "a negative row";
    EXPECT_EQ(errors.count(), before + 2);
}

// 13 x 13 samples a metre apart over x and z 0..12, heights in millimetres: a pyramid 2 m high
// peaking at (2, 2), a hollow 2 m deep with a flat bottom over x and z 7..9 (its walls rising from
// 6 and 10), flat ground at 0 elsewhere.
int BumpAndHollow(uint32_t r, uint32_t c)
{
    if (r >= 7 && r <= 9 && c >= 7 && c <= 9)
        return -2000;
    return r == 2 && c == 2 ? 2000 : 0;
}

TEST_F(PhysicsSDKHeightField, GeometriesOverlapTheSurfaceWhereTheyTouchItOrLieBelowIt)
{
    HeightField& field = make(13, 13, Grid(13, 13, BumpAndHollow));
    const HeightFieldGeometry ground(&field, 0, 0.001f, 1.0f, 1.0f);
    const Transform moved(Vec3(100, 5, -50));
    const Quat tiltX = Quat::fromAxisAngle(Vec3(1, 0, 0), 3.14159265f / 4);
    struct Case
    {
        const char* name;
        GeometryHolder geometry;
        Transform pose;   // of the geometry, the ground at the origin
        bool overlap;
    };
    // The ground counts as solid at any depth below the surface, but only within the grid's
    // outline: the sphere at y = -3 overlaps, the one beside the grid at y = -1 does not. Near the
    // outline, distance decides. Past the far corner the centre is 0.4 * sqrt(2) = 0.57 away, more
    // than the radius 0.5. A box tilted by 45 degrees reaches 0.5 * sqrt(2) = 0.71 below its
    // centre, so it touches flat ground from y = 0.6 but not from 0.8.
    const Case cases[] = {
        {"sphere on the bump's top", GeometryHolder(SphereGeometry(0.5f)), Transform(Vec3(2, 2.2f, 2)), true},
        {"sphere just over the bump", GeometryHolder(SphereGeometry(0.5f)), Transform(Vec3(2, 2.6f, 2)), false},
        {"sphere in the hollow, below the ground around it", GeometryHolder(SphereGeometry(0.5f)), Transform(Vec3(8, -1, 8)), false},
        {"sphere on the hollow's bottom", GeometryHolder(SphereGeometry(0.5f)), Transform(Vec3(8, -1.6f, 8)), true},
        // Cells split along the diagonal from (r, c) to (r + 1, c + 1): the one through the peak is
        // a ridge 1 m high at the cell's centre, the other diagonal would lie flat.
        {"small sphere under the ridge of the peak's cell", GeometryHolder(SphereGeometry(0.1f)), Transform(Vec3(2.5f, 0.6f, 2.5f)), true},
        {"small sphere over the flat corner of the peak's cell", GeometryHolder(SphereGeometry(0.1f)), Transform(Vec3(2.5f, 0.6f, 1.5f)), false},
        {"sphere buried under flat ground", GeometryHolder(SphereGeometry(0.5f)), Transform(Vec3(4, -3, 4)), true},
        {"sphere beside the grid, below its level", GeometryHolder(SphereGeometry(0.5f)), Transform(Vec3(-2, -1, 5)), false},
        {"sphere over the edge from outside", GeometryHolder(SphereGeometry(0.5f)), Transform(Vec3(-0.3f, 0.2f, 5)), true},
        {"sphere past the far corner", GeometryHolder(SphereGeometry(0.5f)), Transform(Vec3(12.4f, 0, 12.4f)), false},
        {"capsule through the bump's top", GeometryHolder(CapsuleGeometry(0.2f, 2)), Transform(Vec3(2, 1.9f, 2)), true},
        {"capsule over the bump's top", GeometryHolder(CapsuleGeometry(0.2f, 2)), Transform(Vec3(2, 2.3f, 2)), false},
        {"capsule under the grid reaching out of its side", GeometryHolder(CapsuleGeometry(0.2f, 3)), Transform(Vec3(-1, -2, 5)), true},
        {"box resting into the peak", GeometryHolder(BoxGeometry(Vec3(0.5f, 0.5f, 0.5f))), Transform(Vec3(2, 2.4f, 2)), true},
        {"box over the peak", GeometryHolder(BoxGeometry(Vec3(0.5f, 0.5f, 0.5f))), Transform(Vec3(2, 2.6f, 2)), false},
        {"tilted box, an edge under flat ground", GeometryHolder(BoxGeometry(Vec3(0.5f, 0.5f, 0.5f))), Transform(Vec3(5, 0.6f, 5), tiltX), true},
        {"tilted box, its edge over flat ground", GeometryHolder(BoxGeometry(Vec3(0.5f, 0.5f, 0.5f))), Transform(Vec3(5, 0.8f, 5), tiltX), false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(GeometryQuery::overlap(c.geometry.any(), c.pose, ground, Transform()), c.overlap) << c.name;
        EXPECT_EQ(GeometryQuery::overlap(ground, Transform(), c.geometry.any(), c.pose), c.overlap) << c.name << ", swapped";
        // Adding the positions is enough because moved has no rotation; a rotated ground pose
        // would need the full transform of c.pose.
        const Transform there(moved.p + c.pose.p, c.pose.q);
        EXPECT_EQ(GeometryQuery::overlap(c.geometry.any(), there, ground, moved), c.overlap) << c.name << ", moved";
    }
    EXPECT_FALSE(GeometryQuery::overlap(ground, Transform(), ground, Transform())) << "two height fields are not answered";
}

TEST_F(PhysicsSDKHeightField, SweepsMeetTheSurfaceFirstAndHillsBlockThem)
{
    HeightField& field = make(13, 13, Grid(13, 13, BumpAndHollow));
    const HeightFieldGeometry ground(&field, 0, 0.001f, 1.0f, 1.0f);
    HeightField& rampField = make(5, 5, Grid(5, 5, [](uint32_t r, uint32_t) { return 100 * r; }));
    const HeightFieldGeometry ramp(&rampField, 0, 0.01f, 2.0f, 3.0f);   // y = x / 2 over x 0..8, z 0..12
    const Vec3 rampNormal = Vec3(-1, 2, 0).getNormalized();
    const Vec3 down(0, -1, 0), up(0, 1, 0);
    struct Case
    {
        const char* name;
        const HeightFieldGeometry* field;
        GeometryHolder geometry;
        Vec3 from, dir;
        bool hit;
        float distance;
        Vec3 normal;
    };
    // Going down, the distance is the start height less the surface height and the shape's extent:
    // 10 - 2 - 0.5 = 7.5 onto the peak, 10 + 2 - 0.5 = 11.5 into the hollow. Along the ramp, the
    // centre at y = 1 would reach the slope at x = 2, but the sphere touches when its centre is
    // 0.5 from the plane, 0.5 * sqrt(5) earlier along x. A sphere that starts buried reports
    // distance 0 and a normal opposite to its direction.
    const Case cases[] = {
        {"sphere down onto flat ground", &ground, GeometryHolder(SphereGeometry(0.5f)), Vec3(5, 10, 5), down, true, 9.5f, up},
        {"sphere down onto the peak", &ground, GeometryHolder(SphereGeometry(0.5f)), Vec3(2, 10, 2), down, true, 7.5f, up},
        {"sphere down into the hollow", &ground, GeometryHolder(SphereGeometry(0.5f)), Vec3(8, 10, 8), down, true, 11.5f, up},
        {"box down onto flat ground", &ground, GeometryHolder(BoxGeometry(Vec3(0.5f, 0.25f, 0.5f))), Vec3(5, 10, 5), down, true, 9.75f, up},
        {"capsule down onto flat ground", &ground, GeometryHolder(CapsuleGeometry(0.3f, 1)), Vec3(5, 10, 5), down, true, 9.7f, up},
        {"sphere along into the ramp", &ramp, GeometryHolder(SphereGeometry(0.5f)), Vec3(-5, 1, 7), Vec3(1, 0, 0), true,
         5 + 2 - 0.5f * std::sqrt(5.0f), rampNormal},
        {"sphere starting buried", &ground, GeometryHolder(SphereGeometry(0.5f)), Vec3(5, -1, 5), up, true, 0, down},
        {"sphere beside the grid under its level", &ground, GeometryHolder(SphereGeometry(0.5f)), Vec3(-3, -1, -5), Vec3(0, 0, 1), false, 0, Vec3()},
        {"sphere passing the edge", &ground, GeometryHolder(SphereGeometry(0.5f)), Vec3(-1, 0.2f, -5), Vec3(0, 0, 1), false, 0, Vec3()},
        {"sphere down past the far edge", &ground, GeometryHolder(SphereGeometry(0.5f)), Vec3(5, 3, 12.6f), down, false, 0, Vec3()},
        {"sphere down, out of reach", &ground, GeometryHolder(SphereGeometry(0.5f)), Vec3(5, 30, 5), down, false, 0, Vec3()},
    };
    for (const Case& c : cases)
    {
        SweepHit hit;
        const bool swept = GeometryQuery::sweep(c.dir, 20, c.geometry.any(), Transform(c.from), *c.field, Transform(), hit);
        ASSERT_EQ(swept, c.hit) << c.name;
        if (!c.hit)
            continue;
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.name;
        EXPECT_NEAR((hit.normal - c.normal).magnitude(), 0, 1e-3f) << c.name;
        // A hit at distance 0 is an overlap at the start, so no contact on the surface is expected
        // of it.
        if (c.distance > 0)
        {
            EXPECT_NE(hit.faceIndex, 0xFFFFFFFFu) << c.name;
            // The contact lies on the surface, the geometry just there touching it.
            EXPECT_LT(GeometryQuery::pointDistance(hit.position, *c.field, Transform()), 1e-3f) << c.name;
        }
    }

    // A sphere rolling along the ground toward a bump is stopped on its side, facing back and up;
    // moved there it touches, a little short of there it does not. The last cast crosses a large
    // field diagonally to a bump far away.
    HeightField& wide = make(129, 129, Grid(129, 129, [](uint32_t r, uint32_t c) { return r == 100 && c == 100 ? 2000 : 0; }));
    const HeightFieldGeometry far(&wide, 0, 0.001f, 1.0f, 1.0f);
    const Vec3 diagonal = Vec3(-1, 0, -1).getNormalized();
    struct Roll
    {
        const HeightFieldGeometry* field;
        Vec3 from, dir;
        float before, after;   // bounds of the distance travelled
    };
    // The bump's side facing +x falls as y = 2 * (3 - x). The first ball, centre at y = 0.6, is
    // 0.5 from that plane at x = 3.26, after about 2.74, which is within 2.5 to 3. On the
    // diagonals the ridge down from the peak ends one cell short of it: at (99, 99) on the wide
    // field, 94 * sqrt(2) from the start at (5, 5). The ball has to stop within the last metre
    // before that foot.
    const Roll rolls[] = {
        {&ground, Vec3(6, 0.6f, 2), Vec3(-1, 0, 0), 2.5f, 3},
        {&ground, Vec3(2, 0.6f, 2) - diagonal * 4, diagonal, 2.2f, 2.6f},
        {&far, Vec3(5, 0.6f, 5), -diagonal, 94 * std::sqrt(2.0f) - 1, 94 * std::sqrt(2.0f)},
    };
    for (const Roll& roll : rolls)
    {
        const SphereGeometry ball(0.5f);
        SweepHit hit;
        ASSERT_TRUE(GeometryQuery::sweep(roll.dir, 200, ball, Transform(roll.from), *roll.field, Transform(), hit));
        EXPECT_GT(hit.distance, roll.before);
        EXPECT_LT(hit.distance, roll.after);
        EXPECT_GT(hit.normal.dot(-roll.dir), 0.3f);
        EXPECT_GT(hit.normal.y, 0.3f);
        // A sweep that stopped early would fail the first check, one that stopped late the second:
        // the ball overlaps 1e-3 beyond the reported distance and is still free 1e-2 before it.
        EXPECT_TRUE(GeometryQuery::overlap(ball, Transform(roll.from + roll.dir * (hit.distance + 1e-3f)), *roll.field, Transform()));
        EXPECT_FALSE(GeometryQuery::overlap(ball, Transform(roll.from + roll.dir * (hit.distance - 1e-2f)), *roll.field, Transform()));
    }
}

TEST_F(PhysicsSDKHeightField, ASweepStopsWhereMarchingOverlapsFirstMeetTheHills)
{
    // Rolling hills 0.5 to 5.5 m high; spheres cast 4 m up across them, in many directions.
    HeightField& field = make(129, 129, Grid(129, 129, [](uint32_t r, uint32_t c) {
        return std::lround(1000 * (3.0f + 2.5f * std::sin(float(r) * 0.05f) * std::cos(float(c) * 0.07f)));
    }));
    const HeightFieldGeometry hills(&field, 0, 0.001f, 1.0f, 1.0f);
    const SphereGeometry ball(0.5f);
    const float step = 0.02f;
    for (int i = 0; i < 16; ++i)
    {
        // Sixteen steps of 0.39 radians add up to about one full turn, so the casts cover
        // directions all round. The starting points circle the field's middle at a radius of 10.
        const float angle = float(i) * 0.39f;
        const Vec3 from(64 + 10 * std::cos(angle * 3), 4, 64 + 10 * std::sin(angle * 3));
        const Vec3 dir(std::cos(angle), 0, std::sin(angle));
        // The march gives the first multiple of step at which the ball overlaps, or stays at -1
        // when there is none up to 60. The true contact lies at most one step before that value,
        // hence the tolerance of step. A start inside a hill gives 0 in the march, and the sweep
        // has to agree.
        float marched = -1;
        for (float t = 0; t <= 60; t += step)
            if (GeometryQuery::overlap(ball, Transform(from + dir * t), hills, Transform()))
            {
                marched = t;
                break;
            }
        SweepHit hit;
        const bool swept = GeometryQuery::sweep(dir, 60, ball, Transform(from), hills, Transform(), hit);
        ASSERT_EQ(swept, marched >= 0) << i;
        if (swept)
            EXPECT_NEAR(hit.distance, marched, step) << i;
    }
}

TEST_F(PhysicsSDKHeightField, PointDistancesFindTheNearestPointOfTheSurface)
{
    HeightField& rampField = make(5, 5, Grid(5, 5, [](uint32_t r, uint32_t) { return 100 * r; }));
    const HeightFieldGeometry ramp(&rampField, 0, 0.01f, 2.0f, 3.0f);   // y = x / 2 over x 0..8, z 0..12
    const Transform moved(Vec3(100, 5, -50));
    const Vec3 n = Vec3(-1, 2, 0).getNormalized();
    // The distance of a point above the plane x = 2y is (2y - x) / sqrt(5), here 16 / sqrt(5),
    // about 7.16. Its foot is at (7.2, 3.6, 6), still on the ramp, so no edge is nearer.
    const float overRamp = (2 * 10 - 4) / std::sqrt(5.0f);
    struct Case
    {
        const char* name;
        Vec3 point;
        float distance;
        Vec3 closest;
    };
    // Below the surface the distance is 0 and the closest point is the query point itself, not the
    // surface above it. Outside the grid the nearest edge or corner counts: 3 in x and 3 in z from
    // the high corner give 3 * sqrt(2).
    const Case cases[] = {
        {"above the slope", Vec3(4, 10, 6), overRamp, Vec3(4, 10, 6) - n * overRamp},
        {"on the surface", Vec3(4, 2, 6), 0, Vec3(4, 2, 6)},
        {"below it", Vec3(4, -3, 6), 0, Vec3(4, -3, 6)},
        {"beside the low edge", Vec3(-3, 0, 6), 3, Vec3(0, 0, 6)},
        {"beyond the high corner", Vec3(11, 4, 15), 3 * std::sqrt(2.0f), Vec3(8, 4, 12)},
    };
    for (const Case& c : cases)
        for (const Transform& pose : {Transform(), moved})
        {
            Vec3 closest;
            const float d = GeometryQuery::pointDistance(pose.transform(c.point), ramp, pose, &closest);
            EXPECT_NEAR(d, c.distance, 1e-3f) << c.name;
            EXPECT_NEAR((closest - pose.transform(c.closest)).magnitude(), 0, 1e-3f) << c.name;
        }

    // Over an uneven field the distance is the radius at which a sphere starts to overlap.
    HeightField& field = make(13, 13, Grid(13, 13, BumpAndHollow));
    const HeightFieldGeometry ground(&field, 0, 0.001f, 1.0f, 1.0f);
    // The points run past the 0 to 12 grid on both sides, so outline edges and corners are tested
    // along with the bump and the hollow.
    for (float x = -1.5f; x < 14; x += 1.7f)
        for (float z = -1.5f; z < 14; z += 1.3f)
            for (float y : {-1.5f, 0.3f, 2.5f, 6.0f})
            {
                const Vec3 p(x, y, z);
                const float d = GeometryQuery::pointDistance(p, ground, Transform());
                // Zero means on or under the surface, where scaling the radius by 0.99 or 1.01
                // would say nothing; a tiny sphere has to overlap there instead.
                if (d == 0)
                {
                    EXPECT_TRUE(GeometryQuery::overlap(SphereGeometry(1e-3f), Transform(p), ground, Transform())) << x << " " << y << " " << z;
                    continue;
                }
                EXPECT_FALSE(GeometryQuery::overlap(SphereGeometry(d * 0.99f), Transform(p), ground, Transform())) << x << " " << y << " " << z;
                EXPECT_TRUE(GeometryQuery::overlap(SphereGeometry(d * 1.01f + 1e-4f), Transform(p), ground, Transform())) << x << " " << y << " " << z;
            }
}

TEST_F(PhysicsSDKHeightField, AShapeOnAStaticActorIsQueriedAndStoodOn)
{
    // 17 x 17 samples a metre apart, a plateau 2 m high over rows and columns 6..10.
    HeightField* field = physics->createHeightField(Describe(17, 17, Grid(17, 17, [](uint32_t r, uint32_t c) {
        return (r >= 6 && r <= 10 && c >= 6 && c <= 10) ? 2000 : 0;
    })));
    ASSERT_NE(field, nullptr);
    makeScene();
    // The 17 samples span 0 to 16, so -8 centres the field on the origin and the plateau covers -2
    // to 2 in x and z. The lift of 1 puts the plateau at y = 3 and the low ground at 1.
    RigidStatic* ground = physics->createRigidStatic(Transform(Vec3(-8, 1, -8)));
    Shape* shape = ground->createShape(HeightFieldGeometry(field, 0, 0.001f, 1.0f, 1.0f), *material);
    ASSERT_NE(shape, nullptr);
    scene->addActor(*ground);
    actors.push_back(ground);
    // One reference is the test's and one the shape's. After the release below, the shape's alone
    // keeps the field alive, and the raycasts and the simulation depend on it.
    EXPECT_EQ(field->getReferenceCount(), 2u);
    field->release();
    EXPECT_EQ(field->getReferenceCount(), 1u) << "the shape keeps it";
    HeightFieldGeometry back;
    ASSERT_TRUE(shape->getHeightFieldGeometry(back));
    EXPECT_EQ(back.heightField, field);

    HitBuffer<RaycastHit, 128> hits;
    ASSERT_TRUE(scene->raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), 100, hits));
    ASSERT_TRUE(hits.hasBlock);
    EXPECT_EQ(hits.block.shape, shape);
    EXPECT_NEAR(hits.block.position.y, 3, 1e-3f) << "the plateau, lifted by the actor's pose";
    HitBuffer<RaycastHit, 128> low;
    ASSERT_TRUE(scene->raycast(Vec3(-6, 10, -6), Vec3(0, -1, 0), 100, low));
    EXPECT_NEAR(low.block.position.y, 1, 1e-3f);

    // Bullet's shape must lie where the queries say: a ball dropped on the plateau rests on it,
    // one dropped beside it on the low ground.
    RigidDynamic& onTop = addBody(SphereGeometry(0.5f), Vec3(0, 6, 0));
    RigidDynamic& beside = addBody(SphereGeometry(0.5f), Vec3(-6, 6, -6));
    step(300);
    EXPECT_NEAR(onTop.getGlobalPose().p.y, 3.5f, 0.05f);
    EXPECT_NEAR(beside.getGlobalPose().p.y, 1.5f, 0.05f);
}

} // namespace
} // namespace PhysicsSDKTest

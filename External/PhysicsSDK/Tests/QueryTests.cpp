/*
 * Checks rays, sweeps, overlaps and bounds against distances worked out by hand. The first tests
 * call GeometryQuery on bare shapes and poses, with no scene; the later ones go through a Scene
 * built by the fixture and add filtering and hit buffers. In those, a filter callback rates each
 * shape as no hit, touch or block, and a HitBuffer collects the closest block and the touches,
 * passing touches on through processTouches when it is full. Boxes tagged with one bit each let a
 * query mask pick out which of them may be hit.
 */
#include "External/PhysicsSDK/Tests/PhysicsTestSupport.h"

#include <cfloat>

namespace PhysicsSDKTest {
namespace {

// The tolerance holds per component, not for the length of the difference. A mismatch is not
// fatal, so the remaining components and cases are still checked.
void ExpectNear(const Vec3& a, const Vec3& b, float tolerance, const char* what)
{
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

TEST(PhysicsSDKGeometryQuery, RaycastsAgainstEachPrimitive)
{
    // A quarter turn about z carries a box's y extent onto x. The rotated box with half extents
    // (1, 3, 1) at x = 10 therefore starts at 10 - 3 = 7.
    const Quat quarterZ = Quat::fromAxisAngle(Vec3(0, 0, 1), 3.14159265f * 0.5f);
    struct Case
    {
        const char* name;
        GeometryHolder geometry;
        Transform pose;
        Vec3 origin, dir;
        float maxDist;
        // When false, the case expects no hit, and its distance and normal are not looked at.
        bool hit;
        float distance;
        Vec3 normal;
    };
    // Distances are the centre's less the extent towards the ray: box 10 - 1 = 9, which a reach of
    // 8.5 misses; sphere 10 - 2 = 8; capsule side 5 - 0.5 = 4.5. The capsule's tip lies at 2 + 0.5
    // = 2.5 along x, so a ray from -3 meets it after 0.5 and a ray at x = 2.6 passes it. A ray
    // that starts inside a shape hits at distance 0, with the reversed ray direction as its
    // normal.
    const Case cases[] = {
        {"box face", GeometryHolder(BoxGeometry(Vec3(1, 2, 3))), Transform(Vec3(10, 0, 0)), Vec3(0, 0, 0), Vec3(1, 0, 0), 100, true, 9, Vec3(-1, 0, 0)},
        {"box out of reach", GeometryHolder(BoxGeometry(Vec3(1, 2, 3))), Transform(Vec3(10, 0, 0)), Vec3(0, 0, 0), Vec3(1, 0, 0), 8.5f, false, 0, Vec3()},
        {"box passed by", GeometryHolder(BoxGeometry(Vec3(1, 2, 3))), Transform(Vec3(10, 0, 0)), Vec3(0, 2.5f, 0), Vec3(1, 0, 0), 100, false, 0, Vec3()},
        {"box behind", GeometryHolder(BoxGeometry(Vec3(1, 1, 1))), Transform(Vec3(-10, 0, 0)), Vec3(0, 0, 0), Vec3(1, 0, 0), 100, false, 0, Vec3()},
        {"inside a box", GeometryHolder(BoxGeometry(Vec3(1, 1, 1))), Transform(), Vec3(0.5f, 0, 0), Vec3(1, 0, 0), 100, true, 0, Vec3(-1, 0, 0)},
        {"rotated box", GeometryHolder(BoxGeometry(Vec3(1, 3, 1))), Transform(Vec3(10, 0, 0), quarterZ), Vec3(0, 0, 0), Vec3(1, 0, 0), 100, true, 7, Vec3(-1, 0, 0)},
        {"sphere", GeometryHolder(SphereGeometry(2)), Transform(Vec3(0, 10, 0)), Vec3(0, 0, 0), Vec3(0, 1, 0), FLT_MAX, true, 8, Vec3(0, -1, 0)},
        {"inside a sphere", GeometryHolder(SphereGeometry(2)), Transform(), Vec3(1, 0, 0), Vec3(0, 1, 0), 1, true, 0, Vec3(0, -1, 0)},
        {"capsule along x, cylinder", GeometryHolder(CapsuleGeometry(0.5f, 2)), Transform(Vec3(0, 5, 0)), Vec3(1.5f, 0, 0), Vec3(0, 1, 0), 100, true, 4.5f, Vec3(0, -1, 0)},
        {"capsule along x, cap", GeometryHolder(CapsuleGeometry(0.5f, 2)), Transform(Vec3(0, 5, 0)), Vec3(-3, 5, 0), Vec3(1, 0, 0), 100, true, 0.5f, Vec3(-1, 0, 0)},
        {"capsule along x, past its cap", GeometryHolder(CapsuleGeometry(0.5f, 2)), Transform(Vec3(0, 5, 0)), Vec3(2.6f, 0, 0), Vec3(0, 1, 0), 100, false, 0, Vec3()},
    };
    for (const Case& c : cases)
    {
        RaycastHit hit;
        // Room for one hit is offered, so the returned count is 0 or 1.
        const uint32_t n = GeometryQuery::raycast(c.origin, c.dir, c.geometry.any(), c.pose, c.maxDist, HitFlag::eDEFAULT, 1, &hit);
        ASSERT_EQ(n, c.hit ? 1u : 0u) << c.name;
        if (!c.hit)
            continue;
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << c.name;
        ExpectNear(hit.normal, c.normal, 1e-3f, c.name);
        // Holds because each direction in the table has unit length. For a start inside a shape it
        // expects the origin itself.
        ExpectNear(hit.position, c.origin + c.dir * c.distance, 1e-3f, c.name);
        // Boxes are expected to give this same index as spheres and capsules, not the number of
        // the face that was hit.
        EXPECT_EQ(hit.faceIndex, 0xFFFFFFFFu) << c.name;
    }
}

TEST(PhysicsSDKGeometryQuery, OverlapsAndSweepsBetweenPrimitives)
{
    // Turned by an eighth, a unit half-extent box reaches 1.414 along x instead of 1. Against a
    // second box of half extent 1 the limit is 2.414: centres 2.3 apart overlap, and 2.5 apart
    // leave a gap of 0.086.
    const Quat eighth = Quat::fromAxisAngle(Vec3(0, 0, 1), 3.14159265f * 0.25f);
    struct Case
    {
        const char* name;
        GeometryHolder a;
        Transform poseA;
        GeometryHolder b;
        Transform poseB;
        bool overlap;
        float sweepX;   // distance along +x to first contact, -1 for none
    };
    // Each gap is the centre distance less both extents along x: spheres 5 - 1 - 1 = 3, capsule
    // and box 4 - 1.5 - 1 = 1.5. Spheres that just touch, with centres 2 apart, count as
    // overlapping. The raised capsule's underside is at 3 - 0.5 = 2.5, above the box's top at 1,
    // so its sweep finds nothing. The sphere lies 1.4 from the capsule's axis, less than 1 + 0.5.
    const Case cases[] = {
        {"spheres apart", GeometryHolder(SphereGeometry(1)), Transform(), GeometryHolder(SphereGeometry(1)), Transform(Vec3(5, 0, 0)), false, 3},
        {"spheres touching", GeometryHolder(SphereGeometry(1)), Transform(), GeometryHolder(SphereGeometry(1)), Transform(Vec3(2, 0, 0)), true, 0},
        {"boxes apart", GeometryHolder(BoxGeometry(Vec3(1, 1, 1))), Transform(), GeometryHolder(BoxGeometry(Vec3(1, 1, 1))), Transform(Vec3(5, 0.5f, 0)), false, 3},
        {"box corner into a box", GeometryHolder(BoxGeometry(Vec3(1, 1, 1))), Transform(Vec3(), eighth), GeometryHolder(BoxGeometry(Vec3(1, 1, 1))), Transform(Vec3(2.3f, 0, 0)), true, 0},
        {"box corner clear of a box", GeometryHolder(BoxGeometry(Vec3(1, 1, 1))), Transform(Vec3(), eighth), GeometryHolder(BoxGeometry(Vec3(1, 1, 1))), Transform(Vec3(2.5f, 0, 0)), false, 2.5f - 1 - 1.41421356f},
        {"capsule beside a box", GeometryHolder(CapsuleGeometry(0.5f, 1)), Transform(), GeometryHolder(BoxGeometry(Vec3(1, 1, 1))), Transform(Vec3(4, 0, 0)), false, 1.5f},
        {"capsule missing a box", GeometryHolder(CapsuleGeometry(0.5f, 1)), Transform(Vec3(0, 3, 0)), GeometryHolder(BoxGeometry(Vec3(1, 1, 1))), Transform(Vec3(4, 0, 0)), false, -1},
        {"sphere under a capsule", GeometryHolder(SphereGeometry(1)), Transform(Vec3(0, -1.4f, 0)), GeometryHolder(CapsuleGeometry(0.5f, 3)), Transform(), true, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(GeometryQuery::overlap(c.a.any(), c.poseA, c.b.any(), c.poseB), c.overlap) << c.name;
        SweepHit hit;
        // Shape a moves and shape b stays put. A pair that overlaps at the start must still be
        // reported as swept, at distance 0.
        const bool swept = GeometryQuery::sweep(Vec3(1, 0, 0), 100, c.a.any(), c.poseA, c.b.any(), c.poseB, hit);
        ASSERT_EQ(swept, c.sweepX >= 0) << c.name;
        if (swept)
        {
            EXPECT_NEAR(hit.distance, c.sweepX, 1e-3f) << c.name;
            // Just the sign is checked, because the exact normal is not fixed for pairs that
            // already overlap or meet at a corner.
            EXPECT_LE(hit.normal.x, 0.0f) << c.name << ": the normal faces the sweep";
        }
    }
}

// A box swept a long way along +z meets unit boxes ahead of it where the faces or edges leading
// into the sweep meet: the first contact is analytic for turns of an eighth about x or y (an edge
// leads by half the face's diagonal), and a turn about z keeps both boxes' depth along the sweep.
// A sphere of the swept box's half size meets an unturned box straight ahead at the same
// distance. Every start point and depth counts: where the first contact is found depends on
// them.
TEST(PhysicsSDKGeometryQuery, BoxSweepsMeetBoxesAtTheirAnalyticDistance)
{
    const float eighth = 3.14159265f * 0.25f;
    const float diagonal = 1.41421356f;   // an edge's lead over a face's, per unit of half size
    // The default rotation stands for an unturned box and is compared against below to pick the
    // cases that a sphere can repeat.
    const Quat none;
    const Quat aboutX = Quat::fromAxisAngle(Vec3(1, 0, 0), eighth);
    const Quat aboutY = Quat::fromAxisAngle(Vec3(0, 1, 0), eighth);
    const Quat aboutZ = Quat::fromAxisAngle(Vec3(0, 0, 1), 0.4f);
    struct Case
    {
        const char* name;
        float half;     // the swept box's half size
        Quat swept, target;
        Vec3 lateral;   // the target's offset across the sweep
        float lead;     // how far ahead of the target's centre the swept centre is at contact, -1 for none
    };
    // The lead adds both shapes' reach along z. The small box's edge gives 0.1 * 1.414 + 0.5 =
    // 0.641, and two edges give 0.707 twice. Sideways offsets of 0.7 and 0.6 stay below 0.5 + 0.5,
    // so the faces still meet, while 1.2 passes beside. A box turned by 0.4 about z reaches 0.655
    // upwards; with the swept box's 0.5 that is 1.155, so an offset of 1.3 clears it.
    const Case cases[] = {
        {"faces", 0.5f, none, none, Vec3(), 1.0f},
        {"faces, off centre", 0.5f, none, none, Vec3(0.7f, -0.6f, 0), 1.0f},
        {"small box, faces", 0.1f, none, none, Vec3(), 0.6f},
        {"large box, faces", 1.0f, none, none, Vec3(), 1.5f},
        {"turned about the sweep", 0.5f, aboutZ, aboutZ, Vec3(), 1.0f},
        {"target's edge into a face", 0.5f, none, aboutX, Vec3(), 0.5f + 0.5f * diagonal},
        {"target's other edge into a face", 0.5f, none, aboutY, Vec3(0.2f, 0, 0), 0.5f + 0.5f * diagonal},
        {"edge into a face", 0.5f, aboutX, none, Vec3(), 0.5f * diagonal + 0.5f},
        {"small box's edge into a face", 0.1f, aboutX, none, Vec3(), 0.1f * diagonal + 0.5f},
        {"parallel edges", 0.5f, aboutX, aboutX, Vec3(), diagonal},
        {"crossed edges", 0.5f, aboutX, aboutY, Vec3(), diagonal},
        {"passing beside", 0.5f, none, none, Vec3(1.2f, 0, 0), -1},
        {"passing above a turned box", 0.5f, none, aboutZ, Vec3(0, 1.3f, 0), -1},
    };
    const BoxGeometry unitBox(Vec3(0.5f, 0.5f, 0.5f));
    // Longer than the farthest pairing, from -2.5 to 60, so a miss cannot come from the sweep
    // ending early.
    const float sweepLength = 100;
    for (const Case& c : cases)
    {
        const BoxGeometry sweptBox(Vec3(c.half, c.half, c.half));
        // No pairing starts in overlap: the closest, from 0.3 to 2, is 1.7 apart, and the largest
        // lead is 1.5.
        for (float start : {0.0f, -1.0f, -2.5f, 0.3f})
        {
            for (float z : {2.0f, 4.0f, 6.0f, 8.0f, 25.0f, 60.0f})
            {
                const std::string where = std::string(c.name) + ", from z = " + std::to_string(start) + " to a box at z = " + std::to_string(z);
                const Transform from(Vec3(0, 0, start), c.swept);
                const Transform target(c.lateral + Vec3(0, 0, z), c.target);
                SweepHit hit;
                const bool swept = GeometryQuery::sweep(Vec3(0, 0, 1), sweepLength, sweptBox, from, unitBox, target, hit);
                // Not fatal, so each start and depth that disagrees is reported. The check after
                // it skips the distance when either side says there is no hit.
                EXPECT_EQ(swept, c.lead >= 0) << where;
                if (!swept || c.lead < 0)
                    continue;
                // From z = -1 to a box at 4 with a lead of 1, the distance is 4 + 1 - 1 = 4.
                EXPECT_NEAR(hit.distance, z - start - c.lead, 1e-3f) << where;
                EXPECT_LE(hit.normal.z, 0.0f) << where << ": the normal faces the sweep";
                // Straight ahead, a sphere's foremost point meets the face exactly where the box's
                // face would. Off centre or turned, the two shapes would touch at different
                // distances.
                if (c.swept == none && c.target == none && c.lateral == Vec3())
                {
                    SweepHit sphere;
                    ASSERT_TRUE(GeometryQuery::sweep(Vec3(0, 0, 1), sweepLength, SphereGeometry(c.half), Transform(from.p), unitBox,
                                                     target, sphere))
                        << where;
                    EXPECT_NEAR(hit.distance, sphere.distance, 1e-3f) << where;
                }
            }
        }
    }
}

TEST(PhysicsSDKGeometryQuery, WorldBoundsOfRotatedShapes)
{
    const Quat quarterZ = Quat::fromAxisAngle(Vec3(0, 0, 1), 3.14159265f * 0.5f);
    // The quarter turn swaps the half extents 1 and 2, giving x from 10 - 2 to 10 + 2 and y from
    // -1 to 1; z keeps its 3.
    const Bounds3 box = GeometryQuery::getWorldBounds(BoxGeometry(Vec3(1, 2, 3)), Transform(Vec3(10, 0, 0), quarterZ), 1.0f);
    ExpectNear(box.minimum, Vec3(8, -1, -3), 1e-5f, "box min");
    ExpectNear(box.maximum, Vec3(12, 1, 3), 1e-5f, "box max");
    // The last argument scales the bounds. Turned to lie along y, the capsule reaches 2 + 0.5 =
    // 2.5, doubled to 5, and its radius of 0.5 becomes 1.
    const Bounds3 capsule = GeometryQuery::getWorldBounds(CapsuleGeometry(0.5f, 2), Transform(Vec3(), quarterZ), 2.0f);
    ExpectNear(capsule.maximum, Vec3(1, 5, 1), 1e-5f, "capsule along y, doubled");
}

// A pre-filter that accepts shapes by their query word0 and answers a chosen hit type; a
// post-filter that drops initial overlaps.
struct TableFilter : QueryFilterCallback
{
    QueryHitType::Enum preFilter(const FilterData& query, const Shape* shape, const RigidActor*, HitFlags&) override
    {
        // Counted before the mask test, so preCalls includes the shapes that are then rejected.
        ++preCalls;
        if ((shape->getQueryFilterData().word0 & query.word0) == 0)
            return QueryHitType::eNONE;
        return type;
    }
    QueryHitType::Enum postFilter(const FilterData&, const QueryHit& hit) override
    {
        // The cast is unchecked: the hit must really be a LocationHit, as ray and sweep hits are.
        // A distance of 0 marks a shape that the query started in.
        return static_cast<const LocationHit&>(hit).distance > 0 ? type : QueryHitType::eNONE;
    }
    QueryHitType::Enum type = QueryHitType::eBLOCK;
    int preCalls = 0;
};

class PhysicsSDKSceneQuery : public PhysicsFixture
{
protected:
    void SetUp() override
    {
        // The base comes first, since makeScene needs the physics object it creates.
        PhysicsFixture::SetUp();
        makeScene();
    }
    // Boxes along +x at 2, 4, 6, ...; box i's query word0 is 1 << i.
    std::vector<RigidActor*> row(int count)
    {
        std::vector<RigidActor*> out;
        for (int i = 0; i < count; ++i)
        {
            // Box i has its near face at 2 * (i + 1) - 0.5, so 1.5 for the first, and a gap of 1
            // separates neighbours.
            RigidStatic& a = addStaticBox(Vec3(2.0f * (i + 1), 0, 0), Vec3(0.5f, 0.5f, 0.5f));
            Shape* s = nullptr;
            a.getShapes(&s, 1);
            // One bit per box, so that a mask can name any subset. This limits a row to 32 boxes.
            s->setQueryFilterData(FilterData(1u << i, 0, 0, 0));
            out.push_back(&a);
        }
        return out;
    }
};

TEST_F(PhysicsSDKSceneQuery, BlocksTouchesAndFilters)
{
    const std::vector<RigidActor*> boxes = row(5);
    TableFilter filter;
    struct Case
    {
        const char* name;
        Vec3 origin;
        QueryFlags flags;
        QueryHitType::Enum type;
        uint32_t mask;
        int blockIndex;        // -1: none
        uint32_t touches;
    };
    const QueryFlags pre = QueryFlag::eSTATIC | QueryFlag::eDYNAMIC | QueryFlag::ePREFILTER;
    // Mask 0x1C is binary 11100: boxes 0 and 1 are refused and box 2 is the closest left. The
    // origin (2, 0, 0) is the centre of box 0, which blocks at distance 0 until the post-filter
    // drops it and box 1 takes over. The row is all static, so a query for dynamic bodies finds
    // nothing. Without the pre-filter flag the callback is not consulted, and the filter words
    // alone let 0x8 through to box 3.
    const Case cases[] = {
        {"closest block", Vec3(), pre, QueryHitType::eBLOCK, 0x1F, 0, 0},
        {"block past masked boxes", Vec3(), pre, QueryHitType::eBLOCK, 0x1C, 2, 0},
        {"mask 0", Vec3(), pre, QueryHitType::eBLOCK, 0, -1, 0},
        {"all touches", Vec3(), pre, QueryHitType::eTOUCH, 0x1F, -1, 5},
        {"no block turns blocks into touches", Vec3(), pre | QueryFlag::eNO_BLOCK, QueryHitType::eBLOCK, 0x1F, -1, 5},
        {"dynamic only", Vec3(), QueryFlag::eDYNAMIC | QueryFlag::ePREFILTER, QueryHitType::eBLOCK, 0x1F, -1, 0},
        {"initial overlap kept", Vec3(2, 0, 0), pre, QueryHitType::eBLOCK, 0x1F, 0, 0},
        {"initial overlap dropped by the post-filter", Vec3(2, 0, 0), pre | QueryFlag::ePOSTFILTER, QueryHitType::eBLOCK, 0x1F, 1, 0},
        {"default filter by words", Vec3(), QueryFlag::eSTATIC, QueryHitType::eBLOCK, 0x8, 3, 0},
    };
    for (const Case& c : cases)
    {
        filter.type = c.type;
        // A fresh buffer per case, so no block or touch count carries over from the one before.
        HitBuffer<RaycastHit, 128> hits;
        const bool any = scene->raycast(c.origin, Vec3(1, 0, 0), FLT_MAX, hits, HitFlag::eDEFAULT,
                                        QueryFilterData(FilterData(c.mask, 0, 0, 0), c.flags), &filter);
        // The return value covers touches too: it is true even when touches alone were found and
        // hasBlock is false.
        EXPECT_EQ(any, c.blockIndex >= 0 || c.touches > 0) << c.name;
        ASSERT_EQ(hits.hasBlock, c.blockIndex >= 0) << c.name;
        if (c.blockIndex >= 0)
        {
            EXPECT_EQ(hits.block.actor, boxes[c.blockIndex]) << c.name;
            EXPECT_EQ(hits.block.faceIndex, 0xFFFFFFFFu) << c.name;
        }
        EXPECT_EQ(hits.nbTouches, c.touches) << c.name;
    }
    // A touch beyond the block is dropped, one before it kept.
    struct Mixed : TableFilter
    {
        QueryHitType::Enum preFilter(const FilterData& q, const Shape* s, const RigidActor* a, HitFlags& f) override
        {
            // Called for its counter. The result is discarded, so the mask has no say in this
            // filter.
            TableFilter::preFilter(q, s, a, f);
            return s->getQueryFilterData().word0 == 4 ? QueryHitType::eBLOCK : QueryHitType::eTOUCH;
        }
    } mixed;
    HitBuffer<RaycastHit, 128> hits;
    scene->raycast(Vec3(), Vec3(1, 0, 0), 100, hits, HitFlag::eDEFAULT, QueryFilterData(FilterData(), QueryFlag::eSTATIC | QueryFlag::ePREFILTER), &mixed);
    // Word 4 is box 2, the block. Boxes 0 and 1 lie before it and stay as two touches, while 3 and
    // 4 lie beyond and are dropped. Each of the five is still offered to the pre-filter exactly
    // once.
    ASSERT_TRUE(hits.hasBlock);
    EXPECT_EQ(hits.block.actor, boxes[2]);
    ASSERT_EQ(hits.nbTouches, 2u);
    EXPECT_EQ(mixed.preCalls, 5);

    // Any hit stops at the first accepted shape.
    TableFilter counting;
    HitBuffer<RaycastHit> anyHit;
    EXPECT_TRUE(scene->raycast(Vec3(), Vec3(1, 0, 0), 100, anyHit, 0,
                               QueryFilterData(FilterData(0x1F, 0, 0, 0), pre | QueryFlag::eANY_HIT), &counting));
    // The accepted shape comes back as the block, although it need not be the closest one.
    EXPECT_TRUE(anyHit.hasBlock);
    EXPECT_EQ(counting.preCalls, 1);
}

TEST_F(PhysicsSDKSceneQuery, TouchesPastTheBufferComeInBatches)
{
    // 300 spheres on one spot: more than two full buffers.
    for (int i = 0; i < 300; ++i)
    {
        // The centres spread over 0.299 along z, far less than the reach of 1 + 0.5, so the query
        // sphere overlaps all 300. The small offsets keep the poses distinct.
        RigidStatic* a = physics->createRigidStatic(Transform(Vec3(0, 0, 0.001f * i)));
        a->createShape(SphereGeometry(1), *material);
        scene->addActor(*a);
        actors.push_back(a);
    }
    struct All : HitBuffer<OverlapHit, 128>
    {
        bool processTouches(const OverlapHit* buffer, uint32_t count) override
        {
            ++batches;
            // The hits are copied out here because the same buffer is used again for the next
            // batch.
            seen.insert(seen.end(), buffer, buffer + count);
            return true;
        }
        std::vector<OverlapHit> seen;
        int batches = 0;
    } all;
    TableFilter touch;
    touch.type = QueryHitType::eTOUCH;
    ASSERT_TRUE(scene->overlap(SphereGeometry(0.5f), Transform(), all, QueryFilterData(FilterData(), QueryFlag::eSTATIC | QueryFlag::ePREFILTER), nullptr));
    // Without a filter callback the pre-filter flag gives blocks: one answer.
    EXPECT_TRUE(all.hasBlock);
    EXPECT_EQ(all.nbTouches, 0u);

    struct Touching : QueryFilterCallback
    {
        QueryHitType::Enum preFilter(const FilterData&, const Shape*, const RigidActor*, HitFlags&) override { return QueryHitType::eTOUCH; }
        QueryHitType::Enum postFilter(const FilterData&, const QueryHit&) override { return QueryHitType::eTOUCH; }
    } touching;
    All again;
    scene->overlap(SphereGeometry(0.5f), Transform(), again, QueryFilterData(FilterData(), QueryFlag::eSTATIC | QueryFlag::ePREFILTER), &touching);
    // 300 touches fill the buffer of 128 twice, and both fills are handed to processTouches. The
    // last 44 stay in the buffer, so a caller has to add nbTouches to what the batches delivered.
    EXPECT_EQ(again.batches, 2);
    EXPECT_EQ(again.seen.size() + again.nbTouches, 300u);

    // A callback that does not go on keeps the first full buffer.
    HitBuffer<OverlapHit, 128> first;
    scene->overlap(SphereGeometry(0.5f), Transform(), first, QueryFilterData(FilterData(), QueryFlag::eSTATIC | QueryFlag::ePREFILTER), &touching);
    EXPECT_EQ(first.nbTouches, 128u);

    // A query run from inside another's batches answers in full, and the outer one goes on with
    // all of its own touches.
    struct Nested : All
    {
        bool processTouches(const OverlapHit* buffer, uint32_t count) override
        {
            All::processTouches(buffer, count);
            // An All and not a Nested, so the inner query does not start a further one and the
            // nesting ends at one level.
            All inner;
            scene->overlap(SphereGeometry(0.5f), Transform(), inner,
                           QueryFilterData(FilterData(), QueryFlag::eSTATIC | QueryFlag::ePREFILTER), filter);
            innerFound.push_back(inner.seen.size() + inner.nbTouches);
            return true;
        }
        // A local struct cannot reach the fixture's members through the test's this, so the scene
        // and the filter are handed in.
        Scene* scene = nullptr;
        QueryFilterCallback* filter = nullptr;
        std::vector<size_t> innerFound;
    } nested;
    nested.scene = scene;
    nested.filter = &touching;
    scene->overlap(SphereGeometry(0.5f), Transform(), nested, QueryFilterData(FilterData(), QueryFlag::eSTATIC | QueryFlag::ePREFILTER), &touching);
    EXPECT_EQ(nested.seen.size() + nested.nbTouches, 300u);
    // One entry for each of the outer query's two full batches, each with the inner query's
    // complete 300. State shared between the two queries would show up here or in the outer total.
    EXPECT_EQ(nested.innerFound, std::vector<size_t>({300u, 300u}));
}

TEST_F(PhysicsSDKSceneQuery, QueriesSeeMovedStaticsBodiesAfterAStepAndNotRemovedShapes)
{
    RigidStatic& box = addStaticBox(Vec3(5, 0, 0), Vec3(0.5f, 0.5f, 0.5f));
    HitBuffer<RaycastHit> hit;
    ASSERT_TRUE(scene->raycast(Vec3(), Vec3(1, 0, 0), 100, hit));
    EXPECT_NEAR(hit.block.distance, 4.5f, 1e-5f);

    // No step follows: the new pose of a static must be visible to the very next query, which
    // looks along both the old and the new direction.
    box.setGlobalPose(Transform(Vec3(0, 5, 0)));
    EXPECT_FALSE(scene->raycast(Vec3(), Vec3(1, 0, 0), 100, hit));
    EXPECT_TRUE(scene->raycast(Vec3(), Vec3(0, 1, 0), 100, hit));

    RigidDynamic& ball = addBody(SphereGeometry(0.5f), Vec3(0, 0, 10));
    // With gravity off, the move along z is exact: 60 units a second for 1/60 second takes the
    // ball from 10 to 9. Its surface is then 9 - 0.5 = 8.5 from the origin.
    ball.setActorFlag(ActorFlag::eDISABLE_GRAVITY, true);
    ball.setLinearVelocity(Vec3(0, 0, -60));
    step();
    EXPECT_NEAR(ball.getGlobalPose().p.z, 9.0f, 1e-3f);
    ASSERT_TRUE(scene->raycast(Vec3(), Vec3(0, 0, 1), 100, hit));
    EXPECT_EQ(hit.block.actor, &ball);
    EXPECT_NEAR(hit.block.distance, 8.5f, 1e-3f);

    Shape* shape = nullptr;
    ball.getShapes(&shape, 1);
    // The body itself stays in the scene without a shape, so this shows that queries follow shapes
    // and not just actors.
    ball.detachShape(*shape);
    EXPECT_FALSE(scene->raycast(Vec3(), Vec3(0, 0, 1), 100, hit));
}

TEST_F(PhysicsSDKSceneQuery, SweepsReportInitialOverlapsAtDistanceZero)
{
    row(3);
    HitBuffer<SweepHit, 16> hits;
    struct Touching : QueryFilterCallback
    {
        QueryHitType::Enum preFilter(const FilterData&, const Shape*, const RigidActor*, HitFlags&) override { return QueryHitType::eTOUCH; }
        QueryHitType::Enum postFilter(const FilterData&, const QueryHit&) override { return QueryHitType::eTOUCH; }
    } touching;
    // The sphere starts at the centre of box 0. The next near faces are at 3.5 and 5.5; less the
    // start at 2 and the radius of 0.25, that gives 1.25 and 3.25.
    ASSERT_TRUE(scene->sweep(SphereGeometry(0.25f), Transform(Vec3(2, 0, 0)), Vec3(1, 0, 0), 10, hits, HitFlag::eDEFAULT,
                             QueryFilterData(FilterData(), QueryFlag::eSTATIC | QueryFlag::ePREFILTER), &touching));
    ASSERT_EQ(hits.nbTouches, 3u);
    std::vector<float> distances;
    for (uint32_t i = 0; i < hits.nbTouches; ++i)
        distances.push_back(hits.touches[i].distance);
    // Touches are compared by distance after sorting, so the test does not depend on the order in
    // which they are found.
    std::sort(distances.begin(), distances.end());
    EXPECT_EQ(distances[0], 0.0f);
    EXPECT_NEAR(distances[1], 1.25f, 1e-3f);
    EXPECT_NEAR(distances[2], 3.25f, 1e-3f);

    HitBuffer<SweepHit> block;
    // An unlimited sweep has to work as well. The front face starts at 0.5 and the first box's
    // near face is at 1.5, hence 1.0, with the normal pointing back at the swept box.
    ASSERT_TRUE(scene->sweep(BoxGeometry(Vec3(0.5f, 0.5f, 0.5f)), Transform(Vec3(0, 0, 0)), Vec3(1, 0, 0), FLT_MAX, block));
    EXPECT_NEAR(block.block.distance, 1.0f, 1e-3f);
    EXPECT_NEAR(block.block.normal.x, -1.0f, 1e-3f);
}

// What a box cast over all hits asks of the scene: a long sweep that touches each box ahead,
// whichever shape is swept.
TEST_F(PhysicsSDKSceneQuery, LongSweepsTouchEveryBoxAheadAsASphereDoes)
{
    const float depths[] = {2, 4, 6, 8};
    for (float z : depths)
        addStaticBox(Vec3(0, 0, z), Vec3(0.5f, 0.5f, 0.5f));
    struct Touching : QueryFilterCallback
    {
        QueryHitType::Enum preFilter(const FilterData&, const Shape*, const RigidActor*, HitFlags&) override { return QueryHitType::eTOUCH; }
        QueryHitType::Enum postFilter(const FilterData&, const QueryHit&) override { return QueryHitType::eTOUCH; }
    } touching;
    const float half = 0.1f;
    // Both shapes reach 0.1 along the sweep, so one formula gives the distances for either.
    const GeometryHolder swept[] = {GeometryHolder(BoxGeometry(Vec3(half, half, half))), GeometryHolder(SphereGeometry(half))};
    // Without inflation, and with the contact offset that script casts inflate by.
    for (float inflation : {0.0f, 0.01f})
    {
        for (const GeometryHolder& geometry : swept)
        {
            HitBuffer<SweepHit, 16> hits;
            scene->sweep(geometry.any(), Transform(), Vec3(0, 0, 1), 100, hits, HitFlag::eDEFAULT,
                         QueryFilterData(FilterData(), QueryFlag::eSTATIC | QueryFlag::ePREFILTER), &touching, inflation);
            std::vector<float> distances;
            for (uint32_t i = 0; i < hits.nbTouches; ++i)
                distances.push_back(hits.touches[i].distance);
            std::sort(distances.begin(), distances.end());
            const std::string what = "geometry type " + std::to_string(int(geometry.getType())) + ", inflation " + std::to_string(inflation);
            // Fatal, because the loop below indexes depths by the position of each distance found.
            ASSERT_EQ(distances.size(), std::size(depths)) << what;
            // For the box at 2 with an inflation of 0.01, contact comes after 2 - 0.5 - 0.1 - 0.01
            // = 1.39: inflating brings each contact closer by that amount.
            for (size_t i = 0; i < distances.size(); ++i)
                EXPECT_NEAR(distances[i], depths[i] - 0.5f - half - inflation, 1e-3f) << what;
        }
    }
}

TEST_F(PhysicsSDKSceneQuery, AnActorOfManyShapesIsSearchedThroughItsTree)
{
    // A turned panel of 10 x 10 trigger boxes, as a kinematic body; every box reachable by a ray
    // straight at it and by an overlap of its own.
    const Quat turn = Quat::fromAxisAngle(Vec3(0, 1, 0), 0.3f);
    RigidDynamic* panel = physics->createRigidDynamic(Transform(Vec3(1, 2, 3), turn));
    // Listed for TearDown at once, so a failed assertion further down still gets the panel
    // released.
    actors.push_back(panel);
    panel->setRigidBodyFlag(RigidBodyFlag::eKINEMATIC, true);
    std::vector<Shape*> boxes;
    for (int i = 0; i < 100; ++i)
    {
        // The scene-query flag is given alongside the trigger flag, as triggers are expected to be
        // found by these queries too.
        Shape* s = panel->createShape(BoxGeometry(Vec3(0.4f, 0.4f, 0.1f)), *material,
                                      ShapeFlag::eSCENE_QUERY_SHAPE | ShapeFlag::eTRIGGER_SHAPE);
        // Index i becomes column i % 10 and row i / 10, so box 17 sits at (7, 1). With spacing 1
        // and half extents 0.4, a gap of 0.2 separates neighbours, and a probe at one centre
        // reaches no other box.
        s->setLocalPose(Transform(Vec3(float(i % 10), float(i / 10), 0)));
        boxes.push_back(s);
    }
    // Moving the centre of mass moves Bullet's frame under the shapes: the tree must follow.
    panel->setCMassLocalPose(Transform(Vec3(4.5f, 4.5f, 0)));
    scene->addActor(*panel);
    // Take one shape away: Bullet moves its last child into the hole.
    panel->detachShape(*boxes[17]);
    for (int i = 0; i < 100; ++i)
    {
        // Recomputed from the actor's pose, which must not shift when the centre of mass does.
        const Transform pose = panel->getGlobalPose() * Transform(Vec3(float(i % 10), float(i / 10), 0));
        const Vec3 normal = pose.rotate(Vec3(0, 0, 1));
        HitBuffer<RaycastHit> hit;
        // The ray starts 5 in front of the box's centre and runs back along its normal. The box is
        // 0.1 deep on that side, so it is hit at 4.9.
        const bool found = scene->raycast(pose.p + normal * 5.0f, -normal, 10, hit);
        HitBuffer<OverlapHit, 8> overlaps;
        struct Touching : QueryFilterCallback
        {
            QueryHitType::Enum preFilter(const FilterData&, const Shape*, const RigidActor*, HitFlags&) override { return QueryHitType::eTOUCH; }
            QueryHitType::Enum postFilter(const FilterData&, const QueryHit&) override { return QueryHitType::eTOUCH; }
        } touching;
        scene->overlap(SphereGeometry(0.05f), pose, overlaps,
                       QueryFilterData(FilterData(), QueryFlag::eDYNAMIC | QueryFlag::ePREFILTER), &touching);
        // The detached box leaves a hole that neither query may fill. Its pointer stays in the
        // vector, which keeps the other indices aligned with their grid places.
        if (i == 17)
        {
            EXPECT_FALSE(found);
            EXPECT_EQ(overlaps.nbTouches, 0u);
            continue;
        }
        ASSERT_TRUE(found) << i;
        // Comparing the shape pointer, not just the distance, catches a wrong link between child
        // and shape after the last child has moved.
        EXPECT_EQ(hit.block.shape, boxes[i]) << i;
        EXPECT_NEAR(hit.block.distance, 4.9f, 1e-3f) << i;
        ASSERT_EQ(overlaps.nbTouches, 1u) << i;
        EXPECT_EQ(overlaps.touches[0].shape, boxes[i]) << i;
    }
}

} // namespace
} // namespace PhysicsSDKTest

// The modules that place, size, move and animate particles, on stores the tests fill: the
// shapes, size over life and by speed, velocity over lifetime and the texture sheet.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "Runtime/ParticleSystem/Modules/ShapeModule.h"
#include "Runtime/ParticleSystem/Modules/SizeModules.h"
#include "Runtime/ParticleSystem/Modules/UVModule.h"
#include "Runtime/ParticleSystem/Modules/VelocityModules.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Runtime/ParticleSystem/Tests/ParticleTestCurves.h"

namespace
{
using particletest::Constant;
using particletest::Falling;
using particletest::TwoConstants;

const float kPi = 3.14159265f;

// Every shape that needs no mesh.
const int kPlainShapes[] = {kShapeSphere, kShapeSphereShell, kShapeHemiSphere, kShapeHemiSphereShell, kShapeCone, kShapeBox,
                            kShapeConeShell, kShapeConeVolume, kShapeConeVolumeShell, kShapeCircle, kShapeCircleEdge,
                            kShapeSingleSidedEdge};

// n particles at the origin moving along +z at `speed`, with distinct seeds.
void FreshParticles(ParticleSystemParticles& p, size_t n, float speed = 1.0f)
{
    // The lifetime is 1 second, so an age of 30 percent also means 0.3 seconds lived. The tests
    // below use this to turn ages into times.
    p.array_resize(n);
    for (size_t q = 0; q < n; ++q)
    {
        p.position[q] = Vector3f::zero;
        p.velocity[q] = Vector3f(0.0f, 0.0f, speed);
        p.animatedVelocity[q] = Vector3f::zero;
        p.ageInPercent[q] = 0.0f;
        p.invStartLifetime[q] = 1.0f;
        // Modules draw their random values from the particle's seed, so equal seeds would make
        // particles behave alike; the step of 7919 keeps them apart.
        p.randomSeed[q] = 1000u + 7919u * (uint32_t)q;
        p.size[q] = 1.0f;
        p.color[q] = ColorRGBA32(255, 255, 255, 255);
    }
}




// A curve the optimized form cannot hold (five keys), so the loops go the slow way.
MinMaxCurve Wiggly()
{
    MinMaxCurve c;
    AnimationCurve curve;
    // All slopes are 0, and a curve passes through its keys, so the tests can read exact values at
    // the key times: -1 at 0.5 and 0 at both ends.
    const AnimationCurve::Keyframe keys[5] = {{0.0f, 0.0f, 0.0f, 0.0f}, {0.25f, 1.0f, 0.0f, 0.0f}, {0.5f, -1.0f, 0.0f, 0.0f},
                                              {0.75f, 2.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}};
    curve.Assign(keys, keys + 5);
    c.SetCurves(curve, AnimationCurve());
    c.SetMode(kMMCCurve);
    return c;
}

const float kTolerance = 1e-4f;

// Turned 90° about z (x to y, y to -x) and moved to `at`.
Matrix4x4f TurnedAboutZ(const Vector3f& at)
{
    Matrix4x4f m;
    // The three vectors are the images of x, y and z, so a direction (1, 0, 0) turns into (0, 1,
    // 0) and (0, 1, 0) into (-1, 0, 0).
    m.SetPositionAndOrthoNormalBasis(at, Vector3f(0, 1, 0), Vector3f(-1, 0, 0), Vector3f(0, 0, 1));
    return m;
}
}

// ---- shape ----

TEST(ShapeModule, EveryShapePlacesAndAimsItsParticlesAsItsTableSays)
{
    // One shape with its settings and a rule that each placed particle has to meet. The angles are
    // in degrees, and the label names the failing row.
    struct Case
    {
        int type;
        float angle;
        float arc;
        // p the position, d the unit direction.
        std::function<bool(const Vector3f& p, const Vector3f& d)> holds;
        const char* what;
    };
    const float R = 2.0f, L = 3.0f;
    // Only meaningful away from the centre: at p = 0 the division gives NaN and the comparison is
    // false, so a particle exactly there fails the test.
    auto radial = [](const Vector3f& p, const Vector3f& d) { return Magnitude(d - p / Magnitude(p)) < 1e-3f; };
    auto planar = [](const Vector3f& p) { return std::fabs(p.z) < kTolerance; };
    const Case cases[] = {
        {kShapeSphere, 25, 360, [&](auto p, auto d) { return Magnitude(p) <= R + kTolerance && radial(p, d); }, "ball"},
        {kShapeSphereShell, 25, 360, [&](auto p, auto d) { return std::fabs(Magnitude(p) - R) < 1e-3f && radial(p, d); }, "sphere"},
        {kShapeHemiSphere, 25, 360, [&](auto p, auto d) { return p.z >= 0.0f && Magnitude(p) <= R + kTolerance && radial(p, d); }, "half ball"},
        {kShapeHemiSphereShell, 25, 360, [&](auto p, auto d) { return p.z >= 0.0f && std::fabs(Magnitude(p) - R) < 1e-3f && radial(p, d); }, "half sphere"},
        {kShapeCone, 0, 360, [&](auto p, auto d) { return planar(p) && Magnitude(p) <= R + kTolerance && Magnitude(d - Vector3f::zAxis) < kTolerance; }, "cone 0 straight up"},
        {kShapeCone, 90, 360, [&](auto p, auto d) { return planar(p) && std::fabs(d.z) < kTolerance; }, "cone 90 in the plane"},
        {kShapeCone, 45, 360, [&](auto p, auto d) {
             // The spread grows from the centre to the rim: the tilt is the radius share of 45°.
             const float share = Magnitude(p) / R;
             // It is the tangent of the tilt that grows evenly with the radius, with tan 45° = 1
             // as the factor. Half way out the tilt is atan(0.5), about 26.6°, and d.z about
             // 0.894.
             return planar(p) && std::fabs(d.z - std::cos(std::atan(share))) < 1e-3f;
         }, "cone 45 spreads by radius"},
        {kShapeBox, 25, 360, [&](auto p, auto d) {
             // The box sides are 1, 2 and 3 and it is centred, so the limits are half of each.
             return std::fabs(p.x) <= 0.5f && std::fabs(p.y) <= 1.0f && std::fabs(p.z) <= 1.5f && Magnitude(d - Vector3f::zAxis) < kTolerance;
         }, "box along +z"},
        {kShapeConeShell, 30, 360, [&](auto p, auto d) {
             return planar(p) && std::fabs(Magnitude(p) - R) < 1e-3f && std::fabs(d.z - std::cos(kPi / 6)) < 1e-3f;
         }, "rim along the cone's surface"},
        {kShapeConeVolume, 30, 360, [&](auto p, auto d) { return p.z >= -kTolerance && p.z <= L + kTolerance && d.z >= std::cos(kPi / 6) - kTolerance; }, "cone volume"},
        {kShapeConeVolumeShell, 30, 360, [&](auto p, auto d) {
             // On the surface: the distance from the axis grows with the height by tan 30°.
             const float axis = std::sqrt(p.x * p.x + p.y * p.y);
             // With radius 2 and length 3 the surface is 2 wide at the base and about 2 + 3 ×
             // 0.577 = 3.73 at the top. The direction keeps the full 30° at any height.
             return std::fabs(axis - (R + p.z * std::tan(kPi / 6))) < 1e-3f && std::fabs(d.z - std::cos(kPi / 6)) < 1e-3f;
         }, "cone surface"},
        {kShapeCircle, 25, 90, [&](auto p, auto d) {
             const float rho = Magnitude(p);
             // The small lower bound keeps particles off the exact centre, where the radial
             // direction would not exist. An arc of 90° leaves only the quarter with x and y not
             // negative.
             return planar(p) && rho >= 0.0000099f && rho <= R + kTolerance && p.x >= -kTolerance && p.y >= -kTolerance && radial(p, d);
         }, "quarter disc"},
        {kShapeCircleEdge, 25, 360, [&](auto p, auto d) { return planar(p) && std::fabs(Magnitude(p) - R) < 1e-3f && radial(p, d); }, "circle"},
        {kShapeSingleSidedEdge, 25, 360, [&](auto p, auto d) {
             return std::fabs(p.x) <= R && p.y == 0.0f && p.z == 0.0f && Magnitude(d - Vector3f::yAxis) < kTolerance;
         }, "line along +y"},
    };
    for (const Case& c : cases)
    {
        ShapeModule shape;
        shape.type = c.type;
        shape.radius = R;
        shape.length = L;
        shape.angle = c.angle;
        shape.arc = c.arc;
        shape.boxX = 1.0f, shape.boxY = 2.0f, shape.boxZ = 3.0f;
        ParticleSystemReadOnlyState ro;
        ParticleSystemState state;
        ParticleSystemParticles p;
        // The particles come in at speed 3 along +z; Start turns that velocity into the shape's
        // direction and must keep its length.
        FreshParticles(p, 300, 3.0f);
        shape.Start(ro, state, p, Matrix4x4f::identity, 0, 0.1f, true);
        for (size_t q = 0; q < p.array_size(); ++q)
        {
            // The start speed stays the velocity's length.
            ASSERT_NEAR(3.0f, Magnitude(p.velocity[q]), 1e-3f) << c.what;
            // Dividing by the start speed gives the unit direction the rules expect.
            ASSERT_TRUE(c.holds(p.position[q], p.velocity[q] / 3.0f)) << c.what << " particle " << q << " at " << p.position[q].x
                                                                      << ", " << p.position[q].y << ", " << p.position[q].z;
        }
    }
}

TEST(ShapeModule, RandomDirectionsAreUnitAndSpreadEverywhereAndTheDrawCountIsWhatStartTakes)
{
    for (int type : kPlainShapes)
        for (bool random : {false, true})
        {
            ShapeModule shape;
            shape.type = type;
            shape.randomDirection = random;
            ParticleSystemReadOnlyState ro;
            ro.randomSeed = 99;
            shape.ResetSeed(ro);
            // Taken after the reset and before Start, as a copy, so it holds the state Start
            // begins from. Advancing it by DrawsPerParticle for each of the 64 particles has to
            // end at the module's own state; one draw more or fewer in Start would put every later
            // procedural replay out of step.
            Rand expected = shape.GetRandom();
            ParticleSystemState state;
            ParticleSystemParticles p;
            FreshParticles(p, 64);
            shape.Start(ro, state, p, Matrix4x4f::identity, 0, 0.0f, true);
            // Procedural replays skip exactly this many draws per particle.
            for (int k = 0; k < 64 * shape.DrawsPerParticle(); ++k)
                expected.Get();
            EXPECT_EQ(expected.w, shape.GetRandom().w) << type << " " << random;
            // The cones spread a random direction within their own angle.
            if (!random || type == kShapeCone || type == kShapeConeShell)
                continue;
            Vector3f lowest(1, 1, 1);
            for (size_t q = 0; q < p.array_size(); ++q)
            {
                ASSERT_NEAR(1.0f, Magnitude(p.velocity[q]), 1e-4f);
                lowest.z = std::min(lowest.z, p.velocity[q].z);
            }
            // Directions limited to the forward half would never get below 0, so one clearly
            // negative z among the 64 shows that the full sphere is in use.
            EXPECT_LT(lowest.z, -0.5f) << "random directions also point backwards, type " << type;
        }
}

TEST(ShapeModule, TheEmitterMatrixAndScaleCarryPlacementAndAxesArePerpendicular)
{
    ShapeModule shape;
    shape.type = kShapeSingleSidedEdge;
    shape.radius = 1.0f;
    ParticleSystemReadOnlyState ro;
    ParticleSystemState state;
    // Doubling x makes the line of radius 1 reach from -2 to 2. The scale applies along the
    // shape's own x, before the turn, so the reach shows up on world y.
    state.emitterScale = Vector3f(2.0f, 1.0f, 1.0f);
    ParticleSystemParticles p;
    FreshParticles(p, 50);
    p.SetUsesAxisOfRotation();
    // Turned 90° about z and moved: +x of the line becomes +y, +y (its direction) becomes -x.
    Matrix4x4f m = TurnedAboutZ(Vector3f(5, 0, 0));
    // The particles already stand at the emitter, which is also the matrix's translation. The
    // expected x of 5 shows that this place counts once; counted twice, it would be 10.
    for (size_t q = 0; q < 50; ++q)
        p.position[q] = Vector3f(5, 0, 0);
    shape.Start(ro, state, p, m, 0, 0.0f, true);
    for (size_t q = 0; q < 50; ++q)
    {
        EXPECT_NEAR(5.0f, p.position[q].x, 1e-4f);
        EXPECT_LE(std::fabs(p.position[q].y), 2.0f + 1e-4f);
        // The line's own direction +y becomes -x through the quarter turn, and the doubled x scale
        // leaves the speed at 1.
        EXPECT_NEAR(-1.0f, p.velocity[q].x, 1e-4f);
        // Perpendicular to the shape's own direction (+y), before the matrix turns it.
        EXPECT_NEAR(0.0f, Dot(p.axisOfRotation[q], Vector3f(0, 1, 0)), 1e-4f);
        EXPECT_NEAR(1.0f, Magnitude(p.axisOfRotation[q]), 1e-4f);
    }
}

TEST(ShapeModule, ProceduralBoundsHoldEveryPlacementAndItsReach)
{
    for (int type : kPlainShapes)
        for (bool random : {false, true})
        {
            ShapeModule shape;
            shape.type = type;
            shape.randomDirection = random;
            shape.angle = 40.0f;
            ParticleSystemReadOnlyState ro;
            ParticleSystemState state;
            // Uneven scales, so bounds that mix up the axes or leave out the scale cannot fit.
            state.emitterScale = Vector3f(1.0f, 2.0f, 0.5f);
            ParticleSystemParticles p;
            FreshParticles(p, 200);
            shape.Start(ro, state, p, Matrix4x4f::identity, 0, 0.0f, true);
            // The bounds get only the shape's settings, the scale and the speed range, never the
            // particles, and still have to hold them wherever the random draws put them.
            MinMaxAABB bounds;
            // Speeds 1 to 4 over one second of life: the particle's reach.
            shape.CalculateProceduralBounds(bounds, state.emitterScale, Vector2f(1.0f, 4.0f));
            // Checking the slowest and the fastest speed is enough: the points between lie on a
            // straight line, and a box that holds both ends holds the line. The velocity has
            // length 1, so multiplying by the speed gives the distance covered in one second.
            for (size_t q = 0; q < p.array_size(); ++q)
                for (float speed : {1.0f, 4.0f})
                {
                    const Vector3f at = p.position[q] + p.velocity[q] * speed;
                    for (int a = 0; a < 3; ++a)
                    {
                        ASSERT_GE(at[a], bounds.GetMin()[a] - 1e-3f) << type << " " << random << " axis " << a;
                        ASSERT_LE(at[a], bounds.GetMax()[a] + 1e-3f) << type << " " << random << " axis " << a;
                    }
                }
        }
}

// ---- size ----

TEST(SizeModules, MultipliersOverLifeAndSpeed)
{
    ParticleSystemParticles p;
    FreshParticles(p, 3);
    // Start, middle and end of life, which are also key times of the five-key curve, so its
    // expected values need no interpolation.
    p.ageInPercent[0] = 0.0f, p.ageInPercent[1] = 50.0f, p.ageInPercent[2] = 100.0f;
    struct Case
    {
        MinMaxCurve curve;
        float expected[3];
    } const cases[] = {
        {Constant(2.0f), {2.0f, 2.0f, 2.0f}},
        {Constant(-1.0f), {0.0f, 0.0f, 0.0f}},    // a negative multiplier gives size 0
        {Falling(), {1.0f, 0.5f, 0.0f}},
        {Wiggly(), {0.0f, 0.0f, 0.0f}},          // the slow path: 0, -1 (so 0), 0
    };
    for (const Case& c : cases)
    {
        SizeModule size;
        size.curve = c.curve;
        // Update multiplies the sizes it is given, so starting from 1 leaves the multiplier itself
        // to compare.
        float sizes[3] = {1.0f, 1.0f, 1.0f};
        size.Update(p, sizes, 0, 3);
        for (int q = 0; q < 3; ++q)
            EXPECT_NEAR(c.expected[q], sizes[q], 1e-3f) << q;
    }

    // By speed, over (1, 3): slower than 1 takes the curve at 0, faster than 3 the curve at 1.
    SizeBySpeedModule bySpeed;
    bySpeed.curve = Falling();
    bySpeed.range = Vector2f(1.0f, 3.0f);
    // Each velocity lies on another axis, so the speed has to be the length and not one component.
    // Speed 2 is half way through 1 to 3, where the falling curve gives 0.5, and 2 × 0.5 = 1.
    // Speeds 0.5 and 9 are held at the ends.
    p.velocity[0] = Vector3f(0.5f, 0, 0), p.velocity[1] = Vector3f(0, 2.0f, 0), p.velocity[2] = Vector3f(0, 0, 9.0f);
    float sizes[3] = {2.0f, 2.0f, 2.0f};
    bySpeed.Update(p, sizes, 0, 3);
    EXPECT_NEAR(2.0f, sizes[0], 1e-3f);
    EXPECT_NEAR(1.0f, sizes[1], 1e-3f);
    EXPECT_NEAR(0.0f, sizes[2], 1e-3f);

    // Equal ends would divide by zero. Here the lower end gives way, to 4.999, whereas rotation by
    // speed moves its upper end.
    bySpeed.range = Vector2f(5.0f, 5.0f);
    bySpeed.CheckConsistency();
    EXPECT_FLOAT_EQ(4.999f, bySpeed.range.x);
    EXPECT_FLOAT_EQ(5.0f, bySpeed.range.y);
}

TEST(SizeModules, EqualSeedsDrawEqualRandomsButTheTwoModulesDrawTheirOwn)
{
    ParticleSystemParticles p;
    FreshParticles(p, 2);
    p.randomSeed[1] = p.randomSeed[0];
    SizeModule size;
    // Between the constants 0 and 1 the multiplier is the random draw itself, so the sizes
    // compared below are the draws.
    size.curve = TwoConstants(0.0f, 1.0f);
    SizeBySpeedModule bySpeed;
    bySpeed.curve = TwoConstants(0.0f, 1.0f);
    float a[2] = {1.0f, 1.0f}, b[2] = {1.0f, 1.0f};
    size.Update(p, a, 0, 2);
    bySpeed.Update(p, b, 0, 2);
    EXPECT_EQ(a[0], a[1]);
    EXPECT_EQ(b[0], b[1]);
    // The same seed must not give both modules the same draw, or a particle made large by one
    // would also be made large by the other.
    EXPECT_NE(a[0], b[0]);
}

// ---- velocity over lifetime ----

TEST(VelocityModule, CurvesInTheirSpaceOnARotatedEmitter)
{
    // The emitter turned 90° about z: its +y is world -x.
    ParticleSystemState state;
    state.localToWorld = TurnedAboutZ(Vector3f(3, 0, 0));
    state.worldToLocal = state.localToWorld;
    // Inverts in place, which is why the matrix is copied first. The translation of 3 would show
    // up in the results if a velocity were treated as a point.
    state.worldToLocal.Invert_General3D();
    struct Case
    {
        // A turn is needed exactly when the two flags are equal, since one then speaks of local
        // space and the other of world space.
        bool systemLocal, curvesInWorld;
        Vector3f expected;
    } const cases[] = {
        {false, false, Vector3f(-1, 0, 0)},    // world particles, local curves: turned into the world
        {false, true, Vector3f(0, 1, 0)},      // both world: as given
        {true, true, Vector3f(1, 0, 0)},       // local particles, world curves: turned back into the emitter
        {true, false, Vector3f(0, 1, 0)},
    };
    for (const Case& c : cases)
    {
        VelocityModule velocity;
        velocity.x = Constant(0.0f), velocity.y = Constant(1.0f), velocity.z = Constant(0.0f);
        velocity.inWorldSpace = c.curvesInWorld;
        ParticleSystemReadOnlyState ro;
        ro.moveWithTransform = c.systemLocal;
        ParticleSystemParticles p;
        // The particle starts at rest, so all of the motion comes from the curves.
        FreshParticles(p, 1, 0.0f);
        velocity.Update(ro, state, p, 0, 1);
        EXPECT_NEAR(0.0f, Magnitude(p.animatedVelocity[0] - c.expected), 1e-5f) << c.systemLocal << c.curvesInWorld;
        // The curves go to the animated velocity only. Adding them to the particle's own velocity
        // would make them pile up from step to step.
        EXPECT_EQ(Vector3f(0, 0, 0), p.velocity[0]);
    }
}

TEST(VelocityModule, RandomAxesKeepTheirDrawInEveryModeAndTheProceduralPathAgrees)
{
    ParticleSystemReadOnlyState ro;
    ParticleSystemState state;
    // All three as two constants; then one axis slow, which makes the loop slow for all three.
    for (bool slow : {false, true})
    {
        VelocityModule velocity;
        velocity.x = TwoConstants(-1.0f, 1.0f);
        velocity.y = slow ? Wiggly() : TwoConstants(-1.0f, 1.0f);
        velocity.z = TwoConstants(-1.0f, 1.0f);
        ParticleSystemParticles p;
        FreshParticles(p, 20, 0.0f);
        for (size_t q = 0; q < 20; ++q)
            p.ageInPercent[q] = 30.0f;
        velocity.Update(ro, state, p, 0, 20);
        // A second store with the same seeds and ages, because the procedural path also moves the
        // positions. Both paths must then draw the same values for each particle.
        ParticleSystemParticles again;
        FreshParticles(again, 20, 0.0f);
        for (size_t q = 0; q < 20; ++q)
            again.ageInPercent[q] = 30.0f;
        velocity.UpdateProcedural(ro, state, again);
        bool differ = false;
        for (size_t q = 0; q < 20; ++q)
        {
            EXPECT_NEAR(0.0f, Magnitude(p.animatedVelocity[q] - again.animatedVelocity[q]), 1e-5f);
            // Only x is held to its limits and to the integral below: it stays between two
            // constants in both passes, while y follows the five-key curve in the second.
            EXPECT_LE(std::fabs(p.animatedVelocity[q].x), 1.0f);
            differ = differ || p.animatedVelocity[q].x != p.animatedVelocity[0].x;
            // A constant velocity integrates to v times the time lived (0.3 s of a 1 s life).
            EXPECT_NEAR(0.3f * p.animatedVelocity[q].x, again.position[q].x, 1e-5f);
        }
        EXPECT_TRUE(differ) << "each particle draws its own velocity";
    }
}

TEST(VelocityModule, ProceduralBoundsScaleWithTheLifetimeAndTurnButNeverMove)
{
    VelocityModule velocity;
    velocity.x = Constant(2.0f), velocity.y = Constant(0.0f), velocity.z = Constant(-1.0f);
    MinMaxAABB one, two;
    Matrix4x4f m = TurnedAboutZ(Vector3f(100, 100, 100));
    // Curves in local space ignore the matrix: velocity 2 for one second reaches x = 2, and for
    // two seconds x = 4. The translation of 100 must not appear in either box.
    velocity.CalculateProceduralBounds(one, m, 1.0f);
    velocity.CalculateProceduralBounds(two, m, 2.0f);
    EXPECT_NEAR(2.0f, one.GetMax().x, 1e-5f);
    EXPECT_NEAR(-1.0f, one.GetMin().z, 1e-5f);
    EXPECT_NEAR(4.0f, two.GetMax().x, 1e-5f);
    velocity.inWorldSpace = true;
    velocity.CalculateProceduralBounds(one, m, 1.0f);
    // With world curves the matrix turns the box: the reach of 2 along x is now along y. The lower
    // y end stays at 0 because the box also holds the starting point.
    EXPECT_NEAR(2.0f, one.GetMax().y, 1e-4f);
    EXPECT_NEAR(0.0f, one.GetMin().y, 1e-4f);
    EXPECT_NEAR(-1.0f, one.GetMin().z, 1e-4f);
}

// ---- texture sheet ----

TEST(UVModule, StoredValuesAreKeptInRange)
{
    struct Case
    {
        // Cycles are cut to a whole number of at least 1, so 2.7 becomes 2 and NaN becomes 1. The
        // row is held to 0 to tilesY - 1, so 7 of 4 becomes 3. That upper limit depends on tilesY,
        // so a stored 0 has to count as one tile by then, or the limit would be -1.
        float cycles;
        int row, tilesY;
        float keptCycles;
        int keptRow;
    } const cases[] = {
        {2.7f, 7, 4, 2.0f, 3}, {0.5f, -1, 4, 1.0f, 0}, {-3.0f, 2, 4, 1.0f, 2}, {NAN, 0, 0, 1.0f, 0}, {5.0f, 1, 1, 5.0f, 0},
    };
    for (const Case& c : cases)
    {
        UVModule uv;
        uv.cycles = c.cycles;
        uv.rowIndex = c.row;
        uv.tilesY = c.tilesY;
        uv.CheckConsistency();
        EXPECT_EQ(c.keptCycles, uv.cycles) << c.cycles;
        EXPECT_EQ(c.keptRow, uv.rowIndex) << c.row;
        EXPECT_GE(uv.tilesY, 1);
    }
}

TEST(UVModule, SheetPositionsOverLife)
{
    ParticleSystemParticles p;
    FreshParticles(p, 5);
    const float ages[5] = {0.0f, 25.0f, 50.0f, 99.0f, 100.0f};
    for (int q = 0; q < 5; ++q)
        p.ageInPercent[q] = ages[q];
    struct Case
    {
        // Type 0 runs over the whole sheet, type 1 over a single row.
        int animationType, tilesX, tilesY, row;
        float cycles;
        MinMaxCurve curve;
        // The results are positions along the sheet from 0 up to but not including 1, not tile
        // numbers. At 25 percent of life the falling curve gives 0.75. Two cycles make that 1.5,
        // of which 0.5 is kept. In row 1 of two rows it becomes (1 + 0.75) / 2 = 0.875.
        float expected[5];
    } const cases[] = {
        // The defaults: frame value 1 wraps to the first tile.
        {0, 1, 1, 0, 1.0f, Constant(1.0f), {0, 0, 0, 0, 0}},
        // Linear over the life, once: the age share; at the end it wraps to 0.
        {0, 4, 2, 0, 1.0f, Falling(), {0.0f, 0.75f, 0.5f, 0.01f, 0.0f}},
        // Twice: the fraction of double the value.
        {0, 4, 2, 0, 2.0f, Falling(), {0.0f, 0.5f, 0.0f, 0.02f, 0.0f}},
        // One row of a 4 × 2 sheet, row 1: from 0.5 towards 1, never 1.
        {1, 4, 2, 1, 1.0f, Falling(), {0.5f, 0.875f, 0.75f, 0.505f, 0.5f}},
    };
    for (const Case& c : cases)
    {
        UVModule uv;
        uv.animationType = c.animationType;
        uv.tilesX = c.tilesX, uv.tilesY = c.tilesY;
        uv.rowIndex = c.row;
        // With a random row the rowIndex set above would not decide the result.
        uv.randomRow = false;
        uv.cycles = c.cycles;
        uv.frameOverTime = c.curve;
        float sheet[5];
        uv.Update(p, sheet, 0, 5);
        for (int q = 0; q < 5; ++q)
            EXPECT_NEAR(c.expected[q], sheet[q], 1e-3f) << c.animationType << " cycles " << c.cycles << " particle " << q;
    }
}

TEST(UVModule, ARandomRowStaysOnTheSheetEvenWhenItsDrawIsExactlyOne)
{
    // This seed's row draw has all 23 bits set: floor(tilesY × 1.0) would be one row past the
    // sheet.
    const uint32_t kSeed = 148879u;
    // Checks the premise first: if the generator or the row offset changed, this seed would no
    // longer draw 1.0 and the test would pass without trying the edge.
    ASSERT_EQ(1.0f, FirstRandomFloat(kSeed + kUVModuleRowSeedOffset));
    UVModule uv;
    uv.animationType = 1;
    uv.tilesX = 4, uv.tilesY = 2;
    uv.randomRow = true;
    // Frame 0 leaves just the start of the row, row / 2, so each result is exactly 0 or 0.5 and
    // can be compared without a tolerance.
    uv.frameOverTime = Constant(0.0f);
    ParticleSystemParticles p;
    FreshParticles(p, 64);
    // Only the first particle gets the special seed; the other 63 keep ordinary ones and show that
    // both rows come up.
    p.randomSeed[0] = kSeed;
    float sheet[64];
    uv.Update(p, sheet, 0, 64);
    // The draw of 1.0 gives floor(2 × 1.0) = 2, which has to be held to row 1 and so to 0.5.
    // Unheld, the position would be 1.0, past the end of the sheet.
    EXPECT_EQ(0.5f, sheet[0]) << "the last row's first frame";
    bool rows[2] = {false, false};
    for (int q = 0; q < 64; ++q)
    {
        ASSERT_TRUE(sheet[q] == 0.0f || sheet[q] == 0.5f) << sheet[q];
        rows[sheet[q] == 0.5f] = true;
    }
    EXPECT_TRUE(rows[0] && rows[1]);
}

/*
 * Checks Build3DLine, which turns a row of points into a ribbon of two vertices per point that
 * faces the camera. The first tests go through Build, which supplies the output buffers, and
 * compare positions, colours and bounds with values worked out by hand. The last test runs
 * ReferenceBuild3DLine and Build3DLine on the same random input and compares raw bytes, so the two
 * must agree even in the rounding of each float.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "Runtime/Graphics/LineBuilder.h"
#include "Runtime/Math/Quaternion.h"

namespace
{
struct Built
{
    std::vector<LineVertex> vertices;
    MinMaxAABB bounds;
};

// Takes the parameters by value because it points them at its own outputs. The buffer has one
// vertex more than the 2 n the builder may write, and the u of -1 in every vertex marks those
// still unwritten.
Built Build(LineParameters parameters, const std::vector<Vector3f>& points)
{
    Built built;
    built.vertices.assign(2 * points.size() + 1, LineVertex{Vector3f(7, 7, 7), ColorRGBA32(1, 2, 3, 4), -1, -1});
    parameters.vertexOutput = built.vertices.data();
    parameters.boundsOutput = &built.bounds;
    Build3DLine(parameters, points.data(), (int)points.size());
    return built;
}

TEST(LineBuilder, ARibbonFacingTheEyeHasHalfTheWidthOnEachSide)
{
    LineParameters parameters;
    parameters.startWidth = parameters.endWidth = 2.0f;
    // The segment runs along x at depth 5, so the direction across both it and the line of sight
    // is y. Half of width 2 puts the sides at y = 1 and y = -1, the v = 1 side first.
    const Built built = Build(parameters, {Vector3f(0, 0, 5), Vector3f(1, 0, 5)});
    EXPECT_EQ(Vector3f(0, 1, 5), built.vertices[0].position);
    EXPECT_EQ(1.0f, built.vertices[0].v);
    EXPECT_EQ(Vector3f(0, -1, 5), built.vertices[1].position);
    EXPECT_EQ(0.0f, built.vertices[1].v);
    EXPECT_EQ(0.0f, built.vertices[0].u);
    EXPECT_EQ(1.0f, built.vertices[2].u);
    // The last point reuses the last segment's direction.
    EXPECT_EQ(Vector3f(1, 1, 5), built.vertices[2].position);
    EXPECT_EQ(Vector3f(1, -1, 5), built.vertices[3].position);
    EXPECT_EQ(-1.0f, built.vertices[4].u) << "nothing written past 2 n vertices";
}

TEST(LineBuilder, ALinePointingAtTheEyeCollapsesWithoutDividingByZero)
{
    // Both points lie on the line of sight, so there is no sideways direction to normalise. The
    // offset becomes zero and both vertices of a point fall on the point itself.
    const Built built = Build(LineParameters(), {Vector3f(0, 0, 0), Vector3f(0, 0, 1)});
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(i < 2 ? Vector3f(0, 0, 0) : Vector3f(0, 0, 1), built.vertices[i].position) << i;
}

TEST(LineBuilder, TheMiddlePointTakesTheNextSegmentAndColoursInterpolateByIndex)
{
    LineParameters parameters;
    parameters.startColor = ColorRGBA32(255, 255, 255, 255);
    parameters.endColor = ColorRGBA32(0, 0, 0, 255);
    parameters.startWidth = parameters.endWidth = 0.2f;
    // The middle of three points has t = 1 / 2, and 255 * 0.5 = 127.5 rounds to 128. Its direction
    // comes from the segment that starts there, with no averaging at the corner, so the 0.1 half
    // width moves it along x to 0.9.
    const Built built = Build(parameters, {Vector3f(0, 0, 5), Vector3f(1, 0, 5), Vector3f(1, 1, 5)});
    EXPECT_EQ(ColorRGBA32(128, 128, 128, 255).GetUInt32(), built.vertices[2].color.GetUInt32());
    EXPECT_EQ(0.5f, built.vertices[2].u);
    // The middle point's offset is across the segment to the third point (along x).
    EXPECT_NEAR(0.9f, built.vertices[2].position.x, 1e-6f);
    EXPECT_NEAR(0.0f, built.vertices[2].position.y, 1e-6f);
    EXPECT_NEAR(built.vertices[2].position.x, built.vertices[4].position.x, 1e-6f);
}

TEST(LineBuilder, GradientKeysSitAtQuartersAndTheLastStopsOneStepShort)
{
    LineParameters parameters;
    parameters.useGradient = true;
    // Red climbs by 60 a key while green falls by 60, so both signs of the interpolation step are
    // covered.
    for (int k = 0; k < 5; ++k)
        parameters.colors.keys[k] = ColorRGBA32((uint8_t)(k * 60), (uint8_t)(240 - k * 60), 0, 255);
    const Built built = Build(parameters, {Vector3f(0, 0, 5), Vector3f(1, 0, 5), Vector3f(2, 0, 5), Vector3f(3, 0, 5), Vector3f(4, 0, 5)});
    struct Case
    {
        int point;
        ColorRGBA32 color;
    };
    // t = 0.25 gives x = 65535.75 -> 65535: key 0 at fraction 255, not key 1; a falling channel
    // rounds down (-60 x 255 >> 8 is -60).
    const Case cases[] = {{0, ColorRGBA32(0, 240, 0, 255)},
                          {1, ColorRGBA32(59, 180, 0, 255)},
                          {2, ColorRGBA32(119, 120, 0, 255)},
                          {4, ColorRGBA32(239, 0, 0, 255)}};
    // Each point has two vertices of one colour, and the first is looked at. Point 4 has t = 1, so
    // x = 262143, which is key 3 at fraction 255: red is 180 + (60 * 255 >> 8) = 239, just short
    // of the 240 in key 4.
    for (const Case& c : cases)
        EXPECT_EQ(c.color.GetUInt32(), built.vertices[2 * c.point].color.GetUInt32()) << c.point;
}

TEST(LineBuilder, BoundsGrowWithTheRawPointsOnly)
{
    LineParameters parameters;
    parameters.startWidth = parameters.endWidth = 10.0f;
    const Built built = Build(parameters, {Vector3f(0, 0, 5), Vector3f(1, 0, 5)});
    // The sides of the ribbon reach 5 units above and below the points, yet the bounds stay flat
    // in y.
    EXPECT_EQ(Vector3f(0, 0, 5), built.bounds.GetMin());
    EXPECT_EQ(Vector3f(1, 0, 5), built.bounds.GetMax());
}

TEST(LineBuilder, FewerThanTwoPointsWriteNothing)
{
    // One point has no segment and would make the index range of t zero, so neither a vertex nor
    // the bounds may change.
    const Built built = Build(LineParameters(), {Vector3f(1, 2, 3)});
    EXPECT_EQ(-1.0f, built.vertices[0].u);
    EXPECT_FALSE(built.bounds.IsValid());
}

TEST(LineBuilder, TheCameraMatricesPlaceTheRibbonInTheImagePlane)
{
    // A camera 10 units up the z axis looking back: the ribbon's sides stay in planes of equal z.
    LineParameters parameters;
    // The two matrices are inverses and have to be set together: points go into camera space
    // through one and come back through the other. Here the origin lands at depth 10 in front of
    // the eye.
    parameters.worldToCamera.SetTranslate(Vector3f(0, 0, 10));
    parameters.cameraToWorld.SetTranslate(Vector3f(0, 0, -10));
    parameters.startWidth = parameters.endWidth = 0.5f;
    const Built built = Build(parameters, {Vector3f(0, 0, 0), Vector3f(0, 3, 0)});
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(0.0f, built.vertices[i].position.z, 1e-5f) << i;
    // The distance between the two sides is the full width, as each is moved by half of it.
    EXPECT_NEAR(0.5f, std::abs(built.vertices[0].position.x - built.vertices[1].position.x), 1e-5f);
}
} // namespace

namespace
{
// The ribbon one point at a time, as the builder first wrote it: the wide path must write the
// same bytes.
void ReferenceBuild3DLine(const LineParameters& parameters, const Vector3f* points, int count)
{
    // A single point would give lastIndex = 0 and a division by zero in t.
    if (count < 2)
        return;
    auto toFloat = [](const ColorRGBA32& c) { return ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f); };
    auto gradientAt = [](const GradientDeprecated5& gradient, float t) {
        // 262143 is 4 * 65536 - 1, so t from 0 to 1 fills 18 bits: the top two choose the key and
        // the next eight are the fraction. Even t = 1 gives k = 3, which keeps keys[k + 1] within
        // the five keys.
        const uint32_t x = (uint32_t)(t * 262143.0f);
        const uint32_t k = x >> 16;
        const int f = (int)((x >> 8) & 255u);
        const uint8_t* a = &gradient.keys[k].r;
        const uint8_t* b = &gradient.keys[k + 1].r;
        ColorRGBA32 out;
        uint8_t* o = &out.r;
        for (int c = 0; c < 4; ++c)
            o[c] = (uint8_t)(a[c] + (((b[c] - a[c]) * f) >> 8));
        return out;
    };
    LineVertex* out = static_cast<LineVertex*>(parameters.vertexOutput);
    MinMaxAABB& bounds = *parameters.boundsOutput;
    const Matrix4x4f& toCamera = parameters.worldToCamera;
    const Matrix4x4f& toWorld = parameters.cameraToWorld;
    const float lastIndex = (float)(count - 1);
    const ColorRGBAf startColor = toFloat(parameters.startColor);
    const ColorRGBAf endColor = toFloat(parameters.endColor);
    // The first two columns of cameraToWorld are the camera's x and y axes in world space. The
    // offset lies in the image plane, so the z axis is not needed.
    const Vector3f rx(toWorld.Get(0, 0), toWorld.Get(1, 0), toWorld.Get(2, 0));
    const Vector3f ry(toWorld.Get(0, 1), toWorld.Get(1, 1), toWorld.Get(2, 1));
    // Lives outside the loop so that the last point, which starts no segment, still has the
    // direction of the one before it.
    Vector3f d(0, 0, 0);
    Vector3f p = toCamera.MultiplyPoint3(points[0]);
    for (int i = 0; i < count; ++i)
    {
        const float t = (float)i / lastIndex;
        Vector3f next = p;
        if (i < count - 1)
        {
            next = toCamera.MultiplyPoint3(points[i + 1]);
            d = p - next;
        }
        // The x and y parts of the cross product of p and d. In camera space the eye is the
        // origin, so p is also the line of sight, and the result points across the ribbon as seen
        // on screen.
        const float a = p.y * d.z - p.z * d.y;
        const float b = p.z * d.x - p.x * d.z;
        const float lengthSquared = a * a + b * b;
        // The length is zero for a repeated point, where d is zero, and for a segment seen end on;
        // a scale of 0 then collapses the ribbon instead of producing NaN.
        const float s = lengthSquared != 0.0f ? 1.0f / std::sqrt(lengthSquared) : 0.0f;
        const float h = ((1.0f - t) * parameters.startWidth + t * parameters.endWidth) * 0.5f;
        // The products are taken left to right. Regrouping them can change the last bit, which the
        // byte comparison would report.
        const Vector3f offset = rx * (h * a * s) + ry * (h * b * s);
        const float w = 1.0f - t;
        const ColorRGBA32 color =
            parameters.useGradient
                ? gradientAt(parameters.colors, t)
                : ColorRGBA32(ColorRGBAf(startColor.r * w + endColor.r * t, startColor.g * w + endColor.g * t,
                                         startColor.b * w + endColor.b * t, startColor.a * w + endColor.a * t));
        // Goes through camera space and back instead of using points[i], so the rounding of both
        // matrix products is part of the expected bytes.
        const Vector3f center = toWorld.MultiplyPoint3(p);
        out[2 * i] = {center - offset, color, t, 1.0f};
        out[2 * i + 1] = {center + offset, color, t, 0.0f};
        bounds.Encapsulate(points[i]);
        // Carries the transformed point over, so each point is multiplied by the matrix once.
        p = next;
    }
    bounds.Encapsulate(points[count - 1]);
}
}

TEST(LineBuilder, EveryLengthWritesTheBytesOfThePointByPointRibbon)
{
    // A fixed seed makes a failing case come up again on the next run.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> coordinate(-20.0f, 20.0f), unit(-1.0f, 1.0f), width(0.0f, 3.0f);
    std::vector<int> counts;
    // Every length from 2 to 21 leaves a builder that works in blocks with varying remainders;
    // 1001 adds a long run.
    for (int n = 2; n <= 21; ++n)
        counts.push_back(n);
    counts.push_back(1001);
    for (const int count : counts)
    {
        for (const bool gradient : {false, true})
        {
            std::vector<Vector3f> points((size_t)count);
            for (int i = 0; i < count; ++i)
            {
                // Repeated points (zero-length segments) and points on the eye's axis now and then.
                if (i > 0 && random() % 7 == 0)
                    points[(size_t)i] = points[(size_t)i - 1];
                else if (random() % 11 == 0)
                    points[(size_t)i] = Vector3f(0, 0, coordinate(random));
                else
                    points[(size_t)i] = Vector3f(coordinate(random), coordinate(random), coordinate(random));
            }
            LineParameters parameters;
            Quaternionf rotation(unit(random), unit(random), unit(random), 1.0f);
            rotation = NormalizeSafe(rotation);
            parameters.cameraToWorld.SetTR(Vector3f(coordinate(random), coordinate(random), coordinate(random)), rotation);
            // The inverse is computed from the same matrix, so the pair matches for any rotation
            // and position.
            parameters.worldToCamera = parameters.cameraToWorld;
            parameters.worldToCamera.Invert_Full();
            parameters.startWidth = width(random);
            parameters.endWidth = width(random);
            parameters.startColor = ColorRGBA32((uint8_t)random(), (uint8_t)random(), (uint8_t)random(), (uint8_t)random());
            parameters.endColor = ColorRGBA32((uint8_t)random(), 0, 255, (uint8_t)random());
            parameters.useGradient = gradient;
            for (ColorRGBA32& key : parameters.colors.keys)
                key = ColorRGBA32((uint8_t)random(), (uint8_t)random(), (uint8_t)random(), (uint8_t)random());

            std::vector<LineVertex> expected(2 * (size_t)count), actual(2 * (size_t)count);
            // Both buffers get the same fill: bytes that neither builder writes compare equal,
            // while a vertex written by only one of them differs.
            std::memset(expected.data(), 0xAB, expected.size() * sizeof(LineVertex));
            std::memset(actual.data(), 0xAB, actual.size() * sizeof(LineVertex));
            MinMaxAABB expectedBounds, actualBounds;
            LineParameters reference = parameters;
            reference.vertexOutput = expected.data();
            reference.boundsOutput = &expectedBounds;
            ReferenceBuild3DLine(reference, points.data(), count);
            parameters.vertexOutput = actual.data();
            parameters.boundsOutput = &actualBounds;
            Build3DLine(parameters, points.data(), count);
            // Comparing memory is stricter than comparing floats, as it also tells 0 from -0.
            ASSERT_EQ(0, std::memcmp(expected.data(), actual.data(), expected.size() * sizeof(LineVertex)))
                << "count " << count << " gradient " << gradient;
            ASSERT_EQ(0, std::memcmp(&expectedBounds, &actualBounds, sizeof(MinMaxAABB))) << "count " << count;
        }
    }
}

// The shadow map of a light: cascade borders, map size by light type, view and memory, format by
// device, the point light's cube faces, the spot light's matrix, and the cascade fits (every
// point of a cascade's slice lands in its own atlas cell, unfitted cascades repeat or zero).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Camera/Core/CameraUtil.h"
#include "Runtime/Camera/Core/SharedLightData.h"
#include "Runtime/Camera/Shadows/ShadowMapPreparation.h"
#include "Runtime/Camera/Shadows/ShadowShaderState.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/CapsGLES.h"
#include "Runtime/GfxDevice/opengles/Tests/Support/RecordingGL.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Geometry/Frustum.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

namespace
{
// Five borders are filled whatever the cascade count, because the arrays have room for four
// cascades. Entry 0 is the near distance and the entry at the cascade count is the shadow
// distance. Each border past that is the one before times 1.01, so the borders keep rising and no
// unused cascade has an empty slice.
TEST(ShadowMapPreparation, SplitsOfOneTwoAndFourCascades)
{
    float d[5], r[5];
    CalculateShadowSplits(1, 0.3f, 50.0f, 0.33f, Vector3f(0.1f, 0.2f, 0.5f), d, r);
    const float one[5] = {0.3f, 50.0f, 50.5f, 51.005f, 51.51505f};
    const float oneRatio[5] = {0.0f, 1.0f, 1.01f, 1.0201f, 1.030301f};
    for (int i = 0; i < 5; ++i)
    {
        // The ratio is multiplied by 1.01 itself and not worked out again from the distances:
        // (50.5 - 0.3) / 49.7 is about 1.01006, which would miss the 1e-6 tolerance on 1.01.
        EXPECT_NEAR(one[i], d[i], 1e-3f) << i;
        EXPECT_NEAR(oneRatio[i], r[i], 1e-6f) << i;
    }
    // With two cascades only the single split value counts and the vector is ignored: 1 + 0.25 x
    // (41 - 1) = 11. The unused border behind the far one is 41 x 1.01 = 41.41.
    CalculateShadowSplits(2, 1.0f, 41.0f, 0.25f, Vector3f(0.1f, 0.2f, 0.5f), d, r);
    EXPECT_FLOAT_EQ(11.0f, d[1]);
    EXPECT_FLOAT_EQ(41.0f, d[2]);
    EXPECT_FLOAT_EQ(41.41f, d[3]);
    // With four cascades the vector gives the three inner borders as fractions of the range, and
    // the single split value is ignored: 1 + 0.1 x 100 = 11, then 21 and 51. The ratios are those
    // same fractions, so r[3] is 0.5.
    CalculateShadowSplits(4, 1.0f, 101.0f, 0.25f, Vector3f(0.1f, 0.2f, 0.5f), d, r);
    EXPECT_FLOAT_EQ(11.0f, d[1]);
    EXPECT_FLOAT_EQ(21.0f, d[2]);
    EXPECT_FLOAT_EQ(51.0f, d[3]);
    EXPECT_FLOAT_EQ(101.0f, d[4]);
    EXPECT_FLOAT_EQ(0.5f, r[3]);
}

// The requested count survives only for a directional light with a perspective camera and
// screen-space shadows. Each later row breaks one of these conditions and must fall back to a
// single cascade.
TEST(ShadowMapPreparation, CascadeCount)
{
    EXPECT_EQ(4, CalculateShadowCascadeCount(kLightDirectional, false, true, 4));
    EXPECT_EQ(2, CalculateShadowCascadeCount(kLightDirectional, false, true, 2));
    EXPECT_EQ(1, CalculateShadowCascadeCount(kLightDirectional, true, true, 4));   // orthographic camera
    EXPECT_EQ(1, CalculateShadowCascadeCount(kLightDirectional, false, false, 4)); // no screen-space shadows
    EXPECT_EQ(1, CalculateShadowCascadeCount(kLightSpot, false, true, 4));
}

TEST(ShadowMapPreparation, MapSizeTable)
{
    // Rounds up to a power of two. Zero stays zero, and a value that already is a power of two is
    // not doubled.
    EXPECT_EQ(0, ShadowMapPowerOfTwo(0));
    EXPECT_EQ(1, ShadowMapPowerOfTwo(1));
    EXPECT_EQ(4096, ShadowMapPowerOfTwo(3891));
    EXPECT_EQ(4096, ShadowMapPowerOfTwo(4096));
    // Rectangles are fractions of the view. The directional rows pass an empty one and still get a
    // full map, so their size comes from the view itself, while spot and point lights scale with
    // the part of the view they cover.
    const Rectf none(0, 0, 0, 0), half(0, 0, 0.5f, 0.5f), tiny(0, 0, 0.001f, 0.001f);
    // Each row gives type, rectangle, view size, shift, video memory in MB, render texture limit,
    // cube limit and expected size. The shift halves the map once per step: 4096 >> 3 = 512. The
    // lower bound holds after the shift and depends on the type: 32 for the tiny directional view,
    // 16 for the tiny spot. For a point light half of 4000 is 2000, which rounds to 2048 and is
    // then capped at 1024, or at 512 with little memory.
    const struct
    {
        int type;
        Rectf rect;
        float w, h;
        int shift;
        float memory;
        int maxRT, maxCube;
        int expected;
    } cases[] = {
        {kLightDirectional, none, 1024, 768, 0, 1024, 8192, 8192, 4096},  // P(3891)
        {kLightDirectional, none, 1024, 768, 0, 256, 8192, 8192, 2048},   // below 480 MB
        {kLightDirectional, none, 1024, 768, 0, 1024, 1024, 8192, 1024},  // the device's limit
        {kLightDirectional, none, 1024, 768, 3, 1024, 8192, 8192, 512},   // low resolution
        {kLightDirectional, none, 4, 4, 3, 1024, 8192, 8192, 32},         // lower bound
        {kLightSpot, half, 800, 600, 0, 1024, 8192, 8192, 1024},          // P(2 x 400)
        {kLightSpot, half, 800, 600, 1, 1024, 8192, 8192, 512},
        {kLightSpot, half, 3000, 3000, 0, 256, 8192, 8192, 1024},
        {kLightSpot, tiny, 800, 600, 0, 1024, 8192, 8192, 16},
        {kLightPoint, half, 800, 600, 0, 1024, 8192, 8192, 512},          // P(400)
        {kLightPoint, half, 4000, 4000, 0, 1024, 8192, 8192, 1024},
        {kLightPoint, half, 4000, 4000, 0, 256, 8192, 8192, 512},
        {kLightPoint, half, 4000, 4000, 0, 1024, 8192, 256, 256},         // cube limit
        {kLightArea, half, 800, 600, 0, 1024, 8192, 8192, 128},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, CalculateShadowMapSize(c.type, c.rect, c.w, c.h, c.shift, c.memory, c.maxRT, c.maxCube))
            << "type " << c.type << " view " << c.w << "x" << c.h << " shift " << c.shift << " memory " << c.memory;
}

TEST(ShadowMapPreparation, FormatByDevice)
{
    GraphicsCaps caps;
    caps.hasRenderToTexture = caps.hasRenderToCubemapDepth = true;
    caps.isOpenGLES = true;
    caps.hasNativeShadowMap = true;
    // Clears every format first, so that each step below depends only on the entries it turns on
    // itself.
    for (bool& b : caps.supportsRenderTextureFormat)
        b = false;
    caps.supportsRenderTextureFormat[0] = true;
    int height = 1024, format = -1;
    bool cube = false;
    ASSERT_TRUE(ChooseShadowMapFormat(kLightPoint, 1, caps, height, format, cube));
    EXPECT_EQ(0, format);
    EXPECT_TRUE(cube);
    EXPECT_EQ(1024, height);

    // Format 0 is still supported here, so the refusal shows that packing depth into colour is
    // accepted for a point light on OpenGL ES only.
    caps.isOpenGLES = false;
    EXPECT_FALSE(ChooseShadowMapFormat(kLightPoint, 1, caps, height, format, cube));  // no float target
    caps.supportsRenderTextureFormat[15] = true;
    ASSERT_TRUE(ChooseShadowMapFormat(kLightPoint, 1, caps, height, format, cube));
    EXPECT_EQ(15, format);
    // Formats 14 and 15 are now both available, and 14 has to win.
    caps.supportsRenderTextureFormat[14] = true;
    ASSERT_TRUE(ChooseShadowMapFormat(kLightPoint, 1, caps, height, format, cube));
    EXPECT_EQ(14, format);
    // Both float formats stay supported, so the missing cube target alone causes the refusal. It
    // stays off for the rest of the test, which also shows that directional and spot lights do not
    // need it.
    caps.hasRenderToCubemap = false;
    EXPECT_FALSE(ChooseShadowMapFormat(kLightPoint, 1, caps, height, format, cube));

    ASSERT_TRUE(ChooseShadowMapFormat(kLightDirectional, 2, caps, height, format, cube));
    EXPECT_EQ(512, height);  // two square cells side by side
    EXPECT_EQ(3, format);
    EXPECT_FALSE(cube);
    caps.hasNativeShadowMap = false;
    // The height is an in-out argument that the two-cascade call above has halved, so it must be
    // set again. With one cascade it has to come back unchanged.
    height = 1024;
    ASSERT_TRUE(ChooseShadowMapFormat(kLightSpot, 1, caps, height, format, cube));
    EXPECT_EQ(1024, height);
    EXPECT_EQ(1, format);
}

// What decides point light shadows, and shadows at all, is whether the device renders into cube
// maps, not whether it renders depth into them: on OpenGL ES a point light's map is a colour cube.
// An ES 2 Adreno driver without "GL_OES_depth_texture_cube_map", as the OpenGL ES probe records
// it, renders colour cubes; a device with depth cubes but no cube targets renders no cube at all.
TEST(ShadowMapPreparation, CubeTargetsDecidePointShadowsAndShadowsAtAll)
{
    RecordingGL rec;
    ApiGLES api;
    rec.Install(api);
    // The global pointer refers to a local object, so it is cleared at the end of the test, before
    // that object goes out of scope.
    gGL = &api;
    rec.SetString(GL_RENDERER, "Adreno (TM) 320");
    rec.SetString(GL_VENDOR, "Qualcomm");
    rec.SetString(GL_VERSION, "OpenGL ES 2.0 V@14.0");
    rec.SetInteger(GL_MAJOR_VERSION, 2);
    rec.SetInteger(GL_MINOR_VERSION, 0);
    const std::vector<std::string> es2 = {"GL_OES_depth_texture", "GL_OES_packed_depth_stencil", "GL_EXT_shadow_samplers",
                                          "GL_OES_texture_npot"};
    std::vector<std::string> depthCubes = es2;
    depthCubes.push_back("GL_OES_depth_texture_cube_map");
    const struct
    {
        const char* what;
        // A reference and not a copy: the loop tells the two lists apart by address, and both
        // vectors must outlive the table.
        const std::vector<std::string>& extensions;
        bool cubeTargets;
        bool shadows;
    } cases[] = {
        {"with depth cubes", depthCubes, true, true},
        {"without depth cubes", es2, true, true},
        {"depth cubes, but no cube targets", depthCubes, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The capabilities are global and one case's extensions must not leak into the next, so
        // they are reset before every probe.
        GetGraphicsCaps().Reset();
        rec.SetExtensions(c.extensions);
        GfxDeviceLevelGL level = kGfxLevelES2;
        GetGraphicsCaps().gles.featureLevel = level;
        {
            ScopedLogCapture quiet;
            gles::InitCaps(&api, &GetGraphicsCaps(), level);
            gles::InitRenderTextureFormatSupport(&api, &GetGraphicsCaps());
        }
        // Works on a copy, so that overriding the cube target flag leaves the probed values alone.
        // The flag is set in every case, which means the probe's own value for it is not what is
        // tested here.
        GraphicsCaps caps = GetGraphicsCaps();
        caps.hasRenderToCubemap = c.cubeTargets;
        ASSERT_TRUE(caps.isOpenGLES2);
        // Makes sure the cases really differ in depth cube support. Without this check the first
        // two could pass as the same device.
        ASSERT_EQ(&c.extensions == &depthCubes, caps.hasRenderToCubemapDepth) << "as the probe records it";
        int height = 256, format = -1;
        bool cube = false;
        EXPECT_EQ(c.shadows, ChooseShadowMapFormat(kLightPoint, 1, caps, height, format, cube));
        if (c.shadows)
        {
            EXPECT_EQ(0, format) << "depth packed into a colour cube";
            EXPECT_TRUE(cube);
        }
        // The general shadow check must follow the same flag as the point light's format choice,
        // so both are compared with one expected value.
        EXPECT_EQ(c.shadows, CheckPlatformSupportsShadows(caps));
    }
    // Puts the process-wide state back, since later tests in the same process read the same
    // globals.
    gGL = nullptr;
    GetGLESCommandLine() = GLESCommandLine();
    GetGraphicsCaps().Reset();
}

TEST(ShadowMapPreparation, MemoryBudgetHalvesTheMap)
{
    // Measures a map as the budget does, in whole kilobytes, with format 3 and its depth buffer,
    // so the result can be compared with the limit directly.
    const auto estimateKB = [](int w, int h) {
        return (int64_t)(EstimateRenderTextureSize(w, h, 1, (RenderTextureFormat)3, (DepthBufferFormat)1, kTexDim2D, false) / 1024);
    };
    int w = 4096, h = 4096;
    ASSERT_TRUE(FitShadowMapToMemoryBudget(w, h, 3, false, 64.0f, 4096));
    // Total memory is given in MB and used memory in KB. The map may take 0.3 of what is free:
    // (65536 - 4096) x 0.3 = 18432 KB.
    const int64_t budget = (int64_t)((64 * 1024 - 4096) * 0.3f);
    EXPECT_LT(estimateKB(w, h), budget);
    // Twice the size must not fit. This proves that the halving stopped at the first size under
    // the budget and did not shrink the map further than needed.
    EXPECT_GE(estimateKB(w * 2, h * 2), budget);
    EXPECT_EQ(w, h);

    // With plenty of memory nothing changes, and a map that is not square keeps its shape.
    int fits = 1024, fitsH = 512;
    ASSERT_TRUE(FitShadowMapToMemoryBudget(fits, fitsH, 3, false, 4096.0f, 0));
    EXPECT_EQ(1024, fits);
    EXPECT_EQ(512, fitsH);

    // The budget is zero and an estimate has to lie below it, so no size can fit. The call must
    // then report failure and not go on halving.
    int none = 4096, noneH = 4096;
    EXPECT_FALSE(FitShadowMapToMemoryBudget(none, noneH, 3, false, 0.0f, 0));  // no free memory at all
}

TEST(ShadowMapPreparation, PointLightFacesLookAlongTheirAxes)
{
    ShadowMapLayout layout;
    const Vector3f light(1, 2, 3);
    CalculatePointLightShadowFaces(light, 10.0f, CalculateLocalShadowNearPlane(0.2f, 10.0f), layout);
    // The faces come in the order +x, -x, +y, -y, +z, -z, the order in which cube map faces are
    // numbered, so the index must not be rearranged.
    const Vector3f axes[6] = {Vector3f(1, 0, 0), Vector3f(-1, 0, 0), Vector3f(0, 1, 0),
                              Vector3f(0, -1, 0), Vector3f(0, 0, 1), Vector3f(0, 0, -1)};
    for (int f = 0; f < 6; ++f)
    {
        EXPECT_EQ(axes[f], layout.faceDirections[f]) << f;
        // A point two units from the light along the face's axis must land straight ahead in that
        // face's view. Views look down -z, hence the expected depth of -2. The light is off the
        // origin so that a missing translation would show.
        const Vector3f v = layout.faceViews[f].MultiplyPoint3(light + axes[f] * 2.0f);
        EXPECT_NEAR(0.0f, v.x, 1e-5f) << f;
        EXPECT_NEAR(0.0f, v.y, 1e-5f) << f;
        EXPECT_NEAR(-2.0f, v.z, 1e-5f) << f;  // in front of the face's view
        Vector3f clip;
        // The far plane lies a little behind the light's range of 10, at 10.1, where clip depth
        // reaches 1. Receivers right at the range therefore still fall inside the depth range.
        layout.faceProjections[f].PerspectiveMultiplyPoint3(Vector3f(0, 0, -10.1f), clip);
        EXPECT_NEAR(1.0f, clip.z, 1e-4f) << "far = 1.01 x range";
    }
    EXPECT_FLOAT_EQ(0.2f, CalculateLocalShadowNearPlane(0.2f, 10.0f));
    // A near plane of zero is raised to 0.05. With zero a perspective projection would give every
    // point the same depth and the map could not order its casters.
    EXPECT_FLOAT_EQ(0.05f, CalculateLocalShadowNearPlane(0.0f, 5.0f));
}

TEST(ShadowMapPreparation, SpotLightMapsItsAxisToTheMapCentre)
{
    // A spot at (0, 5, 0) shining down (its local z is world -y).
    Matrix4x4f localToWorld;
    // The three axes form a rotation with x cross y equal to z, so the full inverse below gives a
    // proper world to local matrix.
    localToWorld.SetBasis(Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(0, -1, 0));
    localToWorld.SetPosition(Vector3f(0, 5, 0));
    Matrix4x4f worldToLocal = localToWorld;
    worldToLocal.Invert_Full();
    ShadowMapLayout layout;
    // The factors 0.5 and 2 cancel, which leaves the cotangent of 0.5236 radians, or 30 degrees.
    // That is the half angle of a 60 degree cone, and the value is about 1.732.
    const float cotan = 1.0f / std::tan(0.5f * 0.5236f * 2.0f);
    CalculateSpotLightShadowMatrices(worldToLocal, cotan, 10.0f, 0.1f, layout);
    Vector3f t;
    // The point lies four units below the light on its axis. It must come out at 0.5, 0.5, because
    // the matrix already maps clip space to texture coordinates from 0 to 1.
    layout.worldToShadow[0].PerspectiveMultiplyPoint3(Vector3f(0, 1, 0), t);
    EXPECT_NEAR(0.5f, t.x, 1e-5f);
    EXPECT_NEAR(0.5f, t.y, 1e-5f);
    EXPECT_GT(t.z, 0.0f);
    EXPECT_LT(t.z, 1.0f);
    // Two units from the light instead of four must give the smaller depth, so depth grows away
    // from the light.
    Vector3f nearer;
    layout.worldToShadow[0].PerspectiveMultiplyPoint3(Vector3f(0, 3, 0), nearer);
    EXPECT_LT(nearer.z, t.z);
}

// A camera at the origin looking down -z (60 degrees, near 1, far 100), shadows to 40, a light
// shining down and a little forward, casters and receivers on a floor in front.
struct CascadeScene
{
    ShadowCullData cull;
    ShadowCascadeFitInput input;
    ShadowMapLayout layout;

    CascadeScene(int cascades, int projection, float shadowDistance = 40.0f)
    {
        Matrix4x4f proj;
        proj.SetPerspective(60.0f, 1.0f, 1.0f, 100.0f);
        // The camera sits at the origin without rotation, so world space is camera space and the
        // projection alone serves as the world to clip matrix. Its inverse is used for the same
        // reason as the implicit one below.
        cull.worldToClip = cull.cullingWorldToClip = proj;
        cull.clipToWorld = proj;
        cull.clipToWorld.Invert_Full();
        ExtractProjectionPlanes(proj, cull.shadowCullPlanes);
        cull.projectionNear = 1.0f;
        cull.projectionFar = 100.0f;
        cull.shadowDistance = shadowDistance;
        input.cullData = &cull;
        input.shadowProjection = projection;
        input.shadowNearPlaneOffset = 2.0f;
        input.inverseImplicitProjection = cull.clipToWorld;
        input.cameraToWorld.SetIdentity();
        input.sphereOffset = 0.4f * (1.0f - 60.0f / 180.0f);
        const Vector3f forward = Normalize(Vector3f(0.0f, -1.0f, -0.3f));
        const Vector3f right(1, 0, 0);
        // Taking up as forward cross right keeps the three light axes perpendicular and in the
        // handedness that the basis needs.
        const Vector3f up = Cross(forward, right);
        input.lightLocalToWorld.SetBasis(right, up, forward);
        input.lightDirection = forward;
        input.casterBounds = MinMaxAABB(Vector3f(-20, -2, -60), Vector3f(20, 3, -1));
        // These bounds enclose the floor at y = -2.5 that the point check samples. If the floor is
        // moved there, move them too.
        input.receiverBounds = MinMaxAABB(Vector3f(-60, -3, -120), Vector3f(60, -2, 0));
        layout.lightType = kLightDirectional;
        layout.width = 1024;
        // Two cascades lie side by side, so half the height keeps each cell square at 512 x 512.
        layout.height = cascades == 2 ? 512 : 1024;
        layout.cascadeCount = cascades;
        // For a range from 1 to 40, two cascades split at 1 + 39 / 3 = 14. Four split at 3.6, 8.8
        // and 19.2.
        CalculateShadowSplits(cascades, 1.0f, shadowDistance, 1.0f / 3.0f,
                              Vector3f(1.0f / 15.0f, 3.0f / 15.0f, 7.0f / 15.0f), layout.splitDistances, layout.splitRatios);
        // The fit has to run first, as the placement turns the fitted cascades into atlas cells
        // and into the matrices the tests read.
        FitShadowCascades(input, layout);
        PlaceShadowCascadesInAtlas(layout);
    }

    // Floor points (y = -2.5) the receivers read from cascade i: with a close fit those in view
    // between the cascade's splits, with a stable fit those inside its sphere. Each must land in
    // the cascade's atlas cell, within the depth range. Returns how many were checked.
    int ExpectCascadePointsInCell(int i) const
    {
        // Cells fill row by row. With a 2 x 2 atlas, cascade 3 is column 1, row 1 and covers 0.5
        // to 1 on both axes.
        const int column = i % layout.atlasColumns, row = i / layout.atlasColumns;
        const float x0 = (float)column / layout.atlasColumns, x1 = (float)(column + 1) / layout.atlasColumns;
        const float y0 = (float)row / layout.atlasRows, y1 = (float)(row + 1) / layout.atlasRows;
        // Tangent of half the 60 degree field of view. The factor 0.98 keeps samples off the very
        // edge of the view, where rounding could decide the result. The same slope serves both
        // directions as the aspect is 1.
        const float slope = std::tan(30.0f * 3.14159265f / 180.0f) * 0.98f;
        const ShadowCascadeInfo& cascade = layout.cascades[i];
        int checked = 0;
        for (float z = -0.5f; z >= -100.0f; z -= 0.5f)
        {
            for (float x = -60.0f; x <= 60.0f; x += 1.0f)
            {
                const Vector3f p(x, -2.5f, z);
                bool mine;
                if (input.shadowProjection == 1)
                    mine = Magnitude(p - cascade.sphereCenter) < 0.95f * cascade.sphereRadius;
                else
                    mine = -z >= layout.splitDistances[i] && -z <= layout.splitDistances[i + 1] &&
                           std::fabs(x) <= -z * slope && 2.5f <= -z * slope;
                if (!mine)
                    continue;
                ++checked;
                const Vector3f t = layout.worldToShadow[i].MultiplyPoint3(p);
                const bool inside = t.x >= x0 - 1e-4f && t.x <= x1 + 1e-4f && t.y >= y0 - 1e-4f && t.y <= y1 + 1e-4f &&
                                    t.z > 0.0f && t.z < 1.0f;
                // This must stay an EXPECT, because the ASSERT macros of googletest return without
                // a value and this method returns a count.
                EXPECT_TRUE(inside) << "cascade " << i << " point " << x << "," << z << " -> " << t.x << "," << t.y << ","
                                    << t.z;
                // Stops at the first miss, since a wrong matrix would otherwise report thousands
                // of the 200 x 121 grid points.
                if (!inside)
                    return checked;
            }
        }
        return checked;
    }
};

TEST(ShadowMapPreparation, CascadesCoverTheirSlicesInBothFits)
{
    // Projection 0 is the close fit and 1 the stable one with spheres.
    for (int projection : {0, 1})
    {
        for (int cascades : {1, 2, 4})
        {
            SCOPED_TRACE(testing::Message() << cascades << " cascades, projection " << projection);
            const CascadeScene scene(cascades, projection);
            EXPECT_EQ(cascades, scene.layout.cascadeIndex);
            EXPECT_EQ(cascades == 1 ? 1 : 2, scene.layout.atlasColumns);
            EXPECT_EQ(cascades == 4 ? 2 : 1, scene.layout.atlasRows);
            EXPECT_EQ(scene.layout.cascadeWidth, cascades == 1 ? 1024 : 512);
            for (int i = 0; i < cascades; ++i)
            {
                ASSERT_TRUE(scene.layout.cascades[i].enabled) << i;
                const int checked = scene.ExpectCascadePointsInCell(i);
                // Only the last cascade must have a fair number of points, so that the check
                // cannot pass by testing nothing. Nearer cascades may rightly have none, as the
                // floor is not in view that close.
                if (i == cascades - 1)
                {
                    EXPECT_GT(checked, 50);
                }
                const Vector4f& sphere = scene.layout.splitSpheres[i];
                if (projection == 1)
                    EXPECT_GT(sphere.w, 0.0f);
                else
                    EXPECT_FLOAT_EQ(1e18f, sphere.w);
            }
            // The tolerance is zero because the unused slots must be exact copies of the first
            // matrix.
            for (int i = cascades; i < 4; ++i)
                EXPECT_TRUE(CompareApproximately(scene.layout.worldToShadow[0], scene.layout.worldToShadow[i], 0.0f))
                    << "slot " << i << " repeats the first cascade";
        }
    }
}

TEST(ShadowMapPreparation, CascadeCentreSnapsToTexels)
{
    // Moving the casters by a fraction of a texel across the light keeps the map's texel grid.
    CascadeScene a(1, 1);
    const float texel = a.layout.cascades[0].texelSizeX;
    // Guards the division below: the remainder by a zero texel size would be NaN.
    ASSERT_GT(texel, 0.0f);
    const Vector3f right = a.input.lightLocalToWorld.GetAxisX();
    const Vector3f p = a.layout.cascades[0].lightToWorld.GetPosition();
    // The remainder of the position along the light's right axis shows how far it is off the grid.
    // With a texel of 0.25, a position of 3.5 leaves 0 and one of 3.6 leaves 0.1. The tolerance
    // adds a small absolute part for float rounding.
    const double along = std::fmod((double)Dot(p, right), (double)texel);
    EXPECT_LT(std::fabs(along), texel * 1e-2 + 1e-4) << "the centre is a whole number of texels across";
}

TEST(ShadowMapPreparation, ShadowRangeInsideTheNearPlaneDisablesEveryCascade)
{
    const CascadeScene scene(4, 0, 0.5f);  // shadow distance below the near plane: frac <= 1e-5
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FALSE(scene.layout.cascades[i].enabled);
        // Disabled cascades get zero matrices here. This differs from slots that are merely
        // unused, which repeat the first cascade's matrix.
        Matrix4x4f zero;
        zero.SetZero();
        EXPECT_TRUE(CompareApproximately(zero, scene.layout.worldToShadow[i], 0.0f)) << i;
        EXPECT_FLOAT_EQ(1e18f, scene.layout.splitSpheres[i].w);
    }
}

TEST(ShadowMapPreparation, NoCastersDisableTheCascade)
{
    // The constructor has already fitted both cascades with casters present. The second fit on the
    // same layout must therefore clear the enabled flags and not just leave them as they were.
    CascadeScene scene(2, 1);
    // A default box holds no points, which stands for a light without casters. The receivers stay,
    // so the missing casters alone disable the cascades.
    scene.input.casterBounds = MinMaxAABB();
    FitShadowCascades(scene.input, scene.layout);
    PlaceShadowCascadesInAtlas(scene.layout);
    EXPECT_FALSE(scene.layout.cascades[0].enabled);
    EXPECT_FALSE(scene.layout.cascades[1].enabled);
}
}

namespace
{
TEST(ShadowMapPreparation, WhichLightsGetAMap)
{
    GraphicsCaps caps;
    caps.hasRenderToTexture = caps.hasRenderToCubemapDepth = caps.hasNativeShadowMap = true;
    caps.isOpenGLES = true;
    caps.supportsRenderTextureFormat[0] = true;
    caps.videoMemoryMB = 1024.0f;
    caps.maxRenderTextureSize = caps.maxCubeMapSize = 8192;
    ShadowCullData cull;
    cull.viewWidth = 1024;
    cull.viewHeight = 768;
    cull.shadowDistance = 50.0f;
    ShadowMapRequest request;
    // The request keeps pointers to the capabilities and the cull data, so later changes to either
    // reach the next call without building the request again.
    request.caps = &caps;
    request.cullData = &cull;
    request.lightType = kLightDirectional;
    // Resolution 3 leaves the map at full size, here 4096 for a view 1024 wide. The value 2, used
    // further down, halves it once.
    request.finalShadowResolution = 3;
    request.qualityCascades = 2;
    request.useScreenSpaceShadows = true;
    request.casterCount = 3;
    request.receiverBounds = MinMaxAABB(Vector3f(-1, -1, -1), Vector3f(1, 1, 1));

    ShadowMapLayout layout;
    ASSERT_TRUE(PrepareShadowMapLayout(request, layout));
    EXPECT_EQ(4096, layout.width);
    EXPECT_EQ(2048, layout.height);  // two square cells
    EXPECT_EQ(3, layout.format);
    EXPECT_EQ(2, layout.cascadeCount);
    EXPECT_FLOAT_EQ(50.0f, layout.splitDistances[2]);
    // The layout is prepared but no cascade is fitted yet, so w still holds negative infinity. The
    // fit replaces it.
    EXPECT_FLOAT_EQ(-INFINITY, layout.splitSpheres[0].w);

    request.orthographicCamera = true;
    ASSERT_TRUE(PrepareShadowMapLayout(request, layout));
    EXPECT_EQ(1, layout.cascadeCount);
    // The same layout object is used again, so the height must return to 4096 and not keep the
    // halved value of the call before.
    EXPECT_EQ(4096, layout.height);

    request.lightType = kLightPoint;
    // A quarter of the view is 256 x 192 pixels, and the longer side sets the size.
    request.screenRect = Rectf(0, 0, 0.25f, 0.25f);
    request.finalShadowResolution = 2;
    ASSERT_TRUE(PrepareShadowMapLayout(request, layout));
    EXPECT_TRUE(layout.isCubemap);
    EXPECT_EQ(0, layout.format);     // packed depth in colour on OpenGL ES
    EXPECT_EQ(128, layout.width);    // P(256) >> 1
    caps.hasRenderToCubemap = false;
    EXPECT_FALSE(PrepareShadowMapLayout(request, layout));
    // Each refusal below is to have one cause, so the condition that caused the last one is put
    // right before the next is broken.
    caps.hasRenderToCubemap = true;

    request.casterCount = 0;
    EXPECT_FALSE(PrepareShadowMapLayout(request, layout));
    request.casterCount = 1;
    request.receiverBounds = MinMaxAABB();
    EXPECT_FALSE(PrepareShadowMapLayout(request, layout));
    request.receiverBounds = MinMaxAABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    caps.videoMemoryMB = 0.0f;
    EXPECT_FALSE(PrepareShadowMapLayout(request, layout));  // no memory for any map
}
}

// The caster planes of a light (what can shadow the view is inside, what cannot is outside), the
// near-plane and parallel-edge rules, the cascade masks of a directional light, and the culled
// caster lists, equal whatever the number of job workers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/CameraUtil.h"
#include "Runtime/Camera/Core/SharedLightData.h"
#include "Runtime/Camera/Core/Tests/TestRenderer.h"
#include "Runtime/Camera/Culling/Tests/CullingTestSupport.h"
#include "Runtime/Camera/Shadows/ShadowCasterCulling.h"
#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/Geometry/Intersection.h"

namespace
{
// A view from the origin down -z: perspective 60 degrees, near 1, far 10, or a 4 x 4 x 9 box.
struct TestView
{
    Matrix4x4f worldToClip;
    Matrix4x4f clipToWorld;
    Plane planes[6];
    bool orthographic;

    explicit TestView(bool ortho = false) : orthographic(ortho)
    {
        if (ortho)
            worldToClip.SetOrtho(-2, 2, -2, 2, 1, 10);
        else
            worldToClip.SetPerspective(60.0f, 1.0f, 1.0f, 10.0f);
        clipToWorld = worldToClip;
        clipToWorld.Invert_Full();
        ExtractProjectionPlanes(worldToClip, planes);
    }

    bool Inside(const Vector3f& p) const
    {
        for (const Plane& plane : planes)
            if (plane.GetDistanceToPoint(p) < -1e-4f)
                return false;
        return true;
    }
};

bool InsideAll(const ShadowCasterCull& cull, const Vector3f& p, float tolerance = 1e-3f)
{
    for (int i = 0; i < cull.planeCount; ++i)
        if (cull.planes[i].GetDistanceToPoint(p) < -tolerance)
            return false;
    return true;
}

// Whether origin + dir * t (0 <= t <= 1000) enters the view grown by `margin` on every side.
bool RayHitsView(const TestView& view, const Vector3f& origin, const Vector3f& dir, float margin)
{
    float t0 = 0.0f, t1 = 1000.0f;
    for (const Plane& plane : view.planes)
    {
        const float d0 = plane.GetDistanceToPoint(origin) + margin;
        const float dd = Dot(plane.normal, dir);
        if (std::fabs(dd) < 1e-9f)
        {
            if (d0 < 0.0f)
                return false;
            continue;
        }
        const float t = -d0 / dd;
        if (dd > 0.0f)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    return t0 <= t1;
}

// Random points of the view, and each swept some way towards the light: every such point can
// shadow the view and must be kept. Points whose ray away from the light misses the view cannot,
// and some plane must drop them.
void ExpectEnclosesShadowVolume(const TestView& view, const ShadowCasterCull& cull, int lightType, const Vector3f& light)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    int rejected = 0;
    for (int i = 0; i < 2000; ++i)
    {
        const Vector3f clip(unit(random) * 0.999f, unit(random) * 0.999f, unit(random) * 0.999f);
        Vector3f p;
        view.clipToWorld.PerspectiveMultiplyPoint3(clip, p);
        ASSERT_TRUE(InsideAll(cull, p)) << "a point of the view is culled";
        const float t = (unit(random) + 1.0f) * 0.5f;
        const Vector3f towards = lightType == kLightDirectional ? p - light * (t * 20.0f) : p + (light - p) * t;
        EXPECT_TRUE(InsideAll(cull, towards)) << "a point between the view and the light is culled";

        const Vector3f q(unit(random) * 30.0f, unit(random) * 30.0f, unit(random) * 30.0f);
        const Vector3f away = lightType == kLightDirectional ? light : q - light;
        if (RayHitsView(view, q, away, 0.05f))
            continue;
        ++rejected;
        EXPECT_FALSE(InsideAll(cull, q)) << "a point that cannot shadow the view is kept: " << q.x << "," << q.y << "," << q.z;
    }
    EXPECT_GT(rejected, 100);
}

TEST(ShadowCasterCull, EnclosesWhatCanShadowTheView)
{
    for (bool ortho : {false, true})
    {
        const TestView view(ortho);
        const struct
        {
            int type;
            Vector3f vector;
        } lights[] = {
            {kLightDirectional, Normalize(Vector3f(0.3f, -1.0f, 0.2f))},
            {kLightDirectional, Normalize(Vector3f(-0.1f, -0.2f, -1.0f))},
            {kLightDirectional, Normalize(Vector3f(1.0f, 0.0f, 0.4f))},
            {kLightPoint, Vector3f(0.0f, 1.0f, -4.0f)},   // inside the view
            {kLightPoint, Vector3f(8.0f, 6.0f, -5.0f)},   // outside beside it
            {kLightSpot, Vector3f(0.0f, 0.5f, 3.0f)},     // behind the eye
        };
        for (const auto& light : lights)
        {
            SCOPED_TRACE(testing::Message() << (ortho ? "orthographic " : "perspective ") << "light " << light.type << " "
                                            << light.vector.x << "," << light.vector.y << "," << light.vector.z);
            ShadowCasterCull cull;
            CalculateShadowCasterCull(ortho, view.planes, view.clipToWorld, Vector3f(0, 0, 0), 1.0f, 1.0f, light.type,
                                      light.vector, cull, kShadowPlanesNoneTested);
            ASSERT_GT(cull.planeCount, 0);
            ASSERT_LE(cull.planeCount, ShadowCasterCull::kMaxPlanes);
            ExpectEnclosesShadowVolume(view, cull, light.type, light.vector);
        }
    }
}

// A local light within 0.01 of a frustum plane: the plane is kept (moved through the light when
// the light is just outside it) and takes no part in silhouette edges.
TEST(ShadowCasterCull, LightOnAPlaneKeepsThePlaneWithoutSilhouettes)
{
    const TestView view(true);  // left plane: x = -2
    for (float offset : {0.005f, -0.005f})
    {
        const Vector3f light(-2.0f + offset, 0.0f, -5.0f);
        ShadowCasterCull cull;
        CalculateShadowCasterCull(true, view.planes, view.clipToWorld, Vector3f(0, 0, 0), 1, 1, kLightPoint, light, cull,
                                  kShadowPlanesNoneTested);
        // All six frustum planes, nothing else: every other plane sees the light inside, and the
        // left plane is not valid for edges.
        ASSERT_EQ(6, cull.planeCount) << offset;
        EXPECT_NEAR(offset > 0 ? offset : 0.0f, cull.planes[0].GetDistanceToPoint(light), 1e-5f) << offset;
    }
    // Clearly outside: the left plane goes, and the silhouette edges bound the sweep instead.
    ShadowCasterCull outside;
    CalculateShadowCasterCull(true, view.planes, view.clipToWorld, Vector3f(0, 0, 0), 1, 1, kLightPoint,
                              Vector3f(-2.5f, 0.0f, -5.0f), outside, kShadowPlanesNoneTested);
    EXPECT_EQ(5 + 4, outside.planeCount);
}

// A directional light (nearly) parallel to a frustum edge makes no plane through that edge.
TEST(ShadowCasterCull, EdgeParallelToTheLightMakesNoPlane)
{
    const TestView view(true);
    const auto count = [&](float tilt) {
        ShadowCasterCull cull;
        CalculateShadowCasterCull(true, view.planes, view.clipToWorld, Vector3f(0, 0, 0), 1, 1, kLightDirectional,
                                  Normalize(Vector3f(-tilt, 0.0f, 1.0f)), cull, kShadowPlanesNoneTested);
        for (int i = 0; i < cull.planeCount; ++i)
            EXPECT_NEAR(1.0f, Magnitude(cull.planes[i].normal), 1e-4f);
        return cull.planeCount;
    };
    // Facing: left and far. Side edges left-bottom and left-top run along the light when the tilt
    // is tiny; the far edges (bottom, right, top) and the near-left edge stay.
    EXPECT_EQ(2 + 3 + 1, count(1e-4f));
    EXPECT_EQ(2 + 2 + 3 + 1, count(0.5f));
}

TEST(ShadowCasterCull, AlreadyTestedPlanesAreLeftOut)
{
    const TestView view(false);
    const bool tested[6] = {true, true, true, true, false, false};
    ShadowCasterCull all, some;
    const Vector3f light = Normalize(Vector3f(0.3f, -1.0f, 0.2f));
    CalculateShadowCasterCull(false, view.planes, view.clipToWorld, Vector3f(0, 0, 0), 1, 1, kLightDirectional, light,
                              all, kShadowPlanesNoneTested);
    CalculateShadowCasterCull(false, view.planes, view.clipToWorld, Vector3f(0, 0, 0), 1, 1, kLightDirectional, light,
                              some, tested);
    EXPECT_LT(some.planeCount, all.planeCount);
    for (int i = 0; i < some.planeCount; ++i)
        for (int side = 0; side < 4; ++side)
            EXPECT_FALSE(some.planes[i].normal == view.planes[side].normal && some.planes[i].distance == view.planes[side].distance);
}

// Cull data of the test view: shadows up to the far plane.
ShadowCullData MakeCullData(const TestView& view, const SceneCullingParameters* params)
{
    ShadowCullData cull;
    cull.clipToWorld = view.clipToWorld;
    cull.cullingWorldToClip = cull.worldToClip = view.worldToClip;
    for (int i = 0; i < 6; ++i)
        cull.shadowCullPlanes[i] = cull.cameraCullPlanes[i] = view.planes[i];
    cull.projectionNear = 1.0f;
    cull.projectionFar = 10.0f;
    cull.shadowDistance = 10.0f;
    cull.farPlaneScale = 1.0f;
    cull.sceneCullParameters = params;
    return cull;
}

// Two cascades of the test view, 1 to 4 and 4 to 10 along it, each with a sphere 3 wider than
// its slice.
void TwoCascades(ShadowCascadeInfo* cascades)
{
    const float borders[3] = {1.0f, 4.0f, 10.0f};
    for (int i = 0; i < 2; ++i)
    {
        cascades[i].enabled = true;
        cascades[i].nearDistance = borders[i];
        cascades[i].farDistance = borders[i + 1];
        cascades[i].sphereCenter = Vector3f(0, 0, -(borders[i] + borders[i + 1]) * 0.5f);
        cascades[i].sphereRadius = (borders[i + 1] - borders[i]) * 0.5f + 3.0f;
    }
}

TEST(ShadowCasterCull, CascadeMasks)
{
    const TestView view(false);
    SceneCullingParameters params;
    const ShadowCullData cull = MakeCullData(view, &params);
    // The light shines straight down: its right is x, its up is -z.
    Matrix4x4f light;
    light.SetBasis(Vector3f(1, 0, 0), Vector3f(0, 0, -1), Vector3f(0, -1, 0));
    const Vector3f down(0, -1, 0);

    ShadowCascadeInfo cascades[4];
    TwoCascades(cascades);
    const AABB nearBox(Vector3f(0, 0, -2), Vector3f(0.2f, 0.2f, 0.2f));
    const AABB farHigh(Vector3f(0, 20, -7), Vector3f(0.2f, 0.2f, 0.2f));
    const AABB both(Vector3f(0, 0, -4), Vector3f(0.5f, 0.5f, 0.5f));

    const auto masks = [&](int cascadeCount, int projection) {
        ShadowCasterData casters[3];
        const AABB* boxes[3] = {&nearBox, &farHigh, &both};
        for (int c = 0; c < 3; ++c)
        {
            casters[c].worldBounds = boxes[c];
            casters[c].visibleCascades = 0x10;  // a value the step must overwrite when it runs
        }
        CullDirectionalCascades(casters, 3, cascades, cascadeCount, light, down, cull, projection);
        return std::vector<uint32_t>{casters[0].visibleCascades, casters[1].visibleCascades, casters[2].visibleCascades};
    };
    // One close-fit cascade: untouched.
    EXPECT_EQ((std::vector<uint32_t>{0x10, 0x10, 0x10}), masks(1, 0));
    // Two close-fit cascades: the planes of each cascade's slice, swept up towards the light.
    EXPECT_EQ((std::vector<uint32_t>{1, 2, 3}), masks(2, 0));
    // One stable-fit cascade: only the sphere test across the light (x and -z); the high caster
    // sits above cascade 0's sphere, so it stays; a caster off to the side goes.
    EXPECT_EQ((std::vector<uint32_t>{1, 1, 1}), masks(1, 1));
    const AABB aside(Vector3f(30, 0, -2), Vector3f(0.2f, 0.2f, 0.2f));
    ShadowCasterData far;
    far.worldBounds = &aside;
    CullDirectionalCascades(&far, 1, cascades, 1, light, down, cull, 1);
    EXPECT_EQ(0u, far.visibleCascades);
    // A disabled cascade keeps its bit (nothing is drawn into it anyway); cascade 0, no longer
    // next to a fitted far neighbour, still drops the high far caster.
    cascades[1].enabled = false;
    EXPECT_EQ((std::vector<uint32_t>{3, 2, 3}), masks(2, 0));
}

// A script's projection whose near plane is not the camera's near clip: the shadow range's near
// plane lies at the near clip, and each cascade's near plane moves forward from there.
TEST(ShadowCasterCull, CascadeNearPlanesMoveFromTheCameraNearClip)
{
    ScopedObjectModel::Options options;
    options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
    ScopedObjectModel model(options);
    Camera& camera = *CreateGameObject("Camera", "Transform", "Camera", nullptr).QueryComponent<Camera>();
    camera.SetNear(1.0f);
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 1.0f, 0.5f, 10.0f);
    ShadowCullData cull;
    cull.camera = &camera;
    cull.worldToClip = cull.cullingWorldToClip = projection;
    cull.clipToWorld = projection;
    cull.clipToWorld.Invert_Full();
    ExtractProjectionPlanes(projection, cull.shadowCullPlanes);
    cull.shadowCullPlanes[kPlaneFrustumNear] = Plane(Vector3f(0, 0, -1), -1.0f);  // z = -1
    cull.projectionNear = 0.5f;
    cull.projectionFar = cull.shadowDistance = 10.0f;
    cull.farPlaneScale = 1.0f;
    SceneCullingParameters params;
    cull.sceneCullParameters = &params;

    // The light shines from beyond the far plane back along the view: a caster shadows its own
    // cascade and every nearer one.
    Matrix4x4f light;
    light.SetBasis(Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1));
    ShadowCascadeInfo cascades[4];
    TwoCascades(cascades);
    const struct
    {
        float depth;
        uint32_t mask;
    } cases[] = {{2.5f, 1}, {4.3f, 3}, {7.0f, 3}};
    for (const auto& c : cases)
    {
        const AABB box(Vector3f(0, 0, -c.depth), Vector3f(0.1f, 0.1f, 0.1f));
        ShadowCasterData caster;
        caster.worldBounds = &box;
        CullDirectionalCascades(&caster, 1, cascades, 2, light, Vector3f(0, 0, 1), cull, 0);
        EXPECT_EQ(c.mask, caster.visibleCascades) << "a caster " << c.depth << " along the view";
    }
}

// Many renderers across the view, some not casting, some on a masked layer, some beyond their
// layer's distance: the lists are the same with 0, 1 and 7 workers and in renderer order.
TEST(ShadowCasterCull, CasterListsDoNotDependOnWorkers)
{
    constexpr int kCount = 20000;
    std::mt19937 random(11);
    std::uniform_real_distribution<float> coord(-15.0f, 15.0f);
    std::vector<std::unique_ptr<camera_test::TestRenderer>> renderers;
    std::vector<AABB> bounds;
    std::vector<SceneNode> nodes(kCount);
    for (int i = 0; i < kCount; ++i)
    {
        const AABB box(Vector3f(coord(random), coord(random), coord(random)), Vector3f(0.5f, 0.5f, 0.5f));
        renderers.push_back(std::make_unique<camera_test::TestRenderer>(box, i % 5));
        renderers.back()->SetCastShadows(i % 7 == 0 ? 0 : 1);
        bounds.push_back(box);
        nodes[i].renderer = renderers.back().get();
        nodes[i].layer = i % 5;
    }
    SceneCullingParameters params;
    cullingtest::BoxFrustum(params);
    params.renderers[kDynamicRenderers].bounds = bounds.data();
    params.renderers[kDynamicRenderers].nodes = nodes.data();
    params.renderers[kDynamicRenderers].count = kCount;
    ShadowCullData cull;
    cull.layerCullSpherical = true;
    cull.layerCullDistances[3] = 8.0f;
    ShadowCasterCullContext context;
    context.cullData = &cull;
    context.cullingMask = ~(1u << 4);

    std::vector<int> expected;
    for (int i = 0; i < kCount; ++i)
    {
        const bool inBox = IntersectAABBPlaneBounds(bounds[i], params.cullingPlanes, 6);
        if (inBox && IsShadowCasterCandidate(nodes[i], bounds[i], context))
            expected.push_back(i);
    }
    ASSERT_GT(expected.size(), 500u);
    ASSERT_LT(expected.size(), (size_t)kCount / 2);

    for (int workers : {0, 1, 7})
    {
        cullingtest::JobQueueScope queue(workers);
        CullingOutput output;
        CreateCullingOutput(params.renderers, output);
        JobFence fence;
        ScheduleShadowCasterCulling(fence, JobFence(), params, context, output);
        CompleteFenceInternal(fence);
        const IndexList& list = output.visible[kDynamicRenderers];
        EXPECT_EQ(expected, std::vector<int>(list.indices, list.indices + list.size)) << workers << " workers";
        EXPECT_EQ(0, output.visible[kStaticRenderers].size);
        DestroyCullingOutput(output);
    }
}

TEST(ShadowCasterCull, CasterTestRules)
{
    camera_test::TestRenderer renderer;
    SceneNode node;
    node.renderer = &renderer;
    node.layer = 2;
    ShadowCullData cull;
    cull.shadowCullPlanes[kPlaneFrustumFar] = Plane(Vector3f(0, 0, 1), 0.0f);  // looks down -z
    cull.baseFarDistance = 0.0f;
    cull.layerCullDistances[2] = 5.0f;
    ShadowCasterCullContext context;
    context.cullData = &cull;
    const AABB nearBox(Vector3f(0, 0, -4), Vector3f(0.5f, 0.5f, 0.5f));
    const AABB farBox(Vector3f(0, 0, -6), Vector3f(0.5f, 0.5f, 0.5f));
    EXPECT_TRUE(IsShadowCasterCandidate(node, nearBox, context));
    EXPECT_FALSE(IsShadowCasterCandidate(node, farBox, context));
    cull.layerCullSpherical = true;
    EXPECT_FALSE(IsShadowCasterCandidate(node, AABB(Vector3f(4, 0, -4), Vector3f(0.1f, 0.1f, 0.1f)), context));
    cull.layerCullDistances[2] = 0.0f;  // no limit
    EXPECT_TRUE(IsShadowCasterCandidate(node, farBox, context));
    context.cullingMask = ~(1u << 2);
    EXPECT_FALSE(IsShadowCasterCandidate(node, nearBox, context));
    context.cullingMask = ~0u;
    renderer.SetLightmapIndexIntNoDirty(0, kStaticLightmap);
    EXPECT_TRUE(IsShadowCasterCandidate(node, nearBox, context));
    context.excludeLightmapped = true;
    EXPECT_FALSE(IsShadowCasterCandidate(node, nearBox, context));
    renderer.SetLightmapIndexIntNoDirty(0xFFFE, kStaticLightmap);
    EXPECT_TRUE(IsShadowCasterCandidate(node, nearBox, context)) << "the reserved index is no lightmap";
    renderer.SetLightmapIndexIntNoDirty(-1, kStaticLightmap);
    renderer.SetCastShadows(0);
    EXPECT_FALSE(IsShadowCasterCandidate(node, nearBox, context));
}
}

namespace
{
// One light's whole caster cull: a spot shining down into an orthographic view (x, y within
// 10, z from -1 to -30), a point light and a directional light, over a few placed casters.
class ShadowedLightTest : public ::testing::Test
{
protected:
    class Rod : public camera_test::TestRenderer
    {
    public:
        Rod(const AABB& world, const AABB& local, const Matrix4x4f& matrix) : TestRenderer(world), m_Local(local), m_Matrix(matrix) {}
        void UpdateTransformInfo() override
        {
            TestRenderer::UpdateTransformInfo();
            m_TransformInfo.localAABB = m_Local;
            m_TransformInfo.worldMatrix = m_Matrix;
        }

    private:
        AABB m_Local;
        Matrix4x4f m_Matrix;
    };

    ShadowedLightTest()
    {
        m_View.SetOrtho(-10, 10, -10, 10, 1, 30);
        m_Cull.worldToClip = m_Cull.cullingWorldToClip = m_View;
        m_Cull.clipToWorld = m_View;
        m_Cull.clipToWorld.Invert_Full();
        ExtractProjectionPlanes(m_View, m_Cull.shadowCullPlanes);
        m_Cull.farPlaneScale = 1.0f;
        m_Camera.cullingMask = 0xFFFFFFFFu;
    }
    ~ShadowedLightTest() override
    {
        if (m_Light != nullptr)
            m_Light->Release();
    }

    void AddCaster(const Vector3f& centre, int layer = 0)
    {
        const AABB box(centre, Vector3f(0.5f, 0.5f, 0.5f));
        m_Renderers.push_back(std::make_unique<camera_test::TestRenderer>(box, layer));
        m_Bounds.push_back(box);
        SceneNode node;
        node.layer = layer;
        m_Nodes.push_back(node);
    }

    SharedLightData& Light(int type, const Vector3f& position, const Vector3f& forward)
    {
        m_Light = CreateSharedLightData();
        m_Light->m_Type = type;
        m_Light->m_Range = 30.0f;
        m_Light->m_SpotAngle = 60.0f;
        m_Light->m_CotanHalfSpotAngle = 1.0f / std::tan(30.0f * 3.14159265f / 180.0f);
        const Vector3f f = Normalize(forward);
        const Vector3f right = Normalize(Cross(std::fabs(f.y) > 0.9f ? Vector3f(0, 0, 1) : Vector3f(0, 1, 0), f));
        m_Light->m_LocalToWorld.SetBasis(right, Cross(f, right), f);
        m_Light->m_LocalToWorld.SetPosition(position);
        m_Light->m_WorldToLocal = m_Light->m_LocalToWorld;
        m_Light->m_WorldToLocal.Invert_Full();
        return *m_Light;
    }

    // A rod along `direction` (half length 5, 0.1 thick), placed by its world matrix; its
    // world bounds enclose the turned box.
    void AddRod(const Vector3f& centre, const Vector3f& direction)
    {
        const Vector3f x = Normalize(direction);
        const Vector3f z = Normalize(Cross(x, std::fabs(x.y) > 0.9f ? Vector3f(1, 0, 0) : Vector3f(0, 1, 0)));
        Matrix4x4f world;
        world.SetBasis(x, Cross(z, x), z);
        world.SetPosition(centre);
        const AABB local(Vector3f(0, 0, 0), Vector3f(5, 0.1f, 0.1f));
        AABB box;
        TransformAABB(local, world, box);
        m_Renderers.push_back(std::make_unique<Rod>(box, local, world));
        m_Bounds.push_back(box);
        m_Nodes.push_back(SceneNode());
    }

    std::vector<int> Cull()
    {
        for (size_t i = 0; i < m_Nodes.size(); ++i)
        {
            m_Nodes[i].renderer = m_Renderers[i].get();
            // The player updates every renderer's transform before it culls.
            AABB local;
            m_Renderers[i]->GetLocalAABB(local);
        }
        m_Camera.renderers[kStaticRenderers].bounds = m_Bounds.data();
        m_Camera.renderers[kStaticRenderers].nodes = m_Nodes.data();
        m_Camera.renderers[kStaticRenderers].count = m_Nodes.size();
        ShadowedLight light;
        ScheduleShadowedLightCulling(*m_Light, m_Cull, m_Camera, true, false, JobFence(), light);
        CompleteFenceInternal(light.cullFence);
        const IndexList& list = light.visibleCasters.visible[kStaticRenderers];
        std::vector<int> kept(list.indices, list.indices + list.size);
        DestroyShadowedLight(light);
        return kept;
    }

    Matrix4x4f m_View;
    ShadowCullData m_Cull;
    SceneCullingParameters m_Camera;
    SharedLightData* m_Light = nullptr;
    std::vector<std::unique_ptr<camera_test::TestRenderer>> m_Renderers;
    std::vector<AABB> m_Bounds;
    std::vector<SceneNode> m_Nodes;
};

TEST_F(ShadowedLightTest, SpotLightKeepsCastersInItsConeThatReachTheView)
{
    Light(kLightSpot, Vector3f(0, 20, -15), Vector3f(0, -1, 0)).m_CullingMask = ~(1u << 3);
    AddCaster(Vector3f(0, 0, -15));      // 0: under the light
    AddCaster(Vector3f(8, 0, -15));      // 1: inside the cone (radius 11.5 at 20 down)
    AddCaster(Vector3f(0, 0, -14), 3);   // 2: a layer the light leaves out
    AddCaster(Vector3f(25, 0, -15));     // 3: outside the cone and the view
    AddCaster(Vector3f(0, 25, -15));     // 4: behind the spot
    AddCaster(Vector3f(0, 15, -15));     // 5: above the view, between it and the light
    AddCaster(Vector3f(10.8f, 1, -15));  // 6: in the cone, beside the view: its shadow falls outside
    EXPECT_EQ((std::vector<int>{0, 1, 5}), Cull());
}

// A turned rod whose world bounds reach into the cone while the rod itself lies beside it (1.5
// outside the cone's +x side, along it) is left out by the test of its own bounds in its own
// space; moved 1.5 inside that side, it is kept.
TEST_F(ShadowedLightTest, SpotLightTestsCastersInTheirOwnSpace)
{
    Light(kLightSpot, Vector3f(0, 20, -15), Vector3f(0, -1, 0));
    // The side x = (20 - y) tan 30 runs along (-sin 30, cos 30, 0), its normal (cos 30, sin 30, 0).
    const Vector3f along(-0.5f, 0.8660254f, 0), out(0.8660254f, 0.5f, 0);
    const Vector3f onSide(10.0f * 0.57735027f, 10, -15);
    AddRod(onSide + out * 1.5f, along);  // 0: beside the cone
    AddRod(onSide - out * 1.5f, along);  // 1: inside it
    EXPECT_EQ((std::vector<int>{1}), Cull());
}

TEST_F(ShadowedLightTest, PointLightKeepsCastersWithinItsRange)
{
    Light(kLightPoint, Vector3f(0, 20, -15), Vector3f(0, 0, 1)).m_Range = 10.0f;
    AddCaster(Vector3f(0, 12, -15));  // 0: 8 from the light, between it and the view
    AddCaster(Vector3f(0, 0, -15));   // 1: in view, 20 from the light
    AddCaster(Vector3f(0, 28, -15));  // 2: in range, on the far side of the light
    EXPECT_EQ((std::vector<int>{0}), Cull());
}

TEST_F(ShadowedLightTest, DirectionalLightKeepsCastersUpstreamOfTheView)
{
    Light(kLightDirectional, Vector3f(0, 0, 0), Vector3f(0, -1, 0));
    AddCaster(Vector3f(0, 40, -15));  // 0: far above, shadows the view
    AddCaster(Vector3f(0, -40, -15)); // 1: below: its shadow goes away from the view
    AddCaster(Vector3f(30, 40, -15)); // 2: above but beside the view
    AddCaster(Vector3f(0, 0, -15));   // 3: in view
    EXPECT_EQ((std::vector<int>{0, 3}), Cull());
}

// Layer cull distances along the view: a caster within its layer's distance is kept, one beyond
// it is not, and a caster on a layer without a distance is kept beyond the camera's far plane
// when it shadows the view, whatever planes the light's cull is made of.
TEST_F(ShadowedLightTest, CastersKeepTheirLayersDistancesAlongTheView)
{
    m_Camera.layerCull = kLayerCullPlanar;
    for (float& distance : m_Camera.layerFarCullDistances)
        distance = 30.0f;  // the far clip
    m_Camera.layerFarCullDistances[3] = m_Cull.layerCullDistances[3] = 2.0f;
    // From beyond the far plane, up and to the left: nine caster planes.
    Light(kLightDirectional, Vector3f(0, 0, 0), Vector3f(1, -1, 1));
    AddCaster(Vector3f(-6, 0, -1.5f), 3);  // 0: within its layer's distance
    AddCaster(Vector3f(0, 0, -8), 3);      // 1: beyond it
    AddCaster(Vector3f(-5, 5, -40), 0);    // 2: beyond the far plane, its shadow falls into the view
    EXPECT_EQ((std::vector<int>{0, 2}), Cull());
}

// The scene's custom caster callback sees a directional light's survivors, never a local light's.
void DropEveryCaster(const SceneNode*, const AABB*, IndexList& list, void* userData)
{
    ++*static_cast<int*>(userData);
    list.size = 0;
}

TEST_F(ShadowedLightTest, TheCustomCasterCallbackRunsForDirectionalLightsOnly)
{
    struct Case
    {
        const char* what;
        int type;
        Vector3f position, forward, caster;
        float range;
        bool called;
    } const cases[] = {
        {"directional", kLightDirectional, Vector3f(0, 0, 0), Vector3f(0, -1, 0), Vector3f(0, 40, -15), 30.0f, true},
        {"spot", kLightSpot, Vector3f(0, 20, -15), Vector3f(0, -1, 0), Vector3f(0, 0, -15), 30.0f, false},
        {"point", kLightPoint, Vector3f(0, 20, -15), Vector3f(0, 0, 1), Vector3f(0, 12, -15), 10.0f, false},
    };
    for (const Case& c : cases)
    {
        if (m_Light != nullptr)
            m_Light->Release();
        m_Renderers.clear();
        m_Bounds.clear();
        m_Nodes.clear();
        Light(c.type, c.position, c.forward).m_Range = c.range;
        AddCaster(c.caster);
        int calls = 0;
        m_Camera.customCullCallback = &DropEveryCaster;
        m_Camera.customCullUserData = &calls;
        const std::vector<int> kept = Cull();
        EXPECT_EQ(c.called ? 1 : 0, calls) << c.what;
        EXPECT_EQ(c.called ? std::vector<int>{} : std::vector<int>{0}, kept) << c.what;
    }
    m_Camera.customCullCallback = nullptr;
    m_Camera.customCullUserData = nullptr;
    m_Light->Release();
    m_Light = nullptr;
}
// A directional light's cull parameters point towards the light (minus its forward); a local
// light's keep the direction of the camera's parameters.
TEST_F(ShadowedLightTest, ADirectionalLightsCullParametersPointTowardsTheLight)
{
    struct Case
    {
        const char* what;
        int type;
        Vector3f forward, expected;
    } const cases[] = {
        {"directional", kLightDirectional, Vector3f(0, -1, 0), Vector3f(0, 1, 0)},
        {"turned directional", kLightDirectional, Vector3f(0.6f, 0, 0.8f), Vector3f(-0.6f, 0, -0.8f)},
        {"spot", kLightSpot, Vector3f(0, -1, 0), Vector3f(0, 0, 0)},
        {"point", kLightPoint, Vector3f(0, -1, 0), Vector3f(0, 0, 0)},
    };
    AddCaster(Vector3f(0, 0, -15));
    m_Nodes[0].renderer = m_Renderers[0].get();
    m_Camera.renderers[kStaticRenderers].bounds = m_Bounds.data();
    m_Camera.renderers[kStaticRenderers].nodes = m_Nodes.data();
    m_Camera.renderers[kStaticRenderers].count = m_Nodes.size();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (m_Light != nullptr)
            m_Light->Release();
        Light(c.type, Vector3f(0, 20, -15), c.forward);
        ShadowedLight light;
        ScheduleShadowedLightCulling(*m_Light, m_Cull, m_Camera, true, false, JobFence(), light);
        CompleteFenceInternal(light.cullFence);
        const Vector3f dir = light.cullParameters.lightDir;
        EXPECT_NEAR(c.expected.x, dir.x, 1e-5f);
        EXPECT_NEAR(c.expected.y, dir.y, 1e-5f);
        EXPECT_NEAR(c.expected.z, dir.z, 1e-5f);
        DestroyShadowedLight(light);
    }
    m_Light->Release();
    m_Light = nullptr;
}
}

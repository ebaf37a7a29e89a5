// Which lights one camera keeps: validity, the main directional light, the on-screen and
// offscreen local lights with their fades, the far plane and shadow range rules, and the same
// lists whatever the number of job workers.
#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <random>
#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Camera/Lighting/Tests/LightTestSupport.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/BaseRenderer/RendererScene.h"
#include "Runtime/Camera/Core/CameraUtil.h"
#include "Runtime/Camera/Core/Tests/TestRenderer.h"
#include "Runtime/Camera/Core/CullResults.h"
#include "Runtime/Camera/Core/LightCullingInterface.h"
#include "Runtime/Camera/Culling/Tests/CullingTestSupport.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightCulling.h"
#include "Runtime/Camera/Lighting/LightManager.h"
#include "Runtime/Camera/Shadows/ShadowCasterCulling.h"
#include "Runtime/Camera/Core/CameraSeams.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Interfaces/IUmbra.h"
#include "Runtime/Jobs/BlockRange.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Misc/GlobalCallbacks.h"

namespace
{
// Fixture with one square-aspect camera at the origin looking along +z, clipping at 0.3 and 100.
// Depth in the tests is therefore simply z.
class LightCullingTest : public ::testing::Test
{
protected:
    LightCullingTest()
    {
        Derud::GameObject& go = CreateGameObject("Camera", "Transform", "Camera", nullptr);
        m_Camera = go.QueryComponent<Camera>();
        m_Camera->SetNear(0.3f);
        m_Camera->SetFar(100.0f);
        m_Camera->SetAspect(1.0f);
    }

    // Lights stay in the scene for the rest of the test, so a test that culls repeatedly has to
    // disable the ones it is done with.
    Light& AddLight(LightType type, const Vector3f& position, float range = 5.0f)
    {
        Derud::GameObject& go = CreateGameObject("Light", "Transform", "Light", nullptr);
        go.QueryComponent<Transform>()->SetPosition(position);
        Light& light = *go.QueryComponent<Light>();
        light.SetType(type);
        light.SetRange(range);
        return light;
    }

    // Culls the registered lights for the camera (shadow distance and caster culling choices as
    // given) into m_Results.
    const ActiveLights& Cull(float shadowDistance = 0.0f, int cullShadowCasters = 1, bool excludeLightmappedCasters = true)
    {
        // Each call replaces the results, so references and pointers taken from an earlier Cull
        // dangle after the next one.
        m_Results = std::make_unique<CullResults>();
        SceneCullingParameters& params = m_Results->sceneCullParameters;
        params.cullShadowCasters = cullShadowCasters;
        params.excludeLightmappedCasters = excludeLightmappedCasters;
        // Near and far planes exactly at the clip distances, as the camera's culling sets them.
        Plane planes[6];
        float baseFar = 0.0f;
        m_Camera->CalculateFrustumPlanes(planes, m_Camera->GetWorldToClipMatrix(), m_Camera->GetFar(), baseFar, true);
        SetCullingPlanes(params, planes, 6);
        params.cullingMask = m_Camera->GetCullingMask();
        SetupShadowCullData(*m_Camera, m_Camera->GetPosition(), ShaderReplaceData(), &params, m_Results->shadowCullData);
        // Set after the setup, which fills in the same structure and would otherwise overwrite the
        // distance the test asked for.
        m_Results->shadowCullData.shadowDistance = shadowDistance;
        CullLights(params, *m_Results);
        // Has to follow CullLights, because the shadowed lights are picked from the active lights
        // it lists.
        ScheduleShadowCasterCulling(params, *m_Results);
        return m_Results->activeLights;
    }

    // Matches by the address of the shared light data, which an active light points to. Null means
    // the light was culled away.
    static const ActiveLight* Find(const ActiveLights& lights, const Light& light)
    {
        for (const ActiveLight& active : lights.lights)
            if (active.lightData == &light.GetLightData())
                return &active;
        return nullptr;
    }

    lighttest::ScopedLightingModel m_Model;
    Camera* m_Camera = nullptr;
    std::unique_ptr<CullResults> m_Results;
};

TEST_F(LightCullingTest, TheBrightestDirectionalLightLeads)
{
    Light& first = AddLight(kLightDirectional, Vector3f(0, 0, 0));
    Light& second = AddLight(kLightDirectional, Vector3f(0, 0, 0));
    {
        // The block ends the use of this reference before the results behind it are released
        // below.
        const ActiveLights& lights = Cull();
        ASSERT_EQ(2, lights.numDirLights);
        EXPECT_TRUE(lights.hasMainLight);
        // A later light has to be strictly brighter to take the lead, so equal lights keep their
        // order.
        EXPECT_EQ(&first.GetLightData(), lights.lights[0].lightData) << "the first of equals";
        EXPECT_EQ(&second.GetLightData(), lights.lights[1].lightData);
        EXPECT_FALSE(lights.hasShadowedDirectionalLight);
        // A directional light reaches the whole view, so its rectangle is the full screen and it
        // has no distance to fail on.
        EXPECT_EQ(Rectf(0, 0, 1, 1), lights.lights[0].screenRect);
        EXPECT_TRUE(lights.lights[0].visibleOnScreen && lights.lights[0].insideShadowRange);
        // One reference belongs to the light and one to the active light; the data thus outlives a
        // light changed or destroyed while results are still in use.
        EXPECT_EQ(2, first.GetLightData().GetRefCount()) << "the active light holds a reference";
    }
    m_Results.reset();
    EXPECT_EQ(1, first.GetLightData().GetRefCount()) << "the cull results release it";

    // A shadowed light counts sixteen times: 0.1 x 16 beats 1.
    second.SetIntensity(0.1f);
    // Shadows raise the weight of this light to 1.6 against the plain 1 of the first, so the order
    // flips.
    second.SetShadowType(kShadowHard);
    EXPECT_EQ(&second.GetLightData(), Cull().lights[0].lightData);
    EXPECT_TRUE(Cull().hasShadowedDirectionalLight);

    // A force-vertex light is never the main light, yet it is listed.
    first.SetEnabled(false);
    // The first light is off by now, so this is the only directional light left; being listed and
    // being chosen as the main light are separate decisions.
    second.SetRenderMode(kLightRenderModeNotImportant);
    const ActiveLights& vertexOnly = Cull();
    EXPECT_FALSE(vertexOnly.hasMainLight);
    EXPECT_EQ(1, vertexOnly.numDirLights);
}

// The five lights expected to go lie in plain view at depth 10, so position cannot be the cause.
// Each fails one rule: its type, near-zero intensity, baked-only light, no layer shared with the
// camera, or a range of 0.
TEST_F(LightCullingTest, LightsThatCannotLightAreLeftOut)
{
    Light& area = AddLight(kLightArea, Vector3f(0, 0, 10));
    Light& dark = AddLight(kLightPoint, Vector3f(0, 0, 10));
    dark.SetIntensity(0.0005f);
    Light& baked = AddLight(kLightPoint, Vector3f(0, 0, 10));
    baked.GetLightData().m_Lightmapping = kLightmappingBakedOnly;
    baked.SetActuallyLightmapped(true);
    Light& masked = AddLight(kLightPoint, Vector3f(0, 0, 10));
    // The light reaches layer 5 alone and the camera sees the layers other than 5, so the two
    // masks have no bit in common.
    masked.SetCullingMask(1u << 5);
    m_Camera->SetCullingMask(~(1u << 5));
    Light& noRange = AddLight(kLightPoint, Vector3f(0, 0, 10), 0.0f);
    Light& mixed = AddLight(kLightPoint, Vector3f(0, 0, 10));
    // A mixed light that has been baked still has a realtime part, so it stays, with the lightmap
    // mode recorded for the renderer.
    mixed.GetLightData().m_Lightmapping = kLightmappingMixed;
    mixed.SetActuallyLightmapped(true);

    // The shadow distance of 50 takes in the mixed light at depth 10, which would otherwise not
    // count as an on-screen light.
    const ActiveLights& lights = Cull(50.0f);
    for (const Light* left : {&area, &dark, &baked, &masked, &noRange})
        EXPECT_EQ(nullptr, Find(lights, *left));
    const ActiveLight* kept = Find(lights, mixed);
    ASSERT_NE(nullptr, kept);
    EXPECT_EQ(1, kept->lightmapMode);
    EXPECT_EQ(1, lights.numPointLights);
}

TEST_F(LightCullingTest, AnUnknownLightTypeIsReportedAndSkipped)
{
    Light& odd = AddLight(kLightPoint, Vector3f(0, 0, 10));
    // The type is written straight into the data, past the setter, to reach a value that the
    // culling does not know.
    odd.GetLightData().m_Type = 6;
    ScopedLogCapture log;
    const ActiveLights& lights = Cull();
    // One light gives one message, and the cull goes on without it.
    EXPECT_EQ(1, log.Count("Unsupported light type"));
    EXPECT_TRUE(lights.lights.empty());
    EXPECT_FALSE(lights.hasMainLight);
}

// A local light outside the frustum is kept up to twice its radius away and fades as 1 - (d - r) /
// r. With r = 2, depth 103 gives d = 3 and a fade of 0.5, depth 102.4 gives 0.8, and depth 104
// gives exactly 0, where the light is dropped.
TEST_F(LightCullingTest, LightsJustOutsideTheViewFadeAndFartherOnesDrop)
{
    // Beyond the far plane (z = 100) on the view axis: the distance to the frustum is z - 100.
    const struct
    {
        float z;
        bool kept;
        float fade;
    } cases[] = {{100.0f + 1.5f * 2.0f, true, 0.5f}, {100.0f + 2.0f * 2.0f, false, 0.0f}, {100.0f + 1.2f * 2.0f, true, 0.8f}};
    for (const auto& c : cases)
    {
        Light& light = AddLight(kLightPoint, Vector3f(0, 0, c.z), 2.0f);
        const ActiveLights& lights = Cull();
        const ActiveLight* active = Find(lights, light);
        EXPECT_EQ(c.kept, active != nullptr) << c.z;
        if (active != nullptr)
        {
            EXPECT_TRUE(active->isOffscreen);
            EXPECT_FALSE(active->visibleOnScreen);
            // The distance is a small difference of numbers near 100, so float rounding calls for
            // a tolerance.
            EXPECT_NEAR(c.fade, active->visibilityFade, 1e-4f) << c.z;
            EXPECT_EQ(Rectf(0, 0, 0, 0), active->screenRect);
            EXPECT_EQ(1, lights.numOffscreenPointLights);
        }
        // The next case counts one offscreen light, so this one has to leave the scene first.
        light.SetEnabled(false);
    }
}

TEST_F(LightCullingTest, OnScreenLightsGetRectanglesBoundsAndGroups)
{
    Light& point = AddLight(kLightPoint, Vector3f(0, 0, 20), 2.0f);
    Light& spot = AddLight(kLightSpot, Vector3f(3, 0, 20), 4.0f);
    // The sphere spans z from -1.5 to 2.5 and so cuts the near plane at 0.3.
    Light& near = AddLight(kLightPoint, Vector3f(0, 0, 0.5f), 2.0f);
    const ActiveLights& lights = Cull();
    ASSERT_EQ(3u, lights.lights.size());
    EXPECT_EQ(1, lights.numSpotLights);
    EXPECT_EQ(2, lights.numPointLights);
    // The spot light was added second, so the list is grouped by type and does not simply follow
    // creation order.
    EXPECT_EQ(&spot.GetLightData(), lights.lights[0].lightData) << "spot lights before point lights";

    const ActiveLight& p = *Find(lights, point);
    EXPECT_TRUE(p.visibleOnScreen);
    EXPECT_FALSE(p.isOffscreen);
    EXPECT_EQ(1.0f, p.visibilityFade);
    EXPECT_GT(p.screenRect.width, 0.0f);
    EXPECT_NEAR(0.5f, p.screenRect.x + p.screenRect.width * 0.5f, 1e-3f) << "centred on the view axis";
    EXPECT_EQ(Vector3f(2, 2, 2), p.boundingBox.GetExtent());
    EXPECT_EQ(Vector4f(0, 0, 20, 2), p.boundingSphere);
    // The sphere reaches from z = 18 to 22, clear of the planes at 0.3 and 100.
    EXPECT_FALSE(p.intersectsNear);
    EXPECT_FALSE(p.intersectsFar);
    EXPECT_TRUE(Find(lights, near)->intersectsNear);

    const ActiveLight& s = *Find(lights, spot);
    EXPECT_GT(s.screenRect.x, 0.5f) << "right of the centre";
    // The rim of a spot light's cone lies farther from the light than its range: range / cos(half
    // angle), so a half angle of 60 degrees would double it. lightIndex refers to the candidate
    // spheres, not to the position in the active list.
    EXPECT_NEAR(4.0f * spot.GetLightData().m_InvCosHalfSpotAngle, lights.localLightSpheres[(size_t)s.lightIndex].w, 1e-5f);
}

// The light sits 5 past the far plane with a sphere of radius 10 or more, so the sphere test
// counts it as touching the view. Its default direction is +z, which puts the whole cone beyond
// the far plane, and the screen rectangle comes out empty.
TEST_F(LightCullingTest, ASpotLightBeyondTheFarPlaneStaysListedButOffTheScreen)
{
    Light& spot = AddLight(kLightSpot, Vector3f(0, 0, 105), 10.0f);
    const ActiveLights& lights = Cull();
    const ActiveLight* active = Find(lights, spot);
    ASSERT_NE(nullptr, active);
    EXPECT_FALSE(active->visibleOnScreen);
    EXPECT_EQ(Rectf(0, 0, 0, 0), active->screenRect);
    EXPECT_TRUE(active->intersectsFar);
}

// Both lights are in view. At a shadow distance of 20 the nearer one spans depths 5 to 15 and
// stays, while the other starts at 45; its realtime part does not apply there, so it is listed but
// not marked as visible on screen.
TEST_F(LightCullingTest, AMixedLightOutsideTheShadowRangeIsNotDrawnOnScreen)
{
    Light& farMixed = AddLight(kLightPoint, Vector3f(0, 0, 50), 5.0f);
    Light& nearMixed = AddLight(kLightPoint, Vector3f(0, 0, 10), 5.0f);
    for (Light* light : {&farMixed, &nearMixed})
    {
        light->GetLightData().m_Lightmapping = kLightmappingMixed;
        light->SetActuallyLightmapped(true);
    }
    const ActiveLights& lights = Cull(20.0f);
    const ActiveLight* outside = Find(lights, farMixed);
    ASSERT_NE(nullptr, outside);
    EXPECT_FALSE(outside->insideShadowRange);
    EXPECT_FALSE(outside->visibleOnScreen);
    const ActiveLight* inside = Find(lights, nearMixed);
    ASSERT_NE(nullptr, inside);
    EXPECT_TRUE(inside->insideShadowRange);
    EXPECT_TRUE(inside->visibleOnScreen);
}

// The scene's culling parameters decide whether lights' casters are culled at all and whether
// casters baked for a mixed light are left out of its realtime shadow.
TEST_F(LightCullingTest, TheCullingParametersSayWhetherCastersAreCulledAndBakedOnesLeftOut)
{
    // The query is shared by the whole process, so it is cleared again at the end of the test.
    SetCameraShadowsQuery([](bool) { return true; });
    Light& sun = AddLight(kLightDirectional, Vector3f(0, 0, 0));
    sun.SetShadowType(kShadowHard);
    Light& spot = AddLight(kLightSpot, Vector3f(0, 0, 10), 5.0f);
    spot.SetShadowType(kShadowHard);
    spot.GetLightData().m_Lightmapping = kLightmappingMixed;
    spot.SetActuallyLightmapped(true);
    // The second row turns caster culling off and expects no record for either light; the first
    // and third differ only in whether baked casters are left out.
    const struct
    {
        int cullShadowCasters;
        bool excludeLightmappedCasters;
        bool culled;
    } cases[] = {{1, true, true}, {0, false, false}, {1, false, true}};
    for (const auto& c : cases)
    {
        Cull(20.0f, c.cullShadowCasters, c.excludeLightmappedCasters);
        const ShadowedLight* sunRecord = nullptr;
        const ShadowedLight* spotRecord = nullptr;
        for (void* entry : m_Results->shadowedLights)
        {
            // The list holds untyped pointers, so the cast must name the type the scheduling
            // stored.
            const ShadowedLight* record = static_cast<const ShadowedLight*>(entry);
            // Here lightIndex is a position in the active list, unlike the field of the same name
            // in an active light, which refers to the candidate spheres.
            const ActiveLight& active = m_Results->activeLights.lights[(size_t)record->lightIndex];
            (active.lightData == &sun.GetLightData() ? sunRecord : spotRecord) = record;
        }
        EXPECT_EQ(c.culled, sunRecord != nullptr) << c.cullShadowCasters;
        EXPECT_EQ(c.culled, spotRecord != nullptr) << c.cullShadowCasters << ": local lights as well";
        if (spotRecord != nullptr)
            EXPECT_EQ(c.excludeLightmappedCasters, spotRecord->context.excludeLightmapped) << c.excludeLightmappedCasters;
        // The caster jobs still use m_Results; they have to finish before the next Cull replaces
        // it.
        for (void* entry : m_Results->shadowedLights)
            CompleteFenceInternal(static_cast<ShadowedLight*>(entry)->cullFence);
    }
    SetCameraShadowsQuery(nullptr);
}

namespace
{
// What a script moving a renderer from a visible renderers' callback does: the renderer's
// transform is stale until the camera's cull refreshes it.
camera_test::TestRenderer* gMovedByCallback = nullptr;
void MoveAsideWhenVisible(BaseRenderer**, int, const Camera*)
{
    // Null outside the one test that sets it, so a stray call does nothing. The new place is 8 to
    // the side and 8 below the spot light, 45 degrees off its axis.
    if (gMovedByCallback != nullptr)
        gMovedByCallback->Move(AABB(Vector3f(8, 2, 10), Vector3f(0.5f, 0.5f, 0.5f)));
}
}

// The casters are culled once the camera's callbacks have run and the visible renderers'
// transforms are refreshed: the caster tests read the transforms the frame draws with, which
// the cull rewrites until then. A caster moved out of a spot light's cone casts no shadow.
TEST_F(LightCullingTest, CastersAreCulledWhereTheCamerasCallbacksLeftThem)
{
    SetCameraShadowsQuery([](bool) { return true; });
    QualitySettings* quality = CreateObjectFromCode<QualitySettings>(kDefaultAwakeFromLoad);
    quality->CheckConsistency();
    SetManagerPtrInContext(ManagerContext::kQualitySettings, quality);
    // Gives the camera a shadow distance that covers the casters at depth 10.
    quality->GetLevelsForEditing()[(size_t)quality->GetCurrentIndex()].shadowDistance = 50.0f;
    Light& spot = AddLight(kLightSpot, Vector3f(0, 10, 10), 30.0f);
    // A quarter turn about x takes the light's forward axis from +z to -y; the next check makes
    // sure of it, since the caster positions assume a light shining down.
    spot.GetGameObject().QueryComponent<Transform>()->SetLocalEulerAngles(Vector3f(90, 0, 0));
    ASSERT_NEAR(-1.0f, spot.GetLightData().GetForwardAxis().y, 1e-5f) << "shining down";
    spot.SetShadowType(kShadowHard);

    // Starts right below the light, inside its cone. If the casters were culled before the
    // callback ran, this one would still be among them.
    camera_test::TestRenderer moved(AABB(Vector3f(0, 2, 10), Vector3f(0.5f, 0.5f, 0.5f)));
    // One to the side and 8 below the light is about 7 degrees off the axis, inside the cone
    // before and after the callback.
    camera_test::TestRenderer kept(AABB(Vector3f(-1, 2, 10), Vector3f(0.5f, 0.5f, 0.5f)));
    RendererScene& scene = GetRendererScene();
    for (camera_test::TestRenderer* renderer : {&moved, &kept})
    {
        AABB bounds;
        renderer->GetWorldAABB(bounds);
        scene.AddRenderer(renderer, bounds, 0);
    }
    gMovedByCallback = &moved;
    GlobalCallbacks::Get().rendererCullingOutputReady[kRendererUnknown].Register(&MoveAsideWhenVisible);
    {
        // The results live in a block of their own so that they are gone before the renderers are
        // taken out of the scene.
        CullResults results;
        m_Camera->Cull(results);
        ASSERT_EQ(1u, results.shadowedLights.size());
        ShadowedLight& record = *static_cast<ShadowedLight*>(results.shadowedLights[0]);
        // The visible caster lists are written by jobs and may be read only once the fence has
        // completed.
        CompleteFenceInternal(record.cullFence);
        std::vector<BaseRenderer*> casters;
        // Each list holds indices into the node array of the same list number, so the two must be
        // looked up together.
        for (int list = 0; list < kVisibleListCount; ++list)
            for (int i = 0; i < record.visibleCasters.visible[list].size; ++i)
                casters.push_back(record.cullParameters.renderers[list].nodes[record.visibleCasters.visible[list].indices[i]].renderer);
        EXPECT_EQ(std::vector<BaseRenderer*>{&kept}, casters);
    }
    GlobalCallbacks::Get().rendererCullingOutputReady[kRendererUnknown].Unregister(&MoveAsideWhenVisible);
    gMovedByCallback = nullptr;
    // Removing from the end keeps the remaining indices valid. The renderers are local variables,
    // so the scene must let go of them before the test returns.
    while (scene.GetNodeCount() > 0)
        scene.RemoveRenderer((int)scene.GetNodeCount() - 1);
    SetManagerPtrInContext(ManagerContext::kQualitySettings, nullptr);
    SetCameraShadowsQuery(nullptr);
}

TEST_F(LightCullingTest, NoLightsNoWork)
{
    const ActiveLights& lights = Cull();
    EXPECT_TRUE(lights.lights.empty());
    EXPECT_FALSE(lights.hasMainLight);
    EXPECT_EQ(0, lights.numDirLights + lights.numSpotLights + lights.numPointLights);
}

// With no directional light at all the result is null. The dark light's shadows give it the
// sixteenfold weight, yet 0.0005 x 16 = 0.008 does not come near 0.5, so both settings of the flag
// give the same light.
TEST_F(LightCullingTest, FindBrightestDirectionalLightSkipsWhatCannotRender)
{
    EXPECT_EQ(nullptr, FindBrightestDirectionalLight(true));
    Light& dim = AddLight(kLightDirectional, Vector3f(0, 0, 0));
    dim.SetIntensity(0.5f);
    Light& dark = AddLight(kLightDirectional, Vector3f(0, 0, 0));
    dark.SetIntensity(0.0005f);
    dark.SetShadowType(kShadowSoft);
    EXPECT_EQ(&dim, FindBrightestDirectionalLight(true));
    EXPECT_EQ(&dim, FindBrightestDirectionalLight(false)) << "0.0005 x 16 is still below 0.5";
}

// One row per active light, for comparing lists.
struct Row
{
    const SharedLightData* data;
    int index;
    bool onScreen;
    float fade;
    Rectf rect;
    // Floats are compared exactly on purpose: splitting the work differently must not change even
    // the last bit.
    bool operator==(const Row& o) const
    {
        return data == o.data && index == o.index && onScreen == o.onScreen && fade == o.fade && rect == o.rect;
    }
};

// Culls one random scene with different worker counts and checks the lists against a plain loop
// and against each other.
TEST_F(LightCullingTest, ListsMatchABruteForceLoopForAnyWorkerCount)
{
    // The seed is fixed and the lights are created once, before the runs, so the worker counts all
    // see the same scene.
    std::mt19937 random(87);
    std::uniform_real_distribution<float> coordinate(-120.0f, 120.0f), range(0.5f, 15.0f);
    std::vector<Light*> lights;
    for (int i = 0; i < 200; ++i)
    {
        const LightType type = i % 3 == 0 ? kLightSpot : kLightPoint;
        // The shift of 60 puts z between -60 and 180, which spreads lights behind the camera,
        // through the view and past the far plane at 100.
        lights.push_back(&AddLight(type, Vector3f(coordinate(random), coordinate(random), coordinate(random) + 60.0f), range(random)));
    }

    std::vector<std::vector<Row>> runs;
    for (int workers : {0, 1, 7})
    {
        cullingtest::JobQueueScope queue(workers);
        const ActiveLights& active = Cull();
        // The rows are copied out because the results are released at the end of each run.
        std::vector<Row> rows;
        for (const ActiveLight& a : active.lights)
            rows.push_back(Row{a.lightData, a.lightIndex, a.visibleOnScreen, a.visibilityFade, a.screenRect});
        runs.push_back(rows);

        // The brute-force loop: every candidate within twice its radius of the frustum, with its fade.
        const SceneCullingParameters& params = m_Results->sceneCullParameters;
        int expectedKept = 0;
        for (size_t i = 0; i < active.localLightSpheres.size(); ++i)
        {
            const Vector4f& sphere = active.localLightSpheres[i];
            // The distance from the sphere's centre to the frustum; comparing it with one and two
            // radii splits the candidates into visible, fading and dropped.
            const float d = PointDistanceToFrustum(sphere, params.cullingPlanes, params.cullingPlaneCount);
            const ActiveLight* found = nullptr;
            for (const ActiveLight& a : active.lights)
                if (a.lightIndex == (int)i)
                    found = &a;
            // A visible candidate may be missing here: a spot light whose sphere touches the view
            // can still have an empty screen rectangle.
            if (d < sphere.w)
            {
                // Visible: kept unless its rectangle collapsed.
                if (found != nullptr)
                {
                    ++expectedKept;
                    EXPECT_EQ(1.0f, found->visibilityFade);
                }
            }
            else if (d < 2.0f * sphere.w)
            {
                ++expectedKept;
                ASSERT_NE(nullptr, found) << i;
                EXPECT_TRUE(found->isOffscreen);
                EXPECT_FLOAT_EQ(1.0f - (d - sphere.w) / sphere.w, found->visibilityFade);
            }
            else
                EXPECT_EQ(nullptr, found) << i;
        }
        // The loop above looks at candidates, so this count is what catches a light listed twice
        // or one that matches no candidate.
        EXPECT_EQ(expectedKept, (int)active.lights.size());
        // The scene has no directional lights, so the four local groups must add up to the whole
        // list.
        EXPECT_EQ(active.numSpotLights + active.numPointLights + active.numOffscreenSpotLights + active.numOffscreenPointLights,
                  (int)active.lights.size());
        // Released while this run's job queue still exists.
        m_Results.reset();
    }
    // Equal lists would prove nothing if they were empty.
    EXPECT_GT(runs[0].size(), 10u) << "the scene keeps a fair share of its lights";
    EXPECT_TRUE(runs[0] == runs[1]) << "one worker";
    EXPECT_TRUE(runs[0] == runs[2]) << "seven workers";
}
}

namespace
{
// The offset is 0.4 x (1 - fov / 180), held between 0 and 0.4: 90 degrees gives 0.2, 200 would go
// negative and gives 0, and -30 would give 0.467 and stops at 0.4. An orthographic camera ignores
// the angle and takes 0.4.
TEST_F(LightCullingTest, TheShadowSphereOffsetFollowsTheFieldOfView)
{
    const struct
    {
        bool orthographic;
        float fov, want;
    } cases[] = {{true, 60.0f, 0.4f}, {false, 0.0f, 0.4f}, {false, 90.0f, 0.2f}, {false, 180.0f, 0.0f}, {false, 200.0f, 0.0f},
                 {false, -30.0f, 0.4f}};
    for (const auto& c : cases)
    {
        m_Camera->SetOrthographic(c.orthographic);
        EXPECT_FLOAT_EQ(c.want, CalculateShadowSphereOffset(*m_Camera, c.fov)) << c.fov << (c.orthographic ? " ortho" : "");
    }
}

TEST_F(LightCullingTest, TheShadowRangeEndsAtTheShadowDistance)
{
    Cull();
    const ShadowCullData& data = m_Results->shadowCullData;
    EXPECT_EQ(m_Camera, data.camera);
    EXPECT_EQ(Vector3f(0, 0, 1), data.viewDirection);
    EXPECT_FALSE(data.useSphereCulling) << "no quality settings: no sphere";
    // The radius left in place while the sphere is not in use.
    EXPECT_EQ(1e15f, data.shadowCullRadius);
    const Vector3f beyondShadows(0, 0, data.shadowDistance + 1.0f);
    // Plane 5 is the far plane and the planes face inwards, so a negative distance means outside
    // the shadow range.
    EXPECT_LT(data.shadowCullPlanes[5].GetDistanceToPoint(beyondShadows), 0.0f);
    EXPECT_NEAR(100.0f, data.cameraCullPlanes[5].GetDistanceToPoint(Vector3f(0, 0, 0)), 1e-4f) << "the camera's far plane";
}
}

namespace
{
TEST_F(LightCullingTest, WithAStableFitTheShadowsFadeTowardsTheShadowSpheresRim)
{
    // Camera at (1, 2, 3) looking along +z, shadow distance 50: a 60-degree view puts the sphere's
    // centre 0.4 x (1 - 60 / 180) x 50 = 13.33 ahead with radius 50 - 13.33 = 36.67.
    QualitySettings* quality = CreateObjectFromCode<QualitySettings>(kDefaultAwakeFromLoad);
    quality->CheckConsistency();
    SetManagerPtrInContext(ManagerContext::kQualitySettings, quality);
    // Held by reference, so the projection written in the loop takes effect in the active quality
    // level.
    QualitySettings::QualitySetting& level = quality->GetLevelsForEditing()[(size_t)quality->GetCurrentIndex()];
    level.shadowDistance = 50.0f;
    // Away from the origin, so that a centre computed without the camera's position would fail.
    m_Camera->GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f(1, 2, 3));
    m_Camera->SetFov(60.0f);
    const float offset = 0.4f * (1.0f - 60.0f / 180.0f) * 50.0f;
    const struct
    {
        int projection;
        bool orthographic;
        Vector4f centerAndType;
        float range;
    } cases[] = {
        {1, false, Vector4f(1, 2, 3 + offset, 1), 50.0f - offset},  // stable fit
        {1, true, Vector4f(1, 2, 3 + 20.0f, 1), 30.0f},            // orthographic: offset 0.4
        {0, false, Vector4f(1, 2, 3, 0), 50.0f},                    // close fit: the camera and its depth
    };
    for (const auto& c : cases)
    {
        level.shadowProjection = c.projection;
        m_Camera->SetOrthographic(c.orthographic);
        Vector4f centerAndType;
        float distance = 0.0f, range = 0.0f;
        // The type comes back twice, as the return value and in w, and both have to agree.
        EXPECT_EQ(c.centerAndType.w, CalculateLightShadowCenterAndType(*m_Camera, centerAndType, distance, range));
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(c.centerAndType[i], centerAndType[i], 1e-4f) << c.projection << " " << i;
        EXPECT_FLOAT_EQ(50.0f, distance);
        EXPECT_NEAR(c.range, range, 1e-4f);
        // The band is a fifth of the shadow distance (10) wide and ends at the range: half faded
        // 5 before it, wholly at it.
        Vector4f fade;
        // The fade is distance x z + w. For a band of 10 the slope z is 0.1, and a range of 50
        // needs w = -4: 45 gives 0.5 and 50 gives 1. x is what the shadow strength leaves over, 1
        // - 0.75.
        CalculateLightShadowFade(*m_Camera, 0.75f, distance, range, fade);
        EXPECT_FLOAT_EQ(0.25f, fade.x);
        EXPECT_FLOAT_EQ(100.0f / 50.0f, fade.y) << "far clip / shadow distance";
        EXPECT_NEAR(0.5f, (c.range - 5.0f) * fade.z + fade.w, 1e-5f);
        EXPECT_NEAR(1.0f, c.range * fade.z + fade.w, 1e-5f);
    }
    // A shadow range of 0: nothing fades in.
    Vector4f fade;
    // With no range there is no band to divide by: the slope is 0 and the constant 1, so shadows
    // are wholly faded at any distance, and 100 / 0 gives infinity.
    CalculateLightShadowFade(*m_Camera, 0.75f, 0.0f, 0.0f, fade);
    EXPECT_EQ(0.25f, fade.x);
    EXPECT_EQ(std::numeric_limits<float>::infinity(), fade.y);
    EXPECT_EQ(0.0f, fade.z);
    EXPECT_EQ(1.0f, fade.w);
    // The context lets go of the settings before they are destroyed.
    SetManagerPtrInContext(ManagerContext::kQualitySettings, nullptr);
    DestroySingleObject(quality);
}
}

namespace
{
// An occlusion module with a wall across the view at z = 30: lights wholly behind it are hidden.
class WallOcclusion : public IUmbra
{
public:
    // The range names a slice of the visible list. The module packs the surviving indices to the
    // front of that slice and shrinks the range to match, which keeps their order.
    void OcclusionCullLocalLights(LocalLightCullJobData& data, BlockRange& range) override
    {
        int* visible = data.visibleList->indices + range.startIndex;
        size_t kept = 0;
        for (size_t i = 0; i < range.rangeSize; ++i)
        {
            const Vector4f& sphere = data.spheres[visible[i]];
            // A light is hidden when even its nearest point lies behind the wall: at depth 50 with
            // radius 1 that point is 49, beyond 30.
            if (sphere.z - sphere.w <= 30.0f)
                visible[kept++] = visible[i];
        }
        // The caller learns how many lights are left from this size alone; entries past it are
        // leftovers.
        range.rangeSize = kept;
        ++calls;
    }
    // Atomic because culling jobs may call the module at the same time.
    std::atomic<int> calls{0};
};
}

// A registered occlusion module is handed each culling job's visible lights and removes the
// ones it hides; the others keep their order and the lights outside the view are left alone.
TEST_F(LightCullingTest, ARegisteredOcclusionModuleRemovesTheLightsItHides)
{
    std::vector<Light*> front, behind;
    // Lights in front and behind are created in turn, so the survivors are not neighbours and the
    // packing really has to move indices.
    for (int i = 0; i < 20; ++i)
    {
        front.push_back(&AddLight(kLightPoint, Vector3f(0.1f * (float)i, 0, 10), 1.0f));
        behind.push_back(&AddLight(kLightPoint, Vector3f(-0.1f * (float)i, 0, 50), 1.0f));
    }
    Light& beside = AddLight(kLightPoint, Vector3f(60, 0, 50), 20.0f);  // just outside the view, behind the wall
    // 20 in front, 20 behind and the one beside the view.
    ASSERT_EQ(41u, Cull().lights.size()) << "without the module every light is kept";

    WallOcclusion wall;
    SetIUmbra(&wall);
    const ActiveLights& lights = Cull();
    // Taken out straight after the cull, since the module is a local variable and must not stay
    // registered.
    SetIUmbra(nullptr);
    // How many calls there are depends on how the lights are split into jobs, so one is the least
    // to expect.
    EXPECT_GE(wall.calls.load(), 1);
    ASSERT_EQ(21u, lights.lights.size());
    EXPECT_EQ(20, lights.numPointLights);
    for (size_t i = 0; i < front.size(); ++i)
        EXPECT_EQ(&front[i]->GetLightData(), lights.lights[i].lightData) << i;
    EXPECT_EQ(1, lights.numOffscreenPointLights);
    // Offscreen lights come after the visible ones, so it follows the 20 in front at index 20.
    EXPECT_EQ(&beside.GetLightData(), lights.lights[20].lightData);
}

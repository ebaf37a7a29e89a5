// Per-object light lists and the forward choice of main, per-pixel, vertex and SH lights: the
// attenuation curve, importances with the render-mode bias, the job split, the deferred paths'
// needs, and the selection's categories and fades.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/BaseRenderer/BaseRenderer.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/CullResults.h"
#include "Runtime/Camera/Culling/Tests/CullingTestSupport.h"
#include "Runtime/Camera/Lighting/ForwardLights.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/PerObjectLightCulling.h"
#include "Runtime/Camera/Lighting/Tests/LightTestSupport.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Shaders/Material/Material.h"

namespace
{
// A renderer with fixed bounds and optional materials, outside any scene.
class BoxRenderer : public BaseRenderer
{
public:
    // Bounds and layer are fixed here, while materials may be added at any time, even after Node
    // was called.
    BoxRenderer(const AABB& bounds, int layer = 0) : BaseRenderer(kRendererUnknown), m_Bounds(bounds), m_Layer(layer) {}
    void Render(int, const ChannelAssigns&) override {}
    int GetLayer() const override { return m_Layer; }
    int GetMaterialCount() const override { return (int)materials.size(); }
    PPtr<Derud::Material> GetMaterial(int i) const override { return materials[(size_t)i]; }
    void NotifySceneHandleChange(int) override {}
    void UpdateTransformInfo() override {}

    // The node keeps a plain pointer to this renderer, so the renderer must neither move nor die
    // while the node is in use. The local box is centred on the origin and the matrix carries the
    // centre, so both together give the world box again.
    VisibleNode Node()
    {
        VisibleNode node;
        node.renderer = this;
        node.worldAABB = m_Bounds;
        node.localAABB = AABB(Vector3f(0, 0, 0), m_Bounds.GetExtent());
        node.worldMatrix.SetTranslate(m_Bounds.GetCenter());
        return node;
    }

    std::vector<PPtr<Derud::Material>> materials;

private:
    AABB m_Bounds;
    int m_Layer;
};

TEST(LightAttenuation, FallsToZeroAtTheRange)
{
    const struct
    {
        // The curve is 1 / (1 + 25 d), so 0.64 gives 1 / 17 = 0.0588. Above that it also fades
        // linearly to zero at 1: 0.82 is halfway, so 1 / 21.5 is halved to 0.0233.
        float d, want;
    } cases[] = {{0.0f, 1.0f}, {0.64f, 0.0588f}, {0.82f, 0.0233f}, {1.0f, 0.0f}, {1.5f, 0.0f}, {0.25f, 1.0f / (1.0f + 6.25f)}};
    for (const auto& c : cases)
        EXPECT_NEAR(c.want, LightAttenuateNormalized(c.d), 1e-4f) << c.d;
    // The arguments are a squared distance and a range: 1 / (1 + 25 * 4 / 10²) = 0.5.
    EXPECT_FLOAT_EQ(0.5f, LightAttenuateApprox(4.0f, 10.0f));
    // The bias is added to the importance, and is large enough to put forced lights ahead of or
    // behind the automatic ones in these tests.
    EXPECT_EQ(1000.0f, GetRenderModeSortBias(kLightRenderModeImportant));
    EXPECT_EQ(-1000.0f, GetRenderModeSortBias(kLightRenderModeNotImportant));
    EXPECT_EQ(0.0f, GetRenderModeSortBias(kLightRenderModeAuto));
}

// Active lights made by hand, each holding its own record.
class ActiveLightsBuilder
{
public:
    // Room enough that the references Add returns stay valid within a test.
    ActiveLightsBuilder() { lights.lights.reserve(64); }
    ~ActiveLightsBuilder() { ReleaseActiveLights(lights); }

    // Fills in by hand the data that culling and selection read. Whatever the type, the bounds are
    // the full sphere and box of the range, so a spot gets no tighter volume. The group counts in
    // lights are left to the caller, who must add the lights group by group, in the order the
    // counts describe.
    ActiveLight& Add(LightType type, const Vector3f& position, float range, float luminance = 1.0f)
    {
        SharedLightData* record = CreateSharedLightData();
        record->m_Type = type;
        record->m_Range = range;
        record->m_LocalToWorld.SetTranslate(position);
        record->m_WorldToLocal.SetTranslate(-position);
        record->Precalc();
        ActiveLight& active = lights.lights.emplace_back();
        active.lightData = record;
        active.lightType = type;
        active.luminance = luminance;
        active.boundingSphere = Vector4f(position.x, position.y, position.z, range);
        active.boundingBox = AABB(position, Vector3f(range, range, range));
        active.visibleOnScreen = true;
        return active;
    }

    ActiveLights lights;
};

class PerObjectLightsTest : public ::testing::Test
{
protected:
    // Waits for the jobs before returning, so the lists and the flags in nodes can be read at
    // once.
    void Cull(int renderPath = kRenderPathForward)
    {
        JobFence fence;
        CullAllPerObjectLights(fence, renderPath, nodes, built.lights, outLights, outOffsets);
        CompleteFenceInternal(fence);
    }
    // The offsets have one entry more than there are nodes, so node + 1 is valid for the last node
    // too. Equal neighbours give an empty list.
    std::vector<CulledLight> Slice(size_t node) const
    {
        return std::vector<CulledLight>(outLights.begin() + outOffsets[node], outLights.begin() + outOffsets[node + 1]);
    }

    lighttest::ScopedLightingModel m_Model;
    ActiveLightsBuilder built;
    dynamic_array<VisibleNode> nodes = dynamic_array<VisibleNode>(kMemTempAlloc);
    dynamic_array<CulledLight> outLights = dynamic_array<CulledLight>(kMemTempAlloc);
    dynamic_array<unsigned int> outOffsets = dynamic_array<unsigned int>(kMemTempAlloc);
};

TEST_F(PerObjectLightsTest, ImportancesCarryShadowsAttenuationAndTheBias)
{
    ActiveLight& sun = built.Add(kLightDirectional, Vector3f(0, 0, 0), 1.0f);
    sun.lightData->m_Shadows.m_Type = kShadowHard;
    ActiveLight& vertexSun = built.Add(kLightDirectional, Vector3f(0, 0, 0), 1.0f);
    vertexSun.lightData->m_Shadows.m_Type = kShadowSoft;
    vertexSun.renderMode = kLightRenderModeNotImportant;
    // The counts split the flat list into groups: indices 0 and 1 are directional, 2 and 3 are
    // point lights.
    built.lights.numDirLights = 2;
    built.Add(kLightPoint, Vector3f(2, 0, 0), 4.0f, 2.0f);
    built.Add(kLightPoint, Vector3f(50, 0, 0), 4.0f);  // out of reach
    built.lights.numPointLights = 2;

    BoxRenderer near(AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)));
    // Beyond the reach of both point lights, so that only lights without a range remain.
    BoxRenderer far(AABB(Vector3f(0, 500, 0), Vector3f(0.5f, 0.5f, 0.5f)));
    nodes.push_back(near.Node());
    nodes.push_back(far.Node());
    Cull();

    ASSERT_EQ(3u, outOffsets.size());
    EXPECT_EQ(outLights.size(), outOffsets[2]) << "the last offset is the total";
    const std::vector<CulledLight> lights = Slice(0);
    // Four lights less the one at x = 50, whose range of 4 does not reach the box.
    ASSERT_EQ(3u, lights.size());
    EXPECT_EQ(0u, lights[0].lightIndex);
    EXPECT_EQ(16.0f, lights[0].importance) << "a shadowed sun of luminance 1";
    EXPECT_EQ(2u, lights[1].lightIndex);
    // The light is 2 units from the centre of the box, so the squared distance is 4: 2 / (1 + 25 *
    // 4 / 16) is about 0.276.
    EXPECT_FLOAT_EQ(2.0f * LightAttenuateApprox(4.0f, 4.0f), lights[1].importance);
    EXPECT_EQ(1u, lights[2].lightIndex);
    // 16 - 1000 = -984. The list is sorted by falling importance, so this sun comes after the
    // weaker point light.
    EXPECT_EQ(-984.0f, lights[2].importance) << "the same sun forced to vertex";
    EXPECT_EQ(2u, Slice(1).size()) << "far away only the suns reach";
    EXPECT_EQ(0, nodes[0].hasOffscreenLights);
}

TEST_F(PerObjectLightsTest, MasksLightmapsOffscreenLightsAndTheDeferredPaths)
{
    ActiveLight& mixed = built.Add(kLightPoint, Vector3f(0, 0, 0), 4.0f);
    mixed.lightmapMode = 1;
    ActiveLight& masked = built.Add(kLightPoint, Vector3f(0, 0, 0), 4.0f);
    // Every layer except 3, which is the layer of the plain renderer below.
    masked.cullingMask = ~(1u << 3);
    built.lights.numPointLights = 2;
    // Offscreen spots form a group of their own behind the visible lights, so this one has index 2
    // and is counted separately.
    ActiveLight& offscreen = built.Add(kLightSpot, Vector3f(0, 0, -2), 6.0f);
    offscreen.isOffscreen = true;
    built.lights.numOffscreenSpotLights = 1;

    BoxRenderer plain(AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)), 3);
    BoxRenderer lightmapped(AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)));
    // A lightmap index is what makes this renderer count as lightmapped; it stays on layer 0,
    // which the masked light does reach.
    lightmapped.SetLightmapIndexIntNoDirty(2, kStaticLightmap);
    nodes.push_back(plain.Node());
    nodes.push_back(lightmapped.Node());
    Cull();
    std::vector<CulledLight> a = Slice(0), b = Slice(1);
    // The plain renderer gets lights 0 and 2, the lightmapped one lights 1 and 2. The counts are
    // equal, so the loop below also checks that index 0 is absent.
    ASSERT_EQ(2u, a.size()) << "the layer-3 renderer misses the masked light";
    EXPECT_EQ(1, nodes[0].hasOffscreenLights) << "the spot behind reaches it";
    ASSERT_EQ(2u, b.size()) << "the lightmapped renderer gets no mixed light";
    for (const CulledLight& light : b)
        EXPECT_NE(0u, light.lightIndex);

    // Deferred: an opaque object without materials is lit by the deferred pass; a transparent one
    // needs its lights.
    Derud::Material* transparent = CreateObjectFromCode<Derud::Material>();
    // Queue 3000 is the transparent queue, which the deferred pass does not light.
    transparent->SetCustomRenderQueue(3000);
    // The node was made earlier, but it points to the renderer, so the next cull sees the new
    // material.
    lightmapped.materials.push_back(PPtr<Derud::Material>(transparent->GetInstanceID()));
    Cull(kRenderPathDeferred);
    EXPECT_TRUE(Slice(0).empty());
    // The forward run above set this flag to 1, so the deferred run has to reset it.
    EXPECT_EQ(0, nodes[0].hasOffscreenLights);
    EXPECT_EQ(2u, Slice(1).size());
}

TEST_F(PerObjectLightsTest, TheSameListsForAnyWorkerCountAndOnTheCallingThread)
{
    // A fixed seed gives every run of the test the same scene.
    std::mt19937 random(105);
    std::uniform_real_distribution<float> coordinate(-20.0f, 20.0f), range(1.0f, 8.0f);
    for (int i = 0; i < 10; ++i)
        built.Add(i % 2 == 0 ? kLightPoint : kLightSpot, Vector3f(coordinate(random), coordinate(random), coordinate(random)), range(random));
    built.lights.numPointLights = 10;  // spot records culled as points: the group decides the test
    // Each renderer is allocated separately, because the nodes hold pointers that must survive the
    // growth of this vector.
    std::vector<std::unique_ptr<BoxRenderer>> renderers;
    for (int i = 0; i < 100; ++i)
    {
        renderers.push_back(std::make_unique<BoxRenderer>(AABB(Vector3f(coordinate(random), coordinate(random), coordinate(random)),
                                                               Vector3f(1, 1, 1))));
        nodes.push_back(renderers.back()->Node());
    }
    std::vector<std::vector<std::pair<uint32_t, float>>> runs;
    // -1: the jobs' bodies on this thread, as a camera culls few pairs.
    for (int workers : {0, 1, 7, -1})
    {
        // The run marked -1 uses no workers, so its count is raised to 0.
        cullingtest::JobQueueScope queue(std::max(workers, 0));
        // Emptied so that no run can pass on the results of the one before.
        outLights.clear();
        outOffsets.clear();
        if (workers < 0)
            CullAllPerObjectLightsNow(kRenderPathForward, nodes, built.lights, outLights, outOffsets);
        else
            Cull();
        std::vector<std::pair<uint32_t, float>> run;
        for (size_t n = 0; n < nodes.size(); ++n)
        {
            // A marker with an impossible light index opens each node and carries its offset, so
            // that the comparison covers the list boundaries as well as the lights. At most 100 *
            // 10 entries exist, which a float holds exactly.
            run.emplace_back(0xFFFFFFFFu, (float)outOffsets[n]);
            for (const CulledLight& light : Slice(n))
                run.emplace_back(light.lightIndex, light.importance);
        }
        runs.push_back(run);
    }
    // Without enough entries the comparisons below would hold for empty lists as well.
    EXPECT_GT(outLights.size(), 10u);
    EXPECT_EQ(50, CalculatePerObjectLightNodesPerJob(100, 10)) << "two jobs";
    // 100 nodes at 50 per job make two jobs, although seven workers could take more.
    EXPECT_EQ(2, CalculateJobCountWithMinIndicesPerJob(100, 50, 7));
    EXPECT_EQ(1, CalculateJobCountWithMinIndicesPerJob(10, CalculatePerObjectLightNodesPerJob(10, 1), 7)) << "one job";
    // Importances are compared without a tolerance: the way the work is split must not change a
    // single bit.
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_EQ(runs[0], runs[2]);
    EXPECT_EQ(runs[0], runs[3]);
}

// ---- forward selection ----

class ForwardLightsTest : public ::testing::Test
{
protected:
    // The node can be made here because m_Renderer is a member of the same object and keeps its
    // address.
    ForwardLightsTest() : m_Renderer(AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f))) { m_Node = m_Renderer.Node(); }

    // Point lights with the given importances, in order.
    std::vector<CulledLight> PointLights(std::initializer_list<float> importances, LightRenderMode mode = kLightRenderModeAuto)
    {
        std::vector<CulledLight> out;
        for (float importance : importances)
        {
            ActiveLight& light = built.Add(kLightPoint, Vector3f(1, 0, 0), 5.0f);
            light.renderMode = mode;
            // The index is that of the light just added, so repeated calls in one test refer to
            // separate lights. The importance is used as given, so a caller has to include any
            // render-mode bias.
            out.push_back(CulledLight{(uint32_t)built.lights.lights.size() - 1, importance});
        }
        return out;
    }

    // The block lies inside m_Buffer, and a later call may grow the buffer and move it. Read a
    // block completely before calling Find again.
    const ForwardLightsBlock& Find(const std::vector<CulledLight>& lights, const FindForwardLightsParams& params)
    {
        const size_t offset = FindForwardLightsForObject(m_Buffer, lights.data(), (unsigned)lights.size(), built.lights, m_Node, params);
        EXPECT_EQ(0u, offset % alignof(ForwardLightsBlock));
        return GetForwardLightsBlock(m_Buffer, offset);
    }
    const ActiveLight* At(size_t i) const { return &built.lights.lights[i]; }

    lighttest::ScopedLightingModel m_Model;
    ActiveLightsBuilder built;
    BoxRenderer m_Renderer;
    VisibleNode m_Node;
    dynamic_array<unsigned char> m_Buffer = dynamic_array<unsigned char>(kMemTempAlloc);
};

TEST_F(ForwardLightsTest, TwoPixelLightsFadeIntoTheVertexLights)
{
    const std::vector<CulledLight> lights = PointLights({10, 8, 6, 4, 2});
    FindForwardLightsParams params;
    params.pixelLightCount = 2;
    // With 3 bytes already in use, the next block must skip ahead to an aligned offset, which Find
    // checks.
    m_Buffer.resize_initialized(3, 0);  // a block never starts unaligned
    const ForwardLightsBlock& block = Find(lights, params);
    EXPECT_EQ(nullptr, block.mainLight);
    ASSERT_EQ(2, block.addLightCount);
    // The fading light of importance 8 appears again here, followed by those of 6, 4 and 2.
    ASSERT_EQ(4, block.vertexLightCount);
    // About half of the second light stays in the add pass; the base pass setup gives the first
    // vertex light the rest, 1 - blend.
    EXPECT_NEAR(0.4999f, block.lastAddLightBlend, 1e-4f);
    EXPECT_EQ(1.0f, block.lastVertexLightBlend);
    // One array holds both kinds: slots 0 and 1 are the add lights, slots 2 to 5 the vertex
    // lights.
    const ActiveLight* const* l = block.GetLights();
    EXPECT_EQ(At(0), l[0]);
    EXPECT_EQ(At(1), l[1]);
    EXPECT_EQ(At(1), l[2]) << "the fading pixel light is also the first vertex light";
    EXPECT_EQ(At(2), l[3]);
    EXPECT_EQ(At(4), l[5]);
}

TEST_F(ForwardLightsTest, CategoriesByModeFlagsAndLightmaps)
{
    FindForwardLightsParams params;
    params.pixelLightCount = 1;
    // A nonzero ambient lets the cases below tell whether SH was copied, added to or left empty.
    params.ambientSH.AddAmbientLight(ColorRGBAf(0.2f, 0.2f, 0.2f, 1));

    // Force pixel beyond the limit, never the fade's light.
    const std::vector<CulledLight> forced = PointLights({1003, 1002, 1001}, kLightRenderModeImportant);
    // The importances already contain the bias of 1000. All three lights stay per pixel despite
    // the limit of 1.
    const ForwardLightsBlock& a = Find(forced, params);
    EXPECT_EQ(3, a.addLightCount);
    EXPECT_EQ(0, a.vertexLightCount);
    EXPECT_EQ(1.0f, a.lastAddLightBlend);

    // No add pass: six lights, four vertex lights, the rest in SH.
    const std::vector<CulledLight> six = PointLights({6, 5, 4, 3, 2, 1});
    params.flags = kForwardLightsNoAddPass;
    const ForwardLightsBlock& b = Find(six, params);
    EXPECT_EQ(0, b.addLightCount);
    EXPECT_EQ(4, b.vertexLightCount);
    // The lights of importance 2 and 1 find no vertex slot, so they change the first coefficient.
    EXPECT_NE(params.ambientSH.sh[0], b.sh.sh[0]) << "two lights folded into SH";

    // Lightmapped: only the ambient SH.
    params.flags = kForwardLightsLightmapped;
    params.pixelLightCount = 0;
    const ForwardLightsBlock& c = Find(six, params);
    EXPECT_EQ(0, c.addLightCount + c.vertexLightCount);
    // There are 27 coefficients, nine for each colour channel, and none may differ from the
    // ambient passed in.
    for (int i = 0; i < 27; ++i)
        EXPECT_EQ(params.ambientSH.sh[i], c.sh.sh[i]);

    // Vertex lit: nine lights, eight vertex lights, nothing in SH.
    const std::vector<CulledLight> nine = PointLights({9, 8, 7, 6, 5, 4, 3, 2, 1});
    params.flags = kForwardLightsVertexLit;
    const ForwardLightsBlock& d = Find(nine, params);
    // The ninth light is dropped, not folded into SH.
    EXPECT_EQ(8, d.vertexLightCount);
    EXPECT_EQ(0, d.addLightCount);
    // Even the ambient from params is left out in this mode.
    EXPECT_EQ(0.0f, d.sh.sh[0]);
}

TEST_F(ForwardLightsTest, TheMainLightAndCookies)
{
    built.Add(kLightDirectional, Vector3f(0, 0, 0), 1.0f);
    // The flag refers to the first light in the list, the sun at index 0.
    built.lights.hasMainLight = true;
    built.Add(kLightDirectional, Vector3f(0, 0, 0), 1.0f).hasCookie = true;
    ActiveLight& sun = built.lights.lights[0];
    FindForwardLightsParams params;
    // The main light does not depend on this limit: it is chosen even with no per-pixel lights
    // allowed.
    params.pixelLightCount = 0;
    const std::vector<CulledLight> lights = {{0, 1.0f}, {1, 0.5f}};
    const ForwardLightsBlock& block = Find(lights, params);
    EXPECT_EQ(&sun, block.mainLight) << "the camera's main light";
    EXPECT_EQ(0, block.addLightCount + block.vertexLightCount) << "the cookie sun goes to SH";
    // No ambient was added to params, so this value can only come from the cookie light.
    EXPECT_NE(0.0f, block.sh.sh[0]);

    sun.cullingMask = 0;  // no longer lights the object's layer
    // The temporary list may die after the call, because a block points to the active lights and
    // not to the culled entries.
    const ForwardLightsBlock& other = Find(std::vector<CulledLight>{{1, 0.5f}}, params);
    EXPECT_EQ(nullptr, other.mainLight) << "a cookie light is never the main light";
}

TEST_F(ForwardLightsTest, OffscreenLightsAreLeftOutUnlessVertexLit)
{
    std::vector<CulledLight> lights = PointLights({3, 2, 1});
    built.lights.lights[1].isOffscreen = true;
    // Culling does not run in this fixture, so the node's flag is set by hand to match the light.
    m_Node.hasOffscreenLights = 1;
    FindForwardLightsParams params;
    // The limit is higher than the number of lights, so only the offscreen test can lower the
    // count to 2.
    params.pixelLightCount = 4;
    EXPECT_EQ(2, Find(lights, params).addLightCount);
    params.flags = kForwardLightsVertexLit;
    EXPECT_EQ(3, Find(lights, params).vertexLightCount);
}
}

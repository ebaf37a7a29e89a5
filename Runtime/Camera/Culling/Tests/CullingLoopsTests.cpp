/*
 * Checks the culling loops against a brute-force answer and cases worked by hand. A random scene
 * lends its arrays to the culling parameters, CullDynamicScene fills an output from them, and the
 * index list is compared with that of a one-thread loop over the same nodes. Other tests call the
 * node and sphere tests directly. The parameters hold raw pointers to the scene's arrays, so the
 * scene must outlive the cull.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <random>
#include <vector>

#include "Runtime/Camera/Culling/CullDynamicScene.h"
#include "Runtime/Camera/Culling/CullingLoops.h"
#include "Runtime/Camera/Culling/Tests/CullingTestSupport.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Jobs/JobSystem.h"

namespace
{
using cullingtest::BoxFrustum;
using cullingtest::JobQueueScope;

// Stands for a present renderer where a non-null pointer is enough. No object lives at this
// address, so nothing may dereference it.
BaseRenderer* const kSomeRenderer = reinterpret_cast<BaseRenderer*>(uintptr_t(0x1000));

struct RandomScene
{
    std::vector<SceneNode> nodes;
    std::vector<AABB> bounds;

    // The seed fixes the engine, but the distributions' results and the order in which constructor
    // arguments draw numbers depend on the toolchain. Expected lists must be computed from the
    // scene, not written as constants.
    explicit RandomScene(int count, unsigned seed = 7)
    {
        std::mt19937 engine(seed);
        std::uniform_real_distribution<float> position(-30.0f, 30.0f);
        std::uniform_real_distribution<float> size(0.1f, 4.0f);
        std::uniform_int_distribution<int> layer(0, 31);
        nodes.resize(count);
        bounds.resize(count);
        for (int i = 0; i < count; ++i)
        {
            nodes[i].renderer = kSomeRenderer;
            nodes[i].layer = layer(engine);
            nodes[i].disable = i % 97 == 3;
            bounds[i] = AABB(Vector3f(position(engine), position(engine), position(engine)),
                             Vector3f(size(engine), size(engine), size(engine)));
        }
    }

    void Bind(SceneCullingParameters& params, int set = kDynamicRenderers)
    {
        params.renderers[set].nodes = nodes.data();
        params.renderers[set].bounds = bounds.data();
        params.renderers[set].count = nodes.size();
    }
};

// Indices come out in ascending order, so a comparison checks the culled list's order as well. LOD
// masks and layer distances are not considered here, so a compared scene must leave them unset.
std::vector<int> BruteForce(const SceneCullingParameters& params, const RandomScene& scene)
{
    std::vector<int> visible;
    for (int i = 0; i < (int)scene.nodes.size(); ++i)
    {
        const SceneNode& node = scene.nodes[i];
        if (node.disable || (params.cullingMask & (1u << node.layer)) == 0)
            continue;
        if (IntersectAABBPlaneBounds(scene.bounds[i], params.cullingPlanes, params.cullingPlaneCount))
            visible.push_back(i);
    }
    return visible;
}

// Copies the indices, so the result outlives the output, which the caller must still destroy. Bind
// comes first, because the output is created from the renderer sets in params.
std::vector<int> Culled(const SceneCullingParameters& params, CullingOutput& output, int set = kDynamicRenderers)
{
    JobFence fence;
    CreateCullingOutput(params.renderers, output);
    CullDynamicScene(fence, JobFence(), params, output);
    CompleteFenceInternal(fence);
    return std::vector<int>(output.visible[set].indices, output.visible[set].indices + output.visible[set].size);
}

}

TEST(CullingLoops, RandomBoxesAgreeWithBruteForcePlaneTests)
{
    for (unsigned seed : {1u, 2u, 3u})
    {
        RandomScene scene(3000, seed);
        SceneCullingParameters params;
        BoxFrustum(params);
        // Bits 15 and 31 are clear, so nodes on those two layers are rejected whatever their
        // bounds.
        params.cullingMask = 0x7FFF7FFFu;
        scene.Bind(params);
        CullingOutput output;
        EXPECT_EQ(BruteForce(params, scene), Culled(params, output)) << "seed " << seed;
        DestroyCullingOutput(output);
    }
}

class CullingWorkerCountTest : public ::testing::TestWithParam<int>
{
};

TEST_P(CullingWorkerCountTest, OneVisibleListWhateverTheWorkerCount)
{
    RandomScene scene(5000, 11);
    SceneCullingParameters params;
    BoxFrustum(params);
    scene.Bind(params, kDynamicRenderers);
    RandomScene intermediate(300, 12);
    intermediate.Bind(params, kCameraIntermediateRenderers);
    const std::vector<int> expected = BruteForce(params, scene);
    const std::vector<int> expectedIntermediate = BruteForce(params, intermediate);
    JobQueueScope queue(GetParam());
    CullingOutput output;
    EXPECT_EQ(expected, Culled(params, output));
    // The cull above filled both sets, but Culled returned just the dynamic one.
    EXPECT_EQ(expectedIntermediate, std::vector<int>(output.visible[kCameraIntermediateRenderers].indices,
                                                     output.visible[kCameraIntermediateRenderers].indices +
                                                         output.visible[kCameraIntermediateRenderers].size));
    EXPECT_EQ(0, output.visible[kStaticRenderers].size);
    DestroyCullingOutput(output);
}

INSTANTIATE_TEST_SUITE_P(Workers, CullingWorkerCountTest, ::testing::Values(0, 1, 7));

namespace
{
// Needed because the callback can run on several workers at once.
std::mutex gSliceMutex;
std::vector<int> gSliceSizes;

void RecordSlice(const SceneNode*, const AABB*, IndexList& list, void*)
{
    std::lock_guard<std::mutex> lock(gSliceMutex);
    gSliceSizes.push_back(list.reservedSize);
}
}

// With a worker, 600 nodes give three lists of capacity 200; with none, one of 600. The queue
// lives for one pass of the loop, so the second pass starts without it.
TEST(CullingLoops, SixHundredDynamicRenderersAreCutIntoThreeRangesWithWorkersAndOneWithout)
{
    RandomScene scene(600);
    SceneCullingParameters params;
    BoxFrustum(params);
    scene.Bind(params);
    params.customCullCallback = &RecordSlice;
    for (int workers : {1, 0})
    {
        gSliceSizes.clear();
        JobQueueScope queue(workers);
        CullingOutput output;
        Culled(params, output);
        DestroyCullingOutput(output);
        std::sort(gSliceSizes.begin(), gSliceSizes.end());
        if (workers > 0)
            EXPECT_EQ((std::vector<int>{200, 200, 200}), gSliceSizes);
        else
            EXPECT_EQ((std::vector<int>{600}), gSliceSizes);
    }
}

TEST(CullingLoops, NodeTests)
{
    SceneCullingParameters params;
    BoxFrustum(params);
    params.cullingMask = 1u << 3;
    // Group 0 has mask 0x1 and group 1 has 0x6. Node mask 0x4 in group 1 shares a bit (0x4 & 0x6 =
    // 0x4) and passes; 0x2 in group 0 shares none and fails. The visible case with node mask 0
    // shows that such a node skips the LOD test.
    const uint8_t masks[2] = {0x1, 0x6};
    LODDataArray lod;
    lod.masks = masks;
    lod.count = 2;
    params.lodDataArrays = &lod;
    params.lodDataArrayCount = 1;

    struct Case
    {
        const char* what;
        int layer;
        bool renderer;
        bool disable;
        uint32_t lodMask;
        uint16_t lodGroup;
        bool visible;
    };
    const Case cases[] = {
        {"in the mask", 3, true, false, 0, 0, true},
        {"layer outside the mask", 4, true, false, 0, 0, false},
        {"no renderer", 3, false, false, 0, 0, false},
        {"disabled", 3, true, true, 0, 0, false},
        {"LOD bit shared", 3, true, false, 0x4, 1, true},
        {"LOD bit not shared", 3, true, false, 0x2, 0, false},
    };
    for (const Case& c : cases)
    {
        SceneNode node;
        node.layer = c.layer;
        node.renderer = c.renderer ? kSomeRenderer : nullptr;
        node.disable = c.disable;
        node.lodMask = c.lodMask;
        node.lodGroupIndex = c.lodGroup;
        EXPECT_EQ(c.visible, IsNodeVisibleFast(node, params)) << c.what;
    }
}

TEST(CullingLoops, LayerDistancesPlanarAndSpherical)
{
    SceneCullingParameters params;
    // A camera at the origin looking along +z with far 1000: the far plane faces back (-z).
    const Plane planes[6] = {Plane(1, 0, 0, 100), Plane(-1, 0, 0, 100), Plane(0, 1, 0, 100),
                             Plane(0, -1, 0, 100), Plane(0, 0, 1, -0.3f), Plane(0, 0, -1, 1000)};
    SetCullingPlanes(params, planes, 6);
    params.cullingMask = 0xFFFFFFFFu;
    params.layerCull = kLayerCullPlanar;
    for (float& d : params.layerFarCullDistances)
        d = 1000.0f;
    params.layerFarCullDistances[3] = 50.0f;
    SceneNode node;
    node.renderer = kSomeRenderer;
    node.layer = 3;
    const AABB near(Vector3f(0, 0, 40), Vector3f(1, 1, 1));
    // The box spans z 59 to 61: past layer 3's limit of 50, but within layer 0's 1000.
    const AABB far(Vector3f(0, 0, 60), Vector3f(1, 1, 1));
    EXPECT_TRUE(IsNodeVisible(node, near, params));
    EXPECT_FALSE(IsNodeVisible(node, far, params));
    node.layer = 0;
    EXPECT_TRUE(IsNodeVisible(node, far, params));

    params.layerCull = kLayerCullSpherical;
    params.position = Vector3f(0, 0, 0);
    params.layerFarCullDistances[0] = 0.0f;  // 0: no limit
    params.layerFarCullDistances[3] = 50.0f;
    node.layer = 3;
    // The box has no size, so its distance is that of its centre: 900 + 1600 = 2500 = 50 squared,
    // and the limit is inclusive. At z 41 the sum is 2581 and the node is culled.
    EXPECT_TRUE(IsNodeVisibleSlow(node, AABB(Vector3f(30, 0, 40), Vector3f(0, 0, 0)), params));  // exactly 50
    EXPECT_FALSE(IsNodeVisibleSlow(node, AABB(Vector3f(30, 0, 41), Vector3f(0, 0, 0)), params));
    node.layer = 0;
    // z 5000 lies beyond the far plane at 1000, yet the node is visible: this function tests the
    // layer distance and not the planes.
    EXPECT_TRUE(IsNodeVisibleSlow(node, AABB(Vector3f(0, 0, 5000), Vector3f(0, 0, 0)), params));
}

// A sphere passes while its centre is no further behind the plane than its radius: -0.4 against
// 0.5 passes, -2 fails. Passing sets bit 0x80; failing clears it when the last argument is true
// and keeps it when false.
TEST(CullingLoops, SpheresKeepOrClearTheirBitOnFailure)
{
    CullingParameters params;
    const Plane planes[1] = {Plane(1, 0, 0, 0)};  // x >= 0
    SetCullingPlanes(params, planes, 1);
    const Vector4f spheres[3] = {Vector4f(1, 0, 0, 0.5f), Vector4f(-0.4f, 0, 0, 0.5f), Vector4f(-2, 0, 0, 0.5f)};
    uint8_t states[3] = {0x01, 0x81, 0x81};
    CullBoundingSpheresWithoutUmbra(params, spheres, 0, 3, states, 0x80, true);
    EXPECT_EQ(0x81, states[0]);
    EXPECT_EQ(0x81, states[1]);  // touches the plane
    EXPECT_EQ(0x01, states[2]);
    states[2] = 0x81;
    // The range is half-open: 2 to 3 covers the last sphere alone.
    CullBoundingSpheresWithoutUmbra(params, spheres, 2, 3, states, 0x80, false);
    EXPECT_EQ(0x81, states[2]);
}

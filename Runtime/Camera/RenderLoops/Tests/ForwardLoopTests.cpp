/*
 * Checks the forward render loop from the choice of passes to the values sent per object: which
 * passes suit an object, how they sort, when queued draws are flushed, and which constants,
 * textures and keywords result. The sorting tests compare orders of object indices. The drawing
 * tests use a null device with renderers or node callbacks that write to a log, so the log is the
 * draw order. Several tests replace process-wide state such as the current device, a manager slot
 * or the graphics caps, and restore or clear it at the end because later tests share it. Batches
 * are declared after the device and log they use, so they are destroyed first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/ShaderParser/ShaderParseDriver.h"
#include "Runtime/Shaders/Material/Material.h"

#include "Runtime/Camera/BaseRenderer/BaseRenderer.h"
#include "Runtime/Camera/BaseRenderer/RenderMultipleMeshData.h"
#include "Runtime/Camera/BaseRenderer/RenderNodeQueue.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Settings/BuildSettings.h"

namespace
{
// Sorting: hand-built objects (no shader or material: those keys are equal) and one pass each.
std::vector<int> SortedOrder(std::vector<RenderObjectData> objects, bool opaque, bool buckets = false)
{
    // A pass names its object by index, so sorting moves only the passes, and the indices read
    // back afterwards are positions in the caller's list.
    std::vector<RenderPassData> passes;
    for (size_t i = 0; i < objects.size(); ++i)
    {
        RenderPassData pass;
        pass.objectIndex = (int)i;
        // Bit 24 marks an object's first pass. With one pass per object here, every pass carries
        // it.
        pass.flags = 1u << 24;
        passes.push_back(pass);
    }
    // The comparison finds each object through the pass's objectIndex, so the objects must neither
    // move nor change while the sort runs.
    std::sort(passes.begin(), passes.end(),
              [&](const RenderPassData& a, const RenderPassData& b) { return RenderPassLess(a, b, objects.data(), opaque, buckets); });
    std::vector<int> order;
    for (const RenderPassData& pass : passes)
        order.push_back(pass.objectIndex);
    return order;
}

// The defaults keep lightmaps and layering equal between objects, so a test varies only the keys
// it names. 0xFFFFFFFF is 0xFFFF in both halves: neither a baked nor a realtime lightmap.
// Distances are passed as negative numbers, so -1 is nearer than -100.
RenderObjectData MakeObject(int queue, float distance, uint32_t lightmaps = 0xFFFFFFFFu, uint32_t layering = 0x80008000u)
{
    RenderObjectData object;
    object.queue = (int16_t)queue;
    object.distance = distance;
    object.lightmapIndices = lightmaps;
    object.globalLayeringData = layering;
    return object;
}

// Stands in for a mesh renderer by appending its id to a log on each Render call. Several
// renderers share one log, which therefore shows the order across them. The log is held by
// reference and must outlive the renderer.
class CountingRenderer : public BaseRenderer
{
public:
    CountingRenderer(bool batching, std::vector<int>& log, int id)
        : BaseRenderer(kRendererMesh), m_Batching(batching), m_Log(log), m_Id(id)
    {
    }
    void Render(int, const ChannelAssigns&) override { m_Log.push_back(m_Id); }
    // Fixed by the constructor: true lets BatchRenderer hold the draw back and join it with
    // others, false makes it draw what is pending and then this one at once.
    bool AllowsBatching() const override { return m_Batching; }
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 0; }
    PPtr<Derud::Material> GetMaterial(int) const override { return PPtr<Derud::Material>(); }
    void UpdateTransformInfo() override {}

private:
    bool m_Batching;
    std::vector<int>& m_Log;
    int m_Id;
};
}

// Object 4 leads through its layering, then 3 through its queue. Of the rest, 2 and 0 share
// lightmap 5 and go near to far (-50, then -100). Object 1 comes last although it is the nearest,
// because lightmap 7 sorts after 5.
TEST(ForwardLoopSort, OpaqueByStateThenNearToFar)
{
    // Distances: larger is nearer. Equal layering and queue: lightmaps before distance.
    const std::vector<RenderObjectData> objects = {
        MakeObject(2000, -100.0f, 5),   // far, lightmap 5
        MakeObject(2000, -1.0f, 7),     // near, lightmap 7
        MakeObject(2000, -50.0f, 5),    // middle, lightmap 5
        MakeObject(1000, -500.0f, 9),   // earlier queue
        MakeObject(2000, -1.0f, 5, 0x80007FFFu),  // lower sorting order first of all
    };
    EXPECT_EQ((std::vector<int>{4, 3, 2, 0, 1}), SortedOrder(objects, true));
}

// Queue 2501 puts object 2 first although it is the nearest. Within queue 3000 the order is -100,
// -50, -1, which gives 1, 3, 0. The lightmap values 9, 0 and 1 would give another order if they
// were compared before the distance.
TEST(ForwardLoopSort, TransparentFarToNearWithinAQueue)
{
    const std::vector<RenderObjectData> objects = {
        MakeObject(3000, -1.0f, 1),
        MakeObject(3000, -100.0f, 9),
        MakeObject(2501, -0.5f, 1),
        MakeObject(3000, -50.0f, 0),
    };
    EXPECT_EQ((std::vector<int>{2, 1, 3, 0}), SortedOrder(objects, false));
}

// The loop's sort job orders passes exactly as the comparison does: random lists with many
// ties (few distinct values per key, shared shaders and materials, several passes per object),
// both orders.
TEST(ForwardLoopSort, TheSortJobGivesTheComparisonsOrder)
{
    // The shaders and materials below are engine objects, so the object model is set up before
    // they are created and, being declared earlier, outlives the vectors that point to them.
    ScopedObjectModel::Options options;
    options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
    ScopedObjectModel model(options);
    std::vector<Shader*> shaders;
    std::vector<Derud::Material*> materials;
    for (int i = 0; i < 3; ++i)
    {
        shaders.push_back(CreateObjectFromCode<Shader>());
        materials.push_back(CreateObjectFromCode<Derud::Material>());
    }
    // Object creation order and instance-id order disagree for one of each.
    std::swap(shaders[0], shaders[2]);
    std::swap(materials[0], materials[1]);
    // A fixed seed repeats the same number sequence in each run, so a failing round reported by
    // the message below can be reproduced.
    std::mt19937 random(7);
    // Gives 0 to n - 1. The modulo is done on unsigned values, so the result cannot be negative; n
    // must not be 0.
    auto pick = [&](int n) { return (int)(random() % (uint32_t)n); };
    for (int round = 0; round < 60; ++round)
    {
        // Every other round few states (a handful of shader, material and queue combinations, as
        // scenes have), the others many.
        const bool fewStates = round % 2 == 0;
        // In the few-states rounds a choice among three shrinks to a choice among two, so state(3)
        // yields 0 or 1, and long runs of objects tie on their state and are decided by the later
        // keys.
        auto state = [&](int n) { return fewStates && n > 2 ? pick(2) : pick(n); };
        std::vector<RenderObjectData> objects((size_t)(1 + pick(300)));
        for (RenderObjectData& object : objects)
        {
            // Two neighbouring layering values at most, so layering separates some objects but
            // leaves large groups for the keys after it.
            object.globalLayeringData = 0x80008000u + (uint32_t)(fewStates ? 0 : pick(2));
            object.queue = (int16_t)(2000 + 500 * state(3));
            // In the many-states rounds about a quarter of the objects have no lightmap; the
            // others get baked index 0, 1 or 2 with a high half of 0. In the few-states rounds no
            // object has one, so this key always ties.
            object.lightmapIndices = fewStates ? 0xFFFFFFFFu : pick(4) == 0 ? 0xFFFFFFFFu : (uint32_t)pick(3);
            object.staticBatchIndex = fewStates ? 0 : pick(3);
            object.shader = shaders[(size_t)state(3)];
            object.material = materials[(size_t)state(3)];
            // Signed zeros compare equal: -0 from the first, +0 from the second.
            object.distance = pick(7) == 0 ? 0.0f : -(float)pick(6) * 0.5f;
            object.distanceSortPriority = (uint16_t)pick(2);
            object.materialIndex = (uint16_t)pick(3);
        }
        std::vector<RenderPassData> reference;
        for (size_t i = 0; i < objects.size(); ++i)
        {
            const int passCount = 1 + pick(3);
            for (int p = 0; p < passCount; ++p)
            {
                RenderPassData pass;
                pass.objectIndex = (int)i;
                // The low bits hold the pass index, bit 24 the first pass, and bit 25 an object
                // with more than one pass. For an object with two passes, pass 0 gets 0x03000000
                // and pass 1 gets 0x02000001.
                pass.flags = (uint32_t)p | (p == 0 ? 1u << 24 : 0u) | (passCount > 1 ? 1u << 25 : 0u);
                // Made-up addresses 16, 32 and 48, distinct for each pass index. No pass exists
                // there, so the comparison and the sort job may use the pointer's value but must
                // not follow it.
                pass.pass = reinterpret_cast<DuvoraDod::Pass*>((uintptr_t)(16 * (p + 1)));
                reference.push_back(pass);
            }
        }
        // Without the shuffle the passes would arrive grouped by object and in pass order, and a
        // sort that merely kept its input order for ties could look right.
        std::shuffle(reference.begin(), reference.end(), random);
        for (const bool opaque : {true, false})
        for (const bool buckets : {false, true})
        {
            // Sorting happens in place, so each of the four combinations of order and buckets
            // starts from a fresh copy of the same shuffled list.
            dynamic_array<RenderPassData> sorted(kMemTempAlloc);
            for (const RenderPassData& pass : reference)
                sorted.push_back(pass);
            std::vector<RenderPassData> expected = reference;
            std::sort(expected.begin(), expected.end(), [&](const RenderPassData& a, const RenderPassData& b) {
                return RenderPassLess(a, b, objects.data(), opaque, buckets);
            });
            SortRenderPasses(sorted, objects.data(), opaque, buckets);
            // Must hold before the loop below, which indexes both lists with one counter. ASSERT
            // ends the test here rather than reading past the shorter one.
            ASSERT_EQ(expected.size(), sorted.size());
            for (size_t i = 0; i < expected.size(); ++i)
            {
                ASSERT_EQ(expected[i].objectIndex, sorted[i].objectIndex)
                    << "round " << round << " opaque " << opaque << " buckets " << buckets << " at " << i;
                // The object index alone would not notice two passes of one object changing
                // places, so the flags, which hold the pass index, and the pointer are compared
                // too.
                ASSERT_EQ(expected[i].flags, sorted[i].flags);
                ASSERT_EQ(expected[i].pass, sorted[i].pass);
            }
        }
    }
}

TEST(ForwardLoopSort, DistanceBucketsGroupByCoarseDistanceBeforeTheState)
{
    // Far (distance 100, lightmap 0), near (4, lightmap 1), near (5, lightmap 0): 4 and 5 share a
    // bucket (one exponent), 100 lies in a farther one.
    const std::vector<RenderObjectData> objects = {MakeObject(2000, -100.0f, 0), MakeObject(2000, -4.0f, 1), MakeObject(2000, -5.0f, 0)};
    EXPECT_EQ((std::vector<int>{2, 0, 1}), SortedOrder(objects, true)) << "by lightmap, then near to far";
    // Distances 4 and 5 both have exponent 2 (from 4 up to 8), 100 has exponent 6 (from 64 up to
    // 128). In the near bucket lightmap 0 (object 2) precedes lightmap 1 (object 1) although
    // object 1 is nearer. Without buckets the far object 0 came before object 1, since only the
    // lightmap counted.
    EXPECT_EQ((std::vector<int>{2, 1, 0}), SortedOrder(objects, true, true)) << "the near bucket first, by lightmap within it";
    // Transparent lists go far to near before anything else: buckets change nothing there.
    EXPECT_EQ((std::vector<int>{0, 2, 1}), SortedOrder(objects, false, true));
}

// Mode 0 follows the device: buckets only where the GPU has no hidden surface removal. Mode 1
// takes them and mode 2 refuses them on either kind of device.
TEST(ForwardLoopSort, OnlySortModeOneOrADeviceWithoutHiddenSurfaceRemovalTakesBuckets)
{
    // The caps are one shared object taken by reference, so the loop changes them for the whole
    // process. The old value is written back at the end, and the checks are EXPECT, which do not
    // leave the function early and skip that.
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool had = caps.hasHiddenSurfaceRemovalGPU;
    for (const bool removes : {true, false})
    {
        caps.hasHiddenSurfaceRemovalGPU = removes;
        EXPECT_EQ(!removes, UseDistanceBuckets(0)) << "removes " << removes;
        EXPECT_TRUE(UseDistanceBuckets(1)) << "removes " << removes;
        EXPECT_FALSE(UseDistanceBuckets(2)) << "removes " << removes;
    }
    caps.hasHiddenSurfaceRemovalGPU = had;
}

TEST(ForwardLoopPasses, APassIsSuitableByItsLightModeTheObjectAndTheOptionsItRequires)
{
    using namespace DuvoraDod;
    // One call of IsPassSuitable with its result. The rows are filled by position, so a new or
    // moved field means changing each row; the four flags in a line are easy to swap unnoticed.
    struct Row
    {
        const char* name;
        uint32_t options, required;
        int lightMode;
        bool lightmapped, rgbm, vertexLit, additional;
        bool expected;
    };
    const uint32_t soft = kRenderOptionSoftVegetation;
    // A forward object takes ALWAYS and FORWARDBASE, and FORWARDADD only with additional lights. A
    // vertex-lit object takes ALWAYS plus the one vertex mode that fits its lightmap: VERTEX
    // without one, VERTEXLM with a plain one, VERTEXLMRGBM with an RGBM one. A required option
    // that is off rejects any of these, even ALWAYS, while an option that is on but not required
    // changes nothing.
    const Row rows[] = {
        {"forward always", 0, 0, kPassAlways, false, false, false, false, true},
        {"forward base", 0, 0, kPassForwardBase, false, false, false, false, true},
        {"forward add without lights", 0, 0, kPassForwardAdd, false, false, false, false, false},
        {"forward add with lights", 0, 0, kPassForwardAdd, false, false, false, true, true},
        {"forward object, vertex pass", 0, 0, kPassVertex, false, false, false, false, false},
        {"vertex-lit always", 0, 0, kPassAlways, false, false, true, false, true},
        {"vertex-lit vertex", 0, 0, kPassVertex, false, false, true, false, true},
        {"vertex-lit vertex, lightmapped", 0, 0, kPassVertex, true, false, true, false, false},
        {"vertex-lit lightmap", 0, 0, kPassVertexLM, true, false, true, false, true},
        {"vertex-lit lightmap, RGBM", 0, 0, kPassVertexLM, true, true, true, false, false},
        {"vertex-lit RGBM lightmap", 0, 0, kPassVertexLMRGBM, true, true, true, false, true},
        {"vertex-lit RGBM lightmap, no RGBM", 0, 0, kPassVertexLMRGBM, true, false, true, false, false},
        {"vertex-lit RGBM lightmap, not lightmapped", 0, 0, kPassVertexLMRGBM, false, true, true, false, false},
        {"vertex-lit base", 0, 0, kPassForwardBase, false, false, true, false, false},
        {"vertex-lit add", 0, 0, kPassForwardAdd, false, false, true, true, false},
        {"soft vegetation off", 0, soft, kPassForwardBase, false, false, false, false, false},
        {"soft vegetation on", soft, soft, kPassForwardBase, false, false, false, false, true},
        {"soft vegetation off, always", 0, soft, kPassAlways, false, false, false, false, false},
        {"option on, none required", soft, 0, kPassAlways, false, false, false, false, true},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.expected, IsPassSuitable(row.options, row.required, row.lightMode, row.lightmapped, row.rgbm, row.vertexLit,
                                               row.additional))
            << row.name;
}

TEST(ForwardLoopPasses, APassRequiringSoftVegetationDrawsOnlyWhileTheQualityLevelHasIt)
{
    ScopedObjectModel::Options options;
    options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
    ScopedObjectModel model(options);
    NullGfxDevice device;
    GfxDevice* previous = GetUncheckedGfxDevice();
    SetGfxDevice(&device);
    // The parser caps are shared state. Resetting them to their defaults before the script is
    // parsed keeps settings left by other code out of the result.
    DuvoraDod::GetParserDeviceCaps() = DuvoraDod::ParserDeviceCaps();
    // Both passes use the same program text, so the RequireOptions tag is the only thing that can
    // make them differ below.
    const std::string programs = "Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } }";
    Shader* shader = CreateObjectFromCode<Shader>();
    shader->SetScript(TextAsset::ScriptString(("Shader \"Test/Vegetation\" { SubShader { Pass { " + programs +
                                               " } Pass { Tags { \"RequireOptions\" = \"SoftVegetation\" } " + programs + " } } }")
                                                  .c_str()),
                      false);
    Derud::Material* material = Derud::Material::CreateMaterial(*shader, 0, false);
    // The checks below rely on pass 0 being the plain one and pass 1 the one with the tag, so the
    // test stops here if the sub-shader did not parse into exactly two.
    ASSERT_EQ(2, material->GetPassCount());

    // The passes the forward loop collects for one object of the material.
    auto collected = [&](const ForwardPassRules& rules) {
        dynamic_array<RenderObjectData> objects(kMemTempAlloc);
        RenderObjectData object;
        object.material = material;
        object.shader = shader;
        object.subShaderIndex = 0;
        // No lightmap in either half, so the choice of passes depends on the rules and the options
        // alone.
        object.lightmapIndices = 0xFFFFFFFFu;
        objects.push_back(object);
        dynamic_array<RenderPassData> passes(kMemTempAlloc);
        CollectRenderPasses(objects, passes, nullptr, rules);
        // The low byte of a pass's flags is its index in the sub-shader, so the result reads as a
        // list such as {0, 1}.
        std::vector<int> indices;
        for (const RenderPassData& pass : passes)
            indices.push_back((int)(pass.flags & 0xFF));
        return indices;
    };

    // Without a quality manager no option counts as on, which leaves pass 1 out both in the direct
    // check and in the collected list.
    EXPECT_EQ(0u, GetCurrentRenderOptions()) << "no quality settings";
    EXPECT_TRUE(CheckShouldRenderPass(0, *material));
    EXPECT_FALSE(CheckShouldRenderPass(1, *material));
    EXPECT_EQ(std::vector<int>{0}, collected(GetForwardPassRules(kRenderPathForward)));

    QualitySettings* quality = CreateObjectFromCode<QualitySettings>();
    SetManagerPtrInContext(ManagerContext::kQualitySettings, quality);
    quality->SetCurrentIndex(0, false);
    EXPECT_EQ(0u, GetCurrentRenderOptions()) << "the lowest level has no soft vegetation";
    EXPECT_FALSE(CheckShouldRenderPass(1, *material));
    // Changing the level's setting is enough: the options are read again at the next query. The
    // rules are also fetched anew for each collection, so the list grows from {0} to {0, 1}.
    quality->SetSoftVegetation(true);
    EXPECT_EQ(DuvoraDod::kRenderOptionSoftVegetation, GetCurrentRenderOptions());
    EXPECT_TRUE(CheckShouldRenderPass(0, *material));
    EXPECT_TRUE(CheckShouldRenderPass(1, *material));
    // An index past the last pass answers false instead of failing.
    EXPECT_FALSE(CheckShouldRenderPass(2, *material)) << "the sub-shader has two passes";
    EXPECT_EQ((std::vector<int>{0, 1}), collected(GetForwardPassRules(kRenderPathForward)));

    // The manager slot and the device pointer are process-wide and refer to objects of this test,
    // so both are put back before those objects go away.
    SetManagerPtrInContext(ManagerContext::kQualitySettings, nullptr);
    Shader::SetDefaultForTests(nullptr);
    SetGfxDevice(previous);
}

TEST(ForwardLoopPasses, OnlyBaseAndAlwaysPassesWithoutLights)
{
    EXPECT_TRUE(IsPassSuitableForward(0, false));   // ALWAYS
    EXPECT_TRUE(IsPassSuitableForward(4, false));   // FORWARDBASE
    EXPECT_FALSE(IsPassSuitableForward(5, false));  // FORWARDADD
    EXPECT_TRUE(IsPassSuitableForward(5, true));
    EXPECT_FALSE(IsPassSuitableForward(1, false));  // VERTEX
}

// Draws wait in the batch only while they can be joined. Whatever breaks the run first draws what
// is pending, so the log keeps the order of the Add calls.
TEST(BatchRenderer, FlushRulesKeepTheDrawOrder)
{
    NullGfxDevice device;
    SetGfxDevice(&device);
    std::vector<int> log;
    CountingRenderer a(true, log, 1), b(true, log, 2), solo(false, log, 3);
    // Both sets bind positions and differ only in the colour channel, which is enough to keep two
    // draws apart.
    ChannelAssigns withPositions, otherPositions;
    withPositions.Bind(kShaderChannelVertex, kVertexCompVertex);
    otherPositions.Bind(kShaderChannelVertex, kVertexCompVertex);
    otherPositions.Bind(kShaderChannelColor, kVertexCompColor);
    {
        BatchRenderer batch;
        batch.Add(a, Matrix4x4f::identity, 0, 0, &withPositions);
        batch.Add(b, Matrix4x4f::identity, 0, 0, &withPositions);
        EXPECT_EQ(2u, batch.GetPendingCount()) << "batchable draws with one channel set wait";
        EXPECT_TRUE(log.empty());
        // Logs 1 and 2 for the waiting pair, then 3 at once: the solo renderer itself never waits.
        batch.Add(solo, Matrix4x4f::identity, 0, 0, &withPositions);
        EXPECT_EQ((std::vector<int>{1, 2, 3}), log) << "a renderer that cannot batch flushes first";
        batch.Add(a, Matrix4x4f::identity, 0, 0, &withPositions);
        // Only renderer 1 is drawn at this point. Renderer 2 starts a new run with its own
        // channels and waits for the Flush below.
        batch.Add(b, Matrix4x4f::identity, 0, 0, &otherPositions);
        EXPECT_EQ((std::vector<int>{1, 2, 3, 1}), log) << "other channels make a separate draw";
        batch.Flush();
        EXPECT_EQ((std::vector<int>{1, 2, 3, 1, 2}), log);
        EXPECT_EQ(0u, batch.GetPendingCount());
    }
    // The device is a local, so the global pointer must be cleared before the function returns and
    // leaves it dangling.
    SetGfxDevice(nullptr);
}

namespace
{
// What the node callbacks were asked to draw: "draw n/subset" or "multi n,n,...(batching)".
std::vector<std::string> gNodeDraws;
// The callbacks are plain functions and cannot capture a local log, so they write to a global,
// which the test clears before use.
void RecordNodeDraw(const RenderNodeQueue&, int node, const ChannelAssigns*, int subset)
{
    gNodeDraws.push_back("draw " + std::to_string(node) + "/" + std::to_string(subset));
}
// Names each node of the run in order and notes whether they may be merged: nodes 0 and 1 give
// "multi 0,1(batching)", or "multi 0,1" when merging is refused.
void RecordNodeMultiDraw(const RenderNodeQueue&, const RenderMultipleMeshData& data, const ChannelAssigns*)
{
    std::string line = "multi ";
    for (int i = 0; i < data.count; ++i)
        line += (i > 0 ? "," : "") + std::to_string(data.entries[i].nodeIndex);
    gNodeDraws.push_back(line + (data.batching ? "(batching)" : ""));
}
}

// Draws of a render node queue batch by the nodes' own flag and renderer type and draw through
// the nodes' callbacks: one node alone through its draw callback, several through the first
// one's multi-draw callback with every node named; a node that cannot batch flushes first. A
// refused dynamic batching still hands the run over whole, only flagged not to be merged.
TEST(BatchRenderer, NodesDrawThroughTheirCallbacks)
{
    NullGfxDevice device;
    SetGfxDevice(&device);
    RenderNodeQueue queue;
    for (int i = 0; i < 4; ++i)
    {
        RenderNode& node = queue.GetNode(queue.AddNode());
        node.draw = &RecordNodeDraw;
        node.drawMultiple = &RecordNodeMultiDraw;
        node.rendererType = kRendererMesh;
        // Node 2 alone cannot batch. It sits between batchable nodes, so adding the nodes in order
        // gives a run, a single draw and a new start.
        node.flags = i == 2 ? 0 : RenderNode::kAllowsBatching;
    }
    ChannelAssigns withPositions;
    withPositions.Bind(kShaderChannelVertex, kVertexCompVertex);
    gNodeDraws.clear();
    {
        BatchRenderer batch;
        // Indices mean nothing until a queue is set, so this draw is dropped, not kept for later:
        // it appears neither in the pending count nor in the final list.
        batch.Add(0u, 0, &withPositions);
        EXPECT_TRUE(gNodeDraws.empty()) << "nothing without a node queue";
        EXPECT_EQ(0u, batch.GetPendingCount());
        batch.SetNodeQueue(&queue);
        // Subset 1 here and subset 0 for the next node still make one run, since the subset does
        // not separate nodes.
        batch.Add(0u, 1, &withPositions);
        batch.Add(1u, 0, &withPositions);
        EXPECT_EQ(2u, batch.GetPendingCount());
        // Flushes nodes 0 and 1 as one multi-draw, then draws node 2 alone with subset 3. Node 3
        // afterwards starts a run of its own, and as it stays alone the Flush uses its plain draw
        // callback.
        batch.Add(2u, 3, &withPositions);
        batch.Add(3u, 0, &withPositions);
        batch.Flush();
        // Set while nothing is pending, so it affects only the next run, which comes out as "multi
        // 0,1" without the batching mark.
        batch.SetAllowDynamicBatching(false);
        batch.Add(0u, 0, &withPositions);
        batch.Add(1u, 0, &withPositions);
        batch.Flush();
        // Draws at once without passing through the pending run.
        batch.RenderSingle(3u, 2, &withPositions);
        // The queue has only nodes 0 to 3, so index 9 is ignored. The result is compared after the
        // batch has gone out of scope, so a draw made for it on destruction would show up too.
        batch.Add(9u, 0, &withPositions);
    }
    EXPECT_EQ((std::vector<std::string>{"multi 0,1(batching)", "draw 2/3", "draw 3/0", "multi 0,1", "draw 3/2"}), gNodeDraws);
    SetGfxDevice(nullptr);
}

namespace
{
// Records whether each run it is handed may be batched dynamically.
class RunRecordingRenderer : public CountingRenderer
{
public:
    RunRecordingRenderer(std::vector<int>& log, int id) : CountingRenderer(true, log, id) {}
    // Replaces the drawing of a whole run, so Render is not reached and the log stays empty while
    // runs gains one entry per run.
    void RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns&) override { runs.push_back(data.batching); }
    std::vector<bool> runs;
};
}

// A build that turns dynamic batching off still hands a run of batchable draws to its renderer
// as one run, which then may not merge them; without build settings, or with the default ones,
// it may.
TEST(BatchRenderer, DynamicBatchingFollowsTheBuildSettings)
{
    ScopedObjectModel::Options options;
    options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
    ScopedObjectModel model(options);
    NullGfxDevice device;
    SetGfxDevice(&device);
    std::vector<int> log;
    RunRecordingRenderer a(log, 1), b(log, 2);
    ChannelAssigns withPositions;
    withPositions.Bind(kShaderChannelVertex, kVertexCompVertex);
    // Each call builds a new BatchRenderer, so no setting from the previous run is carried over.
    auto runOfTwo = [&] {
        BatchRenderer batch;
        batch.Add(a, Matrix4x4f::identity, 0, 0, &withPositions);
        batch.Add(b, Matrix4x4f::identity, 0, 0, &withPositions);
        batch.Flush();
    };
    runOfTwo();
    BuildSettings* build = CreateObjectFromCode<BuildSettings>();
    SetManagerPtrInContext(ManagerContext::kBuildSettings, build);
    runOfTwo();
    build->enableDynamicBatching = false;
    runOfTwo();
    SetManagerPtrInContext(ManagerContext::kBuildSettings, nullptr);
    // The first renderer of a run receives it whole, so a holds one entry per call: no build
    // settings, default settings, batching turned off.
    EXPECT_EQ((std::vector<bool>{true, true, false}), a.runs);
    // Even with batching turned off the pair was not split into single Render calls, which would
    // have logged 1 and 2.
    EXPECT_TRUE(log.empty());
    SetGfxDevice(nullptr);
}

namespace
{
// What the device was sent as per-object properties, draw by draw.
class PropertyCountingDevice : public NullGfxDevice
{
public:
    // Keeps the size of each sheet and then passes it on to the base device, because the tests
    // also read the resulting values back from it. A null sheet counts as 0.
    void SetShaderPropertiesCopied(const ShaderPropertySheet* properties) override
    {
        sheets.push_back(properties != nullptr ? properties->GetPropertyCount() : 0);
        NullGfxDevice::SetShaderPropertiesCopied(properties);
    }
    std::vector<int> sheets;
};

// Makes a device current for one scope. It must be declared after the device, so that its
// destructor clears the global pointer while the device still exists. This also holds when an
// ASSERT leaves the test early.
struct CurrentDevice
{
    explicit CurrentDevice(GfxDevice& device) { SetGfxDevice(&device); }
    ~CurrentDevice() { SetGfxDevice(nullptr); }
};
}

TEST(ConstantCaches, UploadOnlyOnChangeAndFlushTheBatchFirst)
{
    PropertyCountingDevice device;
    CurrentDevice current(device);
    std::vector<int> log;
    CountingRenderer a(true, log, 1), b(true, log, 2), lightmapped(true, log, 3);
    lightmapped.SetLightmapIndexIntNoDirty(0, kStaticLightmap);
    lightmapped.SetLightmapSTNoDirty(Vector4f(0.5f, 0.5f, 0.25f, 0), kStaticLightmap);
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);

    BatchRenderer batch;
    // Both caches take the batch so that they can flush it before they change a value the pending
    // draws rely on.
    SHConstantCache ambientCache(batch);
    LightmapSTCache lightmapCache(batch);
    const SphericalHarmonicsL2 zero;
    // The first object: the ambient set at the start (7 values) and the identity scale-offsets
    // (2) reach the device once, before it is queued.
    ambientCache.Apply(zero);
    // Apply comes before Add for each object: it may flush the draws already waiting, and the
    // object added next must be drawn with the new values. The other way round, the object would
    // be drawn with the old ones.
    lightmapCache.Apply(a, false);
    batch.Add(a, Matrix4x4f::identity, 0, 0, &channels);
    EXPECT_EQ(std::vector<int>{9}, device.sheets);
    // The same ambient and no lightmap again: nothing is sent and the two objects batch.
    ambientCache.Apply(zero);
    lightmapCache.Apply(b, false);
    batch.Add(b, Matrix4x4f::identity, 0, 0, &channels);
    EXPECT_EQ(std::vector<int>{9}, device.sheets);
    EXPECT_EQ(2u, batch.GetPendingCount());
    EXPECT_TRUE(log.empty());

    // A lightmapped object changes the scale-offsets: the pending pair is drawn first.
    lightmapCache.Apply(lightmapped, false);
    EXPECT_EQ((std::vector<int>{1, 2}), log) << "the batch is flushed before the values change";
    batch.Add(lightmapped, Matrix4x4f::identity, 0, 0, &channels);
    // Only the two scale-offsets are sent; the ambient has not changed, so its seven values stay
    // as they are on the device.
    EXPECT_EQ((std::vector<int>{9, 2}), device.sheets);
    const Vector4f st = device.GetBuiltinParamValues().GetVectorParam(61);  // derud_LightmapST
    EXPECT_EQ(Vector4f(0.5f, 0.5f, 0.25f, 0), st);

    // Statically batched objects take the identity whatever their lightmap.
    lightmapCache.Apply(lightmapped, true);
    // The identity differs from the vector sent just before, so two values go out again although
    // the renderer is the same.
    batch.Add(lightmapped, Matrix4x4f::identity, 0, 0, &channels);
    EXPECT_EQ((std::vector<int>{9, 2, 2}), device.sheets);
    EXPECT_EQ(Vector4f(1, 1, 0, 0), device.GetBuiltinParamValues().GetVectorParam(61));

    // A new ambient: its seven values, after the flush.
    SphericalHarmonicsL2 grey;
    grey.AddAmbientLight(ColorRGBAf(0.5f, 0.5f, 0.5f, 1));
    ambientCache.Apply(grey);
    // The scale-offsets were not applied anew for this object, so its sheet holds only the seven
    // ambient values.
    batch.Add(a, Matrix4x4f::identity, 0, 0, &channels);
    EXPECT_EQ((std::vector<int>{9, 2, 2, 7}), device.sheets);
    const float k0 = grey.GetCoefficient(0, 0);
    // A uniform ambient light has no direction, so the x, y and z terms are zero and only the
    // constant term remains, in w.
    EXPECT_EQ(Vector4f(0, 0, 0, k0), device.GetBuiltinParamValues().GetVectorParam(63));  // derud_SHAr
    batch.Flush();
}

// 0xFFFE is reserved, like 0xFFFF: an object whose lightmap indices are both one or the other
// draws with the identity scale-offsets, whatever vectors it carries.
TEST(ConstantCaches, ReservedLightmapIndicesTakeTheIdentity)
{
    PropertyCountingDevice device;
    CurrentDevice current(device);
    std::vector<int> log;
    CountingRenderer plain(true, log, 1);
    BatchRenderer batch;
    LightmapSTCache cache(batch);
    struct Case
    {
        int staticIndex, dynamicIndex;
        bool identity;
    };
    // 0xFFFD is the highest index that still counts as a lightmap. One real index in either half
    // is enough for the object to keep its own vectors: {-1, 0} has no baked lightmap, yet its
    // baked scale-offset is still the object's own.
    const Case cases[] = {
        {0xFFFE, -1, true}, {-1, 0xFFFE, true}, {0xFFFE, 0xFFFE, true}, {0xFFFF, 0xFFFE, true},
        {0xFFFD, -1, false}, {-1, 0, false},  {0, 0xFFFE, false},
    };
    const BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    for (const Case& c : cases)
    {
        CountingRenderer renderer(true, log, 2);
        renderer.SetLightmapIndexIntNoDirty(c.staticIndex, kStaticLightmap);
        renderer.SetLightmapIndexIntNoDirty(c.dynamicIndex, kDynamicLightmap);
        // The two vectors differ, so mixing up the baked and the realtime one would fail the
        // comparison.
        renderer.SetLightmapSTNoDirty(Vector4f(0.5f, 0.5f, 0.25f, 0), kStaticLightmap);
        renderer.SetLightmapSTNoDirty(Vector4f(0.25f, 0.25f, 0.5f, 0), kDynamicLightmap);
        // Brings the cache back to the identity before each case; otherwise a value left by the
        // previous case could pass for the result of this one.
        cache.Apply(plain, false);
        cache.Apply(renderer, false);
        // Nothing is added to the batch in this test: Apply on its own already updates the value
        // read here.
        const Vector4f st = values.GetVectorParam(61);  // derud_LightmapST
        EXPECT_EQ(c.identity ? Vector4f(1, 1, 0, 0) : Vector4f(0.5f, 0.5f, 0.25f, 0), st)
            << std::hex << c.staticIndex << " " << c.dynamicIndex;
    }
    batch.Flush();
}

// An object with a realtime lightmap binds its atlas's textures as its passes are set up, the
// directional ones only for the modes whose variants sample them; a statically batched object
// (whose scale-offsets are the identity) binds them the same.
TEST(ConstantCaches, RealtimeLightmappedObjectsBindTheirAtlasTextures)
{
    ScopedObjectModel::Options options;
    options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
    ScopedObjectModel model(options);
    LightmapSettings* settings = CreateObjectFromCode<LightmapSettings>();
    SetManagerPtrInContext(ManagerContext::kLightmapSettings, settings);
    // Each group of three follows the order of the slots below, and the tens digit tells the
    // atlas: 21 to 23 belong to atlas 0, 31 to 33 to atlas 1.
    const RealtimeLightmapIDData atlases[2] = {{TextureID(21), TextureID(22), TextureID(23)}, {TextureID(31), TextureID(32), TextureID(33)}};
    settings->SetDynamicGILightmapTextures(atlases, 2);

    NullGfxDevice device;
    CurrentDevice current(device);
    const BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    // derud_DynamicLightmap, derud_DynamicDirectionality, derud_DynamicNormal
    const int slots[3] = {12, 13, 14};
    struct Case
    {
        int mode;
        uint32_t indices;   // baked low, realtime high
        int expected[3];    // the ids the three slots hold afterwards; 99 is what they held before
    };
    // The high half picks the atlas: 0x0001FFFF means realtime index 1, hence the ids in the
    // thirties. Mode 0 binds the first slot, mode 1 the first two, mode 2 all three. 0x0005FFFF
    // asks for atlas 5 of 2, so zero ids replace the old textures instead of leaving them bound.
    const Case cases[] = {
        {0, 0x0001FFFFu, {31, 99, 99}},
        {1, 0x0001FFFFu, {31, 32, 99}},
        {2, 0x0001FFFFu, {31, 32, 33}},
        {2, 0x00000003u, {21, 22, 23}},
        {2, 0x0005FFFFu, {0, 0, 0}},      // past the atlases: the zero ids
        {2, 0xFFFF0000u, {99, 99, 99}},   // no realtime lightmap: nothing is bound
    };
    ShaderPassContext context;
    for (const Case& c : cases)
    {
        // Puts a marker id into each slot before the case runs, so that a slot left alone (99) can
        // be told from one that was bound or set to zero. The rest of the slot's state is read
        // first and kept.
        for (int slot : slots)
        {
            DuvoraDod::TexEnv env = values.GetTexEnvParam(slot);
            env.textureID = TextureID(99);
            device.GetBuiltinParamValues().SetTexEnvParam(slot, env);
        }
        settings->SetLightmapsMode(c.mode);
        SetupObjectLightmaps(settings, c.indices, context);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(TextureID(c.expected[i]), values.GetTexEnvParam(slots[i]).textureID)
                << "slot " << slots[i] << " mode " << c.mode << " indices " << std::hex << c.indices;
    }

    // The scale-offsets of a statically batched object leave the bound atlas alone.
    std::vector<int> log;
    CountingRenderer batched(true, log, 1);
    batched.SetLightmapIndexIntNoDirty(1, kDynamicLightmap);
    BatchRenderer batch;
    LightmapSTCache cache(batch);
    settings->SetLightmapsMode(2);
    SetupObjectLightmaps(settings, 0x0001FFFFu, context);
    // Passing true forces the identity scale-offset, although the renderer has realtime index 1.
    // Only the vector may change: the texture bound by SetupObjectLightmaps for that index must
    // still be there.
    cache.Apply(batched, true);
    EXPECT_EQ(TextureID(31), values.GetTexEnvParam(12).textureID);
    EXPECT_EQ(Vector4f(1, 1, 0, 0), values.GetVectorParam(62));  // derud_DynamicLightmapST
    batch.Flush();
    SetManagerPtrInContext(ManagerContext::kLightmapSettings, nullptr);
}

// One keyword of each lightmap group is on for any object: the directional one follows the
// settings' mode only for objects with some lightmap, and without settings everything is off.
TEST(ConstantCaches, LightmapKeywordsFollowTheObjectsIndices)
{
    ScopedObjectModel::Options options;
    options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
    ScopedObjectModel model(options);
    LightmapSettings* settings = CreateObjectFromCode<LightmapSettings>();
    NullGfxDevice device;
    CurrentDevice current(device);
    // Three groups: the first three names, then two pairs. Each case lists the one keyword
    // expected on from each group, and the remaining four must be off.
    const char* const names[] = {"DIRLIGHTMAP_OFF", "DIRLIGHTMAP_COMBINED", "DIRLIGHTMAP_SEPARATE", "LIGHTMAP_OFF", "LIGHTMAP_ON",
                                 "DYNAMICLIGHTMAP_OFF", "DYNAMICLIGHTMAP_ON"};
    struct Case
    {
        bool withSettings;
        int mode;
        uint32_t indices;  // baked low, realtime high
        const char* on[3];
    };
    // 0x0000FFFF is realtime index 0 and no baked lightmap, so zero is a real index. 0xFFFF0003 is
    // baked index 3 alone, and 0x00010000 is baked 0 with realtime 1. The modes map to OFF (0),
    // COMBINED (1) and SEPARATE (2).
    const Case cases[] = {
        {true, 1, 0xFFFFFFFFu, {"DIRLIGHTMAP_OFF", "LIGHTMAP_OFF", "DYNAMICLIGHTMAP_OFF"}},
        {true, 1, 0x0000FFFFu, {"DIRLIGHTMAP_COMBINED", "LIGHTMAP_OFF", "DYNAMICLIGHTMAP_ON"}},
        {true, 2, 0x0002FFFFu, {"DIRLIGHTMAP_SEPARATE", "LIGHTMAP_OFF", "DYNAMICLIGHTMAP_ON"}},
        {true, 0, 0x0000FFFFu, {"DIRLIGHTMAP_OFF", "LIGHTMAP_OFF", "DYNAMICLIGHTMAP_ON"}},
        {true, 1, 0xFFFF0003u, {"DIRLIGHTMAP_COMBINED", "LIGHTMAP_ON", "DYNAMICLIGHTMAP_OFF"}},
        {true, 1, 0xFFFFFFFEu, {"DIRLIGHTMAP_OFF", "LIGHTMAP_OFF", "DYNAMICLIGHTMAP_OFF"}},  // the reserved index
        {true, 1, 0x00010000u, {"DIRLIGHTMAP_COMBINED", "LIGHTMAP_ON", "DYNAMICLIGHTMAP_ON"}},
        {false, 1, 0x00010000u, {"DIRLIGHTMAP_OFF", "LIGHTMAP_OFF", "DYNAMICLIGHTMAP_OFF"}},
    };
    // One context serves all the cases, so each must also switch off the keywords the case before
    // it turned on.
    ShaderPassContext context;
    for (const Case& c : cases)
    {
        settings->SetLightmapsMode(c.mode);
        SetupObjectLightmaps(c.withSettings ? settings : nullptr, c.indices, context);
        for (const char* name : names)
        {
            // Compares the text, not the pointers, since equal string literals need not share an
            // address.
            const bool expected = std::find_if(std::begin(c.on), std::end(c.on), [&](const char* n) { return std::string(n) == name; }) != std::end(c.on);
            EXPECT_EQ(expected, context.keywords.IsEnabled(keywords::Create(name))) << name << " for " << std::hex << c.indices << " mode " << c.mode;
        }
    }
    // The loop's start leaves the keywords of an object without lightmaps behind.
    SetupLightmaps(settings, context);
    EXPECT_TRUE(context.keywords.IsEnabled(keywords::Create("DYNAMICLIGHTMAP_OFF")));
    EXPECT_FALSE(context.keywords.IsEnabled(keywords::Create("DYNAMICLIGHTMAP_ON")));
}

// The sign of the fade picks the keyword: above zero crossfade, below zero percentage, and zero
// turns both off. The device is passed in directly, so it need not be made current.
TEST(ConstantCaches, LODFadeKeywordsAndMirroredObjects)
{
    NullGfxDevice device;
    ShaderPassContext context;
    const int crossFade = keywords::Create("LOD_FADE_CROSSFADE");
    const int percentage = keywords::Create("LOD_FADE_PERCENTAGE");
    SetupLODFade(device, context, 0.25f);
    EXPECT_TRUE(context.keywords.IsEnabled(crossFade));
    EXPECT_FALSE(context.keywords.IsEnabled(percentage));
    SetupLODFade(device, context, -0.5f);
    EXPECT_FALSE(context.keywords.IsEnabled(crossFade));
    EXPECT_TRUE(context.keywords.IsEnabled(percentage));
    // The value reaches the shader without its sign: -0.5 is stored as 0.5, and the keyword alone
    // tells the two kinds of fade apart.
    EXPECT_EQ(0.5f, device.GetBuiltinParamValues().GetVectorParam(kShaderVecLODFade).x);
    SetupLODFade(device, context, 0.0f);
    EXPECT_FALSE(context.keywords.IsEnabled(crossFade));
    EXPECT_FALSE(context.keywords.IsEnabled(percentage));

    // The sign goes into w as -1 for a mirrored object and 1 otherwise. The second call shows that
    // an ordinary object drawn after a mirrored one gets 1 back.
    SetupOddNegativeScale(device, true);
    EXPECT_EQ(-1.0f, device.GetBuiltinParamValues().GetVectorParam(kShaderVecWorldTransformParams).w);
    SetupOddNegativeScale(device, false);
    EXPECT_EQ(1.0f, device.GetBuiltinParamValues().GetVectorParam(kShaderVecWorldTransformParams).w);
}

// The replacement and depth passes: their sort keys, orders and render-state key without a
// device, then on llvmpipe (EGL surfaceless, 128 x 128) with the content's shaders: records per
// material slot, tag matching, the depth pass's choices and batching, and the camera's depth and
// depth-normals textures read back through the blit shader while the camera renders.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Camera/BaseRenderer/RendererScene.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/CameraUtil.h"
#include "Runtime/Camera/Core/CullResults.h"
#include "Runtime/Camera/Core/RenderManager.h"
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderLoops/ReplacementPasses.h"
#include "Runtime/Camera/RenderLoops/Tests/GLESSceneTest.h"
#include "Runtime/Camera/RenderLoops/Tests/SceneTestObjects.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Shaders/ShaderPassContext.h"

namespace
{
// Returns the float's raw bit pattern, so the expected keys can be built from the same bits as the
// real ones. The copy through memcpy keeps this defined behaviour, which a pointer cast between
// the two types would not be.
uint32_t Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}
}

// The expected values lay the key out from the top: five bits of sub-shader from bit 27, eight of
// batch from bit 19, ten of distance from bit 9 and five of material from bit 4. Comparing two
// keys as plain integers therefore compares those fields in that order.
TEST(ReplacementPassKeys, TheSortKeyPacksSubShaderBatchDistanceAndMaterial)
{
    struct Case
    {
        int sub, batch;
        float distance;
        int material;
        uint32_t expected;
    };
    // The pattern of -7.5 is 0xC0F00000, whose top ten bits are 0x303: the sign, the eight
    // exponent bits and one mantissa bit. Shifted to bit 9 that gives 0x60600. Depths that differ
    // only in lower mantissa bits share a key.
    const float d = -7.5f;
    const Case cases[] = {
        {0, 0, 0.0f, 0, 0u},
        {1, 0, 0.0f, 0, 1u << 27},
        {33, 0, 0.0f, 0, 1u << 27},               // low five bits of the sub-shader
        {0, 0x1FF, 0.0f, 0, 0xFFu << 19},         // low eight bits of the batch
        {0, 0, d, 0, (Bits(d) >> 22) << 9},       // the pattern's top ten bits
        {0, 0, 0.0f, 0x3F, 0x1Fu << 4},           // bits 1 to 5 of the id
        {0, 0, 0.0f, 1, 0u},
        {2, 3, d, 10, (2u << 27) | (3u << 19) | ((Bits(d) >> 22) << 9) | (5u << 4)},
    };
    // The last case fills all the fields at once, so a field that spilled into its neighbour would
    // show. Material 10 contributes 5 because its lowest bit is dropped, which is also why ids 0
    // and 1 give the same key.
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, MakeReplacementSortKey(c.sub, c.batch, c.distance, c.material)) << c.sub << " " << c.batch;
    // Nearer (smaller magnitude) view depths come first.
    EXPECT_LT(MakeReplacementSortKey(0, 0, -2.0f, 0), MakeReplacementSortKey(0, 0, -9.0f, 0));
}

// Each step makes one more field equal, so the next one in the order has to decide. Both
// directions are checked at the first and last steps, because a comparison that returned true both
// ways would break the strict ordering a sort needs.
TEST(ReplacementPassKeys, ReplacementRecordsOrderByLayeringThenKeyThenPriority)
{
    RODataReplacement a = {};
    RODataReplacement b = {};
    a.layering = 1;
    a.sortKey = 0;
    b.layering = 2;
    b.sortKey = 1u << 27;  // a smaller sub-shader cannot win over the sorting layer
    // The index fields run against the keys: a has the larger index but the smaller key. Once the
    // layers are equal, a still comes first, so the order follows the packed key and not this
    // field.
    b.subShaderIndex = 0;
    a.subShaderIndex = 1;
    EXPECT_TRUE(ROSorterReplacement(a, b));
    EXPECT_FALSE(ROSorterReplacement(b, a));
    b.layering = 1;
    EXPECT_TRUE(ROSorterReplacement(a, b));
    // With layer and key both equal, the priorities 5 and 4 are left to decide.
    b.sortKey = 0;
    a.distanceSortPriority = 5;
    b.distanceSortPriority = 4;
    EXPECT_TRUE(ROSorterReplacement(a, b)) << "the larger priority first";
    EXPECT_FALSE(ROSorterReplacement(b, a));
    RODataDepthPass x = {}, y = {};
    x.sortKey = 3;
    y.sortKey = 4;
    EXPECT_TRUE(ROSorterDepthPass(x, y));
    EXPECT_FALSE(ROSorterDepthPass(y, x));
}

TEST(ReplacementPassKeys, DepthStatesShareAPassWithinOneSixteenthOfFade)
{
    // These ints only lend their addresses. All three hold 0, so states that point at different
    // ones can differ by pointer alone, not by what is pointed at.
    int material = 0, other = 0, block = 0;
    DepthPassRenderState base;
    base.materialData = &material;
    base.subShaderIndex = 0;
    struct Case
    {
        float a, b;
        bool equal;
    };
    // The tolerance of 1/16, or 0.0625, holds between two positive fades: 0.50 and 0.52 are 0.02
    // apart and match, while 0.50 and 0.57 are 0.07 apart and do not. Zero matches zero of either
    // sign but not 0.01, although that is well inside the tolerance. Negative fades must be almost
    // identical, so -0.5 and -0.52 differ.
    const Case fades[] = {
        {0.50f, 0.52f, true}, {0.50f, 0.57f, false}, {0.0f, -0.0f, true},  {0.0f, 0.01f, false},
        {-0.5f, -0.5000005f, true}, {-0.5f, -0.52f, false}, {-0.5f, 0.5f, false}, {0.9999f, 0.94f, true},
    };
    for (const Case& c : fades)
    {
        DepthPassRenderState x = base, y = base;
        x.lodFade = c.a;
        y.lodFade = c.b;
        EXPECT_EQ(c.equal, x == y) << c.a << " vs " << c.b;
    }
    // From here the fades stay equal and one other field changes at a time, with y reset to the
    // base in between, so each inequality has a single cause.
    DepthPassRenderState y = base;
    y.materialData = &other;
    EXPECT_FALSE(base == y);
    y = base;
    y.subShaderIndex = 1;
    EXPECT_FALSE(base == y);
    y = base;
    y.propertyBlock = &block;
    EXPECT_FALSE(base == y);
    // The state before the first object never equals a real one.
    EXPECT_FALSE(DepthPassRenderState() == base);
}

namespace
{
using gles_scene_test::Name;
using scene_test::MakeQuad;
using scene_test::TestMeshRenderer;

// Fixture with a quad, a camera and a hand-built list of visible nodes. Tests that call a pass
// directly hand it m_Nodes; tests that render a whole frame must also add their renderers to the
// renderer scene.
class ReplacementPassTest : public gles_scene_test::GLESSceneTest
{
protected:
    // The nodes hold raw pointers to the renderers, so the list of nodes is emptied before the
    // renderers are destroyed.
    void ReleaseRenderers() override
    {
        m_Nodes.clear();
        m_Renderers.clear();
    }

    // Adds a renderer of the shared quad, one material per slot, and a visible node that points at
    // it. The returned reference stays valid while further nodes are added, because the vector
    // holds pointers and growing it does not move the renderers. A null material is accepted and
    // leaves an empty slot.
    TestMeshRenderer& AddNode(std::vector<Derud::Material*> materials, const Vector3f& position, float lodFade = 0.0f)
    {
        Matrix4x4f world;
        world.SetTranslate(position);
        m_Renderers.push_back(std::make_unique<TestMeshRenderer>(m_Quad, std::move(materials), world));
        TestMeshRenderer& renderer = *m_Renderers.back();
        VisibleNode node;
        node.renderer = &renderer;
        node.worldMatrix = world;
        renderer.GetWorldAABB(node.worldAABB);
        // The fade is stored in the node alone, so a test can change it between two passes without
        // touching the renderer.
        node.lodFade = lodFade;
        m_Nodes.push_back(node);
        return renderer;
    }

    void SetUp() override
    {
        GLESSceneTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function only. Without this check
        // the lines below would go on with a fixture that is not set up.
        if (HasFatalFailure())
            return;
        m_Quad = MakeQuad();
        // The camera stands at z -6 and looks along +z, so an object at z has a view distance of z
        // + 6. The depth tests count on this.
        m_Camera = &MakeCamera("Main", Vector3f(0, 0, -6), ColorRGBAf(0, 0, 0, 1));
        // Tests that call a pass directly never go through RenderFrame, so the current camera is
        // set here.
        GetRenderManager().SetCurrentCamera(m_Camera);
    }

    Shader* DepthNormals() { return m_ByName["Hidden/Camera-DepthNormalTexture"]; }

    Mesh* m_Quad = nullptr;
    Camera* m_Camera = nullptr;
    dynamic_array<VisibleNode> m_Nodes = dynamic_array<VisibleNode>(kMemTempAlloc);
    std::vector<std::unique_ptr<TestMeshRenderer>> m_Renderers;
};
}

namespace
{
// A renderer whose material slots hold raw references: ids of missing objects or of objects of
// another class, as a broken scene file gives them.
class ReferenceRenderer : public TestMeshRenderer
{
public:
    // The base class gets as many null materials as there are ids, which gives it the right slot
    // count, while GetMaterial supplies the real references. Bases are initialised before members,
    // so ids.size() is read before ids is moved into m_Ids.
    ReferenceRenderer(Mesh* mesh, std::vector<int> ids) : TestMeshRenderer(mesh, std::vector<Derud::Material*>(ids.size()), Matrix4x4f::identity), m_Ids(std::move(ids)) {}
    // Hands out the bare id and leaves resolving it to the caller, which is the step the test is
    // about.
    PPtr<Derud::Material> GetMaterial(int index) const override { return PPtr<Derud::Material>(m_Ids[(size_t)index]); }

private:
    std::vector<int> m_Ids;
};
}

// The object lists resolve runs of one material once: every record must hold what resolving its
// own reference alone gives (material or the default one, shader, queue, list), whatever the
// references before it were.
TEST_F(ReplacementPassTest, ObjectListRecordsHoldWhatEachReferenceResolvesToAlone)
{
    Derud::Material* a = MakeMaterial("Unlit/Color", ColorRGBAf(1, 0, 0, 1));
    Derud::Material* b = MakeMaterial("Unlit/Color", ColorRGBAf(0, 1, 0, 1));
    // Queue 3000 lies above the limit of 2500, so b's records belong in the second list while a's
    // keep the queue of their own shader.
    b->SetCustomRenderQueue(3000);
    Derud::Material* c = MakeMaterial("Hidden/Internal-Colored", ColorRGBAf(0, 0, 1, 1));
    const int missing = 0x7FFFFFF0;
    // The mesh's id belongs to a living object that is not a material, unlike the id above, which
    // is meant to match no object.
    const int wrongClass = m_Quad->GetInstanceID();
    // The rows put the breaks between runs in different places. Material a repeats inside a
    // renderer and on into the next one, b returns after a single a, and broken references repeat
    // between good ones. An id of 0 stands both before and after a run of c. A result carried over
    // from the previous reference would show up as a wrong record.
    const std::vector<std::vector<int>> slots = {
        {a->GetInstanceID(), a->GetInstanceID()},
        {a->GetInstanceID()},
        {b->GetInstanceID(), a->GetInstanceID(), b->GetInstanceID()},
        {missing, missing},
        {a->GetInstanceID(), wrongClass, wrongClass, a->GetInstanceID()},
        {0, c->GetInstanceID(), c->GetInstanceID(), 0},
        {c->GetInstanceID(), a->GetInstanceID()},
    };
    std::vector<std::unique_ptr<ReferenceRenderer>> renderers;
    for (size_t i = 0; i < slots.size(); ++i)
    {
        renderers.push_back(std::make_unique<ReferenceRenderer>(m_Quad, slots[i]));
        VisibleNode node;
        node.renderer = renderers.back().get();
        node.worldMatrix.SetTranslate(Vector3f((float)i, 0, 0));
        renderers.back()->GetWorldAABB(node.worldAABB);
        m_Nodes.push_back(node);
    }
    struct Expected
    {
        Derud::Material* material;
        Shader* shader;
        int queue;
    };
    std::vector<Expected> opaque, transparent;
    // Resolves each id by itself, with nothing remembered from the one before, and walks the slots
    // in the order of the nodes. The expected lists are therefore in record order as well and can
    // be compared index by index.
    for (const std::vector<int>& ids : slots)
        for (int id : ids)
        {
            ScopedLogCapture quiet;
            Derud::Material* material = PPtr<Derud::Material>(id);
            if (material == nullptr)
                material = Derud::Material::GetDefault();
            // A material without a usable shader gives no record, so none is expected for it
            // either.
            if (material == nullptr || material->GetShader() == nullptr || material->GetShader()->GetShaderLabShader() == nullptr)
                continue;
            // The limit is inclusive: 2500 still counts as opaque and 2501 is the first
            // transparent queue.
            const Expected e{material, material->GetShader(), material->GetActualRenderQueue()};
            (e.queue <= 2500 ? opaque : transparent).push_back(e);
        }
    // Material b fills two slots at queue 3000, so this list has entries. If it were empty, the
    // comparison of the second list would prove nothing.
    ASSERT_FALSE(transparent.empty());
    for (Shader* replacement : {(Shader*)nullptr, DepthNormals()})
    {
        // Each round has its own loop and cull results, so records of the run without a
        // replacement cannot leak into the run with one.
        RenderLoop loop(*m_Camera);
        loop.PrepareFrame(false, replacement != nullptr);
        CullResults results;
        results.nodes = m_Nodes;
        InitShaderReplaceData(replacement, "", results.shaderReplaceData);
        {
            ScopedLogCapture quiet;
            BuildRenderObjectLists(loop, results);
        }
        const std::vector<Expected>* lists[2] = {&opaque, &transparent};
        for (int list = 0; list < 2; ++list)
        {
            const std::vector<Expected>& expected = *lists[list];
            const dynamic_array<RenderObjectData>& got = loop.m_Objects[list];
            if (replacement != nullptr)
            {
                // Every record takes the replacement's shader; the queue of a material without
                // its own comes from the replacement.
                size_t total = loop.m_Objects[0].size() + loop.m_Objects[1].size();
                // Only the sum is compared, because a replacement can change a record's queue and
                // so move it from one list to the other without adding or losing any.
                EXPECT_EQ(opaque.size() + transparent.size(), total);
                for (const RenderObjectData& r : got)
                    EXPECT_EQ(replacement, r.shader);
                continue;
            }
            // This has to be fatal: the loop below indexes the expected list by the size of the
            // actual one.
            ASSERT_EQ(expected.size(), got.size()) << "list " << list;
            for (size_t i = 0; i < got.size(); ++i)
            {
                EXPECT_EQ(expected[i].material, got[i].material) << "list " << list << " record " << i;
                EXPECT_EQ(expected[i].shader, got[i].shader) << "list " << list << " record " << i;
                EXPECT_EQ(expected[i].queue, got[i].queue) << "list " << list << " record " << i;
            }
        }
    }
}

// The first renderer uses material a in two of its three slots and still gives three records,
// which with the single slot of the second makes 4. As many passes are applied as there are
// records, so equal materials do not share a pass here, unlike in the depth pass.
TEST_F(ReplacementPassTest, ARendererWithThreeSlotsIsListedOnceWithThreeRecords)
{
    Derud::Material* a = MakeMaterial("Unlit/Color", ColorRGBAf(1, 0, 0, 1));
    Derud::Material* b = MakeMaterial("Unlit/Color", ColorRGBAf(0, 1, 0, 1));
    AddNode({a, b, a}, Vector3f(0, 0, 0));
    AddNode({b}, Vector3f(1, 0, 0));
    m_Device->BeginFrame();
    RenderSceneShaderReplacement(m_Nodes, DepthNormals(), "RenderType", *g_SharedPassContext);
    m_Device->EndFrame();
    EXPECT_EQ(2, GetLastReplacementPassStats().nodes);
    EXPECT_EQ(4, GetLastReplacementPassStats().records);
    EXPECT_EQ(4, GetLastReplacementPassStats().appliedPasses) << "every pass for every object";
}

TEST_F(ReplacementPassTest, TheTagChoosesTheSubShaderOrLeavesTheObjectOut)
{
    AddNode({MakeMaterial("Unlit/Color", ColorRGBAf(1, 1, 1, 1))}, Vector3f(0, 0, 0));        // "Opaque"
    AddNode({MakeMaterial("Hidden/Internal-Colored", ColorRGBAf(1, 1, 1, 1))}, Vector3f(1, 0, 0));  // "Transparent"
    Derud::Material* untagged = MakeMaterial("Hidden/BlitCopy", ColorRGBAf(1, 1, 1, 1));      // no "RenderType"
    AddNode({untagged}, Vector3f(2, 0, 0));
    m_Device->BeginFrame();
    RenderSceneShaderReplacement(m_Nodes, DepthNormals(), "RenderType", *g_SharedPassContext);
    // The counters describe the latest pass, so they have to be read before the next call replaces
    // them.
    EXPECT_EQ(1, GetLastReplacementPassStats().records);
    // Without a tag every object takes the replacement's first sub-shader.
    RenderSceneShaderReplacement(m_Nodes, DepthNormals(), "", *g_SharedPassContext);
    EXPECT_EQ(3, GetLastReplacementPassStats().records);
    EXPECT_EQ(3, GetLastReplacementPassStats().nodes);
    m_Device->EndFrame();
}

TEST_F(ReplacementPassTest, TheDepthPassLeavesOutTransparentMaterialsAndShadowsOnlyRenderers)
{
    Derud::Material* opaque = MakeMaterial("Unlit/Color", ColorRGBAf(1, 1, 1, 1));
    Derud::Material* late = MakeMaterial("Unlit/Color", ColorRGBAf(1, 1, 1, 1));
    late->SetCustomRenderQueue(2501);
    Derud::Material* edge = MakeMaterial("Unlit/Color", ColorRGBAf(1, 1, 1, 1));
    edge->SetCustomRenderQueue(2500);
    // Four slots on one renderer give two records: the slot at 2501 is past the limit and the
    // empty slot gives none. Materials are judged slot by slot, so a rejected one does not take
    // its renderer out.
    AddNode({opaque, late, edge, nullptr}, Vector3f(0, 0, 0));
    // The material is the same one that is drawn on the first renderer, so the shadow setting
    // alone keeps this renderer out.
    AddNode({opaque}, Vector3f(1, 0, 0)).SetCastShadows(3);
    AddNode({MakeMaterial("Hidden/Internal-Colored", ColorRGBAf(1, 1, 1, 1))}, Vector3f(2, 0, 0));  // no caster pass
    m_Device->BeginFrame();
    RenderSceneDepthPass(m_Nodes, ShaderReplaceData(), false, *g_SharedPassContext);
    m_Device->EndFrame();
    EXPECT_EQ(2, GetLastReplacementPassStats().records) << "the opaque slot and the one at 2500";
    EXPECT_EQ(1, GetLastReplacementPassStats().nodes);
}

// Sharing a pass and sharing a draw are counted apart: appliedPasses counts how often state was
// set, batches how many draws came of it.
TEST_F(ReplacementPassTest, EqualDepthStatesShareOnePassUnlessTheFadeMovesASixteenth)
{
    Derud::Material* material = MakeMaterial("Unlit/Color", ColorRGBAf(1, 1, 1, 1));
    AddNode({material}, Vector3f(0, 0, 0), 0.50f);
    AddNode({material}, Vector3f(0.5f, 0, 0), 0.52f);
    m_Device->BeginFrame();
    RenderSceneDepthPass(m_Nodes, ShaderReplaceData(), false, *g_SharedPassContext);
    EXPECT_EQ(1, GetLastReplacementPassStats().appliedPasses);
    EXPECT_EQ(1, GetLastReplacementPassStats().batches);
    // The fades are now 0.07 apart, more than the 0.0625 allowed, so the second object needs a
    // pass of its own.
    m_Nodes[1].lodFade = 0.57f;
    RenderSceneDepthPass(m_Nodes, ShaderReplaceData(), false, *g_SharedPassContext);
    EXPECT_EQ(2, GetLastReplacementPassStats().appliedPasses);
    // With the restriction, objects without a static batch never share a draw.
    m_Nodes[1].lodFade = 0.52f;
    // Back at 0.52 the states are equal again and one pass serves both objects, yet each is drawn
    // by itself. The restriction splits the draws and leaves the sharing of state alone.
    RenderSceneDepthPass(m_Nodes, ShaderReplaceData(), true, *g_SharedPassContext);
    EXPECT_EQ(1, GetLastReplacementPassStats().appliedPasses);
    EXPECT_EQ(2, GetLastReplacementPassStats().batches);
    m_Device->EndFrame();
}

// Each object is drawn with its own cross-fade and winding, in both passes; the depth pass
// draws without the bias a light's shadow map left on the device.
TEST_F(ReplacementPassTest, EachObjectDrawsWithItsFadeAndWindingAndTheDepthPassWithoutShadowBias)
{
    Derud::Material* material = MakeMaterial("Unlit/Color", ColorRGBAf(1, 1, 1, 1));
    AddNode({material}, Vector3f(0, 0, 0), 0.75f);
    // The node's matrix is a plain translation, so the flipped winding expected below can come
    // only from this field.
    m_Nodes[0].transformType = kTransformTypeOddNegativeScale;
    // A reference to the device's own values, so it shows what each pass leaves behind without
    // being fetched again.
    const BuiltinShaderParamValues& values = m_Device->GetBuiltinParamValues();
    constexpr int kLightShadowBias = 50;
    struct Case
    {
        const char* name;
        bool depth;
    };
    for (const Case c : {Case{"replacement", false}, Case{"depth", true}})
    {
        SCOPED_TRACE(c.name);
        // The device starts each round with the opposite of what is expected: no fade, normal
        // winding and a bias that is not zero. A pass that set nothing would then fail the checks.
        SetupLODFade(*m_Device, *g_SharedPassContext, 0.0f);
        SetupOddNegativeScale(*m_Device, false);
        m_Device->GetBuiltinParamValues().SetVectorParam(kLightShadowBias, Vector4f(0.25f, 1, 0, 0));
        m_Device->BeginFrame();
        if (c.depth)
            RenderSceneDepthPass(m_Nodes, ShaderReplaceData(), false, *g_SharedPassContext);
        else
            RenderSceneShaderReplacement(m_Nodes, DepthNormals(), "", *g_SharedPassContext);
        m_Device->EndFrame();
        ASSERT_EQ(1, GetLastReplacementPassStats().records);
        // With one object in the list, the values left after the pass are those it was drawn with:
        // its fade in x, and -1 in w for the odd negative scale.
        EXPECT_FLOAT_EQ(0.75f, values.GetVectorParam(kShaderVecLODFade).x);
        EXPECT_FLOAT_EQ(-1.0f, values.GetVectorParam(kShaderVecWorldTransformParams).w);
        if (c.depth)
            EXPECT_EQ(Vector4f(0, 0, 0, 0), values.GetVectorParam(kLightShadowBias));
    }
}

namespace
{
// While the camera renders (a renderable at the end of the transparent queues), draws the
// camera's depth or depth-normals texture through the blit shader into a colour target of its
// own and reads it back; then gives the camera its target back.
class DepthTextureReader : public Renderable
{
public:
    DepthTextureReader(Derud::Material* blit, bool normals) : m_Blit(blit), m_Normals(normals) {}

    void RenderRenderable(const CullResults&, ShaderPassContext& context) override
    {
        Camera& camera = GetRenderManager().GetCurrentCamera();
        RenderTexture* source = m_Normals ? camera.GetDepthNormalsTexture() : camera.GetDepthTexture();
        // With no texture to read, name stays empty and pixels stays null. The tests check pixels
        // before they use it, so a missing texture fails there instead of crashing.
        if (source == nullptr)
            return;
        name = source->GetName();
        GfxDevice& device = GetGfxDevice();
        // The target is linear, so the numbers written by the blit are not put through an sRGB
        // conversion, which would bend the depths being measured. It needs no depth buffer for a
        // single full-screen draw.
        RenderTexture* target = GetRenderBufferManager().GetTempBuffer(gles_scene_test::kSize, gles_scene_test::kSize,
                                                                       kDepthFormatNone, kRTFormatARGB32, 0, kRTReadWriteLinear, 1);
        ASSERT_NE(nullptr, target);
        RenderTexture::SetActive(target);
        device.SetViewport(RectInt(0, 0, gles_scene_test::kSize, gles_scene_test::kSize));
        DrawFullScreenTexture(*source, *m_Blit, context);
        pixels = CreateObjectFromCode<Texture2D>();
        ASSERT_TRUE(pixels->InitTexture(gles_scene_test::kSize, gles_scene_test::kSize, kTexFormatARGB32, 0, 1, 1, 0));
        // ReadPixels takes its data from the active render target, so it has to run before the
        // target is released and the camera's own is made active again.
        pixels->ReadPixels(0, 0, 0, gles_scene_test::kSize, gles_scene_test::kSize, 0, 0, false, false);
        GetRenderBufferManager().ReleaseTempBuffer(target);
        RenderTexture::SetActive(camera.GetCurrentTargetTexture());
        // The blit changed the viewport and the shader state, so the camera sets up its render
        // again for whatever is still to be drawn after this renderable.
        camera.SetupRender(context, 0);
    }
    // Adds nothing to the node queue, so all the work happens in RenderRenderable.
    int AddAsRenderNode(RenderNodeQueue&, int) override { return -1; }

    std::string name;
    Texture2D* pixels = nullptr;

private:
    Derud::Material* m_Blit;
    bool m_Normals;
};
}

TEST_F(ReplacementPassTest, DepthTextureModeOneRendersDepthRisingFromNearToFar)
{
    // The view distances are 6, 9 and 12. With a perspective projection, near 1 and far 20 give
    // depths of about 0.877, 0.936 and 0.965, so the smallest step is near 0.029 and clears the
    // 0.02 asked for below. A smaller near plane would crowd the values towards 1 and shrink the
    // steps.
    m_Camera->SetNear(1.0f);
    m_Camera->SetFar(20.0f);
    m_Camera->SetDepthTextureMode(1);
    Derud::Material* material = MakeMaterial("Unlit/Color", ColorRGBAf(1, 1, 1, 1));
    // Three quads side by side, further and further away: (-1.1, z 0), (0, z 3), (1.1, z 6).
    for (int i = 0; i < 3; ++i)
    {
        TestMeshRenderer& renderer = AddNode({material}, Vector3f(-1.1f + 1.1f * (float)i, 0, 3.0f * (float)i));
        AABB bounds;
        renderer.GetWorldAABB(bounds);
        // RenderFrame draws what is in the renderer scene and not m_Nodes, so each quad is entered
        // there with its world bounds.
        GetRendererScene().AddRenderer(&renderer, bounds, 0);
    }
    DepthTextureReader reader(MakeMaterial("Hidden/BlitCopy", ColorRGBAf(1, 1, 1, 1)), false);
    GetRenderManager().AddCameraRenderable(&reader, 4000);
    // Counted before the frame, so that the same number afterwards shows that both the camera and
    // the reader returned the buffers they borrowed.
    const size_t lent = GetRenderBufferManager().GetTakenCount();
    RenderFrame();
    // The reader lives on this function's stack, so the manager must drop its pointer before the
    // function ends.
    GetRenderManager().RemoveCameraRenderable(&reader);
    ASSERT_NE(nullptr, reader.pixels) << "the camera had no depth texture while rendering";
    EXPECT_EQ("Camera DepthTexture", reader.name);
    EXPECT_EQ(nullptr, m_Camera->GetDepthTexture()) << "given back after the render";
    EXPECT_EQ(lent, GetRenderBufferManager().GetTakenCount());
    // The quads' centres on screen, near to far, then the cleared background.
    const Vector3f centres[3] = {Vector3f(-1.1f, 0, 0), Vector3f(0, 0, 3), Vector3f(1.1f, 0, 6)};
    float previous = 0.0f;
    for (const Vector3f& centre : centres)
    {
        // Projects each quad's centre to the pixel it covers. This works because the reader's copy
        // has the size of the camera's view, so screen coordinates index it directly.
        const Vector3f screen = m_Camera->WorldToScreenPoint(centre);
        const float depth = reader.pixels->GetPixel(0, (int)screen.x, (int)screen.y).r;
        EXPECT_GT(depth, previous + 0.02f) << "at z " << centre.z;
        EXPECT_LT(depth, 0.99f) << "at z " << centre.z;
        previous = depth;
    }
    // Pixel (2, 120) lies near a corner of the 128 x 128 image, away from the quads, whose centres
    // are all on the middle row.
    EXPECT_NEAR(1.0f, reader.pixels->GetPixel(0, 2, 120).r, 0.01f) << "the clear is the far plane";
}

TEST_F(ReplacementPassTest, DepthNormalsTextureModeTwoHoldsFacingNormalsAndRisingDepth)
{
    m_Camera->SetNear(1.0f);
    m_Camera->SetFar(20.0f);
    m_Camera->SetDepthTextureMode(2);
    Derud::Material* material = MakeMaterial("Unlit/Color", ColorRGBAf(1, 1, 1, 1));
    for (int i = 0; i < 2; ++i)
    {
        // Places the quads at (-0.8, 0, 0) and (0.8, 0, 4), apart on screen so that neither hides
        // the other's centre.
        TestMeshRenderer& renderer = AddNode({material}, Vector3f(-0.8f + 1.6f * (float)i, 0, 4.0f * (float)i));
        AABB bounds;
        renderer.GetWorldAABB(bounds);
        GetRendererScene().AddRenderer(&renderer, bounds, 0);
    }
    DepthTextureReader reader(MakeMaterial("Hidden/BlitCopy", ColorRGBAf(1, 1, 1, 1)), true);
    GetRenderManager().AddCameraRenderable(&reader, 4000);
    RenderFrame();
    GetRenderManager().RemoveCameraRenderable(&reader);
    ASSERT_NE(nullptr, reader.pixels);
    EXPECT_EQ("Camera DepthNormalsTexture", reader.name);
    EXPECT_EQ(nullptr, m_Camera->GetDepthNormalsTexture());
    const Vector3f centres[2] = {Vector3f(-0.8f, 0, 0), Vector3f(0.8f, 0, 4)};
    float previous = 0.0f;
    for (const Vector3f& centre : centres)
    {
        const Vector3f screen = m_Camera->WorldToScreenPoint(centre);
        const ColorRGBAf c = reader.pixels->GetPixel(0, (int)screen.x, (int)screen.y);
        // A normal facing the camera encodes as (0.5, 0.5).
        EXPECT_NEAR(0.5f, c.r, 0.02f) << "at z " << centre.z;
        EXPECT_NEAR(0.5f, c.g, 0.02f) << "at z " << centre.z;
        // The depth is split over two channels: blue holds the coarse part and alpha the remainder
        // in steps of 1/255. A depth of 0.3 is 76.5 / 255, so blue holds 76 / 255 and alpha about
        // one half, which adds the missing 0.5 / 255.
        const float depth = c.b + c.a / 255.0f;
        // Linear depth over the far plane: 6 / 20 and 10 / 20.
        EXPECT_NEAR((centre.z + 6.0f) / 20.0f, depth, 0.01f) << "at z " << centre.z;
        EXPECT_GT(depth, previous);
        previous = depth;
    }
    const ColorRGBAf background = reader.pixels->GetPixel(0, 2, 120);
    EXPECT_NEAR(0.5f, background.r, 0.01f);
    // Blue alone is enough here, since alpha could add no more than 1/255, which is within the
    // tolerance.
    EXPECT_NEAR(1.0f, background.b, 0.01f);
}


namespace
{
// In the middle of the camera's render, a script renders another camera with a depth texture of
// its own; records which texture shaders are given as _CameraDepthTexture before and after.
class ScriptRenderInTheMiddle : public Renderable
{
public:
    explicit ScriptRenderInTheMiddle(Camera& script) : m_Script(script) {}

    // Looks the texture up in the shared property sheet, where shaders would find it. A negative
    // offset means the property is not there, and the default id is returned.
    static TextureID Published(ShaderPassContext& context)
    {
        const int offset = context.properties.FindPropertyOffset(kSLPropCameraDepthTexture, ShaderPropertySheet::kTexture);
        return offset < 0 ? TextureID() : context.properties.GetTexture(offset).texEnv.textureID;
    }
    void RenderRenderable(const CullResults&, ShaderPassContext& context) override
    {
        Camera& camera = GetRenderManager().GetCurrentCamera();
        // If this renderable is called again while the script's camera renders, it returns at
        // once. Otherwise it would start another nested render from inside the first and overwrite
        // the ids already recorded.
        if (&camera == &m_Script || camera.GetDepthTexture() == nullptr)
            return;
        // The id is taken before the nested render, so the later comparison does not depend on
        // what that render does to the current camera.
        own = camera.GetDepthTexture()->GetTextureID();
        before = Published(context);
        m_Script.StandaloneRender(kRenderFlagSetRenderTarget, nullptr, "");
        after = Published(context);
    }
    int AddAsRenderNode(RenderNodeQueue&, int) override { return -1; }

    TextureID own, before, after;

private:
    Camera& m_Script;
};
}

TEST_F(ReplacementPassTest, AScriptRenderInTheMiddleOfARenderGivesTheDepthTextureBack)
{
    m_Camera->SetDepthTextureMode(1);
    Derud::GameObject& go = CreateGameObject("Script", "Transform", "Camera", nullptr);
    Camera& script = *go.QueryComponent<Camera>();
    // Both cameras ask for a depth texture, so the nested render has a reason to publish its own
    // under the same property. Without that the test could pass with nothing ever put back.
    script.SetDepthTextureMode(1);
    // A disabled camera is not rendered by RenderFrame itself, so it renders only through the
    // explicit call in the middle.
    script.SetEnabled(false);
    RenderTexture* target = CreateObjectFromCode<RenderTexture>();
    target->SetWidth(64);
    target->SetHeight(64);
    target->SetDepthFormat(kDepthFormat24);
    script.SetTargetTexture(target);
    ScriptRenderInTheMiddle middle(script);
    GetRenderManager().AddCameraRenderable(&middle, 4000);
    RenderFrame();
    GetRenderManager().RemoveCameraRenderable(&middle);
    // Three default ids would compare equal to one another, so the checks below mean something
    // only once this one is known to be valid.
    ASSERT_TRUE(middle.own.IsValid()) << "the camera rendered with a depth texture";
    EXPECT_EQ(middle.own, middle.before);
    EXPECT_EQ(middle.own, middle.after);
}

/*
 * Exercises renderers through a small concrete subclass inside a scoped object model with a null
 * graphics device. The first fixture covers the update lists, scene membership, sorting, lightmap
 * indexes, material slots, property sheets and the stored form; the second adds an animation
 * module and a counting global illumination stub for the curve bindings. A new renderer is only
 * queued, so tests that need it in the scene run an update pass first. Tear-down undoes the global
 * pointers that set-up installed, in an order that matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Camera/BaseRenderer/RenderNodeQueue.h"
#include "Runtime/Camera/BaseRenderer/RendererScene.h"
#include "Runtime/Geometry/GameObjectLocalBounds.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Graphics/Renderer/RendererAnimationBinding.h"
#include "Runtime/Interfaces/IAnimation.h"
#include "Runtime/Interfaces/IEnlighten.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Serialize/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material/Tests/MaterialTestSupport.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/Tests/ShaderTestEnvironment.h"

// Registration and AddComponent both find the test class by this id, so it must not clash with an
// engine class in use.
constexpr ClassIDType CLASS_TestRenderer = 321;

// A renderer whose local bounds are a unit box and which counts its updates; an update may ask
// for another.
class TestRenderer : public Renderer
{
    REGISTER_DERIVED_CLASS(TestRenderer, Renderer)

public:
    // Each overload passes a concrete transfer type to the template below. Overriding some of them
    // would hide the rest of the base's overloads, which the using-declaration brings back.
    void VirtualRedirectTransfer(StreamedBinaryWrite<false>& transfer) override { Transfer(transfer); }
    void VirtualRedirectTransfer(StreamedBinaryRead<false>& transfer) override { Transfer(transfer); }
    void VirtualRedirectTransfer(RemapPPtrTransfer& transfer) override { Transfer(transfer); }
    using Object::VirtualRedirectTransfer;

    TestRenderer(MemLabelIdentifier label, ObjectCreationMode mode) : Renderer(kRendererMesh, label, mode) {}

    template<class TF>
    void Transfer(TF& transfer)
    {
        Renderer::Transfer(transfer);
    }
    void Render(int, const ChannelAssigns&) override {}
    // The second vector is the extent, half the size, so the box runs from -1 to 1 on each axis.
    void UpdateLocalAABB() override { m_TransformInfo.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)); }
    void UpdateRenderer() override
    {
        ++updates;
        Renderer::UpdateRenderer();
        // The flag is dropped before the request is made, so one setting of it leads to one extra
        // update and not an endless chain.
        if (requestAgain)
        {
            requestAgain = false;
            UpdateManagerState(true);
        }
    }

    int updates = 0;
    bool requestAgain = false;

protected:
    ~TestRenderer() override = default;
};

namespace
{
void RegisterTestClasses()
{
    RegisterInitializeClassCallback(CLASS_TestRenderer, &TestRenderer::RegisterClass, nullptr, nullptr, nullptr);
}

class RendererTest : public ::testing::Test
{
protected:
    static ScopedObjectModel::Options Options()
    {
        ScopedObjectModel::Options options;
        options.registerTestClasses = &RegisterTestClasses;
        // The hook runs the message identifiers' set-up before the classes are initialized.
        options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
        return options;
    }
    void SetUp() override
    {
        Derud::GameObject::InitializeMessageHandlers();
        // The device in place is remembered because it is a global that outlives the test.
        m_Previous = GetUncheckedGfxDevice();
        SetGfxDevice(&m_Device);
    }
    void TearDown() override
    {
        // Empties both update lists while the null device is still installed, so no request is
        // left over for the next test.
        Renderer::UpdateAllRenderersInternal(true);
        // Members are destroyed in reverse order, so m_Device goes before m_Model. Without this
        // the global pointer would name a dead device while the object model is taken down.
        SetGfxDevice(m_Previous);
    }

    // The renderer comes back queued but not yet in the scene. It belongs to its game object,
    // which the caller can also receive through owner.
    TestRenderer& MakeRenderer(Derud::GameObject** owner = nullptr)
    {
        Derud::GameObject& go = CreateGameObject("R", "Transform", nullptr);
        TestRenderer* renderer = static_cast<TestRenderer*>(AddComponent(go, CLASS_TestRenderer, nullptr, nullptr));
        if (owner != nullptr)
            *owner = &go;
        return *renderer;
    }

    ScopedObjectModel m_Model{Options()};
    NullGfxDevice m_Device;
    GfxDevice* m_Previous = nullptr;
};

TEST_F(RendererTest, AddedRenderersEnterTheSceneAtTheNextUpdatePass)
{
    TestRenderer& renderer = MakeRenderer();
    EXPECT_FALSE(renderer.IsInScene());
    EXPECT_TRUE(renderer.IsInUpdateList());
    Renderer::UpdateAllRenderersInternal(true);
    ASSERT_TRUE(renderer.IsInScene());
    EXPECT_FALSE(renderer.IsInUpdateList());
    // Reading the bounds by scene handle shows that the pass filled the scene's node and not just
    // the renderer's own cache.
    AABB bounds = GetRendererScene().GetBounds(renderer.GetSceneHandle());
    EXPECT_EQ(Vector3f(1, 1, 1), bounds.m_Extent);
}

TEST_F(RendererTest, ARequestDuringAnUpdateWaitsOnePass)
{
    TestRenderer& renderer = MakeRenderer();
    // The first pass updates once, and the renderer then queues itself again from inside that
    // update. The new request must survive the pass instead of being served or lost in it.
    renderer.requestAgain = true;
    Renderer::UpdateAllRenderersInternal(true);
    EXPECT_EQ(1, renderer.updates);
    EXPECT_TRUE(renderer.IsInUpdateList());
    // A pass without the deferred list leaves it waiting.
    Renderer::UpdateAllRenderersInternal(false);
    EXPECT_EQ(1, renderer.updates);
    Renderer::UpdateAllRenderersInternal(true);
    EXPECT_EQ(2, renderer.updates);
    EXPECT_FALSE(renderer.IsInUpdateList());
}

TEST_F(RendererTest, DisablingAVisibleRendererLeavesAtOnceAndEnablingQueuesIt)
{
    TestRenderer& renderer = MakeRenderer();
    Renderer::UpdateAllRenderersInternal(true);
    // Static so that the lambda can reach it without a capture; only a captureless lambda converts
    // to a plain function pointer. Being static, it needs the clear that follows.
    static std::vector<int> events;
    events.clear();
    auto record = [](void*, void*, int event) { events.push_back(event); };
    renderer.AddEvent(record, nullptr);
    renderer.RendererBecameVisible();
    // Drops the became-visible event (0), so what is compared below comes from the disabling
    // alone.
    events.clear();
    renderer.SetEnabled(false);
    EXPECT_FALSE(renderer.IsInScene());
    EXPECT_FALSE(renderer.IsVisibleInScene());
    // Event 1 is became-invisible, and it is expected twice for a single switch-off.
    EXPECT_EQ((std::vector<int>{1, 1}), events);
    renderer.SetEnabled(true);
    // Leaving the scene is immediate but entering waits for a pass, so right after enabling the
    // renderer is queued and still outside.
    EXPECT_FALSE(renderer.IsInScene());
    EXPECT_TRUE(renderer.IsInUpdateList());
    Renderer::UpdateAllRenderersInternal(true);
    EXPECT_TRUE(renderer.IsInScene());
    renderer.RemoveEvent(record, nullptr);
}

TEST_F(RendererTest, SortingKeysPlaceLayerAndOrderAsSignedValues)
{
    struct Case
    {
        int layer, order;
        uint32_t key;
    };
    // Both halves are shifted by 32768, which makes signed values sort correctly as unsigned ones.
    // Layer -1 becomes 0x7FFF and order -32768 becomes 0, giving 0x7FFF0000, below the key of
    // layer 0 with order 0.
    const Case cases[] = {{0, 0, 0x80008000u}, {-1, -32768, 0x7FFF0000u}, {0, 5, 0x80008005u}, {32767, 32767, 0xFFFFFFFFu}};
    for (const Case& c : cases)
        EXPECT_EQ(c.key, Renderer::CalculateSortingKey(c.layer, c.order)) << c.layer << " " << c.order;
    TestRenderer& renderer = MakeRenderer();
    // The setter must refresh the stored key at once; no update pass runs before it is read.
    renderer.SetSortingOrder(5);
    EXPECT_EQ(0x80008005u, renderer.GetSortingKey());
}

TEST_F(RendererTest, AnUnknownSortingLayerIsRefused)
{
    TestRenderer& renderer = MakeRenderer();
    ScopedLogCapture log;
    renderer.SetSortingLayerID(123456);
    EXPECT_EQ(1, log.Count("Invalid layer id. Please use the unique id of the layer (which is not the same as its index in the list)."));
    // A refused id leaves both the layer and the key at their starting values: layer 0 and order 0
    // give 0x80008000.
    EXPECT_EQ(0, renderer.GetSortingLayerID());
    EXPECT_EQ(0x80008000u, renderer.GetSortingKey());
}

TEST_F(RendererTest, LightmapIndexesPastTheLastBecomeNoneWithAnError)
{
    TestRenderer& renderer = MakeRenderer();
    struct Case
    {
        int index;
        int readBack;
        bool error;
    };
    // The edges are 65534, the last index kept, and 65535, which would read as none and is
    // therefore reported. -1 is the one negative value taken without an error.
    const Case cases[] = {{-1, -1, false}, {0, 0, false}, {65534, 65534, false}, {65535, -1, true}, {65536, -1, true}, {70000, -1, true}, {-2, -1, true}};
    for (const Case& c : cases)
    {
        for (const LightmapType type : {kStaticLightmap, kDynamicLightmap})
        {
            ScopedLogCapture log;
            // A valid index goes in first, so a read-back of -1 proves that the second call stored
            // none and did not merely leave the initial value.
            renderer.SetLightmapIndexInt(5, type);
            renderer.SetLightmapIndexInt(c.index, type);
            EXPECT_EQ(c.readBack, renderer.GetLightmapIndexInt(type)) << c.index;
            EXPECT_EQ(c.error ? 1 : 0, log.Count("Lightmap index must be less than 65535")) << c.index;
        }
    }
}

TEST_F(RendererTest, SubsetIndicesHealToTheMaterialCount)
{
    TestRenderer& renderer = MakeRenderer();
    renderer.SetMaterialCount(2);
    renderer.SetSubsetIndex(0, 4);
    renderer.SetSubsetIndex(1, 7);
    renderer.SetMaterialCount(3);
    // A slot added by growth gets its own number as its sub-mesh index: slots 0 and 1 keep 4 and
    // 7, and slot 2 gets 2.
    EXPECT_EQ((std::vector<uint32_t>{4, 7, 2}), std::vector<uint32_t>(renderer.GetSubsetIndices().begin(), renderer.GetSubsetIndices().end()));

    TestRenderer& other = MakeRenderer();
    other.SetMaterialCount(2);
    // Setting slot 1 on an empty list has to fill slot 0 as well, with its own number 0.
    other.SetSubsetIndex(1, 5);
    EXPECT_EQ((std::vector<uint32_t>{0, 5}), std::vector<uint32_t>(other.GetSubsetIndices().begin(), other.GetSubsetIndices().end()));
    // Static-batched without a root: the identity transform positions it.
    EXPECT_EQ(Renderer::GetIdentityTransform(), &other.GetTransform());
    other.SetSubsetIndex(9, 1); // outside the list: nothing stored
    EXPECT_EQ(2u, other.GetSubsetIndices().size());
}

TEST_F(RendererTest, SetMaterialIgnoresSlotsPastTheCount)
{
    TestRenderer& renderer = MakeRenderer();
    renderer.SetMaterialCount(1);
    Derud::Material* material = Derud::Material::GetDefault();
    // Slot 1 equals the count, so it is the first one past the end. The negative slot below must
    // be ignored too, and neither call may grow the list.
    renderer.SetMaterial(material, 1);
    renderer.SetMaterial(material, -1);
    EXPECT_EQ(1, renderer.GetMaterialCount());
    renderer.SetMaterial(material, 0);
    EXPECT_EQ(material, renderer.GetMaterial(0).Resolve());
}

TEST_F(RendererTest, AnInstantiatedMaterialPastTheSlotsGrowsThem)
{
    TestRenderer& renderer = MakeRenderer();
    renderer.SetMaterialCount(1);
    // Unlike SetMaterial, this call grows the list: asking for slot 2 of a one-slot renderer
    // leaves 3 slots.
    Derud::Material* instance = renderer.GetAndAssignInstantiatedMaterial(2, true);
    ASSERT_NE(nullptr, instance);
    EXPECT_EQ(3, renderer.GetMaterialCount());
    EXPECT_EQ(instance, renderer.GetMaterial(2).Resolve());
    // The new slot had no material, so the instance is made from the default diffuse material, as
    // its name shows.
    EXPECT_EQ(std::string(Derud::Material::GetDefaultDiffuseMaterial()->GetName()) + " (Instance)", instance->GetName());
    // A second request finds the instance already in the slot and returns it instead of making a
    // copy of the copy.
    EXPECT_EQ(instance, renderer.GetAndAssignInstantiatedMaterial(2, true));
}

TEST_F(RendererTest, CustomPropertiesAreCopiedBeforeAWriteWhileANodeHoldsThem)
{
    TestRenderer& renderer = MakeRenderer();
    renderer.SetMaterialCount(1);
    DuvoraDod::FastPropertyName name;
    name.Init("_RendererTint");
    ShaderPropertySheet& sheet = renderer.GetCustomPropertiesRememberToUpdateHash();
    sheet.SetFloat(name, 1.0f, false);
    sheet.ComputeHash();
    {
        // The block limits the queue's life, so the node no longer holds the first sheet when the
        // properties are cleared below. The sheet reference must not be used after it.
        RenderNodeQueue queue;
        const int node = renderer.AddAsRenderNode(queue, 0, 0, -1);
        ASSERT_EQ(&sheet, queue.GetNode(node).customProperties);
        // One reference is the renderer's and one the node's. The second holder is what forces the
        // copy at the next request for a writable sheet.
        EXPECT_EQ(2, sheet.GetRefCount());
        // A missing material is queued as the default one.
        EXPECT_EQ(-1, queue.GetMaterialEntry(node, 0).overrideTag);
        EXPECT_NE(nullptr, queue.GetMaterialEntry(node, 0).sharedMaterialData);
        ShaderPropertySheet& written = renderer.GetCustomPropertiesRememberToUpdateHash();
        EXPECT_NE(&sheet, &written);
        written.SetFloat(name, 2.0f, false);
        // The node's sheet still has 1 after 2 was written to the renderer's new one, so a draw
        // already queued keeps its values.
        EXPECT_EQ(1.0f, sheet.GetFloat(sheet.FindPropertyOffset(name, ShaderPropertySheet::kFloat)));
        // An equal hash copies nothing, even from a shared sheet.
        ShaderPropertySheet* before = const_cast<ShaderPropertySheet*>(renderer.GetCustomProperties());
        written.ComputeHash();
        renderer.CopyCustomPropertiesFrom(written);
        EXPECT_EQ(before, renderer.GetCustomProperties());
    }
    renderer.ClearCustomProperties();
    EXPECT_EQ(nullptr, renderer.GetCustomProperties());
}

TEST_F(RendererTest, TheStoredFormTurnsLightProbeUsageIntoABool)
{
    TestRenderer& renderer = MakeRenderer();
    // Transfer works through a local bool and assigns the field back even when writing. Usage 2 is
    // stored as false, so saving also changes the live renderer to 0.
    renderer.SetLightProbeUsage(2);
    sertest::Bytes bytes = sertest::WriteToBytes(renderer);
    EXPECT_EQ(0, renderer.GetLightProbeUsage());
    renderer.SetLightProbeUsage(1);
    renderer.SetSortingOrder(-3);
    renderer.SetMaterialCount(2);
    bytes = sertest::WriteToBytes(renderer);
    TestRenderer& copy = MakeRenderer();
    // A value unlike both possible results, so the 1 read back can only have come from the stored
    // bytes.
    copy.SetLightProbeUsage(7);
    // The read must use up exactly the bytes written; a different count would mean the two
    // directions disagree about fields or alignment.
    EXPECT_EQ(bytes.size(), sertest::ReadFromBytes(bytes, copy));
    EXPECT_EQ(1, copy.GetLightProbeUsage());
    EXPECT_EQ(-3, copy.GetSortingOrder());
    EXPECT_EQ(2, copy.GetMaterialCount());
}

// The stored layout's type tree marks the lightmap fields; the scale-and-offset nodes also carry
// 0x200000, which their components inherit. Files stored before read the same way: only the
// alignment flag decides whether a stored layout matches.
TEST_F(RendererTest, TheTypeTreeMarksTheLightmapFields)
{
    TestRenderer& renderer = MakeRenderer();
    TypeTree tree(kMemTempAlloc);
    GenerateTypeTree(renderer, tree, kNoTransferInstructionFlags);
    const struct
    {
        const char* field;
        uint32_t flags;
        // 0xA00001 is 0x800001 with 0x200000 added. The offsets have four component nodes each,
        // while the index fields are plain values with none.
        int components;
    } cases[] = {{"m_LightmapIndex", 0x800001u, 0}, {"m_LightmapIndexDynamic", 0x800001u, 0},
                 {"m_LightmapTilingOffset", 0xA00001u, 4}, {"m_LightmapTilingOffsetDynamic", 0xA00001u, 4}};
    for (const auto& c : cases)
    {
        const TypeTreeIterator node = FindAttributeInTypeTreeNoArrays(tree.Root(), c.field);
        ASSERT_FALSE(node.IsNull()) << c.field;
        EXPECT_EQ(c.flags, node->m_MetaFlag) << c.field;
        int components = 0;
        for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next(), ++components)
            EXPECT_EQ(c.flags, child->m_MetaFlag) << c.field << "." << child.Name();
        EXPECT_EQ(c.components, components) << c.field;
    }

    // Data stored under the former tree (the same but for 0x200000) keeps the fast reading path
    // and reads the same values through the tolerant reader.
    TypeTree former(kMemTempAlloc);
    GenerateTypeTree(renderer, former, kNoTransferInstructionFlags);
    for (const char* field : {"m_LightmapTilingOffset", "m_LightmapTilingOffsetDynamic"})
    {
        const TypeTreeIterator node = FindAttributeInTypeTreeNoArrays(former.Root(), field);
        // The iterator hands out read-only nodes. The cast changes only this test's own tree, and
        // the components must be changed too because they inherit the flag.
        const_cast<TypeTreeNode*>(node.GetNode())->m_MetaFlag &= ~0x200000u;
        for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
            const_cast<TypeTreeNode*>(child.GetNode())->m_MetaFlag &= ~0x200000u;
    }
    EXPECT_TRUE(IsStreamedBinaryCompatible(former.Root(), tree.Root()));
    // Every component differs between the two lightmap types except where it cannot matter, so
    // swapped fields would show in the final comparisons.
    renderer.SetLightmapST(Vector4f(2, 3, 0.25f, 0.5f), kStaticLightmap);
    renderer.SetLightmapST(Vector4f(4, 5, 0.125f, 0.75f), kDynamicLightmap);
    dynamic_array<uint8_t> data(kMemTempAlloc);
    MemoryCacheWriter sink(data);
    StreamedBinaryWrite<false> writer;
    writer.Init(kNoTransferInstructionFlags).InitWrite(sink);
    renderer.VirtualRedirectTransfer(writer);
    // Writing has to be completed before data is read, as the writer caches its output.
    ASSERT_TRUE(writer.GetCachedWriter().CompleteWriting());
    TestRenderer& copy = MakeRenderer();
    MemoryCacheReader memory(data);
    // The bytes were written with the current layout but are described by the former tree, which
    // sends them through the reader that matches fields by type tree.
    ReadObjectWithTypeTree(copy, former, memory, 0, data.size(), kNoTransferInstructionFlags, kMemTempAlloc, ResourceImageGroup());
    EXPECT_EQ(Vector4f(2, 3, 0.25f, 0.5f), copy.GetLightmapST(kStaticLightmap));
    EXPECT_EQ(Vector4f(4, 5, 0.125f, 0.75f), copy.GetLightmapST(kDynamicLightmap));
}

TEST_F(RendererTest, TheSceneMovesTheLastNodeIntoAFreedPlace)
{
    TestRenderer* renderers[3] = {&MakeRenderer(), &MakeRenderer(), &MakeRenderer()};
    Renderer::UpdateAllRenderersInternal(true);
    RendererScene& scene = GetRendererScene();
    ASSERT_EQ(3u, scene.GetNodeCount());
    TestRenderer* first = nullptr;
    TestRenderer* last = nullptr;
    TestRenderer* middle = nullptr;
    // The conditional picks which pointer to assign. Handles decide the roles because the order in
    // which a pass adds renderers is not something the test relies on.
    for (TestRenderer* r : renderers)
        (r->GetSceneHandle() == 0 ? first : r->GetSceneHandle() == 2 ? last : middle) = r;
    ASSERT_TRUE(first && last && middle);
    first->SetEnabled(false);
    // Removing node 0 of 3 moves node 2 into its place to keep the array dense. The moved renderer
    // must be told its new handle, or it would later address the wrong node.
    EXPECT_EQ(0, last->GetSceneHandle());
    EXPECT_EQ(last, static_cast<Renderer*>(scene.GetNode(0).renderer));
    EXPECT_EQ(2u, scene.GetNodeCount());

    // While culling runs a removal waits and leaves a free slot; additions are refused.
    scene.SetPreventAddRemoveRenderer(true);
    middle->SetEnabled(false);
    EXPECT_EQ(2u, scene.GetNodeCount());
    // The middle renderer was at 1 and its slot is blanked in place. Nodes do not move here, so
    // indexes held by the running cull keep their meaning.
    EXPECT_EQ(nullptr, scene.GetNode(1).renderer);
    first->SetEnabled(true);
    Renderer::UpdateAllRenderersInternal(true);
    // The pass did run, but the scene refused the addition, so being enabled does not guarantee
    // being in the scene.
    EXPECT_FALSE(first->IsInScene());
    scene.SetPreventAddRemoveRenderer(false);
    EXPECT_EQ(2u, scene.GetNodeCount()) << "the free slot waits for the end of the camera's render";
    scene.EndCameraRender();
    EXPECT_EQ(1u, scene.GetNodeCount());
    // Switching off and on makes a fresh request for entry after the refused one.
    first->SetEnabled(false);
    first->SetEnabled(true);
    Renderer::UpdateAllRenderersInternal(true);
    EXPECT_TRUE(first->IsInScene());
}

TEST_F(RendererTest, MovingTheTransformQueuesTheBoundsOnce)
{
    TestRenderer& renderer = MakeRenderer();
    Renderer::UpdateAllRenderersInternal(true);
    Transform& transform = renderer.GetTransform();
    // Two moves without a recalculation between them must leave a single entry in the dirty list,
    // and the bounds must then follow the last position, 6.
    transform.SetPosition(Vector3f(5, 0, 0));
    transform.SetPosition(Vector3f(6, 0, 0));
    const dynamic_array<int>& dirty = GetRendererScene().GetDirtyBounds();
    EXPECT_EQ(1, std::count(dirty.begin(), dirty.end(), renderer.GetSceneHandle()));
    GetRendererScene().RecalculateDirtyBounds();
    EXPECT_EQ(Vector3f(6, 0, 0), GetRendererScene().GetBounds(renderer.GetSceneHandle()).m_Center);
}

// ---- animation bindings ----

class CountingEnlighten : public IEnlighten
{
public:
    // Keeps the number of calls and the last colour, so tests can check both whether and with what
    // the lighting was told.
    void FastUpdateEmissive(Renderer&, const ColorRGBAf& color) override
    {
        ++updates;
        last = color;
    }
    int updates = 0;
    ColorRGBAf last;
};

class RendererAnimationBindingTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        DuvoraDod::GetParserDeviceCaps() = DuvoraDod::ParserDeviceCaps();
        SetIAnimation(&m_Animation);
        SetIEnlighten(&m_Enlighten);
        // Called after the animation module is installed, since without one the function creates
        // nothing and the getters would return null.
        InitializeRendererAnimationBindingInterface();
    }
    void TearDown() override
    {
        // Runs while the animation module is still installed, so the bindings can be withdrawn
        // from it before they are deleted.
        CleanupRendererAnimationBindingInterface();
        SetIEnlighten(nullptr);
        SetIAnimation(nullptr);
        Shader::SetDefaultForTests(nullptr);
        RendererTest::TearDown();
    }
    Derud::Material* MakeMaterial(const std::string& properties)
    {
        Shader* shader = CreateObjectFromCode<Shader>();
        // The text is a whole shader with the given properties block, so the material made from it
        // has exactly the properties a test names.
        shader->SetScript(TextAsset::ScriptString(materialtest::PlainShaderText("Test/Animated", properties).c_str()), false);
        return Derud::Material::CreateMaterial(*shader, 0, false);
    }
    // Generates and binds a float curve on the renderer; false when the path is not handled.
    bool Bind(const std::string& path, Renderer& renderer, animation_binding::BoundCurve& bound)
    {
        animation_binding::GenericBinding binding;
        // The false asks for a float curve; the property binding turns object curves down.
        if (!GetRendererMaterialAnimationBinding()->GenerateBinding(path, false, binding))
            return false;
        return GetRendererMaterialAnimationBinding()->BindValue(renderer, binding, bound) == RendererMaterialAnimationBinding::kBindFloatValue;
    }

    IAnimation m_Animation;
    CountingEnlighten m_Enlighten;
};

TEST_F(RendererAnimationBindingTest, PropertyPathsChooseNameKindAndComponent)
{
    struct Case
    {
        const char* path;
        bool handled;
        uint32_t kind;
        int component;
    };
    // The letter sets the kind as well as the component: ".z" and ".b" are both component 2, one
    // as a vector and one as a colour. An empty name still counts as a whole float, while two
    // letters, an unknown letter or nothing after the dot is refused.
    const Case cases[] = {
        {"material._Color.r", true, RendererMaterialAnimationBinding::kColorComponent, 0},
        {"material._Color.a", true, RendererMaterialAnimationBinding::kColorComponent, 3},
        {"material._Color.z", true, RendererMaterialAnimationBinding::kVectorComponent, 2},
        {"material._Gloss", true, RendererMaterialAnimationBinding::kFloat, 0},
        {"material.", true, RendererMaterialAnimationBinding::kFloat, 0},
        {"material._Color.rg", false, 0, 0},
        {"material._Color.q", false, 0, 0},
        {"material._Color.", false, 0, 0},
        {"materials._Color", false, 0, 0},
    };
    for (const Case& c : cases)
    {
        animation_binding::GenericBinding binding;
        const bool handled = GetRendererMaterialAnimationBinding()->GenerateBinding(c.path, false, binding);
        EXPECT_EQ(c.handled, handled) << c.path;
        if (!handled)
            continue;
        EXPECT_EQ(c.kind, RendererMaterialAnimationBinding::KindOf(binding.attribute)) << c.path;
        EXPECT_EQ(c.component, RendererMaterialAnimationBinding::ComponentOf(binding.attribute)) << c.path;
        // The same path offered as an object curve must fail, which keeps the two binding kinds
        // apart.
        EXPECT_FALSE(GetRendererMaterialAnimationBinding()->GenerateBinding(c.path, true, binding)) << "object curves: " << c.path;
    }
}

TEST_F(RendererAnimationBindingTest, AnAnimatedComponentLandsInTheRenderersSheetNotTheMaterial)
{
    Derud::Material* material = MakeMaterial("_Color (\"C\", Color) = (0.5, 0.5, 0.5, 1)");
    TestRenderer& renderer = MakeRenderer();
    renderer.SetMaterialCount(1);
    renderer.SetMaterial(material, 0);
    animation_binding::BoundCurve green;
    ASSERT_TRUE(Bind("material._Color.g", renderer, green));
    // Reading does not create a sheet. With none present, the value comes from the material in
    // slot 0.
    EXPECT_EQ(0.5f, GetRendererMaterialAnimationBinding()->GetFloatValue(green)) << "from the material first";
    GetRendererMaterialAnimationBinding()->SetFloatValue(green, 0.25f);
    const ShaderPropertySheet* sheet = renderer.GetCustomProperties();
    ASSERT_NE(nullptr, sheet);
    const int offset = sheet->FindPropertyOffset(materialtest::Name("_Color"), ShaderPropertySheet::kVector);
    ASSERT_GE(offset, 0);
    // The write starts from a zero vector and not from the material's colour, so red, blue and
    // alpha are 0 here although the material has 0.5, 0.5 and 1.
    EXPECT_EQ(Vector4f(0, 0.25f, 0, 0), sheet->GetVector(offset));
    EXPECT_EQ(0.25f, GetRendererMaterialAnimationBinding()->GetFloatValue(green));
    EXPECT_EQ(ColorRGBAf(0.5f, 0.5f, 0.5f, 1), material->GetColor(materialtest::Name("_Color")));
}

TEST_F(RendererAnimationBindingTest, AFloatIsReadFromTheFirstSlotThatHasIt)
{
    TestRenderer& renderer = MakeRenderer();
    renderer.SetMaterialCount(2);
    renderer.SetMaterial(MakeMaterial("_Other (\"O\", Float) = 3"), 0);
    renderer.SetMaterial(MakeMaterial("_Gloss (\"G\", Float) = 0.75"), 1);
    animation_binding::BoundCurve gloss;
    ASSERT_TRUE(Bind("material._Gloss", renderer, gloss));
    // Slot 0 has a material without the property, so the search must go on to slot 1 and not stop
    // at the first material.
    EXPECT_EQ(0.75f, GetRendererMaterialAnimationBinding()->GetFloatValue(gloss));
    animation_binding::BoundCurve missing;
    // An unknown name still binds, because the path is well formed; only the read falls back to 0.
    ASSERT_TRUE(Bind("material._Missing", renderer, missing));
    EXPECT_EQ(0.0f, GetRendererMaterialAnimationBinding()->GetFloatValue(missing));
}

TEST_F(RendererAnimationBindingTest, OnlyTheBlueOfAnEmissionColourWithARealtimeLightmapReachesGlobalIllumination)
{
    struct Case
    {
        const char* path;
        int lightmap;
        int updates;
    };
    // The last case shows that ".z" counts like ".b", and that 65533 is still an accepted lightmap
    // index. Red, or a renderer without a dynamic lightmap, sends nothing.
    const Case cases[] = {{"material._EmissionColor.b", 3, 1}, {"material._EmissionColor.b", -1, 0},
                          {"material._EmissionColor.r", 3, 0}, {"material._EmissionColor.z", 65533, 1}};
    for (const Case& c : cases)
    {
        // A new renderer for each case keeps sheet values and lightmap indexes from carrying over.
        TestRenderer& renderer = MakeRenderer();
        renderer.SetLightmapIndexInt(c.lightmap, kDynamicLightmap);
        animation_binding::BoundCurve bound;
        ASSERT_TRUE(Bind(c.path, renderer, bound));
        m_Enlighten.updates = 0;
        GetRendererMaterialAnimationBinding()->SetFloatValue(bound, 0.5f);
        EXPECT_EQ(c.updates, m_Enlighten.updates) << c.path << " " << c.lightmap;
    }
    EXPECT_EQ(0.5f, m_Enlighten.last.b);
}

// Tools and tests may start the name registry more than once, and a new registry numbers its
// names from 0 again: the emission check must know the colour's id in the running registry.
TEST_F(RendererAnimationBindingTest, TheEmissionColourIsKnownWhenTheNameRegistryStartsAgain)
{
    animation_binding::BoundCurve bound;
    TestRenderer& before = MakeRenderer();
    before.SetLightmapIndexInt(3, kDynamicLightmap);
    ASSERT_TRUE(Bind("material._EmissionColor.b", before, bound));
    GetRendererMaterialAnimationBinding()->SetFloatValue(bound, 0.5f);
    EXPECT_EQ(1, m_Enlighten.updates);
    // The sheet's entries are keyed by ids of the registry that is about to end, so they are
    // dropped first.
    before.ClearCustomProperties();

    CommonPropertyNames::StaticCleanup();
    CommonPropertyNames::StaticInitialize();
    // These names take up forty ids before the test looks the colour up, so the check cannot pass
    // merely because both registries were filled in the same order.
    for (int i = 0; i < 40; ++i)
        DuvoraDod::FastPropertyName().Init(("_RegisteredFirst" + std::to_string(i)).c_str());
    DuvoraDod::FastPropertyName emission;
    emission.Init("_EmissionColor");  // as the shader that declares it would
    TestRenderer& after = MakeRenderer();
    after.SetLightmapIndexInt(3, kDynamicLightmap);
    // Bound again because a bound curve holds a name id, and the one made above belongs to the
    // ended registry.
    ASSERT_TRUE(Bind("material._EmissionColor.b", after, bound));
    m_Enlighten.updates = 0;
    GetRendererMaterialAnimationBinding()->SetFloatValue(bound, 0.25f);
    EXPECT_EQ(1, m_Enlighten.updates);
    EXPECT_EQ(0.25f, m_Enlighten.last.b);
}

TEST_F(RendererAnimationBindingTest, SlotCurvesChooseMaterialsOfExistingSlotsOnly)
{
    RendererAnimationBinding& binding = *GetRendererAnimationBinding();
    animation_binding::GenericBinding generic;
    // The three refusals are a float curve, a missing closing bracket and a negative slot.
    EXPECT_FALSE(binding.GenerateBinding("m_Materials.Array.data[2]", false, generic)) << "float curves";
    EXPECT_FALSE(binding.GenerateBinding("m_Materials.Array.data[2", true, generic));
    EXPECT_FALSE(binding.GenerateBinding("m_Materials.Array.data[-1]", true, generic));
    ASSERT_TRUE(binding.GenerateBinding("m_Materials.Array.data[2]", true, generic));
    EXPECT_EQ(2u, generic.attribute);
    TestRenderer& renderer = MakeRenderer();
    renderer.SetMaterialCount(2);
    Derud::Material* material = MakeMaterial("");
    animation_binding::BoundCurve slot2, slot1;
    // Binding slot 2 succeeds on a renderer with two slots; the range is checked when the value is
    // used, so the write is dropped and the read gives 0.
    EXPECT_EQ(RendererAnimationBinding::kBindMaterialReference, binding.BindValue(renderer, generic, slot2));
    binding.SetPPtrValue(slot2, material->GetInstanceID());
    EXPECT_EQ(2, renderer.GetMaterialCount()) << "the slot list never grows";
    EXPECT_EQ(0, binding.GetPPtrValue(slot2));
    ASSERT_TRUE(binding.GenerateBinding("m_Materials.Array.data[1]", true, generic));
    binding.BindValue(renderer, generic, slot1);
    binding.SetPPtrValue(slot1, material->GetInstanceID());
    EXPECT_EQ(material->GetInstanceID(), binding.GetPPtrValue(slot1));
}

TEST_F(RendererAnimationBindingTest, WithoutAnAnimationModuleNothingIsMade)
{
    // Set-up has already made the bindings, so they are removed while the module can still be
    // told. The fixture's tear-down then cleans up a second time and must cope with null pointers.
    CleanupRendererAnimationBindingInterface();
    SetIAnimation(nullptr);
    InitializeRendererAnimationBindingInterface();
    EXPECT_EQ(nullptr, GetRendererAnimationBinding());
    EXPECT_EQ(nullptr, GetRendererMaterialAnimationBinding());
}
} // namespace

// Placed outside the unnamed namespace because TestRenderer itself is declared at global scope.
IMPLEMENT_CLASS(TestRenderer)

// What a collider added beside a renderer fits itself to: the renderer's bounds in the game
// object's own space, refreshed when the transform moved; nothing for an object without one.
TEST_F(RendererTest, TheRendererClassAnswersAGameObjectsLocalBounds)
{
    Derud::GameObject* owner = nullptr;
    MakeRenderer(&owner);
    Transform& transform = *owner->QueryComponent<Transform>();
    transform.SetPosition(Vector3f(10, 0, 0));
    // Position and scale are set so that a world-space answer would stand out: it would have its
    // centre at 10 and an extent of 2. No update pass runs, so the answer cannot depend on the
    // renderer being in the scene.
    transform.SetLocalScale(Vector3f(2, 2, 2));
    AABB bounds;
    ASSERT_TRUE(CalculateGameObjectLocalBounds(owner, bounds));
    EXPECT_TRUE(CompareApproximately(bounds.m_Center, Vector3f(0, 0, 0)));
    EXPECT_TRUE(CompareApproximately(bounds.m_Extent, Vector3f(1, 1, 1))) << "the renderer's own unit box, in the object's space";

    Derud::GameObject& bare = CreateGameObject("Bare", "Transform", nullptr);
    // The box still holds the extent of 1 from the call above, so the zero below proves that a
    // failed call resets its result.
    EXPECT_FALSE(CalculateGameObjectLocalBounds(&bare, bounds));
    EXPECT_EQ(Vector3f(0, 0, 0), bounds.m_Extent);
}

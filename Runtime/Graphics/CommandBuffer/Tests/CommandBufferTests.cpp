// Command buffers on llvmpipe (EGL surfaceless, 128 x 128): the stream, the event lists with their
// references, temporaries, target resolution and its messages, the state a buffer leaves, and a
// golden image of a mesh a buffer draws at the camera's before-opaque event.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Camera/BaseRenderer/RendererScene.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/CameraSeams.h"
#include "Runtime/Camera/Core/ImageFilters.h"
#include "Runtime/Camera/Core/RenderManager.h"
#include "Runtime/Camera/RenderLoops/Tests/GLESSceneTest.h"
#include "Runtime/Camera/RenderLoops/Tests/SceneTestObjects.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Shadows/ShadowShaderState.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Graphics/CommandBuffer/CameraCommandBuffers.h"
#include "Runtime/Graphics/CommandBuffer/LightCommandBuffers.h"
#include "Runtime/Graphics/CommandBuffer/RenderEventsContext.h"
#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Logging/LogRepeatingMessage.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Shaders/ShaderPassContext.h"

namespace
{
using gles_scene_test::Name;
using scene_test::MakeCube;
using scene_test::TestMeshRenderer;

// Ids in the order the plug-in callback got them. The list is global because the callback is a
// plain function pointer that is handed only the id. The fixture's SetUp empties it; a test
// without the fixture has to do so itself.
std::vector<int> gPluginEvents;
void RecordPluginEvent(int eventID)
{
    gPluginEvents.push_back(eventID);
}

// A buffer held by a test: the test's own reference goes at the end of the scope.
struct BufferRef
{
    // Create hands over the creator's reference and the destructor drops it, so a reference count
    // of 1 in a test means that lists and contexts hold none. Do not copy a BufferRef: both
    // destructors would drop the same reference.
    BufferRef() : buffer(RenderingCommandBuffer::Create()) {}
    ~BufferRef() { buffer->Release(); }
    RenderingCommandBuffer* operator->() const { return buffer; }
    RenderingCommandBuffer* buffer;
};

// Adds to the scene fixture what the buffer tests share: an empty plug-in log, fresh once-per-text
// warnings, and renderers that live as long as the scene needs them.
class CommandBufferTest : public gles_scene_test::GLESSceneTest
{
protected:
    void SetUp() override
    {
        GLESSceneTest::SetUp();
        gPluginEvents.clear();
        // Some warnings are logged once per text. Without this reset a text already logged by an
        // earlier test in the same process would stay silent, and a check that counts 1 would find
        // 0.
        ClearRepeatingLogMessageState();
    }
    // The scene gets only the addresses of the renderers, so they are destroyed at the point the
    // base class chooses, not whenever the member happens to go.
    void ReleaseRenderers() override { m_Renderers.clear(); }

    // Places a mesh with a fixed tilt and unit scale and registers it with the scene. The bounds
    // come from the renderer itself, so they match the world matrix it was built with.
    TestMeshRenderer& AddRenderer(Mesh* mesh, Derud::Material* material, const Vector3f& position)
    {
        Matrix4x4f world;
        world.SetTRS(position, Normalize(Quaternionf(0.2f, 0.3f, 0.0f, 1.0f)), Vector3f(1, 1, 1));
        m_Renderers.push_back(std::make_unique<TestMeshRenderer>(mesh, material, world));
        TestMeshRenderer& renderer = *m_Renderers.back();
        AABB bounds;
        renderer.GetWorldAABB(bounds);
        GetRendererScene().AddRenderer(&renderer, bounds, 0);
        return renderer;
    }

    // A square render texture, created here at once so that a buffer can name it by its instance
    // id. The default arguments of everything but the size are kept.
    static RenderTexture* MakeTarget(int size)
    {
        RenderTexture* rt = CreateObjectFromCode<RenderTexture>();
        rt->SetWidth(size);
        rt->SetHeight(size);
        rt->Create();
        return rt;
    }

    // Held through pointers because the vector moves its elements when it grows, while the scene
    // and the callers of AddRenderer keep the renderers' addresses.
    std::vector<std::unique_ptr<TestMeshRenderer>> m_Renderers;
};
}

TEST_F(CommandBufferTest, StreamGrowsFrom256BytesByAtLeast8192)
{
    BufferRef buffer;
    EXPECT_EQ(256u, buffer->GetCapacity());
    EXPECT_EQ("Unnamed command buffer", buffer->GetName());
    buffer->AddSetGlobalFloat(Name("_A").index, 1.0f);
    // Four bytes of kind, then the record's name id and float: 4 + 4 + 4 = 12.
    EXPECT_EQ(4u + 8u, buffer->GetCommandBytes()) << "a kind word and its record";
    // A matrix command takes at least 72 bytes (kind, name id, sixteen floats), so the fourth at
    // the latest passes the initial capacity: 12 + 4 * 72 = 300.
    while (buffer->GetCommandBytes() <= 256)
        buffer->AddSetGlobalMatrix(Name("_M").index, Matrix4x4f::identity);
    // One growth step is added to the old capacity, not put in its place: 256 + 8192 = 8448. The
    // loop stops at the first command past 256 bytes, so a second step is not reached.
    EXPECT_EQ(256u + 8192u, buffer->GetCapacity());
    buffer->ClearCommands();
    EXPECT_EQ(0u, buffer->GetCommandBytes());
}

TEST_F(CommandBufferTest, ABufferAddedTwiceRunsTwiceAndIsRemovedTwice)
{
    BufferRef buffer;
    buffer->AddIssuePluginEvent(&RecordPluginEvent, 7);
    RenderEventsContext context(kCameraEventCount);
    context.AddCommandBuffer(kCameraEventAfterEverything, buffer.buffer);
    context.AddCommandBuffer(kCameraEventAfterEverything, buffer.buffer);
    // The creator's reference and one for each of the two list entries: the list does not merge
    // duplicates.
    EXPECT_EQ(3, buffer->GetRefCount());
    EXPECT_EQ(2, context.GetCommandBufferCount());
    context.ExecuteCommandBuffers(kCameraEventAfterEverything, *g_SharedPassContext, 0);
    EXPECT_EQ((std::vector<int>{7, 7}), gPluginEvents);

    // A single call takes out both entries of the buffer and drops both their references, which
    // leaves only the reference of the BufferRef.
    context.RemoveCommandBuffer(kCameraEventAfterEverything, buffer.buffer);
    EXPECT_EQ(0, context.GetCommandBufferCount());
    EXPECT_EQ(1, buffer->GetRefCount());

    ScopedLogCapture log;
    // Null is refused with a message and adds no entry, so running an event need not expect a null
    // in its list.
    context.AddCommandBuffer(3, nullptr);
    EXPECT_TRUE(log.Contains("A null command buffer was passed to Camera.AddCommandBuffer"));
    EXPECT_EQ(0, context.GetCommandBufferCount());
}

namespace
{
// The plug-in calls the device was asked to make, in its order.
class PluginMarkerDevice : public NullGfxDevice
{
public:
    // Notes the id, then passes the call on to the null device so that the callback still runs.
    // That fills both lists, and the test can compare the two.
    void InsertCustomMarkerCallback(DerudRenderingEvent callback, int eventId) override
    {
        markers.push_back(eventId);
        NullGfxDevice::InsertCustomMarkerCallback(callback, eventId);
    }
    std::vector<int> markers;
};
}

// A threaded device runs its commands on its own thread: the plug-in must be called from the
// device's command stream, not from the thread that executes the buffer.
TEST(CommandBufferPluginEvent, ThePluginIsCalledThroughTheDevice)
{
    // There is no fixture here to set up or restore a device, so the test saves the current one
    // and clears the plug-in log on its own.
    GfxDevice* previous = GetUncheckedGfxDevice();
    PluginMarkerDevice device;
    SetGfxDevice(&device);
    gPluginEvents.clear();
    {
        // The inner scope destroys the buffer and the pass context while the marker device is
        // still the current one.
        BufferRef buffer;
        buffer->AddIssuePluginEvent(&RecordPluginEvent, 5);
        buffer->AddIssuePluginEvent(&RecordPluginEvent, 9);
        ShaderPassContext context;
        buffer->ExecuteCommandBuffer(context);
    }
    // The two lists answer different questions: markers shows that the calls went through the
    // device, gPluginEvents that the callback was really run. Both must keep the order of
    // recording.
    EXPECT_EQ((std::vector<int>{5, 9}), device.markers);
    EXPECT_EQ((std::vector<int>{5, 9}), gPluginEvents);
    // Must happen before the end of the scope: the marker device is a local, and the global
    // pointer would otherwise outlive it.
    SetGfxDevice(previous);
}

TEST_F(CommandBufferTest, ACopiedContextHoldsCopiesOfTheBuffers)
{
    BufferRef buffer;
    buffer->SetName("copied");
    buffer->AddIssuePluginEvent(&RecordPluginEvent, 3);
    RenderEventsContext context(kCameraEventCount);
    context.AddCommandBuffer(kCameraEventBeforeSkybox, buffer.buffer);
    // Copying a context copies each buffer as well, name and commands included. Commands later
    // added to the source buffer therefore do not show up in the copy.
    RenderEventsContext copy(context);
    ASSERT_EQ(1u, copy.GetCommandBuffers(kCameraEventBeforeSkybox).size());
    RenderingCommandBuffer* copied = copy.GetCommandBuffers(kCameraEventBeforeSkybox)[0];
    EXPECT_NE(buffer.buffer, copied);
    EXPECT_EQ("copied", copied->GetName());
    // Only the copy is run, so the single 3 in the log comes from the commands the copied buffer
    // holds.
    copy.ExecuteCommandBuffers(kCameraEventBeforeSkybox, *g_SharedPassContext, 0);
    EXPECT_EQ(std::vector<int>{3}, gPluginEvents);
    // The pointer in copied is borrowed from this context and must not be used after its buffers
    // are removed.
    copy.RemoveAllCommandBuffers();
    context.RemoveAllCommandBuffers();
    EXPECT_EQ(1, buffer->GetRefCount());
}

TEST_F(CommandBufferTest, ALightThatGoesTakesItsBuffersFromARecordStillHeld)
{
    BufferRef buffer;
    buffer->AddIssuePluginEvent(&RecordPluginEvent, 7);
    Derud::GameObject& go = CreateGameObject("Light", "Transform", "Light", nullptr);
    SharedLightData& data = go.QueryComponent<Light>()->GetLightData();
    // The light's event list takes a reference of its own, next to the creator's: 2.
    GetLightRenderEvents(data).AddCommandBuffer(kLightEventBeforeShadowMap, buffer.buffer);
    EXPECT_EQ(2, buffer->GetRefCount());
    // As an active-light record of a frame in flight does.
    data.AddRef();
    DestroyObjectHighLevel(&go);
    // The light has given up its reference and the test's is the only one left, so the data
    // outlives the light and can still be looked at.
    EXPECT_EQ(1, data.GetRefCount());
    // The buffers are dropped when the light goes, not when the last holder of its data lets go.
    // Otherwise the count would still be 2 here.
    EXPECT_EQ(1, buffer->GetRefCount());
    // Running an event on data whose light is gone must be a harmless call that finds no buffers,
    // as the empty plug-in log shows.
    ExecuteLightCommandBuffers(data, kLightEventBeforeShadowMap, *g_SharedPassContext);
    EXPECT_TRUE(gPluginEvents.empty());
    // Gives back the last reference, so data must not be touched after this line.
    data.Release();
}

TEST_F(CommandBufferTest, TemporariesReleasedByNameAndAtTheEndOfTheRender)
{
    const int name = Name("_Temp").index;
    BufferRef buffer;
    buffer->AddGetTempRT(name, 32, 32, kRTFormatARGB32, kDepthFormatNone, 0, 0, 1);
    // The same name is taken twice, with different sizes, so that the width tells which of the two
    // is left after one release.
    buffer->AddGetTempRT(name, 16, 16, kRTFormatARGB32, kDepthFormatNone, 0, 0, 1);
    buffer->AddReleaseTempRT(name);
    buffer->AddReleaseTempRT(Name("_Unknown").index);
    // Recording takes nothing from the pool; only running the buffer does. The count read here is
    // therefore the level to return to.
    const size_t taken = GetRenderBufferManager().GetTakenCount();
    buffer->ExecuteCommandBuffer(*g_SharedPassContext);
    // The release by name picks the earliest match, so the 32-wide texture goes and the 16-wide
    // one stays. The release of the unknown name changes nothing.
    ASSERT_EQ(1u, buffer->GetTempRTCount()) << "the first of the two was released";
    EXPECT_EQ(16, buffer->GetTempRT(0)->GetDataWidth());
    EXPECT_EQ(taken + 1, GetRenderBufferManager().GetTakenCount());

    // A second release by the name takes the remaining one; a third does nothing.
    BufferRef release;
    // This release is recorded in a second buffer. Lookup by name covers only the temporaries of
    // the buffer being run, so it finds none and the first buffer keeps its 16-wide one.
    release->AddReleaseTempRT(name);
    release->ExecuteCommandBuffer(*g_SharedPassContext);
    EXPECT_EQ(1u, buffer->GetTempRTCount()) << "temporaries belong to the buffer that took them";

    // What the commands did not release is returned in one go, which brings the pool's taken count
    // back to where it was before the run.
    buffer->ReleaseTempRTs();
    EXPECT_EQ(0u, buffer->GetTempRTCount());
    EXPECT_EQ(taken, GetRenderBufferManager().GetTakenCount());
}

namespace
{
// A sun that casts hard shadows from a cube onto a wall, with the quality level's shadows on.
class ShadowedLightBufferTest : public CommandBufferTest
{
protected:
    void SetUp() override
    {
        CommandBufferTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function. Without this check
        // the setup would go on with a scene that is not ready.
        if (HasFatalFailure())
            return;
        // The cast picks the overload of ShouldUseShadows that takes a bool. The query is global
        // state, which is why TearDown sets it back to null.
        SetCameraShadowsQuery(static_cast<bool (*)(bool)>(&ShouldUseShadows));
        m_Quality = CreateObjectFromCode<QualitySettings>();
        m_Quality->CheckConsistency();
        SetManagerPtrInContext(ManagerContext::kQualitySettings, m_Quality);
        m_Graphics = CreateObjectFromCode<GraphicsSettings>();
        SetManagerPtrInContext(ManagerContext::kGraphicsSettings, m_Graphics);
        // A reference into the settings' own array: the assignments below change the current level
        // in place. The cube stands 6 units from the camera, well inside the shadow distance of
        // 20.
        QualitySettings::QualitySetting& level = m_Quality->GetLevelsForEditing()[(size_t)m_Quality->GetCurrentIndex()];
        level.shadows = 2;
        level.shadowDistance = 20.0f;
        level.shadowCascades = 1;
    }
    // The global pointers are cleared before the base class tears down, so that neither its
    // cleanup nor a later test reaches the settings of this one.
    void TearDown() override
    {
        SetManagerPtrInContext(ManagerContext::kQualitySettings, nullptr);
        SetManagerPtrInContext(ManagerContext::kGraphicsSettings, nullptr);
        SetCameraShadowsQuery(nullptr);
        CommandBufferTest::TearDown();
    }

    // Only the rotation is set, since a directional light has a direction and its position does
    // not matter. The light belongs to its game object, so the reference is valid as long as that
    // lives.
    Light& Sun()
    {
        Derud::GameObject& go = CreateGameObject("Sun", "Transform", "Light", nullptr);
        go.QueryComponent<Transform>()->SetRotation(Normalize(Quaternionf(0.3f, -0.2f, 0.0f, 1.0f)));
        Light& light = *go.QueryComponent<Light>();
        light.SetType(kLightDirectional);
        light.SetShadowType(kShadowHard);
        return light;
    }

    QualitySettings* m_Quality = nullptr;
    GraphicsSettings* m_Graphics = nullptr;
};
}

// A temporary a shadowed light's buffer takes goes back to the pool once the camera has rendered,
// as the camera's own buffers' do; frame after frame the pool hands the same one out again.
TEST_F(ShadowedLightBufferTest, ALightsTemporariesGoBackAfterTheCameraRenders)
{
    MakeCamera("Main", Vector3f(0, 0, -6), ColorRGBAf(0, 0, 0, 1));
    Mesh* cube = MakeCube();
    AddRenderer(cube, MakeMaterial("Legacy Shaders/Diffuse", ColorRGBAf(1, 1, 1, 1)), Vector3f(0, 0, 0));
    Light& sun = Sun();
    BufferRef buffer;
    buffer->AddGetTempRT(Name("_LightTemp").index, 32, 32, kRTFormatARGB32, kDepthFormatNone, 0, 0, 1);
    // The event doubles as the plug-in id and works as a run counter: the log grows by one for
    // each frame in which the light's buffer runs once.
    buffer->AddIssuePluginEvent(&RecordPluginEvent, kLightEventBeforeShadowMap);
    GetLightRenderEvents(sun.GetLightData()).AddCommandBuffer(kLightEventBeforeShadowMap, buffer.buffer);

    // Read after the scene is built and before the first frame, so anything a frame takes and does
    // not give back shows as a higher count.
    const size_t taken = GetRenderBufferManager().GetTakenCount();
    size_t free = 0;
    for (int frame = 0; frame < 3; ++frame)
    {
        RenderFrame();
        // An ASSERT, because the checks below would pass without meaning anything if the buffer
        // had not run. After frame 0 the log holds 1 id, after frame 2 it holds 3.
        ASSERT_EQ((size_t)frame + 1, gPluginEvents.size()) << "the light's buffer runs before its shadow map";
        EXPECT_EQ(0u, buffer->GetTempRTCount()) << frame;
        EXPECT_EQ(taken, GetRenderBufferManager().GetTakenCount()) << frame;
        // The pool's textures (the shadow map's and the light's) are handed out again each frame.
        if (frame == 0)
            free = GetRenderBufferManager().GetFreeCount();
        // The first frame fills the pool and sets the mark. If a frame made a new texture instead
        // of reusing a free one, the free count would rise from one frame to the next.
        EXPECT_EQ(free, GetRenderBufferManager().GetFreeCount()) << frame;
    }
    // Drops the light's reference so that the BufferRef holds the last one and the buffer is
    // destroyed at the end of this scope.
    GetLightRenderEvents(sun.GetLightData()).RemoveAllCommandBuffers();
}

TEST_F(CommandBufferTest, ReleasingByNameTwiceReleasesOnlyWhatWasTaken)
{
    const int name = Name("_Once").index;
    BufferRef buffer;
    buffer->AddGetTempRT(name, 8, 8, kRTFormatARGB32, kDepthFormatNone, 0, 0, 1);
    buffer->AddReleaseTempRT(name);
    // The first release empties the buffer's list, so this one finds no entry under the name and
    // must not give the pool anything a second time.
    buffer->AddReleaseTempRT(name);
    const size_t taken = GetRenderBufferManager().GetTakenCount();
    buffer->ExecuteCommandBuffer(*g_SharedPassContext);
    EXPECT_EQ(0u, buffer->GetTempRTCount());
    EXPECT_EQ(taken, GetRenderBufferManager().GetTakenCount());
}

TEST_F(CommandBufferTest, SettingATargetAndDrawingLeavesTheTargetsAndMatricesAsTheyWere)
{
    RenderTexture* own = MakeTarget(64);
    RenderTexture* other = MakeTarget(32);
    Derud::Material* material = MakeMaterial("Unlit/Color", ColorRGBAf(1, 0, 0, 1));
    Mesh* cube = MakeCube();
    RenderTexture::SetActive(own);
    // Set after the target, since making a target active sets a viewport of its own. The rectangle
    // is smaller than the 64 x 64 target, so putting back the target without its viewport would be
    // noticed.
    m_Device->SetViewport(RectInt(4, 4, 20, 20));
    Matrix4x4f view;
    view.SetTranslate(Vector3f(1, 2, 3));
    m_Device->SetViewMatrix(view);
    const RenderSurfaceHandle color = m_Device->GetActiveRenderColorSurface(0);

    BufferRef buffer;
    // The second target has another size than the first, so the run really changes both the target
    // and the viewport that must be put back.
    buffer->AddSetRenderTarget(RenderTargetIdentifier::Texture(other->GetInstanceID()), 0, kCubeFaceUnknown);
    buffer->AddClearRenderTarget(kGfxClearAll, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
    buffer->AddDrawMesh(cube, Matrix4x4f::identity, material, 0, -1, nullptr);
    buffer->ExecuteCommandBuffer(*g_SharedPassContext);

    EXPECT_EQ(color, m_Device->GetActiveRenderColorSurface(0));
    EXPECT_EQ(own, RenderTexture::GetActive(0));
    const RectInt viewport = m_Device->GetViewport();
    EXPECT_EQ(4, viewport.x);
    EXPECT_EQ(20, viewport.width);
    // Compares the bytes, not the values within a tolerance: the view matrix must be put back as
    // saved, not worked out again.
    EXPECT_EQ(0, std::memcmp(&view, &m_Device->GetViewMatrix(), sizeof(view)));
}

// A buffer run while a mip level of a cube face is the target puts that face and level back.
TEST_F(CommandBufferTest, TheSavedTargetKeepsItsCubeFaceAndMipLevel)
{
    RenderTexture* cube = CreateObjectFromCode<RenderTexture>();
    cube->SetWidth(32);
    cube->SetHeight(32);
    cube->SetDimension(kTexDimCUBE);
    cube->SetMipMap(true);
    ASSERT_TRUE(cube->Create());
    RenderTexture* other = MakeTarget(16);
    ASSERT_TRUE(RenderTexture::SetActive(cube, 2, kCubeFacePY));
    // Makes sure that the starting state is what the test claims. If the device were on another
    // face or level, the checks after the run would say nothing about saving and restoring.
    ASSERT_EQ(kCubeFacePY, m_Device->GetActiveCubemapFace());
    ASSERT_EQ(2, m_Device->GetActiveMipLevel());

    BufferRef buffer;
    buffer->AddSetRenderTarget(RenderTargetIdentifier::Texture(other->GetInstanceID()), 0, kCubeFaceUnknown);
    buffer->AddClearRenderTarget(kGfxClearAll, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
    buffer->ExecuteCommandBuffer(*g_SharedPassContext);

    // The texture alone is not enough. If it were set again without its face and level, the last
    // three checks would fail.
    EXPECT_EQ(cube, RenderTexture::GetActive(0));
    EXPECT_EQ(kCubeFacePY, m_Device->GetActiveCubemapFace());
    EXPECT_EQ(2, m_Device->GetActiveMipLevel());
    // 32 >> 2 = 8, so the viewport belongs to the level and not to the whole texture.
    EXPECT_EQ(8, m_Device->GetViewport().width) << "level 2 of 32";
}

// Procedural draws go through the engine's draw calls: the frame statistics count them, an
// indirect draw reads its counts from the compute buffer on a device with compute, and one
// without is told why nothing is drawn.
TEST_F(CommandBufferTest, ProceduralDrawsAreCountedAndIndirectOnesDrawFromTheirBuffer)
{
    // The cases below overwrite the shared capabilities, so the real values are kept for the end.
    // The checks in the loop are EXPECTs for the same reason: an ASSERT would leave the test
    // before they are put back.
    const bool compute = GetGraphicsCaps().hasComputeShaders, instancing = GetGraphicsCaps().hasInstancing;
    Derud::Material* material = MakeMaterial("Unlit/Color", ColorRGBAf(1, 0, 0, 1));
    const ComputeBufferID args = GfxDevice::CreateComputeBufferID();
    // Four elements of four bytes, 16 in all, which is exactly the size of counts.
    m_Device->CreateComputeBuffer(args, 4, 4, 0);
    const uint32_t counts[4] = {3, 1, 0, 0};
    m_Device->SetComputeBufferData(args, counts, sizeof(counts));
    struct Case
    {
        const char* what;
        bool indirect, compute;
        // Expected statistics: 6 vertices in 2 instances count as 12. An indirect draw counts as 1
        // vertex although its buffer says 3, so the number in the statistics is not read from the
        // buffer.
        int calls, verts;
        const char* message;
    };
    const Case cases[] = {
        {"procedural, 6 vertices twice", false, true, 1, 12, nullptr},
        {"indirect", true, true, 1, 1, nullptr},
        {"indirect without compute", true, false, 0, 0, "Can't do indirect Graphics.DrawProcedural"},
    };
    for (const Case& c : cases)
    {
        GetGraphicsCaps().hasComputeShaders = c.compute;
        // Forced on for all cases, so that the instanced draw gives the same count whatever the
        // device reports.
        GetGraphicsCaps().hasInstancing = true;
        BufferRef buffer;
        if (c.indirect)
            buffer->AddDrawProceduralIndirect(Matrix4x4f::identity, material, 0, kPrimitiveTriangles, args.m_ID, 0, nullptr);
        else
            buffer->AddDrawProcedural(Matrix4x4f::identity, material, 0, kPrimitiveTriangles, 6, 2, nullptr);
        // Reset after recording and right before the run, so that the figures belong to this one
        // draw.
        m_Device->ResetFrameStats();
        ScopedLogCapture log;
        buffer->ExecuteCommandBuffer(*g_SharedPassContext);
        const GfxDeviceStats::DrawStats& stats = m_Device->GetFrameStats().GetDrawStats();
        EXPECT_EQ(c.calls, stats.calls) << c.what;
        EXPECT_EQ(c.verts, stats.verts) << c.what;
        if (c.message != nullptr)
            EXPECT_EQ(1, log.Count(c.message)) << c.what;
        else
            EXPECT_TRUE(log.GetLines().empty()) << c.what << ": " << log.Text();
    }
    GetGraphicsCaps().hasComputeShaders = compute;
    GetGraphicsCaps().hasInstancing = instancing;
    m_Device->DestroyComputeBuffer(args);
}

TEST_F(CommandBufferTest, TargetResolutionAndItsMessagesOncePerText)
{
    MakeCamera("Main", Vector3f(0, 0, -6), ColorRGBAf(0, 0, 0, 1));
    Camera& camera = *GetRenderManager().GetOnscreenCameras().front();
    // Built-in targets are looked up through the current camera, which is global; it is set to
    // null again at the end so that it does not stay behind for other tests.
    GetRenderManager().SetCurrentCamera(&camera);
    BufferRef buffer;
    buffer->SetName("probe");
    RenderTexture* texture = nullptr;
    // The camera's target on screen is null, and that is a success.
    EXPECT_TRUE(buffer->GetAndCheckRT(2, -1, "SetRenderTarget", texture));
    EXPECT_EQ(nullptr, texture);

    ScopedLogCapture log;
    // No render loop is running, so this built-in type has no texture. Both calls must fail, but
    // the warning is logged only once because its text is the same.
    EXPECT_FALSE(buffer->GetAndCheckRT(10, -1, "SetRenderTarget", texture));
    EXPECT_FALSE(buffer->GetAndCheckRT(10, -1, "SetRenderTarget", texture));
    EXPECT_EQ(1, log.Count("CommandBuffer: built-in render texture type 10 not found while executing probe (SetRenderTarget)"));
    // With type 0 the name decides. The buffer has taken no temporary, so the lookup fails, and
    // the message gives the property's name, the buffer's name and the operation.
    EXPECT_FALSE(buffer->GetAndCheckRT(0, Name("_Missing").index, "Blit source", texture));
    EXPECT_TRUE(log.Contains("CommandBuffer: temporary render texture _Missing not found while executing probe (Blit source)"));
    RenderTexture* byID = MakeTarget(8);
    // The caller looks up the instance id beforehand. With type 0 and name -1 the method keeps
    // that texture and reports success.
    texture = byID;
    EXPECT_TRUE(buffer->GetAndCheckRT(0, -1, "Blit destination", texture));
    EXPECT_EQ(byID, texture);
    GetRenderManager().SetCurrentCamera(nullptr);
}

TEST_F(CommandBufferTest, AnInvalidPassIsReportedAndDrawsNothing)
{
    Derud::Material* material = MakeMaterial("Unlit/Color", ColorRGBAf(1, 0, 0, 1));
    Mesh* cube = MakeCube();
    BufferRef buffer;
    // Pass 9 is beyond the material's passes, and the -2 of the next draw lies below -1, which
    // other draws here use as a valid value. Recording accepts both; the check comes when the
    // buffer runs.
    buffer->AddDrawMesh(cube, Matrix4x4f::identity, material, 0, 9, nullptr);
    buffer->AddDrawProcedural(Matrix4x4f::identity, material, -2, kPrimitiveTriangles, 3, 1, nullptr);
    ScopedLogCapture log;
    buffer->ExecuteCommandBuffer(*g_SharedPassContext);
    // The second run meets the same invalid passes, but each message must still be counted once.
    buffer->ExecuteCommandBuffer(*g_SharedPassContext);
    EXPECT_EQ(1, log.Count("RenderingCommandBuffer: invalid pass index 9 in DrawMesh"));
    EXPECT_EQ(1, log.Count("RenderingCommandBuffer: invalid pass index -2 in DrawProcedural"));
}

TEST_F(CommandBufferTest, ABuffersDrawsApplyTheirStencilStateWhereTheLoopSkipsIt)
{
    Derud::Material* material = MakeMaterial("UI/Default", ColorRGBAf(1, 1, 1, 1));
    // Gives the pass a stencil reference that differs from the 0 the loop resets to, so a
    // reference that was handed over can be told from none.
    material->SetFloat(Name("_Stencil"), 5.0f);
    Mesh* cube = MakeCube();
    BufferRef buffer;
    buffer->AddDrawMesh(cube, Matrix4x4f::identity, material, 0, -1, nullptr);
    ShaderPassContext context;
    // Both values are tried because the buffer must put the flag back, not set it to a fixed
    // value: one that left it on would fail for false, one that left it off for true.
    for (const bool allowed : {false, true})
    {
        context.stencilStateAllowed = allowed;
        m_Device->SetStencilRefWhenStencilWasSkipped(0);
        buffer->ExecuteCommandBuffer(context);
        // The pass set its stencil state (reference 5) instead of only handing the reference over.
        EXPECT_EQ(0, m_Device->GetStencilRefWhenSkipped()) << "loop allows stencil: " << allowed;
        EXPECT_EQ(allowed, context.stencilStateAllowed) << "the loop's flag comes back";
    }
    // Outside a buffer the same pass under a skipping loop hands over only its reference.
    context.stencilStateAllowed = false;
    // The counterpart to the loop: here 5 does arrive, which proves that the zeros above mean the
    // buffer applied the state and not that the device never records a reference.
    material->SetPassSlow(0, context, 0);
    EXPECT_EQ(5, m_Device->GetStencilRefWhenSkipped());
}

TEST_F(CommandBufferTest, GlobalValuesGoToThePassContext)
{
    BufferRef buffer;
    buffer->AddSetGlobalFloat(Name("_CbFloat").index, 2.5f);
    buffer->AddSetGlobalVector(Name("_CbVector").index, Vector4f(1, 2, 3, 4));
    // A new context, so that what its sheet holds after the run was put there by the buffer.
    ShaderPassContext context;
    buffer->ExecuteCommandBuffer(context);
    const ShaderPropertySheet& sheet = context.properties;
    // Searches the sheet by name index and gives the value's offset, or -1 if the property is not
    // there.
    auto offsetOf = [&](const char* name) {
        for (int i = 0; i < sheet.GetPropertyCount(); ++i)
            if (sheet.GetName(i).index == Name(name).index)
                return sheet.GetOffset(i);
        return -1;
    };
    // Must stop the test on failure: an offset of -1 passed to GetFloat or GetVector would read
    // outside the sheet's values.
    ASSERT_GE(offsetOf("_CbFloat"), 0);
    ASSERT_GE(offsetOf("_CbVector"), 0);
    EXPECT_EQ(2.5f, sheet.GetFloat(offsetOf("_CbFloat")));
    EXPECT_EQ(Vector4f(1, 2, 3, 4), sheet.GetVector(offsetOf("_CbVector")));
}

TEST_F(CommandBufferTest, TheCameraRunsItsBuffersAndDropsThemWithItself)
{
    Camera& camera = MakeCamera("Main", Vector3f(0, 0, -6), ColorRGBAf(0, 0, 0, 1));
    BufferRef before, after;
    before->AddIssuePluginEvent(&RecordPluginEvent, kCameraEventBeforeForwardOpaque);
    after->AddIssuePluginEvent(&RecordPluginEvent, kCameraEventAfterEverything);
    // Added in the reverse of the order in which the events happen in a frame. The expected log
    // follows the events, so the order of adding does not matter between different events.
    AddCameraCommandBuffer(camera, kCameraEventAfterEverything, after.buffer);
    AddCameraCommandBuffer(camera, kCameraEventBeforeForwardOpaque, before.buffer);
    RenderFrame();
    EXPECT_EQ((std::vector<int>{kCameraEventBeforeForwardOpaque, kCameraEventAfterEverything}), gPluginEvents);
    RemoveAllCameraCommandBuffers(camera);
    // Removing all buffers also takes away the camera's events context, so callers must expect
    // null from this getter.
    EXPECT_EQ(nullptr, camera.GetRenderEventsContext());
    EXPECT_EQ(1, before->GetRefCount());
    EXPECT_EQ(1, after->GetRefCount());
}

TEST_F(CommandBufferTest, GoldenMeshDrawnAtTheBeforeOpaqueEvent)
{
    Camera& camera = MakeCamera("Main", Vector3f(0, 0, -6), ColorRGBAf(0.1f, 0.1f, 0.15f, 1));
    Mesh* cube = MakeCube();
    AddRenderer(cube, MakeMaterial("Unlit/Color", ColorRGBAf(0.2f, 0.4f, 1, 1)), Vector3f(1.0f, 0, 0));
    Matrix4x4f matrix;
    // Puts the buffer's cube to the left and one unit nearer to the camera than the scene's cube
    // at x = 1. A missing draw or a wrong view matrix at this event changes the image.
    matrix.SetTRS(Vector3f(-1.0f, 0.3f, -1.0f), Normalize(Quaternionf(0.4f, 0.1f, 0.2f, 1.0f)), Vector3f(1.2f, 1.2f, 1.2f));
    BufferRef buffer;
    buffer->AddDrawMesh(cube, matrix, MakeMaterial("Unlit/Color", ColorRGBAf(1, 0.5f, 0.1f, 1)), 0, 0, nullptr);
    AddCameraCommandBuffer(camera, kCameraEventBeforeForwardOpaque, buffer.buffer);
    // Compare returns a description of the difference, so an empty string is a match and a failure
    // prints what went wrong.
    EXPECT_EQ("", Compare(RenderFrame(), DERUD_COMMAND_BUFFER_GOLDEN_DIR, "command-buffer-mesh-before-opaque"));
    RemoveAllCameraCommandBuffers(camera);
}

namespace
{
// Sets the index directly, without registering a string, so the id is the same in every run
// whatever names were registered before.
DuvoraDod::FastPropertyName NameFromIndex(int index)
{
    DuvoraDod::FastPropertyName name;
    name.index = index;
    return name;
}

// The FNV-1a step for each byte: xor first, then multiply, with the product wrapping at 64 bits.
// The hash so far goes in as a parameter, so several blocks can be chained; a block of size 0
// leaves it unchanged.
uint64_t Fnv(uint64_t hash, const void* data, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ static_cast<const uint8_t*>(data)[i]) * 1099511628211ull;
    return hash;
}
}

// One of every command, written with fixed ids (a stream's bytes hold instance and name ids,
// which depend on what ran before), and hashed against the hash the writer gave when the table
// was made: a change to how commands are written that moves a byte shows here.
TEST_F(CommandBufferTest, EveryCommandIsWrittenAsItWasWhenTheHashWasMade)
{
    ShaderPropertySheet properties(kMemTempAlloc);
    properties.SetVector(NameFromIndex(900001), Vector4f(0.2f, 0.9f, 0.4f, 1), true);
    Matrix4x4f matrix;
    matrix.SetTRS(Vector3f(-0.4f, 0.1f, 0), Normalize(Quaternionf(0.4f, 0.1f, 0.2f, 1.0f)), Vector3f(0.6f, 0.6f, 0.6f));
    // One identifier of each form: by texture id, by temporary name and by built-in type. None of
    // them has to exist, because the stream is only written and never run.
    const RenderTargetIdentifier texture = RenderTargetIdentifier::Texture(700001), temporary = RenderTargetIdentifier::Temporary(900002),
                                 builtin = RenderTargetIdentifier::Builtin(3);
    const RenderTargetIdentifier colors[3] = {texture, temporary, builtin};

    BufferRef buffer;
    // The arguments mostly differ from one another, so that two swapped fields would move bytes
    // and change the hash.
    buffer->AddGetTempRT(900002, 64, 48, kRTFormatARGBHalf, kDepthFormat24, 1, 2, 4);
    buffer->AddSetRenderTarget(temporary, 2, kCubeFacePY);
    buffer->AddClearRenderTarget(kGfxClearAll, ColorRGBAf(0, 0.25f, 0.5f, 1), 0.75f, 3);
    // Recording accepts null objects. They also keep real instance ids, which vary from run to
    // run, out of the hashed bytes.
    buffer->AddDrawMesh(nullptr, matrix, nullptr, 3, -1, nullptr);
    buffer->AddDrawMesh(nullptr, matrix, nullptr, -1, 2, &properties);
    buffer->AddDrawProcedural(matrix, nullptr, 1, kPrimitiveLines, 6, 2, &properties);
    buffer->AddDrawProceduralIndirect(matrix, nullptr, 0, kPrimitiveTriangleStrip, 700002, 16, nullptr);
    buffer->AddDrawRenderer(nullptr, nullptr, 5, -1);
    buffer->AddSetRenderTargets(3, colors, texture, 1, kCubeFaceNX);
    buffer->AddBlitRenderTarget(temporary, texture, nullptr, 7);
    buffer->AddSetGlobalFloat(900003, 2.5f);
    buffer->AddSetGlobalVector(900004, Vector4f(1, 2, 3, 4));
    buffer->AddSetGlobalMatrix(900005, matrix);
    buffer->AddSetGlobalTexture(900006, builtin);
    buffer->AddSetShadowSamplingMode(texture, 1);
    buffer->AddReleaseTempRT(900002);
    // The hash covers each byte of the stream, so the records must not contain uninitialized
    // padding. AddIssuePluginEvent does not appear above: its record holds the address of a
    // function, which would make the hash differ between builds.
    const uint64_t stream = Fnv(1469598103934665603ull, buffer->GetCommandData(), buffer->GetCommandBytes());
    char hex[24];
    std::snprintf(hex, sizeof(hex), "0x%016llx", static_cast<unsigned long long>(stream));
    // On failure the message gives the new hash and the stream's size; after an intended change to
    // a record, that is the value to enter here.
    EXPECT_EQ(0xca44f8bdce5d0d1aull, stream) << "the stream hashes to " << hex << " (" << buffer->GetCommandBytes() << " bytes)";
}

// A command larger than the growth step grows the stream by its own size, counted from where
// it starts, and lands whole behind the commands before it.
TEST_F(CommandBufferTest, ADrawWithASheetLargerThanTheGrowthStepGrowsByTheSheet)
{
    ShaderPropertySheet properties(kMemTempAlloc);
    // 1024 vectors of 16 bytes make 16384 bytes of values alone, which is twice the minimum growth
    // of 8192. The ASSERT below keeps this true if the sheet's layout changes.
    for (int i = 0; i < 1024; ++i)
        properties.SetVector(NameFromIndex(910000 + i), Vector4f((float)i, 1, 2, 3), false);
    const size_t sheetBytes = properties.GetSerializeSize();
    ASSERT_GT(sheetBytes, size_t(RenderingCommandBuffer::kMinimumGrowth));
    // The sheet is serialized a second time, on its own, as the reference for the bytes the stream
    // must contain.
    std::vector<uint8_t> expected(sheetBytes);
    properties.SerializeTo(expected.data());

    BufferRef buffer;
    // A small command goes first so that the large one does not start at offset 0.
    buffer->AddSetGlobalFloat(Name("_A").index, 1.0f);
    buffer->AddDrawMesh(nullptr, Matrix4x4f::identity, nullptr, 0, -1, &properties);
    // The sheet is larger than the minimum step, so its own size becomes the step; with the
    // minimum the capacity would be 256 + 8192 = 8448 and the sheet would not fit.
    EXPECT_EQ(256u + sheetBytes, buffer->GetCapacity());
    ASSERT_GE(buffer->GetCommandBytes(), sheetBytes);
    // The sheet is the last part of a draw command and this is the last command, so its bytes are
    // the final sheetBytes of the stream.
    const uint8_t* tail = buffer->GetCommandData() + buffer->GetCommandBytes() - sheetBytes;
    EXPECT_EQ(0, std::memcmp(expected.data(), tail, sheetBytes));
}

// One of every command run on the device: the image it leaves on screen, the plug-in events and
// the pass context's values, hashed against the hash the reader gave when the table was made.
TEST_F(CommandBufferTest, EveryCommandRunsAsItDidWhenTheHashWasMade)
{
    Derud::Material* red = MakeMaterial("Unlit/Color", ColorRGBAf(1, 0, 0, 1));
    Derud::Material* blue = MakeMaterial("Unlit/Color", ColorRGBAf(0.1f, 0.3f, 1, 1));
    Mesh* cube = MakeCube();
    RenderTexture* own = MakeTarget(64);
    RenderTexture* second = MakeTarget(64);
    TestMeshRenderer& renderer = AddRenderer(cube, blue, Vector3f(0.5f, 0, 0));
    ShaderPropertySheet properties(kMemTempAlloc);
    // Replaces the red material's colour with green in the draws that are given this sheet, so a
    // lost sheet changes the image.
    properties.SetVector(Name("_Color"), Vector4f(0.2f, 0.9f, 0.4f, 1), true);
    Matrix4x4f left, right;
    left.SetTRS(Vector3f(-0.4f, 0.1f, 0), Normalize(Quaternionf(0.4f, 0.1f, 0.2f, 1.0f)), Vector3f(0.6f, 0.6f, 0.6f));
    right.SetTRS(Vector3f(0.5f, -0.2f, 0), Normalize(Quaternionf(0.1f, 0.5f, 0.3f, 1.0f)), Vector3f(0.5f, 0.5f, 0.5f));
    const int temp = Name("_CbTemp").index;
    const RenderTargetIdentifier ownID = RenderTargetIdentifier::Texture(own->GetInstanceID());

    BufferRef buffer;
    buffer->SetName("every command");
    // The temporary must be taken before any command names it, and its release has to stay behind
    // the last one that does.
    buffer->AddGetTempRT(temp, 64, 64, kRTFormatARGB32, kDepthFormat24, 1, 0, 1);
    buffer->AddSetRenderTarget(RenderTargetIdentifier::Temporary(temp), 0, kCubeFaceUnknown);
    buffer->AddClearRenderTarget(kGfxClearAll, ColorRGBAf(0, 0.25f, 0.5f, 1), 1.0f, 0);
    buffer->AddDrawMesh(cube, left, red, 0, -1, nullptr);
    buffer->AddDrawMesh(cube, right, red, -1, 0, &properties);
    buffer->AddDrawProcedural(Matrix4x4f::identity, red, 0, kPrimitiveTriangles, 3, 1, &properties);
    buffer->AddDrawProceduralIndirect(Matrix4x4f::identity, red, 0, kPrimitiveTriangles, 0, 0, nullptr);
    buffer->AddDrawRenderer(&renderer, blue, 0, -1);
    const RenderTargetIdentifier colors[2] = {ownID, RenderTargetIdentifier::Texture(second->GetInstanceID())};
    buffer->AddSetRenderTargets(2, colors, ownID, 0, kCubeFaceUnknown);
    // The draws reach the captured image in two steps: from the temporary to own here, and from
    // own to the built-in target by the later blit. Without either one they would not be part of
    // the hash.
    buffer->AddBlitRenderTarget(RenderTargetIdentifier::Temporary(temp), ownID, nullptr, 0);
    buffer->AddSetGlobalFloat(Name("_CbFloat").index, 2.5f);
    buffer->AddSetGlobalVector(Name("_CbVector").index, Vector4f(1, 2, 3, 4));
    buffer->AddSetGlobalMatrix(Name("_CbMatrix").index, left);
    buffer->AddSetGlobalTexture(Name("_CbTexture").index, ownID);
    buffer->AddSetShadowSamplingMode(ownID, 1);
    buffer->AddIssuePluginEvent(&RecordPluginEvent, 42);
    buffer->AddBlitRenderTarget(ownID, RenderTargetIdentifier::Builtin(1), nullptr, 0);
    buffer->AddReleaseTempRT(temp);

    ShaderPassContext context;
    buffer->ExecuteCommandBuffer(context);
    EXPECT_EQ(0u, buffer->GetTempRTCount());
    const golden::Image image = Capture();
    uint64_t run = Fnv(1469598103934665603ull, image.rgba.data(), image.rgba.size());
    // Chained onto the image's hash, so one number covers both. The fixture emptied the log, so it
    // holds just the 42 recorded above.
    run = Fnv(run, gPluginEvents.data(), gPluginEvents.size() * sizeof(int));
    const ShaderPropertySheet& sheet = context.properties;
    // Goes through the sheet in its own order, so the order of the properties counts as well. For
    // names other than the three below only the name is hashed; a texture's id, for example,
    // depends on what ran before.
    for (int i = 0; i < sheet.GetPropertyCount(); ++i)
    {
        const std::string name = sheet.GetName(i).GetName();
        if (name == "_CbFloat")
        {
            const float value = sheet.GetFloat(sheet.GetOffset(i));
            run = Fnv(run, &value, sizeof(value));
        }
        else if (name == "_CbVector")
            run = Fnv(run, sheet.GetVector(sheet.GetOffset(i)).GetPtr(), 4 * sizeof(float));
        else if (name == "_CbMatrix")
            run = Fnv(run, &sheet.GetMatrix(sheet.GetOffset(i)), sizeof(Matrix4x4f));
        else
            run = Fnv(run, name.data(), name.size());
    }
    char hex[24];
    std::snprintf(hex, sizeof(hex), "0x%016llx", static_cast<unsigned long long>(run));
    // The image goes in byte by byte with no tolerance, so a single different pixel fails the
    // test. The message gives the new hash.
    EXPECT_EQ(0xa7b38903d288ce97ull, run) << "the run hashes to " << hex;
}

namespace
{
// An image filter that changes nothing but still writes its destination, which is what makes the
// camera's output pass through the filter chain.
void CopyToDestination(Object*, RenderTexture* source, RenderTexture* dest)
{
    ImageFilters::Blit(source, dest);
}
}

// After a filter that wrote the screen, what the camera's later buffers do lands on the screen
// (with the screen's own depth: the filter's texture's depth cannot go with it).
TEST_F(CommandBufferTest, AClearAfterTheImageEffectsShowsOnTheScreen)
{
    Camera& camera = MakeCamera("Main", Vector3f(0, 0, -6), ColorRGBAf(0.1f, 0.1f, 0.15f, 1));
    ImageFilter filter;
    filter.component = &camera;
    filter.renderFunction = &CopyToDestination;
    camera.AddImageFilter(filter);
    BufferRef buffer;
    // Clears only the colour, and names no target first: the clear must land on whatever the
    // camera has active after its image effects.
    buffer->AddClearRenderTarget(kGfxClearColor, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
    AddCameraCommandBuffer(camera, kCameraEventAfterImageEffects, buffer.buffer);
    const golden::Image image = RenderFrame();
    // Four bytes per pixel, packed as red, green and blue with alpha left out, so pure green is
    // 0x00FF00. The background would be 0.1 * 255 = 25.5, stored as 26, and 0.15 * 255 = 38.25,
    // stored as 38. The ASSERT stops at the first wrong pixel instead of reporting each of them.
    for (size_t i = 0; i < image.rgba.size(); i += 4)
        ASSERT_EQ(0x00FF00u, (unsigned)(image.rgba[i] << 16 | image.rgba[i + 1] << 8 | image.rgba[i + 2]))
            << "pixel " << i / 4 << ": the clear, not the background (26, 26, 38)";
    RemoveAllCameraCommandBuffers(camera);
}

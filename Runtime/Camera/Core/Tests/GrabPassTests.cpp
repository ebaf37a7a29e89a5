// Grab passes on the recording device: what they copy, when, into which temporary textures, and
// what they publish.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/BatchDeleteObjects.h"
#include "Runtime/Camera/Core/GrabPass.h"
#include "Runtime/Camera/Core/Tests/CameraTestSupport.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"
#include "Runtime/Shaders/ShaderPassContext.h"

namespace
{
using DuvoraDod::FastPropertyName;
using DuvoraDod::Pass;

// Runs grab passes against a recording device and checks the calls it notes, the texture ids left
// in the pass context's property sheet and the number of temporary textures taken from the render
// buffer pool. Setup swaps in the device and raises the capabilities before the object model is
// built; teardown undoes this in roughly the reverse order. A test makes a camera current, applies
// passes through one shared context, then reads the results back. The grab state and the pool
// outlive a single pass, so teardown empties both.
class GrabPassTest : public camera_test::CameraTest
{
protected:
    void SetUp() override
    {
        m_Previous = GetUncheckedGfxDevice();
        SetGfxDevice(&m_Device);
        GraphicsCaps& caps = GetGraphicsCaps();
        // A copy, while caps is a reference to the global: the edits below change the global, and
        // teardown writes this copy back.
        m_Caps = caps;
        caps.hasRenderToTexture = true;
        caps.npotRT = 2;
        caps.maxTextureSize = caps.maxRenderTextureSize = 4096;
        caps.supportsRenderTextureFormat[m_Device.GetDefaultRTFormat()] = true;
        caps.supportsRenderTextureFormat[kRTFormatDepth] = true;
        // The property-name registry, for this test only when nothing else made it.
        m_OwnsNames = !CommonPropertyNames::IsInitialized();
        CommonPropertyNames::StaticInitialize();
        CameraTest::SetUp();
        m_Named.Init("_GrabbedOnce");
        ASSERT_TRUE(m_Named.IsValid());
        ASSERT_TRUE(DuvoraDod::kSLPropGrabTexture.IsValid());
        // Tests tell a named grab from an unnamed one by the property it appears under, so the two
        // names must differ.
        ASSERT_NE(m_Named, DuvoraDod::kSLPropGrabTexture);
    }
    void TearDown() override
    {
        for (Pass* pass : m_Passes)
            pass->Release();
        // Gives textures still held by grabs back to the pool while the object model and the pool
        // still exist.
        DuvoraDod::ClearGrabPassFrameState();
        RenderTexture::SetActive(nullptr);
        CameraTest::TearDown();
        CleanupRenderBufferManager();
        m_Context.properties.Clear(false);
        if (m_OwnsNames)
            CommonPropertyNames::StaticCleanup();
        GetGraphicsCaps() = m_Caps;
        // The global device must stop pointing at m_Device before the fixture, which owns it by
        // value, is destroyed.
        SetGfxDevice(m_Previous);
    }

    // The fixture keeps the pass and releases it in teardown, so the returned reference is good
    // for the whole test body. A default-constructed name makes an unnamed grab.
    Pass& MakeGrabPass(FastPropertyName name)
    {
        Pass* pass = DERUD_NEW(Pass, kMemShader)(Pass::kPassGrab);
        pass->SetGrabTextureName(name);
        m_Passes.push_back(pass);
        return *pass;
    }

    void Apply(Pass& pass) { EXPECT_EQ(nullptr, pass.ApplyPass(0, nullptr, m_Context, nullptr, 0)); }

    size_t Grabs() const { return m_Device.CountCalls("GrabIntoRenderTexture"); }

    // The texture the context's sheet holds under `name`, or an invalid id.
    TextureID Published(FastPropertyName name) const
    {
        const int offset = m_Context.properties.FindPropertyOffset(name, ShaderPropertySheet::kTexture);
        // A negative offset means the sheet has no such texture property; it becomes a default id,
        // which the tests see as not valid.
        return offset < 0 ? TextureID() : m_Context.properties.GetTexture(offset).texEnv.textureID;
    }

    RecordingGfxDevice m_Device;
    GfxDevice* m_Previous = nullptr;
    GraphicsCaps m_Caps;
    ShaderPassContext m_Context;
    FastPropertyName m_Named;
    std::vector<Pass*> m_Passes;
    bool m_OwnsNames = false;
};

TEST_F(GrabPassTest, AGrabPassIsSupportedWithNonPowerOfTwoRenderTextures)
{
    Pass& pass = MakeGrabPass(FastPropertyName());
    EXPECT_TRUE(pass.IsPassSupported());
    GetGraphicsCaps().npotRT = 0;
    EXPECT_FALSE(pass.IsPassSupported());
    // Put back so that the last check can fail on render-to-texture support alone.
    GetGraphicsCaps().npotRT = 2;
    GetGraphicsCaps().hasRenderToTexture = false;
    EXPECT_FALSE(pass.IsPassSupported());
}

TEST_F(GrabPassTest, WithoutACurrentCameraNothingIsGrabbedOrPublished)
{
    Apply(MakeGrabPass(FastPropertyName()));
    EXPECT_EQ(0u, Grabs());
    EXPECT_FALSE(Published(DuvoraDod::kSLPropGrabTexture).IsValid());
    EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount());
}

TEST_F(GrabPassTest, AnUnnamedGrabCopiesTheCameraRectangleEveryTimeAndGivesTheOldCopyBack)
{
    Camera& camera = MakeCamera();
    GetRenderManager().SetCurrentCamera(&camera);
    Pass& pass = MakeGrabPass(FastPropertyName());
    Apply(pass);
    ASSERT_EQ(1u, Grabs());
    // With no render texture active, the rectangle is the whole 1024 x 768 screen. Reading the
    // last call also requires that the device records nothing after the grab.
    EXPECT_EQ("0 0 1024 768", m_Device.GetCalls().back().args);
    RenderBufferManager& pool = GetRenderBufferManager();
    EXPECT_EQ(1u, pool.GetTakenCount());
    const TextureID first = Published(DuvoraDod::kSLPropGrabTexture);
    ASSERT_TRUE(first.IsValid());

    Apply(pass);
    EXPECT_EQ(2u, Grabs());
    // Two grabs but one texture taken: the first copy went back to the pool. The two ids are not
    // compared, since the pool may hand the same texture out again.
    EXPECT_EQ(1u, pool.GetTakenCount());
    const TextureID second = Published(DuvoraDod::kSLPropGrabTexture);
    ASSERT_TRUE(second.IsValid());

    // The copy is a bilinear temporary of the camera's size, named for the grab.
    RenderTexture* texture = dynamic_cast<RenderTexture*>(Texture::FindTextureByID(second));
    ASSERT_NE(nullptr, texture);
    EXPECT_STREQ("GrabPass Temp", texture->GetName());
    EXPECT_EQ(1024, texture->GetDataWidth());
    EXPECT_EQ(768, texture->GetDataHeight());
    EXPECT_EQ(1, texture->GetFilterMode());

    DuvoraDod::ClearGrabPassFrameState();
    EXPECT_EQ(0u, pool.GetTakenCount());
}

TEST_F(GrabPassTest, PassesWithOneGrabNameShareTheFirstCopyOfTheFrame)
{
    Camera& camera = MakeCamera();
    GetRenderManager().SetCurrentCamera(&camera);
    Pass& first = MakeGrabPass(m_Named);
    Pass& second = MakeGrabPass(m_Named);
    Apply(first);
    const TextureID copy = Published(m_Named);
    ASSERT_TRUE(copy.IsValid());
    Apply(second);
    EXPECT_EQ(1u, Grabs());
    EXPECT_EQ(copy, Published(m_Named));
    // A named grab publishes under its own name and leaves the common grab property unset.
    EXPECT_FALSE(Published(DuvoraDod::kSLPropGrabTexture).IsValid());
    EXPECT_EQ(1u, GetRenderBufferManager().GetTakenCount());

    // The next frame copies again.
    DuvoraDod::ClearGrabPassFrameState();
    EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount());
    // Applying the second pass, which made no copy before, shows that sharing hangs on the name
    // and not on which pass grabbed first.
    Apply(second);
    EXPECT_EQ(2u, Grabs());
    EXPECT_EQ(1u, GetRenderBufferManager().GetTakenCount());
}

TEST_F(GrabPassTest, AnActiveRenderTextureGivesTheGrabItsSize)
{
    Camera& camera = MakeCamera();
    GetRenderManager().SetCurrentCamera(&camera);
    // 512 x 256 differs from the screen in both dimensions, so a grab sized from the camera's
    // screen rectangle would fail the checks below.
    RenderTexture* target = GetRenderBufferManager().GetTempBuffer(512, 256, kDepthFormat24, kRTFormatDefault, 0,
                                                                  kRTReadWriteDefault, 1);
    ASSERT_NE(nullptr, target);
    ASSERT_TRUE(RenderTexture::SetActive(target));
    Apply(MakeGrabPass(FastPropertyName()));
    const TextureID copy = Published(DuvoraDod::kSLPropGrabTexture);
    RenderTexture* texture = dynamic_cast<RenderTexture*>(Texture::FindTextureByID(copy));
    ASSERT_NE(nullptr, texture);
    EXPECT_NE(target, texture);
    EXPECT_EQ(512, texture->GetDataWidth());
    EXPECT_EQ(256, texture->GetDataHeight());
    // The target is deactivated before it goes back to the pool, so no released texture stays
    // active.
    RenderTexture::SetActive(nullptr);
    GetRenderBufferManager().ReleaseTempBuffer(target);
}

TEST_F(GrabPassTest, ForgettingAfterEveryTemporaryTextureIsGoneReleasesNothing)
{
    Camera& camera = MakeCamera();
    GetRenderManager().SetCurrentCamera(&camera);
    Pass& pass = MakeGrabPass(m_Named);
    Apply(pass);
    GetRenderBufferManager().Cleanup();
    // Comes after the pool's cleanup and before the state is cleared, so that the clear finds no
    // textures to give back.
    Pass::DidClearAllTempRenderTextures();
    DuvoraDod::ClearGrabPassFrameState();
    EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount());
    // The name is no longer listed: the next application grabs into a new texture.
    Apply(pass);
    // One grab before the cleanup and one after; a name still listed would have shared the old
    // copy and left the count at 1.
    EXPECT_EQ(2u, Grabs());
}
}

namespace
{
// Guards the list, because the hook may run on the deletion thread as well as the main one.
std::mutex gClearMutex;
std::vector<std::thread::id> gClearThreads;

void RecordClearThread(bool)
{
    std::lock_guard<std::mutex> lock(gClearMutex);
    gClearThreads.push_back(std::this_thread::get_id());
}

// The frame's grab state belongs to the main thread, which renders with it. A camera destroyed
// with the deletion thread running has its destructor run there: the camera's main-thread
// clean-up forgets what its rendering left, and the destructor must not touch the state again
// from the other thread (while the main thread may be grabbing for another camera).
TEST_F(GrabPassTest, ACameraDeletedOnTheDeletionThreadForgetsTheGrabStateOnlyOnTheMainThread)
{
    Camera& camera = MakeCamera();
    // Held by value, so that the hooks in place can be put back after the recording ones replace
    // them.
    const DuvoraDod::GrabPassHooks installed = DuvoraDod::GetGrabPassHooks();
    DuvoraDod::GrabPassHooks recording;
    recording.clearFrameState = &RecordClearThread;
    DuvoraDod::SetGrabPassHooks(&recording);
    gClearThreads.clear();

    InitializeBatchDelete();
    DestroyObjectHighLevel(&camera.GetGameObject());
    CleanupBatchDelete();   // returns once the deletion thread has deleted everything committed
    // Restored before the checks, because a failing ASSERT returns from the test at once and would
    // leave the recording hook installed.
    DuvoraDod::SetGrabPassHooks(&installed);

    // Without this, the loop below would pass on an empty list even if the state was never
    // cleared. No lock is needed by now, as the deletion thread has finished.
    ASSERT_FALSE(gClearThreads.empty());
    for (const std::thread::id& thread : gClearThreads)
        EXPECT_EQ(std::this_thread::get_id(), thread);
}
}

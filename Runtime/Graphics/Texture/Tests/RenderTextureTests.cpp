/*
 * Drives render textures against a device that logs its calls as text and a capability table that
 * the tests switch. It goes from creation (sizes, memory, samples, refusals) and stored records to
 * the active target, then to the map from surfaces to textures and the pool of temporaries.
 * Capabilities, hooks, pool and color space are global state: the fixture clears hooks and pool
 * after its tests, while a test that registers player settings or an anisotropy policy puts them
 * back itself. Size and color format have to be set before Create, because a created texture
 * refuses them.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTargetHooks.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/RenderTextureMap.h"
#include "Runtime/Graphics/Texture/Tests/TextureTestSupport.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace
{
class RenderTextureTest : public TextureTest
{
protected:
    RenderTextureTest()
    {
        // The formats and mip support that the tests below take for granted; a test that needs
        // more, such as volumes, multisampling or shadow maps, switches it on itself.
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.supportsRenderTextureFormat[kRTFormatARGB32] = true;
        caps.supportsRenderTextureFormat[kRTFormatDepth] = true;
        caps.hasRenderTextureMipMaps = true;
    }
    ~RenderTextureTest() override
    {
        // The hooks that tests install are locals of the test body and are gone by the time this
        // runs, so the pointer has to be dropped before other code can call through it. Cleaning
        // up the pool also lets its texture numbers start again, which the tests that expect the
        // name "TempBuffer 1" or "TempBuffer 2" rely on.
        SetRenderTargetHooks(nullptr);
        CleanupRenderBufferManager();
    }

    // Returns a texture that has its size but no surfaces yet, so that a test can still change
    // format, samples or dimension before it calls Create.
    RenderTexture& Make(int width, int height)
    {
        RenderTexture* rt = CreateObjectFromCode<RenderTexture>(kDefaultAwakeFromLoad);
        rt->SetWidth(width);
        rt->SetHeight(height);
        return *rt;
    }
};

TEST_F(RenderTextureTest, CreateHalvesPowerOfTwoSizesUntilTheDeviceAcceptsThem)
{
    // With a limit of 2048, one halving brings 4096 down to an accepted size. 3000 is not a power
    // of two and is refused as it stands, although its half, 1500, would fit.
    GetGraphicsCaps().maxRenderTextureSize = 2048;
    RenderTexture& big = Make(4096, 4096);
    ASSERT_TRUE(big.Create());
    EXPECT_EQ(2048, big.GetDataWidth());
    EXPECT_EQ(2048, big.GetDataHeight());
    RenderTexture& odd = Make(3000, 3000);
    EXPECT_FALSE(odd.Create());
    EXPECT_TRUE(Logged("RenderTexture.Create failed: requested size is too large."));
    EXPECT_FALSE(odd.IsCreated());
    RenderTexture& empty = Make(0, 16);
    EXPECT_FALSE(empty.Create());
    EXPECT_TRUE(Logged("RenderTexture.Create failed: width & height must be larger than 0"));
    // 100 x 60 is well under the size limit, so here the refusal comes from the shape of the size
    // alone.
    GetGraphicsCaps().npotRT = 0;
    RenderTexture& npot = Make(100, 60);
    EXPECT_FALSE(npot.Create());
    EXPECT_TRUE(Logged("RenderTexture.Create failed: non-power-of-two sizes not supported."));
}

// The device counts the bytes of the render textures it holds: each one's estimate while created.
TEST_F(RenderTextureTest, TheDeviceCountsTheMemoryOfCreatedRenderTextures)
{
    RenderTexture& first = Make(64, 32);
    RenderTexture& second = Make(16, 16);
    ASSERT_TRUE(first.Create());
    // 2048 pixels at 4 bytes of color and 4 of depth-stencil make 16384 bytes. The second texture
    // adds 256 * 8 = 2048, for 18432 in all while both exist.
    const int64_t firstBytes = 64 * 32 * 4 + 64 * 32 * 4;  // ARGB32 and a depth-stencil buffer
    EXPECT_EQ(firstBytes, device.GetRenderTextureMemory());
    EXPECT_EQ(firstBytes, first.GetRuntimeMemorySize());
    ASSERT_TRUE(second.Create());
    EXPECT_EQ(firstBytes + 16 * 16 * 8, device.GetRenderTextureMemory());
    first.Release();
    EXPECT_EQ(16 * 16 * 8, device.GetRenderTextureMemory());
    first.Release();  // released already: nothing more comes off
    second.Release();
    EXPECT_EQ(0, device.GetRenderTextureMemory());
}

TEST_F(RenderTextureTest, SamplesFallToWhatBothFormatsTake)
{
    // In these masks bit n stands for n samples. Color takes 1 or 2 and depth takes 1, 2 or 4, so
    // a request for 4 falls to 2, the largest count that both accept.
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.hasMultiSample = true;
    caps.renderTextureSampleCounts[kRTFormatARGB32] = (1u << 1) | (1u << 2);
    caps.depthSampleCounts[kDepthFormat24] = (1u << 1) | (1u << 2) | (1u << 4);
    RenderTexture& rt = Make(64, 64);
    rt.SetAntiAliasing(4);
    ASSERT_TRUE(rt.Create());
    EXPECT_EQ(2, rt.GetCreatedSamples());
    EXPECT_TRUE(rt.GetResolvedColorSurfaceHandle().IsValid());  // multisampled surfaces are not sampled here
    // The same request with the same masks, but a cube ends at one sample where the 2D texture got
    // two.
    RenderTexture& cube = Make(64, 64);
    cube.SetDimension(kTexDimCUBE);
    cube.SetAntiAliasing(4);
    ASSERT_TRUE(cube.Create());
    EXPECT_EQ(1, cube.GetCreatedSamples());

    // Released first, so that the two messages counted below are about the values and not about a
    // texture that already exists. 3 and 16 are both refused, and the 4 set earlier stays.
    rt.Release();
    rt.SetAntiAliasing(3);
    rt.SetAntiAliasing(16);
    EXPECT_EQ(2, log.Count("Invalid antiAliasing value (must be 1, 2, 4 or 8)"));
    EXPECT_EQ(4, rt.GetAntiAliasing());
}

// Stands in for both device queries of the player settings, which take the address of a plain
// function.
bool DeviceAnswersYes()
{
    return true;
}

// The device's refusals: cube targets as a whole, mip chains of cubes and of volumes apart from
// 2D ones, and the sampling of depth surfaces; and sRGB targets take their own sample counts.
TEST_F(RenderTextureTest, TheDeviceRefusesCubesMipsAndDepthSamplingByItsOwnFlags)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    // Volumes are supported from the start, so that the volume rows below depend on the mip flag
    // and not on missing 3D support.
    caps.has3DTexture = caps.hasRenderTo3D = true;
    caps.hasDepthTexture = true;

    // Switched off for this one refusal and on again right after it, because the cube rows below
    // need it.
    caps.hasRenderToCubemap = false;
    RenderTexture& cube = Make(32, 32);
    cube.SetDimension(kTexDimCUBE);
    EXPECT_FALSE(cube.Create());
    EXPECT_TRUE(Logged("RenderTexture.Create failed: cubemap not supported."));
    caps.hasRenderToCubemap = true;

    // One request for mips: the dimension, the two device flags that refuse mips, and whether the
    // texture still reports mips after asking for them. The first row sets both flags and expects
    // a 2D texture to keep its mips.
    struct Case
    {
        const char* what;
        TextureDimension dimension;
        bool noCubeMips, noVolumeMips, mips;
    };
    const Case cases[] = {
        {"2D, cube mips refused", kTexDim2D, true, true, true},
        {"cube", kTexDimCUBE, false, false, true},
        {"cube, cube mips refused", kTexDimCUBE, true, false, false},
        {"volume", kTexDim3D, false, false, true},
        {"volume, volume mips refused", kTexDim3D, false, true, false},
    };
    for (const Case& c : cases)
    {
        caps.noCubeRenderTextureMipMaps = c.noCubeMips;
        caps.noVolumeRenderTextureMipMaps = c.noVolumeMips;
        RenderTexture& rt = Make(32, 32);
        // The dimension goes in before the mip request, so that the request is made for a cube or
        // a volume. Create is not called: the refusal already shows in GetMipMap.
        rt.SetDimension(c.dimension);
        rt.SetMipMap(true);
        EXPECT_EQ(c.mips, rt.GetMipMap()) << c.what;
    }
    caps.noCubeRenderTextureMipMaps = caps.noVolumeRenderTextureMipMaps = false;

    RenderTexture& sampled = Make(32, 32);
    ASSERT_TRUE(sampled.Create());
    // The secondary id belongs to the depth surface. It leads back to the texture when that
    // surface can be sampled and to nothing when the device flag forbids it, though Create
    // succeeds both times.
    EXPECT_EQ(&sampled, Texture::FindTextureByID(sampled.GetSecondaryTextureID())) << "the depth surface is sampled";
    caps.noDepthTextureSampling = true;
    RenderTexture& unsampled = Make(32, 32);
    ASSERT_TRUE(unsampled.Create());
    EXPECT_EQ(nullptr, Texture::FindTextureByID(unsampled.GetSecondaryTextureID())) << "the device has a flag against it";
    caps.noDepthTextureSampling = false;

    // An sRGB target (the linear space on a device that reads and writes sRGB) takes the sRGB set.
    PlayerSettingsDeviceQueries queries;
    // The settings keep a pointer to this local struct, so it has to be withdrawn before the test
    // returns.
    queries.isGfxDevice = &DeviceAnswersYes;
    queries.supportsSRGBReadWrite = &DeviceAnswersYes;
    SetPlayerSettingsDeviceQueries(&queries);
    PlayerSettings* settings = CreateObjectFromCode<PlayerSettings>(kDefaultAwakeFromLoad);
    settings->m_ActiveColorSpace = kLinearColorSpace;
    SetManagerPtrInContext(ManagerContext::kPlayerSettings, settings);
    caps.hasMultiSample = true;
    // Depth and plain color both take 4 samples, so the linear target keeps the 4 it asks for. The
    // sRGB mask stops at 2, so the same request gives 2 there.
    caps.renderTextureSampleCounts[kRTFormatARGB32] = (1u << 1) | (1u << 2) | (1u << 4);
    caps.renderTextureSampleCountsSRGB[kRTFormatARGB32] = (1u << 1) | (1u << 2);
    caps.depthSampleCounts[kDepthFormat24] = (1u << 1) | (1u << 2) | (1u << 4);
    for (const bool srgb : {false, true})
    {
        RenderTexture& rt = Make(32, 32);
        rt.SetSRGBReadWrite(srgb);
        // Holds for sRGB because linear space is active; in gamma space the texture would keep the
        // mode as false, as the temporaries further down show.
        ASSERT_EQ(srgb, rt.GetSRGBReadWrite());
        rt.SetAntiAliasing(4);
        ASSERT_TRUE(rt.Create());
        EXPECT_EQ(srgb ? 2 : 4, rt.GetCreatedSamples()) << "sRGB " << srgb;
    }
    // The order matters: the color space goes back to gamma and is asked for while the settings
    // are still registered, then the settings leave the context, and after that they are
    // destroyed, so the context does not hold a pointer to a dead object.
    settings->m_ActiveColorSpace = kGammaColorSpace;
    GetActiveColorSpace();
    SetManagerPtrInContext(ManagerContext::kPlayerSettings, nullptr);
    DestroySingleObject(settings);
    SetPlayerSettingsDeviceQueries(nullptr);
}

// A shadow map's sampling mode travels with its sampler settings to the device.
// A discard with no texture (the screen as the target) tells the device about the back buffer's
// surfaces, each only when asked.
TEST_F(RenderTextureTest, DiscardingNoTextureDiscardsTheBackBuffersSurfaces)
{
    const struct
    {
        // The flags passed in and the device calls expected for them, color before depth. The row
        // with neither flag expects an empty list.
        bool color, depth;
        std::vector<std::string> discarded;
    } cases[] = {{true, true, {"back color", "back depth"}}, {true, false, {"back color"}}, {false, true, {"back depth"}},
                 {false, false, {}}};
    for (const auto& c : cases)
    {
        // Cleared for each row, because the whole list is compared and calls from the row before
        // would count as extra ones.
        device.ClearCalls();
        RenderTexture::DiscardBackBufferContents(c.color, c.depth);
        EXPECT_EQ(c.discarded, Calls("DiscardContents")) << c.color << c.depth;
    }
    // The counterpart: discarding a real texture's color makes one call about the texture and none
    // about the back buffer.
    RenderTexture& texture = Make(16, 16);
    ASSERT_TRUE(texture.Create());
    device.ClearCalls();
    texture.DiscardContents(true, false);
    EXPECT_EQ(std::vector<std::string>{"texture"}, Calls("DiscardContents"));
}

TEST_F(RenderTextureTest, AShadowMapsSamplingModeReachesTheDevice)
{
    GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatShadowMap] = true;
    RenderTexture& map = Make(32, 32);
    map.SetColorFormat(kRTFormatShadowMap);
    map.SetDepthFormat(kDepthFormat24);
    ASSERT_TRUE(map.Create());
    for (const ShadowSamplingMode mode : {kShadowSamplingRawDepth, kShadowSamplingCompareDepths})
    {
        // Without this, the last logged call could be one left by Create or by the mode before,
        // and the check would pass without the setter doing anything.
        device.ClearCalls();
        map.SetShadowSamplingMode(mode);
        const std::vector<std::string> calls = Calls("SetTextureParams");
        ASSERT_FALSE(calls.empty()) << mode;
        // The mode is the last field of the logged arguments. The space before it proves that the
        // field is a single digit, so a value such as 11 cannot pass for mode 1.
        EXPECT_EQ(' ', calls.back()[calls.back().size() - 2]) << calls.back();
        EXPECT_EQ(char('0' + mode), calls.back().back()) << calls.back();
    }
}

TEST_F(RenderTextureTest, DepthTexturesWithoutDepthBufferGetSixteenBits)
{
    RenderTexture& rt = Make(64, 64);
    rt.SetColorFormat(kRTFormatDepth);
    rt.SetDepthFormat(kDepthFormatNone);
    ASSERT_TRUE(rt.Create());
    EXPECT_EQ(kDepthFormat16, rt.GetDepthFormat());
    EXPECT_TRUE(Logged("RenderTexture.Create: Depth|ShadowMap RenderTexture requested without a depth buffer. Changing to a 16 bit depth buffer."));
    // A depth texture is sampled through its depth surface, so that surface carries the texture's
    // main id and not a second one.
    EXPECT_EQ(rt.GetTextureID(), rt.GetDepthSurfaceHandle()->textureID);
    EXPECT_EQ(0, rt.GetSettings().m_Aniso);
}

TEST_F(RenderTextureTest, SettingsFreezeWhileCreated)
{
    RenderTexture& rt = Make(64, 64);
    ASSERT_TRUE(rt.Create());
    // A refused setter leaves the old value in place and logs a message; after Release the same
    // call goes through.
    rt.SetWidth(128);
    EXPECT_EQ(64, rt.GetDataWidth());
    EXPECT_TRUE(Logged("Setting width of already created render texture is not supported!"));
    rt.SetColorFormat(kRTFormatDepth);
    EXPECT_TRUE(Logged("Setting color format of already created render texture is not supported!"));
    rt.Release();
    rt.SetWidth(128);
    EXPECT_EQ(128, rt.GetDataWidth());
    rt.SetDepthFormat(static_cast<DepthBufferFormat>(3));
    EXPECT_TRUE(Logged("Invalid DepthBufferFormat!"));
}

TEST_F(RenderTextureTest, StoredTexturesWakeWithSaneSizes)
{
    // The record is built by hand, since the setters are not the way such values get in. The name
    // is its length 2, the text "RT" and two zero bytes that bring the next field to a multiple of
    // four.
    sertest::ByteBuilder b;
    b.LE(2, 4).Text("RT").Zeros(2);
    b.LE(0, 4).LE(64, 4).LE(0, 4).LE(2, 4).LE(0, 4);  // width 0, height 64, aa 0, depth 24, ARGB32
    b.U8(0).U8(1).U8(0).Zeros(1);                      // mips, generate, sRGB, align
    b.LE(1, 4).LE(1, 4).LE(0, 4).LE(1, 4);              // sampler
    RenderTexture* rt = static_cast<RenderTexture*>(Object::Produce(CLASS_RenderTexture));
    sertest::ReadFromBytes<false>(b.Get(), *rt);
    // The stored zeros are repaired by the time the texture has been woken: width 0 and
    // antiAliasing 0 both become 1, while the valid height of 64 is kept.
    rt->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(1, rt->GetDataWidth());
    EXPECT_EQ(64, rt->GetDataHeight());
    EXPECT_EQ(1, rt->GetAntiAliasing());
    EXPECT_EQ(kTexWrapClamp, rt->GetWrapMode());

    // The written record reads back in both byte orders.
    RenderTexture& source = Make(32, 16);
    // Two samples differ from the one a texture falls back to, so a field lost on the way would
    // show.
    source.SetAntiAliasing(2);
    for (bool swap : {false, true})
    {
        // The copies are not woken, so the values compared are the ones the record itself gave.
        RenderTexture* copy = static_cast<RenderTexture*>(Object::Produce(CLASS_RenderTexture));
        // The byte order is a template argument and has to be known when compiling, hence the
        // branch on a run-time flag.
        if (swap)
            sertest::ReadFromBytes<true>(sertest::WriteToBytes<true>(source), *copy);
        else
            sertest::ReadFromBytes<false>(sertest::WriteToBytes<false>(source), *copy);
        EXPECT_EQ(32, copy->GetDataWidth());
        EXPECT_EQ(2, copy->GetAntiAliasing());
        DestroySingleObject(copy);
    }
}

TEST_F(RenderTextureTest, SetActiveClampsMipsAndSetsTheViewport)
{
    // The back buffer has a single level, so the mip of 5 asked for is logged as 0, the middle
    // field of the arguments.
    device.ClearCalls();
    ASSERT_TRUE(RenderTexture::SetActive(nullptr, 5));
    EXPECT_EQ("1 0 -1", Calls("SetRenderTargets").back());
    EXPECT_EQ(1024, device.GetViewport().width);  // the back buffer without a rendering camera

    RenderTargetHooks hooks;
    hooks.getRenderingCameraRect = [](RectInt& rect) {
        rect = RectInt(10, 20, 300, 200);
        return true;
    };
    SetRenderTargetHooks(&hooks);
    // For the null target the viewport now comes from the hook, offset included, and no longer
    // from the back buffer's 1024 pixels of width.
    RenderTexture::SetActive(nullptr, 0);
    EXPECT_EQ(300, device.GetViewport().width);
    EXPECT_EQ(20, device.GetViewport().y);

    RenderTexture& mipped = Make(256, 256);
    mipped.SetMipMap(true);
    // 256 x 256 with mips has the levels 0 to 8, from 256 pixels down to 1. Level 9 is therefore
    // clamped to 8, and the viewport is one pixel wide. The texture was not created beforehand;
    // SetActive takes it all the same.
    RenderTexture::SetActive(&mipped, 9);
    EXPECT_EQ("1 8 -1", Calls("SetRenderTargets").back());
    EXPECT_EQ(1, device.GetViewport().width);
    EXPECT_EQ(&mipped, RenderTexture::GetActive(0));
    EXPECT_TRUE(device.GetInvertProjectionMatrix());

    // Without mips the same request for level 9 falls to level 0, so the viewport keeps the full
    // 256.
    RenderTexture& plain = Make(256, 256);
    RenderTexture::SetActive(&plain, 9);
    EXPECT_EQ("1 0 -1", Calls("SetRenderTargets").back());
    EXPECT_EQ(256, device.GetViewport().width);
    RenderTexture::SetActive(nullptr);
    EXPECT_EQ(nullptr, RenderTexture::GetActive(0));
}

// Batch mode has no device: script code setting RenderTexture.active there (the PDF and export
// scenes do) makes nothing active and goes on, where it once ended the process with SIGSEGV.
TEST_F(RenderTextureTest, WithoutADeviceNothingBecomesActive)
{
    RenderTexture& target = Make(64, 64);
    // Even the null target, which succeeds when there is a device, reports false without one.
    SetGfxDevice(nullptr);
    EXPECT_FALSE(RenderTexture::SetActive(&target));
    EXPECT_FALSE(RenderTexture::SetActive(nullptr));
    // The fixture's device is put back before the last check and before the clean-up that follows
    // the test.
    SetGfxDevice(&device);
    EXPECT_EQ(nullptr, RenderTexture::GetActive(0));
}

TEST_F(RenderTextureTest, LeavingAMultisampledTargetResolvesIt)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.hasMultiSample = true;
    // Color and depth both take 4 samples here, so the texture really is multisampled; had the
    // count fallen to 1, there would be nothing to resolve.
    caps.renderTextureSampleCounts[kRTFormatARGB32] = (1u << 1) | (1u << 4);
    caps.depthSampleCounts[kDepthFormat24] = (1u << 1) | (1u << 4);
    RenderTexture& msaa = Make(64, 64);
    msaa.SetAntiAliasing(4);
    RenderTexture::SetActive(&msaa);
    // Cleared after the first activation, so that the counts cover just the two switches below.
    // Setting the same target again does not leave it and must not resolve; going to the back
    // buffer does, exactly once.
    device.ClearCalls();
    RenderTexture::SetActive(&msaa);
    EXPECT_EQ(0u, device.CountCalls("ResolveColorSurface"));
    RenderTexture::SetActive(nullptr);
    EXPECT_EQ(1u, device.CountCalls("ResolveColorSurface"));
}

TEST_F(RenderTextureTest, StoredLoadActionsServeOneSetActive)
{
    RenderTexture& rt = Make(32, 32);
    ASSERT_TRUE(rt.Create());
    // A load action set on the surface holds for one activation. SetActive uses it up and leaves
    // the surface at load, so a later activation does not clear the contents again.
    rt.GetColorSurfaceHandle()->loadAction = kLoadActionClear;
    RenderTexture::SetActive(&rt);
    EXPECT_EQ(kLoadActionLoad, rt.GetColorSurfaceHandle()->loadAction);
    // Volume textures are refused and the previous target stays.
    RenderTexture& volume = Make(32, 32);
    // 3D support is switched on so that the refusal is about activating a volume and not about a
    // device that cannot make one.
    GetGraphicsCaps().has3DTexture = GetGraphicsCaps().hasRenderTo3D = true;
    volume.SetDimension(kTexDim3D);
    EXPECT_FALSE(RenderTexture::SetActive(&volume));
    EXPECT_TRUE(Logged("3D RenderTexture cannot be set as active render target"));
    EXPECT_EQ(&rt, RenderTexture::GetActive(0));
    // Releasing the active target is allowed but logged, and it leaves no target active, so
    // GetActive does not return a texture without surfaces.
    rt.Release();
    EXPECT_TRUE(Logged("Releasing render texture that is set to be RenderTexture.active!"));
    EXPECT_EQ(nullptr, RenderTexture::GetActive(0));
}

TEST(RenderTextureMap, AlignedSurfacesSpreadOverBucketsAndEntriesSurviveGrowth)
{
    // Addresses 16 bytes apart (every allocation) must not share their low bucket bits.
    std::set<size_t> buckets;
    // The low five bits of these addresses are either 0 or 16, so using the address itself would
    // fill 2 of the 32 buckets. The hash has to spread the 32 keys over more than 16.
    for (uintptr_t i = 0; i < 32; ++i)
        buckets.insert(RenderTextureMap::HashFunctor()(reinterpret_cast<const RenderSurfaceBase*>(0x10000 + 16 * i)) & 31);
    EXPECT_GT(buckets.size(), 16u);

    // The map is static and does not belong to the fixture, so this test sets it up and takes it
    // down itself.
    RenderTextureMap::Initialize();
    // The surfaces' addresses are the keys, so the vector gets its full size at once; growing it
    // later would move the surfaces away from their entries. The values are made-up pointers that
    // are compared but not followed, and i + 1 keeps the first from being null, which is the
    // answer for a missing key.
    std::vector<RenderSurfaceBase> surfaces(100);
    for (size_t i = 0; i < surfaces.size(); ++i)
        RenderTextureMap::Update(&surfaces[i], reinterpret_cast<RenderTexture*>(i + 1));
    // A null surface is ignored: the size stays at 100.
    RenderTextureMap::Update(nullptr, reinterpret_cast<RenderTexture*>(7));
    EXPECT_EQ(100u, RenderTextureMap::Size());
    // Removes every second entry. The odd ones must still be found past the gaps, and the even
    // ones must answer null.
    for (size_t i = 0; i < surfaces.size(); i += 2)
        RenderTextureMap::Remove(&surfaces[i]);
    for (size_t i = 0; i < surfaces.size(); ++i)
        EXPECT_EQ(i % 2 ? reinterpret_cast<RenderTexture*>(i + 1) : nullptr, RenderTextureMap::Query(&surfaces[i]));
    // Updating a key that is already there replaces its value.
    RenderTextureMap::Update(&surfaces[1], reinterpret_cast<RenderTexture*>(500));
    EXPECT_EQ(reinterpret_cast<RenderTexture*>(500), RenderTextureMap::Query(&surfaces[1]));
    RenderTextureMap::Cleanup();
}

// ---- temporary render textures ----

TEST_F(RenderTextureTest, TemporaryTexturesComeBackWithTheirSamplerReset)
{
    RenderBufferManager& pool = GetRenderBufferManager();
    // The number in the name counts the textures the pool has made, not the samples: getting this
    // one back keeps number 1, and the next new one is number 2.
    RenderTexture* first = pool.GetTempBuffer(256, 256, kDepthFormat24, kRTFormatARGB32, 0, kRTReadWriteDefault, 1);
    ASSERT_NE(nullptr, first);
    EXPECT_STREQ("TempBuffer 1 256x256", first->GetName());
    EXPECT_TRUE(first->IsCreated());
    // Changes the sampler as a borrower might. The next borrower gets the same object but must not
    // inherit these values, so the pool has to set clamp and level 0 again.
    first->SetWrapMode(kTexWrapRepeat);
    first->SetAnisoLevel(5);
    pool.ReleaseTempBuffer(first);
    RenderTexture* again = pool.GetTempBuffer(256, 256, kDepthFormat24, kRTFormatARGB32, 0, kRTReadWriteDefault, 1);
    EXPECT_EQ(first, again);
    EXPECT_EQ(kTexWrapClamp, again->GetWrapMode());
    EXPECT_EQ(0, again->GetAnisoLevel());

    RenderTexture* other = pool.GetTempBuffer(64, 32, kDepthFormat24, kRTFormatARGB32, RenderBufferManager::kFromScript,
                                              kRTReadWriteDefault, 2);
    ASSERT_NE(nullptr, other);
    EXPECT_NE(first, other);
    EXPECT_STREQ("TempBuffer 2 64x32", other->GetName());
    EXPECT_FALSE(other->IsCreated());  // script buffers make their surfaces on first use
    // Requests the pool turns down with null: 3 and 16 are not valid sample counts, and a cube
    // needs equal edges, which 64 x 32 does not have.
    EXPECT_EQ(nullptr, pool.GetTempBuffer(64, 64, kDepthFormat24, kRTFormatARGB32, 0, kRTReadWriteDefault, 3));
    EXPECT_EQ(nullptr, pool.GetTempBuffer(64, 64, kDepthFormat24, kRTFormatARGB32, 0, kRTReadWriteDefault, 16));
    EXPECT_EQ(nullptr, pool.GetTempBuffer(64, 32, kDepthFormat24, kRTFormatARGB32, RenderBufferManager::kCube,
                                          kRTReadWriteDefault, 1));

    // A texture that did not come from the pool is refused with a message and is not taken in as a
    // free one.
    RenderTexture& stranger = Make(8, 8);
    pool.ReleaseTempBuffer(&stranger);
    EXPECT_TRUE(Logged("Attempting to release RenderTexture that were not gotten as a temp buffer"));
}

// A free temporary is found again by the mode it kept: in gamma space an sRGB request keeps none,
// and a second round of the same request must still borrow the first texture back.
TEST_F(RenderTextureTest, TemporaryTexturesOfEachReadWriteModeAreReusedInEitherColorSpace)
{
    PlayerSettingsDeviceQueries queries;
    queries.isGfxDevice = &DeviceAnswersYes;
    queries.supportsSRGBReadWrite = &DeviceAnswersYes;
    SetPlayerSettingsDeviceQueries(&queries);
    PlayerSettings* settings = CreateObjectFromCode<PlayerSettings>(kDefaultAwakeFromLoad);
    SetManagerPtrInContext(ManagerContext::kPlayerSettings, settings);
    RenderBufferManager& pool = GetRenderBufferManager();
    const struct
    {
        // The active space, the mode asked for and the sRGB flag the texture ends up with. Gamma
        // space gives false for all three modes; in linear space the default mode counts as sRGB,
        // and just the linear mode gives false.
        ColorSpace space;
        RenderTextureReadWrite readWrite;
        bool stored;  // the texture's sRGB mode
    } cases[] = {
        {kGammaColorSpace, kRTReadWriteSRGB, false},   {kGammaColorSpace, kRTReadWriteDefault, false},
        {kGammaColorSpace, kRTReadWriteLinear, false}, {kLinearColorSpace, kRTReadWriteSRGB, true},
        {kLinearColorSpace, kRTReadWriteDefault, true}, {kLinearColorSpace, kRTReadWriteLinear, false},
    };
    for (const auto& c : cases)
    {
        // The space has to be in force before the texture is requested, since it decides what the
        // requested mode turns into.
        settings->m_ActiveColorSpace = c.space;
        ASSERT_EQ(int(c.space), GetActiveColorSpace());
        RenderTexture* first = pool.GetTempBuffer(48, 40, kDepthFormatNone, kRTFormatARGB32, 0, c.readWrite, 1);
        ASSERT_NE(nullptr, first);
        EXPECT_EQ(c.stored, first->GetSRGBReadWrite()) << "space " << c.space << " mode " << c.readWrite;
        pool.ReleaseTempBuffer(first);
        RenderTexture* second = pool.GetTempBuffer(48, 40, kDepthFormatNone, kRTFormatARGB32, 0, c.readWrite, 1);
        EXPECT_EQ(first, second) << "space " << c.space << " mode " << c.readWrite;
        pool.ReleaseTempBuffer(second);
        // With a limit of 15 a free texture goes at the sixteenth collection, so by the same count
        // a limit of 0 drops it at the first. The next row has the same size and format and could
        // otherwise borrow this row's texture.
        pool.GarbageCollect(0);
    }
    settings->m_ActiveColorSpace = kGammaColorSpace;
    GetActiveColorSpace();
    SetManagerPtrInContext(ManagerContext::kPlayerSettings, nullptr);
    DestroySingleObject(settings);
    SetPlayerSettingsDeviceQueries(nullptr);
}

// A new temporary samples as a reused one does, whatever the anisotropy policy: a quality level
// that forces anisotropy must not filter the first frame's screen-space images otherwise than
// those of the frames that reuse them.
TEST_F(RenderTextureTest, NewAndReusedTemporariesSampleAlike)
{
    // The policy is static and outlives the test, so it is set back to per texture at the end.
    Texture::SetAnisoLimit(Texture::kAnisoForced);
    RenderBufferManager& pool = GetRenderBufferManager();
    RenderTexture* fresh = pool.GetTempBuffer(128, 64, kDepthFormat24, kRTFormatARGB32, 0, kRTReadWriteDefault, 1);
    ASSERT_NE(nullptr, fresh);
    // Read before the release, because the reused temporary is the same object and could no longer
    // show what the new one had.
    const int freshAniso = fresh->GetSettings().GetAniso();
    const std::string freshParams = Calls("SetTextureParams").back();
    pool.ReleaseTempBuffer(fresh);
    // Cleared so that the last sampler call below comes from the reuse and not from the first
    // creation.
    device.ClearCalls();
    RenderTexture* reused = pool.GetTempBuffer(128, 64, kDepthFormat24, kRTFormatARGB32, 0, kRTReadWriteDefault, 1);
    ASSERT_EQ(fresh, reused);
    EXPECT_EQ(1, freshAniso) << "no anisotropic filtering of a temporary";
    EXPECT_EQ(freshAniso, reused->GetSettings().GetAniso());
    EXPECT_EQ(freshParams, Calls("SetTextureParams").back()) << "the device samples both alike";
    Texture::SetAnisoLimit(Texture::kAnisoPerTexture);
}

TEST_F(RenderTextureTest, ViewportRelativeSizesNeedACamera)
{
    RenderBufferManager& pool = GetRenderBufferManager();
    // A negative size is a divisor of the camera's viewport. With no camera to ask there is
    // nothing to divide, and the request gives null.
    EXPECT_EQ(nullptr, pool.GetTempBuffer(-2, -2, kDepthFormat24, kRTFormatARGB32, 0, kRTReadWriteDefault, 1));
    RenderTargetHooks hooks;
    hooks.getCurrentCameraViewport = [](RectInt& rect) {
        rect = RectInt(0, 0, 1024, 768);
        return true;
    };
    SetRenderTargetHooks(&hooks);
    // The same request with a viewport of 1024 x 768: dividing by 2 gives 512 x 384.
    RenderTexture* half = pool.GetTempBuffer(-2, -2, kDepthFormat24, kRTFormatARGB32, 0, kRTReadWriteDefault, 1);
    ASSERT_NE(nullptr, half);
    EXPECT_EQ(512, half->GetDataWidth());
    EXPECT_EQ(384, half->GetDataHeight());
    // One zero edge is enough to ask for the whole viewport; the height of 100 is ignored and 768
    // is used.
    RenderTexture* whole = pool.GetTempBuffer(0, 100, kDepthFormat24, kRTFormatARGB32, 0, kRTReadWriteDefault, 1);
    ASSERT_NE(nullptr, whole);
    EXPECT_EQ(1024, whole->GetDataWidth());
    EXPECT_EQ(768, whole->GetDataHeight());
}

TEST_F(RenderTextureTest, FreeTexturesLiveFifteenCollectionsAndDieAtTheSixteenth)
{
    RenderBufferManager& pool = GetRenderBufferManager();
    RenderTexture* rt = pool.GetTempBuffer(32, 32, kDepthFormat24, kRTFormatARGB32, 0, kRTReadWriteDefault, 1);
    // The object is tracked by its instance id, so its death can be checked without touching a
    // pointer that may no longer be valid.
    const int id = rt->GetInstanceID();
    pool.ReleaseTempBuffer(rt);
    for (int frame = 1; frame <= 15; ++frame)
        pool.GarbageCollect(15);
    ASSERT_NE(nullptr, Object::IDToPointer(id));
    // Borrowing the texture starts its count afresh: after 15 collections it is taken and given
    // back, and it then outlives 15 more, 30 in all.
    RenderTexture* reused = pool.GetTempBuffer(32, 32, kDepthFormat24, kRTFormatARGB32, 0, kRTReadWriteDefault, 1);
    EXPECT_EQ(rt, reused);
    pool.ReleaseTempBuffer(reused);
    for (int frame = 1; frame <= 15; ++frame)
        pool.GarbageCollect(15);
    EXPECT_EQ(1u, pool.GetFreeCount());
    // The sixteenth collection since the last release takes the texture out of the free list and
    // destroys the object as well.
    pool.GarbageCollect(15);
    EXPECT_EQ(0u, pool.GetFreeCount());
    EXPECT_EQ(nullptr, Object::IDToPointer(id));
    // The counter of created textures never goes back.
    RenderTexture* next = pool.GetTempBuffer(32, 32, kDepthFormat24, kRTFormatARGB32, 0, kRTReadWriteDefault, 1);
    EXPECT_STREQ("TempBuffer 2 32x32", next->GetName());
}
}  // namespace

/*
 * Checks the textures built for GI output: the settings that follow from the texture kind, the
 * names, and that the images start out black. The expected filter is partly taken from a plain
 * texture made in the test, and textures that were built are destroyed by the test that asked for
 * them.
 */
#include <gtest/gtest.h>

#include "Runtime/GI/Enlighten/GIOutputTextures.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/SharedTextureData.h"
#include "Runtime/Graphics/Texture/Tests/TextureTestSupport.h"
#include "Runtime/Graphics/Texture/Texture2D.h"

namespace
{
class GISystemTextureTest : public TextureTest
{
};

bool AllZero(const Texture2D& texture)
{
    const SharedTextureData* data = texture.GetTextureData();
    // A texture without image data counts as a failure and not as trivially zero.
    if (data == nullptr)
        return false;
    for (size_t i = 0; i < data->GetDataSize(); ++i)
        if (data->GetData()[i] != 0)
            return false;
    return true;
}
}

TEST_F(GISystemTextureTest, KindsChooseUsageColourSpaceAndFilter)
{
    struct Case
    {
        GITextureType kind;
        int usage;
        TextureColorSpace space;
        bool pointFilter;
    };
    // Read from a fresh texture, so the test follows the engine's default instead of fixing a
    // number for it.
    const int defaultFilter = [] {
        Texture2D* plain = CreateObjectFromCode<Texture2D>();
        const int filter = plain->GetFilterMode();
        DestroySingleObject(plain);
        return filter;
    }();
    // Point filtering is 0. If the default were 0 too, the filter check below could not tell the
    // two groups apart.
    ASSERT_NE(defaultFilter, 0);
    // Irradiance and emissive are the linear kinds with usage 2; the other three are sRGB with
    // usage 0. Filtering splits them differently: albedo, emissive and lit input points use point
    // filtering.
    for (const Case& c : {Case{kGIIrradianceTexture, 2, kTexColorSpaceLinear, false}, Case{kGIAlbedoTexture, 0, kTexColorSpaceSRGB, true},
                          Case{kGIEmissiveTexture, 2, kTexColorSpaceLinear, true}, Case{kGIDirectionalityTexture, 0, kTexColorSpaceSRGB, false},
                          Case{kGILitInputPointsTexture, 0, kTexColorSpaceSRGB, true}})
    {
        Texture2D* texture = BuildSystemTexture(8, 4, c.kind, "Derud GI SystemTex RGBM");
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetHideFlags(), 61);
        EXPECT_EQ(texture->GetDataWidth(), 8);
        EXPECT_EQ(texture->GetDataHeight(), 4);
        EXPECT_EQ(texture->GetTextureFormat(), kTexFormatRGBA32);
        EXPECT_STREQ(texture->GetName(), "Derud GI SystemTex RGBM");
        EXPECT_EQ(static_cast<int>(texture->GetUsageMode()), c.usage) << c.kind;
        EXPECT_EQ(texture->GetStoredColorSpace(), c.space) << c.kind;
        EXPECT_EQ(texture->GetFilterMode(), c.pointFilter ? 0 : defaultFilter) << c.kind;
        EXPECT_TRUE(AllZero(*texture));
        DestroySingleObject(texture);
    }
}

TEST_F(GISystemTextureTest, TheCubeMapIsNamedAndZeroed)
{
    // The argument list picks the cube map overload: a face size and a flag instead of width,
    // height, kind and name.
    Cubemap* cube = BuildSystemTexture(8, true);
    ASSERT_NE(cube, nullptr);
    EXPECT_STREQ(cube->GetName(), "Derud GI cubemap");
    EXPECT_EQ(cube->GetFilterMode(), 2);
    EXPECT_EQ(cube->GetStoredColorSpace(), kTexColorSpaceLinear);
    EXPECT_EQ(cube->GetImageCount(), 6);
    EXPECT_TRUE(AllZero(*cube));
    DestroySingleObject(cube);
    // The solver's allocator builds one too, but gives it no cube map.
    DerudGPUTextureAllocator allocator;
    // A caller of the allocator has to expect null for a cube map.
    EXPECT_EQ(allocator.CreateCubeMap(8, Enlighten::TextureFormat_A8R8G8B8), nullptr);
}

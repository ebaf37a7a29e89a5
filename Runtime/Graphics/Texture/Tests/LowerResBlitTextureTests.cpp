/*
 * Checks the headless screen's blit texture and how a LowerResBlitTexture takes on a native
 * texture. The first test asks the screen for the texture and reads its identity and its empty
 * state. The second makes one from code, points it at four native textures in turn, and reads back
 * the size, the texel size and the entry under its id in TextureIdMap, a static map that is asked
 * again after the texture has gone.
 */
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Graphics/ScreenManagerHeadless.h"
#include "Runtime/Graphics/Texture/LowerResBlitTexture.h"
#include "Runtime/Graphics/Texture/Tests/TextureTestSupport.h"

namespace
{
class LowerResBlitTextureTest : public TextureTest
{
};
}

TEST_F(LowerResBlitTextureTest, TheScreensBlitTextureIsOneLowerResTextureWithHideFlags61)
{
    ScreenManagerHeadless screen{ScreenManagerHeadless::Display()};
    Object* made = screen.GetBlitTexture();
    LowerResBlitTexture* blit = dynamic_cast<LowerResBlitTexture*>(made);
    ASSERT_NE(nullptr, blit);
    EXPECT_EQ(61, blit->GetHideFlags());
    // A second request must give the same object, not another texture.
    EXPECT_EQ(made, screen.GetBlitTexture());
    // No class of its own: a Texture to every type test, with no size until it is pointed.
    EXPECT_EQ(CLASS_Texture, blit->GetClassID());
    EXPECT_TRUE(blit->IsDerivedFrom<Texture>());
    EXPECT_EQ(0, blit->GetDataWidth());
    EXPECT_EQ(0, blit->GetDataHeight());
    EXPECT_EQ(kTexDim2D, blit->GetDimension());
    ImageReference image;
    EXPECT_FALSE(blit->ExtractImageImpl(&image, ImageReference::BlitMode(), false, 0));
}

TEST_F(LowerResBlitTextureTest, PointingItSetsSizeTexelSizeAndTheIdsNativeEntry)
{
    struct Case
    {
        int api;
        intptr_t native;
        int width, height;
        float texelX, texelY;
    };
    const Case cases[] = {
        {3, 7, 667, 375, 1.0f / 667, 1.0f / 375},
        {2, 9, 1, 2, 1.0f, 0.5f},
        {4, 11, 640, 480, 1.0f / 640, -1.0f / 480},   // Metal rows run top-down
        {3, 13, 0, 0, 1.0f, 1.0f},                     // an empty source divides by nothing
    };
    // One object serves all four rows, so each update has to replace what the row before left: the
    // negative vertical texel size of 640 x 480 must be gone again for the 0 x 0 row.
    LowerResBlitTexture* blit = LowerResBlitTexture::CreateFromCode();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.api);
        blit->UpdateFromNative(c.api, c.native, c.width, c.height);
        EXPECT_EQ(c.width, blit->GetDataWidth());
        EXPECT_EQ(c.height, blit->GetDataHeight());
        EXPECT_FLOAT_EQ(c.texelX, blit->GetTexelSizeX());
        EXPECT_FLOAT_EQ(c.texelY, blit->GetTexelSizeY());
        EXPECT_EQ((uintptr_t)c.native, TextureIdMap::QueryNativeTexture(blit->GetTextureID()));
    }
    // Its clean-up drops the entry (the native texture was never its own).
    const TextureID id = blit->GetTextureID();
    DestroySingleObject(blit);
    EXPECT_EQ(0u, TextureIdMap::QueryNativeTexture(id));
}

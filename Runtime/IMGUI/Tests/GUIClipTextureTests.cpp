/*
 * Checks the small alpha texture that GUI shaders clip with: its format, its texels, and that the
 * global property sheet points at it. Each test calls InitializeGUIClipTexture and compares the
 * returned texture with the id that GlobalClipTextureID reads from the sheet. One test destroys
 * the texture to prove that the next call makes and publishes another.
 */
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/IMGUI/GUIClipTexture.h"
#include "Runtime/IMGUI/Tests/IMGUITestRuntime.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPassContext.h"

namespace
{
class GUIClipTextureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        IMGUITestRuntime();
        m_Previous = GetUncheckedGfxDevice();
        SetGfxDevice(&m_Device);
    }
    void TearDown() override { SetGfxDevice(m_Previous); }

    // The texture id the global sheet holds under "_GUIClipTexture", 0 when it holds none.
    static int GlobalClipTextureID()
    {
        DuvoraDod::FastPropertyName name;
        name.Init("_GUIClipTexture");
        const ShaderPropertySheet& sheet = g_SharedPassContext.EnsureInitialized().properties;
        // A negative offset means that the sheet has no such texture property.
        const int offset = sheet.FindPropertyOffset(name, ShaderPropertySheet::kTexture);
        return offset < 0 ? 0 : sheet.GetTexture(offset).texEnv.textureID.m_ID;
    }

    NullGfxDevice m_Device;
    GfxDevice* m_Previous = nullptr;
};

TEST_F(GUIClipTextureTest, IsOneClampedPointFilteredAlphaTextureOpaqueButForItsBorder)
{
    Texture2D* texture = IMGUI::InitializeGUIClipTexture();
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(texture, IMGUI::InitializeGUIClipTexture()) << "made once";
    EXPECT_STREQ("DerudGUIClip", texture->GetName());
    EXPECT_EQ(16, texture->GetDataWidth());
    EXPECT_EQ(16, texture->GetDataHeight());
    EXPECT_EQ(kTexFormatAlpha8, texture->GetDataFormat());
    EXPECT_EQ(kTexFilterNearest, texture->GetFilterMode());
    EXPECT_EQ(kTexWrapClamp, texture->GetWrapMode());

    // Samples the border, where x or y is 0 or 15, and the inside from 1 to 14, with the inner
    // corners that touch the border.
    const struct
    {
        int x, y;
        int alpha;
    } texels[] = {{0, 0, 0}, {15, 15, 0}, {0, 8, 0}, {8, 0, 0}, {15, 7, 0}, {7, 15, 0},
                  {1, 1, 255}, {14, 14, 255}, {1, 14, 255}, {8, 8, 255}};
    const uint8_t* data = texture->GetTextureData()->GetData();
    // One byte per texel, row after row: (15, 7) is byte 7 * 16 + 15 = 127.
    for (const auto& texel : texels)
        EXPECT_EQ(texel.alpha, data[texel.y * 16 + texel.x]) << "texel " << texel.x << ", " << texel.y;

    EXPECT_EQ(texture->GetTextureID().m_ID, GlobalClipTextureID());
}

TEST_F(GUIClipTextureTest, AGoneTextureIsMadeAgainAndBecomesTheGlobalOne)
{
    Texture2D* first = IMGUI::InitializeGUIClipTexture();
    // Read before the texture is destroyed. The ids are compared, not the pointers, because a new
    // object may get the old address.
    const int firstInstance = first->GetInstanceID();
    DestroySingleObject(first);
    Texture2D* second = IMGUI::InitializeGUIClipTexture();
    ASSERT_NE(nullptr, second);
    EXPECT_NE(firstInstance, second->GetInstanceID());
    // The sheet must be written again too, or it would still hold the destroyed texture's id.
    EXPECT_EQ(second->GetTextureID().m_ID, GlobalClipTextureID());
}
}

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/SparseTexture.h"
#include "Runtime/Graphics/Texture/Texture3D.h"
#include "Runtime/Graphics/Texture/Tests/TextureTestSupport.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace
{
class VolumeAndCubeTest : public TextureTest
{
protected:
    ~VolumeAndCubeTest() override { builtintex::ResetBuiltinTextures(); }
};

TEST_F(VolumeAndCubeTest, CubemapsNeedSquarePowerOfTwoFacesAndUploadClamped)
{
    Cubemap* cube = CreateObjectFromCode<Cubemap>(kDefaultAwakeFromLoad);
    EXPECT_FALSE(cube->InitTexture(64, 32, kTexFormatRGBA32, 0, 6, -1, 0));
    EXPECT_TRUE(Logged("Cubemap faces must be square"));
    EXPECT_FALSE(cube->InitTexture(48, 48, kTexFormatRGBA32, 0, 6, -1, 0));
    EXPECT_TRUE(Logged("Texture has non-power of two size"));
    ASSERT_TRUE(cube->InitTexture(16, 16, kTexFormatRGBA32, Texture2D::kMipmapMask, 1, -1, 0));
    EXPECT_EQ(6, cube->GetImageCount());
    cube->SetWrapMode(kTexWrapRepeat);
    device.ClearCalls();
    cube->Apply(true, false);
    ASSERT_EQ(1u, device.CountCalls("UploadTextureCube"));
    EXPECT_EQ(kTexWrapClamp, cube->GetWrapMode());
    EXPECT_EQ(cube, Texture::FindTextureByID(cube->GetTextureID()));

    // A cube record with one image reaches the upload: refused, nothing is read past the data.
    Cubemap* broken = CreateObjectFromCode<Cubemap>(kDefaultAwakeFromLoad);
    Texture2D* flat = CreateObjectFromCode<Texture2D>(kDefaultAwakeFromLoad);
    ASSERT_TRUE(flat->InitTexture(16, 16, kTexFormatRGBA32, 0, 1, -1, 0));
    sertest::Bytes bytes = sertest::WriteToBytes(*flat);
    bytes.insert(bytes.end(), {0, 0, 0, 0});  // an empty source list
    sertest::ReadFromBytes(bytes, *broken);
    device.ClearCalls();
    broken->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(0u, device.CountCalls("UploadTextureCube"));
    EXPECT_TRUE(Logged("GetGLWidth() != GetGLHeight() || GetImageCount() != 6"));
}

TEST_F(VolumeAndCubeTest, CubemapRecordsRoundTripWithTheirSourceList)
{
    Cubemap* cube = CreateObjectFromCode<Cubemap>(kDefaultAwakeFromLoad);
    ASSERT_TRUE(cube->InitTexture(4, 4, kTexFormatRGBA32, 0, 6, -1, 0));
    for (size_t i = 0; i < cube->GetTextureData()->GetDataSize(); ++i)
        cube->GetTextureData()->GetData()[i] = static_cast<uint8_t>(i * 7);
    for (bool swap : {false, true})
    {
        Cubemap* copy = CreateObjectFromCode<Cubemap>(kDefaultAwakeFromLoad);
        if (swap)
            sertest::ReadFromBytes<true>(sertest::WriteToBytes<true>(*cube), *copy);
        else
            sertest::ReadFromBytes<false>(sertest::WriteToBytes<false>(*cube), *copy);
        ASSERT_NE(nullptr, copy->GetTextureData());
        EXPECT_EQ(6, copy->GetImageCount());
        EXPECT_EQ(6u, copy->GetSourceTextures().size());
        EXPECT_EQ(0, std::memcmp(cube->GetTextureData()->GetData(), copy->GetTextureData()->GetData(),
                                 cube->GetTextureData()->GetDataSize()));
    }
}

TEST_F(VolumeAndCubeTest, VolumeSizesFollowTheirLevels)
{
    GetGraphicsCaps().has3DTexture = true;
    Texture3D* volume = CreateObjectFromCode<Texture3D>(kDefaultAwakeFromLoad);
    ASSERT_TRUE(volume->InitTexture(16, 16, 16, kTexFormatRGBA32, true));
    EXPECT_EQ(5, volume->CountMipmaps());
    EXPECT_EQ(18724u, volume->GetDataSize());
    EXPECT_EQ(18432u, CalculateMipOffset3D(2, 16, 16, 16, kTexFormatRGBA32));
    ASSERT_TRUE(volume->InitTexture(32, 32, 2, kTexFormatRGBA32, true));
    EXPECT_EQ(6, volume->CountMipmaps());
    EXPECT_EQ(4u * (2048 + 256 + 64 + 16 + 4 + 1), volume->GetDataSize());

    struct Case
    {
        int w, h, d;
        int format;
        const char* message;
    };
    const Case refused[] = {
        {8, 8, 3, kTexFormatRGBA32, "Texture3D has non-power of two size"},
        {8, 8, 8, 10, "Invalid texture format for Texture3D"},
        {4096, 8, 8, kTexFormatRGBA32, "Texture3D has out of range width / height / depth"},
        {2048, 2048, 2048, kTexFormatRGBA32, "Texture3D is too large"},
    };
    for (const Case& c : refused)
    {
        log.Clear();
        EXPECT_FALSE(volume->InitTexture(c.w, c.h, c.d, static_cast<TextureFormat>(c.format), false));
        EXPECT_TRUE(Logged(c.message)) << c.message;
        EXPECT_EQ(32, volume->GetDataWidth());  // the previous buffer stays
    }

    ASSERT_TRUE(volume->InitTexture(8, 8, 8, kTexFormatRGBA32, true));
    std::vector<ColorRGBA32> colors(64, ColorRGBA32(1, 2, 3, 4));
    volume->SetPixels32(63, colors.data(), 1);
    EXPECT_TRUE(Logged("SetPixels32 called with invalid number of pixels in the array"));
    volume->SetPixels32(64, colors.data(), 1);
    std::vector<ColorRGBA32> out(64);
    ASSERT_TRUE(volume->GetPixels32(out.data(), 1));
    EXPECT_EQ(4, out[63].a);
    device.ClearCalls();
    volume->UpdateImageData(false);
    EXPECT_EQ(1u, device.CountCalls("UploadTexture3D"));
}

TEST_F(VolumeAndCubeTest, VolumeRecordsMustHoldTheSumOfTheirLevels)
{
    Texture3D* volume = CreateObjectFromCode<Texture3D>(kDefaultAwakeFromLoad);
    ASSERT_TRUE(volume->InitTexture(4, 4, 4, kTexFormatAlpha8, true));
    for (uint32_t i = 0; i < volume->GetDataSize(); ++i)
        volume->GetData()[i] = static_cast<uint8_t>(i);
    const sertest::Bytes good = sertest::WriteToBytes(*volume);
    Texture3D* copy = CreateObjectFromCode<Texture3D>(kDefaultAwakeFromLoad);
    sertest::ReadFromBytes<true>(sertest::WriteToBytes<true>(*volume), *copy);
    ASSERT_EQ(volume->GetDataSize(), copy->GetDataSize());
    EXPECT_EQ(0, std::memcmp(volume->GetData(), copy->GetData(), volume->GetDataSize()));

    // m_DataSize sits after the name (4 + "" aligned), five ints: claim one byte more.
    sertest::Bytes bad = good;
    const size_t dataSizeAt = 4 + 5 * 4;
    bad[dataSizeAt] = static_cast<uint8_t>(bad[dataSizeAt] + 1);
    Texture3D* refused = CreateObjectFromCode<Texture3D>(kDefaultAwakeFromLoad);
    sertest::ReadFromBytes(bad, *refused);
    EXPECT_NE(nullptr, refused->GetLastLoadError());
    EXPECT_EQ(0u, refused->GetDataSize());
    EXPECT_TRUE(Logged("Texture3D '' was not loaded: its data size is not the sum of its levels"));
}

TEST_F(VolumeAndCubeTest, SparseTexturesCheckTheirTiles)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    SparseTexture* sparse = CreateObjectFromCode<SparseTexture>(kDefaultAwakeFromLoad);
    EXPECT_FALSE(sparse->InitTexture(300, 300, kTexFormatRGBA32, -1, false));
    EXPECT_TRUE(Logged("Sparse textures are not supported"));
    device.ClearCalls();
    sparse->UploadTile(0, 0, 0, nullptr, 0);  // no device support: silent
    EXPECT_EQ(0u, device.CountCalls("UploadSparseTextureTile"));
    caps.hasSparseTextures = 1;
    EXPECT_FALSE(sparse->InitTexture(16385, 16, kTexFormatRGBA32, -1, false));
    EXPECT_TRUE(Logged("SparseTexture has out of range width / height"));
    ASSERT_TRUE(sparse->InitTexture(300, 300, kTexFormatRGBA32, 0, false));
    EXPECT_EQ(1, sparse->CountMipmaps());
    ASSERT_TRUE(sparse->InitTexture(300, 300, kTexFormatRGBA32, 100, false));
    EXPECT_EQ(9, sparse->CountMipmaps());
    EXPECT_EQ(128, sparse->GetTileWidth());
    EXPECT_TRUE(sparse->TileUploadErrorCheck(2, 2, 0));
    EXPECT_FALSE(sparse->TileUploadErrorCheck(3, 0, 0));
    EXPECT_TRUE(Logged("Invalid tile X index for sparse texture tile upload"));
    std::vector<uint8_t> tile(75 * 75 * 4);
    device.ClearCalls();
    sparse->UploadTile(0, 0, 2, tile.data(), tile.size() - 1);
    EXPECT_TRUE(Logged("Not enough data passed for sparse texture tile upload"));
    sparse->UploadTile(0, 0, 2, tile.data(), tile.size());
    ASSERT_EQ(1u, device.CountCalls("UploadSparseTextureTile"));
    EXPECT_NE(std::string::npos, device.GetCalls().back().args.find(" 0 0 2 data 22500 300")) << device.GetCalls().back().args;
}

TEST_F(VolumeAndCubeTest, BuiltinTexturesAreMadeOnceWithTheirContents)
{
    GetGraphicsCaps().supportsTextureFormat[kTexFormatR16] = false;
    builtintex::GenerateBuiltinTextures();
    const size_t uploads = device.CountCalls("UploadTexture2D");
    EXPECT_GT(uploads, 10u);
    builtintex::GenerateBuiltinTextures();
    EXPECT_EQ(uploads, device.CountCalls("UploadTexture2D"));

    Texture2D* attenuation = builtintex::GetAttenuationTexture();
    ASSERT_NE(nullptr, attenuation);
    EXPECT_EQ(kTexFormatAlpha8, attenuation->GetTextureFormat());  // no R16 on this device
    ColorRGBA32 texel[1];
    ASSERT_TRUE(attenuation->GetPixels(512, 0, 1, 1, 0, texel, 0));
    EXPECT_EQ(19, texel[0].a);
    ASSERT_TRUE(attenuation->GetPixels(0, 0, 1, 1, 0, texel, 0));
    EXPECT_EQ(255, texel[0].a);
    ASSERT_TRUE(attenuation->GetPixels(1023, 0, 1, 1, 0, texel, 0));
    EXPECT_EQ(0, texel[0].a);

    Texture2D* halo = builtintex::GetHaloTexture();
    ASSERT_TRUE(halo->GetPixels(31, 31, 1, 1, 0, texel, 0));
    EXPECT_EQ(254, texel[0].a);
    ASSERT_TRUE(halo->GetPixels(0, 0, 1, 1, 0, texel, 0));
    EXPECT_EQ(0, texel[0].a);

    // Without 3D textures the volume defaults do not exist and bind nothing.
    EXPECT_FALSE(builtintex::GetDefaultTexture(kTexDim3D).IsValid());
    EXPECT_EQ(kTexDimNone, device.GetBuiltinParamValues().GetTexEnvParam(15).texDim);
    EXPECT_EQ(builtintex::GetWhiteTexture()->GetTextureID(), device.GetBuiltinParamValues().GetTexEnvParam(0).textureID);
    EXPECT_EQ(builtintex::GetBlackCubeTextureID(), device.GetBuiltinParamValues().GetTexEnvParam(19).textureID);
    EXPECT_EQ(builtintex::GetDefaultTexture(kTexDim2D), builtintex::GetDefaultTexture(kTexDimAny));
    EXPECT_STREQ("DerudHalo", halo->GetName());
}
}  // namespace

// Procedural textures on their own: generated and baked uploads, the placeholder, the pixel
// read-back and its refusals, and the conversions of image inputs the generator asks for in
// grey or 16 bits per channel.

#include <cstring>
#include <vector>

#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Substance/ProceduralMaterialData.h"
#include "Runtime/Graphics/Substance/Tests/SubstanceTestSupport.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Player/PlayerSteps.h"
#include "Runtime/PreloadManager/PreloadManager.h"

namespace
{
class ProceduralTextureTest : public SubstanceTest
{
protected:
    // The upload calls the device saw, their argument strings in order.
    std::vector<std::string> Uploads() const
    {
        std::vector<std::string> uploads;
        for (const RecordingGfxDevice::Call& call : device.GetCalls())
            if (call.name == "UploadTexture2D")
                uploads.push_back(call.args);
        return uploads;
    }

    static SubstanceTexture_ Result(std::vector<uint8_t>& pixels, int width, int height, int mipmaps)
    {
        const int levels = mipmaps == 0 ? CalculateMipMapCount3D(width, height, 1) : mipmaps;
        pixels.assign(CalculateMipMapOffset(width, height, kTexFormatRGBA32, levels), 0x7F);
        SubstanceTexture_ result;
        result.buffer = pixels.data();
        result.level0Width = static_cast<uint16_t>(width);
        result.level0Height = static_cast<uint16_t>(height);
        result.pixelFormat = 0;
        result.mipmapCount = static_cast<uint8_t>(mipmaps);
        return result;
    }

    static void Bake(ProceduralTexture* texture, int width, int height, size_t bytes)
    {
        ProceduralTexture::TextureParameters& p = texture->GetBakedParameters();
        p.width = width;
        p.height = height;
        p.mipLevels = 1;
        p.textureFormat = kTexFormatRGBA32;
        texture->GetBakedData().resize_initialized(bytes, 0);
        for (size_t i = 0; i < bytes; ++i)
            texture->GetBakedData()[i] = static_cast<uint8_t>(i);
    }
};

TEST_F(ProceduralTextureTest, PixelFormatsMapToTheirTextureFormats)
{
    TextureFormat format = kTexFormatAlpha8;
    EXPECT_TRUE(SubstancePixelFormatToTextureFormat(0, format));
    EXPECT_EQ(kTexFormatRGBA32, format);
    EXPECT_TRUE(SubstancePixelFormatToTextureFormat(1, format));
    EXPECT_EQ(10, static_cast<int>(format));
    EXPECT_TRUE(SubstancePixelFormatToTextureFormat(7, format));
    EXPECT_EQ(33, static_cast<int>(format));
    EXPECT_TRUE(SubstancePixelFormatToTextureFormat(11, format));
    EXPECT_EQ(34, static_cast<int>(format));
    EXPECT_TRUE(SubstancePixelFormatToTextureFormat(17, format));
    EXPECT_EQ(12, static_cast<int>(format));
    format = kTexFormatAlpha8;
    EXPECT_FALSE(SubstancePixelFormatToTextureFormat(5, format));
    EXPECT_EQ(kTexFormatRGBA32, format);
}

TEST_F(ProceduralTextureTest, AResultWithoutMipCountGetsTheFullChain)
{
    ProceduralTexture* texture = MakeTexture(100, "Checker");
    device.ClearCalls();
    std::vector<uint8_t> pixels;
    SubstanceTexture_ result = Result(pixels, 256, 128, 0);
    texture->UploadSubstanceTexture(result);
    EXPECT_EQ(9, texture->CountMipmaps());
    EXPECT_TRUE(texture->HasMipMap());
    EXPECT_EQ(256, texture->GetDataWidth());
    EXPECT_EQ(128, texture->GetDataHeight());
    EXPECT_EQ(kProceduralGeneratedUploaded, texture->GetTextureData().uploadState);
    ASSERT_EQ(1u, Uploads().size());
    EXPECT_NE(std::string::npos, Uploads()[0].find(" 256 128 4 9 flags=2 "));
}

TEST_F(ProceduralTextureTest, ASameSizedResultReusesTheDeviceTexture)
{
    ProceduralTexture* texture = MakeTexture(100, "Checker");
    device.ClearCalls();
    std::vector<uint8_t> pixels;
    SubstanceTexture_ result = Result(pixels, 16, 16, 1);
    texture->UploadSubstanceTexture(result);
    const size_t deletes = device.CountCalls("DeleteTexture");
    texture->UploadSubstanceTexture(result);
    EXPECT_EQ(deletes, device.CountCalls("DeleteTexture"));
    ASSERT_EQ(2u, Uploads().size());
    EXPECT_NE(std::string::npos, Uploads()[1].find("flags=0 "));

    SubstanceTexture_ larger = Result(pixels, 32, 16, 1);
    texture->UploadSubstanceTexture(larger);
    EXPECT_EQ(deletes + 1, device.CountCalls("DeleteTexture"));
    ASSERT_EQ(3u, Uploads().size());
    EXPECT_NE(std::string::npos, Uploads()[2].find("flags=2 "));
    EXPECT_FALSE(texture->HasMipMap());
}

TEST_F(ProceduralTextureTest, ATextureWithoutPixelsShowsThePlaceholder)
{
    device.ClearCalls();
    ProceduralTexture* texture = MakeTexture(100, "Checker");
    EXPECT_EQ(kProceduralPlaceholderUploaded, texture->GetTextureData().uploadState);
    ASSERT_EQ(1u, Uploads().size());
    EXPECT_NE(std::string::npos, Uploads()[0].find(" 4 1 1 5 1 "));
    EXPECT_NE(std::string::npos, Uploads()[0].find("head=FF0000FF"));
    // Awoken again it keeps it.
    texture->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(1u, Uploads().size());
}

TEST_F(ProceduralTextureTest, BakedPixelsAreUploadedAndDropped)
{
    ProceduralTexture* texture = MakeTexture(100, "Checker");
    device.ClearCalls();
    Bake(texture, 4, 4, 64);
    texture->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(kProceduralBakedUploaded, texture->GetTextureData().uploadState);
    EXPECT_TRUE(texture->GetBakedData().empty());
    EXPECT_EQ(4, texture->GetDataWidth());
    EXPECT_EQ(1, texture->CountMipmaps());
    ASSERT_EQ(1u, Uploads().size());
    EXPECT_NE(std::string::npos, Uploads()[0].find(" 64 4 4 4 1 "));
    EXPECT_NE(std::string::npos, Uploads()[0].find("head=00010203"));
}

TEST_F(ProceduralTextureTest, BakedPixelsShorterThanTheirParametersAreRefused)
{
    ProceduralTexture* texture = MakeTexture(100, "Checker");
    device.ClearCalls();
    Bake(texture, 4, 4, 10);
    texture->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_TRUE(Logged("has 10 bytes of baked data; its parameters need 64"));
    // The placeholder stays.
    EXPECT_EQ(kProceduralPlaceholderUploaded, texture->GetTextureData().uploadState);
    EXPECT_TRUE(Uploads().empty());
    EXPECT_EQ(0u, device.CountCalls("DeleteTexture"));
}

TEST_F(ProceduralTextureTest, PixelsAreReadBackOnlyIntoABufferOfTheirSize)
{
    ProceduralTexture* texture = MakeTexture(100, "Checker");
    device.ClearCalls();
    Bake(texture, 4, 2, 32);
    std::vector<ColorRGBA32> out(8);
    ASSERT_TRUE(texture->GetPixels32(0, 0, 4, 2, out.data(), out.size()));
    EXPECT_EQ(0, out[0].r);
    EXPECT_EQ(3, out[0].a);
    EXPECT_EQ(31, out[7].a);

    std::vector<ColorRGBA32> small(4);
    EXPECT_FALSE(texture->GetPixels32(0, 0, 4, 2, small.data(), small.size()));
    std::vector<ColorRGBA32> large(16);
    EXPECT_FALSE(texture->GetPixels32(0, 0, 4, 2, large.data(), large.size()));
    EXPECT_FALSE(texture->GetPixels32(0, 0, 4, 2, nullptr, 8));
}

TEST_F(ProceduralTextureTest, CompressedOutputsAreNotReadBack)
{
    ProceduralTexture* texture = MakeTexture(100, "Checker");
    device.ClearCalls();
    Bake(texture, 4, 2, 32);
    texture->GetTextureData().format = kSubstanceCompressedWithAlpha;
    std::vector<ColorRGBA32> out(8);
    EXPECT_FALSE(texture->GetPixels32(0, 0, 4, 2, out.data(), out.size()));
    EXPECT_TRUE(Logged("should be set to RAW in order to use GetPixels32"));
}

TEST_F(ProceduralTextureTest, OutputsOfAnUnreadableMaterialAreNotReadBack)
{
    MaterialRecipe recipe;
    recipe.flags = 0;
    ProceduralMaterial* material = MakeMaterial(recipe);
    Finish();
    ProceduralTexture* texture = TextureOf(material, 0);
    ASSERT_NE(nullptr, texture);
    Bake(texture, 4, 2, 32);
    std::vector<ColorRGBA32> out(8);
    EXPECT_FALSE(texture->GetPixels32(0, 0, 4, 2, out.data(), out.size()));
    EXPECT_TRUE(Logged("The isReadable property of Substance Tiles should be set to true"));
}

TEST_F(ProceduralTextureTest, ATextureOutlivingItsMaterialHasNoOwner)
{
    ProceduralMaterial* material = MakeMaterial();
    Finish();
    ProceduralTexture* texture = TextureOf(material, 0);
    ASSERT_NE(nullptr, texture);
    ASSERT_EQ(material, texture->GetOwner());
    DestroySingleObject(material);
    EXPECT_EQ(nullptr, texture->GetOwner());
    std::vector<ColorRGBA32> out(1);
    texture->GetPixels32(0, 0, 1, 1, out.data(), out.size());
}

TEST_F(ProceduralTextureTest, ReloadingAllTexturesRegeneratesProceduralOnes)
{
    ProceduralMaterial* material = MakeMaterial();
    Finish();
    ProceduralTexture* checker = TextureOf(material, 0);
    ASSERT_TRUE(checker->HasBeenGenerated());
    device.ClearCalls();
    Texture::ReloadAll(true, true, false);
    Finish();
    EXPECT_NE(0u, material->GetFlags() & kProceduralReloaded);
    EXPECT_TRUE(checker->HasBeenGenerated());
    EXPECT_EQ(200, Pixels(checker)[0].r);
    EXPECT_LE(2u, Uploads().size());
}

TEST_F(ProceduralTextureTest, ThePlayerLoopStepUploadsResults)
{
    void (*step)() = FindProvidedPlayerStep("SubstanceSystem::Update");
    ASSERT_NE(nullptr, step);
    ProceduralMaterial* material = MakeMaterial();
    for (int i = 0; i < 5000 && material->GetPendingGenerationCount() != 0; ++i)
    {
        step();
        Thread::Sleep(0.001);
    }
    EXPECT_EQ(0, material->GetPendingGenerationCount());
    EXPECT_TRUE(TextureOf(material, 1)->HasBeenGenerated());
}

TEST_F(ProceduralTextureTest, LoadsCountThemselvesAndWaitForGenerationWhileIntegrating)
{
    const int before = GetSubstanceSystem().m_LoadCounter;
    CountPreloadProceduralLoad();
    EXPECT_EQ(before + 1, GetSubstanceSystem().m_LoadCounter);
    // A material made afterwards records the count.
    ProceduralMaterial* counted = static_cast<ProceduralMaterial*>(ProceduralMaterial::PRODUCE(kMemBaseObject, kObjectCreateAndRegister));
    EXPECT_EQ(before + 1, counted->GetLoadCounterSnapshot());
    DestroySingleObject(counted);
    EXPECT_FALSE(IsPreloadProceduralProcessing());
    ProceduralMaterial* material = MakeMaterial();
    // Integration steps of the preload manager drive the processing system until it is idle.
    for (int i = 0; i < 5000 && IsPreloadProceduralProcessing(); ++i)
    {
        GetPreloadManager()->UpdatePreloadingSingleStep(0, 1);
        Thread::Sleep(0.001);
    }
    EXPECT_FALSE(IsPreloadProceduralProcessing());
    EXPECT_TRUE(TextureOf(material, 0)->HasBeenGenerated());
    StopPreloadManager();
    ReleasePreloadManager();
}

TEST(ProceduralTextureInput, GreyRequestsAverageTheChannels)
{
    TextureInput input;
    input.GetImage()->SetImage(2, 1, kTexFormatRGB24, true);
    uint8_t* row = input.image->GetRowPtr(0);
    const uint8_t pixels[6] = {30, 60, 90, 255, 255, 0};
    std::memcpy(row, pixels, sizeof(pixels));
    input.CheckFor16bOrGrayscaleConversion(true, false, 1);
    ASSERT_NE(nullptr, input.image);
    EXPECT_EQ(kTexFormatAlpha8, input.image->GetFormat());
    EXPECT_EQ(60, input.image->GetRowPtr(0)[0]);
    EXPECT_EQ(170, input.image->GetRowPtr(0)[1]);
    EXPECT_EQ(input.image->GetImageData(), input.inputParameters.mTexture.buffer);
}

TEST(ProceduralTextureInput, WideGreyRequestsScaleTheAverage)
{
    TextureInput input;
    input.GetImage()->SetImage(1, 1, kTexFormatRGB24, true);
    uint8_t* row = input.image->GetRowPtr(0);
    row[0] = 30;
    row[1] = 60;
    row[2] = 90;
    input.wideBuffer = static_cast<unsigned char*>(DERUD_MALLOC(kMemSubstance, 2));
    input.CheckFor16bOrGrayscaleConversion(true, true, 2);
    uint16_t value = 0;
    std::memcpy(&value, input.wideBuffer, 2);
    EXPECT_EQ(15360, value);
}

TEST(ProceduralTextureInput, WideColourRequestsWidenEachChannel)
{
    TextureInput input;
    input.GetImage()->SetImage(1, 1, kTexFormatRGB24, true);
    uint8_t* row = input.image->GetRowPtr(0);
    row[0] = 255;
    row[1] = 0;
    row[2] = 1;
    input.wideBuffer = static_cast<unsigned char*>(DERUD_MALLOC(kMemSubstance, 6));
    input.CheckFor16bOrGrayscaleConversion(false, true, 6);
    uint16_t values[3] = {};
    std::memcpy(values, input.wideBuffer, 6);
    EXPECT_EQ(65535, values[0]);
    EXPECT_EQ(0, values[1]);
    EXPECT_EQ(257, values[2]);
}

TEST(ProceduralTextureInput, PlainRequestsAreLeftAlone)
{
    TextureInput input;
    input.GetImage()->SetImage(1, 1, kTexFormatRGBA32, true);
    Image* before = input.image;
    input.CheckFor16bOrGrayscaleConversion(false, false, 4);
    EXPECT_EQ(before, input.image);
    EXPECT_EQ(nullptr, input.wideBuffer);
}
}  // namespace

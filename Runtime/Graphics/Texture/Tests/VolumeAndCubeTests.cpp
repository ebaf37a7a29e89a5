/*
 * Checks cubemaps, volume textures, sparse textures, the built-in textures and the cube edge fixup
 * against sizes, bytes and device calls worked out by hand. Most tests create an object, fill or
 * load it, and then look at its data, at the captured log, or at the calls the recording device
 * noted. Logs and calls add up during a test, so they are cleared just before the step whose
 * effect is counted. Device capabilities that shape the built-in textures have to be set through
 * the fixture's constructor, since those textures are made while the object model starts. The two
 * CubeEdgeFixup tests work on plain float arrays and use no fixture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/CubemapEdgeFixup.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Graphics/Texture/SparseTexture.h"
#include "Runtime/Graphics/Texture/Texture3D.h"
#include "Runtime/Graphics/Texture/Tests/TextureTestSupport.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace
{
// The destructor body runs before the base class's members are destroyed, so the built-in textures
// are reset while the object model and the device still exist.
class VolumeAndCubeTest : public TextureTest
{
protected:
    ~VolumeAndCubeTest() override { builtintex::ResetBuiltinTextures(); }
};

// The two refusals differ: 64 x 32 has power of two sides but is not square, 48 x 48 is square but
// not a power of two.
TEST_F(VolumeAndCubeTest, CubemapsNeedSquarePowerOfTwoFacesAndUploadClamped)
{
    Cubemap* cube = CreateObjectFromCode<Cubemap>(kDefaultAwakeFromLoad);
    EXPECT_FALSE(cube->InitTexture(64, 32, kTexFormatRGBA32, 0, 6, -1, 0));
    EXPECT_TRUE(Logged("Cubemap faces must be square"));
    EXPECT_FALSE(cube->InitTexture(48, 48, kTexFormatRGBA32, 0, 6, -1, 0));
    EXPECT_TRUE(Logged("Texture has non-power of two size"));
    // One image is asked for here, yet the cubemap must report six: the face count does not follow
    // the argument.
    ASSERT_TRUE(cube->InitTexture(16, 16, kTexFormatRGBA32, Texture2D::kMipmapMask, 1, -1, 0));
    EXPECT_EQ(6, cube->GetImageCount());
    // Repeat is set on purpose, so that the clamp seen after Apply must come from the upload path.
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
    // A plain texture's record followed by a source list reads as a cubemap's record. That is how
    // a cubemap with one image is made, which InitTexture does not produce.
    sertest::Bytes bytes = sertest::WriteToBytes(*flat);
    bytes.insert(bytes.end(), {0, 0, 0, 0});  // an empty source list
    sertest::ReadFromBytes(bytes, *broken);
    device.ClearCalls();
    broken->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(0u, device.CountCalls("UploadTextureCube"));
    EXPECT_TRUE(Logged("GetGLWidth() != GetGLHeight() || GetImageCount() != 6"));
}

// The copy must have six source entries as well as six images, though no source texture was set on
// the original.
TEST_F(VolumeAndCubeTest, CubemapRecordsRoundTripWithTheirSourceList)
{
    Cubemap* cube = CreateObjectFromCode<Cubemap>(kDefaultAwakeFromLoad);
    ASSERT_TRUE(cube->InitTexture(4, 4, kTexFormatRGBA32, 0, 6, -1, 0));
    for (size_t i = 0; i < cube->GetTextureData()->GetDataSize(); ++i)
        cube->GetTextureData()->GetData()[i] = static_cast<uint8_t>(i * 7);
    for (bool swap : {false, true})
    {
        Cubemap* copy = CreateObjectFromCode<Cubemap>(kDefaultAwakeFromLoad);
        // The flag is a template argument and must be a compile-time constant, hence the two
        // branches. Writer and reader have to use the same value, or the sizes in the record would
        // be read wrongly.
        if (swap)
            sertest::ReadFromBytes<true>(sertest::WriteToBytes<true>(*cube), *copy);
        else
            sertest::ReadFromBytes<false>(sertest::WriteToBytes<false>(*cube), *copy);
        // An assertion, as the memcmp below would otherwise go through a null pointer.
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
    // The sides go 16, 8, 4, 2, 1, which makes five levels. Their texels are 4096 + 512 + 64 + 8 +
    // 1 = 4681, at 4 bytes each 18724. Level 2 starts after the first two: (4096 + 512) * 4 =
    // 18432.
    EXPECT_EQ(5, volume->CountMipmaps());
    EXPECT_EQ(18724u, volume->GetDataSize());
    EXPECT_EQ(18432u, CalculateMipOffset3D(2, 16, 16, 16, kTexFormatRGBA32));
    ASSERT_TRUE(volume->InitTexture(32, 32, 2, kTexFormatRGBA32, true));
    // The longest side sets the count: 32 down to 1 is six levels. The depth goes from 2 to 1 and
    // stays there, so level 1 is 16 x 16 x 1 = 256 texels.
    EXPECT_EQ(6, volume->CountMipmaps());
    EXPECT_EQ(4u * (2048 + 256 + 64 + 16 + 4 + 1), volume->GetDataSize());

    struct Case
    {
        int w, h, d;
        int format;
        const char* message;
    };
    // Each entry gets past the checks that would give another message. 4096 is too wide although
    // the fixture's 2D limit is 4096, so volumes have a lower one. 2048 is accepted as a side, but
    // 2048 * 2048 * 2048 * 4 is 2 to the power of 35 bytes, more than 32 bits can count.
    const Case refused[] = {
        {8, 8, 3, kTexFormatRGBA32, "Texture3D has non-power of two size"},
        {8, 8, 8, 10, "Invalid texture format for Texture3D"},
        {4096, 8, 8, kTexFormatRGBA32, "Texture3D has out of range width / height / depth"},
        {2048, 2048, 2048, kTexFormatRGBA32, "Texture3D is too large"},
    };
    for (const Case& c : refused)
    {
        // Without this a message from an earlier case could satisfy the check.
        log.Clear();
        EXPECT_FALSE(volume->InitTexture(c.w, c.h, c.d, static_cast<TextureFormat>(c.format), false));
        EXPECT_TRUE(Logged(c.message)) << c.message;
        EXPECT_EQ(32, volume->GetDataWidth());  // the previous buffer stays
    }

    ASSERT_TRUE(volume->InitTexture(8, 8, 8, kTexFormatRGBA32, true));
    // Level 1 of an 8 x 8 x 8 volume is 4 x 4 x 4 = 64 texels. The count must match exactly: 63 is
    // refused with a message, 64 is stored.
    std::vector<ColorRGBA32> colors(64, ColorRGBA32(1, 2, 3, 4));
    volume->SetPixels32(63, colors.data(), 1);
    EXPECT_TRUE(Logged("SetPixels32 called with invalid number of pixels in the array"));
    volume->SetPixels32(64, colors.data(), 1);
    std::vector<ColorRGBA32> out(64);
    ASSERT_TRUE(volume->GetPixels32(out.data(), 1));
    // The last texel is the one looked at, so a copy that stops early would be noticed.
    EXPECT_EQ(4, out[63].a);
    device.ClearCalls();
    volume->UpdateImageData(false);
    EXPECT_EQ(1u, device.CountCalls("UploadTexture3D"));
}

// Reading a volume back into an image takes the first slice of level 0 and scales it by the
// asked blit mode: four one-colour quadrants point-scaled to 2 x 2 give one pixel each.
TEST_F(VolumeAndCubeTest, ExtractingAVolumeScalesItsFirstSliceByTheBlitMode)
{
    GetGraphicsCaps().has3DTexture = true;
    Texture3D* volume = CreateObjectFromCode<Texture3D>(kDefaultAwakeFromLoad);
    ASSERT_TRUE(volume->InitTexture(4, 4, 2, kTexFormatRGBA32, false));
    const ColorRGBA32 quadrant[4] = {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 255, 0, 255), ColorRGBA32(0, 0, 255, 255),
                                     ColorRGBA32(255, 255, 255, 255)};
    // The second slice stays transparent black. If it were read or blended in, the exact
    // comparison with the quadrant colours would fail.
    std::vector<ColorRGBA32> colors(4 * 4 * 2, ColorRGBA32(0, 0, 0, 0));
    // The index picks a quadrant by halves: x = 3, y = 1 gives (1 / 2) * 2 + 3 / 2 = 1, the green
    // one. The first slice starts at element 0 with four texels to a row.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            colors[size_t(y) * 4 + x] = quadrant[(y / 2) * 2 + x / 2];
    volume->SetPixels32(int(colors.size()), colors.data(), 0);

    // Filled with 9s, which is no quadrant colour, so pixels left unwritten are noticed. The third
    // argument of the image is its row pitch in bytes, two pixels of four.
    std::vector<ColorRGBA32> pixels(4, ColorRGBA32(9, 9, 9, 9));
    ImageReference image(2, 2, 2 * 4, kTexFormatRGBA32, pixels.data());
    ASSERT_TRUE(volume->ExtractImageImpl(&image, ImageReference::kBlitPointScale, false, 0));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(quadrant[i], pixels[size_t(i)]) << "pixel " << i;

    // A volume that was never initialised has no slice to give and must report failure.
    Texture3D* empty = CreateObjectFromCode<Texture3D>(kDefaultAwakeFromLoad);
    EXPECT_FALSE(empty->ExtractImageImpl(&image, ImageReference::kBlitPointScale, false, 0));
}

TEST_F(VolumeAndCubeTest, VolumeRecordsMustHoldTheSumOfTheirLevels)
{
    Texture3D* volume = CreateObjectFromCode<Texture3D>(kDefaultAwakeFromLoad);
    ASSERT_TRUE(volume->InitTexture(4, 4, 4, kTexFormatAlpha8, true));
    // The levels hold 64 + 8 + 1 = 73 bytes. That is below 256, so no value repeats and a
    // misplaced byte shows in the comparison.
    for (uint32_t i = 0; i < volume->GetDataSize(); ++i)
        volume->GetData()[i] = static_cast<uint8_t>(i);
    const sertest::Bytes good = sertest::WriteToBytes(*volume);
    Texture3D* copy = CreateObjectFromCode<Texture3D>(kDefaultAwakeFromLoad);
    // Byte swapping must reach the integers of the record but leave the one-byte texels as they
    // are.
    sertest::ReadFromBytes<true>(sertest::WriteToBytes<true>(*volume), *copy);
    ASSERT_EQ(volume->GetDataSize(), copy->GetDataSize());
    EXPECT_EQ(0, std::memcmp(volume->GetData(), copy->GetData(), volume->GetDataSize()));

    // m_DataSize sits after the name (4 + "" aligned), five ints: claim one byte more.
    sertest::Bytes bad = good;
    // The offset is 24: four bytes for the length of the empty name, then five ints of four bytes.
    const size_t dataSizeAt = 4 + 5 * 4;
    // The low byte comes first, so this turns 73 into 74 while the data that follows is unchanged.
    // The size no longer equals 64 + 8 + 1.
    bad[dataSizeAt] = static_cast<uint8_t>(bad[dataSizeAt] + 1);
    Texture3D* refused = CreateObjectFromCode<Texture3D>(kDefaultAwakeFromLoad);
    sertest::ReadFromBytes(bad, *refused);
    EXPECT_NE(nullptr, refused->GetLastLoadError());
    // A refused record leaves the volume empty instead of half loaded.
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
    // Switched on halfway through, so the same object is first refused for lack of support and
    // then used.
    caps.hasSparseTextures = 1;
    EXPECT_FALSE(sparse->InitTexture(16385, 16, kTexFormatRGBA32, -1, false));
    EXPECT_TRUE(Logged("SparseTexture has out of range width / height"));
    // The mip count is brought into range: 0 becomes 1, and 100 becomes 9, the length of the chain
    // 300, 150, 75, 37, 18, 9, 4, 2, 1.
    ASSERT_TRUE(sparse->InitTexture(300, 300, kTexFormatRGBA32, 0, false));
    EXPECT_EQ(1, sparse->CountMipmaps());
    ASSERT_TRUE(sparse->InitTexture(300, 300, kTexFormatRGBA32, 100, false));
    EXPECT_EQ(9, sparse->CountMipmaps());
    EXPECT_EQ(128, sparse->GetTileWidth());
    // Tiles are 128 wide, so 300 texels need three of them, the last one partly filled. Indices 0
    // to 2 are valid and 3 is the first one outside.
    EXPECT_TRUE(sparse->TileUploadErrorCheck(2, 2, 0));
    EXPECT_FALSE(sparse->TileUploadErrorCheck(3, 0, 0));
    EXPECT_TRUE(Logged("Invalid tile X index for sparse texture tile upload"));
    // Level 2 is 300 / 4 = 75 texels on a side, less than one tile. Its tile data is therefore cut
    // to the level: 75 * 75 * 4 = 22500 bytes with a row of 75 * 4 = 300, the two numbers at the
    // end of the recorded call.
    std::vector<uint8_t> tile(75 * 75 * 4);
    device.ClearCalls();
    // One byte short must be refused before the device is reached. The calls were cleared before
    // both uploads, so the single recorded one belongs to the second.
    sparse->UploadTile(0, 0, 2, tile.data(), tile.size() - 1);
    EXPECT_TRUE(Logged("Not enough data passed for sparse texture tile upload"));
    sparse->UploadTile(0, 0, 2, tile.data(), tile.size());
    ASSERT_EQ(1u, device.CountCalls("UploadSparseTextureTile"));
    EXPECT_NE(std::string::npos, device.GetCalls().back().args.find(" 0 0 2 data 22500 300")) << device.GetCalls().back().args;
}

// A device without 16-bit single-channel and without 3D textures.
class BuiltinTexturesTest : public TextureTest
{
protected:
    // The changes go through the constructor because StartCaps is built before the object model,
    // whose start makes the built-in textures. Set in a test body, they would come too late. The
    // unary plus turns the lambda into the plain function pointer the base class takes.
    BuiltinTexturesTest()
        : TextureTest(+[](GraphicsCaps& caps) {
              caps.supportsTextureFormat[kTexFormatR16] = false;
              caps.has3DTexture = false;
          })
    {
    }
};

// The classes' start made them, with the device's capabilities; a later call makes nothing.
TEST_F(BuiltinTexturesTest, BuiltinTexturesAreMadeOnceWithTheirContents)
{
    ASSERT_NE(nullptr, builtintex::GetWhiteTexture()) << "made when the classes started";
    builtintex::GenerateBuiltinTextures();
    // The fixture cleared the calls after the start-up, so a count of 0 speaks for the second call
    // alone.
    EXPECT_EQ(0u, device.CountCalls("UploadTexture2D"));

    Texture2D* attenuation = builtintex::GetAttenuationTexture();
    ASSERT_NE(nullptr, attenuation);
    EXPECT_EQ(kTexFormatAlpha8, attenuation->GetTextureFormat());  // no R16 on this device
    ColorRGBA32 texel[1];
    ASSERT_TRUE(attenuation->GetPixels(512, 0, 1, 1, 0, texel, 0));
    EXPECT_EQ(19, texel[0].a);
    ASSERT_TRUE(attenuation->GetPixels(0, 0, 1, 1, 0, texel, 0));
    EXPECT_EQ(255, texel[0].a);
    // Read with the two samples above, the row falls from 255 at texel 0 through 19 at 512 to 0 at
    // 1023, so the attenuation must end at exactly nothing.
    ASSERT_TRUE(attenuation->GetPixels(1023, 0, 1, 1, 0, texel, 0));
    EXPECT_EQ(0, texel[0].a);

    Texture2D* halo = builtintex::GetHaloTexture();
    ASSERT_TRUE(halo->GetPixels(31, 31, 1, 1, 0, texel, 0));
    EXPECT_EQ(254, texel[0].a);
    ASSERT_TRUE(halo->GetPixels(0, 0, 1, 1, 0, texel, 0));
    EXPECT_EQ(0, texel[0].a);

    // Without 3D textures the volume defaults do not exist and bind nothing.
    EXPECT_FALSE(builtintex::GetDefaultTexture(kTexDim3D).IsValid());
    // A slot whose texture could not be made reports no dimension, while the 2D and cube slots
    // below are still bound.
    EXPECT_EQ(kTexDimNone, device.GetBuiltinParamValues().GetTexEnvParam(15).texDim);
    EXPECT_EQ(builtintex::GetWhiteTexture()->GetTextureID(), device.GetBuiltinParamValues().GetTexEnvParam(0).textureID);
    EXPECT_EQ(builtintex::GetBlackCubeTextureID(), device.GetBuiltinParamValues().GetTexEnvParam(19).textureID);
    EXPECT_EQ(builtintex::GetDefaultTexture(kTexDim2D), builtintex::GetDefaultTexture(kTexDimAny));
    EXPECT_STREQ("DerudHalo", halo->GetName());
}

// A device with 3D textures: every built-in texture exists.
class BuiltinTexturesWith3DTest : public TextureTest
{
protected:
    BuiltinTexturesWith3DTest() : TextureTest(+[](GraphicsCaps& caps) { caps.has3DTexture = true; }) {}
};

// The random rotations are drawn from the seeded sequence in memory order: the first draws fill
// row 0 (the bottom row), left to right.
TEST_F(BuiltinTexturesWith3DTest, RandomRotationsFillRowsFromTheDataStartInDrawOrder)
{
    Texture2D* rotation = dynamic_cast<Texture2D*>(Texture::FindTextureByID(device.GetBuiltinParamValues().GetTexEnvParam(17).textureID));
    ASSERT_NE(nullptr, rotation);
    EXPECT_STREQ("DerudRandomRotation", rotation->GetName());
    std::vector<ColorRGBA32> texels(16 * 16);
    ASSERT_TRUE(rotation->GetPixels(0, 0, 16, 16, 0, texels.data(), 0));
    // This is the generator's state written out again, so the expected values do not depend on the
    // engine's own random class. In the first round x is 0, so t is 0 and w becomes w ^ (w >> 19).
    // There is one draw for each texel, so a skipped or extra draw would shift all the texels
    // after it.
    uint32_t x = 0, y = 1, z = 0x6C078966u, w = 0x714ACB3Fu;
    for (int i = 0; i < 16 * 16; ++i)
    {
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        // The low 23 bits divided by 2 to the power of 23 lie in [0, 1), which makes theta an
        // angle below a full turn.
        const double theta = double(w & 0x7FFFFF) / 8388608.0 * 2.0 * M_PI;
        // Maps -1 to 0, 0 to 128 and 1 to 255, rounding to nearest. The four channels hold the
        // rotation matrix cos, -sin, sin, cos.
        auto b = [](double v) { return int(255.0 * (0.5 + 0.5 * v) + 0.5); };
        const int expected[4] = {b(std::cos(theta)), b(-std::sin(theta)), b(std::sin(theta)), b(std::cos(theta))};
        // A difference of 1 is allowed, because the trigonometry and rounding may differ in the
        // last step.
        for (int c = 0; c < 4; ++c)
            ASSERT_NEAR(expected[c], int(texels[i][c]), 1) << "texel " << i % 16 << ", " << i / 16 << " channel " << c;
    }
}

// No built-in texture asks for anisotropic filtering: forced anisotropy leaves every one at 1.
TEST_F(BuiltinTexturesWith3DTest, NoBuiltinTextureIsAnisotropic)
{
    std::vector<Texture*> textures;
    for (int index = 0; index < 20; ++index)
        textures.push_back(Texture::FindTextureByID(device.GetBuiltinParamValues().GetTexEnvParam(index).textureID));
    for (TextureDimension dim : {kTexDim2D, kTexDim3D, kTexDimCUBE})
        textures.push_back(Texture::FindTextureByID(builtintex::GetDefaultTexture(dim)));
    const Texture::AnisotropicFiltering before = Texture::GetAnisoLimit();
    // Cleared before the limit changes, so the parameter calls found below are the ones the new
    // limit caused.
    device.ClearCalls();
    Texture::SetAnisoLimit(Texture::kAnisoForced);
    for (Texture* texture : textures)
    {
        ASSERT_NE(nullptr, texture);
        // The level stored on the texture is 0, while the device is given 1. The two are checked
        // separately because forcing may raise what is applied without touching what is stored.
        EXPECT_EQ(0, texture->GetAnisoLevel()) << texture->GetName();
        const std::vector<std::string> applied = Calls("SetTextureParams", texture->GetTextureID());
        ASSERT_FALSE(applied.empty()) << texture->GetName();
        int id = 0, dim = 0, filter = 0, wrap = 0, aniso = 0;
        // The last call holds the state in force. Aniso is the fifth number, and sscanf has to
        // fill all five for it to mean anything.
        ASSERT_EQ(5, std::sscanf(applied.back().c_str(), "%d %d %d %d %d", &id, &dim, &filter, &wrap, &aniso)) << applied.back();
        EXPECT_EQ(1, aniso) << texture->GetName();
    }
    Texture::SetAnisoLimit(before);
}


// The cube point of a border texel, with texel 0 and size - 1 exactly on the face's edges (the
// face directions of the built-in cube generator): texels that two or three faces share land on
// one point, independently of the fixup's own adjacency tables.
Vector3f CubeBorderPoint(int face, int x, int y, int size)
{
    // For size 8, x = 0 gives -1, x = 7 gives 1 and x = 3 gives -1 / 7. The size must be above 1,
    // since it is divided by size - 1.
    const float s = 2.0f * x / (size - 1) - 1.0f, t = 2.0f * y / (size - 1) - 1.0f;
    switch (face)
    {
        // Face 0 at x = 0 has s = -1 and gives (1, -t, 1). Face 4 at x = size - 1 has s = 1 and
        // gives the same point, so these two edges meet texel by texel.
        case 0: return Vector3f(1, -t, -s);
        case 1: return Vector3f(-1, -t, s);
        case 2: return Vector3f(s, 1, t);
        case 3: return Vector3f(s, -1, -t);
        case 4: return Vector3f(s, -t, 1);
        default: return Vector3f(-s, -t, -1);
    }
}

TEST(CubeEdgeFixup, SharedEdgeAndCornerTexelsBecomeEqualAndTheReachIsBounded)
{
    for (int type : {1, 2, 3, 4})
        for (int width : {1, 3, 100})
        {
            const int size = 8;
            std::vector<float> before(6 * size * size * 4), pixels;
            // Seeded from the case's own numbers, so a failure repeats with the same values.
            std::mt19937 random(type * 31 + width);
            for (float& v : before)
                v = std::uniform_real_distribution<float>(0, 1)(random);
            pixels = before;
            CImageSurface faces[6];
            // The surfaces point into pixels and the fixup writes through them, which is why
            // before is kept as a separate copy.
            for (int f = 0; f < 6; ++f)
                faces[f] = CImageSurface{size, size, 4, pixels.data() + f * size * size * 4};
            FixupCubeEdges(faces, type, width);
            std::map<std::tuple<int, int, int>, std::vector<const float*>> shared;
            for (int f = 0; f < 6; ++f)
                for (int y = 0; y < size; ++y)
                    for (int x = 0; x < size; ++x)
                    {
                        const float* texel = faces[f].data + (y * size + x) * 4;
                        const bool border = x == 0 || y == 0 || x == size - 1 || y == size - 1;
                        if (border)
                        {
                            const Vector3f p = CubeBorderPoint(f, x, y, size);
                            // Coordinates times 7 are the odd integers from -7 to 7 for size 8.
                            // Rounding removes float noise, so texels at the same point get the
                            // same key.
                            shared[{int(std::lround(p.x * 7)), int(std::lround(p.y * 7)), int(std::lround(p.z * 7))}].push_back(texel);
                        }
                        // Inner texels move only within the reach (half the face at most; a
                        // width of 1 moves none).
                        const int inward = std::min(std::min(x, y), std::min(size - 1 - x, size - 1 - y));
                        // For width 3 this covers the four centre texels, which are 3 steps from
                        // the nearest edge. For width 100 the bound is 4, and no texel of an 8 x 8
                        // face is that far in.
                        if (inward >= std::min(width, size / 2) || (width == 1 && inward > 0))
                        {
                            for (int c = 0; c < 4; ++c)
                                ASSERT_EQ(before[(f * size * size + y * size + x) * 4 + c], texel[c]) << type << " " << width;
                        }
                    }
            for (const auto& [point, texels] : shared)
            {
                // A point on an edge collects two texels and a cube corner three. A lone texel
                // would mean that the face directions above do not match up.
                ASSERT_GE(texels.size(), 2u);
                for (const float* texel : texels)
                    for (int c = 0; c < 4; ++c)
                        EXPECT_FLOAT_EQ(texels[0][c], texel[c]) << "type " << type << " width " << width;
            }
        }
}

TEST(CubeEdgeFixup, SingleTexelFacesTakeTheSixFaceAverage)
{
    // Each of the first three channels adds up to 18, for example 0 + 6 + 12 in the first, so the
    // average is 3. The fourth adds up to 0 + 6 + 1 + 1 + 1 + 1 = 10.
    float texels[6][4] = {{0, 0, 0, 0}, {6, 6, 6, 6}, {12, 0, 0, 1}, {0, 12, 0, 1}, {0, 0, 12, 1}, {0, 0, 0, 1}};
    CImageSurface faces[6];
    for (int f = 0; f < 6; ++f)
        faces[f] = CImageSurface{1, 1, 4, texels[f]};
    FixupCubeEdges(faces, 2, 1);
    for (int f = 0; f < 6; ++f)
    {
        EXPECT_FLOAT_EQ(3.0f, texels[f][0]);
        EXPECT_FLOAT_EQ(3.0f, texels[f][1]);
        EXPECT_FLOAT_EQ(3.0f, texels[f][2]);
        EXPECT_FLOAT_EQ(10.0f / 6.0f, texels[f][3]);
    }
}

// In an sRGB cube the edge is averaged on linear values: stored 0 and 1 meet at the gamma of 0.5.
TEST_F(VolumeAndCubeTest, SmoothEdgesAveragesLinearValuesAndNeedsMipmaps)
{
    auto make = [](bool mips) {
        Cubemap* cube = CreateObjectFromCode<Cubemap>(kDefaultAwakeFromLoad);
        EXPECT_TRUE(cube->InitTexture(4, 4, kTexFormatRGBA32, mips ? int(Texture2D::kMipmapMask) : 0, 6, -1, 0));
        cube->SetStoredColorSpaceNoDirtyNoApply(kTexColorSpaceSRGB);
        SharedTextureData& data = *cube->GetTextureData();
        std::memset(data.GetData(), 0, data.GetDataSize());
        // +Z (face 4) white, every other face black.
        std::memset(data.GetData() + data.GetImageSize() * 4, 255, data.GetImageSize());
        return cube;
    };
    Cubemap* flat = make(false);
    // Copied before the call, because FixupEdges works in place. Without mipmaps it must leave all
    // bytes as they were.
    std::vector<uint8_t> unchanged(flat->GetTextureData()->GetData(),
                                   flat->GetTextureData()->GetData() + flat->GetTextureData()->GetDataSize());
    flat->FixupEdges(2);
    EXPECT_EQ(0, std::memcmp(unchanged.data(), flat->GetTextureData()->GetData(), unchanged.size()));

    Cubemap* cube = make(true);
    cube->FixupEdges(1);
    // On the sRGB curve, linear 0.5 is stored as about 188. Averaging the stored bytes 0 and 255
    // directly would give about 128, far outside the tolerance of 1.
    const int expected = int(LinearToGammaSpace(0.5f) * 255.0f + 0.5f);
    // +X's left edge meets +Z's right edge; texels 1 and 2 down the edge are not corners.
    for (int t : {1, 2})
    {
        // The arguments are face, x and y. With 4 x 4 faces, rows 0 and 3 are corners where a
        // third face joins, so the average of two faces holds just for rows 1 and 2.
        EXPECT_NEAR(expected, cube->GetPixel(0, 0, t).r * 255.0f, 1.0f);
        EXPECT_NEAR(expected, cube->GetPixel(4, 3, t).r * 255.0f, 1.0f);
    }
    // A width of 1 moves no inner texel.
    EXPECT_EQ(0.0f, cube->GetPixel(0, 1, 1).r);
    // This texel of +Z lies right beside the averaged edge at x = 3 and must still be fully white.
    EXPECT_EQ(1.0f, cube->GetPixel(4, 2, 1).r);
}
}  // namespace

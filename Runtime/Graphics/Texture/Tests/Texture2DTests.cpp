#include <gtest/gtest.h>

#include <random>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/Tests/CompressedBlockFixtures.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/TextureDecompression.h"
#include "Runtime/Graphics/Texture/Tests/TextureTestSupport.h"
#include "Runtime/File/AsyncReadManager.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/Tests/FileSystemTestSupport.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/Graphics/Texture/Fuzz/TextureFuzzEntries.h"
#include "Runtime/Utilities/Fuzz/FuzzCorpus.h"

namespace
{
// A device that reports itself as OpenGL ES 3 (ReadPixels into Alpha8 is allowed there).
class GLESRecordingDevice : public RecordingGfxDevice
{
public:
    GLESRecordingDevice() { m_Renderer = kGfxRendererOpenGLES3x; }
};

class Texture2DTest : public TextureTest
{
protected:
    Texture2D& Make(int width, int height, TextureFormat format, bool mips)
    {
        Texture2D* texture = CreateObjectFromCode<Texture2D>(kDefaultAwakeFromLoad);
        EXPECT_TRUE(texture->InitTexture(width, height, format, mips ? int(Texture2D::kMipmapMask) : 0, 1, -1, 0));
        texture->SetName("Tex");
        return *texture;
    }
    std::string LastUpload() const
    {
        const std::vector<std::string> uploads = Calls("UploadTexture2D");
        return uploads.empty() ? std::string() : uploads.back();
    }
    // The last upload of one texture (the engine's built-in ones are uploaded alongside).
    std::string LastUpload(const Texture& texture) const
    {
        const std::vector<std::string> uploads = Calls("UploadTexture2D", texture.GetTextureID());
        return uploads.empty() ? std::string() : uploads.back();
    }
};

TEST_F(Texture2DTest, UploadSkipsLevelsByTheMasterLimitAndTheDeviceMaximum)
{
    struct Case
    {
        int width, height, mips, limit, maxSize;
        TextureFormat format;
        const char* expected;  // "width height format mips" of the upload
    };
    // The too-large cases are the 8192-on-4096 ones scaled down by four (the same level walk).
    const Case cases[] = {
        {512, 512, 10, 2, 4096, kTexFormatRGBA32, "128 128 4 8"},  // two top levels skipped
        {16, 16, 5, 2, 4096, kTexFormatRGBA32, "8 8 4 4"},         // the base stops above 8 pixels
        {64, 64, 1, 2, 4096, kTexFormatRGBA32, "64 64 4 1"},       // nothing to skip without mips
        {2048, 2048, 1, 0, 1024, kTexFormatAlpha8, "1 1 5 1"},     // too large: the placeholder pixel
        {2048, 2048, 12, 0, 1024, kTexFormatAlpha8, "1024 1024 1 11"},
    };
    for (const Case& c : cases)
    {
        GetGraphicsCaps().maxTextureSize = c.maxSize;
        device.ClearCalls();
        const size_t size = c.mips > 1 ? CalculateImageMipMapSize(c.width, c.height, c.format)
                                       : CalculateImageSize(c.width, c.height, c.format);
        std::vector<uint8_t> data(size, 0x11);
        UploadTexture2DData(TextureID(7), data.data(), size, c.width, c.height, c.mips, c.format, 1, kTexUsageNone,
                            kTexColorSpaceLinear, c.limit, device);
        const std::string args = LastUpload();
        EXPECT_NE(std::string::npos, args.find(std::string(" ") + c.expected + " ")) << args << " for " << c.width;
        if (c.mips == 1 && c.width > c.maxSize)
        {
            EXPECT_NE(std::string::npos, args.find("head=FF8080FF")) << args;
        }
    }
}

TEST_F(Texture2DTest, AnisotropyFollowsThePolicyAndTheGlobalLimits)
{
    Texture2D& texture = Make(4, 4, kTexFormatRGBA32, false);
    texture.SetFilterMode(kTexFilterTrilinear);
    texture.SetAnisoLevel(8);
    Texture::SetAnisoLimit(Texture::kAnisoOff);
    EXPECT_EQ(1, texture.GetSettings().GetAniso());
    Texture::SetAnisoLimit(Texture::kAnisoForced);
    texture.SetAnisoLevel(1);
    EXPECT_EQ(9, texture.GetSettings().GetAniso());
    texture.SetAnisoLevel(0);
    EXPECT_EQ(1, texture.GetSettings().GetAniso());

    // Equal global limits re-apply nothing; changed ones re-apply every texture.
    device.ClearCalls();
    Texture::SetGlobalAnisoLimits(-1, -1);
    EXPECT_EQ(0u, device.CountCalls("SetTextureParams"));
    Texture::SetGlobalAnisoLimits(4, 8);
    EXPECT_EQ(1u, Calls("SetTextureParams", texture.GetTextureID()).size());
    texture.SetAnisoLevel(2);
    EXPECT_EQ(4, texture.GetSettings().GetAniso());
    Texture::SetGlobalAnisoLimits(-1, -1);
    Texture::SetAnisoLimit(Texture::kAnisoPerTexture);
}

// The current quality level's texture resolution reaches the loaded textures when the settings
// are applied: a new limit uploads them again with that many top levels skipped.
TEST_F(Texture2DTest, TheQualityLevelSetsTheMasterTextureLimit)
{
    Texture2D& texture = Make(64, 64, kTexFormatRGBA32, true);
    QualitySettings* quality = CreateObjectFromCode<QualitySettings>();
    ASSERT_NE(nullptr, quality->GetCurrentPtr());
    const struct
    {
        int limit;
        const char* upload;  // "width height format mips" of the texture's upload
    } cases[] = {
        {2, "16 16 4 5"},  // quarter resolution: two levels skipped
        {1, "32 32 4 6"},  // half
        {0, "64 64 4 7"},  // full
    };
    for (const auto& c : cases)
    {
        device.ClearCalls();
        quality->SetMasterTextureLimit(c.limit);
        EXPECT_EQ(c.limit, Texture::GetMasterTextureLimit());
        EXPECT_NE(std::string::npos, LastUpload(texture).find(std::string(" ") + c.upload + " "))
            << LastUpload(texture) << " at limit " << c.limit;
    }
    DestroySingleObject(quality);
    Texture::SetMasterTextureLimit(0, false);
}

// The current quality level's anisotropic mode becomes the textures' policy when the settings are
// applied: off samples everything at 1, per texture at the texture's own level, forced at least
// at the global minimum; the default level ("Fantastic") forces it.
TEST_F(Texture2DTest, TheQualityLevelSetsTheAnisotropicFilteringOfEveryTexture)
{
    Texture2D& texture = Make(16, 16, kTexFormatRGBA32, true);
    texture.SetFilterMode(kTexFilterTrilinear);
    texture.SetAnisoLevel(2);
    QualitySettings* quality = CreateObjectFromCode<QualitySettings>();
    ASSERT_NE(nullptr, quality->GetCurrentPtr());
    quality->ApplySettings(-1, false);
    EXPECT_EQ(Texture::kAnisoForced, Texture::GetAnisoLimit()) << "the default level forces anisotropy";
    EXPECT_EQ(9, texture.GetSettings().GetAniso());
    const struct
    {
        int mode;
        Texture::AnisotropicFiltering policy;
        int aniso;  // the level the texture's sampler gets
    } cases[] = {
        {0, Texture::kAnisoOff, 1},
        {1, Texture::kAnisoPerTexture, 2},
        {2, Texture::kAnisoForced, 9},
        {1, Texture::kAnisoPerTexture, 2},
    };
    for (const auto& c : cases)
    {
        device.ClearCalls();
        quality->SetAnisotropicTextures(c.mode);
        EXPECT_EQ(c.policy, Texture::GetAnisoLimit()) << "mode " << c.mode;
        EXPECT_EQ(c.aniso, texture.GetSettings().GetAniso()) << "mode " << c.mode;
        EXPECT_EQ(1u, Calls("SetTextureParams", texture.GetTextureID()).size())
            << "the texture's sampler is set again at mode " << c.mode;
    }
    DestroySingleObject(quality);
    Texture::SetAnisoLimit(Texture::kAnisoPerTexture);
    Texture::SetMasterTextureLimit(0, false);
}

// The device's resource reload (a lost context) uploads every texture again from its data and
// releases every render texture.
TEST_F(Texture2DTest, TheDevicesResourceReloadUploadsTexturesAndReleasesRenderTextures)
{
    Texture2D& texture = Make(16, 8, kTexFormatRGBA32, false);
    texture.Apply(false, false);
    RenderTexture* target = CreateObjectFromCode<RenderTexture>(kDefaultAwakeFromLoad);
    target->SetWidth(32);
    target->SetHeight(32);
    GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatARGB32] = true;
    ASSERT_TRUE(target->Create());
    device.ClearCalls();
    GfxDevice::CommonReloadResources(4);
    EXPECT_NE(std::string::npos, LastUpload(texture).find(" 16 8 4 1 ")) << LastUpload(texture);
    EXPECT_TRUE(target->IsCreated()) << "flag 4 reloads textures only";
    GfxDevice::CommonReloadResources(1);
    EXPECT_FALSE(target->IsCreated());
}

// Textures read from a file through the path-name persistent manager, as a player loads its
// scenes, in a temporary folder of the test's own that is the current folder (streamed records
// name their pixel files relative to it).
class Texture2DFileTest : public Texture2DTest
{
protected:
    Texture2DFileTest()
    {
        if (GetFileSystem() == nullptr)
        {
            FileSystem::Start();
            m_StartedFileSystem = true;
        }
        m_PreviousDirectory = GetFileSystem()->SetCurrentDirectory(m_Folder.Path());
        AddExternalPathRoot(m_Folder.Path() + "/");
        InitializeAsyncReadManager();
        InitPathNamePersistentManager();
    }
    ~Texture2DFileTest() override
    {
        CleanupPersistentManager();
        CleanupAsyncReadManager();
        RemoveExternalPathRoot(m_Folder.Path() + "/");
        GetFileSystem()->SetCurrentDirectory(m_PreviousDirectory);
        if (m_StartedFileSystem)
            FileSystem::Shutdown();
    }
    // Writes the objects as path ids 1, 2, ... of the file `name` and destroys them; returns
    // what the persistent manager reads back, in order.
    std::vector<Object*> WriteAndLoad(const std::string& name, const std::vector<Object*>& objects)
    {
        const std::string path = m_Folder / name;
        InstanceIDFileTable table;
        SerializedFileWriter writer(path);
        writer.SetInstanceIDTable(&table);
        for (size_t i = 0; i < objects.size(); ++i)
        {
            table.Add(objects[i]->GetInstanceID(), path, int64_t(i) + 1);
            EXPECT_TRUE(writer.AddObject(*objects[i], int64_t(i) + 1));
        }
        EXPECT_TRUE(writer.WriteToFile(path)) << writer.GetError();
        for (Object* object : objects)
            DestroySingleObject(object);
        std::vector<Object*> loaded;
        for (size_t i = 0; i < objects.size(); ++i)
            loaded.push_back(PPtr<Object>(GetPersistentManager().GetInstanceIDFromPathAndFileID(path, int64_t(i) + 1)).Resolve());
        return loaded;
    }

    vfstest::TempFolder m_Folder;
    std::string m_PreviousDirectory;
    bool m_StartedFileSystem = false;
};

// An unreadable scene texture keeps no pixels after its upload, whether they were in its record
// or streamed from a file beside it. A new texture limit, a quality level or the device's
// resource reload unloads it, and it must come back from its file at the new limit's level,
// keeping the sampler settings it has now.
TEST_F(Texture2DFileTest, UnreadableLoadedTexturesComeBackFromTheirFileOnEveryReload)
{
    // Each level one colour of its own (red 0x10 * (level + 1)): an upload's first pixel names its
    // base level; blue tells the two textures apart.
    auto make = [&](const char* name, uint8_t blue) -> Texture2D& {
        Texture2D& texture = Make(32, 32, kTexFormatRGBA32, true);
        EXPECT_EQ(6, texture.CountMipmaps());
        for (int mip = 0; mip < texture.CountMipmaps(); ++mip)
        {
            const int edge = 32 >> mip;
            std::vector<ColorRGBA32> colors(edge * edge, ColorRGBA32(uint8_t(0x10 * (mip + 1)), 0x22, blue, 0xFF));
            texture.SetPixels32(mip, colors.data(), int(colors.size()));
        }
        texture.SetIsReadable(false);
        texture.SetName(name);
        return texture;
    };
    Texture2D& floor = make("Floor", 0x33);
    Texture2D& sky = make("Sky", 0x44);
    StreamingInfo stream;
    stream.size = unsigned(sky.GetTextureData()->GetImageSize());
    stream.path = "level0.resS";
    std::ofstream(m_Folder / "level0.resS", std::ios::binary)
        .write(reinterpret_cast<const char*>(sky.GetTextureData()->GetData()), std::streamsize(stream.size));
    sky.SetStreamedPixels(stream);

    const std::vector<Object*> objects = WriteAndLoad("level0", {&floor, &sky});
    struct Loaded
    {
        Texture2D* texture;
        const char* blue;
    };
    std::vector<Loaded> loaded;
    for (size_t i = 0; i < objects.size(); ++i)
    {
        Texture2D* texture = dynamic_pptr_cast<Texture2D>(PPtr<Object>(objects[i]));
        ASSERT_NE(nullptr, texture);
        ASSERT_FALSE(texture->IsReadable());
        EXPECT_EQ(nullptr, texture->GetTextureData()) << "an unreadable texture drops its pixels after the upload";
        loaded.push_back({texture, i == 0 ? "33" : "44"});
        EXPECT_NE(std::string::npos, LastUpload(*texture).find(Format(" 32 32 4 6 flags=3 head=1022%sFF", loaded.back().blue)))
            << LastUpload(*texture);
        texture->SetFilterMode(kTexFilterNearest);
        texture->SetWrapMode(kTexWrapClamp);
    }

    const struct
    {
        const char* how;
        int limit;                  // the texture limit in force
        void (*reload)(int limit);  // what makes the textures go round the device again
        const char* upload;         // "width height format mips flags head" of the texture's upload
    } cases[] = {
        {"master limit", 1, [](int limit) { Texture::SetMasterTextureLimit(limit, true); }, " 16 16 4 5 flags=3 head=2022%sFF"},
        {"quality level", 2,
         [](int limit) {
             QualitySettings* quality = CreateObjectFromCode<QualitySettings>();
             quality->SetMasterTextureLimit(limit);
             DestroySingleObject(quality);
         },
         " 8 8 4 4 flags=3 head=3022%sFF"},
        {"device reload", 2, [](int) { GfxDevice::CommonReloadResources(4); }, " 8 8 4 4 flags=3 head=3022%sFF"},
        {"full size", 0, [](int limit) { Texture::SetMasterTextureLimit(limit, true); }, " 32 32 4 6 flags=3 head=1022%sFF"},
    };
    for (const auto& c : cases)
    {
        device.ClearCalls();
        log.Clear();
        c.reload(c.limit);
        EXPECT_EQ(c.limit, Texture::GetMasterTextureLimit()) << c.how;
        for (const Loaded& l : loaded)
        {
            const std::string name = l.texture->GetName();
            EXPECT_NE(std::string::npos, LastUpload(*l.texture).find(Format(c.upload, l.blue)))
                << c.how << ", " << name << ": " << LastUpload(*l.texture);
            EXPECT_EQ(nullptr, l.texture->GetTextureData()) << c.how << ", " << name;
            EXPECT_EQ(kTexFilterNearest, l.texture->GetSettings().m_FilterMode) << c.how << ", " << name;
            EXPECT_EQ(kTexWrapClamp, l.texture->GetSettings().m_WrapMode) << c.how << ", " << name;
        }
        EXPECT_FALSE(Logged("No texture data available to upload")) << c.how;
    }
    Texture::SetMasterTextureLimit(0, false);
}

// A readable texture without pixels (a native texture's wrapper) has nothing to upload again
// and says so.
TEST_F(Texture2DTest, AReadableTextureWithoutPixelsSaysSoWhenUploadedAgain)
{
    Texture2D& texture = Make(8, 8, kTexFormatRGBA32, false);
    texture.Apply(false, false);
    ASSERT_TRUE(texture.InitTexture(8, 8, kTexFormatRGBA32, 0x40, 1, -1, 0));
    ASSERT_EQ(nullptr, texture.GetTextureData());
    log.Clear();
    Texture::ReloadAll(true, true, false);
    EXPECT_TRUE(Logged("No texture data available to upload"));
}

TEST_F(Texture2DTest, EqualSamplerValuesMakeNoDeviceCall)
{
    Texture2D& texture = Make(4, 4, kTexFormatRGBA32, false);
    device.ClearCalls();
    texture.SetFilterMode(texture.GetFilterMode());
    texture.SetWrapMode(texture.GetWrapMode());
    texture.SetAnisoLevel(texture.GetAnisoLevel());
    texture.SetMipMapBias(texture.GetMipMapBias());
    EXPECT_EQ(0u, device.CountCalls("SetTextureParams"));
    texture.SetWrapMode(kTexWrapClamp);
    EXPECT_EQ(1u, device.CountCalls("SetTextureParams"));
}

TEST_F(Texture2DTest, InitTextureAcceptsEdgesUpTo16384)
{
    Texture2D* texture = CreateObjectFromCode<Texture2D>(kDefaultAwakeFromLoad);
    EXPECT_FALSE(texture->InitTexture(16385, 1, kTexFormatAlpha8, 0, 1, -1, 0));
    EXPECT_TRUE(Logged("Texture has out of range width / height"));
    EXPECT_TRUE(texture->InitTexture(16384, 1, kTexFormatAlpha8, 0, 1, -1, 0));
    EXPECT_FALSE(texture->InitTexture(4, 4, static_cast<TextureFormat>(27), 0, 1, -1, 0));
    EXPECT_TRUE(Logged("TextureFormat is invalid!"));
    EXPECT_EQ(16384, texture->GetDataWidth());
}

TEST_F(Texture2DTest, RestrictedNonPowerOfTwoClampsOrUploadsScaledAndPaddedCopies)
{
    GetGraphicsCaps().npot = 1;
    Texture2D& plain = Make(100, 60, kTexFormatRGBA32, false);
    EXPECT_EQ(kTexWrapClamp, plain.GetWrapMode());
    device.ClearCalls();
    plain.Apply(false, false);
    EXPECT_NE(std::string::npos, LastUpload().find(" 100 60 4 1 ")) << LastUpload();
    EXPECT_FALSE(plain.IsUnscaledUploaded());

    Texture2D& mipped = Make(100, 60, kTexFormatRGBA32, true);
    // Left half red, right half blue: the scaled copy blends, the padded copy repeats the edge.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x)
            mipped.SetPixel(0, x, y, x < 50 ? ColorRGBAf(1, 0, 0, 1) : ColorRGBAf(0, 0, 1, 1));
    device.ClearCalls();
    mipped.Apply(false, false);
    const std::vector<std::string> uploads = Calls("UploadTexture2D");
    ASSERT_EQ(2u, uploads.size());
    EXPECT_EQ(0u, uploads[0].find(Format("%d ", mipped.GetTextureID().m_ID))) << uploads[0];
    EXPECT_NE(std::string::npos, uploads[0].find(" 128 64 4 8 ")) << uploads[0];
    EXPECT_EQ(0u, uploads[1].find(Format("%d ", mipped.GetUnscaledTextureID().m_ID))) << uploads[1];
    EXPECT_NE(std::string::npos, uploads[1].find(" 128 64 4 8 ")) << uploads[1];
    EXPECT_TRUE(mipped.IsUnscaledUploaded());
    EXPECT_NE(mipped.GetTextureID(), mipped.GetUnscaledTextureID());
    EXPECT_EQ(&mipped, Texture::FindTextureByID(mipped.GetUnscaledTextureID()));
}

// Compressed data the device cannot take at its size gets copies of the next allowed size:
// the main copy holds the decoded pixels scaled, the unscaled copy the data's own blocks.
TEST_F(Texture2DTest, CompressedDataNeedingCopiesUploadsItsDecodedPixelsAndItsOwnBlocks)
{
    struct Case
    {
        TextureFormat format;
        int width, height;
    };
    // Whole blocks, but not powers of two on a device that needs them.
    GetGraphicsCaps().npot = 0;
    const Case cases[] = {{kTexFormatETC2RGB8, 12, 4}, {kTexFormatETC2RGBA8, 12, 8}, {kTexFormatETC1RGB, 4, 20}};
    for (const Case& c : cases)
    {
        GetGraphicsCaps().supportsTextureFormat[c.format] = true;  // the blocks reach the device as they are
        Texture2D& texture = Make(c.width, c.height, c.format, false);
        const size_t size = CalculateImageSize(c.width, c.height, c.format);
        const std::vector<uint8_t> blocks = blockfixtures::EtcColorHalvesOfEveryMode(size / 8, 17u + uint32_t(c.format));
        ASSERT_TRUE(texture.LoadRawTextureData(blocks.data(), size));
        // What the data decodes to: the first pixel of the scaled copy (an enlargement starts on it).
        const int w = (c.width + 3) / 4 * 4, h = (c.height + 3) / 4 * 4;
        std::vector<uint32_t> decoded(size_t(w) * h);
        ASSERT_TRUE(DecompressNativeTextureFormat(c.format, c.width, c.height, reinterpret_cast<const uint32_t*>(blocks.data()), w,
                                                  h, decoded.data()));
        const uint8_t* first = reinterpret_cast<const uint8_t*>(decoded.data());
        device.ClearCalls();
        texture.Apply(false, false);
        const std::vector<std::string> uploads = Calls("UploadTexture2D");
        ASSERT_EQ(2u, uploads.size()) << c.format;
        EXPECT_NE(std::string::npos, uploads[0].find(" 4 1 flags=")) << "an RGBA32 main copy: " << uploads[0];
        EXPECT_NE(std::string::npos, uploads[0].find(Format("head=%02X%02X%02X%02X", first[0], first[1], first[2], first[3])))
            << "the decoded pixels, scaled, for format " << c.format << ": " << uploads[0];
        EXPECT_NE(std::string::npos, uploads[1].find(Format(" %d 1 flags=", c.format))) << uploads[1];
        EXPECT_NE(std::string::npos, uploads[1].find(Format("head=%02X%02X%02X%02X", blocks[0], blocks[1], blocks[2], blocks[3])))
            << "the data's first block, for format " << c.format << ": " << uploads[1];
    }
}

TEST_F(Texture2DTest, UnreadableTexturesReadWhiteAndSayWhyOnce)
{
    Texture2D& texture = Make(4, 4, kTexFormatRGBA32, false);
    texture.SetPixel(0, 1, 1, ColorRGBAf(1, 0, 0, 1));
    texture.Apply(false, true);
    EXPECT_EQ(nullptr, texture.GetTextureData());
    const ColorRGBAf c = texture.GetPixel(0, 1, 1);
    EXPECT_EQ(1.0f, c.g);
    // Once per text and object after run-time start; tests run before it, where every time logs.
    EXPECT_LE(1, log.Count("Texture 'Tex' is not readable, the texture memory can not be accessed from scripts."));
    device.ClearCalls();
    texture.UnloadFromGfxDevice(false);
    EXPECT_EQ(0u, device.CountCalls("DeleteTexture"));
    texture.UnloadFromGfxDevice(true);
    EXPECT_EQ(1u, device.CountCalls("DeleteTexture"));
}

TEST_F(Texture2DTest, PixelWritesAndReadsRespectTheirRules)
{
    Texture2D& texture = Make(4, 2, kTexFormatRGBA32, false);
    std::vector<ColorRGBA32> colors(8, ColorRGBA32(9, 8, 7, 6));
    texture.SetPixels32(0, colors.data(), 7);  // one short: nothing changes, nothing is said
    std::vector<ColorRGBA32> out(8);
    ASSERT_TRUE(texture.GetPixels32(0, out.data(), 8));
    EXPECT_EQ(0xCD, out[0].r);
    texture.SetPixels32(0, colors.data(), 8);
    ASSERT_TRUE(texture.GetPixels32(0, out.data(), 8));
    EXPECT_EQ(9, out[7].r);
    EXPECT_FALSE(texture.GetPixels32(0, out.data(), 7));
    EXPECT_TRUE(Logged("GetPixels32 failed: insufficent pixel buffer size (7), must be at least 4 x 2"));

    // GetPixel wraps: x = -1 is the last column under repeat, the first under clamp.
    texture.SetPixel(0, 3, 0, ColorRGBAf(0, 1, 0, 1));
    EXPECT_EQ(1.0f, texture.GetPixel(0, -1, 0).g);
    texture.SetWrapMode(kTexWrapClamp);
    EXPECT_NE(1.0f, texture.GetPixel(0, -1, 0).g);

    // Raw data larger than one image: only the image's bytes are taken.
    std::vector<uint8_t> raw(64, 0x42);
    EXPECT_FALSE(texture.LoadRawTextureData(raw.data(), 31));
    EXPECT_TRUE(texture.LoadRawTextureData(raw.data(), raw.size()));
    EXPECT_EQ(0x42, texture.GetTextureData()->GetData()[31]);
    EXPECT_EQ(0xCD, texture.GetTextureData()->GetData()[32]);  // the spare pixel stays
}

// Uncompressed layouts read the bytes the per-pixel reader gives (the 8-bit ones through the
// image blitter), for every byte value in every channel.
TEST_F(Texture2DTest, GetPixels32OfUncompressedLayoutsMatchesThePixelReader)
{
    const TextureFormat formats[] = {kTexFormatARGB32, kTexFormatBGRA32, kTexFormatRGB24, kTexFormatRGBA32,
                                     kTexFormatRGB565, kTexFormatARGB4444, kTexFormatAlpha8};
    for (TextureFormat format : formats)
    {
        Texture2D& texture = Make(32, 9, format, false);
        uint8_t* data = texture.GetTextureData()->GetData();
        const int bpp = GetBytesForOnePixel(format);
        for (int i = 0; i < 32 * 9 * bpp; ++i)
            data[i] = uint8_t(i * 7 + 3);
        std::vector<ColorRGBA32> out(32 * 9);
        ASSERT_TRUE(texture.GetPixels32(0, out.data(), int(out.size()))) << format;
        for (int i = 0; i < 32 * 9; ++i)
        {
            ColorRGBA32 expected;
            ReadPixelImpl(data + i * bpp, format, expected);
            ASSERT_EQ(expected.GetUInt32(), out[i].GetUInt32()) << "format " << format << " pixel " << i;
        }
    }
}

TEST_F(Texture2DTest, CompressedPixelsWithoutADecoderReadOpaqueGrey)
{
    Texture2D& texture = Make(8, 8, kTexFormatDXT5, false);
    std::vector<ColorRGBA32> out(64, ColorRGBA32(1, 2, 3, 4));
    ASSERT_TRUE(texture.GetPixels32(0, out.data(), 64));
    for (const ColorRGBA32& c : out)
        EXPECT_EQ(ColorRGBA32(128, 128, 128, 255).GetUInt32(), c.GetUInt32());
    EXPECT_EQ(1.0f, texture.GetPixel(0, 0, 0).r);
    EXPECT_TRUE(Logged(kUnsupportedGetPixelOpFormatMessage));
}

// A compressed format with a software decoder reads its decoded pixels: ASTC levels straight from
// the decoder (the same bytes as a direct decode, close to the encoded picture), ETC levels smaller
// than a block raised to the 4 x 4 minimum. A level the decoder refuses (PVRTC, not a power of
// two) or whose bytes do not hold its blocks reads grey.
TEST_F(Texture2DTest, CompressedPixelsWithADecoderReadDecoded)
{
    using namespace blockfixtures;
    const std::vector<uint8_t> picture = Gradient(16, 16);
    Texture2D& astc = Make(16, 16, kTexFormatASTCRGBA4x4, false);
    const std::vector<uint8_t> blocks = EncodeASTC(picture, 16, 16, 4);
    ASSERT_EQ(astc.GetTextureData()->GetDataSize(), blocks.size());
    std::memcpy(astc.GetTextureData()->GetData(), blocks.data(), blocks.size());
    std::vector<ColorRGBA32> out(256, ColorRGBA32(1, 2, 3, 4)), direct(256);
    ASSERT_TRUE(astc.GetPixels32(0, out.data(), 256));
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatASTCRGBA4x4, 16, 16, reinterpret_cast<const uint32_t*>(blocks.data()), 16, 16,
                                              reinterpret_cast<uint32_t*>(direct.data())));
    int worst = 0;
    for (size_t i = 0; i < out.size(); ++i)
    {
        EXPECT_EQ(direct[i].GetUInt32(), out[i].GetUInt32()) << i;
        for (int c = 0; c < 4; ++c)
            worst = std::max(worst, std::abs(int(out[i][c]) - int(picture[i * 4 + c])));
    }
    EXPECT_LE(worst, 12);

    // 6 x 6 blocks over an 8 x 8 picture: the right and top blocks are partly outside.
    Texture2D& astc6 = Make(8, 8, kTexFormatASTCRGBA6x6, false);
    const std::vector<uint8_t> picture8 = Gradient(8, 8), blocks6 = EncodeASTC(picture8, 8, 8, 6);
    ASSERT_EQ(astc6.GetTextureData()->GetDataSize(), blocks6.size());
    std::memcpy(astc6.GetTextureData()->GetData(), blocks6.data(), blocks6.size());
    ASSERT_TRUE(astc6.GetPixels32(0, out.data(), 64));
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatASTCRGBA6x6, 8, 8, reinterpret_cast<const uint32_t*>(blocks6.data()), 8, 8,
                                              reinterpret_cast<uint32_t*>(direct.data())));
    worst = 0;
    for (size_t i = 0; i < 64; ++i)
    {
        EXPECT_EQ(direct[i].GetUInt32(), out[i].GetUInt32()) << i;
        for (int c = 0; c < 4; ++c)
            worst = std::max(worst, std::abs(int(out[i][c]) - int(picture8[i * 4 + c])));
    }
    EXPECT_LE(worst, 40);  // a steep 8 x 8 ramp under 6 x 6 blocks

    // ETC: every block solid red; the last levels (2 x 2, 1 x 1) are raised to the 4 x 4 minimum.
    const int kZeros[4][4] = {};
    Texture2D& etc = Make(8, 8, kTexFormatETC2RGB8, true);
    const int last = etc.CountMipmaps() - 1;
    ASSERT_EQ(3, last);
    uint8_t* data = etc.GetTextureData()->GetData();
    ASSERT_EQ(0u, etc.GetTextureData()->GetDataSize() % 8);
    for (size_t b = 0; b < etc.GetTextureData()->GetDataSize() / 8; ++b)
        PutBigEndian(data + b * 8, DifferentialBlock(31, 0, 0, 0, 0, 0, 0, 0, false, true, kZeros));
    std::vector<ColorRGBA32> etcOut(64, ColorRGBA32(1, 2, 3, 4));
    ASSERT_TRUE(etc.GetPixels32(0, etcOut.data(), 64));
    for (const ColorRGBA32& c : etcOut)
        EXPECT_TRUE(c.r > 200 && c.g < 40 && c.b < 40 && c.a == 255) << int(c.r) << " " << int(c.g) << " " << int(c.b);
    EXPECT_FALSE(etc.GetPixels32(last, etcOut.data(), 15));
    EXPECT_TRUE(Logged("GetPixels32 failed: insufficent pixel buffer size (15), must be at least 4 x 4"));
    std::vector<ColorRGBA32> small(16, ColorRGBA32(1, 2, 3, 4));
    ASSERT_TRUE(etc.GetPixels32(last, small.data(), 16));
    for (const ColorRGBA32& c : small)
        EXPECT_TRUE(c.r > 200 && c.a == 255) << int(c.r) << " " << int(c.a);

    // A 6 x 6 ETC level holds 18 bytes by the size rule, fewer than its rounded 8 x 8 blocks: the
    // decoder is not asked to read past them, and the level reads grey.
    Texture2D& odd = Make(6, 6, kTexFormatETC2RGB8, false);
    ASSERT_EQ(18u, odd.GetTextureData()->GetDataSize());
    std::vector<ColorRGBA32> oddOut(36, ColorRGBA32(1, 2, 3, 4));
    ASSERT_TRUE(odd.GetPixels32(0, oddOut.data(), 36));
    for (const ColorRGBA32& c : oddOut)
        EXPECT_EQ(ColorRGBA32(128, 128, 128, 255).GetUInt32(), c.GetUInt32());

    Texture2D& pvrtc = Make(24, 24, kTexFormatPVRTC4RGBA, false);
    std::vector<ColorRGBA32> grey(24 * 24, ColorRGBA32(1, 2, 3, 4));
    ASSERT_TRUE(pvrtc.GetPixels32(0, grey.data(), int(grey.size())));
    for (const ColorRGBA32& c : grey)
        EXPECT_EQ(ColorRGBA32(128, 128, 128, 255).GetUInt32(), c.GetUInt32());
}

TEST_F(Texture2DTest, ReadPixelsClipsItsRectangleAndChecksTheFormat)
{
    GLESRecordingDevice gles;
    SetGfxDevice(&gles);
    gles.BeginFrame();
    Texture2D& texture = Make(64, 64, kTexFormatARGB32, false);
    gles.ClearCalls();
    texture.ReadPixels(0, -10, 0, 100, 20, 4, 0, false, false);
    ASSERT_EQ(1u, gles.CountCalls("ReadbackImage"));
    EXPECT_EQ("0 0 60 20 4 0", gles.GetCalls().back().args);  // 90 columns, cut at the texture edge

    texture.ReadPixels(0, 0, 0, 8, 8, 64, 0, false, false);
    EXPECT_TRUE(Logged("Trying to read pixels out of bounds"));
    texture.ReadPixels(0, 0, 0, -1, 8, 0, 0, false, false);
    EXPECT_TRUE(Logged("Negative read pixels rectangle width"));

    Texture2D& rgba = Make(8, 8, kTexFormatRGBA32, false);
    rgba.ReadPixels(0, 0, 0, 8, 8, 0, 0, false, false);
    EXPECT_TRUE(Logged("Unsupported texture format for ReadPixels - needs to be ARGB32, RGB24, RGBAFloat or RGBAHalf"));
    Texture2D& alpha = Make(8, 8, kTexFormatAlpha8, false);
    gles.ClearCalls();
    alpha.ReadPixels(0, 0, 0, 8, 8, 0, 0, false, false);
    EXPECT_EQ(1u, gles.CountCalls("ReadbackImage"));
    gles.EndFrame();
    SetGfxDevice(&device);
}

TEST_F(Texture2DTest, MipRebuildAveragesEachLevel)
{
    Texture2D& texture = Make(4, 2, kTexFormatRGBA32, true);
    ASSERT_EQ(3, texture.CountMipmaps());
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y)
            texture.SetPixel(0, x, y, x % 2 ? ColorRGBAf(1, 1, 1, 1) : ColorRGBAf(0, 0, 0, 0));
    texture.RebuildMipMap();
    ColorRGBA32 level1[2];
    ASSERT_TRUE(texture.GetPixels(0, 0, 2, 1, 1, level1, 0));
    EXPECT_EQ(127, level1[0].r);  // (0 + 255) >> 1, then the equal rows
    EXPECT_EQ(127, level1[1].a);
}

// ---- the stored form ----

class Texture2DRecordTest : public Texture2DTest
{
protected:
    template<bool kSwap>
    Texture2D& RoundTrip(Texture2D& source)
    {
        const sertest::Bytes bytes = sertest::WriteToBytes<kSwap>(source);
        Texture2D* copy = CreateObjectFromCode<Texture2D>(kDefaultAwakeFromLoad);
        sertest::ReadFromBytes<kSwap>(bytes, *copy);
        return *copy;
    }
};

TEST_F(Texture2DRecordTest, RecordsRoundTripInBothByteOrders)
{
    Texture2D& rgb565 = Make(2, 2, kTexFormatRGB565, false);
    uint8_t* pixels = rgb565.GetTextureData()->GetData();
    for (int i = 0; i < 8; ++i)
        pixels[i] = static_cast<uint8_t>(i + 1);
    rgb565.SetFilterMode(kTexFilterTrilinear);
    rgb565.SetUsageMode(static_cast<TextureUsageMode>(3));

    Texture2D& native = RoundTrip<false>(rgb565);
    ASSERT_NE(nullptr, native.GetTextureData());
    EXPECT_EQ(0, std::memcmp(pixels, native.GetTextureData()->GetData(), 8));
    EXPECT_EQ(kTexFilterTrilinear, native.GetFilterMode());
    EXPECT_EQ(3, native.GetUsageMode());
    EXPECT_EQ(nullptr, native.GetLastLoadError());

    // The swapped writer stores 16-bit pixels as written; the swapped reader exchanges their bytes.
    Texture2D& swapped = RoundTrip<true>(rgb565);
    ASSERT_NE(nullptr, swapped.GetTextureData());
    const uint8_t* read = swapped.GetTextureData()->GetData();
    EXPECT_EQ(2, read[0]);
    EXPECT_EQ(1, read[1]);
    EXPECT_EQ(2, swapped.GetDataWidth());

    Texture2D& rgba = Make(2, 1, kTexFormatRGBA32, true);
    for (int i = 0; i < 12; ++i)
        rgba.GetTextureData()->GetData()[i] = static_cast<uint8_t>(0x30 + i);
    for (Texture2D* copy : {&RoundTrip<false>(rgba), &RoundTrip<true>(rgba)})
    {
        ASSERT_NE(nullptr, copy->GetTextureData());
        EXPECT_EQ(0, std::memcmp(rgba.GetTextureData()->GetData(), copy->GetTextureData()->GetData(), 12));
        EXPECT_EQ(2, copy->CountMipmaps());
    }
}

// A hand-made record: the fields of the table, little-endian, as another writer made them.
sertest::Bytes Record(int width, int height, int imageSize, int format, int mipCount, int imageCount, unsigned byteCount,
                      size_t bytesPresent, const std::string& path, unsigned streamSize)
{
    sertest::ByteBuilder b;
    b.LE(3, 4).Text("Rec").U8(0);                     // m_Name, aligned
    b.LE(width, 4).LE(height, 4).LE(imageSize, 4).LE(format, 4).LE(mipCount, 4);
    b.U8(1).U8(1).Zeros(2);                           // readable, read allowed, align
    b.LE(imageCount, 4).LE(2, 4);                     // images, dimension
    b.LE(1, 4).LE(1, 4).LE(0, 4).LE(0, 4);            // sampler settings
    b.LE(0, 4).LE(0, 4);                              // usage, colour space
    b.LE(byteCount, 4);
    for (size_t i = 0; i < bytesPresent; ++i)
        b.U8(static_cast<uint8_t>(i));
    while (b.Get().size() % 4)
        b.U8(0);
    b.LE(0, 4).LE(streamSize, 4).LE(path.size(), 4).Text(path);
    while (b.Get().size() % 4)
        b.U8(0);
    return b.Get();
}

TEST_F(Texture2DRecordTest, InconsistentRecordsAreRefusedByName)
{
    struct Case
    {
        const char* what;
        int width, height, imageSize, format, mipCount, imageCount;
        unsigned byteCount;
        size_t present;
        const char* reason;
    };
    // 100 x 60 with its seven levels: a device without non-power-of-two support counts the eight
    // of 128 x 64, a count no device exceeds.
    const int chain = static_cast<int>(CalculateImageMipMapSize(100, 60, kTexFormatRGBA32));
    const Case cases[] = {
        {"good", 4, 4, 64, 4, 1, 1, 64, 64, nullptr},
        {"the chain of the power-of-two size", 100, 60, chain, 4, 8, 1, unsigned(chain), size_t(chain), nullptr},
        {"mips beyond the power-of-two chain", 100, 60, chain, 4, 9, 1, unsigned(chain), size_t(chain),
         "its mip count is outside the mip chain"},
        {"too few bytes for the count", 100, 60, 24000, 4, 8, 1, 24000, 24000, "its image size does not match"},
        {"edge too large", 16385, 1, 16385 * 4, 4, 1, 1, 0, 0, "its size is outside 0..16384"},
        {"negative edge", -4, 4, 64, 4, 1, 1, 0, 0, "its size is outside 0..16384"},
        {"bad format", 4, 4, 64, 27, 1, 1, 0, 0, "its texture format is not valid"},
        {"mips beyond the chain", 4, 4, 84, 4, 4, 1, 0, 0, "its mip count is outside the mip chain"},
        {"three images", 4, 4, 64, 4, 1, 3, 0, 0, "its image count is neither 1 nor 6"},
        {"image size too small", 4, 4, 60, 4, 1, 1, 60, 60, "its image size does not match"},
        {"byte count too large", 4, 4, 64, 4, 1, 1, 4096, 4096, "its pixel byte count is not the image size"},
        {"byte count short", 4, 4, 64, 4, 1, 1, 32, 32, "its pixel byte count is not the image size"},
    };
    for (const Case& c : cases)
    {
        log.Clear();
        Texture2D* texture = CreateObjectFromCode<Texture2D>(kDefaultAwakeFromLoad);
        sertest::ReadFromBytes<false>(Record(c.width, c.height, c.imageSize, c.format, c.mipCount, c.imageCount, c.byteCount,
                                             c.present, "", 0),
                                      *texture);
        if (c.reason == nullptr)
        {
            EXPECT_EQ(nullptr, texture->GetLastLoadError()) << c.what;
            ASSERT_NE(nullptr, texture->GetTextureData());
            EXPECT_EQ(63, texture->GetTextureData()->GetData()[63]);
            continue;
        }
        ASSERT_NE(nullptr, texture->GetLastLoadError()) << c.what;
        EXPECT_NE(std::string::npos, std::string(texture->GetLastLoadError()).find(c.reason)) << c.what;
        EXPECT_TRUE(Logged("Texture 'Rec' was not loaded: ")) << c.what;
        EXPECT_EQ(nullptr, texture->GetTextureData()) << c.what;
        EXPECT_EQ(0, texture->GetDataWidth()) << c.what;
        texture->AwakeFromLoad(kDefaultAwakeFromLoad);  // nothing to upload, nothing read
    }
}

TEST_F(Texture2DRecordTest, StreamPathsStayInTheDataFolderAndMatchTheImages)
{
    struct Case
    {
        const char* path;
        unsigned size;
        bool accepted;
    };
    const Case cases[] = {
        {"sharedassets0.resource", 64, true},
        {"archive:/CAB-1234/CAB-1234.resource", 64, true},
        {"Data/sub/level0.resS", 64, true},
        {"../outside.resource", 64, false},
        {"sub/../../outside.resource", 64, false},
        {"/etc/passwd", 64, false},
        {"file:/tmp/x", 64, false},
        {"sharedassets0.resource", 65, false},
    };
    for (const Case& c : cases)
    {
        Texture2D* texture = CreateObjectFromCode<Texture2D>(kDefaultAwakeFromLoad);
        sertest::ReadFromBytes<false>(Record(4, 4, 64, 4, 1, 1, 0, 0, c.path, c.size), *texture);
        EXPECT_EQ(c.accepted, !texture->GetStreamData().path.empty()) << c.path;
        EXPECT_EQ(c.accepted, texture->GetLastLoadError() == nullptr) << c.path;
        // A refused stream refuses the record: it kept the size and the buffer made for it.
        EXPECT_EQ(c.accepted ? 4 : 0, texture->GetDataWidth()) << c.path;
        if (!c.accepted)
        {
            EXPECT_EQ(nullptr, texture->GetTextureData()) << c.path;
        }
    }
}

TEST_F(Texture2DRecordTest, TruncatedRecordsReadNoPixels)
{
    const sertest::Bytes whole = Record(4, 4, 64, 4, 1, 1, 64, 64, "", 0);
    for (size_t cut = 0; cut < whole.size(); cut += 3)
    {
        Texture2D* texture = CreateObjectFromCode<Texture2D>(kDefaultAwakeFromLoad);
        sertest::Bytes part(whole.begin(), whole.begin() + cut);
        sertest::ReadFromBytes<false>(part, *texture);
        // Whatever was read is consistent: refused, empty, or the whole 4 x 4 record.
        const int width = texture->GetDataWidth();
        EXPECT_TRUE(texture->GetLastLoadError() != nullptr || width == 0 || width == 4) << cut;
        if (texture->GetTextureData() != nullptr && texture->GetTextureData()->HasBuffer())
        {
            EXPECT_EQ(64u, texture->GetTextureData()->GetDataSize()) << cut;
        }
        texture->AwakeFromLoad(kDefaultAwakeFromLoad);
        DestroySingleObject(texture);
    }
}

// The stored form of version 1: m_MipMap where version 2 has m_MipCount.
struct Texture2DVersion1
{
    ConstantString m_Name;
    int32_t m_Width = 100, m_Height = 100, m_CompleteImageSize = 0, m_TextureFormat = kTexFormatRGBA32;
    bool m_MipMap = true, m_IsReadable = true, m_ReadAllowed = true;
    int32_t m_ImageCount = 1, m_TextureDimension = 2;
    TextureSettings m_TextureSettings;
    int32_t m_LightmapFormat = 0, m_ColorSpace = 1;
    std::vector<uint8_t> pixels;
    StreamingInfo m_StreamData;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        TransferConstantString(m_Name, "m_Name", kHideInEditorMask, kMemString, transfer);
        transfer.Transfer(m_Width, "m_Width");
        transfer.Transfer(m_Height, "m_Height");
        transfer.Transfer(m_CompleteImageSize, "m_CompleteImageSize");
        transfer.Transfer(m_TextureFormat, "m_TextureFormat");
        transfer.Transfer(m_MipMap, "m_MipMap");
        transfer.Transfer(m_IsReadable, "m_IsReadable");
        transfer.Transfer(m_ReadAllowed, "m_ReadAllowed");
        transfer.Align();
        transfer.Transfer(m_ImageCount, "m_ImageCount");
        transfer.Transfer(m_TextureDimension, "m_TextureDimension");
        transfer.Transfer(m_TextureSettings, "m_TextureSettings");
        transfer.Transfer(m_LightmapFormat, "m_LightmapFormat");
        transfer.Transfer(m_ColorSpace, "m_ColorSpace");
        unsigned count = static_cast<unsigned>(pixels.size());
        transfer.TransferTypeless(&count, "image data", kHideInEditorMask);
        transfer.TransferTypelessData(count, pixels.data());
        transfer.TransferResourceImage(kStreamedResourceImage, "m_StreamData", m_StreamData, nullptr, 0);
    }
};

TEST_F(Texture2DRecordTest, VersionOneRecordsDeriveTheirMipCountFromTheAllowedSize)
{
    GetGraphicsCaps().npot = 1;  // not full support: the device size is 128 x 128
    Texture2DVersion1 old;
    old.m_CompleteImageSize = static_cast<int32_t>(CalculateImageMipMapSize(100, 100, kTexFormatRGBA32));
    old.pixels.assign(old.m_CompleteImageSize, 0x5A);
    TypeTree tree(kMemTempAlloc);
    ProxyTransfer proxy(tree, kNoTransferInstructionFlags, &old, sizeof(old));
    proxy.BeginTransfer("Base", "Texture2D", &old, kNoTransferFlags);
    old.Transfer(proxy);
    proxy.EndTransfer();
    dynamic_array<uint8_t> data = sertest::ToArray(sertest::WriteToBytes(old));

    Texture2D* texture = CreateObjectFromCode<Texture2D>(kDefaultAwakeFromLoad);
    MemoryCacheReader source(data);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, data.size(), kNoTransferInstructionFlags, kMemTempAlloc).InitRead(source, 0, data.size());
    static_cast<Object*>(texture)->VirtualRedirectTransfer(reader);
    reader.GetCachedReader().End();

    EXPECT_EQ(nullptr, texture->GetLastLoadError());
    EXPECT_EQ(8, texture->CountMipmaps());
    EXPECT_EQ(128, texture->GetGLWidth());
    ASSERT_NE(nullptr, texture->GetTextureData());
    EXPECT_EQ(0x5A, texture->GetTextureData()->GetData()[old.m_CompleteImageSize - 1]);
    EXPECT_EQ(kTexColorSpaceSRGB, texture->GetStoredColorSpace());
}

// A record keeps the level count of the device that wrote it: 100 x 60 with mips written without
// non-power-of-two support counts the eight levels of 128 x 64, and a device with full support
// reads all eight but uploads the seven of the data's own size. The eighth has no bytes of its
// own: a compressed texture refuses to decode it rather than read past its buffer.
TEST_F(Texture2DRecordTest, MipCountsOfTheWritingDeviceAreKeptAndOnlyStoredLevelsAreRead)
{
    GetGraphicsCaps().npot = 0;
    Texture2D& rgba = Make(100, 60, kTexFormatRGBA32, true);
    ASSERT_EQ(8, rgba.CountMipmaps());
    const size_t chain = CalculateImageMipMapSize(100, 60, kTexFormatRGBA32);
    for (size_t i = 0; i < chain; ++i)
        rgba.GetTextureData()->GetData()[i] = static_cast<uint8_t>(i * 7);
    Texture2D& etc = Make(100, 60, kTexFormatETC2RGB8, true);
    ASSERT_EQ(8, etc.CountMipmaps());
    const size_t etcChain = CalculateImageMipMapSize(100, 60, kTexFormatETC2RGB8);
    const std::vector<uint8_t> blocks = blockfixtures::EtcColorHalvesOfEveryMode(etcChain / 8, 5u);
    std::memcpy(etc.GetTextureData()->GetData(), blocks.data(), etcChain);
    auto decodesOnlyStoredLevels = [this](Texture2D& texture) {
        log.Clear();
        ColorRGBA32 texel[1];
        EXPECT_TRUE(texture.GetPixels(0, 0, 1, 1, 6, texel, 0));
        EXPECT_FALSE(texture.GetPixels(0, 0, 1, 1, 7, texel, 0));
        EXPECT_TRUE(Logged("Invalid mip level"));
    };
    decodesOnlyStoredLevels(etc);
    const sertest::Bytes rgbaBytes = sertest::WriteToBytes<false>(rgba);
    const sertest::Bytes etcBytes = sertest::WriteToBytes<false>(etc);

    GetGraphicsCaps().npot = 2;
    Texture2D* copy = CreateObjectFromCode<Texture2D>(kDefaultAwakeFromLoad);
    sertest::ReadFromBytes<false>(rgbaBytes, *copy);
    EXPECT_EQ(nullptr, copy->GetLastLoadError());
    EXPECT_EQ(8, copy->CountMipmaps());
    EXPECT_EQ(100, copy->GetGLWidth());
    ASSERT_NE(nullptr, copy->GetTextureData());
    EXPECT_EQ(8, copy->GetTextureData()->GetMipCount());
    EXPECT_EQ(0, std::memcmp(rgba.GetTextureData()->GetData(), copy->GetTextureData()->GetData(), chain));
    device.ClearCalls();
    copy->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_NE(std::string::npos, LastUpload(*copy).find(" 100 60 4 7 ")) << LastUpload(*copy);
    // The last stored level, 1 x 1, reads as written.
    ColorRGBA32 texel[1];
    ASSERT_TRUE(copy->GetPixels(0, 0, 1, 1, 6, texel, 0));
    EXPECT_EQ(static_cast<uint8_t>((chain - 4) * 7), texel[0].r);

    Texture2D* etcCopy = CreateObjectFromCode<Texture2D>(kDefaultAwakeFromLoad);
    sertest::ReadFromBytes<false>(etcBytes, *etcCopy);
    EXPECT_EQ(nullptr, etcCopy->GetLastLoadError());
    EXPECT_EQ(8, etcCopy->CountMipmaps());
    decodesOnlyStoredLevels(*etcCopy);
}

TEST_F(Texture2DRecordTest, ReadableRecordsUploadOnAwakeAndUnreadableOnesDropTheirPixels)
{
    sertest::Bytes bytes = Record(4, 4, 64, 4, 1, 1, 64, 64, "", 0);
    bytes[4 + 4 + 4 * 5] = 0;  // m_IsReadable false
    Texture2D* texture = CreateObjectFromCode<Texture2D>(kDefaultAwakeFromLoad);
    sertest::ReadFromBytes<false>(bytes, *texture);
    ASSERT_NE(nullptr, texture->GetTextureData());
    device.ClearCalls();
    texture->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(1u, device.CountCalls("UploadTexture2D"));
    EXPECT_EQ(nullptr, texture->GetTextureData());

    // Streamed and unreadable: an empty buffer, and none after waking.
    sertest::Bytes streamed = Record(4, 4, 64, 4, 1, 1, 0, 0, "level0.resS", 64);
    streamed[4 + 4 + 4 * 5] = 0;
    Texture2D* stream = CreateObjectFromCode<Texture2D>(kDefaultAwakeFromLoad);
    sertest::ReadFromBytes<false>(streamed, *stream);
    ASSERT_NE(nullptr, stream->GetTextureData());
    EXPECT_FALSE(stream->GetTextureData()->HasBuffer());
    stream->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(nullptr, stream->GetTextureData());
}
}  // namespace

TEST_F(Texture2DRecordTest, FuzzCorpusKeepsItsProperties)
{
    const std::vector<fuzzcorpus::Input> inputs = fuzzcorpus::Load(std::string(DERUD_FUZZ_CORPUS_DIR) + "/TextureFuzzer");
    ASSERT_FALSE(inputs.empty());
    for (const fuzzcorpus::Input& input : inputs)
    {
        const char* failure = texturefuzz::FuzzTexture(input.bytes.data(), input.bytes.size());
        EXPECT_EQ(failure, nullptr) << input.name << ": " << failure;
    }
}

TEST_F(Texture2DRecordTest, CorruptedRecordsKeepTheFuzzProperties)
{
    Texture2D& source = Make(4, 4, kTexFormatRGBA32, true);
    const sertest::Bytes good = sertest::WriteToBytes<false>(source);
    std::mt19937 random(2048);
    for (int round = 0; round < 150; ++round)
    {
        const sertest::Bytes bytes = fuzzcorpus::Damaged(good, random, round);
        const char* failure = texturefuzz::FuzzTexture(bytes.data(), bytes.size());
        ASSERT_EQ(failure, nullptr) << "round " << round << ": " << failure;
    }
}

// Writes the corpus seeds (run once with --gtest_also_run_disabled_tests and
// TEXTURE_SEED_DIR=<module>/Fuzz/corpus/TextureFuzzer): a mipmapped RGBA32 texture, a 16-bit one
// in the other byte order, a cube map and a volume texture.
TEST_F(Texture2DRecordTest, DISABLED_WriteFuzzSeeds)
{
    const char* folder = std::getenv("TEXTURE_SEED_DIR");
    ASSERT_NE(folder, nullptr);
    Texture2D& mipmapped = Make(8, 4, kTexFormatRGBA32, true);
    Texture2D& packed = Make(4, 2, kTexFormatRGB565, false);
    for (Texture2D* texture : {&mipmapped, &packed})
        for (size_t i = 0; i < texture->GetTextureData()->GetDataSize(); ++i)
            texture->GetTextureData()->GetData()[i] = static_cast<uint8_t>(i * 13);
    Cubemap* cube = CreateObjectFromCode<Cubemap>(kDefaultAwakeFromLoad);
    ASSERT_TRUE(cube->InitTexture(4, 4, kTexFormatRGBA32, 0, 6, -1, 0));
    Texture3D* volume = CreateObjectFromCode<Texture3D>(kDefaultAwakeFromLoad);
    ASSERT_TRUE(volume->InitTexture(4, 4, 2, kTexFormatRGBA32, false));
    const std::pair<const char*, sertest::Bytes> seeds[] = {
        {"seed-rgba32-mipmapped", sertest::WriteToBytes<false>(mipmapped)},
        {"seed-rgb565-big-endian", sertest::WriteToBytes<true>(packed)},
        {"seed-cubemap", sertest::WriteToBytes<false>(*cube)},
        {"seed-volume", sertest::WriteToBytes<false>(*volume)},
    };
    for (const auto& [name, bytes] : seeds)
    {
        FILE* f = std::fopen((std::string(folder) + "/" + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

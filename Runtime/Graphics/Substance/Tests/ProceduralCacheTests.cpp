// The cache of generated textures: file names, the file format and its checks, and a caching
// material that writes its textures, then reads them back.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "Runtime/Caching/CachingManager.h"
#include "Runtime/File/PlatformFolders.h"
#include "Runtime/Graphics/Substance/Tests/SubstanceTestSupport.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/FileVFS.h"

namespace
{
// A library folder of its own, the download cache's area in it.
class ProceduralCacheTest : public SubstanceTest
{
protected:
    ProceduralCacheTest()
    {
        FileSystem::Start();
        const char* base = getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && base[0] == '/' ? base : "/tmp") + "/procedural-cache-XXXXXX";
        if (mkdtemp(&pattern[0]) != nullptr)
            m_Library = pattern;
        SetCachingLibraryDirectoryForTests(m_Library);
        // The process-wide manager indexes its cache on a thread of its own: start it over on
        // this test's folder and let it finish before the folder is used (or deleted).
        GetCachingManager().Reset();
        WaitUntilReady();
    }
    static void WaitUntilReady()
    {
        while (!GetCachingManager().GetIsReady())
            Thread::Sleep(0.001);
    }
    ~ProceduralCacheTest() override
    {
        if (SubstanceSystem* system = GetSubstanceSystemPtr())
            system->WaitFinished(static_cast<LoadProgress*>(nullptr));
        WaitUntilReady();
        GetCachingManager().Dispose();
        SetCachingLibraryDirectoryForTests("");
        DeleteFileOrDirectory(m_Library);
        FileSystem::Shutdown();
    }

    static Hash128 TestHash() { return Hash128(0x0807060504030201ull, 0x100F0E0D0C0B0AFFull); }

    static std::vector<uint8_t> ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::string m_Library;
};

ProceduralTextureData Record(unsigned output, int texture)
{
    ProceduralTextureData data;
    data.substanceTextureUID = static_cast<uint64_t>(output) << 32;
    data.texture = texture;
    data.textureFormat = kTexFormatRGBA32;
    return data;
}
}

TEST_F(ProceduralCacheTest, FolderNamesKeepEveryByteApartAndFilesAreNamedByOutput)
{
    ProceduralMaterialData a, b;
    a.m_Hash.hashData.bytes[0] = 1;
    a.m_Hash.hashData.bytes[1] = 23;
    b.m_Hash.hashData.bytes[0] = 12;
    b.m_Hash.hashData.bytes[1] = 3;
    const std::string folderA = a.GetCacheFolder(), folderB = b.GetCacheFolder();
    ASSERT_FALSE(folderA.empty());
    EXPECT_NE(folderA, folderB);
    EXPECT_NE(folderA.find("/001023000"), std::string::npos) << folderA;
    EXPECT_NE(folderB.find("/012003000"), std::string::npos) << folderB;
    EXPECT_EQ(a.GetCacheFilename(Record(4294967295u, 1)), "4294967295.cache");
}

TEST_F(ProceduralCacheTest, CacheFilesRoundTripAndDamagedOnesAreRefused)
{
    ProceduralMaterialData data;
    data.m_Hash = TestHash();
    const std::string folder = data.GetCacheFolder();
    const ProceduralTextureData record = Record(100, 7);
    std::vector<uint8_t> pixels(4 * 4 * 4 + 2 * 2 * 4 + 4);  // 4 x 4, full chain of 3 levels
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>(i * 7);
    SubstanceTexture_ texture;
    texture.buffer = pixels.data();
    texture.level0Width = texture.level0Height = 4;
    texture.mipmapCount = 0;  // the full chain
    std::string path;
    ASSERT_TRUE(data.WriteCachedTexture(path, folder, record, texture));
    EXPECT_EQ(path, folder + "/100.cache");
    // Regenerated on demand, so kept out of the device backup (where the file system keeps user
    // attributes at all: a probe file tells).
    const std::string probe = folder + "/probe";
    WriteFile(probe, {1});
    if (platformfolders::UpdateNoBackupFlag(probe.c_str(), true))
        EXPECT_TRUE(platformfolders::IsExcludedFromBackup(path.c_str()));
    std::remove(probe.c_str());
    const std::vector<uint8_t> good = ReadFile(path);
    ASSERT_GT(good.size(), 20u);
    EXPECT_EQ(good[0], 0x01);
    EXPECT_EQ(good[3], 0xF0);

    SubstanceTextureResults results;
    ASSERT_TRUE(data.ReadCachedTexture(path, results, folder, record, false));
    ASSERT_EQ(results.count(7), 1u);
    EXPECT_EQ(results[7].level0Width, 4);
    EXPECT_EQ(std::memcmp(results[7].buffer, pixels.data(), pixels.size()), 0);
    SubstanceSystem::OnFree(results[7].buffer);
    results.clear();

    struct Damage
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Damage> damages;
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    damages.push_back({"one byte longer", longer});
    damages.push_back({"truncated", std::vector<uint8_t>(good.begin(), good.end() - 1)});
    std::vector<uint8_t> preamble = good;
    preamble[0] ^= 0xFF;
    damages.push_back({"another preamble", preamble});
    std::vector<uint8_t> uncompressed = good;
    uncompressed[16] += 4;  // U no longer the chain of 4 x 4
    damages.push_back({"U not the mip chain", uncompressed});
    std::vector<uint8_t> size = good;
    size[4] = 8;  // the header says 8 x 4: U no longer matches
    damages.push_back({"size not matching U", size});
    std::vector<uint8_t> block = good;
    block[20] ^= 0xFF;
    damages.push_back({"damaged block", block});
    damages.push_back({"header only", std::vector<uint8_t>(good.begin(), good.begin() + 12)});
    for (const Damage& damage : damages)
    {
        WriteFile(path, damage.bytes);
        EXPECT_FALSE(data.ReadCachedTexture(path, results, folder, record, false) && !results.empty() &&
                     std::memcmp(results[7].buffer, pixels.data(), pixels.size()) == 0)
            << damage.what;
        for (auto& [id, result] : results)
            SubstanceSystem::OnFree(result.buffer);
        results.clear();
    }
}

TEST_F(ProceduralCacheTest, ACachingMaterialWritesItsTexturesThenReadsThemBack)
{
    MaterialRecipe recipe;
    recipe.behavior = kProceduralCache;
    recipe.hash = TestHash();
    ProceduralMaterial* first = MakeMaterial(recipe);
    GetSubstanceSystem().WaitFinished(first);
    ASSERT_TRUE(TextureOf(first, 0)->HasBeenGenerated());
    EXPECT_NE(first->GetFlags() & kProceduralCacheWritten, 0u);
    EXPECT_TRUE(first->GetMaterialData().IsCachedDataAvailable());
    const std::string folder = first->GetMaterialData().GetCacheFolder();
    std::vector<std::string> listed;
    time_t stamp = 0;
    ASSERT_TRUE(CachingManager::ReadInfoFile(folder, &stamp, &listed));
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{folder + "/100.cache", folder + "/101.cache"}));

    // Replace the checker's file by other valid pixels: a second material of the same hash shows
    // them, so it read the cache instead of generating.
    ProceduralTextureData record = Record(100, 1);
    std::vector<uint8_t> grey(16 * 16 * 4, 0x11);
    SubstanceTexture_ texture;
    texture.buffer = grey.data();
    texture.level0Width = texture.level0Height = 16;
    texture.mipmapCount = 1;
    std::string path;
    ASSERT_TRUE(first->GetMaterialData().WriteCachedTexture(path, folder, record, texture));
    // And damage the gradient's: it is deleted and generated again.
    std::vector<uint8_t> gradient = ReadFile(folder + "/101.cache");
    gradient.push_back(0);
    WriteFile(folder + "/101.cache", gradient);
    EXPECT_FALSE(first->GetMaterialData().IsCachedDataAvailable());

    recipe.name = "Second";
    ProceduralMaterial* second = MakeMaterial(recipe);
    GetSubstanceSystem().WaitFinished(second);
    const std::vector<ColorRGBA32> checker = Pixels(TextureOf(second, 0));
    ASSERT_EQ(checker.size(), 256u);
    EXPECT_EQ(checker[0], ColorRGBA32(0x11, 0x11, 0x11, 0x11));
    EXPECT_EQ(Pixels(TextureOf(second, 1))[15].r, 255);  // generated again
    EXPECT_TRUE(second->GetMaterialData().IsCachedDataAvailable());

    // After an input change the cache is neither read nor written, also when the change comes
    // while the first load is away on the worker.
    ProceduralMaterial* third = MakeMaterial(recipe);
    third->SetSubstanceColor("Tint", ColorRGBAf(0.5f, 1, 1, 1));
    EXPECT_NE(third->GetFlags() & kProceduralInputsChanged, 0u);
    GetSubstanceSystem().WaitFinished(third);
    EXPECT_EQ(Pixels(TextureOf(third, 0))[0].r, 100);
    EXPECT_EQ(third->GetFlags() & kProceduralCacheWritten, 0u);
    ProceduralMaterial* fourth = MakeMaterial(recipe);
    GetSubstanceSystem().WaitFinished(fourth);
    EXPECT_EQ(Pixels(TextureOf(fourth, 0))[0].r, 0x11);
}

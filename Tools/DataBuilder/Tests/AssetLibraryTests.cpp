#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageEncoding.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/VirtualFileSystem/Tests/FileSystemTestSupport.h"
#include "Tools/DataBuilder/AssetLibrary.h"

namespace
{
// The builder runs with the default capabilities: no non-power-of-two support, so a mipmapped
// texture counts the levels of its power-of-two size.
class AssetLibraryTest : public ::testing::Test
{
protected:
    static ScopedObjectModel::Options ModelOptions()
    {
        ScopedObjectModel::Options options;
        options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
        return options;
    }

    AssetLibraryTest() : model(ModelOptions()) { GetGraphicsCaps().Reset(); }
    ~AssetLibraryTest() override
    {
        for (const LibraryAsset& asset : library.assets)
            DestroySingleObject(asset.object);
        GetGraphicsCaps().Reset();
    }

    Texture2D* Find(const std::string& path) const
    {
        for (const LibraryAsset& asset : library.assets)
            if (asset.resourcePath == path)
                return dynamic_cast<Texture2D*>(asset.object);
        return nullptr;
    }

    ScopedObjectModel model;
    vfstest::TempFolder content;
    AssetLibrary library;
};

// Each level an ASTC texture stores is compressed from the same level of the image's chain and
// reads back close to the RGBA32 texture of the image. A size that is not a power of two counts
// one level more than its chain (the 1 x 1 level of the power-of-two size): it has no source
// level and no bytes in the texture, and nothing is compressed for it.
TEST_F(AssetLibraryTest, ASTCTexturesCompressTheLevelsOfTheImagesChain)
{
    struct Case
    {
        int width, height, levels;
    };
    const Case cases[] = {{100, 60, 8}, {3, 3, 3}, {64, 32, 7}};
    std::string entries;
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        std::vector<uint8_t> pixels(size_t(c.width) * c.height * 4);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
            {
                uint8_t* p = &pixels[(size_t(y) * c.width + x) * 4];
                p[0] = uint8_t(x * 255 / std::max(c.width - 1, 1));
                p[1] = uint8_t(y * 255 / std::max(c.height - 1, 1));
                p[2] = 128;
                p[3] = 255;
            }
        const std::string image = "image" + std::to_string(i) + ".png";
        dynamic_array<unsigned char> png(kMemTempAlloc);
        ASSERT_TRUE(ConvertImageToPNGBuffer(ImageReference(c.width, c.height, c.width * 4, kTexFormatRGBA32, pixels.data()), png));
        ASSERT_TRUE(vfstest::WriteLocalFile(content / image, std::string(png.begin(), png.end())));
        for (const char* format : {"RGBA32", "ASTC_RGBA_4x4"})
            entries += std::string(entries.empty() ? "" : ", ") + R"({"name": ")" + format + std::to_string(i) + R"(", "image": ")" +
                       image + R"(", "format": ")" + format + R"(", "mips": true})";
    }
    std::ofstream(content / "Library.json") << R"({"textures": [)" << entries << "]}";

    std::string error;
    ASSERT_TRUE(BuildAssetLibrary(content.Path(), "Library.json", "resources.resource", library, error)) << error;
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        Texture2D* plain = Find("textures/rgba32" + std::to_string(i));
        Texture2D* astc = Find("textures/astc_rgba_4x4" + std::to_string(i));
        ASSERT_NE(nullptr, plain);
        ASSERT_NE(nullptr, astc);
        EXPECT_EQ(kTexFormatASTCRGBA4x4, astc->GetTextureFormat());
        EXPECT_EQ(c.levels, astc->CountMipmaps()) << c.width << " x " << c.height;
        const int stored = CalculateMipMapCount3D(c.width, c.height, 1);
        for (int mip = 0; mip < stored; ++mip)
        {
            const int w = std::max(c.width >> mip, 1), h = std::max(c.height >> mip, 1);
            std::vector<ColorRGBA32> a(size_t(w) * h), b(a.size());
            ASSERT_TRUE(plain->GetPixels32(mip, a.data(), int(a.size())));
            ASSERT_TRUE(astc->GetPixels32(mip, b.data(), int(b.size())));
            long total = 0;
            for (size_t k = 0; k < a.size(); ++k)
                for (int channel = 0; channel < 4; ++channel)
                    total += std::abs(int(a[k][channel]) - int(b[k][channel]));
            EXPECT_LE(total / long(a.size() * 4), 4) << c.width << " x " << c.height << " level " << mip;
        }
    }
}
}  // namespace

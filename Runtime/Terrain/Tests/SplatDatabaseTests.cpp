#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Terrain/Tests/TerrainTestSupport.h"

namespace
{
class SplatDatabaseTest : public TerrainDataTest
{
protected:
    // A w x h RGBA32 layer texture of one colour, or striped in x when `stripes` is set.
    Texture2D& MakeLayer(int w, int h, ColorRGBA32 colour, bool stripes = false)
    {
        Texture2D* texture = CreateObjectFromCode<Texture2D>(kDefaultAwakeFromLoad);
        EXPECT_TRUE(texture->InitTexture(w, h, kTexFormatRGBA32, 0, 1, -1, 0));
        std::vector<ColorRGBA32> pixels(static_cast<size_t>(w) * h, colour);
        if (stripes)
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; x += 2)
                    pixels[static_cast<size_t>(y) * w + x] = ColorRGBA32(0, 0, 0, 255);
        texture->SetPixels32(0, pixels.data(), w * h);
        return *texture;
    }
    static SplatPrototype Layer(Texture2D* texture, Vector2f tile = Vector2f(15.0f, 15.0f))
    {
        SplatPrototype splat;
        splat.texture = texture;
        splat.tileSize = tile;
        return splat;
    }
    static std::vector<ColorRGBA32> Pixels(Texture2D& texture)
    {
        std::vector<ColorRGBA32> pixels(static_cast<size_t>(texture.GetDataWidth()) * texture.GetDataHeight());
        EXPECT_TRUE(texture.GetPixels32(0, pixels.data(), static_cast<int>(pixels.size())));
        return pixels;
    }
};

TEST_F(SplatDatabaseTest, AlphaTexturesFollowTheLayerCount)
{
    SplatDatabase& splats = MakeData().GetSplatDatabase();
    splats.SetAlphamapResolution(16);
    splats.SetBaseMapResolution(16);
    Texture2D& red = MakeLayer(4, 4, ColorRGBA32(255, 0, 0, 255));
    splats.SetSplatPrototypes(std::vector<SplatPrototype>(5, Layer(&red)));
    ASSERT_EQ(2, splats.GetAlphaTextureCount());
    Texture2D* second = splats.GetAlphaTexture(1);
    const int secondID = second->GetInstanceID();
    EXPECT_STREQ("SplatAlpha 0", splats.GetAlphaTexture(0)->GetName());
    EXPECT_STREQ("SplatAlpha 1", second->GetName());
    EXPECT_EQ(kTexFormatARGB32, second->GetTextureFormat());
    // The first texture starts with all weight on layer 0.
    std::vector<float> weights(5);
    splats.GetAlphamaps(3, 3, 1, 1, weights.data());
    EXPECT_EQ((std::vector<float>{1, 0, 0, 0, 0}), weights);

    splats.SetSplatPrototypes(std::vector<SplatPrototype>(4, Layer(&red)));
    EXPECT_EQ(1, splats.GetAlphaTextureCount());
    EXPECT_EQ(nullptr, Object::IDToPointer(secondID));
}

TEST_F(SplatDatabaseTest, ResolutionsAreClamped)
{
    SplatDatabase& splats = MakeData().GetSplatDatabase();
    struct Case
    {
        int requested, kept;
    };
    for (const Case& c : {Case{8, 16}, Case{5000, 2048}, Case{64, 64}})
    {
        splats.SetAlphamapResolution(c.requested);
        EXPECT_EQ(c.kept, splats.GetAlphamapResolution());
        splats.SetBaseMapResolution(c.requested);
        EXPECT_EQ(c.kept, splats.GetBaseMapResolution());
    }
}

TEST_F(SplatDatabaseTest, BaseMapBlendsTheWeightedLayers)
{
    SplatDatabase& splats = MakeData().GetSplatDatabase();
    splats.SetAlphamapResolution(16);
    splats.SetBaseMapResolution(16);
    // No layers: opaque white.
    for (const ColorRGBA32& pixel : Pixels(*splats.GetBasemap()))
        ASSERT_EQ(ColorRGBA32(255, 255, 255, 255), pixel);

    Texture2D& red = MakeLayer(4, 4, ColorRGBA32(255, 0, 0, 255));
    Texture2D& blue = MakeLayer(4, 4, ColorRGBA32(0, 0, 255, 255));
    splats.SetSplatPrototypes({Layer(&red), Layer(&blue)});
    EXPECT_FALSE(splats.IsBaseMapDirty());
    // All weight on layer 0: red, each channel scaled by 255 / 256.
    EXPECT_EQ(ColorRGBA32(254, 0, 0, 254), Pixels(*splats.GetBasemap())[0]);

    std::vector<float> half(16 * 16 * 2, 0.5f);
    splats.SetAlphamaps(0, 0, 16, 16, half.data());
    EXPECT_TRUE(splats.IsBaseMapDirty());
    splats.RecalculateBasemapIfDirty();
    EXPECT_FALSE(splats.IsBaseMapDirty());
    const ColorRGBA32 mixed = Pixels(*splats.GetBasemap())[37];
    EXPECT_NEAR(127, mixed.r, 1);
    EXPECT_NEAR(127, mixed.b, 1);
    EXPECT_NEAR(254, mixed.a, 1);
    EXPECT_EQ(4, splats.GetSpecularMetallicMap()->GetDataWidth());
}

// Tile sizes that give no tiling (0, infinite, NaN) lay the texture once across the terrain,
// like a tile as large as the terrain does.
TEST_F(SplatDatabaseTest, DegenerateTileSizesSpanTheTerrainOnce)
{
    SplatDatabase& splats = MakeData(33, Vector3f(32.0f, 10.0f, 32.0f)).GetSplatDatabase();
    splats.SetAlphamapResolution(16);
    splats.SetBaseMapResolution(32);
    Texture2D& stripes = MakeLayer(8, 8, ColorRGBA32(255, 255, 255, 255), true);
    splats.SetSplatPrototypes({Layer(&stripes, Vector2f(32.0f, 32.0f))});
    const std::vector<ColorRGBA32> once = Pixels(*splats.GetBasemap());
    // Sampled exactly once across: each of the 8 texel columns covers 4 base-map columns.
    for (int c = 0; c < 32; ++c)
        EXPECT_EQ((c / 4) % 2 == 0 ? 0 : 254, once[static_cast<size_t>(5 * 32 + c)].r) << c;
    for (float bad : {0.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
    {
        splats.SetSplatPrototypes({Layer(&stripes, Vector2f(bad, bad))});
        EXPECT_EQ(once, Pixels(*splats.GetBasemap())) << bad;
    }
}

TEST_F(SplatDatabaseTest, MissingTexturesDegradeWithTheirMessages)
{
    SplatDatabase& splats = MakeData().GetSplatDatabase();
    splats.SetAlphamapResolution(16);
    splats.SetBaseMapResolution(16);
    splats.SetSplatPrototypes({Layer(nullptr)});
    EXPECT_EQ(1, Count("TerrainData is missing splat texture 0."));
    // A missing layer texture reads as white.
    EXPECT_EQ(ColorRGBA32(254, 254, 254, 254), Pixels(*splats.GetBasemap())[0]);
    // An alpha texture of another size than the stored resolution: the resolution follows it.
    splats.GetAlphaTexture(0)->ResizeWithFormat(32, 32, kTexFormatARGB32, Texture2D::kMipmapMask);
    std::vector<uint8_t> bytes;
    EXPECT_EQ(32, splats.GetAlphamaps(bytes));
    EXPECT_EQ(1, Count("texture size doesn't match alphamap resolution setting"));
    EXPECT_EQ(32, splats.GetAlphamapResolution());
}
}

namespace
{
TEST_F(SplatDatabaseTest, ALoadingThreadComputesTheBaseMapAndTheMainThreadOnlyUploadsIt)
{
    SplatDatabase& splats = MakeData().GetSplatDatabase();
    splats.SetAlphamapResolution(16);
    splats.SetBaseMapResolution(16);
    Texture2D& layer = MakeLayer(4, 4, ColorRGBA32(200, 0, 0, 255));
    splats.SetSplatPrototypes({Layer(&layer)});
    const std::vector<ColorRGBA32> red = Pixels(*splats.GetBasemap());

    splats.AwakeFromLoadThreaded();
    ASSERT_TRUE(splats.HasThreadedBasemap());
    // What the main thread uploads is what the loading thread computed, not a new blend.
    std::vector<ColorRGBA32> green(16, ColorRGBA32(0, 200, 0, 255));
    layer.SetPixels32(0, green.data(), 16);
    splats.AwakeFromLoad();
    EXPECT_FALSE(splats.HasThreadedBasemap());
    EXPECT_EQ(red, Pixels(*splats.GetBasemap()));
    EXPECT_FALSE(splats.IsBaseMapDirty());

    // A layer texture not loaded yet: nothing is computed off the main thread, which then
    // blends itself (reporting the missing texture).
    splats.SetSplatPrototypes({Layer(&layer), Layer(nullptr)});
    std::vector<SplatPrototype> prototypes = splats.GetSplatPrototypes();
    prototypes[1].texture = PPtr<Texture2D>(987654);
    splats.SetSplatPrototypes(prototypes);
    EXPECT_FALSE(splats.CheckResourcesAvailable());
    splats.AwakeFromLoadThreaded();
    EXPECT_FALSE(splats.HasThreadedBasemap());
}
}

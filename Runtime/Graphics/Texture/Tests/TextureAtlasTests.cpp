/*
 * Checks that packing textures into one atlas gives the expected size, format, rectangles and
 * texel data, and that the packing tree hands out the expected nodes. The fixture builds inputs
 * with a known byte pattern, passes them with an empty atlas to PackTextureAtlasSimple, and the
 * tests read the result back from the atlas. Rectangles come back in input order, as fractions of
 * the atlas size. The last test drives AtlasPacking::Node directly and needs neither the device
 * nor the object model.
 */
#include "Runtime/Graphics/Texture/Tests/TextureTestSupport.h"

#include <cstring>
#include <vector>

#include "Runtime/Geometry/AtlasPackingNode.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/TextureAtlas.h"

namespace
{
class TextureAtlasTest : public TextureTest
{
protected:
    // An aggregate, so {256, 256} is enough in a table: the format then falls back to RGBA32 and
    // mips to false.
    struct Spec
    {
        int width, height;
        TextureFormat format = kTexFormatRGBA32;
        bool mips = false;
    };

    Texture2D* Make(const Spec& s)
    {
        Texture2D* texture = CreateObjectFromCode<Texture2D>(kDefaultAwakeFromLoad);
        // EXPECT rather than ASSERT, because the ASSERT macros return without a value and do not
        // compile in a function that returns a pointer.
        EXPECT_TRUE(texture->InitTexture(s.width, s.height, s.format, s.mips ? static_cast<int>(Texture2D::kMipmapMask) : 0, 1, -1, 0));
        texture->SetName("Input");
        // Every byte of every level a function of its texture, so copies can be recognised.
        SharedTextureData* data = texture->GetTextureData();
        // The sum is cut to eight bits: a 64 wide texture starts 64, 71, 78. As 7 is odd, 256
        // bytes in a row all differ, so a copy that is off by a few bytes does not match.
        for (size_t i = 0; i < data->GetDataSize(); ++i)
            data->GetData()[i] = static_cast<uint8_t>(i * 7 + s.width);
        return texture;
    }
    // Left without InitTexture, so its data width is 0 until a packing succeeds; the failure test
    // relies on that.
    Texture2D* NewAtlas() { return CreateObjectFromCode<Texture2D>(kDefaultAwakeFromLoad); }
};
}

TEST_F(TextureAtlasTest, PackingCasesTable)
{
    struct Case
    {
        const char* name;
        std::vector<Spec> inputs;          // width -1: a null entry; width -2: the previous texture again
        int padding, maximum;
        int atlasWidth, atlasHeight;
        TextureFormat atlasFormat;
        std::vector<Rectf> rects;
    };
    const Spec dxt1{64, 64, kTexFormatDXT1, true};
    const Spec dxt5{64, 64, kTexFormatDXT5, true};
    // The rectangles leave the padding out: at padding 2 the second square starts at 256 + 2 = 258
    // of 1024 texels and is 256 / 1024 = 0.25 high. The 4096 x 64 texture ends as 1024 x 64,
    // because 0.0625 of 1024 is 64: its height is kept.
    const Case cases[] = {
        {"one 256 square", {{256, 256}}, 0, 2048, 256, 256, kTexFormatARGB32, {Rectf(0, 0, 1, 1)}},
        {"two 256 squares side by side", {{256, 256}, {256, 256}}, 0, 2048, 512, 256, kTexFormatARGB32,
         {Rectf(0, 0, 0.5f, 1), Rectf(0.5f, 0, 0.5f, 1)}},
        {"padding 2 grows the atlas to 512 x 1024", {{256, 256}, {256, 256}}, 2, 2048, 512, 1024, kTexFormatARGB32,
         {Rectf(0, 0, 0.5f, 0.25f), Rectf(0, 258.0f / 1024, 0.5f, 0.25f)}},
        {"four sizes in a 256 x 128 atlas", {{128, 128}, {64, 64}, {64, 64}, {32, 32}}, 0, 2048, 256, 128, kTexFormatARGB32,
         {Rectf(0, 0, 0.5f, 1), Rectf(0.5f, 0, 0.25f, 0.5f), Rectf(0.75f, 0, 0.25f, 0.5f), Rectf(0.5f, 0.5f, 0.125f, 0.25f)}},
        {"a 4096 wide texture is halved to the maximum", {{4096, 64}}, 0, 1024, 1024, 1024, kTexFormatARGB32,
         {Rectf(0, 0, 1, 0.0625f)}},
        {"maximum 1000 scales the texture to 750 x 75", {{1000, 100}}, 2, 1000, 1000, 1000, kTexFormatARGB32,
         {Rectf(0, 0, 0.75f, 0.075f)}},
        {"DXT1 with mips stays DXT1", {dxt1, dxt1}, 0, 2048, 128, 64, kTexFormatDXT1,
         {Rectf(0, 0, 0.5f, 1), Rectf(0.5f, 0, 0.5f, 1)}},
        {"one DXT5 makes the atlas DXT5", {dxt1, dxt5}, 0, 2048, 128, 64, kTexFormatDXT5,
         {Rectf(0, 0, 0.5f, 1), Rectf(0.5f, 0, 0.5f, 1)}},
        {"one texture without mips makes it uncompressed", {dxt1, {64, 64, kTexFormatDXT1, false}}, 0, 2048, 128, 64,
         kTexFormatARGB32, {Rectf(0, 0, 0.5f, 1), Rectf(0.5f, 0, 0.5f, 1)}},
        {"repeats are packed once, nulls get zero", {{64, 64}, {-2, 0}, {-1, 0}, {-2, 0}}, 0, 2048, 64, 64, kTexFormatARGB32,
         {Rectf(0, 0, 1, 1), Rectf(0, 0, 1, 1), Rectf(0, 0, 0, 0), Rectf(0, 0, 1, 1)}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<Texture2D*> textures;
        Texture2D* last = nullptr;
        // A null entry leaves last alone, so the inputs {64, 64}, -2, -1, -2 become a, a, null, a.
        // A -2 needs a real texture somewhere before it.
        for (const Spec& s : c.inputs)
        {
            if (s.width == -1)
                textures.push_back(nullptr);
            else if (s.width == -2)
                textures.push_back(last);
            else
                textures.push_back(last = Make(s));
        }
        Texture2D* atlas = NewAtlas();
        // No expected rectangle holds a 9, so an entry the packer does not write is noticed, the
        // one of a null input included.
        std::vector<Rectf> rects(textures.size(), Rectf(9, 9, 9, 9));
        ASSERT_TRUE(PackTextureAtlasSimple(atlas, c.maximum, static_cast<int>(textures.size()), textures.data(), rects.data(),
                                           c.padding, false, false));
        EXPECT_EQ(atlas->GetDataWidth(), c.atlasWidth);
        EXPECT_EQ(atlas->GetDataHeight(), c.atlasHeight);
        EXPECT_EQ(atlas->GetTextureFormat(), c.atlasFormat);
        // The loop below indexes both vectors with one counter, so their sizes have to agree
        // first.
        ASSERT_EQ(rects.size(), c.rects.size());
        for (size_t i = 0; i < rects.size(); ++i)
        {
            EXPECT_FLOAT_EQ(rects[i].x, c.rects[i].x) << i;
            EXPECT_FLOAT_EQ(rects[i].y, c.rects[i].y) << i;
            EXPECT_FLOAT_EQ(rects[i].width, c.rects[i].width) << i;
            EXPECT_FLOAT_EQ(rects[i].height, c.rects[i].height) << i;
        }
    }
}

TEST_F(TextureAtlasTest, CompressedAtlasesCopyBlocksWithoutDecoding)
{
    // Both inputs have mips: as the table shows, one without them would make the atlas ARGB32 and
    // leave no blocks to compare.
    Texture2D* a = Make({64, 64, kTexFormatDXT1, true});
    Texture2D* b = Make({64, 64, kTexFormatDXT5, true});
    Texture2D* inputs[2] = {a, b};
    Rectf rects[2];
    Texture2D* atlas = NewAtlas();
    ASSERT_TRUE(PackTextureAtlasSimple(atlas, 2048, 2, inputs, rects, 0, false, false));
    ASSERT_EQ(atlas->GetTextureFormat(), kTexFormatDXT5);
    const uint8_t* out = atlas->GetTextureData()->GetData();
    const uint8_t* dxt1 = a->GetTextureData()->GetData();
    const uint8_t* dxt5 = b->GetTextureData()->GetData();
    // DXT5 takes 16 bytes for a 4 x 4 block, so a row of the 128 wide atlas is 32 blocks or 512
    // bytes. A row of the 64 wide DXT5 input is 16 blocks or 256 bytes, which is why the second
    // row is read at 512 + 256 in the atlas but at 256 in the input.
    const size_t atlasRow = 16 * (128 / 4);
    // The first block row of each: the DXT1 colour halves behind an opaque alpha half, the DXT5
    // blocks byte for byte, at block column 16.
    for (int block = 0; block < 16; ++block)
    {
        EXPECT_EQ(0, std::memcmp(out + block * 16 + 8, dxt1 + block * 8, 8)) << block;
        EXPECT_EQ(0, std::memcmp(out + (16 + block) * 16, dxt5 + block * 16, 16)) << block;
    }
    // The second block row too: the level pitch is the atlas's.
    EXPECT_EQ(0, std::memcmp(out + atlasRow + 16 * 16, dxt5 + 16 * 16, 16));
}

TEST_F(TextureAtlasTest, FailureZeroesEveryRectangle)
{
    // Five 4 x 4 textures cannot share an 8 x 8 atlas and cannot be scaled below 4 pixels.
    std::vector<Texture2D*> textures;
    for (int i = 0; i < 5; ++i)
        textures.push_back(Make({4, 4}));
    // The null goes through the failure path too and must get a zero rectangle like the real
    // textures.
    textures.push_back(nullptr);
    std::vector<Rectf> rects(textures.size(), Rectf(9, 9, 9, 9));
    Texture2D* atlas = NewAtlas();
    EXPECT_FALSE(PackTextureAtlasSimple(atlas, 8, static_cast<int>(textures.size()), textures.data(), rects.data(), 0,
                                        true, false));
    for (const Rectf& r : rects)
        EXPECT_EQ(r, Rectf(0, 0, 0, 0));
    EXPECT_EQ(atlas->GetDataWidth(), 0);   // untouched, not uploaded
}

TEST_F(TextureAtlasTest, UncompressedAtlasHoldsTheTexturePixelsAndUploads)
{
    Texture2D* a = Make({32, 16});
    Texture2D* inputs[1] = {a};
    Rectf rect;
    Texture2D* atlas = NewAtlas();
    ASSERT_TRUE(PackTextureAtlasSimple(atlas, 2048, 1, inputs, &rect, 0, false, false));
    EXPECT_EQ(atlas->GetDataWidth(), 32);
    EXPECT_EQ(atlas->GetDataHeight(), 16);
    for (int y : {0, 7, 15})
        for (int x : {0, 13, 31})
        {
            // Compared as colours, not bytes, since an RGBA32 input gives an ARGB32 atlas with
            // another channel order. The nine samples include the first and last texel of both
            // axes.
            const ColorRGBAf expected = a->GetPixel(0, x, y);
            const ColorRGBAf got = atlas->GetPixel(0, x, y);
            EXPECT_NEAR(got.r, expected.r, 1e-6f);
            EXPECT_NEAR(got.a, expected.a, 1e-6f);
        }
    // Drops what was recorded so far, so the upload found below comes from UploadTextureAtlas. The
    // pixels are read before it because the atlas is not readable afterwards.
    device.ClearCalls();
    UploadTextureAtlas(atlas, true);
    EXPECT_FALSE(atlas->IsReadable());
    EXPECT_FALSE(Calls("UploadTexture2D").empty());
}

TEST(AtlasPackingNode, ExactFitsSplitsAndPaddingTable)
{
    struct Case { const char* name; float w, h, padding; bool align; float x, y, nw, nh; bool fits; };
    // The node is 64 x 64 in all of these. A 60 x 60 request with padding 2 needs 60 + 2 * 2 = 64
    // and fits exactly; 64.4 is over by less than half a pixel and still fits, 65 is not. With
    // alignment, 61 x 62 leaves 3 and 2 pixels, which go to the leaf instead of being split off.
    const Case cases[] = {
        {"exceeding by twice the padding is taken whole", 60, 60, 2, false, 0, 0, 64, 64, true},
        {"half a pixel of tolerance", 64.4f, 64, 0, false, 0, 0, 64, 64, true},
        {"too large", 65, 64, 0, false, 0, 0, 0, 0, false},
        {"a split leaves the first child", 32, 64, 0, false, 0, 0, 32, 64, true},
        {"block alignment takes small remainders whole", 61, 62, 0, true, 0, 0, 64, 64, true},
        {"negative padding is none", 32, 32, -3, false, 0, 0, 32, 32, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh root for each case, because Insert changes the tree it is called on.
        AtlasPacking::Node root(0, 0, 64, 64);
        AtlasPacking::Node* leaf = root.Insert(c.w, c.h, c.padding, c.align);
        ASSERT_EQ(leaf != nullptr, c.fits);
        if (!leaf)
            continue;
        EXPECT_TRUE(leaf->taken);
        EXPECT_EQ(leaf->x, c.x);
        EXPECT_EQ(leaf->y, c.y);
        EXPECT_EQ(leaf->width, c.nw);
        EXPECT_EQ(leaf->height, c.nh);
    }
    // The root itself becomes the taken leaf here, so even a 1 x 1 request finds no room until
    // Reset clears it.
    AtlasPacking::Node root(0, 0, 64, 64);
    ASSERT_NE(root.Insert(64, 64, 0, false), nullptr);
    EXPECT_EQ(root.Insert(1, 1, 0, false), nullptr);   // a taken leaf
    root.Reset();
    EXPECT_FALSE(root.taken);
    EXPECT_NE(root.Insert(1, 1, 0, false), nullptr);
}

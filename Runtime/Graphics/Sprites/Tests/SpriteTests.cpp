/*
 * Checks a sprite's geometry, UVs, bounds and outlines against values worked out by hand from the
 * rectangle, pivot and pixels per unit. The first tests cover the quad, the UV rotations and
 * replaced geometry; the middle ones cover sharing between copies and when UVs turn stale and are
 * mapped again. The last group traces tight meshes from textures with known shapes, partly through
 * a sprite and partly by calling GenerateSpriteOutline directly. Textures and sprites come mostly
 * from the SpriteTest helpers, and MakeSprite wakes its sprite, so UVs are normally already
 * computed when a test looks at them.
 */
#include "Runtime/Graphics/Sprites/Tests/SpriteTestSupport.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Geometry/Polygon2D.h"
#include "Runtime/Graphics/Sprites/SpriteMeshGeneration.h"
#include "Runtime/Utilities/Word.h"

namespace
{
class SpriteAssetTest : public SpriteTest
{
};

// Positions come out of divisions, so x and y get a small tolerance; z is written as the constant
// 0 and must match exactly.
void ExpectVertex(const SpriteVertex& v, float x, float y)
{
    EXPECT_NEAR(v.pos.x, x, 1e-6f);
    EXPECT_NEAR(v.pos.y, y, 1e-6f);
    EXPECT_EQ(v.pos.z, 0.0f);
}
}

TEST_F(SpriteAssetTest, InitializeEdgeCasesTable)
{
    Texture2D& readable = MakeOpaqueTexture(256, 256);
    Texture2D& pixelless = MakeTextureWithoutPixels(256, 256);
    struct Case
    {
        const char* name;
        Texture2D* texture;
        Rectf rect;
        SpriteMeshType type;
        size_t vertices;
        // Follows the mesh type that was asked for, not the mesh that was built: the first three
        // rows fall back to the quad and still expect true.
        bool meshBit;
    };
    const Case cases[] = {
        {"31 pixels wide asked tight gets the quad, bit 6 still set", &readable, Rectf(0, 0, 31, 64), kSpriteMeshTypeTight, 4, true},
        {"31 pixels high likewise", &readable, Rectf(0, 0, 64, 31), kSpriteMeshTypeTight, 4, true},
        {"tight without pixel data gets the quad", &pixelless, Rectf(0, 0, 64, 64), kSpriteMeshTypeTight, 4, true},
        {"full rectangle", &readable, Rectf(0, 0, 64, 64), kSpriteMeshTypeFullRect, 4, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Sprite& sprite = MakeSprite(*c.texture, c.rect, Vector2f(0.5f, 0.5f), 100.0f, c.type);
        EXPECT_EQ(Vertices(sprite).size(), c.vertices);
        EXPECT_EQ(sprite.CanAccessFromScript(), c.meshBit);
        EXPECT_EQ(sprite.GetRenderData().textureRect, c.rect);
        EXPECT_EQ(sprite.GetRenderData().textureRectOffset, Vector2f(0, 0));
    }
}

TEST_F(SpriteAssetTest, QuadOfA200By100RectangleAtTheCentrePivot)
{
    Texture2D& texture = MakeOpaqueTexture(256, 128);
    Sprite& sprite = MakeSprite(texture, Rectf(10, 20, 200, 100));
    EXPECT_EQ(sprite.GetOffset(), Vector2f(0, 0));
    ASSERT_EQ(Vertices(sprite).size(), 4u);
    // Half of 200 pixels at 100 per unit is 1 and half of 100 is 0.5. The order is top left, top
    // right, bottom left, bottom right, which the index list below relies on.
    ExpectVertex(Vertices(sprite)[0], -1.0f, 0.5f);
    ExpectVertex(Vertices(sprite)[1], 1.0f, 0.5f);
    ExpectVertex(Vertices(sprite)[2], -1.0f, -0.5f);
    ExpectVertex(Vertices(sprite)[3], 1.0f, -0.5f);
    const std::uint16_t quad[6] = {0, 1, 2, 2, 1, 3};
    ASSERT_EQ(Indices(sprite).size(), 6u);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Indices(sprite)[i], quad[i]);
    // The scale, and the rectangle's centre in texels: 10 + 200 / 2 = 110 and 20 + 100 / 2 = 70.
    EXPECT_EQ(sprite.GetRenderData().uvTransform, Vector4f(100, 110, 100, 70));
    EXPECT_EQ(sprite.GetPivot(), Vector2f(100, 50));
    // UVs computed on wake: the rectangle's corners in the 256 x 128 texture.
    EXPECT_FALSE(sprite.GetRenderData().uvDirty);
    // Vertex 0 at (-1, 0.5) maps to texel (110 - 100, 70 + 50) = (10, 120); vertex 3 at (1, -0.5)
    // maps to (210, 20).
    EXPECT_NEAR(Vertices(sprite)[0].uv.x, 10.0f / 256, 1e-6f);
    EXPECT_NEAR(Vertices(sprite)[0].uv.y, 120.0f / 128, 1e-6f);
    EXPECT_NEAR(Vertices(sprite)[3].uv.x, 210.0f / 256, 1e-6f);
    EXPECT_NEAR(Vertices(sprite)[3].uv.y, 20.0f / 128, 1e-6f);
    const Vector4f outer = sprite.GetOuterUVs();
    EXPECT_FLOAT_EQ(outer.x, 10.0f / 256);
    EXPECT_FLOAT_EQ(outer.w, 120.0f / 128);
}

TEST_F(SpriteAssetTest, PivotMovesTheOffsetAndTheQuad)
{
    Texture2D& texture = MakeOpaqueTexture(128, 128);
    Sprite& sprite = MakeSprite(texture, Rectf(0, 0, 100, 50), Vector2f(0, 0));
    // A pivot at the bottom-left corner lies half the size away from the centre: (0 - 0.5) x 100 =
    // -50 and (0 - 0.5) x 50 = -25. The bottom-left vertex then falls on the origin, (-50 + 50) /
    // 100 = 0.
    EXPECT_EQ(sprite.GetOffset(), Vector2f(-50, -25));
    ExpectVertex(Vertices(sprite)[2], 0.0f, 0.0f);
    ExpectVertex(Vertices(sprite)[1], 1.0f, 0.5f);
}

TEST_F(SpriteAssetTest, TheFiveUVRotationsTable)
{
    // A 64 x 64 texture, a 32 x 16 rectangle at (16, 8), centred pivot, 1 pixel per unit.
    Texture2D& texture = MakeOpaqueTexture(64, 64);
    const float W = 64, H = 64;
    const Rectf rect(16, 8, 32, 16);
    const Vector4f T(1, 32, 1, 16);   // pivot at (32, 16) in texture pixels
    const float left = 16, right = 48, bottom = 8, top = 24;
    dynamic_array<SpriteVertex> source;
    // The first point is the rectangle's top-left corner, texel (16, 24). The second is off both
    // axes with x and y of different size, so a swapped axis or a wrong sign shows: unrotated it
    // maps to (36, 13) / 64, with the axes swapped to (29, 20) / 64.
    source.push_back(SpriteVertex{Vector3f(-16, 8, 0), Vector2f()});
    source.push_back(SpriteVertex{Vector3f(4, -3, 0), Vector2f()});
    struct Case { std::uint32_t rotation; float (*u)(float pu, float pv, float x, float y); float (*v)(float pu, float pv, float x, float y); };
    for (std::uint32_t rotation = 0; rotation <= 5; ++rotation)
    {
        SCOPED_TRACE(rotation);
        dynamic_array<SpriteVertex> v = source;
        // A marker that none of the mappings here produces, so rotation 5 can be seen to leave the
        // UVs alone.
        for (SpriteVertex& s : v)
            s.uv = Vector2f(-7, -7);
        SpriteRenderData::RecalculateUVs(v, texture, Vector2f(0.5f, 0.5f), rect, T, rect, Vector2f(0, 0), rotation);
        for (size_t i = 0; i < v.size(); ++i)
        {
            const float x = source[i].pos.x, y = source[i].pos.y;
            const float pu = (T.y + T.x * x) / W, pv = (T.w + T.z * y) / H;
            Vector2f expected;
            // Works the mapping out separately from the tested code. For the first point pu = 0.25
            // and pv = 0.375; the horizontal flip gives 16/64 + 48/64 - 0.25 = 0.75 and the
            // vertical one 8/64 + 24/64 - 0.375 = 0.125.
            switch (rotation)
            {
                case 0: expected = Vector2f(pu, pv); break;
                case 1: expected = Vector2f(left / W + right / W - pu, pv); break;
                case 2: expected = Vector2f(pu, bottom / H + top / H - pv); break;
                case 3: expected = Vector2f(left / W + right / W - pu, bottom / H + top / H - pv); break;
                case 4: expected = Vector2f((T.y + T.x * y) / W, (T.w + T.z * x) / H); break;   // axes swapped
                default: expected = Vector2f(-7, -7); break;                                   // unchanged
            }
            EXPECT_FLOAT_EQ(v[i].uv.x, expected.x) << i;
            EXPECT_FLOAT_EQ(v[i].uv.y, expected.y) << i;
        }
    }
}

TEST_F(SpriteAssetTest, OverrideGeometryChecksTable)
{
    Texture2D& texture = MakeOpaqueTexture(128, 128);
    Sprite& sprite = MakeSprite(texture, Rectf(0, 0, 100, 50), Vector2f(0.5f, 0.5f), 100.0f, kSpriteMeshTypeTight);
    struct Case
    {
        const char* name;
        std::vector<Vector2f> vertices;
        std::vector<std::uint16_t> indices;
        bool ok;
        std::string message;
    };
    std::vector<Vector2f> many(65535, Vector2f(1, 1));
    std::vector<Vector2f> tooMany(65536, Vector2f(1, 1));
    // The rows sit on both sides of each limit: 65535 and 65536 vertices, index 3 with 3 vertices,
    // x = 100.5 and y = -0.01 against a 100 x 50 rectangle, and a vertex exactly on its corner.
    const Case cases[] = {
        {"65535 vertices pass the size check", many, {0, 1, 65534}, true, ""},
        {"65536 vertices fail naming 65535", tooMany, {0, 1, 2},
         false, "Vertex array is too large. A sprite mesh may not have more than 65535 vertices."},
        {"index count not in threes", {Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1)}, {0, 1},
         false, "Invalid triangle index count. The number of supplied triangle indices must be a multiple of 3."},
        {"index past the vertices", {Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1)}, {0, 1, 3},
         false, "Invalid triangle index array. Some indices are referencing out of bounds vertices. IndexCount: 3, VertexCount: 3."},
        {"vertex outside the rectangle", {Vector2f(0, 0), Vector2f(100.5f, 0), Vector2f(0, 1)}, {0, 1, 2},
         false, "Invalid vertex array. Some vertices are outside of the Sprite rectangle: (100.000000, 50.000000)."},
        {"negative vertex", {Vector2f(0, -0.01f), Vector2f(1, 0), Vector2f(0, 1)}, {0, 1, 2},
         false, "Invalid vertex array. Some vertices are outside of the Sprite rectangle: (100.000000, 50.000000)."},
        {"a vertex exactly on the edge is accepted", {Vector2f(0, 0), Vector2f(100, 0), Vector2f(100, 50)}, {0, 1, 2}, true, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // One sprite serves the whole table, so a refused row must keep the geometry of the last
        // accepted one: after the first row that is 65535 vertices.
        const size_t before = Vertices(sprite).size();
        ScopedLogCapture capture;
        EXPECT_EQ(sprite.OverrideGeometry(c.vertices.data(), c.vertices.size(), c.indices.data(), c.indices.size()), c.ok);
        if (c.ok)
        {
            EXPECT_EQ(capture.Lines().size(), 0u);
            EXPECT_EQ(Vertices(sprite).size(), c.vertices.size());
            EXPECT_EQ(Indices(sprite).size(), c.indices.size());
        }
        else
        {
            ASSERT_EQ(capture.Entries().size(), 1u);
            // Only the start of the logged text is compared, so anything that follows the message
            // does not matter.
            EXPECT_EQ(capture.Entries()[0].text.find(c.message), 0u) << capture.Entries()[0].text;
            EXPECT_EQ(Vertices(sprite).size(), before);
        }
    }
    // Overridden vertices are in pixels from the rectangle's corner, placed around the pivot.
    const Vector2f tri[3] = {Vector2f(0, 0), Vector2f(100, 0), Vector2f(50, 50)};
    const std::uint16_t idx[3] = {0, 1, 2};
    ASSERT_TRUE(sprite.OverrideGeometry(tri, 3, idx, 3));
    // The pivot is 50 pixels right of and 25 above the corner, so (0, 0) becomes (-50, -25) / 100
    // and (50, 50) becomes (0, 25) / 100.
    ExpectVertex(Vertices(sprite)[0], -0.5f, -0.25f);
    ExpectVertex(Vertices(sprite)[2], 0.0f, 0.25f);
    // Vertex 1 is 0.5 units right of the pivot at texel 50, so u is (50 + 100 x 0.5) / 128.
    EXPECT_NEAR(Vertices(sprite)[1].uv.x, 100.0f / 128, 1e-6f);
    EXPECT_EQ(sprite.GetRenderData().textureRect, Rectf(0, 0, 100, 50));
}

TEST_F(SpriteAssetTest, BoundsCoverTheRectangleAndFlipAboutThePivot)
{
    Texture2D& texture = MakeOpaqueTexture(256, 256);
    struct Case { Vector2f pivot; bool flipX, flipY; Vector3f min, max; };
    // The 200 x 100 rectangle at 100 pixels per unit is 2 x 1 units, and the depth is 0.1 to
    // either side. With the pivot on the left edge x runs from 0 to 2; flipping negates it to -2
    // to 0. A centred pivot gives the same box flipped or not.
    const Case cases[] = {
        {Vector2f(0.5f, 0.5f), false, false, Vector3f(-1, -0.5f, -0.1f), Vector3f(1, 0.5f, 0.1f)},
        {Vector2f(0.5f, 0.5f), true, true, Vector3f(-1, -0.5f, -0.1f), Vector3f(1, 0.5f, 0.1f)},
        {Vector2f(0, 0.5f), false, false, Vector3f(0, -0.5f, -0.1f), Vector3f(2, 0.5f, 0.1f)},
        {Vector2f(0, 0.5f), true, false, Vector3f(-2, -0.5f, -0.1f), Vector3f(0, 0.5f, 0.1f)},
        {Vector2f(0, 0), false, true, Vector3f(0, -1, -0.1f), Vector3f(2, 0, 0.1f)},
    };
    for (const Case& c : cases)
    {
        Sprite& sprite = MakeSprite(texture, Rectf(0, 0, 200, 100), c.pivot);
        const AABB box = sprite.GetBounds(Vector2f::zero, c.flipX, c.flipY);
        // The box holds a centre and half sizes, so the two corners are rebuilt before comparing.
        const Vector3f lo = box.GetCenter() - box.GetExtent(), hi = box.GetCenter() + box.GetExtent();
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_NEAR(lo[k], c.min[k], 1e-6f) << c.pivot.x << " " << c.flipX << " axis " << k;
            EXPECT_NEAR(hi[k], c.max[k], 1e-6f) << c.pivot.x << " " << c.flipX << " axis " << k;
        }
    }
}

TEST_F(SpriteAssetTest, CopiesShareGeometryUntilOneChanges)
{
    Texture2D& texture = MakeOpaqueTexture(128, 128);
    Sprite& sprite = MakeSprite(texture, Rectf(0, 0, 100, 50), Vector2f(0.5f, 0.5f), 100.0f, kSpriteMeshTypeTight);
    SpriteRenderData copy = sprite.GetRenderData();
    // A separate copy of the array, so the later comparison is not between the shared block and
    // itself.
    const dynamic_array<SpriteVertex> before = copy.GetSharedData()->vertices;
    ASSERT_EQ(copy.GetSharedData(), sprite.GetRenderData().GetSharedData());
    EXPECT_EQ(copy.GetSharedData()->GetRefCount(), 2);
    const Vector2f tri[3] = {Vector2f(0, 0), Vector2f(100, 0), Vector2f(50, 50)};
    const std::uint16_t idx[3] = {0, 1, 2};
    // Two holders share the block at this point, so the change has to go to a new block owned by
    // the sprite.
    ASSERT_TRUE(sprite.OverrideGeometry(tri, 3, idx, 3));
    EXPECT_NE(copy.GetSharedData(), sprite.GetRenderData().GetSharedData());
    ASSERT_EQ(copy.GetSharedData()->vertices.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(copy.GetSharedData()->vertices[i].pos, before[i].pos);
    EXPECT_EQ(sprite.GetRenderData().GetSharedData()->vertices.size(), 3u);
    // The sprite gave up its reference when it moved to its own block, leaving the copy as the
    // only holder.
    EXPECT_EQ(copy.GetSharedData()->GetRefCount(), 1);
}

TEST_F(SpriteAssetTest, MissingTextureLeavesUVsDirtyAndGivesUnitUVRects)
{
    Texture2D& texture = MakeOpaqueTexture(128, 128);
    Sprite& sprite = MakeSprite(texture, Rectf(0, 0, 64, 64));
    // From here on there is no texture to map into, although the UVs computed when the sprite was
    // made are still in its vertices.
    sprite.GetWritableRenderData().texture = PPtr<Texture2D>();
    Sprite::ReloadAll();
    EXPECT_TRUE(sprite.GetRenderData().uvDirty);
    // Not forced, yet it does try, because the UVs are stale; the null texture makes it return
    // with the flag still set.
    sprite.GetWritableRenderData().CalculateUVsIfNeeded(false, sprite.GetSourcePivot(), sprite.GetRect());
    EXPECT_TRUE(sprite.GetRenderData().uvDirty);
    // With no texture size to divide by, both rectangles cover the full 0 to 1 range.
    EXPECT_EQ(sprite.GetOuterUVs(), Vector4f(0, 0, 1, 1));
    EXPECT_EQ(sprite.GetInnerUVs(), Vector4f(0, 0, 1, 1));
}

// A texture the device has not sized yet gives the UVs nothing to map into: they stay marked
// stale, and the next wake after the texture got its size maps them.
TEST_F(SpriteAssetTest, ATextureSizedLaterMapsTheUVsAtTheNextWake)
{
    Texture2D& texture = *CreateObjectFromCode<Texture2D>(kDefaultAwakeFromLoad);
    ASSERT_EQ(0, texture.GetGLWidth());
    Sprite& sprite = MakeSprite(texture, Rectf(0, 0, 64, 64));
    EXPECT_TRUE(sprite.GetRenderData().uvDirty);
    ASSERT_EQ(4u, Vertices(sprite).size());
    // The quad itself does not need the texture's size, so it is built while its UVs keep the
    // zeros it started with.
    EXPECT_EQ(Vector2f(0, 0), Vertices(sprite)[3].uv);

    // Giving the texture a size does not touch the sprite; the wake that follows is what maps the
    // UVs.
    ASSERT_TRUE(texture.InitTexture(128, 128, kTexFormatRGBA32, 0, 1, -1, 0));
    sprite.AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_FALSE(sprite.GetRenderData().uvDirty);
    // Vertex 0 is the top-left corner, texel (0, 64) of 128, and vertex 3 the bottom-right one,
    // texel (64, 0).
    EXPECT_NEAR(Vertices(sprite)[0].uv.x, 0.0f, 1e-6f);
    EXPECT_NEAR(Vertices(sprite)[0].uv.y, 0.5f, 1e-6f);
    EXPECT_NEAR(Vertices(sprite)[3].uv.x, 0.5f, 1e-6f);
    EXPECT_NEAR(Vertices(sprite)[3].uv.y, 0.0f, 1e-6f);
}

// The UVs follow the texture's device size, which reloading every texture may change: each
// reload of all textures marks every sprite's UVs stale, as a change of the texture limit does.
TEST_F(SpriteAssetTest, ReloadingEveryTextureMarksTheSpritesUVsStale)
{
    Texture2D& texture = MakeOpaqueTexture(128, 128);
    Sprite& sprite = MakeSprite(texture, Rectf(0, 0, 64, 64));
    // Brings stale UVs up to date and reports whether that worked. It does not force, so it
    // changes nothing when they are already current.
    auto freshUVs = [&] {
        sprite.GetWritableRenderData().CalculateUVsIfNeeded(false, sprite.GetSourcePivot(), sprite.GetRect());
        return !sprite.GetRenderData().uvDirty;
    };
    ASSERT_TRUE(freshUVs());
    Texture::ReloadAll(true, true, false);
    EXPECT_TRUE(sprite.GetRenderData().uvDirty) << "after reloading every texture";

    // Clears the mark again, so that the next checks see only what the texture limit does.
    ASSERT_TRUE(freshUVs());
    const int limit = Texture::GetMasterTextureLimit();
    // The second argument decides whether the textures are reloaded; false only stores the limit.
    Texture::SetMasterTextureLimit(limit + 1, false);
    EXPECT_FALSE(sprite.GetRenderData().uvDirty) << "a limit stored without reloading keeps the UVs";
    // Puts the original limit back, which also keeps the changed value from reaching later tests,
    // and reloads this time.
    Texture::SetMasterTextureLimit(limit, true);
    EXPECT_TRUE(sprite.GetRenderData().uvDirty) << "after a texture limit change that reloads";
    // With the limit restored the texture is 128 wide again, so the 64-pixel rectangle ends at
    // 0.5. The stale mark does not affect this result.
    EXPECT_EQ(Vector4f(0, 0, 0.5f, 0.5f), sprite.GetOuterUVs());
}

TEST_F(SpriteAssetTest, InnerUVsMoveInByTheBorder)
{
    Texture2D& texture = MakeOpaqueTexture(100, 100);
    Sprite* sprite = CreateObjectFromCode<Sprite>(kDefaultAwakeFromLoad);
    // Four different border widths, so a mixed-up side changes the result: left 10, bottom 20,
    // right 30, top 40.
    sprite->Initialize(&texture, Rectf(0, 0, 100, 100), Vector2f(0.5f, 0.5f), 100.0f, 0, kSpriteMeshTypeFullRect,
                       Vector4f(10, 20, 30, 40));
    // The left and bottom borders move the minimum in to 10/100 and 20/100; the right and top ones
    // move the maximum in to (100 - 30)/100 and (100 - 40)/100.
    const Vector4f inner = sprite->GetInnerUVs();
    EXPECT_FLOAT_EQ(inner.x, 0.1f);
    EXPECT_FLOAT_EQ(inner.y, 0.2f);
    EXPECT_FLOAT_EQ(inner.z, 0.7f);
    EXPECT_FLOAT_EQ(inner.w, 0.6f);
    EXPECT_EQ(sprite->GetPadding(), Vector4f(0, 0, 0, 0));
}

// ---------------------------------------------------------------- tight meshes

TEST_F(SpriteAssetTest, OpaqueSprite64HasCornersAtPointThreeTwoWoundClockwise)
{
    Texture2D& texture = MakeOpaqueTexture(64, 64);
    Sprite& sprite = MakeSprite(texture, Rectf(0, 0, 64, 64), Vector2f(0.5f, 0.5f), 100.0f, kSpriteMeshTypeTight);
    EXPECT_TRUE(sprite.CanAccessFromScript());
    EXPECT_EQ(sprite.GetRenderData().textureRect, Rectf(0, 0, 64, 64));
    const dynamic_array<SpriteVertex>& v = Vertices(sprite);
    const dynamic_array<std::uint16_t>& idx = Indices(sprite);
    ASSERT_EQ(v.size(), 4u);
    ASSERT_EQ(idx.size(), 6u);
    // Which corner comes first is up to the tracer, so only the distance from the centre is
    // checked: 32 pixels / 100 = 0.32.
    for (const SpriteVertex& s : v)
    {
        EXPECT_NEAR(std::fabs(s.pos.x), 0.32f, 1e-6f);
        EXPECT_NEAR(std::fabs(s.pos.y), 0.32f, 1e-6f);
    }
    for (size_t t = 0; t < 2; ++t)
    {
        // The cross product of two edges is negative for a clockwise triangle with y pointing up.
        // For (-0.32, 0.32), (0.32, 0.32), (-0.32, -0.32) it is 0.64 x -0.64, about -0.41.
        const Vector3f a = v[idx[t * 3]].pos, b = v[idx[t * 3 + 1]].pos, c = v[idx[t * 3 + 2]].pos;
        EXPECT_LT((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x), 0.0f) << "triangle " << t;
    }
    Rectf bounds;
    dynamic_array<SpriteVertex> vertices;
    dynamic_array<std::uint16_t> indices;
    Vector4f uv;
    // The same detail, tolerance and hole settings that GenerateFullMesh passes, called directly
    // so that the bounds and the transform can be checked too. The transform is the scale and the
    // centre, 64 / 2 = 32.
    GenerateSpriteOutline(&texture, 100.0f, Rectf(0, 0, 64, 64), Vector2f(0, 0), -1.0f, 0, true, 0, nullptr, &vertices,
                          &indices, &bounds, &uv);
    EXPECT_EQ(bounds, Rectf(0, 0, 64, 64));
    EXPECT_EQ(uv, Vector4f(100, 32, 100, 32));
}

TEST_F(SpriteAssetTest, TightMeshCoversTheOpaqueShapeAndLeavesTheRestOut)
{
    // An L of 256 pixels: the tight mesh covers every opaque pixel but not the whole rectangle.
    Texture2D& texture = MakeTexture(256, 256, [](int x, int y) { return x < 96 || y < 96; });
    // At 1 pixel per unit, areas in local units are areas in pixels.
    Sprite& sprite = MakeSprite(texture, Rectf(0, 0, 256, 256), Vector2f(0.5f, 0.5f), 1.0f, kSpriteMeshTypeTight);
    const dynamic_array<SpriteVertex>& v = Vertices(sprite);
    const dynamic_array<std::uint16_t>& idx = Indices(sprite);
    // More than the four vertices of the quad, so the mesh really was traced.
    ASSERT_GE(v.size(), 5u);
    ASSERT_EQ(idx.size() % 3, 0u);
    // Summed in double, since it adds up products in the tens of thousands.
    double area = 0.0;
    for (size_t t = 0; t + 2 < idx.size(); t += 3)
    {
        ASSERT_LT(idx[t], v.size());
        ASSERT_LT(idx[t + 1], v.size());
        ASSERT_LT(idx[t + 2], v.size());
        const Vector3f a = v[idx[t]].pos, b = v[idx[t + 1]].pos, c = v[idx[t + 2]].pos;
        const double twice = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        EXPECT_LT(twice, 0.0);   // every triangle clockwise
        // twice is negative for a clockwise triangle, so subtracting it adds a positive area.
        area -= 0.5 * twice;
    }
    // The empty corner is 160 x 160 because 256 - 96 = 160, so the L has 65536 - 25600 = 39936
    // pixels and the mesh may not cover less.
    EXPECT_GE(area, 256.0 * 256.0 - 160.0 * 160.0);
    // A mesh filling the rectangle would have an area of 65536; at least 1000 pixels of the empty
    // corner have to stay out.
    EXPECT_LT(area, 256.0 * 256.0 - 1000.0);
}

TEST_F(SpriteAssetTest, ARectangleInsideATextureTracesAsTheSameImageOnItsOwn)
{
    // A ring with a notch at (40, 24) of a 160 x 120 texture, and the same 70 x 60 pixels as a
    // texture of their own: the rectangle's copy and the whole texture read as it is agree.
    auto shape = [](int x, int y) {
        // The ring lies between radius 10 and 28 around (35, 30). The notch removes the seven rows
        // dy = -3 to 3 on its right side, so the shape opens there and has no symmetry from left
        // to right.
        const int dx = x - 35, dy = y - 30, r2 = dx * dx + dy * dy;
        return r2 < 28 * 28 && r2 > 10 * 10 && !(dx > 0 && dy > -4 && dy < 4);
    };
    // The limits 110 and 84 are 40 + 70 and 24 + 60. Subtracting (40, 24) before asking shape puts
    // the same pixels inside the rectangle, with transparent ones around it.
    Texture2D& big = MakeTexture(160, 120, [&](int x, int y) { return x >= 40 && y >= 24 && x < 110 && y < 84 && shape(x - 40, y - 24); });
    Texture2D& own = MakeTexture(70, 60, shape, "OwnTexture");
    struct Output
    {
        dynamic_array<SpriteVertex> vertices;
        dynamic_array<std::uint16_t> indices;
        std::vector<dynamic_array<Vector2f>> outlines;
        Rectf bounds;
    } inside, alone;
    // The uv transform is not requested because it depends on where the rectangle lies: its centre
    // is at x = 40 + 35 = 75 here and at 35 in the smaller texture. The other outputs are relative
    // to the pivot or the rectangle.
    GenerateSpriteOutline(&big, 100.0f, Rectf(40, 24, 70, 60), Vector2f(0, 0), -1.0f, 0, true, 1, &inside.outlines,
                          &inside.vertices, &inside.indices, &inside.bounds, nullptr);
    GenerateSpriteOutline(&own, 100.0f, Rectf(0, 0, 70, 60), Vector2f(0, 0), -1.0f, 0, true, 1, &alone.outlines,
                          &alone.vertices, &alone.indices, &alone.bounds, nullptr);
    // Two empty results would also be equal, so the trace must have produced triangles first.
    ASSERT_GT(alone.indices.size(), 0u);
    ASSERT_EQ(inside.vertices.size(), alone.vertices.size());
    for (size_t i = 0; i < alone.vertices.size(); ++i)
        EXPECT_EQ(inside.vertices[i].pos, alone.vertices[i].pos) << i;
    EXPECT_TRUE(std::equal(inside.indices.begin(), inside.indices.end(), alone.indices.begin(), alone.indices.end()));
    ASSERT_EQ(inside.outlines.size(), alone.outlines.size());
    for (size_t i = 0; i < alone.outlines.size(); ++i)
        EXPECT_TRUE(std::equal(inside.outlines[i].begin(), inside.outlines[i].end(), alone.outlines[i].begin(),
                               alone.outlines[i].end())) << i;
    EXPECT_EQ(inside.bounds, alone.bounds);
}

TEST_F(SpriteAssetTest, UnreadableOrOutsideTexturesGiveNoMesh)
{
    Texture2D& texture = MakeTextureWithoutPixels(64, 64);
    // Filled in beforehand, so a failed call that cleared or resized the vertices would be
    // noticed.
    dynamic_array<SpriteVertex> vertices(2, SpriteVertex{});
    dynamic_array<std::uint16_t> indices(3, std::uint16_t(1));
    Vector4f uv(-1, -1, -1, -1);
    {
        ScopedLogCapture capture;
        GenerateSpriteOutline(&texture, 100.0f, Rectf(0, 0, 64, 64), Vector2f(0, 0), -1.0f, 0, true, 0, nullptr, &vertices,
                              &indices, nullptr, &uv);
        // Having no pixels in memory is reported to the user exactly once.
        EXPECT_EQ(capture.Count(kSpriteOutlineUnreadableTexture), 1);
    }
    EXPECT_EQ(vertices.size(), 2u);
    EXPECT_EQ(uv, Vector4f(100, 32, 100, 32));   // the transform is written before the pixels are read

    Texture2D& readable = MakeOpaqueTexture(64, 64);
    uv = Vector4f(-1, -1, -1, -1);
    ScopedLogCapture capture;
    // The rectangle starts half a pixel left of the texture. Unlike the unreadable texture, this
    // case and the null texture below return without a message and without writing the transform.
    GenerateSpriteOutline(&readable, 100.0f, Rectf(-0.5f, 0, 10, 10), Vector2f(0, 0), -1.0f, 0, true, 0, nullptr,
                          &vertices, &indices, nullptr, &uv);
    GenerateSpriteOutline(PPtr<Texture2D>(), 100.0f, Rectf(0, 0, 10, 10), Vector2f(0, 0), -1.0f, 0, true, 0, nullptr,
                          &vertices, &indices, nullptr, &uv);
    EXPECT_EQ(uv, Vector4f(-1, -1, -1, -1));
    EXPECT_EQ(vertices.size(), 2u);
    EXPECT_TRUE(capture.Lines().empty());
}

TEST_F(SpriteAssetTest, OutlinesInLocalUnitsAndThePolygonColliderPaths)
{
    Texture2D& texture = MakeOpaqueTexture(64, 64);
    Sprite& sprite = MakeSprite(texture, Rectf(0, 0, 64, 64), Vector2f(0.5f, 0.5f), 32.0f, kSpriteMeshTypeTight);
    std::vector<Sprite::Outline> outlines;
    sprite.GenerateOutline(1.0f, 0, true, outlines, -1);
    ASSERT_EQ(outlines.size(), 1u);
    ASSERT_GE(outlines[0].size(), 4u);
    // 64 pixels at 32 per unit make a square of 2 units around the pivot, so no outline point lies
    // further than 1 from it on either axis.
    for (const Vector2f& p : outlines[0])
    {
        EXPECT_LE(std::fabs(p.x), 1.0f + 1e-6f);
        EXPECT_LE(std::fabs(p.y), 1.0f + 1e-6f);
    }

    Polygon2D polygon;
    // The offset of 5 moves the square's x range from -1..1 to 4..6, so 4 is the smallest x a path
    // point may have.
    polygon.GenerateFrom(sprite, Vector2f(5, 0), 1.0f, 0, true);
    ASSERT_EQ(polygon.GetPathCount(), 1);
    for (const Vector2f& p : polygon.GetPath(0))
        EXPECT_GE(p.x, 4.0f - 1e-6f);

    // A polygon sprite's outline is the boundary of its geometry.
    sprite.SetIsPolygon(true);
    // Emptied, so that the count below covers the polygon outline alone.
    outlines.clear();
    sprite.GenerateOutline(1.0f, 0, true, outlines, -1);
    ASSERT_EQ(outlines.size(), 1u);
    // The four vertices of the square all lie on its boundary, so the outline has as many points
    // as the mesh has vertices.
    EXPECT_EQ(outlines[0].size(), Vertices(sprite).size());
}

/*
 * Provides the fixture the sprite tests derive from, with helpers that build textures and sprites
 * and read back a sprite's geometry. A test makes a texture first, passes it to MakeSprite, then
 * inspects the result through Vertices and Indices.
 */
#pragma once

#include <vector>

#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/Tests/TextureTestSupport.h"

// Textures and sprites over the recording device (TextureTest): RGBA32 textures whose pixels a
// test chooses, sprites made from them.
class SpriteTest : public TextureTest
{
protected:
    // A w x h RGBA32 texture, opaque where inside(x, y) holds (transparent black elsewhere).
    template<typename F>
    Texture2D& MakeTexture(int w, int h, F inside, const char* name = "SpriteTexture")
    {
        Texture2D* texture = CreateObjectFromCode<Texture2D>(kDefaultAwakeFromLoad);
        EXPECT_TRUE(texture->InitTexture(w, h, kTexFormatRGBA32, 0, 1, -1, 0));
        std::vector<ColorRGBA32> pixels(static_cast<size_t>(w) * h);
        // Row by row, with x varying fastest: pixel (x, y) sits at y * w + x, so (3, 2) in a
        // texture 64 wide is element 131.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                pixels[static_cast<size_t>(y) * w + x] = inside(x, y) ? ColorRGBA32(200, 100, 50, 255) : ColorRGBA32(0, 0, 0, 0);
        texture->SetPixels32(0, pixels.data(), w * h);
        texture->SetName(name);
        return *texture;
    }
    Texture2D& MakeOpaqueTexture(int w, int h)
    {
        return MakeTexture(w, h, [](int, int) { return true; });
    }
    // A texture that keeps no pixels in memory.
    Texture2D& MakeTextureWithoutPixels(int w, int h)
    {
        Texture2D* texture = CreateObjectFromCode<Texture2D>(kDefaultAwakeFromLoad);
        EXPECT_TRUE(texture->InitTexture(w, h, kTexFormatRGBA32, Texture2D::kNoPixelData, 1, -1, 0));
        return *texture;
    }
    Sprite& MakeSprite(Texture2D& texture, const Rectf& rect, const Vector2f& pivot = Vector2f(0.5f, 0.5f),
                       float pixelsPerUnit = 100.0f, SpriteMeshType type = kSpriteMeshTypeFullRect, const char* name = "Sprite")
    {
        Sprite* sprite = CreateObjectFromCode<Sprite>(kDefaultAwakeFromLoad);
        sprite->Initialize(&texture, rect, pivot, pixelsPerUnit, 0, type, Vector4f());
        // Waking computes the UVs when the texture has a size, so the sprite is ready to compare
        // when it is returned.
        sprite->AwakeFromLoad(kDefaultAwakeFromLoad);
        sprite->SetName(name);
        return *sprite;
    }
    // The reference points into the shared block, so take it again after a change that may unshare
    // or resize the geometry.
    static const dynamic_array<SpriteVertex>& Vertices(const Sprite& sprite)
    {
        return sprite.GetRenderData().GetSharedData()->vertices;
    }
    static const dynamic_array<std::uint16_t>& Indices(const Sprite& sprite)
    {
        return sprite.GetRenderData().GetSharedData()->indices;
    }
};

// Sprite renderers through the cameras and the forward loop on llvmpipe with "Sprites/Default":
// a row of sprites (tints, flips, centred and corner pivots) drawn in one batch and drawn one
// by one gives the same pixels, compared with a reference image beside the tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Camera/RenderLoops/Tests/GLESSceneTest.h"
#include "Runtime/Graphics/Mesh/SpriteRenderer/SpriteRenderer.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Shaders/Tests/ShaderTestEnvironment.h"

namespace
{
class SpriteGoldenTest : public gles_scene_test::GLESSceneTest
{
protected:
    void SetUp() override
    {
        GLESSceneTest::SetUp();
        Derud::GameObject::InitializeMessageHandlers();
    }
    void ReleaseRenderers() override { Renderer::UpdateAllRenderersInternal(true); }

    // 16 x 16: four quadrants (red, green, blue, white) with a transparent corner pixel block,
    // so flips and pivots show.
    Texture2D& MakeQuadrants()
    {
        Texture2D* texture = CreateObjectFromCode<Texture2D>(kDefaultAwakeFromLoad);
        EXPECT_TRUE(texture->InitTexture(16, 16, kTexFormatRGBA32, 0, 1, 1, 0));
        std::vector<ColorRGBA32> pixels(256);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
            {
                ColorRGBA32 c = x < 8 ? (y < 8 ? ColorRGBA32(255, 0, 0, 255) : ColorRGBA32(0, 255, 0, 255))
                                      : (y < 8 ? ColorRGBA32(0, 0, 255, 255) : ColorRGBA32(255, 255, 255, 255));
                if (x >= 12 && y >= 12)
                    c = ColorRGBA32(0, 0, 0, 0);
                pixels[(size_t)y * 16 + x] = c;
            }
        texture->SetPixels32(0, 0, 16, 16, 0, pixels.data());
        texture->SetFilterMode(0);  // point: the quadrants stay sharp
        texture->Apply(false, false);
        return *texture;
    }

    struct Placement
    {
        Vector2f pivot;
        ColorRGBAf tint;
        bool flipX, flipY;
    };

    // A row of sprites on one texture; each renderer gets `material` or, when `ownMaterials`,
    // a material of its own (so no two follow each other in one batch).
    void MakeRow(bool ownMaterials)
    {
        Texture2D& texture = MakeQuadrants();
        const Placement placements[] = {
            {Vector2f(0.5f, 0.5f), ColorRGBAf(1, 1, 1, 1), false, false},
            {Vector2f(0.5f, 0.5f), ColorRGBAf(1, 1, 1, 1), true, false},
            {Vector2f(0.5f, 0.5f), ColorRGBAf(1, 1, 1, 1), false, true},
            {Vector2f(0, 0), ColorRGBAf(1, 0.5f, 0.5f, 1), true, true},
            {Vector2f(0, 0), ColorRGBAf(0.5f, 0.5f, 1, 0.5f), false, false},
            {Vector2f(1, 1), ColorRGBAf(1, 1, 1, 1), true, false},
        };
        // The materials carry the texture too: the OpenGL ES device applies material values,
        // not yet the renderers' own property sheets that name the sprite's texture.
        auto makeMaterial = [&]() {
            Derud::Material* material = MakeMaterial("Sprites/Default", ColorRGBAf(1, 1, 1, 1));
            material->SetTexture(gles_scene_test::Name("_MainTex"), &texture);
            return material;
        };
        Derud::Material* shared = makeMaterial();
        float x = -1.7f;
        for (const Placement& p : placements)
        {
            Sprite* sprite = CreateObjectFromCode<Sprite>(kDefaultAwakeFromLoad);
            sprite->Initialize(&texture, Rectf(0, 0, 16, 16), p.pivot, 32.0f, 0, kSpriteMeshTypeFullRect, Vector4f());
            sprite->AwakeFromLoad(kDefaultAwakeFromLoad);
            Derud::GameObject& go = CreateGameObject("Sprite", "Transform", "SpriteRenderer", nullptr);
            go.QueryComponent<Transform>()->SetPosition(Vector3f(x, 0, 0));
            SpriteRenderer& renderer = *go.QueryComponent<SpriteRenderer>();
            renderer.SetSprite(sprite);
            renderer.SetColor(p.tint);
            renderer.SetFlipX(p.flipX);
            renderer.SetFlipY(p.flipY);
            renderer.SetMaterialCount(1);
            renderer.SetMaterial(ownMaterials ? makeMaterial() : shared, 0);
            x += 0.65f;
        }
        Renderer::UpdateAllRenderersInternal(true);
    }

    Camera& MakeOrthographicCamera()
    {
        Camera& camera = MakeCamera("Main", Vector3f(0, 0, -5), ColorRGBAf(0.1f, 0.1f, 0.15f, 1));
        camera.SetOrthographic(true);
        camera.SetOrthographicSize(2.0f);
        return camera;
    }
};
}

TEST_F(SpriteGoldenTest, ARowOfSpritesDrawnBatchedAndOneByOneGivesTheSamePixels)
{
    MakeOrthographicCamera();
    MakeRow(false);
    const golden::Image batched = RenderFrame();
    EXPECT_EQ("", Compare(batched, DERUD_SPRITE_GOLDEN_DIR, "sprite-row"));
}

TEST_F(SpriteGoldenTest, OneByOneMatchesTheBatchedReference)
{
    MakeOrthographicCamera();
    MakeRow(true);
    EXPECT_EQ("", Compare(RenderFrame(), DERUD_SPRITE_GOLDEN_DIR, "sprite-row"));
}

// Skies on llvmpipe (EGL surfaceless, 128 x 128) through the camera's skybox clear: the built-in
// "Skybox/6 Sided" and "Skybox/Cubemap" shaders over six faces of their own colours, darker
// towards each face's bottom row, seen by a perspective camera looking between three faces and
// by an orthographic camera, which draws the sky with the sky's own projection (the identity-based
// one: a square 90-degree view, so its picture is the 90-degree perspective camera's).
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/RenderLoops/Tests/GLESSceneTest.h"
#include "Runtime/Camera/Skybox/Skybox.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/Texture2D.h"

namespace
{
const ColorRGBA32 kFaceColors[6] = {{220, 60, 60, 255}, {60, 220, 220, 255}, {60, 220, 60, 255},
                                    {220, 60, 220, 255}, {60, 60, 220, 255}, {220, 220, 60, 255}};
constexpr int kFaceSize = 16;

std::vector<ColorRGBA32> FacePixels(int face)
{
    std::vector<ColorRGBA32> pixels((size_t)kFaceSize * kFaceSize);
    for (int y = 0; y < kFaceSize; ++y)
        for (int x = 0; x < kFaceSize; ++x)
        {
            const float shade = 0.4f + 0.6f * float(y) / float(kFaceSize - 1);
            const ColorRGBA32 c = kFaceColors[face];
            pixels[(size_t)y * kFaceSize + x] = ColorRGBA32(uint8_t(c.r * shade), uint8_t(c.g * shade), uint8_t(c.b * shade), 255);
        }
    return pixels;
}

class SkyboxGoldenTest : public gles_scene_test::GLESSceneTest
{
protected:
    Derud::Material* SixSided()
    {
        Derud::Material* material = Derud::Material::CreateMaterial(*m_ByName["Skybox/6 Sided"], 0);
        const char* names[6] = {"_FrontTex", "_BackTex", "_LeftTex", "_RightTex", "_UpTex", "_DownTex"};
        for (int face = 0; face < 6; ++face)
        {
            Texture2D* texture = CreateObjectFromCode<Texture2D>();
            texture->InitTexture(kFaceSize, kFaceSize, kTexFormatRGBA32, 0, 1, -1, 0);
            const std::vector<ColorRGBA32> pixels = FacePixels(face);
            texture->SetPixels32(0, pixels.data(), kFaceSize * kFaceSize);
            texture->SetWrapMode(kTexWrapClamp);
            texture->Apply(false, false);
            material->SetTexture(gles_scene_test::Name(names[face]), texture);
        }
        return material;
    }

    Derud::Material* CubemapSky()
    {
        Derud::Material* material = Derud::Material::CreateMaterial(*m_ByName["Skybox/Cubemap"], 0);
        Cubemap* cube = CreateObjectFromCode<Cubemap>();
        cube->InitTexture(kFaceSize, kFaceSize, kTexFormatRGBA32, 0, 6, -1, 0);
        for (int face = 0; face < 6; ++face)
        {
            std::vector<ColorRGBA32> pixels = FacePixels(face);
            ImageReference level;
            cube->GetWriteImageReference(&level, face, 0);
            level.BlitImage(ImageReference(kFaceSize, kFaceSize, kFaceSize * 4, kTexFormatRGBA32, pixels.data()), ImageReference::kBlitCopy);
        }
        cube->Apply(false, false);
        material->SetTexture(gles_scene_test::Name("_Tex"), cube);
        return material;
    }

    // A camera that clears with its own skybox, turned to look between the +Z, +X and +Y faces.
    Camera& SkyCamera(Derud::Material* sky, bool orthographic)
    {
        Camera& camera = MakeCamera("Sky", Vector3f(0, 0, 0), ColorRGBAf(0, 0, 0, 1));
        camera.SetClearFlags(kCameraClearSkybox);
        camera.SetOrthographic(orthographic);
        camera.SetFov(90.0f);
        camera.GetGameObject().QueryComponent<Transform>()->SetLocalEulerAngles(Vector3f(-25, 35, 0));
        Skybox* skybox = static_cast<Skybox*>(AddComponent(camera.GetGameObject(), "Skybox", nullptr));
        skybox->SetMaterial(sky);
        return camera;
    }

    std::string Render(const char* name)
    {
        RenderCameras();
        return Compare(Capture(), DERUD_SKYBOX_GOLDEN_DIR, name);
    }
};
} // namespace

TEST_F(SkyboxGoldenTest, SixSidedSkyAroundAPerspectiveCamera)
{
    SkyCamera(SixSided(), false);
    EXPECT_EQ("", Render("sky-six-sided"));
}

TEST_F(SkyboxGoldenTest, CubemapSkyAroundAPerspectiveCamera)
{
    SkyCamera(CubemapSky(), false);
    EXPECT_EQ("", Render("sky-cubemap"));
}

TEST_F(SkyboxGoldenTest, AnOrthographicCameraDrawsTheSkyWithTheSkysProjection)
{
    SkyCamera(SixSided(), true);
    EXPECT_EQ("", Render("sky-orthographic"));
}

// Billboard renderers through the cameras and the forward loop on llvmpipe: ten billboards of
// one asset whose atlas holds four images, each turned about the vertical axis by its own angle
// so the images differ, batched into one draw, compared with a reference image beside the tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Camera/RenderLoops/Tests/GLESSceneTest.h"
#include "Runtime/Graphics/Billboard/BillboardAsset.h"
#include "Runtime/Graphics/Billboard/BillboardBatchManager.h"
#include "Runtime/Graphics/Billboard/BillboardRenderer.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Tests/ShaderTestEnvironment.h"

namespace
{
using gles_scene_test::Name;

class BillboardGoldenTest : public gles_scene_test::GLESSceneTest
{
protected:
    void SetUp() override
    {
        GLESSceneTest::SetUp();
        if (HasFatalFailure())
            return;
        Derud::GameObject::InitializeMessageHandlers();
        std::string error;
        ASSERT_TRUE(BuildContentShaders(DERUD_BILLBOARD_TEST_CONTENT, m_TestShaders, error)) << error;
        for (BuiltShader& built : m_TestShaders)
        {
            ASSERT_TRUE(built.shader->PrepareParseOfBuildBlock());
            ParseShaderIfNeeded(built.shader);
            m_ByName[built.declaredName] = built.shader;
        }
    }
    void ReleaseRenderers() override { Renderer::UpdateAllRenderersInternal(true); }

    // 16 x 16, four 8 x 8 images: red, green, blue and yellow, each with a dark centre.
    static Texture2D& MakeAtlas()
    {
        Texture2D* texture = CreateObjectFromCode<Texture2D>(kDefaultAwakeFromLoad);
        EXPECT_TRUE(texture->InitTexture(16, 16, kTexFormatRGBA32, 0, 1, 1, 0));
        const ColorRGBA32 colors[4] = {ColorRGBA32(230, 40, 40, 255), ColorRGBA32(40, 200, 60, 255), ColorRGBA32(50, 80, 230, 255),
                                       ColorRGBA32(240, 210, 40, 255)};
        std::vector<ColorRGBA32> pixels(256);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
            {
                const int image = (y / 8) * 2 + x / 8;
                const bool centre = (x % 8) >= 3 && (x % 8) <= 4 && (y % 8) >= 3 && (y % 8) <= 5;
                pixels[(size_t)y * 16 + x] = centre ? ColorRGBA32(20, 20, 20, 255) : colors[image];
            }
        texture->SetPixels32(0, 0, 16, 16, 0, pixels.data());
        texture->SetFilterMode(0);
        texture->Apply(false, false);
        return *texture;
    }

    std::vector<BuiltShader> m_TestShaders;
};
}

TEST_F(BillboardGoldenTest, TenBillboardsFromOneAtlas)
{
    MakeCamera("Main", Vector3f(0, 1, -7), ColorRGBAf(0.1f, 0.1f, 0.15f, 1));
    BillboardAsset& asset = *CreateObjectFromCode<BillboardAsset>();
    asset.SetWidth(0.6f);
    asset.SetHeight(1.0f);
    asset.SetBottom(0.1f);
    // A diamond-topped shape: a quad with a peak, so the shape (not only a rectangle) shows.
    const Vector2f shape[5] = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 0.8f), Vector2f(0.5f, 1), Vector2f(0, 0.8f)};
    const uint16_t triangles[9] = {0, 1, 2, 0, 2, 4, 4, 2, 3};
    asset.SetShape(shape, 5, triangles, 9);
    const Vector4f images[4] = {Vector4f(0, 0, 0.5f, 0.5f), Vector4f(0.5f, 0, 0.5f, 0.5f), Vector4f(0, 0.5f, 0.5f, 0.5f),
                                Vector4f(0.5f, 0.5f, 0.5f, 0.5f)};
    asset.SetImageTexCoords(images, 4);

    Shader* shader = m_ByName["Test/Billboard Atlas"];
    ASSERT_NE(nullptr, shader);
    Derud::Material* material = Derud::Material::CreateMaterial(*shader, 0);
    material->SetTexture(Name("_MainTex"), &MakeAtlas());
    // The asset's values go to the device as the batch's own properties; the material carries
    // them as well, for devices that apply only material values to their programs.
    material->SetColor(Name("derud_BillboardInfo"), ColorRGBAf(4, 4 / 6.2831855f, 0, 0));
    material->SetColor(Name("derud_BillboardSize"), ColorRGBAf(0.6f, 1.0f, 0.1f, 0));
    const char* imageNames[4] = {"derud_BillboardImageTexCoords0", "derud_BillboardImageTexCoords1",
                                 "derud_BillboardImageTexCoords2", "derud_BillboardImageTexCoords3"};
    for (int i = 0; i < 4; ++i)
        material->SetColor(Name(imageNames[i]), ColorRGBAf(images[i].x, images[i].y, images[i].z, images[i].w));
    asset.SetMaterial(material);

    for (int i = 0; i < 10; ++i)
    {
        Derud::GameObject& go = CreateGameObject("Billboard", "Transform", "BillboardRenderer", nullptr);
        Transform& transform = *go.QueryComponent<Transform>();
        transform.SetPosition(Vector3f(-3.6f + 0.8f * (float)i, (i % 2) * 0.6f, (float)(i % 3)));
        transform.SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.7f * (float)i));
        transform.SetLocalScale(Vector3f(1.0f + 0.1f * (float)(i % 4), 1.0f + 0.1f * (float)(i % 4), 1));
        BillboardRenderer& renderer = *go.QueryComponent<BillboardRenderer>();
        renderer.SetBillboard(&asset);
        renderer.SetMaterialCount(1);
        renderer.SetMaterial(material, 0);
    }
    Renderer::UpdateAllRenderersInternal(true);
    EXPECT_EQ("", Compare(RenderFrame(), DERUD_BILLBOARD_GOLDEN_DIR, "billboards-atlas"));
}

// Billboards face the view a camera render sets up, not the camera's own transform: each eye of
// a stereo render and each depth texture view gets the values of its own matrix and position.
TEST_F(BillboardGoldenTest, EachViewACameraSetsUpGetsItsOwnBillboardValues)
{
    Camera& camera = MakeCamera("Main", Vector3f(0, 1, -7), ColorRGBAf(0, 0, 0, 1));
    BillboardBatchManager& manager = BillboardBatchManager::Get();
    // derud_BillboardNormal, derud_BillboardTangent, derud_BillboardCameraParams
    const int vectors[3] = {115, 116, 117};
    m_Device->BeginFrame();
    for (float yaw : {0.4f, -0.9f})
    {
        CameraRenderingParams params = camera.ExtractCameraRenderingParams();
        params.worldToCamera.SetTRS(Vector3f(yaw, 0, 0), EulerToQuaternion(Vector3f(0, yaw, 0)), Vector3f(1, 1, 1));
        params.position = Vector3f(yaw, 2, 3);
        camera.SetupRender(*g_SharedPassContext, params, 0);
        ShaderKeywordSet keywords;
        BuiltinShaderParamValues expected;
        manager.SetBillboardShaderProps(keywords, expected, false, params.worldToCamera, params.position);
        const BuiltinShaderParamValues& values = m_Device->GetBuiltinParamValues();
        for (int v : vectors)
            EXPECT_EQ(expected.GetVectorParam(v), values.GetVectorParam(v)) << "vector " << v << " for yaw " << yaw;
    }
    m_Device->EndFrame();
}

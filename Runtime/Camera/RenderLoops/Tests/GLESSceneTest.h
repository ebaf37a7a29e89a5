#pragma once

// The scene goldens' common ground: the OpenGL ES device on llvmpipe (EGL surfaceless, 128 x 128
// back buffer), the object model, a headless screen of the same size, the render buffer manager,
// and the content's shaders built as the data builder builds them (and found by name through a
// script mapper, as the player finds them). A frame renders every camera
// of the render manager; the capture is compared with a reference PNG (tolerance 2 per channel).
// Test modules that use it define DERUD_CONTENT_DIR.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Camera/BaseRenderer/RendererScene.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/RenderManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/Tests/GoldenImage.h"
#include "Runtime/GfxDevice/opengles/Tests/HeadlessGLESDevice.h"
#include "Runtime/Graphics/GraphicsHelper/GraphicsHelper.h"
#include "Runtime/Graphics/ScreenManagerHeadless.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Assets/ShaderNameRegistry.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderParser/ShaderParseDriver.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Tools/ShaderBuilder/ShaderBuilder.h"

namespace gles_scene_test
{
constexpr int kSize = 128;

// The back buffer and screen of the running test (kSize square unless a fixture asks for more).
struct SceneSize
{
    int width = kSize, height = kSize;
};
inline SceneSize& CurrentSceneSize()
{
    static SceneSize size;
    return size;
}

inline ScreenManager* MakeScreen()
{
    ScreenManagerHeadless::Display display;
    display.width = CurrentSceneSize().width;
    display.height = CurrentSceneSize().height;
    return DERUD_NEW(ScreenManagerHeadless, kMemManager)(display);
}

inline ScopedObjectModel::Options ModelOptions()
{
    ScopedObjectModel::Options options;
    options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
    return options;
}

inline DuvoraDod::FastPropertyName Name(const char* name)
{
    DuvoraDod::FastPropertyName id;
    id.Init(name);
    return id;
}

// A camera at `position` that clears to `background`, for a scene a test draws on any device.
inline Camera& MakeSolidColorCamera(const char* name, const Vector3f& position, const ColorRGBAf& background)
{
    Derud::GameObject& go = CreateGameObject(name, "Transform", "Camera", nullptr);
    go.QueryComponent<Transform>()->SetPosition(position);
    Camera& camera = *go.QueryComponent<Camera>();
    camera.SetClearFlags(kCameraClearSolidColor);
    camera.SetBackgroundColor(background);
    return camera;
}

class GLESSceneTest : public ::testing::Test
{
protected:
    GLESSceneTest() = default;
    // A fixture drawing at another size than kSize x kSize (screen and back buffer).
    GLESSceneTest(int width, int height) : m_Width(width), m_Height(height) {}

    void SetUp() override
    {
        ResetSharedPassContext();
        CurrentSceneSize() = SceneSize{m_Width, m_Height};
        m_Gles.Start(kHostGraphicsAPIGLES3, m_Width, m_Height, 0, ScreenSamples());
        if (HasFatalFailure())
            return;
        m_Device = m_Gles.device.get();
        ConfigureShaderParserForCurrentDevice();
        ConfigureDevice();
        m_Model = std::make_unique<ScopedObjectModel>(ModelOptions());
        SetScreenManagerFactory(&MakeScreen);
        InitScreenManager();
        InitRenderBufferManager();
        ScopedLogCapture log;
        std::string error;
        ASSERT_TRUE(BuildShadersOfTheTest(error)) << error;
        for (BuiltShader& built : m_Built)
        {
            ASSERT_TRUE(built.shader->PrepareParseOfBuildBlock());
            m_ByName[built.declaredName] = built.shader;
        }
        for (BuiltShader& built : m_Built)
            ParseShaderIfNeeded(built.shader);
        // Engine code finds its hidden shaders by name, as in the player.
        m_Mapper = CreateObjectFromCode<ScriptMapper>();
        for (BuiltShader& built : m_Built)
            m_Mapper->AddShader(built.shader, built.declaredName);
        SetManagerPtrInContext(ManagerContext::kScriptMapper, m_Mapper);
        // A camera clearing a part of the screen draws with the clear shader, which the player
        // finds among its built-in resources.
        GraphicsHelper::SetClearShaderForTests(m_ByName["Hidden/InternalClear"]);
    }

    void TearDown() override
    {
        GraphicsHelper::SetClearShaderForTests(nullptr);
        RendererScene& scene = GetRendererScene();
        while (scene.GetNodeCount() > 0)
            scene.RemoveRenderer((int)scene.GetNodeCount() - 1);
        ReleaseRenderers();
        CleanupRenderBufferManager();
        if (m_Mapper != nullptr)
            SetManagerPtrInContext(ManagerContext::kScriptMapper, nullptr);
        m_Mapper = nullptr;
        m_Model.reset();
        ReleaseScreenManager();
        SetScreenManagerFactory(nullptr);
        CurrentSceneSize() = SceneSize{};
        m_Device = nullptr;
        m_Gles.Stop();
        DuvoraDod::GetParserDeviceCaps() = DuvoraDod::ParserDeviceCaps();
        ResetSharedPassContext();
    }

    // The shared pass context outlives every test: the keywords and global values (textures of a
    // device gone with its test among them) one test leaves would draw into the next one.
    static void ResetSharedPassContext()
    {
        g_SharedPassContext->keywords.Reset();
        g_SharedPassContext->properties.Clear(false);
    }

    // Samples per pixel of the back buffer (a multisampled screen above 1).
    virtual int ScreenSamples() const { return 1; }
    // Fixtures change the device's capabilities here, before the shaders are parsed.
    virtual void ConfigureDevice() {}
    // The device reports neither deferred path (the capability stays off on this platform, and
    // the parser then drops deferred passes); the deferred loops' tests run them on it anyway.
    // Returns the capabilities to put back.
    static GraphicsCaps EnableDeferredPaths()
    {
        const GraphicsCaps saved = GetGraphicsCaps();
        GetGraphicsCaps().hasRenderingPath3 = true;
        GetGraphicsCaps().hasRenderingPath2 = true;
        DuvoraDod::GetParserDeviceCaps().hasDeferred = true;
        return saved;
    }
    // The cameras-only goldens build the clear shader alone.
    virtual bool WantsContentShaders() const { return true; }
    bool BuildShadersOfTheTest(std::string& error)
    {
        if (WantsContentShaders())
            return BuildContentShaders(DERUD_CONTENT_DIR, m_Built, error);
        const std::string folder = std::string(DERUD_CONTENT_DIR) + "/Shaders";
        std::vector<ShaderSource> sources;
        if (!LoadShaderSources(folder, sources, error))
            return false;
        sources.erase(std::remove_if(sources.begin(), sources.end(),
                                     [](const ShaderSource& source) { return source.textFile != "Internal-Clear.shader"; }),
                      sources.end());
        return BuildShaders(folder, sources, ShaderBuildOptions(), m_Built, error);
    }
    // Renderers the test owns go here, out of the scene and before the object model.
    virtual void ReleaseRenderers() {}

    Derud::Material* MakeMaterial(const char* shader, const ColorRGBAf& color)
    {
        Shader* found = m_ByName[shader];
        EXPECT_NE(nullptr, found) << shader;
        Derud::Material* material = Derud::Material::CreateMaterial(*found, 0);
        material->SetColor(Name("_Color"), color);
        return material;
    }

    // 16 x 16 white with a round alpha falloff: a soft disc, so particle quads' shape and
    // blending show.
    static Texture2D& MakeSoftDisc()
    {
        Texture2D* texture = CreateObjectFromCode<Texture2D>(kDefaultAwakeFromLoad);
        EXPECT_TRUE(texture->InitTexture(16, 16, kTexFormatRGBA32, 0, 1, 1, 0));
        std::vector<ColorRGBA32> pixels(256);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
            {
                const float dx = ((float)x + 0.5f) / 8.0f - 1.0f, dy = ((float)y + 0.5f) / 8.0f - 1.0f;
                const float a = std::fmax(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
                pixels[(size_t)y * 16 + x] = ColorRGBA32(255, 255, 255, (uint8_t)std::lround(255.0f * std::fmin(1.0f, 1.5f * a)));
            }
        texture->SetPixels32(0, 0, 16, 16, 0, pixels.data());
        texture->Apply(false, false);
        return *texture;
    }

    static Camera& MakeCamera(const char* name, const Vector3f& position, const ColorRGBAf& background)
    {
        return MakeSolidColorCamera(name, position, background);
    }

    void RenderCameras()
    {
        m_Device->BeginFrame();
        GetRenderManager().RenderOffscreenCameras();
        GetRenderManager().RenderCameras(0);
        m_Device->EndFrame();
    }

    golden::Image Capture()
    {
        golden::Image image;
        image.width = m_Width;
        image.height = m_Height;
        image.rgba.resize((size_t)m_Width * m_Height * 4);
        // The screen, as the player reads it: the back buffer made active after the cameras.
        RenderTexture::SetActive(nullptr);
        m_Device->CaptureScreenshot(0, 0, m_Width, m_Height, image.rgba.data());
        return image;
    }

    golden::Image RenderFrame()
    {
        RenderCameras();
        return Capture();
    }

    static std::string Compare(const golden::Image& image, const std::string& directory, const char* name)
    {
        return golden::Compare(image, directory + "/" + name + ".png");
    }

    const int m_Width = kSize, m_Height = kSize;
    HeadlessGLESDevice m_Gles;
    GfxDeviceGLES* m_Device = nullptr;  // m_Gles's device while a test runs
    std::unique_ptr<ScopedObjectModel> m_Model;
    std::vector<BuiltShader> m_Built;
    std::map<std::string, Shader*> m_ByName;
    ScriptMapper* m_Mapper = nullptr;  // the content's shaders by name, while a test runs
};
} // namespace gles_scene_test

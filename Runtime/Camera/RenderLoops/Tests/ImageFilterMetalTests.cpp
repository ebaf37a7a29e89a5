// A camera's image filters drawn on the Metal device (on the layer) and on the OpenGL ES device
// (llvmpipe), the two screens compared. Each filter reads its source one texel up through the
// source's "_MainTex_TexelSize", so both the way up of every texture the chain reads and the sign
// of its texel height show: Metal's textures start at the top row, and the render textures it
// draws into with the projection inverted.
// Each picture is drawn in a process of its own (this test program, running only the drawing
// test): the two devices share the process's one EGL display, and an engine that ran on one of
// them leaves the other drawing no geometry.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "Runtime/Camera/Core/ImageFilters.h"
#include "Runtime/Camera/RenderLoops/Tests/GLESSceneTest.h"
#include "Runtime/Camera/RenderLoops/Tests/SceneTestObjects.h"
#include "Runtime/GfxDevice/metal/Tests/MetalDeviceFixture.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Tools/AppRoad/ShellProcess.h"

namespace
{
using gles_scene_test::kSize;
using gles_scene_test::MakeSolidColorCamera;
using gles_scene_test::Name;
using scene_test::MakeCube;
using scene_test::TestMeshRenderer;

// Samples the source one texel above each pixel: what the filter writes is its source moved down
// by a row, wherever the source's rows start.
const char* kStepShader = R"(// Reads the source one texel up.
Shader "Hidden/TexelStep" {
    Properties {
        _MainTex ("Texture", any) = "" {}
    }
    SubShader {
        Pass {
            ZTest Always Cull Off ZWrite Off
            @PROGRAMS@
        }
    }
    Fallback Off
}
)";
const char* kStepGlsl = R"(#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
out vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; uv = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
in vec2 uv;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, uv + vec2(0.0, _MainTex_TexelSize.y)); }
#endif
)";
const char* kStepJson = R"({"shaders": [{"text": "TexelStep.shader", "passes": [{"glsl": "TexelStep.glsl"}]}]})";

Derud::Material* g_Step = nullptr;
int g_StepRuns = 0;

void StepFilter(Object*, RenderTexture* source, RenderTexture* dest)
{
    ++g_StepRuns;
    ImageFilters::Blit(source, dest, g_Step, 0, true, kCubeFaceUnknown, Vector2f(1, 1), Vector2f(0, 0));
}

struct FilterCase
{
    const char* what;
    int filters;
    // A camera below draws the scene; the filtered one clears only depth and draws nothing
    // itself, with multisampling asked for, so it draws onto the screen and its chain starts
    // from a copy of the screen.
    bool overTheScreen = false;
};

class ImageFilterMetal : public MetalDeviceFixture
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/texel-step-XXXXXX";
        const char* base = std::getenv("TEST_TMPDIR");
        std::string folder = base != nullptr ? std::string(base) + "texel-step-XXXXXX" : std::string(pattern);
        std::vector<char> name(folder.begin(), folder.end());
        name.push_back('\0');
        ASSERT_NE(nullptr, mkdtemp(name.data()));
        m_ShaderFolder = name.data();
        std::ofstream(m_ShaderFolder + "/TexelStep.shader") << kStepShader;
        std::ofstream(m_ShaderFolder + "/TexelStep.glsl") << kStepGlsl;
        std::ofstream(m_ShaderFolder + "/shaders.json") << kStepJson;
    }
    void TearDown() override
    {
        if (device)
            Stop();
        std::error_code error;
        std::filesystem::remove_all(m_ShaderFolder, error);
    }

    // The engine around the device that is current: objects, screen, render buffers and the
    // content's shaders with the step shader, each with its Metal programs.
    void StartEngine()
    {
        ConfigureShaderParserForCurrentDevice();
        m_Model = std::make_unique<ScopedObjectModel>(gles_scene_test::ModelOptions());
        SetScreenManagerFactory(&gles_scene_test::MakeScreen);
        InitScreenManager();
        InitRenderBufferManager();
        ScopedLogCapture log;
        std::string error;
        std::vector<BuiltShader> built, step;
        std::vector<ShaderSource> sources;
        ShaderBuildOptions options;
        options.metalPrograms = true;
        {
            // Built as the data builder builds them, without a device (not every content shader
            // has a Metal form; this device parses those it has).
            GfxDevice* current = GetUncheckedGfxDevice();
            SetGfxDevice(nullptr);
            const bool content = BuildContentShaders(DERUD_CONTENT_DIR, built, error, true);
            const bool own = content && LoadShaderSources(m_ShaderFolder, sources, error) &&
                             BuildShaders(m_ShaderFolder, sources, options, step, error);
            SetGfxDevice(current);
            ASSERT_TRUE(own) << error;
        }
        built.insert(built.end(), step.begin(), step.end());
        m_Mapper = CreateObjectFromCode<ScriptMapper>();
        for (BuiltShader& b : built)
        {
            ASSERT_TRUE(b.shader->PrepareParseOfBuildBlock());
            m_ByName[b.declaredName] = b.shader;
        }
        for (BuiltShader& b : built)
        {
            ParseShaderIfNeeded(b.shader);
            m_Mapper->AddShader(b.shader, b.declaredName);
        }
        SetManagerPtrInContext(ManagerContext::kScriptMapper, m_Mapper);
    }
    void StopEngine()
    {
        RendererScene& scene = GetRendererScene();
        while (scene.GetNodeCount() > 0)
            scene.RemoveRenderer((int)scene.GetNodeCount() - 1);
        m_Renderers.clear();
        g_Step = nullptr;
        CleanupRenderBufferManager();
        SetManagerPtrInContext(ManagerContext::kQualitySettings, nullptr);
        if (m_Mapper != nullptr)
            SetManagerPtrInContext(ManagerContext::kScriptMapper, nullptr);
        m_Mapper = nullptr;
        m_ByName.clear();
        m_Model.reset();
        ReleaseScreenManager();
        SetScreenManagerFactory(nullptr);
        DuvoraDod::GetParserDeviceCaps() = DuvoraDod::ParserDeviceCaps();
    }

    Derud::Material* MakeMaterial(const char* shader, const ColorRGBAf& color)
    {
        Shader* found = m_ByName[shader];
        EXPECT_NE(nullptr, found) << shader;
        if (found == nullptr)
            return nullptr;
        Derud::Material* material = Derud::Material::CreateMaterial(*found, 0);
        material->SetColor(Name("_Color"), color);
        return material;
    }
    void AddBox(Mesh* mesh, const ColorRGBAf& color, const Vector3f& position, const Vector3f& scale)
    {
        Matrix4x4f world;
        world.SetTRS(position, Quaternionf(0, 0, 0, 1), scale);
        m_Renderers.push_back(std::make_unique<TestMeshRenderer>(mesh, MakeMaterial("Unlit/Color", color), world));
        AABB bounds;
        m_Renderers.back()->GetWorldAABB(bounds);
        GetRendererScene().AddRenderer(m_Renderers.back().get(), bounds, 0);
    }

    // Thin boxes faced straight on, edges along the rows and columns: a band across the top, a
    // block low on the left and a small one low on the right, on a dark background.
    void MakeScene(const FilterCase& c)
    {
        Mesh* box = MakeCube();
        AddBox(box, ColorRGBAf(0.9f, 0.2f, 0.1f, 1), Vector3f(0, 1.2f, 0), Vector3f(6, 0.9f, 0.2f));
        AddBox(box, ColorRGBAf(0.1f, 0.8f, 0.3f, 1), Vector3f(-1.0f, -0.9f, 0), Vector3f(1.2f, 1.4f, 0.2f));
        AddBox(box, ColorRGBAf(0.2f, 0.4f, 1.0f, 1), Vector3f(1.3f, -1.5f, 0), Vector3f(0.6f, 0.5f, 0.2f));
        g_Step = MakeMaterial("Hidden/TexelStep", ColorRGBAf(1, 1, 1, 1));
        Camera& filtered = MakeSolidColorCamera("Filtered", Vector3f(0, 0, -5), ColorRGBAf(0.1f, 0.15f, 0.2f, 1));
        if (c.overTheScreen)
        {
            QualitySettings* quality = CreateObjectFromCode<QualitySettings>();
            SetManagerPtrInContext(ManagerContext::kQualitySettings, quality);
            quality->SetCurrentIndex(0, false);
            quality->GetLevelsForEditing()[0].antiAliasing = 4;
            Camera& below = MakeSolidColorCamera("Below", Vector3f(0, 0, -5), ColorRGBAf(0.1f, 0.15f, 0.2f, 1));
            below.SetDepth(-1);
            filtered.SetClearFlags(kCameraClearDepth);
            filtered.SetCullingMask(0);
        }
        for (int i = 0; i < c.filters; ++i)
        {
            ImageFilter filter;
            filter.component = &filtered;
            filter.renderFunction = &StepFilter;
            filtered.AddImageFilter(filter);
        }
    }

    // The screen after one frame of every camera, read as the player reads it.
    golden::Image RenderAndCapture(GfxDevice& d, const std::function<void()>& begin, const std::function<void()>& end)
    {
        begin();
        GetRenderManager().RenderOffscreenCameras();
        GetRenderManager().RenderCameras(0);
        golden::Image image;
        image.width = image.height = kSize;
        image.rgba.resize((size_t)kSize * kSize * 4);
        RenderTexture::SetActive(nullptr);
        EXPECT_TRUE(d.CaptureScreenshot(0, 0, kSize, kSize, image.rgba.data()));
        end();
        return image;
    }

    golden::Image DrawWithMetal(const FilterCase& c)
    {
        golden::Image image;
        Start(kSize, kSize);
        if (!device || HasFatalFailure())
            return image;
        StartEngine();
        if (!HasFatalFailure())
        {
            MakeScene(c);
            image = RenderAndCapture(*device, [this] { BeginShellFrame(); }, [this] { EndShellFrame(); });
            EXPECT_TRUE(MetalLayerErrors().empty()) << (MetalLayerErrors().empty() ? "" : MetalLayerErrors()[0]);
        }
        StopEngine();
        Stop();
        return image;
    }

    golden::Image DrawWithGLES(const FilterCase& c)
    {
        golden::Image image;
        TextureIdMap::Initialize();
        HeadlessGLESDevice gles;
        gles.Start(kHostGraphicsAPIGLES3, kSize, kSize);
        if (gles.device && !HasFatalFailure())
        {
            StartEngine();
            if (!HasFatalFailure())
            {
                MakeScene(c);
                GfxDeviceGLES& d = *gles.device;
                image = RenderAndCapture(d, [&d] { d.BeginFrame(); }, [&d] { d.EndFrame(); });
            }
            StopEngine();
        }
        gles.Stop();
        TextureIdMap::Uninitialize();
        GetGraphicsCaps().Reset();
        return image;
    }

    std::string m_ShaderFolder;
    std::unique_ptr<ScopedObjectModel> m_Model;
    std::map<std::string, Shader*> m_ByName;
    ScriptMapper* m_Mapper = nullptr;
    std::vector<std::unique_ptr<TestMeshRenderer>> m_Renderers;
};

const FilterCase kCases[] = {{"no filter", 0}, {"one filter", 1}, {"three filters", 3}, {"three filters over the screen", 3, true}};
// "<device>:<case>:<png path>" asks the drawing test for one picture.
const char* kPictureVariable = "DERUD_FILTER_PICTURE";
}

// One case on one device, written as a PNG for the comparison below; skipped when not asked for.
TEST_F(ImageFilterMetal, OnePictureForTheComparison)
{
    const char* asked = std::getenv(kPictureVariable);
    if (asked == nullptr)
        GTEST_SKIP() << "draws only for FilteredPicturesMatchTheOpenGLESDevice";
    const std::string request(asked);
    const size_t first = request.find(':'), second = request.find(':', first + 1);
    ASSERT_NE(std::string::npos, second) << request;
    const std::string deviceName = request.substr(0, first);
    const size_t index = (size_t)std::stoul(request.substr(first + 1, second - first - 1));
    ASSERT_LT(index, std::size(kCases));
    const FilterCase& c = kCases[index];
    g_StepRuns = 0;
    const golden::Image image = deviceName == "metal" ? DrawWithMetal(c) : DrawWithGLES(c);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(c.filters, g_StepRuns) << "every filter ran";
    ASSERT_EQ((size_t)kSize * kSize * 4, image.rgba.size());
    ASSERT_TRUE(golden::WritePNG(request.substr(second + 1), image));
}

// With no filter the camera draws straight onto the screen; one filter reads the texture the
// camera drew; three read it, a temporary and then it again (the second writes into the first
// one's source); over the screen the first reads a copy of the screen, the third again the
// texture that copy was taken into.
TEST_F(ImageFilterMetal, FilteredPicturesMatchTheOpenGLESDevice)
{
    char self[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    ASSERT_GT(length, 0);
    for (size_t n = 0; n < std::size(kCases); ++n)
    {
        const FilterCase& c = kCases[n];
        SCOPED_TRACE(c.what);
        golden::Image pictures[2];
        const char* devices[2] = {"metal", "gles"};
        for (int d = 0; d < 2; ++d)
        {
            const std::string png = m_ShaderFolder + "/" + devices[d] + "-" + std::to_string(n) + ".png";
            const approad::ProgramRun run =
                approad::RunToEnd({self, "--gtest_filter=ImageFilterMetal.OnePictureForTheComparison"},
                                  {std::string(kPictureVariable) + "=" + devices[d] + ":" + std::to_string(n) + ":" + png},
                                  m_ShaderFolder + "/" + devices[d] + "-" + std::to_string(n) + ".log");
            ASSERT_EQ(0, run.status) << devices[d] << "\n" << run.output;
            ASSERT_TRUE(golden::ReadPNG(png, pictures[d])) << devices[d] << "\n" << run.output;
        }
        const golden::Image& metal = pictures[0];
        const golden::Image& gles = pictures[1];
        ASSERT_EQ((size_t)kSize * kSize * 4, gles.rgba.size());
        ASSERT_EQ(gles.rgba.size(), metal.rgba.size());

        // The scene shows (rows counted from the bottom): the band's red high up, the background
        // at the bottom middle.
        const auto at = [&](int x, int y) { return &gles.rgba[((size_t)y * kSize + x) * 4]; };
        EXPECT_GT(at(kSize / 2, kSize * 7 / 10)[0], 180) << "the band across the top";
        EXPECT_LT(at(kSize / 2, 3)[0], 60) << "the background below";

        size_t beyond = 0;
        int firstX = -1, firstY = -1;
        for (size_t i = 0; i < metal.rgba.size(); i += 4)
        {
            bool differs = false;
            for (size_t ch = 0; ch < 4; ++ch)
                differs |= std::abs(int(metal.rgba[i + ch]) - int(gles.rgba[i + ch])) > 8;
            if (differs && beyond++ == 0)
            {
                firstX = int((i / 4) % kSize);
                firstY = int((i / 4) / kSize);
            }
        }
        EXPECT_EQ(0u, beyond) << "pixels that differ, the first at (" << firstX << ", " << firstY << ") from the bottom";
    }
}

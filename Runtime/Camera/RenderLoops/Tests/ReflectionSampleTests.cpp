// Per-object reflection samples in the forward loop on llvmpipe (EGL surfaceless, 128 x 128):
// cubes on a test shader that shows the two reflection cube maps mixed by the sample's blend
// factor. Two baked probes over cube maps of one colour each (red on the left, green on the
// right) and a blue default reflection: a cube inside one box takes that probe, a cube across
// both boxes their mix, a cube in no box and a cube that does not use probes (inside a third
// box) the default.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/BaseRenderer/RendererScene.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/ReflectionProbes/ReflectionProbe.h"
#include "Runtime/Camera/ReflectionProbes/ReflectionProbes.h"
#include "Runtime/Camera/RenderLoops/Tests/GLESSceneTest.h"
#include "Runtime/Camera/RenderLoops/Tests/SceneTestObjects.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Tools/MeshBuilder/BuiltinMeshes.h"

namespace
{
using scene_test::TestMeshRenderer;

const char* const kShaderText = R"(Shader "Hidden/Test/Reflection Sample" {
    SubShader {
        Pass {
            @PROGRAMS@
        }
    }
    Fallback Off
}
)";

const char* const kShaderGlsl = R"(#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
out vec3 worldNormal;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    worldNormal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform samplerCube derud_SpecCube0;
uniform samplerCube derud_SpecCube1;
uniform vec4 derud_SpecCube0_HDR;
uniform vec4 derud_SpecCube1_HDR;
uniform vec4 derud_SpecCube0_BoxMin;
in vec3 worldNormal;
out vec4 fragColor;
void main()
{
    vec3 n = normalize(worldNormal);
    vec3 first = texture(derud_SpecCube0, n).rgb * derud_SpecCube0_HDR.x;
    vec3 second = texture(derud_SpecCube1, n).rgb * derud_SpecCube1_HDR.x;
    fragColor = vec4(mix(second, first, derud_SpecCube0_BoxMin.w), 1.0);
}
#endif
)";

// A folder of the test's own for the shader's sources, removed with them.
class SourceFolder
{
public:
    SourceFolder()
    {
        const char* base = getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && base[0] == '/' ? base : "/tmp") + "/reflection-sample-XXXXXX";
        if (mkdtemp(&pattern[0]) != nullptr)
            m_Path = pattern;
    }
    ~SourceFolder()
    {
        for (const std::string& file : m_Files)
            std::remove(file.c_str());
        if (!m_Path.empty())
            rmdir(m_Path.c_str());
    }
    bool Write(const std::string& name, const char* text)
    {
        const std::string path = m_Path + "/" + name;
        std::ofstream out(path, std::ios::binary);
        out << text;
        m_Files.push_back(path);
        return bool(out);
    }
    const std::string& Path() const { return m_Path; }

private:
    std::string m_Path;
    std::vector<std::string> m_Files;
};

class ReflectionSampleTest : public gles_scene_test::GLESSceneTest
{
protected:
    void SetUp() override
    {
        GLESSceneTest::SetUp();
        if (HasFatalFailure())
            return;
        m_Cube = MakeBuiltinMesh("Cube.fbx");
        if (GetReflectionProbes() == nullptr)
        {
            ReflectionProbes::InitializeClass();
            m_OwnManager = true;
        }
        SourceFolder folder;
        ASSERT_FALSE(folder.Path().empty());
        ASSERT_TRUE(folder.Write("ReflectionSample.shader", kShaderText));
        ASSERT_TRUE(folder.Write("ReflectionSample.glsl", kShaderGlsl));
        ShaderSource source;
        source.textFile = "ReflectionSample.shader";
        source.passes.push_back(ShaderPassSource{"ReflectionSample.glsl", {{}}, {}});
        std::vector<BuiltShader> built;
        std::string error;
        ShaderBuildOptions options;
        ASSERT_TRUE(BuildShaders(folder.Path(), {source}, options, built, error)) << error;
        ASSERT_EQ(1u, built.size());
        ASSERT_TRUE(built[0].shader->PrepareParseOfBuildBlock());
        ParseShaderIfNeeded(built[0].shader);
        m_ByName[built[0].declaredName] = built[0].shader;
    }
    void TearDown() override
    {
        if (m_OwnManager)
            ReflectionProbes::CleanupClass();
        else if (ReflectionProbes* probes = GetReflectionProbes())
            probes->SetDefaultTexture(PPtr<Texture>(), 1.0f);
        GLESSceneTest::TearDown();
    }
    void ReleaseRenderers() override { m_Renderers.clear(); }

    static Cubemap* OneColourCube(const ColorRGBA32& color)
    {
        constexpr int kFace = 4;
        Cubemap* cube = CreateObjectFromCode<Cubemap>();
        cube->InitTexture(kFace, kFace, kTexFormatRGBA32, 0, 6, -1, 0);
        std::vector<ColorRGBA32> pixels((size_t)kFace * kFace, color);
        for (int face = 0; face < 6; ++face)
        {
            ImageReference level;
            cube->GetWriteImageReference(&level, face, 0);
            level.BlitImage(ImageReference(kFace, kFace, kFace * 4, kTexFormatRGBA32, pixels.data()), ImageReference::kBlitCopy);
        }
        cube->Apply(false, false);
        return cube;
    }

    static void BakedProbe(const Vector3f& position, const Vector3f& size, Cubemap* texture)
    {
        Derud::GameObject& go = CreateGameObject("Probe", "Transform", nullptr);
        go.QueryComponent<Transform>()->SetPosition(position);
        ReflectionProbe& probe = *static_cast<ReflectionProbe*>(AddComponent(go, "ReflectionProbe", nullptr));
        probe.m_BoxSize = size;
        probe.m_BlendDistance = 0.0f;
        probe.SetMode(ReflectionProbe::kModeBaked);
        probe.SetBakedTexture(PPtr<Texture>(texture));
    }

    TestMeshRenderer& AddCube(const Vector3f& position, int reflectionProbeUsage)
    {
        Matrix4x4f world;
        world.SetTRS(position, Normalize(Quaternionf(0.3f, 0.4f, 0.1f, 1.0f)), Vector3f(0.9f, 0.9f, 0.9f));
        Derud::Material* material = Derud::Material::CreateMaterial(*m_ByName["Hidden/Test/Reflection Sample"], 0);
        m_Renderers.push_back(std::make_unique<TestMeshRenderer>(m_Cube, material, world));
        TestMeshRenderer& renderer = *m_Renderers.back();
        renderer.SetReflectionProbeUsage(reflectionProbeUsage);
        AABB bounds;
        renderer.GetWorldAABB(bounds);
        GetRendererScene().AddRenderer(&renderer, bounds, 0);
        return renderer;
    }

    // The colour at a pixel, rows counted from the top of the picture (the capture's rows run
    // bottom-up).
    static ColorRGBA32 At(const golden::Image& image, int x, int y)
    {
        const uint8_t* p = &image.rgba[((size_t)(image.height - 1 - y) * image.width + x) * 4];
        return ColorRGBA32(p[0], p[1], p[2], p[3]);
    }

    Mesh* m_Cube = nullptr;
    bool m_OwnManager = false;
    std::vector<std::unique_ptr<TestMeshRenderer>> m_Renderers;
};

void ExpectColour(const ColorRGBA32& expected, const ColorRGBA32& actual, const char* what)
{
    EXPECT_NEAR(expected.r, actual.r, 3) << what;
    EXPECT_NEAR(expected.g, actual.g, 3) << what;
    EXPECT_NEAR(expected.b, actual.b, 3) << what;
}
}

TEST_F(ReflectionSampleTest, EachObjectTakesItsProbesOrTheDefaultReflection)
{
    GetReflectionProbes()->SetDefaultTexture(PPtr<Texture>(OneColourCube(ColorRGBA32(40, 60, 200, 255))), 1.0f);
    // Boxes 3 wide, meeting at x = 0; the middle cube lies across both, equally.
    BakedProbe(Vector3f(-1.5f, 1.0f, 0.0f), Vector3f(3.0f, 2.0f, 3.0f), OneColourCube(ColorRGBA32(220, 30, 30, 255)));
    BakedProbe(Vector3f(1.5f, 1.0f, 0.0f), Vector3f(3.0f, 2.0f, 3.0f), OneColourCube(ColorRGBA32(30, 220, 30, 255)));
    AddCube(Vector3f(-2.0f, 1.0f, 0.0f), kReflectionProbesBlendProbes);
    AddCube(Vector3f(0.0f, 1.0f, 0.0f), kReflectionProbesBlendProbes);
    AddCube(Vector3f(2.0f, 1.0f, 0.0f), kReflectionProbesBlendProbes);
    // Below: one using probes in no box, one not using them inside a third (red) box.
    BakedProbe(Vector3f(1.2f, -1.4f, 0.0f), Vector3f(2.0f, 2.0f, 3.0f), OneColourCube(ColorRGBA32(220, 30, 30, 255)));
    AddCube(Vector3f(-1.2f, -1.4f, 0.0f), kReflectionProbesBlendProbes);
    AddCube(Vector3f(1.2f, -1.4f, 0.0f), kReflectionProbesOff);

    Camera& camera = MakeCamera("Main", Vector3f(0, 0, -7), ColorRGBAf(0.05f, 0.05f, 0.05f, 1));
    camera.SetRenderingPath(kRenderPathForward);
    camera.SetFar(50.0f);
    // The first frame makes the probes' lookup data after its cameras; the second draws with it.
    RenderFrame();
    const golden::Image image = RenderFrame();
    EXPECT_EQ("", Compare(image, DERUD_CAMERA_GOLDEN_DIR, "forward-reflection-samples"));

    ExpectColour(ColorRGBA32(220, 30, 30, 255), At(image, 32, 47), "the cube in the red box");
    ExpectColour(ColorRGBA32(30, 220, 30, 255), At(image, 96, 47), "the cube in the green box");
    ExpectColour(ColorRGBA32(40, 60, 200, 255), At(image, 44, 85), "the cube in no box");
    ExpectColour(ColorRGBA32(40, 60, 200, 255), At(image, 83, 85), "the cube not using probes");
    const ColorRGBA32 middle = At(image, 64, 47);
    // Across both boxes, equally: half of each.
    ExpectColour(ColorRGBA32(125, 125, 30, 255), middle, "the cube across both boxes");
}

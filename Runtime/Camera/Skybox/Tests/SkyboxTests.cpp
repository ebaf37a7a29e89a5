// The generated sky meshes, the drawing paths a skybox material takes on the recording device,
// the sky's projection and the sun's built-ins, and the skybox class's registry record.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/SkyboxInterface.h"
#include "Runtime/Camera/Skybox/Skybox.h"
#include "Runtime/Camera/Skybox/SkyboxGenerator.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Shaders/Material/Tests/MaterialTestSupport.h"

namespace
{
// Keeps the projection each draw was made with.
class SkyRecordingDevice : public RecordingGfxDevice
{
public:
    // The previous projection is back on the device once the sky is drawn, so the matrices have to
    // be caught here, at the moment of the draw.
    void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges,
                     int rangeCount, VertexDeclaration* declaration, const ChannelAssigns& channels) override
    {
        projections.push_back(GetProjectionMatrix());
        worlds.push_back(GetWorldMatrix());
        RecordingGfxDevice::DrawBuffers(indexBuffer, streams, streamCount, ranges, rangeCount, declaration, channels);
    }
    std::vector<Matrix4x4f> projections, worlds;
};

// Source text of one pass. A null light mode leaves the tags out altogether, which gives the
// untagged passes that both the box and the sphere path draw.
std::string Pass(const char* lightMode)
{
    const std::string tags = lightMode != nullptr ? std::string("Tags { \"LightMode\" = \"") + lightMode + "\" } " : "";
    return "Pass { " + tags + materialtest::Programs() + " } ";
}

// Installs a recording device for each test and builds a camera on it. The camera's far distance
// of 200 is what the expected sky scale of 2000 is derived from.
class SkyboxTest : public ::testing::Test
{
protected:
    SkyboxTest()
    {
        m_Previous = GetUncheckedGfxDevice();
        SetGfxDevice(&m_Device);
        DuvoraDod::GetParserDeviceCaps() = DuvoraDod::ParserDeviceCaps();
        m_Camera = CreateGameObject("Sky Camera", "Transform", "Camera", nullptr).QueryComponent<Camera>();
        m_Camera->SetNear(0.5f);
        m_Camera->SetFar(200.0f);
    }
    ~SkyboxTest() override
    {
        // The cached sky buffers were made by the recording device, so they are deleted while it
        // is still installed. Otherwise the next test would find pointers left over from a device
        // that is gone.
        SkyboxGenerator::ReleaseSkyboxVertexBuffers();
        Shader::SetDefaultForTests(nullptr);
        SetGfxDevice(m_Previous);
    }

    // Wraps the passes in a shader with a single subshader, so their number and light modes decide
    // which path the sky takes.
    Derud::Material* Material(const std::string& passes)
    {
        Shader* shader = CreateObjectFromCode<Shader>();
        shader->SetScript(TextAsset::ScriptString(("Shader \"Test/Sky\" { SubShader { " + passes + "} }").c_str()), false);
        return Derud::Material::CreateMaterial(*shader, 0, false);
    }

    // The arguments of the recorded DrawBuffers calls in the order they were made; other calls are
    // left out.
    std::vector<std::string> Draws() const
    {
        std::vector<std::string> draws;
        for (const RecordingGfxDevice::Call& call : m_Device.GetCalls())
            if (call.name == "DrawBuffers")
                draws.push_back(call.args);
        return draws;
    }

    // Declared first, so the object model is built before the device and destroyed after it.
    // Options() is static because no other member exists yet at that point.
    ScopedObjectModel m_Model{Options()};
    SkyRecordingDevice m_Device;
    GfxDevice* m_Previous = nullptr;
    Camera* m_Camera = nullptr;

private:
    static ScopedObjectModel::Options Options()
    {
        ScopedObjectModel::Options options;
        options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
        return options;
    }
};
} // namespace

TEST(SkyboxGenerator, TheSphereHas5040VerticesOnTheUnitSphereWithTheirDirections)
{
    dynamic_array<SkyboxGenerator::CubemapSkyboxVertex> vertices(kMemTempAlloc);
    SkyboxGenerator::GenerateCubemapSkyboxVertices(vertices);
    // The sphere draw tests expect the same number as their vertex count, so a change to the
    // tessellation has to be made there too.
    ASSERT_EQ(5040u, vertices.size()) << "512 triangles, 224 split at |y| <= 0.5 and 360 at |y| <= 0.25";
    for (const auto& v : vertices)
    {
        ASSERT_NEAR(1.0f, Magnitude(v.position), 1e-5f);
        ASSERT_EQ(v.position, v.uvw);
        // The combined value is 255 only if all four channels are.
        ASSERT_EQ(255, v.color[0] & v.color[1] & v.color[2] & v.color[3]);
    }
    // The triangles cover the sphere without overlap (the sky shaders draw both windings): their
    // flat areas add up to a little under the sphere's 4 pi.
    double area = 0.0;
    for (size_t i = 0; i < vertices.size(); i += 3)
    {
        const Vector3f a = vertices[i].position, b = vertices[i + 1].position, c = vertices[i + 2].position;
        // Half the length of the cross product of two edges is the area of the triangle.
        area += 0.5 * Magnitude(Cross(b - a, c - a));
    }
    // Flat triangles cut inside the sphere, so their sum stays below 4 pi, about 12.57. Gaps of
    // more than about three percent bring it under the lower limit of about 12.19, and large
    // overlaps push it over the upper one.
    EXPECT_GT(area, 4.0 * M_PI * 0.97);
    EXPECT_LT(area, 4.0 * M_PI);
}

TEST(SkyboxGenerator, TheBoxFacesLieOnTheirSidesInOrder)
{
    // +Z, -Z, +X, -X, +Y, -Y: the axis and sign every vertex of the face shares.
    const int axis[6] = {2, 2, 0, 0, 1, 1};
    const float side[6] = {1, -1, 1, -1, 1, -1};
    static_assert(sizeof(SkyboxGenerator::kSkyboxVB) == 864, "36 vertices of 24 bytes");
    for (int face = 0; face < 6; ++face)
        for (int k = 0; k < 6; ++k)
        {
            // Each face owns six vertices in a row: face 3 takes 18 to 23, which share x = -1.
            const SkyboxGenerator::SixFaceVertex& v = SkyboxGenerator::kSkyboxVB[6 * face + k];
            EXPECT_EQ(side[face], v.position[axis[face]]) << face << " " << k;
        }
    // The first triangle's corners A, B, C take texture coordinates (0, 1), (1, 1), (1, 0).
    EXPECT_EQ(0.0f, SkyboxGenerator::kSkyboxVB[0].uv[0]);
    EXPECT_EQ(1.0f, SkyboxGenerator::kSkyboxVB[1].uv[0]);
    EXPECT_EQ(0.0f, SkyboxGenerator::kSkyboxVB[2].uv[1]);
}

// The expected text carries the 24-byte stride and ends in the first vertex and the vertex count,
// so face 5 ends in 30,6. Comparing by index also checks the order, since pass i has to meet face
// i.
TEST_F(SkyboxTest, ASixPassMaterialWithoutLitPassesDrawsFaceByFace)
{
    std::string passes;
    for (int i = 0; i < 6; ++i)
        passes += Pass(nullptr);
    Skybox::RenderSkybox(Material(passes), *m_Camera);
    const std::vector<std::string> draws = Draws();
    ASSERT_EQ(6u, draws.size());
    for (int face = 0; face < 6; ++face)
        EXPECT_EQ("0 1 1 s24 r0,0,0,0," + std::to_string(6 * face) + ",6", draws[(size_t)face]);
}

TEST_F(SkyboxTest, OtherMaterialsDrawTheSphereWithTheirAlwaysVertexAndForwardBasePasses)
{
    // One ForwardBase pass among the six is enough to leave the box path, yet all six are still
    // drawn, each over the whole sphere. ShadowCaster and ForwardAdd passes are skipped, so the
    // last case draws nothing.
    const struct
    {
        const char* what;
        std::string passes;
        size_t draws;
    } cases[] = {
        {"six passes, one lit", Pass(nullptr) + Pass(nullptr) + Pass(nullptr) + Pass(nullptr) + Pass(nullptr) + Pass("ForwardBase"), 6},
        {"one pass", Pass(nullptr), 1},
        {"vertex and shadow caster", Pass("Vertex") + Pass("ShadowCaster"), 1},
        {"forward add only", Pass("ForwardAdd"), 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // All cases share one device, so earlier calls are dropped to count this case's draws
        // alone.
        m_Device.ClearCalls();
        Skybox::RenderSkybox(Material(c.passes), *m_Camera);
        const std::vector<std::string> draws = Draws();
        ASSERT_EQ(c.draws, draws.size());
        for (const std::string& draw : draws)
            EXPECT_EQ("0 1 1 s28 r0,0,0,0,0,5040", draw);
    }
    m_Device.ClearCalls();
    Skybox::RenderSkybox(nullptr, *m_Camera);
    EXPECT_TRUE(Draws().empty()) << "no material, no sky";
}

// In the perspective case a point at view distance d gets the depth 0.999999 - 0.01 / d, about
// 0.999994 at 2000. The sky therefore lands just short of the far plane at 1 instead of being
// clipped by it.
TEST_F(SkyboxTest, TheSkyIsScaledAroundTheCameraAndPushedToTheFarPlane)
{
    m_Camera->GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f(1, 2, 3));
    for (bool orthographic : {false, true})
    {
        SCOPED_TRACE(orthographic ? "orthographic" : "perspective");
        m_Camera->SetOrthographic(orthographic);
        // Emptied for each camera type so that index 0 is the draw made below.
        m_Device.projections.clear();
        m_Device.worlds.clear();
        // Taken from the device before the draw, to show afterwards that the sky's projection has
        // not stayed behind.
        const Matrix4x4f before = m_Device.GetProjectionMatrix();
        Skybox::RenderSkybox(Material(Pass(nullptr)), *m_Camera);
        ASSERT_EQ(1u, m_Device.projections.size());
        const Matrix4x4f& p = m_Device.projections[0];
        EXPECT_FLOAT_EQ(-0.999999f, p.Get(2, 2));
        EXPECT_FLOAT_EQ(-1.0f, p.Get(3, 2));
        EXPECT_FLOAT_EQ(-1.999999f * 0.005f, p.Get(2, 3));
        if (orthographic)
        {
            // Not the camera's orthographic projection: the identity with the three elements.
            EXPECT_EQ(1.0f, p.Get(0, 0));
            EXPECT_EQ(1.0f, p.Get(1, 1));
            EXPECT_EQ(1.0f, p.Get(3, 3));
        }
        else
            EXPECT_EQ(0.0f, p.Get(3, 3));
        const Matrix4x4f& w = m_Device.worlds[0];
        EXPECT_FLOAT_EQ(2000.0f, w.Get(0, 0)) << "far x 10";
        EXPECT_EQ(Vector3f(1, 2, 3), w.GetPosition());
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(before.m_Data[i], m_Device.GetProjectionMatrix().m_Data[i]) << "restored";
    }
}

TEST_F(SkyboxTest, WithoutASunTheSkyLooksDownMinusZInBlack)
{
    // A w of 0 makes the value a direction rather than a position. The colour is written as zero
    // too, so a sky shader does not see one left from an earlier light.
    Skybox::SetupSun(*m_Camera, m_Device);
    const BuiltinShaderParamValues& values = m_Device.GetBuiltinParamValues();
    EXPECT_EQ(Vector4f(0, 0, -1, 0), values.GetVectorParam(kShaderVecWorldSpaceLightPos0));
    EXPECT_EQ(Vector4f(0, 0, 0, 0), values.GetVectorParam(kShaderVecLightColor0Forward));
}

TEST_F(SkyboxTest, TheCamerasOwnEnabledSkyboxComesBeforeTheScenes)
{
    EXPECT_EQ(nullptr, GetCameraSkyboxMaterial(*m_Camera)) << "no component and no render settings";
    Skybox* skybox = static_cast<Skybox*>(AddComponent(m_Camera->GetGameObject(), "Skybox", nullptr));
    ASSERT_NE(nullptr, skybox);
    Derud::Material* material = Material(Pass(nullptr));
    skybox->SetMaterial(material);
    EXPECT_EQ(material, GetCameraSkyboxMaterial(*m_Camera));
    // There are no render settings to supply a scene sky, so the null result shows that a disabled
    // component's material is ignored.
    skybox->SetEnabled(false);
    EXPECT_EQ(nullptr, GetCameraSkyboxMaterial(*m_Camera));
    skybox->SetEnabled(true);
    skybox->SetMaterial(nullptr);
    EXPECT_EQ(nullptr, skybox->GetMaterial());
}

TEST_F(SkyboxTest, TheSkyboxClassIsRegisteredAsABehaviour)
{
    ASSERT_TRUE(Object::IsClassIDRegistered(CLASS_Skybox));
    EXPECT_STREQ("Skybox", Object::ClassIDToString(CLASS_Skybox));
    EXPECT_EQ(CLASS_Skybox, Object::StringToClassID("Skybox"));
    EXPECT_EQ(CLASS_Behaviour, Object::GetSuperClassID(CLASS_Skybox));
    // Produced by itself, without a game object to own it, so the test has to destroy it.
    Object* object = Object::Produce(CLASS_Skybox);
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(CLASS_Skybox, object->GetClassID());
    DestroySingleObject(object);
}

// A sky camera leaves the colour to the sky and clears depth and stencil alone, unless the device
// prefers full clears; without a sky material it clears everything, and so does a colour camera.
TEST_F(SkyboxTest, TheCameraClearLeavesTheColourToTheSkyUnlessTheDevicePrefersFullClears)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    // The caps outlive this test, so the old value is put back at the end. The one assertion that
    // can leave the test early stands before the first change.
    const bool preferred = caps.preferFullClear;
    Skybox* skybox = static_cast<Skybox*>(AddComponent(m_Camera->GetGameObject(), "Skybox", nullptr));
    ASSERT_NE(nullptr, skybox);
    Derud::Material* sky = Material(Pass(nullptr));
    struct Case
    {
        int clearFlags;
        bool withSky, prefersFull;
        unsigned deviceFlags;
    };
    // Flags 6 are depth and stencil, and 7 adds the colour. A camera that clears depth only gets 6
    // even with a sky set and full clears not preferred.
    const Case cases[] = {{kCameraClearSkybox, true, false, 6},  {kCameraClearSkybox, true, true, 7},
                          {kCameraClearSkybox, false, false, 7}, {kCameraClearSolidColor, true, false, 7},
                          {kCameraClearDepth, true, false, 6}};
    for (const Case& c : cases)
    {
        caps.preferFullClear = c.prefersFull;
        skybox->SetMaterial(c.withSky ? sky : nullptr);
        m_Camera->SetClearFlags(c.clearFlags);
        m_Device.ClearCalls();
        m_Camera->Clear();
        std::vector<unsigned> clears;
        // The conversion stops after the leading number of the recorded arguments, which is the
        // flags.
        for (const RecordingGfxDevice::Call& call : m_Device.GetCalls())
            if (call.name == "Clear")
                clears.push_back((unsigned)std::stoul(call.args));
        // Comparing whole lists also requires that there was exactly one clear.
        EXPECT_EQ(std::vector<unsigned>{c.deviceFlags}, clears) << c.clearFlags << " " << c.withSky << " " << c.prefersFull;
    }
    caps.preferFullClear = preferred;
}

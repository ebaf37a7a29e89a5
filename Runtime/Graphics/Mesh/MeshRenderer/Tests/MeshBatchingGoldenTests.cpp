// Dynamic batching on the OpenGL ES device (llvmpipe): a hundred small meshes drawn as batches
// give the same image as the same meshes drawn one by one.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Camera/BaseRenderer/RenderMultipleMeshData.h"
#include "Runtime/GfxDevice/opengles/Tests/GoldenImage.h"
#include "Runtime/GfxDevice/opengles/Tests/HeadlessGLESDevice.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshBatching.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshVertexFormat.h"

namespace
{
// The #version directive follows the opening parenthesis directly, because GLSL ES 3.00 accepts it
// only at the very start of the source.
const char* const kVertexColorProgram = R"(#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
uniform mat4 glstate_matrix_mvp;
out vec4 color;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; color = _glesColor; }
#endif
#ifdef FRAGMENT
precision mediump float;
in vec4 color;
out vec4 fragColor;
void main() { fragColor = color; }
#endif
)";

// Colours from the world-space normal and tangent: meshes without either read the device's
// defaults, alone from its default streams and batched from the batch's own copies.
const char* const kNormalTangentProgram = R"(#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
in vec4 _glesTANGENT;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
out vec4 color;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    vec3 n = normalize(mat3(glstate_matrix_modelview0) * _glesNormal);
    vec3 t = normalize(mat3(glstate_matrix_modelview0) * _glesTANGENT.xyz);
    color = vec4(0.5 + 0.5 * n.x, 0.5 + 0.5 * n.y, 0.5 + 0.5 * t.x, 0.5 + 0.5 * _glesTANGENT.w);
}
#endif
#ifdef FRAGMENT
precision mediump float;
in vec4 color;
out vec4 fragColor;
void main() { fragColor = vec4(color.rgb * color.a, 1.0); }
#endif
)";

// Side in pixels of the square target, shared by the device and the captured image: a capture
// takes 128 x 128 x 4 = 65,536 bytes.
constexpr int kSize = 128;

// Draws one list of entries twice, batched and one by one, with the device state otherwise equal.
// A test adds its instances first and then calls Draw; the entries hold plain pointers to
// renderers of the object model, so they must not outlive it.
class MeshBatchingGoldenTest : public ::testing::Test, protected HeadlessGLESDevice
{
protected:
    void SetUp() override
    {
        Derud::GameObject::InitializeMessageHandlers();
        // Start reports trouble through fatal assertions, which leave only the function they are
        // in; the check after it stops SetUp as well.
        Start(kHostGraphicsAPIGLES3, kSize, kSize);
        ASSERT_FALSE(HasFatalFailure());
        // Created here and not with the fixture, so that the device is already running and
        // TearDown can end the object model before the device stops.
        m_Objects = std::make_unique<ScopedObjectModel>(Options());
        UseProgram(kVertexColorProgram);
    }
    // Replaces the current program together with the parameters and channel assignments that
    // belong to it. SetUp has loaded the vertex colour program by the time a test calls this, so
    // the earlier program is destroyed first. A failed assertion here returns only to the caller,
    // which has to look at HasFatalFailure itself.
    void UseProgram(const char* source)
    {
        if (m_Program)
            device->DestroyGpuProgram(m_Program);
        CreateGpuProgramOutput output;
        m_Program = device->CreateGpuProgram(kShaderGpuProgramGLES3, source, output);
        ASSERT_TRUE(m_Program != nullptr && m_Program->IsSupported());
        // The parameters are taken over and the channel assignments copied, since the output they
        // come from ends with this function.
        m_Params.reset(output.TakeParams());
        m_Channels = *output.GetChannelAssigns();
    }
    // Takes things down in reverse order of their use: entries, objects, program, declaration
    // caches, device. GoogleTest calls this even when SetUp stopped early, hence the null checks
    // on the object model and the device.
    void TearDown() override
    {
        m_Entries.clear();
        if (m_Objects)
        {
            // Has to run while the renderers still exist; the next line ends them.
            Renderer::UpdateAllRenderersInternal(true);
            m_Objects.reset();
        }
        if (device && m_Program)
            device->DestroyGpuProgram(m_Program);
        // Cleared before Stop, while the device is still there.
        GetMeshVertexFormatManager().ClearDeclarationCaches();
        Stop();
    }

    static ScopedObjectModel::Options Options()
    {
        ScopedObjectModel::Options options;
        options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
        return options;
    }

    // A small fan of `sides` triangles around the origin in one colour, radius 1.
    Mesh& MakeShape(int sides, const ColorRGBA32& color)
    {
        // Vertex 0 is the centre in the full colour and the rim has half of it, so a wrongly
        // indexed vertex shows as a wrong gradient. A hexagon has 7 vertices and 18 indices. No
        // normals or tangents are set, which the default stream test depends on.
        Mesh* mesh = CreateObjectFromCode<Mesh>();
        std::vector<Vector3f> v(1, Vector3f(0, 0, 0));
        std::vector<ColorRGBA32> c(1, color);
        std::vector<uint32_t> indices;
        for (int i = 0; i < sides; ++i)
        {
            const float a = 6.2831853f * float(i) / float(sides);
            v.push_back(Vector3f(std::cos(a), std::sin(a), 0));
            c.push_back(ColorRGBA32(uint8_t(color.r / 2), uint8_t(color.g / 2), uint8_t(color.b / 2), 255));
            // The modulo closes the fan: for six sides the last triangle, i = 5, is 0, 6, 1.
            indices.insert(indices.end(), {0u, uint32_t(1 + i), uint32_t(1 + (i + 1) % sides)});
        }
        mesh->SetVertices(v.data(), v.size());
        mesh->SetColors(c.data(), c.size());
        mesh->SetIndices(indices.data(), (uint32_t)indices.size(), 0, kPrimitiveTriangles);
        return *mesh;
    }

    // The placement goes into the entry's matrix only; the game object's own transform is left as
    // created. One material slot means one draw per instance.
    void AddInstance(Mesh& mesh, const Matrix4x4f& world)
    {
        Derud::GameObject& go = CreateGameObject("M", "Transform", nullptr);
        MeshRenderer& renderer = *static_cast<MeshRenderer*>(AddComponent(go, CLASS_MeshRenderer, nullptr, nullptr));
        renderer.SetSharedMesh(&mesh);
        renderer.SetMaterialCount(1);
        RenderMultipleEntry entry;
        entry.worldMatrix = world;
        entry.renderer = &renderer;
        m_Entries.push_back(entry);
    }

    golden::Image Draw(bool batching)
    {
        device->BeginFrame();
        // Reset for each call, so the statistics read after Draw are those of this draw alone.
        device->ResetFrameStats();
        device->Clear(kGfxClearAll, ColorRGBAf(0.05f, 0.05f, 0.1f, 1), 1.0f, 0);
        GfxDepthState noDepth;
        noDepth.depthFunc = kFuncDisabled;
        noDepth.depthWrite = 0;
        device->SetDepthState(device->CreateDepthState(noDepth));
        // Shapes turned about any axis may show their back, and culling would drop them from the
        // image.
        GfxRasterState noCull;
        noCull.cullMode = kCullOff;
        device->SetRasterState(device->CreateRasterState(noCull));
        // With identity view and projection, world positions are clip positions: whatever lies
        // between -1 and 1 in x and y is on the image.
        device->SetViewMatrix(Matrix4x4f::identity);
        device->SetProjectionMatrix(Matrix4x4f::identity);
        device->SetWorldMatrix(Matrix4x4f::identity);
        dynamic_array<uint8_t> buffer;
        m_Params->PrepareValues(nullptr, nullptr, buffer, 0, nullptr, nullptr);
        GpuProgram* programs[kShaderTypeCount] = {};
        const GpuProgramParameters* params[kShaderTypeCount] = {};
        const uint8_t* buffers[kShaderTypeCount] = {};
        // Only the vertex slot is filled: the one program was built from a source with both the
        // vertex and the fragment stage.
        programs[kShaderVertex] = m_Program;
        params[kShaderVertex] = m_Params.get();
        buffers[kShaderVertex] = buffer.data();
        device->SetShadersThreadable(programs, params, buffers);

        RenderMultipleMeshData data;
        data.entries = m_Entries.data();
        data.count = (int)m_Entries.size();
        data.batching = batching;
        RenderMultipleMeshes(data, m_Channels, true);
        device->EndFrame();
        golden::Image image;
        image.width = image.height = kSize;
        image.rgba.resize(kSize * kSize * 4);
        device->CaptureScreenshot(0, 0, kSize, kSize, image.rgba.data());
        return image;
    }

    std::unique_ptr<ScopedObjectModel> m_Objects;
    GpuProgram* m_Program = nullptr;
    std::unique_ptr<GpuProgramParameters> m_Params;
    ChannelAssigns m_Channels;
    // The instances in drawing order; both Draw calls of a test read the same list.
    std::vector<RenderMultipleEntry> m_Entries;
};
}

// The grid holds 34 hexagons, 33 triangles and 33 octagons, together 667 vertices and 567
// triangles, few enough for a single batch.
TEST_F(MeshBatchingGoldenTest, AHundredSmallMeshesBatchedLookAsDrawnOneByOne)
{
    Mesh& hexagon = MakeShape(6, ColorRGBA32(255, 160, 40, 255));
    Mesh& triangle = MakeShape(3, ColorRGBA32(60, 200, 255, 255));
    Mesh& octagon = MakeShape(8, ColorRGBA32(120, 255, 90, 255));
    Mesh* shapes[3] = {&hexagon, &triangle, &octagon};
    for (int i = 0; i < 100; ++i)
    {
        // Column and row of a ten by ten grid: i = 37 gives x = 7, y = 3, a centre at (0.5, -0.3)
        // and shape (7 + 3) % 3 = 1, the triangle.
        const int x = i % 10, y = i / 10;
        Matrix4x4f world;
        // The quaternion turns about z by twice the angle in its sine and cosine, so by 0.2
        // radians more per instance. Width and height differ, and the height grows by column, so
        // every matrix is its own. With a half width of at most 0.08 and a spacing of 0.2,
        // neighbours do not overlap.
        world.SetTRS(Vector3f(-0.9f + 0.2f * float(x), -0.9f + 0.2f * float(y), 0),
                     Quaternionf(0, 0, std::sin(0.1f * float(i)), std::cos(0.1f * float(i))),
                     Vector3f(0.08f, 0.06f + 0.002f * float(x), 1));
        AddInstance(*shapes[(x + y) % 3], world);
    }

    const golden::Image batched = Draw(true);
    // Copied by value, because the second Draw resets the device's counters.
    const GfxDeviceStats::DrawStats stats = device->GetFrameStats().GetDrawStats();
    EXPECT_EQ(1, stats.dynamicBatches) << "one run of small meshes with one channel layout";
    EXPECT_EQ(100, stats.dynamicBatchedCalls);
    // The expected totals are summed from the meshes themselves, so the batch has to account for
    // every instance in full.
    int triangles = 0, vertices = 0;
    for (const RenderMultipleEntry& e : m_Entries)
    {
        const Mesh& mesh = *static_cast<MeshRenderer*>(e.renderer)->GetMeshUsedForRendering();
        triangles += int(mesh.GetSubMesh(0).indexCount / 3);
        vertices += int(mesh.GetVertexCount());
    }
    EXPECT_EQ(triangles, stats.dynamicBatchedTris);
    EXPECT_EQ(vertices, stats.dynamicBatchedVerts);

    const golden::Image alone = Draw(false);
    EXPECT_EQ(0, device->GetFrameStats().GetDrawStats().dynamicBatches);
    EXPECT_EQ(100, device->GetFrameStats().GetDrawStats().calls);
    // Both images are compared with one stored picture and not with each other, so an error common
    // to both paths fails too. An empty string means a match.
    EXPECT_EQ("", golden::Compare(alone, std::string(DERUD_MESH_BATCHING_GOLDEN_DIR) + "/hundred-meshes.png"));
    EXPECT_EQ("", golden::Compare(batched, std::string(DERUD_MESH_BATCHING_GOLDEN_DIR) + "/hundred-meshes.png"));
}

// A mesh without the normal and tangent its shader reads is batched with the device's default
// normal and tangent, turned by its matrix as its own would be: the batch looks as the meshes
// drawn one by one with the default streams.
TEST_F(MeshBatchingGoldenTest, MeshesWithoutTheNormalAndTangentTheirShaderReadsBatchWithTheDefaults)
{
    UseProgram(kNormalTangentProgram);
    ASSERT_FALSE(HasFatalFailure());
    // If the compiled program read neither channel, no defaults would be needed and the test would
    // pass without proving anything.
    ASSERT_NE(0u, m_Channels.GetSourceMap() & (1u << kShaderChannelNormal));
    ASSERT_NE(0u, m_Channels.GetSourceMap() & (1u << kShaderChannelTangent));
    Mesh& hexagon = MakeShape(6, ColorRGBA32(255, 255, 255, 255));
    Mesh& square = MakeShape(4, ColorRGBA32(255, 255, 255, 255));
    Mesh* shapes[2] = {&hexagon, &square};
    for (int i = 0; i < 16; ++i)
    {
        const int x = i % 4, y = i / 4;
        // Turned about every axis, so the default normal and tangent point everywhere.
        Quaternionf q = AxisAngleToQuaternion(Normalize(Vector3f(0.3f + 0.2f * float(x), 0.5f, 0.2f + 0.3f * float(y))),
                                              0.4f * float(i));
        Matrix4x4f world;
        // Equal scale on all axes, a radius of 0.2 against a spacing of 0.5: shapes do not
        // overlap, and depth stays within -0.2 to 0.2, inside the clip range.
        world.SetTRS(Vector3f(-0.75f + 0.5f * float(x), -0.75f + 0.5f * float(y), 0), q, Vector3f(0.2f, 0.2f, 0.2f));
        AddInstance(*shapes[(x + y) % 2], world);
    }

    const golden::Image batched = Draw(true);
    // Hexagons with 7 vertices and squares with 5 still share one batch, as their channel layout
    // is the same.
    EXPECT_EQ(1, device->GetFrameStats().GetDrawStats().dynamicBatches);
    const golden::Image alone = Draw(false);
    EXPECT_EQ(0, device->GetFrameStats().GetDrawStats().dynamicBatches);
    EXPECT_EQ("", golden::Compare(alone, std::string(DERUD_MESH_BATCHING_GOLDEN_DIR) + "/default-normal-tangent.png"));
    EXPECT_EQ("", golden::Compare(batched, std::string(DERUD_MESH_BATCHING_GOLDEN_DIR) + "/default-normal-tangent.png"));
}

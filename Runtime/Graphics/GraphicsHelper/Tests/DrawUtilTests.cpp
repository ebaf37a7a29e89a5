// DrawUtil's mesh draws on the recording device: sub-mesh choice, clamping, matrices put back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Graphics/GraphicsHelper/DrawUtil.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Mesh/Meshes/Tests/MeshTestDevice.h"
#include "Runtime/Math/Quaternion.h"

namespace
{
// Each test gets its own object model and recording device. Meshes are built from code, drawn
// through DrawUtil, and judged by the text of the recorded DrawBuffers calls.
class DrawUtilTest : public ::testing::Test
{
protected:
    // Position is the one channel bound, and the one the test meshes fill.
    DrawUtilTest() { m_Channels.Bind(kShaderChannelVertex, kVertexCompVertex); }

    // Six vertices, two sub-meshes of one triangle each.
    Mesh& TwoTriangles()
    {
        Mesh* mesh = CreateObjectFromCode<Mesh>();
        std::vector<Vector3f> v(6);
        // The y values alternate between 0 and 1, so no three consecutive vertices lie on a line
        // and each triangle has an area.
        for (int i = 0; i < 6; ++i)
            v[size_t(i)] = Vector3f(float(i), float(i % 2), 0);
        mesh->SetVertices(v.data(), v.size());
        // The count is set first, so that sub-mesh 1 exists when its indices arrive.
        mesh->SetSubMeshCount(2);
        for (uint32_t s = 0; s < 2; ++s)
        {
            // Sub-mesh 0 gets 0, 1, 2 and sub-mesh 1 gets 3, 4, 5, so the two share no vertex.
            const uint32_t indices[3] = {3 * s, 3 * s + 1, 3 * s + 2};
            mesh->SetIndices(indices, 3, s, kPrimitiveTriangles);
        }
        return *mesh;
    }
    std::vector<std::string> Draws() const { return m_Device.CallArgs("DrawBuffers"); }

    static ScopedObjectModel::Options Options()
    {
        ScopedObjectModel::Options options;
        options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
        return options;
    }
    // Members are destroyed in reverse order, so the object model declared first outlives the
    // device and the channels. It must also exist before a test creates a mesh.
    ScopedObjectModel m_Objects{Options()};
    MeshTestDevice m_Device;
    ChannelAssigns m_Channels;
};
}

TEST_F(DrawUtilTest, MinusOneDrawsEverySubMeshAndTheMatricesComeBack)
{
    Mesh& mesh = TwoTriangles();
    Matrix4x4f view, world, at;
    // The three translations differ, so a matrix left over from the draw can't pass for a restored
    // one.
    view.SetTranslate(Vector3f(0, 0, -5));
    world.SetTranslate(Vector3f(7, 0, 0));
    at.SetTranslate(Vector3f(1, 2, 3));
    m_Device.device.SetViewMatrix(view);
    m_Device.device.SetWorldMatrix(world);
    // Clearing the calls after the set-up leaves only the draws under test in the record.
    m_Device.device.ClearCalls();

    DrawUtil::DrawMesh(m_Channels, mesh, at, -1);
    const std::vector<std::string> draws = Draws();
    ASSERT_EQ(2u, draws.size());
    // Both ranges hold three indices. The second starts at byte 6, after three indices of two
    // bytes each, which tells the sub-meshes apart.
    EXPECT_NE(std::string::npos, draws[0].find(" r0,0,3,")) << draws[0];
    EXPECT_NE(std::string::npos, draws[1].find(" r0,6,3,")) << draws[1];
    // Column 3 holds the translation: x of the world matrix is 7 again, not the 1 of the draw, and
    // z of the view is -5.
    EXPECT_EQ(7.0f, m_Device.device.GetWorldMatrix().Get(0, 3));
    EXPECT_EQ(-5.0f, m_Device.device.GetViewMatrix().Get(2, 3));

    // One sub-mesh; an index past the last draws the last one.
    m_Device.device.ClearCalls();
    DrawUtil::DrawMesh(m_Channels, mesh, Vector3f(1, 0, 0), Quaternionf::identity, 1);
    DrawUtil::DrawMesh(m_Channels, mesh, at, 2);
    // Of the two sub-meshes, indices 2 and 7 both clamp to 1, so the three draws have the same
    // range although they use both overloads.
    DrawUtil::DrawMesh(m_Channels, mesh, Vector3f(1, 0, 0), Quaternionf::identity, 7);
    ASSERT_EQ(3u, Draws().size());
    for (const std::string& draw : Draws())
        EXPECT_NE(std::string::npos, draw.find(" r0,6,3,")) << draw;
}

TEST_F(DrawUtilTest, RawDrawsClampTheSubMeshAndTextMeshesDrawTheirFirst)
{
    Mesh& mesh = TwoTriangles();
    m_Device.device.ClearCalls();
    // Index 5 clamps to 1, while the text mesh draw passes 0 itself, so the two recorded ranges
    // have to differ.
    DrawUtil::DrawMeshRaw(m_Channels, mesh, 5);
    DrawUtil::DrawTextMeshRaw(m_Channels, mesh, 1u << kShaderChannelVertex);
    const std::vector<std::string> draws = Draws();
    ASSERT_EQ(2u, draws.size());
    EXPECT_NE(std::string::npos, draws[0].find(" r0,6,3,")) << "clamped to the last: " << draws[0];
    EXPECT_NE(std::string::npos, draws[1].find(" r0,0,3,")) << draws[1];

    // A mesh without vertices has no vertex buffer: nothing.
    Mesh* empty = CreateObjectFromCode<Mesh>();
    m_Device.device.ClearCalls();
    // This has to return quietly: with no vertex buffer, DrawMeshRaw stops before it reaches the
    // device.
    DrawUtil::DrawMeshRaw(m_Channels, *empty, 0);
    EXPECT_TRUE(Draws().empty());
}

namespace
{
// Applying the program does nothing, because the test needs only its presence in the domain slot.
class DomainProgram : public GpuProgram
{
public:
    void ApplyGpuProgram(const GpuProgramParameters&, const uint8_t*) override {}
};
}

// A raw draw under a domain program is of patches: a strip takes its triangle-list copy.
TEST_F(DrawUtilTest, RawDrawsOfAStripUnderTessellationTakeItsTriangleList)
{
    Mesh* mesh = CreateObjectFromCode<Mesh>();
    std::vector<Vector3f> v(4);
    for (int i = 0; i < 4; ++i)
        v[size_t(i)] = Vector3f(float(i), float(i % 2), 0);
    mesh->SetVertices(v.data(), v.size());
    const uint32_t strip[4] = {0, 1, 2, 3};
    mesh->SetIndices(strip, 4, 0, kPrimitiveTriangleStrip);

    DomainProgram domain;
    GpuProgram* programs[kShaderTypeCount] = {};
    const GpuProgramParameters* params[kShaderTypeCount] = {};
    const uint8_t* buffers[kShaderTypeCount] = {};
    // The strip has 4 indices from byte 0. Its list form holds (4 - 2) * 3 = 6 indices and starts
    // at byte 8, right after the strip's 4 indices of 2 bytes.
    const struct
    {
        bool tessellating;
        const char* range;
    } cases[] = {{false, " r1,0,4,"}, {true, " r0,8,6,"}};
    for (const auto& c : cases)
    {
        // The same mesh is drawn in both cases, so the bound domain program is the only cause of a
        // different range.
        programs[kShaderDomain] = c.tessellating ? &domain : nullptr;
        m_Device.device.SetShadersThreadable(programs, params, buffers);
        m_Device.device.ClearCalls();
        DrawUtil::DrawMeshRaw(m_Channels, *mesh, 0);
        ASSERT_EQ(1u, Draws().size());
        EXPECT_NE(std::string::npos, Draws()[0].find(c.range)) << Draws()[0];
    }
    // The program is a local and is destroyed before the fixture's device, so it is unbound here
    // to leave the device no pointer to it.
    programs[kShaderDomain] = nullptr;
    m_Device.device.SetShadersThreadable(programs, params, buffers);
}

// LOD groups through a camera's cull on llvmpipe: each group's fine level is a cube and its
// coarse level a quad; the nearest group shows its cube, the middle one its quad, the farthest
// none. A group inside its cross-fade band hands both levels to the render loop with their fades.
#include <gtest/gtest.h>

#include "Runtime/Camera/Core/CullResults.h"
#include "Runtime/Camera/RenderLoops/Tests/GLESSceneTest.h"
#include "Runtime/Camera/RenderLoops/Tests/SceneTestObjects.h"
#include "Runtime/Graphics/LOD/LODGroup.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"

namespace
{
class LODGoldenTest : public gles_scene_test::GLESSceneTest
{
protected:
    void SetUp() override
    {
        GLESSceneTest::SetUp();
        if (HasFatalFailure())
            return;
        Derud::GameObject::InitializeMessageHandlers();
        InitializeLODGroupManager();
        m_Cube = scene_test::MakeCube();
        m_Quad = scene_test::MakeQuad();
        // Uploaded as a loaded mesh would be: mesh renderers draw the device's buffers as they are.
        m_Cube->CreateMesh();
        m_Quad->CreateMesh();
    }
    void TearDown() override
    {
        GLESSceneTest::TearDown();
        CleanupLODGroupManager();
    }

    Renderer& MakeRenderer(const char* name, Mesh* mesh, Derud::Material* material, const Vector3f& position)
    {
        Derud::GameObject& go = CreateGameObject(name, "Transform", "MeshFilter", "MeshRenderer", nullptr);
        go.QueryComponent<Transform>()->SetPosition(position);
        go.QueryComponent<MeshFilter>()->SetSharedMesh(mesh);
        Renderer& renderer = *go.QueryComponent<Renderer>();
        renderer.SetMaterialCount(1);
        renderer.SetMaterial(material, 0);
        return renderer;
    }

    // A group of size 1 switching from its cube to its quad at relative height 0.3 (distance
    // 3.33) and culled below 0.08 (12.5).
    LODGroup& MakeGroup(const Vector3f& position, float fadeWidth = 0.0f)
    {
        Renderer& fine = MakeRenderer("Cube", m_Cube, MakeMaterial("Unlit/Color", ColorRGBAf(0.9f, 0.3f, 0.2f, 1)), position);
        Renderer& coarse = MakeRenderer("Quad", m_Quad, MakeMaterial("Unlit/ColorIgnoreProjector", ColorRGBAf(0.2f, 0.4f, 1, 1)), position);
        Derud::GameObject& go = CreateGameObject("Group", "Transform", "LODGroup", nullptr);
        go.QueryComponent<Transform>()->SetPosition(position);
        LODGroup& group = *go.QueryComponent<LODGroup>();
        std::vector<LOD> lods(2);
        lods[0].screenRelativeHeight = 0.3f;
        lods[0].fadeTransitionWidth = fadeWidth;
        lods[0].renderers.push_back(LODRenderer{PPtr<Renderer>(&fine)});
        lods[1].screenRelativeHeight = 0.08f;
        lods[1].renderers.push_back(LODRenderer{PPtr<Renderer>(&coarse)});
        group.SetLODArray(lods);
        return group;
    }

    Mesh* m_Cube = nullptr;
    Mesh* m_Quad = nullptr;
};

TEST_F(LODGoldenTest, MeshesSwitchByDistance)
{
    MakeCamera("Main", Vector3f(0, 0, 0), ColorRGBAf(0.05f, 0.05f, 0.1f, 1));
    MakeGroup(Vector3f(-0.9f, 0, 2.5f));
    MakeGroup(Vector3f(0.8f, 0.3f, 6.0f));
    MakeGroup(Vector3f(2.0f, -1.0f, 14.0f));
    EXPECT_EQ("", Compare(RenderFrame(), DERUD_LOD_GOLDEN_DIR, "lod-by-distance"));
}

TEST_F(LODGoldenTest, CrossFadeBandGivesBothLevelsTheirFades)
{
    Camera& camera = MakeCamera("Main", Vector3f(0, 0, 0), ColorRGBAf(0, 0, 0, 1));
    LODGroup& group = MakeGroup(Vector3f(0, 0, 2.7f), 0.5f);
    group.SetFadeMode(kLODFadeModeCrossFade);
    CullResults results;
    camera.Cull(results);
    ASSERT_EQ(2u, results.nodes.size()) << "both levels inside the band";
    float cubeFade = 0.0f, quadFade = 0.0f;
    for (const VisibleNode& node : results.nodes)
    {
        Renderer* renderer = static_cast<Renderer*>(node.renderer);
        (renderer->GetGameObject().GetName() == std::string("Cube") ? cubeFade : quadFade) = node.lodFade;
    }
    EXPECT_GT(cubeFade, 0.0f) << "a cross-fade is positive";
    EXPECT_GT(quadFade, 0.0f);
    EXPECT_NEAR(1.0f, cubeFade + quadFade, 0.001f) << "the coarser level takes the rest of the weight";
}
}

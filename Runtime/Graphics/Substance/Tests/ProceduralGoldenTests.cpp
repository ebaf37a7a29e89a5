// Generated procedural textures drawn on llvmpipe: the test package's checker and gradient,
// generated on the procedural worker and uploaded to the OpenGL ES device, each on a quad
// through the cameras and the forward loop, compared with a reference image beside the tests.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "External/ProceduralMaterials/Tests/ProceduralTestAssembly.h"
#include "Runtime/Camera/BaseRenderer/RendererScene.h"
#include "Runtime/Camera/RenderLoops/Tests/GLESSceneTest.h"
#include "Runtime/Camera/RenderLoops/Tests/SceneTestObjects.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/SubstanceArchiveData.h"
#include "Runtime/Shaders/Tests/ShaderTestEnvironment.h"

namespace
{
// MakeTiles stores this id in the material, and Resolve answers to it alone. The two must agree,
// or the material gets no package.
constexpr int kPackageID = 900002;

// Returned by reference, so SetUp assigns the pointer and TearDown clears it through the same
// call.
SubstanceArchiveData*& Package()
{
    static SubstanceArchiveData* package = nullptr;
    return package;
}

// Adds a reference on each successful lookup, on top of the fixture's own, which TearDown gives
// back. An unknown id or a cleared package gives null and leaves the count alone.
SubstanceArchiveData* Resolve(int id)
{
    if (id != kPackageID || Package() == nullptr)
        return nullptr;
    Package()->AddRef();
    return Package();
}

// Components that are not passed stay 0: Input("Cells", 4, 13, 4) holds 4, 0, 0, 0.
SubstanceInput Input(const char* name, int internalType, unsigned identifier, float v0 = 0, float v1 = 0, float v2 = 0, float v3 = 0)
{
    SubstanceInput input;
    input.name = name;
    input.internalType = internalType;
    input.internalIdentifier = identifier;
    input.value.scalar[0] = v0;
    input.value.scalar[1] = v1;
    input.value.scalar[2] = v2;
    input.value.scalar[3] = v3;
    input.flags = kSubstanceInputForce;
    return input;
}

class ProceduralGoldenTest : public gles_scene_test::GLESSceneTest
{
protected:
    void SetUp() override
    {
        const std::vector<uint8_t> bytes = proceduraltest::MakeAssemblyBytes();
        // The package and its resolver are in place before the base SetUp and before a test can
        // make a material that looks the package up.
        Package() = DERUD_NEW(SubstanceArchiveData, kMemSubstance)(bytes.data(), bytes.size());
        SetSubstancePackageResolver(&Resolve);
        GLESSceneTest::SetUp();
    }
    void TearDown() override
    {
        // Work still on the worker may use the package, so it is waited for before anything is
        // torn down. The cast picks the overload: WaitFinished also takes a material, and a bare
        // nullptr would fit both.
        if (SubstanceSystem* system = GetSubstanceSystemPtr())
            system->WaitFinished(static_cast<LoadProgress*>(nullptr));
        GLESSceneTest::TearDown();
        // The resolver goes before the package, so no lookup can reach a released one.
        SetSubstancePackageResolver(nullptr);
        Package()->Release(kMemSubstance);
        Package() = nullptr;
    }
    void ReleaseRenderers() override { m_Renderers.clear(); }

    // Graph "Tiles" at 16 x 16: its checker (output 100, four cells a side, tinted) and gradient
    // (output 101), point sampled.
    ProceduralMaterial* MakeTiles()
    {
        ProceduralMaterial* material = static_cast<ProceduralMaterial*>(ProceduralMaterial::PRODUCE(kMemBaseObject, kObjectCreateAndRegister));
        Object::AllocateAndAssignInstanceID(material);
        material->Reset();
        material->SetName("Tiles");
        ProceduralMaterialData& data = material->GetMaterialData();
        data.m_PrototypeName = "Tiles";
        data.m_LoadingBehavior = kProceduralGenerate;
        data.m_Flags = kProceduralFullRebuild;
        // The sizes are exponents of two: 4 stands for 2^4 = 16 pixels a side, the width the test
        // checks.
        data.m_Inputs.push_back(Input("$outputsize", 8, 10, 4, 4));
        data.m_Inputs.push_back(Input("$randomseed", 4, 11));
        SubstanceInput tint = Input("Tint", 3, 12, 1, 1, 1, 1);
        // Ties the tint to output 100, the checker; the gradient does not depend on it.
        tint.alteredTexturesUID = {100};
        data.m_Inputs.push_back(tint);
        data.m_Inputs.push_back(Input("Cells", 4, 13, 4));
        material->SetSubstancePackageID(kPackageID);
        for (unsigned output : {100u, 101u})
        {
            ProceduralTexture* texture = CreateObjectFromCode<ProceduralTexture>();
            texture->SetName(output == 100 ? "Checker" : "Gradient");
            ProceduralTextureData& t = texture->GetTextureData();
            // The output number sits in the upper 32 bits. The cast comes first, since shifting a
            // 32-bit value by 32 is undefined.
            t.substanceTextureUID = static_cast<uint64_t>(output) << 32;
            t.format = kSubstanceRAWWithAlpha;
            t.mipmaps = 1;
            t.alphaSourceIsGrayscale = false;
            t.type = static_cast<int>(output);
            texture->SetFilterMode(0);
            texture->FixNormalUsageAndFormatAtRuntime();
            // The order counts: the test takes the checker from index 0 and the gradient from
            // index 1.
            material->GetTextures().push_back(PPtr<ProceduralTexture>(texture));
        }
        // Comes last, because the inputs, package id and textures must be complete when the
        // material wakes up and asks for its generation.
        material->AwakeFromLoad(kDefaultAwakeFromLoad);
        return material;
    }

    // A unit quad facing the camera with texture coordinates 0 to 1.
    static Mesh* TexturedQuad()
    {
        Mesh* mesh = CreateObjectFromCode<Mesh>();
        const Vector3f v[4] = {Vector3f(-0.5f, -0.5f, 0), Vector3f(0.5f, -0.5f, 0), Vector3f(0.5f, 0.5f, 0), Vector3f(-0.5f, 0.5f, 0)};
        const Vector2f uv[4] = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1), Vector2f(0, 1)};
        mesh->SetVertices(v, 4);
        mesh->SetUv(0, uv, 4);
        // Two triangles sharing the diagonal from corner 0 to corner 2, both clockwise as seen
        // from the camera on the negative z side.
        const uint16_t faces[6] = {0, 2, 1, 0, 3, 2};
        mesh->SetIndices(faces, 6, 0, kPrimitiveTriangles);
        mesh->RecalculateBounds();
        return mesh;
    }

    void AddQuad(Mesh* mesh, Texture* texture, const Vector3f& position)
    {
        Derud::Material* material = MakeMaterial("Hidden/BlitCopy", ColorRGBAf(1, 1, 1, 1));
        material->SetTexture(gles_scene_test::Name("_MainTex"), texture);
        Matrix4x4f world;
        // At a scale of 2.8, quads centred at -1.5 and 1.5 span -2.9 to -0.1 and 0.1 to 2.9, which
        // leaves a gap of 0.2 between them.
        world.SetTRS(position, Quaternionf(0, 0, 0, 1), Vector3f(2.8f, 2.8f, 2.8f));
        m_Renderers.push_back(std::make_unique<scene_test::TestMeshRenderer>(mesh, material, world));
        AABB bounds;
        m_Renderers.back()->GetWorldAABB(bounds);
        GetRendererScene().AddRenderer(m_Renderers.back().get(), bounds, 0);
    }

    // Owns the renderers while the scene is given raw pointers. Each is allocated on its own, so
    // its address stays the same when the vector grows.
    std::vector<std::unique_ptr<scene_test::TestMeshRenderer>> m_Renderers;
};
}

TEST_F(ProceduralGoldenTest, AGeneratedCheckerAndGradient)
{
    ProceduralMaterial* tiles = MakeTiles();
    GetSubstanceSystem().WaitFinished(tiles);
    // Checked after the wait, when the flags and pixels are final. The asserts stop the test
    // before it draws textures that were never filled.
    ASSERT_EQ(0u, tiles->GetFlags() & kProceduralBroken);
    ProceduralTexture* checker = tiles->GetTextures()[0].Resolve();
    ProceduralTexture* gradient = tiles->GetTextures()[1].Resolve();
    ASSERT_TRUE(checker->HasBeenGenerated());
    ASSERT_TRUE(gradient->HasBeenGenerated());
    EXPECT_EQ(16, checker->GetDataWidth());

    MakeCamera("Main", Vector3f(0, 0, -6), ColorRGBAf(0.1f, 0.1f, 0.15f, 1));
    Mesh* quad = TexturedQuad();
    AddQuad(quad, checker, Vector3f(-1.5f, 0, 0));
    AddQuad(quad, gradient, Vector3f(1.5f, 0, 0));
    EXPECT_EQ("", Compare(RenderFrame(), DERUD_PROCEDURAL_GOLDEN_DIR, "procedural-checker-gradient"));
}

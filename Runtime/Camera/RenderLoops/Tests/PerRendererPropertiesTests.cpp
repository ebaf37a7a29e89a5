// Per-renderer values on the OpenGL ES device (llvmpipe): renderers sharing one material draw in
// the colours their own property sheets give, and a renderer without a sheet draws in the
// material's, whatever was drawn before it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Runtime/Camera/BaseRenderer/RendererScene.h"
#include "Runtime/Camera/RenderLoops/Tests/GLESSceneTest.h"
#include "Runtime/Camera/RenderLoops/Tests/SceneTestObjects.h"
#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
using gles_scene_test::Name;

// A test mesh renderer with a property sheet of its own, handed to the device before its draw
// as the mesh renderer does.
class ColoredRenderer : public scene_test::TestMeshRenderer
{
public:
    ColoredRenderer(Mesh* mesh, Derud::Material* material, const Matrix4x4f& world, const ShaderPropertySheet* sheet)
        : TestMeshRenderer(mesh, material, world)
    {
        m_CustomProperties = const_cast<ShaderPropertySheet*>(sheet);
    }
    ~ColoredRenderer() override { m_CustomProperties = nullptr; }
    void Render(int subset, const ChannelAssigns& channels) override
    {
        if (m_CustomProperties != nullptr)
            GetGfxDevice().SetShaderPropertiesShared(m_CustomProperties);
        TestMeshRenderer::Render(subset, channels);
    }
};

struct PixelCounts
{
    int red = 0, green = 0, white = 0;
};

// Pixels in each third of the width (left to right).
std::vector<PixelCounts> CountByThird(const golden::Image& image)
{
    std::vector<PixelCounts> thirds(3);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            const uint8_t* p = &image.rgba[((size_t)y * image.width + x) * 4];
            PixelCounts& c = thirds[(size_t)(x * 3 / image.width)];
            if (p[0] > 100 && p[1] < 30 && p[2] < 30)
                ++c.red;
            else if (p[1] > 100 && p[0] < 30 && p[2] < 30)
                ++c.green;
            else if (p[0] > 100 && p[1] > 100 && p[2] > 100)
                ++c.white;
        }
    return thirds;
}

class PerRendererPropertiesTest : public gles_scene_test::GLESSceneTest
{
protected:
    void ReleaseRenderers() override { m_Renderers.clear(); }

    void Add(Mesh* mesh, Derud::Material* material, float x, const ShaderPropertySheet* sheet)
    {
        Matrix4x4f world;
        world.SetTRS(Vector3f(x, 0, 0), Normalize(Quaternionf(0.2f, 0.3f, 0.0f, 1.0f)), Vector3f(1, 1, 1));
        m_Renderers.push_back(std::make_unique<ColoredRenderer>(mesh, material, world, sheet));
        AABB bounds;
        m_Renderers.back()->GetWorldAABB(bounds);
        GetRendererScene().AddRenderer(m_Renderers.back().get(), bounds, 0);
    }

    std::vector<std::unique_ptr<ColoredRenderer>> m_Renderers;
};
}

TEST_F(PerRendererPropertiesTest, RenderersOfOneMaterialDrawTheirOwnColoursAndOneWithoutASheetTheMaterials)
{
    ShaderPropertySheet red(kMemRenderer), green(kMemRenderer);
    red.SetVector(Name("_Color"), Vector4f(1, 0, 0, 1), false);
    green.SetVector(Name("_Color"), Vector4f(0, 1, 0, 1), false);
    Mesh* cube = scene_test::MakeCube();
    MakeCamera("Main", Vector3f(0, 0, -6), ColorRGBAf(0, 0, 0, 1));
    Derud::Material* white = MakeMaterial("Unlit/Color", ColorRGBAf(1, 1, 1, 1));
    // One material for all three; the sheetless cube is drawn last, after both overrides.
    Add(cube, white, -2.0f, &red);
    Add(cube, white, 0.0f, &green);
    Add(cube, white, 2.0f, nullptr);

    const std::vector<PixelCounts> thirds = CountByThird(RenderFrame());
    // Which third holds which cube depends on the camera's handedness: find them by colour.
    int redThird = -1, greenThird = -1, whiteThird = -1;
    for (int i = 0; i < 3; ++i)
    {
        if (thirds[(size_t)i].red > 200)
            redThird = i;
        if (thirds[(size_t)i].green > 200)
            greenThird = i;
        if (thirds[(size_t)i].white > 200)
            whiteThird = i;
    }
    ASSERT_NE(-1, redThird) << "the red sheet's cube";
    ASSERT_NE(-1, greenThird) << "the green sheet's cube";
    ASSERT_NE(-1, whiteThird) << "the material's colour for the cube without a sheet";
    EXPECT_EQ(1, greenThird);
    EXPECT_NE(redThird, whiteThird);
    for (int i = 0; i < 3; ++i)
    {
        if (i != redThird)
        {
            EXPECT_EQ(0, thirds[(size_t)i].red) << "third " << i;
        }
        if (i != greenThird)
        {
            EXPECT_EQ(0, thirds[(size_t)i].green) << "third " << i;
        }
    }
}

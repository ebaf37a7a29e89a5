// Which passes image filter blits draw, on the recording device: those of the material's active
// sub-shader, the ones its pass count counts.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Camera/Core/ImageFilters.h"
#include "Runtime/Camera/Core/Tests/CameraTestSupport.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Material/Tests/StencilPassProbe.h"

namespace
{
class ImageFilterPassTest : public camera_test::DeviceCameraTest<RecordingGfxDevice>
{
protected:
    static std::string Pass(int reference) { return stencilpass::Pass(reference); }
    static Derud::Material* MaterialOf(const std::string& subShaders, int maximumLOD)
    {
        return stencilpass::MaterialOf("Test/BlitPasses", subShaders, maximumLOD, 0);
    }
    std::vector<int> PassReferences() const { return stencilpass::PassReferences(m_Device); }
};

// The first sub-shader lies above the shader's level of detail: the second is the active one,
// and a blit draws its passes, every one or the one asked for.
TEST_F(ImageFilterPassTest, BlitsDrawThePassesOfTheActiveSubShader)
{
    Derud::Material* material = MaterialOf("SubShader { LOD 300 " + Pass(9) + "} SubShader { LOD 100 " + Pass(5) + Pass(6) + "} ", 200);
    ASSERT_EQ(1, material->GetShader()->GetActiveSubShaderIndex());
    ASSERT_EQ(2, material->GetPassCount());
    const Vector2f offsets[2] = {Vector2f(1, 0), Vector2f(0, 1)};
    struct Case
    {
        const char* what;
        std::function<void()> blit;
        std::vector<int> references;
    };
    const Case cases[] = {
        {"every pass", [&] { ImageFilters::Blit(nullptr, nullptr, material, -1, true, kCubeFaceUnknown, Vector2f(1, 1), Vector2f(0, 0)); }, {5, 6}},
        {"the second pass", [&] { ImageFilters::Blit(nullptr, nullptr, material, 1, true, kCubeFaceUnknown, Vector2f(1, 1), Vector2f(0, 0)); }, {6}},
        {"a multi-tap blit", [&] { ImageFilters::BlitMultiTap(nullptr, nullptr, material, 2, offsets, kCubeFaceUnknown); }, {5, 6}},
    };
    for (const Case& c : cases)
    {
        m_Device.ClearCalls();
        c.blit();
        EXPECT_EQ(c.references, PassReferences()) << c.what;
    }
}
}

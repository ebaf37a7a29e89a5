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

namespace
{
class ImageFilterPassTest : public camera_test::DeviceCameraTest<RecordingGfxDevice>
{
protected:
    // A pass that sets the stencil reference it is given, so that the calls show which pass drew.
    static std::string Pass(int reference)
    {
        return "Pass { Stencil { Ref " + std::to_string(reference) +
               " } Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } ";
    }
    // A material of a shader of these sub-shaders (shader text), up to this level of detail.
    static Derud::Material* MaterialOf(const std::string& subShaders, int maximumLOD)
    {
        const std::string text = "Shader \"Test/BlitPasses\" { Properties { _MainTex (\"Texture\", 2D) = \"white\" {} } " + subShaders + "}";
        Shader* shader = CreateObjectFromCode<Shader>();
        shader->SetScript(TextAsset::ScriptString(text.c_str()), false);
        shader->SetMaximumShaderLOD(maximumLOD);
        return Derud::Material::CreateMaterial(*shader, 0);
    }
    // The stencil references of the passes set since the calls were cleared.
    std::vector<int> PassReferences() const
    {
        std::vector<int> references;
        for (const RecordingGfxDevice::Call& call : m_Device.GetCalls())
        {
            if (call.name == "SetStencilState")
                references.push_back(std::stoi(call.args));
        }
        return references;
    }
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

// Legacy curves of material properties: the attribute picks the renderer's material, the
// property and the component; the renderer's own instance of the material is written.

#include "Runtime/Animation/Tests/AnimationComponentTestSupport.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Material/Tests/MaterialTestSupport.h"
#include "Runtime/Shaders/ShaderParser/ShaderParseDriver.h"
#include "Runtime/Shaders/Tests/ShaderTestEnvironment.h"

namespace
{
// Plays one constant float curve per attribute string on a lamp whose MeshRenderer holds three
// materials, then reads the value back from the material. SetUp swaps in a null graphics device,
// parses a shader with a color, a float and a texture property, and fills the slots with materials
// made from it. For each attribute the test builds, plays and samples a clip, and checks the bound
// curve before it looks at the material.
class AnimationMaterialBindingTest : public AnimationComponentTest
{
protected:
    void SetUp() override
    {
        AnimationComponentTest::SetUp();
        // The current device is kept before the swap so that TearDown can put it back; m_Device
        // dies with the fixture and must not stay installed.
        m_Previous = GetUncheckedGfxDevice();
        SetGfxDevice(&m_Device);
        DuvoraDod::GetParserDeviceCaps() = DuvoraDod::ParserDeviceCaps();
        Shader* shader = CreateObjectFromCode<Shader>();
        const std::string properties = "_Color (\"C\", Color) = (1, 1, 1, 1) _Glow (\"G\", Float) = 0 _MainTex (\"T\", 2D) = \"white\" {}";
        shader->SetScript(TextAsset::ScriptString(materialtest::PlainShaderText("Test/Animated", properties).c_str()), false);
        lamp = &AddChild("Lamp", RootTransform());
        AddComponents(lamp->GetGameObject(), "MeshRenderer", nullptr);
        renderer = lamp->GetGameObject().QueryComponent<Renderer>();
        renderer->SetMaterialCount(3);
        for (int slot = 0; slot < 3; ++slot)
            renderer->SetMaterial(PPtr<Derud::Material>(Derud::Material::CreateMaterial(*shader, 0, false)), slot);
    }
    void TearDown() override
    {
        Shader::SetDefaultForTests(nullptr);
        SetGfxDevice(m_Previous);
        AnimationComponentTest::TearDown();
    }

    Derud::Material& MaterialAt(int slot) { return *renderer->GetMaterials()[(size_t)slot].Resolve(); }

    Transform* lamp = nullptr;
    Renderer* renderer = nullptr;
    NullGfxDevice m_Device;
    GfxDevice* m_Previous = nullptr;
};

TEST_F(AnimationMaterialBindingTest, AttributesPickTheMaterialThePropertyAndTheComponent)
{
    struct Case
    {
        const char* attribute;
        bool binds;
        int slot;
        const char* property;
        int component;  // -1: the float; 4..7: texture scale x, y, offset x, y
    };
    const Case cases[] = {
        {"_Color.a", true, 0, "_Color", 3},
        {"_Color.r", true, 0, "_Color", 0},
        {"_Color.rgb", false, 0, "", 0},
        {"[2]._Color.g", true, 2, "_Color", 1},
        {"[1]._Glow", true, 1, "_Glow", -1},
        {"_MainTex.s.x", true, 0, "_MainTex", 4},
        {"_MainTex.o.y", true, 0, "_MainTex", 7},
        {"_Glow.q", false, 0, "", 0},
        {"[5]._Glow", true, 5, "_Glow", -1},  // binds; there is no material 5 to write
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attribute);
        NewPuppet();
        // The same lamp serves all cases, so it is hung under the current root again for the curve
        // path Lamp to find it.
        lamp->SetParent(&RootTransform());
        AnimationClip& clip = MakeClip("Glow");
        // Both keys hold 0.25, so the result does not depend on the sampled time, and it differs
        // from the shader's defaults of 1 for _Color and 0 for _Glow.
        AddFloatCurve(clip, "Lamp", CLASS_Material, c.attribute, {{0, 0.25f}, {1, 0.25f}});
        Attach(clip);
        animation->Play("Glow", Animation::kStopSameLayer);
        animation->Sample();
        // An attribute that cannot be bound still gets its entry, marked kUnbound, so one curve is
        // expected in every case.
        ASSERT_EQ(1u, animation->GetBoundCurves().size());
        EXPECT_EQ(c.binds, BoundCurveKindOf(animation->GetBoundCurves()[0]) != kUnbound);
        // Slot 5 passes the binding check but must leave here: the renderer has slots 0 to 2, and
        // the lookup below would index past them.
        if (!c.binds || c.slot >= 3)
            continue;
        ASSERT_NE(nullptr, renderer->GetMaterials()[(size_t)c.slot].Resolve());
        Derud::Material& material = MaterialAt(c.slot);
        EXPECT_EQ(renderer, animation->GetBoundCurves()[0].targetObject);
        const DuvoraDod::FastPropertyName name = materialtest::Name(c.property);
        if (c.component < 0)
            EXPECT_EQ(0.25f, material.GetFloat(name));
        else if (c.component < 4)
            EXPECT_EQ(0.25f, material.GetColor(name).GetPtr()[c.component]);
        else
            EXPECT_EQ(0.25f, material.GetTextureScaleAndOffset(name)[c.component - 4]);
    }
}
}

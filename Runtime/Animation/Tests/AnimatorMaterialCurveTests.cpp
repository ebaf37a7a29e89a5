// Material values an Animator plays into the renderers below it: they live in each renderer's own
// property sheet, and leave with the animator's deactivation.

#include "Runtime/Animation/Tests/AnimatorTestSupport.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Graphics/Renderer/RendererAnimationBinding.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

using namespace animatortest;

namespace
{
class AnimatorMaterialCurveTest : public AnimatorTest
{
protected:
    void SetUp() override
    {
        AnimatorTest::SetUp();
        // The renderer's class registers its binder at start-up when the animation module is
        // there; this model has the binding cache only.
        GetGenericAnimationBindingCache()->RegisterIAnimationBinding(CLASS_Renderer, RendererMaterialAnimationBinding::kBindingKind,
                                                                     &m_Binder);
        root = &NewObject("Puppet");
        for (const char* name : {"Lamp", "Bulb"})
        {
            Derud::GameObject& lamp = CreateGameObject(name, "Transform", "MeshRenderer", nullptr);
            TransformOf(lamp).SetParent(&TransformOf(*root));
            renderers.push_back(lamp.QueryComponent<Renderer>());
        }
    }
    void TearDown() override
    {
        GetGenericAnimationBindingCache()->RegisterIAnimationBinding(CLASS_Renderer, RendererMaterialAnimationBinding::kBindingKind,
                                                                     nullptr);
        AnimatorTest::TearDown();
    }

    // "_Glow" held at `glow` on each named renderer.
    AnimationClip& GlowClip(const std::vector<const char*>& paths, float glow)
    {
        AnimationClip& clip = PositionClip("Glow", "", {{0.0f, 0.0f}, {1.0f, 0.0f}});
        for (const char* path : paths)
        {
            AnimationClip::FloatCurve curve;
            curve.path = path;
            curve.attribute = "material._Glow";
            curve.classID = CLASS_MeshRenderer;
            curve.curve.AddKey(KeyframeTpl<float>(0.0f, glow));
            curve.curve.AddKey(KeyframeTpl<float>(1.0f, glow));
            LinearTangents(curve.curve);
            clip.GetFloatCurves().push_back(curve);
        }
        clip.ClipWasModified();
        return clip;
    }

    // The renderer's own "_Glow", -1 when its sheet has none.
    static DuvoraDod::FastPropertyName GlowName()
    {
        DuvoraDod::FastPropertyName name;
        name.Init("_Glow");
        return name;
    }
    static float Glow(const Renderer& renderer)
    {
        const ShaderPropertySheet* sheet = renderer.GetCustomProperties();
        if (sheet == nullptr)
            return -1.0f;
        const int offset = sheet->FindPropertyOffset(GlowName(), ShaderPropertySheet::kFloat);
        return offset >= 0 ? sheet->GetFloat(offset) : -1.0f;
    }

    RendererMaterialAnimationBinding m_Binder;
    Derud::GameObject* root = nullptr;
    std::vector<Renderer*> renderers;
};

// Deactivated, the animator takes its material values off every renderer it animated and off no
// other; active again, it plays them anew.
TEST_F(AnimatorMaterialCurveTest, DeactivationTakesTheAnimatedMaterialValuesOffTheRenderers)
{
    AnimationClip& clip = GlowClip({"Lamp"}, 0.75f);
    Animator& animator = AnimatorOf(*root);
    animator.SetRuntimeAnimatorController(MakeController("Glower", {}, {{"Base Layer", {{"Glow", 0}}, {}}}, {&clip}));
    ASSERT_TRUE(animator.Prepare());
    Renderer& bulb = *renderers[1];
    bulb.GetCustomPropertiesRememberToUpdateHash().SetFloat(GlowName(), 0.25f, false);
    animator.UpdateWithDelta(0.1f);
    ASSERT_EQ(0.75f, Glow(*renderers[0]));

    root->Deactivate();
    EXPECT_EQ(nullptr, renderers[0]->GetCustomProperties());
    EXPECT_EQ(0.25f, Glow(bulb)) << "a renderer the animator does not animate keeps its own values";

    root->Activate();
    ASSERT_TRUE(animator.Prepare());
    animator.UpdateWithDelta(0.1f);
    EXPECT_EQ(0.75f, Glow(*renderers[0]));
    root->Deactivate();
    EXPECT_EQ(nullptr, renderers[0]->GetCustomProperties());
}

// Every animated renderer is cleared, and one destroyed before the deactivation is passed over.
TEST_F(AnimatorMaterialCurveTest, EveryAnimatedRendererIsClearedAndADestroyedOneIsPassedOver)
{
    for (const bool destroyFirst : {false, true})
    {
        SCOPED_TRACE(destroyFirst);
        AnimationClip& clip = GlowClip({"Lamp", "Bulb"}, 0.5f);
        Animator& animator = AnimatorOf(*root);
        animator.SetRuntimeAnimatorController(MakeController("Glower", {}, {{"Base Layer", {{"Glow", 0}}, {}}}, {&clip}));
        ASSERT_TRUE(animator.Prepare());
        animator.UpdateWithDelta(0.1f);
        ASSERT_EQ(0.5f, Glow(*renderers[1]));
        if (destroyFirst)
        {
            DestroyObjectHighLevel(renderers[0]);
            renderers[0] = nullptr;
        }
        root->Deactivate();
        for (const Renderer* renderer : renderers)
            if (renderer != nullptr)
                EXPECT_EQ(nullptr, renderer->GetCustomProperties());
        root->Activate();
        animator.SetRuntimeAnimatorController(nullptr);
    }
}
}

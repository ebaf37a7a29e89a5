// The light's animation binding: its registration with the animation module, the twelve names
// and their hashes, and the reads and writes through the light.
#include <gtest/gtest.h>

#include <cstring>
#include <zlib.h>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightAnimationBinding.h"
#include "Runtime/Camera/Lighting/Tests/LightTestSupport.h"
#include "Runtime/Interfaces/IAnimation.h"
#include "Runtime/Math/ColorSpace.h"

namespace
{
// Stands in for the animation module and keeps the arguments of the latest registration. A
// withdrawal arrives as a registration of null, so lastBinding returns to null on clean-up.
struct RecordingAnimation : IAnimation
{
    void RegisterIAnimationBinding(int classID, int customType, animation_binding::IAnimationBinding* binding) override
    {
        lastClassID = classID;
        lastCustomType = customType;
        lastBinding = binding;
    }
    int lastClassID = 0;
    int lastCustomType = 0;
    animation_binding::IAnimationBinding* lastBinding = nullptr;
};

// The names as an animation clip spells them. Curves find their property by the hash of this
// spelling, so changing a name here or in the binding breaks the match.
const char* const kAnimatable[] = {
    "m_Color.r", "m_Color.g", "m_Color.b", "m_Color.a", "m_CookieSize", "m_DrawHalo", "m_Intensity", "m_Range",
    "m_Shadows.m_Strength", "m_Shadows.m_Bias", "m_Shadows.m_NormalBias", "m_SpotAngle",
};

// Fixture that installs the recording module, creates the binding through it and makes one light
// to bind to.
class LightAnimationBindingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The module has to be in place before the initialisation, which makes no binding without
        // one.
        SetIAnimation(&m_Animation);
        InitializeLightAnimationBindingInterface();
        m_Binding = GetLightAnimationBinding();
        Derud::GameObject& go = CreateGameObject("Light", "Transform", "Light", nullptr);
        m_Light = go.QueryComponent<Light>();
    }
    void TearDown() override
    {
        // The binding is withdrawn through the module, so the module can go only afterwards. One
        // test has already cleaned up by this point, so a second clean-up must do no harm.
        CleanupLightAnimationBindingInterface();
        SetIAnimation(nullptr);
    }

    // The bound curve of a name, bound to the test light.
    animation_binding::BoundCurve Bind(const char* name, int expectedKind = LightPropertyBinding::kBindFloatProperty)
    {
        // Binding takes two steps: GenerateBinding turns the name into a hash, then BindValue
        // resolves the hash against the light and returns the kind of value. A failed expectation
        // is reported but does not stop the test, and the curve is returned as it stands.
        animation_binding::GenericBinding generic;
        EXPECT_TRUE(m_Binding->GenerateBinding(name, false, generic)) << name;
        animation_binding::BoundCurve bound;
        EXPECT_EQ(expectedKind, m_Binding->BindValue(*m_Light, generic, bound)) << name;
        return bound;
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    lighttest::ScopedLightingModel m_Model;
    RecordingAnimation m_Animation;
    LightPropertyBinding* m_Binding = nullptr;
    Light* m_Light = nullptr;
};
}

TEST(LightAnimationBindingModule, NothingIsMadeWithoutAnAnimationModule)
{
    SetIAnimation(nullptr);
    InitializeLightAnimationBindingInterface();
    EXPECT_EQ(nullptr, GetLightAnimationBinding());
    // Clean-up must also cope when the initialisation made nothing.
    CleanupLightAnimationBindingInterface();
}

TEST_F(LightAnimationBindingTest, RegistersForLightsAsCustomTypeTwentyFive)
{
    ASSERT_NE(nullptr, m_Binding);
    EXPECT_EQ(108, m_Animation.lastClassID);
    EXPECT_EQ(25, m_Animation.lastCustomType);
    EXPECT_EQ(m_Binding, m_Animation.lastBinding);
    // Called early so that the withdrawal can be seen in the recorder; TearDown calls it again.
    CleanupLightAnimationBindingInterface();
    EXPECT_EQ(nullptr, m_Animation.lastBinding) << "clean-up withdraws it";
}

// The standard CRC-32, as zlib computes it, for each of the twelve names.
TEST_F(LightAnimationBindingTest, HashesAreTheStandardCrc32OfTheNames)
{
    for (const char* name : kAnimatable)
    {
        animation_binding::GenericBinding generic;
        ASSERT_TRUE(m_Binding->GenerateBinding(name, false, generic)) << name;
        // The checksum starts from 0 and covers the characters without the terminating zero.
        const uLong expected = crc32(0L, reinterpret_cast<const Bytef*>(name), (uInt)std::strlen(name));
        EXPECT_EQ((uint32_t)expected, generic.attribute) << name;
    }
}

TEST_F(LightAnimationBindingTest, AGreenChannelWriteKeepsTheOtherChannelsAndRecomputes)
{
    m_Light->SetColor(ColorRGBAf(1, 1, 1, 1));
    // A write to one channel has to read the colour, replace that channel and set the whole colour
    // again. Starting from white shows whether the other three survive.
    m_Binding->SetFloatValue(Bind("m_Color.g"), 0.5f);
    EXPECT_EQ(ColorRGBAf(1, 0.5f, 1, 1), m_Light->GetColor());
    // Intensity 1 leaves the derived colour equal to the linear form of the channel, about 0.214
    // for 0.5.
    m_Light->SetIntensity(1.0f);
    m_Binding->SetFloatValue(Bind("m_Color.g"), 0.5f);
    EXPECT_FLOAT_EQ(GammaToLinearSpace(0.5f), m_Light->GetLightData().m_FinalColorLinear.g) << "the derived colour follows";
    // The read returns the colour as it was set, not the derived linear one.
    EXPECT_EQ(0.5f, m_Binding->GetFloatValue(Bind("m_Color.g")));
}

TEST_F(LightAnimationBindingTest, TheHaloFlagIsABoolThatReadsOne)
{
    // The flag binds as a bool, a different kind from the other properties, though it is still
    // written and read as a float. A non-zero value such as 0.25 means true and reads back as 1,
    // so the written number is lost.
    const animation_binding::BoundCurve halo = Bind("m_DrawHalo", animation_binding::kBindBoolProperty);
    m_Binding->SetFloatValue(halo, 0.25f);
    EXPECT_TRUE(m_Light->GetDrawHalo());
    EXPECT_EQ(1.0f, m_Binding->GetFloatValue(halo));
    m_Binding->SetFloatValue(halo, 0.0f);
    EXPECT_EQ(0.0f, m_Binding->GetFloatValue(halo));
}

// (name, written, read back): the light's own clamps apply.
TEST_F(LightAnimationBindingTest, WritesGoThroughTheLightsClamps)
{
    struct Case
    {
        const char* name;
        float written, read;
    };
    // The range stops at 0 from below and the intensity at 8 from above; the other rows lie inside
    // their limits and come back exactly.
    const Case cases[] = {
        {"m_Range", -3.0f, 0.0f},          {"m_Intensity", 20.0f, 8.0f},      {"m_Intensity", 2.0f, 2.0f},
        {"m_Shadows.m_Strength", 0.25f, 0.25f}, {"m_Shadows.m_Bias", 0.5f, 0.5f}, {"m_Shadows.m_NormalBias", 0.75f, 0.75f},
        {"m_CookieSize", 4.0f, 4.0f},      {"m_SpotAngle", 60.0f, 60.0f},     {"m_Color.a", 0.5f, 0.5f},
    };
    for (const Case& c : cases)
    {
        const animation_binding::BoundCurve bound = Bind(c.name);
        m_Binding->SetFloatValue(bound, c.written);
        EXPECT_EQ(c.read, m_Binding->GetFloatValue(bound)) << c.name;
    }
    // The first row left the range at 0 and no later row writes it, so this also shows that the
    // other properties do not disturb it.
    EXPECT_EQ(0.0f, m_Light->GetRange());
}

TEST_F(LightAnimationBindingTest, OtherAttributesAndPPtrCurvesAreNotBound)
{
    animation_binding::GenericBinding generic;
    EXPECT_FALSE(m_Binding->GenerateBinding("m_Type", false, generic));
    // The result alone tells whether the name is known; the hash is filled in either way, so a
    // caller must not take it for success.
    EXPECT_EQ(crc32(0L, reinterpret_cast<const Bytef*>("m_Type"), 6), generic.attribute) << "the hash is stored anyway";
    animation_binding::BoundCurve bound;
    // -1 is the answer for a hash that belongs to no property.
    EXPECT_EQ(-1, m_Binding->BindValue(*m_Light, generic, bound));

    ASSERT_TRUE(m_Binding->GenerateBinding("m_Range", true, generic));
    // The attribute is valid this time, so the flag alone causes the refusal: the light has float
    // and bool curves but no object reference curves.
    generic.isPPtrCurve = true;
    EXPECT_EQ(-1, m_Binding->BindValue(*m_Light, generic, bound));

    // A curve put together by hand with an index the binding does not know: reads give 0 and the
    // write is ignored.
    animation_binding::BoundCurve unknown;
    unknown.targetObject = m_Light;
    unknown.index = 12345;
    EXPECT_EQ(0.0f, m_Binding->GetFloatValue(unknown));
    m_Binding->SetFloatValue(unknown, 3.0f);
    EXPECT_EQ(0, m_Binding->GetPPtrValue(unknown));
}

// The render settings: defaults and clamps, fog state for every mode, the ambient probes, the
// stored form and its older versions, the sun, reflections and the push when the scene changes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Camera/Lighting/Tests/LightTestSupport.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"

namespace
{
// The answer QueryColorSpace gives. The query is installed as a plain function and gets no context
// argument, so the value has to live outside the fixture.
int gColorSpace = kGammaColorSpace;
bool QueryColorSpace(int& colorSpace)
{
    colorSpace = gColorSpace;
    return true;
}

class RenderSettingsTest : public ::testing::Test
{
protected:
    RenderSettingsTest()
    {
        SetGfxDevice(&m_Device);
        m_Settings = CreateObjectFromCode<RenderSettings>();
        // The settings under test take the render-settings slot of the manager context, so code
        // that looks the manager up there gets this object.
        SetManagerPtrInContext(ManagerContext::kRenderSettings, m_Settings);
    }
    ~RenderSettingsTest() override
    {
        SetManagerPtrInContext(ManagerContext::kRenderSettings, nullptr);
        SetGfxDevice(nullptr);
        // SetColorSpace installs the query again, so gamma is restored first and the query is
        // removed last. In the other order the query would stay installed after the test.
        SetColorSpace(kGammaColorSpace);
        SetValidatedColorSpaceQuery(nullptr);
    }
    static void SetColorSpace(int colorSpace)
    {
        gColorSpace = colorSpace;
        SetValidatedColorSpaceQuery(&QueryColorSpace);
        GetActiveColorSpace();
    }
    // Reads what was pushed to the device, not the fields of the settings, so a check through it
    // fails when a setter stores a value without pushing it.
    const Vector4f& Vec(int index) const { return m_Device.GetBuiltinParamValues().GetVectorParam(index); }
    // Looks in the shared pass context, which outlives the fixture: a keyword that one test leaves
    // on is still on for the next.
    static bool On(const char* keyword) { return g_SharedPassContext.EnsureInitialized().keywords.IsEnabled(keywords::Create(keyword)); }

    lighttest::ScopedLightingModel m_Model;
    RecordingGfxDevice m_Device;
    RenderSettings* m_Settings = nullptr;
};

TEST_F(RenderSettingsTest, FogStateForEveryMode)
{
    RenderSettings& s = *m_Settings;
    // Writing the field pushes nothing by itself; the density reaches the device through the
    // setters called after it.
    s.m_FogDensity = 0.5f;
    s.SetFogMode(RenderSettings::kFogLinear);
    s.SetUseFog(false);
    EXPECT_EQ(Vector4f(10000, 10000, 10000, 10000), Vec(kShaderVecFogStart));
    EXPECT_EQ(Vector4f(20000, 20000, 20000, 20000), Vec(kShaderVecFogEnd));
    EXPECT_EQ(Vector4f(0, 0, 0, 0), Vec(81));
    EXPECT_EQ(Vector4f(0, 0, 0, 0), Vec(kShaderVecFogParams));
    EXPECT_FALSE(On("FOG_LINEAR") || On("FOG_EXP") || On("FOG_EXP2"));
    // The global mode is 0 with fog off and 1 for linear fog; the scene-change test below sees 2
    // for the exponential mode.
    EXPECT_EQ(0, DuvoraDod::g_GlobalFogMode);

    s.SetLinearFogStart(10.0f);
    s.SetLinearFogEnd(30.0f);
    s.SetUseFog(true);
    EXPECT_EQ(1, DuvoraDod::g_GlobalFogMode);
    EXPECT_TRUE(On("FOG_LINEAR"));
    // With start 10 and end 30 the range is 20, so z = -1/20 = -0.05 and w = 30/20 = 1.5. Distance
    // * z + w then gives 1 at distance 10 and 0 at distance 30. The x and y terms come from the
    // density and are filled in linear mode too.
    const Vector4f linear = Vec(kShaderVecFogParams);
    EXPECT_FLOAT_EQ(0.5f * 1.2011224f, linear.x);
    EXPECT_FLOAT_EQ(0.5f * 1.442695f, linear.y);
    EXPECT_FLOAT_EQ(-0.05f, linear.z);
    EXPECT_FLOAT_EQ(1.5f, linear.w);

    // The range is now 10 - 10 = 0. Both linear terms must fall back to 0, since an infinity or
    // NaN would go straight into the shader constants.
    s.SetLinearFogEnd(10.0f);
    EXPECT_EQ(0.0f, Vec(kShaderVecFogParams).z) << "start = end: no division by zero";
    EXPECT_EQ(0.0f, Vec(kShaderVecFogParams).w);

    s.SetFogMode(RenderSettings::kFogExp2);
    EXPECT_TRUE(On("FOG_EXP2"));
    EXPECT_FALSE(On("FOG_LINEAR"));
    EXPECT_EQ(0.0f, Vec(kShaderVecFogParams).z);
    s.SetFogMode(RenderSettings::kFogExp);
    EXPECT_TRUE(On("FOG_EXP"));

    s.SetFogColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 0.25f));
    EXPECT_EQ(Vector4f(0.5f, 0.5f, 0.5f, 0.25f), Vec(kShaderVecFogColor)) << "gamma space: as set";
    SetColorSpace(kLinearColorSpace);
    // SetColorSpace changes the answer of the query and does not touch the settings, so the push
    // is made by hand. The colour channels go from 0.5 to about 0.2140, while alpha is not a
    // colour and stays 0.25.
    s.ApplyFogParams();
    EXPECT_NEAR(0.2140f, Vec(kShaderVecFogColor).x, 1e-4f);
    EXPECT_EQ(0.25f, Vec(kShaderVecFogColor).w);

    s.SetFogMode(RenderSettings::kFogLinear);
    s.m_FogDensity = 0.1f;
    // Density 0.1 at distance 10 gives 1, whose square is 1, so the factor is 1 - e^-1, about
    // 0.632. It is the amount of fog and not what remains of the object, which is why fog turned
    // off gives 0.
    EXPECT_FLOAT_EQ(1.0f - std::exp(-1.0f), s.CalcFogFactor(10.0f)) << "exponential squared whatever the mode";
    s.SetUseFog(false);
    EXPECT_EQ(0.0f, s.CalcFogFactor(10.0f));
}

TEST_F(RenderSettingsTest, ConsistencyClampsAndSetters)
{
    RenderSettings& s = *m_Settings;
    // The fields are written directly, as loading would, so the bad values are still there when
    // CheckConsistency runs. The end at 20 lies before the start at 50 and is moved to 0.01 past
    // the start, giving 50.01; the start itself is kept.
    s.m_FogDensity = 2.0f;
    s.m_HaloStrength = -1.0f;
    s.m_LinearFogStart = 50.0f;
    s.m_LinearFogEnd = 20.0f;
    s.CheckConsistency();
    EXPECT_EQ(1.0f, s.m_FogDensity);
    EXPECT_EQ(0.0f, s.m_HaloStrength);
    EXPECT_FLOAT_EQ(50.01f, s.m_LinearFogEnd);
    // Bounces are held to 1 to 5, so 9 becomes 5 and 0 becomes 1. The resolution has a lower bound
    // of 2 and is not rounded to a power of two: 3 stays 3.
    const struct
    {
        int resolution, wantResolution, bounces, wantBounces;
    } cases[] = {{1, 2, 9, 5}, {256, 256, 0, 1}, {3, 3, 3, 3}};
    for (const auto& c : cases)
    {
        s.SetDefaultReflectionResolution(c.resolution);
        s.SetReflectionBounces(c.bounces);
        EXPECT_EQ(c.wantResolution, s.m_DefaultReflectionResolution);
        EXPECT_EQ(c.wantBounces, s.m_ReflectionBounces);
    }

    // The setters above may have pushed already, so the count is taken as a baseline and the
    // checks below compare with it.
    const int pushes = s.GetDefaultReflectionPushCount();
    s.SetReflectionIntensity(s.m_ReflectionIntensity);
    EXPECT_EQ(pushes, s.GetDefaultReflectionPushCount()) << "an equal intensity pushes nothing";
    s.SetReflectionIntensity(0.5f);
    EXPECT_EQ(pushes + 1, s.GetDefaultReflectionPushCount());

    // A null skybox drops a generated reflection that still resolves and pushes the empty one.
    Cubemap* generated = CreateObjectFromCode<Cubemap>();
    // The field gets a live cubemap, so the reference resolves when the skybox is cleared. This
    // test has set no skybox before, yet the call must still drop the cubemap and push once more,
    // to the baseline plus 2. An instance ID of 0 is the empty reference.
    s.m_GeneratedSkyboxReflection = PPtr<Cubemap>(generated->GetInstanceID());
    s.SetSkyboxMaterial(nullptr);
    EXPECT_EQ(0, s.m_GeneratedSkyboxReflection.GetInstanceID());
    EXPECT_EQ(0, s.GetDefaultReflectionTexture().GetInstanceID());
    EXPECT_EQ(pushes + 2, s.GetDefaultReflectionPushCount());
    Cubemap* custom = CreateObjectFromCode<Cubemap>();
    s.SetCustomReflection(custom);
    // Mode 1 selects the custom cubemap; until this call, setting one does not make it the default
    // reflection.
    s.SetDefaultReflectionMode(1);
    EXPECT_EQ(custom->GetInstanceID(), s.GetDefaultReflectionTexture().GetInstanceID());
}

TEST_F(RenderSettingsTest, FlatGradientAndCustomAmbientProbes)
{
    RenderSettings& s = *m_Settings;
    // Channels of 0 and 1 are the same in gamma and linear space, so the expected coefficients
    // need no conversion.
    s.SetAmbientSkyColor(ColorRGBAf(1, 0, 0, 1));
    s.SetAmbientMode(RenderSettings::kAmbientFlat);
    const SphericalHarmonicsL2& flat = s.GetFinalAmbientProbe();
    // A flat probe has the same light from every direction: red's constant term is 1 and the
    // remaining coefficients of the three channels are 0.
    EXPECT_FLOAT_EQ(1.0f, flat.GetCoefficient(0, 0));
    for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
        if (i != 0)
            EXPECT_EQ(0.0f, flat.sh[i]) << i;
    // Copied, so the comparisons below hold even if the getter hands out the settings' own probe,
    // which the next mode changes rewrite.
    const SphericalHarmonicsL2 flatCopy = flat;

    s.SetAmbientEquatorColor(ColorRGBAf(1, 0, 0, 1));
    s.SetAmbientGroundColor(ColorRGBAf(1, 0, 0, 1));
    s.SetAmbientMode(RenderSettings::kAmbientGradient);
    EXPECT_TRUE(flatCopy == s.GetFinalAmbientProbe()) << "equal gradient colours give the flat probe";

    s.SetAmbientMode(RenderSettings::kAmbientSkybox);
    EXPECT_TRUE(flatCopy == s.GetFinalAmbientProbe()) << "no skybox material: flat with the sky colour";

    s.SetAmbientGroundColor(ColorRGBAf(0, 0, 1, 1));
    s.SetAmbientMode(RenderSettings::kAmbientGradient);
    // The first argument is the channel and the second the coefficient, so this is a directional
    // term of blue. It is nonzero because blue now comes from the ground and not from the sky or
    // the equator.
    EXPECT_NE(0.0f, s.GetFinalAmbientProbe().GetCoefficient(2, 1)) << "blue from below";

    SphericalHarmonicsL2 custom;
    custom.sh[5] = 0.75f;
    s.SetAmbientMode(RenderSettings::kAmbientCustom);
    s.SetAmbientProbe(custom);
    EXPECT_TRUE(custom == s.GetFinalAmbientProbe()) << "custom mode ignores the colours";
    SphericalHarmonicsL2 nearly = custom;
    // The step of 0.000005 is half the threshold but far above float precision near 0.75, so the
    // two probes really differ. Reading back exactly 0.75 shows that the second call stored
    // nothing.
    nearly.sh[5] += 0.000005f;
    s.SetAmbientProbe(nearly);
    EXPECT_EQ(0.75f, s.GetAmbientProbe().sh[5]) << "a change below 0.00001 is ignored";
}

TEST_F(RenderSettingsTest, AmbientBuiltinsFollowTheColourSpace)
{
    RenderSettings& s = *m_Settings;
    s.SetAmbientSkyColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 1));
    s.SetAmbientIntensity(1.0f);
    s.SetupAmbient();
    EXPECT_EQ(Vector4f(0.5f, 0.5f, 0.5f, 1), Vec(94)) << "gamma: unconverted";
    // This constant is half the ambient colour, alpha included: 0.5 * 0.5 = 0.25 and 1 * 0.5 =
    // 0.5.
    EXPECT_EQ(Vector4f(0.25f, 0.25f, 0.25f, 0.5f), Vec(kShaderVecLightModelAmbient));
    s.SetAmbientMode(RenderSettings::kAmbientFlat);
    EXPECT_NEAR(0.2140f, s.GetFinalAmbientProbe().sh[0], 1e-4f) << "the probe is linear in gamma space too";
    SetColorSpace(kLinearColorSpace);
    // The constants are filled when SetupAmbient runs, so it is called again after the colour
    // space changes.
    s.SetupAmbient();
    EXPECT_NEAR(0.2140f, Vec(94).x, 1e-4f);
}

TEST_F(RenderSettingsTest, TheSunIsTheAssignedLightOrTheBrightest)
{
    EXPECT_EQ(nullptr, m_Settings->GetSun());
    Derud::GameObject& go = CreateGameObject("Sun", "Transform", "Light", nullptr);
    Light& light = *go.QueryComponent<Light>();
    // Made directional so that it qualifies as the sun with nothing assigned; it is the sole light
    // at this point.
    light.SetType(kLightDirectional);
    EXPECT_EQ(&light, m_Settings->GetSun());
    Derud::GameObject& other = CreateGameObject("Lamp", "Transform", "Light", nullptr);
    // The assigned light wins although it was not made directional and a directional light still
    // exists: the search is a fallback for an empty reference.
    m_Settings->m_Sun = PPtr<Light>(other.QueryComponent<Light>()->GetInstanceID());
    EXPECT_EQ(other.QueryComponent<Light>(), m_Settings->GetSun());
}

TEST_F(RenderSettingsTest, TheActiveSceneChangePushesTheGlobalState)
{
    // Written to the fields and not through the setters, so the keyword is still off and the
    // callback alone can turn it on.
    m_Settings->m_Fog = true;
    m_Settings->m_FogMode = RenderSettings::kFogExp;
    EXPECT_FALSE(On("FOG_EXP"));
    // Both scenes are null, so the push must work without looking at either of them.
    GlobalCallbacks::Get().activeSceneChanged.Invoke(nullptr, nullptr);
    EXPECT_TRUE(On("FOG_EXP"));
    EXPECT_EQ(2, DuvoraDod::g_GlobalFogMode);
    // The fog keywords live in the shared pass context. Turning fog off through the setter clears
    // them, so later tests do not start with FOG_EXP on.
    m_Settings->SetUseFog(false);
}

// The stored form of an older render settings: the fields it had, under its version.
struct OldRenderSettings
{
    int version = 6;
    // The name the single ambient colour is stored under. Version 1 data is tried with two names,
    // so it is a field and not a literal in Transfer.
    const char* ambientName = "m_AmbientLight";
    ColorRGBAf ambientLight = ColorRGBAf(0.3f, 0.2f, 0.1f, 1);
    ColorRGBAf equator = ColorRGBAf(0.6f, 0.6f, 0.6f, 1);
    int mode = 0;
    float intensity = 0.5f;
    float reflection = 0.5f;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The version goes in with the fields, so the reader can tell which conversions to run.
        transfer.SetVersion(version);
        // Version 1 has one ambient colour and no mode. The later forms made here have an equator
        // colour and a mode but no sky colour, so the reader has to derive the sky or keep its
        // default.
        if (version <= 1)
            transfer.Transfer(ambientLight, ambientName);
        else
        {
            transfer.Transfer(equator, "m_AmbientEquatorColor");
            transfer.Transfer(mode, "m_AmbientMode");
        }
        transfer.Transfer(intensity, "m_AmbientSkyboxAmount");
        transfer.Transfer(reflection, "m_ReflectionIntensity");
    }
};

TEST_F(RenderSettingsTest, OlderStoredFormsAreConverted)
{
    // Mode 3 is flat, which version 1 data gets although it stores no mode. In the version 5 rows
    // the wanted sky is not in the stored data: it is the default of the new object, left alone
    // because their modes are not flat. Linear skybox intensity goes from 0.5 to about 0.7354.
    const struct
    {
        const char* what;
        int version;
        const char* ambientName;
        int mode;
        int colorSpace;
        int wantMode;
        float wantIntensity;
        ColorRGBAf wantSky;
    } cases[] = {
        {"version 1: one ambient colour, flat", 1, "m_AmbientLight", 0, kGammaColorSpace, 3, 0.5f, ColorRGBAf(0.3f, 0.2f, 0.1f, 1)},
        {"version 1 under the oldest name", 1, "m_Ambient", 0, kGammaColorSpace, 3, 0.5f, ColorRGBAf(0.3f, 0.2f, 0.1f, 1)},
        {"version 4 flat: the sky from the equator", 4, "", 3, kGammaColorSpace, 3, 0.5f, ColorRGBAf(0.6f, 0.6f, 0.6f, 1)},
        {"version 5 linear skybox: intensity to gamma", 5, "", 0, kLinearColorSpace, 0, LinearToGammaSpace(0.5f),
         ColorRGBAf(0.212f, 0.227f, 0.259f, 1)},
        {"version 5 linear gradient: intensity kept", 5, "", 1, kLinearColorSpace, 1, 0.5f, ColorRGBAf(0.212f, 0.227f, 0.259f, 1)},
    };
    for (const auto& c : cases)
    {
        // Set before the read, because the conversion of the ambient intensity depends on the
        // active colour space.
        SetColorSpace(c.colorSpace);
        OldRenderSettings old;
        old.version = c.version;
        old.ambientName = c.ambientName;
        old.mode = c.mode;
        const sertest::Stored stored = sertest::Store(old, "RenderSettings");
        // A fresh object for each case, so fields missing from the stored data show their defaults
        // and not values from the case before.
        RenderSettings& read = *CreateObjectFromCode<RenderSettings>();
        sertest::ReadSafe(stored.tree, stored.bytes, read, "RenderSettings");
        EXPECT_EQ(c.wantMode, read.m_AmbientMode) << c.what;
        EXPECT_NEAR(c.wantIntensity, read.m_AmbientIntensity, 1e-5f) << c.what << " (read as m_AmbientSkyboxAmount)";
        EXPECT_EQ(c.wantSky, read.m_AmbientSkyColor) << c.what;
        if (c.version <= 1)
            EXPECT_EQ(c.wantSky, read.m_AmbientGroundColor) << c.what;
        // Unlike the ambient intensity, the reflection intensity of these versions is converted in
        // both colour spaces and in each mode tested: 0.5 becomes about 0.7354.
        EXPECT_NEAR(c.version <= 5 ? LinearToGammaSpace(0.5f) : 0.5f, read.m_ReflectionIntensity, 1e-5f) << c.what;
    }
}

TEST_F(RenderSettingsTest, TheStoredFormRoundTrips)
{
    RenderSettings& s = *m_Settings;
    s.m_Fog = true;
    s.m_FogMode = RenderSettings::kFogLinear;
    s.m_FogColor = ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f);
    s.m_LinearFogStart = 3.0f;
    s.m_LinearFogEnd = 33.0f;
    s.m_AmbientMode = RenderSettings::kAmbientGradient;
    s.m_AmbientGroundColor = ColorRGBAf(0.9f, 0.8f, 0.7f, 1);
    // The last of the 27 coefficients, so a probe that is cut short in storage is noticed.
    s.m_AmbientProbe.sh[26] = 0.125f;
    s.m_ReflectionBounces = 4;
    const sertest::Stored stored = sertest::StoreNative(s, "RenderSettings");
    // The same bytes go through both readers: the first takes them in the current layout, the
    // second matches them against the stored type tree. Each must give the same settings.
    for (int reader = 0; reader < 2; ++reader)
    {
        RenderSettings& copy = *CreateObjectFromCode<RenderSettings>();
        if (reader == 0)
            sertest::ReadFromBytes(stored.bytes, copy);
        else
            sertest::ReadSafe(stored.tree, stored.bytes, copy, "RenderSettings");
        EXPECT_TRUE(copy.m_Fog);
        EXPECT_EQ(RenderSettings::kFogLinear, copy.m_FogMode);
        EXPECT_EQ(s.m_FogColor, copy.m_FogColor);
        EXPECT_EQ(33.0f, copy.m_LinearFogEnd);
        EXPECT_EQ(RenderSettings::kAmbientGradient, copy.m_AmbientMode);
        EXPECT_EQ(s.m_AmbientGroundColor, copy.m_AmbientGroundColor);
        EXPECT_EQ(0.125f, copy.m_AmbientProbe.sh[26]);
        EXPECT_EQ(4, copy.m_ReflectionBounces);
        EXPECT_EQ(1.0f, copy.m_ReflectionIntensity) << "version 6 is not converted";
    }
}

TEST_F(RenderSettingsTest, AStoredHaloStrengthThatIsNotANumberLoadsAsTheDefaultWithAWarning)
{
    RenderSettings& s = *m_Settings;
    // 0.4375 is exact in binary and unlike the other values set here, so its four bytes can be
    // searched for in the stored data.
    s.m_HaloStrength = 0.4375f;
    const sertest::Stored stored = sertest::StoreNative(s, "RenderSettings");
    const struct
    {
        // A NaN gives the default of 0.5 and one warning. Infinity can be compared, so the clamp
        // brings it to 1 silently, and a value in range passes unchanged.
        float value, want;
        int warnings;
    } cases[] = {{std::numeric_limits<float>::quiet_NaN(), 0.5f, 1}, {std::numeric_limits<float>::infinity(), 1.0f, 0}, {0.4375f, 0.4375f, 0}};
    for (const auto& c : cases)
    {
        sertest::Bytes bytes = stored.bytes;
        size_t at = SIZE_MAX;
        // Steps one byte at a time, so the field is found at any alignment. The bound i + 4 keeps
        // the comparison inside the buffer, and with several matches the last one counts.
        for (size_t i = 0; i + 4 <= bytes.size(); ++i)
            if (std::memcmp(&bytes[i], &s.m_HaloStrength, 4) == 0)
                at = i;
        // Stops the test before the write below could use an offset that was not found.
        ASSERT_NE(SIZE_MAX, at);
        std::memcpy(&bytes[at], &c.value, 4);
        RenderSettings& read = *CreateObjectFromCode<RenderSettings>();
        // The capture begins before the read, so a warning from the read or from CheckConsistency
        // is counted, and one given by both would fail the test.
        ScopedLogCapture log;
        sertest::ReadSafe(stored.tree, bytes, read, "RenderSettings");
        read.CheckConsistency();
        EXPECT_EQ(c.want, read.m_HaloStrength) << c.value;
        EXPECT_EQ(c.warnings, log.Count("RenderSettings: stored m_HaloStrength is not a number; it was reset to 0.5")) << c.value;
    }
}
}

// The class initialisation of a start with a device makes the built-in textures and binds them;
// the class clean-up forgets them (their objects go with the object registry) and the next
// initialisation makes new ones.
TEST(RenderSettingsClass, TheClassesMakeTheBuiltinTexturesAndTheirCleanUpForgetsThem)
{
    GfxDevice* previous = GetUncheckedGfxDevice();
    NullGfxDevice device;
    SetGfxDevice(&device);
    // The second round shows that the classes can start again after a clean-up and make textures
    // anew.
    for (int start = 0; start < 2; ++start)
    {
        {
            // Its lifetime is the class start and clean-up. It is built after the device is set,
            // because the start binds textures to that device, and the inner block ends it before
            // the last check.
            lighttest::ScopedLightingModel model;
            Texture2D* white = builtintex::GetWhiteTexture();
            ASSERT_NE(nullptr, white) << "start " << start;
            EXPECT_EQ(white->GetTextureID(), device.GetBuiltinParamValues().GetTexEnvParam(0).textureID) << "bound to the device";
            EXPECT_NE(nullptr, builtintex::GetAttenuationTexture());
        }
        EXPECT_EQ(nullptr, builtintex::GetWhiteTexture()) << "forgotten with the classes, start " << start;
    }
    // The device is local to this test, so the global pointer must leave it before the function
    // returns.
    SetGfxDevice(previous);
}

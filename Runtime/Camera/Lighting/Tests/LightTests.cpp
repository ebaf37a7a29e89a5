// The light component and its shared record: setter clamps, consistency repairs, derived values,
// copy-on-write against readers that hold the record, the light manager's list, and the stored
// forms (round trip, older versions, the old field name).
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <thread>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Camera/Lighting/Tests/LightTestSupport.h"
#include "Runtime/Camera/Lighting/Flare.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightManager.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Serialize/Fuzz/TransferFuzzReaders.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Utilities/Fuzz/FuzzCorpus.h"

namespace
{
using lighttest::ScopedColorSpace;

class LightTest : public ::testing::Test
{
protected:
    // The null pointer ends the list of component names. The light comes back as a reference
    // without a check, so a missing component would crash here instead of failing an expectation.
    Light& NewLight(const char* name = "Light")
    {
        Derud::GameObject& go = CreateGameObject(name, "Transform", "Light", nullptr);
        return *go.QueryComponent<Light>();
    }

    lighttest::ScopedLightingModel m_Model;
};

TEST_F(LightTest, SettersClampIntensityAndRange)
{
    Light& light = NewLight();
    const struct
    {
        // Intensity is held to 0 through 8, so -1 becomes 0 and 20 becomes 8, while 3.5 passes.
        // For the range only the lower bound of 0 is exercised: -5 becomes 0 and 12 stays.
        float intensity, wantIntensity, range, wantRange;
    } cases[] = {{-1.0f, 0.0f, -5.0f, 0.0f}, {20.0f, 8.0f, 0.0f, 0.0f}, {3.5f, 3.5f, 12.0f, 12.0f}};
    for (const auto& c : cases)
    {
        light.SetIntensity(c.intensity);
        light.SetRange(c.range);
        EXPECT_EQ(c.wantIntensity, light.GetIntensity()) << c.intensity;
        EXPECT_EQ(c.wantRange, light.GetRange()) << c.range;
    }
}

// Bad values are written straight into the record, past the setters, as a stored file could
// deliver them. The check alone has to bring them back into range.
TEST_F(LightTest, ConsistencyRepairsSpotAngleLightmappingAndShadowPlanes)
{
    Light& light = NewLight();
    const struct
    {
        // The spot angle is held to 1 through 179 degrees.
        float spotAngle, wantSpotAngle;
        // Only 1, 2 and 4 are kept as lightmapping modes; 0, 3 and 8 all become 4.
        int lightmapping, wantLightmapping;
        // The near plane's lower limit is the smaller of 0.1 and a hundredth of the range. Range 5
        // gives 0.05 and range 100 gives 0.1, so 0.01 is raised to a different value in each case.
        // The upper limit is 10, which catches the 20.
        float range, nearPlane, wantNearPlane;
        // The bias is held to 0 through 10 and the normal bias to 0 through 3.
        float bias, wantBias, normalBias, wantNormalBias;
    } cases[] = {
        {200.0f, 179.0f, 3, 4, 5.0f, 0.01f, 0.05f, -1.0f, 0.0f, 4.0f, 3.0f},
        {0.5f, 1.0f, 0, 4, 100.0f, 0.01f, 0.1f, 11.0f, 10.0f, -2.0f, 0.0f},
        {45.0f, 45.0f, 8, 4, 100.0f, 20.0f, 10.0f, 0.5f, 0.5f, 1.0f, 1.0f},
        {45.0f, 45.0f, 1, 1, 10.0f, 0.2f, 0.2f, 0.05f, 0.05f, 0.4f, 0.4f},
        {45.0f, 45.0f, 2, 2, 10.0f, 0.2f, 0.2f, 0.05f, 0.05f, 0.4f, 0.4f},
        {45.0f, 45.0f, 4, 4, -3.0f, 0.0f, 0.0f, 0.05f, 0.05f, 0.4f, 0.4f},
    };
    for (const auto& c : cases)
    {
        SharedLightData& d = light.GetLightData();
        d.m_SpotAngle = c.spotAngle;
        d.m_Lightmapping = c.lightmapping;
        d.m_Range = c.range;
        d.m_Shadows.m_NearPlane = c.nearPlane;
        d.m_Shadows.m_Bias = c.bias;
        d.m_Shadows.m_NormalBias = c.normalBias;
        light.CheckConsistency();
        // The record is fetched again, so the expectations read whatever record the light holds
        // after the check.
        const SharedLightData& r = light.GetLightData();
        EXPECT_EQ(c.wantSpotAngle, r.m_SpotAngle) << c.spotAngle;
        EXPECT_EQ(c.wantLightmapping, r.m_Lightmapping) << c.lightmapping;
        EXPECT_FLOAT_EQ(c.wantNearPlane, r.m_Shadows.m_NearPlane) << "range " << c.range << " near " << c.nearPlane;
        EXPECT_EQ(c.wantBias, r.m_Shadows.m_Bias);
        EXPECT_EQ(c.wantNormalBias, r.m_Shadows.m_NormalBias);
        // The row with range -3 matters here. Its range is repaired to 0, which also brings the
        // near plane's lower limit to 0, so the stored near plane of 0 is left alone.
        EXPECT_GE(r.m_Range, 0.0f);
    }
    // A type past the last one is pulled back to the last, the area light.
    light.GetLightData().m_Type = 9;
    light.CheckConsistency();
    EXPECT_EQ(kLightArea, light.GetType());

    // NaN from a damaged file passes every clamp: it becomes the default first.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // This reference is read again after the check. That works only while nobody else holds the
    // record, so that the repair happens in place.
    SharedLightData& d = light.GetLightData();
    d.m_SpotAngle = d.m_Range = d.m_CookieSize = nan;
    d.m_Shadows.m_Bias = d.m_Shadows.m_NormalBias = d.m_Shadows.m_NearPlane = nan;
    light.CheckConsistency();
    EXPECT_EQ(30.0f, d.m_SpotAngle);
    EXPECT_EQ(0.0f, d.m_Range);
    EXPECT_EQ(0.0f, d.m_CookieSize);
    EXPECT_EQ(0.05f, d.m_Shadows.m_Bias);
    EXPECT_EQ(0.4f, d.m_Shadows.m_NormalBias);
    // With the range repaired to 0 the lower limit is 0 as well, so the default of 0.2 is not
    // moved by the clamp.
    EXPECT_EQ(0.2f, d.m_Shadows.m_NearPlane);
}

TEST_F(LightTest, PrecalcDerivesConeValuesAndLinearColour)
{
    Light& light = NewLight();
    light.SetType(kLightSpot);
    light.SetSpotAngle(30.0f);
    // Both cone values use half the spot angle: for 30 degrees they are the cotangent of 15
    // degrees, 3.732, and one over its cosine, 1.035.
    EXPECT_NEAR(3.7320507f, light.GetLightData().m_CotanHalfSpotAngle, 1e-5f);
    EXPECT_NEAR(1.0352762f, light.GetLightData().m_InvCosHalfSpotAngle, 1e-6f);

    light.SetColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 1));
    light.SetIntensity(1.0f);
    // Up to 1 the conversion follows the sRGB curve, which turns 0.5 into 0.2140. A plain power of
    // 2.2 would give about 0.2176 and miss the tolerance.
    EXPECT_NEAR(0.2140f, light.GetLightData().m_FinalColorLinear.r, 1e-4f);
    // Alpha is not converted or scaled.
    EXPECT_EQ(1.0f, light.GetLightData().m_FinalColorLinear.a);

    light.SetColor(ColorRGBAf(1, 1, 1, 1));
    light.SetIntensity(2.0f);
    // Colour and intensity are multiplied before the conversion. 1 times 2 is 2, and above 1 the
    // curve is a plain power, so the result is 2 to the 2.2, about 4.595. Scaling after the
    // conversion would give only 2.
    EXPECT_NEAR(std::pow(2.0f, 2.2f), light.GetLightData().m_FinalColorLinear.g, 1e-3f);
    EXPECT_NEAR(4.595f, light.GetLightData().m_FinalColorLinear.b, 1e-3f);
}

TEST_F(LightTest, VertexLightFollowsTypeAndColourSpace)
{
    Light& light = NewLight();
    Transform& transform = *light.GetGameObject().QueryComponent<Transform>();
    transform.SetPosition(Vector3f(1, 2, 3));
    light.SetRange(5.0f);
    light.SetColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 1));
    // This refers into the light's live record, so its values are checked before the next setter
    // rewrites them.
    const GfxVertexLight& point = light.GetLightData().m_VertexLight;
    EXPECT_EQ(kLightPoint, point.type);
    // The fourth component is 1 for a position and 0 for a direction, as in the directional case
    // below.
    EXPECT_EQ(Vector4f(1, 2, 3, 1), point.position);
    EXPECT_FLOAT_EQ(1.0f, point.quadAtten);
    EXPECT_EQ(-1.0f, point.spotAngle);
    EXPECT_EQ(0.5f, point.color.r) << "gamma space keeps the colour";

    light.SetType(kLightDirectional);
    const GfxVertexLight& sun = light.GetLightData().m_VertexLight;
    // The transform still stands at (1, 2, 3), but a directional light takes only its orientation
    // from it.
    EXPECT_EQ(Vector4f(0, 0, 1, 0), sun.position) << "the forward axis";
    EXPECT_EQ(0.0f, sun.quadAtten);

    // The type is set after the colour space changes, because it is the setter that recomputes the
    // vertex light. The earlier expectations needed gamma space, so the scope starts only here.
    ScopedColorSpace linear(kLinearColorSpace);
    light.SetType(kLightSpot);
    const GfxVertexLight& spot = light.GetLightData().m_VertexLight;
    EXPECT_EQ(Vector4f(0, 0, 1, 0), spot.spotDirection);
    EXPECT_EQ(light.GetSpotAngle(), spot.spotAngle);
    EXPECT_NEAR(0.2140f, spot.color.r, 1e-4f) << "linear space converts";
}

TEST_F(LightTest, AnUnknownTypeIsReportedByTheVertexLight)
{
    // A bare record is used because a light's consistency check would replace type 7 before the
    // calculation saw it.
    SharedLightData* record = CreateSharedLightData();
    record->m_Type = 7;
    record->m_OwnerInstanceID = 42;
    ScopedLogCapture log;
    GfxVertexLight out;
    CalculateVertexLightData(*record, out);
    EXPECT_EQ(1, log.Count("Unsupported light type"));
    EXPECT_EQ(7, out.type);
    EXPECT_EQ(record->m_Range, out.range) << "the range is still written";
    // No light owns this record, so the test gives up the reference it got on creation.
    record->Release();
}

// With a second reference on the record, the first colour change must give the light a copy. The
// later changes can then write to that copy in place, since the light is its only holder.
TEST_F(LightTest, AChangeWhileAReaderHoldsTheRecordLeavesTheReadersCopy)
{
    Light& light = NewLight();
    light.SetColor(ColorRGBAf(1, 0, 0, 1));
    SharedLightData* held = &light.GetLightData();
    // The reference is taken before the thread starts and before any change, so no setter can find
    // the record unshared.
    held->AddRef();

    // A reader on another thread sees the colour it took for as long as it holds the record.
    std::atomic<bool> stop(false);
    std::atomic<int> wrongReads(0);
    // The colour held has red 1 and green 0, while each new colour has red 0. Even a single write
    // into the held record would therefore show up as a wrong read.
    std::thread reader([&] {
        while (!stop.load())
            if (held->m_Color.r != 1.0f || held->m_Color.g != 0.0f)
                wrongReads.fetch_add(1);
    });
    // The last pass has i at 99, which leaves the green of 0.99 expected below.
    for (int i = 0; i < 100; ++i)
        light.SetColor(ColorRGBAf(0, (float)i / 100.0f, 1, 1));
    stop.store(true);
    // The thread must be finished before the count is final and before the held record can be
    // released.
    reader.join();

    EXPECT_EQ(0, wrongReads.load());
    EXPECT_NE(held, &light.GetLightData()) << "the light works on its own copy";
    // The count was 2 after the extra reference and fell to 1 when the light moved to its copy.
    EXPECT_EQ(1, held->GetRefCount()) << "only the reader holds the old record";
    EXPECT_EQ(1, light.GetLightData().GetRefCount());
    EXPECT_EQ(0.99f, light.GetColor().g);
    held->Release();
}

// Setters compare before they unshare. Without that, assigning an unchanged value would copy the
// record whenever a reader holds it.
TEST_F(LightTest, SettingTheSameCookieAgainKeepsTheSharedRecord)
{
    Light& light = NewLight();
    SharedLightData* held = &light.GetLightData();
    held->AddRef();
    // These three calls pass values that a new light already has.
    light.SetCookie(nullptr);
    light.SetFlare(nullptr);
    light.SetActuallyLightmapped(false);
    EXPECT_EQ(held, &light.GetLightData()) << "nothing changed, nothing unshared";
    held->Release();

    Flare& flare = *CreateObjectFromCode<Flare>();
    light.SetFlare(&flare);
    ASSERT_EQ(&flare, light.GetFlare());
    // The record is fetched anew, because setting the flare was a real change and may have
    // replaced it.
    held = &light.GetLightData();
    held->AddRef();
    light.SetFlare(&flare);
    EXPECT_EQ(held, &light.GetLightData()) << "the same flare again leaves the held record";
    EXPECT_EQ(&flare, light.GetFlare());
    held->Release();
}

TEST_F(LightTest, CookiesOfTheWrongKindAreDropped)
{
    Light& light = NewLight();
    Texture2D& flat = *CreateObjectFromCode<Texture2D>();
    ASSERT_TRUE(flat.InitTexture(256, 128, kTexFormatRGBA32, 0, 1, -1, 0));
    Texture2D& square = *CreateObjectFromCode<Texture2D>();
    ASSERT_TRUE(square.InitTexture(64, 64, kTexFormatRGBA32, 0, 1, -1, 0));
    Cubemap& cube = *CreateObjectFromCode<Cubemap>();

    // The type is set before the cookie, since the type decides which kind of texture is accepted.
    light.SetType(kLightPoint);
    light.SetCookie(&square);
    EXPECT_EQ(nullptr, light.GetCookie()) << "a point light's cookie is a cube map";
    light.SetCookie(&cube);
    EXPECT_EQ(&cube, light.GetCookie());
    EXPECT_TRUE(light.GetLightData().m_HasCookie);

    light.SetType(kLightSpot);
    // The cube map was valid for the point light. After the change of type, the consistency check
    // is what drops it.
    light.CheckConsistency();
    EXPECT_EQ(nullptr, light.GetCookie()) << "a spot light's cookie is no cube map";
    light.SetCookie(&square);
    EXPECT_EQ(&square, light.GetCookie());
    {
        ScopedLogCapture log;
        light.SetCookie(&flat);
        EXPECT_EQ(1, log.Count("Spotlight cookies must be square (width and height must be equal)"));
    }
    // The square cookie set before is not kept when a bad one is refused: the light ends up with
    // none, and the flag follows.
    EXPECT_EQ(nullptr, light.GetCookie());
    EXPECT_FALSE(light.GetLightData().m_HasCookie);
}

TEST_F(LightTest, TheManagerListsEnabledActiveLightsInRegistrationOrder)
{
    Light& a = NewLight("a");
    Light& b = NewLight("b");
    Light& c = NewLight("c");
    LightManager& manager = GetLightManager();
    // Joins the one-letter object names in list order, so the whole order can be compared as one
    // string.
    auto order = [&] {
        std::string names;
        for (ListElement& element : manager.GetAllLights())
            names += LightManager::LightOf(element).GetGameObject().GetName();
        return names;
    };
    EXPECT_EQ("abc", order());
    // The light is already listed, so it must be moved and not entered twice.
    manager.AddLight(&a);
    EXPECT_EQ("bca", order()) << "registering again moves to the end";
    b.SetEnabled(false);
    EXPECT_EQ("ca", order());
    // This switches off the game object and leaves the component enabled; the light has to leave
    // the list all the same.
    c.GetGameObject().Deactivate();
    EXPECT_EQ("a", order());
    // Enabling registers the light afresh, so it comes after "a" although it was created later and
    // once stood in front of it.
    b.SetEnabled(true);
    EXPECT_EQ("ab", order());
    // Removing null must be accepted and leave the list as it was.
    manager.RemoveLight(nullptr);

    // Clearing bit 0 takes layer 0 away from this light, so a query for layer 0 finds only the
    // other one, while layer 1 still finds both. The third light is inactive and appears in
    // neither.
    a.SetCullingMask(~1u);
    EXPECT_TRUE(manager.GetLights(kLightPoint, 0) == std::vector<Light*>{&b});
    EXPECT_EQ(2u, manager.GetLights(kLightPoint, 1).size());
    EXPECT_TRUE(manager.GetLights(kLightSpot, 1).empty());
}

// Moves reach the record only while the light is registered. Registering has to read the transform
// itself, or a light moved while disabled would come back at its old place.
TEST_F(LightTest, TheRecordFollowsTheTransformOnlyWhileRegistered)
{
    Light& light = NewLight();
    Transform& transform = *light.GetGameObject().QueryComponent<Transform>();
    transform.SetPosition(Vector3f(4, 5, 6));
    EXPECT_EQ(Vector3f(4, 5, 6), light.GetLightData().GetWorldPosition());

    light.SetEnabled(false);
    transform.SetPosition(Vector3f(7, 8, 9));
    EXPECT_EQ(Vector3f(4, 5, 6), light.GetLightData().GetWorldPosition()) << "a disabled light ignores the move";
    light.SetEnabled(true);
    EXPECT_EQ(Vector3f(7, 8, 9), light.GetLightData().GetWorldPosition()) << "picked up on registering";
}

// ---- stored forms ----

// The stored form of an older light: the fields it had, under its version.
struct OldLight
{
    int version = 6;
    bool withCookieSize = true;
    // The name is a member so that the same value can be written under its older field name.
    const char* bounceName = "m_BounceIntensity";
    int type = kLightSpot;
    ColorRGBAf color = ColorRGBAf(1, 1, 1, 1);
    float intensity = 1.0f;
    float range = 10.0f;
    // The conversion of version 2 derives the cookie size from this angle: 40 gives 80, in place
    // of the 3 that is stored.
    float spotAngle = 40.0f;
    float cookieSize = 3.0f;
    float bounce = 1.0f;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The version goes first, since it is what tells the reader which conversions to apply.
        transfer.SetVersion(version);
        transfer.Transfer(type, "m_Type");
        transfer.Transfer(color, "m_Color");
        transfer.Transfer(intensity, "m_Intensity");
        transfer.Transfer(range, "m_Range");
        transfer.Transfer(spotAngle, "m_SpotAngle");
        if (withCookieSize)
            transfer.Transfer(cookieSize, "m_CookieSize");
        transfer.Transfer(bounce, bounceName);
    }
};

TEST_F(LightTest, OlderStoredFormsAreConverted)
{
    const struct
    {
        const char* what;
        int version;
        bool withCookieSize;
        const char* bounceName;
        float intensity;
        int colorSpace;
        // Conversions add up: a version 2 light also has its intensity doubled, from 1 to 2. In
        // linear space the doubled value is then taken to gamma, so 0.25 becomes 0.5 and then
        // 0.7354, while 0.5 becomes 1, which the curve leaves at 1.
        float wantIntensity, wantCookieSize, wantBounce;
    } cases[] = {
        {"version 2: cookie size from the spot angle", 2, true, "m_BounceIntensity", 1.0f, kGammaColorSpace, 2.0f, 80.0f, 0.3f},
        {"version 5, gamma: intensity doubled", 5, true, "m_BounceIntensity", 0.25f, kGammaColorSpace, 0.5f, 3.0f, 0.3f},
        {"version 5, linear: doubled, then to gamma", 5, true, "m_BounceIntensity", 0.25f, kLinearColorSpace, 0.7354f, 3.0f, 0.3f},
        {"version 5, linear: 0.5 gives 1", 5, true, "m_BounceIntensity", 0.5f, kLinearColorSpace, 1.0f, 3.0f, 0.3f},
        {"version 6 as stored", 6, true, "m_BounceIntensity", 0.25f, kLinearColorSpace, 0.25f, 3.0f, 0.3f},
        {"the old bounce name", 6, true, "m_IndirectIntensity", 1.0f, kGammaColorSpace, 1.0f, 3.0f, 0.3f},
    };
    for (const auto& c : cases)
    {
        // The colour space must be in force before the read, because the intensity conversion asks
        // for it.
        ScopedColorSpace space(c.colorSpace);
        OldLight old;
        old.version = c.version;
        old.withCookieSize = c.withCookieSize;
        old.bounceName = c.bounceName;
        old.intensity = c.intensity;
        old.bounce = 0.3f;
        const sertest::Stored stored = sertest::Store(old, "Light");
        Light& light = NewLight();
        // This reader is given the stored type tree and matches fields by name, which is what lets
        // the older bounce name be found.
        sertest::ReadSafe(stored.tree, stored.bytes, light, "Light");
        EXPECT_NEAR(c.wantIntensity, light.GetIntensity(), 1e-4f) << c.what;
        EXPECT_EQ(c.wantCookieSize, light.GetCookieSize()) << c.what;
        EXPECT_FLOAT_EQ(c.wantBounce, light.GetBounceIntensity()) << c.what;
        EXPECT_EQ(40.0f, light.GetSpotAngle()) << c.what;
    }
}

TEST_F(LightTest, TheStoredFormRoundTrips)
{
    Light& source = NewLight();
    source.SetType(kLightSpot);
    source.SetColor(ColorRGBAf(0.25f, 0.5f, 0.75f, 1));
    source.SetIntensity(1.5f);
    source.SetRange(7.0f);
    source.SetSpotAngle(55.0f);
    source.SetCookieSize(4.0f);
    source.SetShadowType(kShadowSoft);
    source.SetShadowStrength(0.6f);
    source.SetShadowNearPlane(0.3f);
    source.SetRenderMode(kLightRenderModeImportant);
    source.SetCullingMask(0xF0F0u);
    source.SetActuallyLightmapped(true);
    source.SetBounceIntensity(2.5f);
    const sertest::Stored stored = sertest::StoreNative(source, "Light");

    // The same bytes are read twice: once directly in the native layout, and once guided by the
    // stored type tree.
    for (int reader = 0; reader < 2; ++reader)
    {
        Light& copy = NewLight();
        if (reader == 0)
            sertest::ReadFromBytes(stored.bytes, copy);
        else
            sertest::ReadSafe(stored.tree, stored.bytes, copy, "Light");
        // The cone values are derived, so they are computed here before the last expectation
        // compares them with the source's.
        copy.Precalc();
        EXPECT_EQ(kLightSpot, copy.GetType());
        EXPECT_EQ(source.GetColor(), copy.GetColor());
        EXPECT_EQ(1.5f, copy.GetIntensity()) << "version 6 is not converted";
        EXPECT_EQ(7.0f, copy.GetRange());
        EXPECT_EQ(55.0f, copy.GetSpotAngle());
        EXPECT_EQ(4.0f, copy.GetCookieSize());
        EXPECT_EQ(kShadowSoft, copy.GetShadowType());
        EXPECT_EQ(0.6f, copy.GetShadowStrength());
        EXPECT_EQ(0.3f, copy.GetShadowNearPlane());
        EXPECT_EQ(kLightRenderModeImportant, copy.GetRenderMode());
        EXPECT_EQ(0xF0F0u, copy.GetCullingMask());
        EXPECT_TRUE(copy.GetActuallyLightmapped());
        EXPECT_EQ(2.5f, copy.GetBounceIntensity());
        EXPECT_EQ(source.GetLightData().m_CotanHalfSpotAngle, copy.GetLightData().m_CotanHalfSpotAngle);
    }
}

// Reading writes the fields without going through the setters, so it has to leave a shared record
// by itself. A new light's intensity of 1 must remain in the held record while the target gets 3.
TEST_F(LightTest, ReadingAHeldRecordUnsharesFirst)
{
    Light& source = NewLight();
    source.SetIntensity(3.0f);
    const sertest::Stored stored = sertest::StoreNative(source, "Light");
    Light& target = NewLight();
    SharedLightData* held = &target.GetLightData();
    held->AddRef();
    sertest::ReadFromBytes(stored.bytes, target);
    EXPECT_EQ(1.0f, held->m_Intensity) << "the reader's record is untouched";
    EXPECT_EQ(3.0f, target.GetIntensity());
    held->Release();
}
}

// ---- damaged stored forms ----

namespace
{
// What every light must hold after its consistency repair, whatever it read; null when it does.
const char* RecordFault(const SharedLightData& d)
{
    if (d.m_Type < kLightSpot || d.m_Type > kLightArea)
        return "a type outside 0 to 3";
    // The range test is written positively and then negated. Comparing with NaN is false, so NaN
    // is reported here, whereas asking for below 1 or above 179 would let it through.
    if (!(d.m_SpotAngle >= 1.0f && d.m_SpotAngle <= 179.0f))
        return "a spot angle outside [1, 179]";
    if (!(d.m_Range >= 0.0f) || !(d.m_CookieSize >= 0.0f))
        return "a negative or NaN range or cookie size";
    // 0 has no bit set and 3 has two, so neither is a valid mode.
    if (d.m_Lightmapping != 1 && d.m_Lightmapping != 2 && d.m_Lightmapping != 4)
        return "a lightmapping mode of more or less than one bit";
    const ShadowSettings& s = d.m_Shadows;
    if (!(s.m_Bias >= 0.0f && s.m_Bias <= 10.0f) || !(s.m_NormalBias >= 0.0f && s.m_NormalBias <= 3.0f))
        return "a shadow bias out of range";
    // The same lower limit as in the repair: 0.05 for a range of 5, and 0.1 from a range of 10
    // upwards.
    if (!(s.m_NearPlane >= std::min(0.1f, 0.01f * d.m_Range) && s.m_NearPlane <= 10.0f))
        return "a shadow near plane out of range";
    // Angles from 1 to 179 keep the half angle clear of 0 and 90 degrees, where the cotangent or
    // the inverse cosine would run to infinity.
    if (!std::isfinite(d.m_CotanHalfSpotAngle) || !std::isfinite(d.m_InvCosHalfSpotAngle))
        return "cone values that are not finite";
    return nullptr;
}

TEST_F(LightTest, DamagedStoredFormsAreRepairedByTheConsistencyCheck)
{
    Light& sample = NewLight();
    sample.SetType(kLightSpot);
    sample.SetSpotAngle(50.0f);
    sample.SetRange(12.0f);
    sample.SetShadowType(kShadowHard);
    const sertest::Stored stored = sertest::StoreNative(sample, "Light");
    const std::vector<uint8_t> seed(stored.bytes.begin(), stored.bytes.end());
    // The constant seed gives the same random sequence on each run, so a failing round can be
    // repeated.
    std::mt19937 random(108);
    ScopedLogCapture quiet;
    for (int round = 0; round < 400; ++round)
    {
        std::vector<uint8_t> bytes = fuzzcorpus::Damaged(seed, random, round);
        // One round in ten also gets a hostile float. At least 16 bytes are needed, because the
        // first 12 are skipped and one whole float must fit behind them.
        if (round % 10 == 5 && bytes.size() >= 16)
        {
            const float values[3] = {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity(), 3e38f};
            // Picks a 4-byte slot behind the first 12 bytes. With 20 bytes there are two, at
            // offsets 12 and 16, and the last one ends exactly at the end.
            const size_t at = 12 + 4 * (random() % ((bytes.size() - 12) / 4));
            std::memcpy(&bytes[at], &values[random() % 3], 4);
        }
        // Each reader gets the same damaged bytes and a new light, so nothing carries over from
        // one to the next.
        for (int reader = 0; reader < 3; ++reader)
        {
            Light& light = NewLight();
            if (reader == 0)
                transferfuzz::ReadStreamed<false>(bytes.data(), bytes.size(), light);
            else if (reader == 1)
                transferfuzz::ReadStreamed<true>(bytes.data(), bytes.size(), light);
            else
                transferfuzz::ReadTolerant(stored.tree, bytes.data(), bytes.size(), light, "Light");
            light.CheckConsistency();
            // Runs after the repair, so that the cone values come from an angle already in range.
            light.Precalc();
            const char* fault = RecordFault(light.GetLightData());
            // The message is built only on failure, when the fault text is not null.
            ASSERT_EQ(nullptr, fault) << "round " << round << " reader " << reader << ": " << fault;
            // Destroyed in each pass, or 1200 lights would pile up in the manager.
            DestroyObjectHighLevel(&light.GetGameObject());
        }
    }
}
}

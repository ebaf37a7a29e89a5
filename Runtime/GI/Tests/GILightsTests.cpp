// The realtime GI's view of lights and materials: which lights take part, their solver form,
// and the quantised content hashes of lights, materials and directions.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/Tests/LightTestSupport.h"
#include "Runtime/GI/GILights.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Shaders/Material/Material.h"

namespace
{
// Follows lights from the scene to the solver and checks the hashes that tell when lights or
// materials have changed. ExtractLights picks the lights that take part, SetEnlightenLight turns
// one into solver form and hands it to a receiver, and a recording receiver keeps what arrives for
// inspection. The hash tests take a reference, change an input and compare, with steps on both
// sides of the quantum. Material properties are keyed by ids rather than strings, so the tests
// build each key from its text first.
DuvoraDod::FastPropertyName Name(const char* name)
{
    DuvoraDod::FastPropertyName id;
    id.Init(name);
    return id;
}

// Stands in for the solver. It keeps a copy of each light it is given, in order, so a test can
// read the last one or check that none was added.
class RecordingLightReceiver : public IGILightReceiver
{
public:
    const float* GetFalloffTable() const override { return table; }
    void UpdateLight(const GISolverLight& light) override { lights.push_back(light); }

    // Handed out by address, so a test can tell that a solver light points at this very table.
    float table[4] = {1, 0.5f, 0.25f, 0};
    std::vector<GISolverLight> lights;
};

class GILightsTest : public ::testing::Test
{
protected:
    Light& NewLight(LightType type, int mode = kLightmappingRealtimeOnly)
    {
        Derud::GameObject& go = CreateGameObject("Light", "Transform", "Light", nullptr);
        Light& light = *go.QueryComponent<Light>();
        light.SetType(type);
        // Done before the write below, so that the mode goes into this light's own data and not
        // into data shared with other lights.
        light.UnshareLightData();
        light.GetLightData().m_Lightmapping = mode;
        return light;
    }
    Transform& TransformOf(Light& light) { return *light.GetGameObject().QueryComponent<Transform>(); }

    lighttest::ScopedLightingModel m_Model;
};

TEST_F(GILightsTest, ExtractLightsKeepsTheSceneLightsOfTheMask)
{
    // The creation order matters: the expected lists below name the lights in the same order.
    Light& realtime = NewLight(kLightPoint);
    Light& baked = NewLight(kLightSpot, kLightmappingBakedOnly);
    // Set to realtime, yet expected under the baked mask: an area light's type overrides its mode.
    Light& area = NewLight(kLightArea, kLightmappingRealtimeOnly);  // counts as baked
    Light& disabled = NewLight(kLightDirectional);
    disabled.SetEnabled(false);
    Light& inactive = NewLight(kLightDirectional);
    inactive.GetGameObject().Activate();
    inactive.GetGameObject().Deactivate();
    Light& stored = NewLight(kLightPoint);
    // A persistent light is not a scene light and is left out even when everything is asked for.
    stored.SetIsPersistent(true);

    struct Case
    {
        int mask;
        bool includeAll;
        std::vector<Light*> expected;
    };
    // A mask of 0 selects nothing on its own. With includeAll the mask is ignored, but the
    // disabled, inactive and persistent lights still stay out.
    const Case cases[] = {
        {kLightmappingRealtimeOnly, false, {&realtime}},
        {kLightmappingBakedOnly, false, {&baked, &area}},
        {kLightmappingRealtimeOnly | kLightmappingBakedOnly, false, {&realtime, &baked, &area}},
        {0, false, {}},
        {0, true, {&realtime, &baked, &area}},
    };
    for (const Case& c : cases)
    {
        dynamic_array<Light*> out;
        out.push_back(nullptr);  // appended to, not cleared
        // The return value counts only the lights added, not the null already in the array.
        EXPECT_EQ((int)c.expected.size(), ExtractLights(out, c.mask, c.includeAll)) << "mask " << c.mask;
        // Fatal, since the loop below indexes up to this size.
        ASSERT_EQ(c.expected.size() + 1, out.size()) << "mask " << c.mask;
        EXPECT_EQ(nullptr, out[0]);
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(c.expected[i], out[i + 1]) << "mask " << c.mask << " light " << i;
    }
    // Undone before the test ends, so the light is a plain scene object again.
    stored.SetIsPersistent(false);
}

TEST_F(GILightsTest, TheIndirectColourIsScaledThenMadeLinear)
{
    Light& light = NewLight(kLightPoint);
    light.SetColor(ColorRGBAf(1, 0.5f, 0.2f, 1));
    light.SetIntensity(2);
    light.SetBounceIntensity(0.5f);
    // The scale is 2 * 0.5 = 1, so the expected values are simply the colour made linear: 0.5
    // becomes 0.2140 and 0.2 becomes 0.0331.
    const ColorRGBAf c = GetIndirectIntensity(light);
    EXPECT_FLOAT_EQ(1.0f, c.r);
    EXPECT_NEAR(0.2140f, c.g, 1e-4f);
    EXPECT_NEAR(0.0331f, c.b, 1e-4f);
    EXPECT_FLOAT_EQ(1.0f, c.a);
}

TEST_F(GILightsTest, SolverLightsTakeTheirKindPlaceAndCone)
{
    RecordingLightReceiver receiver;
    Light& spot = NewLight(kLightSpot);
    spot.SetSpotAngle(30);
    spot.SetRange(7);
    TransformOf(spot).SetPosition(Vector3f(1, 2, 3));
    TransformOf(spot).SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.5707964f));
    const Hash128 id(11, 22);
    ASSERT_TRUE(SetEnlightenLight(id, spot, &receiver));
    ASSERT_EQ(1u, receiver.lights.size());
    // Refers into the receiver's vector, which may move its storage when another light arrives.
    // Every read of s must therefore come before the next SetEnlightenLight.
    const GISolverLight& s = receiver.lights[0];
    EXPECT_EQ(id, s.id);
    EXPECT_EQ(kGISolverSpotLight, s.kind);
    // The full cone in radians, not half of it: 30 degrees is 0.5236. The inner cone is narrower,
    // 0.3805 or about 21.8 degrees.
    EXPECT_NEAR(0.5236f, s.outerAngle, 1e-4f);
    EXPECT_NEAR(0.3805f, s.innerAngle, 1e-4f);
    EXPECT_FLOAT_EQ(7.0f, s.range);
    EXPECT_EQ(receiver.table, s.falloffTable);
    EXPECT_NEAR(1.0f, s.position.x, 1e-5f);
    EXPECT_NEAR(3.0f, s.position.z, 1e-5f);
    // Homogeneous form: w is 1 for a position and 0 for a direction.
    EXPECT_FLOAT_EQ(1.0f, s.position.w);
    EXPECT_NEAR(1.0f, s.direction.x, 1e-5f) << "turned a quarter about y, the spot faces +x";
    EXPECT_NEAR(0.0f, s.direction.z, 1e-5f);
    EXPECT_FLOAT_EQ(0.0f, s.direction.w);

    Light& point = NewLight(kLightPoint);
    // Turned on purpose: a point light shines all round, so its direction must stay zero whatever
    // its rotation.
    TransformOf(point).SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.0f));
    ASSERT_TRUE(SetEnlightenLight(id, point, &receiver));
    EXPECT_EQ(kGISolverPointLight, receiver.lights.back().kind);
    EXPECT_EQ(0.0f, receiver.lights.back().direction.x);
    EXPECT_EQ(0.0f, receiver.lights.back().direction.z);

    Light& directional = NewLight(kLightDirectional);
    ASSERT_TRUE(SetEnlightenLight(id, directional, &receiver));
    EXPECT_EQ(kGISolverDirectionalLight, receiver.lights.back().kind);
    // Left unrotated, the light faces +z.
    EXPECT_FLOAT_EQ(1.0f, receiver.lights.back().direction.z);

    // No solver light: no receiver, no bounce, an area light.
    const size_t issued = receiver.lights.size();
    EXPECT_FALSE(SetEnlightenLight(id, point, nullptr));
    // Stays at 0 for the rest of the test, so the point light can't be issued again.
    point.SetBounceIntensity(0);
    EXPECT_FALSE(SetEnlightenLight(id, point, &receiver));
    EXPECT_FALSE(SetEnlightenLight(id, NewLight(kLightArea), &receiver));
    // The refused calls must not have reached the receiver either.
    EXPECT_EQ(issued, receiver.lights.size());
}

TEST_F(GILightsTest, LightHashesFollowWhatLightsTheScene)
{
    Light& directional = NewLight(kLightDirectional);
    const Hash128 sun = ComputeHashForLight(directional);
    EXPECT_TRUE(sun.IsValid());
    // A move alone must not count, or shifting the sun object about would trigger needless
    // updates.
    TransformOf(directional).SetPosition(Vector3f(5, -3, 8));
    EXPECT_EQ(sun, ComputeHashForLight(directional)) << "only a directional light's rotation counts";
    TransformOf(directional).SetRotation(AxisAngleToQuaternion(Vector3f(1, 0, 0), 0.3f));
    EXPECT_NE(sun, ComputeHashForLight(directional));

    Light& point = NewLight(kLightPoint);
    const Hash128 before = ComputeHashForLight(point);
    TransformOf(point).SetPosition(Vector3f(0.0001f, 0, 0));
    EXPECT_EQ(before, ComputeHashForLight(point)) << "below the quantum";
    // Twenty times the step above, enough to cross the quantum.
    TransformOf(point).SetPosition(Vector3f(0.002f, 0, 0));
    EXPECT_NE(before, ComputeHashForLight(point));

    // Each property that changes the light changes the hash.
    const Hash128 moved = ComputeHashForLight(point);
    point.SetRange(3);
    // Becomes the new reference, so that the bounce below is judged apart from the range.
    const Hash128 ranged = ComputeHashForLight(point);
    EXPECT_NE(moved, ranged);
    point.SetBounceIntensity(2);
    EXPECT_NE(ranged, ComputeHashForLight(point));
}

TEST(GIQuantisedHashes, FloatNoiseBelowTheQuantumHashesAlike)
{
    // 0.0004 hashes as 0 and 0.0006 doesn't, which fits rounding to the nearest 0.001.
    EXPECT_EQ(QuantisedVectorHash(Vector3f(0, 0, 0)), QuantisedVectorHash(Vector3f(0.0004f, 0, 0)));
    EXPECT_NE(QuantisedVectorHash(Vector3f(0, 0, 0)), QuantisedVectorHash(Vector3f(0.0006f, 0, 0)));
    // The same numbers in other components must differ, so the order of the components counts.
    EXPECT_NE(QuantisedVectorHash(Vector3f(1, 0, 0)), QuantisedVectorHash(Vector3f(0, 1, 0)));
    Matrix4x4f a, b;
    a.SetIdentity();
    b.SetIdentity();
    // Element 13 lies off the diagonal, so it is 0 in the identity and the nudge is its whole
    // value.
    b.m_Data[13] = 0.0004f;
    EXPECT_EQ(QuantisedMatrixHash(a), QuantisedMatrixHash(b));
    b.m_Data[13] = 0.0006f;
    EXPECT_NE(QuantisedMatrixHash(a), QuantisedMatrixHash(b));
}

class GIMaterialHashTest : public GILightsTest
{
protected:
    Derud::Material* NewMaterial() { return CreateObjectFromCode<Derud::Material>(); }
};

TEST_F(GIMaterialHashTest, EmissiveFlags)
{
    Derud::Material* material = NewMaterial();
    struct Case
    {
        unsigned flags;
        bool baked, realtime;
    };
    // Bit 0 stands for realtime and bit 1 for baked; 3 gives both. Bit 2 overrides them, so 5 and
    // 7 give neither.
    const Case cases[] = {{0, false, false}, {1, false, true}, {2, true, false}, {3, true, true}, {5, false, false}, {7, false, false}};
    for (const Case& c : cases)
    {
        material->SetGlobalIlluminationFlags(c.flags);
        EXPECT_EQ(c.baked, gi::HasBakedEmissive(*material)) << "flags " << c.flags;
        EXPECT_EQ(c.realtime, gi::HasRealtimeEmissive(*material)) << "flags " << c.flags;
    }
}

TEST_F(GIMaterialHashTest, PropertyHashesIgnoreOrderAndTexturesButNotPlacement)
{
    // A null material is accepted and gives an invalid hash.
    EXPECT_FALSE(gi::ComputeAllPropsHash(nullptr).IsValid());

    Derud::Material* first = NewMaterial();
    Derud::Material* second = NewMaterial();
    DerudPropertySheet& a = first->GetSavedProperties();
    DerudPropertySheet& b = second->GetSavedProperties();
    a.m_Floats[Name("_Glossiness")] = 0.5f;
    a.m_Colors[Name("_Color")] = ColorRGBAf(1, 0, 0, 1);
    a.m_TexEnvs[Name("_MainTex")].m_Scale = Vector2f(2, 2);
    // The second sheet gets the same entries in the reverse order, so equal hashes show that
    // insertion order doesn't matter.
    b.m_TexEnvs[Name("_MainTex")].m_Scale = Vector2f(2, 2);
    b.m_Colors[Name("_Color")] = ColorRGBAf(1, 0, 0, 1);
    b.m_Floats[Name("_Glossiness")] = 0.5f;
    const Hash128 hash = gi::ComputeAllPropsHash(first);
    EXPECT_TRUE(hash.IsValid());
    EXPECT_EQ(hash, gi::ComputeAllPropsHash(second));

    // The texture itself is not part of the hash, its placement is.
    b.m_TexEnvs[Name("_MainTex")].m_Texture.SetInstanceID(12345);
    EXPECT_EQ(hash, gi::ComputeAllPropsHash(second));
    b.m_TexEnvs[Name("_MainTex")].m_Offset = Vector2f(0.5f, 0);
    EXPECT_NE(hash, gi::ComputeAllPropsHash(second));
    // Put back, so that the renamed float is the only difference in the next comparison.
    b.m_TexEnvs[Name("_MainTex")].m_Offset = Vector2f(0, 0);

    // A value moved to another name, the flags and the keywords count.
    b.m_Floats.erase(Name("_Glossiness"));
    // The same 0.5 under another name: the hash must cover names as well as values.
    b.m_Floats[Name("_Metallic")] = 0.5f;
    EXPECT_NE(hash, gi::ComputeAllPropsHash(second));
    // Here the new name is added before the old one is erased, the other way round from the second
    // sheet. The contents end up equal, so the hashes must too.
    a.m_Floats[Name("_Metallic")] = 0.5f;
    a.m_Floats.erase(Name("_Glossiness"));
    const Hash128 renamed = gi::ComputeAllPropsHash(first);
    EXPECT_EQ(renamed, gi::ComputeAllPropsHash(second));
    // The XOR flips the lowest bit, so the flags differ whatever the first material's were.
    second->SetGlobalIlluminationFlags(first->GetGlobalIlluminationFlags() ^ 1u);
    EXPECT_NE(renamed, gi::ComputeAllPropsHash(second));
    // The first material's flags were not touched, so only the keyword can change its hash.
    first->EnableKeyword("_EMISSION");
    EXPECT_NE(renamed, gi::ComputeAllPropsHash(first));
}

TEST_F(GILightsTest, InstanceLookupsTakeOnlyTheExactClass)
{
    Light& light = NewLight(kLightPoint);
    const int lightID = light.GetInstanceID();
    EXPECT_EQ(&light, GetObjectFromInstanceId(lightID));
    EXPECT_EQ(&light, GetLightFromInstanceId(lightID));
    EXPECT_EQ(nullptr, GetRendererFromInstanceId(lightID));
    EXPECT_EQ(nullptr, GetTerrainFromInstanceId(lightID));
    // A live object of another class: the light lookup must give null, not a wrongly typed
    // pointer.
    const int transformID = TransformOf(light).GetInstanceID();
    EXPECT_EQ(nullptr, GetLightFromInstanceId(transformID));
    // 0 stands for no object.
    EXPECT_EQ(nullptr, GetObjectFromInstanceId(0));

    Derud::GameObject& go = CreateGameObject("Mesh", "Transform", "MeshRenderer", nullptr);
    Renderer* renderer = go.QueryComponent<Renderer>();
    // Fatal, because the renderer is dereferenced next.
    ASSERT_NE(nullptr, renderer);
    // The object made is a MeshRenderer, so the renderer lookup has to accept a concrete renderer
    // class.
    EXPECT_EQ(renderer, GetRendererFromInstanceId(renderer->GetInstanceID()));
    EXPECT_EQ(nullptr, GetLightFromInstanceId(renderer->GetInstanceID()));
}
}

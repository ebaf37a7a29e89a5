/*
 * Checks a physics material from three sides: the values its getters return, the values its own
 * SDK material holds, and the messages it logs. The fixture starts the SDK and a scene before each
 * test, and materials created through it are listed for destruction before the SDK goes down.
 * Tests set a value on the wrapper and then read it back through GetPxMaterial, so a setter that
 * stored without forwarding would fail. The last test writes a look-alike struct with an older
 * field name and loads those bytes into a real material.
 */
#include "External/PhysicsSDK/Material.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsSDKStartup.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

class PhysicMaterialTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreatePhysicsSDK();
        CreateDynamicsScene(false);
    }
    void TearDown() override
    {
        // Each material holds a material made by the SDK, so the wrappers are destroyed while the
        // SDK is still running.
        for (PhysicMaterial* m : m_Made)
            DestroySingleObject(m);
        SetDefaultPhysicMaterial(nullptr);
        DestroyPhysicsSDK();
    }
    PhysicMaterial& Make(const char* name)
    {
        PhysicMaterial* m = CreateObjectFromCode<PhysicMaterial>();
        m->SetName(name);
        // Anything created outside Make, such as an instantiated copy, has to be pushed here by
        // the test itself, once, or it is not destroyed or is destroyed twice.
        m_Made.push_back(m);
        return *m;
    }

    ScopedObjectModel m_Model;
    std::vector<PhysicMaterial*> m_Made;
};

TEST_F(PhysicMaterialTest, ANewMaterialAndItsCombineNumbering)
{
    PhysicMaterial& m = Make("Plain");
    EXPECT_EQ(m.GetDynamicFriction(), 0.6f);
    EXPECT_EQ(m.GetStaticFriction(), 0.6f);
    EXPECT_EQ(m.GetBounciness(), 0.0f);
    EXPECT_EQ(m.GetFrictionCombine(), 0);
    ASSERT_NE(m.GetPxMaterial(), nullptr);
    EXPECT_EQ(m.GetPxMaterial()->getDynamicFriction(), 0.6f);

    const struct
    {
        // Columns are the number given to the setter, the number the SDK material then holds and
        // the number the getter returns. 1 and 2 trade places on the way to the SDK and back, so 1
        // is held as 2 and read as 1. 7 and -1 lie outside 0 to 3 and become 0.
        int set, sdk, read;
    } cases[] = {{0, 0, 0}, {1, 2, 1}, {2, 1, 2}, {3, 3, 3}, {7, 0, 0}, {-1, 0, 0}};
    for (const auto& c : cases)
    {
        m.SetFrictionCombine(c.set);
        m.SetBounceCombine(c.set);
        EXPECT_EQ(m.GetPxMaterial()->getFrictionCombineMode(), c.sdk) << c.set;
        EXPECT_EQ(m.GetPxMaterial()->getRestitutionCombineMode(), c.sdk) << c.set;
        EXPECT_EQ(m.GetFrictionCombine(), c.read) << c.set;
        EXPECT_EQ(m.GetBounceCombine(), c.read) << c.set;
    }
}

TEST_F(PhysicMaterialTest, OutOfRangeValuesAreReportedAndClamped)
{
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    PhysicMaterial& m = Make("Ice");
    struct Case
    {
        // Pointers to members let one loop drive three properties; the getter type must keep its
        // const to match.
        void (PhysicMaterial::*set)(float);
        float (PhysicMaterial::*get)() const;
        float value, stored;
        const char* message;   // empty: no error
    };
    // All rows run in order on the same material, so the last row for each property decides what
    // the SDK checks after the loop see. The closing 5.0 row brings dynamic friction back down
    // from infinity.
    const Case cases[] = {
        {&PhysicMaterial::SetBounciness, &PhysicMaterial::GetBounciness, 1.5f, 1.0f, "Physics material Ice cannot have bounciness = 1.500000"},
        {&PhysicMaterial::SetBounciness, &PhysicMaterial::GetBounciness, -1.0f, 0.0f, "Physics material Ice cannot have bounciness = -1.000000"},
        {&PhysicMaterial::SetBounciness, &PhysicMaterial::GetBounciness, 0.25f, 0.25f, ""},
        {&PhysicMaterial::SetStaticFriction, &PhysicMaterial::GetStaticFriction, -0.1f, 0.0f, "Physics material Ice cannot have staticFriction = -0.100000"},
        {&PhysicMaterial::SetDynamicFriction, &PhysicMaterial::GetDynamicFriction, -2.0f, 0.0f, "Physics material Ice cannot have dynamicFriction = -2.000000"},
        {&PhysicMaterial::SetDynamicFriction, &PhysicMaterial::GetDynamicFriction, std::nanf(""), 0.0f, "Physics material Ice cannot have dynamicFriction = nan"},
        {&PhysicMaterial::SetDynamicFriction, &PhysicMaterial::GetDynamicFriction, 5.0f, 5.0f, ""},
        // Friction has no upper end: an infinite one is as good as any large one.
        {&PhysicMaterial::SetStaticFriction, &PhysicMaterial::GetStaticFriction, kInfinity, kInfinity, ""},
        {&PhysicMaterial::SetDynamicFriction, &PhysicMaterial::GetDynamicFriction, kInfinity, kInfinity, ""},
        {&PhysicMaterial::SetDynamicFriction, &PhysicMaterial::GetDynamicFriction, 5.0f, 5.0f, ""},
    };
    for (const Case& c : cases)
    {
        // A fresh capture for each row keeps an earlier row's message out of this row's line
        // count.
        ScopedLogCapture capture;
        (m.*c.set)(c.value);
        EXPECT_EQ((m.*c.get)(), c.stored) << c.message;
        if (*c.message)
        {
            // Stops the test if the count is wrong, because the next line indexes the first entry.
            ASSERT_EQ(capture.Lines().size(), 1u) << c.message;
            EXPECT_NE(capture.Lines()[0].find(c.message), std::string::npos) << capture.Lines()[0];
        }
        else
            EXPECT_TRUE(capture.Lines().empty());
    }
    // Left by the 0.25 row: the rejected 1.5 and -1.0 came earlier and were stored as 1 and 0.
    EXPECT_EQ(m.GetPxMaterial()->getRestitution(), 0.25f);
    EXPECT_EQ(m.GetPxMaterial()->getDynamicFriction(), 5.0f);
    EXPECT_EQ(m.GetPxMaterial()->getStaticFriction(), kInfinity);
}

TEST_F(PhysicMaterialTest, TheDefaultMaterialReachesTheSDKsFirstMaterialAtOnce)
{
    PhysicMaterial& chosen = Make("Chosen");
    PhysicMaterial& other = Make("Other");
    // Made the default before its values change, so the setters themselves have to carry 0.3 and
    // 0.5 over to the SDK's first material.
    SetDefaultPhysicMaterial(&chosen);
    chosen.SetDynamicFriction(0.3f);
    chosen.SetBounciness(0.5f);
    PhysicsSDK::Material* first = GetDefaultPxMaterial();
    ASSERT_NE(first, nullptr);
    // The default's values are copied into a separate SDK material; the two objects stay distinct.
    EXPECT_NE(first, chosen.GetPxMaterial());
    EXPECT_EQ(first->getDynamicFriction(), 0.3f);
    EXPECT_EQ(first->getRestitution(), 0.5f);
    // A material that is not the default must leave the first material at 0.3.
    other.SetDynamicFriction(0.9f);
    EXPECT_EQ(first->getDynamicFriction(), 0.3f);
}

TEST_F(PhysicMaterialTest, InstantiatedCopiesBelongToTheirOwner)
{
    PhysicMaterial& ice = Make("Ice");
    ice.SetBounciness(0.7f);
    ice.SetFrictionCombine(3);
    PhysicMaterial& owner = Make("Owner");
    PhysicMaterial* copy = PhysicMaterial::GetInstantiatedMaterial(&ice, owner);
    m_Made.push_back(copy);
    EXPECT_STREQ(copy->GetName(), "Ice (Instance)");
    EXPECT_EQ(copy->GetBounciness(), 0.7f);
    EXPECT_EQ(copy->GetFrictionCombine(), 3);
    EXPECT_EQ(copy->GetOwner(), owner.GetInstanceID());
    ASSERT_NE(copy->GetPxMaterial(), nullptr);
    EXPECT_NE(copy->GetPxMaterial(), ice.GetPxMaterial());
    EXPECT_EQ(copy->GetPxMaterial()->getRestitution(), 0.7f);
    // A material that already belongs to this owner comes back as it is, with no second copy, so
    // it is not added to m_Made again.
    EXPECT_EQ(PhysicMaterial::GetInstantiatedMaterial(copy, owner), copy) << "already the owner's";

    // With no source material the result is a new one holding the default values.
    PhysicMaterial* fresh = PhysicMaterial::GetInstantiatedMaterial(nullptr, owner);
    m_Made.push_back(fresh);
    EXPECT_STREQ(fresh->GetName(), "Default (Instance)");
    EXPECT_EQ(fresh->GetDynamicFriction(), 0.6f);
}

// The stored layout of old data, with the field's old spelling.
struct OldPhysicMaterial
{
    DerudStr m_Name = "Old";
    float dynamicFriction = 0.2f;
    float staticFriction = 0.3f;
    float bouncyness = 0.4f;
    // Stored in the SDK's numbering, where 2 is the getter's 1.
    int frictionCombine = 2;
    int bounceCombine = 3;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(dynamicFriction, "dynamicFriction");
        transfer.Transfer(staticFriction, "staticFriction");
        // The name string is what the load has to match to bounciness; the member's own name plays
        // no part.
        transfer.Transfer(bouncyness, "bouncyness");
        transfer.Transfer(frictionCombine, "frictionCombine");
        transfer.Transfer(bounceCombine, "bounceCombine");
    }
};

TEST_F(PhysicMaterialTest, OldDataWithBouncynessLoadsIntoBounciness)
{
    OldPhysicMaterial old;
    // Stored under the real class's type name, so the data reads as a PhysicMaterial.
    const sertest::Stored stored = sertest::Store(old, "PhysicMaterial");
    PhysicMaterial& m = Make("New");
    sertest::ReadSafe(stored.tree, stored.bytes, m, "PhysicMaterial");
    EXPECT_EQ(m.GetBounciness(), 0.4f);
    EXPECT_EQ(m.GetStaticFriction(), 0.3f);
    EXPECT_EQ(m.GetFrictionCombine(), 1) << "stored multiply reads as the script's 1";
    // The getters already show the loaded values; the SDK material is checked after this step,
    // which follows a load.
    m.AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(m.GetPxMaterial()->getRestitution(), 0.4f);
}

} // namespace

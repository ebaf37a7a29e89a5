/*
 * Checks the friction and bounciness of a 2D physics material from creation to use. The tests
 * cover the defaults, the clamping of set and loaded values, the serialized layout, and the choice
 * between a collider's material, the settings' default and built-in values. Materials with chosen
 * values come from MakeMaterial, while those read from bytes start from ProduceBare.
 */
#include <gtest/gtest.h>

#include <limits>

#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Settings/Tests/SettingsTestSupport.h"

using namespace settingstest;

namespace
{
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// A material record as a data builder may have written it, values out of range.
struct StoredMaterial
{
    DerudStr m_Name = "Ice";
    float friction = -3.0f;
    float bounciness = 1e9f;

    // Writes the fields under the names and in the order that the layout test below expects of
    // PhysicsMaterial2D, so the bytes can be read into a real material. No setter is involved,
    // which lets the out-of-range values reach the stored record.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(friction, "friction");
        transfer.Transfer(bounciness, "bounciness");
    }
};

class PhysicsMaterial2DTest : public SettingsTest
{
protected:
    // The values go through the setters, so one outside the range is already clamped in the
    // material returned.
    PhysicsMaterial2D& MakeMaterial(float friction, float bounciness)
    {
        PhysicsMaterial2D* material = CreateObjectFromCode<PhysicsMaterial2D>(kDefaultAwakeFromLoad);
        material->SetFriction(friction);
        material->SetBounciness(bounciness);
        return *material;
    }
};
}

TEST_F(PhysicsMaterial2DTest, ANewMaterialHasTheDefaults)
{
    PhysicsMaterial2D* material = CreateObjectFromCode<PhysicsMaterial2D>(kDefaultAwakeFromLoad);
    EXPECT_FLOAT_EQ(0.4f, material->GetFriction());
    EXPECT_EQ(0.0f, material->GetBounciness());
    EXPECT_EQ(CLASS_PhysicsMaterial2D, material->GetClassID());
    EXPECT_EQ(CLASS_PhysicsMaterial2D, Object::StringToClassID("PhysicsMaterial2D"));
}

TEST_F(PhysicsMaterial2DTest, SettersAndLoadingClampIntoRange)
{
    struct Case
    {
        float value;
        float expected;
    };
    // The range is 0 to 100000 with both ends allowed: -1 rises to 0, 250000 drops to 100000, and
    // 100000 stays. NaN needs its own case because every ordering comparison with it is false, so
    // a plain min/max clamp could let it through; it must become 0.
    const Case cases[] = {{-1.0f, 0.0f}, {250000.0f, 100000.0f}, {kNaN, 0.0f}, {0.75f, 0.75f}, {100000.0f, 100000.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        PhysicsMaterial2D& material = MakeMaterial(c.value, c.value);
        EXPECT_EQ(c.expected, material.GetFriction());
        EXPECT_EQ(c.expected, material.GetBounciness());
    }

    // Loaded values out of range are clamped by CheckConsistency.
    StoredMaterial stored;
    PhysicsMaterial2D& loaded = ProduceBare<PhysicsMaterial2D>();
    sertest::ReadFromBytes(sertest::WriteToBytes(stored), loaded);
    loaded.CheckConsistency();
    // The stored -3 becomes 0 and 1e9 becomes 100000, the same limits the setters apply.
    EXPECT_EQ(0.0f, loaded.GetFriction());
    EXPECT_EQ(100000.0f, loaded.GetBounciness());
    EXPECT_STREQ("Ice", loaded.GetName());
}

TEST_F(PhysicsMaterial2DTest, StoredLayoutIsTheNameThenTheTwoFlaggedFloats)
{
    PhysicsMaterial2D& material = MakeMaterial(0.25f, 0.5f);
    material.SetName("Rubber");
    const Bytes bytes = sertest::WriteToBytes(material);
    PhysicsMaterial2D& copy = ProduceBare<PhysicsMaterial2D>();
    // Equal sizes show that reading used up every byte that writing produced. 0.25 and 0.5 are
    // exact in binary, so the copies can be compared without a tolerance.
    EXPECT_EQ(bytes.size(), sertest::ReadFromBytes(bytes, copy));
    EXPECT_EQ(0.25f, copy.GetFriction());
    EXPECT_EQ(0.5f, copy.GetBounciness());
    EXPECT_STREQ("Rubber", copy.GetName());

    TypeTree tree(kMemTempAlloc);
    // The proxy runs the material's own Transfer to record field names and flags in the tree, so
    // the checks below follow the real serialization code.
    ProxyTransfer proxy(tree, kNoTransferInstructionFlags, &material, sizeof(material));
    proxy.BeginTransfer("Base", "PhysicsMaterial2D", &material, kNoTransferFlags);
    material.Transfer(proxy);
    proxy.EndTransfer();
    const TypeTreeIterator name = tree.Root().Children();
    EXPECT_STREQ("m_Name", name.Name());
    EXPECT_STREQ("friction", name.Next().Name());
    // The mask tests this one bit, so other meta flags on the field don't affect the result.
    EXPECT_EQ(0x800u, name.Next()->m_MetaFlag & 0x800u);
    EXPECT_STREQ("bounciness", name.Next().Next().Name());
    EXPECT_EQ(0x800u, name.Next().Next()->m_MetaFlag & 0x800u);
    // No sibling follows bounciness, so adding a fourth serialized field fails here.
    EXPECT_TRUE(name.Next().Next().Next().IsNull());
}

TEST_F(PhysicsMaterial2DTest, TheColliderMaterialWinsThenTheDefaultThenTheBuiltInValues)
{
    PhysicsMaterial2D& own = MakeMaterial(0.1f, 0.2f);
    // Differs from the first material in both values, so taking friction from one and bounciness
    // from the other would show up.
    PhysicsMaterial2D& fallback = MakeMaterial(0.7f, 0.9f);
    struct Case
    {
        const char* name;
        const PhysicsMaterial2D* collider;
        const PhysicsMaterial2D* settings;
        float friction;
        float bounciness;
    };
    // The first row offers both materials and expects the collider's 0.1 and 0.2. With no material
    // at all, the result is 0.4 and 0, the same as a newly created material.
    const Case cases[] = {
        {"own", &own, &fallback, 0.1f, 0.2f},
        {"default", nullptr, &fallback, 0.7f, 0.9f},
        {"none", nullptr, nullptr, 0.4f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const PhysicsMaterial2DValues values = ChoosePhysicsMaterial2D(c.collider, c.settings);
        EXPECT_FLOAT_EQ(c.friction, values.friction);
        EXPECT_FLOAT_EQ(c.bounciness, values.bounciness);
    }
}

TEST_F(PhysicsMaterial2DTest, TheSettingsDefaultMaterialResolvesOnlyToALiveMaterial)
{
    Physics2DSettings& settings = MakeManager<Physics2DSettings>(ManagerContext::kPhysics2DSettings);
    // Until a default is assigned, the reference resolves to null, which ChoosePhysicsMaterial2D
    // accepts as having no default.
    EXPECT_EQ(nullptr, settings.GetDefaultMaterial().Resolve());
    PhysicsMaterial2D& material = MakeMaterial(0.6f, 0.3f);
    settings.SetDefaultMaterial(PPtr<PhysicsMaterial2D>(material.GetInstanceID()));
    EXPECT_EQ(&material, settings.GetDefaultMaterial().Resolve());
    // 0.6 differs from the built-in 0.4, so this passes only if the resolved material was really
    // used.
    EXPECT_FLOAT_EQ(0.6f, ChoosePhysicsMaterial2D(nullptr, settings.GetDefaultMaterial().Resolve()).friction);
}

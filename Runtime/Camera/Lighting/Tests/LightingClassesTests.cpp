// The lighting module's classes in the class registry: ids, names and bases as stored files name
// them, and each one produced and destroyed through the registry.
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Camera/Lighting/Tests/LightTestSupport.h"

TEST(LightingClasses, RegisteredWithTheirIdsNamesAndBasesAndProduced)
{
    lighttest::ScopedLightingModel model;
    const struct
    {
        int id;
        const char* name;
        int base;
    } cases[] = {
        {CLASS_Light, "Light", CLASS_Behaviour},
        {CLASS_RenderSettings, "RenderSettings", CLASS_LevelGameManager},
        {CLASS_LightmapSettings, "LightmapSettings", CLASS_LevelGameManager},
        {CLASS_LightProbes, "LightProbes", CLASS_NamedObject},
        {CLASS_LightProbeGroup, "LightProbeGroup", CLASS_Behaviour},
        {CLASS_ReflectionProbe, "ReflectionProbe", CLASS_Behaviour},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Object::IsClassIDRegistered(c.id));
        EXPECT_STREQ(c.name, Object::ClassIDToString(c.id));
        EXPECT_EQ(c.id, Object::StringToClassID(c.name));
        EXPECT_EQ(c.base, Object::GetSuperClassID(c.id));
        Object* object = Object::Produce(c.id);
        ASSERT_NE(nullptr, object);
        EXPECT_EQ(c.id, object->GetClassID());
        DestroySingleObject(object);
    }
}

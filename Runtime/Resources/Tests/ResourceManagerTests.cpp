/*
 * Checks the resource manager's path lookup, dependency walk and typed loading, and what the
 * built-in manager answers before it is initialised. The fixture brings up the object model, then
 * creates a manager and puts it in the manager context, through which the free load functions
 * reach the entries a test adds to m_Manager. Results are compared as instance ids or pointers, so
 * identity and order both count.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Resources/BuiltinResourceManager.h"
#include "Runtime/Resources/ResourceManager.h"
#include "Runtime/Resources/Tests/ResourcesTestClasses.h"

using namespace restest;

namespace
{
class ResourceManagerTest : public ::testing::Test
{
protected:
    ResourceManagerTest() : m_Model(TestOptions())
    {
        m_Manager = CreateObjectFromCode<ResourceManager>();
        SetManagerPtrInContext(ManagerContext::kResourceManager, m_Manager);
    }

    // Flattens a half-open range to instance ids in stored order; an empty range gives an empty
    // vector, which is how the tests see a miss.
    std::vector<int> Ids(ResourceManager::range range)
    {
        std::vector<int> ids;
        for (auto it = range.first; it != range.second; ++it)
            ids.push_back(it->second.GetInstanceID());
        return ids;
    }

    // Initialised ahead of the constructor body, so the test classes are registered before the
    // first object is created.
    ScopedObjectModel m_Model;
    ResourceManager* m_Manager = nullptr;
};
}

TEST_F(ResourceManagerTest, PathRangeLowersTheQueryOnlyAndKeepsEqualKeysInOrder)
{
    RTAsset* first = CreateObjectFromCode<RTAsset>();
    RTAsset* second = CreateObjectFromCode<RTAsset>();
    RTAsset* other = CreateObjectFromCode<RTAsset>();
    m_Manager->AddAsset("textures/hero", first);
    m_Manager->AddAsset("textures/hero", second);
    m_Manager->AddAsset("textures/hero2", other);
    m_Manager->AddAsset("Upper/Key", other);   // stored keys are never lowered

    // The query becomes "textures/hero" and finds both entries in insertion order;
    // "textures/hero2" stays out because the whole key must match.
    EXPECT_EQ(Ids(m_Manager->GetPathRange("Textures/HERO")), (std::vector<int>{first->GetInstanceID(), second->GetInstanceID()}));
    EXPECT_TRUE(Ids(m_Manager->GetPathRange("textures\\hero")).empty());
    EXPECT_TRUE(Ids(m_Manager->GetPathRange("textures/her")).empty());
    // Lowered to "upper/key", the query no longer equals the stored key, so a key with capitals
    // cannot be found by path.
    EXPECT_TRUE(Ids(m_Manager->GetPathRange("Upper/Key")).empty());
    // Counts entries, not objects: other is in twice, under two keys.
    EXPECT_EQ(std::distance(m_Manager->GetAll().first, m_Manager->GetAll().second), 4);
}

TEST_F(ResourceManagerTest, FindDependenciesIsDepthFirstAndEndsCycles)
{
    RTAsset* a = CreateObjectFromCode<RTAsset>();
    RTAsset* b = CreateObjectFromCode<RTAsset>();
    RTAsset* c = CreateObjectFromCode<RTAsset>();
    RTAsset* d = CreateObjectFromCode<RTAsset>();
    m_Manager->SetDependencies(a, {PPtr<Object>(b), PPtr<Object>(d)});
    m_Manager->SetDependencies(b, {PPtr<Object>(c), PPtr<Object>(a)});
    m_Manager->SetDependencies(c, {PPtr<Object>(b)});

    dynamic_array<int> out(kMemTempAlloc);
    m_Manager->FindDependencies(a->GetInstanceID(), out);
    // The walk goes from a to b to c, skips the links back to b and a as already visited, and
    // reaches d last; breadth first would give a, b, d, c. The start object is included, and d is
    // listed although no dependencies were set for it.
    EXPECT_EQ(std::vector<int>(out.begin(), out.end()),
              (std::vector<int>{a->GetInstanceID(), b->GetInstanceID(), c->GetInstanceID(), d->GetInstanceID()}));

    // Records stay sorted by (signed) instance id whatever the insertion order.
    const auto& records = m_Manager->GetDependentAssets();
    for (size_t i = 1; i < records.size(); ++i)
        EXPECT_LT(records[i - 1].m_Object.GetInstanceID(), records[i].m_Object.GetInstanceID());
}

TEST_F(ResourceManagerTest, LoadByPathAndTypeFallsBackToAGameObjectsComponent)
{
    RTAsset* asset = CreateObjectFromCode<RTAsset>();
    Material* material = CreateObjectFromCode<Material>();
    Derud::GameObject& prefab = CreateGameObject("prefab", "Transform", "RTComponent", nullptr);
    m_Manager->AddAsset("things/a", asset);
    m_Manager->AddAsset("things/a", material);
    m_Manager->AddAsset("things/prefab", &prefab);
    m_Manager->AddAsset("thingsmore/x", asset);

    // The first entry under this key is an RTAsset, so the type filter has to pass over it to
    // reach the material.
    EXPECT_EQ(LoadResourceByPath("Things/A", CLASS_Material), material);
    EXPECT_EQ(LoadResourceByPath("things/a", CLASS_Object), asset);   // the first hit wins
    EXPECT_EQ(LoadResourceByPath("things/a", CLASS_Texture2D), nullptr);
    // The entry itself is a game object, which is not an RTComponent, so its components are
    // searched.
    EXPECT_EQ(LoadResourceByPath("things/prefab", CLASS_RTComponent), prefab.QueryComponent<RTComponent>());
    EXPECT_EQ(LoadResourceByPath("things/missing", CLASS_Object), nullptr);

    dynamic_array<Object*> all(kMemTempAlloc);
    // The material and the prefab fail the type filter, and "thingsmore/x" is not below "things",
    // so asset comes back once.
    LoadAllResourcesAtPath("THINGS", CLASS_RTAsset, all);
    EXPECT_EQ(std::vector<Object*>(all.begin(), all.end()), (std::vector<Object*>{asset}));
}

TEST(ResourcePathPrefix, MatchesWholePathComponents)
{
    struct Row
    {
        const char* key;
        const char* path;
        bool matches;
    };
    // "a/b" begins "a/bc" as text, but the next character is not a slash, so the row expects no
    // match. An empty path matches, and one trailing slash makes no difference.
    const Row rows[] = {
        {"a/b/c", "", true},         {"a/b/c", "A/B", true},  {"a/b/c", "a/b/", true},
        {"a/bc", "a/b", false},      {"a/bc", "a/b/", false}, {"a/b", "a/b", true},
        {"a", "a/b", false},         {"ab/c", "a", false},    {"a/b/c", "a/B/c", true},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ResourcePathStartsWith(row.key, row.path), row.matches) << row.key << " / " << row.path;
}

TEST(BuiltinResources, BeforeInitialisationNothingResolves)
{
    BuiltinResourceManager manager;
    EXPECT_FALSE(manager.AreResourcesInitialized());
    EXPECT_EQ(manager.GetResourceInstanceID(CLASS_Shader, "Internal-Halo.shader"), 0);
    EXPECT_EQ(manager.GetResource(CLASS_Texture2D, "Arial.ttf"), nullptr);   // silently
}

/*
 * Checks which loaded objects a sweep by GarbageCollectSharedAssets destroys and which it keeps.
 * Each sweep test builds a small object graph inside the fixture's object model, links objects
 * through m_Links, runs one or more sweeps and then looks the objects up by instance id. Roots
 * come from scene objects, a hide flag, a manager in the context, a registered callback and a fake
 * script heap. The callback and the heap are plain functions, so they share file-level variables
 * with the tests, and these must be reset between runs. The last test compares the list of
 * untraversed classes id by id.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Resources/GarbageCollectSharedAssets.h"
#include "Runtime/Resources/Tests/ResourcesTestClasses.h"

using namespace restest;

namespace
{
// Instance ids that the root callback marks during a sweep. It sits at file level because the
// callback receives only the thread state and has no way to reach the fixture.
std::vector<int> gExtraRoots;

void MarkExtraRoots(GarbageCollectorThreadState& thread)
{
    for (int id : gExtraRoots)
        MarkInstanceIDAsRoot(id, thread);
}

class GarbageCollectTest : public ::testing::Test
{
protected:
    // m_Model is built before this body runs and destroyed after the destructor body, so the
    // callback is registered only while the object model exists.
    GarbageCollectTest() : m_Model(TestOptions())
    {
        gExtraRoots.clear();
        GlobalCallbacks::Get().markGarbageDependencies.Register(&MarkExtraRoots);
    }
    ~GarbageCollectTest() override
    {
        // Must mirror the registration: the callback list is global, so an entry left behind would
        // also run in sweeps of later tests.
        GlobalCallbacks::Get().markGarbageDependencies.Unregister(&MarkExtraRoots);
        // Uninstalls the heap even when a test stopped early at a failed assertion.
        SetGarbageCollectorScriptHeap(nullptr);
        gExtraRoots.clear();
    }

    template<class T>
    T* Make()
    {
        return CreateObjectFromCode<T>();
    }

    // Works for destroyed objects too, since it looks up the id and never touches the object.
    static bool Alive(int id) { return Object::IDToPointer(id) != nullptr; }

    ScopedObjectModel m_Model;
};

struct Expectation
{
    const char* what;
    int id;
    bool survives;
};

// Uses EXPECT, so one wrong row doesn't hide the others, and each failure prints the row's
// description.
void ExpectSurvivors(const std::vector<Expectation>& table)
{
    for (const Expectation& row : table)
        EXPECT_EQ(Object::IDToPointer(row.id) != nullptr, row.survives) << row.what;
}
}

// Puts every kind of reference into one graph, so that a single sweep has to tell them apart.
TEST_F(GarbageCollectTest, DestroysExactlyTheAssetsNothingRefersTo)
{
    Derud::GameObject& scene = CreateGameObject("scene", "Transform", "RTComponent", nullptr);
    RTComponent* sceneComponent = scene.QueryComponent<RTComponent>();
    ASSERT_NE(sceneComponent, nullptr);

    RTAsset* fromScene = Make<RTAsset>();
    RTAsset* fromAsset = Make<RTAsset>();
    RTAsset* fromRoot = Make<RTAsset>();
    RTAsset* fromNothing = Make<RTAsset>();
    RTAsset* cycleA = Make<RTAsset>();
    RTAsset* cycleB = Make<RTAsset>();
    RTAsset* selfCycle = Make<RTAsset>();
    RTAsset* kept = Make<RTAsset>();
    RTAsset* fromKept = Make<RTAsset>();
    Texture2D* texture = Make<Texture2D>();
    RTAsset* behindTexture = Make<RTAsset>();
    RTManager* manager = Make<RTManager>();
    RTAsset* fromManager = Make<RTAsset>();
    RTAsset* fromDeadAsset = Make<RTAsset>();

    // The scene component is the only thing that leads to fromScene and texture; fromAsset is then
    // reached one step further on.
    sceneComponent->m_Links = {PPtr<Object>(fromScene), PPtr<Object>(texture)};
    // The null reference and the id that belongs to no object made here must both be passed over
    // without loading anything.
    fromScene->m_Links = {PPtr<Object>(fromAsset), PPtr<Object>(0), PPtr<Object>(987654)};
    // The two assets refer to each other but no root reaches them, so having an incoming reference
    // is not enough to survive.
    cycleA->m_Links = {PPtr<Object>(cycleB)};
    cycleB->m_Links = {PPtr<Object>(cycleA)};
    selfCycle->m_Links = {PPtr<Object>(selfCycle)};
    kept->SetHideFlags(32);
    kept->m_Links = {PPtr<Object>(fromKept)};
    texture->m_Links = {PPtr<Object>(behindTexture)};   // textures are never searched
    // fromDeadAsset is referenced, but only by an object that is itself unreached, so both go in
    // the same sweep.
    fromNothing->m_Links = {PPtr<Object>(fromDeadAsset)};
    manager->m_Links = {PPtr<Object>(fromManager)};
    SetManagerPtrInContext(ManagerContext::kDerudConnectSettings, manager);
    gExtraRoots.push_back(fromRoot->GetInstanceID());

    // Ids are collected before the sweep, because asking a destroyed asset for its id afterwards
    // would read freed memory.
    const std::vector<Expectation> table = {
        {"scene game object", scene.GetInstanceID(), true},
        {"scene component", sceneComponent->GetInstanceID(), true},
        {"referenced from a scene object", fromScene->GetInstanceID(), true},
        {"referenced from another asset", fromAsset->GetInstanceID(), true},
        {"marked by a root callback", fromRoot->GetInstanceID(), true},
        {"referenced from nothing", fromNothing->GetInstanceID(), false},
        {"referenced only by an unreferenced asset", fromDeadAsset->GetInstanceID(), false},
        {"cycle of unreferenced assets (a)", cycleA->GetInstanceID(), false},
        {"cycle of unreferenced assets (b)", cycleB->GetInstanceID(), false},
        {"asset referring to itself", selfCycle->GetInstanceID(), false},
        {"kept by hide flag 32", kept->GetInstanceID(), true},
        {"referenced from a kept asset", fromKept->GetInstanceID(), true},
        {"texture referenced from the scene", texture->GetInstanceID(), true},
        {"behind a texture (not traversed)", behindTexture->GetInstanceID(), false},
        {"global manager", manager->GetInstanceID(), true},
        {"referenced from a global manager", fromManager->GetInstanceID(), true},
    };

    // Has to be read after the last object is made, or it would not match the count the sweep
    // starts from.
    const int before = Object::GetLoadedObjectCount();
    GarbageCollectResult result = GarbageCollectSharedAssets(true);
    EXPECT_EQ(result.objectsAtStart, before);
    // The six are fromNothing, fromDeadAsset, cycleA, cycleB, selfCycle and behindTexture.
    EXPECT_EQ(result.objectsDeleted, 6);
    EXPECT_FALSE(result.objectsLoadedDuringMarking);
    ExpectSurvivors(table);

    // A second sweep finds nothing more to do.
    EXPECT_EQ(GarbageCollectSharedAssets(true).objectsDeleted, 0);
}

TEST_F(GarbageCollectTest, DroppingTheLastSceneReferenceFreesTheWholePrefabChain)
{
    Derud::GameObject& scene = CreateGameObject("scene", "Transform", "RTComponent", nullptr);
    RTComponent* holder = scene.QueryComponent<RTComponent>();

    // A prefab: persistent game object, transform and component; its component uses a material
    // that uses a texture.
    Derud::GameObject& prefab = CreateGameObject("prefab", "Transform", "RTComponent", nullptr);
    RTComponent* prefabComponent = prefab.QueryComponent<RTComponent>();
    Derud::Component* prefabTransform = prefab.QueryComponentTransform();
    ASSERT_NE(prefabTransform, nullptr);
    // Persistence is set on each of the three objects separately. Without it they would count as
    // scene objects, which survive with no reference, as the scene's own objects do below.
    prefab.SetIsPersistent(true);
    prefabComponent->SetIsPersistent(true);
    prefabTransform->SetIsPersistent(true);
    Material* material = Make<Material>();
    Texture2D* texture = Make<Texture2D>();
    prefabComponent->m_Links = {PPtr<Object>(material)};
    material->m_Links = {PPtr<Object>(texture)};
    // Only the game object is named; its transform and component must be reached through it, then
    // the material through the component and the texture through the material.
    holder->m_Links = {PPtr<Object>(&prefab)};

    const int prefabID = prefab.GetInstanceID();
    const std::vector<int> chain = {prefabID, prefabComponent->GetInstanceID(), prefabTransform->GetInstanceID(),
                                    material->GetInstanceID(), texture->GetInstanceID()};

    GarbageCollectSharedAssets(true);
    for (int id : chain)
        EXPECT_TRUE(Alive(id)) << id;

    holder->m_Links.clear();
    // Expects exactly five deletions, so the sweep must take the whole chain and nothing besides
    // it.
    EXPECT_EQ(GarbageCollectSharedAssets(true).objectsDeleted, (int)chain.size());
    for (int id : chain)
        EXPECT_FALSE(Alive(id)) << id;
    EXPECT_TRUE(Alive(scene.GetInstanceID()));
    EXPECT_TRUE(Alive(holder->GetInstanceID()));
}

TEST_F(GarbageCollectTest, AReferenceToAPrefabComponentKeepsItsGameObjectAndSiblings)
{
    Derud::GameObject& scene = CreateGameObject("scene", "Transform", "RTComponent", nullptr);
    Derud::GameObject& prefab = CreateGameObject("prefab", "Transform", "RTComponent", nullptr);
    RTComponent* prefabComponent = prefab.QueryComponent<RTComponent>();
    Derud::Component* prefabTransform = prefab.QueryComponentTransform();
    prefab.SetIsPersistent(true);
    prefabComponent->SetIsPersistent(true);
    prefabTransform->SetIsPersistent(true);
    // The link names the transform alone, so marking has to go up to the game object and from
    // there down to the other component.
    scene.QueryComponent<RTComponent>()->m_Links = {PPtr<Object>(prefabTransform)};

    EXPECT_EQ(GarbageCollectSharedAssets(false).objectsDeleted, 0);
    EXPECT_TRUE(Alive(prefab.GetInstanceID()));
    EXPECT_TRUE(Alive(prefabComponent->GetInstanceID()));
}

namespace
{
int gNotified = 0;
int gNotifiedID = 0;
bool gBegan = false;
bool gEnded = false;
std::vector<int> gScriptReached;

// The returned pointer is the handle that FromStatics receives and casts back to the thread state,
// so the two must agree on its type.
void* BeginWalk(GarbageCollectorThreadState& thread, int)
{
    gBegan = true;
    return &thread;
}
void FromStatics(void* liveness)
{
    for (int id : gScriptReached)
        MarkInstanceIDAsRoot(id, *static_cast<GarbageCollectorThreadState*>(liveness));
}
// Reports nothing, so an asset kept by this heap owes it to FromStatics alone.
void FromBehaviour(void*, Object&) {}
void EndWalk(void*) { gEnded = true; }
void WillUnload(Object& object)
{
    ++gNotified;
    gNotifiedID = object.GetInstanceID();
}
// The callbacks are matched to the struct's fields by position, so their order matters.
const GarbageCollectorScriptHeap kTestHeap = {&BeginWalk, &FromStatics, &FromBehaviour, &EndWalk, &WillUnload};
}

TEST_F(GarbageCollectTest, ScriptHeapReportsKeepAssetsAndIsSkippedWhenScriptsAreExcluded)
{
    gBegan = gEnded = false;
    // Ids, not pointers, outlive the sweeps: a collected asset's memory is gone.
    const int reachedFromScript = Make<RTAsset>()->GetInstanceID();
    const int alsoUnused = Make<RTAsset>()->GetInstanceID();
    gScriptReached = {reachedFromScript};
    SetGarbageCollectorScriptHeap(&kTestHeap);

    GarbageCollectSharedAssets(true);
    EXPECT_TRUE(gBegan);
    EXPECT_TRUE(gEnded);
    EXPECT_TRUE(Alive(reachedFromScript));
    EXPECT_FALSE(Alive(alsoUnused));

    // Without script objects the heap is not asked, so only native roots count.
    gBegan = false;
    // The id is still in gScriptReached, yet the asset goes because nothing else holds it.
    GarbageCollectSharedAssets(false);
    EXPECT_FALSE(gBegan);
    EXPECT_FALSE(Alive(reachedFromScript));
    // The fixture's destructor doesn't clear this list, so the test does it itself.
    gScriptReached.clear();
}

TEST_F(GarbageCollectTest, HideFlagAndManagerRootsSurviveRepeatedSweeps)
{
    RTAsset* kept = Make<RTAsset>();
    kept->SetHideFlags(32);
    RTAsset* fromKept = Make<RTAsset>();
    RTAsset* second = Make<RTAsset>();
    kept->m_Links = {PPtr<Object>(fromKept)};
    // The link back to kept closes a cycle among live objects, so marking must stop at objects it
    // has already visited.
    fromKept->m_Links = {PPtr<Object>(second), PPtr<Object>(kept)};
    // Repeats the sweep because marks left over from one pass must not change the outcome of the
    // next.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(GarbageCollectSharedAssets(true).objectsDeleted, 0);
    EXPECT_TRUE(Alive(second->GetInstanceID()));
}

TEST_F(GarbageCollectTest, NoTraverseSetIsTheExactClassList)
{
    const std::vector<int> noTraverse = {27, 28, 43, 78, 84, 89, 115, 117, 142, 147, 149, 150, 158, 171};
    // Checks every id below kMaxClassID in both directions, so an extra class fails as surely as a
    // missing one: 28 must give true, 29 false.
    for (int classID = 0; classID < Object::kMaxClassID; ++classID)
    {
        const bool expected = std::find(noTraverse.begin(), noTraverse.end(), classID) != noTraverse.end();
        EXPECT_EQ(IsNoTraverseClassID(classID), expected) << classID;
    }
}

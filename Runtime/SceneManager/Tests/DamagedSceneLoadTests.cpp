// Scene and bundle files whose game objects and components do not agree with each other, as a
// few changed bytes of a level file make them: the load's consistency pass repairs or refuses
// them with one error naming the file and the object, before anything awakens, so the awakening,
// the first frame, the next scene load and a bundle's unload meet only sound objects.

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleLoadFromAsyncOperation.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/AssetBundles/AssetBundleUnload.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"
#include "Runtime/Jobs/BackgroundJobQueue.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/SceneManager/Tests/SceneLoadTestSupport.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageCreator.h"

using namespace scenetest;

namespace
{
class DamagedSceneLoadTests : public SceneLoadTest
{
protected:
    // The only root of the loaded scene's game objects with this name.
    static Derud::GameObject* FindRoot(DerudScene& scene, const std::string& name)
    {
        for (auto& node : scene.GetRoots())
        {
            Derud::GameObject& gameObject = (*node).GetGameObject();
            if (name == gameObject.GetName())
                return &gameObject;
        }
        return nullptr;
    }

    static int CountLiveOfClass(int classID)
    {
        dynamic_array<Object*> found(kMemTempAlloc);
        Object::FindObjectsOfType(classID, found);
        return (int)found.size();
    }

    DerudScene* LoadSingle(const std::string& path, int buildIndex)
    {
        return GetSceneManager().LoadScene("Assets/Scene" + std::to_string(buildIndex) + ".derud", path, "", DerudGUID(), buildIndex,
                                           RuntimeSceneManager::kLoadSingle);
    }

    // The root game object of that name in the scene file at `path`, loaded as scene 0; null
    // (and a failure) when the load or the root is missing.
    Derud::GameObject* LoadRootOfScene(const std::string& path, const std::string& name)
    {
        DerudScene* scene = LoadSingle(path, 0);
        if (scene == nullptr)
        {
            ADD_FAILURE() << "the scene " << path << " did not load";
            return nullptr;
        }
        Derud::GameObject* root = FindRoot(*scene, name);
        if (root == nullptr)
            ADD_FAILURE() << "the scene " << path << " has no root " << name;
        return root;
    }
};

TEST_F(DamagedSceneLoadTests, AComponentEntryThatResolvesToNothingIsDroppedBeforeTheMeshFilterLooksForItsRenderer)
{
    // [Transform, a reference into the file that holds nothing, MeshFilter, MeshRenderer]: the
    // mesh filter's awakening walks the list for its renderer.
    const std::string path = PathOf("level0");
    Derud::GameObject& lamp = CreateGameObject("Lamp", "Transform", "MeshFilter", "MeshRenderer", nullptr);
    MeshRenderer* unwritten = CreateObjectFromCode<MeshRenderer>();
    Derud::GameObject::Container& list = lamp.GetComponentContainerInternal();
    list.insert(list.begin() + 1, Derud::GameObject::ComponentPair(CLASS_MeshRenderer, unwritten));
    std::vector<Object*> objects;
    AddGameObject(lamp, objects);
    objects.erase(objects.begin() + 2);
    WriteObjects(path, objects, {unwritten});
    list.erase(list.begin() + 1);
    DestroyObjectHighLevel(&lamp);
    DestroySingleObject(unwritten);

    ScopedLogCapture log;
    Derud::GameObject* loaded = LoadRootOfScene(path, "Lamp");
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->GetComponentCount(), 3);
    for (int i = 0; i < loaded->GetComponentCount(); ++i)
        EXPECT_NE(loaded->GetComponentPtrAtIndex(i), nullptr) << "entry " << i;
    EXPECT_EQ(log.Count("GameObject 'Lamp' in '" + path + "': 1 of its component entries resolve to nothing"), 1) << log.Text();
}

TEST_F(DamagedSceneLoadTests, ATransformEntryThatResolvesToNothingLeavesTheTransformFirstOnceItIsAttachedAgain)
{
    // The list's transform entry is changed to name nothing, while the transform still names the
    // game object: scripts take the first entry for the transform, so it must come back first.
    const std::string path = PathOf("level0");
    Derud::GameObject& launcher = CreateGameObject("Launcher", "Transform", "MeshFilter", nullptr);
    Transform* unwritten = CreateObjectFromCode<Transform>();
    Derud::GameObject::Container& list = launcher.GetComponentContainerInternal();
    Derud::GameObject::ComponentPair transformEntry = list[0];
    list[0].second = unwritten;
    std::vector<Object*> objects;
    AddGameObject(launcher, objects);
    objects[1] = transformEntry.second;
    WriteObjects(path, objects, {unwritten});
    list[0] = transformEntry;
    DestroyObjectHighLevel(&launcher);
    DestroySingleObject(unwritten);

    ScopedLogCapture log;
    Derud::GameObject* loaded = LoadRootOfScene(path, "Launcher");
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->GetComponentCount(), 2);
    EXPECT_EQ(loaded->GetComponentPtrAtIndex(0)->GetClassID(), CLASS_Transform);
    EXPECT_EQ(loaded->GetComponentPtrAtIndex(1)->GetClassID(), CLASS_MeshFilter);
    EXPECT_EQ(log.Count("GameObject 'Launcher' in '" + path + "': its Transform is not its first component."), 1) << log.Text();
}

TEST_F(DamagedSceneLoadTests, AGameObjectWithoutTransformIsNotLoadedSoNoRendererUpdateAsksForIt)
{
    const std::string path = PathOf("level0");
    Derud::GameObject& floor = CreateGameObject("Floor", "Transform", "MeshFilter", "MeshRenderer", nullptr);
    Derud::GameObject& ghost = CreateGameObject("Ghost", "Transform", "MeshFilter", "MeshRenderer", nullptr);
    Derud::GameObject::Container& list = ghost.GetComponentContainerInternal();
    Derud::Component* ghostTransform = list[0].second;
    list.erase(list.begin());
    std::vector<Object*> objects;
    AddGameObject(floor, objects);
    AddGameObject(ghost, objects);
    WriteObjects(path, objects);
    DestroySingleObject(ghostTransform);
    DestroyObjectHighLevel(&floor);
    DestroyObjectHighLevel(&ghost);

    ScopedLogCapture log;
    DerudScene* scene = LoadSingle(path, 0);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetRootCount(), 1u);
    EXPECT_NE(FindRoot(*scene, "Floor"), nullptr);
    EXPECT_EQ(CountLiveOfClass(CLASS_MeshRenderer), 1);
    EXPECT_EQ(CountLiveOfClass(CLASS_MeshFilter), 1);
    EXPECT_EQ(log.Count("GameObject 'Ghost' in '" + path + "' has no Transform. It is not loaded, nor are its 2 components."), 1)
        << log.Text();
    // The first frame's renderer update: every renderer it meets has a transform.
    Renderer::UpdateAllRenderersInternal(true);
}

TEST_F(DamagedSceneLoadTests, AComponentItsGameObjectDoesNotListJoinsItAndGoesWithTheSceneAtTheNextLoad)
{
    const std::string path = PathOf("level0");
    Derud::GameObject& holder = CreateGameObject("Holder", "Transform", nullptr);
    MeshFilter* orphan = CreateObjectFromCode<MeshFilter>();
    orphan->SetGameObjectInternal(&holder);
    std::vector<Object*> objects;
    AddGameObject(holder, objects);
    objects.push_back(orphan);
    WriteObjects(path, objects);
    orphan->SetGameObjectInternal(nullptr);
    DestroySingleObject(orphan);
    DestroyObjectHighLevel(&holder);
    const WrittenScene next = WriteScene("level1", 1, 0, 0);

    ScopedLogCapture log;
    Derud::GameObject* loaded = LoadRootOfScene(path, "Holder");
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->GetComponentCount(), 2);
    EXPECT_EQ(loaded->GetComponentPtrAtIndex(1)->GetClassID(), CLASS_MeshFilter);
    EXPECT_EQ(log.Count("Component MeshFilter names GameObject 'Holder' in '" + path + "', which does not list it."), 1) << log.Text();
    const std::vector<int> firstSceneIDs = {loaded->GetInstanceID(), loaded->GetComponentPtrAtIndex(0)->GetInstanceID(),
                                            loaded->GetComponentPtrAtIndex(1)->GetInstanceID()};

    // The second load unloads the first scene and sweeps: nothing of the first scene is left to
    // follow a pointer to its destroyed game object.
    ASSERT_NE(LoadSingle(next.path, 1), nullptr);
    PumpUntilIdle();
    EXPECT_EQ(CountLive(firstSceneIDs), 0);
    EXPECT_EQ(CountLiveOfClass(CLASS_MeshFilter), 0);
}

// A bundle of two game objects, "a" (Transform, MeshFilter) and "b" (Transform), where b's list
// also names a's mesh filter: a's file entry or a stale list, as one changed id makes it.
class DamagedBundleTests : public DamagedSceneLoadTests
{
protected:
    static constexpr const char* kCab = "CAB-00112233445566778899aabbccddeeff";

    DamagedBundleTests() { GetBackgroundJobQueue().Initialize(2); }

    std::string BuildBundle()
    {
        const std::string serialized = PathOf("serialized.tmp");
        Derud::GameObject& a = CreateGameObject("a", "Transform", "MeshFilter", nullptr);
        Derud::GameObject& b = CreateGameObject("b", "Transform", nullptr);
        Derud::Component* shared = a.GetComponentPtrAtIndex(1);
        b.GetComponentContainerInternal().push_back(Derud::GameObject::ComponentPair(CLASS_MeshFilter, shared));
        AssetBundle* bundle = CreateObjectFromCode<AssetBundle>();
        bundle->m_AssetBundleName = kCab;
        AssetBundle::AssetInfo info;
        info.asset = PPtr<Object>(&a);
        bundle->m_Container.insert({"assets/a.prefab", info});
        info.asset = PPtr<Object>(&b);
        bundle->m_Container.insert({"assets/b.prefab", info});
        std::vector<Object*> objects{bundle};
        AddGameObject(a, objects);
        objects.push_back(&b);
        objects.push_back(b.GetComponentPtrAtIndex(0));
        WriteObjects(serialized, objects);
        b.GetComponentContainerInternal().pop_back();
        DestroyObjectHighLevel(&a);
        DestroyObjectHighLevel(&b);
        DestroySingleObject(bundle);
        return Archive(serialized);
    }

    // A bundle whose name table lists "a" (Transform, MeshFilter) and "ghost", a game object
    // whose only component is a mesh filter: as one changed byte of a prop bundle makes it.
    std::string BuildBundleWithAGameObjectWithoutTransform()
    {
        const std::string serialized = PathOf("serialized.tmp");
        Derud::GameObject& a = CreateGameObject("a", "Transform", "MeshFilter", nullptr);
        Derud::GameObject& ghost = CreateGameObject("ghost", "Transform", "MeshFilter", nullptr);
        Derud::GameObject::Container& list = ghost.GetComponentContainerInternal();
        Derud::Component* ghostTransform = list[0].second;
        list.erase(list.begin());
        AssetBundle* bundle = CreateObjectFromCode<AssetBundle>();
        bundle->m_AssetBundleName = kCab;
        AssetBundle::AssetInfo info;
        info.asset = PPtr<Object>(&a);
        bundle->m_Container.insert({"assets/a.prefab", info});
        info.asset = PPtr<Object>(&ghost);
        bundle->m_Container.insert({"assets/ghost.prefab", info});
        std::vector<Object*> objects{bundle};
        AddGameObject(a, objects);
        AddGameObject(ghost, objects);
        WriteObjects(serialized, objects);
        DestroySingleObject(ghostTransform);
        DestroyObjectHighLevel(&a);
        DestroyObjectHighLevel(&ghost);
        DestroySingleObject(bundle);
        return Archive(serialized);
    }

    std::string Archive(const std::string& serialized)
    {
        std::string data;
        EXPECT_TRUE(ReadStringFromFile(&data, serialized));
        const std::string archive = PathOf("shared.bundle");
        ArchiveStorageCreator creator;
        EXPECT_TRUE(creator.Initialize(archive, true, false));
        EXPECT_TRUE(creator.BeginBlock(kCompressionNone, kCompressionLevelNormal, 4096));
        EXPECT_TRUE(creator.AppendData(data.data(), data.size()));
        EXPECT_TRUE(creator.AppendRawNode(kCab, 4, 0, data.size()));
        EXPECT_TRUE(creator.Finalize(nullptr));
        return archive;
    }
};

TEST_F(DamagedBundleTests, UnloadWithItsObjectsMeetsNoComponentThatAnotherGameObjectStillLists)
{
    const std::string archive = BuildBundle();
    ScopedLogCapture log;
    AssetBundle* bundle = LoadAssetBundleFromFile(archive, 0);
    ASSERT_NE(bundle, nullptr);
    Derud::GameObject* a = dynamic_pptr_cast<Derud::GameObject>(LoadNamedObjectFromAssetBundle(*bundle, "a", CLASS_GameObject));
    Derud::GameObject* b = dynamic_pptr_cast<Derud::GameObject>(LoadNamedObjectFromAssetBundle(*bundle, "b", CLASS_GameObject));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    const std::vector<int> loadedIDs = {a->GetInstanceID(), a->GetComponentPtrAtIndex(0)->GetInstanceID(),
                                        a->GetComponentPtrAtIndex(1)->GetInstanceID(), b->GetInstanceID(),
                                        b->GetComponentPtrAtIndex(0)->GetInstanceID()};
    EXPECT_EQ(a->GetComponentCount(), 2);
    // b gives up the entry of a component that names a as its game object.
    EXPECT_EQ(b->GetComponentCount(), 1);
    const std::string file = std::string("archive:/") + kCab + "/" + kCab;
    EXPECT_EQ(log.Count("GameObject 'b' in '" + file + "': 1 of its component entries resolve to nothing, repeat an entry or belong "
                        "to another game object"),
              1)
        << log.Text();

    UnloadAssetBundle(bundle, true);
    EXPECT_EQ(GetAssetBundleManager().GetRegisteredCount(), 0u);
    EXPECT_EQ(CountLive(loadedIDs), 0);
}

// The load refuses the game object without a transform (and destroys it) while the name table
// still lists it: the look-up by name, and any reference to it, finds nothing, never the object
// handed to the deletion thread. The sound one loads, and the unload leaves nothing.
TEST_F(DamagedBundleTests, AGameObjectRefusedByTheLoadIsFoundByNoNameAndNoReference)
{
    const std::string archive = BuildBundleWithAGameObjectWithoutTransform();
    ScopedLogCapture log;
    AssetBundle* bundle = LoadAssetBundleFromFile(archive, 0);
    ASSERT_NE(bundle, nullptr);
    const AssetBundle::range ghostEntries = bundle->GetPathRange("ghost");
    ASSERT_NE(ghostEntries.first, ghostEntries.second);
    const int ghostID = ghostEntries.first->second.asset.GetInstanceID();
    ASSERT_NE(ghostID, 0);
    // The first read of it is the one the refusal happens in.
    EXPECT_EQ(PPtr<Object>(ghostID).Resolve(), nullptr);
    EXPECT_EQ(Object::IDToPointer(ghostID), nullptr);
    EXPECT_EQ(LoadNamedObjectFromAssetBundle(*bundle, "ghost", CLASS_GameObject), nullptr);
    EXPECT_EQ(LoadNamedObjectFromAssetBundle(*bundle, "ghost", CLASS_Object), nullptr);
    std::vector<Object*> all;
    LoadAssetWithSubAssetFromAssetBundle(*bundle, "", CLASS_GameObject, all);
    ASSERT_EQ(all.size(), 1u);
    Derud::GameObject* a = dynamic_pptr_cast<Derud::GameObject>(LoadNamedObjectFromAssetBundle(*bundle, "a", CLASS_GameObject));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(all[0], a);
    EXPECT_EQ(a->GetComponentCount(), 2);
    const std::string file = std::string("archive:/") + kCab + "/" + kCab;
    EXPECT_EQ(log.Count("GameObject 'ghost' in '" + file + "' has no Transform. It is not loaded, nor are its 1 components."), 1)
        << log.Text();
    const std::vector<int> loadedIDs = {a->GetInstanceID(), a->GetComponentPtrAtIndex(0)->GetInstanceID(),
                                        a->GetComponentPtrAtIndex(1)->GetInstanceID()};

    UnloadAssetBundle(bundle, true);
    EXPECT_EQ(GetAssetBundleManager().GetRegisteredCount(), 0u);
    EXPECT_EQ(CountLive(loadedIDs), 0);
    EXPECT_EQ(CountLive({ghostID}), 0);
}
}

#include <gtest/gtest.h>

#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Player/Tests/PlayerTestSupport.h"
#include "Runtime/Shaders/Material/Material.h"

using namespace playertest;

namespace
{
void NoteBeforeCleanup()
{
    Note("before");
}

class CleanupTest : public PlayerTest
{
protected:
    CleanupTest()
    {
        Derud::GameObject::InitializeMessageHandlers();
        GlobalCallbacks::Get().beforeCleanupAllObjects.Register(&NoteBeforeCleanup);
        ProbeBehaviour::s_CancelQuit = false;
    }
    ~CleanupTest() override
    {
        GlobalCallbacks::Get().beforeCleanupAllObjects.Unregister(&NoteBeforeCleanup);
        ProbeBehaviour::s_CancelQuit = false;
    }

    template<class T>
    T& Make(int classID, const char* tag, int hideFlags = 0)
    {
        T* object = static_cast<T*>(Object::Produce(classID));
        object->m_Tag = tag;
        object->SetHideFlags(hideFlags);
        return *object;
    }
};
}

TEST_F(CleanupTest, ObjectsGoInTheFixedOrderOfThePasses)
{
    const int kDontSave = 4;
    Derud::GameObject& hidden = MakeProbeGameObject("hidden game object");
    hidden.SetHideFlags(kDontSave);
    MakeProbeGameObject("game object");
    Make<ProbeAsset>(CLASS_ProbeAsset, "hidden asset", kDontSave);
    Make<ProbeAsset>(CLASS_ProbeAsset, "asset");
    SetManagerPtrInContext(ManagerContext::kPlayerSettings, &Make<ProbeGlobalManager>(CLASS_ProbeGlobalManager, "slot 0"));
    SetManagerPtrInContext(5, &Make<ProbeGlobalManager>(CLASS_ProbeGlobalManager, "slot 5"));
    SetManagerPtrInContext(ManagerContext::kLightmapSettings, &Make<ProbeGlobalManager>(CLASS_ProbeGlobalManager, "slot 25"));
    Make<ProbeGlobalManager>(CLASS_ProbeGlobalManager, "loose manager");

    CleanupAllObjects();

    // Newer run-time objects have lower ids, so a pass meets them first.
    const std::vector<std::string> expected = {
        "before",
        "~game object",        // scene game objects that are saved
        "~hidden game object", // then the rest
        "~asset",              // objects other than managers that are saved
        "~hidden asset",       // then the rest
        "~slot 25",            // managers from the last slot down to slot 1
        "~slot 5",
        "~loose manager",      // then every remaining object, slot 0 included
        "~slot 0",
    };
    EXPECT_EQ(expected, Journal());
    EXPECT_EQ(0, Object::GetLoadedObjectCount());
    for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
        EXPECT_EQ(nullptr, GetManagerPtrFromContext(slot)) << slot;
}

namespace
{
int gLateMaterialID = 0;
DuvoraDod::FastPropertyName GlowName()
{
    DuvoraDod::FastPropertyName name;
    name.Init("_Glow");
    return name;
}
// A material made while the last pass runs (by the destruction of an object that pass deletes):
// that pass took its ids before, so the material outlives it.
void MakeMaterialWhenTheMakerGoes(const std::string& tag)
{
    if (tag != "material maker")
        return;
    Derud::Material* material = CreateObjectFromCode<Derud::Material>();
    material->SetFloat(GlowName(), 2.0f);
    gLateMaterialID = material->GetInstanceID();
}
}

// What is left after the passes: a material lets go of its properties (and the textures and
// buffers they name) before the device and the classes go.
TEST_F(CleanupTest, AMaterialThatOutlivesThePassesLosesItsProperties)
{
    Make<ProbeGlobalManager>(CLASS_ProbeGlobalManager, "material maker");
    gLateMaterialID = 0;
    ProbeGlobalManager::s_OnDestroyed = &MakeMaterialWhenTheMakerGoes;
    CleanupAllObjects();
    ProbeGlobalManager::s_OnDestroyed = nullptr;
    Derud::Material* material = dynamic_pptr_cast<Derud::Material>(Object::IDToPointer(gLateMaterialID));
    ASSERT_NE(nullptr, material);
    EXPECT_EQ(0, material->GetProperties().GetPropertyCount());
    EXPECT_FALSE(material->GetProperties().HasProperty(GlowName()));
    DestroySingleObject(material);
}

TEST_F(CleanupTest, CollectSceneGameObjectsSkipsPersistentAndHiddenOnes)
{
    Derud::GameObject& scene = MakeProbeGameObject();
    Derud::GameObject& hidden = MakeProbeGameObject();
    hidden.SetHideFlags(4);
    Derud::GameObject& persistent = MakeProbeGameObject();
    persistent.SetIsPersistent(true);
    dynamic_array<int> ids(kMemTempAlloc);
    CollectSceneGameObjects(ids);
    ASSERT_EQ(1u, ids.size());
    EXPECT_EQ(scene.GetInstanceID(), ids[0]);
    persistent.SetIsPersistent(false);
}

TEST_F(CleanupTest, CancelledQuitKeepsTheEngineRunning)
{
    MakeFrameManagers();
    MakeManager(CLASS_PlayerSettings, ManagerContext::kPlayerSettings);
    MakeProbeGameObject("game object");
    ProbeBehaviour::s_CancelQuit = true;

    EXPECT_FALSE(PlayerCleanup(false));
    EXPECT_EQ((std::vector<std::string>{"quit"}), Journal());
    EXPECT_EQ(kPlayerRunning, GetPlayerPause());
    EXPECT_FALSE(m_Input->GetShouldQuit());

    // Not forced: the quit is refused again; forced: it proceeds whatever the scripts say.
    Journal().clear();
    EXPECT_FALSE(NotifyPlayerQuit(false));
    EXPECT_TRUE(NotifyPlayerQuit(true));
    EXPECT_EQ((std::vector<std::string>{"quit", "quit", "OnPlayerQuit"}), Journal());
}

TEST_F(CleanupTest, QuitWithoutPlayerSettingsIsNotNotified)
{
    MakeFrameManagers();
    MakeProbeGameObject();
    ProbeBehaviour::s_CancelQuit = true;
    EXPECT_TRUE(NotifyPlayerQuit(false));
    EXPECT_TRUE(Journal().empty());
    EXPECT_FALSE(m_Input->GetShouldQuit());
}

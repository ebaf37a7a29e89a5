#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/DirirIzoVovavora/Container/DirirIzoVovavoraManager.h"
#include "Runtime/DirirIzoVovavora/Container/Tests/ServiceTestRoot.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"

namespace
{
class DirirIzoVovavoraManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_ServiceRoot.Start());
        m_Manager = CreateObjectFromCode<DirirIzoVovavoraManager>(kDefaultAwakeFromLoad);
        SetManagerPtrInContext(ManagerContext::kDirirIzoVovavoraManager, m_Manager);
    }
    void TearDown() override
    {
        DestroyManager();
        m_ServiceRoot.Stop();
    }
    void DestroyManager()
    {
        if (m_Manager == nullptr)
            return;
        DestroySingleObject(m_Manager);
        m_Manager = nullptr;
    }
    // What the player loop calls once per frame.
    static void Frame() { CallPlayerLoopSlot(gPlayerLoopCallbacks.DirirIzoVovavoraUpdate); }

    ScopedObjectModel m_ObjectModel;
    ServiceTestRoot m_ServiceRoot;
    DirirIzoVovavoraManager* m_Manager = nullptr;
};

TEST_F(DirirIzoVovavoraManagerTest, OneHandlerPerKnownType)
{
    EXPECT_EQ(m_Manager, GetDirirIzoVovavoraManagerPtr());
    CloudServiceHandler* analytics = m_Manager->GetCloudService(ICloudServiceHandler::kAnalytics);
    ASSERT_NE(analytics, nullptr);
    EXPECT_EQ(analytics, m_Manager->GetCloudService(ICloudServiceHandler::kAnalytics));
    EXPECT_EQ(analytics->GetServiceName(), "Analytics");
    EXPECT_EQ(analytics->GetRefCount(), 1);  // the map's reference
    CloudServiceHandler* editor = m_Manager->GetCloudService(ICloudServiceHandler::kEditorAnalytics);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetServiceName(), "EditorAnalytics");
    for (int type : {0, 3, 4, -1})
        EXPECT_EQ(m_Manager->GetCloudService(ICloudServiceHandler::ServiceType(type)), nullptr) << type;
    EXPECT_EQ(m_Manager->GetCloudServiceCount(), 2u);
}

TEST_F(DirirIzoVovavoraManagerTest, InitializedHandlersAreTickedThroughThePlayerLoopSlot)
{
    ASSERT_NE(gPlayerLoopCallbacks.DirirIzoVovavoraUpdate, nullptr);
    CloudServiceHandler* analytics = m_Manager->GetCloudService(ICloudServiceHandler::kAnalytics);
    CloudServiceHandler* editor = m_Manager->GetCloudService(ICloudServiceHandler::kEditorAnalytics);
    EXPECT_EQ(m_Manager->GetPlayerLoopHandlerCount(), 0u);  // made, not initialized: idle
    Frame();
    ASSERT_TRUE(analytics->Initialize("proj"));
    ASSERT_TRUE(editor->Initialize("proj"));
    EXPECT_EQ(m_Manager->GetPlayerLoopHandlerCount(), 2u);

    // A queued download is served by the frame; the editor's handler is dropped on its first tick.
    ASSERT_TRUE(analytics->SaveFileFromServer("f", "http://127.0.0.1/f", nullptr));
    ASSERT_NE(gLast, nullptr);
    gLast->headers = "HTTP/1.1 200 OK\n";
    gLast->body = "body";
    gLast->done = true;
    Frame();
    EXPECT_EQ(analytics->GetPendingDownloads(), 0u);
    EXPECT_EQ(m_Manager->GetPlayerLoopHandlerCount(), 1u);
    Frame();
    EXPECT_EQ(m_Manager->GetPlayerLoopHandlerCount(), 1u);

    EXPECT_TRUE(analytics->CloseService());
    EXPECT_EQ(m_Manager->GetPlayerLoopHandlerCount(), 0u);
    ASSERT_TRUE(analytics->Initialize("proj"));  // closed, then initialized again: listed again
    EXPECT_EQ(m_Manager->GetPlayerLoopHandlerCount(), 1u);
}

TEST_F(DirirIzoVovavoraManagerTest, PlayModeEndAndDomainReloadCloseAllButTheEditorService)
{
    CloudServiceHandler* analytics = m_Manager->GetCloudService(ICloudServiceHandler::kAnalytics);
    CloudServiceHandler* editor = m_Manager->GetCloudService(ICloudServiceHandler::kEditorAnalytics);
    for (int round = 0; round < 2; ++round)
    {
        ASSERT_TRUE(analytics->Initialize("proj"));
        if (round == 0)
        {
            ASSERT_TRUE(editor->Initialize("proj"));
            GlobalCallbacks::Get().exitPlayMode.Invoke();
        }
        else
            GlobalCallbacks::Get().didReloadScripts.Invoke();
        EXPECT_FALSE(analytics->IsInitialized()) << round;
        EXPECT_TRUE(editor->IsInitialized()) << round;
    }
}

TEST_F(DirirIzoVovavoraManagerTest, DestroyingTheManagerClosesAndReleasesItsHandlers)
{
    CloudServiceHandler* analytics = m_Manager->GetCloudService(ICloudServiceHandler::kAnalytics);
    ASSERT_TRUE(analytics->Initialize("proj"));
    analytics->Retain();  // as a script object holds it
    m_Manager->GetCloudService(ICloudServiceHandler::kEditorAnalytics);
    DestroyManager();
    EXPECT_FALSE(GlobalCallbacks::Get().exitPlayMode.Contains(&DirirIzoVovavoraManager::OnExitPlayModeStatic));
    EXPECT_FALSE(GlobalCallbacks::Get().didReloadScripts.Contains(&DirirIzoVovavoraManager::OnDidReloadMonoDomainStatic));
    // The script's reference outlives the manager, closed; its last release finds no manager.
    EXPECT_EQ(analytics->GetRefCount(), 1);
    EXPECT_FALSE(analytics->IsInitialized());
    Frame();
    analytics->Release();
}

TEST_F(DirirIzoVovavoraManagerTest, ASecondInstanceNeitherDoublesNorRemovesTheHooks)
{
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    const int exitCount = callbacks.exitPlayMode.GetNumRegistered();
    const int reloadCount = callbacks.didReloadScripts.GetNumRegistered();
    DirirIzoVovavoraManager* second = CreateObjectFromCode<DirirIzoVovavoraManager>(kDefaultAwakeFromLoad);
    EXPECT_EQ(callbacks.exitPlayMode.GetNumRegistered(), exitCount);
    EXPECT_EQ(callbacks.didReloadScripts.GetNumRegistered(), reloadCount);
    DestroySingleObject(second);  // not the manager of the slot: the hooks stay
    EXPECT_TRUE(callbacks.exitPlayMode.Contains(&DirirIzoVovavoraManager::OnExitPlayModeStatic));
    EXPECT_TRUE(callbacks.didReloadScripts.Contains(&DirirIzoVovavoraManager::OnDidReloadMonoDomainStatic));
    CloudServiceHandler* analytics = m_Manager->GetCloudService(ICloudServiceHandler::kAnalytics);
    ASSERT_TRUE(analytics->Initialize("proj"));
    ASSERT_TRUE(analytics->SaveFileFromServer("f", "http://127.0.0.1/f", nullptr));
    gLast->headers = "HTTP/1.1 200 OK\n";
    gLast->done = true;
    Frame();
    EXPECT_EQ(analytics->GetPendingDownloads(), 0u);
}
}

// The legacy Animation component destroyed the way the player destroys its scenes: the main
// thread detaches it and goes on (changing and destroying clips, showing renderers) while the
// deletion thread runs its destructor.

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "Runtime/Animation/Tests/AnimationComponentTestSupport.h"
#include "Runtime/BaseClasses/BatchDeleteObjects.h"
#include "Runtime/Graphics/Renderer/Renderer.h"

// An object whose destructor holds the deletion thread until the gate opens: whatever is
// committed for deletion behind it has had its main-thread clean-up and is not destroyed yet.
// On an id the build leaves free.
constexpr ClassIDType CLASS_DeletionGate = ClassIDType(326);

class DeletionGate : public Object
{
    REGISTER_DERIVED_CLASS(DeletionGate, Object)

public:
    DeletionGate(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

    static void Close()
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        s_Open = false;
    }
    static void Open()
    {
        {
            std::lock_guard<std::mutex> lock(s_Mutex);
            s_Open = true;
        }
        s_Opened.notify_all();
    }

protected:
    // The fixture opens the gate at the latest in its tear-down; the deadline only keeps a
    // broken fixture from holding the thread for ever.
    ~DeletionGate() override
    {
        std::unique_lock<std::mutex> lock(s_Mutex);
        s_Opened.wait_for(lock, std::chrono::minutes(10), [] { return s_Open; });
    }

private:
    static inline std::mutex s_Mutex;
    static inline std::condition_variable s_Opened;
    static inline bool s_Open = true;
};

namespace
{
void RegisterDeletionGate()
{
    RegisterInitializeClassCallback(CLASS_DeletionGate, &DeletionGate::RegisterClass, nullptr, nullptr, nullptr);
}

// Runs with the deletion thread; HoldDeletionThread keeps it from destroying what is committed
// after it until the test (or the tear-down) lets it go on.
class AnimationComponentDestroyTest : public AnimationComponentTest
{
protected:
    void SetUp() override
    {
        m_RegisterTestClasses = &RegisterDeletionGate;
        AnimationComponentTest::SetUp();
        InitializeBatchDelete();
    }
    void TearDown() override
    {
        // Stopping the thread waits until every committed object is destroyed.
        DeletionGate::Open();
        CleanupBatchDelete();
        AnimationComponentTest::TearDown();
    }

    void HoldDeletionThread()
    {
        DeletionGate::Close();
        const int id = CreateObjectFromCode<DeletionGate>()->GetInstanceID();
        BatchDeleteObjectInternal(&id, 1);
    }
    void ReleaseDeletionThread()
    {
        DeletionGate::Open();
        CleanupBatchDelete();
        InitializeBatchDelete();
    }
};

// A scene's game object goes on the deletion thread (as when the player quits) while its clips
// and other objects stay on the main thread. The component has left its clip's list of states
// and its renderers' event lists before the main thread goes on: the clip then changes and is
// destroyed without reaching the states the deletion thread is about to free, and a renderer
// moved out of the hierarchy lives on without the component.
TEST_F(AnimationComponentDestroyTest, AGameObjectDestroyedOnTheDeletionThreadLetsGoOfClipsAndRenderersFirst)
{
    for (bool rendererMovedOut : {false, true})
    {
        SCOPED_TRACE(rendererMovedOut ? "a renderer moved out of the hierarchy" : "the renderer below");
        NewPuppet();
        Transform& body = AddChild("Body", RootTransform());
        AddComponents(body.GetGameObject(), "MeshRenderer", nullptr);
        Renderer& renderer = *body.GetGameObject().QueryComponent<Renderer>();
        AnimationClip& walk = MakePositionClip("Walk", {{0, 0}, {1, 1}});
        walk.SetWrapMode(2);
        Attach(walk);
        animation->SetCullingType(Animation::kCulling_BasedOnRenderers);
        animation->Play("Walk", Animation::kStopSameLayer);
        ASSERT_NE(nullptr, animation->QueueCrossFade("Walk", 0.0f, Animation::kCompleteOthers, Animation::kStopSameLayer));
        ASSERT_EQ(2u, walk.GetStateListeners().size_slow()) << "the state and its queued clone";
        ASSERT_EQ(1u, animation->GetContainedRenderers().size());
        if (rendererMovedOut)
            body.SetParent(nullptr);

        HoldDeletionThread();
        DestroyObjectHighLevel(root);
        EXPECT_TRUE(walk.GetStateListeners().empty()) << "the clip still names states the deletion thread frees";
        EXPECT_TRUE(animation->GetContainedRenderers().empty()) << "a renderer's event list is left to the deletion thread";

        walk.GetPositionCurves().clear();
        walk.ClipWasModified();
        if (rendererMovedOut)
        {
            renderer.RendererBecameVisible();
            renderer.RendererBecameInvisible();
        }
        DestroySingleObject(&walk);
        ReleaseDeletionThread();
        EXPECT_TRUE(GetAnimationManager()->GetFrameList().empty()) << "the manager names a destroyed component";
        if (rendererMovedOut)
        {
            renderer.RendererBecameVisible();
            EXPECT_TRUE(GetAnimationManager()->GetFrameList().empty()) << "the renderer tells nobody";
            DestroyObjectHighLevel(&body.GetGameObject());
        }
    }
}
}

#include "Runtime/Director/Tests/DirectorTestSupport.h"

#include "Runtime/Director/Core/ConnectionPool.h"
#include "Runtime/Director/Core/PlayableScriptHost.h"


using namespace directortest;

namespace
{
TEST_F(DirectorTest, FirstUniqueIdIsOne)
{
    EXPECT_EQ(1, Manager().GenerateUniqueId());
    EXPECT_EQ(2, Manager().GenerateUniqueId());
}

TEST_F(DirectorTest, UpdateModesPickTheirStepAndManualModeIsNeverAdvanced)
{
    struct Case
    {
        DirectorUpdateMode mode;
        bool advanced;
    } cases[] = {{kScaledTimeMode, true}, {kUnscaledTimeMode, true}, {kDspTimeMode, true}, {kManualMode, false}};
    m_Time->SetTimeScale(0.5f);
    Frame(0.0);
    Frame(0.02);
    for (const Case& c : cases)
    {
        std::unique_ptr<LoggingPlayable> root = NewNode("root");
        RecordingPlayer* player = NewPlayer();
        player->updateMode = c.mode;
        player->Play(root.get(), nullptr);
        PlayableController* controller = player->GetController();
        controller->SetTime(1.0);
        EXPECT_EQ(c.advanced ? 1 : 0, Manager().GetAdvanceCount()) << c.mode;

        Frame(0.04);
        const float scaled = m_Time->GetDeltaTime();
        const float unscaled = (float)m_Time->GetUnscaledDeltaTime();
        const double expected = c.mode == kManualMode ? 1.0 : 1.0 + (c.mode == kUnscaledTimeMode ? unscaled : scaled);
        EXPECT_DOUBLE_EQ(expected, controller->GetTime()) << c.mode;
        if (c.advanced)
        {
            EXPECT_EQ(0.5f, controller->GetFrameData().timeScale);
            EXPECT_DOUBLE_EQ(1.0, controller->GetFrameData().lastTime);
        }
        player->Stop();
        Manager().ExecuteStage(kDirectorUpdate);
        EXPECT_EQ(0, Manager().GetAdvanceCount());
        DestroyObjectHighLevel(player);
    }
}

TEST_F(DirectorTest, FixedStagePlayersAreTickedByTheFixedAdvanceOnly)
{
    std::unique_ptr<LoggingPlayable> root = NewNode("root");
    RecordingPlayer* player = NewPlayer();
    player->prepareStage = kDirectorFixedUpdate;
    player->processStages = {kDirectorFixedUpdate};
    player->Play(root.get(), nullptr);
    EXPECT_EQ(0, Manager().GetAdvanceCount());
    EXPECT_EQ(1, Manager().GetFixedAdvanceCount());
    EXPECT_EQ(1, Manager().GetPrepareJobCount(kDirectorFixedUpdate));

    Frame(0.0);
    Frame(0.02);
    EXPECT_EQ(0.0, player->GetTime());
    Manager().OnFixedAdvanceTime();
    EXPECT_FLOAT_EQ(m_Time->GetFixedDeltaTime(), (float)player->GetTime());

    log.lines.clear();
    Manager().ExecuteStage(kDirectorFixedUpdate);
    EXPECT_EQ((std::vector<std::string>{"prepare root", "process root"}), log.lines);
}

TEST_F(DirectorTest, PrepareStageChangesOnlyWhileNotPlaying)
{
    std::unique_ptr<LoggingPlayable> root = NewNode("root");
    RecordingPlayer* player = NewPlayer();
    player->Play(root.get(), nullptr);
    PlayableController* controller = player->GetController();
    controller->SetPrepareStage(kDirectorLateUpdate);
    EXPECT_EQ(kDirectorUpdate, controller->GetPrepareStage());
    controller->Stop();
    controller->SetPrepareStage(kDirectorLateUpdate);
    EXPECT_EQ(kDirectorLateUpdate, controller->GetPrepareStage());
}

TEST_F(DirectorTest, BindingNullsLogsAndLeavesTheControllerForTimeAdvanceOnly)
{
    RecordingPlayer* player = NewPlayer();
    player->Play(nullptr, nullptr);
    EXPECT_EQ(1, m_Log.Count("The playable you are trying to bind is null."));
    PlayableController* controller = player->GetController();
    EXPECT_EQ(0, controller->GetBindingCount());
    EXPECT_EQ(1, Manager().GetAdvanceCount());
    EXPECT_EQ(0, Manager().GetPrepareJobCount(kDirectorUpdate));

    std::unique_ptr<LoggingPlayable> root = NewNode("root");
    controller->Bind(root.get(), nullptr, -1, nullptr);
    EXPECT_EQ(1, m_Log.Count("The player you are trying to bind is null."));
    EXPECT_EQ(0, controller->GetBindingCount());
}

TEST_F(DirectorTest, BindConnectsTheRootToTheControllerAndPreparesOnce)
{
    std::unique_ptr<LoggingPlayable> root = NewNode("root");
    std::unique_ptr<LoggingPlayable> child = NewNode("child");
    Playable::Connect(child.get(), root.get(), 0, -1);
    RecordingPlayer* player = NewPlayer();
    player->Play(root.get(), nullptr);
    EXPECT_EQ(kControllerOutputMarker, root->GetOutput(0).playable);
    EXPECT_EQ(0, player->GetController()->GetPort(0)) << "port -1 becomes the root's last output";
    EXPECT_EQ((std::vector<std::string>{"prepare root", "prepare child"}), log.lines);
    EXPECT_TRUE(player->GetController()->GetFrameData().multithreadable);
}

TEST_F(DirectorTest, TopologyChangesAreReportedOnceWithTheFlagForThatFrameOnly)
{
    std::unique_ptr<LoggingPlayable> root = NewNode("root");
    std::unique_ptr<LoggingPlayable> child = NewNode("child");
    RecordingPlayer* player = NewPlayer();
    player->Play(root.get(), nullptr);
    Frame(0.0);
    Manager().ExecuteStage(kDirectorUpdate);
    EXPECT_EQ(0, player->topologyChanges) << "unchanged since the bind";

    Playable::Connect(child.get(), root.get(), 0, -1);
    Frame(0.02);
    Manager().ExecuteStage(kDirectorUpdate);
    EXPECT_EQ(1, player->topologyChanges);
    EXPECT_EQ(FrameData::kTopologyChanged, player->lastFlags);
    EXPECT_EQ(FrameData::kTopologyChanged, player->GetController()->GetFrameData().flags);

    Frame(0.02);
    EXPECT_EQ(0u, player->GetController()->GetFrameData().flags) << "the tick clears the flag";
    Manager().ExecuteStage(kDirectorUpdate);
    EXPECT_EQ(1, player->topologyChanges);
}

// Graphs without script code are prepared on the workers; the bindings of one controller may be
// prepared at once and both set its flag.
TEST_F(DirectorTest, WorkerPreparedGraphsReportEachTopologyChangeOnce)
{
    for (int workers : {0, 1, 4})
    {
        CreateJobQueue("Derud Job System", "Worker Thread", workers);
        std::vector<std::unique_ptr<Playable>> nodes;
        std::vector<RecordingPlayer*> players;
        for (int i = 0; i < 32; ++i)
        {
            nodes.push_back(std::make_unique<Playable>());
            players.push_back(NewPlayer());
            players.back()->Play(nodes.back().get(), nullptr);
        }
        RecordingPlayer* shared = NewPlayer();
        std::unique_ptr<Playable> first = std::make_unique<Playable>();
        std::unique_ptr<Playable> second = std::make_unique<Playable>();
        PlayableController* controller = DERUD_NEW(PlayableController, kMemDirector)();
        controller->SetTimeUpdateMode(kScaledTimeMode);
        controller->Bind(first.get(), shared, -1, nullptr);
        controller->Bind(second.get(), shared, -1, nullptr);
        controller->Play();
        ASSERT_TRUE(controller->GetFrameData().multithreadable);

        std::vector<std::unique_ptr<Playable>> children;
        for (std::unique_ptr<Playable>& root : nodes)
        {
            children.push_back(std::make_unique<Playable>());
            Playable::Connect(children.back().get(), root.get(), 0, -1);
        }
        for (Playable* root : {static_cast<Playable*>(first.get()), static_cast<Playable*>(second.get())})
        {
            children.push_back(std::make_unique<Playable>());
            Playable::Connect(children.back().get(), root, 0, -1);
        }
        Frame(0.02);
        Manager().ExecuteStage(kDirectorUpdate);
        for (RecordingPlayer* player : players)
            EXPECT_EQ(1, player->topologyChanges.load()) << workers << " workers";
        EXPECT_EQ(2, shared->topologyChanges.load()) << workers << " workers";
        EXPECT_EQ(FrameData::kTopologyChanged, controller->GetFrameData().flags);

        Manager().ExecuteStage(kDirectorUpdate);
        EXPECT_EQ(2, shared->topologyChanges.load()) << "the new hashes are kept";
        controller->Destroy();
        for (RecordingPlayer* player : players)
            DestroyObjectHighLevel(player);
        DestroyObjectHighLevel(shared);
        Manager().ExecuteStage(kDirectorUpdate);
        DestroyJobQueue();
    }
}

TEST_F(DirectorTest, PlayersSharingACallbackShareOneGroupAndOneCall)
{
    std::unique_ptr<LoggingPlayable> first = NewNode("first");
    std::unique_ptr<LoggingPlayable> second = NewNode("second");
    RecordingPlayer* a = NewPlayer();
    RecordingPlayer* b = NewPlayer();
    a->Play(first.get(), nullptr);
    b->Play(second.get(), nullptr);
    ASSERT_EQ(1u, Manager().GetProcessGroups(kDirectorUpdate).size());
    log.lines.clear();
    Manager().ExecuteStage(kDirectorUpdate);
    EXPECT_EQ(1, RecordingPlayer::s_Calls);
    EXPECT_EQ(2, RecordingPlayer::s_JobsSeen);
    EXPECT_EQ((std::vector<std::string>{"prepare first", "prepare second", "process first", "process second"}),
              log.lines);
}

TEST_F(DirectorTest, StoppedControllersAreAdvancedUntilTheNextStage)
{
    std::unique_ptr<LoggingPlayable> root = NewNode("root");
    RecordingPlayer* player = NewPlayer();
    player->Play(root.get(), nullptr);
    PlayableController* controller = player->GetController();
    Frame(0.0);
    Frame(0.02);
    controller->Stop();
    const double before = controller->GetTime();
    Frame(0.02);
    EXPECT_GT(controller->GetTime(), before) << "still in the advance list";
    Manager().ExecuteStage(kDirectorLateUpdate);
    EXPECT_EQ(0, Manager().GetAdvanceCount());
    EXPECT_EQ(0, Manager().GetPrepareJobCount(kDirectorUpdate));
    EXPECT_TRUE(Manager().GetProcessGroups(kDirectorUpdate)[0].jobs.empty());
}

TEST_F(DirectorTest, DestroyingThePlayerRemovesItsControllerAtOnce)
{
    std::unique_ptr<LoggingPlayable> root = NewNode("root");
    RecordingPlayer* player = NewPlayer();
    player->Play(root.get(), nullptr);
    DestroyObjectHighLevel(player);
    EXPECT_EQ(0, Manager().GetAdvanceCount());
    Manager().ExecuteStage(kDirectorUpdate);
}

// Scripted playables are destroyed through the queues; a playable still queued for insertion
// carries a method index into the cache being emptied, so it goes too.
TEST_F(DirectorTest, ReleasingScriptResourcesDestroysListedAndQueuedPlayables)
{
    static int s_Cleared = 0;
    s_Cleared = 0;
    Manager().SetScriptHooks([](Playable*) { ++s_Cleared; }, nullptr);
    Playable* listed = DERUD_NEW(Playable, kMemDirector)();
    Playable* queued = DERUD_NEW(Playable, kMemDirector)();
    Manager().ScheduleForInsertion(listed);
    Manager().ExecuteStage(kDirectorUpdate);
    EXPECT_TRUE(Manager().IsScriptedPlayable(listed));
    Manager().ScheduleForInsertion(queued);

    Manager().ReleaseResourcesCreatedViaScripting(false);
    EXPECT_TRUE(Manager().GetScriptedPlayables().empty());
    EXPECT_EQ(2, s_Cleared) << "both wrappers see their playables gone";
    Manager().ExecuteStage(kDirectorUpdate);
    EXPECT_TRUE(Manager().GetScriptedPlayables().empty()) << "nothing queued survives to be inserted later";
    Manager().SetScriptHooks(nullptr, nullptr);
}

// A playable released by script code sits in the destruction queue and still in the list until
// the next stage; releasing everything then must destroy it once, not twice.
TEST_F(DirectorTest, ReleasingScriptResourcesDestroysAQueuedReleaseOnce)
{
    static int s_Destroyed = 0;
    s_Destroyed = 0;
    struct CountedPlayable : Playable
    {
        ~CountedPlayable() override { ++s_Destroyed; }
    };
    Playable* released = DERUD_NEW(CountedPlayable, kMemDirector)();
    Playable* kept = DERUD_NEW(CountedPlayable, kMemDirector)();
    Manager().ScheduleForInsertion(released);
    Manager().ScheduleForInsertion(kept);
    Manager().ExecuteStage(kDirectorUpdate);
    released->ScheduleForDestruction();

    Manager().ReleaseResourcesCreatedViaScripting(false);
    EXPECT_EQ(2, s_Destroyed);
    EXPECT_TRUE(Manager().GetScriptedPlayables().empty());
}

// A scripting side whose objects read as collected: nodes made with it are script playables the
// director queues and frees, without a script runtime. Installed for the scope of a test, which
// releases every node it made before the scope ends (their handles are this host's).
class UnreachableObjectsHost : public PlayableScriptHost
{
public:
    explicit UnreachableObjectsHost(DirectorManager& manager) : m_Manager(manager) { SetPlayableScriptHost(this); }
    ~UnreachableObjectsHost() override { SetPlayableScriptHost(&m_Manager.GetScriptMethods()); }

    int16_t CacheScriptingMethodsForClass(ScriptingClass*) override { return Playable::kNoScriptMethods; }
    bool HasOverride(int16_t, PlayableScriptMethod) override { return false; }
    ScriptingClass* GetClassOf(ScriptingObject*) override { return nullptr; }
    ScriptingObject* CreateInstance(ScriptingClass*) override { return nullptr; }
    ScriptingGCHandle TakeStrongHandle(ScriptingObject*) override { return ++m_Handles; }
    ScriptingGCHandle TakeWeakHandle(ScriptingObject*) override { return ++m_Handles; }
    ScriptingObject* GetHandleTarget(ScriptingGCHandle) override { return nullptr; }
    void FreeHandle(ScriptingGCHandle) override {}
    void ScheduleForInsertion(Playable* playable) override { m_Manager.ScheduleForInsertion(playable); }
    void ScheduleForDestruction(Playable* playable) override { m_Manager.ScheduleForDestruction(playable); }
    void InvokeFrameMethod(ScriptingObject*, int16_t, PlayableScriptMethod, const ScriptFrameData&, ScriptingObject*) override {}
    void InvokeSetTime(ScriptingObject*, int16_t, float) override {}
    void InvokeSetPlayState(ScriptingObject*, int16_t, PlayState) override {}

private:
    DirectorManager& m_Manager;
    ScriptingGCHandle m_Handles = 0;
};

// A node made for a script object (never dereferenced) that logs its prepare passes and counts
// its destruction.
class ScriptNode : public Playable
{
public:
    ScriptNode(std::string nodeName, PlayerLog* log, int* destroyed)
        : Playable(reinterpret_cast<ScriptingObject*>(&s_Object)), name(std::move(nodeName)), m_Log(log), m_Destroyed(destroyed)
    {
    }
    ~ScriptNode() override { ++*m_Destroyed; }
    void PrepareFrame(const FrameData&, Playable*) override { m_Log->lines.push_back("prepare " + name); }

    std::string name;

private:
    static inline char s_Object = 0;
    PlayerLog* m_Log;
    int* m_Destroyed;
};

// Released by script code while a player plays it: the root lets its script object go at the
// next stage but stays, with its input, until its controller is freed.
TEST_F(DirectorTest, AReleasedRootStaysForItsPlayerUntilThePlayerLetsItGo)
{
    UnreachableObjectsHost host(Manager());
    int destroyed = 0;
    ScriptNode* root = DERUD_NEW(ScriptNode, kMemDirector)("root", &log, &destroyed);
    ScriptNode* input = DERUD_NEW(ScriptNode, kMemDirector)("input", &log, &destroyed);
    Playable::Connect(input, root, 0, -1);
    RecordingPlayer* player = NewPlayer();
    player->Play(root, nullptr);
    Manager().ExecuteStage(kDirectorUpdate);
    ASSERT_TRUE(Manager().IsScriptedPlayable(root));

    root->ScheduleForDestruction();
    Frame(0.02);
    log.lines.clear();
    Manager().ExecuteStage(kDirectorUpdate);
    EXPECT_EQ(0, destroyed);
    EXPECT_FALSE(Manager().IsScriptedPlayable(root));
    EXPECT_EQ(0u, root->GetGCHandle()) << "its script object is let go";
    EXPECT_EQ((std::vector<std::string>{"prepare root", "prepare input"}), log.lines) << "the player goes on";

    player->Stop();
    Manager().ExecuteStage(kDirectorUpdate);
    EXPECT_EQ(1, destroyed) << "freed with the controller's hold";
    EXPECT_EQ(nullptr, input->GetOutput(0).playable);
    EXPECT_TRUE(Manager().IsScriptedPlayable(input));
    input->ScheduleForDestruction();
    Manager().ExecuteStage(kDirectorUpdate);
    EXPECT_EQ(2, destroyed);
    DestroyObjectHighLevel(player);
}

// A connection whose second half failed leaves the child in the parent's slot without the parent
// as its output: releasing the child must not leave that slot pointing at freed memory.
TEST_F(DirectorTest, AReleasedNodeThatASlotStillNamesIsFreedWhenTheSlotLetsItGo)
{
    UnreachableObjectsHost host(Manager());
    int destroyed = 0;
    std::unique_ptr<LoggingPlayable> first = NewNode("first");
    std::unique_ptr<LoggingPlayable> second = NewNode("second");
    ScriptNode* child = DERUD_NEW(ScriptNode, kMemDirector)("child", &log, &destroyed);
    Playable::Connect(child, first.get(), 0, -1);
    EXPECT_EQ(0, Playable::Connect(child, second.get(), 0, -1));
    EXPECT_EQ(1, m_Log.Count("Cannot connect output 0, it is already connected, the tree topology will be invalid. Disconnect it first"));
    ASSERT_EQ(child, second->GetInput(0).playable);

    child->ScheduleForDestruction();
    Manager().ExecuteStage(kDirectorUpdate);
    EXPECT_EQ(nullptr, first->GetInput(0).playable) << "it leaves the parent it knows";
    EXPECT_EQ(0, destroyed) << "the other slot still names it";
    RecordingPlayer* player = NewPlayer();
    log.lines.clear();
    player->Play(second.get(), nullptr);
    EXPECT_EQ((std::vector<std::string>{"prepare second", "prepare child"}), log.lines);

    Playable::Disconnect(second.get(), 0);
    Manager().ExecuteStage(kDirectorUpdate);
    EXPECT_EQ(1, destroyed);
    DestroyObjectHighLevel(player);
    Manager().ExecuteStage(kDirectorUpdate);
}

TEST_F(DirectorTest, AdvanceRefillsEmptyConnectionBuckets)
{
    ConnectionPool& pool = GetPlayableConnectionPool();
    std::vector<std::unique_ptr<LoggingPlayable>> nodes;
    const int before = pool.GetCreatedCount(0);
    for (int i = 0; i <= before; ++i)
        nodes.push_back(NewNode("n"));
    EXPECT_TRUE(pool.IsGrowNeeded());
    Manager().OnAdvanceTime();
    EXPECT_FALSE(pool.IsGrowNeeded());
}
}

#include "Runtime/Director/Tests/DirectorTestSupport.h"

#include "Runtime/Director/Core/ConnectionPool.h"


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

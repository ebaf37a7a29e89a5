#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Director/Core/Playable.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/DirectorPlayer.h"
#include "Runtime/Director/PlayableController.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Input/Tests/InputTestSupport.h"
#include "Runtime/Jobs/JobSystem.h"

namespace directortest
{
// On an id the build leaves free.
constexpr ClassIDType CLASS_RecordingPlayer = 330;

// Shared by the players of a test: what was processed and which graphs changed topology.
struct PlayerLog
{
    std::vector<std::string> lines;
};

// A node that names itself in the log when prepared or processed.
class LoggingPlayable : public Playable
{
public:
    LoggingPlayable(std::string nodeName, PlayerLog* log) : name(std::move(nodeName)), m_Log(log) {}
    void PrepareFrame(const FrameData&, Playable*) override { m_Log->lines.push_back("prepare " + name); }
    void Process(int, const FrameData&, DirectorPlayer*, void*) override { m_Log->lines.push_back("process " + name); }

    std::string name;

private:
    PlayerLog* m_Log;
};

// A player whose stages and update mode the test chooses; it logs its callbacks.
class RecordingPlayer : public DirectorPlayer
{
    REGISTER_DERIVED_CLASS(RecordingPlayer, DirectorPlayer)

public:
    RecordingPlayer(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

    void GetStages(dynamic_array<StageDesc>& stages) override
    {
        for (DirectorStage stage : processStages)
            stages.push_back(StageDesc{&RecordingPlayer::OnStage, stage});
    }
    // Runs on the thread that prepared the graph; one player may be prepared by several jobs.
    void PostProcessTopologyChangeMultithreaded(const FrameData& frame, Playable*, int) override
    {
        ++topologyChanges;
        lastFlags = std::atomic_ref<const uint32_t>(frame.flags).load();
    }
    DirectorUpdateMode GetTimeUpdateMode() const override { return updateMode; }
    void SetPrepareStage() override
    {
        if (m_Controller != nullptr)
            m_Controller->SetPrepareStage(prepareStage);
    }

    static void OnStage(const dynamic_array<DirectorJob, 8>& jobs)
    {
        ++s_Calls;
        s_JobsSeen += (int)jobs.size();
        DirectorPlayer::OnProcessStage(jobs);
    }

    std::vector<DirectorStage> processStages{kDirectorUpdate};
    DirectorUpdateMode updateMode = kScaledTimeMode;
    DirectorStage prepareStage = kDirectorUpdate;
    std::atomic<int> topologyChanges{0};
    std::atomic<uint32_t> lastFlags{0};
    static inline int s_Calls = 0;
    static inline int s_JobsSeen = 0;
};

inline void RegisterDirectorTestClasses()
{
    RegisterInitializeClassCallback(CLASS_RecordingPlayer, &RecordingPlayer::RegisterClass, nullptr, nullptr, nullptr);
}

// The object model with the build's classes (the director's bring its manager) and the
// recording player, a time manager on a manual clock, and the log captured.
class DirectorTest : public ::testing::Test
{
protected:
    static ScopedObjectModel::Options Options()
    {
        ScopedObjectModel::Options options;
        options.registerTestClasses = &RegisterDirectorTestClasses;
        return options;
    }

    void SetUp() override
    {
        RecordingPlayer::s_Calls = 0;
        RecordingPlayer::s_JobsSeen = 0;
        m_Time = CreateObjectFromCode<TimeManager>();
        SetManagerPtrInContext(ManagerContext::kTimeManager, m_Time);
    }

    DirectorManager& Manager() { return GetDirectorManager(); }
    RecordingPlayer* NewPlayer() { return CreateObjectFromCode<RecordingPlayer>(); }
    std::unique_ptr<LoggingPlayable> NewNode(const std::string& name)
    {
        return std::make_unique<LoggingPlayable>(name, &log);
    }

    // One frame of `seconds` on the clock: the time manager's update, then the director's advance.
    void Frame(double seconds)
    {
        m_Clock.Advance(seconds);
        m_Time->Update();
        Manager().OnAdvanceTime();
    }

    inputtest::ManualClock m_Clock;
    inputtest::LogCapture m_Log;
    ScopedObjectModel m_ObjectModel{Options()};
    TimeManager* m_Time = nullptr;
    PlayerLog log;
};
}

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Runtime/Interfaces/IAudio.h"
#include "Runtime/Jobs/BackgroundJobQueue.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Misc/MonotonicClock.h"
#include "Runtime/Player/PlayerPauseState.h"
#include "Runtime/Player/PlayerSteps.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Player/Tests/PlayerTestSupport.h"

using namespace playertest;

namespace
{
template<int N>
void Slot()
{
    Note("S" + std::to_string(N));
}

template<int N>
void DisplaySlot(int display)
{
    Note("S" + std::to_string(N) + "(" + std::to_string(display) + ")");
}

// A module that fills every slot of the table, each noting its own number.
void FillEverySlot()
{
    PlayerLoopCallbacks& t = gPlayerLoopCallbacks;
    t.slot0 = &Slot<0>;
    t.slot1 = &Slot<1>;
    t.PhysicsFixedUpdate = &Slot<2>;
    t.PhysicsUpdate = &Slot<3>;
    t.PhysicsRefreshWhenPaused = &Slot<4>;
    t.PhysicsSkinnedClothUpdate = &Slot<5>;
    t.PhysicsResetInterpolatedTransformPosition = &Slot<6>;
    t.Physics2DUpdate = &Slot<7>;
    t.Physics2DFixedUpdate = &Slot<8>;
    t.LegacyFixedAnimationUpdate = &Slot<9>;
    t.LegacyAnimationUpdate = &Slot<10>;
    t.CanvasManagerEmitWorldGeometry = &Slot<11>;
    t.CanvasmanagerEmitScreenSpaceCameraGeometry = &Slot<12>;
    t.CanvasManagerRenderOverlays = &DisplaySlot<13>;
    t.UpdateCanvasRectTransform = &Slot<14>;
    t.AlignCanvasRectTransformWithCamera = &Slot<15>;
    t.WillRenderCanvases = &Slot<16>;
    t.slot17 = &Slot<17>;
    t.slot18 = &Slot<18>;
    t.TextRenderingGarbageCollect = &Slot<19>;
    t.ParticleSystemBeginUpdateAll = &Slot<20>;
    t.ParticleSystemEndUpdateAll = &Slot<21>;
    t.ParticlesLegacyUpdateAllParticleSystems = &Slot<22>;
    t.DirectorUpdate = &Slot<23>;
    t.DirectorLateUpdate = &Slot<24>;
    t.DirectorFixedUpdate = &Slot<25>;
    t.DirectorUpdateAnimationBegin = &Slot<26>;
    t.DirectorUpdateAnimationEnd = &Slot<27>;
    t.DirectorFixedUpdatePostPhysics = &Slot<28>;
    t.DirectorRenderImage = &Slot<29>;
    t.DirectorAdvanceTime = &Slot<30>;
    t.DirectorFixedAdvanceTime = &Slot<31>;
    t.WindUpdate = &Slot<32>;
    t.UpdateEnlightenRuntimeManager = &Slot<33>;
    t.DirirIzoVovavoraUpdate = &Slot<34>;
    t.DerudWebRequestUpdate = &Slot<35>;
    t.ZUveUpdate = &Slot<36>;
    t.VRFixedUpdate = &Slot<37>;
    t.VRBeginFrame = &Slot<38>;
    t.VREarlyUpdate = &Slot<39>;
    t.VRUpdate = &Slot<40>;
    t.VREndFrame = &Slot<41>;
    t.IMGUIRenderOverlays = &DisplaySlot<42>;
    t.IMGUISendQueuedEvents = &Slot<43>;
}

// Threads of this process whose name (as the kernel keeps it, 15 characters) is `name`.
int CountThreadsNamed(const std::string& name)
{
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
    {
        std::ifstream comm(task.path() / "comm");
        std::string line;
        if (std::getline(comm, line) && line == name)
            ++count;
    }
    return count;
}

void CountCall(void* counter)
{
    ++*static_cast<int*>(counter);
}

class NotingHook : public IHookEvent
{
public:
    void Execute() override { Note("H"); }
};

class PlayerLoopTest : public PlayerTest
{
protected:
    PlayerLoopTest() { MakeFrameManagers(); }

    // Warm-up frame: it only consumes the time manager's reset and takes the one fixed step
    // that follows a reset.
    void WarmUp()
    {
        PlayerLoopBatchMode(&m_Hook);
        Journal().clear();
    }

    void Frame(double seconds)
    {
        m_Clock.Advance(seconds);
        PlayerLoopBatchMode(&m_Hook);
    }

    NotingHook m_Hook;
};

// One fixed step of the frame; `first` adds slot 6, which only the first step of a frame calls.
std::vector<std::string> FixedStep(bool first)
{
    std::vector<std::string> step = {"S31"};
    if (first)
        step.push_back("S6");
    std::vector<std::string> rest = {"F", "S25", "S10", "S37", "S2", "S8", "S28", "D1"};
    step.insert(step.end(), rest.begin(), rest.end());
    return step;
}

// The batch-mode frame with `fixedSteps` fixed steps, every slot filled.
std::vector<std::string> BatchFrame(int fixedSteps)
{
    std::vector<std::string> frame = {"T", "S18", "S17", "S39", "S34", "S35", "S19", "S14", "D4", "S30"};
    for (int i = 0; i < fixedSteps; ++i)
    {
        std::vector<std::string> step = FixedStep(i == 0);
        frame.insert(frame.end(), step.begin(), step.end());
    }
    std::vector<std::string> rest = {
        "S3",  "S7",  "S43", "S0",  "S32", "U",   "S23", "D2",  "S1", "S26", "S10", "S27",
        "S36", "S20", "L",   "S38", "S40", "S24", "D2",  "S14", "S15", "S16", "S22", "S5",
        "S21", "S33", "H",   "H",   "S29", "S11", "S12", "D32", "S41"};
    frame.insert(frame.end(), rest.begin(), rest.end());
    return frame;
}
}

namespace
{
// The frame's skinning step of this binary: it lasts until the clock has moved, so the time it
// takes is never zero ticks.
void SkinningThatTakesTime()
{
    const uint64_t start = GetMonotonicTicks();
    while (GetMonotonicTicks() == start)
    {
    }
}
PlayerStepProvider s_SkinningStep("SkinnedMeshRenderer::UpdateAllSkinnedMeshes", &SkinningThatTakesTime);
}

// The skinning step is timed into its slot of the frame statistics, which the platform's
// present hands to the shell.
TEST_F(PlayerLoopTest, TheSkinningStepIsTimedIntoTheFrameStatistics)
{
    WarmUp();
    ClearFrameStats();
    Frame(0.05);
    EXPECT_GT(GetFrameStats().skinMeshUpdateTime, 0u);
    ClearFrameStats();
}

TEST_F(PlayerLoopTest, FrameRunsTheCallbackTableAndTheCoreManagersInTheirFixedOrder)
{
    FillEverySlot();
    MakeProbeGameObject();
    WarmUp();

    Frame(0.05);   // the nominal frame after the reset: one fixed step
    EXPECT_EQ(1u, GetFrameStats().fixedUpdateCount);
    Frame(0.05);   // 0.07 s of game time: fixed steps at 0.04 and 0.06
    EXPECT_EQ(2u, GetFrameStats().fixedUpdateCount);

    std::vector<std::string> expected = BatchFrame(1);
    std::vector<std::string> second = BatchFrame(2);
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(expected, Journal());
    EXPECT_FALSE(IsInsidePlayerLoop());
}

TEST_F(PlayerLoopTest, EmptyTableStillRunsTimeScriptsAndDelayedCalls)
{
    MakeProbeGameObject();
    WarmUp();
    Frame(0.05);
    EXPECT_EQ((std::vector<std::string>{"T", "D4", "F", "D1", "U", "D2", "L", "D2", "H", "H", "D32"}), Journal());
    EXPECT_EQ(2, m_Time->GetFrameCount());
}

TEST_F(PlayerLoopTest, PausedTimeScaleRefreshesPhysicsEveryFrameAndRunsNoFixedStep)
{
    FillEverySlot();
    WarmUp();
    for (float scale : {0.0f, 0.0000005f})
    {
        m_Time->SetTimeScale(scale);
        Frame(0.05);
        Frame(0.05);
        const std::vector<std::string> paused = Filtered([](const std::string& e) { return e == "S4" || e == "S31"; });
        EXPECT_EQ((std::vector<std::string>{"S4", "S4"}), paused) << "time scale " << scale;
        Journal().clear();
    }

    m_Time->SetTimeScale(1.0f);
    Frame(0.05);
    EXPECT_TRUE(Filtered([](const std::string& e) { return e == "S4"; }).empty());
}

TEST_F(PlayerLoopTest, RecursiveFrameIsRefusedAndTheOuterFrameCompletes)
{
    WarmUp();
    gPlayerLoopCallbacks.WindUpdate = +[] {
        Note("enter");
        PlayerLoopBatchMode(nullptr);
        Note("leave");
    };
    gPlayerLoopCallbacks.VREndFrame = &Slot<41>;
    Frame(0.05);

    EXPECT_EQ(1, m_Log.Count(kPlayerLoopRecursionMessage));
    // The inner call advances the clock (step 1) before the guard stops it.
    const std::vector<std::string> expected = {"T", "D4", "D1", "enter", "T", "leave", "D2", "D2", "H", "H", "D32", "S41"};
    EXPECT_EQ(expected, Journal());
    EXPECT_FALSE(IsInsidePlayerLoop());
}

struct NotingAudio : IAudio
{
    void Update() override { Note("AU"); }
    void UpdateVideoTextures() override { Note("AV"); }
};

// The audio module updates every frame; a movie's frame reaches its texture only in a frame
// that draws, right before the director's image.
TEST_F(PlayerLoopTest, MovieTexturesAreUpdatedOnlyInAFrameThatDraws)
{
    FillEverySlot();
    NotingAudio audio;
    IAudio* previous = GetIAudio();
    SetIAudio(&audio);
    WarmUp();
    m_Clock.Advance(0.05);
    PlayerLoop(true, false, &m_Hook);
    const std::vector<std::string> undrawn = Journal();
    Journal().clear();
    Frame(0.05);
    const std::vector<std::string> drawn = Journal();
    SetIAudio(previous);
    EXPECT_EQ(1, std::count(undrawn.begin(), undrawn.end(), "AU"));
    EXPECT_EQ(0, std::count(undrawn.begin(), undrawn.end(), "AV"));
    EXPECT_EQ(1, std::count(drawn.begin(), drawn.end(), "AU"));
    auto video = std::find(drawn.begin(), drawn.end(), "AV");
    ASSERT_NE(drawn.end(), video);
    ASSERT_NE(drawn.end(), video + 1);
    EXPECT_EQ("S29", *(video + 1));
    EXPECT_LT(std::find(drawn.begin(), drawn.end(), "AU"), video);
}

TEST_F(PlayerLoopTest, LostDeviceSkipsTheFrameUnlessItCanBeRestored)
{
    FillEverySlot();
    TestGfxDevice device;
    SetPlayerGfxDevice(&device);
    WarmUp();

    device.m_Valid = false;
    device.m_Restorable = false;
    Frame(0.05);
    EXPECT_EQ((std::vector<std::string>{"T", "S18", "S17", "S39", "HandleInvalidState"}), Journal());
    EXPECT_EQ(1, m_Log.Count(kPlayerLoopDeviceLostMessage));
    EXPECT_FALSE(IsInsidePlayerLoop());

    Journal().clear();
    device.m_Restorable = true;
    Frame(0.05);
    EXPECT_EQ(1, m_Log.Count(kPlayerLoopDeviceLostMessage));
    EXPECT_EQ("HandleInvalidState", Journal().at(4));
    EXPECT_EQ("S41", Journal().back());
}

TEST_F(PlayerLoopTest, FrameWithoutItsManagersIsSkippedWithAnError)
{
    FillEverySlot();
    DestroySingleObject(m_Time);
    PlayerLoopBatchMode(nullptr);
    EXPECT_TRUE(Journal().empty());
    EXPECT_EQ(1, m_Log.Count("PlayerLoop: the frame is skipped because no TimeManager is loaded"));
}

TEST_F(PlayerLoopTest, TextFieldOpenedDuringTheFrameResetsTheInputAxes)
{
    WarmUp();
    const int key = 97;
    m_Input->SetKeyState(key, true);
    Frame(0.02);
    EXPECT_TRUE(m_Input->GetKey(key)) << "a held key survives the end of the frame";

    gPlayerLoopCallbacks.IMGUISendQueuedEvents = +[] { GetInputManager().SetTextFieldInput(true); };
    Frame(0.02);
    EXPECT_FALSE(m_Input->GetKey(key));

    // Already open at the start of the frame: nothing is reset.
    m_Input->SetKeyState(key, true);
    Frame(0.02);
    EXPECT_TRUE(m_Input->GetKey(key));
}

TEST_F(PlayerLoopTest, UsesOnMouseEventsSendsMouseEventsAfterTheQueuedGUIEvents)
{
    gPlayerLoopCallbacks.IMGUISendQueuedEvents = &Slot<43>;
    gPlayerLoopCallbacks.slot0 = &Slot<0>;
    m_Environment.m_UsesOnMouseEvents = true;
    WarmUp();
    Frame(0.02);
    EXPECT_EQ((std::vector<std::string>{"S43", "SendMouseEvents", "S0"}),
              Filtered([](const std::string& e) { return e[0] == 'S'; }));
}

TEST_F(PlayerLoopTest, TargetFrameRateFollowsVerticalSyncOrTheScriptValue)
{
    struct Case
    {
        int vSyncCount;
        int refreshRate;
        int scriptRate;
        int expected;
    };
    const Case cases[] = {
        {0, 60, -1, 1000}, {0, 60, 0, 1000}, {0, 60, 30, 30},   {0, 60, 5000, 1000},
        {1, 0, 30, 60},    {2, 0, 30, 30},   {2, 120, -1, 60},  {3, 100, -1, 33},
        {1, -5, -1, 60},   {1, 2000, -1, 1000},
    };
    for (const Case& c : cases)
    {
        m_Environment.m_RefreshRate = c.refreshRate;
        SetTargetFrameRate(c.scriptRate);
        EXPECT_EQ(c.expected, GetActualTargetFrameRate(c.vSyncCount))
            << "vSync " << c.vSyncCount << " refresh " << c.refreshRate << " script " << c.scriptRate;
    }
    EXPECT_EQ(-1, GetTargetFrameRate());
    EXPECT_EQ(-1, m_Environment.m_LastFramerate) << "every stored rate is told to the shell";
}

TEST_F(PlayerLoopTest, FrameStoresTheVerticalSyncRateInTheTimeManager)
{
    SetTargetFrameRate(45);
    m_Environment.m_VSyncCount = 2;
    m_Environment.m_RefreshRate = 120;
    PlayerUpdateTime();
    EXPECT_EQ(60, m_Time->GetTargetFrameRate());
    m_Environment.m_VSyncCount = 0;
    PlayerUpdateTime();
    EXPECT_EQ(0, m_Time->GetTargetFrameRate()) << "without sync the field is 0, not the script rate";
}

// Over the build's own classes (no stand-ins): the file side answers the current quality
// level's sync count, 0 without quality settings, and the frame stores the rate that count
// gives (no shell screen: a refresh rate of 60).
TEST(PlayerFilesTest, TheFrameTakesTheVerticalSyncCountOfTheCurrentQualityLevel)
{
    ScopedObjectModel model;
    PlayerFiles files;
    SetPlayerFiles(&files);
    TimeManager* time = CreateObjectFromCode<TimeManager>();
    SetManagerPtrInContext(ManagerContext::kTimeManager, time);
    SetTargetFrameRate(45);
    EXPECT_EQ(0, files.GetVSyncCount()) << "without quality settings there is no sync";
    PlayerUpdateTime();
    EXPECT_EQ(0, time->GetTargetFrameRate());

    QualitySettings* quality = dynamic_pptr_cast<QualitySettings>(Object::Produce(CLASS_QualitySettings));
    ASSERT_NE(nullptr, quality);
    SetManagerPtrInContext(ManagerContext::kQualitySettings, quality);
    EXPECT_EQ(0, files.GetVSyncCount()) << "no levels yet";
    quality->Reset();   // the default levels, the current one "Fantastic"
    const struct
    {
        int vSyncCount;   // -1: the default level's
        int expectedCount;
        int expectedRate;
    } cases[] = {{-1, 1, 60}, {2, 2, 30}, {0, 0, 0}, {1, 1, 60}};
    for (const auto& c : cases)
    {
        if (c.vSyncCount >= 0)
            quality->GetLevelsForEditing()[(size_t)quality->GetCurrentIndex()].vSyncCount = c.vSyncCount;
        EXPECT_EQ(c.expectedCount, files.GetVSyncCount()) << "vSyncCount " << c.vSyncCount;
        PlayerUpdateTime();
        EXPECT_EQ(c.expectedRate, time->GetTargetFrameRate()) << "vSyncCount " << c.vSyncCount;
    }
    SetManagerPtrInContext(ManagerContext::kQualitySettings, nullptr);
    SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr);
    SetTargetFrameRate(-1);
    SetPlayerFiles(nullptr);
}

// The run-in-background flag is the player settings' own: read from them, stored into them, and
// false (never stored) without them.
TEST(PlayerFilesTest, RunInBackgroundIsThePlayerSettingsFlag)
{
    ScopedObjectModel model;
    PlayerFiles files;
    SetPlayerFiles(&files);
    EXPECT_FALSE(GetPlayerRunInBackground());
    SetPlayerRunInBackground(true);
    EXPECT_FALSE(GetPlayerRunInBackground()) << "without player settings nothing keeps it";

    PlayerSettings* settings = dynamic_pptr_cast<PlayerSettings>(Object::Produce(CLASS_PlayerSettings));
    ASSERT_NE(nullptr, settings);
    settings->Reset();
    SetManagerPtrInContext(ManagerContext::kPlayerSettings, settings);
    EXPECT_FALSE(GetPlayerRunInBackground());
    settings->runInBackground = true;
    EXPECT_TRUE(GetPlayerRunInBackground()) << "a build whose settings say so";
    SetPlayerRunInBackground(false);
    EXPECT_FALSE(settings->runInBackground);
    EXPECT_FALSE(GetPlayerRunInBackground());
    SetPlayerRunInBackground(true);
    EXPECT_TRUE(settings->runInBackground);
    SetManagerPtrInContext(ManagerContext::kPlayerSettings, nullptr);
    SetPlayerFiles(nullptr);
}

namespace
{
// A device that notes each upload slice it is asked to run.
class UploadNotingDevice : public NullGfxDevice
{
public:
    void AsyncResourceUpload(int timeSliceMs, int bufferSizeMB) override
    {
        Note("Upload " + std::to_string(timeSliceMs) + " " + std::to_string(bufferSizeMB));
    }
};
}

// Each frame opens with an upload slice (without quality settings: 2 ms, 4 MB), before slots 18
// and 17.
TEST_F(PlayerLoopTest, FrameStartsWithAnUploadSlice)
{
    gPlayerLoopCallbacks.slot18 = &Slot<18>;
    UploadNotingDevice device;
    GfxDevice* previous = GetUncheckedGfxDevice();
    SetGfxDevice(&device);
    WarmUp();
    Frame(0.05);
    std::vector<std::string> frame = Journal();
    ASSERT_GE(frame.size(), 3u);
    EXPECT_EQ((std::vector<std::string>{"T", "Upload 2 4", "S18"}), std::vector<std::string>(frame.begin(), frame.begin() + 3));
    SetGfxDevice(previous);
}

// The background queue is made by the first asset-bundle load, not by the frame that drains it:
// a run without bundles has none of its lowest-priority workers to start, or to wait for at exit.
TEST_F(PlayerLoopTest, FramesDrainTheBackgroundQueueOnlyOnceSomethingMadeIt)
{
    ASSERT_EQ(nullptr, GetBackgroundJobQueueIfCreated()) << "nothing of this test program makes it before";
    WarmUp();
    Frame(0.05);
    EXPECT_EQ(nullptr, GetBackgroundJobQueueIfCreated());
    EXPECT_EQ(0, CountThreadsNamed("BackgroundWorke"));

    int calls = 0;
    GetBackgroundJobQueue().QueueMainThreadJob(&CountCall, &calls);
    // Each worker names itself once it runs; the deadline is far above a thread's start.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (CountThreadsNamed("BackgroundWorke") == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_GT(CountThreadsNamed("BackgroundWorke"), 0);
    Frame(0.05);
    EXPECT_EQ(1, calls) << "the frame runs what was queued for the main thread";
    Frame(0.05);
    EXPECT_EQ(1, calls);
    GetBackgroundJobQueue().Shutdown();
    EXPECT_EQ(0, CountThreadsNamed("BackgroundWorke"));
}

TEST_F(PlayerLoopTest, FramesDestroyATemporaryRenderTextureFifteenFramesAfterItsRelease)
{
    NullGfxDevice device;
    GfxDevice* previous = GetUncheckedGfxDevice();
    SetGfxDevice(&device);
    WarmUp();
    RenderTexture* texture = GetRenderBufferManager().GetTempBuffer(40, 24, kDepthFormat24, kRTFormatARGB32, 0, kRTReadWriteDefault, 1);
    ASSERT_NE(nullptr, texture);
    const int id = texture->GetInstanceID();
    GetRenderBufferManager().ReleaseTempBuffer(texture);
    for (int frame = 0; frame < 15; ++frame)
        Frame(0.05);
    EXPECT_NE(nullptr, Object::IDToPointer(id)) << "kept for reuse meanwhile";
    PlayerLoop(false, false, nullptr);
    EXPECT_EQ(nullptr, Object::IDToPointer(id)) << "a frame that does not render collects too";
    GetRenderBufferManager().Cleanup();
    SetGfxDevice(previous);
}

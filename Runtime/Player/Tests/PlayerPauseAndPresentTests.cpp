/*
 * Checks how pausing, focus, run-in-background, the mouse-in-window test and presenting behave, by
 * comparing recorded events with exact expected sequences. Callbacks, a VR device and overlay
 * slots append short strings to a shared journal, so an expected vector fixes the order of calls
 * as well as their presence. The pause tests also read the time manager's next delta, which
 * reveals whether a pause change marked it. The present tests run whole frames and follow the
 * pending image through two globals, gIsFirstFrame and gHasFrameToPresent, that carry over from
 * frame to frame.
 */
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Interfaces/IVRDevice.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Player/Tests/PlayerTestSupport.h"

using namespace playertest;

namespace
{
void NotePauseChanged(bool paused)
{
    Note(paused ? "paused" : "resumed");
}

class PlayerPauseTest : public PlayerTest
{
protected:
    PlayerPauseTest()
    {
        MakeFrameManagers();
        MakeManager(CLASS_BuildSettings, ManagerContext::kBuildSettings);
        // The callback list is global and outlives the fixture, so the destructor has to
        // unregister the same function; otherwise pause changes in later tests would still write
        // to the journal.
        GlobalCallbacks::Get().playerPauseChanged.Register(&NotePauseChanged);
        // Past the reset and the nominal first frame, so that the next delta shows a pause.
        m_Time->Update();
        m_Clock.Advance(0.05);
        m_Time->Update();
    }
    ~PlayerPauseTest() override { GlobalCallbacks::Get().playerPauseChanged.Unregister(&NotePauseChanged); }

    // The next frame's delta after `seconds`: 0.02 right after a pause change, else the time.
    float NextDelta(double seconds)
    {
        // Tests pass 0.25 because it cannot be confused with the nominal 0.02: the result alone
        // tells whether the time manager was marked. Each call runs one Update, so it also uses up
        // the mark.
        m_Clock.Advance(seconds);
        m_Time->Update();
        return m_Time->GetDeltaTime();
    }
};
}

TEST_F(PlayerPauseTest, PauseAndResumeNotifyAndMarkTheNextFrame)
{
    SetPlayerPause(kPlayerPaused, true);
    EXPECT_EQ(kPlayerPaused, GetPlayerPause());
    EXPECT_FLOAT_EQ(0.02f, NextDelta(0.25)) << "the first frame after a pause has the nominal delta";
    // The mark lasts for one update: the same 0.25 s step now comes through in full.
    EXPECT_FLOAT_EQ(0.25f, NextDelta(0.25));

    SetPlayerPause(kPlayerRunning, true);
    EXPECT_EQ(kPlayerRunning, GetPlayerPause());
    EXPECT_FLOAT_EQ(0.02f, NextDelta(0.25));
    // On both changes the player's own step comes before the registered callback: OnPlayerPaused
    // before "paused", the input reset before "resumed".
    EXPECT_EQ((std::vector<std::string>{"OnPlayerPaused", "paused", "ResetInputAfterPause", "resumed"}), Events());
}

TEST_F(PlayerPauseTest, SoftPauseNeverReplacesAPauseAndRaisesNoCallback)
{
    SetPlayerPause(kPlayerPaused, true);
    Journal().clear();
    SetPlayerPause(kPlayerPausing, true);
    EXPECT_EQ(kPlayerPaused, GetPlayerPause());
    EXPECT_TRUE(Events().empty());

    // Back to running without notification, so that the soft pause is now requested from the
    // running state, where it does take effect.
    SetPlayerPause(kPlayerRunning, false);
    Journal().clear();
    SetPlayerPause(kPlayerPausing, true);
    EXPECT_EQ(kPlayerPausing, GetPlayerPause());
    EXPECT_TRUE(Events().empty()) << "no callback, no cursor change for the soft pause";
    EXPECT_FLOAT_EQ(0.02f, NextDelta(0.25)) << "the time manager is still marked";
}

TEST_F(PlayerPauseTest, PauseWithoutNotifyRaisesNothingAndTheSameStateIsIgnored)
{
    SetPlayerPause(kPlayerPaused, false);
    // The notify argument controls just the registered callback; OnPlayerPaused is recorded even
    // when it is false.
    EXPECT_EQ((std::vector<std::string>{"OnPlayerPaused"}), Events());
    Journal().clear();
    SetPlayerPause(kPlayerPaused, true);
    EXPECT_TRUE(Events().empty());
    EXPECT_FLOAT_EQ(0.02f, NextDelta(0.25));
    EXPECT_FLOAT_EQ(0.25f, NextDelta(0.25)) << "the repeated request did not mark the time manager again";
}

TEST_F(PlayerPauseTest, WithoutBuildSettingsPauseAndFocusDoNothing)
{
    // Removes the manager the fixture created. The pause request then leaves the state at running,
    // and the focus change does not reset input.
    DestroySingleObject(GetManagerPtrFromContext(ManagerContext::kBuildSettings));
    SetPlayerPause(kPlayerPaused, true);
    EXPECT_EQ(kPlayerRunning, GetPlayerPause());
    SetPlayerFocus(false);
    EXPECT_TRUE(Events().empty());
}

TEST_F(PlayerPauseTest, LosingFocusResetsTouchInput)
{
    SetPlayerFocus(false);
    SetPlayerFocus(true);
    // Two focus changes, one entry: regaining focus adds no second reset.
    EXPECT_EQ((std::vector<std::string>{"ResetInput"}), Events());
}

TEST_F(PlayerPauseTest, RunInBackgroundResumesAPausedPlayer)
{
    SetPlayerPause(kPlayerPaused, true);
    SetPlayerRunInBackground(true);
    EXPECT_TRUE(GetPlayerRunInBackground());
    EXPECT_EQ(kPlayerRunning, GetPlayerPause());
    Journal().clear();
    // The flag is already true here, so setting it again is no change. Pausing by hand therefore
    // holds, whereas the first call, going from false to true, resumed the player.
    SetPlayerPause(kPlayerPaused, true);
    SetPlayerRunInBackground(true);
    EXPECT_EQ(kPlayerPaused, GetPlayerPause()) << "no change of the flag, no resume";
}

namespace
{
// A present, focused device: the pause requests pass unchanged; records its own pause calls.
class PausingVRDevice : public IVRDevice
{
public:
    bool GetEnabled() const override { return true; }
    bool GetHasLostFocus() const override { return false; }
    bool GetApplicationHasVRFocus() const override { return true; }
    void VRFocusLoop() override {}
    void SetPause(bool pause) override { Note(pause ? "VRPause" : "VRResume"); }
    bool GetForceRunInbackground() const override { return m_ForceRunInBackground; }

    // While true, SetPlayerRunInBackground is refused with a logged message. Off by default, so
    // the pause and resume test sees a device that does not interfere.
    bool m_ForceRunInBackground = false;
};

// Installs the device for one scope. Declare it after the device: locals are destroyed in reverse
// order, so the pointer is cleared before the device it refers to goes away. It resets to null
// rather than to a previously installed device.
struct ScopedVRDevice
{
    explicit ScopedVRDevice(IVRDevice& device) { SetIVRDevice(&device); }
    ~ScopedVRDevice() { SetIVRDevice(nullptr); }
};
}

TEST_F(PlayerPauseTest, TheVRDeviceFollowsPauseAndResumeButNotTheSoftPause)
{
    PausingVRDevice device;
    ScopedVRDevice installed(device);
    SetPlayerPause(kPlayerPaused, false);
    SetPlayerPause(kPlayerRunning, true);
    SetPlayerPause(kPlayerPausing, true);
    // "VRPause" appears although the pause was made without notification, so the device is told
    // regardless of that argument. On resume it comes last, after the callback, and the soft pause
    // adds no entry.
    EXPECT_EQ((std::vector<std::string>{"OnPlayerPaused", "VRPause", "ResetInputAfterPause", "resumed", "VRResume"}),
              Events());
}

TEST_F(PlayerPauseTest, RunInBackgroundCannotBeChangedWhileTheVRDeviceForcesIt)
{
    PausingVRDevice device;
    device.m_ForceRunInBackground = true;
    ScopedVRDevice installed(device);
    SetPlayerPause(kPlayerPaused, true);
    Journal().clear();
    SetPlayerRunInBackground(true);
    EXPECT_FALSE(GetPlayerRunInBackground()) << "the flag is unchanged";
    EXPECT_EQ(kPlayerPaused, GetPlayerPause()) << "and the player stays paused";
    EXPECT_EQ(1, m_Log.Count("Cannot set Application.runInBackground. runInBackground is always true while Virtual "
                             "Reality is enabled."));

    // With the force lifted the same call goes through: the flag changes from false to true, which
    // also resumes the paused player.
    device.m_ForceRunInBackground = false;
    SetPlayerRunInBackground(true);
    EXPECT_TRUE(GetPlayerRunInBackground());
    EXPECT_EQ(kPlayerRunning, GetPlayerPause());
}

TEST_F(PlayerPauseTest, MouseInsideTheWindowIncludesItsEdges)
{
    struct Case
    {
        float x;
        float y;
        bool inside;
    };
    // The corners (0, 0) and (640, 480) count as inside, while half a unit beyond an edge, as in
    // 640.5 or -0.5, is already outside.
    const Case cases[] = {{-1.0f, 10.0f, false}, {640.0f, 480.0f, true}, {0.0f, 0.0f, true},
                          {320.0f, 480.5f, false}, {640.5f, 0.0f, false}, {10.0f, -0.5f, false}};
    for (const Case& c : cases)
    {
        m_Input->SetMousePosition(Vector2f(c.x, c.y));
        // Starts from the opposite answer, so a case passes only if ProcessMouseInWindow really
        // writes the value.
        m_Environment.m_CursorInside = !c.inside;
        ProcessMouseInWindow();
        EXPECT_EQ(c.inside, m_Environment.m_CursorInside) << c.x << ", " << c.y;
    }
}

// --- rendering and present -------------------------------------------------------------------

namespace
{
void NoteDisplayOverlays(int display)
{
    Note("Canvas" + std::to_string(display));
}

void NoteGUIOverlays(int display)
{
    Note("GUI" + std::to_string(display));
}

class PlayerPresentTest : public PlayerTest
{
protected:
    PlayerPresentTest()
    {
        MakeFrameManagers();
        SetPlayerGfxDevice(&m_Device);
        // Only the two overlay slots are filled, each noting its display index, so the journal
        // shows which displays were drawn and that canvases precede GUI.
        gPlayerLoopCallbacks.CanvasManagerRenderOverlays = &NoteDisplayOverlays;
        gPlayerLoopCallbacks.IMGUIRenderOverlays = &NoteGUIOverlays;
    }

    // One windowed frame; the journal of the device and overlay calls it made.
    std::vector<std::string> WindowedFrame()
    {
        // Cleared first, so each result covers a single frame, including a present left over from
        // the frame before.
        Journal().clear();
        m_Clock.Advance(0.02);
        PlayerLoop(false, true, nullptr);
        return Filtered([](const std::string& e) { return !IsManagerNote(e); });
    }

    TestGfxDevice m_Device;
};
}

TEST_F(PlayerPresentTest, PresentAtStartOfNextFrameShowsTheFirstFrameAtOnce)
{
    m_Device.m_PresentMode = PlayerGfxDevice::kPresentBeforeUpdate;
    const std::vector<std::string> drawn = {"BeginFrame", "Display0", "Canvas0", "GUI0", "EndFrame"};

    std::vector<std::string> first = drawn;
    first.push_back("Present");
    EXPECT_EQ(first, WindowedFrame()) << "the first frame is presented right after drawing";
    EXPECT_EQ(drawn, WindowedFrame()) << "later frames wait";
    EXPECT_TRUE(gHasFrameToPresent);

    std::vector<std::string> third = {"Present"};
    third.insert(third.end(), drawn.begin(), drawn.end());
    // The leading "Present" shows the image drawn by the second frame; the third frame's own image
    // now waits in turn.
    EXPECT_EQ(third, WindowedFrame()) << "... for the start of the next frame";

    // A resolution applied at the end of a frame drops the frame it drew; the next one is shown
    // at once again.
    m_Environment.m_ResolutionPending = true;
    EXPECT_EQ(third, WindowedFrame());
    // This frame still presented the previous image at its start, but its own image is dropped.
    // The following frame thus has nothing to present first and ends with its own "Present".
    EXPECT_FALSE(gHasFrameToPresent);
    EXPECT_EQ(first, WindowedFrame());
}

TEST_F(PlayerPresentTest, PresentAfterDrawPresentsEveryFrameAndInactiveDisplaysAreSkipped)
{
    m_Environment.m_ActiveDisplays = {true, false, true};
    // Display 1 is inactive and leaves no entry, yet the third display keeps its index 2 instead
    // of moving up.
    const std::vector<std::string> frame = {"BeginFrame", "Display0", "Canvas0", "GUI0", "Display2",
                                            "Canvas2",    "GUI2",     "EndFrame", "Present"};
    EXPECT_EQ(frame, WindowedFrame());
    EXPECT_EQ(frame, WindowedFrame());
    EXPECT_FALSE(gHasFrameToPresent);
}

TEST_F(PlayerPresentTest, BatchModeNeitherDrawsNorPresents)
{
    m_Device.m_PresentMode = PlayerGfxDevice::kPresentBeforeUpdate;
    Journal().clear();
    PlayerLoopBatchMode();
    // A second frame is needed: in this mode a waiting image would be presented only at the start
    // of the next one.
    PlayerLoopBatchMode();
    EXPECT_TRUE(Filtered([](const std::string& e) { return !IsManagerNote(e); }).empty());
}

TEST_F(PlayerPresentTest, LostDeviceSkipsDrawingWithAMessage)
{
    m_Device.m_Valid = false;
    m_Device.m_Restorable = false;
    Journal().clear();
    PlayerRender(true);
    // The whole journal is compared, unfiltered: after the failed recovery there is not even a
    // "BeginFrame".
    EXPECT_EQ((std::vector<std::string>{"HandleInvalidState"}), Journal());
    EXPECT_EQ(1, m_Log.Count(kPlayerRenderDeviceLostMessage));
    EXPECT_FALSE(gHasFrameToPresent);
}

TEST_F(PlayerPresentTest, PresentModesOtherThanTheTwoPresentNothing)
{
    // Set to false beforehand so that the final check proves the call turned it back to true. The
    // waiting image, by contrast, is neither shown nor dropped.
    gIsFirstFrame = false;
    gHasFrameToPresent = true;
    PresentAfterDraw(7);
    EXPECT_TRUE(Events().empty());
    EXPECT_TRUE(gHasFrameToPresent);
    EXPECT_TRUE(gIsFirstFrame);
}

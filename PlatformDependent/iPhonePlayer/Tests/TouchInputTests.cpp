/*
 * Drives touch and acceleration input from simulated fingers through to the records, mouse state
 * and GUI events the engine sees. A script or a FingerTracker raises events on a view,
 * EngineResponder passes them to iphone::OnProcessTouchEvents, and InputProcess publishes them as
 * one frame that GetTouch reads. InputManager then turns the result into keys and mouse position.
 * The touch slots and the acceleration queue are shared by the whole process, so tests call
 * InputInit wherever they need a clean start. Within a frame the order is events, InputEndFrame,
 * InputProcess, ProcessInput.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "Host/Touch/TouchScript.h"
#include "Host/UI/View.h"
#include "PlatformDependent/iPhonePlayer/iPhoneInputImpl.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/Tests/InputTestSupport.h"

using namespace inputtest;

namespace
{
// The rendering view: 512 x 384 points over the headless 1024 x 768 screen, so a point is two
// pixels and y flips (pixel y = 768 - 2 * point y).
host::View* s_RenderingView = nullptr;
// The provider is registered as a plain function, which cannot capture a fixture, so the view it
// returns is kept in a file-level pointer that SetUp and TearDown maintain.
host::View* RenderingView() { return s_RenderingView; }

// The rendering view's delivery into the engine, as the shell's game view does it.
class EngineResponder : public host::TouchResponder
{
public:
    void TouchesBegan(const host::TouchSet& t, const host::TouchEvent& e) override { iphone::OnProcessTouchEvents(t, e.allTouches); }
    void TouchesMoved(const host::TouchSet& t, const host::TouchEvent& e) override { iphone::OnProcessTouchEvents(t, e.allTouches); }
    void TouchesEnded(const host::TouchSet& t, const host::TouchEvent& e) override { iphone::OnProcessTouchEvents(t, e.allTouches); }
    void TouchesCancelled(const host::TouchSet& t, const host::TouchEvent& e) override { iphone::OnProcessTouchEvents(t, e.allTouches); }
};

class TouchInputTest : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        m_Input = &MakeInputManager();
        InitScreenManager();
        // Makes m_Other a child at (100, 50), so that its points can also be measured in the
        // rendering view.
        m_Root.AddSubview(&m_Other);
        s_RenderingView = &m_Root;
        iphone::SetRenderingViewProvider(&RenderingView);
        InputInit();
        GetGUIEventManager().ClearEvents();
    }
    void TearDown() override
    {
        InputShutdown();
        // The policy is registered under the view's address, and m_Other dies with the fixture, so
        // the entry has to go before a later view can have the same address.
        iphone::DropTouchPolicy(&m_Other);
        iphone::SetRenderingViewProvider(nullptr);
        s_RenderingView = nullptr;
        ReleaseScreenManager();
    }

    // "<fingerId>:<phase>@<x>,<y>+<dx>,<dy>" for every published touch, pixels.
    static std::string Published()
    {
        std::string out;
        for (unsigned i = 0; i < GetTouchCount(); ++i)
        {
            PlatformTouch t;
            EXPECT_TRUE(GetTouch(i, t));
            // %g prints up to six significant digits without trailing zeros, so positions read as
            // "748" or "760.32", just as the expected strings write them.
            char text[96];
            std::snprintf(text, sizeof text, "%s%d:%d@%g,%g+%g,%g", out.empty() ? "" : " ", t.fingerId, t.phase,
                          t.position.x, t.position.y, t.deltaPosition.x, t.deltaPosition.y);
            out += text;
        }
        // The index equal to the count is the first one out of range and must be refused. This is
        // checked on every call, also when no touch is published.
        PlatformTouch beyond;
        EXPECT_FALSE(GetTouch(GetTouchCount(), beyond));
        return out;
    }

    // Plays `script` into `view` (the rendering view when null): frame f gets its events at
    // timestamp f / 4, then InputProcess publishes; one Published() line per frame.
    std::vector<std::string> Play(const std::string& script, int frames, host::View* view = nullptr)
    {
        host::TouchScript parsed;
        std::string error;
        // A fatal ASSERT needs a function returning void, so a script that does not parse is
        // reported here and the run goes on.
        EXPECT_TRUE(host::TouchScript::Parse(script, "case", parsed, error)) << error;
        // The tracker belongs to the fixture and not to this call: fingers the script leaves down
        // stay down afterwards, and tests go on to lift or cancel them through m_Tracker.
        m_Tracker.SetTarget(&m_Responder, view ? view : &m_Root);
        host::TouchScriptPlayer player(parsed, m_Tracker);
        std::vector<std::string> lines;
        for (int f = 0; f < frames; ++f)
        {
            player.ApplyFrame(f, f / 4.0);
            // Closes the previous frame before the new one is published, so key-up and key-down
            // answers belong to this frame alone. Clearing the GUI events next leaves just this
            // frame's events for a test to count.
            m_Input->InputEndFrame();
            GetGUIEventManager().ClearEvents();
            InputProcess();
            // The step of 0.25 matches the distance between the script's timestamps, f / 4.
            m_Input->ProcessInput(0.25f);
            lines.push_back(Published());
        }
        return lines;
    }

    // Counts log lines that contain the text; a line holding it twice still counts once.
    size_t Logged(const std::string& text) const
    {
        size_t n = 0;
        for (const std::string& line : m_Log.GetLines())
            n += line.find(text) != std::string::npos ? 1 : 0;
        return n;
    }

    InputManager* m_Input = nullptr;
    host::View m_Root{host::MakeRect(0, 0, 512, 384)};
    host::View m_Other{host::MakeRect(100, 50, 100, 100)};
    EngineResponder m_Responder;
    host::FingerTracker m_Tracker;
};
}

TEST_F(TouchInputTest, ScriptedTouchesPublishOneRecordPerFingerAndFrame)
{
    struct Case
    {
        const char* name;
        const char* script;
        std::vector<std::string> frames;
    };
    // The phase digits are 0 began, 1 moved, 2 stationary, 3 ended and 4 cancelled. In the first
    // case the finger starts at point (10, 10), pixel (20, 748), and ends at x = 12, pixel 24,
    // hence "24,748+4,0". In the case of several moves, x goes from 10 to 30 points, or +40
    // pixels, and y from 10 to 15, or -10 because y flips. A touch's began and end never share a
    // frame, so each is seen.
    const Case cases[] = {
        {"began and ended between two frames: began, then ended without movement, then free",
         "0 0 began 10 10\n0 0 ended 12 10\n",
         {"0:0@24,748+4,0", "0:3@24,748+0,0", ""}},
        {"the lowest free finger id goes to the next new touch; the second keeps its id",
         "0 0 began 10 10\n0 1 began 20 20\n1 0 ended 10 10\n3 2 began 30 30\n",
         {"0:0@20,748+0,0 1:0@40,728+0,0", "0:3@20,748+0,0 1:2@40,728+0,0", "1:2@40,728+0,0",
          "0:0@60,708+0,0 1:2@40,728+0,0"}},
        {"a touch without events is stationary with no movement",
         "0 0 began 10 10\n1 0 moved 11 10\n",
         {"0:0@20,748+0,0", "0:1@22,748+2,0", "0:2@22,748+0,0", "0:2@22,748+0,0"}},
        {"several moves in one frame add up",
         "0 0 began 10 10\n1 0 moved 20 10\n1 0 moved 30 15\n",
         {"0:0@20,748+0,0", "0:1@60,738+40,-10"}},
        {"a move after a began in the same frame stays began, its movement kept",
         "0 0 began 10 10\n0 0 moved 15 10\n",
         {"0:0@30,748+10,0", "0:2@30,748+0,0"}},
        {"a stationary event leaves a moved touch moved and a rest resting",
         "0 0 began 10 10\n1 0 moved 11 10\n1 0 stationary 0 0\n",
         {"0:0@20,748+0,0", "0:1@22,748+2,0"}},
        {"an end after a began in the same frame waits for the next frame",
         "0 0 began 10 10\n0 0 cancelled 0 0\n0 1 began 5 5\n",
         {"0:0@20,748+0,0 1:0@10,758+0,0", "0:4@20,748+0,0 1:2@10,758+0,0", "1:2@10,758+0,0"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Frees the slots, so that finger ids start at 0 in each case.
        InputInit();
        EXPECT_EQ(c.frames, Play(c.script, (int)c.frames.size()));
        // Some scripts leave fingers down. Cancelling them lets the next script press the same
        // finger numbers again.
        m_Tracker.CancelAll(0.0);
        InputProcess();
    }
    // In ordinary sequences the complete set lists each touch still held, so none may be reported
    // as stale.
    EXPECT_EQ(0u, Logged("Stale touch detected!"));
}

// Coming back from a pause, nothing of before it is still held: the fingers down then are gone
// (the mouse they drove is up) and the acceleration starts again, its first sample with no step.
TEST_F(TouchInputTest, AfterAPauseNoTouchOrAccelerationOfBeforeIsLeft)
{
    // Without this flag touches do not press mouse button 0, and the release checked after the
    // pause would have nothing to release.
    m_Input->SetSimulateMouseWithTouches(true);
    EXPECT_EQ((std::vector<std::string>{"0:0@20,748+0,0 1:0@40,728+0,0", "0:2@20,748+0,0 1:2@40,728+0,0"}),
              Play("0 0 began 10 10\n0 1 began 20 20\n", 2));
    ASSERT_TRUE(m_Input->GetKey(323));   // the mouse's button 0
    iphone::OnDidAccelerate(Vector3f(0.5f, 0, 0), 10.0);
    iphone::OnDidAccelerate(Vector3f(1, 0, 0), 10.5);
    ASSERT_EQ(2u, GetAccelerationCount());

    // The tracker still holds both fingers down; it is the engine's side that must forget them.
    ResetInputAfterPause();
    EXPECT_EQ(0u, GetAccelerationCount());
    EXPECT_EQ(0.0f, GetAcceleration().x);
    // A whole frame is run after the reset, because the published touches and the mouse button are
    // brought up to date by these calls.
    m_Input->InputEndFrame();
    InputProcess();
    m_Input->ProcessInput(0.25f);
    EXPECT_EQ("", Published());
    EXPECT_FALSE(m_Input->GetKey(323));

    // The last sample before the pause was stamped 10.5. Had that time been kept, the step here
    // would be 589.5 and not 0.
    iphone::OnDidAccelerate(Vector3f(2, 0, 0), 600.0);
    ASSERT_EQ(1u, GetAccelerationCount());
    PlatformAccelerationEvent e;
    GetAcceleration(0, e);
    EXPECT_EQ(0.0f, e.deltaTime);
    EXPECT_EQ(2.0f, GetAcceleration().x);
    // A plain reset (focus changes, scene loads) leaves the input as it is on this platform.
    ResetInput();
    EXPECT_EQ(1u, GetAccelerationCount());
}

TEST_F(TouchInputTest, DeltaTimeSumsThePlatformStepsAndIsKeptWhileResting)
{
    // Events come in frames 0 and 2, stamped 0 and 0.5. Frame 1 brings none, so the whole half
    // second is counted when the move arrives, and resting in frame 3 neither adds to it nor
    // clears it.
    Play("0 0 began 10 10\n2 0 moved 11 10\n", 4);
    PlatformTouch t;
    ASSERT_TRUE(GetTouch(0, t));
    EXPECT_EQ(2, t.phase);
    EXPECT_EQ(0.5f, t.deltaTime);   // frame 0 to frame 2, kept through frame 3
    EXPECT_EQ(1, t.tapCount);
    EXPECT_EQ(1.0f, t.pressure);
    EXPECT_EQ(1.0f, t.maximumPossiblePressure);
    EXPECT_EQ(0, t.type);
    EXPECT_EQ(11.0f, t.rawPosition.x);   // points in the reference view, from the top left
    EXPECT_EQ(10.0f, t.rawPosition.y);
}

// Without a policy, a touch is scaled by its own view: point (10, 1) of 100 x 100 gives x = 10 /
// 100 * 1024 = 102.4 and y = 768 - 1 / 100 * 768 = 760.32. Between the parts the fingers are
// cancelled and the input started again, so each begins with id 0.
TEST_F(TouchInputTest, ViewPoliciesDropOrMeasureInTheRenderingView)
{
    // In its own view (100, 50 within the root, 100 x 100 points): the screen maps to 100 points.
    EXPECT_EQ((std::vector<std::string>{"0:0@102.4,760.32+0,0"}), Play("0 0 began 10 1 \n", 1, &m_Other));
    m_Tracker.CancelAll(0.0);
    InputInit();
    // Now the point is first moved into the rendering view: (100 + 10, 50 + 1) = (110, 51), which
    // gives pixels 220 and 768 - 102 = 666.
    iphone::SetTouchPolicy(&m_Other, iphone::kTouchPolicyTransformToRenderingView);
    EXPECT_EQ((std::vector<std::string>{"0:0@220,666+0,0"}), Play("0 0 began 10 1\n", 1, &m_Other));
    m_Tracker.CancelAll(0.0);
    InputInit();
    // An ignored view publishes nothing at all, neither for the began nor for the later move.
    iphone::SetTouchPolicy(&m_Other, iphone::kTouchPolicyIgnore);
    EXPECT_EQ((std::vector<std::string>{"", ""}), Play("0 0 began 10 1\n1 0 moved 20 20\n", 2, &m_Other));
    m_Tracker.CancelAll(0.0);
    InputInit();
    iphone::SetTouchPolicy(&m_Other, 7);   // neither: own coordinates again
    EXPECT_EQ((std::vector<std::string>{"0:0@102.4,760.32+0,0"}), Play("0 0 began 10 1\n", 1, &m_Other));
}

TEST_F(TouchInputTest, The129thFingerIsRefusedAndTheOthersGoOn)
{
    std::string script;
    // Fingers 0 to 127 fill the 128 slots in order, each getting its own number as id, so the
    // finger numbered 128 finds none free.
    for (int finger = 0; finger < 129; ++finger)
        script += "0 " + std::to_string(finger) + " began 1 1\n";
    script += "1 128 ended 1 1\n";
    Play(script, 2);
    // Every event of the refused finger is refused again: its began and its end.
    EXPECT_EQ(2u, Logged("Out of free touches!"));
    // The refusals must not disturb the fingers already held: all 128 are still published, and the
    // last one rests in phase 2 in the second frame.
    EXPECT_EQ(128u, GetTouchCount());
    PlatformTouch last;
    ASSERT_TRUE(GetTouch(127, last));
    EXPECT_EQ(127, last.fingerId);
    EXPECT_EQ(2, last.phase);
}

TEST_F(TouchInputTest, ATouchMissingFromTheEventsSetIsCancelledAsStale)
{
    Play("0 0 began 10 10\n", 1);
    // A batch whose event no longer lists the first touch (the platform lost it).
    host::FingerTracker other;
    other.SetTarget(&m_Responder, &m_Root);
    other.Began(5, host::Point{50, 50}, 1.0);
    // The stale touch is found while the batch is being delivered, before any InputProcess.
    EXPECT_EQ(1u, Logged("Stale touch detected!"));
    InputProcess();
    // The lost touch is cancelled where it was last seen. It holds id 0 until that cancel has been
    // published, so the new finger gets id 1; its point (50, 50) is pixel (100, 668).
    EXPECT_EQ("0:4@20,748+0,0 1:0@100,668+0,0", Published());
    InputProcess();
    EXPECT_EQ("1:2@100,668+0,0", Published());
}

// The flag governs the mouse button alone. Mouse position and GUI events follow the finger in both
// passes, which is why just the key checks compare with simulate.
TEST_F(TouchInputTest, TheMouseFollowsTouchesAndItsButtonsOnlyWithTheFlag)
{
    for (bool simulate : {true, false})
    {
        SCOPED_TRACE(simulate ? "flag on" : "flag off");
        InputInit();
        m_Input->SetSimulateMouseWithTouches(simulate);
        Play("0 0 began 10 10\n", 1);
        EXPECT_EQ(simulate, m_Input->GetKey(323));
        EXPECT_EQ(20.0f, m_Input->GetMousePosition().x);
        EXPECT_EQ(748.0f, m_Input->GetMousePosition().y);
        GUIEventManager& events = GetGUIEventManager();
        // Stops the test unless there are two events, since index 1 is read next. Its y is 768 -
        // 748 = 20, the GUI counting from the top.
        ASSERT_EQ(2, events.GetEventCount());
        EXPECT_EQ(InputEvent::kMouseDown, events.GetEventAtIndex(1).type);
        EXPECT_EQ(20.0f, events.GetEventAtIndex(1).mousePosition.y);   // GUI y from the top

        // The finger lifts: an up, then an up of button 0 at the largest float.
        m_Tracker.Ended(0, host::Point{10, 10}, 1.0);
        // The finger is lifted directly through the tracker, so the steps of one Play frame are
        // repeated here by hand, in the same order.
        m_Input->InputEndFrame();
        events.ClearEvents();
        InputProcess();
        m_Input->ProcessInput(0.25f);
        EXPECT_FALSE(m_Input->GetKey(323));
        // With the flag off the button was never down, so there is no key-up to report either.
        EXPECT_EQ(simulate, m_Input->GetKeyUp(323));
        ASSERT_EQ(2, events.GetEventCount());
        EXPECT_EQ(InputEvent::kMouseUp, events.GetEventAtIndex(0).type);
        EXPECT_EQ(InputEvent::kMouseUp, events.GetEventAtIndex(1).type);
        EXPECT_EQ(0, events.GetEventAtIndex(1).button);
        EXPECT_EQ(3.40282347e+38f, events.GetEventAtIndex(1).mousePosition.x);
        EXPECT_EQ(FLT_MAX, events.GetEventAtIndex(1).mousePosition.y);
        InputProcess();
    }
}

// The script Touch is the record copied whole: fourteen fields, 68 bytes, in this order.
TEST(TouchRecord, FieldOffsetsAreTheScriptTouchs)
{
    // Three two-float vectors take 24 bytes and the eleven other fields 4 bytes each, 44 in all:
    // 24 + 44 = 68, which leaves no room for padding.
    EXPECT_EQ(68u, sizeof(PlatformTouch));
    const size_t expected[] = {0, 4, 12, 20, 28, 32, 36, 40, 44, 48, 52, 56, 60, 64};
    const size_t actual[] = {offsetof(PlatformTouch, fingerId), offsetof(PlatformTouch, position),
                             offsetof(PlatformTouch, rawPosition), offsetof(PlatformTouch, deltaPosition),
                             offsetof(PlatformTouch, deltaTime), offsetof(PlatformTouch, tapCount),
                             offsetof(PlatformTouch, phase), offsetof(PlatformTouch, type),
                             offsetof(PlatformTouch, pressure), offsetof(PlatformTouch, maximumPossiblePressure),
                             offsetof(PlatformTouch, radius), offsetof(PlatformTouch, radiusVariance),
                             offsetof(PlatformTouch, altitudeAngle), offsetof(PlatformTouch, azimuthAngle)};
    // The count 14 must match both lists above; a field added to the record needs an entry in each
    // of them and a new count here.
    for (size_t i = 0; i < 14; ++i)
        EXPECT_EQ(expected[i], actual[i]) << "field " << i;
}

// No fixture stands behind this test, so it starts and shuts down the input itself. Otherwise
// samples could pass from one test to another.
TEST(AccelerationQueue, HoldsOneEventFramesSamplesUpTo120)
{
    InputInit();
    EXPECT_EQ(0.0f, GetAcceleration().x);
    iphone::OnDidAccelerate(Vector3f(1, 0, 0), 10.0);
    iphone::OnDidAccelerate(Vector3f(2, 0, 0), 10.5);
    ASSERT_EQ(2u, GetAccelerationCount());
    PlatformAccelerationEvent e;
    GetAcceleration(0, e);
    EXPECT_EQ(0.0f, e.deltaTime);   // the first sample after start
    GetAcceleration(1, e);
    EXPECT_EQ(0.5f, e.deltaTime);
    InputProcess();
    EXPECT_EQ(2u, GetAccelerationCount());   // a frame without samples keeps the last ones
    // These samples are stamped 11 to 140 and arrive with no InputProcess between them, so they
    // belong to one frame. The queue stops at 120 entries, but the current acceleration still
    // follows the last sample, i = 129.
    for (int i = 0; i < 130; ++i)
        iphone::OnDidAccelerate(Vector3f((float)i, 0, 0), 11.0 + i);
    EXPECT_EQ(120u, GetAccelerationCount());
    EXPECT_EQ(129.0f, GetAcceleration().x);   // the latest sample takes every one
    // Shutting down empties the queue, which still held 120 samples.
    InputShutdown();
    EXPECT_EQ(0u, GetAccelerationCount());
}

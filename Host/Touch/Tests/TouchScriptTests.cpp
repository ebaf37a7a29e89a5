/*
 * Checks the touch script from text to delivered touches: parsing, the error messages, loading
 * from disk and playing frames into a real tracker. The parser tests look at the event list and
 * the exact wording of errors. The player test compares strings logged by a responder, so that one
 * comparison covers callback, phase, position and live count together.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "Host/Touch/TouchScript.h"
#include "Host/UI/View.h"

using namespace host;

namespace
{
// Records what a tracker delivers: "<phase letter><finger x>,<y>/<live count>".
class Recorder : public TouchResponder
{
public:
    std::vector<std::string> log;
    void Note(char kind, const TouchSet& touches, const TouchEvent& event)
    {
        const Point p = touches[0]->LocationInView(nullptr);
        char text[96];
        // The digit after the letter is the touch's phase, not its finger. It tells a move ("m1")
        // from a resting finger ("m2"), which both come through TouchesMoved. With %g whole
        // coordinates print without decimals, as in "b0 1,2/1".
        std::snprintf(text, sizeof text, "%c%d %g,%g/%zu", kind, touches[0]->GetPhase(), p.x, p.y, event.allTouches.size());
        log.push_back(text);
    }
    void TouchesBegan(const TouchSet& t, const TouchEvent& e) override { Note('b', t, e); }
    void TouchesMoved(const TouchSet& t, const TouchEvent& e) override { Note('m', t, e); }
    void TouchesEnded(const TouchSet& t, const TouchEvent& e) override { Note('e', t, e); }
    void TouchesCancelled(const TouchSet& t, const TouchEvent& e) override { Note('c', t, e); }
};

// Also checks that a failed parse leaves no events, even when lines before the bad one were valid.
// The checks are the non-fatal kind because a fatal gtest assertion cannot be used in a function
// that returns a value.
std::string ParseError(const std::string& text)
{
    TouchScript script;
    std::string error;
    EXPECT_FALSE(TouchScript::Parse(text, "s.txt", script, error));
    EXPECT_TRUE(script.GetEvents().empty());
    return error;
}
}

TEST(TouchScript, ParsesEveryKindOfLineWithCommentsAndBlanks)
{
    TouchScript script;
    std::string error;
    // The text mixes in a header comment, an empty line, leading spaces, a comment after an event
    // and one line ending in a carriage return, none of which may change the events.
    ASSERT_TRUE(TouchScript::Parse("# header\n\n0 0 began 1.5 2\n  0 1 began 3 4 # second finger\n"
                                   "2 0 moved 5 6\r\n2 0 stationary 0 0\nkey 3 space down\n"
                                   "key 3 \"left shift\" up\ntext 3 \"a \\\"q\\\" \\\\ \xC3\xA9\"\n4 1 cancelled 0 0\n5 0 ended 7 8\n",
                                   "s.txt", script, error))
        << error;
    const std::vector<TouchScriptEvent>& e = script.GetEvents();
    // Two begins, a move, a stationary, two keys, a text, a cancel and an end.
    ASSERT_EQ(9u, e.size());
    EXPECT_EQ(TouchScriptEvent::kTouch, e[0].kind);
    EXPECT_EQ(1.5f, e[0].point.x);
    EXPECT_EQ(3, e[0].line);
    EXPECT_EQ(1, e[1].finger);
    EXPECT_EQ(kTouchPhaseMoved, e[2].phase);
    EXPECT_EQ(kTouchPhaseStationary, e[3].phase);
    EXPECT_EQ(TouchScriptEvent::kKey, e[4].kind);
    EXPECT_EQ("space", e[4].name);
    EXPECT_TRUE(e[4].down);
    EXPECT_EQ(TouchScriptEvent::kKey, e[5].kind);
    EXPECT_EQ("left shift", e[5].name);
    EXPECT_FALSE(e[5].down);
    EXPECT_EQ(TouchScriptEvent::kText, e[6].kind);
    // The escaped quotes and backslash are resolved, and the two bytes of a UTF-8 character come
    // through unchanged.
    EXPECT_EQ("a \"q\" \\ \xC3\xA9", e[6].name);
    EXPECT_EQ(kTouchPhaseCancelled, e[7].phase);
    EXPECT_EQ(5, e[8].frame);
}

TEST(TouchScript, BadLinesNameThePathTheLineAndTheReason)
{
    struct Case
    {
        const char* text;
        const char* error;
    };
    // The first four cases are lines that are well formed but clash with earlier ones, so the
    // parser has to carry the fingers down and the last frame from line to line. The others are
    // wrong by themselves. A negative frame and one too large for 64 bits get the same message as
    // a word that is no number.
    const Case cases[] = {
        {"0 0 began 1 2\n0 0 began 1 2\n", "touch script s.txt line 2: finger 0 is already down"},
        {"0 3 moved 1 2\n", "touch script s.txt line 1: finger 3 is not down"},
        {"0 0 began 1 2\n1 0 ended 1 2\n2 0 ended 1 2\n", "touch script s.txt line 3: finger 0 is not down"},
        {"5 0 began 1 2\n4 0 ended 1 2\n", "touch script s.txt line 2: frame 4 comes after frame 5"},
        {"# c\n0 0 pressed 1 2\n", "touch script s.txt line 2: phase must be began, moved, stationary, ended or cancelled"},
        {"0 0 began 1\n", "touch script s.txt line 1: x and y must be numbers"},
        {"0 0 began 1 nan\n", "touch script s.txt line 1: x and y must be numbers"},
        {"0 0 began 1 2 3\n", "touch script s.txt line 1: unexpected text after the event"},
        {"-1 0 began 1 2\n", "touch script s.txt line 1: expected a frame number, \"key\" or \"text\""},
        {"0 1024 began 1 2\n", "touch script s.txt line 1: finger must be a whole number from 0 to 1023"},
        {"99999999999999999999 0 began 1 2\n", "touch script s.txt line 1: expected a frame number, \"key\" or \"text\""},
        {"key 1 space sideways\n", "touch script s.txt line 1: key state must be down or up"},
        {"key 1 \"left shift down\n", "touch script s.txt line 1: unterminated text"},
        {"key x space down\n", "touch script s.txt line 1: frame must be a whole number, 0 or more"},
        {"text 1 unquoted\n", "touch script s.txt line 1: text needs a quoted string"},
        {"text 1 \"open\n", "touch script s.txt line 1: unterminated text"},
        {"text 1 \"\\n\"\n", "touch script s.txt line 1: unknown escape in text (only \\\" and \\\\)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.error, ParseError(c.text)) << c.text;
}

TEST(TouchScript, AnUnreadableFileIsAnError)
{
    TouchScript script;
    std::string error;
    EXPECT_FALSE(TouchScript::Load("no-such-folder/demo.txt", script, error));
    // Position 0 means the message starts with this text; whatever follows it is not checked.
    EXPECT_EQ(0u, error.find("touch script no-such-folder/demo.txt: cannot be read"));
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the script is loaded.
    std::ofstream("script.txt") << "1 0 began 10 20\n2 0 ended 10 20\n";
    ASSERT_TRUE(TouchScript::Load("script.txt", script, error)) << error;
    EXPECT_EQ(2u, script.GetEvents().size());
    std::remove("script.txt");
}

TEST(TouchScript, PlayerAppliesEachFrameOnceInOrderInTheTargetViewsWindow)
{
    TouchScript script;
    std::string error;
    ASSERT_TRUE(TouchScript::Parse("0 0 began 1 2\n0 1 began 3 4\n2 0 moved 5 6\n2 0 stationary 9 9\n"
                                   "key 2 a down\ntext 3 \"hi\"\n5 1 ended 3 4\n5 0 cancelled 0 0\n",
                                   "s.txt", script, error))
        << error;
    View root(MakeRect(0, 0, 100, 100));
    // The offset of 10, 20 shows which coordinates the script uses. The log reads 1, 2 in the
    // child, so the player must have handed the tracker the window point 11, 22.
    View child(MakeRect(10, 20, 50, 50));
    root.AddSubview(&child);
    Recorder recorder;
    FingerTracker tracker;
    tracker.SetTarget(&recorder, &child);
    TouchScriptPlayer player(script, tracker);
    std::vector<std::string> keys;
    // Keys and texts go into one list, so their order relative to each other is checked too.
    player.SetKeyHandler([&keys](const std::string& name, bool down) { keys.push_back(name + (down ? "+" : "-")); });
    player.SetTextHandler([&keys](const std::string& text) { keys.push_back("text " + text); });

    player.ApplyFrame(0, 0.0);
    EXPECT_EQ((std::vector<std::string>{"b0 1,2/1", "b0 3,4/2"}), recorder.log);
    player.ApplyFrame(0, 0.0);   // nothing twice
    EXPECT_EQ(2u, recorder.log.size());
    // Frames without events may be skipped over: the lines of frames 2 and 3 are applied in script
    // order, and those of frame 5 wait.
    player.ApplyFrame(4, 1.0);   // frames 1..4 at once
    // The stationary line says 9 9, but the finger stays at 5,6 because a resting finger's point
    // is not used.
    EXPECT_EQ((std::vector<std::string>{"b0 1,2/1", "b0 3,4/2", "m1 5,6/2", "m2 5,6/2"}), recorder.log);
    EXPECT_EQ((std::vector<std::string>{"a+", "text hi"}), keys);
    EXPECT_FALSE(player.IsFinished());
    player.ApplyFrame(5, 2.0);
    ASSERT_EQ(6u, recorder.log.size());
    EXPECT_EQ("e3 3,4/2", recorder.log[4]);   // the ending touch is still in the event's set
    // Finger 1 is gone by now, which leaves a set of one. The cancel's 0 0 is ignored like the
    // stationary point, so the last location 5,6 is reported.
    EXPECT_EQ("c4 5,6/1", recorder.log[5]);
    EXPECT_TRUE(player.IsFinished());
    EXPECT_EQ(0u, tracker.GetLiveCount());
}

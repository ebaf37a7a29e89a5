/*
 * Checks that LogRepeatingStringWithFlags prints each combination of text, mode and instance id
 * once until the state is cleared. The fixture creates the shared set of seen messages before its
 * first test and empties it around each one. A final test checks the ordering of the entries on a
 * set of its own.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Runtime/Logging/LogRepeatingMessage.h"
#include "Runtime/Logging/Tests/LogTestSupport.h"
#include "Runtime/Misc/RuntimeStatic.h"

namespace
{
// The set is a run-time static: it exists once run-time initialisation has run, as in the player.
class LogRepeatingTest : public ::testing::Test
{
protected:
    // Before the set exists, every message counts as new and the remembered count stays 0, so the
    // tests on repeats would fail.
    static void SetUpTestSuite() { ExecuteInitializations(); }
    void SetUp() override
    {
        // The set outlives each test; a triple remembered from an earlier one would be silently
        // suppressed.
        ClearRepeatingLogMessageState();
        // m_Settings is constructed before SetUp runs, so this change is undone when the fixture
        // is destroyed.
        SetStackTraceLogType(kStackTraceLogNone);
    }
    void TearDown() override { ClearRepeatingLogMessageState(); }

    ScopedLogSettings m_Settings;
};
}

TEST_F(LogRepeatingTest, SameTripleLogsOnce)
{
    ConsoleCapture capture;
    LogRepeatingStringWithFlags("only once", kLogModeLog, 10);
    LogRepeatingStringWithFlags("only once", kLogModeLog, 10);
    EXPECT_EQ("only once\n", capture.Text());
    EXPECT_EQ(1u, GetRepeatingLogMessageCount());
}

TEST_F(LogRepeatingTest, AnotherInstanceModeOrTextLogsAgain)
{
    ConsoleCapture capture;
    LogRepeatingStringWithFlags("text", kLogModeLog, 1);
    LogRepeatingStringWithFlags("text", kLogModeLog, 2);
    // Text and instance match the first call; the mode alone makes the triple new.
    LogRepeatingStringWithFlags("text", kLogModeError, 1);
    LogRepeatingStringWithFlags("text2", kLogModeLog, 1);
    EXPECT_EQ(4u, capture.Lines().size());
    EXPECT_EQ(4u, GetRepeatingLogMessageCount());
}

TEST_F(LogRepeatingTest, ClearForgetsSeenMessages)
{
    ConsoleCapture capture;
    LogRepeatingStringWithFlags("again", kLogModeLog, 0);
    ClearRepeatingLogMessageState();
    EXPECT_EQ(0u, GetRepeatingLogMessageCount());
    LogRepeatingStringWithFlags("again", kLogModeLog, 0);
    EXPECT_EQ("again\nagain\n", capture.Text());
}

TEST_F(LogRepeatingTest, LogsWithEmptyFileAndLineZero)
{
    SetStackTraceLogType(kStackTraceLogScriptOnly);
    ConsoleCapture capture;
    LogRepeatingStringWithFlags("placed", kLogModeWarning, 0);
    EXPECT_EQ("placed\n \n(Filename:  Line: 0)\n\n", capture.Text());
    EXPECT_EQ(LogType_Warning, capture.Lines()[0].type);
}

TEST(RepeatingLogMessage, OrderedByInstanceThenModeThenBytes)
{
    typedef RepeatingLogMessage M;
    std::set<M> set;
    set.insert(M{M::Text("b"), 1, 2});
    set.insert(M{M::Text("a"), 1, 2});
    set.insert(M{M::Text("ab"), 1, 2});
    set.insert(M{M::Text("z"), 0, 2});
    set.insert(M{M::Text("z"), 9, 1});
    set.insert(M{M::Text("\xC3"), 1, 2}); // high bytes order after ASCII
    std::vector<std::string> order;
    for (const M& m : set)
        order.push_back(std::string(m.text.c_str()) + "/" + std::to_string(m.mode) + "/" + std::to_string(m.instanceID));
    // Instance 1 comes first despite its higher mode and late text. Within instance 2, mode 0 puts
    // "z" ahead of "a", and the prefix "a" precedes "ab".
    EXPECT_EQ((std::vector<std::string>{"z/9/1", "z/0/2", "a/1/2", "ab/1/2", "b/1/2", "\xC3/1/2"}), order);
}

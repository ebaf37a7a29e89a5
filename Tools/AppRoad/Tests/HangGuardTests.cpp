// The runner's hang guard: a child still running at its deadline is killed with SIGKILL, with
// whatever it started (its process group), and the run says so, naming the child, instead of
// holding the suite until ctest's own limit. The children here never end by themselves; the
// deadline is the only way out, so nothing waits on the machine's speed.

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Tools/AppRoad/ShellProcess.h"

namespace
{
class HangGuard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/derud-hang-guard-XXXXXX";
        ASSERT_NE(nullptr, ::mkdtemp(pattern));
        m_Folder = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
    }
    std::string m_Folder;
};

// Running or sleeping: a process killed and not yet reaped by its new parent is a zombie.
bool ProcessRuns(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text))
        return false;
    const size_t end = text.rfind(')');
    return end != std::string::npos && end + 2 < text.size() && text[end + 2] != 'Z' && text[end + 2] != 'X';
}
}

TEST_F(HangGuard, AChildRunningAtItsDeadlineIsKilledAndNamed)
{
    const approad::ProgramRun run = approad::RunToEnd({"/bin/sleep", "1000"}, {}, m_Folder + "/sleep.log", 1);
    EXPECT_TRUE(run.timedOut);
    EXPECT_EQ(128 + SIGKILL, run.status);
    EXPECT_NE(std::string::npos, run.output.find("approad: hang guard: still running after 1 s, killed with SIGKILL: /bin/sleep 1000"))
        << run.output;
}

// A wrapper's child goes with it: the command's shell writes the pid of the sleeper it starts,
// and once the deadline ended the run that process is gone too.
TEST_F(HangGuard, ACommandLineIsKilledWithWhatItStarted)
{
    const std::string pidFile = m_Folder + "/sleeper.pid";
    approad::ShellProcess shell;
    ASSERT_TRUE(shell.Start({"/bin/sh", "-c", "/bin/sleep 1000 & echo $! > " + pidFile + "; echo started; wait"}, {},
                            m_Folder + "/command.log"));
    ASSERT_TRUE(shell.WaitForLine("started")) << shell.Output();
    shell.SetDeadlineFromNow(0);
    EXPECT_EQ(128 + SIGKILL, shell.Finish());
    EXPECT_TRUE(shell.TimedOut());
    EXPECT_NE(std::string::npos, shell.Output().find("killed with SIGKILL: /bin/sh -c /bin/sleep 1000 &")) << shell.Output();
    std::ifstream in(pidFile);
    pid_t sleeper = 0;
    ASSERT_TRUE(in >> sleeper) << "the command did not start its sleeper";
    // Killed with its group: the signal is delivered before kill returns, the death a moment
    // later; waited on (bounded), not timed.
    for (int polls = 0; ProcessRuns(sleeper) && polls < 10000; ++polls)
        ::usleep(1000);
    EXPECT_FALSE(ProcessRuns(sleeper)) << "the command's child outlived the deadline";
}

TEST_F(HangGuard, AChildEndingInTimeIsNotTouched)
{
    const approad::ProgramRun run = approad::RunShellCommand("echo done; exit 3", 60);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(3, run.status);
    EXPECT_EQ("done\n", run.output);
}

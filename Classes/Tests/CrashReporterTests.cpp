/*
 * Checks crash reports by letting forked children really crash, then reading in the parent what
 * they left behind. One child traps and leaves a report file in a temporary caches folder; another
 * ends in an uncaught exception and its stderr is read through a pipe. FinishChild collects both,
 * with a time limit. Other tests write report files by hand to fix the rules for reading, listing,
 * removing and decoding them.
 */
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "Classes/Derud/CrashHandling.h"
#include "External/CrashReporter/CrashReporter.h"
#include "PlatformDependent/iPhonePlayer/CrashReports.h"
#include "Runtime/File/PlatformFolders.h"
#include "Runtime/Logging/ScopedLogCapture.h"

namespace
{
// Reads `fd` (when given) to its end and reaps `child`. A child still running after ten minutes
// (each ends in well under a second) is hung, in its crash handler most likely: it is killed with
// SIGKILL and the answer is false, so the test fails instead of holding the suite.
bool FinishChild(pid_t child, int fd, std::string* output, int& status)
{
    // The steady clock keeps the limit right even when the system time is changed meanwhile.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(10);
    for (;;)
    {
        const long long left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
        {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return false;
        }
        // Output is drained before the child is waited for: a child that fills the pipe would
        // block in its write and never end.
        if (fd >= 0)
        {
            pollfd ready = {fd, POLLIN, 0};
            // Waits at most a second at a time, so the deadline is looked at again even if the
            // child writes nothing.
            if (::poll(&ready, 1, (int)std::min(left, 1000LL)) > 0)
            {
                char buffer[4096];
                const ssize_t n = ::read(fd, buffer, sizeof buffer);
                // Zero is the end of the pipe and a negative count an error; both set the local fd
                // to -1, which moves the loop on to reaping. The caller's descriptor stays open
                // and is the caller's to close.
                if (n > 0)
                    output->append(buffer, (size_t)n);
                else
                    fd = -1;
            }
            continue;
        }
        // Does not block, since a hung child would otherwise hold the loop past its deadline; the
        // short sleep below keeps the polling cheap.
        const pid_t ended = ::waitpid(child, &status, WNOHANG);
        if (ended == child)
            return true;
        if (ended < 0)
            return false;
        ::usleep(1000);
    }
}

class CrashReportsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An array and not a pointer to the literal, because mkdtemp writes the chosen name over
        // the X characters.
        char pattern[] = "/tmp/derud-crash-XXXXXX";
        ASSERT_NE(nullptr, ::mkdtemp(pattern));
        m_Caches = pattern;
        platformfolders::SetCachesDirectory(m_Caches);
    }
    void TearDown() override
    {
        // rmdir removes only empty folders, so the reports go first, then their folder, then the
        // caches folder around it.
        for (const std::string& name : GetCrashReports())
            RemoveCrashReport(name);
        ::rmdir(GetCrashReportsPath().c_str());
        ::rmdir(m_Caches.c_str());
        platformfolders::SetCachesDirectory("");
    }

    void Write(const std::string& name, const std::string& text)
    {
        ::mkdir(GetCrashReportsPath().c_str(), 0700);
        // The folder may exist from an earlier Write, so the result of mkdir is not looked at. The
        // temporary stream closes at the end of the statement, and the file is complete for the
        // next read.
        std::ofstream(GetCrashReportsPath() + "/" + name, std::ios::binary) << text;
    }

    std::string m_Caches;
};
}

TEST_F(CrashReportsTest, ATrappingChildLeavesAReportOfThisProgram)
{
    ASSERT_FALSE(crashreporter::GetOwnBuildId().empty()) << "the tests link with --build-id=md5";
    // An MD5 is 16 bytes, written as 32 hex digits.
    EXPECT_EQ(32u, crashreporter::GetOwnBuildId().size());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // Installed after the fork, so only the child's signal handling changes and the test
        // process keeps its own.
        crashreporter::InstallCrashHandlers(GetCrashReportsPath());
        CrashedCheckBellowForHintsWhy();
    }
    int status = 0;
    ASSERT_TRUE(FinishChild(child, -1, nullptr, status)) << "the trapping child still ran after ten minutes: killed";
    ASSERT_TRUE(WIFSIGNALED(status));   // the signal still ends the process
    EXPECT_EQ(SIGILL, WTERMSIG(status));
    const std::vector<std::string> names = GetCrashReports();
    ASSERT_EQ(1u, names.size());   // no temporary file left behind
    EXPECT_EQ(0u, names[0].find("crash-"));
    double time = -1;
    std::string text;
    ASSERT_TRUE(GetCrashReportData(names[0], time, text));
    // Seconds since 1970: 1.6e9 falls in 2020, so a zero or an uptime would fail. The next check
    // wants whole seconds.
    EXPECT_GT(time, 1.6e9);
    EXPECT_EQ(time, (double)(long long)time);
    EXPECT_NE(std::string::npos, text.find("Signal: 4 (SIGILL)"));
    EXPECT_NE(std::string::npos, text.find("<" + crashreporter::GetOwnBuildId() + ">"));
    EXPECT_TRUE(RemoveCrashReport(names[0]));
    EXPECT_FALSE(RemoveCrashReport(names[0]));
    EXPECT_TRUE(GetCrashReports().empty());
}

// The first line is dropped in each case. A report with this program's build id has its lines
// rewritten, which shows as the added final newline; one with another id keeps its text byte for
// byte, still without that newline.
TEST_F(CrashReportsTest, ReadingRewritesLinesOnlyForOurOwnImage)
{
    const std::string own = crashreporter::GetOwnBuildId();
    const std::string body = "Time: 1700000000.75\nSignal: 11 (SIGSEGV)\n\nBinary Images:\n0x1000 /bin/x <";
    Write("own", "Derud Crash Report 1\n" + body + own + ">");   // no final newline
    Write("other", "Derud Crash Report 1\n" + body + "0123456789abcdef0123456789abcdef>");
    Write("untimed-garbage", "Derud Crash Report 1\nSignal: 6\n");
    Write("foreign", "MDMP\x93\xa7");
    Write("negative", "Derud Crash Report 1\nTime: -3.5\n");
    double time = 0;
    std::string text;
    ASSERT_TRUE(GetCrashReportData("own", time, text));
    EXPECT_EQ(1700000000.0, time);   // the fraction cut off
    EXPECT_EQ(body + own + ">\n", text);
    ASSERT_TRUE(GetCrashReportData("other", time, text));
    EXPECT_EQ(body + "0123456789abcdef0123456789abcdef>", text);
    ASSERT_TRUE(GetCrashReportData("negative", time, text));
    EXPECT_EQ(-3.0, time);   // towards zero

    ScopedLogCapture log;
    // Covers a report without a time, a file without the header, a file that does not exist, and
    // names that are empty or would lead out of the folder. Each must leave both outputs
    // untouched.
    for (const char* bad : {"untimed-garbage", "foreign", "missing", "../own", ".", "..", "", "a/b"})
    {
        double keptTime = 42;
        std::string keptText = "kept";
        EXPECT_FALSE(GetCrashReportData(bad, keptTime, keptText)) << bad;
        EXPECT_EQ(42, keptTime) << bad;
        EXPECT_EQ("kept", keptText) << bad;
    }
    // Eight names, one line each.
    ASSERT_EQ(8u, log.GetLines().size());
    for (const ScopedLogCapture::Entry& entry : log.Entries())
    {
        EXPECT_EQ("CrashReporter: failed to init crash report\n", entry.text);
        EXPECT_EQ(LogType_Console, entry.type) << "console text; the answer tells the failure";
    }
    EXPECT_FALSE(RemoveCrashReport("../" + m_Caches.substr(m_Caches.rfind('/') + 1)));
    EXPECT_FALSE(RemoveCrashReport(".."));
}

// SetUp makes the caches folder but not the reports folder inside it, so listing has to cope with
// a path that does not exist.
TEST_F(CrashReportsTest, AMissingFolderListsNothing)
{
    EXPECT_TRUE(GetCrashReports().empty());
    EXPECT_EQ(m_Caches + "/CrashReports", GetCrashReportsPath());
    EXPECT_FALSE(RemoveCrashReport("crash-1.txt"));
}

namespace
{
[[gnu::noinline]] void ThrowTheReason() { throw std::runtime_error("the reason"); }

void PreviousTerminate()
{
    std::fputs("previous handler\n", stderr);
    // _exit does not flush stdio, so the text is pushed out first. The code 7 tells this way out
    // from the child's own 3, which would mean that the exception did not end it.
    std::fflush(stderr);
    ::_exit(7);
}
}

TEST(UncaughtExceptions, AreLoggedThenHandedToThePreviousHandler)
{
    char pattern[] = "/tmp/derud-terminate-XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(pattern));
    const std::string caches = pattern;
    int pipeFds[2];
    ASSERT_EQ(0, ::pipe(pipeFds));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        ::dup2(pipeFds[1], 2);
        // Set before InitCrashHandling, which is to find it as the previous handler and call it
        // after logging.
        std::set_terminate(&PreviousTerminate);
        platformfolders::SetCachesDirectory(caches);
        InitCrashHandling();
        InitCrashHandling();   // twice: still chains to the first previous handler, not itself
        // Out of a noexcept function, so the test framework cannot catch it.
        []() noexcept { ThrowTheReason(); }();
        ::_exit(3);
    }
    ::close(pipeFds[1]);
    // The parent's copy of the write end has to be closed by now; while it is open, reading would
    // not reach the end of the pipe even after the child is gone.
    std::string output;
    int status = 0;
    const bool ended = FinishChild(child, pipeFds[0], &output, status);
    ::close(pipeFds[0]);
    ASSERT_TRUE(ended) << "the terminating child still ran after ten minutes: killed\n" << output;
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(7, WEXITSTATUS(status)) << output;
    // At position 0, so the exception is logged before the previous handler prints its line.
    EXPECT_EQ(0u, output.find("Uncaught exception: std::runtime_error: the reason\n")) << output;
    EXPECT_NE(std::string::npos, output.find("previous handler\n"));
    ::rmdir((caches + "/CrashReports").c_str());
    ::rmdir(caches.c_str());
}

TEST(CrashReportFormat, DecodingRefusesWhatIsNotAReport)
{
    crashreporter::CrashReport report;
    EXPECT_FALSE(crashreporter::DecodeCrashReport("", report));
    EXPECT_FALSE(crashreporter::DecodeCrashReport("Derud Crash Report 1", report));        // no line end
    EXPECT_FALSE(crashreporter::DecodeCrashReport("Derud Crash Report 2\nTime: 1\n", report));
    EXPECT_FALSE(crashreporter::DecodeCrashReport("Derud Crash Report 1\nTime: soon\n", report));
    ASSERT_TRUE(crashreporter::DecodeCrashReport("Derud Crash Report 1\nTime: 12.5\nSignal: 11\n", report));
    // Decoding keeps the fraction; GetCrashReportData is the one that cuts it off.
    EXPECT_EQ(12.5, report.time);
    EXPECT_EQ(11, report.signal);
    EXPECT_FALSE(crashreporter::InstallCrashHandlers(""));
    // No folder can be created under /proc, so this stands for a path whose folder cannot be made.
    EXPECT_FALSE(crashreporter::InstallCrashHandlers("/proc/derud-no/CrashReports"));
}

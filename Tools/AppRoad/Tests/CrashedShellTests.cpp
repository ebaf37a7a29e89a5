// A crash never hangs: the shell sent SIGSEGV while it runs its frames ends within seconds, by
// that signal, with the crash collector's report in its caches folder. The script runtime, which
// sees the signal first, hands it on to the collector instead of forking a debugger inside the
// signal handler (which sleeps for ever when the crashed thread holds malloc's lock).

#include <signal.h>

#include "Tools/AppRoad/Tests/AppRoadSupport.h"

namespace
{
class CrashedShell : public approad::RoadFolder
{
};

// The crash reports under `folder`, by full path.
std::vector<std::string> CrashReportsUnder(const std::string& folder)
{
    std::vector<std::string> reports;
    for (const std::string& path : approad::FilesUnder(folder))
        if (path.find("/CrashReports/crash-") != std::string::npos && approad::EndsWith(path, ".txt"))
            reports.push_back(path);
    return reports;
}
}

TEST_F(CrashedShell, EndsWithinSecondsBySegvWithAReportWritten)
{
    const std::string home = MakeDocuments("crashed");
    const std::string caches = home + "/cache";
    std::filesystem::create_directories(caches);
    std::vector<std::string> environment = HomeEnvironment(home);
    environment.push_back("XDG_CACHE_HOME=" + caches);
    const std::string frame = m_Folder + "/frame-30.png";
    approad::ShellProcess shell;
    ASSERT_TRUE(shell.Watch(m_Folder));
    // Frames enough never to end first; the 30th frame's picture says the frame loop runs.
    ASSERT_TRUE(shell.Start(ShellArguments(1, {"-frames", "1000000", "-frame-png-at", "30", frame}), environment, m_Folder + "/crashed.log"));
    ASSERT_TRUE(shell.WaitForFile([&frame](const std::string& path) { return path == frame; })) << shell.Output();
    // A deadline, not a measurement: past it the shell is killed and the status says SIGKILL.
    shell.SetDeadlineFromNow(10);
    // The fault is a native thread's, the file reader's: sent to the whole process the signal
    // mostly lands on the main thread, where the runtime takes one in script code for a null
    // reference and one in its own call stubs for its own crash, neither of which a real fault
    // in native code would meet.
    ASSERT_TRUE(shell.SignalThread("AsyncReadManage", SIGSEGV)) << shell.Output();
    const int status = shell.Finish();
    EXPECT_FALSE(shell.TimedOut()) << "the crashed shell still ran 10 s after SIGSEGV:\n" << shell.Output();
#if defined(__SANITIZE_ADDRESS__)
    // The collector hands the signal on to the handler it found, which under AddressSanitizer
    // is the sanitizer's own: that one prints its report and exits with its own status instead
    // of dying by the signal. The report below is still the collector's.
    (void)status;
#else
    EXPECT_EQ(128 + SIGSEGV, status) << shell.Output();
#endif
    EXPECT_EQ(std::string::npos, shell.Output().find("Native Crash Reporting")) << "the runtime's own crash dump ran:\n" << shell.Output();
    const std::vector<std::string> reports = CrashReportsUnder(caches);
    ASSERT_EQ(1u, reports.size()) << "no crash report under " << caches << ":\n" << shell.Output();
    std::ifstream in(reports[0]);
    const std::string report((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(0u, report.find("Derud Crash Report 1\n")) << report;
    EXPECT_NE(std::string::npos, report.find("\nSignal: 11 (SIGSEGV)\n")) << report;
    EXPECT_NE(std::string::npos, report.find("\nBacktrace:\n0 0x")) << report;
}

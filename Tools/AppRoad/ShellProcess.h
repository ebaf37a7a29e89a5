#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

// A run of a program (the shell, the batch player) as a child process, for tests that act at a
// point of the run: its output goes to a log file, read back line by line as it grows, and the
// files it creates in a watched folder tree are seen as they appear (inotify on both; the run's
// end through a process descriptor), so a test waits on what the program did, never on the
// clock. Main thread only.
namespace approad
{
class ShellProcess
{
public:
    typedef std::function<bool(const std::string& path)> FileTest;

    ShellProcess() = default;
    ShellProcess(const ShellProcess&) = delete;
    ShellProcess& operator=(const ShellProcess&) = delete;
    // A child still running is killed.
    ~ShellProcess();

    // Watches `folder` and every folder later made under it for files created or renamed in;
    // before Start, so that nothing the run does is missed. The folder must exist.
    bool Watch(const std::string& folder);

    // The longest the child may run, from Start: past it the child is killed with SIGKILL, the
    // waits end false, Finish answers 128 + SIGKILL and the output ends with a line naming the
    // child (its command line) and the deadline. The default is far above any run of the
    // build's scenes: a hang costs minutes, not the whole suite. Before Start.
    void SetDeadline(int seconds) { m_DeadlineSeconds = seconds; }
    static constexpr int kDefaultDeadlineSeconds = 15 * 60;

    // Starts `arguments[0]` (a path) with the rest as its arguments and `environment`
    // ("NAME=value") added to this process's; its standard output and error go to `logPath`. The
    // child leads a process group of its own, so that a wrapper's children end with it.
    bool Start(const std::vector<std::string>& arguments, const std::vector<std::string>& environment, const std::string& logPath);

    // Reads the output until a line containing `text`; false when the output ends first. The
    // files seen so far count as made before that line: a later WaitForFile waits for new ones.
    bool WaitForLine(const std::string& text);
    bool WaitForLine(const std::function<bool(const std::string& line)>& test);
    // Until a file for which `test` holds (given its full path) is created or renamed in under
    // the watched folders; false when the output ends first. Its path goes to `found`.
    bool WaitForFile(const FileTest& test, std::string* found = nullptr);

    // SIGKILL (to the child's process group: what it started goes too), then the child is
    // reaped.
    void Kill();
    // Sends `signal` to the running child; false when there is none.
    bool Signal(int signal);
    // Sends `signal` to the child's first thread named `name` (as the kernel keeps it: at most
    // 15 characters); false when the child or no such thread is there.
    bool SignalThread(const std::string& name, int signal);
    // True once the deadline ended the child.
    bool TimedOut() const { return m_TimedOut; }
    // SIGTERM: the child ends its own way (the windowed shell's SDL makes it a quit); Finish
    // then reaps it.
    void Terminate();
    // Reads the output to its end and reaps the child: its exit status, or 128 + the signal
    // that ended it.
    int Finish();
    // Moves the deadline to `seconds` from now.
    void SetDeadlineFromNow(int seconds);
    // Reads the output for up to `milliseconds` or until the child ended (or its deadline
    // ended it): true once it ended. Finish then gives its status.
    bool WaitForEnd(int milliseconds);

    const std::string& Output() const { return m_Output; }

private:
    // One round of waiting on the output and the watch; false once the child ended (or its
    // deadline ended it).
    bool Pump(int maxWaitMilliseconds = 60 * 1000);
    void EndAtDeadline();
    void ReadOutput();
    void ReadEvents();
    void AddWatchTree(const std::string& folder);

    pid_t m_Child = -1;
    int m_OutputFd = -1;  // the log file, read as it grows
    int m_ChildFd = -1;   // readable once the child ended
    int m_Notify = -1;
    int m_LogWatch = -1;
    std::string m_Output;
    std::string m_Partial;
    std::vector<std::string> m_Lines;
    size_t m_NextLine = 0;
    std::map<int, std::string> m_Watched;
    std::vector<std::string> m_Created;
    size_t m_NextCreated = 0;
    bool m_Ended = false;
    int m_DeadlineSeconds = kDefaultDeadlineSeconds;
    long long m_DeadlineMs = 0;  // CLOCK_MONOTONIC
    std::string m_CommandLine;
    bool m_TimedOut = false;
    int m_Status = -1;  // once reaped by the deadline
};

// The program's output and status when run to its end (or killed at its deadline: then
// `timedOut`, status 128 + SIGKILL, and the output's last line names the program).
struct ProgramRun
{
    int status = -1;
    bool timedOut = false;
    std::string output;
};
ProgramRun RunToEnd(const std::vector<std::string>& arguments, const std::vector<std::string>& environment, const std::string& logPath,
                    int deadlineSeconds = ShellProcess::kDefaultDeadlineSeconds);

// A command line of the shell (`/bin/sh -c`: variables, redirections, wrappers such as
// xvfb-run) run to its end under the same deadline; at the deadline the whole process group it
// made is killed. Its output (standard output and error) in `output`.
ProgramRun RunShellCommand(const std::string& command, int deadlineSeconds = ShellProcess::kDefaultDeadlineSeconds);

// Tools the checks call: true when the command exits 0; its output (standard output and error)
// in `output`. Under the default deadline.
bool RunCommand(const std::string& command, std::string* output = nullptr);

// How often `text` occurs in `within`.
int CountOf(const std::string& within, const std::string& text);
// How many lines of `within` hold both `first` and, after it, `second`.
int CountLinesWith(const std::string& within, const std::string& first, const std::string& second);
}

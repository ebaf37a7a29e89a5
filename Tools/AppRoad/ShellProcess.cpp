/*
 * Runs a program as a child process and turns its progress into two growing lists, finished output
 * lines and created paths. Start spawns the child; from then on Pump does the waiting, polling the
 * child's descriptor together with the inotify one and letting ReadOutput and ReadEvents fill the
 * lists. The line and file waits walk the lists with cursors that only move forward, and pump when
 * they run out of entries. Finish pumps until the end and reaps the child, unless the deadline
 * path has already killed and reaped it. The free functions wrap a whole run in one call and count
 * text in its output.
 */
#include "Tools/AppRoad/ShellProcess.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace approad
{
namespace
{
// A file written under a temporary name and then renamed shows its final path only through
// IN_MOVED_TO.
constexpr uint32_t kWatchedEvents = IN_CREATE | IN_MOVED_TO;

// The monotonic clock does not jump when the system time is set, so deadlines keep their length.
long long NowMs()
{
    timespec now;
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}
}

ShellProcess::~ShellProcess()
{
    // Once Finish or Kill has reaped the child, m_Child is -1 again, so a pid the kernel may have
    // given to another process is not signalled here.
    if (m_Child > 0)
        Kill();
    for (int fd : {m_OutputFd, m_ChildFd, m_Notify})
        if (fd >= 0)
            ::close(fd);
}

bool ShellProcess::Watch(const std::string& folder)
{
    // Watch and Start share one descriptor, made by whichever runs first. It is non-blocking so
    // that ReadEvents can read until nothing is left.
    if (m_Notify < 0)
        m_Notify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_Notify < 0)
        return false;
    struct stat info;
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    AddWatchTree(folder);
    return true;
}

// An inotify watch covers one folder and not those below it, so each folder gets its own. Events
// carry only a bare name; m_Watched maps the watch back to its folder to rebuild the full path.
void ShellProcess::AddWatchTree(const std::string& folder)
{
    // The watch is added before the folder is listed. In the opposite order a file made between
    // the two steps would be missed; this way it may at worst be recorded twice.
    const int wd = ::inotify_add_watch(m_Notify, folder.c_str(), kWatchedEvents);
    if (wd < 0)
        return;
    m_Watched[wd] = folder;
    // What was made in the folder before its watch existed counts as created now.
    if (DIR* dir = ::opendir(folder.c_str()))
    {
        while (dirent* entry = ::readdir(dir))
        {
            const std::string name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            const std::string path = folder + "/" + name;
            struct stat info;
            // lstat does not follow links, so a link to a folder is recorded like a file and
            // cannot lead the recursion in a circle.
            if (::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
                AddWatchTree(path);
            else
                m_Created.push_back(path);
        }
        ::closedir(dir);
    }
}

bool ShellProcess::Start(const std::vector<std::string>& arguments, const std::vector<std::string>& environment, const std::string& logPath)
{
    if (arguments.empty())
        return false;
    if (m_Notify < 0)
        m_Notify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // The output goes to the log file itself, as when a person redirects it: on a pipe the shell
    // would also copy every line to the system log's stand-in on standard error.
    const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // A separate open gives the reader its own file offset, independent of where the child writes.
    m_OutputFd = ::open(logPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (log < 0 || m_OutputFd < 0 || m_Notify < 0)
    {
        if (log >= 0)
            ::close(log);
        return false;
    }
    // This watch is left out of m_Watched, so ReadEvents drops its events. Their use is to wake
    // the poll in Pump when the log grows.
    m_LogWatch = ::inotify_add_watch(m_Notify, logPath.c_str(), IN_MODIFY);
    // The given variables replace this process's of the same names (a test suite's own XDG
    // folders among them): getenv answers with the first entry of a name.
    std::vector<std::string> env(environment.begin(), environment.end());
    for (char** e = environ; *e; ++e)
    {
        const std::string entry = *e;
        // The name keeps its '=', so a given "HOME=/x" replaces "HOME=/root" but not "HOMEPAGE=y".
        const std::string name = entry.substr(0, entry.find('=') + 1);
        bool replaced = false;
        for (const std::string& given : environment)
            replaced |= given.compare(0, name.size(), name) == 0;
        if (!replaced)
            env.push_back(entry);
    }
    std::vector<char*> argv, envp;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The pointers lead into the strings of env, which must not grow from here until the spawn, or
    // they would dangle.
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copies on 1 and 2 stay open in the child, while the log descriptor itself closes on
    // exec.
    posix_spawn_file_actions_adddup2(&actions, log, 1);
    posix_spawn_file_actions_adddup2(&actions, log, 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 means a new group numbered like the child's pid, which is why Kill can address it as
    // -m_Child.
    posix_spawnattr_setpgroup(&attributes, 0);
    const int spawned = ::posix_spawn(&m_Child, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(log);
    if (spawned != 0)
    {
        m_Child = -1;
        return false;
    }
    // Polling this descriptor shows the end without reaping the child, so its exit status stays
    // available to Finish.
    m_ChildFd = (int)::syscall(SYS_pidfd_open, m_Child, 0);
    m_DeadlineMs = NowMs() + (long long)m_DeadlineSeconds * 1000;
    m_CommandLine.clear();
    for (const std::string& a : arguments)
        m_CommandLine += (m_CommandLine.empty() ? "" : " ") + a;
    // Without the descriptor Pump could not notice the end, so the child is killed and the start
    // counts as failed.
    if (m_ChildFd < 0)
    {
        Kill();
        return false;
    }
    return true;
}

// Reads up to the log's present end; a later call goes on from there. An unfinished line waits in
// m_Partial: after "ab\ncd", "ab" is a line and "cd" stays until its newline comes.
void ShellProcess::ReadOutput()
{
    char buffer[65536];
    ssize_t n;
    while ((n = ::read(m_OutputFd, buffer, sizeof buffer)) > 0)
    {
        m_Output.append(buffer, (size_t)n);
        m_Partial.append(buffer, (size_t)n);
    }
    size_t end;
    while ((end = m_Partial.find('\n')) != std::string::npos)
    {
        m_Lines.push_back(m_Partial.substr(0, end));
        m_Partial.erase(0, end + 1);
    }
}

void ShellProcess::ReadEvents()
{
    alignas(inotify_event) char buffer[16384];
    for (;;)
    {
        const ssize_t n = ::read(m_Notify, buffer, sizeof buffer);
        if (n <= 0)
            return;
        for (ssize_t at = 0; at < n;)
        {
            const inotify_event* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Events vary in size: len counts the name with its padding, so header plus len leads
            // to the next one.
            at += (ssize_t)(sizeof(inotify_event) + event->len);
            auto folder = m_Watched.find(event->wd);
            if (folder == m_Watched.end() || event->len == 0)
                continue;
            const std::string path = folder->second + "/" + event->name;
            // A new folder may already have contents, which AddWatchTree lists. The folder itself
            // does not enter m_Created.
            if (event->mask & IN_ISDIR)
                AddWatchTree(path);
            else
                m_Created.push_back(path);
        }
    }
}

void ShellProcess::EndAtDeadline()
{
    // The kill comes first, so that the reads after it also take in what the child wrote and made
    // last.
    Kill();
    ReadEvents();
    ReadOutput();
    const std::string line = "approad: hang guard: still running after " + std::to_string(m_DeadlineSeconds) +
                             " s, killed with SIGKILL: " + m_CommandLine;
    std::fprintf(stderr, "%s\n", line.c_str());
    if (!m_Partial.empty())
    {
        m_Lines.push_back(m_Partial);
        // Closes the child's unfinished line, so that the guard's message starts on a line of its
        // own.
        m_Output += "\n";
        m_Partial.clear();
    }
    m_Output += line + "\n";
    m_Lines.push_back(line);
    m_TimedOut = true;
    m_Status = 128 + SIGKILL;
    m_Ended = true;
}

// True means a round passed, even one in which nothing happened, and the caller should look again.
// False also comes back when no child was started.
bool ShellProcess::Pump(int maxWaitMilliseconds)
{
    if (m_Ended || m_ChildFd < 0)
        return false;
    const long long left = m_DeadlineMs - NowMs();
    if (left <= 0)
    {
        EndAtDeadline();
        return false;
    }
    pollfd fds[2] = {{m_ChildFd, POLLIN, 0}, {m_Notify, POLLIN, 0}};
    // The shorter time wins: with 5 s left and 60 s asked for, the poll lasts at most 5 s and the
    // next call finds the deadline passed.
    const int ready = ::poll(fds, 2, (int)std::min<long long>(left, std::max(0, maxWaitMilliseconds)));
    if (ready == 0)
        return true;
    if (ready < 0)
        return errno == EINTR;
    if (fds[1].revents & POLLIN)
        ReadEvents();
    ReadOutput();
    // The child ended: what it wrote and made last is read above or now.
    if (fds[0].revents & (POLLIN | POLLHUP))
    {
        ReadEvents();
        ReadOutput();
        if (!m_Partial.empty())
        {
            m_Lines.push_back(m_Partial);
            m_Partial.clear();
        }
        // This round still returns true, so that the waits look through the last lines and files
        // once more; the next call returns false.
        m_Ended = true;
    }
    return true;
}

bool ShellProcess::WaitForLine(const std::string& text)
{
    return WaitForLine([&text](const std::string& line) { return line.find(text) != std::string::npos; });
}

bool ShellProcess::WaitForLine(const std::function<bool(const std::string& line)>& test)
{
    for (;;)
    {
        // The cursor moves on before the outcome is known, so a matched line is used up and a
        // second wait for the same text needs another line. Lines that arrived during WaitForFile
        // are still ahead of it.
        while (m_NextLine < m_Lines.size())
            if (test(m_Lines[m_NextLine++]))
            {
                m_NextCreated = m_Created.size();
                return true;
            }
        if (!Pump())
            return false;
    }
}

bool ShellProcess::WaitForFile(const FileTest& test, std::string* found)
{
    for (;;)
    {
        while (m_NextCreated < m_Created.size())
        {
            const std::string& path = m_Created[m_NextCreated++];
            if (test(path))
            {
                if (found)
                    *found = path;
                return true;
            }
        }
        if (!Pump())
            return false;
    }
}

void ShellProcess::Kill()
{
    if (m_Child <= 0)
        return;
    ::kill(-m_Child, SIGKILL);
    ::kill(m_Child, SIGKILL);
    int status = 0;
    // Reaping discards the status, so Finish after a plain Kill answers -1.
    while (::waitpid(m_Child, &status, 0) < 0 && errno == EINTR)
    {
    }
    m_Child = -1;
}

bool ShellProcess::Signal(int signal)
{
    // Reaches the child alone, unlike Kill, which signals its whole group.
    return m_Child > 0 && ::kill(m_Child, signal) == 0;
}

bool ShellProcess::SignalThread(const std::string& name, int signal)
{
    if (m_Child <= 0)
        return false;
    // The kernel keeps one folder per thread here, named by the thread's id, with the thread's
    // name and a newline in its comm file.
    const std::string tasks = "/proc/" + std::to_string(m_Child) + "/task";
    DIR* folder = ::opendir(tasks.c_str());
    if (folder == nullptr)
        return false;
    bool sent = false;
    while (dirent* entry = ::readdir(folder))
    {
        if (entry->d_name[0] == '.')
            continue;
        std::FILE* comm = std::fopen((tasks + "/" + entry->d_name + "/comm").c_str(), "r");
        if (comm == nullptr)
            continue;
        char line[64] = {};
        const bool read = std::fgets(line, sizeof(line), comm) != nullptr;
        std::fclose(comm);
        std::string threadName = read ? line : "";
        if (!threadName.empty() && threadName.back() == '\n')
            threadName.pop_back();
        if (threadName == name)
        {
            // tgkill takes the process id as well, so a thread id since reused in another process
            // is not hit.
            sent = ::syscall(SYS_tgkill, m_Child, std::atoi(entry->d_name), signal) == 0;
            break;
        }
    }
    ::closedir(folder);
    return sent;
}

void ShellProcess::Terminate()
{
    if (m_Child > 0)
        ::kill(m_Child, SIGTERM);
}

int ShellProcess::Finish()
{
    while (Pump())
    {
    }
    // The deadline's Kill has already reaped the child, so the stored status, 128 + 9 = 137,
    // stands in for waitpid's.
    if (m_TimedOut)
        return m_Status;
    if (m_Child <= 0)
        return -1;
    int status = 0;
    while (::waitpid(m_Child, &status, 0) < 0 && errno == EINTR)
    {
    }
    m_Child = -1;
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    // A child ended by SIGTERM gives 128 + 15 = 143; one that exits with 3 gives plain 3.
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

void ShellProcess::SetDeadlineFromNow(int seconds)
{
    // The seconds are kept too because the hang guard's message quotes them.
    m_DeadlineSeconds = seconds;
    m_DeadlineMs = NowMs() + (long long)seconds * 1000;
}

bool ShellProcess::WaitForEnd(int milliseconds)
{
    const long long until = NowMs() + milliseconds;
    // Pump may return early on any event, so each round gets only what is left: after 200 of 500
    // ms, at most 300.
    for (long long now = NowMs(); !m_Ended && now < until; now = NowMs())
        Pump((int)(until - now));
    return m_Ended;
}

ProgramRun RunToEnd(const std::vector<std::string>& arguments, const std::vector<std::string>& environment, const std::string& logPath,
                    int deadlineSeconds)
{
    ShellProcess process;
    process.SetDeadline(deadlineSeconds);
    ProgramRun run;
    // A failed start leaves the defaults: status -1 and empty output.
    if (!process.Start(arguments, environment, logPath))
        return run;
    run.status = process.Finish();
    run.timedOut = process.TimedOut();
    run.output = process.Output();
    return run;
}

ProgramRun RunShellCommand(const std::string& command, int deadlineSeconds)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/approad-command-XXXXXX";
    // mkstemp writes the chosen name over the X's, so it needs a writable, zero-terminated buffer.
    std::vector<char> path(pattern.begin(), pattern.end());
    path.push_back('\0');
    const int fd = ::mkstemp(path.data());
    if (fd < 0)
        return ProgramRun();
    ::close(fd);
    const ProgramRun run = RunToEnd({"/bin/sh", "-c", command}, {}, path.data(), deadlineSeconds);
    ::unlink(path.data());
    return run;
}

bool RunCommand(const std::string& command, std::string* output)
{
    const ProgramRun run = RunShellCommand(command);
    if (output)
        *output = run.output;
    // A command that could not start (-1) or was killed at the deadline (137) counts as failed as
    // well.
    return run.status == 0;
}

// Matches do not overlap: "aa" occurs twice in "aaaa", at 0 and 2. The text must not be empty,
// since the search advances by its length.
int CountOf(const std::string& within, const std::string& text)
{
    int count = 0;
    for (size_t at = within.find(text); at != std::string::npos; at = within.find(text, at + text.size()))
        ++count;
    return count;
}

int CountLinesWith(const std::string& within, const std::string& first, const std::string& second)
{
    int count = 0;
    size_t start = 0;
    while (start < within.size())
    {
        size_t end = within.find('\n', start);
        // A last line without a newline counts too; start then passes the end and the loop stops.
        if (end == std::string::npos)
            end = within.size();
        const std::string line = within.substr(start, end - start);
        const size_t at = line.find(first);
        // The search for the second text begins after the first one's end: with "ab" and "b", the
        // line "ab" does not count but "abb" does.
        if (at != std::string::npos && line.find(second, at + first.size()) != std::string::npos)
            ++count;
        start = end + 1;
    }
    return count;
}
}

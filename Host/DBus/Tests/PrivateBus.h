#pragma once

// A D-Bus daemon of the test's own, and mock services on it (python3-dbusmock), for the tests of
// everything that talks to a bus. The bus listens on a socket in a fresh temporary folder and
// activates nothing (no service folders), so only what the test starts answers on it; the daemon
// and every mock run under a deadline (coreutils' timeout) in process groups of their own and
// are killed, and the folder removed, when the PrivateBus goes.

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Host/DBus/DBus.h"

namespace dbustest
{
// An environment variable set (or, given nullptr, unset) for one scope, put back as it was after:
// the bus addresses and folders a test points the code under test at.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const char* value) : m_Name(name)
    {
        const char* old = std::getenv(name);
        m_Had = old != nullptr;
        if (m_Had)
            m_Old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ScopedEnv(const char* name, const std::string& value) : ScopedEnv(name, value.c_str()) {}
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    ~ScopedEnv()
    {
        if (m_Had)
            ::setenv(m_Name.c_str(), m_Old.c_str(), 1);
        else
            ::unsetenv(m_Name.c_str());
    }

private:
    std::string m_Name, m_Old;
    bool m_Had = false;
};

// A child under a deadline, leading a process group of its own, its output in a file.
class Child
{
public:
    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() { Kill(); }

    bool Start(const std::vector<std::string>& arguments, const std::vector<std::string>& environment, const std::string& logPath,
               int deadlineSeconds = 600)
    {
        std::vector<std::string> all{"/usr/bin/timeout", "-s", "KILL", std::to_string(deadlineSeconds)};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& a : all)
            argv.push_back(&a[0]);
        argv.push_back(nullptr);
        std::vector<std::string> env = environment;
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(&e[0]);
        m_Pid = ::fork();
        if (m_Pid < 0)
            return false;
        if (m_Pid == 0)
        {
            ::setpgid(0, 0);
            const int out = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (out >= 0)
            {
                ::dup2(out, 1);
                ::dup2(out, 2);
            }
            for (char* e : envp)
                ::putenv(e);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::setpgid(m_Pid, m_Pid);
        m_Log = logPath;
        return true;
    }
    bool Running()
    {
        if (m_Pid <= 0)
            return false;
        int status = 0;
        if (::waitpid(m_Pid, &status, WNOHANG) == m_Pid)
        {
            m_Pid = -1;
            return false;
        }
        return true;
    }
    void Kill()
    {
        if (m_Pid <= 0)
            return;
        ::kill(-m_Pid, SIGKILL);
        ::kill(m_Pid, SIGKILL);
        int status = 0;
        ::waitpid(m_Pid, &status, 0);
        m_Pid = -1;
    }
    std::string Output() const
    {
        std::ifstream in(m_Log);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    pid_t m_Pid = -1;
    std::string m_Log;
};

class PrivateBus
{
public:
    PrivateBus() = default;
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;
    ~PrivateBus() { Stop(); }

    // Starts the daemon and waits (bounded) until it prints its address: false with the reason.
    bool Start(std::string& error)
    {
        // A socket's path has room for 107 bytes: a deep build folder's temporary folder may not.
        const char* tmp = std::getenv("TMPDIR");
        std::string base = tmp && *tmp ? tmp : "/tmp";
        if (base.size() > 60)
            base = "/tmp";
        std::string pattern = base + "/dbus-XXXXXX";
        if (!::mkdtemp(&pattern[0]))
        {
            error = "cannot make a temporary folder under " + base;
            return false;
        }
        m_Folder = pattern;
        const std::string config = m_Folder + "/bus.conf";
        std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                                 " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                 "<busconfig>\n  <type>session</type>\n  <listen>unix:dir="
                              << m_Folder
                              << "</listen>\n  <auth>EXTERNAL</auth>\n  <policy context=\"default\">\n"
                                 "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n    <allow eavesdrop=\"true\"/>\n"
                                 "    <allow own=\"*\"/>\n  </policy>\n</busconfig>\n";
        const std::string log = m_Folder + "/daemon.log";
        if (!m_Daemon.Start({"/usr/bin/dbus-daemon", "--config-file=" + config, "--nofork", "--nopidfile", "--print-address=1"}, {}, log))
        {
            error = "cannot start dbus-daemon";
            return false;
        }
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < end)
        {
            const std::string output = m_Daemon.Output();
            const size_t line = output.find('\n');
            if (line != std::string::npos && output.compare(0, 5, "unix:") == 0)
            {
                m_Address = output.substr(0, line);
                return true;
            }
            if (!m_Daemon.Running())
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        error = "dbus-daemon gave no address: " + m_Daemon.Output();
        return false;
    }

    // Starts `python3 -m dbusmock` with `arguments` (after the module) on this bus as its session
    // bus, and waits (bounded) until it owns `name`.
    bool StartMock(const std::vector<std::string>& arguments, const std::string& name, std::string& error)
    {
        std::vector<std::string> argv{"/usr/bin/python3", "-m", "dbusmock"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        m_Mocks.push_back(std::make_unique<Child>());
        const std::string log = m_Folder + "/mock" + std::to_string(m_Mocks.size()) + ".log";
        if (!m_Mocks.back()->Start(argv, {SessionEnvironment()}, log))
        {
            error = "cannot start dbusmock";
            return false;
        }
        if (WaitForName(name, *m_Mocks.back()))
            return true;
        error = "the mock never took " + name + ": " + m_Mocks.back()->Output();
        return false;
    }

    // Until `name` has an owner on the bus (bounded); false when `owner` ended first.
    bool WaitForName(const std::string& name, Child& owner)
    {
        std::string error;
        std::unique_ptr<host::DBusConnection> connection = host::DBusConnection::OpenAddress(m_Address, 10000, error);
        if (!connection)
            return false;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < end && owner.Running())
        {
            const host::DBusReply reply = connection->CallAndWait("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                                                  "NameHasOwner", host::DBusValue(g_variant_new("(s)", name.c_str())), 5000);
            gboolean has = FALSE;
            if (reply.ok)
                g_variant_get(reply.body.Get(), "(b)", &has);
            if (has)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // Ends the mocks (their names leave the bus); the daemon stays.
    void StopMocks() { m_Mocks.clear(); }

    // Ends the mocks and the daemon and removes the folder; the bus is gone after.
    void Stop()
    {
        m_Mocks.clear();
        m_Daemon.Kill();
        if (!m_Folder.empty())
        {
            std::error_code ignored;
            std::filesystem::remove_all(m_Folder, ignored);
            m_Folder.clear();
        }
    }

    const std::string& Address() const { return m_Address; }
    const std::string& Folder() const { return m_Folder; }
    // For a child's environment: this bus as its session bus.
    std::string SessionEnvironment() const { return "DBUS_SESSION_BUS_ADDRESS=" + m_Address; }
    Child& Daemon() { return m_Daemon; }

private:
    std::string m_Folder;
    std::string m_Address;
    Child m_Daemon;
    std::vector<std::unique_ptr<Child>> m_Mocks;
};
}

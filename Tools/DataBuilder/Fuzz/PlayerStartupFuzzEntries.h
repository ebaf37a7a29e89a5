#pragma once

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Tools/DataBuilder/Fuzz/PlayerDataCopy.h"
#include "Tools/DataBuilder/Fuzz/PlayerRoadFuzzEntries.h"
#include "Tools/DataBuilder/Fuzz/PlayerRoadMutation.h"

// Entry of the player start-up fuzz harness (Fuzz/PlayerStartupFuzzer.cpp, `make fuzz`), also
// called by the corpus replay test: an input is a list of changes (PlayerRoadMutation.h) to one
// of the files the player reads while it starts (StartupTargetFiles), and a child process starts
// the player on them as the batch player does and runs the player's road (PlayerRoadFuzzEntries.h)
// if it started, then cleans up. The script runtime starts once per process, so each input gets a
// process of its own: forked from a caller that has started no engine itself. A player that
// refuses a damaged file and cleans up is what must happen; a crash, a sanitizer report (the
// child's own, under the fuzzer or the address build) or a broken property ends the child with a
// status that is not 0, and that is the finding.
//
// The harness shares its coverage counters with the children (ChildCoverage.h), so the children's
// start-ups steer the fuzzer; the corpus replay does without. Main thread only.
namespace playerroadfuzz
{
// Relative to the data folder: the global managers and their assets (the assembly list, the
// script objects, the preload data), the built-in resources (the default shaders, meshes and
// font), and the resources library named by the managers.
inline const std::vector<std::string>& StartupTargetFiles()
{
    static const std::vector<std::string> files = {"globalgamemanagers", "globalgamemanagers.assets",
                                                    "derud default resources", "resources.assets"};
    return files;
}

// A road bundle of the build, read clean: the road loads and unloads it after the scenes.
inline std::string StartupRoadBundle(const PlayerDataCopy& copy)
{
    return copy.DataFolder() + "/" + TargetFiles()[kFirstBundleTarget];
}

// The child: the player started, its road run and the reset's checks made, the player cleaned up;
// exits 0 when what must hold held (or the player refused to start and cleaned up).
[[noreturn]] inline void RunStartupChild(const PlayerDataCopy& copy)
{
    // A parent that the fuzzer ends (a time-out) takes its child with it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The script runtime writes its crash reports into the working folder: the copy's, not the
    // checkout the fuzzer runs in. (The parent keeps its own, where it writes the finding; a copy
    // that cannot be entered is the machine's fault, not the input's.)
    if (chdir(copy.Folder().c_str()) != 0)
        std::_Exit(0);
    const char* failure = nullptr;
    if (StartPlayerOn(copy))
    {
        failure = RunRoad(StartupRoadBundle(copy));
        const char* resetFailure = ResetRoad();
        if (failure == nullptr)
            failure = resetFailure;
    }
    StopPlayer();
    if (failure != nullptr)
        std::fprintf(stderr, "player start-up: %s\n", failure);
    std::fflush(nullptr);
    std::_Exit(failure != nullptr ? 1 : 0);
}

// Null when the child exited 0; otherwise how it ended (kept until the next call).
inline const char* AwaitStartupChild(pid_t child)
{
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
    {
        if (errno != EINTR)
            return "the start-up child could not be waited for";
    }
    static std::string ending;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return nullptr;
    ending = WIFSIGNALED(status) ? "the player died of signal " + std::to_string(WTERMSIG(status))
                                 : "the player ended with status " + std::to_string(WEXITSTATUS(status));
    ending += " on a changed start-up file (its output is above)";
    return ending.c_str();
}

// One input: the changed file written into the copy, a child started on it, the clean file
// written back. Null when the child's run held what must hold.
inline const char* FuzzPlayerStartup(const PlayerDataCopy& copy, const uint8_t* data, size_t size)
{
    if (!copy.Copied())
        return nullptr; // the machine's fault, not the input's
    const Mutation mutation = ReadMutation(data, size, copy.CleanFiles());
    if (!copy.WriteTarget(mutation.target, ApplyMutation(mutation, copy.CleanFiles()[mutation.target])))
        return nullptr;
    // What the parent printed must not be printed a second time by the child's exit.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0)
        RunStartupChild(copy);
    const char* failure = child < 0 ? nullptr : AwaitStartupChild(child);
    copy.WriteTarget(mutation.target, copy.CleanFiles()[mutation.target]);
    return failure;
}
}

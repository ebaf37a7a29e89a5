#pragma once

#include <mutex>
#include <string>

#include "Runtime/Containers/DerudString.h"

// Facts about the installed application that script code reads (Application.version,
// identifier, installMode, sandboxType): filled from the platform on first request and cached.
// One per process (GetApplicationInfo).
//
// This platform has no application bundle: the build's player settings stand in for it (their
// bundleIdentifier and bundleVersion), the process is not sandboxed (sandbox type 1), and
// without a provisioning profile the install mode is 0. The platform layer may install its own
// answers (SetApplicationInfoSource).
//
// Threads: main thread; getters fill their cache without a lock, except the install mode, which
// is computed once even when threads ask for it first at the same time.
class ApplicationInfo
{
public:
    // The script API's numbering.
    enum SandboxType
    {
        kSandboxUnknown = 0,
        kNotSandboxed = 1,
        kSandboxed = 2,
        kSandboxBroken = 3,
    };

    std::string GetBundleIdentifier();
    std::string GetVersion();
    int GetSandboxType();
    int GetInstallMode();
    void SetBundleIdentifier(const char* identifier);
    void SetVersion(const char* version);

private:
    DerudStr m_BundleIdentifier;
    DerudStr m_Version;
    int m_SandboxType = 0;    // 0 until the platform has determined it
    int m_InstallMode = 0;    // 0 until the platform has determined it
    std::once_flag m_InstallModeOnce;
};

// The process's record (made on first use, destroyed by run-time clean-up).
ApplicationInfo* GetApplicationInfo();

// Where the record's facts come from. Each entry may be null (the default answer is used).
struct ApplicationInfoSource
{
    std::string (*bundleIdentifier)() = nullptr;
    std::string (*version)() = nullptr;
    int (*sandboxType)() = nullptr;
    int (*installMode)() = nullptr;
};
// Null restores the defaults. Main thread, before the first request.
void SetApplicationInfoSource(const ApplicationInfoSource* source);

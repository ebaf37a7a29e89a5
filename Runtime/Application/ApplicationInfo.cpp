/*
 * Answers questions about the installed application from cached fields, filling a field on request
 * from the installed source or, where that has no entry, from a default. The identifier and
 * version default to the player settings. A new source does not clear what a record has already
 * cached, so it has to be installed before the first request.
 */
#include "Runtime/Application/ApplicationInfo.h"

#include "Runtime/Misc/RuntimeStatic.h"
#include "Runtime/Settings/PlayerSettings.h"

namespace
{
RuntimeStatic<ApplicationInfo> gApplicationInfo(kMemDefault, kDefaultMemoryAlignment, "Application", "ApplicationInfo",
                                                kRuntimeStaticCreateOnDemand);
ApplicationInfoSource gSource;

std::string DefaultBundleIdentifier()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr ? std::string(settings->bundleIdentifier.c_str()) : std::string();
}

std::string DefaultVersion()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr ? std::string(settings->bundleVersion.c_str()) : std::string();
}
}

void SetApplicationInfoSource(const ApplicationInfoSource* source)
{
    gSource = source != nullptr ? *source : ApplicationInfoSource();
}

ApplicationInfo* GetApplicationInfo()
{
    return &gApplicationInfo.EnsureInitialized();
}

// An empty string doubles as the mark for not yet asked, so an empty answer is looked up again on
// the next call, and a value stored by the setter prevents the lookup.
std::string ApplicationInfo::GetBundleIdentifier()
{
    if (m_BundleIdentifier.empty())
        m_BundleIdentifier = (gSource.bundleIdentifier != nullptr ? gSource.bundleIdentifier() : DefaultBundleIdentifier()).c_str();
    return std::string(m_BundleIdentifier.c_str(), m_BundleIdentifier.size());
}

std::string ApplicationInfo::GetVersion()
{
    if (m_Version.empty())
        m_Version = (gSource.version != nullptr ? gSource.version() : DefaultVersion()).c_str();
    return std::string(m_Version.c_str(), m_Version.size());
}

int ApplicationInfo::GetSandboxType()
{
    // 0 means undetermined here, so a source that answers 0 is asked again next time.
    if (m_SandboxType == 0)
        m_SandboxType = gSource.sandboxType != nullptr ? gSource.sandboxType() : kNotSandboxed;
    return m_SandboxType;
}

int ApplicationInfo::GetInstallMode()
{
    // Once per record, also when the answer is 0 (no provisioning profile: the platform's reading
    // of the profile is not repeated on every request).
    std::call_once(m_InstallModeOnce, [this] {
        if (gSource.installMode != nullptr)
            m_InstallMode = gSource.installMode();
    });
    return m_InstallMode;
}

void ApplicationInfo::SetBundleIdentifier(const char* identifier)
{
    m_BundleIdentifier = identifier != nullptr ? identifier : "";
}

// Null is stored as an empty string, which makes the next GetVersion ask the source or the player
// settings again.
void ApplicationInfo::SetVersion(const char* version)
{
    m_Version = version != nullptr ? version : "";
}

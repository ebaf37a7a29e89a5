/*
 * Answers the engine's questions about the application from its bundle, reading the information
 * dictionary for identifier and version and the provisioning profile for the install mode. The
 * profile goes from raw bytes through ReadMobileProvision to InstallModeFromProvision, and is read
 * again on each request.
 */
#include "Classes/Derud/ApplicationInfoShell.h"

#include <fstream>
#include <sstream>

#include "Classes/DerudAppController.h"
#include "Runtime/Application/ApplicationInfo.h"

namespace
{
// Latin-1 bytes to UTF-8: each byte is the code point of the same value.
std::string Latin1ToUTF8(const std::string& bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (unsigned char c : bytes)
    {
        if (c < 0x80)
            out += (char)c;
        else
        {
            // Two-byte form: 0xE9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
            out += (char)(0xC0 | (c >> 6));
            out += (char)(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string BundleIdentifier() { return DerudMainBundleInfo().GetString("CFBundleIdentifier", ""); }

std::string BundleVersion()
{
    const host::PlistValue& info = DerudMainBundleInfo();
    // An empty string still counts as a version; only a missing or non-string entry falls through
    // to the short version.
    if (const host::PlistValue* v = info.Find("CFBundleVersion"); v && v->GetType() == host::PlistValue::kString)
        return v->GetString();
    return info.GetString("CFBundleShortVersionString", "");
}

int InstallMode()
{
    host::PlistValue profile;
    const bool found = ReadMobileProvision(DerudMainBundlePath() + "/embedded.mobileprovision", profile);
    // A profile that cannot be read or parsed counts as no profile, so the mode is 0.
    return InstallModeFromProvision(found ? &profile : nullptr);
}

const ApplicationInfoSource kShellSource = [] {
    ApplicationInfoSource s;
    s.bundleIdentifier = &BundleIdentifier;
    s.version = &BundleVersion;
    s.installMode = &InstallMode;
    return s;
}();
}

std::string MainBundleInfoString(const std::string& key) { return DerudMainBundleInfo().GetString(key, ""); }

bool ReadMobileProvision(const std::string& path, host::PlistValue& out)
{
    out = host::PlistValue();
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream all;
    all << in.rdbuf();
    // The profile is a signed envelope around the property list; the scan passes over the
    // envelope's bytes, which need not be text.
    const std::string text = all.str();
    const size_t start = text.find("<plist");
    if (start == std::string::npos || start == 0)
        return false;
    const size_t end = text.find("</plist>", start);
    if (end == std::string::npos)
        return false;
    // The cut stops where the closing tag starts, so the tag is added back.
    const std::string plist = Latin1ToUTF8(text.substr(start, end - start) + "</plist>");
    std::string error;
    // Any XML declaration stood before "<plist" and was cut off; the new one names the encoding
    // the text was just converted to.
    return host::ParsePropertyList("<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + plist, path, out, error);
}

int InstallModeFromProvision(const host::PlistValue* profile)
{
    if (profile == nullptr)
        return 0;
    // Tested before the device list, so a profile with both gives 4.
    if (profile->GetBool("ProvisionsAllDevices", false))
        return 4;
    const host::PlistValue* devices = profile->Find("ProvisionedDevices");
    if (devices == nullptr || devices->GetType() != host::PlistValue::kArray || devices->GetArray().empty())
        return 1;
    const host::PlistValue* entitlements = profile->Find("Entitlements");
    // One listed device with "get-task-allow" true gives 2; without entitlements it gives 3.
    return entitlements && entitlements->GetBool("get-task-allow", false) ? 2 : 3;
}

// The engine gets the address of kShellSource, which has static storage and so stays valid after
// this call.
void InstallShellApplicationInfo(bool install) { SetApplicationInfoSource(install ? &kShellSource : nullptr); }

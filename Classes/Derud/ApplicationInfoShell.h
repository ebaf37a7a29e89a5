#pragma once

#include <string>

#include "Host/PropertyList/PropertyList.h"

// The application's facts from its bundle: identifier and versions from "Info.plist"
// ("CFBundleIdentifier"; "CFBundleVersion", else "CFBundleShortVersionString"), the install mode
// from the embedded provisioning profile ("embedded.mobileprovision" in the bundle; none exists on
// this machine, so the mode is 0). Installed as the engine's application-information source.
//
// Main thread, like the engine's requests.

// The profile's property list: the text from the first "<plist" (at least one character in)
// up to and with "</plist>", read as Latin-1 and parsed. False (and `out` none) when the file is
// missing or unreadable, or the markers or the property list are not found.
bool ReadMobileProvision(const std::string& path, host::PlistValue& out);
// 0 without a profile, 1 for one that provisions nothing, 4 for all devices, 2 or 3 for listed
// devices with or without "get-task-allow" in its entitlements.
int InstallModeFromProvision(const host::PlistValue* profile);

// A string entry of the bundle's information dictionary; empty when absent or not a string.
std::string MainBundleInfoString(const std::string& key);

// Installs the source reading the bundle given by DerudMainBundlePath (null uninstalls).
void InstallShellApplicationInfo(bool install);

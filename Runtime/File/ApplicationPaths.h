#pragma once

#include <string>

// The folders the script API and the downloads work in. Any thread once start-up has set the
// platform folders (PlatformFolders.h) and started the file system.

// The player's data folder (the application folder joined with "Data" unless start-up named
// another folder).
std::string GetAppDataPath();
// GetAppDataPath() joined with "Raw".
std::string GetStreamingAssetsPath();
// The platform's documents folder, created when missing; empty when there is none or it cannot
// be created ("not available").
std::string GetPersistentDataPathApplicationSpecific();
// The same for the platform's caches folder.
std::string GetTemporaryCachePathApplicationSpecific();
// "Shared".
std::string GetDefaultApplicationIdentifierForCache();

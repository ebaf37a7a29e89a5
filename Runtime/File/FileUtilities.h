#pragma once

#include <string>

// File-system conveniences over local paths. Each call resolves its path afresh and keeps no
// state, so any thread may call them; two threads working on the same tree must coordinate
// themselves. Failures are reported by the result (and, for the temporary directory, a warning).

// True when path is (or now is) a directory; false when something else is there or creation
// failed.
bool CreateAsDirectoryIfNotExists(const std::string& path);
// True when path is (or now is) a file (anything but a directory); false when a directory is
// there or creation failed. A new file is empty.
bool CreateAsFileIfNotExists(const std::string& path);
// False when nothing is at path; else whether deleting it worked. A recursive delete never
// follows a link: the link is removed, what it points to stays.
bool DeleteFileOrDirectoryIfExists(const std::string& path, bool recursive);
// Moves (renames) from to to. Refused when to's parent folder does not exist, and when to is an
// existing directory other than from itself written in another letter case. A move between
// file systems copies first and never leaves a partial target.
bool MoveFileOrDirectory(const std::string& from, const std::string& to);
// Creates path and every missing parent. True for an empty path or an existing directory.
bool CreateDirectoryRecursive(const std::string& path);

// The file system's application folder (the executable's before there is a file system), or
// the folder set with SetApplicationFolder.
std::string GetApplicationFolder();
// The folder the running executable lives in.
std::string GetExecutableFolder();
// Overrides GetApplicationFolder (the host layer and tests set it at start-up, on the main
// thread, before other threads read it); an empty path restores the default.
void SetApplicationFolder(const std::string& path);

// A new directory named base + the text of a fresh random GUID, tried up to `attempts` times;
// empty when every attempt failed (or attempts is 0, which touches nothing). Each failed
// attempt logs a warning.
std::string CreateUniqueTempDirectory(const std::string& base, int attempts);

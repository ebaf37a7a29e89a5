#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Path-name string operations. '/' is the only separator on this platform; paths are plain
// standard strings. Every function returns a new string and leaves its input alone, except
// ConvertSeparatorsToDerud, which works in place. No function touches the file system.
// All of them are pure and may be called from any thread.

// a + b with exactly one '/' at the junction; an empty side gives the other one.
std::string AppendPathName(const std::string& a, const std::string& b);
// path + "." + ext, or path when ext is empty.
std::string AppendPathNameExtension(const std::string& path, const std::string& ext);

// The text after the last '.' of the last component, or empty when that component has no dot.
std::string GetPathNameExtension(const std::string& path);
// path without its last extension (and the dot); unchanged when the last component has no dot.
std::string DeletePathNameExtension(const std::string& path);

// The text after the last '/', or the whole path.
std::string GetLastPathNameComponent(const std::string& path);
// The same as a pointer into `path` (which holds `length` characters); never null for a
// non-null path.
const char* GetLastPathNameComponent(const char* path, size_t length);

// The text after the first '/', or empty when there is none.
std::string DeleteFirstPathNameComponent(const std::string& path);
// The parent path: trailing separators are ignored, the last component and the separators before
// it are dropped; "/" for a top-level absolute path, empty for a path without a parent part.
std::string DeleteLastPathNameComponent(const std::string& path);
// The same; kept as its own name for callers that accept either slash on other platforms.
std::string DeleteLastPathNameComponentWithAnySlash(const std::string& path);

// The non-empty pieces of text[0, length) between separators, in order.
std::vector<std::string> FindSeparatedPathComponents(const char* text, size_t length, char separator);
std::vector<std::string> FindSeparatedPathComponents(const std::string& text, char separator);

// Drops a single leading '/' from a path longer than one character; a path starting with two
// separators (a network-style root) and the root "/" itself are left as they are.
std::string StandardizePathName(const std::string& path);

// Replaces every '\' by '/', in place.
void ConvertSeparatorsToDerud(std::string& text);
void ConvertSeparatorsToDerud(char* text);

// anchored: skips `prefix` when path starts with it; not anchored: skips up to the end of the
// first occurrence of prefix. When the prefix was skipped, the '/' characters that follow it are
// skipped too. A path that does not contain the prefix comes back unchanged.
std::string SkipPathPrefix(const std::string& path, const char* prefix, size_t prefixLength, bool anchored);

// True when path begins with prefix (ASCII case ignored) and the match ends at a component
// boundary, so "Assets/x" starts with "assets" but "AssetsX" does not.
bool StartsWithPath(const std::string& path, const std::string& prefix);

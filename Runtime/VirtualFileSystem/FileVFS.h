#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "Runtime/VirtualFileSystem/FileSystemTypes.h"

struct FileEntryData;
class FileAccessor;

// One-call helpers over the virtual file system: each makes an entry for its path, does one thing
// and lets it go, so every path may name a local file, an archive member or a memory file.
// They keep no state: any thread, as long as two threads do not work on the same files without
// coordinating. Failures are results (false, 0, empty); only CreateDirectory and File::Close log.

bool IsAbsoluteFilePath(const std::string& path);
std::string PathToAbsolutePath(const std::string& path);
bool IsDirectoryCreated(const std::string& path);
bool IsFileCreated(const std::string& path);
bool IsPathCreated(const std::string& path);
// A symbolic link (never followed).
bool IsSymbolicLink(const std::string& path);
bool IsFileOrDirectoryInUse(const std::string& path);
// 0 when there is no such file.
uint64_t GetFileLength(const std::string& path);
bool SetFileFlags(const std::string& path, uint32_t which, uint32_t values);
// Recursive.
bool DeleteFileOrDirectory(const std::string& path);
// True for an existing directory (nothing is made); false for an existing file (no message);
// else creates one level and prints the reason when that fails.
bool CreateDirectory(const std::string& path);
// Inserts the full path of every item (not recursive); true also when the listing failed.
bool GetFolderContentsAtPath(const std::string& path, int flags, std::set<std::string>& contents);
// The bytes of the files below a directory (0 for anything else). Links are neither followed
// nor counted, so a link loop cannot make the walk endless.
uint64_t GetFolderSizeRecursive(const std::string& path);

// The whole file. False (text untouched) when it cannot be opened; false (text cleared) when
// fewer bytes than its size could be read.
bool ReadStringFromFile(std::string* text, const std::string& path);
bool ReadFromFile(const std::string& path, void* buffer, uint64_t offset, uint64_t count);
// Creates or truncates the file; the write's result (the close does not count).
bool WriteBytesToFile(const void* data, uint64_t length, const std::string& path);

// A file that stays open between calls and keeps its own position (the asynchronous read
// manager reads through it). One thread at a time.
class File
{
public:
    typedef FilePermission Permission;
    typedef FileAutoBehavior AutoBehavior;
    typedef FileLockMode LockMode;

    // Pause before each retry of an open with kRetryOnOpenFail, and the number of attempts.
    static constexpr double kRetryPauseSeconds = 0.2;
    static constexpr int kOpenAttempts = 5;

    File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();

    bool Open(const std::string& path, Permission permission, AutoBehavior behavior = kNormalBehavior);
    bool OpenFileSystemEntry(const FileEntryData& entry, Permission permission, AutoBehavior behavior = kNormalBehavior);

    // Bytes read at offset; the position becomes offset + bytes read.
    uint64_t Read(uint64_t offset, void* buffer, uint64_t count);
    // Bytes read at the accessor's position; the position grows by them.
    uint64_t Read(void* buffer, uint64_t count);
    // At the accessor's position; true only when every byte was written.
    bool Write(const void* buffer, uint64_t count);
    uint64_t GetFileLength() const;
    // The entry's lock, keeping the open file here (the flag is not used).
    bool Lock(LockMode mode, bool flag);
    bool IsValid() const { return m_Entry != nullptr && m_Accessor != nullptr; }
    uint64_t GetPosition() const { return m_Position; }
    // True when nothing is held; false (and an error logged) when the close failed. The File is
    // empty afterwards in every case.
    bool Close();

    static void SetCurrentDirectory(const std::string& directory);
    // At engine shut-down: the current directory becomes empty.
    static void CleanupClass();

private:
    FileEntryData* m_Entry;
    FileAccessor* m_Accessor;
    uint64_t m_Position;
};

#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Utilities/DateTime.h"

// Values shared by every file-system handler. The numbers are part of the interface: callers
// store and compare them, and the lock codes are the platform's own flock() codes.

// Size of every path buffer, terminator included. A longer path is refused where an entry is
// made (never cut, which could name another file).
constexpr size_t kMaxPathLength = 1040;
constexpr size_t kMaxPathCharacters = kMaxPathLength - 1;

// A value from outside (a script, a stored setting) may name none of these: the fixed type makes
// every int a valid value, so the handlers can test and refuse it.
enum FilePermission : int
{
    kReadPermission = 0,       // "rb"
    kWritePermission = 1,      // "wb": created or truncated
    kReadWritePermission = 2,  // "r+b", created with "w+b" when missing
    kAppendPermission = 3,     // "ab", positioned at the end
};

enum FileAutoBehavior
{
    kNormalBehavior = 0,
    kSilentReturnOnOpenFail = 1, // no retry prompt; prompts do not exist, so no effect
    kRetryOnOpenFail = 2,        // the File class retries a failed open; handlers ignore it
};

// 0 counts as "from the start" too.
enum FileOrigin
{
    kFileOriginBeginning = 1,
    kFileOriginCurrent = 2,
    kFileOriginEnd = 3,
};

// Where a seek lands in a file of `size` bytes read up to `position`: from the end it counts
// back, from the current position forward, and anything else counts from the start. Unsigned,
// so a target before the start wraps past every size and the caller's bound check refuses it.
inline uint64_t SeekTarget(uint64_t position, uint64_t size, int64_t offset, FileOrigin origin)
{
    if (origin == kFileOriginEnd)
        return size - static_cast<uint64_t>(offset);
    if (origin == kFileOriginCurrent)
        return position + static_cast<uint64_t>(offset);
    return static_cast<uint64_t>(offset);
}

enum FileLockMode
{
    kFileLockShared = 1,
    kFileLockExclusive = 2,
    kFileLockUnlock = 8,
};

enum FileEnumerationFlag
{
    kEnumerateAll = 0,
    kEnumerateSkipHiddenFiles = 2,
    kEnumerateSkipHiddenDirectories = 4,
    kEnumerateSkipVisibleFiles = 8,
    kEnumerateSkipVisibleDirectories = 16,
    kEnumerateSkipSpecialNames = 32, // ".name", "cvs" (any case), "name~"
    kEnumerateSkipTempFiles = 64,    // files ending in ".tmp" (any case)
};

enum FileSystemCopyMoveFlags
{
    kCopyMoveNone = 0,
    kCopyMoveReplaceExisting = 1, // the destination is deleted (recursively) before a copy
    kCopyMoveKeepBackup = 2,      // low two bits exactly 2: an existing destination is kept aside until a move succeeded
    // Copy only what the destination lacks: an existing destination file is kept as it is,
    // directories are merged. The roll-back of a failed move by copying uses it to restore the
    // source from the copy.
    kCopyMoveKeepExisting = 4,
};

// Values of FileEntryData::lastError.
enum FileErrorCode
{
    kFileErrorNone = 0,
    kFileErrorNotFound = 1,         // ENOENT
    kFileErrorAccessDenied = 9,     // EPERM, EACCES
    kFileErrorDifferentHandler = 10, // EXDEV, or two entries of different handlers
    kFileErrorOther = 14,           // anything else, a path that is too long among them
    kFileErrorNotSupported = 15,    // the handler has no such operation
};

// Bits of SetFlags: both mean "exclude from the backup".
enum FileFlags
{
    kFileFlagDontBackup = 1,
    kFileFlagDontBackupAlt = 8,
};

// One enumeration result. Trivially copyable: results live in a dynamic_array.
struct FileEntryInfo
{
    char path[kMaxPathLength];
    DateTime lastModified;
    bool isDirectory;
    bool isSymLink;
    bool isHidden;
};

// The errno of a failed call as a FileErrorCode.
int FileErrorFromErrno(int error);

// True when the flags drop an item of this name and kind (the rules of FileEnumerationFlag;
// `name` is the last path component).
bool ShouldSkipEnumeratedItem(const char* name, bool isDirectory, bool isHidden, int flags);

// Copies text into a path buffer; false (and an empty buffer) when it does not fit.
bool CopyPathIntoBuffer(char* buffer, const char* text, size_t length);

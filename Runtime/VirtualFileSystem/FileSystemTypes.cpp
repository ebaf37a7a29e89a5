/*
 * Stateless helpers for handlers: they turn errno into the stored error codes, filter enumerated
 * names by flags and fill fixed-size path buffers.
 */
#include "Runtime/VirtualFileSystem/FileSystemTypes.h"

#include <cerrno>
#include <cstring>
#include <strings.h>

// Pass the errno saved right after the failed call, as later library calls may overwrite it.
int FileErrorFromErrno(int error)
{
    switch (error)
    {
        case 0:
            return kFileErrorNone;
        case ENOENT:
            return kFileErrorNotFound;
        case EPERM:
        case EACCES:
            return kFileErrorAccessDenied;
        case EXDEV:
            return kFileErrorDifferentHandler;
        default:
            return kFileErrorOther;
    }
}

namespace
{
bool EndsWithIgnoringCase(const char* text, size_t length, const char* suffix)
{
    const size_t suffixLength = strlen(suffix);
    // The length test must come first, or a name shorter than the suffix would be compared from
    // before its start. "a.tmp" (5) against ".tmp" (4) compares from index 1.
    return length >= suffixLength && strncasecmp(text + length - suffixLength, suffix, suffixLength) == 0;
}
}

bool ShouldSkipEnumeratedItem(const char* name, bool isDirectory, bool isHidden, int flags)
{
    if (flags == 0)
        return false;
    int classFlag;
    if (isDirectory)
        classFlag = isHidden ? kEnumerateSkipHiddenDirectories : kEnumerateSkipVisibleDirectories;
    else
        classFlag = isHidden ? kEnumerateSkipHiddenFiles : kEnumerateSkipVisibleFiles;
    if (flags & classFlag)
        return true;
    const size_t length = strlen(name);
    if (flags & kEnumerateSkipSpecialNames)
    {
        // The length test keeps an empty name from being read at index -1.
        if (name[0] == '.' || strcasecmp(name, "cvs") == 0 || (length > 0 && name[length - 1] == '~'))
            return true;
    }
    if ((flags & kEnumerateSkipTempFiles) && !isDirectory && EndsWithIgnoringCase(name, length, ".tmp"))
        return true;
    return false;
}

bool CopyPathIntoBuffer(char* buffer, const char* text, size_t length)
{
    // 1039 characters still fit, with the terminator at index 1039; 1040 are refused.
    if (length > kMaxPathCharacters)
    {
        buffer[0] = '\0';
        return false;
    }
    memcpy(buffer, text, length);
    buffer[length] = '\0';
    return true;
}

/*
 * Carries out file operations with stdio streams and POSIX calls on the path an entry holds. Open
 * allocates a LocalOpenFile and hangs it on the entry; reads and writes pass through StartTransfer
 * and EndTransfer, which place the stream, reset the count and record the error, until Close frees
 * it. Copy and the lock test reuse these calls on entries of their own, while recursive Delete
 * walks a folder through EnumerateInto. Threads share the application path and the home directory,
 * each behind its own mutex, and the atomic counter that names temporary copies.
 */
#include "Runtime/VirtualFileSystem/LocalFileSystemPosix.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/VirtualFileSystem/ChunkedCopy.h"
#include "Runtime/VirtualFileSystem/FileVFS.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"

namespace
{
// What the entry's openFile points at: the stream and the direction of its last transfer.
// stdio requires a seek between a read and a write on one stream; the non-positional forms
// insert one when the direction changes.
struct LocalOpenFile
{
    // kNone means that no turn is due: after opening or seeking, a read or a write may come next.
    enum Direction
    {
        kNone,
        kReading,
        kWriting,
    };
    FILE* stream;
    Direction direction;
};

// Null when the entry has no open stream, which callers test before they use the result.
LocalOpenFile* OpenFileOf(const FileEntryData& entry)
{
    return static_cast<LocalOpenFile*>(entry.openFile);
}

// Call it straight after the failing call, before another one can overwrite errno. It writes
// through a const reference, so the entry itself must not be a const object.
void SetErrorFromErrno(const FileEntryData& entry)
{
    const_cast<FileEntryData&>(entry).lastError = FileErrorFromErrno(errno);
}

// The stream's error indicator through the errno table (a set indicator, 1, gives 9).
void SetErrorFromStream(FileEntryData& entry, FILE* stream)
{
    entry.lastError = FileErrorFromErrno(ferror(stream));
}

// A seek by 0 satisfies stdio without moving: after reading 10 bytes from the start, a write lands
// at offset 10.
void TurnDirection(LocalOpenFile* file, LocalOpenFile::Direction direction)
{
    if (file->direction != LocalOpenFile::kNone && file->direction != direction)
        fseeko(file->stream, 0, SEEK_CUR);
    file->direction = direction;
}

bool SeekStream(LocalOpenFile* file, uint64_t offset)
{
    file->direction = LocalOpenFile::kNone;
    // A larger offset has no place in a signed off_t. EINVAL is set by hand so that StartTransfer
    // can store it like a failed seek.
    if (offset > static_cast<uint64_t>(INT64_MAX))
    {
        errno = EINVAL;
        return false;
    }
    return fseeko(file->stream, static_cast<off_t>(offset), SEEK_SET) == 0;
}

// The open file of `entry` ready for a read or write in `direction`, the caller's count reset:
// at `offset` when one is given (a seek), else where the last transfer left it (turned when that
// ran the other way). Null when nothing is open, or when the seek fails (the entry's error set).
LocalOpenFile* StartTransfer(FileEntryData& entry, const uint64_t* offset, LocalOpenFile::Direction direction, uint64_t* done)
{
    LocalOpenFile* file = OpenFileOf(entry);
    if (done != nullptr)
        *done = 0;
    if (file == nullptr)
        return nullptr;
    // An error mark left by an earlier transfer would make EndTransfer fail this one as well.
    clearerr(file->stream);
    if (offset == nullptr)
    {
        TurnDirection(file, direction);
        return file;
    }
    if (!SeekStream(file, *offset))
    {
        SetErrorFromErrno(entry);
        return nullptr;
    }
    // The seek already separates this transfer from the last one, so no turn is needed.
    file->direction = direction;
    return file;
}

// The bytes a transfer moved and the entry's error after it; whether the stream reports none.
bool EndTransfer(FileEntryData& entry, LocalOpenFile* file, size_t moved, uint64_t* done)
{
    if (done != nullptr)
        *done = moved;
    SetErrorFromStream(entry, file->stream);
    // A short count is no failure: asking for 100 bytes where 40 remain gives 40 and true.
    return ferror(file->stream) == 0;
}

// A file written through a still-open stream must be measured with its buffered bytes.
void FlushIfOpen(const FileEntryData& entry)
{
    if (LocalOpenFile* file = OpenFileOf(entry))
        fflush(file->stream);
}

// A closed entry for `path`, bound to `handler`. Callers pass paths already held by an entry or an
// enumerated item; the copy's result is not tested, so a path that does not fit must not come in.
FileEntryData EntryFor(FileSystemHandler* handler, const char* path)
{
    FileEntryData entry;
    CopyPathIntoBuffer(entry.path, path, strlen(path));
    handler->InitializeFileEntry(entry);
    return entry;
}

// lstat looks at the link itself, so a link whose target is gone still counts as one; a missing
// path does not.
bool IsLinkPath(const char* path)
{
    struct stat info;
    return lstat(path, &info) == 0 && S_ISLNK(info.st_mode);
}

// Null until SetApplicationPath runs; while it is null or empty, GetApplicationPath answers with
// the running executable. The mutex guards both the pointer and the string.
std::string* s_ApplicationPath = nullptr;
Mutex s_ApplicationPathMutex;

// readlink does not end its result with a zero, so the string is built from the returned length. A
// failure gives an empty path.
std::string ExecutablePath()
{
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
}

// Together with the process id, it keeps the temporary names of simultaneous copies apart.
std::atomic<unsigned> s_CopyCounter{0};
}

// The caller only borrows the stream: it must be closed through Close, which also frees the record
// that points to it.
FILE* LocalFileSystemPosix::GetStream(const FileEntryData& entry)
{
    LocalOpenFile* file = OpenFileOf(entry);
    return file != nullptr ? file->stream : nullptr;
}

// --- open files

bool LocalFileSystemPosix::Open(FileEntryData& entry, FilePermission permission, FileAutoBehavior)
{
    // A reused entry gives up its old stream first; overwriting openFile would leak it.
    if (entry.openFile != nullptr)
        Close(entry);
    entry.handler = this;
    entry.ioHandler = this;
    entry.openFile = nullptr;

    const char* mode;
    // Reading and read-write keep the existing contents, while writing empties the file. In append
    // mode each write goes to the end of the file, whatever offset was sought before it.
    switch (permission)
    {
        case kReadPermission: mode = "rb"; break;
        case kWritePermission: mode = "wb"; break;
        case kReadWritePermission: mode = "r+b"; break;
        case kAppendPermission: mode = "ab"; break;
        default:
            entry.lastError = kFileErrorOther;
            return false;
    }
    errno = 0;
    FILE* stream = fopen(entry.path, mode);
    // Only a missing file is created: "w+b" on any other failure would truncate a file that
    // merely could not be opened at this moment.
    if (stream == nullptr && permission == kReadWritePermission && errno == ENOENT)
        stream = fopen(entry.path, "w+b");
    if (stream != nullptr)
    {
        // fopen accepts a directory for reading; a directory is not a file to read.
        struct stat info;
        if (fstat(fileno(stream), &info) == 0 && S_ISDIR(info.st_mode))
        {
            // fclose may change errno, so EISDIR is set after it; the failure branch below then
            // reports it.
            fclose(stream);
            stream = nullptr;
            errno = EISDIR;
        }
    }
    if (stream == nullptr)
    {
        SetErrorFromErrno(entry);
        return false;
    }
    // The C standard leaves the first position of an append stream to the library. After this
    // seek, Position gives the file's length from the start.
    if (permission == kAppendPermission)
        fseeko(stream, 0, SEEK_END);
    LocalOpenFile* file = DERUD_NEW(LocalOpenFile, kMemFile);
    file->stream = stream;
    file->direction = LocalOpenFile::kNone;
    entry.openFile = file;
    entry.lastError = kFileErrorNone;
    return true;
}

// True means only that the stream reports no error. In a 100-byte file, offset 90 with count 50
// gives 10 bytes, and offset 100 gives 0 bytes, both with true.
bool LocalFileSystemPosix::Read(FileEntryData& entry, uint64_t offset, uint64_t count, void* buffer, uint64_t* read)
{
    LocalOpenFile* file = StartTransfer(entry, &offset, LocalOpenFile::kReading, read);
    return file != nullptr && EndTransfer(entry, file, fread(buffer, 1, count, file->stream), read);
}

// Unlike the positional form, this is false when no byte arrives, so a loop of such reads stops at
// the end of the file. A count of 0 gives false too.
bool LocalFileSystemPosix::Read(FileEntryData& entry, uint64_t count, void* buffer, uint64_t* read)
{
    LocalOpenFile* file = StartTransfer(entry, nullptr, LocalOpenFile::kReading, read);
    if (file == nullptr)
        return false;
    const size_t got = fread(buffer, 1, count, file->stream);
    return EndTransfer(entry, file, got, read) && got > 0;
}

// True means that the stream took the bytes; some may still sit in its buffer, so a writer has to
// look at the result of Close as well.
bool LocalFileSystemPosix::Write(FileEntryData& entry, uint64_t offset, uint64_t count, const void* data, uint64_t* written)
{
    LocalOpenFile* file = StartTransfer(entry, &offset, LocalOpenFile::kWriting, written);
    return file != nullptr && EndTransfer(entry, file, fwrite(data, 1, count, file->stream), written);
}

bool LocalFileSystemPosix::Write(FileEntryData& entry, uint64_t count, const void* data, uint64_t* written)
{
    LocalOpenFile* file = StartTransfer(entry, nullptr, LocalOpenFile::kWriting, written);
    return file != nullptr && EndTransfer(entry, file, fwrite(data, 1, count, file->stream), written);
}

// Closing an entry with nothing open succeeds, so a repeated Close is harmless.
bool LocalFileSystemPosix::Close(FileEntryData& entry)
{
    LocalOpenFile* file = OpenFileOf(entry);
    if (file == nullptr)
        return true;
    // The entry lets go of the file first: the stream is gone even when fclose fails, and a
    // pointer left behind would lead to a second close.
    entry.openFile = nullptr;
    entry.lastError = kFileErrorNone;
    FILE* stream = file->stream;
    DERUD_DELETE(file, kMemFile);
    // fclose writes out what is still buffered, so a full disk may show only here.
    if (fclose(stream) != 0)
    {
        SetErrorFromErrno(entry);
        return false;
    }
    return true;
}

bool LocalFileSystemPosix::Seek(FileEntryData& entry, int64_t offset, FileOrigin origin)
{
    LocalOpenFile* file = OpenFileOf(entry);
    if (file == nullptr)
        return false;
    int whence = SEEK_SET;
    if (origin == kFileOriginCurrent)
        whence = SEEK_CUR;
    else if (origin == kFileOriginEnd)
        whence = SEEK_END;
    // The seek itself meets the stdio rule, so the next transfer may run either way without a
    // turn.
    file->direction = LocalOpenFile::kNone;
    if (fseeko(file->stream, static_cast<off_t>(offset), whence) != 0)
    {
        SetErrorFromErrno(entry);
        return false;
    }
    return true;
}

// 0 also stands for a closed entry and a failed ftello, so it does not prove that the stream is at
// the start.
uint64_t LocalFileSystemPosix::Position(const FileEntryData& entry)
{
    LocalOpenFile* file = OpenFileOf(entry);
    if (file == nullptr)
        return 0;
    const off_t position = ftello(file->stream);
    return position < 0 ? 0 : static_cast<uint64_t>(position);
}

bool LocalFileSystemPosix::SetLength(FileEntryData& entry, uint64_t length)
{
    if (length > static_cast<uint64_t>(INT64_MAX))
    {
        entry.lastError = kFileErrorOther;
        return false;
    }
    // truncate works on the path, past the stream. Bytes still buffered would be written later and
    // could lengthen the file again.
    FlushIfOpen(entry);
    if (truncate(entry.path, static_cast<off_t>(length)) != 0)
    {
        SetErrorFromErrno(entry);
        return false;
    }
    return true;
}

// A missing file, a directory and an empty file all give 0; Exists and IsDir tell them apart.
uint64_t LocalFileSystemPosix::Size(const FileEntryData& entry)
{
    FlushIfOpen(entry);
    struct stat info;
    if (stat(entry.path, &info) != 0 || S_ISDIR(info.st_mode))
        return 0;
    return static_cast<uint64_t>(info.st_size);
}

// --- paths and questions

std::string LocalFileSystemPosix::ToAbsolute(const char* path)
{
    if (path == nullptr)
        return std::string();
    if (path[0] == '/')
        return path;
    // Only the tilde is dropped, as the slash comes with the rest: with the home "/home/user",
    // "~/saves" becomes "/home/user/saves".
    if (path[0] == '~')
        return GetHomeDirectoryPath() + (path + 1);
    return AppendPathName(CurrentDirectory(), path);
}

// "a/b/" gives "a", and "/a" gives an empty parent with true. "a" and "/" have no parent: the
// result is false and `parent` stays untouched.
bool LocalFileSystemPosix::Parent(const FileEntryData& entry, std::string& parent)
{
    std::string text = entry.path;
    ConvertSeparatorsToDerud(text);
    while (!text.empty() && text.back() == '/')
        text.pop_back();
    const size_t slash = text.rfind('/');
    if (slash == std::string::npos)
        return false;
    parent = text.substr(0, slash);
    return true;
}

// The result points into entry.path, so it lasts only as long as the entry stays unchanged. A
// backslash counts only when the path has no slash, and a path ending in a slash gives an empty
// name.
const char* LocalFileSystemPosix::Filename(const FileEntryData& entry)
{
    const char* slash = strrchr(entry.path, '/');
    if (slash != nullptr)
        return slash + 1;
    const char* backslash = strrchr(entry.path, '\\');
    return backslash != nullptr ? backslash + 1 : entry.path;
}

// stat follows links, so a link to a directory is a directory here. Code that must not follow one
// also asks IsLinkPath.
bool LocalFileSystemPosix::IsDir(const FileEntryData& entry)
{
    struct stat info;
    return stat(entry.path, &info) == 0 && S_ISDIR(info.st_mode);
}

bool LocalFileSystemPosix::IsSymLink(const FileEntryData& entry)
{
    return IsLinkPath(entry.path);
}

// When stat fails, the time stays as its constructor left it and the entry's error is not touched.
DateTime LocalFileSystemPosix::LastModified(const FileEntryData& entry)
{
    DateTime time;
    struct stat info;
    if (stat(entry.path, &info) == 0)
        UnixTimeToDerudTime(static_cast<int64_t>(info.st_mtime), time);
    return time;
}

// access follows links: one whose target is gone does not exist here, though IsSymLink is true for
// it.
bool LocalFileSystemPosix::Exists(const FileEntryData& entry)
{
    return access(entry.path, F_OK) == 0;
}

// A directory counts as locked as soon as one item below it does. It is listed one level at a
// time, so the link test applies again at each level.
bool LocalFileSystemPosix::IsLocked(const FileEntryData& entry)
{
    if (IsDir(entry))
    {
        // A link is not descended into: it may lead back up the tree.
        if (IsLinkPath(entry.path))
            return false;
        FileEntryInfoArray items(kMemDynamicArray);
        EnumerateInto(entry.path, &items, false, kEnumerateAll);
        for (const FileEntryInfo& item : items)
        {
            FileEntryData child = EntryFor(this, item.path);
            if (IsLocked(child))
                return true;
        }
        return false;
    }
    if (Exists(entry))
        return IsLockedFile(entry);
    return false;
}

// Tries for an exclusive lock through a stream of its own. flock locks belong to the open file,
// not to the process, so a lock held by another stream of this process is found too. A file that
// cannot be opened for reading counts as locked.
bool LocalFileSystemPosix::IsLockedFile(const FileEntryData& entry)
{
    FileEntryData probe = EntryFor(this, entry.path);
    if (!Open(probe, kReadPermission, kNormalBehavior))
        return true;
    const int descriptor = fileno(GetStream(probe));
    bool refused = false;
    // LOCK_NB makes a held lock answer at once instead of waiting. A lock that was won is given
    // back, as this is only a test.
    if (flock(descriptor, LOCK_EX | LOCK_NB) == 0)
        flock(descriptor, LOCK_UN);
    else
        refused = true;
    Close(probe);
    return refused;
}

// --- creating and deleting

bool LocalFileSystemPosix::CreateAsFile(FileEntryData& entry)
{
    // Mode "w" also empties a file that already exists.
    FILE* stream = fopen(entry.path, "w");
    if (stream == nullptr)
    {
        SetErrorFromErrno(entry);
        return false;
    }
    fclose(stream);
    return true;
}

bool LocalFileSystemPosix::CreateAsDir(FileEntryData& entry)
{
    // mkdir makes one level only: a missing parent fails, and so does a directory that already
    // exists.
    if (mkdir(entry.path, 0755) != 0)
    {
        SetErrorFromErrno(entry);
        return false;
    }
    return true;
}

bool LocalFileSystemPosix::Delete(FileEntryData& entry, bool recursive)
{
    // IsDir follows links, so without this test a recursive delete would empty the directory a
    // link points to.
    const bool isLink = IsLinkPath(entry.path);
    if (IsDir(entry) && !isLink)
    {
        if (recursive)
        {
            FileEntryInfoArray items(kMemDynamicArray);
            EnumerateInto(entry.path, &items, false, kEnumerateAll);
            for (const FileEntryInfo& item : items)
            {
                FileEntryData child = EntryFor(this, item.path);
                // A child's failure is not passed on from here. What stays behind keeps the
                // directory from being empty, so the rmdir below fails and reports it.
                Delete(child, true);
            }
        }
        if (rmdir(entry.path) != 0)
        {
            SetErrorFromErrno(entry);
            return false;
        }
        return true;
    }
    // A file, or a link (to a directory or not): the link goes, its target stays.
    if (unlink(entry.path) != 0)
    {
        SetErrorFromErrno(entry);
        return false;
    }
    return true;
}

// Takes one step along a link, not the whole chain, and hands on a relative target as stored. A
// path that is no link, even a missing one, is its own target.
bool LocalFileSystemPosix::Target(const FileEntryData& entry, FileSystemEntry& target)
{
    if (IsLinkPath(entry.path))
    {
        // 1,023 bytes at most: one byte of the buffer is kept to tell a longer target.
        char buffer[1025];
        const ssize_t length = readlink(entry.path, buffer, 1024);
        if (length < 0 || length > 1023)
            return false;
        buffer[length] = '\0';
        target.Set(buffer);
        return true;
    }
    target.Set(entry.path);
    return true;
}

// The lock lives on the entry's open stream, so closing the entry gives it up. Unlocking closes
// the entry too, and fails when nothing is open.
bool LocalFileSystemPosix::Lock(FileEntryData& entry, FileLockMode mode)
{
    if (mode == kFileLockUnlock)
    {
        LocalOpenFile* file = OpenFileOf(entry);
        if (file == nullptr || flock(fileno(file->stream), LOCK_UN) != 0)
            return false;
        return Close(entry);
    }
    // Locking a missing file creates it, as the read-write mode of Open does.
    if (entry.openFile == nullptr && !Open(entry, kReadWritePermission, kSilentReturnOnOpenFail))
        return false;
    // The mode goes to flock as a number, so the lock values of FileLockMode have to equal flock's
    // own constants.
    if (flock(fileno(GetStream(entry)), static_cast<int>(mode) | LOCK_NB) == 0)
        return true;
    SetErrorFromErrno(entry);
    // Close resets lastError, so the reason for the refusal is carried across it. The stream is
    // closed even if the caller had opened it before asking for the lock.
    const int32_t error = entry.lastError;
    Close(entry);
    entry.lastError = error;
    return false;
}

// --- copying and moving

bool LocalFileSystemPosix::CopyLink(FileEntryData& from, FileEntryData& to)
{
    char target[PATH_MAX];
    const ssize_t length = readlink(from.path, target, sizeof(target) - 1);
    if (length < 0)
    {
        SetErrorFromErrno(from);
        return false;
    }
    target[length] = '\0';
    // The link's text is copied unresolved, so a relative target is then read from the new link's
    // folder. symlink fails if the destination exists.
    if (symlink(target, to.path) != 0)
    {
        SetErrorFromErrno(to);
        return false;
    }
    return true;
}

// Fills a temporary file, closes it, sets its permissions and renames it. After a failure the
// remaining steps are skipped and the temporary is removed, which leaves an existing destination
// as it was. Read errors go to `from`, write errors to `to`.
bool LocalFileSystemPosix::Copy(FileEntryData& from, FileEntryData& to)
{
    // A link to a file is copied as the bytes it leads to. A link to a directory has no bytes,
    // and following it could lead back into the tree being copied: it stays a link.
    if (IsLinkPath(from.path) && IsDir(from))
        return CopyLink(from, to);

    // A separate entry is opened, so a stream the caller holds in `from` is neither moved nor
    // closed.
    FileEntryData source = EntryFor(this, from.path);
    if (!Open(source, kReadPermission, kNormalBehavior))
    {
        from.lastError = source.lastError;
        return false;
    }
    // The bytes go to a hidden sibling first and are renamed into place when complete, so the
    // destination's name never holds a partial file, not even while the copy runs.
    const std::string folder = DeleteLastPathNameComponent(std::string(to.path));
    const std::string name = GetLastPathNameComponent(std::string(to.path));
    // With process id 812 and counter 0, "save/a.txt" goes through "save/.a.txt.copy-812-0". The
    // temporary shares the destination's folder because rename cannot cross file systems; a bare
    // "a.txt" uses ".".
    const std::string partial = AppendPathName(folder.empty() && to.path[0] != '/' ? std::string(".") : folder,
        "." + name + ".copy-" + std::to_string(getpid()) + "-" + std::to_string(s_CopyCounter.fetch_add(1)));
    FileEntryData temporary;
    // The added characters can make a path too long although the destination's own path fits.
    if (!CopyPathIntoBuffer(temporary.path, partial.c_str(), partial.size()))
    {
        Close(source);
        to.lastError = kFileErrorOther;
        return false;
    }
    InitializeFileEntry(temporary);
    if (!Open(temporary, kWritePermission, kNormalBehavior))
    {
        Close(source);
        to.lastError = temporary.lastError;
        return false;
    }

    bool ok = CopyInChunks(
        Size(source),
        [&](uint64_t offset, uint64_t count, void* buffer, uint64_t* read) {
            // The positional Read gives true with 0 bytes at the end of the file. If the source
            // shrinks during the copy, that has to count as a failure.
            if (Read(source, offset, count, buffer, read) && *read != 0)
                return true;
            // A read that ended early leaves no stream error, so the failure gets a general code
            // instead of kFileErrorNone.
            from.lastError = source.lastError != kFileErrorNone ? source.lastError : kFileErrorOther;
            return false;
        },
        [&](uint64_t offset, uint64_t count, const void* buffer, uint64_t* written) {
            if (Write(temporary, offset, count, buffer, written) && *written == count)
                return true;
            to.lastError = temporary.lastError != kFileErrorNone ? temporary.lastError : kFileErrorOther;
            return false;
        });
    Close(source);
    // This comes before the rename because the last buffered bytes may still fail to reach the
    // disk, and such a file must not get the destination's name.
    if (!Close(temporary))
    {
        to.lastError = temporary.lastError;
        ok = false;
    }
    // The copy keeps the source's permission bits, as a move by copying must.
    struct stat sourceInfo;
    // The mask drops the file-type bits: 0100644 becomes 0644. If stat fails, the permissions are
    // skipped and the copy still counts.
    if (ok && stat(from.path, &sourceInfo) == 0 && chmod(temporary.path, sourceInfo.st_mode & 07777) != 0)
    {
        SetErrorFromErrno(to);
        ok = false;
    }
    // rename replaces an existing file in one step, so a reader opens either the old file or the
    // complete new one.
    if (ok && rename(temporary.path, to.path) != 0)
    {
        SetErrorFromErrno(to);
        ok = false;
    }
    if (!ok)
        unlink(temporary.path);
    return ok;
}

// Relative paths are taken from the engine's current directory, through ToAbsolute. A move to
// another file system fails, as rename cannot do it and no copy is tried; the error goes to `from`
// alone.
bool LocalFileSystemPosix::AtomicMove(FileEntryData& from, FileEntryData& to)
{
    const std::string source = ToAbsolute(from.path);
    const std::string destination = ToAbsolute(to.path);
    errno = 0;
    const bool moved = rename(source.c_str(), destination.c_str()) == 0;
    from.lastError = moved ? kFileErrorNone : FileErrorFromErrno(errno);
    return moved;
}

// --- enumeration

bool LocalFileSystemPosix::Enumerate(const char* path, FileEntryInfoArray* out, bool recursive, void**, FileEnumerationFlag flags)
{
    // One call delivers the whole listing, so the cursor is not used.
    return EnumerateInto(path, out, recursive, flags);
}

// Appends to `out` without clearing it, each directory directly before its contents. After a
// failure, `out` keeps what was gathered so far.
bool LocalFileSystemPosix::EnumerateInto(const char* path, FileEntryInfoArray* out, bool recursive, int flags)
{
    DIR* directory = opendir(path);
    if (directory == nullptr)
        return false;
    std::string prefix = path;
    if (prefix.empty() || prefix.back() != '/')
        prefix += '/';

    // Names are sorted so that listings, copies and deletes run in the same order on every
    // machine (readdir order depends on the file system).
    std::vector<std::string> names;
    while (dirent* item = readdir(directory))
    {
        if (strcmp(item->d_name, ".") != 0 && strcmp(item->d_name, "..") != 0)
            names.push_back(item->d_name);
    }
    // Closed before any recursion, so a deep tree holds no more than one directory handle at a
    // time.
    closedir(directory);
    std::sort(names.begin(), names.end());

    bool ok = true;
    for (const std::string& name : names)
    {
        const std::string full = prefix + name;
        FileEntryInfo info{};
        // A path that does not fit is not cut (it would name something else): it is left out
        // and the enumeration reports failure.
        if (!CopyPathIntoBuffer(info.path, full.c_str(), full.size()))
        {
            ok = false;
            continue;
        }
        // Both calls are needed: lstat tells whether the item is a link, stat what it leads to. A
        // link without a target is listed as a non-directory with the link's own time.
        struct stat linkInfo;
        struct stat targetInfo;
        const bool haveLink = lstat(full.c_str(), &linkInfo) == 0;
        const bool haveTarget = stat(full.c_str(), &targetInfo) == 0;
        info.isSymLink = haveLink && S_ISLNK(linkInfo.st_mode);
        info.isDirectory = haveTarget && S_ISDIR(targetInfo.st_mode);
        info.isHidden = name[0] == '.';
        if (haveTarget || haveLink)
            UnixTimeToDerudTime(static_cast<int64_t>(haveTarget ? targetInfo.st_mtime : linkInfo.st_mtime), info.lastModified);
        // A skipped directory is not entered either, so the filter drops everything below it.
        if (ShouldSkipEnumeratedItem(name.c_str(), info.isDirectory, info.isHidden, flags))
            continue;
        out->push_back(info);
        // Never through a link: a link to an ancestor would make the walk endless.
        if (recursive && info.isDirectory && !info.isSymLink)
        {
            // A false from below, whether from a folder that cannot be opened or a path that does
            // not fit, ends the walk here and at the levels above.
            if (!EnumerateInto(info.path, out, true, flags))
                return false;
        }
    }
    return ok;
}

// --- application folders

void LocalFileSystemPosix::SetApplicationPath(const std::string& path)
{
    // Setting an empty path brings back the executable's path as the answer.
    Mutex::AutoLock lock(s_ApplicationPathMutex);
    if (s_ApplicationPath == nullptr)
        s_ApplicationPath = new std::string();
    *s_ApplicationPath = path;
}

std::string LocalFileSystemPosix::GetApplicationPath()
{
    Mutex::AutoLock lock(s_ApplicationPathMutex);
    if (s_ApplicationPath == nullptr || s_ApplicationPath->empty())
        return ExecutablePath();
    return *s_ApplicationPath;
}

// The contents and managed folders build on this one: for "/opt/game/player" they are
// "/opt/game/Data" and "/opt/game/Data/Managed".
std::string LocalFileSystemPosix::GetApplicationFolder()
{
    return DeleteLastPathNameComponent(GetApplicationPath());
}

std::string LocalFileSystemPosix::GetApplicationContentsPath()
{
    return AppendPathName(GetApplicationFolder(), "Data");
}

std::string LocalFileSystemPosix::GetApplicationManagedPath()
{
    return AppendPathName(GetApplicationContentsPath(), "Managed");
}

// Without HOME the result is empty, and callers have to test for that. mkdir makes only the last
// level, open to the owner alone, so ".config" must already be there.
std::string LocalFileSystemPosix::GetUserConfigFolder()
{
    const char* home = getenv("HOME");
    if (home == nullptr || home[0] == '\0')
        return std::string();
    const std::string folder = AppendPathName(home, ".config/zoriv3o");
    struct stat info;
    if (stat(folder.c_str(), &info) != 0)
    {
        printf_console("Creating user config folder: %s\n", folder.c_str());
        mkdir(folder.c_str(), 0700);
    }
    return folder;
}

std::string LocalFileSystemPosix::GetUserAppDataFolder()
{
    return GetUserConfigFolder();
}

std::string LocalFileSystemPosix::GetUserAppCacheFolder()
{
    const std::string data = GetUserAppDataFolder();
    // Without this test, "Caches" would be created relative to the working directory.
    if (data.empty())
        return std::string();
    const std::string caches = AppendPathName(data, "Caches");
    CreateDirectory(caches);
    return caches;
}

// The lock is held through the lookup, so threads that ask first at the same time do not write the
// cached string together. An empty result is not kept: the next call looks again.
std::string LocalFileSystemPosix::GetHomeDirectoryPath()
{
    Mutex::AutoLock lock(m_HomeMutex);
    if (!m_HomeDirectory.empty())
        return m_HomeDirectory;
    const char* home = getenv("HOME");
    if (home != nullptr && home[0] != '\0')
    {
        m_HomeDirectory = home;
    }
    else if (const passwd* user = getpwuid(getuid()))
    {
        if (user->pw_dir != nullptr)
            m_HomeDirectory = user->pw_dir;
    }
    return m_HomeDirectory;
}

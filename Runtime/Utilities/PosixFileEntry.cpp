#include "Runtime/Utilities/PosixFileEntry.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/HexDigits.h"
#include "Runtime/Utilities/RandomBytes.h"

namespace
{
thread_local int t_LastError = 0;

bool Fail()
{
    t_LastError = errno;
    return false;
}

bool FailWith(int error)
{
    t_LastError = error;
    errno = error;
    return false;
}

std::string JoinChild(const std::string& directory, const char* name)
{
    std::string child = directory;
    if (child.empty() || child.back() != '/')
        child += '/';
    child += name;
    return child;
}

// The names in a directory, without "." and "..". False when it cannot be read.
bool ListDirectory(const std::string& path, std::vector<std::string>& names)
{
    DIR* dir = opendir(path.c_str());
    if (dir == nullptr)
        return Fail();
    errno = 0;
    while (dirent* item = readdir(dir))
    {
        if (std::strcmp(item->d_name, ".") == 0 || std::strcmp(item->d_name, "..") == 0)
            continue;
        names.emplace_back(item->d_name);
    }
    const int readError = errno;
    closedir(dir);
    if (readError != 0)
        return FailWith(readError);
    return true;
}

bool DeletePath(const std::string& path, bool recursive)
{
    struct stat info;
    if (lstat(path.c_str(), &info) != 0)
        return Fail();
    if (!S_ISDIR(info.st_mode))
        return unlink(path.c_str()) == 0 || Fail(); // files and links (never the link's target)

    bool ok = true;
    if (recursive)
    {
        std::vector<std::string> names;
        if (!ListDirectory(path, names))
            return false;
        for (const std::string& name : names)
            ok = DeletePath(JoinChild(path, name.c_str()), true) && ok;
    }
    if (rmdir(path.c_str()) != 0)
        return Fail();
    return ok;
}

// A name beside `path` that no one else uses: path + ".tmp-" + 16 random hex digits.
std::string TemporarySibling(const std::string& path)
{
    uint8_t bytes[8];
    FillRandomBytes(bytes, sizeof(bytes));
    std::string name = path + ".tmp-";
    for (uint8_t b : bytes)
    {
        name += hexdigits::kLowercase[b >> 4];
        name += hexdigits::kLowercase[b & 0xF];
    }
    return name;
}

bool WriteAll(int fd, const uint8_t* data, size_t size)
{
    while (size > 0)
    {
        const ssize_t written = write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// Copies a regular file's bytes and permission bits into `to`, which must not exist yet.
bool CopyFileContents(const std::string& from, const std::string& to, mode_t mode)
{
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return Fail();
    const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0)
    {
        Fail();
        close(in);
        return false;
    }

    // 64 KiB: large enough to keep system calls few, small enough for any thread's stack
    // budget (the buffer is on the heap anyway).
    std::vector<uint8_t> buffer(65536);
    bool ok = true;
    for (;;)
    {
        const ssize_t got = read(in, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 || (got > 0 && !WriteAll(out, buffer.data(), static_cast<size_t>(got))))
        {
            ok = Fail();
            break;
        }
        if (got == 0)
            break;
    }
    // The data must be on disk before a rename makes it visible under the real name.
    if (ok && (fchmod(out, mode & 07777) != 0 || fsync(out) != 0))
        ok = Fail();
    if (close(out) != 0 && ok)
        ok = Fail();
    close(in);
    return ok;
}

// Copies a tree without following links: links are recreated as links.
bool CopyTree(const std::string& from, const std::string& to)
{
    struct stat info;
    if (lstat(from.c_str(), &info) != 0)
        return Fail();

    if (S_ISLNK(info.st_mode))
    {
        std::vector<char> target(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 1);
        const ssize_t length = readlink(from.c_str(), target.data(), target.size() - 1);
        if (length < 0)
            return Fail();
        target[static_cast<size_t>(length)] = '\0';
        return symlink(target.data(), to.c_str()) == 0 || Fail();
    }
    if (S_ISREG(info.st_mode))
        return CopyFileContents(from, to, info.st_mode);
    if (!S_ISDIR(info.st_mode))
        return FailWith(ENOTSUP); // devices, pipes and sockets are not moved between disks

    if (mkdir(to.c_str(), 0700) != 0)
        return Fail();
    std::vector<std::string> names;
    if (!ListDirectory(from, names))
        return false;
    for (const std::string& name : names)
    {
        if (!CopyTree(JoinChild(from, name.c_str()), JoinChild(to, name.c_str())))
            return false;
    }
    return chmod(to.c_str(), info.st_mode & 07777) == 0 || Fail();
}

void RemoveQuietly(const std::string& path)
{
    const int saved = t_LastError;
    DeletePath(path, true);
    t_LastError = saved;
}

// Move between file systems, in steps that each leave a whole state behind:
// 1. copy the source under a temporary name beside the target (target untouched on failure);
// 2. rename the source aside on its own disk (atomic), so its name is free;
// 3. rename the copy into place (atomic; on failure the source is renamed back);
// 4. delete the renamed-aside source; a failure here only leaves that leftover behind.
bool MoveByCopying(const std::string& from, const std::string& to)
{
    const std::string staged = TemporarySibling(to);
    if (!CopyTree(from, staged))
    {
        RemoveQuietly(staged);
        return false;
    }

    const std::string aside = TemporarySibling(from);
    if (rename(from.c_str(), aside.c_str()) != 0)
    {
        Fail();
        RemoveQuietly(staged);
        return false;
    }

    if (rename(staged.c_str(), to.c_str()) != 0)
    {
        Fail();
        const int saved = t_LastError;
        if (rename(aside.c_str(), from.c_str()) != 0)
        {
            std::string message = "Error while rolling back a failed move from '" + from + "' to '" + to +
                                  "'. The source is located at '" + aside + "'";
            ErrorString(message);
        }
        RemoveQuietly(staged);
        t_LastError = saved;
        return false;
    }

    if (!DeletePath(aside, true))
    {
        std::string message = "Unable to delete '" + aside + "' after moving '" + from + "' to '" + to + "'";
        WarningString(message);
    }
    return true;
}
}

int PosixFileEntry::LastError()
{
    return t_LastError;
}

bool PosixFileEntry::Exists() const
{
    struct stat info;
    return stat(m_Path.c_str(), &info) == 0;
}

bool PosixFileEntry::IsDir() const
{
    struct stat info;
    return stat(m_Path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool PosixFileEntry::IsSymLink() const
{
    struct stat info;
    return lstat(m_Path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool PosixFileEntry::CreateAsDir() const
{
    return mkdir(m_Path.c_str(), 0777) == 0 || Fail();
}

bool PosixFileEntry::CreateAsFile() const
{
    const int fd = open(m_Path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return Fail();
    close(fd);
    return true;
}

bool PosixFileEntry::Delete(bool recursive) const
{
    return DeletePath(m_Path, recursive);
}

bool PosixFileEntry::Move(const PosixFileEntry& target, int flags) const
{
    if ((flags & kMoveReplaceExisting) == 0)
    {
        struct stat info;
        if (lstat(target.m_Path.c_str(), &info) == 0)
            return FailWith(EEXIST);
    }
    if (rename(m_Path.c_str(), target.m_Path.c_str()) == 0)
        return true;
    if (errno != EXDEV)
        return Fail();
    return MoveByCopying(m_Path, target.m_Path);
}

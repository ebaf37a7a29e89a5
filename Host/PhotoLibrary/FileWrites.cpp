/*
 * Opens, copies and writes files with POSIX calls, and reports a failure through a string naming
 * the step or path that failed. CopyDescriptor lets the kernel move the bytes and falls back to a
 * read and write loop, which passes its chunks to WriteAllBytes. WriteThroughPart owns the part
 * file from its creation to the rename or unlink, while its callback only fills the descriptor.
 */
#include "Host/PhotoLibrary/FileWrites.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace host
{
namespace
{
std::string Describe(const std::string& what, int error) { return what + ": " + std::strerror(error); }

bool CopyByReadAndWrite(int in, int out, std::string& error)
{
    std::vector<char> buffer(1 << 20);
    for (;;)
    {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got == 0)
            return true;
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            error = Describe("read", errno);
            return false;
        }
        if (!WriteAllBytes(out, buffer.data(), size_t(got), error))
            return false;
    }
}

int RenamePart(const std::string& part, const std::string& destination, PartRename mode)
{
    if (mode == PartRename::kReplace)
        return ::rename(part.c_str(), destination.c_str()) == 0 ? 0 : errno;
    // The kernel checks the name and renames in one step. A separate check for an existing file
    // would leave a gap in which another writer could take the name.
    return ::renameat2(AT_FDCWD, part.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) == 0 ? 0 : errno;
}
}

bool WriteAllBytes(int out, const void* bytes, size_t length, std::string& error)
{
    const char* at = static_cast<const char*>(bytes);
    for (size_t done = 0; done < length;)
    {
        const ssize_t put = ::write(out, at + done, length - done);
        if (put < 0)
        {
            if (errno == EINTR)
                continue;
            error = Describe("write", errno);
            return false;
        }
        // After a short write the loop goes on from the first unwritten byte: of 10 bytes with 4
        // taken, the next call gets 6 from at + 4.
        done += size_t(put);
    }
    return true;
}

int OpenRegularFileForReading(const std::string& path, uint64_t maxBytes, uint64_t& size, std::string& error)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
    {
        error = Describe(path, errno);
        return -1;
    }
    struct stat info;
    // Asks the open descriptor, not the path, so the file checked is the one that will be read
    // even if the path is replaced meanwhile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        error = path + ": not a regular file";
        ::close(fd);
        return -1;
    }
    // The limit is inclusive: a file of exactly maxBytes passes.
    if (uint64_t(info.st_size) > maxBytes)
    {
        error = path + ": larger than " + std::to_string(maxBytes) + " bytes";
        ::close(fd);
        return -1;
    }
    // Reads of a regular file never wait; the flag only guarded the open.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    size = uint64_t(info.st_size);
    return fd;
}

bool CopyDescriptor(int in, int out, std::string& error)
{
    for (;;)
    {
        // With null offsets the kernel uses and advances the descriptors' own positions, so the
        // next pass, or the fallback loop, continues where this call stopped. One call asks for at
        // most 1 GiB.
        const ssize_t moved = ::copy_file_range(in, nullptr, out, nullptr, size_t(1) << 30, 0);
        if (moved == 0)
            return true;
        if (moved > 0)
            continue;
        if (errno == EINTR)
            continue;
        // Across file systems (older kernels), on file systems without it, or for special files.
        if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)
            return CopyByReadAndWrite(in, out, error);
        error = Describe("copy", errno);
        return false;
    }
}

int WriteThroughPart(const std::string& destination, PartRename mode,
                     const std::function<bool(int out, std::string& error)>& fill, std::string& error)
{
    const std::string part = destination + ".part";
    // A failure here returns before the unlink below, so a part that belongs to another writer is
    // not removed.
    const int out = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0)
    {
        const int code = errno;
        error = Describe(part, code);
        return code;
    }
    bool written = fill(out, error);
    // The callback gives no errno, so its failure becomes EIO and the text it put in error stays.
    int code = written ? 0 : EIO;
    // fdatasync: the data and the size that reads it back, not the times.
    if (written && ::fdatasync(out) != 0)
    {
        code = errno;
        error = Describe("sync " + part, code);
    }
    // The descriptor is closed after a failure too, but a close error counts only when nothing
    // failed earlier, which keeps the first cause.
    if (::close(out) != 0 && code == 0)
    {
        code = errno;
        error = Describe("close " + part, code);
    }
    if (code == 0)
    {
        // Comes after the sync and the close, so the destination name only ever gets fully written
        // data.
        code = RenamePart(part, destination, mode);
        if (code != 0)
            error = Describe(destination, code);
    }
    if (code != 0)
        ::unlink(part.c_str());
    return code;
}
}

#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The file steps the photo library and the plug-ins share: opening a file that may be read as a
// picture or movie, copying descriptors, and writing a file whole or not at all (through a
// "<name>.part" beside it, synced, then renamed). Any thread; nothing is shared between calls.
namespace host
{
// Opens `path` to read: regular files only (opened with O_NONBLOCK, so a FIFO cannot block the
// open, then refused by fstat like devices and folders) of at most `maxBytes`. The descriptor,
// or -1 with `error` saying why; `size` is the file's byte count.
int OpenRegularFileForReading(const std::string& path, uint64_t maxBytes, uint64_t& size, std::string& error);

// Writes all `length` bytes to `out`, again after short writes. False with `error` on failure.
bool WriteAllBytes(int out, const void* bytes, size_t length, std::string& error);

// Copies everything from `in` (at its offset) to `out`: copy_file_range as cp does, read and
// write where the file systems do not allow it. False with `error` on a read or write error.
bool CopyDescriptor(int in, int out, std::string& error);

enum class PartRename
{
    kReplace,     // over whatever is at the destination
    kNoReplace,   // only where nothing is: an existing file fails the write with EEXIST
};

// Writes `destination` through "<destination>.part": creates the part (exclusively: a part of
// another write in flight fails with EEXIST), lets `fill` write its descriptor, syncs it and
// renames it to the destination. 0 on success; otherwise an errno value with `error`, and the
// part is gone: nothing partial is ever left under either name.
int WriteThroughPart(const std::string& destination, PartRename mode,
                     const std::function<bool(int out, std::string& error)>& fill, std::string& error);
}

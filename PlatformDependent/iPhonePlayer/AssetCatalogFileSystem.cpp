/*
 * Serves files of one catalog folder as read-only entries under a mount point. Open reads the
 * whole asset into a heap object hung on entry.openFile; reads and seeks then work on that memory,
 * so later changes on disk don't show in an open entry. Close deletes the object, after which the
 * entry can be opened again. Size and Exists can also answer for an entry that isn't open, by
 * looking its path up in the folder.
 */
#include "PlatformDependent/iPhonePlayer/AssetCatalogFileSystem.h"

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
struct AssetCatalogFile
{
    std::string data;   // the asset's bytes, owned
    uint64_t length = 0;
    // Can lie beyond length after a read past the end; Seek refuses to put it there.
    uint64_t position = 0;
};

AssetCatalogFile* OpenFile(const FileEntryData& entry) { return static_cast<AssetCatalogFile*>(entry.openFile); }

// Catalog names are flat: no parent steps, no hidden escapes through "..".
bool IsCatalogName(const char* name)
{
    // An empty name would give the path of the catalog folder itself.
    if (*name == '\0')
        return false;
    std::string part;
    std::istringstream parts(name);
    while (std::getline(parts, part, '/'))
    {
        // Compares whole parts: "a/../b" is refused, while "a..b" passes.
        if (part == "..")
            return false;
    }
    return true;
}
}

AssetCatalogFileSystemHandler::AssetCatalogFileSystemHandler(const char* mountPoint, std::string catalogFolder)
    : m_MountPoint(mountPoint ? mountPoint : ""), m_Catalog(std::move(catalogFolder))
{
}

const char* AssetCatalogFileSystemHandler::StripMountPoint(const char* path) const
{
    const char* p = path;
    const char* m = m_MountPoint.c_str();
    while (*p != '\0' && *m != '\0' && *p == *m)
        ++p, ++m;
    while (*p == '/')
        ++p;
    return p;
}

// With null `bytes` this is only a lookup: the file's type and size are checked and its contents
// stay unread.
bool AssetCatalogFileSystemHandler::LoadAsset(const char* path, std::string* bytes, uint64_t* length) const
{
    const char* name = StripMountPoint(path);
    if (!IsCatalogName(name))
        return false;
    const std::string file = m_Catalog + "/" + name;
    struct stat info;
    // stat also succeeds for folders, so the regular-file test keeps them from passing as assets.
    if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    if (length)
        *length = (uint64_t)info.st_size;
    if (!bytes)
        return true;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream all;
    all << in.rdbuf();
    *bytes = all.str();
    // The count of bytes really read replaces the size from stat, so Read's bounds match the
    // buffer even if the file changed in between.
    if (length)
        *length = bytes->size();
    return true;
}

bool AssetCatalogFileSystemHandler::Open(FileEntryData& entry, FilePermission permission, FileAutoBehavior)
{
    if (permission != kReadPermission)
        return false;
    AssetCatalogFile* file = new AssetCatalogFile();
    // Loaded before the entry is touched, so a failed open leaves a file already open there as it
    // was.
    if (!LoadAsset(entry.path, &file->data, &file->length))
    {
        delete file;
        return false;
    }
    // The old file must be closed through the handler that opened it, so this comes before
    // ioHandler is replaced.
    if (entry.openFile != nullptr && entry.ioHandler != nullptr)
        entry.ioHandler->Close(entry);
    entry.handler = this;
    entry.ioHandler = this;
    entry.openFile = file;
    return true;
}

// Reading at or past the end succeeds with a count of 0. For a length of 10, offset 8 and count 5
// copy 2 bytes and leave the position at 10.
bool AssetCatalogFileSystemHandler::Read(FileEntryData& entry, uint64_t offset, uint64_t count, void* buffer, uint64_t* read)
{
    AssetCatalogFile* file = OpenFile(entry);
    if (file == nullptr)
        return false;
    uint64_t n = 0;
    if (offset <= file->length)
    {
        // Compared with what is left, so a huge count cannot wrap past the asset's end.
        n = count <= file->length - offset ? count : file->length - offset;
        if (n != 0)
            std::memcpy(buffer, file->data.data() + offset, (size_t)n);
    }
    // A read past the end leaves the position there, so the next read there gives nothing too.
    file->position = offset + n;
    if (read)
        *read = n;
    return true;
}

// Continues from the stored position, which the call above moves on by the bytes copied.
bool AssetCatalogFileSystemHandler::Read(FileEntryData& entry, uint64_t count, void* buffer, uint64_t* read)
{
    AssetCatalogFile* file = OpenFile(entry);
    return file != nullptr && Read(entry, file->position, count, buffer, read);
}

bool AssetCatalogFileSystemHandler::Close(FileEntryData& entry)
{
    AssetCatalogFile* file = OpenFile(entry);
    if (file == nullptr)
        return false;
    delete file;
    entry.openFile = nullptr;
    entry.lastError = 0;
    return true;
}

bool AssetCatalogFileSystemHandler::Seek(FileEntryData& entry, int64_t offset, FileOrigin origin)
{
    AssetCatalogFile* file = OpenFile(entry);
    if (file == nullptr)
        return false;
    uint64_t target = 0;
    switch (origin)
    {
        case kFileOriginBeginning: target = (uint64_t)offset; break;
        // A negative offset works through unsigned wraparound: position 5 with offset -3 gives 2,
        // while offset -6 wraps to a huge value.
        case kFileOriginCurrent: target = file->position + (uint64_t)offset; break;
        // The offset counts backwards from the end: 4 in a 10-byte asset gives 6, and a negative
        // one lands past the end.
        case kFileOriginEnd: target = file->length - (uint64_t)offset; break;
        default:
            file->position = 0;
            return true;
    }
    // Wrapped arithmetic lands far beyond the length and is refused like any position past it.
    if (target > file->length)
        return false;
    file->position = target;
    return true;
}

uint64_t AssetCatalogFileSystemHandler::Position(const FileEntryData& entry)
{
    const AssetCatalogFile* file = OpenFile(entry);
    return file ? file->position : 0;
}

// An open entry answers from memory, otherwise the path is looked up. A missing asset gives 0,
// just like an empty one.
uint64_t AssetCatalogFileSystemHandler::Size(const FileEntryData& entry)
{
    if (const AssetCatalogFile* file = OpenFile(entry))
        return file->length;
    uint64_t length = 0;
    return LoadAsset(entry.path, nullptr, &length) ? length : 0;
}

bool AssetCatalogFileSystemHandler::CanHandle(const char* path)
{
    // The comparison is case-sensitive, and an empty mount point matches every non-null path.
    return path != nullptr && std::strncmp(path, m_MountPoint.c_str(), m_MountPoint.size()) == 0;
}

std::string AssetCatalogFileSystemHandler::ToAbsolute(const char* path) { return AppendPathName(m_MountPoint, path ? path : ""); }

bool AssetCatalogFileSystemHandler::Exists(const FileEntryData& entry) { return LoadAsset(entry.path, nullptr, nullptr); }

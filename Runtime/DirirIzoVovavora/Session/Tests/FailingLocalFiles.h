#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/LocalFileSystemPosix.h"

// The local files at and below one folder, through a local handler mounted for that folder
// alone, so that a test can make some of their operations fail. Unmounted when released or
// destroyed.
class LocalFilesUnder : public LocalFileSystemPosix
{
public:
    explicit LocalFilesUnder(std::string folder) : m_Folder(std::move(folder)) { GetFileSystem()->MountHandler(this); }
    ~LocalFilesUnder() override { Release(); }
    void Release()
    {
        if (m_Mounted)
            GetFileSystem()->UnmountHandler(this);
        m_Mounted = false;
    }
    bool CanHandle(const char* path) override
    {
        return path != nullptr && std::strncmp(path, m_Folder.c_str(), m_Folder.size()) == 0
            && (path[m_Folder.size()] == '\0' || path[m_Folder.size()] == '/');
    }

private:
    std::string m_Folder;
    bool m_Mounted = true;
};

// Deletes are refused; writes still work.
class UndeletableFiles : public LocalFilesUnder
{
public:
    using LocalFilesUnder::LocalFilesUnder;
    bool Delete(FileEntryData&, bool) override { return false; }
};

// A read at or past the first `limit` bytes of a file returns nothing, as a failing device or a
// file cut short after its size was taken would.
class ShortReadFiles : public LocalFilesUnder
{
public:
    ShortReadFiles(std::string folder, uint64_t limit) : LocalFilesUnder(std::move(folder)), m_Limit(limit) {}
    using LocalFileSystemPosix::Read;
    bool Read(FileEntryData& entry, uint64_t count, void* buffer, uint64_t* read) override
    {
        uint64_t position = Position(entry);
        if (position >= m_Limit)
        {
            *read = 0;
            return false;
        }
        if (count > m_Limit - position)
            count = m_Limit - position;
        return LocalFileSystemPosix::Read(entry, count, buffer, read);
    }

private:
    uint64_t m_Limit;
};

#include "Runtime/VirtualFileSystem/FileSystem.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/HandlerChain.h"
#include "Runtime/VirtualFileSystem/LocalFileSystemiPhone.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFileSystem.h"

namespace
{
FileSystem* s_FileSystem = nullptr;
FileSystem::ArchiveFileSystemFactory s_ArchiveFactory = nullptr;
FileSystem::ArchiveFileSystemDestroyer s_ArchiveDestroyer = nullptr;
}

FileSystem* GetFileSystem()
{
    return s_FileSystem;
}

void FileSystem::SetArchiveFileSystemFactory(ArchiveFileSystemFactory create, ArchiveFileSystemDestroyer destroy)
{
    s_ArchiveFactory = create;
    s_ArchiveDestroyer = destroy;
}

void FileSystem::Start()
{
    if (s_FileSystem != nullptr)
        return;
    s_FileSystem = DERUD_NEW(FileSystem, kMemFile)();
}

void FileSystem::Shutdown()
{
    if (s_FileSystem == nullptr)
        return;
    FileSystem* fileSystem = s_FileSystem;
    DERUD_DELETE(fileSystem, kMemFile);
    s_FileSystem = nullptr;
}

FileSystem::FileSystem()
    : m_CurrentLocalHandler(nullptr), m_LocalFileSystem(nullptr), m_DataArchive(nullptr), m_DataArchiveDestroyer(nullptr),
      m_Chain(nullptr),
      m_MemoryFileSystem(nullptr), m_Mounted(kMemFile), m_MemoryFileSystemMountCount(0)
{
    m_LocalFileSystem = DERUD_NEW(LocalFileSystemiPhone, kMemFile)();
    m_CurrentLocalHandler = m_LocalFileSystem;
    m_MemoryFileSystem = DERUD_NEW(MemoryFileSystem, kMemFile)("mem:/");
}

FileSystem::~FileSystem()
{
    // Handlers first leave the lookup, then die in the documented order.
    m_Mounted.clear();
    DERUD_DELETE(m_MemoryFileSystem, kMemFile);
    m_MemoryFileSystem = nullptr;
    m_CurrentLocalHandler = m_LocalFileSystem;
    DERUD_DELETE(m_Chain, kMemFile);
    m_Chain = nullptr;
    if (m_DataArchive != nullptr && m_DataArchiveDestroyer != nullptr)
        m_DataArchiveDestroyer(m_DataArchive);
    m_DataArchive = nullptr;
    m_DataArchiveDestroyer = nullptr;
    DERUD_DELETE(m_LocalFileSystem, kMemFile);
    m_LocalFileSystem = nullptr;
    m_CurrentLocalHandler = nullptr;
}

FileSystemHandler* FileSystem::GetHandlerForPath(const char* path)
{
    if (path == nullptr)
        path = "";
    Mutex::AutoLock lock(m_Mutex);
    for (size_t i = m_Mounted.size(); i-- > 0;)
    {
        if (m_Mounted[i]->CanHandle(path))
            return m_Mounted[i];
    }
    return m_CurrentLocalHandler;
}

void FileSystem::MountHandler(FileSystemHandler* handler)
{
    if (handler == nullptr)
        return;
    Mutex::AutoLock lock(m_Mutex);
    m_Mounted.push_back(handler);
}

void FileSystem::UnmountHandler(FileSystemHandler* handler)
{
    Mutex::AutoLock lock(m_Mutex);
    for (size_t i = m_Mounted.size(); i-- > 0;)
    {
        if (m_Mounted[i] == handler)
            m_Mounted.erase(m_Mounted.begin() + i);
    }
}

MemoryFileSystem* FileSystem::MountMemoryFileSystem()
{
    Mutex::AutoLock lock(m_Mutex);
    if (m_MemoryFileSystemMountCount++ == 0)
        MountHandler(m_MemoryFileSystem);
    return m_MemoryFileSystem;
}

void FileSystem::MountDataFolderFileSystem(const std::string& mountPath, const std::string& archivePath)
{
    FileSystemEntry archive(archivePath);
    if (!archive.Exists())
        return;
    if (m_DataArchive != nullptr)
    {
        printf_console("Player data archive is already mounted!");
        return;
    }
    FileSystemHandler* handler = s_ArchiveFactory != nullptr ? s_ArchiveFactory(mountPath.c_str(), archivePath.c_str()) : nullptr;
    if (handler == nullptr)
    {
        printf_console("Failed to install Player data archive: %s!", archivePath.c_str());
        return;
    }
    m_Chain = DERUD_NEW(HandlerChain, kMemFile)();
    m_Chain->PushHandler(m_LocalFileSystem);
    m_Chain->PushHandler(handler); // pushed last: asked first
    m_DataArchive = handler;
    m_DataArchiveDestroyer = s_ArchiveDestroyer;
    m_CurrentLocalHandler = m_Chain;
}

bool FileSystem::Delete(const char* path, bool recursive)
{
    FileSystemEntry entry(path);
    return entry.Delete(recursive);
}

bool FileSystem::Enumerate(const char* path, FileEntryInfoArray* out, bool recursive, FileEnumerationFlag flags)
{
    FileSystemEntry entry(path);
    if (entry.handler == nullptr)
        return false;
    void* cursor = nullptr;
    return entry.handler->Enumerate(entry.path, out, recursive, &cursor, flags);
}

std::string FileSystem::ToAbsolute(const char* path)
{
    if (path == nullptr)
        return std::string();
    if (IsMountedAbsolutePath(path))
        return path;
    return m_LocalFileSystem->ToAbsolute(path);
}

bool FileSystem::IsAbsoluteFilePath(const char* path)
{
    return IsMountedAbsolutePath(path) || m_LocalFileSystem->IsAbsoluteFilePath(path);
}

bool FileSystem::IsMountedAbsolutePath(const char* path)
{
    Mutex::AutoLock lock(m_Mutex);
    for (size_t i = m_Mounted.size(); i-- > 0;)
    {
        if (m_Mounted[i]->IsAbsoluteFilePath(path))
            return true;
    }
    return false;
}

std::string FileSystem::CurrentDirectory()
{
    return LocalFileSystemHandler::CurrentDirectory();
}

std::string FileSystem::SetCurrentDirectory(const std::string& directory)
{
    return LocalFileSystemHandler::SetCurrentDirectory(directory);
}

std::string FileSystem::GetApplicationFolder()
{
    return m_LocalFileSystem->GetApplicationFolder();
}

std::string FileSystem::LastErrorMessage()
{
    return m_LocalFileSystem->LastErrorMessage();
}

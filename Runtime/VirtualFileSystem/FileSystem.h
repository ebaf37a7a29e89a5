#pragma once

#include <string>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

class HandlerChain;
class LocalFileSystemHandler;
class MemoryFileSystem;

// The process-wide virtual file system: resolves a path to the handler that works on it.
//
// Lifetime: Start() at engine start before anything opens a file, Shutdown() last at clean-up,
// both on the main thread. Paths are resolved on any thread (the loading and cache threads among
// them) while the main thread mounts and unmounts: every walk and change of the mounted list
// holds the mutex, as a mount that grows the list moves it. The handlers' path checks, called
// under it, only compare strings. A handler stays alive as long as it is mounted.
class FileSystem
{
public:
    // Makes an archive file system named by mountPath that serves the archive at archivePath;
    // null when the archive cannot be mounted. The archive module installs it. A mounted archive
    // is destroyed by the destroyer installed with the factory that made it, whatever is
    // installed when the file system shuts down.
    typedef FileSystemHandler* (*ArchiveFileSystemFactory)(const char* mountPath, const char* archivePath);
    typedef void (*ArchiveFileSystemDestroyer)(FileSystemHandler* handler);
    static void SetArchiveFileSystemFactory(ArchiveFileSystemFactory create, ArchiveFileSystemDestroyer destroy);

    // Creates the instance (local handler, memory file system not yet mounted).
    static void Start();
    // Destroys the memory file system, the player data archive, the local handler and the
    // instance, in that order.
    static void Shutdown();

    // The last mounted handler that accepts the path, else the current local handler.
    FileSystemHandler* GetHandlerForPath(const char* path);
    // Appends a non-null handler (duplicates are not checked); Unmount removes every occurrence.
    void MountHandler(FileSystemHandler* handler);
    void UnmountHandler(FileSystemHandler* handler);
    // Counts mounts; the first mounts "mem:/". Any thread.
    MemoryFileSystem* MountMemoryFileSystem();
    // Lays the player data archive at archivePath over the local files (silently nothing when
    // the archive does not exist).
    void MountDataFolderFileSystem(const std::string& mountPath, const std::string& archivePath);

    bool Delete(const char* path, bool recursive);
    bool Enumerate(const char* path, FileEntryInfoArray* out, bool recursive, FileEnumerationFlag flags);
    std::string ToAbsolute(const char* path);
    bool IsAbsoluteFilePath(const char* path);

    std::string CurrentDirectory();
    std::string SetCurrentDirectory(const std::string& directory);
    std::string GetApplicationFolder();
    std::string LastErrorMessage();

    // The local file system handler itself (never the chain).
    LocalFileSystemHandler* LocalFileSystem() { return m_LocalFileSystem; }
    // The fallback of every lookup: the local handler, or the chain once the archive is mounted.
    FileSystemHandler* CurrentLocalHandler() { return m_CurrentLocalHandler; }
    MemoryFileSystem* GetMemoryFileSystem() { return m_MemoryFileSystem; }
    FileSystemHandler* GetDataArchiveHandler() { return m_DataArchive; }
    const dynamic_array<FileSystemHandler*>& GetMountedHandlers() const { return m_Mounted; }

    // Made and destroyed only by Start and Shutdown.
    FileSystem();
    ~FileSystem();

private:
    // Whether a mounted handler takes the path as absolute.
    bool IsMountedAbsolutePath(const char* path);

    FileSystemHandler* m_CurrentLocalHandler;
    LocalFileSystemHandler* m_LocalFileSystem;
    FileSystemHandler* m_DataArchive;
    ArchiveFileSystemDestroyer m_DataArchiveDestroyer;
    HandlerChain* m_Chain;
    MemoryFileSystem* m_MemoryFileSystem;
    dynamic_array<FileSystemHandler*> m_Mounted;  // guarded by m_Mutex
    Mutex m_Mutex;
    int m_MemoryFileSystemMountCount;
};

// The instance; null before Start and after Shutdown.
FileSystem* GetFileSystem();

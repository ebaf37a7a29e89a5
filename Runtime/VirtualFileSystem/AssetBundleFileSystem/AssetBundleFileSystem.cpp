/*
 * Keeps one handler mounted in the global file system while the archive file system behind it
 * holds archives, and passes file entries on to that inner file system. AddArchive mounts the
 * handler first, then the reader; RemoveArchive takes the reader out first, then the handler if
 * nothing is left. Both meet in TryUnmountFromGlobalFileSystem, and m_Mounted keeps repeated calls
 * from mounting or unmounting twice.
 */
#include "Runtime/VirtualFileSystem/AssetBundleFileSystem/AssetBundleFileSystem.h"

#include <cstring>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Misc/RuntimeStatic.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveFileSystem.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/LocalFileSystemHandler.h"

// No caller ever redirects a member to another path, so there is no redirect table: every entry
// under the mount path goes to the archive file system.

AssetBundleFileSystem::AssetBundleFileSystem(const std::string& mountPath)
    : m_MountPath(mountPath), m_ArchiveFileSystem(nullptr), m_Mounted(false)
{
}

AssetBundleFileSystem::~AssetBundleFileSystem()
{
    // Unmounting comes before the members go, so the global file system is not left holding a
    // pointer to a destroyed handler.
    if (m_Mounted && GetFileSystem() != nullptr)
        GetFileSystem()->UnmountHandler(this);
    DERUD_DELETE(m_ArchiveFileSystem, kMemFile);
}

bool AssetBundleFileSystem::AddArchive(ArchiveStorageReader* reader)
{
    MountToGlobalFileSystem();
    if (m_ArchiveFileSystem == nullptr)
        m_ArchiveFileSystem = DERUD_NEW(ArchiveFileSystem, kMemFile)(m_MountPath);
    // A null reader is refused here without reaching MountArchive. The inner file system stays
    // allocated after a refusal and serves the next call.
    const bool mounted = reader != nullptr && m_ArchiveFileSystem->MountArchive(reader);
    if (!mounted)
        TryUnmountFromGlobalFileSystem();
    return mounted;
}

void AssetBundleFileSystem::RemoveArchive(ArchiveStorageReader* reader)
{
    if (m_ArchiveFileSystem == nullptr)
        return;
    m_ArchiveFileSystem->UnmountArchive(reader);
    TryUnmountFromGlobalFileSystem();
}

void AssetBundleFileSystem::MountToGlobalFileSystem()
{
    if (m_Mounted || GetFileSystem() == nullptr)
        return;
    GetFileSystem()->MountHandler(this);
    m_Mounted = true;
}

void AssetBundleFileSystem::TryUnmountFromGlobalFileSystem()
{
    // With two archives loaded, removing the first returns here because one is still mounted;
    // removing the second goes on to unmount.
    if (!m_Mounted || (m_ArchiveFileSystem != nullptr && m_ArchiveFileSystem->HasMountedArchives()))
        return;
    if (GetFileSystem() != nullptr)
        GetFileSystem()->UnmountHandler(this);
    m_Mounted = false;
}

std::string AssetBundleFileSystem::GetRelativeFileSystemPath(const char* path) const
{
    const char* relative = path;
    if (strncmp(path, m_MountPath.c_str(), m_MountPath.size()) == 0)
        relative += m_MountPath.size();
    while (*relative == '/')
        ++relative;
    return relative;
}

bool AssetBundleFileSystem::CanHandle(const char* path)
{
    return IsAbsoluteFilePath(path);
}

bool AssetBundleFileSystem::IsAbsoluteFilePath(const char* path)
{
    return path != nullptr && strncmp(path, m_MountPath.c_str(), m_MountPath.size()) == 0;
}

std::string AssetBundleFileSystem::ToAbsolute(const char* path)
{
    if (IsAbsoluteFilePath(path))
        return path;
    return AppendPathName(m_MountPath, path != nullptr ? path : "");
}

void AssetBundleFileSystem::InitializeFileEntry(FileEntryData& entry)
{
    // Null until the first AddArchive; from then on entries go to the inner file system, even when
    // it holds no archives.
    FileSystemHandler* handler = m_ArchiveFileSystem;
    if (handler == nullptr)
        handler = GetFileSystem()->LocalFileSystem();
    handler->InitializeFileEntry(entry);
}

namespace
{
AssetBundleFileSystem* gAssetBundleFileSystem = nullptr;

void DestroyAssetBundleFileSystem(void*)
{
    DERUD_DELETE(gAssetBundleFileSystem, kMemFile);
    // Cleared so that a later GetAssetBundleFileSystem makes a new instance instead of returning
    // the deleted one.
    gAssetBundleFileSystem = nullptr;
}

RegisterRuntimeInitializeAndCleanup s_AssetBundleFileSystemRegistration(nullptr, &DestroyAssetBundleFileSystem);
}

AssetBundleFileSystem& GetAssetBundleFileSystem()
{
    if (gAssetBundleFileSystem == nullptr)
        gAssetBundleFileSystem = DERUD_NEW(AssetBundleFileSystem, kMemFile)("archive:/");
    return *gAssetBundleFileSystem;
}

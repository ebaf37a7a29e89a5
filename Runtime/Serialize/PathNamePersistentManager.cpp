/*
 * Gives the persistent manager its path ids by forwarding to a path table. The table calls back
 * for each new path, and the callback adds the stream slot, so table and stream array grow in step
 * and one index serves both.
 */
#include "Runtime/Serialize/PathNamePersistentManager.h"

#include "Runtime/Allocator/MemoryMacros.h"

PathNamePersistentManager::PathNamePersistentManager(int options, int cacheCount) : PersistentManager(options, cacheCount)
{
    m_Table.SetNewPathCallback(&OnNewPath, this);
}

PathNamePersistentManager::~PathNamePersistentManager() = default;

void PathNamePersistentManager::OnNewPath(int /*pathID*/, void* userData)
{
    // Ids are handed out in order, so the new slot's index is the new path id.
    static_cast<PathNamePersistentManager*>(userData)->AddStream();
}

int PathNamePersistentManager::InsertFileIdentifierInternal(const FileIdentifier& identifier, bool create)
{
    return m_Table.InsertFileIdentifier(identifier, create);
}

int PathNamePersistentManager::InsertPathNameInternal(const std::string& path, bool create)
{
    return m_Table.InsertPathName(path, create);
}

std::string PathNamePersistentManager::PathIDToPathNameInternal(int pathID)
{
    return m_Table.PathIDToPathName(pathID);
}

FileIdentifier PathNamePersistentManager::PathIDToFileIdentifierInternal(int pathID)
{
    return m_Table.PathIDToFileIdentifier(pathID);
}

void InitPathNamePersistentManager()
{
    if (GetPersistentManagerPtr() != nullptr)
        return;
    // The result is not kept because the base constructor publishes the global pointer; the test
    // above makes a second call do nothing.
    DERUD_NEW(PathNamePersistentManager, kMemManager)(0, 2);
}

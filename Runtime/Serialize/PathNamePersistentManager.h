#pragma once

#include <string>

#include "Runtime/Serialize/PathNames.h"
#include "Runtime/Serialize/PersistentManager.h"

// The player's persistent manager: serialized files are named by path, compared without regard
// to letter case (PathNameTable); path ids are dense, stable and never reused.
//
// Threading: the four operations run under the persistent manager's main lock.
class PathNamePersistentManager : public PersistentManager
{
public:
    PathNamePersistentManager(int options, int cacheCount);
    ~PathNamePersistentManager() override;

    int InsertFileIdentifierInternal(const FileIdentifier& identifier, bool create) override;
    int InsertPathNameInternal(const std::string& path, bool create) override;
    std::string PathIDToPathNameInternal(int pathID) override;
    FileIdentifier PathIDToFileIdentifierInternal(int pathID) override;

private:
    static void OnNewPath(int pathID, void* userData);

    PathNameTable m_Table;
};

// Makes the global persistent manager (start-up, main thread): options 0, cache count 2.
void InitPathNamePersistentManager();

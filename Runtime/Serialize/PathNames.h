#pragma once

#include <map>
#include <string>
#include <vector>

#include "Runtime/Serialize/SerializedFileFormat.h"

// Path names of serialized files.
//
// PathNameTable: the case-insensitive table the player's persistent manager keeps between the
// path names of serialized files and their small dense indices (the "path ids" of streams, not
// object path ids). PathNamePersistentManager's four operations forward to it:
//   InsertFileIdentifierInternal (identifier, create)  -> InsertPathName (identifier.pathName)
//   InsertPathNameInternal (path, create)             -> InsertPathName
//   PathIDToPathNameInternal (id)                     -> PathIDToPathName
//   PathIDToFileIdentifierInternal (id)               -> PathIDToFileIdentifier
// Ids are 0, 1, 2 ... in order of first insertion and never reused; names keep their first
// spelling. Threading: the persistent manager's lock guards every call.
class PathNameTable
{
public:
    // Called once per new path with its id (the persistent manager adds its stream slot there).
    typedef void NewPathCallback(int pathID, void* userData);

    PathNameTable() = default;

    void SetNewPathCallback(NewPathCallback* callback, void* userData)
    {
        m_NewPath = callback;
        m_NewPathUserData = userData;
    }

    // The id of the path (compared in lower case); a new id when it is unknown and `create` is
    // set, else -1.
    int InsertPathName(const std::string& path, bool create);
    int InsertFileIdentifier(const FileIdentifier& identifier, bool create)
    {
        return InsertPathName(identifier.pathName, create);
    }
    // The name as first inserted; "" for an id no insertion returned.
    const std::string& PathIDToPathName(int pathID) const;
    // An identifier holding that name (GUID and type zero); empty for an unknown id.
    FileIdentifier PathIDToFileIdentifier(int pathID) const;

    int GetPathCount() const { return (int)m_Names.size(); }

private:
    std::map<std::string, int> m_LowerCaseToID;
    std::vector<std::string> m_Names;
    NewPathCallback* m_NewPath = nullptr;
    void* m_NewPathUserData = nullptr;
};

// Confinement of the external paths read from serialized files, which come from disk and from
// downloaded bundles. A path is allowed when:
//  - it holds no NUL (the open would stop there and name another file),
//  - it has no ".." component (either separator counts), and
//  - it is relative (resolved against the data folder), or it begins with a registered root: an
//    absolute data folder or a mounted archive prefix; "archive:/" is always registered.
// Anything with a scheme or drive ("name:") other than a registered root counts as absolute.
// An empty path is allowed (it names no file).
bool IsExternalPathAllowed(const std::string& path);

// Roots are registered at start-up (main thread, before loading starts) and read without a lock
// afterwards. A root should end with "/" so that "/data" does not admit "/database".
void AddExternalPathRoot(const std::string& root);
void RemoveExternalPathRoot(const std::string& root);
std::vector<std::string> GetExternalPathRoots();

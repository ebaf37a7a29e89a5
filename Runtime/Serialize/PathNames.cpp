/*
 * Maps path names to dense ids and decides which externally named paths may be opened. The table
 * looks names up in lower case but stores the first spelling, with the id as index. The path check
 * splits on both separators and compares absolute paths with a shared list of roots.
 */
#include "Runtime/Serialize/PathNames.h"

#include <algorithm>

#include "Runtime/Utilities/Word.h"

int PathNameTable::InsertPathName(const std::string& path, bool create)
{
    const std::string lower = ToLower(path);
    auto found = m_LowerCaseToID.find(lower);
    if (found != m_LowerCaseToID.end())
        return found->second;
    if (!create)
        return -1;
    // The count before the append is the new id. Both containers are filled before the callback
    // runs, so it can already look the path up.
    const int pathID = (int)m_Names.size();
    m_LowerCaseToID.emplace(lower, pathID);
    m_Names.push_back(path);
    if (m_NewPath != nullptr)
        m_NewPath(pathID, m_NewPathUserData);
    return pathID;
}

const std::string& PathNameTable::PathIDToPathName(int pathID) const
{
    static const std::string kEmpty;
    if (pathID < 0 || pathID >= (int)m_Names.size())
        return kEmpty;
    return m_Names[(size_t)pathID];
}

FileIdentifier PathNameTable::PathIDToFileIdentifier(int pathID) const
{
    return FileIdentifier(PathIDToPathName(pathID));
}

// --- external path confinement -----------------------------------------------------------------

namespace
{
const char kArchiveRoot[] = "archive:/";

std::vector<std::string>& Roots()
{
    static std::vector<std::string> roots{kArchiveRoot};
    return roots;
}

bool HasParentComponent(const std::string& path)
{
    size_t start = 0;
    // The bound includes the size, so the last component is tested too: in "a/.." it starts at 2
    // and ends at 4.
    while (start <= path.size())
    {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = path.size();
        if (end - start == 2 && path.compare(start, 2, "..") == 0)
            return true;
        start = end + 1;
    }
    return false;
}

bool LooksAbsolute(const std::string& path)
{
    if (path.empty())
        return false;
    if (path[0] == '/' || path[0] == '\\' || path[0] == '~')
        return true;
    // "name:" before any separator: a scheme ("mem:/", "http:") or a drive ("C:").
    const size_t colon = path.find(':');
    // With no separator the search gives npos, the largest value, so "C:" counts as absolute. In
    // "a/b:c" the colon at 3 follows the separator at 1, so the path is relative.
    return colon != std::string::npos && colon < path.find_first_of("/\\");
}
}

bool IsExternalPathAllowed(const std::string& path)
{
    // The file is opened through a C string, which ends at the first NUL: a path judged whole
    // would not be the path opened ("data/..\0x" has no ".." component, "data/.." has).
    if (path.find('\0') != std::string::npos)
        return false;
    if (HasParentComponent(path))
        return false;
    if (!LooksAbsolute(path))
        return true;
    for (const std::string& root : Roots())
    {
        // A plain, case-sensitive prefix test. An empty root would match every path and is
        // skipped.
        if (!root.empty() && path.compare(0, root.size(), root) == 0)
            return true;
    }
    return false;
}

void AddExternalPathRoot(const std::string& root)
{
    std::vector<std::string>& roots = Roots();
    if (std::find(roots.begin(), roots.end(), root) == roots.end())
        roots.push_back(root);
}

void RemoveExternalPathRoot(const std::string& root)
{
    if (root == kArchiveRoot)
        return;
    std::vector<std::string>& roots = Roots();
    roots.erase(std::remove(roots.begin(), roots.end(), root), roots.end());
}

std::vector<std::string> GetExternalPathRoots()
{
    return Roots();
}

/*
 * Moves the header text to and from one file in a single call each; a failed read drops any
 * partial text.
 */
#include "Runtime/DirirIzoVovavora/Session/SessionHeader.h"

#include "Runtime/VirtualFileSystem/FileVFS.h"

bool SessionHeader::SaveToFile(const std::string& path) const
{
    return WriteBytesToFile(m_Text.data(), m_Text.size(), path);
}

bool SessionHeader::RestoreFromFile(const std::string& path)
{
    m_Text.clear();
    if (!ReadStringFromFile(&m_Text, path))
    {
        m_Text.clear();
        return false;
    }
    return true;
}

/*
 * Maps names to controls, and searches by id entry by entry to keep each id under one name.
 */
#include "Runtime/IMGUI/NamedKeyControlList.h"

namespace IMGUI
{
void NamedKeyControlList::AddNamedControl(const std::string& name, int id, int windowID)
{
    for (auto it = m_Controls.begin(); it != m_Controls.end(); ++it)
    {
        if (it->second.ID == id)
        {
            m_Controls.erase(it);
            // The erase ends the iterator's validity, and no second entry can hold the same id.
            break;
        }
    }
    m_Controls[name] = NamedControl{id, windowID};
}

std::string NamedKeyControlList::GetNameOfControl(int id) const
{
    for (const auto& entry : m_Controls)
    {
        if (entry.second.ID == id)
            return entry.first;
    }
    return std::string();
}

const NamedControl* NamedKeyControlList::GetControlNamed(const std::string& name) const
{
    auto it = m_Controls.find(name);
    // Points into the map: valid until that entry is erased.
    return it != m_Controls.end() ? &it->second : nullptr;
}
}

#pragma once

#include <map>
#include <string>

namespace IMGUI
{
struct NamedControl
{
    int ID = 0;
    int windowID = -1; // -1: the control is not inside a window
};

// The controls script code named (GUI.SetNextControlName), by name; a control has at most one
// name. Main thread only.
class NamedKeyControlList
{
public:
    // A name given to an id that already has one replaces it; an existing entry of the same name
    // is overwritten.
    void AddNamedControl(const std::string& name, int id, int windowID);
    // The name of the control, "" when it has none.
    std::string GetNameOfControl(int id) const;
    // The entry of that name, or null.
    const NamedControl* GetControlNamed(const std::string& name) const;

private:
    std::map<std::string, NamedControl> m_Controls;
};
}

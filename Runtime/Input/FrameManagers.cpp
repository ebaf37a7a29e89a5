/*
 * Walks one table of manager slots to find those without a usable manager and, in
 * EnsureFrameManagersExist, to fill them. Both public functions share the table, HasManager and
 * AppendName, so they agree on what is missing and how it is listed. Another manager is covered by
 * adding a row.
 */
#include "Runtime/Input/FrameManagers.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
// className must equal what GetClassName returns for the object that create makes; otherwise the
// slot would still count as missing after being filled.
struct FrameManagerSlot
{
    int slot;
    const char* className;
    Object* (*create)();
};

// Gives every class a creator of the same signature, so that one function pointer type fits all
// rows.
template<class T>
Object* CreateDefaultManager()
{
    return CreateObjectFromCode<T>();
}

// Slot order.
const FrameManagerSlot kFrameManagerSlots[] = {
    {ManagerContext::kInputManager, "InputManager", &CreateDefaultManager<InputManager>},
    {ManagerContext::kTimeManager, "TimeManager", &CreateDefaultManager<TimeManager>},
    {ManagerContext::kDelayedCallManager, "DelayedCallManager", &CreateDefaultManager<DelayedCallManager>},
};

// A slot holding an object of another class counts as missing: every caller casts it.
bool HasManager(const FrameManagerSlot& entry)
{
    Object* manager = GetManagerPtrFromContext(entry.slot);
    // The std::string makes this compare characters; two plain char pointers would compare
    // addresses.
    return manager != nullptr && std::string(manager->GetClassName()) == entry.className;
}

void AppendName(std::string& names, const char* name)
{
    if (!names.empty())
        names += ", ";
    names += name;
}
}

std::string FindMissingFrameManagers()
{
    std::string missing;
    for (const FrameManagerSlot& entry : kFrameManagerSlots)
    {
        if (!HasManager(entry))
            AppendName(missing, entry.className);
    }
    return missing;
}

std::string EnsureFrameManagersExist()
{
    std::string missing;
    for (const FrameManagerSlot& entry : kFrameManagerSlots)
    {
        if (HasManager(entry))
            continue;
        // Recorded before creation is tried, so the result also names a manager that could not be
        // created.
        AppendName(missing, entry.className);
        std::string message = std::string("The global managers have no ") + entry.className + " (manager slot " +
                              std::to_string(entry.slot) + "); one with default settings is used";
        Object* manager = entry.create();
        if (manager == nullptr)
            message = std::string("The global managers have no ") + entry.className + " (manager slot " +
                      std::to_string(entry.slot) + ") and none could be created";
        ErrorString(message);
        // If creation failed, the slot keeps what it held, and FindMissingFrameManagers goes on
        // naming it.
        if (manager != nullptr)
            SetManagerPtrInContext(entry.slot, manager);
    }
    return missing;
}

/*
 * Keeps one process-wide state behind the plain C function pointers that native code calls. Both
 * records in that state point at the free functions below, which reach it again through State()
 * because the C signatures carry no context argument. Native code looks up the graphics record by
 * GUID and registers callbacks there; the engine later sends device events to them.
 */
#include "Runtime/PluginInterface/PluginInterface.h"

#include <algorithm>
#include <map>
#include <vector>


namespace
{
struct GUIDLess
{
    bool operator()(const DerudInterfaceGUID& a, const DerudInterfaceGUID& b) const
    {
        return a.high != b.high ? a.high < b.high : a.low < b.low;
    }
};

struct InterfaceState
{
    std::map<DerudInterfaceGUID, IDerudInterface*, GUIDLess> interfaces;
    std::vector<IDerudGraphicsDeviceEventCallback> callbacks;
    DerudGfxRenderer renderer = kDerudGfxRendererNull;
    IDerudInterfaces record = {&GetInterfaceImpl, &RegisterInterfaceImpl};
    IDerudGraphics graphics = {&GetRendererImpl, &RegisterDeviceEventCallbackImpl, &UnregisterDeviceEventCallbackImpl};

    InterfaceState() { Reset(); }
    // Leaves record and graphics as they are, so pointers native code already holds stay valid.
    // The graphics record is registered again because clear() drops its entry too.
    void Reset()
    {
        interfaces.clear();
        callbacks.clear();
        callbacks.reserve(kMaxCallback);
        renderer = kDerudGfxRendererNull;
        const DerudInterfaceGUID guid = {IDERUD_GRAPHICS_GUID_HIGH, IDERUD_GRAPHICS_GUID_LOW};
        interfaces.emplace(guid, reinterpret_cast<IDerudInterface*>(&graphics));
    }
};

InterfaceState& State()
{
    static InterfaceState state;
    return state;
}
}

IDerudInterfaces* GetDerudInterfaces()
{
    return &State().record;
}

IDerudInterface* GetInterfaceImpl(DerudInterfaceGUID guid)
{
    const auto& interfaces = State().interfaces;
    const auto it = interfaces.find(guid);
    return it != interfaces.end() ? it->second : nullptr;
}

void RegisterInterfaceImpl(DerudInterfaceGUID guid, IDerudInterface* ptr)
{
    // emplace does nothing when the key exists, which keeps the first registration. The map holds
    // a bare pointer and frees nothing.
    State().interfaces.emplace(guid, ptr);
}

DerudGfxRenderer GetRendererImpl()
{
    return State().renderer;
}

void RegisterDeviceEventCallbackImpl(IDerudGraphicsDeviceEventCallback callback)
{
    auto& callbacks = State().callbacks;
    if ((int)callbacks.size() >= kMaxCallback)
    {
        ReportCallbackRegistrationFailed();
        return;
    }
    callbacks.push_back(callback);
}

void UnregisterDeviceEventCallbackImpl(IDerudGraphicsDeviceEventCallback callback)
{
    auto& callbacks = State().callbacks;
    const auto it = std::find(callbacks.begin(), callbacks.end(), callback);
    if (it != callbacks.end())
        callbacks.erase(it);
}

// The renderer is stored before the walk, so a callback that asks GetRenderer during initialise
// gets the new value. A callback added during the walk waits for the next event; one removed
// during it is still called this time.
void SendDeviceEventToCallbacks(DerudGfxRenderer renderer, DerudGfxDeviceEventType event)
{
    InterfaceState& state = State();
    if (event == kDerudGfxDeviceEventInitialize)
        state.renderer = renderer;
    // At most 64 pointers: a copy on the stack keeps the walk whole while callbacks change the list.
    IDerudGraphicsDeviceEventCallback copy[kMaxCallback];
    // Registration stops at kMaxCallback, so the list fits the array.
    const size_t count = state.callbacks.size();
    std::copy(state.callbacks.begin(), state.callbacks.end(), copy);
    for (size_t i = 0; i < count; ++i)
        if (copy[i] != nullptr)
            copy[i](event);
}

void ResetDerudInterfacesForTests()
{
    State().Reset();
}

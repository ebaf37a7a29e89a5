#pragma once

// The registry of native plug-ins the engine knows by their entry points (DerudPluginRegistry),
// and the device's side of their events. No code of the player adds plug-ins (native code
// reaches the engine through IDerudGraphics and explicit render-event callbacks), so the registry
// stays empty outside tests. Main thread.

// One plug-in's entry points; absent ones are null.
struct Plugin
{
    void (*setGraphicsDevice)(void* device, int renderer, int event) = nullptr;
    void (*renderMarker)(int eventId) = nullptr;
    int (*getAudioEffectDefinitions)(void*** definitions) = nullptr;
};

int PluginsGetCount();
const Plugin& PluginsGet(int index);
// The audio engine's question for native effects: the plug-in's answer, or 0 without one.
int GetAudioEffectDefinitions(int index, void*** definitions);
void PluginsInitializePreloadedPlugins();

// The device tells native code that it was initialised (event 0, with the renderer) or begins
// to shut down (event 1): device-event callbacks first, then the registry's plug-ins.
void PluginsSetGraphicsDevice(void* device, int renderer, int event);

// Tests: a plug-in of the registry, and back to empty.
void PluginsAddForTests(const Plugin& plugin);
void PluginsClearForTests();

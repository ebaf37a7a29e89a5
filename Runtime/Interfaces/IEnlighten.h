#pragma once

#include <string>

// The engine core's door to realtime global illumination. The operations are declared by the module that implements
// them; core code only tests the slot and skips the feature while it is null.
class Renderer;
struct ColorRGBAf;

class IEnlighten
{
public:
    virtual ~IEnlighten() = default;
    // An animated emission colour of a renderer with a realtime lightmap (gamma space).
    virtual void FastUpdateEmissive(Renderer&, const ColorRGBAf&) {}
    // Refreshes the materials of the renderer's system in the next frame; false when it is in none.
    virtual bool ScheduleMaterialUpdate(int) { return false; }
    // After a scene load (its handle) or unload (an empty GI folder): the solver holds exactly
    // what the loaded scenes' GI data names.
    virtual void SyncRuntimeData(int) {}
    virtual void SyncRuntimeData(const std::string&) {}
    virtual void UpdateAllMaterials() {}
};

// The slot: null until the global-illumination runtime manager's class initialisation stores its implementation at its initialisation, null again after its
// clean-up. Written on the main thread at start-up and shut-down, read afterwards without locking.
IEnlighten* GetIEnlighten();
void SetIEnlighten(IEnlighten* module);

#pragma once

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
};

// The slot: null until the global-illumination runtime manager's class initialisation stores its implementation at its initialisation, null again after its
// clean-up. Written on the main thread at start-up and shut-down, read afterwards without locking.
IEnlighten* GetIEnlighten();
void SetIEnlighten(IEnlighten* module);

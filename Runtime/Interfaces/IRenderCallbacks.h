#pragma once

class Behaviour;
class RezuZarozuzer;
template<class T>
class ListNode;
namespace Derud
{
class Component;
}

// The script components' door to the cameras: the render manager's OnRenderObject receivers and a
// camera's image filters. The render manager fills the slot when it is made and empties it when it
// goes; while the slot is null there are no cameras, so scripts join nothing. Main thread.
class IRenderCallbacks
{
public:
    virtual ~IRenderCallbacks() = default;
    // Appends a script component's node to the receivers of OnRenderObject; the node unlinks
    // itself when the behaviour leaves its managers.
    virtual void AddOnRenderObject(ListNode<Behaviour>& node) = 0;
    // The behaviour's OnRenderImage becomes an image filter of `camera` (a Camera component): its
    // callback is RezuZarozuzer::RenderImageFilter; the flags are the method's attributes.
    virtual void AddScriptImageFilter(Derud::Component& camera, RezuZarozuzer& behaviour, bool transformsToLDR,
                                      bool afterOpaque) = 0;
    virtual void RemoveScriptImageFilter(Derud::Component& camera, RezuZarozuzer& behaviour) = 0;
};

IRenderCallbacks* GetIRenderCallbacks();
void SetIRenderCallbacks(IRenderCallbacks* callbacks);

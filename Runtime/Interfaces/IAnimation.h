#pragma once

// The engine core's door to animation. The operations are declared by the module that implements
// them; core code only tests the slot and skips the feature while it is null.
#include <cstddef>
#include <cstdint>

namespace animation_binding
{
class IAnimationBinding;
}
namespace Derud
{
class Component;
}
struct JobFence;

class IAnimation
{
public:
    virtual ~IAnimation() = default;

    // A module's custom binder for the properties of class `classID` it owns, under custom type
    // `customType` (20 to 25); null withdraws the binder of that type (the module's clean-up).
    // The binder stays the module's. Main thread, at start-up and shut-down.
    virtual void RegisterIAnimationBinding(int classID, int customType, animation_binding::IAnimationBinding* binding)
    {
        (void)classID, (void)customType, (void)binding;
    }

    // The skeleton node of each bone path hash of an optimised animator (`component`), for a
    // skinned renderer that takes its bones from the animator's pose. False when the animator
    // keeps its transform hierarchy or a hash names no node. Main thread.
    virtual bool PathHashesToIndices(Derud::Component& component, const uint32_t* hashes, size_t count, uint16_t* indices)
    {
        (void)component, (void)hashes, (void)count, (void)indices;
        return false;
    }

    // The fence skinning jobs that read the animator's skeleton pose join, so that its next
    // evaluation waits for them; null without one. Main thread.
    virtual JobFence* GetReadWriteGlobalSpaceSkeletonPoseFence(Derud::Component& component)
    {
        (void)component;
        return nullptr;
    }
};

// The slot: null until the animation module stores its implementation at its initialisation, null again after its
// clean-up. Written on the main thread at start-up and shut-down, read afterwards without locking.
IAnimation* GetIAnimation();
void SetIAnimation(IAnimation* module);

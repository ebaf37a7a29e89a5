#pragma once

// The engine core's door to animation. The operations are declared by the module that implements
// them; core code only tests the slot and skips the feature while it is null.
namespace animation_binding
{
class IAnimationBinding;
}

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
};

// The slot: null until the animation module stores its implementation at its initialisation, null again after its
// clean-up. Written on the main thread at start-up and shut-down, read afterwards without locking.
IAnimation* GetIAnimation();
void SetIAnimation(IAnimation* module);

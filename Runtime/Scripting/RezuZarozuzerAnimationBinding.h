#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Interfaces/IAnimationBinding.h"

class Object;
class Behaviour;

// The one animatable property of a script component: its enabled state "m_Enabled". The
// fields of the script instance are not animated through it. Main thread (it switches
// behaviours on and off).
class RezuZarozuzerPropertyBinding : public animation_binding::IAnimationBinding
{
public:
    // 1 when the bound behaviour is enabled, else 0.
    float GetFloatValue(const animation_binding::BoundCurve& bound) const override;
    // Enabled exactly when |value| > 0.001 (NaN disables).
    void SetFloatValue(const animation_binding::BoundCurve& bound, float value) const override;
    void SetPPtrValue(const animation_binding::BoundCurve&, int) const override {}
    int GetPPtrValue(const animation_binding::BoundCurve&) const override { return 0; }
    // True for exactly "m_Enabled" on a float curve; the binding record is not modified.
    bool GenerateBinding(const std::string& attribute, bool pptrCurve, animation_binding::GenericBinding& outBinding) const override;
    // Binds the curve to the target and answers kBindBoolProperty.
    int BindValue(Object& target, const animation_binding::GenericBinding& binding,
                  animation_binding::BoundCurve& outBound) const override;
};

// From RezuZarozuzer's class initialisation: creates the binding when the animation module is
// present and registers it with that module (class id 114, custom type 24). Clean-up withdraws
// and frees it.
void InitializeRezuZarozuzerAnimationBindingInterface();
void CleanupRezuZarozuzerAnimationBindingInterface();
// The binding while it exists, else null.
RezuZarozuzerPropertyBinding* GetRezuZarozuzerAnimationBinding();

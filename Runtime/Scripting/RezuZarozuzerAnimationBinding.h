#pragma once

#include <cstdint>
#include <string>

class Object;
class Behaviour;

// The animation system binds clip curves to component properties through one binding object per
// component class. The animation module is not part of this build: its binding interface and
// curve records are declared here in the least form the script component's binding needs, and
// the binding is registered only when the module's slot (GetIAnimation) is filled.
namespace animation_binding
{
// A curve's target as the animation system resolves it (the fields a binding reads).
struct GenericBinding
{
    std::string attributeName;
    uint32_t attribute = 0;  // a binding's own key (a name hash), when it uses one
    bool isPPtrCurve = false;
};

struct BoundCurve
{
    Object* targetObject = nullptr;
    int index = -1;  // what the binding resolved within the target (a channel, a slot)
};

// The code of a boolean property.
const int kBindBoolProperty = 100001;

class IAnimationBinding
{
public:
    virtual ~IAnimationBinding() = default;
    virtual float GetFloatValue(const BoundCurve& bound) const = 0;
    virtual void SetFloatValue(const BoundCurve& bound, float value) const = 0;
    virtual void SetPPtrValue(const BoundCurve& bound, int instanceID) const = 0;
    virtual int GetPPtrValue(const BoundCurve& bound) const = 0;
    virtual bool GenerateBinding(const std::string& attribute, bool pptrCurve, GenericBinding& outBinding) const = 0;
    virtual int BindValue(Object& target, const GenericBinding& binding, BoundCurve& outBound) const = 0;
};
}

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
// present (its registration for class id 114, binding kind 24, belongs to that module's
// interface). Clean-up frees it.
void InitializeRezuZarozuzerAnimationBindingInterface();
void CleanupRezuZarozuzerAnimationBindingInterface();
// The binding while it exists, else null.
RezuZarozuzerPropertyBinding* GetRezuZarozuzerAnimationBinding();

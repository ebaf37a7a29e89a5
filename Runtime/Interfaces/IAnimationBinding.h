#pragma once

#include <cstdint>
#include <string>

class Object;

// The animation system binds clip curves to component properties through one binding object per
// component class (a custom binder): the modules that own such properties make their binder
// when the animation module is present and register it with IAnimation's
// RegisterIAnimationBinding under its class id and custom type (20 to 25). The generic binding
// cache of the animation module hands curves it owns to it. Main thread.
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

#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Interfaces/IAnimationBinding.h"

class Object;

// Animation curves on twelve properties of a light (class 108, custom type 25): the four colour
// channels, cookie size, halo flag, intensity, range, the three shadow values and the spot
// angle. A curve's attribute is the CRC-32 of its name; a bound curve keeps that hash. Reads take
// the light's record as it is; writes go through the light, which unshares first. One instance
// while the animation module is present. Main thread.
class LightPropertyBinding : public animation_binding::IAnimationBinding
{
public:
    static constexpr int kPropertyCount = 12;
    static constexpr int kBindFloatProperty = 100002;

    LightPropertyBinding();

    float GetFloatValue(const animation_binding::BoundCurve& bound) const override;
    void SetFloatValue(const animation_binding::BoundCurve& bound, float value) const override;
    void SetPPtrValue(const animation_binding::BoundCurve&, int) const override {}
    int GetPPtrValue(const animation_binding::BoundCurve&) const override { return 0; }
    // Stores the name's hash in the binding even when the name is not one of the twelve.
    bool GenerateBinding(const std::string& attribute, bool pptrCurve, animation_binding::GenericBinding& out) const override;
    // The bool code for "m_DrawHalo", the float code for the other eleven; -1 for a PPtr curve,
    // a target that is no light or a hash outside the table.
    int BindValue(Object& target, const animation_binding::GenericBinding& binding,
                  animation_binding::BoundCurve& out) const override;
    std::string SerializedPropertyPathToCurveAttribute(Object&, const std::string&) const { return std::string(); }
    std::string CurveAttributeToSerializedPath(const animation_binding::BoundCurve&) const { return std::string(); }

    // The table position of a hash, or -1.
    int PropertyOf(uint32_t hash) const;

private:
    uint32_t m_Hashes[kPropertyCount];
};

// With the Light class: the binding is made only when the animation module is present and
// registered with it; clean-up withdraws and frees it.
void InitializeLightAnimationBindingInterface();
void CleanupLightAnimationBindingInterface();
LightPropertyBinding* GetLightAnimationBinding();

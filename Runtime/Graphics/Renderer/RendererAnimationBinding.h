#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Scripting/RezuZarozuzerAnimationBinding.h"

// The two animation bindings of every renderer (class 25):
//  - the material slot binding (kind 21): object-reference curves on
//    "m_Materials.Array.data[<slot>]" choose the material of a slot;
//  - the material property binding (kind 22): float curves on "material.<name>" or
//    "material.<name>.<letter>" write shader values into the renderer's own property sheet,
//    never into the material assets, so a shared material animates per renderer.
// Neither holds data. Main thread (the animation system's evaluation).
class RendererAnimationBinding : public animation_binding::IAnimationBinding
{
public:
    static constexpr int kBindingKind = 21;
    static constexpr int kBindMaterialReference = 21;  // the class id of Material

    float GetFloatValue(const animation_binding::BoundCurve&) const override { return 0.0f; }
    void SetFloatValue(const animation_binding::BoundCurve&, float) const override {}
    // Slots at or past the renderer's material count are neither read nor written.
    void SetPPtrValue(const animation_binding::BoundCurve& bound, int instanceID) const override;
    int GetPPtrValue(const animation_binding::BoundCurve& bound) const override;
    bool GenerateBinding(const std::string& path, bool pptrCurve, animation_binding::GenericBinding& out) const override;
    int BindValue(Object& target, const animation_binding::GenericBinding& binding, animation_binding::BoundCurve& out) const override;
};

class RendererMaterialAnimationBinding : public animation_binding::IAnimationBinding
{
public:
    static constexpr int kBindingKind = 22;
    static constexpr int kBindFloatValue = 100002;

    // The attribute word: bits 0-27 the name (its 28-bit hash in a generated binding, the low
    // 28 bits of its id once bound), 28-29 the component, 30 a colour letter, 31 a whole float.
    enum Kind : uint32_t
    {
        kVectorComponent = 0,
        kColorComponent = 1,
        kFloat = 2,
    };
    static constexpr uint32_t kNameMask = 0x0FFFFFFFu;
    static uint32_t KindOf(uint32_t attribute) { return attribute >> 30; }
    static int ComponentOf(uint32_t attribute) { return (int)((attribute >> 28) & 3u); }

    float GetFloatValue(const animation_binding::BoundCurve& bound) const override;
    void SetFloatValue(const animation_binding::BoundCurve& bound, float value) const override;
    void SetPPtrValue(const animation_binding::BoundCurve&, int) const override {}
    int GetPPtrValue(const animation_binding::BoundCurve&) const override { return 0; }
    bool GenerateBinding(const std::string& path, bool pptrCurve, animation_binding::GenericBinding& out) const override;
    int BindValue(Object& target, const animation_binding::GenericBinding& binding, animation_binding::BoundCurve& out) const override;
};

// From the renderer class set-up: made only when the animation module is present, and
// registered with it (class 25, custom types 21 and 22); clean-up withdraws and frees them.
void InitializeRendererAnimationBindingInterface();
void CleanupRendererAnimationBindingInterface();
RendererAnimationBinding* GetRendererAnimationBinding();
RendererMaterialAnimationBinding* GetRendererMaterialAnimationBinding();

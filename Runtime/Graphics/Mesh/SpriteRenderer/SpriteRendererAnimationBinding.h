#pragma once

#include <string>

#include "Runtime/Scripting/RezuZarozuzerAnimationBinding.h"

class Object;

// The object-reference curve "m_Sprite" of a SpriteRenderer (class 212, custom type 23): a
// sprite-swap curve sets the renderer's sprite from an instance id. No float property is bound
// here. One instance while the animation module is present. Main thread.
class SpriteRendererAnimationBinding : public animation_binding::IAnimationBinding
{
public:
    static constexpr int kBindingKind = 23;
    static constexpr int kBindSpriteReference = 213;   // the class id of Sprite

    float GetFloatValue(const animation_binding::BoundCurve&) const override { return 0.0f; }
    void SetFloatValue(const animation_binding::BoundCurve&, float) const override {}
    void SetPPtrValue(const animation_binding::BoundCurve& bound, int instanceID) const override;
    int GetPPtrValue(const animation_binding::BoundCurve& bound) const override;
    // Only "m_Sprite" on an object-reference curve; the attribute becomes 0.
    bool GenerateBinding(const std::string& attribute, bool pptrCurve, animation_binding::GenericBinding& out) const override;
    int BindValue(Object& target, const animation_binding::GenericBinding& binding, animation_binding::BoundCurve& out) const override;
};

// With the SpriteRenderer class: made and registered only when the animation module is present;
// clean-up withdraws and frees it.
void InitializeSpriteRendererAnimationBindingInterface();
void CleanupSpriteRendererAnimationBindingInterface();
SpriteRendererAnimationBinding* GetSpriteRendererAnimationBinding();

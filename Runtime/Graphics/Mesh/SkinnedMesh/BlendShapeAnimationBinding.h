#pragma once

#include <string>

#include "Runtime/Scripting/RezuZarozuzerAnimationBinding.h"

class Object;

// Animation curves on "blendShape.<channel name>" drive a SkinnedMeshRenderer's blend shape
// weights through this binding (class 137, binding kind 20). The curve's attribute is the CRC-32
// of the channel name; a bound curve keeps the channel index. One instance while the animation
// module is present. Main thread.
class BlendshapePropertyBinding : public animation_binding::IAnimationBinding
{
public:
    static constexpr int kBindBlendShapeWeight = 100002;

    float GetFloatValue(const animation_binding::BoundCurve& bound) const override;
    void SetFloatValue(const animation_binding::BoundCurve& bound, float value) const override;
    void SetPPtrValue(const animation_binding::BoundCurve&, int) const override {}
    int GetPPtrValue(const animation_binding::BoundCurve&) const override { return 0; }
    // Float curves whose path begins with "blendShape."; the attribute becomes the CRC-32 of the
    // rest.
    bool GenerateBinding(const std::string& path, bool pptrCurve, animation_binding::GenericBinding& out) const override;
    // The channel of the renderer's mesh with that name hash: kBindBlendShapeWeight, or -1.
    int BindValue(Object& target, const animation_binding::GenericBinding& binding,
                  animation_binding::BoundCurve& out) const override;

    // "m_BlendShapeWeights.Array.data[<index>]" of a skinned renderer whose mesh has that
    // channel becomes "blendShape.<name>"; anything else gives "". Only a decimal index below
    // the channel count followed by "]" names a channel.
    std::string SerializedPropertyPathToCurveAttribute(Object& target, const std::string& path) const;
    std::string CurveAttributeToSerializedPath(const animation_binding::BoundCurve& bound) const;
};

// With the SkinnedMeshRenderer class: the binding is made only when the animation module is
// present and registered with it (class 137, custom type 20); clean-up withdraws and frees it.
void InitializeBlendShapeAnimationBindingInterface();
void CleanupBlendShapeAnimationBindingInterface();
BlendshapePropertyBinding* GetBlendShapeAnimationBinding();

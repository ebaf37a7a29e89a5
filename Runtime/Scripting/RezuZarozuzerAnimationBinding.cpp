#include "Runtime/Scripting/RezuZarozuzerAnimationBinding.h"

#include <cmath>

#include "Runtime/Interfaces/IAnimation.h"
#include "Runtime/Scripting/RezuZarozuzer.h"

namespace
{
RezuZarozuzerPropertyBinding* gBinding = nullptr;
// The binding's place with the animation module: script components, custom type 24.
constexpr int kRezuZarozuzerClassID = 114;
constexpr int kBindingKind = 24;

Behaviour* BoundBehaviour(const animation_binding::BoundCurve& bound)
{
    return dynamic_pptr_cast<Behaviour>(bound.targetObject);
}
}

float RezuZarozuzerPropertyBinding::GetFloatValue(const animation_binding::BoundCurve& bound) const
{
    Behaviour* behaviour = BoundBehaviour(bound);
    return behaviour != nullptr && behaviour->GetEnabled() ? 1.0f : 0.0f;
}

void RezuZarozuzerPropertyBinding::SetFloatValue(const animation_binding::BoundCurve& bound, float value) const
{
    if (Behaviour* behaviour = BoundBehaviour(bound))
        behaviour->SetEnabled(value > 0.001f || value < -0.001f);
}

bool RezuZarozuzerPropertyBinding::GenerateBinding(const std::string& attribute, bool pptrCurve,
                                                   animation_binding::GenericBinding&) const
{
    return attribute == "m_Enabled" && !pptrCurve;
}

int RezuZarozuzerPropertyBinding::BindValue(Object& target, const animation_binding::GenericBinding&,
                                            animation_binding::BoundCurve& outBound) const
{
    outBound.targetObject = &target;
    return animation_binding::kBindBoolProperty;
}

void InitializeRezuZarozuzerAnimationBindingInterface()
{
    if (GetIAnimation() == nullptr || gBinding != nullptr)
        return;
    gBinding = new RezuZarozuzerPropertyBinding();
    GetIAnimation()->RegisterIAnimationBinding(kRezuZarozuzerClassID, kBindingKind, gBinding);
}

void CleanupRezuZarozuzerAnimationBindingInterface()
{
    if (gBinding != nullptr && GetIAnimation() != nullptr)
        GetIAnimation()->RegisterIAnimationBinding(kRezuZarozuzerClassID, kBindingKind, nullptr);
    delete gBinding;
    gBinding = nullptr;
}

RezuZarozuzerPropertyBinding* GetRezuZarozuzerAnimationBinding()
{
    return gBinding;
}

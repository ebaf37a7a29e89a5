/*
 * Lets animation curves swap the sprite of a SpriteRenderer. GenerateBinding accepts the
 * attribute, BindValue stores the target object in a BoundCurve, and SetPPtrValue and GetPPtrValue
 * later reach the renderer through that stored pointer. One instance lives in gBinding: it is made
 * and registered when the animation module is there, and clean-up withdraws it before freeing it.
 */
#include "Runtime/Graphics/Mesh/SpriteRenderer/SpriteRendererAnimationBinding.h"

#include "Runtime/Graphics/Mesh/SpriteRenderer/SpriteRenderer.h"
#include "Runtime/Interfaces/IAnimation.h"

namespace
{
SpriteRendererAnimationBinding* gBinding = nullptr;
constexpr int kSpriteRendererClassID = 212;

SpriteRenderer* AsSpriteRenderer(Object* object)
{
    return object != nullptr && object->IsDerivedFrom(CLASS_SpriteRenderer) ? static_cast<SpriteRenderer*>(object) : nullptr;
}
} // namespace

void SpriteRendererAnimationBinding::SetPPtrValue(const animation_binding::BoundCurve& bound, int instanceID) const
{
    // SetSprite ignores a reference equal to the current one, so a curve that holds one sprite
    // over many samples sets the renderer's properties up once.
    if (SpriteRenderer* renderer = AsSpriteRenderer(bound.targetObject))
        renderer->SetSprite(PPtr<Sprite>(instanceID));
}

int SpriteRendererAnimationBinding::GetPPtrValue(const animation_binding::BoundCurve& bound) const
{
    SpriteRenderer* renderer = AsSpriteRenderer(bound.targetObject);
    return renderer != nullptr ? renderer->GetSprite().GetInstanceID() : 0;
}

bool SpriteRendererAnimationBinding::GenerateBinding(const std::string& attribute, bool pptrCurve,
                                                     animation_binding::GenericBinding& out) const
{
    if (!pptrCurve || attribute != "m_Sprite")
        return false;
    out.attribute = 0;
    return true;
}

int SpriteRendererAnimationBinding::BindValue(Object& target, const animation_binding::GenericBinding&,
                                              animation_binding::BoundCurve& out) const
{
    if (AsSpriteRenderer(&target) == nullptr)
        return -1;
    out.targetObject = &target;
    return kBindSpriteReference;
}

void InitializeSpriteRendererAnimationBindingInterface()
{
    if (GetIAnimation() == nullptr || gBinding != nullptr)
        return;
    gBinding = new SpriteRendererAnimationBinding();
    GetIAnimation()->RegisterIAnimationBinding(kSpriteRendererClassID, SpriteRendererAnimationBinding::kBindingKind, gBinding);
}

void CleanupSpriteRendererAnimationBindingInterface()
{
    // The null registration has to come before the delete, or the animation module would be left
    // with a pointer to freed memory.
    if (gBinding != nullptr && GetIAnimation() != nullptr)
        GetIAnimation()->RegisterIAnimationBinding(kSpriteRendererClassID, SpriteRendererAnimationBinding::kBindingKind, nullptr);
    delete gBinding;
    gBinding = nullptr;
}

SpriteRendererAnimationBinding* GetSpriteRendererAnimationBinding()
{
    return gBinding;
}

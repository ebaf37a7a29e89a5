/*
 * Holds a group's alpha and its flags, and broadcasts a message from its Transform when one of
 * them, its enabled state or its place in the hierarchy changes. Receivers get no values with the
 * message; the combined alpha is worked out on demand by walking up the parents.
 */
#include "Runtime/UI/CanvasGroup.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/TransferFunctions.h"

IMPLEMENT_REGISTER_CLASS(UI::CanvasGroup, CanvasGroup, &UI::CanvasGroup::InitializeClass, nullptr, &UI::CanvasGroup::CleanupClass)
IMPLEMENT_OBJECT_SERIALIZE(UI::CanvasGroup)

namespace UI
{
namespace
{
void OnHierarchyChanged(void* receiver, int, MessageData&)
{
    // The cast goes through Component first, because a void pointer carries no type from which to
    // adjust the address.
    static_cast<CanvasGroup*>(static_cast<Derud::Component*>(receiver))->SendCanvasGroupChanged();
}
}

float ClampGroupAlpha(float alpha)
{
    // Comparisons with NaN are false, so the clamp alone would let it through.
    if (std::isnan(alpha))
        return 1.0f;
    return std::clamp(alpha, 0.0f, 1.0f);
}

CanvasGroup::CanvasGroup(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
}

CanvasGroup::~CanvasGroup() = default;

void CanvasGroup::InitializeClass()
{
    Derud::GameObject::RegisterMessageHandler(CLASS_CanvasGroup, kTransformParentChanged, &OnHierarchyChanged, 0);
    Derud::GameObject::RegisterMessageHandler(CLASS_CanvasGroup, kTransformChildrenChanged, &OnHierarchyChanged, 0);
}

void CanvasGroup::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Skips the message only when bits 1 and 4 are both set: mode 5 or 7 stays silent, mode 1 or 4
    // sends.
    if ((mode & 5) != 5)
        SendCanvasGroupChanged();
}

void CanvasGroup::CheckConsistency()
{
    Super::CheckConsistency();
    m_Alpha = ClampGroupAlpha(m_Alpha);
}

void CanvasGroup::AddToManager()
{
    SendCanvasGroupChanged();
}

void CanvasGroup::RemoveFromManager()
{
    SendCanvasGroupChanged();
}

void CanvasGroup::SetAlpha(float alpha)
{
    if (alpha == m_Alpha)
        return;
    alpha = ClampGroupAlpha(alpha);
    // Compared again after clamping: with alpha at 1, setting 3 becomes 1 and sends nothing.
    if (alpha == m_Alpha)
        return;
    m_Alpha = alpha;
    SendCanvasGroupChanged();
}

void CanvasGroup::SetInteractable(bool value)
{
    if (value == m_Interactable)
        return;
    m_Interactable = value;
    SendCanvasGroupChanged();
}

void CanvasGroup::SetBlocksRaycasts(bool value)
{
    if (value == m_BlocksRaycasts)
        return;
    m_BlocksRaycasts = value;
    SendCanvasGroupChanged();
}

void CanvasGroup::SetIgnoreParentGroups(bool value)
{
    if (value == m_IgnoreParentGroups)
        return;
    m_IgnoreParentGroups = value;
    SendCanvasGroupChanged();
}

void CanvasGroup::SendCanvasGroupChanged()
{
    Derud::GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActive())
        return;
    if (Transform* transform = go->QueryComponent<Transform>())
    {
        MessageData data;
        transform->BroadcastMessageAny(kCanvasGroupChanged, data);
    }
}

float CalculateNestedAlpha(Transform* transform, Transform* stop, float startAlpha)
{
    float result = 1.0f;
    for (Transform* t = transform; t != nullptr && t != stop; t = t->GetParent())
    {
        const CanvasGroup* group = t->GetGameObject().QueryComponent<CanvasGroup>();
        // A disabled group is passed over entirely, its ignore-parents flag included.
        if (group == nullptr || !group->GetEnabled())
            continue;
        // Groups of 0.5 and 0.8 with a startAlpha of 0.5 give 0.2. If the inner 0.5 group ignores
        // its parents, the result is 0.5.
        result *= group->GetAlpha();
        if (group->GetIgnoreParentGroups())
            return result;
    }
    return startAlpha * result;
}
}

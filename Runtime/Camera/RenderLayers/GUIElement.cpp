/*
 * Hit-tests an element by its screen rectangle, reads its depth from its transform, and passes its
 * enabling and disabling on to GUILayer's queue.
 */
#include "Runtime/Camera/RenderLayers/GUIElement.h"

#include "Runtime/Camera/RenderLayers/GUILayer.h"
#include "Runtime/Graphics/Transform.h"

IMPLEMENT_REGISTER_CLASS(GUIElement, GUIElement, nullptr, nullptr, nullptr)

GUIElement::GUIElement(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

GUIElement::~GUIElement() = default;

bool GUIElement::HitTest(const Vector2f& point, const RectT<float>& cameraRect)
{
    const RectT<float> r = GetScreenRect(cameraRect);
    // The right and top edges are excluded, so a point on the border shared by two adjoining
    // rectangles hits just one of them, and an empty rectangle is never hit.
    return r.x <= point.x && point.x < r.x + r.width && r.y <= point.y && point.y < r.y + r.height;
}

float GUIElement::GetDepth() const
{
    if (GetGameObjectPtr() == nullptr)
        return 0.0f;
    const Transform* transform = GetGameObject().QueryComponent<Transform>();
    return transform != nullptr ? transform->GetLocalPosition().z : 0.0f;
}

void GUIElement::AddToManager()
{
    GUILayer::QueueElementChange(*this, true);
}

void GUIElement::RemoveFromManager()
{
    GUILayer::QueueElementChange(*this, false);
}

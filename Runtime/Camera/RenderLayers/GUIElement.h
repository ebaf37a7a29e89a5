#pragma once

#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

// The abstract base of the legacy screen-space GUI elements (class 133, "GUIElement"): texts and
// textures drawn by a camera's GUI layer over its image. While enabled and active an element is
// in the GUI layer's element set (GUILayer.h); joining and leaving it is queued and applied at the
// next GUI layer render, so an element enabled during a frame is drawn, and hit, from then on.
// Main thread only.
class GUIElement : public Behaviour
{
    REGISTER_DERIVED_ABSTRACT_CLASS(GUIElement, Behaviour)

public:
    GUIElement(MemLabelIdentifier label, ObjectCreationMode mode);

    // Draws the element; cameraRect is the camera's pixel rectangle.
    virtual void RenderGUIElement(const RectT<float>& cameraRect) = 0;
    // The element's rectangle in screen pixels, y up, with a non-negative size.
    virtual RectT<float> GetScreenRect(const RectT<float>& cameraRect) = 0;

    // Whether the screen point lies in the screen rectangle (left and bottom edges included).
    bool HitTest(const Vector2f& point, const RectT<float>& cameraRect);
    // The depth the GUI layer sorts by: the z of the transform's local position.
    float GetDepth() const;

    void AddToManager() override;
    void RemoveFromManager() override;

protected:
    ~GUIElement() override;
};

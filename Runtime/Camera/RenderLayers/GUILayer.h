#pragma once

#include <set>
#include <utility>
#include <vector>

#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Math/Vector2.h"

class Camera;
class GUIElement;

// The component that makes a camera draw the legacy GUI (class 92, "GUILayer"): after the scene,
// every registered GUI element whose layer is in the camera's culling mask, lowest local z first;
// it also finds the element under a screen point. The element set is process-wide (from the
// class initialisation to its clean-up), ordered by instance id, and changes only through its
// pending list, applied at the start of each render, so that elements switched on or off while
// the set is walked do not disturb the walk. Main thread only.
class GUILayer : public Behaviour
{
    REGISTER_DERIVED_CLASS(GUILayer, Behaviour)
    DECLARE_OBJECT_SERIALIZE()

public:
    GUILayer(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass();

    // The layer is found by the camera; it joins no manager.
    void AddToManager() override {}
    void RemoveFromManager() override {}

    // Applies the pending changes and draws the elements in the camera's mask by depth.
    void RenderGUILayer();
    // The element under a screen point (pixels, y up), the highest depth winning; null outside
    // the camera's viewport. Sees the set as of the last render; layer 2 is never hit.
    GUIElement* HitTest(const Vector2f& screenPoint);

    // Queues an add (true) or a remove of an element.
    static void QueueElementChange(GUIElement& element, bool add);
    // The elements of the set that still exist, lowest depth first (the drawing order).
    static std::vector<GUIElement*> GetElementsByDepth();
    // The set's instance ids, in set order, and the number of queued changes (tests).
    static std::vector<int> GetElementIDs();
    static size_t GetPendingCount();

protected:
    ~GUILayer() override;

private:
    Camera* GetCamera() const;
    static void ApplyPendingChanges();
};

// The camera's hook: renders the GUI layer of the camera's game object when it has an enabled one.
void RenderGUILayerOfCamera(Camera& camera);

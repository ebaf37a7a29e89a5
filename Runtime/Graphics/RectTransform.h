#pragma once

#include "Runtime/Math/Rect.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Vector2.h"

namespace UI
{
// The transform of user-interface objects: its local x and y follow from a rectangle laid out
// inside the parent's rectangle. Two anchors (fractions of the parent's rectangle), the anchored
// position (offset of the pivot from the anchors' reference point), the size delta (added to the
// span between the anchors) and the pivot (fractions of the own rectangle, placed at the local
// position) define the rectangle.
//
// The rectangle and the local position follow each other in both directions through the
// transform change notification: a RectTransform always receives kTransformChanged.
//
// Threads: main thread, like every transform; nothing is locked.
class RectTransform : public Transform
{
    REGISTER_DERIVED_CLASS(RectTransform, Transform)
    DECLARE_OBJECT_SERIALIZE()

public:
    // Result bits of UpdateCachedRect.
    enum UpdateResult
    {
        kLocalPositionMoved = 1,
        kCachedRectChanged = 2,
    };

    // Which properties a layout component drives. Only the interface exists: nothing is stored.
    enum DrivenProperties
    {
        kDrivenNone = 0,
    };

    RectTransform(MemLabelIdentifier label, ObjectCreationMode mode);

protected:
    ~RectTransform() override;

public:
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void SmartReset() override;
    void SupportedMessagesDidChange(int bits) override;
    void Deactivate(Derud::DeactivateOperation operation) override;

    // Registers the kTransformChanged handler and the old field name "m_Position".
    static void InitializeClass();
    static void CleanupClass();

    // The cached rectangle (relative to the pivot), computed first when it never was.
    const Rectf& GetRect();
    Rectf CalculateRectInParentSpace() const;
    // The layout position of the pivot in the parent's space, with the current local z.
    Vector3f CalculateLocalPosition() const;
    // Bits of UpdateResult.
    int UpdateCachedRect();
    // Re-lays out this RectTransform and, when its rectangle changed, its RectTransform
    // descendants, deepest first, with kOnRectTransformDimensionsChange.
    void DirtyRect();
    static void DirtyRectRecurse(Transform& transform);

    // The kTransformChanged handler.
    void OnTransformChanged(int changeBits);

    const Vector2f& GetAnchorMin() const { return m_AnchorMin; }
    const Vector2f& GetAnchorMax() const { return m_AnchorMax; }
    const Vector2f& GetAnchoredPosition() const { return m_AnchoredPosition; }
    const Vector2f& GetSizeDelta() const { return m_SizeDelta; }
    const Vector2f& GetPivot() const { return m_Pivot; }
    void SetAnchorMin(const Vector2f& value);
    void SetAnchorMax(const Vector2f& value);
    void SetAnchoredPosition(const Vector2f& value);
    void SetSizeDelta(const Vector2f& value);
    void SetPivot(const Vector2f& value);

    // The tolerance of the setters: equal when each component differs by less than the larger of
    // 8e-5 and 1e-6 times the larger magnitude (NaN is never equal).
    static bool CompareIgnoreLeastSignificantBits(const Vector2f& a, const Vector2f& b);

    // Saved before and restored after re-parenting with the world pose kept.
    void GetWorldSpace(Vector3f& position, Rectf& rect);
    void SetWorldSpace(Vector3f& position, Rectf& rect);

    // Asks the script side to re-apply the properties its layout components drive.
    void SendReapplyDrivenProperties();

    void SetDrivenByObject(Object*) {}
    Object* GetDrivenByObject() const { return nullptr; }
    void SetDrivenProperties(int) {}
    int GetDrivenProperties() const { return kDrivenNone; }

    // --- seams to modules that do not exist in this build yet --------------------------------

    // The scripting bridge installs the call of the script method "SendReapplyDrivenProperties"
    // of the script class "RectTransform" (argument: the object's script wrapper). Without one
    // the request is dropped.
    typedef void (*ReapplyDrivenPropertiesFunction)(RectTransform& rectTransform);
    static void SetReapplyDrivenPropertiesFunction(ReapplyDrivenPropertiesFunction function);

    // What SmartReset needs of a sprite renderer's sprite: its rectangle in pixels, its
    // pixels-to-units and its bounds. The sprite module installs the query; it answers false when
    // the game object has no sprite renderer (class 212), and leaves hasSprite false when the
    // renderer has no sprite.
    struct SpriteMetrics
    {
        bool hasSprite = false;
        float rectWidth = 0.0f;
        float rectHeight = 0.0f;
        float pixelsToUnits = 1.0f;
        Vector3f boundsCenter;
        Vector3f boundsExtent;
    };
    typedef bool (*SpriteMetricsQuery)(Derud::GameObject& gameObject, SpriteMetrics& metrics);
    static void SetSpriteMetricsQuery(SpriteMetricsQuery query);

    // The SmartReset rule itself, for a game object with a sprite renderer.
    void ApplySpriteMetrics(const SpriteMetrics& metrics);

private:
    Rectf m_CachedRect;
    Vector2f m_AnchorMin;
    Vector2f m_AnchorMax;
    Vector2f m_AnchoredPosition;
    Vector2f m_SizeDelta;
    Vector2f m_Pivot;
};
}

void RegisterClass_RectTransform();

/*
 * Lays out a rectangle from its parent's rectangle, using anchors, an anchored position, a size
 * delta and a pivot, and keeps the transform's local position in step. UpdateCachedRect does the
 * calculation, stores the rectangle relative to the pivot and reports what changed. Setters,
 * loading and re-parenting go through DirtyRect, which carries a changed rectangle down to the
 * children and then sends the dimension message. The other direction runs through
 * OnTransformChanged: when the local position is moved from outside, the anchored position is
 * shifted to match. Change bits tell the layout's own moves from foreign ones, so the two
 * directions do not feed each other.
 */
#include "Runtime/Graphics/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Graphics/TransformTransfer.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace UI
{
namespace
{
// The changes OnTransformChanged tells apart: a move of the local position made by someone else
// (only kPositionChanged of these three) is followed by adjusting the anchored position; the
// engine's own layout moves (kEngineUpdate) and sibling reorders are not.
const int kPositionMoveMask = Transform::kPositionChanged | Transform::kEngineUpdate | Transform::kSiblingOrderChanged;

// What UpdateCachedRect reports when the layout moved the local position.
const int kLayoutMoveChangeBits = Transform::kPositionChanged | Transform::kEngineUpdate;

// The setters' tolerance: an absolute floor for values near zero and a relative one (about eight
// float steps) for large coordinates.
const float kCompareAbsoluteTolerance = 8e-5f;
// The relative part takes over at a magnitude of 80 (1e-6 * 80 = 8e-5); at 1000 the tolerance is
// 0.001.
const float kCompareRelativeTolerance = 1e-6f;

const Vector2f kDefaultAnchor(0.5f, 0.5f);
const Vector2f kDefaultSizeDelta(100.0f, 100.0f);
const Vector2f kDefaultPivot(0.5f, 0.5f);

// Both hooks are shared by all instances, and the steps that need them are skipped while they are
// null.
RectTransform::ReapplyDrivenPropertiesFunction gReapplyDrivenProperties = nullptr;
RectTransform::SpriteMetricsQuery gSpriteMetricsQuery = nullptr;

void OnTransformChangedHandler(void* receiver, int, MessageData& data)
{
    // A void* has to be cast back to the type it was made from, here the component base; only then
    // can the cast to RectTransform adjust the address correctly.
    static_cast<RectTransform*>(static_cast<Derud::Component*>(receiver))->OnTransformChanged(data.GetInt());
}

void SendDimensionsChanged(Derud::Component& component)
{
    MessageData data;
    component.SendMessageAny(kOnRectTransformDimensionsChange, data);
}

bool IsAllZero(const Rectf& rect)
{
    return rect.x == 0.0f && rect.y == 0.0f && rect.width == 0.0f && rect.height == 0.0f;
}

bool ComponentsEqualIgnoringLeastSignificantBits(float a, float b)
{
    const float tolerance = std::max(kCompareAbsoluteTolerance, kCompareRelativeTolerance * std::max(std::fabs(a), std::fabs(b)));
    // A NaN on either side makes this false, so it counts as a difference.
    return std::fabs(a - b) < tolerance;
}
} // namespace

RectTransform::RectTransform(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_CachedRect(0.0f, 0.0f, 0.0f, 0.0f)
    , m_AnchorMin(kDefaultAnchor)
    , m_AnchorMax(kDefaultAnchor)
    , m_AnchoredPosition(Vector2f::zero)
    , m_SizeDelta(kDefaultSizeDelta)
    , m_Pivot(kDefaultPivot)
{
    SetWantsChangeMessage(true);
}

RectTransform::~RectTransform()
{
}

void RectTransform::InitializeClass()
{
    Derud::GameObject::RegisterMessageHandler(CLASS_RectTransform, kTransformChanged, &OnTransformChangedHandler,
                                              kMessageParameterInt);
    // Data stored under the older field name "m_Position" is read into "m_AnchoredPosition".
    RegisterAllowNameConversion("RectTransform", transform_transfer::kOldAnchoredPositionName, "m_AnchoredPosition");
}

void RectTransform::CleanupClass()
{
}

void RectTransform::SetReapplyDrivenPropertiesFunction(ReapplyDrivenPropertiesFunction function)
{
    gReapplyDrivenProperties = function;
}

void RectTransform::SetSpriteMetricsQuery(SpriteMetricsQuery query)
{
    gSpriteMetricsQuery = query;
}

// --- lifecycle ------------------------------------------------------------------------------------

void RectTransform::Reset()
{
    Super::Reset();
    // The fields are written directly and not through the setters, so these lines start no layout
    // and leave m_CachedRect as it was.
    m_AnchorMin = Vector2f::one * 0.5f;
    m_AnchorMax = Vector2f::one * 0.5f;
    m_AnchoredPosition = Vector2f::zero;
    m_SizeDelta = kDefaultSizeDelta;
    m_Pivot = Vector2f::one * 0.5f;
}

void RectTransform::SmartReset()
{
    Super::SmartReset();
    Derud::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || gSpriteMetricsQuery == nullptr)
        return;
    SpriteMetrics metrics;
    // When the query returns false, the values from the plain reset stay.
    if (gSpriteMetricsQuery(*gameObject, metrics))
        ApplySpriteMetrics(metrics);
}

void RectTransform::ApplySpriteMetrics(const SpriteMetrics& metrics)
{
    if (!metrics.hasSprite)
    {
        SetSizeDelta(Vector2f(1.0f, 1.0f));
        return;
    }
    // A sprite without a pixel density has no size in units (rather than an infinite one).
    const Vector2f size = metrics.pixelsToUnits != 0.0f
                              ? Vector2f(metrics.rectWidth / metrics.pixelsToUnits, metrics.rectHeight / metrics.pixelsToUnits)
                              : Vector2f::zero;
    SetSizeDelta(size);
    if (size.x != 0.0f && size.y != 0.0f)
    {
        // The pivot is the distance from the lower edge of the bounds to their origin, as a
        // fraction of the size. A width of 2 with extent 1 and center 0 gives 0.5; with center 0.5
        // it gives (1 - 0.5) / 2 = 0.25. A zero size would divide by zero, hence the test above.
        SetPivot(Vector2f((metrics.boundsExtent.x - metrics.boundsCenter.x) / size.x,
                          (metrics.boundsExtent.y - metrics.boundsCenter.y) / size.y));
    }
}

void RectTransform::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Laid out before the driven properties are reapplied, so that the hook meets a rectangle
    // calculated from the loaded fields.
    DirtyRect();
    SendReapplyDrivenProperties();
}

void RectTransform::SupportedMessagesDidChange(int)
{
    // The layout depends on hearing every move, whatever the other components want.
    SetWantsChangeMessage(true);
}

void RectTransform::Deactivate(Derud::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    // The removal message is sent only when this component alone is destroyed; other deactivations
    // just reapply the driven properties.
    if (operation == Derud::kWillDestroySingleComponentDeactivate)
    {
        MessageData data;
        BroadcastMessageAny(kOnRectTransformRemoved, data);
    }
    SendReapplyDrivenProperties();
}

void RectTransform::SendReapplyDrivenProperties()
{
    if (gReapplyDrivenProperties != nullptr)
        gReapplyDrivenProperties(*this);
}

// --- layout ---------------------------------------------------------------------------------------

const Rectf& RectTransform::GetRect()
{
    // All zeros, the constructor's value, stands for "not calculated yet". A rectangle that really
    // is all zero is therefore calculated again on each call.
    if (IsAllZero(m_CachedRect))
        UpdateCachedRect();
    return m_CachedRect;
}

Rectf RectTransform::CalculateRectInParentSpace() const
{
    Rectf parent(0.0f, 0.0f, 0.0f, 0.0f);
    // GetRect may calculate the parent's rectangle first, and so on up the chain. Without a
    // RectTransform parent the rectangle stays zero, and the anchors then have no effect.
    if (RectTransform* parentRect = dynamic_pptr_cast<RectTransform>(GetParent()))
        parent = parentRect->GetRect();

    // Example in x: a parent from -100 with width 200 and both anchors at 0.5 gives minX = maxX =
    // 0. Anchored position 10, size delta 100 and pivot 0.5 then give x = 0 + 10 - 50 = -40 and
    // width 100. With anchors 0 and 1, anchored position 0 and size delta -20, x is -90 and the
    // width 180.
    const float minX = parent.x + parent.width * m_AnchorMin.x;
    const float maxX = parent.x + parent.width * m_AnchorMax.x;
    const float minY = parent.y + parent.height * m_AnchorMin.y;
    const float maxY = parent.y + parent.height * m_AnchorMax.y;
    return Rectf(minX + m_AnchoredPosition.x - m_SizeDelta.x * m_Pivot.x,
                 minY + m_AnchoredPosition.y - m_SizeDelta.y * m_Pivot.y,
                 (maxX - minX) + m_SizeDelta.x,
                 (maxY - minY) + m_SizeDelta.y);
}

Vector3f RectTransform::CalculateLocalPosition() const
{
    const Rectf rect = CalculateRectInParentSpace();
    return Vector3f(rect.x + rect.width * m_Pivot.x, rect.y + rect.height * m_Pivot.y, GetLocalPosition().z);
}

int RectTransform::UpdateCachedRect()
{
    const Rectf inParent = CalculateRectInParentSpace();
    // The local position is the pivot point of the rectangle: -40 + 100 * 0.5 = 10 in the example
    // above. The layout has no say in z, so the present value is kept.
    const Vector3f layoutPosition(inParent.x + inParent.width * m_Pivot.x, inParent.y + inParent.height * m_Pivot.y,
                                  GetLocalPosition().z);
    int result = 0;
    if (layoutPosition != GetLocalPosition())
    {
        SetLocalPositionWithoutNotification(layoutPosition);
        AddPendingChangeBits(kPositionChanged);
        // The engine bit makes OnTransformChanged ignore this move; with the position bit alone it
        // would take it for a foreign one and work out the anchored position again.
        SendTransformChanged(kLayoutMoveChangeBits);
        result |= kLocalPositionMoved;
    }
    // Relative to the pivot, so a pure move leaves it as it is: x = -40 - 10 = -50 with width 100,
    // wherever the pivot lies in the parent.
    const Rectf rect(inParent.x - layoutPosition.x, inParent.y - layoutPosition.y, inParent.width, inParent.height);
    if (rect != m_CachedRect)
    {
        m_CachedRect = rect;
        result |= kCachedRectChanged;
    }
    return result;
}

void RectTransform::DirtyRect()
{
    // Children are placed inside this rectangle, so when only the position moved, nothing below
    // needs a new layout.
    if ((UpdateCachedRect() & kCachedRectChanged) == 0)
        return;
    DirtyRectRecurse(*this);
    SendDimensionsChanged(*this);
}

void RectTransform::DirtyRectRecurse(Transform& transform)
{
    const int count = transform.GetChildrenCount();
    // A dimension handler may remove children: the current count bounds the walk as well.
    for (int i = 0; i < count && i < transform.GetChildrenCount(); ++i)
    {
        RectTransform* child = dynamic_pptr_cast<RectTransform>(transform.GetChildPtr(i));
        // The walk ends at a child whose rectangle stayed the same, and at plain transforms, whose
        // children calculate from a zero parent rectangle anyway.
        if (child == nullptr || (child->UpdateCachedRect() & kCachedRectChanged) == 0)
            continue;
        // Descendants first: when a component gets its message, the rectangles below it have been
        // updated. Its later siblings may still be waiting for their turn.
        DirtyRectRecurse(*child);
        SendDimensionsChanged(*child);
    }
}

void RectTransform::OnTransformChanged(int changeBits)
{
    // Tested first, because a new parent changes the basis of the anchors; the layout is redone
    // from the stored fields even if the position bit is set as well.
    if ((changeBits & kParentChanged) != 0)
    {
        DirtyRect();
        return;
    }
    if ((changeBits & kPositionMoveMask) != kPositionChanged)
        return;
    // Someone moved the local position directly: shift the anchored position so that the layout
    // reproduces the new place.
    const Vector3f layoutPosition = CalculateLocalPosition();
    const Vector3f& localPosition = GetLocalPosition();
    // Local and anchored position shift one for one. If the layout gives x = 10 and someone sets
    // 25, the anchored position grows by 15, and the layout that follows arrives at 25 and moves
    // nothing. Differences within the setter's tolerance are dropped.
    SetAnchoredPosition(Vector2f(m_AnchoredPosition.x + (localPosition.x - layoutPosition.x),
                                 m_AnchoredPosition.y + (localPosition.y - layoutPosition.y)));
}

// --- setters --------------------------------------------------------------------------------------

bool RectTransform::CompareIgnoreLeastSignificantBits(const Vector2f& a, const Vector2f& b)
{
    return ComponentsEqualIgnoringLeastSignificantBits(a.x, b.x) && ComponentsEqualIgnoringLeastSignificantBits(a.y, b.y);
}

void RectTransform::SetAnchorMin(const Vector2f& value)
{
    if (CompareIgnoreLeastSignificantBits(value, m_AnchorMin))
        return;
    m_AnchorMin = value;
    DirtyRect();
}

void RectTransform::SetAnchorMax(const Vector2f& value)
{
    if (CompareIgnoreLeastSignificantBits(value, m_AnchorMax))
        return;
    m_AnchorMax = value;
    DirtyRect();
}

void RectTransform::SetAnchoredPosition(const Vector2f& value)
{
    if (CompareIgnoreLeastSignificantBits(value, m_AnchoredPosition))
        return;
    m_AnchoredPosition = value;
    DirtyRect();
}

void RectTransform::SetSizeDelta(const Vector2f& value)
{
    if (CompareIgnoreLeastSignificantBits(value, m_SizeDelta))
        return;
    m_SizeDelta = value;
    DirtyRect();
}

void RectTransform::SetPivot(const Vector2f& value)
{
    if (CompareIgnoreLeastSignificantBits(value, m_Pivot))
        return;
    m_Pivot = value;
    DirtyRect();
}

// --- re-parenting with the world pose kept ---------------------------------------------------------

void RectTransform::GetWorldSpace(Vector3f& position, Rectf& rect)
{
    position = GetPosition();
    rect = GetRect();
}

void RectTransform::SetWorldSpace(Vector3f& position, Rectf& rect)
{
    // Brings the cached size up to date before it is subtracted below; it may still come from an
    // earlier parent.
    UpdateCachedRect();
    // The width is the anchor span plus the size delta, so adding the missing width to the delta
    // is exact for stretched anchors too: from 180 to 200, a delta of -20 becomes 0. Only the size
    // of rect is used, since its origin follows from size and pivot.
    m_SizeDelta.x += rect.width - m_CachedRect.width;
    m_SizeDelta.y += rect.height - m_CachedRect.height;
    UpdateCachedRect();

    const Vector3f offset = position - GetPosition();
    const Transform* space = GetParent() != nullptr ? GetParent() : this;
    const Vector3f localOffset = space->GetWorldToLocalMatrix().MultiplyVector3(offset);
    m_AnchoredPosition.x += localOffset.x;
    m_AnchoredPosition.y += localOffset.y;
    DirtyRect();
}
}

IMPLEMENT_REGISTER_CLASS(UI::RectTransform, RectTransform, &UI::RectTransform::InitializeClass, nullptr,
                         &UI::RectTransform::CleanupClass)
IMPLEMENT_OBJECT_SERIALIZE(UI::RectTransform)

#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/Component.h"
// Component.h uses the game object inline; it must be complete wherever a component is.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GameCode/LinkedList.h"
#include "Runtime/Graphics/TransformMath.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/RotationOrder.h"
#include "Runtime/Math/Vector3.h"

struct MessageIdentifier;
struct MessageData;
class DerudScene;

// The component that places a game object in space and in the scene hierarchy. Every game object
// has exactly one; UI::RectTransform is the only subclass.
//
// Hierarchy invariants: m_Father is P exactly when P's m_Children lists this transform, once;
// the parent chain never loops (SetParent refuses, CheckConsistency repairs loaded data); a
// transform is linked into a scene's root list only while it has no parent and is not
// persistent. m_Children holds direct pointers to objects owned by the object registry;
// destroying a transform never destroys its children.
//
// Geometry: world = parent x local, local = T x R x S (column vectors). Only the local-to-world
// matrix is cached; every notified change invalidates the caches of the subtree.
//
// Threads: main thread only, nothing is locked. Even the const queries write the matrix cache,
// so concurrent readers of one hierarchy are not allowed either.
class Transform : public Derud::Component
{
    REGISTER_DERIVED_CLASS(Transform, Derud::Component)
    DECLARE_OBJECT_SERIALIZE()

public:
    typedef dynamic_array<ImmediatePtr<Transform>> TransformComList;
    typedef TransformComList::iterator iterator;

    // Change bits: the argument of SendTransformChanged and of the kTransformChanged message.
    enum ChangeFlags
    {
        kNoChanges = 0,
        kPositionChanged = 0x1,
        kRotationChanged = 0x2,
        kScaleChanged = 0x8,
        kParentChanged = 0x20,
        kEngineUpdate = 0x40,
        kSiblingOrderChanged = 0x80,
        kInheritedChange = 0x100,
        // What the scale setters report: a scale change moves and turns what lies below.
        kPositionRotationScaleChanged = kPositionChanged | kRotationChanged | kScaleChanged,
    };

    // SetParent options. Script code passes kKeepLocalPose when world-position keeping is off.
    enum SetParentOption
    {
        kKeepWorldPose = 1,
        kKeepLocalPose = 2,
        kNoParentMessages = 8,
    };

    // How many transforms CalculateTransformMatrix refreshes in one pass before falling back to
    // the iterative walk for what lies above (a fixed array on the stack).
    static const int kMaxCachedMatrixChain = 31;

    Transform(MemLabelIdentifier label, ObjectCreationMode mode);

protected:
    // Frees m_Children; unlinks nothing (MainThreadCleanup left the scene's root list).
    ~Transform() override;

public:
    // --- Object and Component overrides -----------------------------------------------------
    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    uint32_t CalculateSupportedMessages() override;
    void SupportedMessagesDidChange(int bits) override;
    void ThreadedCleanup() {}

    // Installs the hierarchy hooks of the object model (GameObjectHierarchy.h); removed again in
    // CleanupClass. Start-up and shut-down, main thread.
    static void InitializeClass();
    static void CleanupClass();

    // --- hierarchy queries ------------------------------------------------------------------
    Transform* GetParent() const { return m_Father; }
    int GetChildrenCount() const { return (int)m_Children.size(); }
    Transform& GetChild(int index) const { return *m_Children[index]; }
    Transform* GetChildPtr(int index) const { return m_Children[index]; }
    iterator begin() { return m_Children.begin(); }
    iterator end() { return m_Children.end(); }
    const TransformComList& GetChildrenInternal() const { return m_Children; }
    // Loading and repairs write the links directly; every other code goes through SetParent.
    TransformComList& GetChildrenInternal() { return m_Children; }
    void SetParentInternal(Transform* father) { m_Father = father; }

    Transform& GetRoot();
    // Position of the child in m_Children, or end() when absent.
    iterator Find(const Transform* child);
    // Index among the parent's children; 0 without a parent; the parent's child count when the
    // parent does not list this transform.
    int GetOrder() const;
    // The scene of this transform's root.
    DerudScene* GetScene() const;

    // --- hierarchy changes ------------------------------------------------------------------
    // True when the transform has the new parent afterwards. Refused (false) for a dying game
    // object on either side, a new parent inside this subtree (silently), and a parent whose game
    // object is being activated or deactivated (with an error). Refusals change nothing.
    bool SetParent(Transform* newFather, SetParentOption options = kKeepWorldPose);
    void SetSiblingIndexInternal(int index, bool notify);
    // Leaves the parent's child list; m_Father and the scene link stay (destruction).
    void RemoveFromParent(bool notify);
    // Removes the first entry equal to child; nothing else.
    void ClearChild(Transform* child);

    // Repair of loaded data: when the parent chain starting here runs into a loop, the first
    // transform of the loop that the chain reaches leaves its parent (no message) and is
    // returned; null when the chain ends. Constant memory, linear time.
    Transform* BreakParentCycle();
    // m_Father becomes null and every entry of this transform leaves the former parent's list.
    void DetachFromParentForRepair();

    // --- notification -----------------------------------------------------------------------
    // The one notification entry: merges the pending bits, invalidates the caches of the subtree
    // and sends kTransformChanged to the game objects that asked for it, parent messages where
    // the bits say so.
    void SendTransformChanged(int changeBits);
    void SendTransformChangedToModifiedTransforms();
    void SendBeforeParentingChanged();
    void BroadcastMessageAny(const MessageIdentifier& message, MessageData& data);
    // Marks the cached matrices of the subtree invalid and sets m_HasChanged; sends nothing.
    void SetCacheDirty();

    bool GetHasChanged() const { return m_HasChanged; }
    void SetHasChanged(bool changed) { m_HasChanged = changed; }
    int GetPendingChangeBits() const { return m_PendingChangeBits; }
    bool GetWantsChangeMessage() const { return m_WantsChangeMessage; }
    bool IsCachedLocalToWorldValid() const { return m_CachedLocalToWorldValid; }

    // --- local values (space conversions) ---------------------------------------------------
    const Vector3f& GetLocalPosition() const { return m_LocalPosition; }
    const Quaternionf& GetLocalRotation() const { return m_LocalRotation; }
    const Vector3f& GetLocalScale() const { return m_LocalScale; }
    TransformType GetLocalTransformType() const { return (TransformType)m_LocalTransformType; }

    void SetLocalPosition(const Vector3f& position);
    void SetLocalRotation(const Quaternionf& rotation);
    void SetLocalRotationSafe(const Quaternionf& rotation);
    void SetLocalScale(const Vector3f& scale);
    void SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
    void SetLocalEulerAngles(const Vector3f& degrees, math::RotationOrder order = math::kRotationOrderDefault);
    Vector3f GetLocalEulerAngles(math::RotationOrder order = math::kRotationOrderDefault) const;
    void CopyTRSNoNotification(const Transform& source);

    // Animation writers: store only real changes (beyond epsilon squared) and record them in the
    // pending bits; the writer flushes once per hierarchy.
    void SetLocalPositionOnCompareWithoutNotification(const Vector3f& position);
    void SetLocalRotationOnCompareWithoutNotification(const Quaternionf& rotation);
    void SetLocalScaleOnCompareWithoutNotification(const Vector3f& scale);

    // Direct stores for writers that notify themselves (no comparison, no pending bits).
    void SetLocalPositionWithoutNotification(const Vector3f& position) { m_LocalPosition = position; }
    void SetLocalRotationWithoutNotification(const Quaternionf& rotation) { m_LocalRotation = rotation; }
    // The caller recalculates the transform type afterwards (RecalculateTransformType).
    void SetLocalScaleWithoutNotification(const Vector3f& scale) { m_LocalScale = scale; }

    // --- world values -----------------------------------------------------------------------
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const;
    TransformType GetPositionAndRotationWithTransformType(Vector3f& position, Quaternionf& rotation) const;
    Matrix3x3f GetWorldRotationAndScale() const;
    Matrix3x3f GetWorldScale() const;
    Vector3f GetWorldScaleLossy() const;

    void SetPosition(const Vector3f& position);
    void SetPositionWithoutNotification(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void SetRotationSafe(const Quaternionf& rotation);
    void SetRotationWithoutNotification(const Quaternionf& rotation);
    void SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation);
    void SetPositionAndRotationSafe(const Vector3f& position, const Quaternionf& rotation);
    void SetPositionAndRotationSafeWithoutNotification(const Vector3f& position, const Quaternionf& rotation);
    void SetWorldRotationAndScaleWithoutNotification(const Matrix3x3f& worldRotationAndScale);
    void SetPositionWithLocalOffset(const Vector3f& position, const Vector3f& localOffset);
    Vector3f TransformPointWithLocalOffset(const Vector3f& position, const Vector3f& localOffset) const;

    // --- rotation about an axis -------------------------------------------------------------
    // The axis is in the parent's space and used as given.
    void RotateAroundLocal(const Vector3f& localAxis, float radians);
    void RotateAroundLocalSafe(const Vector3f& localAxis, float radians);
    void RotateAroundSafe(const Vector3f& worldAxis, float radians);

    // --- space conversions ------------------------------------------------------------------
    Vector3f TransformPoint(const Vector3f& point) const;
    Vector3f TransformVector(const Vector3f& vector) const;
    Vector3f TransformDirection(const Vector3f& direction) const;
    Vector3f InverseTransformPoint(const Vector3f& point) const;
    Vector3f InverseTransformVector(const Vector3f& vector) const;
    Vector3f InverseTransformDirection(const Vector3f& direction) const;

    // --- matrices ---------------------------------------------------------------------------
    TransformType CalculateLocalTransformMatrix(Matrix4x4f& matrix) const;
    TransformType CalculateTransformMatrix(Matrix4x4f& matrix) const;
    TransformType CalculateTransformMatrixIterative(Matrix4x4f& matrix) const;
    TransformType CalculateTransformMatrixScaleDelta(Matrix4x4f& matrix) const;
    Matrix4x4f GetLocalToWorldMatrix() const;
    Matrix4x4f GetWorldToLocalMatrix() const;
    Matrix4x4f GetLocalToWorldMatrixNoScale() const;
    Matrix4x4f GetWorldToLocalMatrixNoScale() const;

    void RecalculateTransformType();

    // --- scene roots (used by the scene's root list) ----------------------------------------
    ListNode<Transform>& GetSceneRootNode() { return m_SceneRootNode; }
    bool IsSceneRoot() const { return m_SceneRootNode.IsInList(); }
    DerudScene* GetSceneInternal() const { return m_Scene; }
    void SetSceneInternal(DerudScene* scene) { m_Scene = scene; }

    // Pending bits merged into the next notification (the "OnCompare" setters, transform merges,
    // animated properties of a derived transform).
    void AddPendingChangeBits(int bits) { m_PendingChangeBits = (uint8_t)(m_PendingChangeBits | bits); }

protected:
    void SetWantsChangeMessage(bool wants) { m_WantsChangeMessage = wants; }

private:
    friend void MergeTransformComponents(Transform& source, Transform& destination, bool copyValues);

    // World rotation of the parent (identity for a root).
    Quaternionf GetParentRotation() const;
    // SendTransformChanged below a transform whose activation walk, taken in this notification,
    // covered this subtree and found nothing to do; `deliveries` is the message delivery count
    // right after it (null: no such walk). While no handler has run since, the walk each
    // transform would take finds the same nothing, and is left out.
    void SendTransformChanged(int changeBits, const uint32_t* deliveriesAfterIdleWalk);
    // The world pose recorded by SetParent and restored after the link changed.
    void RestoreWorldPoseAfterReparenting(const Vector3f& position, const Quaternionf& rotation,
                                          const Matrix3x3f& worldRotationAndScale);
    void UpdateSceneRootAfterReparenting(Transform* oldFather, Transform* newFather);
    // Helpers of CheckConsistency.
    void RepairNonFiniteTRS();
    void RepairChildList();
    // `reachedFrom`: the transform whose repaired child list led here (its list holds this one
    // while this one still names it as father), or null.
    void RepairLinks(const Transform* reachedFrom = nullptr);
    // Whether the father's child list holds this transform (a father is required).
    bool IsListedByFather() const;
    void RepairLinksBelow();
    void LinkIntoSceneAfterLoad();

    Quaternionf m_LocalRotation;
    Vector3f m_LocalPosition;
    Vector3f m_LocalScale;
    bool m_WantsChangeMessage;
    mutable Matrix4x4f m_CachedLocalToWorld;
    mutable uint8_t m_CachedWorldTransformType;
    mutable bool m_CachedLocalToWorldValid;
    bool m_HasChanged;
    uint8_t m_PendingChangeBits;
    uint8_t m_LocalTransformType;
    TransformComList m_Children;
    ImmediatePtr<Transform> m_Father;
    ListNode<Transform> m_SceneRootNode;
    // The scene the transform was last added to as a root; kept after removal.
    DerudScene* m_Scene;
};

// The world type of a chain whose OR-ed local types are `type`: the mirroring bit becomes the
// parity of the mirrorings from `transform` up to its root, and a non-uniform scale overrides a
// uniform one.
TransformType UpdateTransformType(TransformType type, const Transform* transform);

// The game object merges a duplicate transform into the one it keeps (after loading): the
// destination takes the source's place under its parent and the source's children, and with
// copyValues its local values (pending, not sent).
void MergeTransformComponents(Transform& source, Transform& destination, bool copyValues);

void RegisterClass_Transform();

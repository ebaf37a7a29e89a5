#pragma once

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Interfaces/IPhysics2D.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Physics2D/Physics2DBodyUpdates.h"

#include <set>
#include <utility>
#include <vector>

class Collider2D;
class Effector2D;
class Joint2D;
class Rigidbody2D;

// The 2D module's implementation of the engine's IPhysics2D and the owner of the step: once per
// fixed step it steps the process's 2D world with the settings' iteration counts, writes the
// bodies' poses back and reports the contacts; once per frame it smooths the poses of
// interpolating bodies. It answers the world's queries: the single and buffer forms
// return how many hits they copied (at most `max`; none for max 0), the All forms fill a vector.
// Depth ranges may be infinite and in either order.
//
// Made by the module's initialisation and destroyed by its clean-up (Physics2DModule); main
// thread only, inside the player loop or script calls.
class Physics2DManager : public IPhysics2D
{
public:
    // Steps the world by the engine's fixed step and writes the bodies' poses back to their
    // transforms; nothing without a world or a time manager.
    void FixedUpdate();
    // Smooths the interpolating and extrapolating bodies between steps.
    void DynamicUpdate();

    // Joints with a finite break limit, tested after each step in the order they joined (a
    // joint that joins again goes to the end).
    void AddJointBreakLimitUpdates(Joint2D* joint);
    void RemoveJointBreakLimitUpdates(Joint2D* joint);
    const std::vector<Joint2D*>& GetJointBreakLimitUpdates() const { return m_BreakJoints; }
    // Tests every listed joint against the step just taken and breaks those over a limit:
    // "OnJointBreak2D" goes to the joint's game object (which cannot destroy it at once) and the
    // joint component is destroyed right after.
    void UpdateJointBreakLimits(float timeStep);
    // Before each step: the soft joints' stiffness for the bodies' present poses.
    void RefreshJointSprings();

    // Effectors that act every step, called before the world steps while they hold contacts.
    void AddEffectorUpdates(Effector2D* effector);
    void RemoveEffectorUpdates(Effector2D* effector);
    void UpdateEffectors(float timeStep);

    // A body joins the write-back lists when its body is made or its place in the hierarchy
    // changes, and leaves them with its body.
    void AddRigidbodyUpdates(Rigidbody2D* body);
    void RemoveRigidbodyUpdates(Rigidbody2D* body);
    const Physics2DBodyUpdates& GetBodyUpdates() const { return m_BodyUpdates; }
    // False while the world writes poses: the collider classes' handling of transform changes is
    // switched off in the engine's message table (a sender skips them at the bit test), and
    // bodies not being written tell the world's writes apart by this flag.
    bool IsTransformMessageEnabled() const { return m_TransformMessagesEnabled; }
    void SetTransformMessageEnabled(bool enabled);

    // Pairs of colliders that never collide (the order of the two does not matter). A change
    // re-filters both colliders' contacts; a pair set again to what it was changes nothing. A
    // collider leaving the world (deactivated or destroyed) leaves every pair it was in.
    void IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore);
    bool GetIgnoreCollision(const Collider2D* a, const Collider2D* b) const;
    void DestroyColliderIgnoreCollisions(const Collider2D* collider);
    // The settings' layer matrix; the fixtures of the bodies on either layer are re-filtered.
    void IgnoreLayerCollision(int layer1, int layer2, bool ignore);
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;
    // Whether the world's contact records have the two touching (a collider with itself or null:
    // false), or the collider touching one on a layer of the mask.
    bool IsTouching(const Collider2D* a, const Collider2D* b) const;
    bool IsTouchingLayers(const Collider2D* collider, int layerMask) const;
    // The contact records' side of colliders and bodies that go (see CollisionListener2D).
    void SetColliderCollisions(const Collider2D* collider, int mode);
    void DestroyColliderCollisions(const Collider2D* collider);
    void DestroyRigidbodyCollisions(const Rigidbody2D* body);
    // IPhysics2D: the script object of a collision record, through the script side's converter.
    ScriptingObject* ConvertCollision2DToScripting(void* record) override;

    // IPhysics2D: the first collider the 3D ray meets (GetRayIntersection with one hit), and the
    // game object a hit stands for.
    bool Raycast(const Ray& ray, float distance, int layerMask, RaycastHit2D& hit) override;
    Derud::GameObject* GetGameObjectForRaycastHit(const RaycastHit2D& hit) override;
    // IPhysics2D: circle casts for a batch of rays, one result for each ray that hits.
    int BatchIntersect(const BatchedRaycast* rays, size_t rayCount, BatchedRaycastResult* results, size_t lastIndex,
                       int layerMask) override;

    int Raycast(const Vector2f& origin, const Vector2f& direction, float distance, int layerMask, float minDepth, float maxDepth,
                bool forceStartInColliders, RaycastHit2D* hits, int max);
    int RaycastAll(const Vector2f& origin, const Vector2f& direction, float distance, int layerMask, float minDepth, float maxDepth,
                   bool forceStartInColliders, std::vector<RaycastHit2D>& hits);
    int Linecast(const Vector2f& start, const Vector2f& end, int layerMask, float minDepth, float maxDepth, bool forceStartInColliders,
                 RaycastHit2D* hits, int max);
    int LinecastAll(const Vector2f& start, const Vector2f& end, int layerMask, float minDepth, float maxDepth,
                    bool forceStartInColliders, std::vector<RaycastHit2D>& hits);
    int GetRayIntersection(const Ray& ray, float distance, int layerMask, RaycastHit2D* hits, int max);
    int GetRayIntersectionAll(const Ray& ray, float distance, int layerMask, std::vector<RaycastHit2D>& hits);

    // Shape casts: a circle, or a box turned by `angle` degrees, swept from origin.
    int CircleCast(const Vector2f& origin, float radius, const Vector2f& direction, float distance, int layerMask, float minDepth,
                   float maxDepth, RaycastHit2D* hits, int max);
    int CircleCastAll(const Vector2f& origin, float radius, const Vector2f& direction, float distance, int layerMask, float minDepth,
                      float maxDepth, std::vector<RaycastHit2D>& hits);
    int BoxCast(const Vector2f& origin, const Vector2f& size, float angle, const Vector2f& direction, float distance, int layerMask,
                float minDepth, float maxDepth, RaycastHit2D* hits, int max);
    int BoxCastAll(const Vector2f& origin, const Vector2f& size, float angle, const Vector2f& direction, float distance, int layerMask,
                   float minDepth, float maxDepth, std::vector<RaycastHit2D>& hits);

    Collider2D* OverlapPoint(const Vector2f& point, int layerMask, float minDepth, float maxDepth);
    int OverlapPointAll(const Vector2f& point, int layerMask, float minDepth, float maxDepth, std::vector<Collider2D*>& colliders);
    Collider2D* OverlapCircle(const Vector2f& centre, float radius, int layerMask, float minDepth, float maxDepth);
    int OverlapCircleAll(const Vector2f& centre, float radius, int layerMask, float minDepth, float maxDepth,
                         std::vector<Collider2D*>& colliders);
    Collider2D* OverlapArea(const Vector2f& pointA, const Vector2f& pointB, int layerMask, float minDepth, float maxDepth);
    int OverlapAreaAll(const Vector2f& pointA, const Vector2f& pointB, int layerMask, float minDepth, float maxDepth,
                       std::vector<Collider2D*>& colliders);

private:
    // While the frame's smoothing writes poses no body reacts either: a kinematic or sleeping
    // body under an interpolated one would otherwise follow the in-between poses.
    static void SetBodiesHandleTransformChanges(bool enabled);

    Physics2DBodyUpdates m_BodyUpdates;
    // Every concrete collider class; class ids are fixed once the classes are registered.
    dynamic_array<ClassIDType> m_ColliderClasses = dynamic_array<ClassIDType>(kMemPermanent);
    std::vector<Collider2D*> m_QueryScratch;
    bool m_TransformMessagesEnabled = true;
    // Keyed by instance ids, the lower first: ids outlive a destroyed collider's address.
    std::set<std::pair<int, int>> m_IgnoredPairs;
    std::vector<Joint2D*> m_BreakJoints;
    std::vector<Effector2D*> m_Effectors;
};

// The script side installs how a collision record becomes its script Collision2D (the 2D module
// itself does not know the script runtime). Null: messages carry no collision object.
struct Collision2D;
typedef ScriptingObject* (*Collision2DScriptConverter)(const Collision2D& record);
void SetCollision2DScriptConverter(Collision2DScriptConverter converter);

// Null while the module is not initialised.
Physics2DManager* GetPhysicsManager2D();
void SetPhysicsManager2D(Physics2DManager* manager);

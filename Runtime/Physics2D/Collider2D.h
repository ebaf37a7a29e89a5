#pragma once

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Polygon2D.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"

#include <box2d/box2d.h>

class Rigidbody2D;
struct MessageData;

// The abstract base of the 2D colliders (class 53). It owns the fixtures its subclass builds,
// chooses the body they hang on (the nearest rigid body at or above it) and rebuilds them when
// the collider, its transform or its hierarchy changes. Without a rigid body above it a collider
// is static: its shapes are built in world coordinates on the world's ground body, so a move is
// a rebuild in place (fixtures are never moved).
//
// States: no fixtures (disabled, inactive, after Cleanup, or a shape that could not be built:
// error state 1) and fixtures on one body. A subclass's CreateInternal builds its shapes in the
// frame CalculateColliderTransformation gives and hands them to FinalizeCreate.
//
// Each fixture's user data is its collider. Main thread only (message handlers, script calls and
// the world step all run there).
class Collider2D : public Behaviour
{
    REGISTER_DERIVED_ABSTRACT_CLASS(Collider2D, Behaviour)
    DECLARE_OBJECT_SERIALIZE()

public:
    // The error state a script reads back.
    enum ErrorState
    {
        kErrorNone = 0,
        kErrorNoShape = 1,
        kErrorPartsDropped = 2,
    };

    static constexpr float kMaximumDensity = 1000000.0f;
    // The vector epsilon (0.00001) squared: changes within it are no change.
    static constexpr float kSquaredVectorEpsilon = 1e-10f;
    // How far a matrix element may move before a transform change rebuilds the shapes.
    static constexpr float kMatrixEpsilon = 0.00001f;

    Collider2D(MemLabelIdentifier label, ObjectCreationMode mode);
    // The object-model hooks this class overrides, declared on each class because each gives them
    // its own body (the base only declares them virtual). The same run: Rigidbody2D.
    static void InitializeClass();
    static void CleanupClass() {}

    void Reset() override;
    void CheckConsistency() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Deactivate(Derud::DeactivateOperation operation) override;
    void MainThreadCleanup() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Builds the subclass's shapes (in the frame of CalculateColliderTransformation) and ends in
    // FinalizeCreate. `ignore` is a body being removed that the shapes must not go onto.
    virtual void CreateInternal(const Rigidbody2D* ignore) = 0;

    // Wakes the touching bodies, removes the fixtures and, when the behaviour is enabled and
    // active, builds them again.
    void RecreateCollider(bool reportEnds, const Rigidbody2D* ignore);
    // Removes the fixtures (without a mass reset each); error state 0, cached matrix identity.
    void Cleanup(bool reportEnds);
    // The body the shapes belong on and the matrix from collider-local points into its frame:
    // the nearest active rigid body's (not `ignore`) in its frame without scale, else the ground
    // body and the local-to-world matrix.
    void CalculateColliderTransformation(b2Body*& body, Matrix4x4f& matrix, const Rigidbody2D* ignore) const;

    b2Body* GetAttachedBody() const { return m_Fixtures.empty() ? nullptr : m_Fixtures[0]->GetBody(); }
    // The rigid body the fixtures hang on; without one (no fixtures or the ground) and with
    // `search`, the body on the collider's object, else the first up its parents, active or not.
    Rigidbody2D* GetAttachedRigidbody(bool search) const;
    const dynamic_array<b2Fixture*>& GetFixtures() const { return m_Fixtures; }
    int GetShapeCount() const { return (int)m_Fixtures.size(); }
    int GetErrorState() const { return m_ErrorState; }

    float GetDensity() const { return m_Density; }
    // Only on a body whose rigid body uses automatic mass; otherwise a warning and no change.
    void SetDensity(float density);
    PPtr<PhysicsMaterial2D> GetMaterial() const { return m_Material; }
    // A different material rewrites friction and restitution of the fixtures; nothing rebuilds.
    void SetMaterial(PPtr<PhysicsMaterial2D> material);
    bool GetIsTrigger() const { return m_IsTrigger; }
    void SetIsTrigger(bool trigger);
    bool GetUsedByEffector() const { return m_UsedByEffector; }
    void SetUsedByEffector(bool used) { m_UsedByEffector = used; }
    const Vector2f& GetOffset() const { return m_Offset; }
    void SetOffset(const Vector2f& offset);

    // The friction and restitution the fixtures get (own material, settings' default, built-in).
    PhysicsMaterial2DValues GetColliderMaterialState() const;
    void UpdateColliderMaterialState();

    // The union of the fixtures' tight bounds (polygon skins left out) at the transform's z;
    // without fixtures the transform's position with zero extents.
    AABB GetBounds() const;
    // Whether a world point lies inside one of the shapes; false without fixtures or game object.
    bool OverlapPoint(const Vector2f& point) const;

    // Through the physics manager: false for null or itself.
    bool IsTouching(const Collider2D* other) const;
    bool IsTouchingLayers(int layerMask) const;

    // Re-filters every fixture and wakes the body.
    void RecalculateContacts();
    void WakeAllBodyContacts();

    // kTransformChanged bits: a pose or scale change that moves the shapes rebuilds them; one
    // within kMatrixEpsilon does nothing.
    void TransformChanged(int mask);

    // The point mapped through the collider matrix, with the offset added first (z = 0).
    Vector2f TransformColliderPoint(const Matrix4x4f& matrix, const Vector2f& point) const;

protected:
    ~Collider2D() override;

    // The common tail of every CreateInternal: one fixture per shape (or one from `definition`
    // when `shapes` is null), material, density, trigger flag and user data filled in.
    void FinalizeCreate(const Matrix4x4f& matrix, b2FixtureDef& definition, b2Body* body,
                        const dynamic_array<b2Shape*>* shapes);
    void SetErrorState(int state) { m_ErrorState = state; }
    // Enabled, and the game object present and active.
    bool CanBuild() const;
    bool HasActiveGameObject() const;

    float m_Density = 1.0f;
    PPtr<PhysicsMaterial2D> m_Material;
    bool m_IsTrigger = false;
    bool m_UsedByEffector = false;
    Vector2f m_Offset = Vector2f(0.0f, 0.0f);

private:
    bool MatrixMatchesCache(const Matrix4x4f& matrix) const;

    dynamic_array<b2Fixture*> m_Fixtures;
    int m_ErrorState = kErrorNone;
    Matrix4x4f m_ColliderMatrix;
    Vector3f m_BodyScale = Vector3f(1.0f, 1.0f, 1.0f);
};

// Box2D's fixture user data back to its collider (null for fixtures made elsewhere).
Collider2D* GetColliderOfFixture(const b2Fixture& fixture);

// A vector with a non-finite component becomes (0, 0).
Vector2f FiniteOrZero(const Vector2f& value);

template<class TransferFunction>
void Collider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Density, "m_Density", (TransferMetaFlags)1);
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_IsTrigger, "m_IsTrigger");
    transfer.Transfer(m_UsedByEffector, "m_UsedByEffector");
    transfer.Align();
    transfer.Transfer(m_Offset, "m_Offset", (TransferMetaFlags)0x200000);
}

// The first path of an "OnUpdateCollider2D" message, whose argument is a Polygon2D; null when it
// carries no path.
const Polygon2D::Path* FirstUpdatedPath(const MessageData& data);

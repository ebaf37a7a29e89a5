#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Serialize/TransferFlags.h"

namespace PhysicsSDK
{
class Material;
}

// Friction and bounciness for colliders (class 134): each one owns an SDK material with the same
// values, made when it is awakened and released on main-thread clean-up. The physics manager
// names one as the project's default; its values go into the SDK's first material, which shapes
// without a material of their own use.
//
// The combine fields hold the SDK's combine modes (0 average, 1 minimum, 2 multiply, 3 maximum);
// scripts see 0 average, 1 multiply, 2 minimum, 3 maximum. One table, its own inverse, converts
// both ways; values outside 0..3 count as average.
//
// Threads: main thread.
class PhysicMaterial : public NamedObject
{
    REGISTER_DERIVED_CLASS(PhysicMaterial, NamedObject)
    DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr int kSerializeVersion = 1;

    PhysicMaterial(MemLabelIdentifier label, ObjectCreationMode mode);
    static void InitializeClass();
    static void CleanupClass() {}

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void MainThreadCleanup() override;

    // Below 0: the error "Physics material <name> cannot have dynamicFriction = <value>", 0 used.
    void SetDynamicFriction(float friction);
    float GetDynamicFriction() const { return m_DynamicFriction; }
    void SetStaticFriction(float friction);
    float GetStaticFriction() const { return m_StaticFriction; }
    // Outside [0, 1]: the error "... cannot have bounciness = <value>", clamped.
    void SetBounciness(float bounciness);
    float GetBounciness() const { return m_Bounciness; }
    // Script numbering.
    void SetFrictionCombine(int mode);
    int GetFrictionCombine() const;
    void SetBounceCombine(int mode);
    int GetBounceCombine() const;

    // The five values into `material`, or into this material's own when null (nothing without).
    void InitPxMaterial(PhysicsSDK::Material* material) const;
    void CopyMaterialToDefault() const;
    PhysicsSDK::Material* GetPxMaterial() const { return m_PxMaterial; }
    void ReleasePxMaterial();

    // A copy of `material` (or of the defaults, named "Default (Instance)") private to `owner`,
    // named "<name> (Instance)"; the same copy when `material` already is owner's.
    static PhysicMaterial* GetInstantiatedMaterial(PhysicMaterial* material, const Object& owner);
    int GetOwner() const { return m_Owner; }

protected:
    ~PhysicMaterial() override;

private:
    void ChangedMaterial();
    // Values outside [0, high] are reported and clamped; the SDK material takes what is stored.
    void SetValue(float& field, float value, const char* name, float high, void (PhysicsSDK::Material::*apply)(float));

    int m_FrictionCombine = 0;
    int m_BounceCombine = 0;
    float m_DynamicFriction = 0.6f;
    float m_StaticFriction = 0.6f;
    float m_Bounciness = 0.0f;
    PhysicsSDK::Material* m_PxMaterial = nullptr;
    int m_Owner = 0;
};

// The physic material the physics manager has made the project default (null for none); the
// manager sets it whenever it resolves its "m_DefaultMaterial".
PhysicMaterial* GetDefaultPhysicMaterial();
void SetDefaultPhysicMaterial(PhysicMaterial* material);

// Script combine numbering to the SDK's and back (the same table both ways).
int ConvertCombineMode(int mode);

// The values' meta flags in the stored type tree.
inline constexpr TransferMetaFlags kMaterialValueMetaFlags = (TransferMetaFlags)0x800;

template<class TransferFunction>
void PhysicMaterial::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kSerializeVersion);
    transfer.Transfer(m_DynamicFriction, "dynamicFriction", kMaterialValueMetaFlags);
    transfer.Transfer(m_StaticFriction, "staticFriction", kMaterialValueMetaFlags);
    transfer.Transfer(m_Bounciness, "bounciness", kMaterialValueMetaFlags);
    transfer.Transfer(m_FrictionCombine, "frictionCombine");
    transfer.Transfer(m_BounceCombine, "bounceCombine");
}

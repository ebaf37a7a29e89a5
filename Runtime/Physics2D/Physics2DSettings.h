#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Settings/SettingsTransfer.h"

// The project-wide settings of the 2D physics world (class id 19, context slot 16): gravity, the
// default material, iteration counts, solver tunables, sleep thresholds, three behaviour flags and
// the 32 x 32 layer collision matrix. It steps nothing itself: it pushes gravity into the world
// and the tunables into the library adapter; the world step, the queries, the contact filter and
// the colliders read its fields.
//
// Every tunable reaches the world through the library adapter (see Box2DAdapter): the velocity
// threshold and the minimum penetration (the polygon radius) through fixtures and shapes, the
// sleep values through the adapter's sleeping, the solver limits with each step.
//
// Main thread only.
class Physics2DSettings : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(Physics2DSettings, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr int kSerializeVersion = 2;
    static constexpr int kLayerCount = 32;
    static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
    // Bounds of the tunables' clamp (the minimum penetration's upper bound is kMaximumPenetration).
    static constexpr float kMinimumTunable = 0.0001f;
    static constexpr float kMaximumTunable = 1000000.0f;
    static constexpr float kMaximumPenetration = 1.0f;
    // Degrees to radians as the solver takes them (pi / 180 as a float).
    static constexpr float kDegreesToRadians = 0.0174533f;

    Physics2DSettings(MemLabelIdentifier label, ObjectCreationMode mode);

    // Registers the old field name and the world's recreation on the engine's world destruction,
    // and creates the 2D world; CleanupClass undoes both.
    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    void CheckConsistency() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    const Vector2f& GetGravity() const { return m_Gravity; }
    // Unclamped; wakes the sleeping bodies gravity acts on unless it is (0, 0).
    void SetGravity(const Vector2f& gravity);
    const PPtr<PhysicsMaterial2D>& GetDefaultMaterial() const { return m_DefaultMaterial; }
    void SetDefaultMaterial(const PPtr<PhysicsMaterial2D>& material) { m_DefaultMaterial = material; }

    int GetVelocityIterations() const { return m_VelocityIterations; }
    int GetPositionIterations() const { return m_PositionIterations; }
    // Values below 1 become 1; the world reads them each step.
    void SetVelocityIterations(int iterations);
    void SetPositionIterations(int iterations);

    float GetVelocityThreshold() const { return m_VelocityThreshold; }
    float GetMaxLinearCorrection() const { return m_MaxLinearCorrection; }
    float GetMaxAngularCorrection() const { return m_MaxAngularCorrection; }
    float GetMaxTranslationSpeed() const { return m_MaxTranslationSpeed; }
    float GetMaxRotationSpeed() const { return m_MaxRotationSpeed; }
    float GetMinPenetrationForPenalty() const { return m_MinPenetrationForPenalty; }
    float GetBaumgarteScale() const { return m_BaumgarteScale; }
    float GetBaumgarteTOIScale() const { return m_BaumgarteTimeOfImpactScale; }
    float GetTimeToSleep() const { return m_TimeToSleep; }
    float GetLinearSleepTolerance() const { return m_LinearSleepTolerance; }
    float GetAngularSleepTolerance() const { return m_AngularSleepTolerance; }
    // Each stores with the [kMinimumTunable, kMaximumTunable] clamp (the minimum penetration's is
    // [kMinimumTunable, kMaximumPenetration]), then pushes the tunables into the library.
    void SetVelocityThreshold(float value);
    void SetMaxLinearCorrection(float value);
    void SetMaxAngularCorrection(float value);
    void SetMaxTranslationSpeed(float value);
    void SetMaxRotationSpeed(float value);
    void SetMinPenetrationForPenalty(float value);
    void SetBaumgarteScale(float value);
    void SetBaumgarteTOIScale(float value);
    void SetTimeToSleep(float value);
    void SetLinearSleepTolerance(float value);
    void SetAngularSleepTolerance(float value);

    bool GetQueriesHitTriggers() const { return m_QueriesHitTriggers; }
    bool GetQueriesStartInColliders() const { return m_QueriesStartInColliders; }
    bool GetChangeStopsCallbacks() const { return m_ChangeStopsCallbacks; }
    void SetQueriesHitTriggers(bool value) { m_QueriesHitTriggers = value; }
    void SetQueriesStartInColliders(bool value) { m_QueriesStartInColliders = value; }
    void SetChangeStopsCallbacks(bool value) { m_ChangeStopsCallbacks = value; }

    // Layers 0..31; others are reported and change nothing (the getter then answers false).
    // Keeps the matrix symmetric. Live contacts are not re-filtered here.
    void IgnoreLayerCollision(int layer1, int layer2, bool ignore);
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;
    const std::vector<uint32_t>& GetLayerCollisionMatrix() const { return m_LayerCollisionMatrix; }

    // Writes gravity into the world and wakes the sleeping dynamic bodies gravity acts on.
    void UpdateBox2DGravity();
    // Pushes every tunable into the library adapter (degrees made radians) and refreshes the
    // restitution thresholds of the world's fixtures and contacts.
    void UpdateBox2DProperties();

protected:
    ~Physics2DSettings() override;

private:
    // Stored data may hold fewer than 32 rows (older or damaged files): the missing layers
    // collide with every layer, as in a fresh matrix.
    void CompleteLayerCollisionMatrix();

    Vector2f m_Gravity;
    PPtr<PhysicsMaterial2D> m_DefaultMaterial;
    int m_VelocityIterations = 8;
    int m_PositionIterations = 3;
    float m_VelocityThreshold = 1.0f;
    float m_MaxLinearCorrection = 0.2f;
    float m_MaxAngularCorrection = 8.0f;
    float m_MaxTranslationSpeed = 100.0f;
    float m_MaxRotationSpeed = 360.0f;
    float m_MinPenetrationForPenalty = 0.01f;
    float m_BaumgarteScale = 0.2f;
    float m_BaumgarteTimeOfImpactScale = 0.75f;
    float m_TimeToSleep = 0.5f;
    float m_LinearSleepTolerance = 0.01f;
    float m_AngularSleepTolerance = 2.0f;
    bool m_QueriesHitTriggers = true;
    bool m_QueriesStartInColliders = true;
    bool m_ChangeStopsCallbacks = false;
    std::vector<uint32_t> m_LayerCollisionMatrix;
};

DECLARE_MANAGER_ACCESSORS(Physics2DSettings)

template<class TransferFunction>
void Physics2DSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kSerializeVersion);
    settings_transfer::TransferVector2f(transfer, m_Gravity, "m_Gravity", kNoTransferFlags);
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    transfer.Transfer(m_VelocityIterations, "m_VelocityIterations");
    transfer.Transfer(m_PositionIterations, "m_PositionIterations");
    transfer.Transfer(m_VelocityThreshold, "m_VelocityThreshold");
    transfer.Transfer(m_MaxLinearCorrection, "m_MaxLinearCorrection");
    transfer.Transfer(m_MaxAngularCorrection, "m_MaxAngularCorrection");
    transfer.Transfer(m_MaxTranslationSpeed, "m_MaxTranslationSpeed");
    transfer.Transfer(m_MaxRotationSpeed, "m_MaxRotationSpeed");
    transfer.Transfer(m_MinPenetrationForPenalty, "m_MinPenetrationForPenalty");
    transfer.Transfer(m_BaumgarteScale, "m_BaumgarteScale");
    transfer.Transfer(m_BaumgarteTimeOfImpactScale, "m_BaumgarteTimeOfImpactScale");
    transfer.Transfer(m_TimeToSleep, "m_TimeToSleep");
    transfer.Transfer(m_LinearSleepTolerance, "m_LinearSleepTolerance");
    transfer.Transfer(m_AngularSleepTolerance, "m_AngularSleepTolerance");
    // Version 1 named the two query flags after raycasts; only the tolerant reader meets it.
    const bool version1 = transfer.IsVersionSmallerOrEqual(1);
    transfer.Transfer(m_QueriesHitTriggers, version1 ? "m_RaycastsHitTriggers" : "m_QueriesHitTriggers");
    transfer.Transfer(m_QueriesStartInColliders, version1 ? "m_RaycastsStartInColliders" : "m_QueriesStartInColliders");
    transfer.Transfer(m_ChangeStopsCallbacks, "m_ChangeStopsCallbacks");
    transfer.Align();
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix");
    if constexpr (TransferFunction::IsReading())
        CompleteLayerCollisionMatrix();
}

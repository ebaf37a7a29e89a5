/*
 * Keeps the 2D physics settings within valid ranges and hands them to the Box2D world and its
 * adapter. Fields are filled by Reset, by loading or by setters; loading bypasses the setters, so
 * CheckConsistency repeats their clamps and AwakeFromLoad does the pushing. Gravity goes straight
 * to the world, while the tunables go to the adapter as one complete set whichever of them
 * changed. Iteration counts, query flags and the layer matrix are only stored here for others to
 * read.
 */
#include "Runtime/Physics2D/Physics2DSettings.h"

#include <algorithm>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Physics2D/Box2DAdapter.h"
#include "Runtime/Physics2D/Physics2DState.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/Word.h"

IMPLEMENT_CLASS_HAS_INIT(Physics2DSettings)
IMPLEMENT_OBJECT_SERIALIZE(Physics2DSettings)
DEFINE_MANAGER_ACCESSORS(Physics2DSettings, ManagerContext::kPhysics2DSettings)

namespace
{
constexpr int kHighestLayer = Physics2DSettings::kLayerCount - 1;
// The factor the settings turn their degrees into the tunables' radians with (pi / 180 as a float).
constexpr float kDegreesToRadians = 0.0174533f;

// NaN compares false with everything, so "not at least the minimum" also catches it.
float ClampTunable(float value, float maximum)
{
    if (!(value >= Physics2DSettings::kMinimumTunable))
        return Physics2DSettings::kMinimumTunable;
    // Infinity passes the test above and is cut here, while NaN and -5 have already become 0.0001.
    return std::min(value, maximum);
}

float ClampTunable(float value)
{
    return ClampTunable(value, Physics2DSettings::kMaximumTunable);
}

int ClampIterations(int iterations)
{
    return std::max(iterations, 1);
}

// Guards both the row index and the shift in the matrix methods; 1u << 32 would be undefined.
bool IsLayer(int layer)
{
    return layer >= 0 && layer <= kHighestLayer;
}

// Wakes a sleeping dynamic body that gravity acts on (waking resets its sleep timer).
void WakeForGravity(b2Body& body)
{
    // Bodies already awake are left alone so that a gravity change does not restart their sleep
    // timers.
    if (body.GetType() == b2_dynamicBody && body.GetGravityScale() != 0.0f && !body.IsAwake())
        box2d_adapter::SetAwake(body, true);
}
}

Physics2DSettings::Physics2DSettings(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

Physics2DSettings::~Physics2DSettings() = default;

void Physics2DSettings::InitializeClass()
{
    // Lets data stored under the first name load into the field now transferred under the second.
    RegisterAllowNameConversion(GetClassStringStatic(), "m_DeleteStopsCallbacks", "m_ChangeStopsCallbacks");
    GlobalCallbacks::Get().didDestroyWorld.Register(&RecreatePhysicsWorld2D);
    InitializePhysicsManager2D();
}

void Physics2DSettings::CleanupClass()
{
    // Unregistered before the cleanup, so a later world destruction cannot bring the 2D world
    // back.
    GlobalCallbacks::Get().didDestroyWorld.Unregister(&RecreatePhysicsWorld2D);
    CleanupPhysicsManager2D();
}

// These defaults repeat the member initialisers in the class, which hold until Reset or a load
// runs; change both together.
void Physics2DSettings::Reset()
{
    Super::Reset();
    m_Gravity = Vector2f(0.0f, -9.81f);
    m_DefaultMaterial = PPtr<PhysicsMaterial2D>();
    m_VelocityIterations = 8;
    m_PositionIterations = 3;
    m_VelocityThreshold = 1.0f;
    m_MaxLinearCorrection = 0.2f;
    // Angles are kept in degrees here and become radians only when pushed.
    m_MaxAngularCorrection = 8.0f;
    m_MaxTranslationSpeed = 100.0f;
    m_MaxRotationSpeed = 360.0f;
    m_MinPenetrationForPenalty = 0.01f;
    m_BaumgarteScale = 0.2f;
    m_BaumgarteTimeOfImpactScale = 0.75f;
    m_TimeToSleep = 0.5f;
    m_LinearSleepTolerance = 0.01f;
    m_AngularSleepTolerance = 2.0f;
    m_QueriesHitTriggers = true;
    m_QueriesStartInColliders = true;
    m_ChangeStopsCallbacks = false;
    UpdateBox2DProperties();
    // Row n is the mask of layers that layer n collides with. Unlike CompleteLayerCollisionMatrix,
    // assign also overwrites existing rows.
    m_LayerCollisionMatrix.assign(kLayerCount, kAllLayers);
}

void Physics2DSettings::CheckConsistency()
{
    Super::CheckConsistency();
    m_VelocityIterations = ClampIterations(m_VelocityIterations);
    m_PositionIterations = ClampIterations(m_PositionIterations);
    m_VelocityThreshold = ClampTunable(m_VelocityThreshold);
    m_MaxLinearCorrection = ClampTunable(m_MaxLinearCorrection);
    m_MaxAngularCorrection = ClampTunable(m_MaxAngularCorrection);
    m_MaxTranslationSpeed = ClampTunable(m_MaxTranslationSpeed);
    m_MaxRotationSpeed = ClampTunable(m_MaxRotationSpeed);
    // This ceiling is 1, not the general maximum, matching the setter: 5 becomes 1.
    m_MinPenetrationForPenalty = ClampTunable(m_MinPenetrationForPenalty, kMaximumPenetration);
    m_BaumgarteScale = ClampTunable(m_BaumgarteScale);
    m_BaumgarteTimeOfImpactScale = ClampTunable(m_BaumgarteTimeOfImpactScale);
    m_TimeToSleep = ClampTunable(m_TimeToSleep);
    m_LinearSleepTolerance = ClampTunable(m_LinearSleepTolerance);
    m_AngularSleepTolerance = ClampTunable(m_AngularSleepTolerance);
    CompleteLayerCollisionMatrix();
}

void Physics2DSettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    UpdateBox2DGravity();
    UpdateBox2DProperties();
}

void Physics2DSettings::CompleteLayerCollisionMatrix()
{
    // Only ever grows the matrix: with 30 stored rows, those keep their values and rows 30 and 31
    // are added with all bits set.
    if (m_LayerCollisionMatrix.size() < (size_t)kLayerCount)
        m_LayerCollisionMatrix.resize(kLayerCount, kAllLayers);
}

void Physics2DSettings::SetGravity(const Vector2f& gravity)
{
    m_Gravity = gravity;
    UpdateBox2DGravity();
}

void Physics2DSettings::SetVelocityIterations(int iterations)
{
    m_VelocityIterations = ClampIterations(iterations);
}

void Physics2DSettings::SetPositionIterations(int iterations)
{
    m_PositionIterations = ClampIterations(iterations);
}

// Generates setters that clamp, store and push. A new tunable also needs its default in Reset, its
// clamp in CheckConsistency, its line in Transfer and its write in UpdateBox2DProperties.
#define PHYSICS2D_TUNABLE_SETTER(Name, field, maximum) \
    void Physics2DSettings::Set##Name(float value)     \
    {                                                  \
        field = ClampTunable(value, maximum);          \
        UpdateBox2DProperties();                       \
    }

PHYSICS2D_TUNABLE_SETTER(VelocityThreshold, m_VelocityThreshold, kMaximumTunable)
PHYSICS2D_TUNABLE_SETTER(MaxLinearCorrection, m_MaxLinearCorrection, kMaximumTunable)
PHYSICS2D_TUNABLE_SETTER(MaxAngularCorrection, m_MaxAngularCorrection, kMaximumTunable)
PHYSICS2D_TUNABLE_SETTER(MaxTranslationSpeed, m_MaxTranslationSpeed, kMaximumTunable)
PHYSICS2D_TUNABLE_SETTER(MaxRotationSpeed, m_MaxRotationSpeed, kMaximumTunable)
PHYSICS2D_TUNABLE_SETTER(MinPenetrationForPenalty, m_MinPenetrationForPenalty, kMaximumPenetration)
PHYSICS2D_TUNABLE_SETTER(BaumgarteScale, m_BaumgarteScale, kMaximumTunable)
PHYSICS2D_TUNABLE_SETTER(BaumgarteTOIScale, m_BaumgarteTimeOfImpactScale, kMaximumTunable)
PHYSICS2D_TUNABLE_SETTER(TimeToSleep, m_TimeToSleep, kMaximumTunable)
PHYSICS2D_TUNABLE_SETTER(LinearSleepTolerance, m_LinearSleepTolerance, kMaximumTunable)
PHYSICS2D_TUNABLE_SETTER(AngularSleepTolerance, m_AngularSleepTolerance, kMaximumTunable)

#undef PHYSICS2D_TUNABLE_SETTER

void Physics2DSettings::IgnoreLayerCollision(int layer1, int layer2, bool ignore)
{
    if (!IsLayer(layer1) || !IsLayer(layer2))
    {
        ErrorString(Format("Failed IgnoreLayerCollision : layer numbers must be between 0 and %d", kHighestLayer));
        return;
    }
    // An object never reset or loaded has no rows, and the writes below index two of them.
    CompleteLayerCollisionMatrix();
    // Ignoring layers 3 and 5 clears 0x20 in row 3 and 0x08 in row 5. With equal layers both
    // writes touch the same bit, which does no harm.
    const uint32_t bit2 = 1u << layer2;
    const uint32_t bit1 = 1u << layer1;
    if (ignore)
    {
        m_LayerCollisionMatrix[layer1] &= ~bit2;
        m_LayerCollisionMatrix[layer2] &= ~bit1;
    }
    else
    {
        m_LayerCollisionMatrix[layer1] |= bit2;
        m_LayerCollisionMatrix[layer2] |= bit1;
    }
}

bool Physics2DSettings::GetIgnoreLayerCollision(int layer1, int layer2) const
{
    if (!IsLayer(layer1) || !IsLayer(layer2))
    {
        ErrorString(Format("Failed GetIgnoreLayerCollision : layer numbers must be between 0 and %d", kHighestLayer));
        return false;
    }
    // A bare object (never reset or loaded) has no rows yet: every layer collides.
    if ((size_t)layer1 >= m_LayerCollisionMatrix.size())
        return false;
    // One row is enough: IgnoreLayerCollision writes both halves, so pairs set through it read the
    // same in either order.
    return (m_LayerCollisionMatrix[layer1] & (1u << layer2)) == 0;
}

void Physics2DSettings::UpdateBox2DGravity()
{
    b2World* world = GetPhysicsWorld2D();
    // Without a world the value simply stays in m_Gravity.
    if (world == nullptr)
        return;
    world->SetGravity(b2Vec2(m_Gravity.x, m_Gravity.y));
    // Zero gravity sets nothing in motion, so sleeping bodies may go on sleeping.
    if (m_Gravity.x == 0.0f && m_Gravity.y == 0.0f)
        return;
    for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext())
        WakeForGravity(*body);
}

void Physics2DSettings::UpdateBox2DProperties()
{
    // Must be read before the next line overwrites the adapter's value; afterwards the two would
    // match and the refresh below would never run.
    const bool thresholdChanged = box2d_adapter::GetVelocityThreshold() != m_VelocityThreshold;
    box2d_adapter::SetVelocityThreshold(m_VelocityThreshold);
    box2d_adapter::SetPolygonRadius(m_MinPenetrationForPenalty);
    box2d_adapter::SetSleepTunables(m_TimeToSleep, m_LinearSleepTolerance, m_AngularSleepTolerance * kDegreesToRadians);
    b2SolverTunables limits;
    limits.maxLinearCorrection = m_MaxLinearCorrection;
    limits.maxAngularCorrection = m_MaxAngularCorrection * kDegreesToRadians;
    limits.maxTranslation = m_MaxTranslationSpeed;
    limits.maxTranslationSquared = m_MaxTranslationSpeed * m_MaxTranslationSpeed;
    limits.maxRotation = m_MaxRotationSpeed * kDegreesToRadians;
    // Squared from the radians, not the degrees: 360 becomes about 6.283, and its square about
    // 39.48.
    limits.maxRotationSquared = limits.maxRotation * limits.maxRotation;
    limits.baumgarte = m_BaumgarteScale;
    limits.toiBaumgarte = m_BaumgarteTimeOfImpactScale;
    box2d_adapter::SetSolverTunables(limits);
    b2World* world = GetPhysicsWorld2D();
    // The refresh visits existing fixtures and contacts, so changes to other tunables skip it.
    if (thresholdChanged && world != nullptr)
        box2d_adapter::RefreshRestitutionThresholds(*world);
}

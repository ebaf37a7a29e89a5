/*
 * Holds the shape and carving settings of an obstacle and gathers changes to them as bits in
 * m_ChangeFlags. Transform messages, loading, registration and the setters defined here add bits,
 * and the bits pile up until ClearChangeFlags empties them. Both shapes share m_Extents, which
 * stores half sizes: a cylinder keeps its radius in x and z and half its height in y. Velocity
 * takes a separate path, as its message overwrites m_Velocity and sets no bit.
 */
#include "NavMeshObstacle.h"

#include "Runtime/AI/NavMeshManager.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/GameObjectLocalBounds.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_REGISTER_CLASS(NavMeshObstacle, NavMeshObstacle, &NavMeshObstacle::InitializeClass, nullptr, &NavMeshObstacle::CleanupClass)
IMPLEMENT_OBJECT_SERIALIZE(NavMeshObstacle)

namespace
{
const float kMinimumExtent = 1e-05f;
// Bodies send their velocity to game objects that ask for it.
const uint32_t kSupportsVelocityChange = 32;

void OnTransformChangedHandler(void* receiver, int, MessageData& data)
{
    // The receiver arrives as a void pointer, so it goes back to Component first and then down to
    // the obstacle; a direct cast would skip any pointer adjustment between the two classes.
    static_cast<NavMeshObstacle*>(static_cast<Derud::Component*>(receiver))->OnTransformChanged(data.GetInt());
}

void OnVelocityChangedHandler(void* receiver, int, MessageData& data)
{
    // A message without a velocity leaves the last one in place.
    if (const Vector3f* velocity = data.GetPointer<Vector3f>())
        static_cast<NavMeshObstacle*>(static_cast<Derud::Component*>(receiver))->OnVelocityChanged(*velocity);
}

// Rounds to the nearest multiple of 0.001, halves upward: 0.1237 becomes 123.7, floor(124.2) gives
// 124, and the result is 0.124.
float RoundToGrid(float v) { return std::floor(v / 0.001f + 0.5f) * 0.001f; }
Vector3f RoundToGrid(const Vector3f& v) { return Vector3f(RoundToGrid(v.x), RoundToGrid(v.y), RoundToGrid(v.z)); }
} // namespace

NavMeshObstacle::NavMeshObstacle(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) { Reset(); }

NavMeshObstacle::~NavMeshObstacle() = default;

void NavMeshObstacle::InitializeClass()
{
    Derud::GameObject::RegisterMessageHandler(CLASS_NavMeshObstacle, kTransformChanged, &OnTransformChangedHandler, kMessageParameterInt);
    Derud::GameObject::RegisterMessageHandler(CLASS_NavMeshObstacle, kDidVelocityChange, &OnVelocityChangedHandler,
                                              kMessageParameterVelocityChange);
}

void NavMeshObstacle::Reset()
{
    Super::Reset();
    m_Shape = kBox;
    m_Extents = Vector3f(0.5f, 1.0f, 0.5f);
    m_MoveThreshold = 0.1f;
    m_Carve = false;
    m_CarveOnlyStationary = true;
    m_Center = Vector3f(0, 0, 0);
    m_TimeToStationary = 0.5f;
}

void NavMeshObstacle::SmartReset()
{
    Super::SmartReset();
    FitExtents();
}

void NavMeshObstacle::CheckConsistency()
{
    Super::CheckConsistency();
    // Any value other than kBox, even an unknown one, becomes kCylinder, so FitExtents then meets
    // a shape it knows.
    if (m_Shape != kBox)
        m_Shape = kCylinder;
    m_Extents = Vector3f(std::max(m_Extents.x, kMinimumExtent), std::max(m_Extents.y, kMinimumExtent), std::max(m_Extents.z, kMinimumExtent));
    m_MoveThreshold = std::max(m_MoveThreshold, 0.0f);
    m_TimeToStationary = std::max(m_TimeToStationary, 0.0f);
}

void NavMeshObstacle::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    m_ChangeFlags |= kChangedShape;
}

void NavMeshObstacle::AddToManager()
{
    if (NavMeshManager* manager = GetNavMeshManager())
        manager->RegisterObstacle(*this, m_ManagerHandle);
    // Set even without a manager, so the shape counts as changed when the flags are next read.
    m_ChangeFlags |= kChangedShape;
}

void NavMeshObstacle::RemoveFromManager()
{
    // A handle of -1 means the obstacle isn't registered, and there is nothing to take out.
    if (NavMeshManager* manager = GetNavMeshManager(); manager && m_ManagerHandle != -1)
        manager->UnregisterObstacle(m_ManagerHandle);
}

uint32_t NavMeshObstacle::CalculateSupportedMessages() { return kSupportsVelocityChange; }

void NavMeshObstacle::OnTransformChanged(int changeFlags)
{
    // The message's bits differ from ChangeFlags: its 8 becomes kChangedScale, which is 4, so the
    // argument can't be ORed in directly. An argument of 9 adds position and scale, 0x5.
    if (changeFlags & 1)
        m_ChangeFlags |= kChangedPosition;
    if (changeFlags & 2)
        m_ChangeFlags |= kChangedRotation;
    if (changeFlags & 8)
        m_ChangeFlags |= kChangedScale;
}

void NavMeshObstacle::FitExtents()
{
    // An unknown shape is reported and leaves the centre, the extents and the flags as they were.
    if (m_Shape != kBox && m_Shape != kCylinder)
    {
        ErrorStringObject("Unknown NavMeshObstacle shape", GetInstanceID());
        return;
    }
    AABB bounds;
    const bool found = CalculateGameObjectLocalBounds(&GetGameObject(), bounds);
    if (!found)
    {
        m_Center = Vector3f(0, 0, 0);
        m_Extents = m_Shape == kBox ? Vector3f(0.5f, 0.5f, 0.5f) : Vector3f(0.5f, 1.0f, 0.5f);
    }
    else if (m_Shape == kBox)
    {
        m_Center = RoundToGrid(bounds.GetCenter());
        m_Extents = RoundToGrid(bounds.GetExtent());
    }
    else
    {
        m_Center = RoundToGrid(bounds.GetCenter());
        // A cylinder is round, so the larger of the two horizontal half sizes becomes its radius:
        // (0.3, 1, 0.7) gives extents of (0.7, 1, 0.7).
        const float r = RoundToGrid(std::max(bounds.GetExtent().x, bounds.GetExtent().z));
        m_Extents = Vector3f(r, RoundToGrid(bounds.GetExtent().y), r);
    }
    m_ChangeFlags |= kChangedShape;
}

void NavMeshObstacle::SetShape(int shape)
{
    if (shape == m_Shape)
        return;
    m_Shape = shape;
    // The refit overwrites the centre and extents, so a caller that wants its own size must set
    // the shape first.
    FitExtents();
    m_ChangeFlags |= kChangedShape;
}

void NavMeshObstacle::SetCenter(const Vector3f& center)
{
    m_Center = center;
    m_ChangeFlags |= kChangedShape;
}

void NavMeshObstacle::SetExtents(const Vector3f& extents)
{
    m_Extents = extents;
    m_ChangeFlags |= kChangedShape;
}

void NavMeshObstacle::SetRadius(float radius)
{
    const float r = std::max(radius, kMinimumExtent);
    m_Extents.x = m_Extents.z = r;
    m_ChangeFlags |= kChangedShape;
}

void NavMeshObstacle::SetHeight(float height)
{
    // The argument is the full height but half of it is stored: 2 is kept as 1, and GetHeight
    // doubles it again.
    m_Extents.y = height > kMinimumExtent ? height * 0.5f : kMinimumExtent * 0.5f;
    m_ChangeFlags |= kChangedShape;
}

void NavMeshObstacle::SetCarving(bool carve)
{
    if (carve == m_Carve)
        return;
    m_Carve = carve;
    m_ChangeFlags |= kChangedShape;
}

void NavMeshObstacle::SetCarveOnlyStationary(bool value)
{
    if (value == m_CarveOnlyStationary)
        return;
    m_CarveOnlyStationary = value;
    m_ChangeFlags |= kChangedShape;
}

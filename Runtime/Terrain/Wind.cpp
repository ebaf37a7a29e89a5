/*
 * Turns wind zones into a force or a direction for a given box. A zone links its node into the
 * WindManager's list when added and unlinks it when removed or destroyed, so the sums run over
 * linked zones. Two paths share Forward and SphericalReach: ComputeWindForce pulses with time and
 * fades spherical zones with distance, while ComputeWindVector gives a steady direction and
 * strength, which ComputeAccumulatedWindVector sums for one mode.
 */
#include "Runtime/Terrain/Wind.h"

#include <cmath>

#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/TransferFunctions.h"

IMPLEMENT_CLASS(WindZone)
IMPLEMENT_OBJECT_SERIALIZE(WindZone)

WindZone::WindZone(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode), m_Node(this) {}

WindZone::~WindZone()
{
    m_Node.RemoveFromList();
}

void WindZone::AddToManager()
{
    // Unlinking first makes a repeated call move the zone to the back of the list instead of
    // linking it twice.
    m_Node.RemoveFromList();
    WindManager::GetInstance().GetList().push_back(m_Node);
}

void WindZone::RemoveFromManager()
{
    m_Node.RemoveFromList();
}

Vector3f WindZone::Forward() const
{
    const Transform* transform = QueryComponent<Transform>();
    if (transform == nullptr)
        return Vector3f(0.0f, 0.0f, 1.0f);
    return NormalizeSafe(RotateVectorByQuat(transform->GetRotation(), Vector3f(0.0f, 0.0f, 1.0f)));
}

float WindZone::SphericalReach(const AABB& bounds, Vector3f& direction) const
{
    const Transform* transform = QueryComponent<Transform>();
    const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    // 1 at distance 0, 0 at the radius and negative beyond it: radius 20 and distance 10 give 1 -
    // 100 / 400 = 0.75.
    const float reach = 1.0f - CalculateSqrDistance(position, bounds) / (m_Radius * m_Radius);
    const Vector3f target(bounds.m_Center.x, bounds.m_Center.y + bounds.m_Extent.y * 0.5f, bounds.m_Center.z);
    // A zone exactly at the target has no direction to blow in: it blows nowhere.
    direction = NormalizeSafe(target - position);
    return reach;
}

Vector4f WindZone::ComputeWindForce(const AABB& bounds, float time) const
{
    // At frequency 0.01 the fastest cosine repeats every 200 units of time. The three cosines
    // times 0.333 stay within about -1 to 1, so a magnitude of 0.5 keeps the pulse between about
    // 0.5 and 1.5.
    const float phase = bounds.m_Center.z * 0.1f + (bounds.m_Center.x * 0.1f + time * 3.1415927f * m_WindPulseFrequency);
    const float pulse =
        1.0f + m_WindPulseMagnitude * (std::cos(phase) + std::cos(0.375f * phase) + std::cos(0.05f * phase)) * 0.333f;
    if (m_Mode == kDirectional)
    {
        const Vector3f force = Forward() * m_WindMain;
        return Vector4f(force * pulse, m_WindTurbulence * pulse);
    }
    Vector3f direction;
    const float reach = SphericalReach(bounds, direction);
    // The negated test also rejects NaN, which a radius of 0 gives at distance 0.
    if (!(reach > 0.0f))
        return Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    const float k = pulse * reach;
    return Vector4f(direction * m_WindMain * k, m_WindTurbulence * k);
}

bool WindZone::ComputeWindVector(const AABB& bounds, Vector4f& out) const
{
    if (m_Mode == kDirectional)
    {
        out = Vector4f(Forward(), m_WindMain);
        return true;
    }
    Vector3f direction;
    if (!(SphericalReach(bounds, direction) > 0.0f))
        return false;
    out = Vector4f(direction, m_WindMain);
    return true;
}

WindManager& WindManager::GetInstance()
{
    static WindManager manager;
    return manager;
}

Vector4f WindManager::ComputeWindForce(const AABB& bounds, float time) const
{
    Vector4f force(0.0f, 0.0f, 0.0f, 0.0f);
    for (ListNode<WindZone>& node : m_Zones)
    {
        const Vector4f zone = node->ComputeWindForce(bounds, time);
        // Opposing zones cancel in xyz, but their turbulence in w still adds up.
        force = Vector4f(force.x + zone.x, force.y + zone.y, force.z + zone.z, force.w + zone.w);
    }
    return force;
}

Vector4f WindManager::ComputeWindForce(const AABB& bounds) const
{
    if (m_Zones.empty())
        return Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    const TimeManager* time = GetTimeManagerPtr();
    return ComputeWindForce(bounds, time != nullptr ? (float)time->GetTimeSinceLevelLoad() : 0.0f);
}

Vector3f ComputeAccumulatedWindVector(const AABB& bounds, WindZone::WindZoneMode mode)
{
    Vector3f sum(0.0f, 0.0f, 0.0f);
    for (ListNode<WindZone>& node : WindManager::GetInstance().GetList())
    {
        Vector4f wind;
        // A spherical zone that barely reaches the box counts with its full main strength here.
        if (node->GetMode() == mode && node->ComputeWindVector(bounds, wind))
            sum += Vector3f(wind.x, wind.y, wind.z) * wind.w;
    }
    return sum;
}

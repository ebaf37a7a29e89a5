#pragma once

#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/LinkedList.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialize/StoredEnum.h"

// A source of wind (class 182): directional zones blow along their forward axis everywhere,
// spherical ones away from their position within their radius. The zone itself does no work per
// frame; trees, the terrain's tree renderer and the SpeedTree wind ask the manager for the wind
// on a box.
//
// Threads: main thread.
class WindZone : public Behaviour
{
    REGISTER_DERIVED_CLASS(WindZone, Behaviour)
    DECLARE_OBJECT_SERIALIZE()

public:
    enum WindZoneMode
    {
        kDirectional = 0,
        kSpherical = 1
    };
    static constexpr int kModeCount = 2;

    WindZone(MemLabelIdentifier label, ObjectCreationMode mode);

    void AddToManager() override;
    void RemoveFromManager() override;

    // xyz the force, w the turbulence; both pulse with time, out of step at different places.
    Vector4f ComputeWindForce(const AABB& bounds, float time) const;
    // The unpulsed direction (xyz) and main strength (w); false when a spherical zone does not
    // reach the box (out is left as it was).
    bool ComputeWindVector(const AABB& bounds, Vector4f& out) const;

    WindZoneMode GetMode() const { return m_Mode; }
    void SetMode(WindZoneMode mode) { m_Mode = mode; }
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius) { m_Radius = radius; }
    float GetWindMain() const { return m_WindMain; }
    void SetWindMain(float value) { m_WindMain = value; }
    float GetWindTurbulence() const { return m_WindTurbulence; }
    void SetWindTurbulence(float value) { m_WindTurbulence = value; }
    float GetWindPulseMagnitude() const { return m_WindPulseMagnitude; }
    void SetWindPulseMagnitude(float value) { m_WindPulseMagnitude = value; }
    float GetWindPulseFrequency() const { return m_WindPulseFrequency; }
    void SetWindPulseFrequency(float value) { m_WindPulseFrequency = value; }

    ListNode<WindZone>& GetNode() { return m_Node; }

protected:
    ~WindZone() override;

private:
    Vector3f Forward() const;
    // The reach 1 - d^2 / radius^2 of a spherical zone and its direction towards the box.
    float SphericalReach(const AABB& bounds, Vector3f& direction) const;

    WindZoneMode m_Mode = kDirectional;
    float m_Radius = 20.0f;
    float m_WindMain = 1.0f;
    float m_WindTurbulence = 1.0f;
    float m_WindPulseMagnitude = 0.5f;
    float m_WindPulseFrequency = 0.01f;
    ListNode<WindZone> m_Node;
};

template<class TransferFunction>
void WindZone::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    int mode = (int)m_Mode;
    transfer.Transfer(mode, "m_Mode");
    if constexpr (TransferFunction::IsReading())
        m_Mode = StoredEnumValue(mode, kModeCount, kDirectional, "WindZone m_Mode", GetInstanceID());
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_WindMain, "m_WindMain");
    transfer.Transfer(m_WindTurbulence, "m_WindTurbulence");
    transfer.Transfer(m_WindPulseMagnitude, "m_WindPulseMagnitude");
    transfer.Transfer(m_WindPulseFrequency, "m_WindPulseFrequency");
}

// The zones that are enabled and active, in the order they became so.
class WindManager
{
public:
    typedef List<ListNode<WindZone>> WindZoneList;

    static WindManager& GetInstance();

    WindZoneList& GetList() { return m_Zones; }
    // The sum over all zones at the time since the scene was loaded.
    Vector4f ComputeWindForce(const AABB& bounds) const;
    Vector4f ComputeWindForce(const AABB& bounds, float time) const;
    // Unlinks every zone still listed (module clean-up).
    void Clear() { m_Zones.clear(); }

private:
    mutable WindZoneList m_Zones;
};

// The sum of direction x strength of the zones of one mode that reach the box; the directional
// sum does not depend on the box.
Vector3f ComputeAccumulatedWindVector(const AABB& bounds, WindZone::WindZoneMode mode);

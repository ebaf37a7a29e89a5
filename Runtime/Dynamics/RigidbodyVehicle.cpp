// The part of Rigidbody that carries its wheel colliders' vehicle.

#include "External/PhysicsSDK/Vehicle.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/WheelCollider.h"
#include "Runtime/Dynamics/WheelVehicleRegistry.h"

// Just stores the three values and frees nothing. `results` must come from new[], since
// ForgetVehicle releases it with delete[].
void Rigidbody::SetVehicle(PhysicsSDK::VehicleNoDrive* vehicle, PhysicsSDK::WheelQueryResult* results, int index)
{
    m_Vehicle = vehicle;
    m_WheelQueryResults = results;
    m_VehicleIndex = index;
}

std::vector<WheelCollider*> Rigidbody::GetVehicleWheels() const
{
    std::vector<WheelCollider*> wheels;
    if (!m_Vehicle)
        return wheels;
    // Disabled wheels and wheels with no collider attached are left out.
    for (uint32_t i = 0; i < m_Vehicle->getNbWheels(); ++i)
        if (!m_Vehicle->mWheelsSimData.getIsWheelDisabled(i))
            if (auto* wheel = static_cast<WheelCollider*>(m_Vehicle->mWheelsDynData.getUserData(i)))
                wheels.push_back(wheel);
    return wheels;
}

void Rigidbody::ForgetVehicle()
{
    // The wheels are told first, while m_Vehicle is still set, because GetVehicleWheels reads it.
    // The array is freed before SetVehicle overwrites its pointer.
    for (WheelCollider* wheel : GetVehicleWheels())
        wheel->ForgetVehicle();
    delete[] m_WheelQueryResults;
    SetVehicle(nullptr, nullptr, -1);
}

void Rigidbody::InvalidateAssociatedVehicle()
{
    // An index of -1 means the body has no vehicle.
    if (m_VehicleIndex != -1)
        InvalidateVehicle(m_VehicleIndex);
}

void Rigidbody::UpdateVehicleMasses()
{
    if (m_Vehicle)
        WheelCollider::UpdateVehicleSpringCMOffsetsAndMasses(*this, *m_Vehicle, m_Mass);
}

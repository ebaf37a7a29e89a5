/*
 * Maps an engine force mode to an SDK mode through a table and, for linear forces, works the mass
 * into the vector so that just force or impulse comes out.
 */
#include "Runtime/Dynamics/RigidbodyForceMode.h"

using PhysicsSDK::ForceMode::Enum;

PhysicsSDK::ForceMode::Enum TorqueForceMode(int mode)
{
    static constexpr Enum kTable[5] = {PhysicsSDK::ForceMode::eIMPULSE, PhysicsSDK::ForceMode::eVELOCITY_CHANGE,
                                       PhysicsSDK::ForceMode::eFORCE, PhysicsSDK::ForceMode::eFORCE,
                                       PhysicsSDK::ForceMode::eACCELERATION};
    // Mode 0 fails the range test, so the index never drops below 0.
    return mode >= 1 && mode <= 5 ? kTable[mode - 1] : PhysicsSDK::ForceMode::eFORCE;
}

void ModeToForceOrImpulse(const Vector3f& vector, int mode, float mass, Vector3f& outVector, Enum& outMode)
{
    outMode = TorqueForceMode(mode);
    outVector = vector;
    // With mass 2, the vector (3, 0, 0) in mode 5 becomes a force of (6, 0, 0), and in mode 2 an
    // impulse of (6, 0, 0).
    if (outMode == PhysicsSDK::ForceMode::eACCELERATION)
    {
        outMode = PhysicsSDK::ForceMode::eFORCE;
        outVector = vector * mass;
    }
    else if (outMode == PhysicsSDK::ForceMode::eVELOCITY_CHANGE)
    {
        outMode = PhysicsSDK::ForceMode::eIMPULSE;
        outVector = vector * mass;
    }
}

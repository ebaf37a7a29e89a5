#include "Runtime/ParticleSystem/Modules/CollisionModule.h"

CollisionModule::CollisionModule() : ParticleSystemModule(false)
{
    bounce.SetScalar(1.0f);
    dampen.SetScalar(0.0f);
    energyLossOnCollision.SetScalar(0.0f);
}

void CollisionModule::CheckConsistency()
{
    ClampCurveScalar(dampen, 0.0f, 1.0f);
    ClampCurveScalar(bounce, 0.0f, 2.0f);
    ClampCurveScalar(energyLossOnCollision, 0.0f, 1.0f);
    radiusScale = radiusScale > 0.01f ? radiusScale : 0.01f;
}

#include "Runtime/ParticleSystem/Modules/SizeModules.h"

#include "Runtime/ParticleSystem/ParticleSystemUtils.h"

void SizeBySpeedModule::CheckConsistency()
{
    KeepSpeedRangeWidth(range);
}

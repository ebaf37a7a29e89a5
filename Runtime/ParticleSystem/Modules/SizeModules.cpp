#include "Runtime/ParticleSystem/Modules/SizeModules.h"

#include <algorithm>

void SizeBySpeedModule::CheckConsistency()
{
    range.x = std::min(range.x, range.y - 0.001f);
}

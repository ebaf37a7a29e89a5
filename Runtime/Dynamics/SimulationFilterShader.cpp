#include "Runtime/Dynamics/SimulationFilterShader.h"

#include "Runtime/Dynamics/PhysicsFilterWords.h"

using namespace PhysicsSDK;

namespace
{
const PhysicsFilterSource* gSource = nullptr;

// Continuous detection: one side continuous against a static other, or continuous-dynamic
// against a moving other. The mask keeps the pairs of bits that line up after the shift (static
// with continuous, dynamic with continuous-dynamic) and leaves the vehicle tag out.
bool ContinuousPair(uint32_t word2a, uint32_t word2b)
{
    return (((word2a & (word2b >> 2)) | (word2b & (word2a >> 2))) & 0x3FF3) != 0;
}
}

void SetPhysicsFilterSource(const PhysicsFilterSource* source)
{
    gSource = source;
}

const PhysicsFilterSource* GetPhysicsFilterSource()
{
    return gSource;
}

FilterFlags SimulationFilterShader(FilterObjectAttributes attributes0, FilterData filterData0,
                                   FilterObjectAttributes attributes1, FilterData filterData1, PairFlags& pairFlags,
                                   const void*, uint32_t)
{
    const bool layerIgnore = gSource && gSource->GetIgnoreCollision(int(filterData0.word0 & kFilterLayerMask),
                                                                    int(filterData1.word0 & kFilterLayerMask));
    const bool pairIgnore = gSource && gSource->GetIgnoreCollision(filterData0, filterData1);
    if (((filterData0.word2 | filterData1.word2) & kFilterCollisionDisabled) || layerIgnore || pairIgnore)
        return FilterFlag::eSUPPRESS;

    pairFlags = PairFlags(((filterData0.word0 | filterData1.word0) >> 8) & 0xFFFF);
    if ((attributes0 | attributes1) & FilterObjectFlag::eTRIGGER)
        pairFlags |= PairFlag::eNOTIFY_TOUCH_FOUND | PairFlag::eNOTIFY_TOUCH_LOST;
    else
        pairFlags |= PairFlag::eSOLVE_CONTACT | PairFlag::eDETECT_DISCRETE_CONTACT;
    if (ContinuousPair(filterData0.word2, filterData1.word2))
        pairFlags |= PairFlag::eSOLVE_CONTACT | PairFlag::eDETECT_CCD_CONTACT;
    return FilterFlag::eDEFAULT;
}

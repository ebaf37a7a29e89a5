#include "Runtime/dizozud/human/HandNames.h"

namespace dizozud
{
namespace hand
{
namespace
{
const char* const kFingerNames[kLastFinger] = {"Thumb", "Index", "Middle", "Ring", "Little"};
const char* const kPhalangeNames[kLastPhalange] = {"Proximal", "Intermediate", "Distal"};
const char* const kFingerDoFNames[kLastFingerDoF] = {"1 Stretched", "Spread", "2 Stretched", "3 Stretched"};
}

const char* FingerName(int finger)
{
    return kFingerNames[finger];
}

const char* PhalangeName(int phalange)
{
    return kPhalangeNames[phalange];
}

const char* FingerDoFName(int dof)
{
    return kFingerDoFNames[dof];
}
}
}

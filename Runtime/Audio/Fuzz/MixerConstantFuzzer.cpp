#include "Runtime/Audio/Fuzz/AudioFuzzSystem.h"
#include "Runtime/Audio/Fuzz/MixerFuzzEntries.h"
#include "Runtime/Utilities/Fuzz/FuzzHarness.h"

namespace
{
// 256 frames an update: every step runs the effects the runtime built once.
const char* ReadMixers(const uint8_t* data, size_t size)
{
    return mixerfuzz::FuzzMixerConstant(audiofuzz::NonRealTimeSystem(256), data, size);
}
}

DERUD_FUZZ_HARNESS(ReadMixers)

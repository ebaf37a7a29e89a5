#include "External/SoundSystem/Fuzz/SoundFuzzEntries.h"
#include "Runtime/Audio/Fuzz/AudioFuzzSystem.h"
#include "Runtime/Utilities/Fuzz/FuzzHarness.h"

namespace
{
// 4096 frames an update: a seed plays to its end in the entry's few updates.
const char* ReadSounds(const uint8_t* data, size_t size)
{
    return soundfuzz::FuzzSoundFile(audiofuzz::NonRealTimeSystem(4096), data, size);
}
}

DERUD_FUZZ_HARNESS(ReadSounds)

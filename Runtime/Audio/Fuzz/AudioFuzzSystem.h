#pragma once

#include <cstdlib>

#include "External/SoundSystem/SoundSystem.h"

// The audio harnesses' system, made once for the whole run: the non-real-time output at 48 kHz,
// 256-frame blocks, each update mixing `framesPerUpdate` frames on the calling thread. A system
// that cannot start ends the run: nothing could be fuzzed.
namespace audiofuzz
{
inline SoundSystem::System& NonRealTimeSystem(unsigned framesPerUpdate)
{
    using namespace SoundSystem;
    static System* const system = [framesPerUpdate] {
        System* made = nullptr;
        if (System_Create(&made) != OK || made->setOutput(OUTPUT_NOSOUND_NRT) != OK ||
            made->setSoftwareFormat(48000, SOUND_FORMAT_PCMFLOAT, 0, 8, 1) != OK || made->setDSPBufferSize(256, 4) != OK ||
            made->init(64, 0, nullptr) != OK || made->setNonRealTimeFrames(framesPerUpdate) != OK)
            std::abort();
        return made;
    }();
    return *system;
}
}

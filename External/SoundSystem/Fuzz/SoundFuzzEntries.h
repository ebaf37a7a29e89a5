#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "External/SoundSystem/SoundSystem.h"

// The entry of the sound file fuzz harness (Runtime/Audio/Fuzz/SoundFileFuzzer.cpp, `make fuzz`:
// the harness sits with the engine's audio, above the fuzz helpers), also called by the
// corruption test here and the corpus replay test there: the bytes opened from memory as a
// sample and as a stream (WAV, Ogg Vorbis and banks are told apart by their magic), every
// opened sound and sub-sound played through a few updates. Main thread; the system is the
// caller's, on OUTPUT_NOSOUND_NRT. Null when what must hold on any input held.
namespace soundfuzz
{
// What must hold of one open: it answers OK or a file error, a refusal hands out no sound, and
// an opened sound has a sane shape and plays to its end without reading outside its data.
inline const char* OpenAndPlay(SoundSystem::System& system, const uint8_t* data, size_t size, SoundSystem::Mode mode,
                               SoundSystem::SoundType suggested)
{
    using namespace SoundSystem;
    CreateSoundExInfo ex{};
    ex.cbsize = sizeof ex;
    ex.length = unsigned(size);
    ex.suggestedsoundtype = suggested;
    // A zero-length open still needs an address: one byte the open may not read.
    const uint8_t none = 0;
    Sound* sound = nullptr;
    const Result r = system.createSound(reinterpret_cast<const char*>(size ? data : &none), mode | MODE_OPENMEMORY, &ex, &sound);
    // An empty memory open is a wrong argument, not a bad file.
    const bool refusedEmpty = size == 0 && r == ERR_INVALID_PARAM;
    if (r != OK && r != ERR_FORMAT && r != ERR_FILE_BAD && r != ERR_FILE_EOF && r != ERR_MEMORY && !refusedEmpty)
        return "an open answered neither success nor a file error";
    if (r != OK)
        return sound != nullptr ? "a refused open handed out a sound" : nullptr;
    if (sound == nullptr)
        return "an open answered success without a sound";
    const char* failure = nullptr;
    int subs = 0;
    sound->getNumSubSounds(&subs);
    std::vector<Sound*> play = {sound};
    for (int i = 0; i < subs && failure == nullptr; ++i)
    {
        Sound* sub = nullptr;
        if (sound->getSubSound(i, &sub) != OK || sub == nullptr)
            failure = "a listed sub-sound could not be had";
        play.push_back(sub);
    }
    for (Sound* p : play)
    {
        if (failure != nullptr || p == nullptr)
            break;
        int channels = 0;
        p->getFormat(nullptr, nullptr, &channels, nullptr);
        if (channels < (subs && p == sound ? 0 : 1) || channels > 8)
        {
            failure = "a sound with a channel count outside 1 .. 8";
            break;
        }
        unsigned length = 0;
        p->getLength(&length, TIMEUNIT_PCM);
        Channel c;
        if (system.playSound(CHANNEL_FREE, p, false, &c) == OK)
        {
            for (int i = 0; i < 4; ++i)
                system.update();
            c.stop();
        }
    }
    sound->release();
    return failure;
}

inline const char* FuzzSoundFile(SoundSystem::System& system, const uint8_t* data, size_t size)
{
    using namespace SoundSystem;
    for (Mode mode : {MODE_CREATESAMPLE, MODE_CREATESTREAM})
        if (const char* failure = OpenAndPlay(system, data, size, mode, SOUND_TYPE_UNKNOWN))
            return failure;
    return nullptr;
}
} // namespace soundfuzz

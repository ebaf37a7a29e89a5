#pragma once

#include <map>
#include <memory>
#include <mutex>

namespace HostAudio
{
class OutputStream;
}

// A player's sound: the movie's audio tracks decoded with libavcodec, resampled with
// libswresample to the speaker's rate and channels, mixed at the item's volumes and played on the
// first output of the speaker facility (Host/Audio: the machine's device through SDL2, or a test
// backend's pulled output). Decoding happens as the output asks for frames, on its thread; a
// network movie's file opens on the global queue and is silent until it has.
//
// Where there is no output (headless runs, a machine without a sound card) a movie plays
// without sound.
namespace host
{
class MovieAsset;

enum class MovieSoundOutput
{
    kNone,      // movies play silently: headless runs, and tests unless they choose the speaker
    kSpeaker,   // the speaker facility's first output device
};
// Where players put their sound. Main thread, before a player plays.
void SetMovieSoundOutput(MovieSoundOutput output);
MovieSoundOutput GetMovieSoundOutput();

// An item's audio mix: the volume of each audio track. Written on the main thread, read by the
// sound's output thread.
class MovieAudioMix
{
public:
    void SetVolume(int trackID, float volume);
    // 1 for tracks without an entry.
    float GetVolume(int trackID) const;

private:
    mutable std::mutex m_Lock;
    std::map<int, float> m_Volumes;
};

class MovieSound
{
public:
    // Null when there is nothing to hear: no output chosen or at hand, no audio track, or a file
    // whose sound cannot be decoded.
    static std::unique_ptr<MovieSound> Make(const MovieAsset& asset, std::shared_ptr<const MovieAudioMix> mix);
    ~MovieSound();   // the output is closed first: no more frames are asked for
    MovieSound(const MovieSound&) = delete;
    MovieSound& operator=(const MovieSound&) = delete;

    // Plays from `seconds` into the movie: where the sound already is when that is within a
    // tenth of a second of it (a resume), else from there after a seek.
    void Play(double seconds);
    // Silent until the next Play; the position is kept.
    void Pause();

    struct State;

private:
    MovieSound() = default;
    std::shared_ptr<State> m_State;
    std::unique_ptr<HostAudio::OutputStream> m_Output;
};
}

#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace HostAudio
{
class TestBackend;
}

// A run's sound on the run's one clock (the batch player's frames, the shell's display refreshes
// on this machine). With the audio engine's non-real-time output (the "nrt" output override), the
// mix is kept at the clock's time: each engine update mixes the output frames of the clock's time
// since the last one, however many ticks passed between updates, so the mix of a run (written to a
// WAV file by "nrt:PATH") repeats sample for sample whatever the machine's load and keeps pace with
// game time. A WAV file given as the microphone becomes the only record device (the speaker and
// microphone facility's deterministic backend; the user's microphone authorization is granted) and
// releases its frames on the same clock, so a recording of N seconds of game time holds N seconds
// of the file: the frames from when it starts, as a microphone hears. A recording that opens
// after the whole file has played hears silence; the clock says so in the log.
//
// Main thread; one per run, alive from before the engine starts until after it is cleaned up.
class PlayerAudioClock
{
public:
    PlayerAudioClock();
    // Installs the microphone when `microphoneWav` is not empty; false (nothing installed) when
    // that file is not a WAV file. The clock runs `ticksPerSecond` ticks a second.
    bool Begin(const std::string& microphoneWav, int ticksPerSecond);
    // The clock stands at `ticks` (1 once the first tick has passed): the microphone has released
    // its frames up to then, and the next engine update mixes the output up to then.
    void AdvanceTo(long long ticks);
    // Before frame `frame` (0 first) of a run whose frames are the ticks: AdvanceTo(frame + 1).
    void BeforeFrame(int frame) { AdvanceTo((long long)frame + 1); }
    // Restores the facility's real backend.
    void End();
    ~PlayerAudioClock();

    // The name the WAV microphone is listed under.
    static const char* const kMicrophoneName;

private:
    int m_TicksPerSecond = 60;
    int m_MicrophoneRate = 0;
    long long m_MicrophoneReleased = 0;
    std::string m_MicrophonePath;
    int m_MicrophoneOpenings = 0;   // the openings already looked at
    // The mix's start on the clock: the tick before the output was first seen, and the engine's
    // mixed-frame count then (its own start-up mixes stand before the clock's time).
    bool m_MixSeen = false;
    long long m_MixStartTick = 0;
    uint64_t m_MixStartFrames = 0;
    std::unique_ptr<HostAudio::TestBackend> m_Backend;
};

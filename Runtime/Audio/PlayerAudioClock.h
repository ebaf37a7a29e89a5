#pragma once

#include <memory>
#include <string>

namespace HostAudio
{
class TestBackend;
}

// A run's sound on its frame clock (the batch player's and the shell's on this machine). With the
// audio engine's non-real-time output (the "nrt" output override), every frame mixes exactly the
// output frames of its game time step, so the mix of a run (written to a WAV file by "nrt:PATH")
// repeats sample for sample whatever the machine's load. A WAV file given as the microphone becomes
// the only record device (the speaker and microphone facility's deterministic backend; the user's
// microphone authorization is granted) and releases the frames of each frame's time step before the
// frame runs, so a recording advances with the mix.
//
// Main thread; one per run, alive from before the engine starts until after it is cleaned up.
class PlayerAudioClock
{
public:
    PlayerAudioClock();
    // Installs the microphone when `microphoneWav` is not empty; false (nothing installed) when
    // that file is not a WAV file.
    bool Begin(const std::string& microphoneWav, int captureFramerate);
    // Before frame `frame` (0 first): this frame's output frames and microphone frames.
    void BeforeFrame(int frame);
    // Restores the facility's real backend.
    void End();
    ~PlayerAudioClock();

    // The name the WAV microphone is listed under.
    static const char* const kMicrophoneName;

private:
    int m_CaptureFramerate = 60;
    int m_MicrophoneRate = 0;
    std::unique_ptr<HostAudio::TestBackend> m_Backend;
};

/*
 * Turns a run's tick count into two frame budgets: how much of the microphone's WAV file is
 * released, and how much sound the next engine update mixes. AdvanceTo works from totals since the
 * start rather than from steps per call, so skipped ticks are caught up at once. The object owns
 * the capture backend while the audio facility is given a raw pointer to it, so End detaches it
 * before freeing it.
 */
#include "Runtime/Audio/PlayerAudioClock.h"

#include <algorithm>

#include "External/SoundSystem/SoundSystem.h"
#include "Host/Audio/AudioDevices.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/UserAuthorizationManager.h"
#include "Runtime/Utilities/Word.h"

const char* const PlayerAudioClock::kMicrophoneName = "WAV File Microphone";

namespace
{
// The frames of `rate` in `ticks` ticks of `ticksPerSecond`, rounded down: differences of these
// totals lose no frame to rounding over a long run.
long long FramesAt(int rate, long long ticks, int ticksPerSecond)
{
    // At 44100 Hz and 144 ticks a second, ticks 1 to 4 give totals of 306, 612, 918 and 1225, so
    // the steps are 306, 306, 306 and 307.
    return (long long)rate * ticks / ticksPerSecond;
}
}

bool PlayerAudioClock::Begin(const std::string& microphoneWav, int ticksPerSecond)
{
    // A zero or negative rate falls back to 60, which keeps the divisor in FramesAt above zero.
    m_TicksPerSecond = ticksPerSecond > 0 ? ticksPerSecond : 60;
    if (microphoneWav.empty())
        return true;
    auto backend = std::make_unique<HostAudio::TestBackend>();
    if (!backend->AddCaptureWav(kMicrophoneName, microphoneWav))
    {
        ErrorString("player: the microphone file " + microphoneWav + " is not a WAV file");
        return false;
    }
    m_MicrophoneRate = backend->captureInfo(0).rate;
    m_MicrophonePath = microphoneWav;
    m_Backend = std::move(backend);
    HostAudio::SetBackend(m_Backend.get());
    // A person running the player with a microphone file has granted the microphone.
    UserAuthorizationManager& authorization = GetUserAuthorizationManager();
    if (authorization.BeginUserAuthorizationRequest(kUserAuthorizationMicrophone, nullptr))
        authorization.ReplyToUserAuthorizationRequest(true);
    printf_console("player: microphone \"%s\" plays %s (%d Hz)\n", kMicrophoneName, microphoneWav.c_str(), m_MicrophoneRate);
    return true;
}

void PlayerAudioClock::AdvanceTo(long long ticks)
{
    if (m_Backend)
    {
        const long long due = FramesAt(m_MicrophoneRate, ticks, m_TicksPerSecond);
        if (due > m_MicrophoneReleased)
            m_Backend->Feed(0, size_t(due - m_MicrophoneReleased));
        // The total never falls, so a call with an earlier tick feeds nothing and releases no
        // frame twice.
        m_MicrophoneReleased = std::max(m_MicrophoneReleased, due);
        const HostAudio::TestBackend::CaptureOpenings openings = m_Backend->captureOpenings(0);
        if (openings.count != m_MicrophoneOpenings)
        {
            m_MicrophoneOpenings = openings.count;
            if (openings.length > 0 && openings.releasedAtLastOpen >= openings.length)
                WarningString(Format("player: the microphone file %s had played to its end (%.1f s) when a recording opened it, %.1f s into the run: "
                                     "the recording hears silence",
                                     m_MicrophonePath.c_str(), double(openings.length) / m_MicrophoneRate, double(ticks) / m_TicksPerSecond));
        }
    }
    AudioManager* manager = GetAudioManagerPtr();
    SoundSystem::System* system = manager != nullptr ? manager->GetFMODSystem() : nullptr;
    SoundSystem::OutputType output = SoundSystem::OUTPUT_NOSOUND;
    if (system == nullptr || system->getOutput(&output) != SoundSystem::OK || output != SoundSystem::OUTPUT_NOSOUND_NRT)
        return;
    int rate = 0;
    if (system->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr) != SoundSystem::OK || rate <= 0)
        return;
    unsigned high = 0, low = 0;
    system->getDSPClock(&high, &low);
    const uint64_t mixed = (uint64_t(high) << 32) | low;
    if (!m_MixSeen)
    {
        m_MixSeen = true;
        m_MixStartTick = ticks - 1;
        m_MixStartFrames = mixed;
    }
    // If the output is first seen at tick 1 with 1024 frames mixed, 48000 Hz and 60 ticks a second
    // make 800 due. At tick 3, with 800 mixed since, 2400 - 800 leaves 1600.
    const long long due = FramesAt(rate, ticks, m_TicksPerSecond) - FramesAt(rate, m_MixStartTick, m_TicksPerSecond);
    const long long left = due - (long long)(mixed - m_MixStartFrames);
    // Zero would ask for one block: a mix ahead of the clock (an update of the engine's own
    // between ticks) takes one frame, and the clock's later ticks absorb it.
    system->setNonRealTimeFrames(left > 0 ? unsigned(left) : 1u);
}

void PlayerAudioClock::End()
{
    // Only a backend installed by Begin is taken down, so a second call, as from the destructor,
    // does nothing.
    if (m_Backend)
        HostAudio::SetBackend(nullptr);
    m_Backend.reset();
}

// Defined here because the header only forward-declares TestBackend, and deleting it through the
// unique_ptr needs the complete type.
PlayerAudioClock::PlayerAudioClock() = default;

PlayerAudioClock::~PlayerAudioClock()
{
    End();
}

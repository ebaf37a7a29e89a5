#include "Runtime/Audio/PlayerAudioClock.h"

#include "External/SoundSystem/SoundSystem.h"
#include "Host/Audio/AudioDevices.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/UserAuthorizationManager.h"

const char* const PlayerAudioClock::kMicrophoneName = "WAV File Microphone";

namespace
{
// The frames of `rate` that fall into frame `frame` at `framerate` frames per second: the
// difference of two rounded-down totals, so no frame is lost to rounding over a long run.
unsigned FramesOfStep(int rate, int framerate, int frame)
{
    const long long before = (long long)rate * frame / framerate;
    const long long after = (long long)rate * (frame + 1) / framerate;
    return unsigned(after - before);
}
}

bool PlayerAudioClock::Begin(const std::string& microphoneWav, int captureFramerate)
{
    m_CaptureFramerate = captureFramerate;
    if (microphoneWav.empty())
        return true;
    auto backend = std::make_unique<HostAudio::TestBackend>();
    if (!backend->AddCaptureWav(kMicrophoneName, microphoneWav))
    {
        ErrorString("player: the microphone file " + microphoneWav + " is not a WAV file");
        return false;
    }
    m_MicrophoneRate = backend->captureInfo(0).rate;
    m_Backend = std::move(backend);
    HostAudio::SetBackend(m_Backend.get());
    // A person running the player with a microphone file has granted the microphone.
    UserAuthorizationManager& authorization = GetUserAuthorizationManager();
    if (authorization.BeginUserAuthorizationRequest(kUserAuthorizationMicrophone, nullptr))
        authorization.ReplyToUserAuthorizationRequest(true);
    printf_console("player: microphone \"%s\" plays %s (%d Hz)\n", kMicrophoneName, microphoneWav.c_str(), m_MicrophoneRate);
    return true;
}

void PlayerAudioClock::BeforeFrame(int frame)
{
    if (m_Backend)
        m_Backend->Feed(0, FramesOfStep(m_MicrophoneRate, m_CaptureFramerate, frame));
    AudioManager* manager = GetAudioManagerPtr();
    SoundSystem::System* system = manager != nullptr ? manager->GetFMODSystem() : nullptr;
    SoundSystem::OutputType output = SoundSystem::OUTPUT_NOSOUND;
    if (system == nullptr || system->getOutput(&output) != SoundSystem::OK || output != SoundSystem::OUTPUT_NOSOUND_NRT)
        return;
    int rate = 0;
    if (system->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr) == SoundSystem::OK && rate > 0)
        system->setNonRealTimeFrames(FramesOfStep(rate, m_CaptureFramerate, frame));
}

void PlayerAudioClock::End()
{
    if (m_Backend)
        HostAudio::SetBackend(nullptr);
    m_Backend.reset();
}

PlayerAudioClock::PlayerAudioClock() = default;

PlayerAudioClock::~PlayerAudioClock()
{
    End();
}

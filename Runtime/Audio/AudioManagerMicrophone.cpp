// Microphone recording of the audio manager: the recording devices by unique name, and
// recordings into a new clip named "Microphone" whose sound the engine fills on its own thread.
// Main thread.

#include "Runtime/Audio/AudioManager.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioErrors.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/UserAuthorizationManager.h"
#include "Runtime/Utilities/Word.h"

#include <cstring>

using namespace SoundSystem;

namespace
{
// Authorization bit of the microphone in the user authorization modes.
constexpr int32_t kMicrophoneAuthorization = kUserAuthorizationMicrophone;

bool MicrophoneAuthorized()
{
    return GetUserAuthorizationManager().HasUserAuthorization(kMicrophoneAuthorization);
}

void ReportError(const char* message, Result result)
{
    ErrorString(Format("%s. result=%d (%s)", message, int(result), AudioResultText(result)));
}
}

// The result follows the order of the table, not the best quality: a device reporting both PCM16
// and PCMFLOAT gives PCM16 and 2 bytes. Caps with none of the five bits also end as PCM16 and 2,
// so both outputs are set on every path.
void AudioManager::CapsToSoundFormat(Caps caps, SoundFormat* format, int* bytesPerSample)
{
    struct Entry
    {
        Caps bit;
        SoundFormat format;
        int bytes;
    };
    static const Entry kOrder[] = {
        {CAPS_OUTPUT_FORMAT_PCM16, SOUND_FORMAT_PCM16, 2}, {CAPS_OUTPUT_FORMAT_PCM8, SOUND_FORMAT_PCM8, 1},
        {CAPS_OUTPUT_FORMAT_PCM24, SOUND_FORMAT_PCM24, 3}, {CAPS_OUTPUT_FORMAT_PCM32, SOUND_FORMAT_PCM32, 4},
        {CAPS_OUTPUT_FORMAT_PCMFLOAT, SOUND_FORMAT_PCMFLOAT, 4},
    };
    *format = SOUND_FORMAT_PCM16;
    *bytesPerSample = 2;
    for (const Entry& entry : kOrder)
    {
        if ((caps & entry.bit) != 0)
        {
            *format = entry.format;
            *bytesPerSample = entry.bytes;
            return;
        }
    }
}

// The name map is emptied before the early returns, so a missing engine or authorization leaves it
// empty and the next lookup by name enumerates again. Names and map are filled together: each
// returned name maps to its driver index.
std::vector<std::string> AudioManager::GetRecordDevices()
{
    std::vector<std::string> names;
    m_MicrophoneNameToID.clear();
    if (m_FMODSystem == nullptr || !MicrophoneAuthorized())
        return names;
    int count = 0;
    if (m_FMODSystem->getRecordNumDrivers(&count) != OK)
        return names;
    for (int i = 0; i < count; ++i)
    {
        // One byte longer than the length passed and zeroed, so the text is terminated even when
        // the engine fills all 255 bytes.
        char name[256] = {};
        m_FMODSystem->getRecordDriverInfo(i, name, 255, nullptr);
        std::string unique = name;
        // The suffix is put on the plain driver name each time, so it does not pile up: three
        // drivers called "Mic" become "Mic", "Mic 1" and "Mic 2".
        for (int n = 1; m_MicrophoneNameToID.count(unique) != 0; ++n)
            unique = Format("%s %i", name, n);
        names.push_back(unique);
        m_MicrophoneNameToID[unique] = i;
    }
    return names;
}

// Three steps: the unique name from GetRecordDevices, then the default driver by GUID, then 0. An
// unknown name is therefore no error, and the fallback 0 is also the index of the first driver.
int AudioManager::GetMicrophoneDeviceIDFromName(const std::string& name)
{
    // Only an empty map triggers an enumeration; otherwise the name is looked up in the list as
    // GetRecordDevices last left it.
    if (m_MicrophoneNameToID.empty())
        GetRecordDevices();
    auto it = m_MicrophoneNameToID.find(name);
    if (it != m_MicrophoneNameToID.end())
        return it->second;
    int count = 0;
    if (m_FMODSystem == nullptr || m_FMODSystem->getRecordNumDrivers(&count) != OK)
        return 0;
    static const GUID kNone{};
    if (std::memcmp(&m_DefaultMicrophoneGUID, &kNone, sizeof kNone) == 0)
        return 0;
    // The stored default is a GUID, so its index is searched among the drivers the engine reports
    // now. A driver whose info call fails is passed over.
    for (int i = 0; i < count; ++i)
    {
        char buffer[64];
        GUID guid{};
        if (m_FMODSystem->getRecordDriverInfo(i, buffer, sizeof buffer, &guid) == OK && std::memcmp(&guid, &m_DefaultMicrophoneGUID, sizeof guid) == 0)
            return i;
    }
    return 0;
}

// A null id withdraws the choice, after which GetMicrophoneDeviceIDFromName skips its GUID search
// and answers 0 for unknown names.
void AudioManager::SetDefaultMicrophoneDriver(const GUID* id)
{
    if (id != nullptr)
        m_DefaultMicrophoneGUID = *id;
    else
        m_DefaultMicrophoneGUID = GUID{};
}

// Without an engine both outputs keep the caller's values, so they must be initialized before the
// call.
void AudioManager::GetDeviceCaps(int device, int* minFrequency, int* maxFrequency) const
{
    if (m_FMODSystem == nullptr)
        return;
    Result result = m_FMODSystem->getRecordDriverCaps(device, nullptr, minFrequency, maxFrequency);
    if (result != OK)
        ReportError("Failed to get record driver caps", result);
}

// Needs a live engine and a length and frequency of at least 1, which StartRecord checks first; a
// negative value would turn into a huge unsigned one in the size below. Returns null after logging
// the reason.
SoundHandle::Instance* AudioManager::CreateRecordSound(int device, int lengthSec, int frequency, AudioClip* clip)
{
    Caps caps = 0;
    Result result = m_FMODSystem->getRecordDriverCaps(device, &caps, nullptr, nullptr);
    if (result != OK)
    {
        ReportError("Failed to get record driver caps", result);
        return nullptr;
    }
    SoundFormat format;
    int bytesPerSample;
    CapsToSoundFormat(caps, &format, &bytesPerSample);
    // Seconds x rate x bytes from script values: 64 bits, and the engine holds 32-bit lengths.
    uint64_t bytes = uint64_t(lengthSec) * uint64_t(frequency) * uint64_t(bytesPerSample);
    // Ten seconds at 44100 Hz in PCM16 are 882000 bytes. At 48000 Hz with 4 bytes per sample,
    // 22369 seconds still fit and 22370 are refused. The product itself cannot wrap: two maximal
    // ints times 4 stay below 2^64.
    if (bytes > 0xFFFFFFFFull)
    {
        ReportError("Failed to create sound clip for recording", ERR_INVALID_PARAM);
        return nullptr;
    }
    CreateSoundExInfo info;
    // The engine reads the size field and treats zero members as defaults, so the structure is
    // cleared before the few members a mono recording needs are set.
    std::memset(&info, 0, sizeof info);
    info.cbsize = sizeof info;
    info.numchannels = 1;
    info.format = format;
    info.defaultfrequency = frequency;
    info.length = unsigned(bytes);
    SoundHandle::Instance* instance = nullptr;
    result = LoadFMODSound(&instance, nullptr, MODE_OPENUSER | MODE_SOFTWARE | MODE_3D, clip, 0, 0, &info);
    if (result != OK)
    {
        ReportError("Failed to create sound clip for recording", result);
        return nullptr;
    }
    // The loader delivers the new sound in m_FSB, while a recording uses it as m_Sound. It is
    // moved, not copied, so that just one of the two fields refers to it.
    instance->m_Sound = instance->m_FSB;
    instance->m_FSB = nullptr;
    return instance;
}

// Returns the instance ID of the new clip, or 0 on failure. Nothing is created until the engine,
// the authorization and both numbers have been checked.
int AudioManager::StartRecord(int device, bool loop, int lengthSec, int frequency)
{
    if (m_FMODSystem == nullptr || m_SoundManager == nullptr || !MicrophoneAuthorized())
        return 0;
    if (lengthSec < 1)
    {
        ErrorString("Length of the recording must be greater than zero (0)");
        return 0;
    }
    if (frequency < 1)
    {
        ErrorString("Frequency must be greater than zero (0)");
        return 0;
    }
    // The clip comes first because the sound is loaded for it; from here on every failure path has
    // to destroy it.
    AudioClip* clip = CreateObjectFromCode<AudioClip>();
    SoundHandle::Instance* instance = CreateRecordSound(device, lengthSec, frequency, clip);
    if (instance == nullptr)
    {
        DestroySingleObject(clip);
        return 0;
    }
    Result result = StartFMODRecord(m_FMODSystem, device, instance, loop);
    if (result != OK)
    {
        // The clip has not been given the instance yet, so destroying the clip is not relied on to
        // release it: both are destroyed here, the instance first.
        DestroySoundHandleInstance(instance);
        DestroySingleObject(clip);
        ReportError("Starting Microphone failed", result);
        return 0;
    }
    clip->Reset();
    // The instance is attached only once the engine is recording into it, which keeps the failure
    // path above simple.
    clip->InitWSound(instance);
    clip->SetName("Microphone");
    return clip->GetInstanceID();
}

// True means that an engine was there to take the stop request, not that the device was recording.
bool AudioManager::EndRecord(int device)
{
    if (m_FMODSystem == nullptr)
        return false;
    m_FMODSystem->recordStop(device);
    return true;
}

bool AudioManager::IsRecording(int device) const
{
    bool recording = false;
    if (m_FMODSystem != nullptr)
        m_FMODSystem->isRecording(device, &recording);
    return recording;
}

// The position is counted in PCM samples, not bytes or seconds, and is 0 when there is no engine.
int AudioManager::GetRecordPosition(int device) const
{
    unsigned position = 0;
    if (m_FMODSystem != nullptr)
        m_FMODSystem->getRecordPosition(device, &position);
    return int(position);
}

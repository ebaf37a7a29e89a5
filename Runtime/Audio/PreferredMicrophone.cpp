#include "Runtime/Audio/PreferredMicrophone.h"

#include "Host/Audio/AudioDevices.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Interfaces/IAudio.h"

void ReportPreferredMicrophone()
{
    IAudio* audio = GetIAudio();
    AudioManager* manager = GetAudioManagerPtr();
    if (audio == nullptr || manager == nullptr || manager->GetFMODSystem() == nullptr)
        return;
    // The record drivers are the facility's capture devices in its order: the preferred index
    // names the driver whose identifier the manager compares.
    const int preferred = HostAudio::CurrentBackend().preferredCaptureIndex();
    SoundSystem::GUID guid{};
    char name[256];
    if (preferred >= 0 && manager->GetFMODSystem()->getRecordDriverInfo(preferred, name, sizeof name, &guid) == SoundSystem::OK)
        audio->SetDefaultMicrophoneDriver(&guid);
    else
        audio->SetDefaultMicrophoneDriver(nullptr);
}

/*
 * Judges by the current route's name whether a headset is in, and overrides the output only when
 * none is.
 */
#include "Libraries/Plugins/iOS/Device/iPhoneSpeaker.h"

#include <string>

#include "Host/Audio/AudioDevices.h"
#include "Libraries/Plugins/iOS/Device/DeviceLog.h"

extern "C" bool _headsetConnected()
{
    std::string route;
    // An unreadable route and an empty name both count as no headset, so _forceToSpeaker still
    // tries the override.
    if (!HostAudio::CurrentBackend().outputRouteName(route) || route.empty())
        return false;
    if (route.find("Head") == std::string::npos)
        return false;
    DeviceLog("Headset connected!");
    return true;
}

extern "C" void _forceToSpeaker()
{
    if (_headsetConnected())
        return;
    if (HostAudio::CurrentBackend().setSpeakerOverride(true) != 0)
        DeviceLog("Audio already playing through speaker!");
    else
        DeviceLog("Forcing audio to speaker");
}

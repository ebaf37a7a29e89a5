// The audio session's output route over the backends' output devices: the route is the first
// output device, and the loudspeaker override is a flag the session keeps (this machine has one
// route, so overriding it changes where nothing plays).

#include "Host/Audio/AudioDevices.h"

namespace HostAudio {

bool Backend::outputRouteName(std::string& name)
{
    if (outputCount() <= 0)
        return false;
    name = outputInfo(0).name;
    return true;
}

int Backend::setSpeakerOverride(bool on)
{
    if (outputCount() <= 0)
        return 1;
    m_SpeakerOverride = on;
    return 0;
}

void TestBackend::SetOutputRouteName(const std::string& name)
{
    std::lock_guard<std::mutex> l(m_Mutex);
    m_RouteName = name;
}

void TestBackend::SetSpeakerOverrideStatus(int status)
{
    std::lock_guard<std::mutex> l(m_Mutex);
    m_OverrideStatus = status;
}

bool TestBackend::outputRouteName(std::string& name)
{
    {
        std::lock_guard<std::mutex> l(m_Mutex);
        if (!m_RouteName.empty())
        {
            name = m_RouteName;
            return true;
        }
    }
    return Backend::outputRouteName(name);
}

int TestBackend::setSpeakerOverride(bool on)
{
    int status;
    {
        std::lock_guard<std::mutex> l(m_Mutex);
        status = m_OverrideStatus;
    }
    if (status != 0)
        return status;
    m_SpeakerOverride = on;
    return 0;
}

}  // namespace HostAudio

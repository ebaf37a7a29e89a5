#include "Host/Audio/AudioDevices.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace HostAudio {

namespace {

// SDL's audio subsystem is brought up once and kept; on a machine without a sound card the
// init fails and every list is empty.
bool SdlAudioUp()
{
    static const bool up = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    return up;
}

class SdlOutputStream : public OutputStream {
public:
    static void Trampoline(void* user, Uint8* stream, int len)
    {
        auto* self = static_cast<SdlOutputStream*>(user);
        size_t frames = size_t(len) / (sizeof(float) * size_t(self->m_Channels));
        self->m_Callback(reinterpret_cast<float*>(stream), frames);
    }
    bool Open(const char* name, int rate, int channels, int blockFrames, OutputCallback cb)
    {
        m_Callback = std::move(cb);
        SDL_AudioSpec want{}, have{};
        want.freq = rate;
        want.format = AUDIO_F32SYS;
        want.channels = Uint8(channels);
        want.samples = Uint16(std::clamp(blockFrames, 64, 8192));
        want.callback = &Trampoline;
        want.userdata = this;
        m_Device = SDL_OpenAudioDevice(name, 0, &want, &have, 0);   // SDL converts to the device's format
        if (m_Device == 0)
            return false;
        m_Rate = rate;
        m_Channels = channels;
        SDL_PauseAudioDevice(m_Device, 0);
        return true;
    }
    ~SdlOutputStream() override
    {
        if (m_Device)
            SDL_CloseAudioDevice(m_Device);
    }
    int rate() const override { return m_Rate; }
    int channels() const override { return m_Channels; }

private:
    SDL_AudioDeviceID m_Device = 0;
    OutputCallback m_Callback;
    int m_Rate = 0, m_Channels = 0;
};

class SdlCaptureStream : public CaptureStream {
public:
    bool Open(const char* name, int rate, int channels)
    {
        SDL_AudioSpec want{}, have{};
        want.freq = rate;
        want.format = AUDIO_F32SYS;
        want.channels = Uint8(channels);
        want.samples = 1024;
        want.callback = nullptr;   // queued: read() dequeues what has arrived
        m_Device = SDL_OpenAudioDevice(name, 1, &want, &have, 0);
        if (m_Device == 0)
            return false;
        m_Rate = rate;
        m_Channels = channels;
        SDL_PauseAudioDevice(m_Device, 0);
        return true;
    }
    ~SdlCaptureStream() override
    {
        if (m_Device)
            SDL_CloseAudioDevice(m_Device);
    }
    size_t read(float* dst, size_t maxFrames) override
    {
        Uint32 bytes = SDL_DequeueAudio(m_Device, dst, Uint32(maxFrames * sizeof(float) * size_t(m_Channels)));
        return bytes / (sizeof(float) * size_t(m_Channels));
    }
    int rate() const override { return m_Rate; }
    int channels() const override { return m_Channels; }

private:
    SDL_AudioDeviceID m_Device = 0;
    int m_Rate = 0, m_Channels = 0;
};

class Sdl : public Backend {
public:
    int outputCount() override { return SdlAudioUp() ? std::max(0, SDL_GetNumAudioDevices(0)) : 0; }
    DeviceInfo outputInfo(int index) override { return Info(index, 0); }
    std::unique_ptr<OutputStream> openOutput(int index, int rate, int channels, int blockFrames, OutputCallback cb) override
    {
        if (index < 0 || index >= outputCount())
            return nullptr;
        auto s = std::make_unique<SdlOutputStream>();
        if (!s->Open(SDL_GetAudioDeviceName(index, 0), rate, channels, blockFrames, std::move(cb)))
            return nullptr;
        return s;
    }
    int captureCount() override { return SdlAudioUp() ? std::max(0, SDL_GetNumAudioDevices(1)) : 0; }
    DeviceInfo captureInfo(int index) override { return Info(index, 1); }
    std::unique_ptr<CaptureStream> openCapture(int index, int rate, int channels) override
    {
        if (index < 0 || index >= captureCount())
            return nullptr;
        auto s = std::make_unique<SdlCaptureStream>();
        if (!s->Open(SDL_GetAudioDeviceName(index, 1), rate, channels))
            return nullptr;
        return s;
    }

private:
    DeviceInfo Info(int index, int capture)
    {
        DeviceInfo info;
        if (!SdlAudioUp())
            return info;
        if (const char* n = SDL_GetAudioDeviceName(index, capture))
            info.name = n;
        SDL_AudioSpec spec{};
        if (SDL_GetAudioDeviceSpec(index, capture, &spec) == 0) {
            info.channels = spec.channels ? spec.channels : 2;
            info.rate = spec.freq ? spec.freq : 48000;
        }
        return info;
    }
};

std::atomic<Backend*> g_Backend{nullptr};

}  // namespace

Backend& SdlBackend()
{
    static Sdl sdl;
    return sdl;
}

Backend& CurrentBackend()
{
    Backend* b = g_Backend.load();
    return b ? *b : SdlBackend();
}

void SetBackend(Backend* backend) { g_Backend.store(backend); }

}  // namespace HostAudio

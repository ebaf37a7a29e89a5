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

// An SDL device opened for float samples (SDL converts to the device's format) and started at
// once; closed when its owner goes. The rate and channel count are recorded before the start:
// an output's callback reads the channel count from its first call on.
struct SdlDevice {
    SdlDevice() = default;
    SdlDevice(const SdlDevice&) = delete;
    SdlDevice& operator=(const SdlDevice&) = delete;
    ~SdlDevice()
    {
        if (id)
            SDL_CloseAudioDevice(id);
    }
    bool Open(const char* name, int capture, int rate, int channels, Uint16 samples, SDL_AudioCallback callback, void* user)
    {
        SDL_AudioSpec want{}, have{};
        want.freq = rate;
        want.format = AUDIO_F32SYS;
        want.channels = Uint8(channels);
        want.samples = samples;
        want.callback = callback;
        want.userdata = user;
        id = SDL_OpenAudioDevice(name, capture, &want, &have, 0);
        if (id == 0)
            return false;
        this->rate = rate;
        this->channels = channels;
        SDL_PauseAudioDevice(id, 0);
        return true;
    }

    SDL_AudioDeviceID id = 0;
    int rate = 0, channels = 0;
};

class SdlOutputStream : public OutputStream {
public:
    static void Trampoline(void* user, Uint8* stream, int len)
    {
        auto* self = static_cast<SdlOutputStream*>(user);
        size_t frames = size_t(len) / (sizeof(float) * size_t(self->m_Device.channels));
        self->m_Callback(reinterpret_cast<float*>(stream), frames);
    }
    bool Open(const char* name, int rate, int channels, int blockFrames, OutputCallback cb)
    {
        m_Callback = std::move(cb);
        return m_Device.Open(name, 0, rate, channels, Uint16(std::clamp(blockFrames, 64, 8192)), &Trampoline, this);
    }
    int rate() const override { return m_Device.rate; }
    int channels() const override { return m_Device.channels; }

private:
    OutputCallback m_Callback;
    SdlDevice m_Device;   // after the callback: closed, and so silent, before the callback goes
};

class SdlCaptureStream : public CaptureStream {
public:
    // Queued: read() dequeues what has arrived.
    bool Open(const char* name, int rate, int channels) { return m_Device.Open(name, 1, rate, channels, 1024, nullptr, nullptr); }
    size_t read(float* dst, size_t maxFrames) override
    {
        Uint32 bytes = SDL_DequeueAudio(m_Device.id, dst, Uint32(maxFrames * sizeof(float) * size_t(m_Device.channels)));
        return bytes / (sizeof(float) * size_t(m_Device.channels));
    }
    int rate() const override { return m_Device.rate; }
    int channels() const override { return m_Device.channels; }

private:
    SdlDevice m_Device;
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

    // SDL names the system's default input; the first device listed under that name is it.
    int preferredCaptureIndex() override
    {
        if (!SdlAudioUp())
            return -1;
        char* name = nullptr;
        SDL_AudioSpec spec{};
        if (SDL_GetDefaultAudioInfo(&name, &spec, 1) != 0 || name == nullptr)
            return -1;
        int found = -1;
        for (int i = 0, n = captureCount(); i < n && found < 0; ++i)
            if (const char* listed = SDL_GetAudioDeviceName(i, 1))
                if (std::strcmp(listed, name) == 0)
                    found = i;
        SDL_free(name);
        return found;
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

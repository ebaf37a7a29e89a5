#pragma once
// The speaker and microphone facility: output and capture streams of float frames.
//
// One interface, two backends chosen in one place (SetBackend): SDL2 audio for the machine's
// devices, and a test backend whose output is pulled by a manual clock and whose capture devices
// play WAV files. Nothing above this layer knows which backend runs.

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace HostAudio {

struct DeviceInfo {
    std::string name;
    int channels = 2;
    int rate = 48000;
};

// Called on the backend's audio thread: fill `frames` interleaved frames of the opened channel count.
using OutputCallback = std::function<void(float* interleaved, size_t frames)>;

class OutputStream {
public:
    virtual ~OutputStream() = default;   // stops the callback before returning
    virtual int rate() const = 0;
    virtual int channels() const = 0;
};

class CaptureStream {
public:
    virtual ~CaptureStream() = default;
    // Takes up to maxFrames of the frames captured so far (interleaved, channels() wide). Any thread.
    virtual size_t read(float* dst, size_t maxFrames) = 0;
    virtual int rate() const = 0;
    virtual int channels() const = 0;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual int outputCount() = 0;
    virtual DeviceInfo outputInfo(int index) = 0;
    virtual std::unique_ptr<OutputStream> openOutput(int index, int rate, int channels, int blockFrames, OutputCallback callback) = 0;
    virtual int captureCount() = 0;
    virtual DeviceInfo captureInfo(int index) = 0;
    virtual std::unique_ptr<CaptureStream> openCapture(int index, int rate, int channels) = 0;

    // The audio session's output route (AudioRoute.cpp). The route's name: by default the first
    // output device's; false when there is no output to name.
    virtual bool outputRouteName(std::string& name);
    // The override of the route to the built-in loudspeaker: 0 once set (or cleared), else a
    // non-zero status and the flag unchanged; by default refused (1) without an output device.
    virtual int setSpeakerOverride(bool on);
    bool speakerOverride() const { return m_SpeakerOverride; }
    // The capture device the system would record from, as an index of the capture list; -1 when
    // it names none (by default: none).
    virtual int preferredCaptureIndex() { return -1; }

protected:
    bool m_SpeakerOverride = false;   // main thread
};

// The backend in use: the SDL2 one unless a test set another. Not owned.
Backend& CurrentBackend();
void SetBackend(Backend* backend);   // null restores SDL2
Backend& SdlBackend();

// Reads a WAV file (PCM 8/16/24/32 or float) into interleaved floats; false when it is not one.
bool ReadWavFile(const std::string& path, std::vector<float>& frames, int& channels, int& rate);

// A WAV file's samples as the file stores them, interleaved. Read from a file they stay in it:
// a capture device that plays a file for a whole run holds the open file and reads each stretch
// as it is converted, not the file's minutes of samples in memory.
struct WavSamples {
    std::vector<unsigned char> bytes;   // samples given in memory; they begin at `first`
    std::shared_ptr<const int> file;    // else the open file (descriptor) they begin in at `first`
    size_t first = 0;
    size_t count = 0;                   // samples, a whole number of frames
    int format = 3;                     // 1 integer PCM, 3 float
    int bits = 32;
    int channels = 0;
    int rate = 0;

    // Interleaved floats as they are, for a device given its samples.
    static WavSamples FromFloats(const std::vector<float>& frames, int channels, int rate);
    size_t frameCount() const { return count / size_t(channels > 0 ? channels : 1); }
    // Samples [from, from + n) as floats into dst (from + n at most count). What the file no
    // longer holds (cut short since it was opened) reads as silence.
    void Convert(size_t from, size_t n, float* dst) const;
};

// Opens a WAV file (PCM 8/16/24/32 or float) and reads its header, leaving its samples in the
// file; false when it is not one, and when the path names no readable regular file.
bool ReadWavSamples(const std::string& path, WavSamples& samples);

// Deterministic backend: output devices are pulled by Pump (the manual clock), capture devices
// play their WAV file on the clock of Feed and deliver the frames released while a stream is
// open (frames released before it opens are not heard).
class TestBackend : public Backend {
public:
    void AddOutputDevice(const std::string& name, int channels = 2, int rate = 48000);
    // A capture device playing `frames` (interleaved, `channels` wide).
    void AddCaptureDevice(const std::string& name, std::vector<float> frames, int channels, int rate);
    bool AddCaptureWav(const std::string& name, const std::string& path);
    void RemoveAllDevices();
    // Pulls `frames` frames from the open output of device `index` through its callback, on the
    // calling thread, and appends them to Pulled(). False when no output is open there.
    bool Pump(int index, size_t frames);
    std::vector<float> TakePulled(int index);
    // Releases `frames` more frames of capture device `index` to its open stream.
    void Feed(int index, size_t frames);
    // How often capture device `index` has been opened, and at its last opening the frames the
    // clock had released and the frames its file holds (all 0 for no such device).
    struct CaptureOpenings {
        int count = 0;
        size_t releasedAtLastOpen = 0;
        size_t length = 0;
    };
    CaptureOpenings captureOpenings(int index);
    // The route a test plugs in ("Headphones"); empty goes back to the first output's name.
    void SetOutputRouteName(const std::string& name);
    // The status setSpeakerOverride answers (0 applies the flag).
    void SetSpeakerOverrideStatus(int status);
    bool outputRouteName(std::string& name) override;
    int setSpeakerOverride(bool on) override;
    // The capture device a test makes the system's choice (-1: none).
    void SetPreferredCapture(int index);
    int preferredCaptureIndex() override;

    int outputCount() override;
    DeviceInfo outputInfo(int index) override;
    std::unique_ptr<OutputStream> openOutput(int index, int rate, int channels, int blockFrames, OutputCallback callback) override;
    int captureCount() override;
    DeviceInfo captureInfo(int index) override;
    std::unique_ptr<CaptureStream> openCapture(int index, int rate, int channels) override;

    struct Output;
    struct Capture;

private:
    std::mutex m_Mutex;
    std::vector<std::shared_ptr<Output>> m_Outputs;
    std::vector<std::shared_ptr<Capture>> m_Captures;
    std::string m_RouteName;
    int m_OverrideStatus = 0;
    int m_PreferredCapture = -1;
};

}  // namespace HostAudio

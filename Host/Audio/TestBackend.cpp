/*
 * Simulates audio devices that move only when a test says so. Pump runs an open output's callback
 * on the caller's thread and collects what it wrote; Feed raises the number of frames an open
 * capture stream may read. Each device is shared between the backend's list and its open stream,
 * so a stream outlives RemoveAllDevices. Where both locks are held, the backend's m_Mutex is taken
 * before the device's own mutex; keep that order in new code.
 */
#include "Host/Audio/AudioDevices.h"

#include <algorithm>

namespace HostAudio {

struct TestBackend::Output {
    DeviceInfo info;
    std::mutex mutex;
    // Doubles as the open flag: openOutput sets it, the stream's destructor clears it, and Pump
    // and openOutput test it.
    OutputCallback callback;   // empty while no stream is open
    int channels = 2;
    // Stays after the stream closes, so a test can still take the samples; the next opening clears
    // it.
    std::vector<float> pulled;
};

struct TestBackend::Capture {
    DeviceInfo info;
    WavSamples samples;
    std::mutex mutex;
    // Both counters are positions from the start of the samples, with taken <= released <= the
    // frame count.
    size_t released = 0;   // frames the clock let through
    size_t taken = 0;      // frames the open stream read
    bool open = false;
    int opens = 0;
    size_t releasedAtLastOpen = 0;
};

namespace {

class TestOutputStream : public OutputStream {
public:
    TestOutputStream(std::shared_ptr<TestBackend::Output> o, int rate, int channels) : m_Out(std::move(o)), m_Rate(rate), m_Channels(channels) {}
    ~TestOutputStream() override
    {
        // Pump holds this mutex during the callback, so closing from another thread waits for a
        // running callback to return.
        std::lock_guard<std::mutex> l(m_Out->mutex);
        m_Out->callback = nullptr;
    }
    int rate() const override { return m_Rate; }
    int channels() const override { return m_Channels; }

private:
    std::shared_ptr<TestBackend::Output> m_Out;
    int m_Rate, m_Channels;
};

class TestCaptureStream : public CaptureStream {
public:
    explicit TestCaptureStream(std::shared_ptr<TestBackend::Capture> c) : m_Cap(std::move(c)) {}
    ~TestCaptureStream() override
    {
        std::lock_guard<std::mutex> l(m_Cap->mutex);
        m_Cap->open = false;
    }
    size_t read(float* dst, size_t maxFrames) override
    {
        std::lock_guard<std::mutex> l(m_Cap->mutex);
        size_t ch = size_t(m_Cap->info.channels);
        // Cannot wrap below zero: opening sets taken to released, released never falls, and a read
        // advances taken by no more than the gap. With 30 frames released before opening and 50
        // fed after, read(64) returns 50 and the next read returns 0.
        size_t n = std::min(maxFrames, m_Cap->released - m_Cap->taken);
        m_Cap->samples.Convert(m_Cap->taken * ch, n * ch, dst);
        m_Cap->taken += n;
        return n;
    }
    // Read without the lock, since a device's info is not changed once it has been added.
    int rate() const override { return m_Cap->info.rate; }
    int channels() const override { return m_Cap->info.channels; }

private:
    std::shared_ptr<TestBackend::Capture> m_Cap;
};

}  // namespace

void TestBackend::AddOutputDevice(const std::string& name, int channels, int rate)
{
    std::lock_guard<std::mutex> l(m_Mutex);
    auto o = std::make_shared<Output>();
    o->info = {name, channels, rate};
    m_Outputs.push_back(o);
}

void TestBackend::AddCaptureDevice(const std::string& name, std::vector<float> frames, int channels, int rate)
{
    std::lock_guard<std::mutex> l(m_Mutex);
    auto c = std::make_shared<Capture>();
    c->info = {name, channels, rate};
    c->samples = WavSamples::FromFloats(frames, channels, rate);
    m_Captures.push_back(c);
}

// The file's samples are kept as stored and converted as the stream reads them.
bool TestBackend::AddCaptureWav(const std::string& name, const std::string& path)
{
    // The file is opened before the lock is taken, and a file that cannot be read adds no device.
    auto c = std::make_shared<Capture>();
    if (!ReadWavSamples(path, c->samples))
        return false;
    c->info = {name, c->samples.channels, c->samples.rate};
    std::lock_guard<std::mutex> l(m_Mutex);
    m_Captures.push_back(c);
    return true;
}

void TestBackend::RemoveAllDevices()
{
    std::lock_guard<std::mutex> l(m_Mutex);
    m_Outputs.clear();
    m_Captures.clear();
}

bool TestBackend::Pump(int index, size_t frames)
{
    std::shared_ptr<Output> o;
    {
        std::lock_guard<std::mutex> l(m_Mutex);
        if (index < 0 || size_t(index) >= m_Outputs.size())
            return false;
        // The copy keeps the device alive after m_Mutex is released. Holding m_Mutex further would
        // make a callback that queries the device lists lock it twice on this thread.
        o = m_Outputs[size_t(index)];
    }
    // Held through the callback, which therefore must not close its own stream or call TakePulled
    // for this device.
    std::lock_guard<std::mutex> l(o->mutex);
    if (!o->callback)
        return false;
    size_t start = o->pulled.size();
    // Appends zeros for the callback to overwrite, so samples it leaves alone are silence. Pumping
    // 480 frames at 2 channels adds 960 floats.
    o->pulled.resize(start + frames * size_t(o->channels));
    o->callback(o->pulled.data() + start, frames);
    return true;
}

std::vector<float> TestBackend::TakePulled(int index)
{
    std::lock_guard<std::mutex> l(m_Mutex);
    if (index < 0 || size_t(index) >= m_Outputs.size())
        return {};
    std::lock_guard<std::mutex> l2(m_Outputs[size_t(index)]->mutex);
    // Moving the vector out leaves it empty, so the next Pump collects from the start.
    return std::move(m_Outputs[size_t(index)]->pulled);
}

void TestBackend::Feed(int index, size_t frames)
{
    std::lock_guard<std::mutex> l(m_Mutex);
    if (index < 0 || size_t(index) >= m_Captures.size())
        return;
    Capture& c = *m_Captures[size_t(index)];
    std::lock_guard<std::mutex> l2(c.mutex);
    size_t total = c.samples.frameCount();
    // The clock stops at the end of the samples and does not loop: with 100 frames and 80
    // released, feeding 50 gives 100. Frames fed while no stream is open advance it too.
    c.released = std::min(total, c.released + frames);
}

TestBackend::CaptureOpenings TestBackend::captureOpenings(int index)
{
    std::lock_guard<std::mutex> l(m_Mutex);
    if (index < 0 || size_t(index) >= m_Captures.size())
        return {};
    Capture& c = *m_Captures[size_t(index)];
    std::lock_guard<std::mutex> l2(c.mutex);
    return {c.opens, c.releasedAtLastOpen, c.samples.frameCount()};
}

int TestBackend::outputCount()
{
    std::lock_guard<std::mutex> l(m_Mutex);
    return int(m_Outputs.size());
}

DeviceInfo TestBackend::outputInfo(int index)
{
    std::lock_guard<std::mutex> l(m_Mutex);
    if (index < 0 || size_t(index) >= m_Outputs.size())
        return {};
    return m_Outputs[size_t(index)]->info;
}

// The block size is ignored because Pump's caller picks each block's length. The stream reports
// the rate and channel count asked for, even where the device's info differs.
std::unique_ptr<OutputStream> TestBackend::openOutput(int index, int rate, int channels, int, OutputCallback callback)
{
    std::lock_guard<std::mutex> l(m_Mutex);
    if (index < 0 || size_t(index) >= m_Outputs.size() || channels < 1)
        return nullptr;
    auto o = m_Outputs[size_t(index)];
    std::lock_guard<std::mutex> l2(o->mutex);
    if (o->callback)
        return nullptr;   // one stream per device
    o->callback = std::move(callback);
    o->channels = channels;
    o->pulled.clear();
    return std::make_unique<TestOutputStream>(o, rate, channels);
}

int TestBackend::captureCount()
{
    std::lock_guard<std::mutex> l(m_Mutex);
    return int(m_Captures.size());
}

DeviceInfo TestBackend::captureInfo(int index)
{
    std::lock_guard<std::mutex> l(m_Mutex);
    if (index < 0 || size_t(index) >= m_Captures.size())
        return {};
    return m_Captures[size_t(index)]->info;
}

// The requested rate and channel count are ignored: the stream delivers the device's own format,
// so callers must ask the stream for both.
std::unique_ptr<CaptureStream> TestBackend::openCapture(int index, int, int)
{
    std::lock_guard<std::mutex> l(m_Mutex);
    if (index < 0 || size_t(index) >= m_Captures.size())
        return nullptr;
    auto c = m_Captures[size_t(index)];
    std::lock_guard<std::mutex> l2(c->mutex);
    if (c->open)
        return nullptr;
    // A microphone hears from when it is opened: what the clock let through before is gone.
    c->taken = c->released;
    c->open = true;
    ++c->opens;
    c->releasedAtLastOpen = c->released;
    return std::make_unique<TestCaptureStream>(c);
}

void TestBackend::SetPreferredCapture(int index)
{
    std::lock_guard<std::mutex> l(m_Mutex);
    m_PreferredCapture = index;
}

int TestBackend::preferredCaptureIndex()
{
    std::lock_guard<std::mutex> l(m_Mutex);
    // Checked on each call, not when set, so an index may be chosen before its device is added,
    // and it reads as -1 once the devices are removed.
    return m_PreferredCapture >= 0 && size_t(m_PreferredCapture) < m_Captures.size() ? m_PreferredCapture : -1;
}

}  // namespace HostAudio
